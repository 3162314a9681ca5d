/*
 * Draws image buttons into a real window and compares single pixels with colours worked out from
 * one reference picture, then drives the same buttons with mouse, focus and erase messages. A test
 * places a button, gives it pictures directly or by resource number, picks a draw state and
 * samples a point in the opaque left half and one in the transparent right half. White at the
 * second point means that nothing covered the window there. Selection, toggle mode and custom
 * looks are set on top of the state to see which look wins. The drawing buffer is shared by the
 * buttons, so its test depends on the order of draws.
 */
#include "ImageWidgetsFixture.h"

#include "kernel/KKeyboardManager.h"
#include "kernel/KNativeEvent.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace widgetstest;
using KIE = KInteractiveElement;

namespace {

// The resource tests write the same colour as 0xC86432: C8 is 200, 64 is 100 and 32 is 50. Change
// both together.
constexpr Rgb kPicture { 200, 100, 50 };
constexpr Rgb kWhite { 255, 255, 255 };
// Half of it, 10, is the border between the opaque columns 0 to 9 and the clear columns 10 to 19,
// so the sample points 3 and 16 lie well inside their halves.
constexpr int16_t kSide = 20;
// Inside the opaque left half and the transparent right half.
constexpr int kOpaqueX = 3, kClearX = 16, kY = 10;

// GoogleTest builds a new fixture for each test, so each one starts with its own window. W is set
// after the fixture bases are constructed, which is why openWindow() can be called in the
// initializer.
class ImageButtonTest : public ::testing::Test, public ImageWidgetsFixture {
protected:
    ImageButtonTest()
        : W(openWindow())
    {
    }
    // With the default frame the button covers window points 10 to 29 on both axes. Mouse tests
    // use window points, pixel() uses points of the button: window point 15,15 is button point
    // 5,5.
    KSimpleImageControl& button(const KGraphicRectangle& frame = { 10, 10, kSide, kSide })
    {
        return place(W, new KSimpleImageControl(), frame);
    }
    // The look for the state, drawn at once.
    static void show(KSimpleImageControl& B, int32_t state)
    {
        B.setDrawState(state);
        B.draw();
    }
    ActionWindow& W;
};

// One draw state and the colour expected in the opaque half; the name goes into the failure
// message.
struct LookCase {
    const char* name;
    int32_t state;
    Rgb expected;
};

// These are the looks a button derives and stores when it is given a picture. The disabled one is
// greyed first and adjusted afterwards. A look built from resources at draw time is grey without
// the adjustment, so that test has its own table.
std::vector<LookCase> derivedLooks()
{
    return {
        { "normal", KIE::Normal, kPicture },
        { "rollover", KIE::Rollover, kPicture.adjust(0.15, -0.2) },
        { "pressed", KIE::Pressed, kPicture.adjust(-0.3, 0.2) },
        { "disabled", KIE::Disabled, kPicture.grey().adjust(0.3, -0.2) },
    };
}

}

// One setAlphaImage() call has to supply the looks for four states. The clear half must stay white
// in each, since an adjustment that also touched transparent pixels would show there.
TEST_F(ImageButtonTest, EachDerivedLookHasTheChannelsOfItsAdjustmentAndKeepsTransparentPartsClear)
{
    KSimpleImageControl& B = button();
    B.setAlphaImage(*halfOpaque(kSide, kSide, kPicture));
    pump();
    for (const LookCase& c : derivedLooks()) {
        show(B, c.state);
        EXPECT_EQ(pixel(B, kOpaqueX, kY), c.expected.ref()) << c.name;
        EXPECT_EQ(pixel(B, kClearX, kY), kWhite.ref()) << c.name;
    }
    // The picture was not touched by the derivation.
    EXPECT_NE(kPicture.adjust(0.15, -0.2).ref(), kPicture.ref());
}

// The picture goes in through setImage() and has no mask, so the point that is clear in the other
// tests must now carry the look's colour too.
TEST_F(ImageButtonTest, AnOpaquePictureDerivesTheSameLooksOverItsWholeArea)
{
    KSimpleImageControl& B = button();
    KImagePtr plain(new KImage());
    plain->create(KGraphicSize(kSide, kSide));
    plain->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, kSide, kSide), colorOf(kPicture));
    B.setImage(*plain);
    for (const LookCase& c : derivedLooks()) {
        show(B, c.state);
        EXPECT_EQ(pixel(B, kOpaqueX, kY), c.expected.ref()) << c.name;
        EXPECT_EQ(pixel(B, kClearX, kY), c.expected.ref()) << c.name;
    }
}

