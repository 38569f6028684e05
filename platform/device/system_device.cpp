/*
 * Answers the game's questions about the machine through system calls, or through browser calls in
 * an Emscripten build. The install id is settled once, in the constructor: a well-formed file is
 * reused, a bad one is renamed aside, and a new id is written through a temporary file. When the
 * disk refuses any of this, the run continues with an id held in memory. Links pass a scheme and
 * character check before they reach the opener, and toasts go to the presenter or, without one, to
 * the log.
 */
#include "platform/device/system_device.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#endif

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/debug.h"
#include "platform/device/toast_overlay.h"

// POSIX leaves this declaration to the program; it is passed on so the opener runs in the game's
// own environment.
extern char** environ;

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIdFileName = "device_id";

template <typename... Args>
void LogDebug(fmt::format_string<Args...> format, Args&&... args) {
    // The level is tested first so that a disabled debug log costs no formatting.
    if (engine::Debug::Enabled(spdlog::level::debug))
        engine::Debug::Write(spdlog::level::debug, fmt::format(format, std::forward<Args>(args)...));
}

std::string MakeId() {
    std::random_device source;
    std::string id;
    id.reserve(32);
    // Padding each 32-bit word to eight digits keeps the length at 4 x 8 = 32. Unpadded, a word of
    // 0x1a would add two digits and IsDeviceIdForm would reject the id at the next start.
    for (int word = 0; word < 4; ++word) id += fmt::format("{:08x}", static_cast<uint32_t>(source()));
    return id;
}

// A log line cannot be split or coloured by what a caller passed in.
std::string Printable(std::string_view text) {
    std::string shown;
    for (const char c : text.substr(0, 200)) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, so UTF-8 text stays legible; a newline or escape byte
        // becomes a question mark.
        shown += (byte < 0x20 || byte == 0x7f) ? '?' : c;
    }
    if (text.size() > 200) shown += "...";
    return shown;
}

bool StartsWithScheme(std::string_view url, std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        const char c = url[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != scheme[i]) return false;
    }
    return true;
}

// Moves a bad id file out of the way under the first free name; never deletes it.
bool KeepAside(const fs::path& file) {
    std::error_code error;
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = file;
        aside += ".unreadable-" + std::to_string(n);
        // The link test is needed because exists() follows links and reports a dangling one as
        // missing; the rename would then replace it.
        if (fs::exists(aside, error) || fs::is_symlink(aside, error)) continue;
        fs::rename(file, aside, error);
        if (error) {
            engine::Debug::LogError("device: cannot move {} aside to {}: {}", file.string(), aside.string(),
                                    error.message());
            return false;
        }
        engine::Debug::LogWarning("device: kept the unusable {} as {}", file.string(), aside.string());
        return true;
    }
    engine::Debug::LogError("device: no free name to keep {} aside", file.string());
    return false;
}

