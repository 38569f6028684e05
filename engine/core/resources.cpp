/*
 * Resolves resource paths to typed objects, loading each on first request. Registration only
 * stores a loader; Find checks the path, then the type, then runs the loader once and remembers
 * either the result or the failure. Registering a path again replaces the whole entry, which also
 * forgets a remembered failure.
 */
#include "engine/core/resources.h"

#include <cxxabi.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/text_asset.h"

namespace engine {

namespace {

std::string ReadableName(std::type_index type) {
    int status = 0;
    // The returned buffer is allocated with malloc, hence the free below, which accepts null. If
    // demangling fails, the raw type name is used.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

}  // namespace

Resources& Resources::Current() {
    return Engine::Current().resources();
}

void Resources::RegisterTextFile(std::string path, std::filesystem::path file) {
    // The path is captured by copy because the loader runs later, when the arguments are gone.
    Register<TextAsset>(path, [path, file = std::move(file)]() -> std::unique_ptr<TextAsset> {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            spdlog::error("Resources: cannot read '{}' for resource '{}'", file.string(), path);
            return nullptr;
        }
        std::ostringstream text;
        text << in.rdbuf();
        return std::make_unique<TextAsset>(TextAsset{file.string(), text.str()});
    });
}

bool Resources::Contains(std::string_view path) const {
    return entries_.find(path) != entries_.end();
}

Resources::Entry* Resources::Find(std::string_view path, std::type_index type) {
    auto it = entries_.find(path);
    if (it == entries_.end()) {
        spdlog::error("Resources: nothing is registered at '{}'", path);
        return nullptr;
    }
    Entry& entry = it->second;
    // The cache holds untyped pointers that Load casts back to T, so the type must match exactly;
    // asking for a base class is refused too.
    if (entry.type != type) {
        spdlog::error("Resources: '{}' holds a {}, not a {}", path, ReadableName(entry.type),
                      ReadableName(type));
        return nullptr;
    }
    if (!entry.cached && !entry.failed) {
        entry.cached = entry.load();
        // A resource that failed once is not retried every frame; the error stands in the log.
        if (!entry.cached) {
            entry.failed = true;
            spdlog::error("Resources: '{}' failed to load", path);
        }
    }
    return entry.cached ? &entry : nullptr;
}

}  // namespace engine
