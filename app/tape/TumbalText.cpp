/*
 * Builds, copies, saves and draws a text element of a tape page, and keeps the reference to its
 * highlight sound current. The styled block holds the content; drawing here lays it out afresh
 * through makeLayout() at the current width, so no layout needs updating when text or bounds
 * change. Page access goes through getPage(), which reports failure while the element has no tape
 * with a page background. The speech medium and the running layout belong to a reading, from
 * start() to end(), and are neither copied nor saved.
 */
#include "app/tape/TumbalText.h"

#include "animation/KSpriteSystem.h"
#include "app/tape/Tape.h"
#include "app/tape/TapeMediaFile.h"
#include "app/tape/TumbalTextDefaults.h"
#include "core/KArray.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KFont.h"
#include "graphics/KTextLine.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "kernel/KPreferences.h"

#include <algorithm>

K_DEFINE_CLASS(TumbalText)

namespace {

constexpr int16_t kDefaultX = 100;
constexpr int16_t kDefaultY = 100;
constexpr int16_t kDefaultWidth = 400;
constexpr int16_t kDefaultHeight = 200;

// The local starts as false, so a read that stores nothing yields false rather than an undefined
// value.
bool readByteFlag(KFile& F)
{
    bool b = false;
    F.readBool(b);
    return b;
}

KString lastUsedVoice()
{
    // The preferences are loaded again for each new element, so it starts with the voice stored at
    // that moment.
    KPreferences preferences;
    preferences.load("MainPreferences");
    return preferences.getString("LastUsedVoice");
}

}

// "New Text" in the default text format (Arial 24, black, at first), centred on the default page: the element
// learns its page only when it is inserted into a tape.
TumbalText::TumbalText()
    : textBlock(new KTextBlock())
    , voice(lastUsedVoice())
    , highlightColor(65535, 65535, 0)
    , backgroundColor(defaultTextBackground)
    , soundHilite(new KSoundHiliteMedia())
{
    setType(kText);
    auto* line = new KTextLine();
    // Holds a reference to the new line while it is filled and handed to the block; the raw
    // pointer alone would own nothing.
    KThingPtr keep(line);
    line->appendText(KApplication::translate("New Text"), defaultTextFont, defaultTextColor);
    textBlock->appendLine(*line);
    textBlock->setAlignment(defaultTextAlignment);
    KGraphicRectangle r(kDefaultX, kDefaultY, kDefaultWidth, kDefaultHeight);
    // Centring replaces the 100, 100 origin, so of the four default numbers it is the 400 by 200
    // size that matters.
    r.centerIn(KGraphicRectangle(0, 0, Tape::kDefaultPageWidth, Tape::kDefaultPageHeight));
    setBounds(r);
}

// The element gets its own sound medium first, because copyFrom() makes one only if the source
// uses sound highlighting and the other methods use soundHilite without a null check. Speech,
// layout and pending highlight keep their initial values, so a copy made during a reading is not
// itself reading.
TumbalText::TumbalText(const TumbalText& Other)
    : TapeGraphicObject(Other)
    , soundHilite(new KSoundHiliteMedia())
{
    setType(kText);
    copyFrom(Other);
}

// A voice still reading is left to the media manager.
TumbalText::~TumbalText()
{
    // Removes the element from the feedback list of the medium it listens to, so that no later
    // word event is sent to it.
    leaveFeedback();
}

// Shares the text block by pointer but duplicates the sound medium, so that loading, playing or
// stopping one element's sound does not act on the other's.
void TumbalText::copyFrom(const TumbalText& Other)
{
    TapeGraphicObject::copyFrom(Other);
    // setTextBlock() is virtual, but when the copy constructor gets here the call resolves to this
    // class's version, not to an override in a derived class.
    setTextBlock(Other.textBlock.getObjectPointer());
    voice = Other.voice;
    transparentBackground = Other.transparentBackground;
    waitUntilFinished = Other.waitUntilFinished;
    useSpeech = Other.useSpeech;
    volume = Other.volume;
    highlightText = Other.highlightText;
    useSoundHighlight = Other.useSoundHighlight;
    if (Other.useSoundHighlight)
        soundHilite = new KSoundHiliteMedia(Other.getSoundHilite());
    highlightColor = Other.highlightColor;
    backgroundColor = Other.backgroundColor;
}

void TumbalText::copyElementFrom(const TapeObject& Other)
{
    // Another kind of object has no text fields to offer, so the base class handles it and the
    // block, voice and colours here stay as they are.
    if (const auto* other = dynamic_cast<const TumbalText*>(&Other))
        copyFrom(*other);
    else
        TapeGraphicObject::copyElementFrom(Other);
}

