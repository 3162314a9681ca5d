#pragma once

#include <cstdint>
#include <string>

#include "multimedia/win32/WaveFormatEx.h"

// Records the default sound input into a WAV file: a looping one-second
// capture ring, polled every 33 ms by a windowless timer of the GUI thread,
// each poll appending the newly captured bytes to the file. One capture at a
// time for the process. The format is 22050 Hz mono 16-bit, lowered for the
// rest of the process to 11025 Hz mono 8-bit when the input refuses it.
// GUI thread only.

// What went wrong during one recording; stop answers it.
struct CaptureReport {
    uint32_t finishCode = 0;   // recordingFileFinish's result
    uint32_t writeCode = 0;    // the first failing append's result, 0 if none
    uint64_t lostBytes = 0;    // captured bytes overwritten before a poll copied them
    uint32_t failedLocks = 0;  // polls whose ring lock failed (their bytes are lost)
    bool damaged() const { return finishCode != 0 || writeCode != 0 || lostBytes != 0 || failedLocks != 0; }
};

bool captureEngineOpen();
void captureEngineClose();
bool captureEngineIsOpen();
// Creates the WAV file and starts the capture; on a failure after the file
// was made the file is removed again.
bool captureEngineStart(const std::string& path, bool withTimer);
// False only without a capture ring.
bool captureEnginePoll();
// Stops the capture, copies the rest, finishes the file. False when the
// recording is damaged; the report says how.
bool captureEngineStop(CaptureReport* report = nullptr);
// Pausing copies what was captured and stops the ring; nothing captured
// while paused reaches the file.
bool captureEnginePause();
bool captureEngineResume();
bool captureEngineIsCapturing();
void captureEngineTimerTick(uintptr_t id);

// The format recordings are made in now.
const WaveFormatEx& captureEngineFormat();
// For tests: the format back to 22050 Hz 16-bit, as at process start.
void captureEngineResetFormat();
