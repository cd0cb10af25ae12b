/*
 * Applies one key at a time to a text and an edit position held in memory. Apply sorts the keys:
 * two-byte ones go to ApplyExtended, control characters are handled directly, and the rest reach
 * Type. Tab also goes through Type, so the length limit is checked in that one place. Each path
 * keeps position_ between 0 and the text's length, which the indexing and erasing here rely on.
 */
#include "console/line_editor.h"

namespace {

constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kEsc = 27;
constexpr std::size_t kTabWidth = 8;

}  // namespace

EditOutcome LineEditor::Apply(const KeyValue& key) {
    if (key.size() == 2 && key[0] == '\0') {
        ApplyExtended(static_cast<unsigned char>(key[1]));
        return EditOutcome::Applied;
    }
    // An empty key, which stands for no key at all, ends here too, so key[0] below exists.
    if (key.size() != 1)
        return EditOutcome::Applied;
    const char character = key[0];
    switch (character) {
        case kBackspace:
            Backspace();
            return EditOutcome::Applied;
        case kTab:
            return Tab();
        case kEsc:
            text_.clear();
            position_ = 0;
            return EditOutcome::Applied;
        default:
            break;
    }
    // Other control characters edit nothing; every other byte is typed as it is.
    if (static_cast<unsigned char>(character) < 32)
        return EditOutcome::Applied;
    // Bytes from 128 up get here because the test above compares them unsigned; as signed chars
    // they would be negative and be dropped.
    return Type(character);
}

void LineEditor::ApplyExtended(unsigned char scan_code) {
    switch (scan_code) {
        case ScanCode::kInsert:
            inserting_ = !inserting_;
            break;
        case ScanCode::kDelete:
            Delete();
            break;
        case ScanCode::kLeft:
            if (position_ > 0)
                --position_;
            break;
        case ScanCode::kRight:
            if (position_ < text_.size())
                ++position_;
            break;
        case ScanCode::kCtrlLeft:
            WordLeft();
            break;
        case ScanCode::kCtrlRight:
            WordRight();
            break;
        case ScanCode::kHome:
            position_ = 0;
            break;
        case ScanCode::kEnd:
            position_ = text_.size();
            break;
        case ScanCode::kCtrlEnd:
            text_.erase(position_);
            break;
        default:
            break;
    }
}

EditOutcome LineEditor::Type(char character) {
    // At the end there is nothing to overwrite, so typing appends in either mode. A full line
    // still accepts overwriting before its end.
    const bool grows = inserting_ || position_ == text_.size();
    if (grows && text_.size() >= kMaxLength)
        return EditOutcome::Refused;
    if (grows) {
        text_.insert(position_, 1, character);
    } else {
        text_[position_] = character;
    }
    ++position_;
    return EditOutcome::Applied;
}

EditOutcome LineEditor::Tab() {
    // From position 3 the target is (0 + 1) * 8 = 8; from 8 it is 16, so a tab moves at least one
    // place.
    const std::size_t target = (position_ / kTabWidth + 1) * kTabWidth;
    while (position_ < target) {
        // Blanks typed before a refusal stay: with 250 characters and the position at the end,
        // five fit and the sixth is refused.
        if (Type(' ') == EditOutcome::Refused)
            return EditOutcome::Refused;
    }
    return EditOutcome::Applied;
}

void LineEditor::Backspace() {
    if (position_ == 0) {
        Delete();
        return;
    }
    --position_;
    text_.erase(position_, 1);
}

void LineEditor::Delete() {
    if (position_ < text_.size())
        text_.erase(position_, 1);
}

// A word is a run of characters other than blanks.
void LineEditor::WordLeft() {
    // Blanks go first, then the word: in "ab cd", position 3 steps to 2, then to 0.
    while (position_ > 0 && text_[position_ - 1] == ' ')
        --position_;
    while (position_ > 0 && text_[position_ - 1] != ' ')
        --position_;
}

void LineEditor::WordRight() {
    while (position_ < text_.size() && text_[position_] != ' ')
        ++position_;
    while (position_ < text_.size() && text_[position_] == ' ')
        ++position_;
}
