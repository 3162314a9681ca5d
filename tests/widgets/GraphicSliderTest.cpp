/*
 * Drives a slider that has a picture at either end and checks its layout, drawing, values and
 * reported actions. The fixture registers small two-tone pictures and masks before each test and
 * removes them afterwards, so controls built from those ids find their artwork. Layout checks turn
 * the three parts' places into one string, while drawing checks paint a known colour, draw the
 * control and read single pixels back from its window. Value and mouse checks go through the
 * native slider's window handle, so they need the control to be in an open window first, with
 * messages pumped before results are read.
 */
#include "WidgetsFixture.h"

#include "graphics/KAlphaImage.h"
#include "graphics/KColor.h"
#include "platform/GraphicDevice.h"
#include "platform/NativeValueControls.h"
#include "platform/Resources.h"
#include "support/ErrorRecorder.h"
#include "widgets/KGraphicSliderControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace widgetstest;
using platform::synthetic::MouseAction;
using platform::synthetic::MouseButton;

namespace {

constexpr uint32_t kLeftColour = 0xC83232; // 0x00RRGGBB
constexpr uint32_t kRightColour = 0x3232C8;
constexpr int32_t kLeftPicture = 701, kLeftMask = 702, kRightPicture = 703, kRightMask = 704;

// Pictures 701 and 703 of 20 x 20, each with a white right half; masks 702
// and 704 black (opaque) everywhere but that half.
void addArtwork()
{
    // Pixels are stored row by row, so (x, y) is entry y * 20 + x; the loop below reuses one index
    // for both pictures and the mask, which keeps the mask's edge on the colour change at x = 10.
    std::vector<uint32_t> left(400, kLeftColour), right(400, kRightColour), mask(400, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x) {
            left[size_t(y * 20 + x)] = right[size_t(y * 20 + x)] = 0xFFFFFF;
            mask[size_t(y * 20 + x)] = 0xFFFFFF;
        }
    platform::addTestPictureResource(kLeftPicture, 20, 20, left.data());
    platform::addTestPictureResource(kRightPicture, 20, 20, right.data());
    platform::addTestPictureResource(kLeftMask, 20, 20, mask.data());
    platform::addTestPictureResource(kRightMask, 20, 20, mask.data());
}

// Splits 0x00RRGGBB into channels, because the platform colour keeps red in its low byte: 0xC83232
// becomes rgb(200, 50, 50). Comparing the raw constant with a pixel would swap red and blue.
platform::ColorRef ref(uint32_t rgb) { return platform::rgb(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)); }

class GraphicSliderTest : public ::testing::Test, public WidgetsFixture {
protected:
    // The test framework builds a new fixture for each test, so the ids are registered before the
    // test body creates a control and gone again before the next test.
    GraphicSliderTest() { addArtwork(); }
    ~GraphicSliderTest() { platform::removeTestPictureResources(); }

    // Gives the ends as positions only and the slider with its size too, so one string comparison
    // covers the three parts and a failure prints them together.
    static std::string layout(KGraphicSliderControl& S)
    {
        auto at = [](const KInteractiveElement& E) {
            return std::to_string(E.getPosition().getX()) + "," + std::to_string(E.getPosition().getY());
        };
        return "left " + at(S.getLeftEnd()) + " slider " + placeOf(S.getSlider()) + " right " + at(S.getRightEnd());
    }
    // Reads from the control's own window, so the control must already be in an open one. The mask
    // drops the top byte, leaving a value comparable with platform::rgb.
    static platform::ColorRef pixel(const KControl& C, int32_t x, int32_t y)
    {
        return platform::DeviceContext::createForWindow(getControlHWNDWin32(C))->getPixel(x, y) & 0xFFFFFF;
    }
    // Fills the control's rectangle with a marker colour, so whatever the next draw leaves
    // untouched can be recognised. KColor takes 16-bit channels, so each byte is moved into the
    // high half: rgb(0, 255, 0) gives 0, 0xFF00, 0.
    static void paintOver(KControl& C, platform::ColorRef colour)
    {
        KGraphicDevicePtr device;
        KGraphicRectangle rect;
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(C.getDrawingDevice(device, rect));
        device->paintRectangle(rect, KColor(uint16_t((colour & 0xFF) << 8), uint16_t(colour & 0xFF00),
                                         uint16_t((colour >> 8) & 0xFF00)));
        C.releaseGraphicDevice(device);
    }
};

}

