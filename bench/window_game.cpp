/*
 * Runs an X server and a program with a window on it, and turns the server's damage reports into a
 * growing list of time-stamped pictures. XDisplay owns the server process and the connection;
 * WindowGame keeps a reference to it, so the display must outlive the game. WaitForWindow has to
 * come first, because it finds the window and asks for its reports. After that, ReadOnce alone
 * adds pictures, reached through PumpUntil by the various waits. A report is stamped when it is
 * read, so the times are exact only while a caller is pumping.
 */
#include "window_game.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "real_time_rights.h"

extern char** environ;

namespace {

// Reports closer together than this are one picture: the window sends its changed rectangles
// one after the other.
constexpr Ns kOnePicture = kMs;
// The display server's priority: below the benchmark's own, above the game's.
constexpr int kServerPriority = 5;

// A window that has gone (the game ended) makes requests about it fail; that is no error here.
int IgnoreError(Display*, XErrorEvent*) {
    // Xlib ignores the value; what counts is that a handler is set, since the default one ends the
    // process.
    return 0;
}

// Runs a program and waits for it; its exit status, or -1.
int RunProgram(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when the exec failed. _exit leaves the parent's buffered output and exit
        // handlers alone, which exit would run a second time in the child.
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The sum of a field of /proc/PID/task/*/schedstat over the threads.
Ns SchedstatOfThreads(pid_t pid, int field) {
    // Field 0 is the time spent on a processor and field 1 the time spent ready but waiting for
    // one, both in nanoseconds. A process that has gone gives 0.
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* directory = opendir(tasks.c_str());
    if (directory == nullptr)
        return 0;
    Ns sum = 0;
    while (const dirent* entry = readdir(directory)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
        // A thread may end between the listing and the read; its values then stay 0.
        Ns values[2] = {0, 0};
        schedstat >> values[0] >> values[1];
        sum += values[field];
    }
    closedir(directory);
    return sum;
}

}  // namespace

std::unique_ptr<XDisplay> XDisplay::Start(std::string& error) {
    int display_pipe[2];
    // Close-on-exec keeps both ends out of programs started later. The copy that dup2 makes on
    // descriptor 3 does not carry the flag, but dup2 of 3 onto itself changes nothing, hence the
    // fcntl case in the child.
    if (pipe2(display_pipe, O_CLOEXEC) != 0) {
        error = "no pipe";
        return nullptr;
    }
    // Created before the fork so that an early return below destroys it, and the destructor then
    // stops and reaps the server.
    std::unique_ptr<XDisplay> x(new XDisplay());
    x->server_ = fork();
    if (x->server_ == 0) {
        // The server tells its display number on descriptor 3, which must stay open for it.
        if (display_pipe[1] == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(display_pipe[1], 3);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's own write end still open, the read loop would never see the end of the
    // pipe if the server died, and would hang.
    close(display_pipe[1]);
    // The number comes in pieces, ending with a newline; the pipe stays open until then.
    std::string number;
    char byte = 0;
    while (read(display_pipe[0], &byte, 1) == 1 && byte != '\n')
        number += byte;
    close(display_pipe[0]);
    // No number means that the pipe closed before a digit came, as when Xvfb is not installed and
    // the child exits with 127.
    if (x->server_ < 0 || number.empty()) {
        error = "Xvfb did not start";
        return nullptr;
    }
    // The driver sets its own priority with SCHED_RESET_ON_FORK, so the server begins at a normal
    // one and is raised here. If that is refused, it runs on at normal priority.
    sched_param parameter{};
    parameter.sched_priority = kServerPriority;
    sched_setscheduler(x->server_, SCHED_FIFO, &parameter);
    x->name_ = ":" + number;
    x->display_ = XOpenDisplay(x->name_.c_str());
    XSetErrorHandler(IgnoreError);
    int error_base = 0;
    // The event base is kept because the extension's event numbers are given out by the server;
    // ReadOnce recognises a damage report by it.
    if (x->display_ == nullptr ||
        !XDamageQueryExtension(x->display_, &x->damage_event_base_, &error_base)) {
        error = "no display with the Damage extension";
        return nullptr;
    }
    return x;
}

XDisplay::~XDisplay() {
    // The connection closes while the server still runs, as Xlib ends the process when it finds
    // its server gone.
    if (display_ != nullptr)
        XCloseDisplay(display_);
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
}

WindowGame::WindowGame(XDisplay& display, const std::vector<std::string>& argv,
                       bool real_time_rights)
    : x_(display) {
    pid_ = fork();
    if (pid_ == 0) {
        // The rights are dropped between fork and exec, so only the program loses them. If that
        // fails, the child exits rather than be measured with rights it should not have.
        if (!real_time_rights && !GiveUpRealTimeRights())
            _exit(126);
        // These changes touch only the child's environment. They point SDL at the benchmark's X
        // server and remove the settings that could lead it to another video driver.
        setenv("DISPLAY", x_.name().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        // execv does not search PATH. When it fails the child exits with 127, and the caller
        // notices it as a window that never appears.
        execv(args[0], args.data());
        std::perror("exec");
        _exit(127);
    }
}

WindowGame::~WindowGame() {
    // Discarding the queued events after the damage object is gone keeps late reports about this
    // window from reaching the next WindowGame on the same connection.
    if (damage_ != 0)
        XDamageDestroy(x_.display(), damage_);
    XSync(x_.display(), True);
    // Once WaitExit has reaped the program, its pid may belong to another process and must not be
    // signalled.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// Looks only at direct children of the root window, where windows sit when no window manager puts
// frames around them. Gives 0 until a viewable window carries the program's pid.
XId WindowGame::FindWindow() const {
    Display* display = x_.display();
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* value = nullptr;
        XWindowAttributes attributes;
        // Xlib hands out 32-bit properties as an array of long, even where long has 64 bits, so
        // the pid is read through unsigned long.
        if (XGetWindowProperty(display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &value) == Success &&
            value != nullptr && items == 1 &&
            static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid_ &&
            XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable) {
            found = children[i];
        }
        if (value != nullptr)
            XFree(value);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

bool WindowGame::WaitForWindow(Ns timeout) {
    const Ns deadline = Now() + timeout;
    while (window_ == 0) {
        if (Now() >= deadline)
            return false;
        window_ = FindWindow();
        if (window_ == 0)
            usleep(20'000);
    }
    Display* display = x_.display();
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window_, &attributes);
    width_ = attributes.width;
    height_ = attributes.height;
    // Raw rectangles give a report for each drawing operation, not just the first since the last
    // subtraction, so repeated changes of the same area are seen too.
    damage_ = XDamageCreate(display, window_, XDamageReportRawRectangles);
    // The keys that SendKey sends go to the window with the focus.
    XSetInputFocus(display, window_, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    // The first picture may have been drawn before the benchmark looked: one more comes with
    // the next blink or change, or the window is at rest already.
    PumpUntil(Now() + 300 * kMs);
    return true;
}

void WindowGame::ReadOnce(Ns timeout) {
    Display* display = x_.display();
    // Xlib may already hold events in its own queue, which poll on the socket would not show, so
    // the queue is asked first.
    if (XPending(display) == 0) {
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        // Rounded up, so that 0.3 ms left waits 1 ms instead of spinning with a timeout of 0. The
        // cap of one second is harmless, as PumpUntil calls again for the rest.
        const int timeout_ms = static_cast<int>(std::clamp<Ns>((timeout + kMs - 1) / kMs, 0, 1000));
        if (poll(&fd, 1, timeout_ms) <= 0)
            return;
    }
    // One stamp serves all reports drained in this call.
    const Ns at = Now();
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != x_.damage_event_base() + XDamageNotify)
            continue;
        const auto& report = reinterpret_cast<const XDamageNotifyEvent&>(event);
        const XRectangle& area = report.area;
        // The distance is taken from the last report, not from the picture's start: reports at 0,
        // 0.6 and 1.2 ms make one picture, shown at 0, whose bounds grow to enclose all three.
        if (pictures_.empty() || at - last_report_at_ > kOnePicture) {
            pictures_.push_back({at, area.x, area.y, area.x + area.width, area.y + area.height});
        } else {
            WindowPicture& picture = pictures_.back();
            picture.left = std::min<int>(picture.left, area.x);
            picture.top = std::min<int>(picture.top, area.y);
            picture.right = std::max(picture.right, area.x + area.width);
            picture.bottom = std::max(picture.bottom, area.y + area.height);
        }
        last_report_at_ = at;
    }
    if (damage_ != 0)
        XDamageSubtract(display, damage_, None, None);
    XFlush(display);
}

// ReadOnce returns early when reports come, so the time left is worked out anew each round. A
// deadline already past reads nothing.
void WindowGame::PumpUntil(Ns deadline) {
    for (Ns left = deadline - Now(); left > 0; left = deadline - Now())
        ReadOnce(left);
}

namespace {

// The bounds must match exactly; a picture that differs in one edge counts as a step.
bool IsRepaint(const WindowPicture& picture, const RepaintBounds& repaints) {
    return std::any_of(repaints.begin(), repaints.end(),
                       [&](const WindowPicture& repaint) { return picture.SameBounds(repaint); });
}

}  // namespace

std::size_t WindowGame::EndOfSteps(std::size_t from, const RepaintBounds& repaints) const {
    // Searches backwards and gives index + 1, so 0 is free to mean none. With from = 5 and nine
    // pictures of which 7 and 8 are repaints, the result is 7.
    for (std::size_t i = pictures_.size(); i > from; --i) {
        if (!IsRepaint(pictures_[i - 1], repaints))
            return i;
    }
    return 0;
}

std::vector<Ns> WindowGame::MomentsOf(std::size_t first, std::size_t end,
                                      const RepaintBounds& repaints) const {
    std::vector<Ns> moments;
    for (std::size_t i = first; i < end; ++i) {
        if (!IsRepaint(pictures_[i], repaints))
            moments.push_back(pictures_[i].shown_at);
    }
    return moments;
}

RepaintBounds WindowGame::WatchRepaints(Ns time) {
    // Whatever is drawn from here on is learnt as a repaint, so the window must be at rest, and
    // the time long enough for each blinking cell to change.
    const std::size_t first = pictures_.size();
    PumpUntil(Now() + time);
    RepaintBounds repaints;
    for (std::size_t i = first; i < pictures_.size(); ++i) {
        if (!IsRepaint(pictures_[i], repaints))
            repaints.push_back(pictures_[i]);
    }
    return repaints;
}

bool WindowGame::WaitQuiet(Ns quiet, Ns timeout, const RepaintBounds& repaints) {
    const Ns deadline = Now() + timeout;
    const std::size_t from = pictures_.size();
    while (Now() < deadline) {
        PumpUntil(std::min(deadline, Now() + quiet / 4));
        const std::size_t end = EndOfSteps(from, repaints);
        // With no step since the call, the quiet time counts from the call itself, which is
        // deadline - timeout. For a quiet time of 100 ms, a step 60 ms into the call puts success
        // off to 160 ms or later.
        const Ns last = end > 0 ? pictures_[end - 1].shown_at : deadline - timeout;
        if (Now() - last >= quiet)
            return true;
    }
    return false;
}

// Unlike WaitQuiet, silence alone is not enough: a step at index count or beyond has to come
// first. The gap is checked every quarter of its length, so a 400 ms gap is noticed roughly 100 ms
// late at most.
std::size_t WindowGame::WaitForGapAfter(std::size_t count, Ns gap, Ns timeout,
                                        const RepaintBounds& repaints) {
    const Ns deadline = Now() + timeout;
    while (Now() < deadline) {
        PumpUntil(std::min(deadline, Now() + gap / 4));
        const std::size_t end = EndOfSteps(count, repaints);
        if (end > 0 && Now() - pictures_[end - 1].shown_at >= gap)
            return end;
    }
    return 0;
}

void WindowGame::SendKey(const char* key) {
    // Set in the benchmark's own environment, which xdotool inherits. The call blocks until
    // xdotool ends, and reports that arrive meanwhile are read by the next pump.
    setenv("DISPLAY", x_.name().c_str(), 1);
    RunProgram({"xdotool", "key", key});
}

void WindowGame::Close() {
    Display* display = x_.display();
    XEvent event;
    // Only a request: the program decides whether to end, so WaitExit should follow. Zeroing the
    // event first leaves no stray values in the fields not set here.
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window_, False, NoEventMask, &event);
    XFlush(display);
}

Ns WindowGame::ProcessorNs() const {
    return SchedstatOfThreads(pid_, 0);
}

Ns WindowGame::WaitingForProcessorNs() const {
    return SchedstatOfThreads(pid_, 1);
}

int WindowGame::WaitExit(Ns timeout) {
    const Ns deadline = Now() + timeout;
    int status = 0;
    while (!reaped_) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            break;
        }
        if (Now() >= deadline)
            return -1;
        // Pumping instead of sleeping keeps the reports drained while the program shuts down. On
        // timeout the program is left running, and the destructor kills it.
        PumpUntil(Now() + 10 * kMs);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
