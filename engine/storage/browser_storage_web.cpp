/*
 * Keeps a folder in memory and its copy in IndexedDB in step. Open mounts the folder and starts
 * the read; the page answers later through the exported C functions at the end, which update the
 * one shared State and start the game. Each store schedules a copy, at most one copy runs at a
 * time, and stores made meanwhile are gathered into the next. No copy starts before the read has
 * succeeded or after a failure.
 */
#include <emscripten/emscripten.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/debug.h"
#include "engine/storage/browser_storage.h"

namespace engine::BrowserStorage {

namespace {

// One instance serves the whole program, because the page's callbacks bring at most a flag and a
// text and find the rest here.
struct State {
    std::function<void(const std::filesystem::path&)> ready;
    std::filesystem::path folder;
    std::function<void()> keptInMemory;
    bool persistent = false;
    bool toldInMemory = false;
    bool copying = false;
    // A store is waiting for a copy, or came while one was running that may have missed it.
    bool dirty = false;
};

State& Current() {
    static State state;
    return state;
}

// From here on saves stay in memory; said once, whether at the start or at a later failed copy.
void KeptInMemory(const char* why) {
    State& state = Current();
    state.persistent = false;
    if (std::exchange(state.toldInMemory, true)) return;
    Debug::LogError("Storage: the browser refuses to keep saves ({}); progress lasts until the page closes",
                    why);
    if (state.keptInMemory) state.keptInMemory();
}

// Mounts the folder and reads it back from IndexedDB; a browser that never answers counts as refusing.
// Also sets up how the page's answers reach the game: `epochStorageReport` hands one to a C callback.
// clang-format off
EM_JS(void, MountAndLoad, (const char* path), {
    Module.epochStorageReport = function(callback, error) {
        var text = error ? String(error && error.message ? error.message : error) : "";
        // One byte more for the terminating zero, which lengthBytesUTF8 does not count.
        var length = lengthBytesUTF8(text) + 1;
        var buffer = _malloc(length);
        stringToUTF8(text, buffer, length);
        // The text is freed right after this call, so a callback must not keep the pointer.
        callback(error ? 0 : 1, buffer);
        _free(buffer);
    };
    var folder = UTF8ToString(path);
    var answered = false;
    var finish = function(error) {
        // The read and the timer race; the later one is dropped, so a timeout is never followed by
        // a switch to persistent.
        if (answered) return;
        answered = true;
        Module.epochStorageReport(_epoch_storage_loaded, error);
    };
    setTimeout(function() {
        if (answered) return;
        answered = true;
        Module.epochStorageReport(_epoch_storage_unanswered, new Error("IndexedDB did not answer"));
    }, 4000);
    try {
        FS.mkdirTree(folder);
        FS.mount(IDBFS, {}, folder);
        // True reads IndexedDB into memory; CopyOut passes false for the other direction.
        FS.syncfs(true, finish);
    } catch (error) {
        finish(error);
    }
    var away = function() { _epoch_storage_flush(); };
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") away();
    });
    window.addEventListener("pagehide", away);
});

EM_JS(void, CopyOut, (), {
    FS.syncfs(false, function(error) { Module.epochStorageReport(_epoch_storage_copied, error); });
});
// clang-format on

void StartCopy() {
    State& state = Current();
    // Until the read has finished the folder may still be unfilled, and copying it out could wipe
    // the stored saves.
    if (!state.persistent) return;
    if (state.copying) {
        state.dirty = true;
        return;
    }
    state.copying = true;
    // Cleared before the copy starts, so a store made while it runs sets it again and gets another
    // copy.
    state.dirty = false;
    CopyOut();
}

}  // namespace

void Open(const std::filesystem::path& folder, std::function<void(const std::filesystem::path&)> ready,
          std::function<void()> keptInMemory) {
    State& state = Current();
    state.ready = std::move(ready);
    state.folder = folder;
    state.keptInMemory = std::move(keptInMemory);
    // The state is filled first because a mount that throws reports to epoch_storage_loaded from
    // inside this call.
    MountAndLoad(folder.c_str());
}

void Written() {
    State& state = Current();
    if (!state.persistent || state.dirty) return;
    state.dirty = true;
    // After this frame, so the several stores of one moment are copied together.
    emscripten_async_call([](void*) { StartCopy(); }, nullptr, 0);
}

}  // namespace engine::BrowserStorage

extern "C" {

EMSCRIPTEN_KEEPALIVE void epoch_storage_loaded(int ok, const char* why) {
    using namespace engine::BrowserStorage;
    State& state = Current();
    state.persistent = ok != 0;
    if (ok == 0) {
        KeptInMemory(why);
    } else {
        engine::Debug::Write(spdlog::level::debug, "Storage: saves read back from IndexedDB");
    }
    // Emptied before the call, so `ready` runs at most once.
    if (state.ready) std::exchange(state.ready, nullptr)(state.folder);
}

EMSCRIPTEN_KEEPALIVE void epoch_storage_unanswered(int, const char* why) {
    using namespace engine::BrowserStorage;
    State& state = Current();
    KeptInMemory(why);
    // Extends the last name instead of adding a child: "/saves" becomes "/saves-unsaved", outside
    // the mounted folder that a late read may still fill.
    state.folder += "-unsaved";
    std::error_code error;
    std::filesystem::create_directories(state.folder, error);
    if (state.ready) std::exchange(state.ready, nullptr)(state.folder);
}

EMSCRIPTEN_KEEPALIVE void epoch_storage_copied(int ok, const char* why) {
    using namespace engine::BrowserStorage;
    State& state = Current();
    state.copying = false;
    if (ok == 0) {
        KeptInMemory(why);
        return;
    }
    if (state.dirty) StartCopy();
}

EMSCRIPTEN_KEEPALIVE void epoch_storage_flush() {
    using namespace engine::BrowserStorage;
    // Starts at once, not after the frame, since a hidden page may not get another one.
    StartCopy();
}
}
