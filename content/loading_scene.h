#pragma once

namespace content {

// The loading screen of the start-up scene: title, filling bar and the "LOADING" label, driven by
// game::LoadingManager; it stays over the game scene for that scene's first frame.
void BuildLoadingScreen();

}  // namespace content
