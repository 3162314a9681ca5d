/*
 * Checks a static text label by reading its pixels back and sorting them by colour, and follows
 * its reaction to the mouse through its state and the application's action log. The label is
 * placed in a window opened by the fixture, then given text, colours or input. Several tests leave
 * out draw() on purpose, because whether a setter redraws by itself is what they examine. Others
 * call it so that a new state becomes visible.
 */
#include "ImageWidgetsFixture.h"

#include "graphics/KFont.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextStyleRun.h"
#include "support/ErrorRecorder.h"
#include "platform/SystemColors.h"
#include "widgets/KStaticTextControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace widgetstest;
using KIE = KInteractiveElement;

namespace {

// A ColorRef keeps red in the lowest byte, then green, then blue.
uint8_t redOf(platform::ColorRef c) { return uint8_t(c & 0xFF); }
uint8_t greenOf(platform::ColorRef c) { return uint8_t((c >> 8) & 0xFF); }
uint8_t blueOf(platform::ColorRef c) { return uint8_t((c >> 16) & 0xFF); }

using Ink = std::function<bool(platform::ColorRef)>;
// The thresholds leave room for softened glyph edges, yet no colour can satisfy two of these tests
// at once: grey, for example, needs red between 100 and 160, where black needs it below 60.
const Ink kBlackInk = [](platform::ColorRef c) { return redOf(c) < 60 && greenOf(c) < 60 && blueOf(c) < 60; };
const Ink kYellowInk = [](platform::ColorRef c) { return redOf(c) > 180 && greenOf(c) > 180 && blueOf(c) < 90; };
const Ink kRedInk = [](platform::ColorRef c) { return redOf(c) > 180 && greenOf(c) < 90 && blueOf(c) < 90; };
const Ink kGreyInk = [](platform::ColorRef c) {
    return redOf(c) > 100 && redOf(c) < 160 && redOf(c) == greenOf(c) && greenOf(c) == blueOf(c);
};
const Ink kGreenInk = [](platform::ColorRef c) { return greenOf(c) > 180 && redOf(c) < 90 && blueOf(c) < 90; };

class StaticTextControlTest : public ::testing::Test, public ImageWidgetsFixture {
protected:
    StaticTextControlTest()
        : W(openWindow())
    {
        KStaticTextControl::registerClass("KStaticTextControl", KControl::getStaticClass(), 1);
    }
    KStaticTextControl& label(const KGraphicRectangle& frame = { 10, 10, 120, 20 })
    {
        return place(W, new KStaticTextControl(), frame);
    }
    // An area of zero or negative size has no pixels to visit, so the result is false, and
    // onlyFace then gives true.
    static bool anyPixel(const KControl& C, const Ink& ink)
    {
        for (int y = 0; y < C.getHeight(); ++y)
            for (int x = 0; x < C.getWidth(); ++x)
                if (ink(pixel(C, x, y)))
                    return true;
        return false;
    }
    // Every pixel is the face colour: no text shows.
    static bool onlyFace(const KControl& C)
    {
        const platform::ColorRef face = platform::getSystemColor(platform::kSysColorButtonFace) & 0xFFFFFF;
        return !anyPixel(C, [face](platform::ColorRef c) { return c != face; });
    }
    ActionWindow& W;
};

}

TEST_F(StaticTextControlTest, ANewLabelIsDisabledShowsOnlyTheFaceAndItsTextAppearsGreyAtOnce)
{
    KStaticTextControl& L = label();
    EXPECT_FALSE(L.isEnabled());
    EXPECT_EQ(L.getState(), KIE::Disabled);
    L.draw();
    EXPECT_TRUE(onlyFace(L));
    // No draw() follows: setText has to redraw by itself for the grey ink to be found.
    L.setText(KString("MMMM Label"));
    EXPECT_EQ(std::string(L.getText().getText()), "MMMM Label");
    EXPECT_TRUE(anyPixel(L, kGreyInk));
    EXPECT_FALSE(anyPixel(L, kBlackInk));
}

TEST_F(StaticTextControlTest, TheTextColourFollowsTheLook)
{
    struct Case {
        const char* name;
        bool enabled;
        int32_t state;
        const Ink* ink; // null: no text drawn
    };
    const std::vector<Case> cases {
        { "normal", true, KIE::Normal, &kBlackInk },
        { "rollover", true, KIE::Rollover, &kYellowInk },
        { "pressed", true, KIE::Pressed, &kRedInk },
        { "enabled in state 4", true, KIE::Hidden, nullptr },
        { "disabled", false, KIE::Disabled, &kGreyInk },
        { "disabled in state 1", false, KIE::Rollover, &kGreyInk },
    };
    KStaticTextControl& L = label();
    L.setText(KString("MMMM Label"));
    for (const Case& c : cases) {
        L.enable(c.enabled);
        // Set after enable, so that the state from the table is the one drawn, even where it does
        // not go with the enabled flag.
        L.setDrawState(c.state);
        L.draw();
        if (c.ink) {
            EXPECT_TRUE(anyPixel(L, *c.ink)) << c.name;
        } else {
            EXPECT_TRUE(onlyFace(L)) << c.name;
        }
        // The run's own colour never shows, only the look's.
        for (const Ink* other : { &kBlackInk, &kYellowInk, &kRedInk }) {
            // Inks are compared by address. For the grey rows and the row without text no pointer
            // matches, so black, yellow and red must all be absent.
            EXPECT_TRUE(other == c.ink || !anyPixel(L, *other)) << c.name;
        }
    }
}

