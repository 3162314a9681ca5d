/*
 * Drives native buttons and static texts with synthetic mouse and key input and compares two views
 * of them: the state of the control object and what its native window holds or shows. The tests
 * open a window, put controls in its layer and then check logs, flags or pictures. An action
 * climbs from the control through its parents and the window to the application until a handler
 * answers true. Native handles are fetched after a control is added, because it has no native
 * window before that, and posted actions arrive when the message queue is pumped.
 */
#include "ControlsFixture.h"

#include "controls/KCheckBoxControl.h"
#include "controls/KPushButtonControl.h"
#include "controls/KRadioButtonControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "platform/Messages.h"
#include "platform/NativeControls.h"
#include "platform/WindowTesting.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

using namespace controlstest;
using platform::synthetic::MouseAction;
using platform::synthetic::MouseButton;

namespace {

// Records each action with the state its handler sees.
class SeeingBox : public KCheckBoxControl {
public:
    bool doControlAction(KControlActionEvent& E) override
    {
        // The selection is read while the action is handled, so the entry shows the state at
        // delivery and not at the moment of posting.
        seen.push_back(std::string(isSelected() ? "on:" : "off:") + std::to_string(E.getType()));
        // True ends the route here, so the window never gets the box's actions.
        return true;
    }
    ActionLog seen;
};

class ButtonAndStaticTest : public ::testing::Test, public ControlsFixture {
protected:
    template <class T> T& place(KWindow& W, T* control, const KGraphicRectangle& frame)
    {
        // The new control has no owner yet; hold keeps it alive until the layer has taken its own
        // reference. The reference returned stays good while the layer keeps the control.
        KControlPtr hold(*control);
        // The frame is set before the add so that the native window is made in the right place.
        control->setFrame(frame);
        layerOf(W).addControl(*control);
        return *control;
    }
};

}

TEST_F(ButtonAndStaticTest, AClickOnAPushButtonGivesOneReleaseActionAlongTheRoute)
{
    ActionLog log;
    ActionWindow& W = openWindow();
    W.log = &log;
    auto& group = place(W, new Recording<WindowlessControl>(&log, "group"), { 10, 10, 200, 100 });
    auto* button = new Recording<KPushButtonControl>(&log, "button");
    KControlPtr hold(*button);
    button->setFrame({ 20, 20, 80, 20 });
    group.addChild(*button);
    ASSERT_TRUE(button->hasNativeControl());

    click(*button);
    // The application keeps a log of its own. Appending it gives one list to compare, which proves
    // that the action reached the application but not that it came last.
    log.insert(log.end(), app().log.begin(), app().log.end());
    EXPECT_EQ(log, (ActionLog { "button:4", "group:4", "window:4", "application:4" }));

    // The control's own answer ends the route.
    log.clear();
    // Both logs need clearing, or the entry left by the first click would fail the check that the
    // application saw nothing.
    app().log.clear();
    button->answer = true;
    click(*button);
    EXPECT_EQ(log, (ActionLog { "button:4" }));
    EXPECT_TRUE(app().log.empty());

    // Without kind 4 in its set the button reports nothing.
    log.clear();
    button->getActionKinds().removeAll();
    click(*button);
    EXPECT_TRUE(log.empty());
}

