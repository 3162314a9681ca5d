/*
 * Turns drawn frames into an animated character: the frame tapes of each movement sequence are
 * painted into images of one common size, taken from the bounds of all frames together. Playing
 * picks a range of those images, and timer ticks then move the current frame inside that range.
 * The image list, firstFrame, lastFrame, playMode and builtSequenceName describe one shared state
 * and have to change together. Bounds must be known before a frame is rendered. On disk an actor
 * is its sequences, bounds and page size, wrapped in a document under a fixed entry name.
 */
#include "app/actors/Actor.h"

#include "app/document/TumbalActions.h"
#include "app/tape/Tape.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KDirectory.h"
#include "core/KError.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KFileType.h"
#include "core/KStringBag.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "kernel/KApplication.h"
#include "kernel/KBusyCursor.h"
#include "kernel/KDocument.h"
#include "kernel/KNativeOS.h"
#include "platform/Bitmap.h"
#include "ui/KWindow.h"
#include "ui/KWindowManager.h"

#include <algorithm>
#include <cmath>

K_DEFINE_CLASS(Actor)

namespace {

// The name the actor is stored under in its document. save and load must agree on it: after a
// change here, load would turn down files saved before.
const char* const kEntryName = "Actor";

// Names compare byte by byte, letter case included.
bool sameName(const KString& A, const KString& B) { return A.getBytes() == B.getBytes(); }

// Null when TumbalActions does not exist or has no project, so callers test the result before use.
TumbalProject* currentProject()
{
    if (!TumbalActions::existsTumbalActions() || !TumbalActions::getTumbalActions().hasProject())
        return nullptr;
    return &TumbalActions::getTumbalActions().getProject();
}

// Building images while the story plays must not flicker the cursor.
bool storyIsPlaying()
{
    TumbalProject* project = currentProject();
    return project && project->hasTape() && project->getTape().getState() == Tape::kPlaying;
}

// Actors stand still while a dialog is open, unless the sprite selector
// (which shows them playing) is in front.
bool dialogHoldsActors()
{
#if KELVARO_PLAYER
    // The player's actors move on every tick, whatever dialog is open.
    return false;
#endif
    // Without a window manager, or with no dialog open, nothing holds the actors back.
    if (!KWindowManager::hasWindowManager())
        return false;
    KWindowManager& windows = KWindowManager::getWindowManager();
    if (windows.getDialogCount() <= 0)
        return false;
    KWindowPtr front;
    if (!windows.findFrontWindow(front))
        return true;
    // The class is looked up by name. If none is found, selector is null and any open dialog holds
    // the actors.
    KClass* selector = KClass::findClass("SpriteSelectorDialog");
    return !(selector && front->getClass() && front->getClass()->isEqualOrSubClass(selector));
}

}

// Adds the association once; later calls find the extension known and do nothing.
void Actor::registerFileKind()
{
    if (!KFileTypeHandler::hasAssociation(KString("ACT")))
        KFileTypeHandler::makeAssociation(KString("ACT"), KString("TSUX"), KString("TSXA"), KString("Actor"));
}

KString Actor::getFileExtension()
{
    // Registered first, so that the lookup by Mac type finds the kind even if nobody asked for it
    // earlier.
    registerFileKind();
    return KFileTypeHandler::getAssociationFromMacType(KString("TSXA")).getExtension();
}

// Delay x Delay milliseconds, kept in 32 bits for a delay from a damaged file.
static int32_t periodOf(int32_t Delay)
{
    // Squared in 64 bits so that the product is exact before it is cut: a delay of 10 gives 100
    // ms, while 46341 gives 2147488281, which is above INT32_MAX and becomes 2147483647.
    const int64_t period = int64_t(Delay) * Delay;
    return static_cast<int32_t>(std::min<int64_t>(period, INT32_MAX));
}

// Gives the actor a timer of its own but no target, so ticks do not reach the actor until
// playSequence or playAllFrames sets one.
void Actor::makeFields()
{
    timer.setObject(new KTimer());
    timer->setPeriod(10);
    timer->setRepeat(1);
}

