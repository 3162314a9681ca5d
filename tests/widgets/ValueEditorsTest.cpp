/*
 * Drives the numeric editor, and the control that joins three of them, as a user would, and checks
 * the text shown, the value kept and the actions the owner hears. Text and value are separate:
 * typing changes only the text, and a commit, by an arrow, by Return or by the focus leaving,
 * reads it, bounds it and shows the result. Keys and clicks go in as synthetic native input,
 * Return as an event through the keyboard manager, and pump lets the consequences arrive. The
 * owner is a window that records its actions until heard() takes them. A test sets window and
 * other, by openEditor or by hand, before it calls leave() or heard().
 */
#include "WidgetsFixture.h"

#include "kernel/KKeyCodes.h"
#include "kernel/KKeyEvent.h"
#include "support/ErrorRecorder.h"
#include "widgets/K3DEditValueControl.h"
#include "widgets/KEditValueControl.h"

#include <gtest/gtest.h>

#include <functional>

using namespace widgetstest;
using platform::synthetic::MouseAction;
using platform::synthetic::MouseButton;

namespace {

// Null text reads as "", since a std::string must not be built from a null pointer.
std::string bytes(const KString& s) { return s.getText() ? s.getText() : ""; }

// With WidgetsFixture as a base, the widget classes are registered and the keyboard manager exists
// before a test makes its first control. The members are public because lambdas in the commit test
// reach them through a ValueEditorsTest&, which a derived test class could not do with protected
// ones.
class ValueEditorsTest : public ::testing::Test, public WidgetsFixture {
public:
    // An editor in an open window, with a field beside it to take the focus
    // away to.
    KEditValueControl& openEditor()
    {
        // Each call opens a new window and points window and other at it, so leave() and heard()
        // work on the latest one only.
        window = &openArrivalWindow();
        other = &place(*window, new KEditTextControl(), KGraphicRectangle(10, 100, 100, 22));
        return place(*window, new KEditValueControl(), KGraphicRectangle(10, 10, 200, 23));
    }
    // Typed into the field over what it holds, the field holding the focus.
    void typeInto(KEditValueControl& E, const std::string& text)
    {
        // The keyboard manager's focus and the native focus are set separately: pressReturn and
        // leave() work through the first, while the typed keys go to the native window.
        getKeyboardManager().setFocusElement(E.getEditControl());
        platform::setFocus(getControlHWNDWin32(E.getEditControl()));
        // Selects the whole text, so that the first character typed replaces it. Characters the
        // field does not allow are dropped on the way: "1x.5" arrives as "1.5".
        E.getEditControl().setSelection(0, -1);
        type(getControlHWNDWin32(E.getEditControl()), text);
        pump();
    }
    // Moving the focus to the other field is what makes the editor commit; the pump comes before
    // any check so that the resulting action has reached the window.
    void leave()
    {
        getKeyboardManager().setFocusElement(*other);
        pump();
    }
    // Return as the keyboard hands it on, made as the native key's
    // translation makes it; whether something took it.
    bool pressReturn()
    {
        // The event is addressed to whatever holds the focus, so typeInto has to come first for
        // the editor's field to receive it.
        KKeyEvent ret;
        ret.setType(KKeyEvent::KeyPressed);
        ret.setKeyCode(kKeyReturn);
        ret.setElement(getKeyboardManager().getFocusElement());
        const bool taken = getKeyboardManager().dispatchKeyEvent(ret);

        pump();
        return taken;
    }
    // The arrows are 15 wide, so x = 7 is their middle. At a height of 22 the click falls at y = 4
    // for up and y = 18 for down, well inside the upper and the lower half. The press carries
    // MK_LBUTTON because the button is down at that moment; the release carries 0.
    static void clickArrow(KEditValueControl& E, bool up)
    {
        platform::WindowHandle h = getControlHWNDWin32(E.getArrowsControl());
        const int32_t y = up ? 4 : E.getArrowsControl().getHeight() - 4;
        platform::synthetic::sendMouse(h, MouseAction::Press, MouseButton::Left, 7, y, platform::MK_LBUTTON);
        platform::synthetic::sendMouse(h, MouseAction::Release, MouseButton::Left, 7, y, 0);
        pump();
    }
    // The actions the owner heard, as "<kind>" or "<kind>:<part>", each
    // naming the editor.
    std::vector<std::string> heard(const KControl& E)
    {
        // An action naming another control gets a prefix instead of being dropped, so the
        // comparison fails and says why. Taking the list empties it: each call returns only what
        // arrived since the last.
        std::vector<std::string> out;
        for (const Arrival& a : window->arrivals)
            out.push_back((a.control == &E ? "" : "not the editor ") + std::to_string(a.type)
                + (a.part.empty() ? "" : ":" + a.part));
        window->arrivals.clear();
        return out;
    }

