#pragma once

#include <functional>
#include <utility>

#include "engine/core/object.h"

namespace game {

// A callback handed over for the length of an ad. An ad can outlast the scene that asked for it, so a
// callback given with an owner is dropped, not called, once that owner is gone.
class HeldCallback {
public:
    HeldCallback() = default;
    HeldCallback(std::function<void()> callback, engine::Object* owner)
        : callback_(std::move(callback)), owner_(owner), owned_(owner != nullptr) {}

    explicit operator bool() const { return static_cast<bool>(callback_); }

    // Runs the callback when its owner (if it named one) still lives; empty afterwards either way.
    void RunAndClear() {
        std::function<void()> callback = std::move(callback_);
        const bool ownerAlive = !owned_ || owner_.GetObject() != nullptr;
        Clear();
        if (callback && ownerAlive) callback();
    }
    void Clear() {
        callback_ = nullptr;
        owner_.Reset();
        owned_ = false;
    }

private:
    std::function<void()> callback_;
    engine::RefBase owner_;
    bool owned_ = false;
};

}  // namespace game
