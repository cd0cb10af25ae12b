#include "paint_match.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kStepMs = 15.448;

std::vector<Ns> Moments(const std::vector<double>& ms) {
    std::vector<Ns> moments;
    for (const double at : ms)
        moments.push_back(static_cast<Ns>(at * 1e6));
    return moments;
}

// The host's frames of a flight: one every step from 0.
std::vector<double> Steps(int count) {
    std::vector<double> ms;
    for (int i = 0; i < count; ++i)
        ms.push_back(kStepMs * i);
    return ms;
}

TEST(PaintMatch, EachPutGoesWithTheHostFrameItShowed) {
    struct Case {
        const char* what;
        std::vector<double> host_ms;
        std::vector<double> page_ms;
        std::vector<std::pair<std::size_t, std::size_t>> pairs;  // host, page
    };
    const Case cases[] = {
        {"every step, a little later",
         Steps(4),
         {0.7, 16.1, 31.8, 47.0},
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        // The page's clock is only roughly the host's: a whole offset, even one that puts the
        // page before the host, is the flight's own and pairs the same.
        {"the page's clock behind",
         Steps(4),
         {-2.3, 13.2, 28.6, 44.0},
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        // The host's terminal took the first two steps in one frame: its first frame would go
        // with both puts, so neither is paired.
        {"two steps in one host frame",
         {0, 15.4, 30.9, 46.3},
         {0.6, 1.0, 16.1, 31.5, 47.0},
         {{1, 2}, {2, 3}, {3, 4}}},
        // The outcome and the screen's clean-up come well after the last step.
        {"puts of no step", Steps(3), {0.8, 16.2, 31.7, 47.9, 1031.7}, {{0, 0}, {1, 1}, {2, 2}}},
        // A step the page put late, but within a third of a step, still goes with its frame.
        {"one put late", Steps(4), {0.7, 16.1, 35.6, 47.0}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"one put too late to tell", Steps(4), {0.7, 16.1, 38.5, 47.0}, {{0, 0}, {1, 1}, {3, 3}}},
        {"no puts", Steps(3), {}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<Ns> host = Moments(c.host_ms);
        const std::vector<Ns> page = Moments(c.page_ms);
        const std::vector<PaintPair> pairs = PairPaints(host, page, kStepMs * 1e6);
        std::vector<std::pair<std::size_t, std::size_t>> found;
        for (const PaintPair& pair : pairs)
            found.emplace_back(pair.host, pair.page);
        EXPECT_EQ(found, c.pairs) << c.what;
    }
}

TEST(PaintMatch, IntervalsAreComparedOnlyBetweenStepsPairedOnBothSides) {
    // The second put is missing at the page (too late to tell); the last two frames of the host
    // came in one, so the page's last two puts go unpaired.
    const std::vector<Ns> host = Moments({0, 15.4, 30.9, 46.3, 61.8});
    const std::vector<Ns> page = Moments({0.5, 24.0, 31.6, 47.1, 62.5, 62.9});
    const std::vector<PaintPair> pairs = PairPaints(host, page, kStepMs * 1e6);
    const std::vector<IntervalPair> intervals = PairedIntervals(host, page, pairs);
    ASSERT_EQ(intervals.size(), 1u);
    EXPECT_EQ(intervals[0].host_frame, 3u);
    EXPECT_EQ(intervals[0].host, Moments({15.4})[0]);
    EXPECT_EQ(intervals[0].page, Moments({15.5})[0]);
}

}  // namespace