TEST_F(StaticTextControlTest, AColourSetterRedrawsOnlyWhenTheLabelShowsThatLook)
{
    KStaticTextControl& L = label();
    L.setText(KString("MMMM Label"));
    // Disabled: the disabled colour redraws at once, the normal one waits.
    L.setNormalColor(KColor(0, 0xFFFF, 0));
    EXPECT_FALSE(anyPixel(L, kGreenInk));
    L.setDisabledColor(KColor(kColorBlack));
    EXPECT_TRUE(anyPixel(L, kBlackInk));
    L.enable(true);
    // Green shows now although it was set while the label was disabled: the setter stored the
    // colour without drawing it.
    L.draw();
    EXPECT_TRUE(anyPixel(L, kGreenInk));
    L.setDrawState(KIE::Rollover);
    L.setRolloverColor(KColor(0xFFFF, 0, 0));
    EXPECT_TRUE(anyPixel(L, kRedInk));
    // The label is in the rollover state, so the pressed colour is stored but the red text stays
    // on screen.
    L.setPressedColor(KColor(0, 0xFFFF, 0));
    EXPECT_TRUE(anyPixel(L, kRedInk));
    EXPECT_EQ(L.getPressedColor(), KColor(0, 0xFFFF, 0));
}

TEST_F(StaticTextControlTest, FontAndAlignmentShowAtTheNextRedraw)
{
    KStaticTextControl& L = label({ 10, 10, 200, 30 });
    L.setText(KString("MM"));
    // Looks for grey ink in the columns from x0 up to but not including x1; the 200 wide label is
    // probed only at its outer 40 columns.
    auto inkColumns = [&L](int x0, int x1) {
        for (int y = 0; y < L.getHeight(); ++y)
            for (int x = x0; x < x1; ++x)
                if (kGreyInk(pixel(L, x, y)))
                    return true;
        return false;
    };
    EXPECT_TRUE(inkColumns(0, 40));
    EXPECT_FALSE(inkColumns(160, 200));
    L.setAlignment(1);
    KFontPtr big(new KFont(KString("Arial"), 20, 2));
    L.setFont(*big);
    // Not yet redrawn.
    EXPECT_TRUE(inkColumns(0, 40));
    EXPECT_EQ(L.getAlignment(), 1);
    // The same string again is enough to bring the redraw, after which the text sits at the right
    // edge.
    L.setText(KString("MM"));
    EXPECT_FALSE(inkColumns(0, 40));
    EXPECT_TRUE(inkColumns(160, 200));
    // The new text takes the new font.
    auto& run = static_cast<KTextStyleRun&>(L.getTextBlockObject().getTextBlock().getLine(0).getStyleRuns().getAt(0));
    // The size is asked for with the same second argument, 2, that the font was built with, so 20
    // comes back unchanged.
    EXPECT_DOUBLE_EQ(run.getFont().getSize(2), 20.0);
}

TEST_F(StaticTextControlTest, AnEnabledLabelActsOnlyOnTheReleaseOverIt)
{
    KStaticTextControl& L = label();
    L.setText(KString("Preview: 100%"));
    L.enable(true);
    mouse(W, KMouseEvent::Moved, 20, 20);
    EXPECT_EQ(L.getState(), KIE::Rollover);
    mouse(W, KMouseEvent::ButtonDown, 20, 20);
    pump();
    EXPECT_EQ(L.getState(), KIE::Pressed);
    // Pressing alone sends nothing; the action appears in the log only after the button is
    // released over the label.
    EXPECT_TRUE(app().log.empty());
    mouse(W, KMouseEvent::ButtonUp, 20, 20);
    pump();
    EXPECT_EQ(app().log, (ActionLog { "application:4" }));
    // Disabled again, it does not react.
    app().log.clear();
    L.disable();
    mouse(W, KMouseEvent::ButtonDown, 20, 20);
    mouse(W, KMouseEvent::ButtonUp, 20, 20);
    pump();
    EXPECT_TRUE(app().log.empty());
}

TEST_F(StaticTextControlTest, ZeroSizedAndLooseLabelsDoNotFail)
{
    ErrorRecorder errors;
    KStaticTextControl& zero = label({ 0, 0, 0, 0 });
    zero.setText(KString("text"));
    // Neither a zero nor a negative size may raise an error when text is set, and the same goes
    // for the label below that was never placed in a window.
    KStaticTextControl& negative = label({ 0, 0, -10, -3 });
    negative.setText(KString("text"));
    KStaticTextControlPtr loose(new KStaticTextControl());
    loose->setText(KString("loose"));
    loose->setText(KString(""));
    EXPECT_EQ(loose->getText().getLength(), 0);
    EXPECT_TRUE(errors.empty());
    // Works because the fixture's constructor registered the class under this name.
    KClass* found = KClass::findClass("KStaticTextControl");
    ASSERT_NE(found, nullptr);
    KThingPtr made(found->createObject());
    EXPECT_TRUE(made.hasObject());
}
