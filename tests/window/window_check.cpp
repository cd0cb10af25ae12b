// A helper of the window's end-to-end test: does a picture of the window (a binary PPM file)
// show the game's screen after the given keys, as the scripted platform plays them?
//
//   window_check SHOT.ppm [KEY...]
//   window_check SHOT.ppm --end KEY...   the screen the window shows when the game has ended
//                                        after the keys (the one it keeps, if any)
//
// The expected picture is painted and scaled by the window's own code for the shot's size, in
// every blink phase; the shot matches when it equals one of them, within a small tolerance for
// the graphics card's rounding of blended lines, and its borders are black. Exit status 0 when
// it matches, 1 with a description when it does not, 2 for bad arguments.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "key_script.h"
#include "platform/scripted/scripted_platform.h"
#include "platform/window/last_screen.h"
#include "platform/window/picture_scaler.h"
#include "platform/window/screen_painter.h"
#include "program/run_program.h"
#include "screenshot.h"

namespace {

constexpr int kTolerance = 8;

bool ReadPpm(const char* path, Picture& picture) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int max_value = 0;
    file >> magic >> picture.width_px >> picture.height_px >> max_value;
    file.get();
    if (!file || magic != "P6" || max_value != 255)
        return false;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(picture.width_px) *
                                     picture.height_px * 3);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        return false;
    picture.pixels.resize(bytes.size() / 3);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        picture.pixels[i] =
            (Rgb8{bytes[3 * i]} << 16) | (Rgb8{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
    }
    return true;
}

bool Near(Rgb8 a, Rgb8 b) {
    for (int shift = 0; shift <= 16; shift += 8) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > kTolerance) {
            return false;
        }
    }
    return true;
}

// The number of pixels that differ, and the first of them in words.
int Mismatches(const Picture& shot, const Picture& expected, const PixelRect& target,
               std::string& first) {
    int count = 0;
    for (int y = 0; y < shot.height_px; ++y) {
        for (int x = 0; x < shot.width_px; ++x) {
            const bool inside = x >= target.x && x < target.x + target.width && y >= target.y &&
                                y < target.y + target.height;
            const Rgb8 want = inside ? expected.at(x - target.x, y - target.y) : 0;
            const Rgb8 got = shot.at(x, y);
            if (Near(got, want))
                continue;
            if (count++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d) is #%06X, not #%06X", x, y, got, want);
                first = text;
            }
        }
    }
    return count;
}

// The screen the window shows when the game ends after the keys: the one it keeps after the
// end, else the one the game ends on; or nothing and a reason.
std::optional<Screen> ScreenAtEnd(const std::vector<KeyValue>& keys, std::string& error) {
    ScriptedPlatform platform;
    for (const KeyValue& key : keys)
        platform.KeyWhenIdle(key);
    LastScreenWatch watch;
    platform.OnKeysHandedOver([&watch](const Screen& screen) { watch.KeysHandedOver(screen); });
    try {
        Console con(platform);
        const ProgramOutcome outcome = RunProgram(con);
        if (!outcome.error.empty()) {
            error = "the game stopped: " + outcome.error;
            return std::nullopt;
        }
        const Screen* kept = watch.ScreenToKeep(con.screen(), con.GraphicsScreenBeforeEnd());
        return kept ? *kept : con.screen();
    } catch (const ScriptedPlatform::ScriptUsedUp&) {
        error = "the game did not end after the keys";
        return std::nullopt;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_check SHOT.ppm [KEY...]\n");
        return 2;
    }
    Picture shot;
    if (!ReadPpm(argv[1], shot)) {
        std::fprintf(stderr, "window_check: %s is no binary PPM file\n", argv[1]);
        return 2;
    }
    int first_key = 2;
    const bool at_end = argc > 2 && std::string(argv[2]) == "--end";
    if (at_end)
        ++first_key;
    std::vector<KeyValue> keys;
    for (int i = first_key; i < argc; ++i) {
        const auto word_keys = KeysOfWord(argv[i]);
        if (!word_keys) {
            std::fprintf(stderr, "window_check: no key for \"%s\"\n", argv[i]);
            return 2;
        }
        keys.insert(keys.end(), word_keys->begin(), word_keys->end());
    }
    std::string error;
    const auto screen = at_end ? ScreenAtEnd(keys, error) : ScreenAfterKeys(keys, error);
    if (!screen) {
        std::fprintf(stderr, "window_check: %s\n", error.c_str());
        return 2;
    }
    const PictureLayout layout = LayoutPicture(screen->mode(), shot.width_px, shot.height_px);
    int fewest = -1;
    std::string report;
    for (const BlinkState blink : {BlinkState{true, true}, BlinkState{false, true},
                                   BlinkState{true, false}, BlinkState{false, false}}) {
        const Picture expected = ScalePicture(PaintScreen(*screen, blink), layout);
        std::string first;
        const int count = Mismatches(shot, expected, layout.target, first);
        if (count == 0)
            return 0;
        if (fewest < 0 || count < fewest) {
            fewest = count;
            report = first;
        }
    }
    std::fprintf(stderr, "window_check: %d pixels differ, first %s\n", fewest, report.c_str());
    return 1;
}
