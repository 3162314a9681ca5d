/*
 * Covers a tape's page with a colour or a picture, either at once or bit by bit. When played,
 * start builds the complete cover in overlay at page size and chooses stepCount; each poll then
 * copies another part of it to the page background, and the last one draws it whole, releases the
 * images and clears the tape's current object. A cut does all its work in start. The render path
 * needs none of this state: it draws the colour or picture straight to the device. Without a tape
 * that has a page background, playing ends at once and render does nothing.
 */
#include "app/tape/WipeOut.h"

#include "animation/KSpriteSystem.h"
#include "app/actors/Actor.h"
#include "app/document/TumbalActions.h"
#include "app/tape/Tape.h"
#include "app/tape/TapeMediaFile.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "graphics/KGraphicDevice.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"

#include <cstdint>

K_DEFINE_CLASS(WipeOut)

namespace {

// Polls run for step 0 up to and including stepCount, so 120 gives 121 drawing steps.
constexpr int32_t kSteps = 120;
constexpr int32_t kFadeSteps = 100;
constexpr int32_t kCells = 100;

// The position in this table is the Effect code, so the order must follow the enum: entry 4, "Wipe
// Left", belongs to kWipeLeft = 4.
const char* const effectNames[] = { "Cut", "Fade", "Zoom In", "Zoom Out", "Wipe Left", "Wipe Right", "Wipe Up",
    "Wipe Down", "CheckerBoard", "Venetian Blinds" };

// Narrows to the 16-bit fields of the rectangle; values must stay within -32768 to 32767 or they
// change.
KGraphicRectangle rect(int32_t X, int32_t Y, int32_t W, int32_t H)
{
    return KGraphicRectangle(static_cast<int16_t>(X), static_cast<int16_t>(Y), static_cast<int16_t>(W),
        static_cast<int16_t>(H));
}

// The bag's pointer slots hold the cell numbers themselves, not addresses; this undoes the cast
// made in start.
int32_t cellAt(const KBag& Cells, int32_t I)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(Cells.getDirectDataAt(I)));
}

// True only while a book is printed with the matching background removal on: the image setting for
// pictures, the colour setting otherwise. Existence is tested first, so the actions object is
// asked for only when there is one.
bool printsWhite(bool Image)
{
    if (!TumbalActions::existsTumbalActions())
        return false;
    const TumbalActions& actions = TumbalActions::getTumbalActions();
    return actions.isPrintingBook()
        && (Image ? actions.getRemoveImageBackground() : actions.getRemoveColorBackground());
}

}

WipeOut::WipeOut()
    : color(kColorBlack)
{
    setType(kWipeOut);
}

WipeOut::WipeOut(const WipeOut& Other)
    : TapeGraphicObject()
    , color(kColorBlack)
{
    setType(kWipeOut);
    copyFrom(Other);
}

WipeOut::~WipeOut() = default;

// The running state (overlay, saved page, steps, cell order) is left out, so a copy does not take
// over a transition in progress.
void WipeOut::copyFrom(const WipeOut& Other)
{
    effect = Other.effect;
    withKind = Other.withKind;
    color = Other.color;
    imageFile = Other.imageFile;
    newPage = Other.newPage;
}

void WipeOut::copyElementFrom(const TapeObject& Other)
{
    TapeGraphicObject::copyElementFrom(Other);
    if (const auto* transition = dynamic_cast<const WipeOut*>(&Other))
        copyFrom(*transition);
}

// Section 1: the graphic base, the colour, the picture's reference, the
// effect and what covers (16 bits each) and the new-page flag.
void WipeOut::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, WipeOut::getStaticClass());
    writer.newSection(1);
    TapeGraphicObject::writeToFile(F, 1);
    color.writeToFile(F, 1);
    imageFile.writeToFile(F, 1);
    F.writeShort(static_cast<int16_t>(effect));
    F.writeShort(static_cast<int16_t>(withKind));
    F.writeBool(newPage);
    writer.end();
}

void WipeOut::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, WipeOut::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        TapeGraphicObject::readFromFile(F);
        // Set again after the graphic part is read, so the type is kWipeOut whatever that read
        // left in it.
        setType(kWipeOut);
        color.readFromFile(F);
        imageFile.readFromFile(F);
        // Five bytes are two 16-bit codes and the one-byte flag. In a shorter section all three
        // keep the values they had. The codes are not range-checked here; start and poll have
        // default branches for unknown ones.
        if (reader.fits(5)) {
            int16_t storedEffect = 0, storedKind = 0;
            F.readShort(storedEffect);
            F.readShort(storedKind);
            effect = storedEffect;
            withKind = storedKind;
            F.readBool(newPage);
        }
    }
    reader.end();
}

