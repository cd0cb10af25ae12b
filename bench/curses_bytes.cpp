// curses_bytes: the game's terminal output against what ncurses sends for the same screens.
//
// One classic match and one duel are played by script on a platform in virtual time (the same
// keys as pty_driver's matches); every screen the game shows is rendered by the game's renderer
// and, as plain cells, handed to curses_replay, which draws it with ncurses. Both outputs are
// played into a terminal model, which must show the same picture after every frame. Then the
// bytes are summed: per ball step (the frames from a shot key up to the one that shows the
// outcome), per move (the frames that answer a move key) and per whole match (everything from
// the menu key to the end), for each program, with their ratio.
//
// Both draw in 16 colours in a terminal of 80 x 30 (TERM xterm-256color). The game's frames
// include the 16 bytes of synchronized output around those that draw on more than one row.
//
//   curses_bytes [--moves N] [--shots N] [--curses-replay PATH]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match_recording.h"
#include "program_path.h"
#include "terminal_model.h"

extern char** environ;

namespace {

constexpr std::array<std::string_view, 3> kOutcomesShown = {"Gehalten !!!", "TOOOOOOR !!!",
                                                            "Daneben !!!"};

struct Options {
    int moves = 200;
    int shots = 6;
    std::string curses_replay;
};

// The bytes curses wrote for each frame, or nothing when the program failed.
std::optional<std::vector<std::string>> DrawWithCurses(const std::vector<RecordedFrame>& frames,
                                                       const std::string& program) {
    std::FILE* input = std::tmpfile();
    std::FILE* output = std::tmpfile();
    if (input == nullptr || output == nullptr)
        return std::nullopt;
    std::string cells;
    for (const RecordedFrame& frame : frames)
        WriteCellFrame(frame.cells, cells);
    std::fwrite(cells.data(), 1, cells.size(), input);
    std::fflush(input);
    std::rewind(input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fileno(input), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fileno(output), STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    std::rewind(output);
    std::vector<std::string> written;
    std::size_t length = 0;
    while (std::fscanf(output, "%zu", &length) == 1 && std::fgetc(output) == '\n') {
        std::string bytes(length, '\0');
        if (std::fread(bytes.data(), 1, length, output) != length)
            return std::nullopt;
        written.push_back(std::move(bytes));
    }
    std::fclose(input);
    std::fclose(output);
    if (written.size() != frames.size())
        return std::nullopt;
    return written;
}

// Two terminals show the same picture when every cell has the same glyph and background, and
// the same foreground and blinking where the glyph is not a blank.
bool SamePicture(const TerminalModel& a, const TerminalModel& b) {
    for (int row = 1; row <= a.rows(); ++row) {
        for (int column = 1; column <= a.columns(); ++column) {
            const TerminalCell& x = a.at(row, column);
            const TerminalCell& y = b.at(row, column);
            const bool blank = x.glyph == " ";
            if (x.glyph != y.glyph || x.background != y.background ||
                (!blank && (x.foreground != y.foreground || x.blink != y.blink))) {
                return false;
            }
        }
    }
    return true;
}

bool ShowsOutcome(const TerminalModel& shown) {
    for (const std::string_view text : kOutcomesShown) {
        if (shown.Shows(text))
            return true;
    }
    return false;
}

struct ByteCounts {
    double ball_steps = 0;
    double ball_step_bytes = 0;
    double moves = 0;
    double move_bytes = 0;
    double match_bytes = 0;
};

struct MatchComparison {
    ByteCounts daxo;
    ByteCounts curses;
    int frames = 0;
    int same_pictures = 0;
};

MatchComparison Compare(const std::vector<RecordedFrame>& frames,
                        const std::vector<std::string>& curses_bytes, int moves) {
    MatchComparison comparison;
    TerminalModel daxo_shows(frames.front().cells.rows, frames.front().cells.columns);
    TerminalModel curses_shows(frames.front().cells.rows, frames.front().cells.columns);
    int flight_of_key = -1;  // the shot key whose ball is in flight
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const RecordedFrame& frame = frames[i];
        daxo_shows.Feed(frame.rendered);
        curses_shows.Feed(curses_bytes[i]);
        ++comparison.frames;
        comparison.same_pictures += SamePicture(daxo_shows, curses_shows) ? 1 : 0;
        if (frame.key < 0)
            continue;  // the menu, before the match
        const auto daxo = static_cast<double>(frame.rendered.size());
        const auto curses = static_cast<double>(curses_bytes[i].size());
        comparison.daxo.match_bytes += daxo;
        comparison.curses.match_bytes += curses;
        if (frame.answering == Answering::Move) {
            comparison.daxo.move_bytes += daxo;
            comparison.curses.move_bytes += curses;
        }
        if (frame.answering == Answering::Shot && frame.key != flight_of_key &&
            !ShowsOutcome(daxo_shows)) {
            ++comparison.daxo.ball_steps;
            comparison.daxo.ball_step_bytes += daxo;
            comparison.curses.ball_step_bytes += curses;
        } else if (frame.answering == Answering::Shot) {
            flight_of_key = frame.key;  // the outcome is shown: the flight is over
        }
    }
    comparison.daxo.moves = comparison.curses.moves = moves;
    comparison.curses.ball_steps = comparison.daxo.ball_steps;
    return comparison;
}

// A figure's target: at most (or less than) curses's figure, at most a share of it, or at most a
// number of bytes.
struct Target {
    enum Kind { AtMostCurses, BelowCurses, ShareOfCurses, Bytes } kind = AtMostCurses;
    double limit = 0;
};

class ByteTable {
  public:
    void Row(const std::string& figure, double daxo, double curses, const char* unit,
             Target target) {
        bool met = daxo <= curses;
        std::string said = "DAXO <= curses";
        char text[48];
        switch (target.kind) {
            case Target::AtMostCurses:
                break;
            case Target::BelowCurses:
                met = daxo < curses;
                said = "DAXO < curses";
                break;
            case Target::ShareOfCurses:
                met = daxo <= target.limit * curses;
                std::snprintf(text, sizeof text, "ratio <= %.2f", target.limit);
                said = text;
                break;
            case Target::Bytes:
                met = daxo <= target.limit;
                std::snprintf(text, sizeof text, "DAXO <= %.0f %s", target.limit, unit);
                said = text;
                break;
        }
        ++rows_;
        met_ += met ? 1 : 0;
        std::printf("  %-34s %10.1f %s %10.1f %s %8.2f   %-16s %s\n", figure.c_str(), daxo, unit,
                    curses, unit, daxo / curses, said.c_str(), met ? "ok" : "MISSED");
    }
    void Tally() const { std::printf("%d of %d figures within their targets\n", met_, rows_); }

