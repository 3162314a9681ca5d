#pragma once

#include <cstdint>

#include "platform/SoundOutput.h"

// Sound capture from the default input: mono PCM, 16-bit signed or 8-bit
// unsigned, into a ring of one second that the capture thread fills while
// the capture runs (looping, the write position kept over a stop). The
// reader takes bytes up to the read position. Every byte put into the ring
// is counted, so a reader that fell behind by more than the ring can tell
// how much was overwritten before it copied it.
namespace platform {

using SoundCaptureHandle = struct SoundCaptureRecord*;

// Opens the default input in the format (1 channel; 8 or 16 bits). Null
// when there is no input or it does not take the format.
SoundCaptureHandle openSoundCapture(const SoundFormat& format);
// Stops the capture and frees the ring.
void closeSoundCapture(SoundCaptureHandle capture);

SoundFormat getSoundCaptureFormat(SoundCaptureHandle capture);
uint32_t getSoundCaptureBufferSize(SoundCaptureHandle capture);

bool startSoundCapture(SoundCaptureHandle capture);
bool stopSoundCapture(SoundCaptureHandle capture);
bool isSoundCaptureRunning(SoundCaptureHandle capture);

// The read position (the ring offset of the next byte to come) and every
// byte captured since the ring was made, read together.
bool getSoundCapturePosition(SoundCaptureHandle capture, uint32_t* readPosition, uint64_t* captured);

// Direct access to bytes [offset, offset + bytes) of the ring, which may
// wrap at its end into a second part; captured gets the count of bytes
// captured at the moment of the lock. The capture thread waits while the
// ring is locked, so hold it only to copy. False for a range longer than
// the ring or an offset outside it.
bool lockSoundCapture(SoundCaptureHandle capture, uint32_t offset, uint32_t bytes, void** part1,
                      uint32_t* bytes1, void** part2, uint32_t* bytes2, uint64_t* captured);
void unlockSoundCapture(SoundCaptureHandle capture);

// For tests: what the input refuses from now on.
enum class SoundCaptureRefusal : uint32_t {
    None,
    SixteenBit, // the input takes only 8-bit formats
    Open,       // there is no input
    Start,      // the input opens but does not start
    Lock,       // every lock fails
};
void setSoundCaptureRefusal(SoundCaptureRefusal refusal);

}
