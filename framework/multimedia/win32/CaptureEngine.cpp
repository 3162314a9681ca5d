/*
 * Runs one recording at a time through a single process-wide state. Open obtains the ring, start
 * makes the file and notes where the ring stands, each poll moves the new bytes from ring to file,
 * and stop drains the rest and finishes the file. A poll compares the ring's running byte count
 * with the bytes already taken, so it can measure an overrun as well as ordinary progress. Pause
 * and resume halt and restart the ring around the same open file. Lost bytes and failed writes do
 * not end a recording; they gather in the report that stop hands out.
 */
#include "multimedia/win32/CaptureEngine.h"

#include <algorithm>

#include "multimedia/win32/RecordingFile.h"
#include "platform/FileSystem.h"
#include "platform/SoundCapture.h"
#include "platform/ThreadTimer.h"

namespace {

// A one-second ring gets about thirty polls per lap, so a few late ones lose nothing.
constexpr uint32_t kPollMs = 33;

// The 44100 is bytes per second: 22050 samples of 2 bytes each.
constexpr WaveFormatEx kBestFormat = { kWaveFormatPcm, 1, 22050, 44100, 2, 16, 0 };

struct CaptureState {
    platform::SoundCaptureHandle buffer = nullptr;
    WaveFormatEx captureFormat = kBestFormat;
    uint32_t bufferSize = 0;
    MultimediaFileHandle file = nullptr;
    MultimediaChunk riffChunk;
    MultimediaChunk dataChunk;
    MultimediaFileInfo fileInfo;
    // Bytes the file accepted, not bytes captured; stop derives the sample count from it.
    uint32_t dataBytes = 0;
    uintptr_t timerId = 0;
    // Ring position of the next byte to take; it moves in step with consumed.
    uint32_t readOffset = 0;
    // Bytes of the ring's count the polls have taken (copied or lost).
    uint64_t consumed = 0;
    bool paused = false;
    CaptureReport report;
    std::string path;
};

CaptureState& state()
{
    static CaptureState s;
    return s;
}

platform::SoundFormat soundFormat(const WaveFormatEx& f)
{
    platform::SoundFormat s;
    s.channels = f.channels;
    s.samplesPerSecond = f.samplesPerSec;
    s.bitsPerSample = f.bitsPerSample;
    return s;
}

// Without an open file the bytes are simply dropped, so a poll outside a recording only moves the
// read position on. After a failure later blocks are still tried, but the report keeps the first
// error code.
void append(const uint8_t* bytes, uint32_t count)
{
    CaptureState& s = state();
    if (!s.file || count == 0)
        return;
    uint32_t written = 0;
    const uint32_t r = recordingFileAppend(s.file, count, bytes, &s.dataChunk, &written, &s.fileInfo);
    if (r != 0 && s.report.writeCode == 0)
        s.report.writeCode = r;
    // Counted even when the append failed, since part of the block may have been written.
    s.dataBytes += written;
}

// A fresh start: the ring's old bytes belong to no recording.
void skipToNow()
{
    CaptureState& s = state();
    uint64_t captured = 0;
    platform::getSoundCapturePosition(s.buffer, &s.readOffset, &captured);
    s.consumed = captured;
}

}

const WaveFormatEx& captureEngineFormat()
{
    return state().captureFormat;
}

void captureEngineResetFormat()
{
    state().captureFormat = kBestFormat;
}

bool captureEngineIsOpen()
{
    return state().buffer != nullptr;
}

bool captureEngineIsCapturing()
{
    return state().file != nullptr;
}

bool captureEngineOpen()
{
    CaptureState& s = state();
    // Reopening finishes a running capture and gives up the old ring before a new one is
    // requested.
    captureEngineClose();
    s.buffer = platform::openSoundCapture(soundFormat(s.captureFormat));
    if (!s.buffer && s.captureFormat.bitsPerSample == 16) {
        // An input without 22.05 kHz mono 16-bit: 11025 Hz 8-bit from now on.
        WaveFormatEx lower = s.captureFormat;
        lower.samplesPerSec = 11025;
        lower.avgBytesPerSec = 11025;
        lower.blockAlign = 1;
        lower.bitsPerSample = 8;
        // The lower format is stored only if the input accepts it; if both attempts fail, the next
        // open starts again from the 16-bit format.
        s.buffer = platform::openSoundCapture(soundFormat(lower));
        if (s.buffer)
            s.captureFormat = lower;
    }
    if (!s.buffer)
        return false;
    s.bufferSize = platform::getSoundCaptureBufferSize(s.buffer);
    s.readOffset = 0;
    s.consumed = 0;
    return true;
}

void captureEngineClose()
{
    CaptureState& s = state();
    // A capture still running is finished first, so its file is whole.
    if (s.file)
        captureEngineStop();
    platform::closeSoundCapture(s.buffer);
    s.buffer = nullptr;
    s.bufferSize = 0;
}