bool TumbalText::getTextBlock(KTextBlockPtr& Out) const
{
    // Out is emptied first, so a false result never leaves the caller holding an object from an
    // earlier call.
    Out.releaseObject();
    if (!textBlock.hasObject())
        return false;
    Out.setObject(textBlock);
    return true;
}

bool TumbalText::getTextBlockObject(KTextBlockObjectPtr& Out) const
{
    // The layout exists during a reading that the tape waits for; outside it this returns false
    // with Out empty.
    Out.releaseObject();
    if (!textBlockObject.hasObject())
        return false;
    Out.setObject(textBlockObject);
    return true;
}

// The block is shared with the caller, not copied. Null is accepted and leaves the element without
// a block, which layout, spoken text and saving each check for.
void TumbalText::setTextBlock(KTextBlock* Block) { textBlock = Block; }
void TumbalText::releaseTextBlock() { textBlock.releaseObject(); }

void TumbalText::setHighlightSoundFile(const KFileReference& File)
{
    // The medium is unloaded before its file changes; start() loads it again, and so plays the new
    // file.
    soundHilite->unload();
    soundHilite->setSoundFile(File);
}

void TumbalText::clearHighlightSoundFile()
{
    soundHilite->unload();
    soundHilite->clearSoundFile();
}

void TumbalText::setHighlightMarkers(const KArray& Markers) { soundHilite->setMarkers(Markers); }

KString TumbalText::getSpokenText() const
{
    // The joining space takes up a position: lines "ab" and "cd" give "ab cd", where "c" is at 3,
    // while in the block it is at 2. toBlockPosition() converts between the two.
    return textBlock.hasObject() ? textBlock->getText(KString(" ")) : KString();
}

// Section 1: the graphic base, the block, the voice, the options and the
// colours; section 2 the volume; section 3 the sound highlight.
void TumbalText::writeToFile(KFile& F, int32_t)
{
    // The order of the fields is the format: readFromFile() must read them in exactly this order,
    // which differs from the order of the members in the class. The version argument is ignored.
    KClassWriter writer;
    writer.begin(F, TumbalText::getStaticClass());
    writer.newSection(1);
    TapeGraphicObject::writeToFile(F, 1);
    // The reader expects a block at this place, so an element without one writes an empty block to
    // keep the later fields aligned.
    if (textBlock.hasObject())
        textBlock->writeToFile(F, 1);
    else
        KTextBlock().writeToFile(F, 1);
    voice.writeToFile(F, 1);
    F.writeBool(waitUntilFinished);
    F.writeBool(transparentBackground);
    F.writeBool(useSpeech);
    highlightColor.writeToFile(F, 1);
    backgroundColor.writeToFile(F, 1);
    F.writeBool(highlightText);
    writer.newSection(2);
    F.writeDouble(volume);
    writer.newSection(3);
    F.writeBool(useSoundHighlight);
    // The text is the element's, given again at each start.
    soundHilite->setText(KString(""));
    soundHilite->writeToFile(F, 1);
    writer.end();
}

void TumbalText::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    // The number of sections found decides below which later parts are tried.
    reader.begin(F, TumbalText::getStaticClass(), version, sections);
    reader.nextSection(tag);
    // With any other tag nothing is read, and the element keeps its present values.
    if (tag == 1) {
        TapeGraphicObject::readFromFile(F);
        // Reads into a new block, since the present one may be shared with a copy of this element,
        // whose text would change too.
        KTextBlockPtr block(new KTextBlock());
        block->readFromFile(F);
        setType(kText);
        setTextBlock(block.getObjectPointer());
        voice.readFromFile(F);
        // The three flags are taken together or not at all; if they do not fit in what is left,
        // the present values stay.
        if (reader.fits(3)) {
            waitUntilFinished = readByteFlag(F);
            transparentBackground = readByteFlag(F);
            useSpeech = readByteFlag(F);
        }
        highlightColor.readFromFile(F);
        backgroundColor.readFromFile(F);
        if (reader.fits(1))
            highlightText = readByteFlag(F);
        // A file with one section leaves the volume as it was, 1.0 for a new element. The 8 is the
        // size of the double.
        if (sections >= 2) {
            reader.nextSection(tag);
            if (tag == 2 && reader.fits(8))
                F.readDouble(volume);
        }
        if (sections >= 3) {
            reader.nextSection(tag);
            // The flag is read before the medium's own data, as written; without this section the
            // element keeps the medium it already has.
            if (tag == 3 && reader.fits(1)) {
                useSoundHighlight = readByteFlag(F);
                soundHilite->readFromFile(F);
            }
        }
    }
    // Reached on every path, including an unexpected tag, so that data left unread in the section
    // is passed over before the reader closes.
    reader.skipSection();
    reader.end();
}

