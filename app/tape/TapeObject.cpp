/*
 * Holds what the story elements share, the kind, the enabled flag and the bookmark, with their
 * copying and storage, and gives the virtual operations defaults that mostly do nothing or answer
 * zero or false. setOwner links an element to its tape, and poll uses that link to tell the tape
 * that the element is finished. Kinds that play or draw override what they need.
 */
#include "app/tape/TapeObject.h"

#include "app/tape/Tape.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KError.h"
#include "core/KFile.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KGraphicDevice.h"

K_DEFINE_CLASS(TapeObject)

namespace {

constexpr int16_t kKindIconMask = 24000;
constexpr int16_t kFirstKindIcon = 24002;

// Indexed by TapeObject::Type, so the order must follow the enum and a new kind needs an entry at
// its number.
const char* const typeNames[] = { "None", "Wait", "Stroke", "Text", "Speech", "Pause", "Sound",
    "Page Transition", "Ulvo Macro", "Movie", "Image", "Actor", "" };

}

TapeObject::TapeObject() = default;

TapeObject::TapeObject(const TapeObject& Other)
    : KThing(Other)
    , type(Other.type)
    , enabled(Other.enabled)
    , bookmark(Other.bookmark)
{
}

TapeObject::~TapeObject() = default;

// Leaves the target's owner and drawn flag as they are, so an element that belongs to a tape still
// belongs to it after the copy.
void TapeObject::copyFrom(const TapeObject& Other)
{
    type = Other.type;
    enabled = Other.enabled;
    bookmark = Other.bookmark;
}

void TapeObject::copyElementFrom(const TapeObject& Other) { copyFrom(Other); }

// Section 1: the kind (16 bits), the enabled flag, the bookmark's block.
void TapeObject::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, TapeObject::getStaticClass());
    writer.newSection(1);
    // The kinds 0 to 12 fit in 16 bits. The order of these three writes must match the reads in
    // readFromFile.
    F.writeShort(static_cast<int16_t>(type));
    F.writeBool(enabled);
    bookmark.writeToFile(F, 1);
    writer.end();
}

void TapeObject::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, TapeObject::getStaticClass(), version, sections);
    reader.nextSection(tag);
    // The 3 bytes are the 16-bit kind and the flag. With another tag or a shorter section the
    // fields keep their former values.
    if (tag == 1 && reader.fits(3)) {
        int16_t storedType = 0;
        F.readShort(storedType);
        type = storedType;
        F.readBool(enabled);
        bookmark.readFromFile(F);
    }
    // This flag is not stored: an element just read has not been drawn yet.
    drawn = false;
    reader.skipSection();
    reader.end();
}

Tape& TapeObject::getOwner() const
{
    return static_cast<Tape&>(owner.getNativePtr());
}

bool TapeObject::getOwnerPtr(TapePtr& Out) const
{
    KThing* held = nullptr;
    // For callers that may meet an element without an owner: Out is emptied and the answer is
    // false, where getOwner needs an owner.
    if (!owner.isValid(&held)) {
        Out.releaseObject();
        return false;
    }
    Out.setObject(static_cast<Tape*>(held));
    return true;
}

KString* TapeObject::getTypeName(int32_t Type)
{
    // The caller receives a new string in either case, an empty one for a number outside the enum.
    if (Type < 0 || Type > kActorMotion)
        return new KString();
    return new KString(typeNames[Type]);
}

void TapeObject::setOwner(Tape& T) { owner.setNativePtr(T); }
void TapeObject::clearOwner() { owner.resetNativePtr(); }
void TapeObject::start() { }
// A bare element has nothing to play: it ends at once, or the player would
// wait on it for ever.
void TapeObject::poll()
{
    // Clearing is the signal Tape::onTimer looks for after the poll: it then advances the play
    // index in the same tick.
    TapePtr tape;
    if (getOwnerPtr(tape))
        tape->clearCurrentTapeObject();
}
void TapeObject::end() { }
void TapeObject::render() { }
void TapeObject::draw(KGraphicDevice&, const KGraphicRectangle&, const KGraphicRectangle&) { }

// The kind's icon at the top right corner, 16 pixels in from both edges.
void TapeObject::drawHighlight(KGraphicDevice& Device, const KGraphicRectangle&, const KGraphicRectangle&)
{
    if (type < kWait || type > kActorMotion)
        return;
    // The icons follow the kinds from kWait on: kText, which is 3, takes 24002 + 3 - 1 = 24004.
    KAlphaImage* icon = new KAlphaImage(static_cast<int16_t>(kFirstKindIcon + type - 1), kKindIconMask);
    KAlphaImagePtr keep(icon);
    const int16_t width = icon->getSize().getWidth();
    // On a device 640 wide, an icon 32 wide starts at 640 - 32 - 16 = 592. An icon without width
    // is not drawn.
    const int16_t x = static_cast<int16_t>(Device.getBounds().getWidth() - width - 16);
    if (width > 0)
        icon->draw(Device, KGraphicPoint(x, 16));
}

void TapeObject::drawMask(KGraphicDevice&, const KGraphicRectangle&, const KGraphicRectangle&) { }
void TapeObject::flip(bool, int32_t) { }
// Goes through render, so a kind that overrides render alone is redrawn the same way.
void TapeObject::renderOnRedraw() { render(); }
void TapeObject::scale(double, double) { }
void TapeObject::scaleUniform(double) { }
void TapeObject::resize(const KGraphicRectangle&, const KGraphicRectangle&) { }
void TapeObject::moveBy(int32_t, int32_t) { }
KGraphicRectangle TapeObject::getBounds() const { return KGraphicRectangle(); }
bool TapeObject::locateMediaFiles(const KPath&, KPath&) { return false; }
void TapeObject::copyMediaFiles(const KPath&, const KPath&) { }
bool TapeObject::replaceFileReference(const KPath&, const KPath&) { return false; }
void TapeObject::collectMediaFiles(KStringBag&) { }
bool TapeObject::referencesFile(const KString&) { return false; }
int32_t TapeObject::onKeyDown(KKeyEvent&) { return 0; }
int32_t TapeObject::onMouseDrag(KMouseEvent&) { return 0; }
int32_t TapeObject::onMouseDown(KMouseEvent&) { return 0; }
int32_t TapeObject::onMouseUp(KMouseEvent&) { return 0; }
int32_t TapeObject::onMouseMove(KMouseEvent&) { return 0; }