  private:
    int rows_ = 0;
    int met_ = 0;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    options.curses_replay = BesideThisProgram("curses_replay");
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool has_value = i + 1 < argc;
        if (argument == "--moves" && has_value) {
            options.moves = std::atoi(argv[++i]);
        } else if (argument == "--shots" && has_value) {
            options.shots = std::atoi(argv[++i]);
        } else if (argument == "--curses-replay" && has_value) {
            options.curses_replay = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: curses_bytes [--moves N] [--shots N] [--curses-replay PATH]\n");
        return 2;
    }
    const struct {
        const char* name;
        MatchKeys keys;
    } matches[] = {{"classic", ClassicKeys()}, {"duel", DuelKeys()}};
    std::printf(
        "terminal output against ncurses: the same screens of one match each, "
        "16 colours, 80 x 30\n");
    std::printf("  %-34s %12s %12s %8s   %s\n", "figure", "DAXO", "ncurses", "ratio", "target");
    ByteTable table;
    double daxo_total = 0;
    double curses_total = 0;
    int status = 0;
    for (const auto& [name, keys] : matches) {
        const std::vector<RecordedFrame> frames = RecordMatch(keys, options->moves, options->shots);
        const auto curses =
            frames.empty() ? std::nullopt : DrawWithCurses(frames, options->curses_replay);
        if (!curses) {
            std::printf("problem: the %s match could not be recorded or drawn with curses\n", name);
            status = 1;
            continue;
        }
        const MatchComparison c = Compare(frames, *curses, options->moves);
        const std::string match = name;
        // A ball's step is a blank and the ball: a position and two bytes, and room for a colour.
        table.Row(match + " ball step (mean)", c.daxo.ball_step_bytes / c.daxo.ball_steps,
                  c.curses.ball_step_bytes / c.curses.ball_steps, "B", {Target::Bytes, 12});
        table.Row(match + " move (mean)", c.daxo.move_bytes / c.daxo.moves,
                  c.curses.move_bytes / c.curses.moves, "B", {});
        table.Row(match + " whole match", c.daxo.match_bytes / 1024, c.curses.match_bytes / 1024,
                  "kB", {});
        std::printf(
            "  (%d ball steps, %d moves, %d frames; the pictures are the same after %d of "
            "them)\n",
            static_cast<int>(c.daxo.ball_steps), options->moves, c.frames, c.same_pictures);
        if (c.same_pictures != c.frames)
            status = 1;
        daxo_total += c.daxo.match_bytes;
        curses_total += c.curses.match_bytes;
    }
    table.Row("both matches", daxo_total / 1024, curses_total / 1024, "kB",
              {Target::ShareOfCurses, 0.6});
    table.Tally();
    return status;
}