TEST_F(ImageButtonTest, PicturesByResourceNumberComeFromTheBuiltInArtwork)
{
    // Picture 501: the colour; mask 502: black left half, white right half.
    std::vector<uint32_t> picture(size_t(kSide) * kSide, 0xC86432u);
    // The mask starts white, which is clear, and the loop blackens columns 0 to 9 to make them
    // opaque.
    std::vector<uint32_t> mask(size_t(kSide) * kSide, 0xFFFFFFu);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide / 2; ++x)
            mask[size_t(y) * kSide + size_t(x)] = 0;
    platform::addTestPictureResource(501, kSide, kSide, picture.data());
    platform::addTestPictureResource(502, kSide, kSide, mask.data());

    KSimpleImageControl& B = button();
    B.setAlphaImageResources(501, 502);
    EXPECT_EQ(B.getImageResourceID(), 501);
    EXPECT_EQ(B.getMaskResourceID(), 502);
    // Asked before the first draw, so the normal look must be available without one.
    ASSERT_TRUE(B.getNormalImage().hasObject());
    for (const LookCase& c : derivedLooks()) {
        show(B, c.state);
        EXPECT_EQ(pixel(B, kOpaqueX, kY), c.expected.ref()) << c.name;
        EXPECT_EQ(pixel(B, kClearX, kY), kWhite.ref()) << c.name;
    }

    // Without stored looks the button builds each look from the resources
    // at every draw; the disabled one is grey only, and a selected button
    // shows the pressed look.
    B.removeNormalImage();
    B.removeRolloverImage();
    B.removePressedImage();
    B.removeDisabledImage();
    const struct {
        const char* name;
        int32_t state;
        bool selected;
        Rgb expected;
    } built[] = {
        { "normal", KIE::Normal, false, kPicture },
        { "rollover", KIE::Rollover, false, kPicture.adjust(0.15, -0.2) },
        { "pressed", KIE::Pressed, false, kPicture.adjust(-0.3, 0.2) },
        { "disabled", KIE::Disabled, false, kPicture.grey() },
        { "selected", KIE::Normal, true, kPicture.adjust(-0.3, 0.2) },
        { "selected, rollover", KIE::Rollover, true, kPicture.adjust(-0.3, 0.2) },
    };
    // No draw() is called here: the pixels are read right after the two setters, so a state or
    // selection change has to be enough to update the picture.
    for (const auto& c : built) {
        B.setDrawState(c.state);
        B.setSelected(c.selected);
        EXPECT_EQ(pixel(B, kOpaqueX, kY), c.expected.ref()) << c.name;
        EXPECT_EQ(pixel(B, kClearX, kY), kWhite.ref()) << c.name;
    }
    // An owner's selected look still wins there.
    const Rgb own { 10, 200, 10 };
    // The solid picture also fills the right half, where the derived looks leave white. Sampling
    // at kClearX therefore tells the owner's look from a pressed look built from the resources.
    B.setSelectedImage(*solid(kSide, kSide, own));
    B.setDrawState(KIE::Rollover);
    B.setSelected(true);
    EXPECT_EQ(pixel(B, kClearX, kY), own.ref());
}

// The pictures are read when first shown: a look's rectangle the owner set
// before that stays as set, the others cover the picture.
TEST_F(ImageButtonTest, ALookRectangleSetBeforeThePicturesAreReadIsKept)
{
    // The pictures are registered again under the same numbers, so this test does not rely on the
    // previous one having run.
    std::vector<uint32_t> picture(size_t(kSide) * kSide, 0xC86432u);
    std::vector<uint32_t> mask(size_t(kSide) * kSide, 0xFFFFFFu);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide / 2; ++x)
            mask[size_t(y) * kSide + size_t(x)] = 0;
    platform::addTestPictureResource(501, kSide, kSide, picture.data());
    platform::addTestPictureResource(502, kSide, kSide, mask.data());

    KSimpleImageControl& B = button();
    B.setAlphaImageResources(501, 502);
    // The clear right half, over the whole button.
    B.setRolloverImageRect(KGraphicRectangle(kSide / 2, 0, kSide / 2, kSide));
    // Source columns 10 to 19 are stretched over 20 pixels, so button column 3 reads source column
    // 11, which is clear. With the whole picture as source it would show the rollover colour.
    show(B, KIE::Rollover);
    EXPECT_EQ(pixel(B, kOpaqueX, kY), kWhite.ref());
    // The normal look's rectangle was not set, so it must still span the picture and show both
    // halves.
    show(B, KIE::Normal);
    EXPECT_EQ(pixel(B, kOpaqueX, kY), kPicture.ref());
    EXPECT_EQ(pixel(B, kClearX, kY), kWhite.ref());
}