// A new actor starts hidden, with one sequence holding one empty frame. The frame takes the page
// size of the project's tape, or 640 by 480 when no project with a tape is open.
Actor::Actor()
{
    deactivate();
    makeFields();
    ActorSequencePtr first(new ActorSequence());
    sequences.append(*first);
    if (TumbalProject* project = currentProject(); project && project->hasTape()) {
        pageWidth = project->getTape().getPageSize().getWidth();
        pageHeight = project->getTape().getPageSize().getHeight();
    }
    TapePtr frame(new Tape());
    frame->setPageWidth(static_cast<int16_t>(pageWidth));
    frame->setPageHeight(static_cast<int16_t>(pageHeight));
    frame->setActorTape(1);
    frame->setActor(*this);
    first->appendFrame(*frame);
}

Actor::Actor(const Actor& Other)
    : KSprite(Other)
{
    // The timer gets its target when the copy plays: a target set now would
    // hold a copy that never plays for ever.
    makeFields();
    copyContents(Other);
}

// The timer's target is this actor, so the timer is stopped and let go of
// before anything else.
Actor::~Actor()
{
    discardImages();
    timer.releaseObject();
    sequences.removeAll();
}

void Actor::copyFrom(const Actor& Other)
{
    // Copying an actor onto itself would empty its sequences before copyContents could read them.
    if (this == &Other)
        return;
    KSprite::operator=(Other);
    sequences.removeAll();
    copyContents(Other);
}

// Deep copies of the other's movements, its bounds, name and page.
void Actor::copyContents(const Actor& Other)
{
    for (int32_t i = 0; i < Other.sequences.getSize(); ++i) {
        KThingPtr copy(Other.sequences.getAt(i).deepCopy());
        sequences.append(*copy);
    }
    bounds = Other.bounds;
    name = Other.name;
    pageWidth = Other.pageWidth;
    pageHeight = Other.pageHeight;
    // The new tapes have to refer to this actor and not to the other one. This comes last because
    // adoptFrames also hands them the page size copied just above.
    adoptFrames();
}

// Has to run whenever the sequences or the page size are replaced as a whole, as in copyContents
// and readFromFile; otherwise frames could keep another actor or an old page size.
void Actor::adoptFrames()
{
    for (int32_t s = 0; s < sequences.getSize(); ++s) {
        ActorSequence& sequence = getSequenceAt(s);
        for (int32_t f = 0; f < sequence.getFrameCount(); ++f) {
            Tape& frame = sequence.getFrameAt(f);
            frame.setActor(*this);
            frame.setPageWidth(static_cast<int16_t>(pageWidth));
            frame.setPageHeight(static_cast<int16_t>(pageHeight));
        }
    }
}

// The cast is unchecked. It relies on the bag holding nothing but ActorSequence objects, which
// readFromFile enforces for data from a file.
ActorSequence& Actor::getSequenceAt(int32_t Index) const
{
    return static_cast<ActorSequence&>(sequences.getAt(Index));
}

bool Actor::hasSequence(const KString& SequenceName) const
{
    for (int32_t i = 0; i < sequences.getSize(); ++i)
        if (sameName(getSequenceAt(i).getName(), SequenceName))
            return true;
    return false;
}

// With two sequences of the same name the first one is returned. An unknown name reports the error
// and yields a placeholder, so playSequence and buildSequenceImages ask hasSequence first.
ActorSequence& Actor::getSequence(const KString& SequenceName) const
{
    for (int32_t i = 0; i < sequences.getSize(); ++i)
        if (sameName(getSequenceAt(i).getName(), SequenceName))
            return getSequenceAt(i);
    reportError(18, "ActorSequence& Actor::getSequence(const KString& SequenceName)");
    return placeholderOf<ActorSequence>();
}

