// PNG files of pictures, written without a library: 8-bit RGB, compressed by a small deflate
// coder of our own (fixed Huffman codes, matches with the pixel before and the line above),
// which suits screens of large single-coloured areas and repeated lines.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/window/window_picture.h"

// The zlib stream (RFC 1950) of the data, deflated with fixed Huffman codes (RFC 1951). Matches
// are looked for only at the given distances, each at most 32768.
std::vector<std::uint8_t> ZlibCompress(std::span<const std::uint8_t> data,
                                       std::span<const int> match_distances);

// The PNG file of a picture.
std::vector<std::uint8_t> EncodePng(const Picture& picture);

// Writes the PNG file of a picture; false with a reason when the file cannot be written.
bool WritePng(const Picture& picture, const std::string& path, std::string& error);
