// What the page's JavaScript (daxo_web.js) gives the web platform: the browser's clock, a wait
// that yields to the browser, the canvas, the kind of screen for the on-screen controls, and the
// word that the program has ended.
#pragma once

#include <cstdint>

extern "C" {

// performance.now(): milliseconds on the browser's steady clock.
double daxo_now_ms();
// The local time of day in seconds since midnight.
double daxo_local_time_of_day_s();
// Gives the browser the thread until performance.now() reaches the deadline or, with
// wake_on_key, until a key arrives, whichever comes first; it may return a little early. The
// game's stack is set aside meanwhile (Asyncify), so the page stays responsive.
void daxo_wait(double deadline_ms, int wake_on_key);
// A key arrived: a wait that wakes on keys ends as soon as the browser is free again.
void daxo_key_arrived();

// The canvas's size in device pixels.
void daxo_canvas_size(int* width_px, int* height_px);
// Fills the canvas black.
void daxo_canvas_clear();
// Puts width x height pixels, RGBA row by row, at (x, y) of the canvas.
void daxo_canvas_put(const std::uint8_t* rgba, int width_px, int height_px, int x, int y);

// A short beep.
void daxo_bell();
// The kind of screen shown has changed ("menu", "entry", "classic", "duel", "quit"), with its
// on-screen controls, one line each (platform/controls/touch_controls.h).
void daxo_screen_kind(const char* kind, const char* controls);
// The message of a save or a goal has appeared.
void daxo_save_or_goal();

// The program has ended with this exit status and report (empty after a normal end).
void daxo_program_ended(int exit_status, const char* error);
}
