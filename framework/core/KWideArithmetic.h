#pragma once

// Signed 32-bit arithmetic of the wide geometry values: sums and differences
// wrap instead of overflowing.
#include <cstdint>

namespace kwide {

inline int32_t add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

}
