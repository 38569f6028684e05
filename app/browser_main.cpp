// The program in the browser: reads the saves back from the page's storage, then starts the game in the
// canvas. What the page shows besides the canvas lives in web/shell.html.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "app/game_app.h"
#include "app/options.h"
#include "engine/core/data_folder.h"
#include "engine/storage/browser_storage.h"

namespace {

EM_JS(void, ShowNotice, (const char* text), {
    if (Module.showNotice) Module.showNotice(UTF8ToString(text));
});

EM_JS(void, GameStarted, (), {
    if (Module.onGameStarted) Module.onGameStarted();
});

// Lines for whoever watches the page's console (its test among them), apart from the game's log.
void Say(const std::string& line) {
    std::printf("web: %s\n", line.c_str());
    std::fflush(stdout);
}

app::Options& PageOptions() {
    static app::Options options;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options& options = PageOptions();
    if (auto exitCode = app::ParseOptions(argc, argv, options)) return *exitCode;
    engine::BrowserStorage::Open(
        engine::DataFolder::Resolve(options.dataDir),
        [] {
            if (!app::StartInBrowser(PageOptions(), Say)) {
                ShowNotice("The game cannot draw in this page.");
                return;
            }
            GameStarted();
        },
        [] {
            Say("saves kept in memory");
            ShowNotice("Saving is blocked in this browser: progress lasts until the tab closes.");
        });
    return 0;
}