TEST_F(ButtonAndStaticTest, CheckBoxStateRoundTrip)
{
    ActionWindow& W = openWindow();
    auto& box = place(W, new SeeingBox(), { 10, 10, 100, 16 });
    platform::WindowHandle h = getControlHWNDWin32(box);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(platform::sendMessage(h, platform::BM_GETCHECK, 0, 0), platform::BST_UNCHECKED);

    // The press posts kind 1, the release inside kind 4 and the native
    // click a further kind 4; all are handled after the click checked it.
    click(box);
    EXPECT_TRUE(box.isSelected());
    EXPECT_EQ(box.seen, (ActionLog { "on:1", "on:4", "on:4" }));
    EXPECT_EQ(platform::sendMessage(h, platform::BM_GETCHECK, 0, 0), platform::BST_CHECKED);
    EXPECT_TRUE(platform::nativeControlShownChecked(h));

    click(box);
    EXPECT_FALSE(box.isSelected());
    EXPECT_FALSE(platform::nativeControlShownChecked(h));

    box.select(true);
    EXPECT_EQ(platform::sendMessage(h, platform::BM_GETCHECK, 0, 0), platform::BST_CHECKED);

    // The check survives a new native window.
    KControlPtr keep(box);
    // keep holds the box while the layer lets it go. Its native window ends here, so h is stale
    // from now on and the checks below fetch the handle again.
    layerOf(W).removeControl(box);
    EXPECT_FALSE(box.hasNativeControl());
    layerOf(W).addControl(box);
    EXPECT_TRUE(platform::nativeControlShownChecked(getControlHWNDWin32(box)));

    // A disabled box ignores selection, natively and in its flag.
    box.deselect();
    // The box was deselected while still enabled, which clears the check left by select(true). A
    // check seen below could then come only from selecting the disabled box.
    box.disable();
    box.select(true);
    EXPECT_FALSE(box.isSelected());
    EXPECT_FALSE(platform::nativeControlShownChecked(getControlHWNDWin32(box)));
}

TEST_F(ButtonAndStaticTest, ARadioButtonWithoutAGroupSwitchesItselfOnOnly)
{
    ActionWindow& W = openWindow();
    auto& radio = place(W, new KRadioButtonControl(), { 10, 10, 100, 16 });
    platform::WindowHandle h = getControlHWNDWin32(radio);
    click(radio);
    EXPECT_TRUE(radio.isSelected());
    EXPECT_TRUE(platform::nativeControlShownChecked(h));
    // A second click leaves the radio button on, where the check box above went off.
    click(radio);
    EXPECT_TRUE(radio.isSelected());

    // A parent that is no radio button group leaves it off.
    auto& plain = place(W, new WindowlessControl(), { 10, 40, 200, 50 });
    auto* inside = new KRadioButtonControl();
    KControlPtr holdInside(*inside);
    inside->setFrame({ 5, 5, 100, 16 });
    plain.addChild(*inside);
    click(*inside);
    EXPECT_FALSE(inside->isSelected());
    EXPECT_FALSE(platform::nativeControlShownChecked(getControlHWNDWin32(*inside)));
}

TEST_F(ButtonAndStaticTest, TitlesAndTextsAreShownWhetherSetBeforeOrAfterTheWindowExists)
{
    ActionWindow& W = openWindow();
    // Bytes above 0x7F show whether text reaches the window unaltered. A hex escape runs on over
    // any hex digits after it, so the space here and the v below are what end theirs.
    const KString early("Caf\xE9 \x80");
    const KString late("Na\xEFve");

    auto* label = new KStaticTextNativeControl();
    KControlPtr holdLabel(*label);
    label->setText(early);
    auto* button = new KPushButtonControl();
    KControlPtr holdButton(*button);
    EXPECT_EQ(platform::nativeControlShownText(nullptr), "");
    layerOf(W).addControl(*label);
    layerOf(W).addControl(*button);
    EXPECT_EQ(platform::nativeControlShownText(getControlHWNDWin32(*label)), "Caf\xE9 \x80");
    // The button was never given a title, so this is the one it starts with.
    EXPECT_EQ(platform::nativeControlShownText(getControlHWNDWin32(*button)), "OK");

    label->setText(late);
    button->setTitle(late);
    EXPECT_EQ(platform::nativeControlShownText(getControlHWNDWin32(*label)), "Na\xEFve");
    EXPECT_EQ(platform::nativeControlShownText(getControlHWNDWin32(*button)), "Na\xEFve");
    // The text the window reports is checked apart from the text it shows, since the two could
    // differ.
    EXPECT_EQ(platform::getWindowText(getControlHWNDWin32(*label)), "Na\xEFve");
}