// Only the sequence name is checked here; FrameIndex is passed on as it is.
Tape& Actor::getFrameTape(const KString& SequenceName, int32_t FrameIndex) const
{
    for (int32_t i = 0; i < sequences.getSize(); ++i)
        if (sameName(getSequenceAt(i).getName(), SequenceName))
            return getSequenceAt(i).getFrameAt(FrameIndex);
    reportError(18, "Tape& Actor::getFrameTape(const KString& SequenceName, long FrameIndex)");
    return placeholderOf<Tape>();
}

Tape& Actor::getFrame(int32_t SequenceIndex, int32_t FrameIndex) const
{
    return getSequenceAt(SequenceIndex).getFrameAt(FrameIndex);
}

// The names are copies, so renaming a sequence later does not change the bag. The bag comes from
// new, and the caller has to take charge of it.
KBag* Actor::getSequenceNames() const
{
    auto* names = new KBag();
    for (int32_t i = 0; i < sequences.getSize(); ++i) {
        KThingPtr copy(new KString(getSequenceAt(i).getName()));
        names->append(*copy);
    }
    return names;
}

// Adds up the frame counts in front of the named sequence. With sequences of 3, 2 and 4 frames,
// the second gets First 3 and Last 3 + 2 - 1 = 4. An unknown name gives 0, 0 and false.
bool Actor::getFrameRange(const KString& SequenceName, int32_t& First, int32_t& Last) const
{
    First = Last = 0;
    for (int32_t i = 0; i < sequences.getSize(); ++i) {
        const ActorSequence& sequence = getSequenceAt(i);
        Last += sequence.getFrameCount();
        if (sameName(sequence.getName(), SequenceName)) {
            Last -= 1;
            // An empty sequence would end one before its start, so Last is raised to First and the
            // range never runs backwards.
            if (Last < First)
                Last = First;
            return true;
        }
        First += sequence.getFrameCount();
    }
    First = Last = 0;
    return false;
}

// Finds the smallest rectangle around the non-empty elements of all frames: one at x 10 with width
// 20 and one at x 50 with width 10 give left 10, right 60 and width 50. One rectangle serves all
// frames, so that the drawing keeps its place when the image changes.
void Actor::computeBounds()
{
    // Taken wide and saturated like the strokes' own, so that frames far apart
    // never wrap round to a negative size.
    bool any = false;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    for (int32_t s = 0; s < sequences.getSize(); ++s) {
        ActorSequence& sequence = getSequenceAt(s);
        for (int32_t f = 0; f < sequence.getFrameCount(); ++f) {
            Tape& frame = sequence.getFrameAt(f);
            for (int32_t e = 0; e < frame.getSize(); ++e) {
                const KGraphicRectangle r = frame.getTapeObjectAt(e).getBounds();
                if (r.isEmpty())
                    continue;
                const int32_t x = r.getX(), y = r.getY();
                // Until any is set, the first rectangle is taken as it is; the starting zeros
                // would otherwise pull the bounds to the page's origin.
                left = any ? std::min(left, x) : x;
                top = any ? std::min(top, y) : y;
                right = any ? std::max(right, x + r.getWidth()) : x + r.getWidth();
                bottom = any ? std::max(bottom, y + r.getHeight()) : y + r.getHeight();
                any = true;
            }
        }
    }
    // A span from -30000 to 30000 is 60000 wide and is stored as 32767.
    auto side = [](int32_t V) { return static_cast<int16_t>(std::clamp<int32_t>(V, 0, INT16_MAX)); };
    bounds = any ? KGraphicRectangle(static_cast<int16_t>(left), static_cast<int16_t>(top), side(right - left),
                       side(bottom - top))
                 : KGraphicRectangle(0, 0, 0, 0);
}

