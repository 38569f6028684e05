#pragma once

namespace engine {

// Ctrl+C and SIGTERM ask the game to quit at the next frame instead of killing it mid-write. The
// handlers only set a flag; the window (or a headless loop) reads it and calls Engine::RequestQuit.
class QuitSignal {
public:
    // Installs the SIGINT and SIGTERM handlers; calling it again does nothing more.
    static void Install();
    static bool Raised();
    // Forgets a signal already seen (tests, a second run in one process).
    static void Clear();
};

}  // namespace engine