TEST_F(GraphicSliderTest, TheThreePartsAreLaidOutAtEveryFrame)
{
    struct Case {
        const char* name;
        bool pictures;
        KGraphicSize size; // (0, 0): as built
        KGraphicSize expectedSize;
        std::string expected;
    };
    // The slider keeps a height of 30 and gets the width the ends leave: at 200 by 50 that is 200
    // - 20 - 20 = 160, centred at y = (50 - 30) / 2 = 10. At 40 by 20 the width is exactly 0 and
    // the y stays at 0 instead of -5. Below 40 wide the slider takes the full width and the ends
    // move down to y = 30, under it; the right end still sits at width - 20, hence -19 for a width
    // of 1.
    const std::vector<Case> cases {
        { "no pictures, as built", false, { 0, 0 }, { 100, 30 }, "left 0,15 slider 0,0,100,30 right 100,15" },
        { "no pictures, wider and taller", false, { 180, 50 }, { 180, 50 }, "left 0,25 slider 0,10,180,30 right 180,25" },
        { "pictures, as built", true, { 0, 0 }, { 140, 30 }, "left 0,5 slider 20,0,100,30 right 120,5" },
        { "pictures, narrower than both", true, { 30, 30 }, { 30, 30 }, "left 0,30 slider 0,0,30,30 right 10,30" },
        { "pictures, 200 by 50", true, { 200, 50 }, { 200, 50 }, "left 0,15 slider 20,10,160,30 right 180,15" },
        { "pictures, exactly both", true, { 40, 20 }, { 40, 20 }, "left 0,0 slider 20,0,0,30 right 20,0" },
        { "pictures, zero size", true, { 1, 1 }, { 1, 1 }, "left 0,30 slider 0,0,1,30 right -19,30" },
    };
    // The expected strings are the same for both passes: being in a window must not change the
    // layout.
    for (bool native : { false, true }) {
        SCOPED_TRACE(native ? "in a window" : "no window");
        for (const Case& c : cases) {
            KControlPtr hold(c.pictures ? new KGraphicSliderControl(kLeftPicture, kLeftMask, kRightPicture, kRightMask)
                                        : new KGraphicSliderControl());
            auto& S = static_cast<KGraphicSliderControl&>(hold.getObject());
            if (native)
                layerOf(openArrivalWindow()).addControl(S);
            // Only the width marks a case as built, so the smallest size tried here is 1 by 1.
            if (c.size.getWidth() != 0)
                S.setSize(c.size);
            EXPECT_EQ(S.getSize(), c.expectedSize) << c.name;
            EXPECT_EQ(layout(S), c.expected) << c.name;
        }
    }
}

TEST_F(GraphicSliderTest, StandardSizesFollowThePicturesAndANewPictureOnlyMovesTheParts)
{
    KGraphicSliderControlPtr S(new KGraphicSliderControl(kLeftPicture, kRightPicture, false));
    EXPECT_EQ(S->getStandardSize(1), KGraphicSize(140, 30));
    EXPECT_EQ(S->getStandardSize(2), KGraphicSize(140, 30));
    EXPECT_FALSE(S->isFocusable());
    EXPECT_FALSE(S->getLeftEnd().getFlags().isSet(KInteractiveElement::FocusableFlag));
    // Three parts are laid out, yet the child list holds a single entry.
    EXPECT_EQ(S->getChildren().getSize(), 1);

    KAlphaImagePtr tall(new KAlphaImage());
    // Wider than the old picture and taller than the control. The left end's y is held at 0 rather
    // than (30 - 60) / 2 = -15, and the slider shrinks to 140 - 40 - 20 = 80.
    tall->create(KGraphicSize(40, 60));
    S->setLeftImage(*tall);
    // Sizes stay; the layout takes the new picture.
    EXPECT_EQ(S->getSize(), KGraphicSize(140, 30));
    EXPECT_EQ(S->getStandardSize(2), KGraphicSize(140, 30));
    EXPECT_EQ(layout(*S), "left 0,0 slider 40,0,80,30 right 120,5");
    EXPECT_FALSE(S->getLeftEnd().hasDisabledImage());
}

