#include "hosting/joined_game.h"

#include "console/errors.h"
#include "platform/sharing/join_loop.h"
#include "platform/sharing/join_session.h"

JoinEnd RunJoinedGame(Platform& platform, const JoinUrl& url, Screen& screen,
                      const BlinkFollower& follow_blink) {
    // Over TLS the host's certificate must be one the system trusts: one that anybody could have
    // signed himself would prove nothing about the host.
    // The client's thread reads the platform's clock too: the steady clock, which any thread may.
    JoinSession session(
        url, [&platform] { platform.WakeUp(); }, [&platform] { return platform.Now(); });
    try {
        return RunJoiner(platform, session, screen, follow_blink);
    } catch (const PlatformLost& lost) {
        return {1, lost.reason};
    }
}

namespace {

bool RowShowsSomething(const Screen& screen, int row) {
    for (int column = 1; column <= kColumns; ++column) {
        const Cell cell = screen.cell(row, column);
        const bool blank =
            (cell.character == ' ' || cell.character == 0) && BackgroundOf(cell.attribute) == 0;
        if (!blank)
            return true;
    }
    return false;
}

}  // namespace

bool PlaceCursorBelowPicture(Screen& screen) {
    const int rows = screen.rows();
    int last = 0;
    if (screen.mode() == ScreenMode::Graphics) {
        last = rows;
    } else {
        for (int row = rows; row >= 1 && last == 0; --row)
            last = RowShowsSomething(screen, row) ? row : 0;
    }
    CursorState cursor = screen.cursor();
    cursor.visible = false;
    cursor.row = last < rows ? last + 1 : rows;
    cursor.column = last < rows ? 1 : kColumns;
    screen.SetCursor(cursor);
    return last == rows;
}
