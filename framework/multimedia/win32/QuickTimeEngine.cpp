/*
 * Plays movies and sounds through the platform's movie streams and media sessions. A movie is
 * opened, given a window or a device and a rectangle, played, and then driven by repeated task
 * calls, which take the frame that is due and draw it. A window is drawn into directly; a device
 * gets copies of a natural-size memory picture. Playing and drawing need a successful qt6Start,
 * while stopping and closing do not. Sounds are separate objects that work without qt6Start; a
 * session callback sets their ready and ended flags under a mutex.
 */
#include "multimedia/win32/QuickTimeEngine.h"

#include <algorithm>
#include <condition_variable>
#include <cmath>
#include <mutex>

#include "core/KFileReference.h"
#include "core/KPath.h"
#include "graphics/KImage.h"
#include "multimedia/win32/EngineRefusal.h"
#include "platform/Bitmap.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/MediaSession.h"
#include "platform/QuickDrawPicture.h"

using namespace platform;

namespace {

bool availabilityProbed = false;
bool availabilityResult = false;
bool started = false;

// The toolbox's time scale: movie times are in 1/600 s.
constexpr int64_t kTimeScale = 600;

// A movie time in the streams' 100 ns units.
int64_t streamTime(int64_t time)
{
    // Multiplying first keeps the fraction: time 1 gives 16666, where dividing first would give 0.
    // Time 300, half a second, gives 5000000.
    return time * 10'000'000 / kTimeScale;
}
constexpr uint32_t kBlitPeriod = 40;

// Our movie streams stand in for the toolbox; it starts unless a test
// refuses it, which reaches the paths of a computer without it.
int32_t initializeToolbox(int32_t)
{
    return isMediaEngineRefused(KMediaEngine::QuickTime) ? -2093 : 0;
}

// A box holds left, top, right, bottom: {10, 20, 330, 260} is 320 wide and 240 high.
int32_t width(const int32_t* box)
{
    return box[2] - box[0];
}

int32_t height(const int32_t* box)
{
    return box[3] - box[1];
}

int64_t movieDuration(MovieStreamHandle movie)
{
    // Seconds to movie time, rounded: 2.5 s gives 1500.
    return std::llround(getMovieStreamDuration(movie) * kTimeScale);
}

// Frees what play made for the target; the window and device context
// themselves are the caller's.
void releaseTarget(qt6MovieRecord* r)
{
    // In device mode offscreenWorld is only a second pointer to offscreenDC; the comparison keeps
    // it from being deleted twice.
    if (r->offscreenWorld && r->offscreenWorld != r->offscreenDC)
        delete r->offscreenWorld;
    r->offscreenWorld = nullptr;
    if (r->offscreenDC) {
        // The bitmap must be out of the device before it is deleted below.
        r->offscreenDC->selectBitmap(nullptr);
        delete r->offscreenDC;
        r->offscreenDC = nullptr;
    }
    delete r->offscreenBitmap;
    r->offscreenBitmap = nullptr;
}

// Window mode: the window's device. Device mode: a memory device holding a
// natural-size picture like the target's. False when there is nothing to
// draw into.
bool prepareTarget(qt6MovieRecord* r)
{
    // Playing again without a stop would otherwise leak the previous target.
    releaseTarget(r);
    if (r->window) {
        r->offscreenWorld = DeviceContext::createForWindow(r->window).release();
        return r->offscreenWorld != nullptr;
    }
    // With neither window nor device the movie still runs; offscreenWorld stays null and drawTaken
    // draws nothing.
    if (!r->targetDC)
        return true;
    BitmapInfoHeader header;
    // At least one pixel each way, so that a movie without a picture size still gets a valid
    // bitmap. The negative height means rows run from the top down.
    header.width = std::max(1, width(r->movieBox));
    header.height = -std::max(1, height(r->movieBox));
    header.bitCount = 32;
    void* bits = nullptr;
    r->offscreenBitmap = Bitmap::createDIBSection(header, &bits).release();
    r->offscreenDC = DeviceContext::createMemory().release();
    if (!r->offscreenBitmap || !r->offscreenDC || !r->offscreenDC->selectBitmap(r->offscreenBitmap)) {
        // Frees whichever of the two was made.
        releaseTarget(r);
        return false;
    }
    r->offscreenWorld = r->offscreenDC;
    return true;
}

// Play and resume differ only in the seek to 0. The target is prepared before the stream runs, so
// a failure here leaves the stream as it was.
bool startPlaying(qt6MovieRecord* r, bool fromBeginning)
{
    if (!started || !r || !r->movie)
        return false;
    if (!prepareTarget(r))
        return false;
    if (fromBeginning)
        seekMovieStream(r->movie, 0);
    r->controller = 1;
    runMovieStream(r->movie);
    r->playing = 1;
    // The first timed copy to a device therefore waits a full blit period.
    r->lastBlitTicks = tickCount();
    return true;
}

// Window mode draws the frame at the destination; device mode at natural
// size, stretched to the target by the task's copy.
void drawTaken(qt6MovieRecord* r)
{
    if (!r->offscreenWorld)
        return;
    const int32_t* box = r->window ? r->destination : r->movieBox;
    drawMovieFrame(r->movie, *r->offscreenWorld, box[0], box[1], width(box), height(box));
}

// The still at a movie time, drawn stretched; a playing movie goes on where
// it was.
bool drawStill(qt6MovieRecord* r, DeviceContext* dc, const Rect& rect, int64_t time)
{
    if (!started || !r || !r->movie || !dc)
        return false;
    // Decoding a still moves the stream, so its state and position are noted first.
    const bool wasRunning = isMovieStreamRunning(r->movie);
    const int64_t resumeAt = getMovieStreamTime(r->movie);
    bool ok = decodeMovieStill(r->movie, streamTime(time));
    if (ok) {
        // The device belongs to the caller, so its stretch mode is put back after the drawing.
        int old = dc->setStretchMode(kHalftone);
        ok = drawMovieFrame(r->movie, *dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        dc->setStretchMode(old);
    }
    // Also done when decoding failed. Only a stopped stream that already stood at the still's time
    // needs no seek back.
    if (wasRunning || resumeAt != streamTime(time)) {
        seekMovieStream(r->movie, resumeAt);
        if (wasRunning)
            runMovieStream(r->movie);
    }
    return ok;
}

}

bool qt6IsAvailable()
{
    if (started)
        return true;
    // The first answer holds for the rest of the process. A refusal set afterwards shows in
    // qt6Start, which asks the toolbox again.
    if (availabilityProbed)
        return availabilityResult;
    int32_t result = initializeToolbox(2);
    if (result != 0)
        result = initializeToolbox(0);
    availabilityResult = result == 0;
    availabilityProbed = true;
    return availabilityResult;
}

bool qt6Start()
{
    if (started)
        return true;
    if (!qt6IsAvailable())
        return false;
    int32_t result = initializeToolbox(2);
    if (result != 0)
        result = initializeToolbox(0);
    // From here on picture files are read by qt6ImportPICTFile.
    if (result == 0)
        pictReaderHook = &qt6ImportPICTFile;
    started = result == 0;
    return started;
}

void qt6Stop()
{
    // Only the flag falls; open movies keep their streams until they are closed.
    started = false;
}

bool qt6IsStarted()
{
    return started;
}

// Every window's device draws into its backing image: a window needs no
// port of its own.
void qt6AttachWindow(WindowHandle) { }

void qt6DetachWindow(WindowHandle) { }

void qt6ImportPICTFile(KImage& image, const KFileReference& file)
{
    // A PICT file begins with 512 bytes that are not part of the picture data.
    constexpr int64_t kHeaderSize = 512;
    // Pictures past this are refused rather than read whole.
    constexpr int64_t kLargestPicture = int64_t(256) << 20;
    const KString path = file.getPath().getAsNativeString(1);
    FileHandle handle {};
    if (!path.getText() || openFile(path.getText(), FileAccess::Read, handle) != 0)
        return;
    int64_t size = 0;
    std::vector<uint8_t> picture;
    // The size is checked before the subtraction is used, so the length given to resize is
    // positive and bounded.
    bool read = getFileSize(handle, size) == 0 && size > kHeaderSize && size - kHeaderSize <= kLargestPicture
        && seekFile(handle, kHeaderSize) == 0;
    if (read) {
        picture.resize(size_t(size - kHeaderSize));
        size_t done = 0;
        // A short read counts as a failure.
        read = readFile(handle, picture.data(), picture.size(), done) == 0 && done == picture.size();
    }
    closeFile(handle);
    // An unreadable file leaves the image as it was, whereas data that cannot be decoded empties
    // it to 0 by 0 below.
    if (!read)
        return;
    int32_t w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (!decodeQuickDrawPicture(picture.data(), picture.size(), w, h, pixels)) {
        image.disposeNativeImage();
        image.setSize(KGraphicSize(0, 0));
        return;
    }
    image.create(KGraphicSize(int16_t(w), int16_t(h)));
    if (DeviceContext* dc = image.getNativeImage() ? image.getNativeImage()->dc : nullptr) {
        BitmapInfoHeader header;
        header.width = w;
        // Negative because the decoded rows run from the top down.
        header.height = -h;
        header.bitCount = 32;
        dc->setStretchMode(kHalftone);
        dc->stretchDIBits(0, 0, w, h, 0, 0, w, h, pixels.data(), &header, kSrcCopy);
    }
}

size_t qt6GetMovieRecordSize()
{
    return sizeof(qt6MovieRecord);
}

bool qt6OpenMovie(qt6MovieRecord* r, const char* path)
{
    if (!started || !r || !path)
        return false;
    MovieStreamHandle movie = openMovieStream(path);
    if (!movie)
        return false;
    // Expects a record without an open movie, since the handle is replaced. A failed open leaves
    // the record unchanged.
    r->movie = movie;
    r->movieBox[0] = 0;
    r->movieBox[1] = 0;
    r->movieBox[2] = getMovieStreamWidth(movie);
    r->movieBox[3] = getMovieStreamHeight(movie);
    return true;
}

void qt6GetMovieBox(qt6MovieRecord* r, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    // The four results stay untouched on this path, so the caller should set them beforehand.
    if (!started || !r)
        return;
    left = r->movieBox[0];
    top = r->movieBox[1];
    right = r->movieBox[2];
    bottom = r->movieBox[3];
}

void qt6SetMovieWindow(qt6MovieRecord* r, WindowHandle window)
{
    if (!r)
        return;
    // Window and device exclude each other: setting one clears the other. The drawing device for
    // the new target is made by the next play or resume.
    r->window = window;
    r->targetDC = nullptr;
}

void qt6SetMovieDC(qt6MovieRecord* r, DeviceContext* dc)
{
    if (!r)
        return;
    r->targetDC = dc;
    r->window = nullptr;
}

void qt6SetMovieRect(qt6MovieRecord* r, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!r)
        return;
    // The next frame lands there, playing or not.
    r->destination[0] = left;
    r->destination[1] = top;
    r->destination[2] = right;
    r->destination[3] = bottom;
}

