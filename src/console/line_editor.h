// The editing of the number entry's line, without any screen: the text, the edit position and
// the insert mode, changed one key at a time. The number entry shows what this holds.
#pragma once

#include <cstddef>
#include <string>

#include "console/key_queue.h"

// What a key did to the line.
enum class EditOutcome {
    Applied,  // done, or a key the editor ignores
    Refused,  // a character that does not fit any more: sound the bell
};

class LineEditor {
  public:
    static constexpr std::size_t kMaxLength = 255;

    const std::string& text() const { return text_; }
    std::size_t position() const { return position_; }  // 0 to the length of the text
    bool inserting() const { return inserting_; }

    // Typing overwrites at the edit position (inserts while inserting); Insert switches between
    // the two. Backspace deletes the character before the position (at the first position the one
    // under it), Delete the one under it. Left, Right, Home and End move; Ctrl+Left and
    // Ctrl+Right move to the start of the previous or next word. Ctrl+End deletes from the
    // position to the end, Esc the whole text. Tab enters blanks up to the next multiple of 8.
    // Enter and Ctrl+C are the caller's; other keys change nothing.
    EditOutcome Apply(const KeyValue& key);

  private:
    EditOutcome Type(char character);
    EditOutcome Tab();
    void Backspace();
    void Delete();
    void WordLeft();
    void WordRight();
    void ApplyExtended(unsigned char scan_code);

    std::string text_;
    std::size_t position_ = 0;
    bool inserting_ = false;
};
