#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace game {

// A first-in first-out ring: taking from the front and adding at the back reuse the same storage, so a
// warm pool hands copies out and takes them back without allocating.
template <class T>
class ReadyQueue {
public:
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }

    void push_back(T item) {
        if (count_ == items_.size()) Grow();
        items_[(head_ + count_) % items_.size()] = std::move(item);
        ++count_;
    }
    T pop_front() {
        T item = std::move(items_[head_]);
        head_ = (head_ + 1) % items_.size();
        --count_;
        return item;
    }
    const T& operator[](size_t index) const { return items_[(head_ + index) % items_.size()]; }

private:
    void Grow() {
        std::vector<T> grown(std::max<size_t>(8, items_.size() * 2));
        for (size_t i = 0; i < count_; ++i) grown[i] = std::move(items_[(head_ + i) % items_.size()]);
        items_ = std::move(grown);
        head_ = 0;
    }

    std::vector<T> items_;
    size_t head_ = 0;
    size_t count_ = 0;
};

}  // namespace game