bool qt6PlayMovie(qt6MovieRecord* r)
{
    return startPlaying(r, true);
}

bool qt6ResumeMovie(qt6MovieRecord* r)
{
    return startPlaying(r, false);
}

// The answer is true in every case; whether the movie has ended is told by qt6IsMovieDone.
bool qt6MovieTask(qt6MovieRecord* r, int16_t)
{
    if (!started || !r || !r->movie)
        return true;
    bool ended = false;
    switch (takeDueMovieFrame(r->movie)) {
    case MovieFrameResult::Frame:
        drawTaken(r);
        break;
    case MovieFrameResult::Ended:
        // Done: the stream stops where it ended.
        stopMovieStream(r->movie);
        ended = true;
        break;
    case MovieFrameResult::NotDue:
        break;
    }
    // Reached even when no frame was due, so a picture drawn during the wait still gets copied
    // later. With the last copy at tick 1000, tick 1040 is too early and 1041 copies.
    if (!r->window && r->targetDC && r->offscreenDC) {
        const uint32_t now = tickCount();
        // The end shows the last picture, however soon after the last copy.
        if (ended || now - r->lastBlitTicks > kBlitPeriod) {
            int old = r->targetDC->setStretchMode(kColorOnColor);
            r->targetDC->stretchBlt(r->destination[0], r->destination[1], width(r->destination),
                                    height(r->destination), *r->offscreenDC, 0, 0, width(r->movieBox),
                                    height(r->movieBox), kSrcCopy);
            r->targetDC->setStretchMode(old);
            r->lastBlitTicks = now;
        }
    }
    return true;
}

