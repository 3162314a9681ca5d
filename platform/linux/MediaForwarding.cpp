/*
 * Implements the platform's media functions by passing each call on to the function of the same
 * name in the media module's table. Calls that make something ask mediaEngine() directly and so
 * may set off the load, while calls on a handle go through engineFor(), which leaves the module
 * alone when the handle is null. Where a value is returned, answer() picks between the module's
 * result and a fallback given at the call. Without an engine the makers return null or false, so
 * no handle arises for the other calls to work on.
 */
#include "platform/linux/MediaEngine.h"

#include <cerrno>
#include <utility>

// The platform's media calls, answered by the media module. Only a call that
// makes something (a session, a movie, a writer, a picture) loads it; a call
// on a handle has the module loaded already, and a null handle is answered
// here as the module answers it.
namespace platform {

namespace {

    // Testing the handle first matters: a null one must not load the module just to be told that
    // there is nothing to do.
    template <typename Handle> const MediaEngine* engineFor(Handle handle)
    {
        return handle ? mediaEngine() : nullptr;
    }

    // The module's answer to a call on a handle; Otherwise for a null one.
    template <auto Call, typename Handle, typename Otherwise, typename... Args>
    auto answer(Handle handle, Otherwise otherwise, Args&&... args)
    {
        using Answer = decltype((std::declval<const MediaEngine&>().*Call)(handle, std::forward<Args>(args)...));
        // Call is a pointer to a member of MediaEngine, so the table's entry is chosen at compile
        // time and read from the table at run time. The fallback is converted to the entry's own
        // return type, which lets a caller pass a plain 0 where the answer is a uint32_t or
        // int64_t.
        const MediaEngine* e = engineFor(handle);
        return e ? (e->*Call)(handle, std::forward<Args>(args)...) : Answer(otherwise);
    }

}

MediaSessionHandle openMediaSession(const std::string& path)
{
    // The first such call in a run may wait here for the module to load; after a failed load it
    // gets null at once.
    const MediaEngine* e = mediaEngine();
    return e ? e->openMediaSession(path) : nullptr;
}

std::vector<MediaStreamType> getMediaSessionStreams(MediaSessionHandle session)
{
    // For a null session the caller gets an empty list, not an error.
    return answer<&MediaEngine::getMediaSessionStreams>(session, std::vector<MediaStreamType> {});
}

double getMediaSessionDuration(MediaSessionHandle session)
{
    return answer<&MediaEngine::getMediaSessionDuration>(session, 0.0);
}

bool prepareMediaSession(MediaSessionHandle session, MediaSessionCallback callback, void* context)
{
    return answer<&MediaEngine::prepareMediaSession>(session, false, callback, context);
}

bool startMediaSession(MediaSessionHandle session)
{
    return answer<&MediaEngine::startMediaSession>(session, false);
}

bool pauseMediaSession(MediaSessionHandle session)
{
    return answer<&MediaEngine::pauseMediaSession>(session, false);
}

bool stopMediaSession(MediaSessionHandle session)
{
    return answer<&MediaEngine::stopMediaSession>(session, false);
}

bool seekMediaSession(MediaSessionHandle session, double seconds)
{
    return answer<&MediaEngine::seekMediaSession>(session, false, seconds);
}

double getMediaSessionPosition(MediaSessionHandle session)
{
    return answer<&MediaEngine::getMediaSessionPosition>(session, 0.0);
}

uint32_t getMediaSessionChannelCount(MediaSessionHandle session)
{
    // The int 0 becomes the uint32_t the table's function returns, through the conversion in
    // answer().
    return answer<&MediaEngine::getMediaSessionChannelCount>(session, 0);
}

bool setMediaSessionVolumes(MediaSessionHandle session, const float* volumes, uint32_t count)
{
    return answer<&MediaEngine::setMediaSessionVolumes>(session, false, volumes, count);
}

void closeMediaSession(MediaSessionHandle session)
{
    // With nothing to return there is no fallback to name, so closing a null session just does
    // nothing.
    if (const MediaEngine* e = engineFor(session))
        e->closeMediaSession(session);
}

// Asking this performs the load if it has not happened yet, so the first call can be slow. True
// says that the module is there, not that a given file can be opened.
bool canOpenMovieStreams() { return mediaEngine() != nullptr; }

MovieStreamHandle openMovieStream(const std::string& path)
{
    const MediaEngine* e = mediaEngine();
    return e ? e->openMovieStream(path) : nullptr;
}

void closeMovieStream(MovieStreamHandle movie)
{
    if (const MediaEngine* e = engineFor(movie))
        e->closeMovieStream(movie);
}

int32_t getMovieStreamWidth(MovieStreamHandle movie)
{
    return answer<&MediaEngine::getMovieStreamWidth>(movie, 0);
}

int32_t getMovieStreamHeight(MovieStreamHandle movie)
{
    return answer<&MediaEngine::getMovieStreamHeight>(movie, 0);
}

double getMovieStreamFrameRate(MovieStreamHandle movie)
{
    return answer<&MediaEngine::getMovieStreamFrameRate>(movie, 0.0);
}

double getMovieStreamDuration(MovieStreamHandle movie)
{
    return answer<&MediaEngine::getMovieStreamDuration>(movie, 0.0);
}

bool runMovieStream(MovieStreamHandle movie)
{
    return answer<&MediaEngine::runMovieStream>(movie, false);
}

bool stopMovieStream(MovieStreamHandle movie)
{
    return answer<&MediaEngine::stopMovieStream>(movie, false);
}

bool isMovieStreamRunning(MovieStreamHandle movie)
{
    return answer<&MediaEngine::isMovieStreamRunning>(movie, false);
}

bool seekMovieStream(MovieStreamHandle movie, int64_t time)
{
    return answer<&MediaEngine::seekMovieStream>(movie, false, time);
}

int64_t getMovieStreamTime(MovieStreamHandle movie)
{
    return answer<&MediaEngine::getMovieStreamTime>(movie, 0);
}

MovieFrameResult takeDueMovieFrame(MovieStreamHandle movie)
{
    // A null movie never has a frame due, so a caller polling it simply goes on waiting.
    return answer<&MediaEngine::takeDueMovieFrame>(movie, MovieFrameResult::NotDue);
}

bool decodeMovieStill(MovieStreamHandle movie, int64_t time)
{
    return answer<&MediaEngine::decodeMovieStill>(movie, false, time);
}

bool hasMovieFrame(MovieStreamHandle movie)
{
    return answer<&MediaEngine::hasMovieFrame>(movie, false);
}

bool drawMovieFrame(
    MovieStreamHandle movie, DeviceContext& target, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The target is forwarded as a reference, so the module draws into the caller's own context
    // and no copy is made.
    return answer<&MediaEngine::drawMovieFrame>(movie, false, target, x, y, width, height);
}

bool setMovieStreamVolume(MovieStreamHandle movie, int32_t hundredthsDb)
{
    return answer<&MediaEngine::setMovieStreamVolume>(movie, false, hundredthsDb);
}

MovieWriterHandle createMovieWriter(
    FileHandle file, int32_t width, int32_t height, const MovieCompression& settings)
{
    // With an engine the file goes on to the module and is not touched here; the close below is
    // reached only without one.
    if (const MediaEngine* e = mediaEngine())
        return e->createMovieWriter(file, width, height, settings);
    // The file was handed over: it is closed whatever happens.
    if (file != kNoFile)
        closeFile(file);
    return nullptr;
}

bool addMovieWriterFrame(MovieWriterHandle writer, const uint32_t* pixels, int32_t rowPixels)
{
    return answer<&MediaEngine::addMovieWriterFrame>(writer, false, pixels, rowPixels);
}

int32_t getMovieWriterFrameCount(MovieWriterHandle writer)
{
    return answer<&MediaEngine::getMovieWriterFrameCount>(writer, 0);
}

int32_t getMovieWriterLastFrameSize(MovieWriterHandle writer)
{
    return answer<&MediaEngine::getMovieWriterLastFrameSize>(writer, 0);
}

bool finishMovieWriter(MovieWriterHandle writer, int& error)
{
    // Written out instead of using answer(), because a null writer must also set the error, which
    // a fallback value alone could not do.
    if (const MediaEngine* e = engineFor(writer))
        return e->finishMovieWriter(writer, error);
    // A null writer counts as an invalid argument, so the caller finds a reason in error whenever
    // false comes from here.
    error = EINVAL;
    return false;
}

void discardMovieWriter(MovieWriterHandle writer)
{
    if (const MediaEngine* e = engineFor(writer))
        e->discardMovieWriter(writer);
}

bool decodeQuickDrawPicture(
    const uint8_t* data, size_t size, int32_t& width, int32_t& height, std::vector<uint32_t>& pixels)
{
    const MediaEngine* e = mediaEngine();
    // Without an engine the decode is skipped and width, height and pixels keep what the caller
    // had in them.
    return e && e->decodeQuickDrawPicture(data, size, width, height, pixels);
}

}
