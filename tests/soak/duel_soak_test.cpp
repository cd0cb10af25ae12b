// Ten thousand shots of the duel with random keys for both players, in virtual time. The field is
// read back from the graphics screen's pixels, cell by cell, and every frame shown is checked
// against what the field may hold; the figures' places and the scores come from the screen,
// since the match keeps its state to itself.
//
// A cell is read again only when the screen says it changed, so a frame costs the few cells the
// ball and the figures touched.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/rounding.h"
#include "soak/soak_driver.h"

namespace {

constexpr int kShots = 10'000;
constexpr std::uint32_t kSeed = 20'240'612;
constexpr int kRows = kGraphicsScreenRows;

constexpr std::uint8_t kPlayer1 = 2;  // ☻, colour 1
constexpr std::uint8_t kPlayer2 = 1;  // ☺, colour 6
constexpr std::uint8_t kBall = 'o';
constexpr std::uint8_t kNet = 176;
constexpr std::uint8_t kTopBorder = 223;
constexpr std::uint8_t kBottomBorder = 220;

const std::string kTitle = std::string(37, ' ') + "DAXO !!!";
const std::string kSaved = "Gehalten !!!";
const std::string kScored = "TOOOOOOR !!!";
const std::string kMissed = "Daneben !!!";
const std::string kQuestion = "Wirklich beenden [J|N]";

// Where the dots of a third digit of the enlarged score can fall (scores of 100 and more): the
// put-back does not reach them, and nothing redraws those cells but a figure or the ball.
constexpr int kThirdDigitFirstColumn = 64;
constexpr int kDotsFirstRow = 7;
constexpr int kDotsLastRow = 22;

// A cell as read back: a glyph and its colour, or nothing when the pixels are no single glyph.
struct Seen {
    std::uint64_t stamp = ~std::uint64_t{0};
    bool glyph = false;
    std::uint8_t character = ' ';
    std::uint8_t colour = 0;
};

// Random keys of both players, mostly their own, sometimes anything else. J never comes: it
// would end the program. The quit dialog gets its N sooner or later.
std::optional<KeyValue> RandomDuelKey(const Screen& screen, std::mt19937& random) {
    const KeyValue up = ExtendedKey(ScanCode::kUp), down = ExtendedKey(ScanCode::kDown);
    const KeyValue left = ExtendedKey(ScanCode::kLeft), right = ExtendedKey(ScanCode::kRight);
    // clang-format off
    static const std::vector<KeyValue> kPlayKeys = {
        "w", "s", "a", "d", "W", "S", "A", "D", "w", "s", "a", "d", " ",  " ",
        up,  down, left, right, up, down, left, right,                 "\r", "\r"};
    static const std::vector<KeyValue> kOtherKeys = {
        "\x1b", "\t", "\b", "x", "1", "n", "N", "q", "+", "-", "0", "\x03",
        ExtendedKey(ScanCode::kHome), ExtendedKey(ScanCode::kF1), ExtendedKey(ScanCode::kDelete)};
    // clang-format on
    auto pick = [&](const std::vector<KeyValue>& keys) {
        return keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(random)];
    };
    // The first cell rules out most screens cheaply.
    if (CharAt(screen, 24, 1) == 'W' && RowText(screen, 24) == kQuestion)
        return std::bernoulli_distribution(0.5)(random) ? pick({"n", "N"}) : pick(kOtherKeys);
    // One key in twenty is another one.
    return std::bernoulli_distribution(0.05)(random) ? pick(kOtherKeys) : pick(kPlayKeys);
}

enum class Row24 { Blank, Saved, Scored, Missed, Question, Other };

struct Figure {
    std::uint8_t glyph = 0;
    int colour = 0;
    int first_column = 0;
    int last_column = 0;
    int seen_row = 0;  // where it was last seen
    int seen_column = 0;
    bool visible = false;
    int frames_unseen = 0;
    // It may be hidden at rest: it shares, or shared, its cell with the other figure, whose
    // glyph or erase covers it.
    bool may_be_hidden = false;
};

