/*
 * Puts a colour button into a real window and checks it from outside: by the pixels it paints, by
 * the requests it sends to the colour chooser or popup menu, and by the events that reach the
 * application's log. Clicks are synthetic mouse messages sent to the control's own native window.
 * Whatever is to answer a dialog or popup has to be installed before the click, because the
 * question comes up while the click is being handled. The log gathers over a whole test and is
 * cleared between steps that are judged separately.
 */
#include "FormatWidgetsFixture.h"

#include "kernel/KNativeOS.h"
#include "platform/GraphicDevice.h"
#include "platform/Messages.h"
#include "platform/WindowTesting.h"
#include "support/DialogAnswerer.h"

using namespace formattest;
namespace s = platform::synthetic;

namespace {

uint32_t native(const KColor& c) { return c.getNativeColor(); }

class ColorButtonTest : public FormatWidgetsFixture {
protected:
    // Adds the button to a layer of an open window, which lets the returned reference be used
    // after the local pointer is gone. At its default size of 80 by 22 the button's middle lies at
    // about 40, 11, where most pixels are read.
    KColorButtonControl& button()
    {
        KWindow& W = openWindow();
        auto* C = new KColorButtonControl();
        KControlPtr hold(*C);
        C->setPosition(KGraphicPoint(20, 30));
        layerOf(W).addControl(*C);
        pump();
        return *C;
    }
    static uint32_t pixel(KControl& C, int32_t x, int32_t y)
    {
        // Reads from the control's own window, so x and y count from the button's corner and not
        // from its place at 20, 30 in the parent.
        return platform::DeviceContext::createForWindow(getControlHWNDWin32(C))->getPixel(x, y);
    }
    static void click(KControl& C)
    {
        platform::WindowHandle h = getControlHWNDWin32(C);
        // The press reports the left button as held and the release reports none, as real mouse
        // messages do. Both fall on the same point inside the button, so they make up one click.
        s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, 10, 10, platform::MK_LBUTTON);
        s::sendMouse(h, s::MouseAction::Release, s::MouseButton::Left, 10, 10, 0);
        pump();
    }
};

TEST_F(ColorButtonTest, ANewButtonIsABlackSwatchWithTheChooser)
{
    KColorButtonControlPtr C(new KColorButtonControl());
    EXPECT_EQ(C->getSize(), KGraphicSize(80, 22));
    EXPECT_EQ(C->getStandardSize(1), KGraphicSize(80, 20));
    EXPECT_EQ(C->getStandardSize(2), KGraphicSize(80, 22));
    EXPECT_EQ(C->getStandardSize(3), KGraphicSize(80, 22));
    EXPECT_EQ(C->getColor(), KColor());
    EXPECT_EQ(C->getSelectionColor1(), KColor(kColorBlack));
    EXPECT_EQ(C->getSelectionColor2(), KColor(kColorWhite));
    EXPECT_TRUE(C->hasChooser());
    EXPECT_FALSE(C->hasPaletteMenu());
    EXPECT_TRUE(C->hasSwatchStyle());
    EXPECT_EQ(C->getChooserModifiers(), 2);
    EXPECT_EQ(C->getPaletteNumber(), 0);
    EXPECT_TRUE(C->getFlags().isSet(KInteractiveElement::RedrawOnSelectionFlag));
    EXPECT_FALSE(C->getFlags().isSet(KInteractiveElement::RedrawOnStateFlag));
    EXPECT_FALSE(C->getFlags().isSet(KControl::EraseBackgroundFlag));
    EXPECT_TRUE(C->getActionKinds().has(KInteractiveElement::PressStarted));
    EXPECT_FALSE(C->getActionKinds().has(KInteractiveElement::PressEnded));

    C->setChooserEnabled(true, 7);
    C->setPaletteMenu(true, 1);
    EXPECT_EQ(C->getChooserModifiers(), 7);
    EXPECT_EQ(C->getPaletteNumber(), 1);
    EXPECT_TRUE(C->hasPaletteMenu());
    // Switching the menu off ignores the number passed along: the palette stays 1, as set by the
    // call before, and not 2.
    C->setPaletteMenu(false, 2);
    EXPECT_FALSE(C->hasPaletteMenu());
    EXPECT_EQ(C->getPaletteNumber(), 1);
    C->disableChooser();
    EXPECT_FALSE(C->hasChooser());
    C->clearSwatchStyle();
    EXPECT_FALSE(C->hasSwatchStyle());
}

