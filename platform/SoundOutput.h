#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sound output: one device (2 channels, 44100 Hz, 16-bit, at most 512
// frames a callback) carrying every sound buffer, mixed by our own mixer.
//
// A buffer holds PCM in its own format (8 or 16 bits, 1 or 2 channels, any
// rate in 100..200000 Hz) and keeps a play position in bytes. The mixer
// converts as it plays (other rates through the resampler), applies the
// buffer's volume and pan and sums the buffers with 16-bit saturation.
// Volume is in hundredths of a decibel, -10000 (silent) to 0 (as stored);
// pan is -10000 (left) to 10000 (right): the far channel is lowered by |pan|
// hundredths of a decibel.
//
// The device is open while any holder needs it (counted). Buffers may be
// made only while it is open and must be released before the last close.
// SDL, the driver and the device's thread start only with the first buffer
// played or the first stream made, so that a program that never sounds
// loads none of them.
// Calls come from any thread; the mixer runs on the device's own thread.
namespace platform {

using SoundBufferHandle = struct SoundBufferRecord*;
using SoundSignalHandle = struct SoundSignalRecord*;

struct SoundFormat {
    uint16_t channels = 2; // 1 or 2
    uint32_t samplesPerSecond = 44100;
    uint16_t bitsPerSample = 16; // 8 (unsigned) or 16 (signed)