struct DuelChecks final : SoakChecks {
    bool field = false;
    std::array<int, 2> goals{};
    int saves = 0;
    int misses = 0;
    int quit_questions = 0;
    std::array<int, 2> shown_score{-1, -1};
    bool third_digit_shown = false;
    Row24 message = Row24::Blank;
    std::uint64_t field_drawn_at = 0;
    std::uint64_t checked_change = 0;
    std::uint64_t frames_checked = 0;
    std::array<Seen, kColumns * kRows> seen{};
    std::array<Figure, 2> figures{{{kPlayer1, 1, 4, 65}, {kPlayer2, 6, 15, 77}}};

    // Once the field is complete, at the first frame with both borders and the score line, every
    // frame.
    void See(const Screen& screen, bool at_rest) override {
        if (!field) {
            if (screen.mode() != ScreenMode::Graphics ||
                CharAt(screen, 23, 80) != static_cast<char>(kBottomBorder) ||
                CharAt(screen, 3, 36) != 'T')
                return;
            field = true;
            field_drawn_at = screen.change_count();
        }
        CheckFrame(screen, at_rest);
    }

    const Seen& CellOf(int row, int column) const {
        return seen[(row - 1) * kColumns + column - 1];
    }
    bool Is(int row, int column, std::uint8_t character, int colour) const {
        const Seen& cell = CellOf(row, column);
        return cell.glyph && cell.character == character && cell.colour == colour;
    }
    bool RowIs(int row, int column, std::string_view text) const {
        for (int c = 1; c <= kColumns; ++c) {
            const int i = c - column;
            const char want = i >= 0 && i < static_cast<int>(text.size()) ? text[i] : ' ';
            const Seen& cell = CellOf(row, c);
            if (!cell.glyph || cell.character != static_cast<std::uint8_t>(want))
                return false;
        }
        return true;
    }

    // Reads back the cells that changed since they were last read; marks the rows they are in.
    void Update(const Screen& screen) {
        for (int row = 1; row <= kRows; ++row) {
            row_changed[row] = false;
            for (int column = 1; column <= kColumns; ++column) {
                Seen& cell = seen[(row - 1) * kColumns + column - 1];
                const std::uint64_t stamp = screen.cell_changed_at(row, column);
                if (stamp == cell.stamp)
                    continue;
                cell.stamp = stamp;
                row_changed[row] = true;
                const std::optional<Cell> glyph = CellAt(screen, row, column);
                cell.glyph = glyph.has_value();
                cell.character = glyph ? glyph->character : 0;
                cell.colour = glyph ? glyph->attribute : 0;
            }
        }
    }

    // The counts on the score line, if it reads "Tore: a - b", centred in colour 4.
    std::optional<std::array<int, 2>> ScoreLine() const {
        std::string text;
        for (int column = 1; column <= kColumns; ++column)
            text += static_cast<char>(CellOf(3, column).character);
        int one = -1, two = -1, start = 0;
        if (std::sscanf(text.c_str(), " %nTore: %d - %d", &start, &one, &two) != 2 || one < 0 ||
            two < 0)
            return std::nullopt;
        const std::string line = "Tore: " + std::to_string(one) + " - " + std::to_string(two);
        const int column = CentreColumn(static_cast<int>(line.size()));
        if (!RowIs(3, column, line) || CellOf(3, column).colour != 4)
            return std::nullopt;
        return std::array<int, 2>{one, two};
    }

    void CheckScoreLine() {
        if (RowIs(3, 1, "")) {
            if (shown_score[0] >= 0)
                Fail("the score line vanished");
            return;
        }
        const std::optional<std::array<int, 2>> score = ScoreLine();
        if (!score)
            return Fail("the score line is no score line");
        for (int i = 0; i < 2; ++i) {
            if ((*score)[i] < shown_score[i] || (*score)[i] > goals[i])
                Fail("the score line shows " + std::to_string((*score)[i]) + " after " +
                     std::to_string(goals[i]) + " goals, " + std::to_string(shown_score[i]) +
                     " shown before");
        }
        shown_score = *score;
    }

