// What the page's script gives the viewer beside the game's page's own (page_imports.h): the
// browser's WebSocket to the host.
#pragma once

#include <cstdint>

extern "C" {

// Sends one message to the host, as binary.
void daxo_viewer_send(const std::uint8_t* bytes, int size);
}
