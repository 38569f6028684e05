#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Frame times of a whole run, for a summary at its end. Storage is taken once: the first `capacity`
// frames are all kept, later ones replace kept ones at random (reservoir sampling), so a long session
// still yields unbiased percentiles without allocating per frame. The count and the maximum are exact.
class FrameStats {
public:
    struct Summary {
        uint64_t frames = 0;
        double median = 0.0;
        double p99 = 0.0;
        double max = 0.0;
    };

    static constexpr size_t kDefaultCapacity = 16384;

    explicit FrameStats(size_t capacity = kDefaultCapacity);

    // One frame's time, in any unit; the summary is in the same unit.
    void Add(double frameTime);
    // Percentiles interpolate linearly between the two nearest kept samples; all zero without frames.
    Summary Summarize() const;

    uint64_t frames() const { return frames_; }
    size_t kept() const { return samples_.size(); }

    // The p-th percentile (0..100) of `values`, which it reorders.
    static double Percentile(std::vector<double>& values, double p);

private:
    uint64_t NextRandom();

    std::vector<double> samples_;
    size_t capacity_;
    uint64_t frames_ = 0;
    double max_ = 0.0;
    uint64_t randomState_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace engine
