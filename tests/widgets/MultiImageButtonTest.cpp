/*
 * Checks a button that holds several pictures and shows one at a time, by drawing it and reading
 * single pixels back. threePictures() places a button in the window W and fills it from kPictures,
 * show() sets a state and draws, and the tests compare pixel() with the picture's colour, plain or
 * changed by adjust() and grey(). Later tests drive the button through mouse events, image
 * resources, its drawing buffer and a native erase message.
 */
#include "ImageWidgetsFixture.h"

#include "kernel/KNativeEvent.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace widgetstest;
using KIE = KInteractiveElement;

namespace {

constexpr int16_t kSide = 20;
// In a picture 20 wide the halves meet at x = 10, so 3 lies well inside the covered half and 16
// well inside the clear one.
constexpr int kOpaqueX = 3, kClearX = 16, kY = 10;
constexpr Rgb kWhite { 255, 255, 255 };
const Rgb kPictures[] = { { 200, 100, 50 }, { 40, 160, 220 }, { 90, 90, 10 } };

class MultiImageButtonTest : public ::testing::Test, public ImageWidgetsFixture {
protected:
    MultiImageButtonTest()
        : W(openWindow())
    {
    }
    // A button holding the three pictures, each half opaque.
    KSimpleMultiImageControl& threePictures(const KGraphicRectangle& frame = { 10, 10, kSide, kSide })
    {
        auto& B = place(W, new KSimpleMultiImageControl(), frame);
        for (const Rgb& c : kPictures)
            B.addAlphaImage(*halfOpaque(kSide, kSide, c));
        return B;
    }
    static void show(KSimpleMultiImageControl& B, int32_t state)
    {
        B.setDrawState(state);
        B.draw();
    }
    ActionWindow& W;
};

}

TEST_F(MultiImageButtonTest, EachPictureKeepsItsOwnFourLooksAndTheLastAddedShows)
{
    KSimpleMultiImageControl& B = threePictures();
    EXPECT_EQ(B.getImageCount(), 3);
    show(B, KIE::Normal);
    EXPECT_EQ(pixel(B, kOpaqueX, kY), kPictures[2].ref());
    EXPECT_EQ(pixel(B, kClearX, kY), kWhite.ref());

    for (int16_t i = 0; i < 3; ++i) {
        B.selectImage(i);
        const Rgb c = kPictures[i];
        const struct {
            int32_t state;
            Rgb expected;
        } looks[] = {
            { KIE::Normal, c },
            { KIE::Rollover, c.adjust(0.15, -0.2) },
            { KIE::Pressed, c.adjust(-0.3, 0.2) },
            { KIE::Disabled, c.grey().adjust(0.3, -0.2) },
        };
        // Each expected colour is worked out from the picture's own colour, so a look built on top
        // of the previous, already changed one would fail here.
        for (const auto& look : looks) {
            show(B, look.state);
            EXPECT_EQ(pixel(B, kOpaqueX, kY), look.expected.ref()) << i << " state " << look.state;
            EXPECT_EQ(pixel(B, kClearX, kY), kWhite.ref()) << i << " state " << look.state;
        }
    }
}

TEST_F(MultiImageButtonTest, AnIndexOutsideThePicturesChangesNothing)
{
    KSimpleMultiImageControl& B = threePictures();
    // Picture 1 is neither the first nor the last, so an index clamped to either end would show
    // another colour. Of the bad ones, 3 is just past the end and 32767 is the largest int16_t.
    B.selectImage(1);
    for (int16_t bad : { int16_t(3), int16_t(-1), int16_t(32767) }) {
        B.selectImage(bad);
        show(B, KIE::Normal);
        EXPECT_EQ(pixel(B, kOpaqueX, kY), kPictures[1].ref()) << bad;
    }
    // A button without pictures draws the white ground only.
    ErrorRecorder errors;
    auto& empty = place(W, new KSimpleMultiImageControl(), { 40, 10, kSide, kSide });
    empty.selectImage(0);
    empty.setSelected(true);
    show(empty, KIE::Rollover);
    EXPECT_EQ(pixel(empty, kOpaqueX, kY), kWhite.ref());
    EXPECT_EQ(empty.getImageCount(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MultiImageButtonTest, SelectedShowsThePressedLookOfTheCurrentPictureAndDisabledWins)
{
    KSimpleMultiImageControl& B = threePictures();
    B.selectImage(0);
    const Rgb c = kPictures[0];
    // Selected replaces the normal and rollover looks with the pressed one, but leaves the
    // disabled look alone. The last row switches the selection off again and expects the plain
    // colour back.
    const struct {
        int32_t state;
        bool selected;
        Rgb expected;
    } cases[] = {
        { KIE::Normal, true, c.adjust(-0.3, 0.2) },
        { KIE::Rollover, true, c.adjust(-0.3, 0.2) },
        { KIE::Pressed, true, c.adjust(-0.3, 0.2) },
        { KIE::Disabled, true, c.grey().adjust(0.3, -0.2) },
        { KIE::Normal, false, c },
    };
    for (const auto& k : cases) {
        B.setDrawState(k.state);
        B.setSelected(k.selected);
        EXPECT_EQ(pixel(B, kOpaqueX, kY), k.expected.ref()) << k.state << k.selected;
    }
}

TEST_F(MultiImageButtonTest, SwitchingPicturesUnderThePointerShowsTheNewRolloverLook)
{
    KSimpleMultiImageControl& B = threePictures();
    B.selectImage(0);
    mouse(W, KMouseEvent::Moved, 15, 15);
    EXPECT_EQ(B.getState(), KIE::Rollover);
    B.selectImage(1);
    pump();
    EXPECT_EQ(pixel(B, kOpaqueX, kY), kPictures[1].adjust(0.15, -0.2).ref());
}

TEST_F(MultiImageButtonTest, OpaqueAndResourcePicturesAreAddedAlike)
{
    // 0x28A0DC is 40, 160, 220 byte by byte, the colour of kPictures[1], so the cases below can
    // expect that entry for index 1. With this mask of zeros the picture covers both halves.
    std::vector<uint32_t> picture(size_t(kSide) * kSide, 0x28A0DCu);
    std::vector<uint32_t> mask(size_t(kSide) * kSide, 0);
    platform::addTestPictureResource(11, kSide, kSide, picture.data());
    platform::addTestPictureResource(12, kSide, kSide, mask.data());
    auto& B = place(W, new KSimpleMultiImageControl(), { 10, 10, kSide, kSide });
    KImagePtr plain(new KImage());
    plain->create(KGraphicSize(kSide, kSide));
    plain->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, kSide, kSide), colorOf(kPictures[0]));
    B.addImage(*plain);
    B.addAlphaImageResources(11, 12);
    B.addImageResource(999); // no such picture: an empty one
    // The picture that was not found still takes up index 2. Were it skipped, selectImage(2) would
    // be refused and picture 1 would stay on show instead of white.
    EXPECT_EQ(B.getImageCount(), 3);
    const struct {
        int16_t index;
        Rgb expected;
    } cases[] = { { 0, kPictures[0].adjust(-0.3, 0.2) }, { 1, kPictures[1].adjust(-0.3, 0.2) }, { 2, kWhite } };
    for (const auto& c : cases) {
        B.selectImage(c.index);
        show(B, KIE::Pressed);
        EXPECT_EQ(pixel(B, kOpaqueX, kY), c.expected.ref()) << c.index;
        EXPECT_EQ(pixel(B, kClearX, kY), c.expected.ref()) << c.index;
    }
}

