// daxo: the game in the terminal, shared from here (--host) or joined from here (--join).
#include <cstdio>
#include <deque>
#include <mutex>
#include <random>
#include <string>

#include "console/console.h"
#include "options/program_options.h"
#include "platform/punctual_pacing.h"
#include "platform/terminal/terminal_platform.h"
#include "program/run_program.h"

#if DAXO_HOSTING
#include "hosting/hosted_game.h"
#include "hosting/joined_game.h"
#endif

namespace {

#if DAXO_HOSTING
// The host's log, kept while the game has the terminal and printed once it gives it back. Only
// the last lines are kept, so that a flood of rule breakers cannot fill the memory; how many
// went before them is said, so that the log never looks shorter than it was.
class HeldLog {
  public:
    void Add(std::string_view line) {
        const std::lock_guard lock(mutex_);
        if (lines_.size() == kMostLines) {
            lines_.pop_front();
            ++left_out_;
        }
        lines_.emplace_back(line);
    }
    void Print() {
        const std::lock_guard lock(mutex_);
        if (left_out_ > 0)
            std::fprintf(stderr, "daxo: (%zu earlier lines of the log left out)\n", left_out_);
        for (const std::string& line : lines_)
            std::fprintf(stderr, "daxo: %s\n", line.c_str());
    }

  private:
    static constexpr std::size_t kMostLines = 100;
    std::mutex mutex_;
    std::deque<std::string> lines_;
    std::size_t left_out_ = 0;
};

int Join(const std::string& link) {
    const std::optional<JoinUrl> url = ParseJoinUrl(link);
    if (!url) {
        std::fprintf(stderr, "daxo: not a link to a game: %s\n", link.c_str());
        return 1;
    }
    std::string error;
    auto platform = TerminalPlatform::Open(error);
    if (!platform) {
        std::fprintf(stderr, "daxo: %s\n", error.c_str());
        return 1;
    }
    Screen screen;
    const JoinEnd end = RunJoinedGame(*platform, *url, screen);
    // The last screen stays, and the line goes below it.
    const bool line_feed = PlaceCursorBelowPicture(screen);
    platform->Show(screen);
    platform->Restore();
    std::FILE* out = end.status == 0 ? stdout : stderr;
    if (line_feed)
        std::fputc('\n', out);
    std::fprintf(out, "daxo: %s\n", end.reason.c_str());
    return end.status;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseProgramOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "daxo: %s\n", parsed.error.c_str());
        return 1;
    }
    const ProgramOptions& options = parsed.options;
    if (options.help) {
        std::fputs(HelpText("daxo").c_str(), stdout);
        return 0;
    }
#if DAXO_HOSTING
    if (options.join)
        return Join(*options.join);
#else
    if (options.host || options.join) {
        std::fputs("daxo: this daxo was built without hosting and joining\n", stderr);
        return 1;
    }
#endif
    std::string error;
    auto platform = TerminalPlatform::Open(error);
    if (!platform) {
        std::fprintf(stderr, "daxo: %s\n", error.c_str());
        return 1;
    }
    RequestPunctualPacing();
    ProgramOutcome outcome;
#if DAXO_HOSTING
    HeldLog log;
    if (options.host) {
        HostedGameHooks hooks;
        hooks.log = [&log](std::string_view line) { log.Add(line); };
        outcome = RunHostedGame(*platform, options, std::random_device{}(), hooks);
    } else
#endif
    {
        const auto seat = SeatFor(options, *platform, std::random_device{}());
        Console con(seat ? *seat : *platform);
        outcome = RunProgram(con);
    }
    platform->Restore();
#if DAXO_HOSTING
    log.Print();
#endif
    if (!outcome.error.empty())
        std::fprintf(stderr, "daxo: %s\n", outcome.error.c_str());
    return outcome.exit_status;
}
