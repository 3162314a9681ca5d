/*
 * Plays a movie file inside the element's bounds and shows a still of it when the page is drawn.
 * openMovie makes or refreshes openedMovie; start lets playingMovie refer to that same movie, and
 * poll watches it until it finishes or a fresh press stops it, then ends it and leaves the tape.
 * Drawing opens the movie too, takes one frame into a temporary image and lets both go afterwards.
 * The report of a missing engine and the button query are shared by all movie elements of the
 * program.
 */
#include "app/tape/TumbalMovie.h"

#include "animation/KSpriteSystem.h"
#include "app/tape/Tape.h"
#include "app/tape/TapeMediaFile.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KNativeServicesWin32.h"
#include "multimedia/KMovieSupport.h"

K_DEFINE_CLASS(TumbalMovie)

namespace {

constexpr int16_t kDefaultWidth = 320;
constexpr int16_t kDefaultHeight = 240;

// Set by the first report and kept until resetMissingEngineReport, so a tape with many movies
// raises one alert.
bool missingEngineReported = false;
// Null means the system's own mouse state is asked.
TumbalMovie::ButtonQuery buttonQuery = nullptr;

}

// Centred on the default page: the element learns its page only when it
// is inserted into a tape.
TumbalMovie::TumbalMovie()
{
    setType(kMovie);
    KGraphicRectangle r(128, 128, kDefaultWidth, kDefaultHeight);
    // Replaces the corner given above; only the width and height of that rectangle last.
    r.centerIn(KGraphicRectangle(0, 0, Tape::kDefaultPageWidth, Tape::kDefaultPageHeight));
    setBounds(r);
}

TumbalMovie::TumbalMovie(const TumbalMovie& Other)
    : TapeGraphicObject(Other)
{
    setType(kMovie);
    // Takes over file, stop option and volume. The opened movie and the still are not copied, so
    // the two elements do not share a movie.
    copyFrom(Other);
}

// The playing movie is stopped before its pointer goes. The virtual release methods called from a
// destructor are this class's own, so an override in a derived class does not run here.
TumbalMovie::~TumbalMovie()
{
    if (playingMovie.hasObject()) {
        playingMovie->stop();
        releasePlayingMovie();
    }
    releaseOpenedMovie();
}

void TumbalMovie::copyFrom(const TumbalMovie& Other)
{
    TapeGraphicObject::copyFrom(Other);
    canBeStopped = Other.canBeStopped;
    movieFile = Other.movieFile;
    releasePlayingMovie();
    volume = Other.volume;
}

void TumbalMovie::copyElementFrom(const TapeObject& Other)
{
    if (const auto* other = dynamic_cast<const TumbalMovie*>(&Other))
        copyFrom(*other);
    else
        TapeGraphicObject::copyElementFrom(Other);
}

void TumbalMovie::setFileReference(const KFileReference& R)
{
    // The reference is compared through its != operator; an equal one returns early and leaves an
    // opened movie undisturbed.
    if (!(R != movieFile))
        return;
    movieFile = R;
    if (openedMovie.hasObject()) {
        openedMovie->unload();
        releaseOpenedMovie();
    }
    frameImage.releaseObject();
}

bool TumbalMovie::getPlayingMovie(KMoviePtr& Out) const
{
    // Cleared first, so on false the caller holds no movie left from before.
    Out.releaseObject();
    if (!playingMovie.hasObject())
        return false;
    Out.setObject(playingMovie);
    return true;
}

void TumbalMovie::setPlayingMovie(KMovie& M) { playingMovie = M; }
void TumbalMovie::releasePlayingMovie() { playingMovie.releaseObject(); }
void TumbalMovie::releaseOpenedMovie() { openedMovie.releaseObject(); }

bool TumbalMovie::hasActiveEngine()
{
    // The first test guards the second: the movie layer is asked for its engines only when there
    // is one.
    return KMovieSupport::hasMovieSupport() && KMovieSupport::getMovieSupport().getOpenEngines() != 0;
}

