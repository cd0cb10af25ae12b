// The number entry: a prompt, one line typed and edited at the cursor, the number read from it.
//
// The line is shown where the prompt ended, in the colours in force, exactly where printing it
// would put it: it runs on into the next rows and scrolls the screen at the bottom as printed
// text does. Every edit redraws the line from its first changed character; where the line got
// shorter, blanks cover what it showed before, and whatever the row held beyond the longest the
// line has been stays untouched. Keys already waiting when the entry starts are typed into it,
// as a keyboard buffer hands type-ahead to any line entry.
#include "console/number_entry.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_editor.h"
#include "console/number_parse.h"

namespace {

constexpr char kEnter = 13;
constexpr char kCtrlC = 3;

constexpr std::string_view kCorrectMessage = "Korrigieren Sie die Eingabe";
constexpr std::string_view kOverflowMessage =
    "\x9a"
    "berlauf";
constexpr std::string_view kInterruptedMessage = "*Unterbrochen*";
constexpr std::string_view kPressAnyKeyMessage =
    "Beliebige Taste zum Fortsetzen dr\x81"
    "cken";

// One entry's session with the console: the line being edited and where it stands on screen.
class NumberEntry {
  public:
    explicit NumberEntry(EntryConsole& con) : con_(con) {}

    float Run(std::string_view prompt);

  private:
    struct Place {
        int row = 1;
        int column = 1;
    };

    std::string EditLine();
    // Ends the program, after the message and a key (EndProgram does not return).
    void Interrupt(const std::string& text);

    void Redraw(const std::string& old_text, const std::string& new_text);
    int RowOf(std::size_t index);
    void AddRow();
    void ShowEditCursor(const LineEditor& editor);
    Place EndOf(const std::string& text) const;
    void PlaceCursor(Place place, bool visible, CursorShape shape = CursorShape::Underline);

    // The character at index i of the line stands on line row (start_column - 1 + i) / 80,
    // column (start_column - 1 + i) % 80 + 1; start_column 81 is a pending wrap.
    static std::size_t LineRowOf(int start_column, std::size_t index) {
        return (static_cast<std::size_t>(start_column) - 1 + index) / kColumns;
    }
    static int ColumnOf(int start_column, std::size_t index) {
        return static_cast<int>((static_cast<std::size_t>(start_column) - 1 + index) % kColumns) +
               1;
    }

    EntryConsole& con_;
    int start_column_ = 1;
    // The screen row of each line row so far; scrolling moves them up, to 0 and less when off.
    std::vector<int> rows_;
};

float NumberEntry::Run(std::string_view prompt) {
    for (;;) {
        con_.PrintBytes(prompt);
        const std::string text = EditLine();
        con_.DoLineEnd();
        const ParsedNumber number = ParseNumberEntry(text);
        if (number.status == ParseStatus::Accepted)
            return number.value;
        con_.DoLineEnd();
        if (number.status == ParseStatus::Overflow) {
            con_.PrintBytes(kOverflowMessage);
            con_.DoLineEnd();
        }
        con_.PrintBytes(kCorrectMessage);
        con_.DoLineEnd();
    }
}

// Edits until Enter; leaves the cursor hidden, right after the line as printing would leave it.
std::string NumberEntry::EditLine() {
    const CursorState start = con_.Cursor();
    start_column_ = start.column;
    rows_.assign(1, start.row);
    LineEditor editor;
    ShowEditCursor(editor);
    for (;;) {
        const KeyValue key = con_.WaitForKey();
        if (key.size() == 1 && key[0] == kEnter)
            break;
        if (key.size() == 1 && key[0] == kCtrlC)
            Interrupt(editor.text());
        const std::string old_text = editor.text();
        if (editor.Apply(key) == EditOutcome::Refused)
            con_.Bell();
        Redraw(old_text, editor.text());
        ShowEditCursor(editor);
    }
    PlaceCursor(EndOf(editor.text()), false);
    return editor.text();
}

void NumberEntry::Interrupt(const std::string& text) {
    PlaceCursor(EndOf(text), false);
    con_.PrintBytes(kInterruptedMessage);
    con_.DoLineEnd();
    con_.PrintBytes(kPressAnyKeyMessage);
    // Only a key pressed after the message counts.
    con_.DropWaitingKeys();
    con_.WaitForKey();
    con_.DoLineEnd();
    con_.EndProgram();
}

void NumberEntry::Redraw(const std::string& old_text, const std::string& new_text) {
    std::size_t first = 0;
    while (first < old_text.size() && first < new_text.size() &&
           old_text[first] == new_text[first]) {
        ++first;
    }
    const std::size_t end = std::max(old_text.size(), new_text.size());
    for (std::size_t i = first; i < end; ++i) {
        const char character = i < new_text.size() ? new_text[i] : ' ';
        const int row = RowOf(i);
        if (row < 1)
            continue;  // scrolled off the top
        con_.PutCharacter(row, ColumnOf(start_column_, i), static_cast<std::uint8_t>(character));
    }
}

// The screen row of the character at index i, adding rows below as printing would.
int NumberEntry::RowOf(std::size_t index) {
    const std::size_t line_row = LineRowOf(start_column_, index);
    while (rows_.size() <= line_row)
        AddRow();
    return rows_[line_row];
}

// A new line row, made by a line end after the last one; when that scrolls, every row in the
// scroll region moves up with the screen.
void NumberEntry::AddRow() {
    const int last = rows_.back();
    const int scroll_bottom = con_.ScrollBottomRow();
    const bool scrolls = last == scroll_bottom || last == con_.LastRow();
    PlaceCursor({last, kColumns + 1}, false);
    con_.DoLineEnd();
    if (scrolls) {
        for (int& row : rows_) {
            if (row <= scroll_bottom)
                --row;
        }
    }
    rows_.push_back(con_.Cursor().row);
}

// The cursor at the edit position; at a position whose row is not there yet (the line has just
// filled its last row), it stands in the pending-wrap column of the row above.
void NumberEntry::ShowEditCursor(const LineEditor& editor) {
    const std::size_t index = editor.position();
    const std::size_t line_row = LineRowOf(start_column_, index);
    const Place place = line_row < rows_.size()
                            ? Place{rows_[line_row], ColumnOf(start_column_, index)}
                            : Place{rows_[line_row - 1], kColumns + 1};
    PlaceCursor(place, true, editor.inserting() ? CursorShape::Block : CursorShape::Underline);
}

// Where printing the text from the start would leave the cursor.
NumberEntry::Place NumberEntry::EndOf(const std::string& text) const {
    if (text.empty())
        return {rows_[0], start_column_};
    const std::size_t last = text.size() - 1;
    return {rows_[LineRowOf(start_column_, last)], ColumnOf(start_column_, last) + 1};
}

void NumberEntry::PlaceCursor(Place place, bool visible, CursorShape shape) {
    con_.SetCursor(CursorState{place.row, place.column, visible, shape});
}

}  // namespace

float RunNumberEntry(EntryConsole& con, std::string_view prompt) {
    return NumberEntry(con).Run(prompt);
}
