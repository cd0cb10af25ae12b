// Fuzzes the number entry: any screen it starts on, any prompt, any keys.
//
// Beside the console runs a model: the printing model of printing_model.h and what each key does
// to the line, said as a change of a plain string and its edit position. After every key (the
// entry is then waiting for the next one) the line must hold at most 255 characters, the bell
// must have rung exactly for the refused keys, the cursor must be shown on the grid at the edit
// position in the insert mode's shape, and the screen must be what printing the line from where
// the prompt ended would show, blanks covering what a longer line showed before. After Enter the
// entry is either accepted with the value std::strtof reads from the trimmed line, or refused
// with its messages and the prompt again; Ctrl+C ends the program with its messages.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "platform/scripted/scripted_platform.h"
#include "printing_model.h"

namespace {

constexpr std::size_t kMaxLength = 255;
constexpr char kEnter = 13;
constexpr char kCtrlC = 3;
constexpr std::size_t kMaxKeys = 1200;
constexpr std::size_t kMaxTypedAhead = 16;
// The graphics screen is compared pixel by pixel only every so many keys; it is slow.
constexpr std::size_t kGraphicsCheckEvery = 32;

const std::string kCorrectMessage = "Korrigieren Sie die Eingabe";
const std::string kOverflowMessage =
    "\x9a"
    "berlauf";
const std::string kInterruptedMessage = "*Unterbrochen*";
const std::string kPressAnyKeyMessage =
    "Beliebige Taste zum Fortsetzen dr\x81"
    "cken";

// The line being edited: a string of at most 255 characters, the edit position in it (0 to its
// length) and whether typing inserts.
struct Line {
    std::string text;
    std::size_t position = 0;
    bool inserting = false;
};

bool IsBlank(char c) {
    return c == ' ';
}

// A word is a run of characters other than blanks; it starts at q when text[q] is no blank and q
// is 0 or text[q - 1] a blank.
bool WordStartsAt(const std::string& text, std::size_t q) {
    return q < text.size() && !IsBlank(text[q]) && (q == 0 || IsBlank(text[q - 1]));
}

// Typing n copies of a character at the edit position: each overwrites the character there, or
// goes in before it while inserting or at the end. The line takes what fits in 255 characters;
// false when it could not take them all.
bool TypeCopies(Line& line, char character, std::size_t n) {
    std::string& text = line.text;
    const std::size_t at = line.position;
    const std::size_t overwritten = line.inserting ? 0 : std::min(n, text.size() - at);
    const std::size_t fits = std::min(n, overwritten + (kMaxLength - text.size()));
    text.replace(at, std::min(fits, overwritten), fits, character);
    line.position = at + fits;
    return fits == n;
}

// What the key does to the line; false when it is refused, which the bell tells.
bool Edit(Line& line, const KeyValue& key) {
    std::string& text = line.text;
    std::size_t& at = line.position;
    const bool extended = key.size() == 2;
    const auto code = static_cast<unsigned char>(key.back());
    if (!extended && code >= 32)
        return TypeCopies(line, static_cast<char>(code), 1);
    if (!extended && code == 9)  // blanks up to the next multiple of 8
        return TypeCopies(line, ' ', 8 - at % 8);
    if (!extended && code == 8) {  // the character before the position, at 0 the one under it
        if (at > 0)
            --at;
        text.erase(at, std::min<std::size_t>(1, text.size() - at));
    } else if (!extended && code == 27) {
        line = {"", 0, line.inserting};
    } else if (extended && code == ScanCode::kDelete) {
        text.erase(at, std::min<std::size_t>(1, text.size() - at));
    } else if (extended && code == ScanCode::kCtrlEnd) {
        text.erase(at);
    } else if (extended && code == ScanCode::kInsert) {
        line.inserting = !line.inserting;
    } else if (extended && code == ScanCode::kLeft) {
        at = at > 0 ? at - 1 : 0;
    } else if (extended && code == ScanCode::kRight) {
        at = std::min(at + 1, text.size());
    } else if (extended && code == ScanCode::kHome) {
        at = 0;
    } else if (extended && code == ScanCode::kEnd) {
        at = text.size();
    } else if (extended && code == ScanCode::kCtrlLeft) {  // the last word start before it, or 0
        std::size_t q = at;
        while (q > 0 && !WordStartsAt(text, q - 1))
            --q;
        at = q > 0 ? q - 1 : 0;
    } else if (extended && code == ScanCode::kCtrlRight) {  // the next word start, or the end
        std::size_t q = at + 1;
        while (q < text.size() && !WordStartsAt(text, q))
            ++q;
        at = std::min(q, text.size());
    }
    return true;  // anything else leaves the line as it is
}

struct Place {
    int row = 1;
    int column = 1;
};

// The screen with the line shown on it: the screen where the prompt ended, with the line, padded
// with blanks to the longest it has been, printed from there. places[i] is where character i
// ends up, scrolling included; start is where the line began, scrolling included.
struct ShownLine {
    PrintingModel page;
    std::vector<Place> places;
    Place start;
    Place end;  // where printing the padded line leaves the cursor
};

ShownLine ShowLine(const PrintingModel& at_prompt_end, const std::string& text,
                   std::size_t longest) {
    ShownLine shown{at_prompt_end, {}, {at_prompt_end.row(), at_prompt_end.column()}, {}};
    PrintingModel& page = shown.page;
    // Each scroll after a place was taken moves it up a row, unless it is on the last row.
    const auto scrolled = [&page](Place place, int scrolls_then) {
        if (place.row <= page.region_bottom())
            place.row -= page.scrolls() - scrolls_then;
        return place;
    };
    std::vector<int> scrolls_then;
    const int scrolls_at_start = page.scrolls();
    for (std::size_t i = 0; i < longest; ++i) {
        page.Glyph(i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ');
        // The glyph stands left of the carriage, or at column 80 when it waits at the row's end.
        shown.places.push_back({page.row(), page.column() - 1});
        scrolls_then.push_back(page.scrolls());
    }
    for (std::size_t i = 0; i < longest; ++i)
        shown.places[i] = scrolled(shown.places[i], scrolls_then[i]);
    shown.start = scrolled(shown.start, scrolls_at_start);
    shown.end = {page.row(), page.column()};
    return shown;
}

// Where the cursor stands for the edit position: on the character there, or after the line.
Place EditPlace(const ShownLine& shown, std::size_t position) {
    return position < shown.places.size() ? shown.places[position] : shown.end;
}

// Where printing the line itself would leave the cursor.
Place EndOfLine(const ShownLine& shown, std::size_t length) {
    if (length == 0)
        return shown.start;
    const Place last = shown.places[length - 1];
    return {last.row, last.column + 1};
}

enum class Verdict { Accepted, Refused, Overflow };
struct Expected {
    Verdict verdict = Verdict::Refused;
    float value = 0;
};

std::size_t SkipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    return at;
}

// One number in the usual decimal form, blanks at both ends ignored, read by std::strtof.
Expected ExpectedResult(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos)
        return {Verdict::Accepted, 0};
    const std::string text = line.substr(first, line.find_last_not_of(' ') - first + 1);
    std::size_t at = text[0] == '+' || text[0] == '-' ? 1 : 0;
    const std::size_t whole_end = SkipDigits(text, at);
    std::size_t end = whole_end;
    if (end < text.size() && text[end] == '.')
        end = SkipDigits(text, end + 1);
    if (end - at == (end > whole_end ? 1 : 0))
        return {};  // no digit at all
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent_at = end + 1;
        if (exponent_at < text.size() && (text[exponent_at] == '+' || text[exponent_at] == '-'))
            ++exponent_at;
        end = SkipDigits(text, exponent_at);
        if (end == exponent_at)
            return {};
    }
    if (end != text.size())
        return {};
    errno = 0;
    const float value = std::strtof(text.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(value))
        return {Verdict::Overflow, 0};
    return {Verdict::Accepted, value};
}