KBag* WipeOut::getEffectNames()
{
    auto* names = new KBag();
    for (const char* name : effectNames)
        names->append(*new KString(KApplication::translate(name)));
    return names;
}

// Out is set only when the result is true. Each condition guards the next: an owner tape, its
// sprite system, then a background image.
bool WipeOut::page(KSpriteSystemPtr& Out) const
{
    TapePtr tape;
    if (!getOwnerPtr(tape) || !tape->hasSpriteSystem() || !tape->getSpriteSystem().hasBackground())
        return false;
    Out.setObject(tape->getSpriteSystem());
    return true;
}

// The scene goes with the page: its actors leave the page's layer and drop
// their frame pictures; the tape's list of them stays.
void WipeOut::clearActors()
{
    TapePtr tape;
    if (!newPage || !getOwnerPtr(tape))
        return;
    tape->removeActorsFromPage();
    const KBag& held = tape->getActorList().getObjects();
    for (int32_t i = 0; i < held.getSize(); ++i)
        if (auto* a = dynamic_cast<Actor*>(&held.getAt(i)))
            a->discardImages();
}

void WipeOut::finish()
{
    TapePtr tape;
    if (getOwnerPtr(tape))
        tape->clearCurrentTapeObject();
}

// Source and destination are the same rectangle, which works because start makes the overlay
// exactly as large as the page. Without an overlay nothing is drawn or invalidated.
void WipeOut::uncover(KSpriteSystem& System, const KGraphicRectangle& R)
{
    if (!overlay.hasObject())
        return;
    overlay->draw(System.getBackground().getGraphicDevice(), R, R);
    System.invalidateRectangle(R);
}

