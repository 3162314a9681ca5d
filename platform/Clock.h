#pragma once

#include <cstdint>

// The millisecond clock: a steady clock's milliseconds, wrapping at 32 bits.
// Compare two ticks by their unsigned difference only.
namespace platform {

uint32_t tickCount();

// Tests replace the clock to reach a wrap; null restores the steady clock.
using TickSource = uint32_t (*)();
void setTickSource(TickSource source);

// Blocks the calling thread for about the given milliseconds.
void sleepMilliseconds(uint32_t milliseconds);

}