    // Both are null until a test opens its window. They own nothing: the fixture holds the window,
    // and the field was added to that window's layer.
    ArrivalWindow* window = nullptr;
    KEditTextControl* other = nullptr;
};

TEST_F(ValueEditorsTest, ANewEditorShowsValueAndZeroInItsInitialSize)
{
    KEditValueControlPtr E(new KEditValueControl());
    EXPECT_EQ(rect(E->getFrame()), "5,5,128,23");
    EXPECT_EQ(E->getStandardSize(1), KGraphicSize(128, 23));
    EXPECT_EQ(E->getStandardSize(2), KGraphicSize(128, 22));
    EXPECT_EQ(bytes(E->getLabelControl().getText()), "Value:");
    EXPECT_EQ(bytes(E->getEditControl().getText()), "0.0000");
    EXPECT_EQ(bytes(E->getEditControl().getAllowedCharacters()), "0123456789+-.");
    // By default Return is left for others, such as a default button; enableReturnAction changes
    // that.
    EXPECT_FALSE(E->getEditControl().hasActionOnReturn());
    EXPECT_FALSE(E->isFocusable());
    EXPECT_EQ(E->getValueType(), 1);
    EXPECT_EQ(E->getMinimum(), -128.0);
    EXPECT_EQ(E->getMaximum(), 128.0);
    // Compared exactly on purpose: a step stored as a float would read back slightly off 0.2.
    EXPECT_EQ(E->getRealStep(), 0.2);
    EXPECT_EQ(E->getIntegerStep(), 1);
    EXPECT_EQ(E->getDecimals(), 4);

    K3DEditValueControlPtr T(new K3DEditValueControl());
    EXPECT_EQ(rect(T->getFrame()), "5,5,300,22");
    EXPECT_EQ(T->getStandardSize(1), KGraphicSize(300, 20));
    EXPECT_TRUE(T->isFocusable());
    const char* const labels[] = { " x:", " y:", " z:" };
    KEditValueControl* editors[] = { &T->getXEditor(), &T->getYEditor(), &T->getZEditor() };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bytes(editors[i]->getLabelControl().getText()), labels[i]);
        EXPECT_EQ(editors[i]->getLabelWidth(), 16);
        EXPECT_EQ(editors[i]->getValueType(), 1);
    }
    T->setValues(1, 2, 3);
    EXPECT_EQ(bytes(T->getXEditor().getEditControl().getText()), "1.0000");
    EXPECT_EQ(bytes(T->getYEditor().getEditControl().getText()), "2.0000");
    EXPECT_EQ(bytes(T->getZEditor().getEditControl().getText()), "3.0000");
    // Zero is none of the expected values, so an output that getValues left unwritten would show.
    double x = 0, y = 0, z = 0;
    T->getValues(x, y, z);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 2.0);
    EXPECT_EQ(z, 3.0);
}

