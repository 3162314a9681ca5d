#include "multimedia/KMovie.h"

#include "core/KError.h"
#include "core/KMemory.h"
#include "core/KPath.h"
#include "graphics/NativeDeviceWin32.h"
#include "kernel/KNativeOS.h"
#include "multimedia/KMovieSupport.h"
#include "multimedia/win32/StreamMovieEngine.h"

K_DEFINE_CLASS(KMovie)

namespace {

uint32_t openMovieEngines()
{
    return KMovieSupport::hasMovieSupport() ? KMovieSupport::getMovieSupport().getOpenEngines() : 0;
}

}

KMovie::KMovie()
{
    if (!isOnHeap())
        reportError(3, "KMovie::KMovie()");
}

KMovie::KMovie(const KMovie& M)
    : KAbstractMedia()
    , bounds(M.bounds)
{
    if (M.targetDevice.hasObject())
        targetDevice = M.targetDevice;
    copySettings(const_cast<KMovie&>(M));
}

KMovie& KMovie::operator=(const KMovie& M)
{
    if (this == &M)
        return *this;
    bounds = M.bounds;
    if (M.targetDevice.hasObject())
        targetDevice = M.targetDevice;
    copySettings(const_cast<KMovie&>(M));
    return *this;
}

KMovie::~KMovie()
{
    KMovie::release();
}

uint32_t KMovie::getEngineKind() const
{
    auto* r = static_cast<const StreamMovieRecord*>(getNativeHandle());
    return r ? r->engineKind : 0;
}

KGraphicDevice& KMovie::getTargetDevice() const
{
    return targetDevice.getObject();
}

double KMovie::getDuration()
{
    return 0.0;
}

void KMovie::setVolume(double V)
{
    if (!isLoadedOnEngine() || !hasTargetDevice())
        return;
    if (getEngineKind() == kStreamRecord)
        streamMovieSetVolume(static_cast<StreamMovieRecord*>(getNativeHandle()), V);
}

void KMovie::setPan(double) { }

void KMovie::release()
{
    unload();
}

void KMovie::createFromFile(const KDiskObjectReference& File)
{
    release();
    file = KFileReference(File);
}

void KMovie::load()
{
    if (isLoadedOnEngine())
        return;
    const uint32_t open = openMovieEngines();
    // The movie toolbox (engine 1) would take MOV files first; it is not part
    // of this program, so every kind goes to the stream engine.
    if (open & KMovieSupport::StreamEngine) {
        auto* r = static_cast<StreamMovieRecord*>(KMemory::allocate(sizeof(StreamMovieRecord), true));
        if (!r)
            return;
        const KString path = file.getPath().getAsNativeString(0);
        if (streamMovieOpen(r, path.getText())) {
            int32_t left, top, right, bottom;
            streamMovieGetSourceRect(r, left, top, right, bottom);
            naturalSize = KGraphicSize(static_cast<int16_t>(right - left), static_cast<int16_t>(bottom - top));
            r->engineKind = kStreamRecord;
            setNativeHandle(r);
            // The manager passes by as often as frames fall due.
            setUpdateInterval(streamMovieFrameInterval(r));
        } else {
            streamMovieClose(r);
            KMemory::dispose(r);
        }
    }
    if (!isLoadedOnEngine())
        return;
    KAbstractMedia::load();
}

void KMovie::unload()
{
    if (isLoadedOnEngine()) {
        auto* r = static_cast<StreamMovieRecord*>(getNativeHandle());
        if (r->engineKind == kStreamRecord)
            streamMovieClose(r);
        KMemory::dispose(r);
        setNativeHandle(nullptr);
    }
    KAbstractMedia::unload();
}

void KMovie::play()
{
    if (!isLoadedOnEngine() || !hasTargetDevice())
        return;
    if (getEngineKind() == kStreamRecord) {
        auto* r = static_cast<StreamMovieRecord*>(getNativeHandle());
        platform::Rect rect;
        bounds.getNativeRect(rect);
        streamMovieSetTargetDC(r, getHDCWin32(getTargetDevice()));
        streamMovieSetRect(r, rect);
        streamMoviePlay(r);
        // The first frame is due at once; it need not wait for the manager.
        streamMovieUpdate(r);
    }
    KAbstractMedia::play();
}

void KMovie::restart()
{
    if (isLoadedOnEngine() && hasTargetDevice() && getEngineKind() == kStreamRecord)
        streamMovieRestart(static_cast<StreamMovieRecord*>(getNativeHandle()));
    KAbstractMedia::restart();
}

void KMovie::stop()
{
    if (isLoadedOnEngine() && hasTargetDevice() && getEngineKind() == kStreamRecord)
        streamMovieStop(static_cast<StreamMovieRecord*>(getNativeHandle()));
    KAbstractMedia::stop();
}

void KMovie::pause()
{
    if (isLoadedOnEngine() && hasTargetDevice() && getEngineKind() == kStreamRecord && isPlaying())
        streamMoviePause(static_cast<StreamMovieRecord*>(getNativeHandle()));
    KAbstractMedia::pause();
}

void KMovie::resume()
{
    if (isLoadedOnEngine() && hasTargetDevice() && getEngineKind() == kStreamRecord && isPaused())
        streamMoviePlay(static_cast<StreamMovieRecord*>(getNativeHandle()));
    KAbstractMedia::resume();
}

bool KMovie::isDonePlaying()
{
    if (!isLoadedOnEngine() || !hasTargetDevice())
        return true;
    return streamMovieIsDone(static_cast<StreamMovieRecord*>(getNativeHandle()));
}

void KMovie::update()
{
    if (isLoadedOnEngine() && getEngineKind() == kStreamRecord)
        streamMovieUpdate(static_cast<StreamMovieRecord*>(getNativeHandle()));
}

void KMovie::setTargetDevice(KGraphicDevice& Dev)
{
    if (isLoadedOnEngine()) {
        knsAlert("void KMovie::setTargetDevice(KGraphicDevice& Dev)", "unload first");
        return;
    }
    clearTargetDevice();
    targetDevice.setObject(Dev);
}

void KMovie::clearTargetDevice()
{
    targetDevice.releaseObject();
}

void KMovie::setBounds(const KGraphicRectangle& R)
{
    bounds = R;
    if (isLoadedOnEngine() && getEngineKind() == kStreamRecord) {
        platform::Rect rect;
        bounds.getNativeRect(rect);
        streamMovieSetRect(static_cast<StreamMovieRecord*>(getNativeHandle()), rect);
    }
}

bool KMovie::drawFrame(KGraphicDevice& Dev, const KGraphicRectangle& R)
{
    if (!isLoadedOnEngine() || getEngineKind() != kStreamRecord)
        return false;
    platform::Rect rect;
    R.getNativeRect(rect);
    return streamMovieDrawFrame(static_cast<StreamMovieRecord*>(getNativeHandle()), getHDCWin32(Dev), &rect);
}

bool KMovie::drawFrameAt(KGraphicDevice&, const KGraphicRectangle&, int32_t)
{
    // Frame numbers are the movie toolbox's; stream records are not drawn.
    return false;
}
