// A program with an SDL window on a display of the benchmark's own, with every picture it
// shows stamped on the monotonic clock when the display reports it.
//
// The display is an Xvfb server started for the benchmark, at a real-time priority: like the
// terminal's side of the pseudo-terminal, it is part of the measuring instrument, and on a
// desktop the compositor, too, is quick to take what a window draws. The benchmark asks the
// server's Damage extension for every rectangle the window's pixels change in; the reports
// that arrive together make one picture, and a picture's time is their arrival. Keys go in
// through xdotool, as in the window's end-to-end test.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "clock.h"

// Xlib's own names, without its header, which would clash with the console's Screen.
struct _XDisplay;
using XId = unsigned long;

class XDisplay {
  public:
    // Starts Xvfb and connects to it; nothing and a reason when that fails.
    static std::unique_ptr<XDisplay> Start(std::string& error);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    _XDisplay* display() const { return display_; }
    const std::string& name() const { return name_; }  // ":N"
    int damage_event_base() const { return damage_event_base_; }

  private:
    XDisplay() = default;

    pid_t server_ = -1;
    _XDisplay* display_ = nullptr;
    std::string name_;
    int damage_event_base_ = 0;
};

// A picture: when the display reported it, and the bounds of the rectangles it changed.
struct WindowPicture {
    Ns shown_at = 0;
    int left = 0;
    int top = 0;
    int right = 0;  // past the last column and row
    int bottom = 0;
    bool SameBounds(const WindowPicture& other) const {
        return left == other.left && top == other.top && right == other.right &&
               bottom == other.bottom;
    }
};

// The bounds of the pictures a waiting window shows again and again (its blinking cells), so
// that they can be told from the pictures of the game's steps.
using RepaintBounds = std::vector<WindowPicture>;

class WindowGame {
  public:
    // Starts the program (argv[0] is its path) on the display.
    WindowGame(XDisplay& display, const std::vector<std::string>& argv, bool real_time_rights);
    ~WindowGame();
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    // Waits until the program's window is on the screen and has shown a picture; false on
    // timeout. Gives the window the keyboard.
    bool WaitForWindow(Ns timeout);
    int width() const { return width_; }
    int height() const { return height_; }

    // The pictures shown so far.
    const std::vector<WindowPicture>& pictures() const { return pictures_; }
    // The moments of the pictures from first to end (not included), leaving out those with the
    // bounds of a repaint.
    std::vector<Ns> MomentsOf(std::size_t first, std::size_t end,
                              const RepaintBounds& repaints) const;
    // The bounds of the pictures that come while the window waits for the given time.
    RepaintBounds WatchRepaints(Ns time);

    // Reads the display's reports until the deadline.
    void PumpUntil(Ns deadline);
    // Reads until no picture but a repaint has come for the quiet time; false when such a time
    // does not come before the timeout.
    bool WaitQuiet(Ns quiet, Ns timeout, const RepaintBounds& repaints = {});
    // Reads until a picture beyond the first count has come and then none but repaints for the
    // gap; gives the index just past the last picture before the gap, or 0 on timeout.
    std::size_t WaitForGapAfter(std::size_t count, Ns gap, Ns timeout,
                                const RepaintBounds& repaints = {});

    // Presses and releases a key, named as xdotool names it.
    void SendKey(const char* key);
    // Asks the window to close, as its close button does.
    void Close();

    // Processor time of all the program's threads, and how long they waited for a processor.
    Ns ProcessorNs() const;
    Ns WaitingForProcessorNs() const;

    // Waits for the program's end; its exit status, or -1 on timeout or when it ended otherwise.
    int WaitExit(Ns timeout);

  private:
    void ReadOnce(Ns timeout);
    XId FindWindow() const;
    // Just past the last picture from the given one on that is not a repaint; 0 for none.
    std::size_t EndOfSteps(std::size_t from, const RepaintBounds& repaints) const;

    XDisplay& x_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    XId window_ = 0;
    XId damage_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<WindowPicture> pictures_;
    Ns last_report_at_ = 0;
};