// The label sits at the left, the field 8 beyond it, and the arrows start 17 from the right edge,
// with a gap of 7 before them. For width 300 and label 100 the field starts at 108, the arrows at
// 283, and the field is 283 - 7 - 108 = 168 wide. Each part is centred in the height: at 30, the
// label of 20 lies at 5 and the field of 22 at 4. Positions are relative to the editor, so its own
// origin of 10,10 does not appear.
TEST_F(ValueEditorsTest, TheEditorLaysOutAtEveryWidth)
{
    struct Case {
        int16_t width, height;
        uint16_t labelWidth;
        const char* label;
        const char* field;
        const char* arrows;
    };
    const Case cases[] = {
        { 128, 23, 64, "0,1,64,20", "72,0,32,22", "111,0,15,22" },
        { 300, 30, 100, "0,5,100,20", "108,4,168,22", "283,4,15,22" },
        { 128, 22, 16, "0,1,16,20", "24,0,80,22", "111,0,15,22" },
        // Too narrow: the field shrinks to nothing, the arrows keep their size.
        { 60, 23, 64, "0,1,64,20", "72,0,0,22", "43,0,15,22" },
        { 0, 0, 64, "0,-10,64,20", "72,-11,0,22", "-17,-11,15,22" },
    };
    // The second pass puts the editor in an open window, where placeOf also compares each native
    // window's place with the part's frame.
    for (bool native : { false, true }) {
        SCOPED_TRACE(native ? "native windows" : "no native windows");
        KEditValueControlPtr E(new KEditValueControl());
        if (native) {
            layerOf(openArrivalWindow()).addControl(*E);
            ASSERT_TRUE(E->getEditControl().hasNativeControl());
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " label " + std::to_string(c.labelWidth));
            // One editor goes through all the cases, so each is also a change from the layout
            // before it. The label's width is set after the frame and must lay the parts out again
            // by itself; otherwise they would stand where the previous width put them.
            E->setFrame(KGraphicRectangle(10, 10, c.width, c.height));
            E->setLabelWidth(c.labelWidth);
            EXPECT_EQ(placeOf(E->getLabelControl()), c.label);
            EXPECT_EQ(placeOf(E->getEditControl()), c.field);
            EXPECT_EQ(placeOf(E->getArrowsControl()), c.arrows);
        }
    }
}

// What the label leaves is divided by three, rounding down: (300 - 64) / 3 = 78, so the editors
// start at 64, 142 and 220 and 2 pixels stay free at the right. When the label takes more than the
// whole width, each editor is 0 wide and all start at the label's edge. The editors take the full
// height of the triple.
TEST_F(ValueEditorsTest, TheTripleLaysOutItsEditorsInThirds)
{
    struct Case {
        int16_t width, height;
        uint16_t labelWidth;
        const char* label;
        const char* x;
        const char* y;
        const char* z;
        int16_t innerField;
    };
    const Case cases[] = {
        { 300, 22, 64, "0,1,64,20", "64,0,78,22", "142,0,78,22", "220,0,78,22", 30 },
        { 400, 30, 100, "0,5,100,20", "100,0,100,30", "200,0,100,30", "300,0,100,30", 52 },
        { 30, 22, 64, "0,1,64,20", "64,0,0,22", "64,0,0,22", "64,0,0,22", 0 },
        { 0, 0, 64, "0,-10,64,20", "64,0,0,0", "64,0,0,0", "64,0,0,0", 0 },
    };
    for (bool native : { false, true }) {
        SCOPED_TRACE(native ? "native windows" : "no native windows");
        K3DEditValueControlPtr T(new K3DEditValueControl());
        if (native)
            layerOf(openArrivalWindow()).addControl(*T);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
            T->setFrame(KGraphicRectangle(10, 10, c.width, c.height));
            T->setLabelWidth(c.labelWidth);
            EXPECT_EQ(placeOf(T->getLabelControl()), c.label);
            EXPECT_EQ(placeOf(T->getXEditor()), c.x);
            EXPECT_EQ(placeOf(T->getYEditor()), c.y);
            EXPECT_EQ(placeOf(T->getZEditor()), c.z);
            // Shows that an editor lays out its own parts again when the triple resizes it. At 78
            // wide with a label of 16, its field runs from 24 to 54, which gives 30.
            EXPECT_EQ(T->getYEditor().getEditControl().getWidth(), c.innerField);
        }
    }
}