// Only when the movie layer failed to start: a file it cannot play is no
// reason to tell the user that movies cannot play at all.
void TumbalMovie::reportMissingEngine()
{
    // Without the media module neither engine decodes a frame.
    if ((KMovieSupport::hasMovieSupport() && KMovieSupport::getMovieSupport().canPlayMovies())
        || !claimMissingEngineReport())
        return;
    // The claim is tested last in the condition above, so a call made while movies can play does
    // not use up the one report.
    knsAlert(KApplication::translate("Tessuma"), KApplication::translate("QuickTime is not installed!"));
}

void TumbalMovie::resetMissingEngineReport() { missingEngineReported = false; }

bool TumbalMovie::claimMissingEngineReport()
{
    // Test and mark in one step: the first caller gets true and must make the report, later ones
    // get false.
    if (missingEngineReported)
        return false;
    missingEngineReported = true;
    return true;
}
void TumbalMovie::setButtonQuery(ButtonQuery Q) { buttonQuery = Q; }
bool TumbalMovie::buttonDown() { return buttonQuery ? buttonQuery() : knsIsMouseButtonDown(); }

void TumbalMovie::sizeToMovie()
{
    if (!hasActiveEngine() || !movieFile.doesExist())
        return;
    // A separate movie is loaded just to read its size and unloaded again, so one already opened
    // on the page is not touched.
    KMoviePtr probe(new KMovie());
    probe->createFromFile(movieFile);
    probe->load();
    const KGraphicSize natural = probe->getNaturalSize();
    probe->unload();
    // A file that gives no size leaves the bounds alone; otherwise the corner stays and only width
    // and height change.
    if (natural.getWidth() <= 0 || natural.getHeight() <= 0)
        return;
    KGraphicRectangle b = getBounds();
    setBounds(KGraphicRectangle(b.getX(), b.getY(), natural.getWidth(), natural.getHeight()));
}

// Section 1: the graphic base, the file's reference, the stop option and
// the volume.
void TumbalMovie::writeToFile(KFile& F, int32_t)
{
    // The volume and the stop option close the section; readFromFile expects them in this order.
    KClassWriter writer;
    writer.begin(F, TumbalMovie::getStaticClass());
    writer.newSection(1);
    TapeGraphicObject::writeToFile(F, 1);
    movieFile.writeToFile(F, 1);
    F.writeBool(canBeStopped);
    F.writeDouble(volume);
    writer.end();
}

void TumbalMovie::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, TumbalMovie::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        TapeGraphicObject::readFromFile(F);
        setType(kMovie);
        movieFile.readFromFile(F);
        // Nine bytes are the flag, one byte, and the volume, eight. A shorter section leaves both
        // at their present values, and they are read together or not at all.
        if (reader.fits(9)) {
            F.readBool(canBeStopped);
            F.readDouble(volume);
        }
    }
    reader.skipSection();
    reader.end();
}

// System is written only when the result is true; callers must not use it otherwise. An element
// outside a tape, or on a tape without a background, has no page.
bool TumbalMovie::getPage(KSpriteSystem*& System) const
{
    TapePtr tape;
    if (!getOwnerPtr(tape) || !tape->hasSpriteSystem() || !tape->getSpriteSystem().hasBackground())
        return false;
    System = &tape->getSpriteSystem();
    return true;
}

void TumbalMovie::invalidate() const
{
    KSpriteSystem* system = nullptr;
    if (getPage(system))
        system->invalidateRectangle(getBounds());
}

// Gives up the place as the tape's current element, which lets playing go on. Outside a tape it
// does nothing.
void TumbalMovie::leaveTape()
{
    TapePtr tape;
    if (getOwnerPtr(tape))
        tape->clearCurrentTapeObject();
}