bool qt6IsMovieDone(qt6MovieRecord* r)
{
    if (!started || !r)
        return true;
    // A record without a movie is done; the playing flag is brought into line with the stream.
    const bool done = !r->movie || !isMovieStreamRunning(r->movie);
    r->playing = !done;
    return done;
}

// Stopping and closing release what the record holds even after the
// engine stopped, so that nothing outlives its medium.
void qt6StopMovie(qt6MovieRecord* r)
{
    if (!r)
        return;
    stopMovieStream(r->movie);
    r->playing = 0;
    r->controller = 0;
    // The next play or resume builds the target anew.
    releaseTarget(r);
}

void qt6RewindMovie(qt6MovieRecord* r)
{
    if (started && r && r->movie)
        seekMovieStream(r->movie, 0);
}

void qt6GoToEndOfMovie(qt6MovieRecord* r)
{
    if (started && r && r->movie)
        seekMovieStream(r->movie, streamTime(movieDuration(r->movie)));
}

int32_t qt6VolumeLevel(double v)
{
    // Clamped, then cut to a whole step: 0.5 gives 128, 0.999 gives 255, and only 1.0 gives 256.
    return static_cast<int32_t>(std::clamp(v, 0.0, 1.0) * 256.0);
}

void qt6SetMovieVolume(qt6MovieRecord* r, double v)
{
    if (!started || !r || !r->movie)
        return;
    const int32_t level = qt6VolumeLevel(v);
    // The stream takes hundredths of a decibel: silence is its floor.
    const int32_t db = level == 0 ? -10000 : static_cast<int32_t>(std::lround(2000.0 * std::log10(level / 256.0)));
    setMovieStreamVolume(r->movie, std::max(db, -10000));
}

