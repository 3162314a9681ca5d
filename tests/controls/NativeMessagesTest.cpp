/*
 * Checks which control a native message ends up at, what the control answers, and what drawing
 * leaves in the native window. ProbeControl notes messages and draws, then lets KControl do its
 * usual work, so the tests observe the normal path. Routing tests use a hidden window and clear
 * the probe's records after set-up, so that only the messages they send are counted. Painting
 * tests pump first to get the initial paint out of the way, then read pixels back from the window.
 */
#include "ControlsFixture.h"

#include "controls/KStaticImageControl.h"
#include "core/KFileReference.h"
#include "graphics/NativeDeviceWin32.h"
#include "kernel/KNativeEvent.h"
#include "platform/GraphicDevice.h"
#include "platform/Messages.h"
#include "platform/NativeControls.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace controlstest;

namespace {

// A drawn control that records the messages reaching it and how it draws.
class ProbeControl : public KControl {
public:
    // Notes the message before the base class handles it, so it is on record whatever the answer
    // is. The base's answer is returned unchanged, which keeps the probe from altering the routing
    // it watches.
    bool processNativeEvent(KNativeEvent& E) override
    {
        seen.emplace_back(E.getNativeEvent()->message, E.getNativeEvent()->window);
        // Grows in step with seen: entry n of both belongs to the same message. Clear the two
        // together or they no longer match.
        lParams.push_back(E.getNativeEvent()->lParam);
        return KControl::processNativeEvent(E);
    }
    void draw() override
    {
        KGraphicDevicePtr device;
        KGraphicRectangle rect;
        // Without a device nothing is drawn and nothing is counted, so draws tells completed
        // attempts and not mere calls.
        if (!getDrawingDevice(device, rect))
            return;
        ++draws;
        auto& D = static_cast<KGraphicDevice&>(device.getObject());
        // True only while the control's record holds a paint context and the device draws on that
        // very context. Outside a paint drawingDC is null and the answer is false.
        drewOnPaintContext
            = getNativeRecord()->drawingDC != nullptr && getHDCWin32(D) == getNativeRecord()->drawingDC;
        D.paintRectangle(rect, KColor(kColorRed));
        releaseGraphicDevice(device);
        // Has to come after the release, as it checks that the device has let go of its native
        // part.
        releasedNativeDevice = !D.hasNativeDevice();
    }
    bool saw(uint32_t message) const
    {
        for (const auto& [m, w] : seen)
            if (m == message)
                return true;
        return false;
    }
    // Message number and target window of each event, in order of arrival.
    std::vector<std::pair<uint32_t, uintptr_t>> seen;
    std::vector<platform::LParam> lParams;
    int draws = 0;
    bool drewOnPaintContext = false;
    bool releasedNativeDevice = false;
};

class NativeMessagesTest : public ::testing::Test, public ControlsFixture {
protected:
    template <class T> T& place(KWindow& W, T* control, const KGraphicRectangle& frame)
    {
        KControlPtr hold(*control);
        control->setFrame(frame);
        layerOf(W).addControl(*control);
        return *control;
    }
    // Like place(), but under another control, so the frame counts from the parent's top left
    // corner and not from the window's.
    template <class T> T& nest(KControl& parent, T* control, const KGraphicRectangle& frame)
    {
        KControlPtr hold(*control);
        control->setFrame(frame);
        parent.addChild(*control);
        return *control;
    }
    static uint32_t pixel(platform::WindowHandle h, int32_t x, int32_t y)
    {
        // Reads what the window holds at this moment and does not ask for a paint, so a test can
        // tell immediate drawing from drawing that waits for pump().
        return platform::DeviceContext::createForWindow(h)->getPixel(x, y);
    }
};

}

TEST_F(NativeMessagesTest, NotificationsSentToAParentControlReachTheSendersControl)
{
    ActionWindow& W = openWindow(OpenHidden);
    auto& parent = place(W, new ProbeControl(), { 10, 10, 150, 100 });
    auto& child = nest(parent, new ProbeControl(), { 5, 5, 20, 20 });
    platform::WindowHandle p = getControlHWNDWin32(parent);
    platform::WindowHandle c = getControlHWNDWin32(child);
    // Creating and placing the controls may already have brought them messages; the counts below
    // start from here.
    parent.seen.clear();
    child.seen.clear();

    // Each message goes to the parent's window with the child's handle in lParam. That handle
    // picks the receiver, and the parent's own processNativeEvent is not called.
    for (uint32_t message : { platform::WM_VSCROLL, platform::WM_HSCROLL, platform::WM_COMMAND })
        platform::sendMessage(p, message, 0, reinterpret_cast<platform::LParam>(c));
    EXPECT_EQ(child.seen.size(), 3u);
    EXPECT_TRUE(parent.seen.empty());

    // A menu's command (no sender) belongs to the window it arrives at.
    platform::sendMessage(c, platform::WM_COMMAND, 7, 0);
    EXPECT_TRUE(child.saw(platform::WM_COMMAND));
    // Three notifications and the menu command. The count shows that the last one arrived, since a
    // WM_COMMAND was already on record.
    EXPECT_EQ(child.seen.size(), 4u);
    EXPECT_TRUE(parent.seen.empty());
}

