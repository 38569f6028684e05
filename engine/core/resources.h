#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

// Maps resource paths ("Prefabs/Levels/Level 3") to loaders. Each resource is loaded on first
// request and then cached for the life of the registry.
class Resources {
public:
    template <class T>
    using Loader = std::function<std::unique_ptr<T>()>;

    template <class T>
    void Register(std::string path, Loader<T> loader);
    // A text resource read from a file on first use.
    void RegisterTextFile(std::string path, std::filesystem::path file);

    // Empty (with an error naming the path) when nothing of that kind is registered there or it fails to
    // load.
    template <class T>
    T* Load(std::string_view path);
    bool Contains(std::string_view path) const;
    void Clear() { entries_.clear(); }

    // The registry of the running engine.
    static Resources& Current();

private:
    struct Entry {
        std::type_index type;
        std::function<std::shared_ptr<void>()> load;
        std::shared_ptr<void> cached;
        bool failed = false;
    };
    Entry* Find(std::string_view path, std::type_index type);

    std::map<std::string, Entry, std::less<>> entries_;
};

template <class T>
void Resources::Register(std::string path, Loader<T> loader) {
    Entry entry{typeid(T), [loader = std::move(loader)]() -> std::shared_ptr<void> { return loader(); }, {}};
    entries_.insert_or_assign(std::move(path), std::move(entry));
}

template <class T>
T* Resources::Load(std::string_view path) {
    Entry* entry = Find(path, typeid(T));
    return entry ? static_cast<T*>(entry->cached.get()) : nullptr;
}

}  // namespace engine
