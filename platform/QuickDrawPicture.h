#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Decodes a Macintosh picture (the data after the file's 512-byte header)
// into top-down 0x00RRGGBB pixels. False when it is no picture the
// decoder reads; the outputs are then untouched.
bool decodeQuickDrawPicture(const uint8_t* data, size_t size, int32_t& width, int32_t& height,
                            std::vector<uint32_t>& pixels);

}
