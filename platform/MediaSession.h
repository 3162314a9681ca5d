#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A media session plays the sound of one media file through the sound
// output. Opening reads the file's streams (each with its major type); the
// session then prepares its decoder on its own worker thread and reports
// itself ready. The worker decodes ahead into the sound output's stream and
// sleeps while that queue is full.
//
// Events come through the callback on the worker's or the mixer's thread;
// the callback must only hand them on (post a message). Commands come from
// one thread (the GUI thread).
namespace platform {

using MediaSessionHandle = struct MediaSessionRecord*;

// Starts loading the media code on a thread of its own, once: called when
// a user is about to play something, so that the first play does not wait
// for it. A media call made meanwhile waits for the load to end.
void warmMediaEngine();

enum class MediaStreamType : uint32_t { Audio, Video, Other };

enum class MediaSessionEvent : uint32_t {
    Ready, // prepared; status 0, or negative when the sound cannot be decoded
    Started,
    Paused,
    Stopped,
    Ended, // the last sample has been played
    Closed,
};

using MediaSessionCallback = void (*)(void* context, MediaSessionEvent event, int32_t status);

// Reads the file's streams; null when it is no media file FFmpeg knows.
// Nothing plays until prepareMediaSession.
MediaSessionHandle openMediaSession(const std::string& path);
std::vector<MediaStreamType> getMediaSessionStreams(MediaSessionHandle session);
// Length in seconds; 0 when the file does not tell.
double getMediaSessionDuration(MediaSessionHandle session);
// Starts the worker, which prepares the first audio stream and reports
// Ready. False when the sound output is not open.
bool prepareMediaSession(MediaSessionHandle session, MediaSessionCallback callback, void* context);
// Plays from the current position (after a stop or the end: from the start;
// each play to the end reports Ended once).
bool startMediaSession(MediaSessionHandle session);
// Keeps the position.
bool pauseMediaSession(MediaSessionHandle session);
// Back to the start.
bool stopMediaSession(MediaSessionHandle session);
bool seekMediaSession(MediaSessionHandle session, double seconds);
// Seconds heard since the start: the frames the device has taken. A stop or
// seek counts from the moment it is asked, though the worker does it later.
double getMediaSessionPosition(MediaSessionHandle session);
// The session's channels (2 once prepared: the device's) and a linear
// volume 0..1 for each.
uint32_t getMediaSessionChannelCount(MediaSessionHandle session);
bool setMediaSessionVolumes(MediaSessionHandle session, const float* volumes, uint32_t count);
// Ends the worker (reporting Closed) and frees the session.
void closeMediaSession(MediaSessionHandle session);

}
