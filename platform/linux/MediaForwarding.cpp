#include "platform/linux/MediaEngine.h"

#include <cerrno>

// The platform's media calls, answered by the media module. Only a call that
// makes something (a session, a movie, a writer, a picture) loads it; a call
// on a handle has the module loaded already, and a null handle is answered
// here as the module answers it.
namespace platform {

namespace {

    template <typename Handle> const MediaEngine* engineFor(Handle handle)
    {
        return handle ? mediaEngine() : nullptr;
    }

}

MediaSessionHandle openMediaSession(const std::string& path)
{
    const MediaEngine* e = mediaEngine();
    return e ? e->openMediaSession(path) : nullptr;
}

std::vector<MediaStreamType> getMediaSessionStreams(MediaSessionHandle session)
{
    const MediaEngine* e = engineFor(session);
    return e ? e->getMediaSessionStreams(session) : std::vector<MediaStreamType> {};
}

double getMediaSessionDuration(MediaSessionHandle session)
{
    const MediaEngine* e = engineFor(session);
    return e ? e->getMediaSessionDuration(session) : 0.0;
}

bool prepareMediaSession(MediaSessionHandle session, MediaSessionCallback callback, void* context)
{
    const MediaEngine* e = engineFor(session);
    return e && e->prepareMediaSession(session, callback, context);
}

bool startMediaSession(MediaSessionHandle session)
{
    const MediaEngine* e = engineFor(session);
    return e && e->startMediaSession(session);
}

bool pauseMediaSession(MediaSessionHandle session)
{
    const MediaEngine* e = engineFor(session);
    return e && e->pauseMediaSession(session);
}

bool stopMediaSession(MediaSessionHandle session)
{
    const MediaEngine* e = engineFor(session);
    return e && e->stopMediaSession(session);
}

bool seekMediaSession(MediaSessionHandle session, double seconds)
{
    const MediaEngine* e = engineFor(session);
    return e && e->seekMediaSession(session, seconds);
}

double getMediaSessionPosition(MediaSessionHandle session)
{
    const MediaEngine* e = engineFor(session);
    return e ? e->getMediaSessionPosition(session) : 0.0;
}

uint32_t getMediaSessionChannelCount(MediaSessionHandle session)
{
    const MediaEngine* e = engineFor(session);
    return e ? e->getMediaSessionChannelCount(session) : 0;
}

bool setMediaSessionVolumes(MediaSessionHandle session, const float* volumes, uint32_t count)
{
    const MediaEngine* e = engineFor(session);
    return e && e->setMediaSessionVolumes(session, volumes, count);
}

void closeMediaSession(MediaSessionHandle session)
{
    if (const MediaEngine* e = engineFor(session))
        e->closeMediaSession(session);
}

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
    const MediaEngine* e = engineFor(movie);
    return e ? e->getMovieStreamWidth(movie) : 0;
}

int32_t getMovieStreamHeight(MovieStreamHandle movie)
{
    const MediaEngine* e = engineFor(movie);
    return e ? e->getMovieStreamHeight(movie) : 0;
}

double getMovieStreamFrameRate(MovieStreamHandle movie)
{
    const MediaEngine* e = engineFor(movie);
    return e ? e->getMovieStreamFrameRate(movie) : 0.0;
}

double getMovieStreamDuration(MovieStreamHandle movie)
{
    const MediaEngine* e = engineFor(movie);
    return e ? e->getMovieStreamDuration(movie) : 0.0;
}

bool runMovieStream(MovieStreamHandle movie)
{
    const MediaEngine* e = engineFor(movie);
    return e && e->runMovieStream(movie);
}

bool stopMovieStream(MovieStreamHandle movie)
{
    const MediaEngine* e = engineFor(movie);
    return e && e->stopMovieStream(movie);
}

bool isMovieStreamRunning(MovieStreamHandle movie)
{
    const MediaEngine* e = engineFor(movie);
    return e && e->isMovieStreamRunning(movie);
}

bool seekMovieStream(MovieStreamHandle movie, int64_t time)
{
    const MediaEngine* e = engineFor(movie);
    return e && e->seekMovieStream(movie, time);
}

int64_t getMovieStreamTime(MovieStreamHandle movie)
{
    const MediaEngine* e = engineFor(movie);
    return e ? e->getMovieStreamTime(movie) : 0;
}

MovieFrameResult takeDueMovieFrame(MovieStreamHandle movie)
{
    const MediaEngine* e = engineFor(movie);
    return e ? e->takeDueMovieFrame(movie) : MovieFrameResult::NotDue;
}

bool decodeMovieStill(MovieStreamHandle movie, int64_t time)
{
    const MediaEngine* e = engineFor(movie);
    return e && e->decodeMovieStill(movie, time);
}

bool hasMovieFrame(MovieStreamHandle movie)
{
    const MediaEngine* e = engineFor(movie);
    return e && e->hasMovieFrame(movie);
}

bool drawMovieFrame(
    MovieStreamHandle movie, DeviceContext& target, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const MediaEngine* e = engineFor(movie);
    return e && e->drawMovieFrame(movie, target, x, y, width, height);
}

bool setMovieStreamVolume(MovieStreamHandle movie, int32_t hundredthsDb)
{
    const MediaEngine* e = engineFor(movie);
    return e && e->setMovieStreamVolume(movie, hundredthsDb);
}

MovieWriterHandle createMovieWriter(
    FileHandle file, int32_t width, int32_t height, const MovieCompression& settings)
{
    if (const MediaEngine* e = mediaEngine())
        return e->createMovieWriter(file, width, height, settings);
    // The file was handed over: it is closed whatever happens.
    if (file != kNoFile)
        closeFile(file);
    return nullptr;
}

bool addMovieWriterFrame(MovieWriterHandle writer, const uint32_t* pixels, int32_t rowPixels)
{
    const MediaEngine* e = engineFor(writer);
    return e && e->addMovieWriterFrame(writer, pixels, rowPixels);
}

int32_t getMovieWriterFrameCount(MovieWriterHandle writer)
{
    const MediaEngine* e = engineFor(writer);
    return e ? e->getMovieWriterFrameCount(writer) : 0;
}

int32_t getMovieWriterLastFrameSize(MovieWriterHandle writer)
{
    const MediaEngine* e = engineFor(writer);
    return e ? e->getMovieWriterLastFrameSize(writer) : 0;
}

bool finishMovieWriter(MovieWriterHandle writer, int& error)
{
    if (const MediaEngine* e = engineFor(writer))
        return e->finishMovieWriter(writer, error);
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
    return e && e->decodeQuickDrawPicture(data, size, width, height, pixels);
}

}
