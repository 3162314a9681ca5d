/*
 * Exercises a colour button in a real test window by sending it synthetic mouse input, answering
 * its popup menu or chooser dialog with scripted replies, and then checking its colour, its pixels
 * and the action log. The fixture's button() opens a window and places the button, click() plays a
 * whole press and release, and pixel() reads back what was drawn. Tests share the log kept by app,
 * so they clear it just before a step whose entries they compare. Popup and dialog answers have to
 * be in place before the click, because the pick happens while the click is being handled.
 */
#include "widgets/FormatWidgetsFixture.h"

#include "app/editor/TumbalColorButtonControl.h"
#include "platform/GraphicDevice.h"
#include "platform/Menus.h"
#include "platform/Messages.h"
#include "platform/WindowTesting.h"
#include "support/DialogAnswerer.h"

#include <algorithm>

using namespace formattest;
namespace s = platform::synthetic;

namespace {

// Converts to the form getPixel returns, so that expected colours and drawn pixels compare as
// plain integers.
uint32_t native(const KColor& c) { return c.getNativeColor(); }

// Three clearly different colours: when swatch, outer ring and inner ring each get their own, one
// pixel tells which part was drawn there.
const KColor kRed(0xFF00, 0, 0);
const KColor kBlue(0, 0, 0xFF00);
const KColor kGreen(0, 0xFF00, 0);

// How the element dialogs set their colour button up.
void dialogSetUp(TumbalColorButtonControl& C)
{
    // With modifiers 0 a plain press picks and a press with Ctrl or Shift does not, the reverse of
    // the default Ctrl press.
    C.setChooseOnClick(true, 0);
    C.setUseColorMenu(true, 1);
    C.clearPanelLook();
}

class TumbalColorButtonControlTest : public FormatWidgetsFixture {
protected:
    void SetUp() override
    {
        FormatWidgetsFixture::SetUp();
        TumbalColorButtonControl::registerClass("TumbalColorButtonControl", KControl::getStaticClass(), 1);
    }

    // A 40 x 24 button at (20, 30) of an open window.
    TumbalColorButtonControl& button()
    {
        // Kept in the fixture because tests later need the window's frame and layer. A second call
        // opens another window and window then refers to that one.
        window = &openWindow();
        auto* C = new TumbalColorButtonControl();
        // Holds a reference while the button is handed to the layer. The returned reference
        // outlives this pointer, so it relies on the layer keeping the button; after removeControl
        // it must not be used again.
        KControlPtr hold(*C);
        C->setFrame(KGraphicRectangle(20, 30, 40, 24));
        layerOf(*window).addControl(*C);
        pump();
        return *C;
    }
    // Coordinates are relative to the button, not the window: in the 40 x 24 button, (20, 12) is
    // the centre and a small x at y 12 lies near the left edge.
    static uint32_t pixel(KControl& C, int32_t x, int32_t y)
    {
        return platform::DeviceContext::createForWindow(getControlHWNDWin32(C))->getPixel(x, y);
    }
    // Pumps after each message so that the press is fully handled, including any menu or dialog it
    // opens, before the release is sent. The closing move carries no button and no modifiers,
    // which leaves the mouse in a neutral state for the next click.
    static void click(KControl& C, uint32_t Modifiers = 0)
    {
        platform::WindowHandle h = getControlHWNDWin32(C);
        s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, 10, 10, platform::MK_LBUTTON, Modifiers);
        pump();
        s::sendMouse(h, s::MouseAction::Release, s::MouseButton::Left, 10, 10, 0, Modifiers);
        pump();
        s::sendMouse(h, s::MouseAction::Move, s::MouseButton::None, 10, 10, 0, 0);
        pump();
    }

    // Null until button() has run, so a test must call that before it uses window.
    KWindow* window = nullptr;
};

// Snapshot of the button's five settings. The cases fill it with brace initialisers, so the order
// of the fields matters to them and to settingsOf.
struct Settings {
    bool chooseOnClick;
    uint32_t modifiers;
    bool colorMenu;
    int32_t paletteKind;
    bool panelLook;
};

