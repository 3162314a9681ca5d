#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/GraphicDevice.h"
#include "platform/MovieStream.h"
#include "platform/Window.h"

class KImage;
class KFileReference;

// The movie toolbox engine (engine 1 of the movie support), over the movie
// streams: movies played into a window's backing image or, through a
// natural-size picture copied at most every 40 ms, into a device context;
// the sound medium's last fallback; the reader of Macintosh pictures. It
// keeps no state but three flags: every movie operation works on a record
// that the caller allocates zero-filled and owns. GUI thread only.

namespace platform {
class Bitmap;
}

struct qt6MovieRecord {
    uint32_t engineKind; // the caller's: the movie medium writes 1
    platform::MovieStreamHandle movie;
    uint8_t controller; // set from play to stop
    platform::WindowHandle window; // window mode
    int32_t destination[4]; // left, top, right, bottom in the target
    int32_t movieBox[4];
    uint8_t playing;
    platform::DeviceContext* targetDC; // device mode
    int16_t resRefNum;
    // Device mode: the natural-size picture the movie draws into.
    platform::Bitmap* offscreenBitmap;
    platform::DeviceContext* offscreenDC;
    // What the movie draws into while it plays: the window's device in
    // window mode, offscreenDC in device mode.
    platform::DeviceContext* offscreenWorld;
    uint32_t lastBlitTicks;
};

using qt6SoundHandle = struct qt6Sound*;

bool qt6IsAvailable();
bool qt6Start();
void qt6Stop();
bool qt6IsStarted();
void qt6AttachWindow(platform::WindowHandle window);
void qt6DetachWindow(platform::WindowHandle window);
void qt6ImportPICTFile(KImage& image, const KFileReference& file);

size_t qt6GetMovieRecordSize();
bool qt6OpenMovie(qt6MovieRecord* record, const char* path);
void qt6GetMovieBox(qt6MovieRecord* record, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);
void qt6SetMovieWindow(qt6MovieRecord* record, platform::WindowHandle window);
void qt6SetMovieDC(qt6MovieRecord* record, platform::DeviceContext* dc);
void qt6SetMovieRect(qt6MovieRecord* record, int32_t left, int32_t top, int32_t right, int32_t bottom);
// From the beginning.
bool qt6PlayMovie(qt6MovieRecord* record);
// From where qt6StopMovie left it: a paused movie goes on.
bool qt6ResumeMovie(qt6MovieRecord* record);
bool qt6MovieTask(qt6MovieRecord* record, int16_t maxMilliseconds);
bool qt6IsMovieDone(qt6MovieRecord* record);
// Keeps the movie's time; frees what the target needed while playing.
void qt6StopMovie(qt6MovieRecord* record);
void qt6RewindMovie(qt6MovieRecord* record);
void qt6GoToEndOfMovie(qt6MovieRecord* record);
void qt6SetMovieVolume(qt6MovieRecord* record, double volume);
int32_t qt6GetFrameCount(qt6MovieRecord* record);
double qt6GetMovieDuration();
double qt6GetMovieValue();
// Milliseconds between frames, for the medium's update interval.
int32_t qt6MovieFrameInterval(qt6MovieRecord* record);
bool qt6DrawMoviePoster(qt6MovieRecord* record, platform::DeviceContext* dc, const platform::Rect& rect);
bool qt6DrawMovieFrame(qt6MovieRecord* record, platform::DeviceContext* dc, const platform::Rect& rect, int32_t frame);
bool qt6DrawFirstFrame(qt6MovieRecord* record, platform::DeviceContext* dc, const platform::Rect& rect);
void qt6CloseMovie(qt6MovieRecord* record);
// The movie time frame n (from 1) is drawn at, in 1/600 s: frame 0 and a
// movie without frames give 0.
int64_t qt6FrameTime(int32_t frame, int64_t duration, int32_t frames);
// The volume the toolbox is given: 0..256.
int32_t qt6VolumeLevel(double volume);

qt6SoundHandle qt6SoundOpen(const char* path);
void qt6SoundClose(qt6SoundHandle sound);
void qt6SoundPlay(qt6SoundHandle sound);
void qt6SoundStop(qt6SoundHandle sound);
void qt6SoundPause(qt6SoundHandle sound);
void qt6SoundResume(qt6SoundHandle sound);
void qt6SoundSetVolume(qt6SoundHandle sound, double volume);
void qt6SoundSetBalance(qt6SoundHandle sound, double balance);
double qt6SoundGetDuration(qt6SoundHandle sound);
// Seconds played.
double qt6SoundGetPosition(qt6SoundHandle sound);
bool qt6SoundIsDone(qt6SoundHandle sound);
void qt6SoundTask(qt6SoundHandle sound);