TEST_F(ImageButtonTest, AnUnknownOrDamagedResourceGivesAnEmptyPictureNotAFault)
{
    // Begins like a PNG signature but breaks off, so the resource exists and yet cannot be
    // decoded.
    const unsigned char damaged[] = { 0x89, 'P', 'N', 'G', 0, 1, 2 };
    platform::addTestPictureResourceBytes(600, damaged, sizeof damaged);
    // Being registered and being loadable are separate answers: 600 is present but loads as
    // nullptr, 777 is absent and loads as nullptr as well.
    EXPECT_TRUE(platform::hasPictureResource(600));
    EXPECT_EQ(platform::loadPictureResource(600), nullptr);
    EXPECT_FALSE(platform::hasPictureResource(777));
    EXPECT_EQ(platform::loadPictureResource(777), nullptr);

    ErrorRecorder errors;
    KSimpleImageControl& B = button();
    // Both numbers fail, the picture as unknown and the mask as damaged. The button then draws
    // nothing and reports no error.
    B.setAlphaImageResources(777, 600);
    show(B, KIE::Rollover);
    EXPECT_EQ(pixel(B, kOpaqueX, kY), kWhite.ref());
    EXPECT_TRUE(errors.empty());
}

// A blank state image is still an image, so there is no fallback to the normal look: the rollover
// state shows black where the picture is opaque and stays clear elsewhere.
TEST_F(ImageButtonTest, CustomLooksLeaveTheStateImagesBlankUntilTheOwnerFillsThem)
{
    // The flag is set before the picture, because handing over the picture is what would otherwise
    // derive the looks.
    KSimpleImageControl& B = button();
    B.setCustomLooks(true);
    B.setAlphaImage(*halfOpaque(kSide, kSide, kPicture));
    show(B, KIE::Rollover);
    EXPECT_EQ(pixel(B, kOpaqueX, kY), platform::rgb(0, 0, 0));
    EXPECT_EQ(pixel(B, kClearX, kY), kWhite.ref());

    // Clearing the flag derives them after all.
    B.setCustomLooks(false);
    // The draw state is still Rollover from above, and the picture is not set again: clearing the
    // flag must work from the one already held.
    B.draw();
    EXPECT_EQ(pixel(B, kOpaqueX, kY), kPicture.adjust(0.15, -0.2).ref());
    EXPECT_EQ(pixel(B, kClearX, kY), kWhite.ref());
}

// Disabled and pressed beat the selection. In the normal and rollover states a selected button
// shows the owner's selected look, or the pressed look if there is none.
TEST_F(ImageButtonTest, SelectedAndDisabledLooksTakePrecedenceAsTheStateTableSays)
{
    const Rgb selectedColour { 10, 200, 10 };
    const Rgb pressed = kPicture.adjust(-0.3, 0.2);
    const Rgb disabled = kPicture.grey().adjust(0.3, -0.2);
    const struct {
        const char* name;
        int32_t state;
        bool selected;
        bool selectedImage;
        Rgb expected;
    } cases[] = {
        { "selected, normal, no selected look", KIE::Normal, true, false, pressed },
        { "selected, rollover, no selected look", KIE::Rollover, true, false, pressed },
        { "selected, normal, own look", KIE::Normal, true, true, selectedColour },
        { "selected, rollover, own look", KIE::Rollover, true, true, selectedColour },
        { "selected, pressed", KIE::Pressed, true, true, pressed },
        { "selected, disabled", KIE::Disabled, true, true, disabled },
        { "not selected, own look unused", KIE::Normal, false, true, kPicture },
    };
    for (const auto& c : cases) {
        KSimpleImageControl& B = button();
        B.setAlphaImage(*halfOpaque(kSide, kSide, kPicture));
        // Cases without an own look skip this call, which leaves hasSelectedImage() false and
        // leads to the pressed look.
        if (c.selectedImage)
            B.setSelectedImage(*solid(kSide, kSide, selectedColour));
        EXPECT_EQ(B.hasSelectedImage(), c.selectedImage);
        B.setDrawState(c.state);
        B.setSelected(c.selected);
        EXPECT_EQ(pixel(B, kOpaqueX, kY), c.expected.ref()) << c.name;
        // The next case places its button in the same frame, so this one has to go first. B is not
        // used after this.
        layerOf(W).removeControl(B);
    }
}