    bool DotsMayStay(int row, int column) const {
        return third_digit_shown && column >= kThirdDigitFirstColumn && row >= kDotsFirstRow &&
               row <= kDotsLastRow;
    }

    // What one row of the play area shows: figures, ball and the cells the dots cover.
    struct RowSummary {
        std::array<int, 2> figures{};
        std::array<int, 2> figure_column{};
        int balls = 0;
        int ball_column = 0;
        int dotted = 0;
        int dots_that_may_not_stay = 0;
    };
    std::array<RowSummary, kRows + 1> rows{};
    std::array<bool, kRows + 1> row_changed{};
    bool rows_valid = false;

    // What a cell of the play area (rows 5 to 22) may hold.
    void SummariseCell(int row, int column, RowSummary& summary) {
        const Seen& cell = CellOf(row, column);
        const bool net = (column == 1 || column == 80) && row >= 9 && row <= 20;
        // The enlarged score's grey dots cover the middle of the field until the put-back; a
        // cell that dots cover exactly can read back as a block glyph.
        const bool dotted = !cell.glyph || (cell.colour == 7 && cell.character != ' ' &&
                                            cell.character != kBall && !net);
        if (dotted) {
            ++summary.dotted;
            summary.dots_that_may_not_stay += DotsMayStay(row, column) ? 0 : 1;
            return;
        }
        if (net) {
            if (cell.character != kNet || cell.colour != 7)
                Fail("the net is broken" + At(row, column));
            return;
        }
        if (cell.character == ' ')
            return;
        for (int i = 0; i < 2; ++i) {
            const Figure& figure = figures[i];
            if (cell.character != figure.glyph)
                continue;
            if (cell.colour != figure.colour || column < figure.first_column ||
                column > figure.last_column)
                Fail("a figure out of its range" + At(row, column));
            ++summary.figures[i];
            summary.figure_column[i] = column;
            return;
        }
        if (cell.character == kBall && cell.colour == 7 && column >= 2 && column <= 79) {
            ++summary.balls;
            summary.ball_column = column;
            return;
        }
        Fail("a stray glyph " + std::to_string(cell.character) + At(row, column));
    }

    // The figures as the play area shows them now.
    void SeeFigures() {
        for (int i = 0; i < 2; ++i) {
            Figure& figure = figures[i];
            int count = 0, row_seen = 0, column_seen = 0;
            for (int row = 5; row <= 22; ++row) {
                if (rows[row].figures[i] == 0)
                    continue;
                count += rows[row].figures[i];
                row_seen = row;
                column_seen = rows[row].figure_column[i];
            }
            if (count > 1)
                Fail("a figure shown " + std::to_string(count) + " times");
            figure.visible = count == 1;
            if (!figure.visible)
                continue;
            // A figure steps one cell per move, and every move is shown before the next; only
            // a figure that the ball flies over, or the other figure covers, moves unseen.
            const int cells =
                std::abs(row_seen - figure.seen_row) + std::abs(column_seen - figure.seen_column);
            if (figure.seen_row != 0 && cells > 1 + figure.frames_unseen)
                Fail("a figure jumped from" + At(figure.seen_row, figure.seen_column) + " to" +
                     At(row_seen, column_seen));
            figure.seen_row = row_seen;
            figure.seen_column = column_seen;
            figure.frames_unseen = 0;
        }
        TrackHiddenFigures();
    }

    Row24 row24_seen = Row24::Blank;