// The keys of one entry, up to and with the Enter or Ctrl+C that ends it, read from the rest of
// the input so that a seed reads as what is typed: every byte is typed as itself, except that
//     F0-FB  is one of the editing keys without a character (kEditKeys),
//     FC s   is the key without a character of scan code s (1-255),
//     FD c   is the character c, whatever it is,
//     FE n   holds the last key down for n more presses.
std::vector<KeyValue> EntryKeys(std::string_view stream) {
    static constexpr unsigned char kEditKeys[] = {
        ScanCode::kInsert,    ScanCode::kDelete, ScanCode::kLeft,    ScanCode::kRight,
        ScanCode::kHome,      ScanCode::kEnd,    ScanCode::kCtrlEnd, ScanCode::kCtrlLeft,
        ScanCode::kCtrlRight, ScanCode::kUp,     ScanCode::kDown,    ScanCode::kF1};
    std::vector<KeyValue> keys;
    for (std::size_t at = 0; at < stream.size() && keys.size() < kMaxKeys; ++at) {
        const auto byte = static_cast<unsigned char>(stream[at]);
        const bool has_next = at + 1 < stream.size();
        const auto next = has_next ? static_cast<unsigned char>(stream[at + 1]) : 0;
        KeyValue key;
        if (byte >= 0xF0 && byte < 0xF0 + sizeof kEditKeys) {
            key = ExtendedKey(kEditKeys[byte - 0xF0]);
        } else if (byte == 0xFC && has_next) {
            key = ExtendedKey(std::max<unsigned char>(next, 1));
            ++at;
        } else if (byte == 0xFD && has_next) {
            key = CharacterKey(next);
            ++at;
        } else if (byte == 0xFE && has_next) {
            ++at;
            for (int i = 0; i < next && !keys.empty() && keys.size() < kMaxKeys; ++i)
                keys.push_back(KeyValue(keys.back()));
            continue;
        } else {
            key = CharacterKey(byte);
        }
        keys.push_back(key);
        if (key == CharacterKey(kEnter) || key == CharacterKey(kCtrlC))
            return keys;
    }
    keys.push_back(CharacterKey(kEnter));
    return keys;
}

