#include "match_recording.h"

#include <algorithm>

#include "console/console.h"
#include "console/cp437.h"
#include "console/platform.h"
#include "platform/terminal/graphics_cells.h"
#include "platform/terminal/renderer.h"
#include "program/run_program.h"

namespace {

constexpr TerminalSize kTerminal{30, 80};
constexpr double kNoon = 12 * 60 * 60;

// The terminal's colour number (0-15) of a colour, as the renderer writes it in 16 colours:
// SGR 30-37 and 90-97.
int TerminalColourOf(Rgb6 colour) {
    // The parameters begin with the SGR number, so 34 becomes 4 and 97 becomes 15. Backgrounds are
    // also looked up as foregrounds, which gives both the same 0-15 numbering.
    const int code = std::stoi(ForegroundParameters(colour, ColourDepth::Ansi16));
    return code >= 90 ? code - 90 + 8 : code - 30;
}

CellFrame CellsOf(const Screen& screen) {
    CellFrame frame;
    frame.rows = kTerminal.rows;
    frame.columns = kTerminal.columns;
    frame.cursor_visible = screen.cursor().visible;
    frame.cursor_row = screen.cursor().row;
    frame.cursor_column = std::min(screen.cursor().column, kColumns);
    FrameCell outside;
    outside.outside = true;
    // Every cell starts as outside the game; the loop below overwrites the rows the screen has,
    // and the rest of the 30 stay blank.
    frame.cells.assign(static_cast<std::size_t>(frame.rows * frame.columns), outside);
    const Palette& palette = screen.palette();
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            // The index steps by kColumns for each row while the frame is kTerminal.columns wide,
            // so the two must be equal for cells to land in their places.
            FrameCell& cell =
                frame.cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
            if (screen.mode() == ScreenMode::Graphics) {
                const CellPicture picture = PictureOfGraphicsCell(screen, row, column);
                cell =
                    FrameCell{std::string(picture.glyph_utf8), TerminalColourOf(picture.foreground),
                              TerminalColourOf(picture.background), false};
            } else {
                const Cell shown = screen.cell(row, column);
                cell = FrameCell{Cp437ToUtf8(shown.character),
                                 TerminalColourOf(palette[ForegroundOf(shown.attribute)]),
                                 TerminalColourOf(palette[BackgroundOf(shown.attribute)]),
                                 BlinksOf(shown.attribute)};
            }
        }
    }
    return frame;
}

struct ScriptKey {
    KeyValue key;
    Answering answering;
};

// Virtual time that jumps to every deadline; the next key of the script whenever the game waits
// for one. Every screen that changed is rendered and kept.
class RecordingPlatform final : public Platform {
  public:
    struct ScriptUsedUp {};

    RecordingPlatform(std::vector<ScriptKey> script, std::vector<RecordedFrame>& frames)
        : script_(std::move(script)), frames_(frames) {}

    Instant Now() override { return now_; }
    double LocalTimeOfDaySeconds() override { return kNoon; }
    void SleepUntil(Instant deadline) override { now_ = std::max(now_, deadline); }
    void WaitForInput(Instant) override {
        if (next_ == script_.size())
            throw ScriptUsedUp{};
        arrived_.push_back(script_[next_].key);
        answering_ = script_[next_].answering;
        key_ = static_cast<int>(next_);
        ++next_;
    }
    void CollectKeys(KeyQueue& queue) override {
        for (KeyValue& key : arrived_)
            queue.Push(std::move(key));
        arrived_.clear();
    }
    void Show(const Screen& screen) override {
        if (screen.change_count() == shown_count_ && !frames_.empty())
            return;
        shown_count_ = screen.change_count();
        frames_.push_back(
            RecordedFrame{answering_, key_, renderer_.Frame(screen, kTerminal), CellsOf(screen)});
    }
    void Bell() override {}
    // The game is the only thread here, and every wait is over at once.
    void WakeUp() override {}

  private:
    std::vector<ScriptKey> script_;
    std::size_t next_ = 0;
    std::vector<KeyValue> arrived_;
    Answering answering_ = Answering::Menu;
    int key_ = -1;  // none yet: the menu before the match
    Instant now_{0};
    std::uint64_t shown_count_ = 0;
    // In the terminal of xterm-256color, which erases in the background in force.
    Renderer renderer_{ColourDepth::Ansi16, &PictureOfGraphicsCell, Erasing::InBackgroundColour};
    // Belongs to the caller and must outlive the platform.
    std::vector<RecordedFrame>& frames_;
};

// The key lists are cycled: five duel moves give s, w, down, up, s. A list may be empty only if
// none of its keys are asked for, since its size is the divisor. A key's place in the script
// becomes its number in the frames: with 200 moves, the moves are 2-201 and the first shot is 202.
std::vector<ScriptKey> ScriptOf(const MatchKeys& keys, int moves, int shots) {
    std::vector<ScriptKey> script;
    script.push_back({KeyValue(keys.menu_key), Answering::Menu});
    script.push_back({CharacterKey('\r'), Answering::WinTarget});
    for (int i = 0; i < moves; ++i)
        script.push_back(
            {keys.move_keys[static_cast<std::size_t>(i) % keys.move_keys.size()], Answering::Move});
    for (int i = 0; i < shots; ++i)
        script.push_back(
            {keys.shot_keys[static_cast<std::size_t>(i) % keys.shot_keys.size()], Answering::Shot});
    script.push_back({CharacterKey(0x1B), Answering::Quit});
    script.push_back({CharacterKey('j'), Answering::Quit});
    return script;
}

}  // namespace

std::vector<RecordedFrame> RecordMatch(const MatchKeys& keys, int moves, int shots) {
    std::vector<RecordedFrame> frames;
    RecordingPlatform platform(ScriptOf(keys, moves, shots), frames);
    // A recording counts only if the program ends by itself with status 0. Otherwise the frames
    // gathered so far are dropped, and the caller sees an empty result as failure.
    try {
        Console con(platform);
        if (RunProgram(con).exit_status != 0)
            return {};
    } catch (const RecordingPlatform::ScriptUsedUp&) {
        return {};
    }
    return frames;
}

MatchKeys ClassicKeys() {
    return {"1", {"a", "q"}, {" "}};
}

MatchKeys DuelKeys() {
    return {"2",
            {"s", "w", ExtendedKey(ScanCode::kDown), ExtendedKey(ScanCode::kUp)},
            {" ", CharacterKey('\r')}};
}