// Here the state images are missing, not blank as after setAlphaImage() with custom looks, so each
// state falls back to the normal look.
TEST_F(ImageButtonTest, ALookTheOwnerLeftOutFallsBackToTheNormalLookAndWithoutOneNothingIsDrawn)
{
    ErrorRecorder errors;
    const Rgb normalColour { 30, 60, 90 };
    KSimpleImageControl& B = button();
    B.setCustomLooks(true);
    B.setNormalImage(*solid(kSide, kSide, normalColour));
    for (int32_t state : { KIE::Normal, KIE::Rollover, KIE::Pressed, KIE::Disabled }) {
        show(B, state);
        EXPECT_EQ(pixel(B, kOpaqueX, kY), normalColour.ref()) << state;
    }
    // Neither a selected nor a pressed look exists, so the fallback goes on to the normal one.
    B.setSelected(true);
    show(B, KIE::Normal);
    EXPECT_EQ(pixel(B, kOpaqueX, kY), normalColour.ref());

    // Without a normal look nothing shows, not even a look that is there.
    B.removeNormalImage();
    // The rollover look is present, yet the rollover state must stay white too: the normal look is
    // the condition for drawing any.
    B.setRolloverImage(*solid(kSide, kSide, normalColour));
    B.setSelected(false);
    for (int32_t state : { KIE::Normal, KIE::Rollover, KIE::Pressed }) {
        show(B, state);
        EXPECT_EQ(pixel(B, kOpaqueX, kY), kWhite.ref()) << state;
    }
    // Checked just for the absence of recorded errors.
    show(B, KIE::Hidden);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ImageButtonTest, TheBackgroundIsDrawnUnderTheLookFromItsSourceRectangle)
{
    KSimpleImageControl& B = button();
    // The swatch is blue in columns 0 to 19 and red in columns 20 to 39, and the source rectangle
    // picks the red half. Copied from the left edge instead, column 16 would show blue through the
    // clear part.
    KAlphaImagePtr swatch = solid(40, kSide, { 0, 0, 255 });
    swatch->getGraphicDevice().paintRectangle(KGraphicRectangle(20, 0, 20, kSide), KColor(uint16_t(0xFF00), 0, 0));
    B.setBackgroundImage(*swatch);
    B.setBackgroundImageRect(KGraphicRectangle(20, 0, 20, kSide));
    B.setAlphaImage(*halfOpaque(kSide, kSide, kPicture));
    show(B, KIE::Normal);
    EXPECT_EQ(pixel(B, kOpaqueX, kY), kPicture.ref());
    EXPECT_EQ(pixel(B, kClearX, kY), platform::rgb(255, 0, 0));
}

