// Ten thousand shots of the classic match with random keys for striker and keeper, in virtual
// time. Every screen shown is checked against what the pitch may hold; the figures' rows and the
// score are read from the screen, since the match keeps its state to itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/number_text.h"
#include "console/rounding.h"
#include "soak/soak_driver.h"

namespace {

constexpr int kShots = 10'000;
constexpr std::uint32_t kSeed = 20'240'611;

constexpr std::uint8_t kStriker = 2;
constexpr std::uint8_t kKeeper = 1;
constexpr std::uint8_t kBall = 'o';
constexpr std::uint8_t kNet = 176;
constexpr std::uint8_t kBorder = 223;
constexpr std::uint8_t kGrey = TextAttribute(7, 0);

const std::string kTitle = std::string(37, ' ') + "DAXO !!!";
const std::string kSaved = "Gehalten !!!";
const std::string kScored = "TOOOOOOR !!!";
const std::string kMissed = "Daneben !!!";
const std::string kQuestion = "Wirklich beenden [J|N]";

// Whether the row holds the text from the column on and nothing but blanks besides. Cell by cell:
// it runs millions of times, so it makes no string.
bool RowIs(const Screen& screen, int row, int column, std::string_view text) {
    for (int c = 1; c <= kColumns; ++c) {
        const int i = c - column;
        const char want = i >= 0 && i < static_cast<int>(text.size()) ? text[i] : ' ';
        if (screen.cell(row, c).character != static_cast<std::uint8_t>(want))
            return false;
    }
    return true;
}

// Random keys of both players, mostly their own, sometimes anything else. J never comes: it
// would end the program. The quit dialog gets its N sooner or later.
std::optional<KeyValue> RandomClassicKey(const Screen& screen, std::mt19937& random) {
    // clang-format off
    static const std::vector<KeyValue> kPlayKeys = {
        "a", "A", "q", "Q", "a", "q", "+", "-", "+", "-", "+", "-", " ", " "};
    static const std::vector<KeyValue> kOtherKeys = {
        "\x1b", "\r", "\t", "\b", "x", "1", "n", "N", "w", "s", "0", "\x03",
        ExtendedKey(ScanCode::kUp), ExtendedKey(ScanCode::kDown), ExtendedKey(ScanCode::kF1),
        ExtendedKey(ScanCode::kLeft)};
    // clang-format on
    auto pick = [&](const std::vector<KeyValue>& keys) {
        return keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(random)];
    };
    const bool asking = RowIs(screen, 23, 1, kQuestion);
    if (asking)
        return std::bernoulli_distribution(0.5)(random) ? pick({"n", "N"}) : pick(kOtherKeys);
    // One key in twenty is another one; Esc comes about once in three hundred keys.
    return std::bernoulli_distribution(0.05)(random) ? pick(kOtherKeys) : pick(kPlayKeys);
}

enum class Row23 { Blank, Saved, Scored, Missed, Question, Other };

Row23 Row23Of(const Screen& screen) {
    if (RowIs(screen, 23, 1, ""))
        return Row23::Blank;
    if (RowIs(screen, 23, 1, kSaved))
        return Row23::Saved;
    if (RowIs(screen, 23, 1, kScored))
        return Row23::Scored;
    if (RowIs(screen, 23, 1, kMissed))
        return Row23::Missed;
    if (RowIs(screen, 23, 1, kQuestion))
        return Row23::Question;
    return Row23::Other;
}

// What the pitch shows of the figures and the ball.
struct Pitch {
    int strikers = 0, keepers = 0, balls = 0;
    int striker_row = 0, keeper_row = 0, ball_row = 0, ball_column = 0;
};

struct ClassicChecks final : SoakChecks {
    bool pitch = false;
    int goals = 0;
    int saves = 0;
    int misses = 0;
    int quit_questions = 0;
    int shown_score = -1;  // the score line, once drawn
    Row23 message = Row23::Blank;
    std::uint64_t checked_change = 0;
    std::uint64_t full_checks = 0;

    // Once the pitch is drawn, every screen.
    void See(const Screen& screen, bool at_rest) override {
        pitch = pitch || screen.cell(4, 80).character == kBorder;
        if (pitch)
            CheckScreen(screen, at_rest);
    }

    // Where the pitch allows the glyph: blanks everywhere, the ball on the pitch and beside the
    // keeper, the figures and the net only in their columns.
    void CheckCell(int row, int column, const Cell& cell, Pitch& pitch) {
        const bool pitch_row = row >= 5 && row <= 22;
        const bool net_row = row >= 5 && row <= 20;
        if (column == 80 && net_row) {
            if (cell != Cell{kNet, kGrey})
                Fail("the net is broken" + At(row, column));
        } else if (cell.character == ' ') {
            return;
        } else if (cell.character == kStriker) {
            if (column != 1 || !pitch_row || cell.attribute != TextAttribute(1, 0))
                Fail("a striker" + At(row, column));
            ++pitch.strikers, pitch.striker_row = row;
        } else if (cell.character == kKeeper) {
            if (column != 78 || !net_row || cell.attribute != TextAttribute(6, 0))
                Fail("a keeper" + At(row, column));
            ++pitch.keepers, pitch.keeper_row = row;
        } else if (cell.character == kBall) {
            if (column < 2 || column > 79 || !pitch_row || cell.attribute != kGrey)
                Fail("a ball" + At(row, column));
            ++pitch.balls, pitch.ball_row = row, pitch.ball_column = column;
        } else {
            Fail("a stray glyph " + std::to_string(cell.character) + At(row, column));
        }
    }