int32_t qt6GetFrameCount(qt6MovieRecord* r)
{
    if (!started || !r || !r->movie)
        return -1;
    // Rounded, not cut: 2 s at 29.97 frames a second is 59.94, hence 60 frames.
    return static_cast<int32_t>(std::llround(getMovieStreamDuration(r->movie) * getMovieStreamFrameRate(r->movie)));
}

int32_t qt6MovieFrameInterval(qt6MovieRecord* r)
{
    if (!r || !r->movie)
        return 20;
    const double rate = getMovieStreamFrameRate(r->movie);
    // Milliseconds between frames: 30 frames a second gives 33, and 10 would give 100 but is held
    // to 40. An unknown rate is taken as 25.
    return std::clamp(static_cast<int32_t>(1000.0 / (rate > 0 ? rate : 25.0)), 5, 40);
}

double qt6GetMovieDuration()
{
    return 0.0;
}

double qt6GetMovieValue()
{
    return 0.0;
}

int64_t qt6FrameTime(int32_t frame, int64_t duration, int32_t frames)
{
    if (frames == 0 || frame < 1)
        return 0;
    // Frames count from 1 and the division is whole: 1000 units over 30 frames is 33 each, so
    // frame 30 lies at 957. Frames below 1 and an empty count give the start.
    return (frame - 1) * (duration / frames);
}

bool qt6DrawMoviePoster(qt6MovieRecord* r, DeviceContext* dc, const Rect& rect)
{
    // The poster is the first frame.
    return drawStill(r, dc, rect, 0);
}

bool qt6DrawMovieFrame(qt6MovieRecord* r, DeviceContext* dc, const Rect& rect, int32_t frame)
{
    if (!started || !r || !r->movie)
        return false;
    return drawStill(r, dc, rect, qt6FrameTime(frame, movieDuration(r->movie), std::max(0, qt6GetFrameCount(r))));
}

bool qt6DrawFirstFrame(qt6MovieRecord* r, DeviceContext* dc, const Rect& rect)
{
    return drawStill(r, dc, rect, 0);
}

void qt6CloseMovie(qt6MovieRecord* r)
{
    if (!r)
        return;
    // Stopped first, so the target is released before the stream goes. The handle is then cleared,
    // so later calls find no movie.
    qt6StopMovie(r);
    closeMovieStream(r->movie);
    r->movie = nullptr;
}

// The sound fallback: a session that plays a file's sound.
struct qt6Sound {
    MediaSessionHandle session = nullptr;
    // Guards ready, readyStatus and ended, which the session's callback writes. Volume and balance
    // are used outside it.
    std::mutex mutex;
    std::condition_variable changed;
    bool ready = false;
    int32_t readyStatus = 0;
    bool ended = false;
    double volume = 1.0;
    double balance = 0.0;
};

