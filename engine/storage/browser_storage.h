#pragma once

#include <filesystem>
#include <functional>

// In the browser the data folder lives in memory and is copied to the page's IndexedDB after every store
// and when the page is hidden or closed, so closing the tab loses nothing. Natively files are files and
// these calls do nothing.
namespace engine::BrowserStorage {

#if defined(__EMSCRIPTEN__)
// Fills `folder` from IndexedDB, then calls `ready` with the folder the game keeps its files in. When the
// browser refuses storage (private mode, no quota) the game still starts: `keptInMemory` is called once,
// then or at a later failed copy. A browser that does not answer at all gets a folder of its own in
// memory, so a late answer cannot write old saves under the running game.
void Open(const std::filesystem::path& folder, std::function<void(const std::filesystem::path&)> ready,
          std::function<void()> keptInMemory);
// A store has been written: copied to IndexedDB once the current frame's work is done.
void Written();
#else
inline void Written() {}
#endif

}  // namespace engine::BrowserStorage
