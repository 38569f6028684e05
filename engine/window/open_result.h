#pragma once

#include <memory>
#include <string>

namespace engine {

// What opening a platform resource gives: the resource, or nothing and the reason (already logged).
template <class T>
struct OpenResult {
    std::unique_ptr<T> value;
    std::string error;

    explicit operator bool() const { return value != nullptr; }
    T* operator->() const { return value.get(); }
    T& operator*() const { return *value; }
};

}  // namespace engine