void WipeOut::start()
{
    // Comes before the page test, so the actors are cleared even when there is no page to cover.
    clearActors();
    step = 0;
    stepCount = kSteps;
    KSpriteSystemPtr system;
    if (!page(system)) {
        finish();
        return;
    }
    KImage& background = system->getBackground();
    const KGraphicSize size = background.getSize();
    const KGraphicRectangle whole(0, 0, size.getWidth(), size.getHeight());
    // Drops what an earlier run may have left, so that an unknown covering kind really starts
    // without an overlay.
    overlay.releaseObject();
    savedPage.releaseObject();
    // Another covering kind builds nothing: its steps have nothing to draw.
    if (withKind == kWithColor || withKind == kWithImage) {
        KAlphaImagePtr cover(new KAlphaImage());
        cover->create(size);
        if (withKind == kWithColor) {
            cover->getGraphicDevice().setForeColor(color);
            cover->getGraphicDevice().paintRectangle(whole);
        } else {
            // An unreadable picture leaves the cover black.
            KImagePtr picture(new KImage());
            picture->createFromFile(imageFile);
            if (picture->getSize().getWidth() > 0 && picture->getSize().getHeight() > 0)
                picture->draw(cover->getGraphicDevice(), whole);
        }
        cover->updateAlpha();
        overlay.setObject(*cover);
    }
    switch (effect) {
    case kCut:
        if (overlay.hasObject())
            overlay->draw(background.getGraphicDevice(), whole);
        system->invalidateRectangle(whole);
        overlay.releaseObject();
        finish();
        return;
    // The page is copied before anything is drawn over it, because every fade step must blend the
    // cover with the untouched page. Blending onto the previous step's result would add up and
    // darken or tint too soon.
    case kFade: {
        KImagePtr copy(new KImage());
        copy->create(size);
        background.draw(copy->getGraphicDevice(), whole);
        system->invalidateRectangle(whole);
        savedPage.setObject(*copy);
        if (overlay.hasObject())
            overlay->setAlphaMode(1);
        stepCount = kFadeSteps;
        TapePtr tape;
        const int32_t interval = getOwnerPtr(tape) && tape->getTimerInterval() >= 1 ? tape->getTimerInterval()
                                                                                   : Tape::kDefaultInterval;
        // The fade is timed by the clock, not by counting polls: a timer interval of 20 gives 100
        // * 20 = 2000 ticks. Intervals below 1 fall back to the tape's default.
        fadeDuration = kFadeSteps * interval;
        fadeStartTime = knsGetTicks();
        break;
    }
    case kCheckerBoard:
        // Switched to direct data once, while still empty; later runs only refill it.
        if (cellOrder.getSize() == 0) {
            cellOrder.setIsDirect(true);
            cellOrder.setMinSize(kCells);
        }
        cellOrder.removeAll();
        for (int32_t i = 0; i < kCells; ++i)
            cellOrder.appendDirectData(reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        // Swapping two entries, or one with itself, keeps every number from 0 to 99 in the bag
        // exactly once. So whatever the random values, each cell gets its turn.
        for (int32_t k = 0; k < 200; ++k) {
            const int32_t a = knsRandom(0, kCells - 1);
            const int32_t b = knsRandom(0, kCells - 1);
            void* held = cellOrder.getDirectDataAt(a);
            cellOrder.putDirectDataAt(cellOrder.getDirectDataAt(b), a);
            cellOrder.putDirectDataAt(held, b);
        }
        // One less than the cells, since step 0 counts too: steps 0 to 99 uncover 100 cells.
        stepCount = kCells - 1;
        break;
    case kVenetianBlinds:
        // A page 480 high gives 121, enough for strips four rows apart to run its whole height.
        stepCount = size.getHeight() / 4 + 1;
        break;
    default:
        // An unknown effect draws nothing for 100 steps, then the last poll shows the whole cover.
        // Zooms and wipes keep the 120 set above.
        if (effect < kCut || effect > kVenetianBlinds)
            stepCount = kFadeSteps;
        break;
    }
}

void WipeOut::poll()
{
    KSpriteSystemPtr system;
    if (!page(system)) {
        end();
        finish();
        return;
    }
    KImage& background = system->getBackground();
    const int32_t w = background.getSize().getWidth();
    const int32_t h = background.getSize().getHeight();
    const KGraphicRectangle whole = rect(0, 0, w, h);
    const int32_t s = step;
    switch (effect) {
    case kFade: {
        // Late polls skip ahead with the clock: a quarter of the duration gives t = 0.25 and
        // transparency 0.75. A duration of 0 counts as finished.
        const double t = fadeDuration > 0 ? double(knsGetTicks() - fadeStartTime) / fadeDuration : 1.0;
        double transparency = 1.0 - t;
        if (t >= 1) {
            // Makes the increment below pass stepCount, so a fade whose time is up ends in this
            // same poll, however few polls there were.
            step = stepCount;
            transparency = 0;
        }
        // Restores the original page first, so only one layer of the cover lies on it.
        if (savedPage.hasObject())
            savedPage->draw(background.getGraphicDevice(), whole);
        if (overlay.hasObject()) {
            overlay->setTransparency(transparency);
            overlay->draw(background.getGraphicDevice(), whole);
        }
        system->invalidateRectangle(whole);
        break;
    }
    // Four bands move inwards from the edges. Integer division can leave the middle open: at 640
    // by 400, dx is 2 and dy is 1, so the top band gets no further than row 121. The whole cover
    // drawn at the end fills the rest.
    case kZoomIn: {
        const auto dx = static_cast<int16_t>(w / (2 * stepCount));
        const auto dy = static_cast<int16_t>(h / (2 * stepCount));
        const auto sx = static_cast<int16_t>(s * dx);
        const auto sy = static_cast<int16_t>(s * dy);
        uncover(*system, rect(0, sy, w, dy + 1));
        uncover(*system, rect(0, h - sy, w, dy + 1));
        uncover(*system, rect(w - sx, 0, dx + 1, h));
        uncover(*system, rect(sx, 0, dx + 1, h));
        break;
    }
    // A centred rectangle grows with each step: for a width of 640, dx is 5 and step 60 is 301
    // wide.
    case kZoomOut: {
        const auto dx = static_cast<int16_t>(w / stepCount);
        const auto dy = static_cast<int16_t>(h / stepCount);
        KGraphicRectangle r = rect(0, 0, static_cast<int16_t>(s * dx) + 1, static_cast<int16_t>(s * dy) + 1);
        r.centerIn(whole);
        uncover(*system, r);
        break;
    }
    case kWipeLeft:
        // Multiplying before dividing spreads the rounding. For w = 640 the strips start at 0, 5,
        // 10, 16 and are 640 / 120 + 1 = 6 wide, so neighbours touch or overlap and leave no gaps.
        uncover(*system, rect(s * w / stepCount, 0, w / stepCount + 1, h));
        break;
    case kWipeRight:
        // Mirrors the case above: step 0 starts at x = w, just outside the page, and the strip
        // moves towards 0.
        uncover(*system, rect(w - s * w / stepCount, 0, w / stepCount + 1, h));
        break;
    case kWipeUp:
        uncover(*system, rect(0, s * h / stepCount, w, h / stepCount + 1));
        break;
    case kWipeDown:
        uncover(*system, rect(0, h - s * h / stepCount, w, h / stepCount + 1));
        break;
    case kCheckerBoard: {
        // The extra pixel lets ten cells reach the far edge when the size does not divide by ten.
        // At 640 by 480 cells are 65 by 49, so cell 37 (column 7, row 3) lies at 455, 147.
        const int32_t cw = w / 10 + 1, ch = h / 10 + 1;
        if (s >= 0 && s < cellOrder.getSize()) {
            const int32_t c = cellAt(cellOrder, s);
            uncover(*system, rect((c % 10) * cw, (c / 10) * ch, cw, ch));
        }
        break;
    }
    case kVenetianBlinds: {
        // Leaves 2 when divided by 4, so the strips climbing from the bottom fill the rows that
        // the descending ones skip. For h = 480, b is 482: step 1 uncovers rows 4-5 and 478-479.
        const int32_t b = (h / 4) * 4 + 2;
        uncover(*system, rect(0, 4 * s, w, 2));
        uncover(*system, rect(0, b - 4 * s, w, 2));
        break;
    }
    default:
        break;
    }
    step += 1;
    // Tested after drawing, so the step equal to stepCount is still shown.
    if (step > stepCount) {
        if (overlay.hasObject()) {
            // Leaves the fade's mode before the complete cover is drawn. This final draw also
            // hides whatever gaps rounding left in the other effects.
            overlay->setAlphaMode(0);
            uncover(*system, whole);
        }
        end();
        finish();
    }
}

void WipeOut::end()
{
    savedPage.releaseObject();
    overlay.releaseObject();
}

void WipeOut::render()
{
    KSpriteSystemPtr system;
    if (!page(system))
        return;
    KGraphicDevice& device = system->getBackground().getGraphicDevice();
    const KGraphicRectangle r = device.getBounds();
    clearActors();
    draw(device, r, r);
    system->invalidateRectangle(r);
}

// The source rectangle is ignored: the colour or the whole picture fills Destination. An
// unreadable picture leaves the device untouched, unlike in start, where the cover turns black.
// White replaces either one when printsWhite says so.
void WipeOut::draw(KGraphicDevice& Device, const KGraphicRectangle&, const KGraphicRectangle& Destination)
{
    const KGraphicRectangle& r = Destination;
    KSpriteSystemPtr system;
    const bool shown = page(system);
    if (withKind == kWithColor) {
        Device.setForeColor(printsWhite(false) ? KColor(kColorWhite) : color);
        Device.paintRectangle(r);
    } else if (withKind == kWithImage) {
        if (printsWhite(true)) {
            Device.setForeColor(KColor(kColorWhite));
            Device.paintRectangle(r);
        } else {
            KImagePtr picture(new KImage());
            picture->createFromFile(imageFile);
            if (picture->getSize().getWidth() <= 0 || picture->getSize().getHeight() <= 0)
                return;
            picture->draw(Device, r);
        }
    } else {
        return;
    }
    if (shown)
        system->invalidateRectangle(r);
}

// The file reference stays stored while a colour is chosen, so here, as in copying, collecting and
// the reference test, it counts only when the picture is in use.
bool WipeOut::locateMediaFiles(const KPath& MediaFolder, KPath& LastFound)
{
    return withKind == kWithImage
        && TapeMediaFile::locate(imageFile, MediaFolder, LastFound, TapeMediaFile::isReadablePicture);
}

void WipeOut::copyMediaFiles(const KPath& Source, const KPath& Destination)
{
    if (withKind == kWithImage)
        TapeMediaFile::copy(imageFile, Source, Destination, true);
}

// Does not look at withKind: a picture kept while a colour is chosen follows the change too.
bool WipeOut::replaceFileReference(const KPath& Old, const KPath& New)
{
    return TapeMediaFile::replace(imageFile, Old, New);
}

void WipeOut::collectMediaFiles(KStringBag& Names)
{
    if (withKind == kWithImage)
        TapeMediaFile::collect(imageFile, Names);
}

bool WipeOut::referencesFile(const KString& Name)
{
    return withKind == kWithImage && TapeMediaFile::references(imageFile, Name);
}