Settings settingsOf(const TumbalColorButtonControl& C)
{
    return { C.hasChooseOnClick(), C.getChooseModifiers(), C.usesColorMenu(), C.getPaletteKind(), C.hasPanelLook() };
}

// Compares field by field, so that a failure names the setting that differs.
void expectSettings(const TumbalColorButtonControl& C, const Settings& S)
{
    const Settings got = settingsOf(C);
    EXPECT_EQ(got.chooseOnClick, S.chooseOnClick);
    EXPECT_EQ(got.modifiers, S.modifiers);
    EXPECT_EQ(got.colorMenu, S.colorMenu);
    EXPECT_EQ(got.paletteKind, S.paletteKind);
    EXPECT_EQ(got.panelLook, S.panelLook);
}

// Runs each set-up on a fresh button and requires a copy-constructed button to match it in
// settings, colours and interaction flags.
TEST_F(TumbalColorButtonControlTest, BothSetUpsAndTheirCopiesPickAndLookAlike)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough: dialogSetUp fits directly and the lambdas capture
        // nothing.
        void (*setUp)(TumbalColorButtonControl&);
        Settings settings;
    } cases[] = {
        { "defaults", [](TumbalColorButtonControl&) {}, { true, 2, false, 0, true } },
        { "element dialogs", dialogSetUp, { true, 0, true, 1, false } },
        // Switching off keeps what was stored.
        { "switched off",
            [](TumbalColorButtonControl& C) {
                // The values passed along with false are ignored: modifiers stay 3 rather than
                // becoming 1, and the palette stays 2 rather than 0. The panel look has no stored
                // value beside it, so off and on again simply ends at true.
                C.setChooseOnClick(true, 3);
                C.setChooseOnClick(false, 1);
                C.setUseColorMenu(true, 2);
                C.setUseColorMenu(false, 0);
                C.setPanelLook(false);
                C.setPanelLook(true);
            },
            { false, 3, false, 2, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TumbalColorButtonControlPtr original(new TumbalColorButtonControl());
        // Compared through std::string because two const char pointers would compare addresses.
        // Only this case can check the initial colours, as the others overwrite them.
        if (c.name == std::string("defaults")) {
            EXPECT_EQ(original->getColor(), KColor());
            EXPECT_EQ(original->getSelectionColor(), KColor(kColorBlack));
            EXPECT_EQ(original->getSelectionInnerColor(), KColor(kColorWhite));
        } else {
            // Three different colours, so a copy that mixed up two of them would fail.
            original->setColor(kRed);
            original->setSelectionColor(kBlue);
            original->setSelectionInnerColor(kGreen);
        }
        c.setUp(*original);
        expectSettings(*original, c.settings);

        TumbalColorButtonControlPtr copy(new TumbalColorButtonControl(*original));
        expectSettings(*copy, c.settings);
        EXPECT_EQ(copy->getColor(), original->getColor());
        EXPECT_EQ(copy->getSelectionColor(), original->getSelectionColor());
        EXPECT_EQ(copy->getSelectionInnerColor(), original->getSelectionInnerColor());
        // A copy interacts as a new button does.
        for (const TumbalColorButtonControl* C : { &*original, &*copy }) {
            // The action belongs to the start of the press, not to its end.
            EXPECT_TRUE(C->getActionKinds().has(KInteractiveElement::PressStarted));
            EXPECT_FALSE(C->getActionKinds().has(KInteractiveElement::PressEnded));
            EXPECT_TRUE(C->getFlags().isSet(KInteractiveElement::RedrawOnSelectionFlag));
            EXPECT_FALSE(C->getFlags().isSet(KInteractiveElement::RedrawOnStateFlag));
            EXPECT_FALSE(C->getFlags().isSet(KInteractiveElement::FocusableFlag));
            EXPECT_FALSE(C->getFlags().isSet(KControl::EraseBackgroundFlag));
        }
        // The copy is its own: changing it leaves the original.
        copy->clearChooseOnClick();
        EXPECT_EQ(original->hasChooseOnClick(), c.settings.chooseOnClick);
    }
}

// The modifiers must be equal to the stored ones, not merely include them: Shift and Ctrl together
// do not pick although Ctrl alone does.
TEST_F(TumbalColorButtonControlTest, APressPicksOnlyWithExactlyTheModifiersItWasGiven)
{
    struct Case {
        const char* name;
        // Also decides what a pick opens: the colour menu with the dialogs' set-up, the chooser
        // dialog with the defaults.
        bool dialog; // the element dialogs' set-up, else the defaults
        uint32_t modifiers;
        bool picks;
    } cases[] = {
        { "defaults, plain", false, 0, false },
        { "defaults, Ctrl", false, s::ModControl, true },
        { "defaults, Shift", false, s::ModShift, false },
        { "defaults, Shift and Ctrl", false, s::ModShift | s::ModControl, false },
        { "dialog, plain", true, 0, true },
        { "dialog, Ctrl", true, s::ModControl, false },
        { "dialog, Shift", true, s::ModShift, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new button in a new window for each case, so no settings carry over.
        TumbalColorButtonControl& C = button();
        if (c.dialog)
            dialogSetUp(C);
        // Counts menus opened in this case; returning 0 from the answer dismisses the menu without
        // a choice.
        int popups = 0;
        answerPopups([&](platform::MenuHandle) {
            ++popups;
            return 0u;
        });
        DialogAnswerer cancel;
        app->log.clear();
        click(C, c.modifiers);
        // A pick opens one of the two, never both: "dialog, plain" expects 1 popup and 0 requests,
        // "defaults, Ctrl" expects 0 and 1.
        EXPECT_EQ(popups, c.picks && c.dialog ? 1 : 0);
        EXPECT_EQ(cancel.requests().size(), c.picks && !c.dialog ? 1u : 0u);
        // A press that picks nothing is a plain press; a cancelled pick
        // posts nothing.
        EXPECT_EQ(app->log, c.picks ? Log {} : Log { "app:action:1" });
        // Disabled, nothing picks and nothing acts.
        C.disable();
        // Only the log is cleared. The popup and request counts run on, so finding the same totals
        // below proves that the disabled click opened nothing.
        app->log.clear();
        click(C, c.modifiers);
        EXPECT_EQ(popups, c.picks && c.dialog ? 1 : 0);
        EXPECT_EQ(cancel.requests().size(), c.picks && !c.dialog ? 1u : 0u);
        EXPECT_TRUE(app->log.empty());
        layerOf(*window).removeControl(C);
    }
}

TEST_F(TumbalColorButtonControlTest, TheColourMenuDropsOutOfTheTopRightCornerWithTheColourChecked)
{
    TumbalColorButtonControl& C = button();
    dialogSetUp(C);
    KColor current;
    KColor wanted;
    // Asserted, not expected, since the rest of the test is meaningless without these two colours.
    // Palette 1 is the one dialogSetUp selects.
    ASSERT_TRUE(KColorMenu::tableColor(1, 5, current));
    ASSERT_TRUE(KColorMenu::tableColor(1, 20, wanted));
    C.setColor(current);
    int32_t count = 0;
    std::vector<int32_t> checked;
    answerPopups([&](platform::MenuHandle menu) {
        // The menu is inspected while it is open, inside the answer, and the findings are kept in
        // locals to be checked after the click.
        count = platform::getMenuItemCount(menu);
        for (int32_t i = 0; i < count; ++i)
            if (platform::getMenuEntry(menu, i).checked)
                checked.push_back(i);
        // Returning an entry's id chooses it, here the cell that holds wanted.
        return platform::getMenuEntry(menu, 20).id;
    });
    app->log.clear();
    click(C);
    // Palette 1's 11 x 8 cells, the last of them the other-colour cell.
    EXPECT_EQ(count, 88);
    EXPECT_EQ(checked, std::vector<int32_t> { 5 });
    const KGraphicRectangle frame = window->getFrameRectangle();
    // The button sits at (20, 30) and is 40 wide, so its top right corner is 60 right of and 30
    // below the frame's origin.
    EXPECT_EQ(platform::getLastPopupPoint(), (platform::NativePoint { frame.getX() + 20 + 40, frame.getY() + 30 }));
    EXPECT_EQ(C.getColor(), wanted);
    EXPECT_EQ(pixel(C, 20, 12), native(wanted));
    EXPECT_EQ(app->log, (Log { "app:menu", "app:action:4" }));

    // Dismissed, nothing changes.
    answerPopups([](platform::MenuHandle) { return 0u; });
    app->log.clear();
    click(C);
    EXPECT_EQ(C.getColor(), wanted);
    EXPECT_TRUE(app->log.empty());

    // The other-colour cell: a cancelled chooser changes nothing, a
    // confirmed one gives its colour.
    answerPopups([](platform::MenuHandle menu) { return platform::getMenuEntry(menu, 87).id; });
    {
        // The braces end this answerer's life before the confirming one below is created.
        DialogAnswerer cancel;
        app->log.clear();
        click(C);
        EXPECT_EQ(cancel.requests().size(), 1u);
        EXPECT_EQ(C.getColor(), wanted);
        // Counted instead of requiring an empty log, because choosing a menu entry can log
        // something of its own, as "app:menu" did above.
        EXPECT_EQ(std::count(app->log.begin(), app->log.end(), "app:action:4"), 0);
    }
    // Confirms with this native colour. The popup answer set above is still in force, so the click
    // again goes through entry 87 to the chooser.
    DialogAnswerer confirm({ true, "", 0x00336699 });
    app->log.clear();
    click(C);
    KColor chosen;
    chosen.setNativeColor(0x00336699);
    EXPECT_EQ(C.getColor(), chosen);
    EXPECT_EQ(pixel(C, 20, 12), 0x00336699u);
    EXPECT_EQ(std::count(app->log.begin(), app->log.end(), "app:action:4"), 1);
}

TEST_F(TumbalColorButtonControlTest, TheChooserStartsOnTheColourAndOnlyAConfirmationActs)
{
    TumbalColorButtonControl& C = button();
    // Each channel has a different value, so swapped channels would show in the request. The
    // button keeps its default set-up, which is why the clicks below need Ctrl.
    C.setColor(KColor(0x1100, 0x2200, 0x3300));
    {
        DialogAnswerer cancel;
        app->log.clear();
        click(C, s::ModControl);
        // Asserted because the next lines index the first request.
        ASSERT_EQ(cancel.requests().size(), 1u);
        EXPECT_EQ(cancel.requests()[0].kind, platform::StandardDialogKind::Color);
        EXPECT_EQ(cancel.requests()[0].color, KColor(0x1100, 0x2200, 0x3300).getNativeColor());
    }
    EXPECT_EQ(C.getColor(), KColor(0x1100, 0x2200, 0x3300));
    EXPECT_TRUE(app->log.empty());

    DialogAnswerer confirm({ true, "", 0x00336699 });
    // The log needs no clearing here: it was just found empty, so the single entry expected below
    // comes from this click.
    click(C, s::ModControl);
    KColor chosen;
    chosen.setNativeColor(0x00336699);
    EXPECT_EQ(C.getColor(), chosen);
    EXPECT_EQ(pixel(C, 20, 12), 0x00336699u);
    EXPECT_EQ(app->log, (Log { "app:action:4" }));
}

TEST_F(TumbalColorButtonControlTest, EachLookDrawsItsRingsAndSwatch)
{
    TumbalColorButtonControl& C = button();
    C.setSelectionColor(kBlue);
    C.setSelectionInnerColor(kGreen);
    const uint32_t lightGrey = native(KColor(kColorLightGrey));
    const uint32_t darkGrey = native(KColor(kColorDarkGrey));
    // One pixel to read. With equal false the pixel must differ from the given colour, which shows
    // that a part does not reach that far.
    struct Probe {
        int32_t x;
        uint32_t pixel;
        bool equal;
    };
    // In the panel look x 2 and 3 are the outer ring, 4 the inner ring and the swatch starts at 5;
    // raised, the swatch already starts at 2. Disabling turns the swatch light grey and the outer
    // ring dark grey but leaves the inner ring's colour.
    struct Case {
        const char* name;
        bool panel, selected, enabled;
        std::vector<Probe> probes; // along the middle row
    } cases[] = {
        { "panel", true, false, true,
            { { 20, native(kRed), true }, { 5, native(kRed), true }, { 4, native(kRed), false },
                { 2, native(kBlue), false }, { 3, native(kBlue), false } } },
        { "panel selected", true, true, true,
            { { 20, native(kRed), true }, { 2, native(kBlue), true }, { 3, native(kBlue), true },
                { 4, native(kGreen), true }, { 5, native(kRed), true } } },
        { "panel selected disabled", true, true, false,
            { { 20, lightGrey, true }, { 2, darkGrey, true }, { 3, darkGrey, true }, { 4, native(kGreen), true },
                { 5, lightGrey, true } } },
        { "raised", false, false, true, { { 20, native(kRed), true }, { 2, native(kRed), true }, { 1, native(kRed), false } } },
        // The rings belong to the panel look.
        { "raised selected", false, true, true, { { 2, native(kRed), true }, { 1, native(kBlue), false } } },
        { "raised disabled", false, false, false, { { 20, lightGrey, true }, { 2, lightGrey, true } } },
    };
    // One button goes through all the cases, so each pass sets look, selection and enabled state
    // afresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set first because changing the look does not redraw by itself; setColor further down
        // does.
        C.setPanelLook(c.panel);
        C.select(c.selected);
        C.enable(c.enabled);
        C.setColor(kRed);
        pump();
        for (const Probe& p : c.probes)
            EXPECT_EQ(pixel(C, p.x, 12) == p.pixel, p.equal) << p.x << ": " << std::hex << pixel(C, p.x, 12);
        // Disabled, the colour is still the button's value.
        EXPECT_EQ(C.getColor(), kRed);
    }
}

TEST_F(TumbalColorButtonControlTest, TheSettersRedrawAtOnceAndTheLookWaitsForTheNextRedraw)
{
    TumbalColorButtonControl& C = button();
    C.setColor(kRed);
    pump();
    // At once: no event is handled between the call and the read.
    C.setColor(kBlue);
    // Read without a pump, so a setter that only queued a redraw would fail here.
    EXPECT_EQ(pixel(C, 20, 12), native(kBlue));
    C.select(true);
    pump();
    C.setSelectionColor(kGreen);
    // x 2 lies in the outer ring and x 4, read below, in the inner one; both show only while the
    // button is selected.
    EXPECT_EQ(pixel(C, 2, 12), native(kGreen));
    C.setSelectionInnerColor(kRed);
    EXPECT_EQ(pixel(C, 4, 12), native(kRed));
    // Deselected, the rings go at once.
    C.select(false);
    pump();
    EXPECT_NE(pixel(C, 2, 12), native(kGreen));

    // The panel look changes only at the next redraw.
    C.clearPanelLook();
    // At x 2 the blue swatch shows only in the raised look, so this pixel tells which look was
    // last drawn. Still not blue means the panel look is on screen although it has been switched
    // off.
    EXPECT_NE(pixel(C, 2, 12), native(kBlue));
    // Called for its redraw, which brings the raised look to the screen; clearChooseOnClick does
    // the same below for the way back.
    C.setChooseOnClick(true, 0);
    EXPECT_EQ(pixel(C, 2, 12), native(kBlue));
    C.setPanelLook(true);
    EXPECT_EQ(pixel(C, 2, 12), native(kBlue));
    C.clearChooseOnClick();
    EXPECT_NE(pixel(C, 2, 12), native(kBlue));
}

}
