/*
 * Opens alerts as native windows and checks their answers, layout and placement. Tests press keys,
 * click buttons or move the window through the platform layer, pump messages so that the effects
 * arrive, and then read the alert's state. The frame where the next alert opens is shared by the
 * whole program, so it is put back after each test.
 */
#include "DialogFixture.h"

#include "controls/KStaticTextNativeControl.h"
#include "graphics/KImage.h"
#include "ui/KAlert.h"

#include <gtest/gtest.h>

using namespace controlstest;
using namespace dialogtest;

namespace {

const KGraphicRectangle kStartFrame(100, 100, 400, 130);

class AlertTest : public ::testing::Test, public DialogFixture {
protected:
    // Every test leaves the program-wide frame as a run starts with it.
    ~AlertTest() override { KAlert::lastAlertFrame() = kStartFrame; }

    // The handle put into held keeps the alert alive after this returns, so tests can still read
    // its result and frame once it has closed.
    KAlert& makeAlert()
    {
        auto* A = new KAlert();
        KAlertPtr hold(*A);
        held.push_back(hold);
        return *A;
    }
    static KStaticTextNativeControl& textOf(KAlert& A)
    {
        // Casting to a reference throws if the message is another kind of control, so a wrong type
        // ends the test instead of being misread.
        return dynamic_cast<KStaticTextNativeControl&>(*A.getMessageText());
    }
};

}

TEST_F(AlertTest, AnAlertShowsItsMessageAndAnswersWithTheButtonPressed)
{
    EXPECT_EQ(KAlert::lastAlertFrame(), kStartFrame);
    struct Case {
        uint32_t key;
        int32_t result;
    };
    const Case cases[] = { { platform::VK_RETURN, 1 }, { platform::VK_ESCAPE, 2 } };
    for (const Case& c : cases) {
        // Guards against a modal run that does not end; the test checks afterwards that it was not
        // needed.
        Watchdog watchdog(5000);
        KAlert& A = makeAlert();
        EXPECT_EQ(A.getFrameRectangle(), kStartFrame);
        EXPECT_EQ(A.getTitle(), KString("Alert"));
        A.setMessage(KString("Save the changes?"));
        A.setButtonTitle(1, KString("Save"));
        A.setButtonTitle(2, KString("Discard"));
        std::string shown, ok, cancel;
        KGraphicRectangle okFrame, cancelFrame;
        // Has to be scheduled before runModal, which returns only when the alert is answered.
        // Texts and frames are collected while the windows exist, and the key press comes last
        // because it ends the run.
        after(30, [&] {
            shown = platform::getWindowText(getControlHWNDWin32(textOf(A)));
            ok = platform::getWindowText(getControlHWNDWin32(buttonOf(A.getOKButton())));
            cancel = platform::getWindowText(getControlHWNDWin32(buttonOf(A.getCancelButton())));
            okFrame = buttonOf(A.getOKButton()).getFrame();
            cancelFrame = buttonOf(A.getCancelButton()).getFrame();
            pressKey(A, c.key);
        });
        EXPECT_EQ(A.runModal(OpenAndShow), c.result);
        EXPECT_FALSE(watchdog.hasFired());
        EXPECT_EQ(shown, "Save the changes?");
        EXPECT_EQ(ok, "Save");
        EXPECT_EQ(cancel, "Discard");
        // In the 400 wide alert the cancel button ends at 390, ten from the edge, and the text
        // spans 10 to 390 and ends at y 100, where the buttons begin.
        EXPECT_EQ(okFrame, KGraphicRectangle(200, 100, 90, 20));
        EXPECT_EQ(cancelFrame, KGraphicRectangle(300, 100, 90, 20));
        EXPECT_EQ(textOf(A).getFrame(), KGraphicRectangle(10, 10, 380, 90));
    }
}