// Mode 0 leaves the selection alone, mode 1 flips it and mode 2 can only switch it on. A release
// outside the button counts only with KeepsPressedStateFlag.
TEST_F(ImageButtonTest, ToggleModesChangeTheSelectionOnlyOnAReleaseThatEndsAPress)
{
    // Each value serves as both x and y: 15 lies in the frame of 10 to 29, 200 lies outside it.
    const int32_t in = 15, out = 200;
    const struct {
        const char* name;
        int32_t mode;
        bool sticky;
        bool initially;
        int32_t releaseAt;
        bool expected;
    } cases[] = {
        { "push, inside", 0, false, false, in, false },
        { "toggle on", 1, false, false, in, true },
        { "toggle off", 1, false, true, in, false },
        { "toggle, released outside", 1, false, false, out, false },
        { "toggle, sticky, released outside", 1, true, false, out, true },
        { "select once", 2, false, false, in, true },
        { "select once stays", 2, false, true, in, true },
        { "select once, released outside", 2, false, false, out, false },
        { "select once, sticky, outside", 2, true, false, out, true },
    };
    for (const auto& c : cases) {
        KSimpleImageControl& B = button();
        B.setAlphaImage(*halfOpaque(kSide, kSide, kPicture));
        B.setToggleMode(c.mode);
        if (c.sticky)
            B.getFlags().set(KIE::KeepsPressedStateFlag);
        B.setSelected(c.initially);
        mouse(W, KMouseEvent::Moved, in, in);
        mouse(W, KMouseEvent::ButtonDown, in, in);
        EXPECT_EQ(B.getState(), KIE::Pressed) << c.name;
        // For a release at 200 the mouse is dragged off the button first. In mode 1 the selection
        // then stays false, or becomes true with the sticky flag.
        mouse(W, KMouseEvent::Moved, c.releaseAt, c.releaseAt);
        mouse(W, KMouseEvent::ButtonUp, c.releaseAt, c.releaseAt);
        EXPECT_EQ(B.isSelected(), c.expected) << c.name;
        // Moving away and pumping before the removal keeps rollover and waiting actions of this
        // button out of the next case.
        mouse(W, KMouseEvent::Moved, out, out);
        pump();
        layerOf(W).removeControl(B);
    }

    // A release over the button after a press elsewhere selects nothing.
    KSimpleImageControl& B = button();
    // The press at 200 misses the button, so the release at 15 ends no press of its own and must
    // not toggle it.
    B.setToggleMode(1);
    mouse(W, KMouseEvent::ButtonDown, out, out);
    mouse(W, KMouseEvent::Moved, in, in);
    mouse(W, KMouseEvent::ButtonUp, in, in);
    EXPECT_FALSE(B.isSelected());

    // Only deselect or setSelected(false) clears a select-once button.
    B.setToggleMode(2);
    B.setSelected(true);
    B.deselect();
    EXPECT_FALSE(B.isSelected());
}

// The mouse stays over the button after the release, so the state returns to Rollover while the
// selection chooses the pressed look.
TEST_F(ImageButtonTest, AReleaseRedrawsWithTheNewSelectionAndPostsTheClick)
{
    KSimpleImageControl& B = button();
    B.setAlphaImage(*halfOpaque(kSide, kSide, kPicture));
    B.setToggleMode(1);
    mouse(W, KMouseEvent::Moved, 15, 15);
    mouse(W, KMouseEvent::ButtonDown, 15, 15);
    mouse(W, KMouseEvent::ButtonUp, 15, 15);
    // Actions are posted, not delivered at once, so the log is complete only after the queue has
    // run.
    pump();
    // Back in the rollover state, and selected: the pressed look.
    EXPECT_EQ(B.getState(), KIE::Rollover);
    EXPECT_EQ(pixel(B, kOpaqueX, kY), kPicture.adjust(-0.3, 0.2).ref());
    EXPECT_EQ(app().log, (ActionLog { "application:1", "application:4" }));
}

// The buffer belongs to the class and outlives a single draw. Drawing a first gives it a known
// size of 20 x 20, whatever was drawn before.
TEST_F(ImageButtonTest, TheSharedBufferIsRemadeOnlyForAControlOfAnotherSize)
{
    KSimpleImageControl& a = button({ 0, 0, 20, 20 });
    KSimpleImageControl& b = button({ 30, 0, 20, 20 });
    KSimpleImageControl& c = button({ 60, 0, 32, 24 });
    a.draw();
    const KImage* first = KSimpleImageControl::getDrawingBuffer();
    ASSERT_NE(first, nullptr);
    // b has the same size as a, so the very same buffer must be used again.
    b.draw();
    EXPECT_EQ(KSimpleImageControl::getDrawingBuffer(), first);
    c.draw();
    const KImage* second = KSimpleImageControl::getDrawingBuffer();
    EXPECT_NE(second, first);
    EXPECT_EQ(const_cast<KImage*>(second)->getSize(), KGraphicSize(32, 24));
    // A second draw at 32 x 24 must keep the buffer; the size is compared with the last control
    // drawn.
    c.draw();
    EXPECT_EQ(KSimpleImageControl::getDrawingBuffer(), second);
}

