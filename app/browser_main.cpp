// The program in the browser: reads the saves back from the page's storage and the services' settings
// from beside the page, then starts the game in the canvas. What the page shows besides the canvas lives
// in web/shell.html.
#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "app/game_app.h"
#include "app/options.h"
#include "engine/core/data_folder.h"
#include "engine/core/debug.h"
#include "engine/storage/browser_storage.h"
#include "platform/net/http_task.h"
#include "platform/net/service_settings.h"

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

// An operator configures the page's services by putting this file beside it.
constexpr const char* kSettingsFile = "settings.json";
constexpr int kSettingsPollMs = 10;

app::Options& PageOptions() {
    static app::Options options;
    return options;
}

std::unique_ptr<platform::HttpTask>& SettingsTask() {
    static std::unique_ptr<platform::HttpTask> task;
    return task;
}

void StartGame() {
    if (!app::StartInBrowser(PageOptions(), Say)) {
        ShowNotice("The game cannot draw in this page.");
        return;
    }
    GameStarted();
}

// No file (404) is the ordinary setup without services; anything else that is not the settings is said.
platform::ServiceSettings PageSettings(const platform::HttpResponse& response) {
    if (response.Ok()) return platform::ParseServiceSettings(response.body, kSettingsFile);
    if (response.transferred && response.status != 404) {
        engine::Debug::LogError("{}: cannot read service settings: HTTP {}", kSettingsFile, response.status);
    } else if (!response.transferred) {
        engine::Debug::LogError("{}: cannot read service settings: {}", kSettingsFile, response.error);
    }
    return {};
}

void WaitForSettings(void*) {
    std::unique_ptr<platform::HttpTask>& task = SettingsTask();
    if (!task->Done()) {
        emscripten_async_call(WaitForSettings, nullptr, kSettingsPollMs);
        return;
    }
    PageOptions().serviceSettings = PageSettings(task->response());
    task.reset();
    StartGame();
}

void FetchSettingsThenStart() {
    platform::HttpRequest request;
    request.url = kSettingsFile;
    request.relativeToPage = true;
    request.totalTimeout = std::chrono::milliseconds(3000);
    SettingsTask() = platform::HttpTask::Start(std::move(request));
    WaitForSettings(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    app::Options& options = PageOptions();
    if (auto exitCode = app::ParseOptions(argc, argv, options)) return *exitCode;
    const auto start = [](const std::filesystem::path& folder) {
        PageOptions().dataDir = folder;
        FetchSettingsThenStart();
    };
    engine::BrowserStorage::Open(engine::DataFolder::Resolve(options.dataDir), start, [] {
        Say("saves kept in memory");
        ShowNotice("Saving is blocked in this browser: progress lasts until the tab closes.");
    });
    return 0;
}