// The hot spot is scaled along with the image: at position 100, hot spot 8 and scale 2, the left
// edge is 100 - 16 = 84, and a width of 40 becomes 80.
KGraphicRectangle Actor::getBounds()
{
    const KAnimationPoint& p = getPosition();
    const KAnimationVector& h = getHotSpot();
    const KAnimationVector& s = getScale();
    // Saturated as the sprites' are: a huge frame or scale never wraps round.
    auto saturated = [](double V, double Low) {
        // NaN needs a test of its own, because it has no order for clamp to use and converting it
        // to an integer is undefined.
        return std::isnan(V) ? int16_t(0) : static_cast<int16_t>(std::clamp(std::trunc(V), Low, double(INT16_MAX)));
    };
    auto place = [&](double V) { return saturated(V, double(INT16_MIN)); };
    auto side = [&](double V) { return saturated(V, 0.0); };
    return KGraphicRectangle(place(p.getX() - h.getX() * s.getX()), place(p.getY() - h.getY() * s.getY()),
        side(bounds.getWidth() * s.getX()), side(bounds.getHeight() * s.getY()));
}

// Brings the timer to rest and takes this actor away as its target. A target is held by the timer,
// so an actor that is to go away has to pass through here. Both play methods set period and target
// again.
void Actor::stopTimer()
{
    if (!timer.hasObject())
        return;
    timer->setPeriod(-1);
    timer->stop();
    timer->resetTarget();
}

// Callers also reset builtSequenceName and the current frame, which would otherwise refer to
// images that are gone.
void Actor::clearImages()
{
    setImages(KBag());
}

// The picture is drawn over black and the mask in black over white, each
// element mapping the page area of bounds onto the image.
void Actor::renderFrame(Tape& Frame, bool Masked)
{
    // bounds must be set by now. With bounds beginning at page x 50, an element at page x 60 lands
    // at image x 10.
    const KGraphicRectangle area = bounds;
    const KGraphicRectangle r(0, 0, bounds.getWidth(), bounds.getHeight());
    KAlphaImagePtr picture(new KAlphaImage());
    // Bounds from a damaged file may span the whole 16-bit plane: such a
    // frame keeps its place in the list but gets no picture.
    if (int64_t(r.getWidth()) * r.getHeight() > platform::kMaxImagePixels) {
        // The empty picture still goes into the list, because getFrameRange and lastFrame count
        // one image for each frame.
        addImage(*picture);
        return;
    }
    picture->create(KGraphicSize(r.getWidth(), r.getHeight()));
    KImagePtr mask;
    if (Masked) {
        mask = new KImage();
        mask->create(KGraphicSize(r.getWidth(), r.getHeight()));
        mask->getGraphicDevice().paintRectangle(r, KColor(kColorWhite));
    }
    // Picture and mask are painted in the same pass and the same element order, so they describe
    // the same shapes.
    for (int32_t e = 0; e < Frame.getSize(); ++e) {
        TapeObject& element = Frame.getTapeObjectAt(e);
        element.draw(picture->getGraphicDevice(), area, r);
        if (Masked)
            element.drawMask(mask->getGraphicDevice(), area, r);
    }
    if (Masked)
        picture->setMaskImage(*mask);
    picture->setAlphaMode(0);
    addImage(*picture);
}

// Renders the sequences one after another, the layout getFrameRange counts on. The actor ends up
// hidden, and builtSequenceName stays empty, so the next playSequence renders again instead of
// taking this list for its own.
void Actor::buildImages()
{
    KBusyCursor busy(!storyIsPlaying());
    stopTimer();
    deactivate();
    clearImages();
    builtSequenceName.makeEmpty();
    setCurrentFrame(-1);
    // Done before any rendering, since the images take their size from bounds.
    computeBounds();
    for (int32_t s = 0; s < sequences.getSize(); ++s) {
        ActorSequence& sequence = getSequenceAt(s);
        for (int32_t f = 0; f < sequence.getFrameCount(); ++f)
            renderFrame(sequence.getFrameAt(f), true);
    }
    firstFrame = 0;
    lastFrame = 0;
}

