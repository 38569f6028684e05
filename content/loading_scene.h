#pragma once

namespace content {

// The loading screen of the start-up scene: title, filling bar and the "LOADING" label, driven by
// game::LoadingManager.
void BuildLoadingScreen();

}  // namespace content
