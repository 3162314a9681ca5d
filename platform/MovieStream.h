#pragma once

#include <cstdint>
#include <string>

namespace platform {

class DeviceContext;

// A movie file's pictures and sound. A worker decodes ahead: pictures into
// 32-bit frames (0x00RRGGBB), sound into a stream of the sound output, and
// sleeps while both are full. While the movie runs, its clock is the sound
// heard (or, without sound, the steady clock); the GUI thread takes the
// frame due on it, at most one per call, skipping late ones, and draws the
// current frame with a nearest-pixel stretch. Times are in 100 ns units.
// Commands come from one thread (the GUI thread).
using MovieStreamHandle = struct MovieStreamRecord*;

enum class MovieFrameResult { Frame, NotDue, Ended };

// Whether movies can be decoded at all: false when the media module is
// missing. The first call loads it, as any call that makes something does.
bool canOpenMovieStreams();
// Null when the file has no picture stream that can be decoded.
MovieStreamHandle openMovieStream(const std::string& path);
void closeMovieStream(MovieStreamHandle movie);
int32_t getMovieStreamWidth(MovieStreamHandle movie);
int32_t getMovieStreamHeight(MovieStreamHandle movie);
// Frames per second of the picture stream (25 when the file does not say).
double getMovieStreamFrameRate(MovieStreamHandle movie);
double getMovieStreamDuration(MovieStreamHandle movie); // seconds, 0 unknown

// Runs from the current time; stops keeping it.
bool runMovieStream(MovieStreamHandle movie);
bool stopMovieStream(MovieStreamHandle movie);
bool isMovieStreamRunning(MovieStreamHandle movie);
// The next frame shown is the first at or after the time.
bool seekMovieStream(MovieStreamHandle movie, int64_t time);
int64_t getMovieStreamTime(MovieStreamHandle movie);

MovieFrameResult takeDueMovieFrame(MovieStreamHandle movie);
// Makes the frame at the time the current one, waiting for its decoding;
// the stream stays stopped there. False past the end.
bool decodeMovieStill(MovieStreamHandle movie, int64_t time);
bool hasMovieFrame(MovieStreamHandle movie);
// Stretches the current frame into (x, y, width, height) of the device.
bool drawMovieFrame(MovieStreamHandle movie, DeviceContext& target, int32_t x, int32_t y, int32_t width,
                    int32_t height);
// The sound's level in hundredths of a decibel, -10000..0.
bool setMovieStreamVolume(MovieStreamHandle movie, int32_t hundredthsDb);

}