namespace {

void onSoundEvent(void* context, MediaSessionEvent event, int32_t status)
{
    auto* s = static_cast<qt6Sound*>(context);
    {
        std::lock_guard lock(s->mutex);
        if (event == MediaSessionEvent::Ready) {
            s->ready = true;
            // Stored under the same lock as ready, so the waiting open reads the status that
            // belongs to it.
            s->readyStatus = status;
        } else if (event == MediaSessionEvent::Ended) {
            s->ended = true;
        }
    }
    s->changed.notify_all();
}

void applySoundLevels(qt6Sound* s)
{
    // The volume is cut to steps of 1/256, like a movie's: 0.8 becomes 204/256.
    const float v = static_cast<float>(static_cast<int32_t>(s->volume * 256.0) / 256.0);
    const float b = static_cast<float>(s->balance);
    // Balance only ever lowers one side: 0.25 leaves the first at three quarters and the second
    // full, and a negative balance does the reverse.
    float sides[2] = {v * (b > 0 ? 1.0f - b : 1.0f), v * (b < 0 ? 1.0f + b : 1.0f)};
    setMediaSessionVolumes(s->session, sides, 2);
}

}

qt6SoundHandle qt6SoundOpen(const char* path)
{
    if (!path || isMediaEngineRefused(KMediaEngine::QuickTime))
        return nullptr;
    MediaSessionHandle session = openMediaSession(path);
    if (!session)
        return nullptr;
    bool hasAudio = false;
    for (MediaStreamType t : getMediaSessionStreams(session))
        hasAudio |= t == MediaStreamType::Audio;
    // Made before the checks so that qt6SoundClose can clear up session and object together on
    // every failure.
    auto* s = new qt6Sound();
    s->session = session;
    if (!hasAudio || !prepareMediaSession(session, &onSoundEvent, s)) {
        qt6SoundClose(s);
        return nullptr;
    }
    std::unique_lock lock(s->mutex);
    // Blocks the caller until the session reports ready, with no time limit. The condition also
    // covers a report that came before the wait began.
    s->changed.wait(lock, [&] { return s->ready; });
    const bool ok = s->readyStatus >= 0;
    // Closing deletes the object and its mutex, so the lock must be let go before that.
    lock.unlock();
    if (!ok) {
        qt6SoundClose(s);
        return nullptr;
    }
    return s;
}

void qt6SoundClose(qt6SoundHandle s)
{
    if (!s)
        return;
    // The session holds the object as its callback context, so it is closed before the object is
    // deleted.
    closeMediaSession(s->session);
    delete s;
}

void qt6SoundPlay(qt6SoundHandle s)
{
    if (!s)
        return;
    {
        std::lock_guard lock(s->mutex);
        // Cleared before the restart; otherwise the end of the previous run would make the new one
        // look finished.
        s->ended = false;
    }
    stopMediaSession(s->session);
    startMediaSession(s->session);
}

void qt6SoundStop(qt6SoundHandle s)
{
    if (s)
        pauseMediaSession(s->session);
}

void qt6SoundPause(qt6SoundHandle s)
{
    if (s)
        pauseMediaSession(s->session);
}

void qt6SoundResume(qt6SoundHandle s)
{
    if (s)
        startMediaSession(s->session);
}

void qt6SoundSetVolume(qt6SoundHandle s, double v)
{
    if (!s)
        return;
    // Both levels are kept, so changing one reapplies the other unchanged.
    s->volume = v;
    applySoundLevels(s);
}

void qt6SoundSetBalance(qt6SoundHandle s, double b)
{
    if (!s)
        return;
    s->balance = b;
    applySoundLevels(s);
}

double qt6SoundGetDuration(qt6SoundHandle s)
{
    if (!s)
        return 10000.0;
    // Rounded to the movie time scale: 3.3339 s becomes 2000/600, about 3.3333.
    return static_cast<double>(std::llround(getMediaSessionDuration(s->session) * kTimeScale)) / kTimeScale;
}

double qt6SoundGetPosition(qt6SoundHandle s)
{
    return s ? getMediaSessionPosition(s->session) : 0.0;
}

bool qt6SoundIsDone(qt6SoundHandle s)
{
    if (!s)
        return true;
    std::lock_guard lock(s->mutex);
    // Only the session's own end sets this; a stopped or paused sound is not done.
    return s->ended;
}

// The session plays on by itself.
void qt6SoundTask(qt6SoundHandle) { }