// A movie that failed to load is let go at once.
void TumbalMovie::openMovie()
{
    // Either makes the movie or brings an opened one up to date. A missing file makes none, so
    // callers must test openedMovie afterwards.
    KSpriteSystem* system = nullptr;
    if (!openedMovie.hasObject()) {
        if (movieFile.doesExist()) {
            KMoviePtr movie(new KMovie());
            openedMovie = movie;
            movie->createFromFile(movieFile);
            // Frames of a playing movie go straight to the page's background. Without a page the
            // movie still loads, which is enough for a still, as drawFrame is given its own
            // device.
            if (getPage(system))
                movie->setTargetDevice(system->getBackground().getGraphicDevice());
            movie->setBounds(getBounds());
            movie->load();
            movie->setVolume(volume);
        }
    } else {
        // A movie kept open may have been closed since and is loaded again. Volume and bounds are
        // passed on each time because their setters do not reach the opened movie.
        if (openedMovie->getState() == KAbstractMedia::Closed)
            openedMovie->load();
        openedMovie->setVolume(volume);
        openedMovie->setBounds(getBounds());
    }
    // A movie still closed after loading has failed. Letting it go here means that a set
    // openedMovie is one that loaded.
    if (openedMovie.hasObject() && openedMovie->getState() == KAbstractMedia::Closed) {
        openedMovie->unload();
        releaseOpenedMovie();
    }
}

void TumbalMovie::start()
{
    // Both ways of failing, no engine and no movie, leave the tape at once so that playing does
    // not stall on this element.
    if (!hasActiveEngine()) {
        reportMissingEngine();
        leaveTape();
        return;
    }
    openMovie();
    // Records whether the button is up at the start; poll relies on it to tell a held click from a
    // new one.
    if (canBeStopped)
        buttonReleased = !buttonDown();
    if (!openedMovie.hasObject()) {
        leaveTape();
        return;
    }
    KMovie& movie = *openedMovie;
    // Both pointers now refer to one movie. poll and goesOnAfterPause look only at playingMovie,
    // so it must be set for playing to be followed.
    setPlayingMovie(movie);
    movie.stop();
    movie.setBounds(getBounds());
    movie.play();
    invalidate();
}

// The click that started the tape may still be held: only a press after
// the buttons were seen up stops the movie.
void TumbalMovie::poll()
{
    if (playingMovie.hasObject()) {
        if (playingMovie->isPlaying()) {
            // Started with the button held, buttonReleased is false: a poll with it still down
            // changes nothing, one with it up sets the flag, and the next one with it down ends
            // the movie.
            if (canBeStopped && buttonReleased && buttonDown()) {
                end();
                leaveTape();
            } else if (canBeStopped && !buttonReleased) {
                buttonReleased = !buttonDown();
            }
        } else {
            // The movie ran out by itself; it takes the same two steps as a stop by mouse, end
            // before leaveTape.
            end();
            leaveTape();
        }
    } else {
        leaveTape();
    }
    // The frames change the page's background without the sprite system being told, so the area is
    // marked on each poll.
    invalidate();
}

bool TumbalMovie::goesOnAfterPause() const { return playingMovie.hasObject() && playingMovie->isPaused(); }

void TumbalMovie::end()
{
    // Nothing happens to a movie that is not playing, so a second call does no harm. Both pointers
    // are let go, and the next start opens the file anew.
    if (playingMovie.hasObject()) {
        playingMovie->stop();
        releasePlayingMovie();
    }
    releaseOpenedMovie();
}

void TumbalMovie::makeFrameImage()
{
    const KGraphicRectangle b = getBounds();
    // The still has its own coordinates: its corner is at 0, 0 wherever the element stands on the
    // page.
    const KGraphicRectangle local(0, 0, b.getWidth(), b.getHeight());
    frameImage = new KImage();
    frameImage->create(KGraphicSize(b.getWidth(), b.getHeight()));
    openMovie();
    KGraphicDevice& inside = frameImage->getGraphicDevice();
    // A movie that cannot be opened and one that gives no frame end in the same black rectangle
    // with a white frame.
    if (!openedMovie.hasObject() || !openedMovie->drawFrame(inside, local)) {
        inside.paintRectangle(local, KColor(kColorBlack));
        inside.frameRectangle(local, KColor(kColorWhite));
    }
    releasePlayingMovie();
}

