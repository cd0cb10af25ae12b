// A program in a pseudo-terminal of its own, with every byte it writes back stamped on the
// monotonic clock when it arrives.
//
// The benchmark owns the terminal's master side, so it sees exactly what a terminal would see
// and when. The game writes each screen update as one frame, inside synchronized output
// (ESC [?2026h ... ESC [?2026l) where it could show half drawn, else in one small write; the
// output is cut into those frames (outside the markers, one frame a read), and a frame's time is
// the arrival of its first byte. A terminal model follows the frames, so a caller can wait for a
// screen by what it shows.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clock.h"
#include "terminal_model.h"

class PtyGame;

// Programs read together: while one of them is waited for, whatever the others write is read and
// stamped too, so that a host and its joiners are all seen as they draw, and none of them is
// held up by a terminal nobody reads. Each member leaves the group when it ends.
struct PtyGroup {
    std::vector<PtyGame*> members;
};

// The terminal the game gets: wide and tall enough for the graphics screen's 80 x 30 grid.
inline constexpr unsigned short kTerminalRows = 30;
inline constexpr unsigned short kTerminalColumns = 80;
inline constexpr const char* kTerminalType = "xterm-256color";

struct PtyProgram {
    std::string path;
    std::vector<std::string> arguments;  // after the program's name
    std::string colorterm;               // what the terminal announces in COLORTERM; empty: nothing
    bool real_time_rights = true;        // false: started as an ordinary user would be
};

struct Frame {
    std::size_t begin = 0;      // offset of its begin marker in the output
    std::size_t end = 0;        // offset just past its end marker; 0 while it is still open
    Ns first_byte_at = 0;       // arrival of its first byte
    std::size_t text_hash = 0;  // of the glyphs shown once it ended, where HashScreens() asked
    std::size_t bytes() const { return end - begin; }
};

class PtyGame {
  public:
    // Starts the program; exits the benchmark when the terminal cannot be made.
    explicit PtyGame(const PtyProgram& program);
    ~PtyGame();
    PtyGame(const PtyGame&) = delete;
    PtyGame& operator=(const PtyGame&) = delete;

    // From now on read together with the group's other members, and no longer with those of the
    // group it was in.
    void ReadWith(PtyGroup& group);
    // From now on every frame notes a hash of the glyphs the terminal shows once it ended, so
    // that the frames of two terminals can be matched by what they showed.
    void HashScreens() { hash_screens_ = true; }

    Ns started_at() const { return started_at_; }
    pid_t pid() const { return pid_; }
    // The program's side of the terminal is gone.
    bool closed() const { return closed_; }
    // All bytes read so far.
    std::size_t output_size() const { return output_.size(); }
    std::string_view output() const { return output_; }
    const std::vector<Frame>& frames() const { return frames_; }
    // What the terminal shows after the last complete frame.
    const TerminalModel& shown() const { return shown_; }

    // Reads what the game writes until the deadline, or until it closes the terminal.
    void PumpUntil(Ns deadline);

    using ScreenTest = std::function<bool(const TerminalModel&)>;
    // Reads until the terminal shows what the test looks for at the end of a frame; gives the
    // index of that frame, or nothing when the timeout passes first.
    std::optional<std::size_t> WaitForScreen(const ScreenTest& test, Ns timeout);
    // From now on notes the first frame at whose end the terminal shows what the test looks for,
    // whichever program of the group is waited for meanwhile.
    void Watch(const ScreenTest& test);
    // Reads until the watched frame has come, then stops watching; gives its index, or nothing
    // when the timeout passes first.
    std::optional<std::size_t> WaitForWatched(Ns timeout);
    std::optional<std::size_t> WaitForText(std::string_view text, Ns timeout);
    // Reads until the output is longer than offset; false on timeout.
    bool WaitForOutputBeyond(std::size_t offset, Ns timeout);
    // Reads until the frame with the given index is complete; false on timeout.
    bool WaitForFrame(std::size_t index, Ns timeout);
    // Reads until nothing has arrived for the quiet time; false when the output does not calm
    // down within the timeout.
    bool WaitQuiet(Ns quiet, Ns timeout);

    // Writes keys into the terminal as one piece; gives the moment just before the write.
    Ns Send(std::string_view keys);

    // The arrival time of the byte at the offset.
    Ns ArrivalOf(std::size_t offset) const;
    // The index of the frame that holds the offset, or of the first frame after it.
    std::size_t FrameAt(std::size_t offset) const;

    // Processor time the game has run, in nanoseconds.
    Ns ProcessorNs() const;
    // The time the game was ready to run but waited for a processor, in nanoseconds; 0 where
    // the kernel does not tell.
    Ns WaitingForProcessorNs() const;
    // The game's peak resident memory so far, in kB.
    long PeakMemoryKb() const;

    // Reads until the game has closed the terminal and ended; gives its exit status, or -1 when
    // it did not end within the timeout or ended otherwise.
    int WaitExit(Ns timeout);

  private:
    void ReadOnce(Ns timeout);
    void ReadChunk(Ns at);
    void CutFrames();
    void EndFrame(std::size_t end);
    std::size_t MarkerBegun() const;

    pid_t pid_ = -1;
    int master_ = -1;
    bool closed_ = false;  // the game's side of the terminal is gone
    bool reaped_ = false;
    Ns started_at_ = 0;
    std::string output_;
    std::vector<std::size_t> chunk_offsets_;  // where each read began in the output, and when
    std::vector<Ns> chunk_times_;
    std::vector<Frame> frames_;
    std::size_t scan_from_ = 0;
    TerminalModel shown_{kTerminalRows, kTerminalColumns};
    std::size_t fed_ = 0;  // the output up to here is in shown_
    ScreenTest watch_;
    std::optional<std::size_t> watch_frame_;
    bool hash_screens_ = false;
    PtyGroup* group_ = nullptr;
};