TEST_F(AlertTest, TheNextAlertOpensWhereTheUserLeftTheLastOne)
{
    KAlert& first = makeAlert();
    first.open(OpenAndShow);
    pump();
    // Opening alone moves nothing: alerts do not creep.
    EXPECT_EQ(first.getFrameRectangle(), kStartFrame);
    // The desktop moves it, as the user dragging it would.
    const platform::NativeRect outer = platform::getWindowRect(first.getNativeWindow());
    platform::moveWindow(
        first.getNativeWindow(), outer.left + 50, outer.top + 40, outer.width(), outer.height(), true);
    pump();
    const KGraphicRectangle moved = first.getFrameRectangle();
    // A move by 50 and 40 should lead to about 150,140; the limits leave ten pixels of room.
    ASSERT_GE(moved.getX(), 140);
    ASSERT_GE(moved.getY(), 130);
    // Answering with a button is what stores the frame for the next alert, unlike the plain close
    // further down.
    sendClick(buttonOf(first.getCancelButton()));
    pump();
    EXPECT_FALSE(first.isOpen());
    EXPECT_EQ(first.getModalResult(), 2);
    EXPECT_EQ(KAlert::lastAlertFrame(), moved);
    KAlert& second = makeAlert();
    EXPECT_EQ(second.getFrameRectangle(), moved);

    // Moved again and closed by code: nothing is remembered.
    second.open(OpenAndShow);
    second.moveTo(KGraphicPoint(300, 310));
    pump();
    second.close();
    EXPECT_EQ(KAlert::lastAlertFrame(), moved);
    EXPECT_EQ(makeAlert().getFrameRectangle(), moved);
}

TEST_F(AlertTest, AnAlertOpenedHiddenIsShownAnyway)
{
    KAlert& A = makeAlert();
    A.open(OpenHidden);
    EXPECT_TRUE(A.isVisible());
    EXPECT_TRUE(platform::isWindowVisible(A.getNativeWindow()));
}

TEST_F(AlertTest, AnImageMovesTheTextAside)
{
    KAlert& A = makeAlert();
    KImagePtr image(new KImage());
    image->create(KGraphicSize(32, 32));
    A.setImage(image.getObjectPointer());
    EXPECT_TRUE(A.hasImage());
    // The text starts after the image, at 10 + 32 = 42, and keeps its right edge at 390, which
    // leaves a width of 348.
    EXPECT_EQ(textOf(A).getFrame(), KGraphicRectangle(42, 10, 348, 90));
    A.setImage(nullptr);
    EXPECT_FALSE(A.hasImage());
    EXPECT_EQ(textOf(A).getFrame(), KGraphicRectangle(10, 10, 380, 90));
}

TEST_F(AlertTest, TheImageIsDrawnAtTheTopLeftCorner)
{
    KAlert& A = makeAlert();
    KImagePtr image(new KImage());
    image->create(KGraphicSize(8, 8)); // black
    A.setImage(image.getObjectPointer());
    A.open(OpenAndShow);
    pump();
    // Forces a repaint with the image in place before the pixels are read.
    A.invalidate();
    pump();
    EXPECT_EQ(A.getPixel(KGraphicPoint(2, 2)), KColor(kColorBlack));
    EXPECT_NE(A.getPixel(KGraphicPoint(200, 60)), KColor(kColorBlack));
}

TEST_F(AlertTest, AnImageWiderThanTheTextLeavesTheTextNoWidth)
{
    KAlert& A = makeAlert();
    KImagePtr image(new KImage());
    image->create(KGraphicSize(400, 20));
    A.setImage(image.getObjectPointer());
    A.open(OpenAndShow);
    pump();
    // The text would start at 10 + 400 = 410, past its right edge at 390. The width is held at 0
    // instead of becoming -20, and the native control is checked for the same.
    EXPECT_EQ(textOf(A).getFrame(), KGraphicRectangle(410, 10, 0, 90));
    EXPECT_EQ(placeInParent(getControlHWNDWin32(textOf(A))).width(), 0);
}