    uint32_t blockAlign() const { return channels * (bitsPerSample / 8u); }
};

bool isSoundFormatPlayable(const SoundFormat& format);

// Counts one more holder of the device. A device that cannot start (no
// driver, no card) makes the first start fail instead: the first play, the
// first stream or startSoundOutput. It is tried again after the last close.
bool openSoundOutput();
// Starts the device now, for a holder about to make sounds; false when it
// cannot start (or nothing holds it).
bool startSoundOutput();
// One holder fewer; the last one closes the device.
void closeSoundOutput();
bool isSoundOutputOpen();
// Open, and its driver and thread started by a sound.
bool isSoundDeviceStarted();
// Open, but not started yet, or after a short silence the device's thread
// sleeps until a buffer or a stream plays again; the first chunk then
// starts with it.
bool isSoundOutputResting();

// Null when the device is not open, the format is not playable or the size
// is 0 or not a whole number of frames. The bytes start as silence.
SoundBufferHandle createSoundBuffer(const SoundFormat& format, uint32_t bytes);
// A second buffer sharing the first one's bytes, with its own position,
// volume, pan and play state.
SoundBufferHandle duplicateSoundBuffer(SoundBufferHandle buffer);
// Stops and frees the buffer (its shared bytes when it was the last holder).
void releaseSoundBuffer(SoundBufferHandle buffer);

SoundFormat getSoundBufferFormat(SoundBufferHandle buffer);
uint32_t getSoundBufferSize(SoundBufferHandle buffer);

// Direct access to bytes [offset, offset + bytes), which may wrap at the
// buffer's end into a second part. The mixer waits while a buffer is
// locked, so hold it only to copy. False for a range outside the buffer.
bool lockSoundBuffer(SoundBufferHandle buffer, uint32_t offset, uint32_t bytes,
                     void** part1, uint32_t* bytes1, void** part2, uint32_t* bytes2);
void unlockSoundBuffer(SoundBufferHandle buffer);

// Plays from the current position; a looping buffer wraps at its end, any
// other stops there with its position back at 0. False when the device
// cannot start.
bool playSoundBuffer(SoundBufferHandle buffer, bool looping);
// Stops and keeps the position (and what the resampler holds): playing
// again goes on with nothing lost.
bool stopSoundBuffer(SoundBufferHandle buffer);
bool isSoundBufferPlaying(SoundBufferHandle buffer);
// Play position in bytes (the next byte the mixer takes).
uint32_t getSoundBufferPosition(SoundBufferHandle buffer);
bool setSoundBufferPosition(SoundBufferHandle buffer, uint32_t offset);

// The play position with what is still to be heard of it: frames (of the
// buffer's own rate) the mixer took but the device has not played yet, that
// is its resampler's backlog and the rest of the chunk the last callback
// handed over, played out at the device's pace from that callback on. The
// frame heard now lies that far before the position. A stopped buffer
// keeps its resampler's backlog, heard first when it plays again: that is
// all it holds while stopped (none at the device's rate).
struct SoundBufferPlayback {
    uint32_t position = 0; // bytes
    uint32_t unheardFrames = 0;
};
SoundBufferPlayback getSoundBufferPlayback(SoundBufferHandle buffer);

// False for values out of range, which leave the setting unchanged.
bool setSoundBufferVolume(SoundBufferHandle buffer, int32_t hundredthsDb);
int32_t getSoundBufferVolume(SoundBufferHandle buffer);
bool setSoundBufferPan(SoundBufferHandle buffer, int32_t pan);
int32_t getSoundBufferPan(SoundBufferHandle buffer);

// Each signal is set when the mixer has taken the byte at its offset.
struct SoundNotification {
    uint32_t offset = 0;
    SoundSignalHandle signal = nullptr;
};
// Replaces the buffer's positions; refused while it plays or for an offset
// outside the buffer.
bool setSoundBufferNotifications(SoundBufferHandle buffer, const SoundNotification* positions,
                                 uint32_t count);

// A stream of 16-bit stereo frames at the device's rate, fed by a producer
// thread (a decoder) and played by the mixer with a linear gain per channel.
// Made only while the device is open, and null when it cannot start;
// released before its last close.
using SoundStreamHandle = struct SoundStreamRecord*;
SoundStreamHandle createSoundStream(uint32_t capacityFrames);
void releaseSoundStream(SoundStreamHandle stream);
// Queues frames, sleeping while the queue is full; answers how many it took,
// fewer when interrupted.
uint32_t writeSoundStream(SoundStreamHandle stream, const int16_t* frames, uint32_t count);
// Wakes a writer that sleeps on a full queue (it answers what it took).
void interruptSoundStream(SoundStreamHandle stream);
// Drops what is queued and the end mark.
void flushSoundStream(SoundStreamHandle stream);
// No more frames come: once the queue has played out, the end callback runs
// (on the mixer's thread, holding the mixer: it must not call back into
// this layer) and the GUI thread is woken.
void endSoundStream(SoundStreamHandle stream);
void setSoundStreamEndCallback(SoundStreamHandle stream, void (*callback)(void* context), void* context);
void setSoundStreamPlaying(SoundStreamHandle stream, bool playing);
void setSoundStreamGains(SoundStreamHandle stream, float left, float right);
uint64_t getSoundStreamFramesPlayed(SoundStreamHandle stream);
void resetSoundStreamFramesPlayed(SoundStreamHandle stream);
uint32_t getSoundStreamQueued(SoundStreamHandle stream);

// The names of the sound input devices; empty without any (or without a
// driver).
std::vector<std::string> listSoundInputDevices();

// A lost buffer (its device went away) plays nothing until it is restored;
// restoring gives it its size back filled with silence. loseSoundBuffer is
// what the loss of the device does to a buffer, for tests of that path.
bool isSoundBufferLost(SoundBufferHandle buffer);
bool restoreSoundBuffer(SoundBufferHandle buffer);
void loseSoundBuffer(SoundBufferHandle buffer);

// A buffer that stops at its end posts WM_NULL to the GUI thread, so that a
// blocked loop looks at its media again.

// Auto-reset signals that a thread waits on together with its own mailbox
// of thread messages (the notification thread of streaming sounds).
SoundSignalHandle createSoundSignal();
void setSoundSignal(SoundSignalHandle signal);
void closeSoundSignal(SoundSignalHandle signal);

using SoundMailboxHandle = struct SoundMailboxRecord*;
SoundMailboxHandle createSoundMailbox();
void closeSoundMailbox(SoundMailboxHandle mailbox);
// Any thread.
bool postSoundMailbox(SoundMailboxHandle mailbox, uint32_t message);
// Blocks until one of the signals is set (answers its index, clearing it)
// or mail is waiting (answers count). No time limit.
uint32_t waitForSoundSignals(SoundMailboxHandle mailbox, const SoundSignalHandle* signals,
                             uint32_t count);
// Takes the next message without blocking; false when there is none.
bool takeSoundMail(SoundMailboxHandle mailbox, uint32_t& message);

}