TEST_F(NativeMessagesTest, FindingTheControlOfANativeWindow)
{
    ActionWindow& W = openWindow(OpenHidden);
    auto& top = place(W, new ProbeControl(), { 10, 10, 150, 100 });
    auto& inner = nest(top, new ProbeControl(), { 5, 5, 20, 20 });
    EXPECT_EQ(findControlWin32(getControlHWNDWin32(inner)), &inner);

    // A native child that is no control's own window: none.
    platform::WindowCreation loose;
    loose.className = "STATIC";
    loose.style = platform::WS_CHILD;
    loose.width = loose.height = 5;
    // Its parent is a control's own window, yet the lookup gives null: it does not climb to the
    // nearest control.
    loose.parent = getControlHWNDWin32(inner);
    platform::WindowHandle h = platform::createWindow(loose);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(findControlWin32(h), nullptr);

    // A window outside every framework window: none.
    platform::WindowCreation outside;
    outside.className = "STATIC";
    outside.style = platform::WS_POPUP;
    outside.width = outside.height = 5;
    platform::WindowHandle alone = platform::createWindow(outside);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(findControlWin32(alone), nullptr);
    // This popup has no parent whose end would take it along, so it is destroyed by hand; the
    // loose child goes with its parent window.
    platform::destroyWindow(alone);
    EXPECT_EQ(findControlWin32(nullptr), nullptr);
}

TEST_F(NativeMessagesTest, ADrawnControlDrawsOncePerPaintOnThePaintsContext)
{
    ActionWindow& W = openWindow();
    auto& C = place(W, new ProbeControl(), { 10, 10, 40, 30 });
    // Lets the first paint happen before the counter is set to zero, so that only the redraw is
    // counted.
    pump();
    C.draws = 0;
    // Only asks for a paint; the drawing itself comes with the messages handled by pump().
    C.redraw();
    pump();
    EXPECT_EQ(C.draws, 1);
    EXPECT_TRUE(C.drewOnPaintContext);
    EXPECT_TRUE(C.releasedNativeDevice);
    EXPECT_EQ(pixel(getControlHWNDWin32(C), 5, 5), platform::rgb(255, 0, 0));

    // Outside a paint the device lies on a context of the whole window.
    C.draws = 0;
    // Called directly, so no paint is under way and the device has to get a context of its own. It
    // must still be given back.
    C.draw();
    EXPECT_EQ(C.draws, 1);
    EXPECT_FALSE(C.drewOnPaintContext);
    EXPECT_TRUE(C.releasedNativeDevice);
}

TEST_F(NativeMessagesTest, AStaticImageWithoutImageIsAGreyRectangle)
{
    ActionWindow& W = openWindow();
    auto& image = place(W, new KStaticImageControl(), { 10, 10, 30, 20 });
    pump();
    EXPECT_FALSE(image.hasImage());
    EXPECT_FALSE(image.getActionKinds().has(KInteractiveElement::PressStarted));
    EXPECT_FALSE(image.getActionKinds().has(KInteractiveElement::PressEnded));
    EXPECT_EQ(pixel(getControlHWNDWin32(image), 3, 3), platform::rgb(128, 128, 128));
    // The last pixel of a 30 by 20 control, which proves that the grey reaches the far corner.
    EXPECT_EQ(pixel(getControlHWNDWin32(image), 29, 19), platform::rgb(128, 128, 128));
}