TEST_F(ColorButtonTest, EachLookDrawsItsFramesAndFill)
{
    const KColor red(0xFFFF, 0, 0);
    const KColor blue(0, 0, 0xFFFF);
    const KColor green(0, 0xFFFF, 0);
    const uint32_t lightGrey = native(KColor(kColorLightGrey));
    const uint32_t darkGrey = native(KColor(kColorDarkGrey));
    // With equal set to false the pixel must differ from the given colour. That shows where the
    // fill or a frame ends without fixing which colour the border has there.
    struct Probe {
        int32_t x;
        uint32_t pixel;
        bool equal;
    };
    struct Case {
        const char* name;
        bool swatch, selected, enabled;
        // On the middle row; the focus frame runs round the fill's edge.
        std::vector<Probe> probes;
    };
    // Going inwards, a selected swatch shows the first selection colour at 2 and 3, the second at
    // 4 and the fill at 6; the plain look is filled from 3 on. Disabling turns the fill light grey
    // and the outer frame dark grey but leaves the second colour as it is. Position 5 is left out
    // because the focus frame runs there.
    const Case cases[] = {
        { "swatch", true, false, true,
            { { 40, native(red), true }, { 6, native(red), true }, { 4, native(red), false },
                { 2, native(blue), false } } },
        { "swatch selected", true, true, true,
            { { 40, native(red), true }, { 2, native(blue), true }, { 3, native(blue), true },
                { 4, native(green), true }, { 6, native(red), true } } },
        { "swatch selected disabled", true, true, false,
            { { 40, lightGrey, true }, { 2, darkGrey, true }, { 3, darkGrey, true }, { 4, native(green), true },
                { 6, lightGrey, true } } },
        { "swatch disabled", true, false, false, { { 40, lightGrey, true }, { 6, lightGrey, true } } },
        { "plain", false, false, true,
            { { 40, native(red), true }, { 3, native(red), true }, { 1, native(red), false } } },
        // The selection frames belong to the swatch look only.
        { "plain selected", false, true, true, { { 3, native(red), true }, { 4, native(red), true } } },
        { "plain disabled", false, false, false, { { 40, lightGrey, true }, { 3, lightGrey, true } } },
    };
    KColorButtonControl& C = button();
    // One button serves all cases, so each pass sets every property a case depends on and nothing
    // carries over from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C.setSwatchStyle(c.swatch);
        C.setSelectionColor1(blue);
        C.setSelectionColor2(green);
        C.select(c.selected);
        C.enable(c.enabled);
        C.setColor(red);
        pump();
        // The comparison itself is checked against the expected answer, so the pixel actually
        // found is printed separately to make a failure readable.
        for (const Probe& p : c.probes)
            EXPECT_EQ(pixel(C, p.x, 11) == p.pixel, p.equal) << p.x << ": " << std::hex << pixel(C, p.x, 11);
    }
}

// The dotted focus frame runs round the fill only while the button holds
// the keyboard focus.
TEST_F(ColorButtonTest, TheFocusFrameRunsRoundTheFillWhileFocused)
{
    KColorButtonControl& C = button();
    const KColor red(0xFFFF, 0, 0);
    C.setColor(red);
    // Gives the first reading a known start, whichever element held the focus before.
    getKeyboardManager().clearFocus();
    C.draw();
    pump();
    // Ten pixels along the upper edge of the fill. The frame is dotted, so some of them may keep
    // the fill's colour; that is why the whole row is compared and not one chosen pixel.
    auto edge = [&] {
        std::vector<uint32_t> row;
        for (int32_t x = 5; x < 15; ++x)
            row.push_back(pixel(C, x, 5));
        return row;
    };
    EXPECT_EQ(edge(), std::vector<uint32_t>(10, native(red)));
    getKeyboardManager().setFocusElement(C);
    C.draw();
    pump();
    const std::vector<uint32_t> focused = edge();
    EXPECT_NE(focused, std::vector<uint32_t>(10, native(red)));
    // Inside the frame the fill stays.
    EXPECT_EQ(pixel(C, 10, 10), native(red));
}

