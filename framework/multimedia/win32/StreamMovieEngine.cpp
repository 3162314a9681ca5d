/*
 * Connects a movie record to its stream and keeps the record's flags and saved time in step with
 * it. Program-wide flags must first be made ready through streamMovieUseDirectDraw, or
 * streamMovieOpen refuses. A movie is then opened, given a target device context and a rectangle,
 * played, and updated repeatedly so that due frames reach the target. savedTime carries the
 * position from a pause to the next play, and stopping sets it back to the start.
 */
#include "multimedia/win32/StreamMovieEngine.h"

#include <algorithm>
#include <cmath>

#include "kernel/KNativeOS.h"
#include "multimedia/win32/EngineRefusal.h"

using namespace platform;

namespace {

// Our layer needs no drawing objects of its own: these mark that the
// engine was set up for the main window, as the support expects.
bool streamDirectDraw = false;
bool streamPrimarySurface = false;
bool streamActiveDirectDraw = false;
bool streamReady = false;

}

bool streamMovieCreateDirectDraw(WindowHandle)
{
    if (isMediaEngineRefused(KMediaEngine::MovieStreams))
        return false;
    streamDirectDraw = true;
    streamPrimarySurface = true;
    return streamPrimarySurface;
}

bool streamMovieUseDirectDraw(bool directDraw, bool primarySurface)
{
    streamActiveDirectDraw = directDraw;
    streamPrimarySurface = primarySurface;
    streamReady = directDraw && primarySurface;
    return streamReady;
}

void streamMovieForgetDirectDraw()
{
    streamActiveDirectDraw = false;
    streamReady = false;
}

void streamMovieReleaseDirectDraw()
{
    streamPrimarySurface = false;
    streamDirectDraw = false;
}

bool streamMovieIsReady()
{
    return streamReady;
}

bool streamMovieGetDirectDraw()
{
    return streamDirectDraw;
}

bool streamMovieGetPrimarySurface()
{
    return streamPrimarySurface;
}

bool streamMovieOpen(StreamMovieRecord* r, const char* path)
{
    if (!r)
        return false;
    // Any movie the record held is closed before the checks, so a failed open leaves it closed
    // rather than showing the former one. This reads isOpen and stream, which is why a new record
    // must be zero-filled.
    streamMovieClose(r);
    if (!path || !streamReady)
        return false;
    r->stream = openMovieStream(path);
    if (!r->stream)
        return false;
    r->sourceRect[0] = 0;
    r->sourceRect[1] = 0;
    r->sourceRect[2] = getMovieStreamWidth(r->stream);
    r->sourceRect[3] = getMovieStreamHeight(r->stream);
    r->isOpen = 1;
    r->isStopped = 1;
    r->targetDC = nullptr;
    return stopMovieStream(r->stream);
}

void streamMovieClose(StreamMovieRecord* r)
{
    if (!r)
        return;
    if (r->isOpen)
        streamMovieStop(r);
    r->targetDC = nullptr;
    closeMovieStream(r->stream);
    r->stream = nullptr;
    r->isOpen = 0;
}

bool streamMovieGetSourceRect(StreamMovieRecord* r, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    if (!r)
        return false;
    left = r->sourceRect[0];
    top = r->sourceRect[1];
    right = r->sourceRect[2];
    bottom = r->sourceRect[3];
    return true;
}

bool streamMovieSetTargetDC(StreamMovieRecord* r, DeviceContext* dc)
{
    if (!r)
        return false;
    r->targetDC = dc;
    return true;
}

bool streamMovieSetRect(StreamMovieRecord* r, const Rect& rect)
{
    if (!r)
        return false;
    r->destRect[0] = rect.left;
    r->destRect[1] = rect.top;
    r->destRect[2] = rect.right;
    r->destRect[3] = rect.bottom;
    return true;
}

bool streamMoviePlay(StreamMovieRecord* r)
{
    if (!r)
        return false;
    if (r->isOpen) {
        // Play continues from savedTime: the position of the last pause, or 0 after a stop or a
        // fresh open.
        seekMovieStream(r->stream, r->savedTime);
        runMovieStream(r->stream);
        r->isStopped = 0;
    }
    return true;
}

bool streamMoviePause(StreamMovieRecord* r)
{
    if (!r)
        return false;
    // Only a running movie stores its time, so a second pause does not overwrite the position
    // saved by the first.
    if (!r->isStopped && r->isOpen) {
        stopMovieStream(r->stream);
        r->savedTime = getMovieStreamTime(r->stream);
        r->isStopped = 1;
    }
    return true;
}

bool streamMovieStop(StreamMovieRecord* r)
{
    if (!r)
        return false;
    if (r->isOpen) {
        stopMovieStream(r->stream);
        r->isStopped = 1;
    }
    // A stopped movie plays again from its start.
    r->savedTime = 0;
    return true;
}

bool streamMovieRestart(StreamMovieRecord* r)
{
    if (!r)
        return false;
    r->savedTime = 0;
    if (r->isOpen) {
        seekMovieStream(r->stream, 0);
        runMovieStream(r->stream);
    }
    r->isStopped = 0;
    return true;
}

bool streamMovieIsDone(StreamMovieRecord* r)
{
    return !r || !r->stream || !isMovieStreamRunning(r->stream);
}

bool streamMovieSetVolume(StreamMovieRecord* r, double v)
{
    if (!r || !r->stream)
        return false;
    // Volume 1.0 becomes 0, 0.5 becomes -2000 and 0.0 becomes -4000. Values outside 0 to 1 are not
    // clamped here.
    return setMovieStreamVolume(r->stream, static_cast<int32_t>(-(1.0 - v) * 4000.0));
}

namespace {

bool drawInto(StreamMovieRecord* r, DeviceContext& dc, const int32_t* rect)
{
    // Turns corners into position and size: {10, 20, 110, 80} draws at 10, 20 with width 100 and
    // height 60.
    return drawMovieFrame(r->stream, dc, rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
}

}

bool streamMovieUpdate(StreamMovieRecord* r)
{
    // Having nothing to draw into is not an error. Without a target no frame is taken from the
    // stream either.
    if (!r || !r->isOpen || !r->targetDC)
        return true;
    switch (takeDueMovieFrame(r->stream)) {
    case MovieFrameResult::Ended:
        stopMovieStream(r->stream);
        r->isStopped = 1;
        break;
    case MovieFrameResult::Frame:
        drawInto(r, *r->targetDC, r->destRect);
        break;
    case MovieFrameResult::NotDue:
        break;
    }
    return true;
}

bool streamMovieDrawFrame(StreamMovieRecord* r, DeviceContext* dc, const Rect* rect)
{
    if (!r || !dc || !rect || !r->isOpen || !r->stream)
        return false;
    // A stopped stream has no running frame to show, so the still at savedTime is decoded first; a
    // running one draws the frame it has.
    if (r->isStopped && !decodeMovieStill(r->stream, r->savedTime))
        return false;
    int32_t to[4] = {rect->left, rect->top, rect->right, rect->bottom};
    return drawInto(r, *dc, to);
}

int32_t streamMovieFrameInterval(StreamMovieRecord* r)
{
    if (!r || !r->stream)
        return 20;
    double rate = getMovieStreamFrameRate(r->stream);
    // 60 frames a second give 16 ms and 30 give 33. Slow movies are held to 40, so 10 frames a
    // second also give 40 instead of 100, and a rate of zero or less is taken as 25.
    return std::clamp(static_cast<int32_t>(1000.0 / (rate > 0 ? rate : 25.0)), 5, 40);
}