bool captureEngineStart(const std::string& path, bool withTimer)
{
    CaptureState& s = state();
    // A second start is refused and leaves the running recording and its report untouched.
    if (!s.buffer || s.file)
        return false;
    s.report = CaptureReport{};
    s.path = path;
    if (recordingFileCreate(path, &s.file, &s.captureFormat, &s.dataChunk, &s.riffChunk) != 0) {
        // A file made but not written through is no recording either.
        if (s.file) {
            platform::closeMultimediaFile(s.file);
            s.file = nullptr;
            platform::removeFile(path);
        }
        return false;
    }
    if (recordingFileBeginData(&s.file, &s.dataChunk, &s.fileInfo) != 0
        || !platform::startSoundCapture(s.buffer)) {
        recordingFileFinish(&s.file, &s.dataChunk, &s.riffChunk, &s.fileInfo, 0);
        platform::removeFile(path);
        s.file = nullptr;
        return false;
    }
    skipToNow();
    s.dataBytes = 0;
    s.paused = false;
    if (withTimer)
        s.timerId = platform::setThreadTimer(kPollMs, &captureEngineTimerTick);
    return true;
}

bool captureEnginePoll()
{
    CaptureState& s = state();
    if (!s.buffer)
        return false;
    uint32_t readCursor = 0;
    uint64_t captured = 0;
    platform::getSoundCapturePosition(s.buffer, &readCursor, &captured);
    // The count tells what the cursor alone cannot: a wrap more than once.
    uint64_t pending = captured - s.consumed;
    // With a ring of 44100 bytes, 100000 consumed and 150000 captured, 50000 are pending: 5900 are
    // lost and reading restarts at count 105900. That is exactly one lap behind the capture, so
    // its place in the ring is the cursor itself.
    if (pending > s.bufferSize) {
        s.report.lostBytes += pending - s.bufferSize;
        s.consumed = captured - s.bufferSize;
        s.readOffset = readCursor;
        pending = s.bufferSize;
    }
    const auto size = static_cast<uint32_t>(pending);
    if (size > 0) {
        void* part1 = nullptr;
        void* part2 = nullptr;
        uint32_t bytes1 = 0;
        uint32_t bytes2 = 0;
        uint64_t capturedAtLock = 0;
        // The range may run past the ring's end, so it comes back as two parts to be appended in
        // order.
        if (!platform::lockSoundCapture(s.buffer, s.readOffset, size, &part1, &bytes1, &part2, &bytes2,
                                        &capturedAtLock)) {
            ++s.report.failedLocks;
            // The position still advances below, so these bytes are not tried again by the next
            // poll.
            s.report.lostBytes += size;
        } else {
            // Bytes the capture overwrote between the position and the lock.
            uint64_t skip = 0;
            // The capture goes on while we ask for the lock. With 100000 consumed, a 44100-byte
            // ring and 144600 captured at the lock, the oldest 500 bytes are already replaced.
            if (capturedAtLock - s.consumed > s.bufferSize)
                skip = capturedAtLock - s.consumed - s.bufferSize;
            s.report.lostBytes += skip;
            auto* p1 = static_cast<uint8_t*>(part1);
            auto* p2 = static_cast<uint8_t*>(part2);
            const uint32_t skip1 = static_cast<uint32_t>(std::min<uint64_t>(skip, bytes1));
            // What the first part cannot absorb is skipped in the second: a skip of 500 over a
            // first part of 300 bytes leaves 200 here.
            const uint32_t skip2 = static_cast<uint32_t>(std::min<uint64_t>(skip - skip1, bytes2));
            append(p1 + skip1, bytes1 - skip1);
            if (bytes2 > skip2)
                append(p2 + skip2, bytes2 - skip2);
            platform::unlockSoundCapture(s.buffer);
        }
    }
    s.consumed += size;
    s.readOffset += size;
    // One subtraction is enough, because size never exceeds the ring's length.
    if (s.readOffset >= s.bufferSize)
        s.readOffset -= s.bufferSize;
    return true;
}

bool captureEngineStop(CaptureReport* report)
{
    CaptureState& s = state();
    if (s.timerId != 0) {
        // The order matters: no more ticks, then no more capture, then a last poll for the tail,
        // and only then is the file finished.
        platform::killThreadTimer(s.timerId);
        s.timerId = 0;
    }
    if (s.buffer) {
        platform::stopSoundCapture(s.buffer);
        // A paused recording was already drained by pause, and later bytes must stay out.
        if (!s.paused)
            captureEnginePoll();
    }
    s.paused = false;
    if (s.file) {
        // The format is mono, so 44100 bytes of 16-bit sound are 22050 samples.
        const uint32_t sampleCount = s.dataBytes / (s.captureFormat.bitsPerSample / 8u);
        s.report.finishCode = recordingFileFinish(&s.file, &s.dataChunk, &s.riffChunk, &s.fileInfo, sampleCount);
    }
    s.file = nullptr;
    if (report)
        *report = s.report;
    return !s.report.damaged();
}

bool captureEnginePause()
{
    CaptureState& s = state();
    if (!s.buffer || !s.file || s.paused)
        return true;
    platform::stopSoundCapture(s.buffer);
    // Polled after the stop so that the tail up to the pause is kept.
    captureEnginePoll();
    s.paused = true;
    return true;
}

bool captureEngineResume()
{
    CaptureState& s = state();
    if (!s.buffer || !s.file || !s.paused)
        return true;
    // What the ring took meanwhile (a driver may deliver a last block after
    // the stop) is not part of the recording.
    skipToNow();
    s.paused = false;
    return platform::startSoundCapture(s.buffer);
}

void captureEngineTimerTick(uintptr_t)
{
    // The timer keeps running through a pause, so resume need not set a new one.
    if (!state().paused)
        captureEnginePoll();
}
