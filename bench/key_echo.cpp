// key_echo: the floor of key latency in a pseudo-terminal. It does the least a program can do
// to answer a key: the terminal in raw mode, a wait in poll() for a byte, one byte written back.
// It takes the same scheduling as the game's thread does where the system grants it (the lowest
// real-time priority), so the difference to the game is the game's own work.
//
//   key_echo        (writes one byte when ready; ends at end of input, or on Esc)
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

int main() {
    termios settings{};
    if (tcgetattr(STDIN_FILENO, &settings) != 0)
        return 1;
    const termios original = settings;
    cfmakeraw(&settings);
    tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    sched_param parameter{};
    parameter.sched_priority = 1;
    sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &parameter);
    const char answer = '.';
    if (write(STDOUT_FILENO, &answer, 1) != 1)  // ready
        return 1;
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, -1) < 0)
            continue;
        char byte = 0;
        if (read(STDIN_FILENO, &byte, 1) != 1 || byte == '\x1b')
            break;
        if (write(STDOUT_FILENO, &answer, 1) != 1)
            break;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &original);
    return 0;
}