// --- drawing -----------------------------------------------------------------

KTextBlockObjectPtr TumbalText::makeLayout() const
{
    // Each call gives a separate layout, so highlighting set on one does not show in another.
    // Callers must call computeSize() before drawing. Without a block the layout simply has no
    // text.
    KTextBlockObjectPtr layout(new KTextBlockObject());
    layout->setWrapEnabled(true);
    layout->setWrapWidth(getBounds().getWidth());
    if (textBlock.hasObject())
        layout->setTextBlock(*textBlock);
    return layout;
}

bool TumbalText::getPage(KSpriteSystem*& System) const
{
    TapePtr tape;
    // The order of the tests matters: the sprite system can be asked for its background only once
    // the tape is known to have one. System is left untouched on failure, so callers must check
    // the result before using it.
    if (!getOwnerPtr(tape) || !tape->hasSpriteSystem() || !tape->getSpriteSystem().hasBackground())
        return false;
    System = &tape->getSpriteSystem();
    return true;
}

void TumbalText::invalidate(const KGraphicRectangle& R) const
{
    // Without a page there is nothing to refresh, so drawing to some other device still works for
    // an element outside a tape.
    KSpriteSystem* system = nullptr;
    if (getPage(system))
        system->invalidateRectangle(R);
}

void TumbalText::render()
{
    KSpriteSystem* system = nullptr;
    if (!getPage(system))
        return;
    // Draws straight into the page's background image; draw() then marks the rectangle for
    // refresh.
    draw(system->getBackground().getGraphicDevice(), getBounds(), getBounds());
}

void TumbalText::draw(KGraphicDevice& Device, const KGraphicRectangle&, const KGraphicRectangle&)
{
    // The element's own bounds decide the place; the area and clip passed in are not used.
    const KGraphicRectangle r = getBounds();
    KTextBlockObjectPtr layout = makeLayout();
    if (!transparentBackground)
        Device.paintRectangle(r, backgroundColor);
    // The size is computed after the wrap width is set and before drawing, because the line breaks
    // depend on that width.
    layout->computeSize();
    layout->draw(Device, r);
    invalidate(r);
}

void TumbalText::drawMask(KGraphicDevice& Device, const KGraphicRectangle&, const KGraphicRectangle& Clip)
{
    // An opaque element covers the whole clip. A transparent one covers just its text, which is
    // highlighted throughout in black to mark the character cells.
    if (!transparentBackground) {
        Device.paintRectangle(Clip, backgroundColor);
    } else {
        KTextBlockObjectPtr layout = makeLayout();
        layout->setHiliteColor(KColor(kColorBlack));
        layout->hiliteAll();
        layout->computeSize();
        layout->draw(Device, Clip);
    }
    invalidate(getBounds());
}

void TumbalText::drawHighlight(KGraphicDevice& Device, const KGraphicRectangle&, const KGraphicRectangle&)
{
    KGraphicRectangle r = getBounds();
    // Two frames are drawn outside the bounds, white then black. For bounds of 400 by 200 at 100,
    // 100 the white one is 408 by 208 at 96, 96 and the black one 404 by 204 at 98, 98; the last
    // inset brings r back to the bounds.
    r.outset(4, 4);
    Device.setPenSize(2);
    Device.frameRectangle(r, KColor(kColorWhite));
    r.inset(2, 2);
    Device.frameRectangle(r, KColor(kColorBlack));
    r.inset(2, 2);
    // The pen is set back to 1 before the early return, so an empty element does not leave the
    // device with the thick pen.
    Device.setPenSize(1);
    if (r.getWidth() <= 0 || r.getHeight() <= 0)
        return;

    KTextBlockObjectPtr layout = makeLayout();
    layout->computeSize();
    // The picture has its own origin, so the text is drawn at 0, 0 there and placed on the page by
    // the final draw into r.
    const KGraphicRectangle local(0, 0, r.getWidth(), r.getHeight());
    KAlphaImagePtr picture(new KAlphaImage());
    picture->setAlphaMode(0);
    picture->create(KGraphicSize(r.getWidth(), r.getHeight()));
    KGraphicDevice& inside = picture->getGraphicDevice();
    if (!transparentBackground) {
        inside.paintRectangle(local, backgroundColor);
        layout->draw(inside, local);
        picture->fill();
    } else {
        inside.paintRectangle(local, KColor(kColorWhite));
        layout->draw(inside, local);
        picture->fill();
        // For a transparent background the white behind the text must not show, so a mask is made:
        // white overall, black where the highlighted cells of a second layout fall. That layout is
        // separate so that the text in the picture stays unhighlighted.
        KImagePtr mask(new KImage());
        mask->create(KGraphicSize(r.getWidth(), r.getHeight()));
        mask->getGraphicDevice().paintRectangle(local, KColor(kColorWhite));
        KTextBlockObjectPtr cells = makeLayout();
        cells->setHiliteColor(KColor(kColorBlack));
        cells->hiliteAll();
        cells->computeSize();
        cells->draw(mask->getGraphicDevice(), local);
        picture->setMaskImage(*mask);
    }
    picture->draw(Device, r);
    invalidate(r);
}

