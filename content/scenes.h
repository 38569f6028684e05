#pragma once

namespace engine {
class Engine;
}

namespace content {

inline constexpr int kStartupSceneIndex = 0;
inline constexpr int kGameSceneIndex = 1;

// Registers the content's materials and templates (levels included: their files are read and checked
// now) and the two scenes: build index 0, the loading screen with the objects that outlive scene loads
// (Database, DataManager with the balance tables from assets/data, the services' fronts, the sound, the
// event bus), which loads build index 1, the game scene, in the background. Every data file (tables, levels,
// rate settings) is read now through LoadContentFile; content_file.h's BuiltInContentBroken() tells
// afterwards whether a built-in one failed, in which case the game must not run. The preference store must be
// set (game::PlayerPrefs::SetStore) before scene 0 is loaded: Database reads the saved record when it wakes.
void RegisterScenes(engine::Engine& engine);

// Whether game scenes carry the tester's controls (a button that adds coins); off unless asked for.
void SetDebugControls(bool enabled);

}  // namespace content
