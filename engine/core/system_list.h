#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// The components a service drives each frame, in the order they registered. A pass may add or
// remove entries: removals leave holes that are closed after the pass, and entries added during a
// pass wait for the next one, so no entry is skipped or visited twice.
template <class T>
class SystemList {
public:
    void Add(T& item) {
        if (std::find(items_.begin(), items_.end(), &item) == items_.end()) items_.push_back(&item);
    }

    void Remove(T& item) {
        auto found = std::find(items_.begin(), items_.end(), &item);
        if (found == items_.end()) return;
        if (inPass_) {
            *found = nullptr;
            holes_ = true;
        } else {
            items_.erase(found);
        }
    }

    template <class Visit>
    void ForEach(Visit&& visit) {
        inPass_ = true;
        const size_t count = items_.size();
        for (size_t i = 0; i < count; ++i) {
            if (T* item = items_[i]) visit(*item);
        }
        inPass_ = false;
        if (holes_) {
            items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
            holes_ = false;
        }
    }

private:
    std::vector<T*> items_;
    bool inPass_ = false;
    bool holes_ = false;
};

}  // namespace engine