TEST_F(ButtonAndStaticTest, StaticAlignmentTakesEffectWhenTheWindowIsMade)
{
    ActionWindow& W = openWindow();
    // Justified text is expected to be shown like left-aligned text.
    struct Case {
        KTextAlignment alignment;
        uint32_t shown;
    } cases[] = {
        { kTextAlignLeft, platform::SS_LEFT },
        { kTextAlignRight, platform::SS_RIGHT },
        { kTextAlignCenter, platform::SS_CENTER },
        { kTextAlignJustified, platform::SS_LEFT },
    };
    for (const Case& c : cases) {
        auto* label = new KStaticTextNativeControl();
        KControlPtr hold(*label);
        label->setAlignment(c.alignment);
        layerOf(W).addControl(*label);
        EXPECT_EQ(platform::nativeControlShownAlignment(getControlHWNDWin32(*label)), c.shown);
        layerOf(W).removeControl(*label);
    }

    auto* label = new KStaticTextNativeControl();
    KControlPtr hold(*label);
    layerOf(W).addControl(*label);
    // The message box comes up inside setAlignment, so the answerer has to exist before that call.
    MessageBoxAnswerer boxes;
    label->setAlignment(kTextAlignCenter);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Not Yet Implemented!");
    EXPECT_EQ(boxes.boxes()[0].text, "void KStaticTextNativeControl::setAlignment(KTextAlignment A)");
    EXPECT_EQ(platform::nativeControlShownAlignment(getControlHWNDWin32(*label)), platform::SS_LEFT);
}

TEST_F(ButtonAndStaticTest, PressesOnStaticControlsPostNothing)
{
    ActionLog log;
    ActionWindow& W = openWindow();
    W.log = &log;
    auto& label = place(W, new Recording<KStaticTextNativeControl>(&log, "label"), { 10, 10, 80, 20 });
    click(label);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(app().log.empty());
}

TEST_F(ButtonAndStaticTest, TheSpaceKeyOnARadioButtonReportsItsUseWhateverItsKinds)
{
    ActionLog log;
    ActionWindow& W = openWindow();
    W.log = &log;
    auto& radio = place(W, new KRadioButtonControl(), { 10, 10, 100, 16 });
    // With no kinds left a click would report nothing, but the space key still gives kind 4.
    radio.getActionKinds().removeAll();
    platform::sendMessage(getControlHWNDWin32(radio), platform::WM_CHAR, ' ', 0);
    pump();
    // The radio button is no Recording control and writes no entry, so the window's is the first
    // and only one.
    EXPECT_EQ(log, (ActionLog { "window:4" }));
    EXPECT_TRUE(radio.isSelected());
}

// A static text starts a new line at CR, LF or CR LF, and a line too long
// for the control goes on at a word on the next one.
TEST_F(ButtonAndStaticTest, AStaticTextBreaksItsLinesAtLineEndsAndWrapsAtWords)
{
    ActionWindow& W = openWindow();
    struct Case {
        const char* text;
        int lines;
    } cases[] = {
        { "One", 1 },
        { "One\rTwo\rThree", 3 },
        { "One\r\nTwo", 2 },
        { "One\nTwo", 2 },
        { "Some words that do not fit", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto& label = place(W, new KStaticTextNativeControl(), { 10, 10, 130, 90 });
        label.setText(KString(c.text));
        pump();
        int32_t w = 0, h = 0;
        // The picture holds h rows of w pixels, one after the other, so pixel (x, y) is at y * w +
        // x.
        const std::vector<uint32_t> shown = platform::nativeControlShownPicture(getControlHWNDWin32(label), w, h);
        ASSERT_EQ(shown.size(), size_t(w) * size_t(h));
        ASSERT_GT(h, 0);
        // Runs of rows holding dark pixels: one per line shown.
        int runs = 0;
        bool inRun = false;
        for (int32_t y = 0; y < h; ++y) {
            bool ink = false;
            for (int32_t x = 0; x < w && !ink; ++x) {
                const uint32_t p = shown[size_t(y) * size_t(w) + size_t(x)];
                // A pixel is dark when its three colour bytes add up to less than 384, an average
                // below 128. White gives 765 and counts as paper; black gives 0 and counts as ink.
                ink = (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 3 * 128;
            }
            // Adds one at the first inked row after a blank one: ink in rows 3 to 10 and 18 to 25
            // gives 2. This needs a blank row between lines and none within a line, so a text of
            // nothing but dotted letters such as "i" would count too many.
            runs += ink && !inRun;
            inRun = ink;
        }
        EXPECT_EQ(runs, c.lines);
        // Taken out so that the next label does not share its place with this one.
        layerOf(W).removeControl(label);
    }
}
