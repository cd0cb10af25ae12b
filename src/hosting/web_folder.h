// Which folder of the web page a host serves, so that a browser joins from the link: the one
// named on the command line; else build-web/ beside the build folder the program was run from
// (after ./scripts/web.sh); else the installed page; else none. The lobby offers the browser's
// links where the folder holds the viewer, and only the terminal's commands otherwise.
#pragma once

#include <functional>
#include <string>

inline constexpr const char* kInstalledWebFolder = "/usr/share/daxo-web";

// `has_page(folder)` says whether a folder holds the page (its index.html); `program` is the
// running program's own path. Empty for none.
std::string WebFolderFor(const std::string& named, const std::string& program,
                         const std::function<bool(const std::string&)>& has_page);

// The same, looking at the real files and the running program.
std::string WebFolderFor(const std::string& named);

// Whether the folder holds the page's viewer of a shared game beside the page (an older page
// would start a game of its own instead of joining).
bool WebFolderHasViewer(const std::string& folder);