// --- geometry ----------------------------------------------------------------

void TumbalText::scale(double SX, double SY)
{
    if (SX == 1.0 && SY == 1.0)
        return;
    // Scales about the centre, cutting fractions. For 400 by 200 at 100, 100 and factors 1.5 and
    // 1.0 the centre is 300, 200, and the result is 600 by 200 at 0, 100. The font size does not
    // change; the text wraps to the new width at the next layout. Results must fit in 16 bits.
    const KGraphicRectangle b = getBounds();
    const int32_t cx = b.getX() + b.getWidth() / 2;
    const int32_t cy = b.getY() + b.getHeight() / 2;
    const auto w = static_cast<int32_t>(b.getWidth() * SX);
    const auto h = static_cast<int32_t>(b.getHeight() * SY);
    setBounds(KGraphicRectangle(static_cast<int16_t>(cx - w / 2), static_cast<int16_t>(cy - h / 2),
        static_cast<int16_t>(w), static_cast<int16_t>(h)));
}

void TumbalText::scaleUniform(double F) { scale(F, F); }

// A zero-sized source gives no factor: the rectangle stays.
void TumbalText::resize(const KGraphicRectangle& From, const KGraphicRectangle& To)
{
    if (From.getWidth() == 0 || From.getHeight() == 0)
        return;
    // Just the ratio of the sizes counts, not the position of either rectangle. The cast keeps the
    // fraction: 300 over 200 gives 1.5, where integer division would give 1.
    scale(static_cast<double>(To.getWidth()) / From.getWidth(), static_cast<double>(To.getHeight()) / From.getHeight());
}

void TumbalText::moveBy(int32_t DX, int32_t DY)
{
    KGraphicRectangle b = getBounds();
    // The offsets are narrowed to 16 bits, so the distance must fit that range.
    b.offset(static_cast<int16_t>(DX), static_cast<int16_t>(DY));
    setBounds(b);
}

// --- media file --------------------------------------------------------------

bool TumbalText::locateMediaFiles(const KPath& MediaFolder, KPath& LastFound)
{
    if (!useSoundHighlight || !soundHilite->hasSoundFile())
        return false;
    // Works on a copy, so that the path found can be compared with the medium's own. The medium is
    // given the file again only if the path changed, because setting it unloads the sound.
    KFileReference file(soundHilite->getSoundFile());
    const bool ignoreAll = TapeMediaFile::locate(file, MediaFolder, LastFound);
    if (file.getPath() != soundHilite->getSoundFile().getPath())
        setHighlightSoundFile(file);
    return ignoreAll;
}

void TumbalText::copyMediaFiles(const KPath& Source, const KPath& Destination)
{
    if (!useSoundHighlight || !soundHilite->hasSoundFile())
        return;
    KFileReference file(soundHilite->getSoundFile());
    // Noted before the copy call, while the reference still has its original path.
    const bool noExtension = file.getPath().getExtension().isEmpty();
    TapeMediaFile::copy(file, Source, Destination, noExtension);
    // The medium takes over the reference as the copy call leaves it.
    setHighlightSoundFile(file);
}

bool TumbalText::replaceFileReference(const KPath& Old, const KPath& New)
{
    // Unlike locating and copying, this does not ask whether sound highlighting is switched on, so
    // a file kept for later use follows the change too.
    if (!soundHilite->hasSoundFile())
        return false;
    KFileReference file(soundHilite->getSoundFile());
    if (!TapeMediaFile::replace(file, Old, New))
        return false;
    setHighlightSoundFile(file);
    return true;
}

void TumbalText::collectMediaFiles(KStringBag& Names)
{
    // A sound file is listed even while sound highlighting is off; referencesFile() counts it in
    // the same way.
    if (soundHilite->hasSoundFile())
        TapeMediaFile::collect(soundHilite->getSoundFile(), Names);
}

bool TumbalText::referencesFile(const KString& Name)
{
    return soundHilite->hasSoundFile() && TapeMediaFile::references(soundHilite->getSoundFile(), Name);
}
