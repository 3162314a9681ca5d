/*
 * Plays a movie file through one of two engines, the movie toolbox or the stream engine, chosen at
 * load. The native handle carries the engine's record: it is null while nothing is loaded, and the
 * engineKind in it steers later calls to the right engine. The usual order is createFromFile,
 * setTargetDevice, load, play, then stop and unload. While the movie plays, KMediaManager calls
 * update and isDonePlaying on its idle passes and restarts or stops the movie at its end. The
 * playing state belongs to the base class, which load, unload and the playback methods call last.
 */
#include "multimedia/KMovie.h"

#include "core/KError.h"
#include "core/KFileType.h"
#include "core/KMemory.h"
#include "core/KPath.h"
#include "graphics/NativeDeviceWin32.h"
#include "kernel/KNativeOS.h"
#include "multimedia/KMovieSupport.h"
#include "multimedia/win32/QuickTimeEngine.h"
#include "multimedia/win32/StreamMovieEngine.h"
#include "ui/KWindow.h"

K_DEFINE_CLASS(KMovie)

namespace {

// A mask of the open engines; 0 without a movie support, so that load then tries none.
uint32_t openMovieEngines()
{
    return KMovieSupport::hasMovieSupport() ? KMovieSupport::getMovieSupport().getOpenEngines() : 0;
}

bool isMovFile(const KFileReference& file)
{
    if (!KFileTypeHandler::hasAssociation(KString("MOV")))
        return false;
    KFileTypeID type = file.getFileTypeID();
    if (type == kNoFileType)
        type = KFileTypeHandler::getFileTypeID(file.getPath().getExtension());
    return type == KFileTypeHandler::getAssociation(KString("MOV")).getFileTypeID();
}

}

KMovie::KMovie()
{
    // Movies have to be made with new; one made elsewhere reports error 3.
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
    // An empty target in M does not clear the one held here.
    if (M.targetDevice.hasObject())
        targetDevice = M.targetDevice;
    copySettings(const_cast<KMovie&>(M));
    return *this;
}

KMovie::~KMovie()
{
    // The record is freed here, since the base destructor can no longer reach KMovie's unload.
    KMovie::release();
}

uint32_t KMovie::getEngineKind() const
{
    // The handle is read as a stream record whichever engine made it, so engineKind must lie at
    // the same offset in both record types.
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

qt6MovieRecord* KMovie::quickTimeRecord() const
{
    return getEngineKind() == kQuickTimeRecord ? static_cast<qt6MovieRecord*>(getNativeHandle()) : nullptr;
}

StreamMovieRecord* KMovie::streamRecord() const
{
    return getEngineKind() == kStreamRecord ? static_cast<StreamMovieRecord*>(getNativeHandle()) : nullptr;
}

bool KMovie::openOnQuickTime()
{
    auto* r = static_cast<qt6MovieRecord*>(KMemory::allocate(qt6GetMovieRecordSize(), true));
    if (!r)
        return false;
    const KString path = file.getPath().getAsNativeString(1);
    // The handle is set only once the open has succeeded; on failure the record is disposed of
    // here and load is free to try the other engine.
    if (!qt6OpenMovie(r, path.getText())) {
        KMemory::dispose(r);
        return false;
    }
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    qt6GetMovieBox(r, left, top, right, bottom);
    naturalSize = KGraphicSize(static_cast<int16_t>(right - left), static_cast<int16_t>(bottom - top));
    r->engineKind = kQuickTimeRecord;
    setNativeHandle(r);
    setUpdateInterval(qt6MovieFrameInterval(r));
    return true;
}

void KMovie::setVolume(double V)
{
    // Nothing is stored here for later, so a volume set before load or without a target does not
    // reach the engine.
    if (!isLoadedOnEngine() || !hasTargetDevice())
        return;
    if (qt6MovieRecord* q = quickTimeRecord())
        qt6SetMovieVolume(q, V);
    else if (getEngineKind() == kStreamRecord)
        streamMovieSetVolume(static_cast<StreamMovieRecord*>(getNativeHandle()), V);
}

void KMovie::setPan(double) { }

void KMovie::release()
{
    unload();
}

void KMovie::createFromFile(const KDiskObjectReference& File)
{
    // The old record has to be closed before the file changes, or load would find the movie still
    // loaded and return at once.
    release();
    file = KFileReference(File);
}

void KMovie::load()
{
    if (isLoadedOnEngine())
        return;
    const uint32_t open = openMovieEngines();
    // With both engines open, a MOV file goes to the movie toolbox first and other files to the
    // stream engine first; the toolbox is the last resort for whatever is still unopened. A MOV
    // file that fails on both is thus tried on the toolbox twice.
    if ((open & KMovieSupport::QuickTimeEngine) && isMovFile(file))
        openOnQuickTime();
    if (!isLoadedOnEngine() && (open & KMovieSupport::StreamEngine)) {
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
            // The record is closed even after a failed open, and disposed of here because no
            // handle owns it.
            streamMovieClose(r);
            KMemory::dispose(r);
        }
    }
    if (!isLoadedOnEngine() && (open & KMovieSupport::QuickTimeEngine))
        openOnQuickTime();
    // Failure is silent: the base load, which registers the movie with the manager, is skipped and
    // getEngineKind stays 0.
    if (!isLoadedOnEngine())
        return;
    KAbstractMedia::load();
}