// The screen before the entry: graphics or text, some rows filled so that old characters stand
// where the line goes, a colour, and the cursor anywhere, the pending-wrap column included.
void SetUpScreen(FuzzedDataProvider& input, Console& con, PrintingModel& grid) {
    if (input.ConsumeBool()) {
        con.SwitchToGraphics();
        grid.Enter(true);
    }
    for (int fills = input.ConsumeIntegralInRange(0, 4); fills > 0; --fills) {
        const int row = input.ConsumeIntegralInRange(1, grid.rows());
        const std::string filler(kColumns,
                                 static_cast<char>(input.ConsumeIntegralInRange(33, 255)));
        con.MoveCursor(row, 1);
        grid.MoveTo(row, 1);
        con.PrintText(filler, LineEnd::No);
        grid.Item(filler, false);
    }
    const int colour = input.ConsumeIntegralInRange(0, grid.graphics() ? 15 : 31);
    con.SetForeground(colour);
    grid.SetForeground(colour);
    const int row = input.ConsumeIntegralInRange(1, grid.rows());
    const int column = input.ConsumeIntegralInRange(1, kColumns);
    con.MoveCursor(row, column);
    grid.MoveTo(row, column);
}

class EntryCheck {
  public:
    EntryCheck(ScriptedPlatform& platform, const PrintingModel& page, std::string prompt)
        : platform_(platform), prompt_(std::move(prompt)), at_prompt_end_(page) {
        at_prompt_end_.Bytes(prompt_);
        bells_ = Bells(prompt_);
    }

    // Run when the entry waits for its next key, keys_done keys taken so far.
    void WhileEditing(const Screen& screen, std::size_t keys_done) {
        const ShownLine shown = ShowLine(at_prompt_end_, line_.text, longest_);
        const Place place = EditPlace(shown, line_.position);
        CheckCursorAt(screen, place.row, place.column);
        const CursorState& cursor = screen.cursor();
        if (!cursor.visible)
            Fail("the cursor is hidden during the entry", place.row, place.column);
        const CursorShape shape = line_.inserting ? CursorShape::Block : CursorShape::Underline;
        if (cursor.shape != shape)
            Fail("the cursor does not show the insert mode", place.row, place.column);
        if (platform_.bells() != bells_)
            Fail("the bell does not ring exactly for refused characters");
        if (!shown.page.graphics() || keys_done % kGraphicsCheckEvery == 0)
            CheckPage(screen, shown.page);
    }

    void Take(const KeyValue& key) {
        if (!Edit(line_, key))
            ++bells_;
        longest_ = std::max(longest_, line_.text.size());
    }

    // The screen after the line was ended: the cursor after the line, then a line end.
    PrintingModel Ended() const {
        const ShownLine shown = ShowLine(at_prompt_end_, line_.text, longest_);
        PrintingModel page = shown.page;
        const Place end = EndOfLine(shown, line_.text.size());
        page.MoveTo(end.row, end.column);
        return page;
    }

    const std::string& text() const { return line_.text; }
    const std::string& prompt() const { return prompt_; }
    int bells() const { return bells_; }

  private:
    static int Bells(std::string_view text) {
        return static_cast<int>(std::count(text.begin(), text.end(), '\x07'));
    }

    ScriptedPlatform& platform_;
    std::string prompt_;
    PrintingModel at_prompt_end_;
    Line line_;
    std::size_t longest_ = 0;
    int bells_ = 0;
};

