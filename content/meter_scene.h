#pragma once

namespace engine {
class Engine;
}

namespace content {

inline constexpr int kMeterSceneIndex = 2;

// Registers the tester's timing meter scene: a needle sweeping over a board of five coloured sections. A tap
// reads the meter and shows the section; the next tap sets the needle sweeping again.
void RegisterMeterScene(engine::Engine& engine);

}  // namespace content