// Leaves builtSequenceName empty although one sequence is built: these images have no masks, and
// playSequence, which renders masked ones, must not reuse them.
void Actor::buildSequenceImages(const KString& SequenceName)
{
    KBusyCursor busy(!storyIsPlaying());
    stopTimer();
    deactivate();
    clearImages();
    builtSequenceName.makeEmpty();
    setCurrentFrame(-1);
    computeBounds();
    // An unknown name ends here with no images and the current frame at -1.
    if (!hasSequence(SequenceName))
        return;
    ActorSequence& sequence = getSequence(SequenceName);
    for (int32_t f = 0; f < sequence.getFrameCount(); ++f)
        renderFrame(sequence.getFrameAt(f), false);
    firstFrame = 0;
    // A sequence without frames would give -1, so the range is kept at 0.
    lastFrame = std::max(sequence.getFrameCount() - 1, int32_t(0));
    setCurrentFrame(0);
}

// The emptied name matters as much as the emptied list: without it playSequence would believe that
// its images are still there.
void Actor::discardImages()
{
    stopTimer();
    deactivate();
    clearImages();
    builtSequenceName.makeEmpty();
    setCurrentFrame(-1);
}

// Lets others cut the tie between timer and actor; load does so for the stored actor before
// dropping it.
void Actor::detachTimer()
{
    stopTimer();
}

// The sequence's mode is copied into playMode, which handleTimer changes as a movement ends. The
// sequence keeps its own, so the movement can be played again in full.
void Actor::playSequence(const KString& SequenceName)
{
    if (!hasSequence(SequenceName)) {
        stopTimer();
        firstFrame = lastFrame = 0;
        setCurrentFrame(0);
        return;
    }
    // builtSequenceName tells whose masked images are in the list. When it matches, nothing is
    // painted again, so repeating a movement is cheap.
    if (!sameName(builtSequenceName, SequenceName)) {
        discardImages();
        for (int32_t s = 0; s < sequences.getSize(); ++s) {
            ActorSequence& sequence = getSequenceAt(s);
            if (!(sameName(sequence.getName(), SequenceName)))
                continue;
            for (int32_t f = 0; f < sequence.getFrameCount(); ++f) {
                renderFrame(sequence.getFrameAt(f), true);
                lastFrame = f;
            }
        }
    }
    firstFrame = 0;
    setCurrentFrame(0);
    flags.add(kForwards);
    const ActorSequence& sequence = getSequence(SequenceName);
    playMode = sequence.getPlayMode();
    // Playing backwards once has to begin at the end. The repeated reverse needs no such start:
    // from frame 0 its first tick goes to -1 and wraps round to lastFrame.
    if (playMode == ActorSequence::kOnceReverse) {
        setCurrentFrame(lastFrame);
        flags.remove(kForwards);
    }
    timer->setPeriod(periodOf(sequence.getDelay()));
    timer->setRepeat(1);
    timer->setTarget(*this);
    timer->start();
    // Noted after the rendering, because discardImages empties the name.
    builtSequenceName = SequenceName;
    activate();
}

// Plays the image list as it stands, across the borders of sequences. Nothing is rendered or shown
// here: the images have to be built before, and a hidden actor stays hidden.
void Actor::playAllFrames(int32_t Delay, int32_t Mode)
{
    firstFrame = 0;
    // An empty list gives -1 here, which the clamp in handleTimer allows for.
    lastFrame = getImages().getSize() - 1;
    setCurrentFrame(firstFrame);
    flags.add(kForwards);
    playMode = Mode;
    if (Mode == ActorSequence::kOnceReverse) {
        setCurrentFrame(lastFrame);
        flags.remove(kForwards);
    }
    timer->setPeriod(periodOf(Delay));
    timer->setRepeat(1);
    timer->setTarget(*this);
    timer->start();
}