void CheckAccepted(const Console& con, PrintingModel grid, const Expected& expected, float value) {
    if (expected.verdict != Verdict::Accepted)
        Fail("a line that is no number was accepted");
    if (!(value == expected.value))
        Fail("the number is not read as the nearest single-precision real");
    grid.NewLine();
    CheckCursorAt(con.screen(), grid.row(), grid.column());
    if (con.screen().cursor().visible)
        Fail("the cursor stays shown after the entry");
    CheckPage(con.screen(), grid);
}

// After a refusal: an empty row, the messages, and the prompt again, waiting for a new line.
void CheckRefused(const Screen& screen, const EntryCheck& entry, const Expected& expected,
                  int bells) {
    if (expected.verdict == Verdict::Accepted)
        Fail("a number was refused");
    PrintingModel grid = entry.Ended();
    grid.NewLine();
    grid.NewLine();
    if (expected.verdict == Verdict::Overflow) {
        grid.Bytes(kOverflowMessage);
        grid.NewLine();
    }
    grid.Bytes(kCorrectMessage);
    grid.NewLine();
    grid.Bytes(entry.prompt());
    CheckCursorAt(screen, grid.row(), grid.column());
    if (!screen.cursor().visible)
        Fail("the cursor is hidden in the new entry");
    if (bells != entry.bells() + static_cast<int>(std::count(entry.prompt().begin(),
                                                             entry.prompt().end(), '\x07')))
        Fail("the bell rang after the refusal");
    CheckPage(screen, grid);
}

void CheckInterrupted(const Screen& screen, const EntryCheck& entry) {
    PrintingModel grid = entry.Ended();
    grid.Bytes(kInterruptedMessage);
    grid.NewLine();
    grid.Bytes(kPressAnyKeyMessage);
    CheckCursorAt(screen, grid.row(), grid.column());
    if (screen.cursor().visible)
        Fail("the cursor stays shown while the program waits to end");
    CheckPage(screen, grid);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    ScriptedPlatform platform;
    Console con(platform);
    PrintingModel grid;
    SetUpScreen(input, con, grid);
    const std::string prompt = input.ConsumeBool() ? input.ConsumeRandomLengthString(100)
                                                   : std::string("Wieviele Tore f\x81r Sieg: ");
    const std::size_t typed_ahead = input.ConsumeIntegralInRange<std::size_t>(0, kMaxTypedAhead);
    const std::vector<KeyValue> keys = EntryKeys(input.ConsumeRemainingBytesAsString());
    const bool interrupted = keys.back() == CharacterKey(kCtrlC);

    // Keys typed ahead are waiting when the entry starts; the others come one at a time, and
    // whenever the entry waits for the next, the model takes the one before and the screen is
    // checked.
    EntryCheck entry(platform, grid, prompt);
    const std::size_t ahead = std::min(typed_ahead, keys.size() - 1);
    for (std::size_t i = 0; i < ahead; ++i) {
        platform.KeyAt(Instant{0}, keys[i]);
        entry.Take(keys[i]);
    }
    for (std::size_t i = ahead; i < keys.size(); ++i) {
        platform.WhenIdle([&entry, &keys, ahead, i](const Screen& screen) {
            if (i > ahead)
                entry.Take(keys[i - 1]);
            entry.WhileEditing(screen, i);
        });
        platform.KeyWhenIdle(keys[i]);
    }
    bool refusal_checked = false;
    if (interrupted) {
        platform.WhenIdle([&entry](const Screen& screen) { CheckInterrupted(screen, entry); });
        platform.KeyWhenIdle(CharacterKey('x'));
    } else {
        platform.WhenIdle([&](const Screen& screen) {
            CheckRefused(screen, entry, ExpectedResult(entry.text()), platform.bells());
            refusal_checked = true;
        });
    }

    try {
        const float value = con.InputNumber(prompt);
        if (interrupted)
            Fail("the entry went on after Ctrl+C");
        CheckAccepted(con, entry.Ended(), ExpectedResult(entry.text()), value);
        if (platform.entries_left() != 1)  // only the check of a refusal
            Fail("keys were left over");
        return 0;
    } catch (const ScriptedPlatform::ScriptUsedUp&) {
        if (interrupted || !refusal_checked)
            Fail("the entry waited for a key that was not due");
    } catch (const ProgramEnd&) {
        if (!interrupted)
            Fail("the program ended without Ctrl+C");
        if (con.screen().mode() != ScreenMode::Text)
            Fail("the program ended on the graphics screen");
    }
    if (platform.entries_left() != 0)
        Fail("keys were left over");
    return 0;
}
