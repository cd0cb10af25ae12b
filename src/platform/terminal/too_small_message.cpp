/*
 * Builds the German notice for a terminal that is too small, wrapped to the terminal's width. Each
 * sentence is first wrapped by itself, so that it begins on a new line; if that takes more lines
 * than there are rows, all the words are wrapped again as one run. Widths count UTF-8 characters,
 * and a word wider than a line is cut between characters, never inside one.
 */
#include "platform/terminal/too_small_message.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "console/utf8.h"

namespace {

using Words = std::vector<std::string>;

std::string Size(int columns, int rows) {
    return std::to_string(columns) + " x " + std::to_string(rows);
}

// The sentences, word by word; a size is one word.
std::vector<Words> Sentences(int needed_rows, TerminalSize size) {
    return {
        {"Das", "Terminal", "ist", "zu", "klein."},
        {"DAXO", "braucht", Size(80, needed_rows), "Zeichen,"},
        {"es", "hat", Size(size.columns, size.rows) + "."},
        {"Bitte", "vergr\u00f6\u00dfern."},
    };
}

// Characters, not bytes: the message is UTF-8.
int Width(std::string_view text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return !IsUtf8Continuation(static_cast<unsigned char>(c));
    }));
}

// How many bytes the first `characters` characters of a text take.
std::size_t BytesOfCharacters(std::string_view text, int characters) {
    std::size_t i = 0;
    for (int n = 0; i < text.size(); ++i) {
        // Only a byte that begins a character advances n, so the loop stops where the first
        // character too many begins: 6 characters of "vergrößern." take 7 bytes.
        if (!IsUtf8Continuation(static_cast<unsigned char>(text[i])) && n++ == characters)
            break;
    }
    return i;
}

// Greedy wrapping: as many words on a line as fit, one blank between them.
std::vector<std::string> Wrap(const Words& words, int width) {
    std::vector<std::string> lines;
    std::string line;
    for (std::string_view word : words) {
        if (!line.empty() && Width(line) + 1 + Width(word) <= width) {
            line += ' ';
            line += word;
            continue;
        }
        if (!line.empty())
            lines.push_back(line);
        // "Terminal" at width 3 gives the lines "Ter" and "min", and "al" begins the next one. The
        // width must be at least 1: at 0 nothing would be cut off and the loop would not end.
        while (Width(word) > width) {
            const std::size_t cut = BytesOfCharacters(word, width);
            lines.emplace_back(word.substr(0, cut));
            word.remove_prefix(cut);
        }
        line = word;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

}  // namespace

std::vector<std::string> TooSmallMessage(int needed_rows, TerminalSize size) {
    // Keeps Wrap() to a width it can work with, even for a size of 0 columns.
    const int width = std::max(size.columns, 1);
    const std::vector<Words> sentences = Sentences(needed_rows, size);
    std::vector<std::string> lines;
    Words all_words;
    for (const Words& sentence : sentences) {
        const std::vector<std::string> wrapped = Wrap(sentence, width);
        lines.insert(lines.end(), wrapped.begin(), wrapped.end());
        all_words.insert(all_words.end(), sentence.begin(), sentence.end());
    }
    // With 25 rows needed and a terminal of 20 columns and 5 rows, the sentences take 6 lines, the
    // single run 5.
    if (static_cast<int>(lines.size()) <= size.rows)
        return lines;
    // This may still be more lines than the terminal has rows; they are returned uncut.
    return Wrap(all_words, width);
}
