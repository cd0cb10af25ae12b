// viewer.wasm: the page's viewer of a game that a host shares. It only shows the host's screen
// and hands the seat's keys on; the game runs at the host. The runtime stays after main, for the
// page's calls.
#include "platform/web/page_viewer.h"

int main() {
    static PageViewer viewer;
    return 0;
}