// Each commit from a fresh editor: its settings, what the user does, the
// text the field then shows, the value kept and what the owner heard.
TEST_F(ValueEditorsTest, CommitsBoundAndRoundAndTellTheOwner)
{
    using Act = std::function<void(ValueEditorsTest&, KEditValueControl&)>;
    const auto typed = [](const char* text) {
        return [text](ValueEditorsTest& T, KEditValueControl& E) {
            T.typeInto(E, text);
            T.leave();
        };
    };
    // Return commits in both cases, 500 becoming 128. The flag decides only whether the owner
    // hears action 5 and whether the key counts as taken.
    const auto returned = [](const char* text, bool action) {
        return [text, action](ValueEditorsTest& T, KEditValueControl& E) {
            E.enableReturnAction(action);
            T.typeInto(E, text);
            // Not consumed without the field's action: a default button
            // still hears it.
            EXPECT_EQ(T.pressReturn(), action);
        };
    };
    const auto arrow = [](bool up) { return [up](ValueEditorsTest&, KEditValueControl& E) { clickArrow(E, up); }; };
    // Also used to set each case's starting value; it asks the editor for its type, so the type
    // must be set before it runs.
    const auto set = [](double value) {
        return [value](ValueEditorsTest&, KEditValueControl& E) {
            if (E.getValueType() == 0)
                E.setIntegerValue(static_cast<int32_t>(value));
            else
                E.setRealValue(value);
        };
    };
    // The lambdas made by typed() keep only the pointer, so this string has to outlive the table
    // of cases.
    const std::string nines(300, '9');
    // value is a double for both types; a double holds every 32-bit integer exactly, so the
    // comparison stays exact.
    struct Case {
        const char* what;
        int32_t type;
        double minimum, maximum;
        int16_t decimals;
        double start;
        Act act;
        const char* shown;
        double value;
        std::vector<std::string> heard;
    };
    // An arrow at a bound is still reported though the value stays, while leaving the field is
    // reported only when the value changed: "12.0" over 12 is neither reported nor rewritten.
    // Integer bounds lose their fraction towards zero, -1.7 and 3.9 giving -1 and 3. Rounding
    // takes a half upwards, 2.5 to 3. With reversed bounds, setting 5 first raises it to the
    // minimum 10 and then lowers it to the maximum 1. Digits beyond the 32-bit range stop at
    // 2147483647 before the bounds apply.
    const Case cases[] = {
        { "up from zero", 1, -128, 128, 4, 0, arrow(true), "0.2000", 0.2, { "4:UpButton" } },
        { "down from zero", 1, -128, 128, 4, 0, arrow(false), "-0.2000", -0.2, { "4:DownButton" } },
        { "up at the maximum", 0, 1, 10, 4, 10, arrow(true), "10", 10, { "4:UpButton" } },
        { "down at the minimum", 0, 1, 10, 4, 1, arrow(false), "1", 1, { "4:DownButton" } },
        { "set above the maximum", 1, -128, 128, 4, 0, set(500), "128.0000", 128, {} },
        { "rounded to two decimals", 1, -128, 128, 2, 0, set(2.346), "2.35", 2.35, {} },
        { "rounded to none", 1, -128, 128, 0, 0, set(2.5), "3", 3, {} },
        { "integer bounds truncated", 0, -1.7, 3.9, 4, 0, set(10), "3", 3, {} },
        { "integer bounds truncated below", 0, -1.7, 3.9, 4, 0, set(-10), "-1", -1, {} },
        // Bounds in the wrong order: the bound applied last wins.
        { "reversed, set", 0, 10, 1, 4, 0, set(5), "1", 1, {} },
        // The getter bounds what the field shows again, minimum first.
        { "reversed, up", 0, 10, 1, 4, 1, arrow(true), "10", 1, { "4:UpButton" } },
        { "reversed, down", 0, 10, 1, 4, 1, arrow(false), "1", 1, { "4:DownButton" } },
        { "reversed, focus leaving", 0, 10, 1, 4, 1, typed("5"), "10", 1, { "5" } },
        { "focus leaving with a change", 1, -128, 128, 4, 0, typed("12"), "12.0000", 12, { "5" } },
        { "focus leaving, bounded", 0, -128, 128, 4, 0, typed("-500"), "-128", -128, { "5" } },
        { "a sign alone reads as zero", 1, -128, 128, 4, 5, typed("-"), "0.0000", 0, { "5" } },
        { "focus leaving without a change", 1, -128, 128, 4, 12, typed("12.0"), "12.0", 12, {} },
        { "Return, no action", 0, -128, 128, 4, 0, returned("500", false), "128", 128, {} },
        { "Return, no action, real", 1, -128, 128, 4, 0, returned("3", false), "3.0000", 3, {} },
        { "Return with the action", 0, -128, 128, 4, 0, returned("500", true), "128", 128, { "5" } },
        { "a dot refused in an integer", 0, -128, 128, 4, 0, typed("1.5a"), "15", 15, { "5" } },
        { "letters refused in a real", 1, -128, 128, 4, 0, typed("1x.5"), "1.5000", 1.5, { "5" } },
        // Past 32 bits a typed number is large, never wrapped round.
        { "ten digits", 0, -128, 128, 4, 0, typed("3000000000"), "128", 128, { "5" } },
        { "250 nines, integer", 0, -128, 128, 4, 0, typed(nines.c_str()), "128", 128, { "5" } },
        { "250 nines, real", 1, -128, 128, 4, 0, typed(nines.c_str()), "128.0000", 128, { "5" } },
        { "250 nines, wide bounds", 0, -1e12, 1e12, 4, 0, typed(nines.c_str()), "2147483647", 2147483647, { "5" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KEditValueControl& E = openEditor();
        // Type, range and decimals come before the starting value, because the value is bounded
        // when it is set and decimals only show when a value is next displayed.
        E.setValueType(c.type);
        E.setRange(c.minimum, c.maximum);
        E.setDecimals(c.decimals);
        set(c.start)(*this, E);
        pump();
        // Throws away whatever the set-up caused, so that the later call returns only what the act
        // itself led to.
        heard(E);
        c.act(*this, E);
        EXPECT_EQ(bytes(E.getEditControl().getText()), c.shown);
        EXPECT_EQ(c.type == 0 ? E.getIntegerValue() : E.getRealValue(), c.value);
        EXPECT_EQ(heard(E), c.heard);
        wintest::closeListedWindows();
    }
}

TEST_F(ValueEditorsTest, OnlyAChangedValueIsReportedWhenTheFocusLeaves)
{
    KEditValueControl& E = openEditor();
    typeInto(E, "12");
    leave();
    EXPECT_EQ(heard(E), (std::vector<std::string> { "5" }));
    // Again, nothing new typed.
    getKeyboardManager().setFocusElement(E.getEditControl());
    // The focus came and went with the text still standing for the kept value 12, so there is
    // nothing to report.
    leave();
    EXPECT_TRUE(heard(E).empty());
    // Typing alone changes only the text.
    typeInto(E, "7");
    EXPECT_EQ(bytes(E.getEditControl().getText()), "7");
    EXPECT_EQ(E.getRealStep(), 0.2);
    // Setting the type it already has still rewrites the text from the kept value, which drops the
    // typed 7 that was never committed.
    E.setValueType(1);
    EXPECT_EQ(bytes(E.getEditControl().getText()), "12.0000") << "showing the type shows the kept value";
}

TEST_F(ValueEditorsTest, TheTypeChoosesTheTextAndTheCharacters)
{
    KEditValueControlPtr E(new KEditValueControl());
    // The real and the integer value are kept side by side: 42 set while the type is real does not
    // disturb -2.5, and each returns when its type is chosen again.
    E->setRealValue(-2.5);
    EXPECT_EQ(bytes(E->getEditControl().getText()), "-2.5000");
    E->setIntegerValue(42);
    E->setValueType(0);
    EXPECT_EQ(bytes(E->getEditControl().getText()), "42");
    // An integer field does not take the dot; the allowed characters change with the type, in both
    // directions.
    EXPECT_EQ(bytes(E->getEditControl().getAllowedCharacters()), "0123456789+-");
    E->setValueType(1);
    EXPECT_EQ(bytes(E->getEditControl().getText()), "-2.5000");
    EXPECT_EQ(bytes(E->getEditControl().getAllowedCharacters()), "0123456789+-.");
    // Another type is only kept.
    E->setValueType(7);
    EXPECT_EQ(E->getValueType(), 7);
    EXPECT_EQ(bytes(E->getEditControl().getText()), "-2.5000");
    // Bounds changed later leave the value; the next reading bounds it.
    E->setValueType(1);
    // Narrowing the range rewrites neither the text nor reports anything: -2.5 stays on show, and
    // the getter bounds it to 0 on the way out.
    E->setRange(0, 1);
    EXPECT_EQ(bytes(E->getEditControl().getText()), "-2.5000");
    EXPECT_EQ(E->getRealValue(), 0.0);
    // Decimals take effect when the value is next shown, at most 8.
    E->setDecimals(12);
    EXPECT_EQ(bytes(E->getEditControl().getText()), "-2.5000");
    // The 12 asked for above is cut to 8, so 0.5 shows eight decimals. It also lies within the
    // range of 0 to 1 set earlier and is not bounded.
    E->setRealValue(0.5);
    EXPECT_EQ(bytes(E->getEditControl().getText()), "0.50000000");
    E->setLabel(KString("Seconds:"));
    EXPECT_EQ(bytes(E->getLabel()), "Seconds:");
    EXPECT_EQ(bytes(E->getLabelControl().getText()), "Seconds:");
    E->setIntegerStep(5);
    E->setRealStep(0.5);
    EXPECT_EQ(E->getIntegerStep(), 5);
    EXPECT_EQ(E->getRealStep(), 0.5);
}

TEST_F(ValueEditorsTest, TheTriplesEditorsActAsTheTriple)
{
    window = &openArrivalWindow();
    // The window and the second field are placed by hand because openEditor makes a single editor;
    // leave() and heard() still need both pointers.
    auto& T = place(*window, new K3DEditValueControl(), KGraphicRectangle(10, 10, 300, 22));
    other = &place(*window, new KEditTextControl(), KGraphicRectangle(10, 100, 100, 22));
    clickArrow(T.getYEditor(), true);
    // The action names the triple as its control and not the inner editor, or heard() would put
    // its prefix before it. An owner thus deals with one control, whichever editor was used.
    EXPECT_EQ(heard(T), (std::vector<std::string> { "4:UpButton" }));
    EXPECT_EQ(bytes(T.getYEditor().getEditControl().getText()), "0.2000");
    typeInto(T.getZEditor(), "3");
    leave();
    EXPECT_EQ(heard(T), (std::vector<std::string> { "5" }));

    // A setting made on the triple reaches all three editors, as the loop below checks one by one.
    T.setRealStep(1.5);
    T.setMinimum(-2);
    T.setMaximum(2);
    T.setDecimals(1);
    for (KEditValueControl* E : { &T.getXEditor(), &T.getYEditor(), &T.getZEditor() }) {
        EXPECT_EQ(E->getRealStep(), 1.5);
        EXPECT_EQ(E->getMinimum(), -2);
        EXPECT_EQ(E->getMaximum(), 2);
        EXPECT_EQ(E->getDecimals(), 1);
    }
    EXPECT_EQ(T.getRealStep(), 1.5);
    EXPECT_EQ(T.getDecimals(), 1);
    // Each value is bounded by its own editor to the range of -2 to 2, so 5 and -5 become 2 and
    // -2. With one decimal, 0.25 shows as "0.3": the half is rounded up, not to the even digit.
    T.setValues(5, -5, 0.25);
    double x = 0, y = 0, z = 0;
    T.getValues(x, y, z);
    EXPECT_EQ(x, 2.0);
    EXPECT_EQ(y, -2.0);
    EXPECT_EQ(bytes(T.getZEditor().getEditControl().getText()), "0.3");

    KEvent event;
    // The triple makes itself the event's target and still returns false, so the result does not
    // say whether the target was changed.
    EXPECT_FALSE(T.adoptEvent(event));
    EXPECT_EQ(&event.getTarget(), &T);
}

TEST_F(ValueEditorsTest, ATripleWithoutItsPartsStillLaysOutAndAnswers)
{
    K3DEditValueControlPtr T(new K3DEditValueControl());
    // Takes a second reference to the X editor, so releasing it from the triple does not yet
    // destroy it; the failing getter further down empties this pointer.
    KEditValueControlPtr kept;
    ASSERT_TRUE(T->getXEditor(kept));
    EXPECT_EQ(kept.getObjectPointer(), &T->getXEditor());
    T->releaseXEditor();
    T->releaseLabelControl();
    EXPECT_FALSE(T->hasXEditor());
    EXPECT_FALSE(T->getXEditor(kept));
    EXPECT_FALSE(kept.hasObject());
    KStaticTextNativeControlPtr label;
    EXPECT_FALSE(T->getLabelControl(label));
    // Layout and setters have to pass over the parts that are gone and still reach the others: the
    // Y editor gets the new step although X is missing.
    T->setFrame(KGraphicRectangle(0, 0, 200, 22));
    T->setRealStep(2);
    EXPECT_EQ(T->getYEditor().getRealStep(), 2);
    ErrorRecorder errors;
    // Unlike the setters, the getter does not turn to a remaining editor. With X released it
    // reports error 18, even though Y still holds the step of 2.
    T->getRealStep();
    EXPECT_TRUE(errors.hasCode(18));
}

}
