#include "step_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A terminal's frames, each given as the screen it left (a letter standing for its glyphs) and
// the moment it came, in ms.
std::vector<Frame> Frames(const std::string& screens, const std::vector<double>& at_ms) {
    std::vector<Frame> frames;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        Frame frame;
        frame.first_byte_at = static_cast<Ns>(at_ms[i] * 1e6);
        frame.text_hash = static_cast<std::size_t>(screens[i]);
        frames.push_back(frame);
    }
    return frames;
}

TEST(StepMatch, EachHostFrameIsShownByTheJoinersFrameOfTheSameScreen) {
    struct Case {
        const char* what;
        std::string host;
        std::string joiner;
        std::vector<double> joiner_ms;  // the host's frames come at 0, 10, 20, ...
        std::vector<double> delays_ms;
        std::size_t found;
        std::size_t unshown;
        std::size_t unmatched;
    };
    const Case cases[] = {
        {"every frame, each a little later",
         "abcd",
         "abcd",
         {1, 12, 21, 33},
         {1, 2, 1, 3},
         4,
         0,
         0},
        // b and c came to the joiner in one frame, which showed c: b was shown with it.
        {"two steps in one frame", "abcd", "acd", {1, 23, 31}, {1, 13, 3, 1}, 4, 1, 0},
        // The joiner's frames that show no screen of the host's (a resize, its own line) are
        // passed over.
        {"a frame of the joiner's own", "abc", "axbc", {1, 5, 11, 21}, {1, 1, 1}, 3, 0, 0},
        // The joiner had not shown the last two by the end of the frames given.
        {"the last ones never shown", "abcd", "ab", {2, 12}, {2, 2}, 2, 0, 2},
        {"nothing in common", "abc", "xyz", {1, 2, 3}, {}, 0, 0, 3},
    };
    for (const Case& c : cases) {
        std::vector<double> host_ms;
        for (std::size_t i = 0; i < c.host.size(); ++i)
            host_ms.push_back(10.0 * static_cast<double>(i));
        const std::vector<Frame> host = Frames(c.host, host_ms);
        const std::vector<Frame> joiner = Frames(c.joiner, c.joiner_ms);
        StepsShown shown;
        MatchShownFrames(host, joiner, shown);
        ASSERT_EQ(shown.delays_ms.size(), c.delays_ms.size()) << c.what;
        for (std::size_t i = 0; i < c.delays_ms.size(); ++i)
            EXPECT_NEAR(shown.delays_ms.values[i], c.delays_ms[i], 1e-9)
                << c.what << ", frame " << i;
        EXPECT_EQ(shown.found, c.found) << c.what;
        EXPECT_EQ(shown.unshown, c.unshown) << c.what;
        EXPECT_EQ(shown.unmatched, c.unmatched) << c.what;
    }
}

// Flight after flight, the counts add up.
TEST(StepMatch, AddsToWhatWasFoundBefore) {
    StepsShown shown;
    const std::vector<Frame> host = Frames("ab", {0, 10});
    MatchShownFrames(host, Frames("b", {12}), shown);
    MatchShownFrames(host, Frames("ab", {1, 11}), shown);
    EXPECT_EQ(shown.found, 4u);
    EXPECT_EQ(shown.unshown, 1u);
    EXPECT_EQ(shown.delays_ms.size(), 4u);
    EXPECT_NEAR(shown.delays_ms.Max(), 12.0, 1e-9);
}

}  // namespace