void KMovie::unload()
{
    if (isLoadedOnEngine()) {
        // The engine lets go of its record before the memory is freed; the null handle then marks
        // the movie as unloaded.
        if (qt6MovieRecord* q = quickTimeRecord())
            qt6CloseMovie(q);
        else if (StreamMovieRecord* r = streamRecord())
            streamMovieClose(r);
        KMemory::dispose(getNativeHandle());
        setNativeHandle(nullptr);
    }
    KAbstractMedia::unload();
}

void KMovie::play()
{
    // Returning here also skips the base call, so the base class is not told of a play that never
    // began.
    if (!isLoadedOnEngine() || !hasTargetDevice())
        return;
    if (qt6MovieRecord* q = quickTimeRecord()) {
        // Target and rectangle are handed over before the start. A window is passed as such,
        // another device by its drawing context.
        if (auto* window = dynamic_cast<KWindow*>(&getTargetDevice()))
            qt6SetMovieWindow(q, window->getNativeWindow());
        else
            qt6SetMovieDC(q, getHDCWin32(getTargetDevice()));
        platform::Rect rect;
        bounds.getNativeRect(rect);
        qt6SetMovieRect(q, rect.left, rect.top, rect.right, rect.bottom);
        qt6PlayMovie(q);
        qt6MovieTask(q, 100);
    } else if (getEngineKind() == kStreamRecord) {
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
    if (isLoadedOnEngine() && hasTargetDevice()) {
        if (qt6MovieRecord* q = quickTimeRecord()) {
            qt6RewindMovie(q);
            qt6PlayMovie(q);
        } else if (StreamMovieRecord* r = streamRecord()) {
            streamMovieRestart(r);
        }
    }
    KAbstractMedia::restart();
}

void KMovie::stop()
{
    // Only the engine part depends on this test; the base class hears of the stop in either case.
    if (isLoadedOnEngine() && hasTargetDevice()) {
        if (qt6MovieRecord* q = quickTimeRecord()) {
            qt6StopMovie(q);
            // The next play starts from the beginning.
            qt6RewindMovie(q);
        } else if (StreamMovieRecord* r = streamRecord()) {
            streamMovieStop(r);
        }
    }
    KAbstractMedia::stop();
}

void KMovie::pause()
{
    // isPlaying is asked ahead of the base call, so it tells the state from before the pause.
    if (isLoadedOnEngine() && hasTargetDevice() && isPlaying()) {
        // A movie toolbox movie pauses by stopping where it is.
        if (qt6MovieRecord* q = quickTimeRecord())
            qt6StopMovie(q);
        else if (StreamMovieRecord* r = streamRecord())
            streamMoviePause(r);
    }
    KAbstractMedia::pause();
}

void KMovie::resume()
{
    if (isLoadedOnEngine() && hasTargetDevice() && isPaused()) {
        // Both engines go on from where the movie paused.
        if (qt6MovieRecord* q = quickTimeRecord())
            qt6ResumeMovie(q);
        else if (StreamMovieRecord* r = streamRecord())
            streamMoviePlay(r);
    }
    KAbstractMedia::resume();
}

bool KMovie::isDonePlaying()
{
    // A movie that cannot play counts as done, so the manager's idle pass does not wait for an end
    // that never comes.
    if (!isLoadedOnEngine() || !hasTargetDevice())
        return true;
    if (qt6MovieRecord* q = quickTimeRecord())
        return qt6IsMovieDone(q);
    return streamMovieIsDone(streamRecord());
}

void KMovie::update()
{
    if (qt6MovieRecord* q = quickTimeRecord())
        qt6MovieTask(q, 100);
    else if (StreamMovieRecord* r = streamRecord())
        streamMovieUpdate(r);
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
    platform::Rect rect;
    bounds.getNativeRect(rect);
    // With nothing loaded both record methods answer null, and the bounds wait for the next play.
    if (qt6MovieRecord* q = quickTimeRecord())
        qt6SetMovieRect(q, rect.left, rect.top, rect.right, rect.bottom);
    else if (StreamMovieRecord* r = streamRecord())
        streamMovieSetRect(r, rect);
}

bool KMovie::drawFrame(KGraphicDevice& Dev, const KGraphicRectangle& R)
{
    platform::Rect rect;
    R.getNativeRect(rect);
    // Draws into Dev, not the target, and so needs a loaded movie but no target device.
    if (qt6MovieRecord* q = quickTimeRecord())
        return qt6DrawMoviePoster(q, getHDCWin32(Dev), rect);
    if (StreamMovieRecord* r = streamRecord())
        return streamMovieDrawFrame(r, getHDCWin32(Dev), &rect);
    return false;
}

bool KMovie::drawFrameAt(KGraphicDevice& Dev, const KGraphicRectangle& R, int32_t Frame)
{
    // Frame numbers are the movie toolbox's; stream records are not drawn.
    qt6MovieRecord* q = quickTimeRecord();
    if (!q)
        return false;
    platform::Rect rect;
    R.getNativeRect(rect);
    return qt6DrawMovieFrame(q, getHDCWin32(Dev), rect, Frame);
}
