#pragma once

#include <cstdint>

#include "platform/GraphicDevice.h"
#include "platform/MovieStream.h"
#include "platform/Window.h"

// The movie stream engine (engine 2 of the movie support): a movie record
// per loaded movie over a movie stream, drawing each due frame into the
// target device context. Every function does nothing (false) without a
// record. GUI thread only.

// The record a movie medium owns from load to unload; allocated zero-filled.
struct StreamMovieRecord {
    uint32_t engineKind; // the movie medium's: 2
    uint8_t isOpen;
    uint8_t isStopped;
    int64_t savedTime; // 100 ns: where play seeks before running
    int32_t sourceRect[4]; // left, top, right, bottom
    int32_t destRect[4];
    platform::DeviceContext* targetDC;
    platform::MovieStreamHandle stream;
};

// The program-wide drawing objects the streams draw with: made for the main
// window when the movie support opens, released when it closes.
bool streamMovieCreateDirectDraw(platform::WindowHandle window);
bool streamMovieUseDirectDraw(bool directDraw, bool primarySurface);
void streamMovieForgetDirectDraw();
void streamMovieReleaseDirectDraw();
bool streamMovieIsReady();
bool streamMovieGetDirectDraw();
bool streamMovieGetPrimarySurface();

bool streamMovieOpen(StreamMovieRecord* record, const char* path);
void streamMovieClose(StreamMovieRecord* record);
bool streamMovieGetSourceRect(StreamMovieRecord* record, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);
bool streamMovieSetTargetDC(StreamMovieRecord* record, platform::DeviceContext* dc);
bool streamMovieSetRect(StreamMovieRecord* record, const platform::Rect& rect);
bool streamMoviePlay(StreamMovieRecord* record);
bool streamMoviePause(StreamMovieRecord* record);
bool streamMovieStop(StreamMovieRecord* record);
bool streamMovieRestart(StreamMovieRecord* record);
bool streamMovieIsDone(StreamMovieRecord* record);
bool streamMovieSetVolume(StreamMovieRecord* record, double volume);
// Draws the frame due, if any; at the end of the file stops the stream.
bool streamMovieUpdate(StreamMovieRecord* record);
// A still of the current frame (of the saved time when stopped).
bool streamMovieDrawFrame(StreamMovieRecord* record, platform::DeviceContext* dc, const platform::Rect* rect);
// Milliseconds between frames, for the medium's update interval.
int32_t streamMovieFrameInterval(StreamMovieRecord* record);
