#include "platform/terminal/background_colour_erase.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// The entries with bce in Debian's own terminal database (ncurses-base), by their exact names.
// Most terminal programs in use today call themselves xterm-256color and erase as xterm does; a
// name that is not here, even a variant of one that is, may mean a terminal that does not.
constexpr std::string_view kErasingInBackgroundColour[] = {
    "xterm",
    "xterm-256color",
    "xterm-debian",
    "xterm-vt220",
    "xterm-xfree86",
    "linux",
    "rxvt",
    "rxvt-basic",
    "rxvt-m",
    "rxvt-unicode",
    "rxvt-unicode-256color",
    "Eterm",
    "Eterm-color",
    "screen-bce",
    "screen-256color-bce",
    "cons25",
    "cons25-debian",
    "hurd",
    "wsvt25",
    "wsvt25m",
};

}  // namespace

Erasing ErasingOf(const char* term) {
    if (term == nullptr)
        return Erasing::ToDefaultColour;
    const std::string_view name = term;
    const auto* const end = std::end(kErasingInBackgroundColour);
    const bool listed = std::find(std::begin(kErasingInBackgroundColour), end, name) != end;
    return listed ? Erasing::InBackgroundColour : Erasing::ToDefaultColour;
}
