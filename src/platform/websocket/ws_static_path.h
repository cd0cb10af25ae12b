// Which file of the web build's folder a request names. Only plain names are served: no way out
// of the folder, no hidden file, nothing the server would have to guess about.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The file, relative to the folder, that the (already decoded) request path names: "/" is
// "index.html"; every part of the path is letters, digits, '-', '_' and '.', never starting
// with '.', never empty. Nothing for anything else.
std::optional<std::string> StaticFilePath(std::string_view request_path);

// The content type the file is sent with, by its ending; nothing for an ending the page does not
// use, so that only the page's own kinds of file are ever served.
std::optional<std::string_view> StaticContentType(std::string_view file);
