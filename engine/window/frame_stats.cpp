/*
 * Keeps a bounded sample of frame times with an exact count and maximum, and reduces them to
 * percentiles on request.
 */
#include "engine/window/frame_stats.h"

#include <algorithm>
#include <cmath>

namespace engine {

FrameStats::FrameStats(size_t capacity) : capacity_(std::max<size_t>(capacity, 1)) {
    samples_.reserve(capacity_);
}

uint64_t FrameStats::NextRandom() {
    // xorshift64*: a fixed seed keeps the summary of a replayed headless run stable.
    randomState_ ^= randomState_ >> 12;
    randomState_ ^= randomState_ << 25;
    randomState_ ^= randomState_ >> 27;
    return randomState_ * 0x2545F4914F6CDD1Dull;
}

void FrameStats::Add(double frameTime) {
    ++frames_;
    if (frames_ == 1 || frameTime > max_) max_ = frameTime;
    if (samples_.size() < capacity_) {
        samples_.push_back(frameTime);
        return;
    }
    // frames_ already counts this frame, so frame n is kept with a chance of capacity_ / n: one in
    // two for frame 200 with 100 slots.
    const uint64_t slot = NextRandom() % frames_;
    if (slot < capacity_) samples_[slot] = frameTime;
}

double FrameStats::Percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0.0;
    // The rank is usually fractional: for 4 values and p = 50 it is 1.5, so the result lies
    // halfway between the second and third smallest.
    const double position = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(values.size() - 1);
    const auto below = static_cast<size_t>(std::floor(position));
    const double fraction = position - static_cast<double>(below);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(below), values.end());
    const double low = values[below];
    if (fraction == 0.0 || below + 1 >= values.size()) return low;
    // After nth_element everything past `below` is at least `low`; the next rank is their minimum.
    const double high =
        *std::min_element(values.begin() + static_cast<std::ptrdiff_t>(below) + 1, values.end());
    return low + (high - low) * fraction;
}

FrameStats::Summary FrameStats::Summarize() const {
    Summary summary;
    summary.frames = frames_;
    if (frames_ == 0) return summary;
    // Percentile reorders its input, so it works on a copy. The second call can reuse the
    // reordered copy, as only the set of values matters.
    std::vector<double> values = samples_;
    summary.median = Percentile(values, 50.0);
    summary.p99 = Percentile(values, 99.0);
    summary.max = max_;
    return summary;
}

}  // namespace engine