// Written beside the file and renamed over it, so a crash never leaves half an id.
bool WriteId(const fs::path& dataDir, const std::string& id, std::string& problem) {
    std::error_code error;
    fs::create_directories(dataDir, error);
    if (error) {
        problem = error.message();
        return false;
    }
    const fs::path file = dataDir / kIdFileName;
    fs::path temporary = file;
    temporary += ".new";
    {
        // The inner scope closes the stream before the rename, so the finished file is what takes
        // the final name.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << id << '\n';
        // Buffered bytes reach the system only here, so a full disk shows up in the check below
        // and not unnoticed in the destructor.
        out.flush();
        if (!out) {
            problem = std::strerror(errno);
            out.close();
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, file, error);
    if (error) {
        problem = error.message();
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace

// The id is loaded here, so construction may read, rename and write files; afterwards the same
// string is returned for the life of the device.
SystemDevice::SystemDevice(const fs::path& dataDir, bool forceOffline, ToastPresenter* toasts)
    : forceOffline_(forceOffline), toasts_(toasts), id_(LoadOrMakeId(dataDir)) {}

bool SystemDevice::IsDeviceIdForm(std::string_view text) {
    if (text.size() != 32) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string SystemDevice::LoadOrMakeId(const fs::path& dataDir) {
    const fs::path file = dataDir / kIdFileName;
    std::error_code error;
    // A dangling link counts as existing too, so it is moved aside like any other unusable file.
    const bool exists = fs::exists(file, error) || fs::is_symlink(file, error);
    if (exists) {
        std::string content;
        // Links are followed, so a link to a regular file is read, while a directory counts as
        // unreadable.
        bool readable = fs::is_regular_file(file, error);
        if (readable) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream buffer;
            buffer << in.rdbuf();
            // An empty file sets the fail bit on the buffer and not on the input, so it counts as
            // readable and is turned down by the form check instead.
            readable = static_cast<bool>(in);
            content = buffer.str();
        }
        // One trailing line end is what WriteId leaves.
        while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) content.pop_back();
        if (readable && IsDeviceIdForm(content)) {
            LogDebug("device: id read from {}", file.string());
            return content;
        }
        engine::Debug::LogError("device: {} is {}; a new device id is made", file.string(),
                                readable ? "not 32 lowercase hexadecimal digits" : "unreadable");
        if (!KeepAside(file)) {
            // Overwriting would lose the old file: this run keeps its new id in memory only.
            engine::Debug::LogError("device: the new device id is kept for this run only");
            return MakeId();
        }
    }
    std::string id = MakeId();
    std::string problem;
    // A failed write is not fatal: the id is still returned, but the next start will find no file
    // and make another.
    if (!WriteId(dataDir, id, problem)) {
        engine::Debug::LogError("device: cannot store the device id in {} ({}); it is kept for this run only",
                                dataDir.string(), problem);
    } else {
        LogDebug("device: new id stored in {}", file.string());
    }
    return id;
}

#if defined(__EMSCRIPTEN__)
namespace {

EM_JS(int, BrowserOnline, (), { return navigator.onLine ? 1 : 0; });

// A new tab, as a link in a page opens; the opener is cut off so the page cannot steer the game.
EM_JS(void, OpenInNewTab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });

}  // namespace

bool SystemDevice::IsNetworkReachable() const {
    return !forceOffline_ && BrowserOnline() != 0;
}
#else
bool SystemDevice::IsNetworkReachable() const {
    if (forceOffline_) return false;
    ifaddrs* list = nullptr;
    // A failed query reads as offline, and there is no list to free in that case.
    if (getifaddrs(&list) != 0) {
        LogDebug("device: getifaddrs failed: {}", std::strerror(errno));
        return false;
    }
    bool reachable = false;
    for (const ifaddrs* at = list; at != nullptr && !reachable; at = at->ifa_next) {
        // The system may list an interface without an address, so this test must come before the
        // family is read.
        if (at->ifa_addr == nullptr) continue;
        const int family = at->ifa_addr->sa_family;
        const bool up = (at->ifa_flags & IFF_UP) != 0;
        const bool loopback = (at->ifa_flags & IFF_LOOPBACK) != 0;
        // An interface appears once per address, and link-layer entries are listed too. Asking for
        // an IPv4 or IPv6 family means a card that is up but has no IP address does not count.
        // This shows a local address, not that the internet answers.
        reachable = up && !loopback && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return reachable;
}
#endif

void SystemDevice::ShowToast(std::string_view text) {
    if (toasts_ != nullptr) {
        toasts_->Show(text);
        return;
    }
    engine::Debug::Log("toast: {}", Printable(text));
}

bool SystemDevice::IsOpenableUrl(std::string_view url) {
    // Zero stands for no allowed scheme; otherwise this is the length of the matched prefix.
    size_t scheme = 0;
    for (const std::string_view allowed : {"https://", "market://", "itms-apps://"}) {
        if (StartsWithScheme(url, allowed)) {
            scheme = allowed.size();
            break;
        }
    }
    if (scheme == 0 || url.size() == scheme) return false;
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    return true;
}

bool SystemDevice::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        engine::Debug::LogError(
            "device: refused to open \"{}\": only https and store links without spaces or "
            "control characters are opened",
            Printable(url));
        return false;
    }
#if defined(__EMSCRIPTEN__)
    // The view need not end in a zero byte, which the browser call relies on, hence the copy.
    const std::string link(url);
    OpenInNewTab(link.c_str());
    LogDebug("device: link handed to the browser");
    return true;
#else
    // The spawn call wants writable, zero-terminated strings, so both are local copies that live
    // until it returns.
    std::string program = "xdg-open";
    std::string argument(url);
    // An argument vector, never a shell: the link cannot become a command.
    std::array<char*, 3> argv = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // The error comes back as the return value, not in errno. Success means the opener started;
    // whether it then shows the link is not known here.
    const int failed = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        engine::Debug::LogError("device: cannot start xdg-open: {}", std::strerror(failed));
        return false;
    }
    // Reaped in the background so the game neither waits for the opener nor leaves a zombie.
    std::thread([child] {
        // The process id is captured by value because the detached thread outlives this call. A
        // signal can interrupt the wait, so it is repeated for EINTR alone.
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    LogDebug("device: link handed to xdg-open");
    return true;
#endif
}

}  // namespace platform
