#pragma once

#include <cstdint>
#include <string>

#include "platform/MediaSession.h"
#include "platform/MovieStream.h"
#include "platform/MovieWriter.h"
#include "platform/QuickDrawPicture.h"
#include "platform/SoundOutput.h"

// The code over FFmpeg lives in a module of its own, loaded on the first
// media call: FFmpeg's libraries bring some 130 more libraries with them,
// and a program that plays nothing should not map them. The program and the
// module meet through two tables of functions, built from the same headers:
// what the module does for the program, and what the program does for the
// module (the sound output and the frame bitmaps stay the program's).
namespace platform {

class DeviceContext;

// Raised whenever either table changes.
constexpr uint32_t kMediaEngineVersion = 1;
constexpr const char* kMediaEngineFile = "libkelvaro-media.so";
constexpr const char* kMediaEngineEntry = "kelvaroMediaEngine";

struct MediaResampler;

// clang-format off
#define KELVARO_MEDIA_ENGINE_CALLS(X)                                                                  \
    X(openMediaSession) X(getMediaSessionStreams) X(getMediaSessionDuration) X(prepareMediaSession)    \
    X(startMediaSession) X(pauseMediaSession) X(stopMediaSession) X(seekMediaSession)                  \
    X(getMediaSessionPosition) X(getMediaSessionChannelCount) X(setMediaSessionVolumes)                \
    X(closeMediaSession)                                                                               \
    X(openMovieStream) X(closeMovieStream) X(getMovieStreamWidth) X(getMovieStreamHeight)              \
    X(getMovieStreamFrameRate) X(getMovieStreamDuration) X(runMovieStream) X(stopMovieStream)          \
    X(isMovieStreamRunning) X(seekMovieStream) X(getMovieStreamTime) X(takeDueMovieFrame)              \
    X(decodeMovieStill) X(hasMovieFrame) X(drawMovieFrame) X(setMovieStreamVolume)                     \
    X(createMovieWriter) X(addMovieWriterFrame) X(getMovieWriterFrameCount)                            \
    X(getMovieWriterLastFrameSize) X(finishMovieWriter) X(discardMovieWriter)                          \
    X(decodeQuickDrawPicture)
// clang-format on

struct MediaEngine {
    uint32_t version = kMediaEngineVersion;
#define KELVARO_MEDIA_MEMBER(name) decltype(&platform::name) name = nullptr;
    KELVARO_MEDIA_ENGINE_CALLS(KELVARO_MEDIA_MEMBER)
#undef KELVARO_MEDIA_MEMBER
    // The sound output's converter for buffers of other rates or channels:
    // to stereo 16-bit at outRate. Null when the format has none.
    MediaResampler* (*createResampler)(
        uint32_t channels, uint32_t bitsPerSample, uint32_t rate, uint32_t outRate)
        = nullptr;
    // Room needed for what inFrames more input would give.
    int (*getResamplerRoom)(MediaResampler* resampler, int inFrames) = nullptr;
    // Converts inFrames frames (null in: drains what it holds) into at most
    // outFrames stereo frames; answers the frames given, negative on error.
    int (*resample)(MediaResampler* resampler, int16_t* out, int outFrames, const uint8_t* in, int inFrames)
        = nullptr;
    // Input frames taken but not yet given, at the input's rate.
    int64_t (*getResamplerDelay)(MediaResampler* resampler, int64_t rate) = nullptr;
    void (*freeResampler)(MediaResampler* resampler) = nullptr;
};

// clang-format off
#define KELVARO_MEDIA_HOST_CALLS(X)                                                                    \
    X(openSoundOutput) X(closeSoundOutput) X(createSoundStream) X(releaseSoundStream)                  \
    X(writeSoundStream) X(interruptSoundStream) X(flushSoundStream) X(endSoundStream)                  \
    X(setSoundStreamEndCallback) X(setSoundStreamPlaying) X(setSoundStreamGains)                       \
    X(getSoundStreamFramesPlayed) X(resetSoundStreamFramesPlayed) X(getSoundStreamQueued)
// clang-format on

struct MediaFrameBitmap;

struct MediaHost {
    uint32_t version = kMediaEngineVersion;
#define KELVARO_MEDIA_MEMBER(name) decltype(&platform::name) name = nullptr;
    KELVARO_MEDIA_HOST_CALLS(KELVARO_MEDIA_MEMBER)
#undef KELVARO_MEDIA_MEMBER
    // A movie's current picture: 32-bit, rows top first, drawn with a
    // nearest-pixel stretch. Null when it cannot be made.
    MediaFrameBitmap* (*createFrameBitmap)(int32_t width, int32_t height, uint32_t** bits) = nullptr;
    bool (*drawFrameBitmap)(
        MediaFrameBitmap* frame, DeviceContext& target, int32_t x, int32_t y, int32_t width, int32_t height)
        = nullptr;
    void (*destroyFrameBitmap)(MediaFrameBitmap* frame) = nullptr;
};

// The module's one exported function: its table for this host, or null
// when the versions differ.
using MediaEngineEntry = const MediaEngine* (*)(const MediaHost* host, uint32_t version);

// The engine, loaded from the running program's layout on the first call
// (once, from any thread); null when the module is missing or refused,
// which is told once on stderr.
const MediaEngine* mediaEngine();
// Loads the module at the path, without keeping it as the engine; null with
// the reason in error when it cannot be used.
const MediaEngine* loadMediaEngine(const std::string& path, std::string& error);
// Where the module is looked for: the running program's layout's (see
// ProgramLayout.h). Empty past the last.
std::string mediaEngineCandidates(int index);
// A test's run looks in this folder instead; called before the first media
// call.
void setMediaEngineFolderForTest(const std::string& folder);
// The module the engine was loaded from; empty while none is.
std::string loadedMediaEngineFile();

}
