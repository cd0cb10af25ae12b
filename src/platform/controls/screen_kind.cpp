/*
 * Finds out what the game shows by reading rows of the screen back into text and comparing them
 * with the game's own messages. ShownScreenKind tries the special screens first and falls back on
 * the screen mode; ShowsSaveOrGoal reads the same dialog row for the outcome of a shot.
 * ScreenKindWatch remembers the last answers of both, so that it can report changes and skip the
 * reading while the screen's change count stands still.
 */
#include "platform/controls/screen_kind.h"

#include <string>

#include "console/glyph_recognition.h"

namespace {

// These must match the printed text letter for letter: a menu line worded differently would make
// the menu pass for the classic match.
constexpr std::string_view kMenuClassicLine = "[1] Spieler gegen Torwart (Klassisch)";
constexpr std::string_view kMenuDuelLine = "[2] Spieler gegen Spieler";
constexpr std::string_view kQuitQuestion = "Wirklich beenden [J|N]";
constexpr std::string_view kSaved = "Gehalten !!!";
constexpr std::string_view kScored = "TOOOOOOR !!!";

// The row's characters; on the graphics screen a cell that holds no glyph reads as NUL, which no
// text looked for contains.
std::string RowText(const Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= kColumns; ++column) {
        if (screen.mode() == ScreenMode::Text) {
            text += static_cast<char>(screen.cell(row, column).character);
        } else {
            const auto glyph = RecogniseGlyph(screen, row, column);
            text += glyph ? static_cast<char>(glyph->character) : '\0';
        }
    }
    return text;
}

bool RowStartsWith(const Screen& screen, int row, std::string_view text) {
    return RowText(screen, row).starts_with(text);
}

// The dialogs and the outcome of a shot stand on the row above the bottom one: 23 of the text
// screen, 24 of the graphics screen's 30.
int DialogRow(const Screen& screen) {
    return screen.mode() == ScreenMode::Text ? 23 : 24;
}

bool ShowsQuitQuestion(const Screen& screen) {
    return RowText(screen, DialogRow(screen)).find(kQuitQuestion) != std::string::npos;
}

bool ShowsMenu(const Screen& screen) {
    // The mode is asked first, which spares the graphics screen the glyph recognition of these
    // rows.
    return screen.mode() == ScreenMode::Text && RowStartsWith(screen, 3, kMenuClassicLine) &&
           RowStartsWith(screen, 4, kMenuDuelLine);
}

}  // namespace

ScreenKind ShownScreenKind(const Screen& screen) {
    if (screen.cursor().visible)
        return ScreenKind::NumberEntry;
    // The question and the menu must be ruled out before the mode decides, since the last line
    // would call them a match.
    if (ShowsQuitQuestion(screen))
        return ScreenKind::QuitQuestion;
    if (ShowsMenu(screen))
        return ScreenKind::Menu;
    return screen.mode() == ScreenMode::Text ? ScreenKind::Classic : ScreenKind::Duel;
}

bool ShowsSaveOrGoal(const Screen& screen) {
    const std::string row = RowText(screen, DialogRow(screen));
    return row.starts_with(kSaved) || row.starts_with(kScored);
}

std::string_view ScreenKindName(ScreenKind kind) {
    switch (kind) {
        case ScreenKind::Menu:
            return "menu";
        case ScreenKind::NumberEntry:
            return "entry";
        case ScreenKind::Classic:
            return "classic";
        case ScreenKind::Duel:
            return "duel";
        case ScreenKind::QuitQuestion:
            return "quit";
    }
    return "menu";
}

ScreenKindWatch::Look ScreenKindWatch::Update(const Screen& screen) {
    // looked_ makes the first call read the screen even if its change count is still 0, the
    // starting value of seen_change_.
    if (looked_ && screen.change_count() == seen_change_)
        return {kind_, false, false};
    const ScreenKind before = kind_;
    const bool outcome_before = save_or_goal_;
    kind_ = ShownScreenKind(screen);
    save_or_goal_ = ShowsSaveOrGoal(screen);
    seen_change_ = screen.change_count();
    // The first look counts as a change even when it finds the menu, which kind_ starts with.
    const bool changed = !looked_ || kind_ != before;
    looked_ = true;
    // A message that stays through several changes of the screen is reported once, and again only
    // after a look has found it gone.
    return {kind_, changed, save_or_goal_ && !outcome_before};
}