    void CheckFixedRows() {
        if (row_changed[1] && !TitleWithHiddenNumber())
            Fail("the title");
        if (row_changed[2] && !RowIs(2, 1, ""))
            Fail("row 2 is not blank");
        if (row_changed[3])
            CheckScoreLine();
        for (int column = 1; column <= kColumns; ++column) {
            if (row_changed[4] && !Is(4, column, kTopBorder, 7))
                Fail("the top border is broken" + At(4, column));
            if (row_changed[23] && !Is(23, column, kBottomBorder, 7))
                Fail("the bottom border is broken" + At(23, column));
        }
        for (int row = 25; row <= kRows; ++row) {
            for (int column = 1; row_changed[row] && column <= kColumns; ++column) {
                if (CellOf(row, column).stamp > field_drawn_at)
                    Fail("the grass changed" + At(row, column));
            }
        }
        if (row_changed[24]) {
            row24_seen = Row24Now();
            if (row24_seen == Row24::Other)
                Fail("row 24 shows something else");
        }
    }

    void CheckFrame(const Screen& screen, bool idle) {
        if (screen.change_count() == checked_change && !idle)
            return;
        checked_change = screen.change_count();
        ++frames_checked;
        Update(screen);
        if (!rows_valid)
            row_changed.fill(true);
        CheckFixedRows();

        int balls = 0, ball_row = 0, ball_column = 0, dotted = 0, dots_that_may_not_stay = 0;
        for (int row = 5; row <= 22; ++row) {
            RowSummary& summary = rows[row];
            if (row_changed[row]) {
                summary = {};
                for (int column = 1; column <= kColumns; ++column)
                    SummariseCell(row, column, summary);
            }
            if (summary.balls > 0)
                ball_row = row, ball_column = summary.ball_column;
            balls += summary.balls;
            dotted += summary.dotted;
            dots_that_may_not_stay += summary.dots_that_may_not_stay;
        }
        rows_valid = true;
        SeeFigures();
        if (balls > 1)
            Fail(std::to_string(balls) + " balls");
        if (balls == 1 && ball_row != figures[0].seen_row && ball_row != figures[1].seen_row)
            Fail("the ball is on no player's row");

        const Row24 row24 = row24_seen;
        if (idle) {
            if (balls != 0)
                Fail("a ball is left on the field at rest");
            if (dots_that_may_not_stay != 0)
                Fail("dots left on the field at rest");
            if (row24 != Row24::Blank && row24 != Row24::Question)
                Fail("a message stays at rest");
            for (const Figure& figure : figures) {
                if (!figure.visible && !figure.may_be_hidden)
                    Fail("a figure is missing at rest, last seen" +
                         At(figure.seen_row, figure.seen_column));
            }
        }
        if (row24 != message) {
            if (row24 == Row24::Saved || row24 == Row24::Scored || row24 == Row24::Missed)
                CountShot(row24, balls, ball_row, ball_column, dotted);
            if (row24 == Row24::Question)
                ++quit_questions;
        }
        message = row24;
    }

    // The title on row 1; once a score was enlarged, the number printed invisibly in colour 15
    // stands before it.
    bool TitleWithHiddenNumber() const {
        for (int column = 1; column <= kColumns; ++column) {
            const Seen& cell = CellOf(1, column);
            if (!cell.glyph)
                return false;
            if (column <= 7) {
                const bool hidden_digit = cell.colour == 15 && cell.character >= '0' &&
                                          cell.character <= '9' && column >= 2;
                if (cell.character != ' ' && !hidden_digit)
                    return false;
            } else if (column >= 38 && column <= 45) {
                const std::uint8_t want = static_cast<std::uint8_t>(kTitle[column - 1]);
                if (cell.character != want || (want != ' ' && cell.colour != 14))
                    return false;
            } else if (cell.character != ' ') {
                return false;
            }
        }
        return true;
    }

    // A figure not seen may lie under the other one, or under its erase.
    void TrackHiddenFigures() {
        for (int i = 0; i < 2; ++i) {
            Figure& figure = figures[i];
            const Figure& other = figures[1 - i];
            const bool same_cell =
                figure.seen_row == other.seen_row && figure.seen_column == other.seen_column;
            if (figure.visible) {
                figure.may_be_hidden = !other.visible && same_cell;
            } else {
                figure.may_be_hidden = figure.may_be_hidden || same_cell;
                ++figure.frames_unseen;
            }
        }
    }