void TumbalMovie::draw(KGraphicDevice& Device, const KGraphicRectangle&, const KGraphicRectangle&)
{
    if (!hasActiveEngine())
        reportMissingEngine();
    const KGraphicRectangle b = getBounds();
    // An image without area is not made; this comes before makeFrameImage, which sizes the still
    // by the bounds.
    if (b.getWidth() <= 0 || b.getHeight() <= 0)
        return;
    if (!frameImage.hasObject())
        makeFrameImage();
    frameImage->draw(Device, b);
    invalidate();
    // Still and movie are let go after the drawing, so an element that is merely shown holds no
    // open movie; the next draw makes both again.
    frameImage.releaseObject();
    releaseOpenedMovie();
}

void TumbalMovie::drawHighlight(KGraphicDevice& Device, const KGraphicRectangle&, const KGraphicRectangle&)
{
    KGraphicRectangle r = getBounds();
    // For bounds at 100, 100 the white frame starts at 96 and the black one at 98, so both stay
    // outside the picture.
    r.outset(4, 4);
    Device.setPenSize(2);
    Device.frameRectangle(r, KColor(kColorWhite));
    r.inset(2, 2);
    Device.frameRectangle(r, KColor(kColorBlack));
    Device.setPenSize(1);
    if (!hasActiveEngine())
        reportMissingEngine();
    const KGraphicRectangle b = getBounds();
    // Bounds without area skip only the picture; the frames above are drawn all the same.
    if (b.getWidth() > 0 && b.getHeight() > 0) {
        if (!frameImage.hasObject())
            makeFrameImage();
        const KGraphicRectangle local(0, 0, b.getWidth(), b.getHeight());
        // The inversion is done on a copy, in local coordinates, and the copy is then drawn at the
        // element's place on the page.
        KImagePtr inverted(new KImage());
        inverted->create(KGraphicSize(b.getWidth(), b.getHeight()));
        frameImage->draw(inverted->getGraphicDevice(), local, local);
        inverted->fill();
        inverted->draw(Device, b);
        invalidate();
    }
    frameImage.releaseObject();
    releaseOpenedMovie();
}

// A movie has no see-through parts, so the rectangle passed in is filled whole and no frame needs
// to be opened.
void TumbalMovie::drawMask(KGraphicDevice& Device, const KGraphicRectangle&, const KGraphicRectangle& Clip)
{
    Device.paintRectangle(Clip, KColor(kColorBlack));
}

bool TumbalMovie::locateMediaFiles(const KPath& MediaFolder, KPath& LastFound)
{
    return TapeMediaFile::locate(movieFile, MediaFolder, LastFound);
}

void TumbalMovie::copyMediaFiles(const KPath& Source, const KPath& Destination)
{
    // Works on a copy of the reference so that the change goes through setFileReference, which
    // closes a movie opened from the former file.
    KFileReference copy(movieFile);
    TapeMediaFile::copy(copy, Source, Destination, true);
    setFileReference(copy);
}

bool TumbalMovie::replaceFileReference(const KPath& Old, const KPath& New)
{
    KFileReference file(movieFile);
    // On false neither the reference nor an opened movie is touched.
    if (!TapeMediaFile::replace(file, Old, New))
        return false;
    setFileReference(file);
    return true;
}

void TumbalMovie::collectMediaFiles(KStringBag& Names) { TapeMediaFile::collect(movieFile, Names); }
bool TumbalMovie::referencesFile(const KString& Name) { return TapeMediaFile::references(movieFile, Name); }