TEST_F(NativeMessagesTest, AStaticImageShowsANewImageAtOnceAndAFileOneKeepsTheFrame)
{
    ActionWindow& W = openWindow();
    auto& image = place(W, new KStaticImageControl(), { 10, 10, 30, 20 });
    pump();
    platform::WindowHandle h = getControlHWNDWin32(image);
    // Fixes the starting colour, so the black below can only come from setImage.
    ASSERT_EQ(pixel(h, 3, 3), platform::rgb(128, 128, 128));

    // A black picture, scaled over the whole control without a paint.
    KImagePtr black(*new KImage());
    black->create(KGraphicSize(4, 4));
    image.setImage(*black);
    // No pump() since setImage, so the picture was drawn within that call. The 4 by 4 image also
    // reaches (29, 19), hence the scaling.
    EXPECT_EQ(pixel(h, 3, 3), platform::rgb(0, 0, 0));
    EXPECT_EQ(pixel(h, 29, 19), platform::rgb(0, 0, 0));
    image.resetImage();
    EXPECT_FALSE(image.hasImage());
    // Taking the image away draws at once too, back to the grey of an empty control.
    EXPECT_EQ(pixel(h, 3, 3), platform::rgb(128, 128, 128));

    KControlPtr fromFile(*new KStaticImageControl(KFileReference()));
    // The constructor taking a file sets its own frame, 16 by 16 at (5, 5), even when the
    // reference names no file.
    EXPECT_EQ(static_cast<KControl&>(fromFile.getObject()).getFrame(), KGraphicRectangle(5, 5, 16, 16));
    EXPECT_FALSE(
        static_cast<KControl&>(fromFile.getObject()).getFlags().isSet(KInteractiveElement::FocusableFlag));
}

TEST_F(NativeMessagesTest, AClickOverANativeChildGoesToItsWindowInItsCoordinates)
{
    ActionLog log;
    ActionWindow& W = openWindow(OpenHidden);
    W.log = &log;
    auto& parent = place(W, new ProbeControl(), { 10, 10, 150, 100 });
    auto& child = nest(parent, new ProbeControl(), { 20, 30, 40, 40 });
    child.seen.clear();
    child.lParams.clear();

    platform::sendMessage(getControlHWNDWin32(parent), platform::WM_LBUTTONDOWN, platform::MK_LBUTTON,
        platform::makeLParam(25, 37));
    ASSERT_TRUE(child.saw(platform::WM_LBUTTONDOWN));
    // The child sits at (20, 30) in its parent, so the point (25, 37) becomes (25 - 20, 37 - 30) =
    // (5, 7) when the click is passed on.
    EXPECT_EQ(child.lParams.front(), platform::makeLParam(5, 7));
    pump();
    // Only the child's own delivery reached the layer: its press, once.
    EXPECT_EQ(log, (ActionLog { "window:1" }));
}

TEST_F(NativeMessagesTest, FocusAndBackgroundMessagesOfTheCanvas)
{
    ActionWindow& W = openWindow(OpenHidden);
    auto& C = place(W, new ProbeControl(), { 10, 10, 40, 30 });
    // focusable and erases are the flags set on the control beforehand; acted is the expected
    // return value of processNativeEvent, and result is the value the event carries back to the
    // native side.
    struct Case {
        const char* name;
        uint32_t message;
        bool focusable;
        bool erases;
        bool acted;
        int32_t result;
    } cases[] = {
        // A control that takes no focus keeps the focus message from its window.
        { "focus, not focusable", platform::WM_SETFOCUS, false, false, true, 1 },
        { "focus, focusable", platform::WM_SETFOCUS, true, false, false, 0 },
        // Erased or not, the background is dealt with.
        { "erase, flag clear", platform::WM_ERASEBKGND, true, false, true, 1 },
        { "erase, flag set", platform::WM_ERASEBKGND, true, true, true, 1 },
        { "cursor, no drag object", platform::WM_SETCURSOR, true, false, false, 0 },
    };
    for (const Case& c : cases) {
        // One control serves all the cases, so both flags are cleared first; otherwise a row would
        // inherit them from the row before.
        C.getFlags().reset(KInteractiveElement::FocusableFlag | KControl::EraseBackgroundFlag);
        if (c.focusable)
            C.getFlags().set(KInteractiveElement::FocusableFlag);
        if (c.erases)
            C.getFlags().set(KControl::EraseBackgroundFlag);
        KNativeMessageRecord record;
        record.window = reinterpret_cast<uintptr_t>(getControlHWNDWin32(C));
        record.message = c.message;
        // The event is handed to the control directly and not sent to the window, which lets the
        // test read both the return value and the event's result. A new event for each row starts
        // with no result left over.
        KNativeEventPtr hold(*makeNativeEventWin32(record));
        auto& E = static_cast<KNativeEvent&>(hold.getObject());
        EXPECT_EQ(C.processNativeEvent(E), c.acted) << c.name;
        EXPECT_EQ(E.getResult(), c.result) << c.name;
    }
}