    Row24 Row24Now() const {
        if (RowIs(24, 1, ""))
            return Row24::Blank;
        if (RowIs(24, 1, kSaved))
            return Row24::Saved;
        if (RowIs(24, 1, kScored))
            return Row24::Scored;
        if (RowIs(24, 1, kMissed))
            return Row24::Missed;
        if (RowIs(24, 1, kQuestion))
            return Row24::Question;
        return Row24::Other;
    }

    // The outcome fits the field on the screen when the message appears.
    void CountShot(Row24 outcome, int balls, int ball_row, int ball_column, int dirty) {
        SoakChecks::CountShot();
        if (outcome == Row24::Saved) {
            ++saves;
            if (balls != 0)
                Fail("a ball after a save");
        } else if (outcome == Row24::Missed) {
            ++misses;
            if (balls != 0)
                Fail("a ball after a miss");
        } else {
            // The enlarged count is the shooter's new score; its invisible print on row 1 says
            // which of the two it is. The ball stands beside the net it went into, unless the
            // dots of a third digit cover it there.
            const int enlarged = HiddenNumber();
            const bool one = goals[0] + 1 == enlarged, two = goals[1] + 1 == enlarged;
            const int shooter = one && two ? (ball_column == 2 ? 1 : 0) : (one ? 0 : 1);
            const int net_column = shooter == 0 ? 79 : 2;
            const bool ball_covered = shooter == 0 && enlarged >= 100 && balls == 0;
            if (!one && !two)
                Fail("the enlarged count " + std::to_string(enlarged) + " is nobody's score");
            if (!ball_covered &&
                (balls != 1 || ball_column != net_column || ball_row < 9 || ball_row > 20))
                Fail("a score without the ball beside the net");
            if (dirty == 0)
                Fail("a score without the enlarged count");
            ++goals[shooter];
            if (enlarged >= 100 && !third_digit_shown) {
                third_digit_shown = true;
                rows_valid = false;  // where dots may stay has changed
            }
        }
    }

    // The number that the enlarged score printed invisibly at the start of row 1.
    int HiddenNumber() const {
        int number = 0;
        for (int column = 2; column <= 7; ++column) {
            const Seen& cell = CellOf(1, column);
            if (!cell.glyph || cell.colour != 15 || cell.character < '0' || cell.character > '9')
                break;
            number = number * 10 + (cell.character - '0');
        }
        return number;
    }
};

TEST(DuelSoak, TenThousandShotsWithRandomKeys) {
    DuelChecks checks;
    // A fractional target: whole scores never equal it, so nobody wins.
    const SoakFigures figures = PlaySoak({kSeed, "2", "98.5\r", RandomDuelKey, kShots}, checks);

    EXPECT_EQ(checks.goals[0] + checks.goals[1] + checks.saves + checks.misses, checks.shots());
    // Random play reaches every outcome for both, and the dialog, many times over.
    EXPECT_GT(checks.goals[0], kShots / 10);
    EXPECT_GT(checks.goals[1], kShots / 10);
    EXPECT_GT(checks.saves, kShots / 100);
    EXPECT_GT(checks.misses, kShots / 50);
    EXPECT_GT(checks.quit_questions, 100);
    EXPECT_EQ(checks.shown_score, checks.goals) << "the last score line";

    std::printf(
        "duel soak: %d shots (%d and %d goals, %d saves, %d misses), %d quit dialogs, "
        "%llu keys, %llu screens (%llu checked), %.0f s virtual, %.2f s real, "
        "heap %zu -> %zu bytes\n",
        checks.shots(), checks.goals[0], checks.goals[1], checks.saves, checks.misses,
        checks.quit_questions, static_cast<unsigned long long>(figures.keys),
        static_cast<unsigned long long>(figures.shows),
        static_cast<unsigned long long>(checks.frames_checked), figures.virtual_s, figures.real_s,
        figures.heap_at_baseline, figures.heap_at_end);
}

}  // namespace
