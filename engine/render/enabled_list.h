#pragma once

#include <algorithm>
#include <span>
#include <vector>

namespace engine {

// The components of one type that are on right now, in the order they were switched on. Cameras and
// lights keep themselves here from OnEnable to OnDisable, so finding the main one needs no service.
template <class T>
class EnabledList {
public:
    static void Add(T& item) { Items().push_back(&item); }
    static void Remove(T& item) {
        auto& items = Items();
        items.erase(std::remove(items.begin(), items.end(), &item), items.end());
    }
    static std::span<T* const> All() { return Items(); }

    // The first of the items that score highest.
    template <class Score>
    static T* Best(Score&& score) {
        T* best = nullptr;
        for (T* item : Items()) {
            if (best == nullptr || score(*item) > score(*best)) best = item;
        }
        return best;
    }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace engine