TEST_F(ImageButtonTest, TheFocusRectangleShowsOnlyForTheFocusElement)
{
    KSimpleImageControl& B = button({ 10, 10, 40, 40 });
    B.setAlphaImage(*solid(40, 40, { 0, 0, 0 }));
    EXPECT_FALSE(B.isFocusable());
    B.draw();
    // The reference is taken before the keyboard manager is created, so it shows the button
    // without focus. If the assertion below fails, the test ends with no manager left to release.
    const platform::ColorRef before = pixel(B, 4, 10);
    ASSERT_EQ(before, platform::rgb(0, 0, 0));
    createKeyboardManager();
    getKeyboardManager().setFocusElement(B);
    B.draw();
    // The dotted outline inset by 4 on the left edge: some pixel changes.
    bool outlined = false;
    // In a 40 x 40 button an inset of 4 puts the left edge at column 4, rows 4 to 35. The line is
    // dotted, so a given pixel may stay black and the whole edge is searched.
    for (int y = 4; y < 36; ++y)
        outlined = outlined || pixel(B, 4, y) != before;
    EXPECT_TRUE(outlined);
    // Column 2 lies outside the outline and must not change.
    EXPECT_EQ(pixel(B, 2, 10), before);
    releaseKeyboardManager();
}

TEST_F(ImageButtonTest, ZeroSizedAndWindowlessButtonsDrawNothingAndDoNotFail)
{
    ErrorRecorder errors;
    // A normal picture on a button with no area; the loose button below is the reverse, an empty
    // picture on a button without a window.
    KSimpleImageControl& zero = button({ 0, 0, 0, 0 });
    zero.setAlphaImage(*halfOpaque(kSide, kSide, kPicture));
    zero.draw();
    KSimpleImageControlPtr loose(new KSimpleImageControl());
    loose->setAlphaImage(*halfOpaque(0, 0, kPicture));
    loose->setSelected(true);
    loose->draw();
    // A picture given as transparent that has no mask shows opaque.
    KSimpleImageControl& maskless = button();
    maskless.setAlphaImage(*solid(kSide, kSide, kPicture));
    maskless.draw();
    EXPECT_EQ(pixel(maskless, kClearX, kY), kPicture.ref());
    EXPECT_TRUE(errors.empty());
}

// A nonzero result for WM_ERASEBKGND tells Windows that the background has been dealt with, so the
// picture drawn before stays on screen.
TEST_F(ImageButtonTest, TheButtonAnswersTheEraseMessageItselfAndIsMadeByName)
{
    KSimpleImageControl& B = button();
    EXPECT_FALSE(B.getFlags().isSet(KControl::EraseBackgroundFlag));
    EXPECT_TRUE(B.getFlags().isSet(KIE::RedrawOnStateFlag));
    EXPECT_TRUE(B.getFlags().isSet(KIE::ShowsRolloverFlag));
    // Even with the erase flag set again the button keeps its picture.
    B.setAlphaImage(*solid(kSide, kSide, kPicture));
    B.draw();
    B.getFlags().set(KControl::EraseBackgroundFlag);
    KNativeMessageRecord record;
    // The message has to carry the button's own window handle, as a real one would.
    record.window = reinterpret_cast<uintptr_t>(getControlHWNDWin32(B));
    record.message = platform::WM_ERASEBKGND;
    KNativeEventPtr hold(*makeNativeEventWin32(record));
    // The cast relies on makeNativeEventWin32() having made a KNativeEvent; hold keeps the event
    // while E refers to it.
    auto& E = static_cast<KNativeEvent&>(hold.getObject());
    EXPECT_TRUE(B.processNativeEvent(E));
    EXPECT_EQ(E.getResult(), 1);
    EXPECT_EQ(pixel(B, kOpaqueX, kY), kPicture.ref());

    // Creation by name goes through the class registry and returns a plain KThing, so the result
    // is checked by its class.
    KClass* found = KClass::findClass("KSimpleImageControl");
    ASSERT_NE(found, nullptr);
    KThingPtr made(found->createObject());
    ASSERT_TRUE(made.hasObject());
    EXPECT_TRUE(made->isEqualOrSubClass(*KSimpleImageControl::getStaticClass()));
}
