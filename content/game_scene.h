#pragma once

namespace content {

// The game scene, in the order its parts must be made: the hero's object (which the camera follows), the
// camera with the sky, the sun and the ground, the interface on its canvas, the hero's parts (which write
// to the interface), the map, the game manager with its coin bursts and the session's save on exit. With
// `debugControls`, the interface carries the tester's controls.
void BuildGameScene(bool debugControls);

}  // namespace content