TEST_F(GraphicSliderTest, EndPicturesAreDrawnAndTheirDisabledLookDependsOnTheMasks)
{
    struct Case {
        const char* name;
        int form; // 0: pictures without masks, 1: made masks, 2: mask resources
        platform::ColorRef enabledOpaque, enabledWhiteHalf, disabledOpaque;
    };
    const platform::ColorRef under = platform::rgb(0, 255, 0);
    const platform::ColorRef paleGrey = [] {
        // The grey of the picture's channels lightened as the disabled look is.
        KAlphaImagePtr probe(new KAlphaImage(kLeftPicture));
        // Grey first, then lightening; the expected colour is computed with the image class itself
        // rather than written as a constant. Pixel (2, 2) serves for the whole coloured half,
        // which is uniform.
        probe->makeGrey();
        probe->adjustBrightnessContrast(0.3, -0.2);
        uint16_t r = 0, g = 0, b = 0;
        probe->getGraphicDevice().getPixel(2, 2).getRGB(r, g, b);
        return platform::rgb(uint8_t(r >> 8), uint8_t(g >> 8), uint8_t(b >> 8));
    }();
    const std::vector<Case> cases {
        { "no masks: vanish when disabled", 0, ref(kLeftColour), ref(0xFFFFFF), under },
        { "made masks: white shows through", 1, ref(kLeftColour), under, under },
        { "mask resources: pale grey when disabled", 2, ref(kLeftColour), under, paleGrey },
    };
    ArrivalWindow& W = openArrivalWindow();
    for (const Case& c : cases) {
        auto* made = c.form == 2 ? new KGraphicSliderControl(kLeftPicture, kLeftMask, kRightPicture, kRightMask)
                                 : new KGraphicSliderControl(kLeftPicture, kRightPicture, c.form == 1);
        KGraphicSliderControl& S = place(W, made, KGraphicRectangle(10, 10, 140, 30));
        // Without this fill, pixels from an earlier draw could pass for a picture that was not
        // drawn. It is repeated after disabling, since the enabled picture is still on screen
        // then.
        paintOver(S, under);
        S.draw();
        // In a 140 by 30 control the left picture starts at (0, 5) and the right one at (120, 5).
        // So x = 2 and x = 122 fall in the coloured halves, and x = 15 in the white half that the
        // masks cut out.
        EXPECT_EQ(pixel(S, 2, 15), c.enabledOpaque) << c.name;
        EXPECT_EQ(pixel(S, 15, 15), c.enabledWhiteHalf) << c.name;
        EXPECT_EQ(pixel(S, 122, 15), ref(kRightColour)) << c.name;
        S.disable();
        EXPECT_EQ(S.getLeftEnd().getState(), KInteractiveElement::Disabled);
        EXPECT_FALSE(S.getSlider().isEnabled());
        paintOver(S, under);
        S.draw();
        EXPECT_EQ(pixel(S, 2, 15), c.disabledOpaque) << c.name;
        S.enable(true);
        EXPECT_EQ(S.getRightEnd().getState(), KInteractiveElement::Normal);
        EXPECT_TRUE(S.getSlider().isEnabled());
        // The cases share one window and one rectangle, so each control has to leave before the
        // next takes its place.
        S.leaveParentOrLayer();
    }
}

TEST_F(GraphicSliderTest, ValuesGoToTheNativeSliderWithoutRangeChecks)
{
    KGraphicSliderControlPtr S(new KGraphicSliderControl());
    EXPECT_EQ(S->getMinimum(), 0);
    EXPECT_EQ(S->getMaximum(), 100);
    EXPECT_EQ(S->getPageSize(), 10);
    // The minimum goes to 50, then the maximum to -5, below it, and the page size to 0; each is
    // kept as given, with no clamping or swapping. The normal range is restored before the value
    // is set.
    S->setMinimum(50);
    S->setMaximum(-5);
    S->setPageSize(0);
    EXPECT_EQ(S->getSlider().getMinimum(), 50);
    EXPECT_EQ(S->getMaximum(), -5);
    EXPECT_EQ(S->getPageSize(), 0);
    S->setMinimum(0);
    S->setMaximum(100);
    S->setValue(50, false);
    EXPECT_EQ(S->getValue(), 50);
    // Stored before the window exists, shown once it is made.
    ArrivalWindow& W = openArrivalWindow();
    layerOf(W).addControl(*S);
    pump();
    // Asks the native control itself, proving that the 50 set earlier was handed over when its
    // window was made and not merely remembered by the wrapper.
    EXPECT_EQ(platform::sendMessage(getControlHWNDWin32(S->getSlider()), platform::TBM_GETPOS, 0, 0), 50);
    EXPECT_EQ(S->getValue(), 50);
}