// One tick moves the current frame by one step. Modes that come to an end switch playMode to
// kStaticImage, after which ticks change nothing; the timer itself is not stopped here.
void Actor::handleTimer(KTimer& T)
{
    if (dialogHoldsActors())
        return;
    // Ticks of any other timer are ignored.
    if (!timer.hasObject() || &T != timer.getObjectPointer())
        return;
    int32_t c = getCurrentFrame();
    const bool forwards = flags.has(kForwards);
    switch (playMode) {
    case ActorSequence::kStaticImage:
        return;
    case ActorSequence::kPlayOnce:
        c += 1;
        // With frames 0 to 3 the ticks show 1, 2 and 3, and reaching 3 ends the movement.
        if (c == lastFrame)
            playMode = ActorSequence::kStaticImage;
        break;
    case ActorSequence::kOnceReverse:
        c -= 1;
        // From frame 2 the ticks give 1 and 0; the next would give -1, is set back to 0 and ends
        // the movement.
        if (c < firstFrame) {
            c = firstFrame;
            playMode = ActorSequence::kStaticImage;
        }
        break;
    case ActorSequence::kOnceForwardAndReverse:
        if (forwards) {
            c += 1;
            // Turns at the last frame and ends at the first: frames 0 to 2 are shown as 0, 1, 2,
            // 1, 0.
            if (c >= lastFrame) {
                c = lastFrame;
                flags.remove(kForwards);
            }
        } else {
            c -= 1;
            if (c <= firstFrame) {
                c = firstFrame;
                playMode = ActorSequence::kStaticImage;
            }
        }
        break;
    case ActorSequence::kPlayRepeated:
        c += 1;
        if (c > lastFrame)
            c = firstFrame;
        break;
    case ActorSequence::kRepeatedReverse:
        c -= 1;
        if (c < firstFrame)
            c = lastFrame;
        break;
    // The turning frames are not shown twice in a row: frames 0 to 2 run 0, 1, 2, 1, 0, 1 and so
    // on.
    case ActorSequence::kRepeatedForwardAndReverse:
        if (forwards) {
            c += 1;
            if (c >= lastFrame)
                flags.remove(kForwards);
        } else {
            c -= 1;
            if (c <= firstFrame)
                flags.add(kForwards);
        }
        break;
    // A mode outside the seven, which a file can bring in, leaves the frame where it is.
    default:
        break;
    }
    // std::clamp needs a lower limit that is not above the upper one, so a lastFrame of -1 is
    // raised to firstFrame. The clamp also catches steps past the end, as when a single frame is
    // played to and fro.
    setCurrentFrame(std::clamp(c, firstFrame, std::max(firstFrame, lastFrame)));
}

void Actor::copyMediaFiles(const KPath& Source, const KPath& Destination)
{
    for (int32_t i = 0; i < sequences.getSize(); ++i)
        getSequenceAt(i).copyMediaFiles(Source, Destination);
}

bool Actor::replaceFileReference(const KPath& Old, const KPath& New)
{
    bool changed = false;
    // The call stands before the ||, so sequences after the first changed one are still asked.
    for (int32_t i = 0; i < sequences.getSize(); ++i)
        changed = getSequenceAt(i).replaceFileReference(Old, New) || changed;
    return changed;
}

void Actor::collectMediaFiles(KStringBag& Names)
{
    for (int32_t i = 0; i < sequences.getSize(); ++i)
        getSequenceAt(i).collectMediaFiles(Names);
}

bool Actor::referencesFile(const KString& Name)
{
    for (int32_t i = 0; i < sequences.getSize(); ++i)
        if (getSequenceAt(i).referencesFile(Name))
            return true;
    return false;
}

// Stops the whole search as soon as one element returns true. Each element gets a fresh copy of
// LastFound, so the search starts from the same path for all of them.
bool Actor::locateMediaFiles(const KPath& Folder, const KPath& LastFound)
{
    for (int32_t s = 0; s < sequences.getSize(); ++s) {
        ActorSequence& sequence = getSequenceAt(s);
        for (int32_t f = 0; f < sequence.getFrameCount(); ++f) {
            Tape& frame = sequence.getFrameAt(f);
            for (int32_t e = 0; e < frame.getSize(); ++e) {
                KPath found(LastFound);
                if (frame.getTapeObjectAt(e).locateMediaFiles(Folder, found))
                    return true;
            }
        }
    }
    return false;
}

