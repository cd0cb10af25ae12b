// daxo-screenshot: the picture of the game's screen as the window shows it, as a PNG file.
//
//   daxo-screenshot [--blink-off] [--scale N] OUTPUT.png [KEY...]
//   daxo-screenshot --icon SIZE|svg OUTPUT
//
// The game runs on the scripted platform in virtual time. Each KEY word is given when the game
// waits for a key: a key name (Enter, Esc, Up, F1, ...) or text, one key per character. The
// picture is taken the next time the game waits after the last key, at 4:3 as the window shows
// it (720 x 540 for the text screen, 640 x 480 for the graphics screen, times N); when the game
// ends first, it is the screen the window keeps after the end.
//
// With --icon it paints the game's icon instead: a PNG file of SIZE x SIZE pixels (a multiple of
// 16), or with "svg" the scalable SVG file.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "icon.h"
#include "key_script.h"
#include "platform/window/picture_scaler.h"
#include "platform/window/screen_painter.h"
#include "png_writer.h"
#include "screenshot.h"

namespace {

constexpr const char* kUsage =
    "usage: daxo-screenshot [--blink-off] [--scale N] OUTPUT.png [KEY...]\n"
    "       daxo-screenshot --icon SIZE|svg OUTPUT\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

bool WriteText(const std::string& text, const std::string& path, std::string& error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// The number a word spells, or 0.
int WholeNumber(std::string_view word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc{} && end == word.data() + word.size() ? value : 0;
}

int MakeIcon(std::string_view size, const std::string& output) {
    std::string error;
    bool written = false;
    if (size == "svg") {
        written = WriteText(IconSvg(), output, error);
    } else if (const auto icon = IconPicture(WholeNumber(size))) {
        written = WritePng(*icon, output, error);
    } else {
        std::fprintf(stderr, "daxo-screenshot: an icon is 16, 32, 48, ... pixels wide\n");
        return 2;
    }
    if (!written)
        std::fprintf(stderr, "daxo-screenshot: %s\n", error.c_str());
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc >= 2 && std::string_view(argv[1]) == "--icon")
        return argc == 4 ? MakeIcon(argv[2], argv[3]) : Usage();
    BlinkState blink;
    int scale = 1;
    std::string output;
    std::vector<KeyValue> keys;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (output.empty() && word == "--blink-off") {
            blink.characters_lit = false;
        } else if (output.empty() && word == "--scale" && i + 1 < argc) {
            scale = std::atoi(argv[++i]);
            if (scale < 1 || scale > 8)
                return Usage();
        } else if (output.empty() && word.starts_with('-')) {
            // An option it does not know is no file to write (./-x names one).
            return Usage();
        } else if (output.empty()) {
            output = word;
        } else if (const auto word_keys = KeysOfWord(word)) {
            keys.insert(keys.end(), word_keys->begin(), word_keys->end());
        } else {
            std::fprintf(stderr, "daxo-screenshot: no key for \"%s\"\n", argv[i]);
            return 2;
        }
    }
    if (output.empty())
        return Usage();

    std::string error;
    const auto screen = ScreenAfterKeys(keys, error);
    if (!screen) {
        std::fprintf(stderr, "daxo-screenshot: %s\n", error.c_str());
        return 1;
    }
    const ScreenMode mode = screen->mode();
    const PictureLayout layout =
        LayoutPicture(mode, DisplayWidthPx(mode) * scale, DisplayHeightPx(mode) * scale);
    if (!WritePng(ScalePicture(PaintScreen(*screen, blink), layout), output, error)) {
        std::fprintf(stderr, "daxo-screenshot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