TEST_F(ColorButtonTest, TheChooserStartsOnTheColourAndOnlyAConfirmationActs)
{
    KColorButtonControl& C = button();
    C.setPaletteMenu(false, 0);
    C.setColor(KColor(0x1100, 0x2200, 0x3300));
    {
        // The answerer cancels by default. The block ends its life before the confirming one is
        // set up, so the two never overlap.
        DialogAnswerer cancel;
        click(C);
        ASSERT_EQ(cancel.requests().size(), 1u);
        EXPECT_EQ(cancel.requests()[0].color, KColor(0x1100, 0x2200, 0x3300).getNativeColor());
    }
    EXPECT_EQ(C.getColor(), KColor(0x1100, 0x2200, 0x3300));
    EXPECT_TRUE(app->log.empty());

    DialogAnswerer confirm({ true, "", 0x00336699 });
    click(C);
    KColor chosen;
    // The expected colour is built from the same native value the chooser returns, which spares
    // the test from spelling out the order of its channels.
    chosen.setNativeColor(0x00336699);
    EXPECT_EQ(C.getColor(), chosen);
    EXPECT_EQ(pixel(C, 40, 11), 0x00336699u);
    EXPECT_EQ(app->log, (Log { "app:action:4" }));
}

TEST_F(ColorButtonTest, ThePaletteMenuDropsOutWithoutSpecialCellsAndTakesThePick)
{
    KColorButtonControl& C = button();
    C.setPaletteMenu(true, 0);
    int32_t shownCells = 0;
    answerPopups([&](platform::MenuHandle menu) {
        shownCells = platform::getMenuItemCount(menu);
        // Entries count from 0, so 15 is the last of the 16. Its identifier is returned, which
        // makes the popup behave as if that entry had been picked.
        return platform::getMenuEntry(menu, 15).id;
    });
    click(C);
    EXPECT_EQ(shownCells, 16);
    // The last basic colour, brown, stays a swatch.
    EXPECT_EQ(C.getColor(), KColor(0x9900, 0x3300, 0x0000));
    // The menu's own item event goes on to the application too.
    EXPECT_EQ(app->log, (Log { "app:menu", "app:action:4" }));

    app->log.clear();
    // Identifier 0 stands for a menu closed without a pick: the colour stays and nothing reaches
    // the application, not even the menu event.
    answerPopups([](platform::MenuHandle) { return 0u; });
    click(C);
    EXPECT_EQ(C.getColor(), KColor(0x9900, 0x3300, 0x0000));
    EXPECT_TRUE(app->log.empty());
}

TEST_F(ColorButtonTest, WithoutTheChooserAClickIsAnActionAndDisabledNothing)
{
    KColorButtonControl& C = button();
    C.disableChooser();
    DialogAnswerer none;
    click(C);
    EXPECT_TRUE(none.requests().empty());
    // The click's action is posted before the base starts the press.
    EXPECT_EQ(app->log, (Log { "app:action:4", "app:action:1" }));

    app->log.clear();
    // The chooser is switched on again so that the missing request can only come from the button
    // being disabled.
    C.setChooserEnabled(true, 2);
    C.disable();
    click(C);
    EXPECT_TRUE(none.requests().empty());
    EXPECT_TRUE(app->log.empty());
}

TEST_F(ColorButtonTest, AZeroSizedButtonDrawsNothingAndStillChooses)
{
    KColorButtonControl& C = button();
    // Neither size has room for the frames, which take several pixels on each side, so the inner
    // rectangles have nothing left to cover. No pixel is read here; the test asks that drawing
    // gets through and that the colour set last is kept.
    C.setSize(KGraphicSize(0, 0));
    C.setColor(KColor(kColorRed));
    pump();
    C.setSize(KGraphicSize(3, 3));
    C.select(true);
    C.setColor(KColor(kColorBlue));
    pump();
    EXPECT_EQ(C.getColor(), KColor(kColorBlue));
}

}
