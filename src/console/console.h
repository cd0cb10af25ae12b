// The emulated PC console that the game draws on, reads keys from and paces itself with.
//
// One Console exists per program run and is passed by reference to every game procedure. Its
// member functions are the console operations of the game, by their usual names. It is a model
// in memory: all contact with the real machine goes through the Platform it was given.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/entry_console.h"
#include "console/errors.h"
#include "console/key_queue.h"
#include "console/platform.h"
#include "console/screen.h"
#include "console/tone_queue.h"

enum class LineEnd { No, Yes };

// A graphics point; reals are rounded to whole pixels, halves to the even neighbour.
struct Point {
    float x = 0;
    float y = 0;
};

// How PutImage combines a stored attribute i with the screen's attribute s.
enum class PutMode { Or = 0, And = 1, InvertedCopy = 2, Copy = 3, Xor = 4 };

class Console final : private EntryConsole {
  public:
    explicit Console(Platform& platform);

    // Text screen and keyboard.
    void SetForeground(int colour);
    void ClearScreen();
    void MoveCursor(int row);  // the column stays as it is, the pending-wrap column 81 included
    void MoveCursor(int row, int column);
    void PrintText(std::string_view text, LineEnd line_end);
    void PrintNumber(float value);
    void TabTo(int column);
    KeyValue PollKey();
    float InputNumber(std::string_view prompt);
    [[noreturn]] void EndProgram() override;

    // Graphics screen.
    void SwitchToGraphics();
    void SwitchToText();
    void SetPaletteEntry(int attribute, std::uint32_t colour_value);
    Point LastPoint() const { return last_point_; }
    void DrawLine(Point to);  // from LastPoint, in the foreground colour
    void DrawLine(Point from, Point to);
    void DrawLine(Point from, Point to, int colour);
    void FillBox(Point corner1, Point corner2, int colour);
    int ReadPixel(float x, float y) const;
    void CaptureImage(Point corner1, Point corner2, std::span<std::uint8_t> buffer);
    void PutImage(Point top_left, std::span<const std::uint8_t> buffer, PutMode mode);

    // Sound pacing and clock.
    void RestTone(int frequency, float length_ticks);
    void PauseNote(std::string_view music);
    float ClockSeconds();
    // Sleeps until the clock shows a new reading; for loops that watch the clock.
    void SleepUntilClockStep();

    // For platforms, mains and tests.
    const Screen& screen() const { return screen_; }
    // The graphics screen as the end found it, before the end's return to the text screen
    // cleared it; nothing when the game ended on the text screen. The game never shows it
    // again, but a platform that keeps the last screen may.
    const Screen* GraphicsScreenBeforeEnd() const {
        return graphics_before_end_ ? &*graphics_before_end_ : nullptr;
    }
    // Shows the screen as it stands; main calls it once more after the game has ended.
    void Show() { platform_.Show(screen_); }

  private:
    // The printing rules, shared by both screens.
    void PutByte(std::uint8_t byte);
    void SetCursorPosition(int row, int column);

    // What the number entry works through (console/entry_console.h); the printing rules among it.
    void PrintBytes(std::string_view bytes) override;
    void DoLineEnd() override;
    int LastRow() const override { return screen_.rows(); }
    int ScrollBottomRow() const override { return screen_.rows() - 1; }
    const CursorState& Cursor() const override { return screen_.cursor(); }
    void SetCursor(const CursorState& cursor) override { screen_.SetCursor(cursor); }
    void PutCharacter(int row, int column, std::uint8_t character) override;
    KeyValue WaitForKey() override;
    void DropWaitingKeys() override;
    void Bell() override { platform_.Bell(); }

    // A call that waits or reads the clock; the next empty poll is not an idle one.
    void NoteTimedCall() { empty_polls_ = 0; }
    void RequireGraphics() const { Require(screen_.mode() == ScreenMode::Graphics); }

    Platform& platform_;
    Screen screen_;
    std::optional<Screen> graphics_before_end_;
    KeyQueue keys_;
    ToneQueue tones_;
    int foreground_ = 7;
    int background_ = 0;
    int empty_polls_ = 0;
    Point last_point_{320, 240};
    Instant clock_origin_{};
    double clock_origin_time_of_day_s_ = 0;
};