// Section 1: the sequences' bag and the bounds; section 2 the page size.
// The bounds are always those of the frames as they are now.
void Actor::writeToFile(KFile& F, int32_t)
{
    computeBounds();
    KClassWriter writer;
    writer.begin(F, Actor::getStaticClass());
    // The name is not written; load takes it from the file's own name.
    writer.newSection(1);
    sequences.writeToFile(F, 1);
    bounds.writeToFile(F, 1);
    writer.newSection(2);
    F.writeLong(pageWidth);
    F.writeLong(pageHeight);
    writer.end();
}

void Actor::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, Actor::getStaticClass(), version, sections);
    // These stand when the file has no usable section 2.
    pageWidth = kDefaultPageWidth;
    pageHeight = kDefaultPageHeight;
    for (reader.nextSection(tag); tag != -1; reader.nextSection(tag)) {
        if (tag == 1) {
            sequences.readFromFile(F);
            // Whatever a damaged bag let in, only sequences stay.
            sequences.keepReadObjects(
                [](const KThing& T) { return dynamic_cast<const ActorSequence*>(&T) != nullptr; });
            bounds.readFromFile(F);
        } else if (tag == 2 && reader.fits(8)) {
            F.readLong(pageWidth);
            F.readLong(pageHeight);
        } else {
            // Unknown sections, and a page section that is too short, are passed over so that
            // those after them can still be read.
            reader.skipSection();
        }
    }
    reader.end();
    // Waits for the last section, because the page size comes after the sequences and the frames
    // need both.
    adoptFrames();
}

bool Actor::save(const KFileReference& File)
{
    KBusyCursor busy;
    KDocumentPtr document(new KDocument());
    KFileReferencePtr reference(new KFileReference(File));
    document->setFileReference(*reference);
    document->setTypeCode(kFileTypeCode);
    document->setVersion(kFileVersion);
    document->putNamedObject(KString(kEntryName), *this, true);
    const bool saved = document->save();
    // The document gives up its entry whether or not the write succeeded, as this actor lives on
    // without it.
    document->removeAll();
    // Only a file written names the actor and counts as its file.
    if (saved) {
        name = File.getPath().getFileName();
        flags.add(kFromFile);
    }
    return saved;
}

// Reads the file into a second actor and copies from that, so this one stays as it was when the
// file is missing or holds no actor. Locate is not touched on those paths either.
bool Actor::load(const KFileReference& File, const KDirectory& Folder, bool& Locate)
{
    KBusyCursor busy;
    if (!File.doesExist())
        return false;
    KDocumentPtr document(new KDocument());
    KFileReferencePtr reference(new KFileReference(File));
    document->setFileReference(*reference);
    document->setTypeCode(kFileTypeCode);
    document->setVersion(kFileVersion);
    Actor* stored = nullptr;
    if (document->load() && document->hasName(KString(kEntryName)))
        stored = dynamic_cast<Actor*>(&document->getNamedObject(KString(kEntryName)));
    if (!stored) {
        document->removeAll();
        knsAlert(KApplication::translate("Error while reading file"),
            KApplication::translate("This file is not an Actor Document File!"));
        return false;
    }
    // Holds the stored actor beyond removeAll, so that its timer can still be detached.
    ActorPtr keep(*stored);
    copyFrom(*stored);
    document->removeAll();
    // The stored actor's timer must let go of it.
    keep->detachTimer();
    // Replaces the name that copyFrom brought along, so a renamed file gives its new name to the
    // actor.
    name = File.getPath().getFileName();
    flags.add(kFromFile);
    if (Locate)
        Locate = !locateMediaFiles(Folder.getPath(), KPath());
    return true;
}

// Without a project or a media folder there is nowhere to look, so the file is loaded with the
// search switched off and the caller's Locate keeps its value.
bool Actor::loadWithProjectMedia(const KFileReference& File, bool& Locate)
{
    TumbalProject* project = currentProject();
    if (!project || !project->hasMediaDirectory()) {
        bool noLocate = false;
        return load(File, KDirectory(), noLocate);
    }
    return load(File, project->getMediaDirectory(), Locate);
}
