// daxo-screenshot: the picture of the game's screen as the window shows it, as a PNG file.
//
//   daxo-screenshot [--blink-off] [--scale N] OUTPUT.png [KEY...]
//
// The game runs on the scripted platform in virtual time. Each KEY word is given when the game
// waits for a key: a key name (Enter, Esc, Up, F1, ...) or text, one key per character. The
// picture is taken the next time the game waits after the last key, at 4:3 as the window shows
// it (720 x 540 for the text screen, 640 x 480 for the graphics screen, times N).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "key_script.h"
#include "png_writer.h"
#include "screenshot.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: daxo-screenshot [--blink-off] [--scale N] OUTPUT.png [KEY...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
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