TEST_F(MultiImageButtonTest, TogglesAsTheImageButtonDoes)
{
    // Releasing at 15 is inside the button, at 200 outside. In mode 1 a release outside does not
    // toggle unless KeepsPressedStateFlag is set, and in mode 0 even a full click leaves the
    // button unselected.
    const struct {
        int32_t mode;
        bool sticky;
        int32_t releaseAt;
        bool expected;
    } cases[] = {
        { 0, false, 15, false },
        { 1, false, 15, true },
        { 1, false, 200, false },
        { 1, true, 200, true },
        { 2, false, 15, true },
    };
    for (const auto& c : cases) {
        KSimpleMultiImageControl& B = threePictures();
        B.setToggleMode(c.mode);
        if (c.sticky)
            B.getFlags().set(KIE::KeepsPressedStateFlag);
        mouse(W, KMouseEvent::Moved, 15, 15);
        mouse(W, KMouseEvent::ButtonDown, 15, 15);
        mouse(W, KMouseEvent::Moved, c.releaseAt, c.releaseAt);
        mouse(W, KMouseEvent::ButtonUp, c.releaseAt, c.releaseAt);
        EXPECT_EQ(B.isSelected(), c.expected) << c.mode << c.sticky << c.releaseAt;
        // The pointer leaves and pending events are handled before the button is taken out. The
        // next round places a new button on the same spot, where an old one could receive its
        // clicks.
        mouse(W, KMouseEvent::Moved, 200, 200);
        pump();
        layerOf(W).removeControl(B);
    }
}

TEST_F(MultiImageButtonTest, ItsBufferIsNotTheImageButtonsAndFollowsTheSize)
{
    KSimpleMultiImageControl& small = threePictures({ 0, 0, 20, 20 });
    KSimpleMultiImageControl& large = threePictures({ 30, 0, 62, 62 });
    auto& single = place(W, new KSimpleImageControl(), { 100, 0, 20, 20 });
    small.draw();
    single.draw();
    // The getter is static: small and large share one buffer. Drawing again at the same size must
    // keep the same image, while drawing large must bring it to 62 by 62.
    const KImage* own = KSimpleMultiImageControl::getDrawingBuffer();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, KSimpleImageControl::getDrawingBuffer());
    small.draw();
    EXPECT_EQ(KSimpleMultiImageControl::getDrawingBuffer(), own);
    large.draw();
    EXPECT_EQ(const_cast<KImage*>(KSimpleMultiImageControl::getDrawingBuffer())->getSize(), KGraphicSize(62, 62));
    // The pictures are scaled into the larger control.
    EXPECT_EQ(pixel(large, 5, 30), kPictures[2].ref());
    EXPECT_EQ(pixel(large, 55, 30), kWhite.ref());
}

TEST_F(MultiImageButtonTest, TheEraseMessageNeverWipesThePictureThoughTheFlagStaysSet)
{
    KSimpleMultiImageControl& B = threePictures();
    EXPECT_TRUE(B.getFlags().isSet(KControl::EraseBackgroundFlag));
    EXPECT_FALSE(B.isFocusable());
    show(B, KIE::Normal);
    KNativeMessageRecord record;
    record.window = reinterpret_cast<uintptr_t>(getControlHWNDWin32(B));
    record.message = platform::WM_ERASEBKGND;
    KNativeEventPtr hold(*makeNativeEventWin32(record));
    auto& E = static_cast<KNativeEvent&>(hold.getObject());
    // A result of 1 tells Windows that the background is dealt with, so the system does not erase
    // it itself.
    EXPECT_TRUE(B.processNativeEvent(E));
    EXPECT_EQ(E.getResult(), 1);
    EXPECT_EQ(pixel(B, kOpaqueX, kY), kPictures[2].ref());
}