TEST_F(GraphicSliderTest, TheNativeSlidersActionsReachTheOwnerAsTheGraphicSlidersOwn)
{
    ArrivalWindow& W = openArrivalWindow();
    KGraphicSliderControl& S
        = place(W, new KGraphicSliderControl(kLeftPicture, kLeftMask, kRightPicture, kRightMask), { 10, 10, 240, 30 });
    // The pass without tracking must come first, because the Dragged kind added in the second pass
    // is never taken out again.
    for (bool tracking : { false, true }) {
        W.arrivals.clear();
        if (tracking)
            S.getSlider().getActionKinds().add(KInteractiveElement::Dragged);
        platform::WindowHandle h = getControlHWNDWin32(S.getSlider());
        // Fetched anew in each pass, as the first drag leaves the thumb somewhere else and the
        // press must land on it.
        const platform::NativeRect thumb = platform::nativeValueControlPart(h, 0);
        const int32_t x = (thumb.left + thumb.right) / 2, y = (thumb.top + thumb.bottom) / 2;
        platform::synthetic::sendMouse(h, MouseAction::Press, MouseButton::Left, x, y, platform::MK_LBUTTON);
        platform::synthetic::sendMouse(h, MouseAction::Move, MouseButton::None, x + 40, y, platform::MK_LBUTTON);
        platform::synthetic::sendMouse(h, MouseAction::Release, MouseButton::Left, x + 40, y, 0);
        pump();
        ASSERT_FALSE(W.arrivals.empty());
        bool dragged = false;
        for (const Arrival& a : W.arrivals) {
            // The mouse messages went to the inner slider's window, but the owner must see the
            // outer control as the sender.
            EXPECT_EQ(a.control, &S) << "kind " << a.type;
            dragged = dragged || a.type == KInteractiveElement::Dragged;
        }
        EXPECT_EQ(dragged, tracking);
        EXPECT_GT(S.getValue(), 0);
    }
}

TEST_F(GraphicSliderTest, AnActionOfAnotherControlIsNotTaken)
{
    KGraphicSliderControlPtr S(new KGraphicSliderControl());
    KControlPtr other(new KControl());
    KControlActionEvent E;
    E.setControl(*other);
    E.setType(4);
    EXPECT_FALSE(S->doControlAction(E));
    // An event with no control set must be refused as well, not only one naming a stranger.
    KControlActionEvent none;
    EXPECT_FALSE(S->doControlAction(none));
}

TEST_F(GraphicSliderTest, MissingArtworkAndLooseSlidersDoNotFail)
{
    ErrorRecorder errors;
    // The fixture registers only 701 to 704, so none of these ids has a picture. The steps that
    // follow cover drawing outside a window, inside one and disabled, plus a negative size.
    KGraphicSliderControlPtr missing(new KGraphicSliderControl(900, 901, true));
    KGraphicSliderControlPtr missingMasks(new KGraphicSliderControl(900, 901, 902, 903));
    missing->draw();
    missingMasks->setSize(KGraphicSize(-20, -5));
    ArrivalWindow& W = openArrivalWindow();
    layerOf(W).addControl(*missing);
    missing->draw();
    missing->disable();
    missing->draw();
    KClass* found = KClass::findClass("KGraphicSliderControl");
    ASSERT_NE(found, nullptr);
    // Builds the control by its class name alone, with no constructor arguments and no window.
    KThingPtr made(found->createObject());
    EXPECT_TRUE(made.hasObject());
    (void)errors;
}

TEST_F(GraphicSliderTest, AReplacedEndPictureShowsWholeAfterTheOldOneWasDrawn)
{
    ArrivalWindow& W = openArrivalWindow();
    KGraphicSliderControl& S = place(W, new KGraphicSliderControl(kLeftPicture, kRightPicture, false), { 10, 10, 200, 60 });
    // Draws the 20 by 20 picture first, so anything kept at that size would show up after the
    // replacement.
    S.draw();
    KAlphaImagePtr wide(new KAlphaImage());
    wide->create(KGraphicSize(40, 60));
    wide->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 40, 60), KColor(0, 0xFFFF, 0));
    S.setLeftImage(*wide);
    S.draw();
    // Beyond the 20 x 20 of the first picture.
    EXPECT_EQ(pixel(S, 35, 50), platform::rgb(0, 255, 0));
    EXPECT_EQ(layout(S), "left 0,0 slider 40,15,140,30 right 180,20");
}