    void CheckScoreLine(const Screen& screen) {
        if (RowIs(screen, 3, 1, "")) {
            if (shown_score >= 0)
                Fail("the score line vanished");
            return;
        }
        if (ScoreLineShows(screen, shown_score))
            return;
        // The score changed: it may only have grown by the goals seen meanwhile.
        for (int score = shown_score + 1; score <= goals; ++score) {
            if (ScoreLineShows(screen, score)) {
                shown_score = score;
                return;
            }
        }
        Fail("the score line is '" + RowText(screen, 3) + "' after " + std::to_string(goals) +
             " goals, " + std::to_string(shown_score) + " shown before");
    }

    static bool ScoreLineShows(const Screen& screen, int score) {
        if (score < 0)
            return false;
        const std::string line = "Tore: " + NumberText(static_cast<float>(score));
        return RowIs(screen, 3, CentreColumn(static_cast<int>(line.size())), line);
    }

    Pitch CheckPitch(const Screen& screen) {
        Pitch pitch;
        for (int row = 5; row <= 22; ++row) {
            for (int column = 1; column <= kColumns; ++column)
                CheckCell(row, column, screen.cell(row, column), pitch);
        }
        if (pitch.strikers != 1)
            Fail(std::to_string(pitch.strikers) + " strikers");
        if (pitch.keepers > 1)
            Fail(std::to_string(pitch.keepers) + " keepers");
        if (pitch.balls > 1)
            Fail(std::to_string(pitch.balls) + " balls");
        if (pitch.balls == 1 && pitch.ball_row != pitch.striker_row)
            Fail("the ball left the striker's row");
        return pitch;
    }

    void CheckScreen(const Screen& screen, bool idle) {
        // An unchanged screen has been checked already.
        if (screen.change_count() == checked_change && !idle)
            return;
        checked_change = screen.change_count();
        ++full_checks;
        if (!RowIs(screen, 1, 1, kTitle) || screen.cell(1, 38).attribute != TextAttribute(30, 0))
            Fail("the title");
        if (!RowIs(screen, 2, 1, ""))
            Fail("row 2 is not empty");
        CheckScoreLine(screen);
        for (int column = 1; column <= kColumns; ++column) {
            if (screen.cell(4, column) != Cell{kBorder, kGrey})
                Fail("the border is broken" + At(4, column));
        }
        const Pitch pitch = CheckPitch(screen);
        for (int row = 24; row <= 25; ++row) {
            if (!RowIs(screen, row, 1, ""))
                Fail("row " + std::to_string(row) + " shows '" + RowText(screen, row) + "'");
        }
        const Row23 row23 = Row23Of(screen);
        if (row23 == Row23::Other)
            Fail("row 23 shows '" + RowText(screen, 23) + "'");
        if (idle) {
            if (pitch.balls != 0)
                Fail("a ball is left on the idle pitch");
            if (pitch.keepers != 1)
                Fail("the keeper is missing on the idle pitch");
            if (row23 != Row23::Blank && row23 != Row23::Question)
                Fail("row 23 at rest: '" + RowText(screen, 23) + "'");
        }
        if (row23 != message) {
            if (row23 == Row23::Saved || row23 == Row23::Scored || row23 == Row23::Missed)
                CountShot(row23, pitch);
            if (row23 == Row23::Question)
                ++quit_questions;
        }
        message = row23;
    }

    // The outcome fits the positions on the screen when the message appears.
    void CountShot(Row23 outcome, const Pitch& pitch) {
        SoakChecks::CountShot();
        const bool under_net = pitch.striker_row <= 20;
        if (outcome == Row23::Saved) {
            ++saves;
            // The keeper stood on the ball's row; the ball's erase took him with it.
            if (!under_net || pitch.keepers != 0 || pitch.balls != 0)
                Fail("a save that does not look so");
        } else if (outcome == Row23::Scored) {
            ++goals;
            if (!under_net || pitch.keepers != 1 || pitch.keeper_row == pitch.striker_row ||
                pitch.ball_row != pitch.striker_row || pitch.ball_column != 79)
                Fail("a score that does not look so");
        } else {
            ++misses;
            if (under_net || pitch.balls != 0)
                Fail("a miss from row " + std::to_string(pitch.striker_row));
        }
    }
};

TEST(ClassicSoak, TenThousandShotsWithRandomKeys) {
    ClassicChecks checks;
    // A win target that random play does not reach in this run.
    const SoakFigures figures = PlaySoak({kSeed, "1", "99999\r", RandomClassicKey, kShots}, checks);

    EXPECT_EQ(checks.goals + checks.saves + checks.misses, checks.shots());
    // Random play reaches every outcome and the dialog many times over.
    EXPECT_GT(checks.goals, kShots / 10);
    EXPECT_GT(checks.saves, kShots / 50);
    EXPECT_GT(checks.misses, kShots / 50);
    EXPECT_GT(checks.quit_questions, 100);
    EXPECT_EQ(checks.shown_score, checks.goals) << "the last score line";

    std::printf(
        "classic soak: %d shots (%d goals, %d saves, %d misses), %d quit dialogs, "
        "%llu keys, %llu screens (%llu checked), %.0f s virtual, %.2f s real, heap %zu -> %zu "
        "bytes\n",
        checks.shots(), checks.goals, checks.saves, checks.misses, checks.quit_questions,
        static_cast<unsigned long long>(figures.keys),
        static_cast<unsigned long long>(figures.shows),
        static_cast<unsigned long long>(checks.full_checks), figures.virtual_s, figures.real_s,
        figures.heap_at_baseline, figures.heap_at_end);
}

}  // namespace
