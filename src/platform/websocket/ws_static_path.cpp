/*
 * Turns a request path into a file name and a file name into a content type, each by listing what
 * is allowed and refusing the rest. Only the text is examined, so a returned name does not mean
 * that the file exists.
 */
#include "platform/websocket/ws_static_path.h"

#include <array>
#include <cctype>
#include <utility>

namespace {

// Counted in bytes, with the leading slash.
constexpr std::size_t kLongestPath = 200;

bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.';
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::optional<std::string> StaticFilePath(std::string_view request_path) {
    if (request_path.empty() || request_path.front() != '/' || request_path.size() > kLongestPath) {
        return std::nullopt;
    }
    if (request_path == "/") {
        return "index.html";
    }
    // Each round checks one part: "/a/b.js" has "a" and then "b.js" checked, and gives "a/b.js".
    std::string_view rest = request_path.substr(1);
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // The first test refuses "//" and a trailing slash, the second "..", "." and hidden names.
        if (part.empty() || part.front() == '.') {
            return std::nullopt;
        }
        for (const char c : part) {
            if (!IsNameCharacter(c)) {
                return std::nullopt;
            }
        }
        if (slash == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(slash + 1);
    }
    return std::string(request_path.substr(1));
}

std::optional<std::string_view> StaticContentType(std::string_view file) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kTypes{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript"},
        {".mjs", "text/javascript"},
        {".wasm", "application/wasm"},
        {".css", "text/css"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".json", "application/json"},
    }};
    // Each ending includes its dot, so "x.mjs" does not match ".js" and the order of the table
    // does not matter.
    for (const auto& [ending, type] : kTypes) {
        if (EndsWith(file, ending)) {
            return type;
        }
    }
    return std::nullopt;
}
