/*
 * Checks three compound controls, each a caption joined to an edit field, a pop-up list or a
 * slider, for defaults, layout, forwarded values and event routing. Layout tests change frame and
 * label width and compare the parts' places, written as left,top,width,height, with tables of
 * strings. Event tests put a compound into the controls layer of an open window, send input to the
 * inner control and read what the owner received from the window's arrivals. Native handles are
 * fetched after the control has joined the layer, and pump() runs before arrivals are read.
 */
#include "WidgetsFixture.h"

#include "core/KBag.h"
#include "kernel/KKeyEvent.h"
#include "platform/NativeControls.h"
#include "platform/NativeValueControls.h"
#include "platform/Window.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"
#include "widgets/KLabelEditTextControl.h"
#include "widgets/KLabelPopUpListControl.h"
#include "widgets/KLabelSliderControl.h"

#include <gtest/gtest.h>

using namespace widgetstest;
using platform::synthetic::MouseAction;
using platform::synthetic::MouseButton;

namespace {

// The text pointer may be null, from which std::string must not be built. An expected "" therefore
// does not tell a null text from an empty one.
std::string bytes(const KString& s) { return s.getText() ? s.getText() : ""; }

class LabelledControlsTest : public ::testing::Test, public WidgetsFixture {
protected:
    // Each layout case once on a control without native windows and once
    // on one standing in an open window.
    template <class T, class Check> void eachPlace(Check check)
    {
        // Each pass makes a new control, so the second starts from the defaults and not from what
        // the first left.
        for (bool native : { false, true }) {
            SCOPED_TRACE(native ? "native windows" : "no native windows");
            KControlPtr hold(*new T());
            T& C = static_cast<T&>(hold.getObject());
            if (native) {
                ActionWindowHolder W(*this);
                layerOf(W.window).addControl(C);
                // Without native windows this pass would merely repeat the first. A failed assert
                // leaves eachPlace only; the calling test goes on.
                ASSERT_TRUE(C.hasNativeControl());
                check(C);
            } else {
                check(C);
            }
        }
    }
    // Holds a mere reference to the window that openArrivalWindow returned, so leaving the scope
    // does not close it.
    struct ActionWindowHolder {
        explicit ActionWindowHolder(LabelledControlsTest& T) : window(T.openArrivalWindow()) { }
        ArrivalWindow& window;
    };
};

TEST_F(LabelledControlsTest, ANewLabelledFieldMeasuresItsPartsAndShowsItsLabel)
{
    // Nothing has been set yet, so these are the constructors' own values. For the field, standard
    // sizes 1 and 2 differ in height, 20 against 24; for the slider they are the same.
    KLabelEditTextControlPtr C(new KLabelEditTextControl());
    EXPECT_EQ(rect(C->getFrame()), "5,5,160,24");
    EXPECT_EQ(C->getStandardSize(1), KGraphicSize(160, 20));
    EXPECT_EQ(C->getStandardSize(2), KGraphicSize(160, 24));
    EXPECT_EQ(C->getStandardSize(3), KGraphicSize(16, 16));
    EXPECT_EQ(bytes(C->getLabelControl().getText()), "Label:");
    EXPECT_EQ(bytes(C->getText()), "");
    EXPECT_FALSE(C->isFocusable());
    EXPECT_EQ(C->getChildren().getSize(), 2);

    KLabelPopUpListControlPtr L(new KLabelPopUpListControl());
    EXPECT_EQ(rect(L->getFrame()), "5,5,80,22");
    EXPECT_EQ(L->getStandardSize(1), KGraphicSize(80, 20));
    EXPECT_FALSE(L->isFocusable());

    KLabelSliderControlPtr S(new KLabelSliderControl());
    EXPECT_EQ(rect(S->getFrame()), "5,5,150,50");
    EXPECT_EQ(S->getStandardSize(1), KGraphicSize(150, 50));
    EXPECT_EQ(S->getStandardSize(2), KGraphicSize(150, 50));
    EXPECT_EQ(bytes(S->getMinimumLabel()), "Min");
    EXPECT_EQ(bytes(S->getMaximumLabel()), "Max");
    EXPECT_EQ(S->getMaximumLabelControl().getAlignment(), kTextAlignRight);
    EXPECT_EQ(S->getMinimum(), 0);
    EXPECT_EQ(S->getMaximum(), 100);
    EXPECT_EQ(S->getPageSize(), 10);
    EXPECT_FALSE(S->isFocusable());
}

TEST_F(LabelledControlsTest, TheLabelledFieldLaysOutAtEveryWidth)
{
    struct Case {
        int16_t width, height;
        uint16_t labelWidth;
        const char* label;
        const char* field;
    };
    // The label stays 20 high and centred: (24 - 20) / 2 = 2, and (10 - 20) / 2 = -5 in a control
    // lower than the label. The field starts 5 right of the label and ends 3 short of the right
    // edge, so 160 - 64 - 5 - 3 = 88, with 1 pixel free above and below. At width 60 the sum is
    // -12 and the width stays 0.
    const Case cases[] = {
        { 160, 24, 64, "0,2,64,20", "69,1,88,22" },
        { 300, 24, 100, "0,2,100,20", "105,1,192,22" },
        { 200, 40, 0, "0,10,0,20", "5,1,192,38" },
        // Too narrow: the field shrinks to nothing, never below.
        { 60, 24, 64, "0,2,64,20", "69,1,0,22" },
        { 160, 10, 64, "0,-5,64,20", "69,1,88,8" },
        { 0, 0, 64, "0,-10,64,20", "69,1,0,0" },
    };
    eachPlace<KLabelEditTextControl>([&](KLabelEditTextControl& C) {
        // One control goes through the rows in order, so the fifth row also shows that a field
        // shrunk to nothing grows back to 88.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " label " + std::to_string(c.labelWidth));
            // The label width is set last, so setLabelWidth must place the parts again by itself.
            // The origin 10,10 does not enter the expected places, which are relative to the
            // compound.
            C.setFrame(KGraphicRectangle(10, 10, c.width, c.height));
            C.setLabelWidth(c.labelWidth);
            EXPECT_EQ(placeOf(C.getLabelControl()), c.label);
            EXPECT_EQ(placeOf(C.getEditControl()), c.field);
        }
    });
}

TEST_F(LabelledControlsTest, TheLabelledListLaysOutAtEveryWidth)
{
    struct Case {
        int16_t width, height;
        uint16_t labelWidth;
        const char* label;
        const char* list;
    };
    // The list starts 6 right of the label and runs to the right edge: 80 - 64 - 6 = 10, while 40
    // - 64 - 6 gives 0 and not -30. It takes the full height. The label is centred, (30 - 20) / 2
    // = 5, but unlike the field's label it shrinks with a low control, so its top stays at 0.
    const Case cases[] = {
        { 80, 22, 64, "0,1,64,20", "70,0,10,22" },
        { 200, 30, 50, "0,5,50,20", "56,0,144,30" },
        // As high as the label, or lower: the label takes the full height.
        { 200, 20, 64, "0,0,64,20", "70,0,130,20" },
        { 200, 12, 64, "0,0,64,12", "70,0,130,12" },
        { 40, 22, 64, "0,1,64,20", "70,0,0,22" },
        { 0, 0, 64, "0,0,64,0", "70,0,0,0" },
    };
    eachPlace<KLabelPopUpListControl>([&](KLabelPopUpListControl& C) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " label " + std::to_string(c.labelWidth));
            C.setFrame(KGraphicRectangle(10, 10, c.width, c.height));
            C.setLabelWidth(c.labelWidth);
            EXPECT_EQ(placeOf(C.getLabelControl()), c.label);
            EXPECT_EQ(placeOf(C.getListControl()), c.list);
        }
    });
}

TEST_F(LabelledControlsTest, TheLabelledSliderLaysOutAtEveryWidth)
{
    struct Case {
        int16_t width;
        uint16_t labelWidth;
        const char* minimum;
        const char* maximum;
        const char* slider;
        const char* label;
    };
    // Right of the label the captions share the upper 20 pixels in halves, (150 - 64) / 2 = 43,
    // and the slider takes the 30 below at the full 86. The label is centred on the slider's
    // strip: 20 + (30 - 20) / 2 = 25. At width 80 half the rest is 8, so each caption is raised to
    // 10 and the right one ends at 84, past the frame, while the slider still gets its 16.
    const Case cases[] = {
        { 150, 64, "64,0,43,20", "107,0,43,20", "64,20,86,30", "0,25,64,20" },
        { 300, 100, "100,0,100,20", "200,0,100,20", "100,20,200,30", "0,25,100,20" },
        // Narrower than the label and 20, or than the label and 10: the
        // captions and the slider keep 10 pixels each.
        { 80, 64, "64,0,10,20", "74,0,10,20", "64,20,16,30", "0,25,64,20" },
        { 70, 64, "64,0,10,20", "74,0,10,20", "64,20,10,30", "0,25,64,20" },
        { 0, 64, "64,0,10,20", "74,0,10,20", "64,20,10,30", "0,25,64,20" },
    };
    // Before its window the frame may change freely.
    KLabelSliderControlPtr S(new KLabelSliderControl());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " label " + std::to_string(c.labelWidth));
        S->setFrame(KGraphicRectangle(10, 10, c.width, 50));
        S->setLabelWidth(c.labelWidth);
        EXPECT_EQ(placeOf(S->getMinimumLabelControl()), c.minimum);
        EXPECT_EQ(placeOf(S->getMaximumLabelControl()), c.maximum);
        EXPECT_EQ(placeOf(S->getSliderControl()), c.slider);
        EXPECT_EQ(placeOf(S->getLabelControl()), c.label);
    }
    // In an open window each new frame tells the user the alignment stays,
    // and the parts are placed all the same.
    ArrivalWindow& W = openArrivalWindow();
    // Stands before the slider joins the layer, so that the check for no boxes covers the making
    // of the native windows too.
    MessageBoxAnswerer boxes;
    S->setFrame(KGraphicRectangle(10, 10, 150, 50));
    S->setLabelWidth(64);
    layerOf(W).addControl(*S);
    EXPECT_TRUE(boxes.boxes().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " label " + std::to_string(c.labelWidth) + " natively");
        // Cleared so that the count is this row's own. The first row repeats the sizes already set
        // and still expects two boxes, so the message does not depend on a real change.
        boxes.clear();
        S->setLabelWidth(c.labelWidth);
        S->setFrame(KGraphicRectangle(10, 10, c.width, 50));
        ASSERT_EQ(boxes.boxes().size(), 2u);
        EXPECT_EQ(boxes.boxes()[0].text, "void KStaticTextNativeControl::setAlignment(KTextAlignment A)");
        EXPECT_EQ(placeOf(S->getMinimumLabelControl()), c.minimum);
        EXPECT_EQ(placeOf(S->getMaximumLabelControl()), c.maximum);
        EXPECT_EQ(placeOf(S->getSliderControl()), c.slider);
        EXPECT_EQ(placeOf(S->getLabelControl()), c.label);
    }
    // Read from the native window's own style: the caption is still right-aligned after the
    // reported calls.
    EXPECT_EQ(platform::getWindowStyle(getControlHWNDWin32(S->getMaximumLabelControl())) & platform::SS_RIGHT,
        platform::SS_RIGHT);
}

TEST_F(LabelledControlsTest, TheLabelledFieldForwardsItsValuesAndKeepsWhatWasTyped)
{
    ArrivalWindow& W = openArrivalWindow();
    KLabelEditTextControlPtr hold(new KLabelEditTextControl());
    KLabelEditTextControl& C = *hold;
    // Set before the native windows exist, shown when they are made.
    C.setText(KString("before"));
    C.setLabel(KString("Name:"));
    C.setFrame(KGraphicRectangle(10, 10, 300, 24));
    layerOf(W).addControl(C);
    EXPECT_EQ(shown(C.getEditControl()), "before");
    EXPECT_EQ(bytes(C.getLabelControl().getText()), "Name:");
    EXPECT_EQ(bytes(C.getLabel()), "Name:");

    platform::WindowHandle field = getControlHWNDWin32(C.getEditControl());
    platform::setFocus(field);
    C.getEditControl().setInsertionPoint(0);
    // Selects the whole old text, -1 standing for its end, so that typing replaces "before" and
    // does not mix with it.
    C.getEditControl().setSelection(0, -1);
    type(field, "typed");
    EXPECT_EQ(bytes(C.getText()), "typed");
    // The stored copy stays once the native windows are gone.
    layerOf(W).removeControl(C);
    EXPECT_FALSE(C.getEditControl().hasNativeControl());
    EXPECT_EQ(bytes(C.getText()), "typed");

    // The limit is capped at 250. Lowering it below the present length cuts the text at once,
    // "typed" to "typ"; with the native window gone, it is the stored copy that is cut.
    C.setMaximumLength(300);
    EXPECT_EQ(C.getMaximumLength(), 250);
    C.setMaximumLength(3);
    EXPECT_EQ(bytes(C.getText()), "typ");
    C.setAllowedCharacters(KString("0123"));
    EXPECT_EQ(bytes(C.getAllowedCharacters()), "0123");

    C.enableReturnAction(true);
    EXPECT_TRUE(C.getEditControl().hasActionOnReturn());
    C.enableReturnAction(false);
    EXPECT_FALSE(C.getEditControl().hasActionOnReturn());
    C.enableReturnAction();
    C.disableReturnAction();
    EXPECT_FALSE(C.getEditControl().hasActionOnReturn());

    C.disable();
    EXPECT_FALSE(C.getEditControl().isEnabled());
    EXPECT_FALSE(C.isEnabled());
    C.enable(true);
    EXPECT_TRUE(C.getEditControl().isEnabled());
    C.enable(false);
    EXPECT_FALSE(C.getEditControl().isEnabled());
}

TEST_F(LabelledControlsTest, TheFocusGoesToTheFieldNeverToTheCompound)
{
    ArrivalWindow& W = openArrivalWindow();
    auto& C = place(W, new KLabelEditTextControl(), KGraphicRectangle(10, 10, 200, 24));
    KKeyboardManager& keyboard = getKeyboardManager();
    // A click on the label.
    platform::WindowHandle label = getControlHWNDWin32(C.getLabelControl());
    platform::synthetic::sendMouse(label, MouseAction::Press, MouseButton::Left, 5, 5, platform::MK_LBUTTON);
    platform::synthetic::sendMouse(label, MouseAction::Release, MouseButton::Left, 5, 5, 0);
    pump();
    // There may be no focus element at all, so the getter is asked only when there is one. Any
    // holder but the compound will do.
    EXPECT_FALSE(keyboard.hasFocusElement() && &keyboard.getFocusElement() == &C);
    // The field takes it; its focus events stop at the compound.
    keyboard.setFocusElement(C.getEditControl());
    pump();
    EXPECT_EQ(&keyboard.getFocusElement(), &C.getEditControl());
    // The focus events are built by hand and given to the layer with the field as their element.
    // True means the event was taken and goes no further.
    KKeyEvent lost;
    lost.setType(KKeyEvent::FocusLost);
    lost.setElement(C.getEditControl());
    EXPECT_TRUE(layerOf(W).handleFocusOut(lost));
    KKeyEvent gained;
    gained.setType(KKeyEvent::FocusGained);
    gained.setElement(C.getEditControl());
    EXPECT_TRUE(layerOf(W).handleFocusIn(gained));
    // A key goes on, naming the compound.
    KKeyEvent key;
    key.setType(KKeyEvent::KeyPressed);
    key.setKeyCode('A');
    key.setElement(C.getEditControl());
    // False leaves the key free for other handlers, but its target is now the compound and no
    // longer the field.
    EXPECT_FALSE(layerOf(W).handleKeyEvent(key));
    EXPECT_EQ(&key.getTarget(), &C);
}

TEST_F(LabelledControlsTest, AFieldsActionReachesTheOwnerAsTheSameEventNamingTheCompound)
{
    // Notes the address of the event the compound is given, then lets the real handling run. The
    // address is only compared later, not followed, so the event need not live that long.
    struct Seeing : public KLabelEditTextControl {
        bool doControlAction(KControlActionEvent& E) override
        {
            seen = &E;
            return KLabelEditTextControl::doControlAction(E);
        }
        const KControlActionEvent* seen = nullptr;
    };
    ArrivalWindow& W = openArrivalWindow();
    auto& C = place(W, new Seeing(), KGraphicRectangle(10, 10, 200, 24));
    C.setText(KString("hello"));
    C.enableReturnAction(true);
    platform::WindowHandle field = getControlHWNDWin32(C.getEditControl());
    platform::setFocus(field);
    getKeyboardManager().setFocusElement(C.getEditControl());
    C.getEditControl().setSelection(1, 2);
    KKeyEvent ret;
    ret.setType(KKeyEvent::KeyPressed);
    ret.setKeyCode(kKeyReturn);
    ret.setElement(C.getEditControl());
    EXPECT_TRUE(layerOf(W).handleKeyEvent(ret));
    pump();
    // Exactly one: the owner must not get the field's own action as well as the compound's.
    ASSERT_EQ(W.arrivals.size(), 1u);
    EXPECT_EQ(W.arrivals[0].type, 5);
    EXPECT_EQ(W.arrivals[0].control, &C);
    // The same address shows that the compound renames the control in the event it was given and
    // does not make a new event.
    EXPECT_EQ(W.arrivals[0].event, C.seen);

    // An action of another control passes untouched.
    KControlActionEvent other;
    KControlPtr stranger(new KControl());
    other.setControl(*stranger);
    EXPECT_FALSE(C.doControlAction(other));
    EXPECT_EQ(&other.getControl(), stranger.getObjectPointer());
}

TEST_F(LabelledControlsTest, APickInTheListReachesTheOwnerOnceAsTheCompoundsAction)
{
    ArrivalWindow& W = openArrivalWindow();
    auto& C = place(W, new KLabelPopUpListControl(), KGraphicRectangle(10, 10, 200, 22));
    C.setLabel(KString("Voice:"));
    for (const char* text : { "one", "two", "three" })
        C.appendItem(KString(text));
    platform::WindowHandle h = getControlHWNDWin32(C.getListControl());
    // The click drops the list down; the pick below needs it open, hence the assert.
    platform::synthetic::sendMouse(h, MouseAction::Press, MouseButton::Left, 60, 10, platform::MK_LBUTTON);
    platform::synthetic::sendMouse(h, MouseAction::Release, MouseButton::Left, 60, 10, 0);
    ASSERT_TRUE(platform::nativeComboListOpen(h));
    // The native list counts from 0 and the control from 1, so entry 1 is "two" and comes back as
    // index 2.
    ASSERT_TRUE(platform::nativeComboClickEntry(h, 1));
    pump();
    ASSERT_EQ(W.arrivals.size(), 1u);
    EXPECT_EQ(W.arrivals[0].type, 4);
    EXPECT_EQ(W.arrivals[0].control, &C);
    EXPECT_EQ(bytes(C.getSelectedItem()), "two");
    EXPECT_EQ(C.getSelectedIndex(), 2);
}

TEST_F(LabelledControlsTest, TheSlidersActionsReachTheOwnerAsTheCompoundsOwn)
{
    ArrivalWindow& W = openArrivalWindow();
    KLabelSliderControlPtr hold(new KLabelSliderControl());
    KLabelSliderControl& S = *hold;
    S.setFrame(KGraphicRectangle(10, 10, 250, 50));
    layerOf(W).addControl(S);
    platform::WindowHandle h = getControlHWNDWin32(S.getSliderControl());
    // The thumb's place is asked of the control, so the drag does not rest on fixed coordinates.
    // The move names no button but carries the left-button state, as a real drag does.
    const platform::NativeRect thumb = platform::nativeValueControlPart(h, 0);
    const int32_t x = (thumb.left + thumb.right) / 2, y = (thumb.top + thumb.bottom) / 2;
    platform::synthetic::sendMouse(h, MouseAction::Press, MouseButton::Left, x, y, platform::MK_LBUTTON);
    platform::synthetic::sendMouse(h, MouseAction::Move, MouseButton::None, x + 60, y, platform::MK_LBUTTON);
    platform::synthetic::sendMouse(h, MouseAction::Release, MouseButton::Left, x + 60, y, 0);
    pump();
    // The number of actions in a drag is left open, but with none the loop would check nothing.
    ASSERT_FALSE(W.arrivals.empty());
    for (const Arrival& a : W.arrivals)
        EXPECT_EQ(a.control, &S) << "kind " << a.type;
    EXPECT_GT(S.getValue(), 0);
}

TEST_F(LabelledControlsTest, TheSliderAndListForwardTheirValues)
{
    KLabelSliderControlPtr S(new KLabelSliderControl());
    S->setMinimum(-5);
    S->setMaximum(5);
    S->setPageSize(2);
    S->setValue(3, false);
    S->setLabel(KString("Rate:"));
    S->setMinimumLabel(KString("Slow"));
    S->setMaximumLabel(KString("Fast"));
    EXPECT_EQ(S->getMinimum(), -5);
    EXPECT_EQ(S->getMaximum(), 5);
    EXPECT_EQ(S->getPageSize(), 2);
    EXPECT_EQ(S->getValue(), 3);
    EXPECT_EQ(bytes(S->getLabel()), "Rate:");
    EXPECT_EQ(bytes(S->getMinimumLabelControl().getText()), "Slow");
    EXPECT_EQ(bytes(S->getMaximumLabel()), "Fast");

    KLabelPopUpListControlPtr L(new KLabelPopUpListControl());
    EXPECT_EQ(bytes(L->getSelectedItem()), "");
    // A control lies between the two strings. It is skipped without leaving a gap, so "beta" gets
    // index 2, and "gamma" brings the count to 3.
    KBag items;
    items.append(*KStringPtr(new KString("alpha")));
    items.append(*KControlPtr(new KControl()));
    items.append(*KStringPtr(new KString("beta")));
    L->appendItems(items);
    L->appendItem(KString("gamma"));
    EXPECT_EQ(L->getNumberOfItems(), 3);
    long index = 0;
    EXPECT_TRUE(L->findItem(KString("beta"), index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(L->findItem(KString("delta"), index));
    L->selectItem(KString("gamma"));
    EXPECT_EQ(L->getSelectedIndex(), 3);
    // The L picks the overload that takes an index and not a text. Indexes run from 1 to 3 here.
    L->selectItem(9L);
    EXPECT_EQ(L->getSelectedIndex(), 3) << "an index out of range is ignored";
    L->selectItem(1L);
    EXPECT_EQ(bytes(L->getSelectedItem()), "alpha");

    // A single removal is the list's: the user is told, nothing goes.
    {
        // Removal by text looks the item up first, so "beta" ends in the same message as an index,
        // while an unknown text stops before it: three calls, two boxes.
        MessageBoxAnswerer boxes;
        L->removeItem(2L);
        L->removeItem(KString("beta"));
        L->removeItem(KString("no such item"));
        ASSERT_EQ(boxes.boxes().size(), 2u);
        EXPECT_EQ(boxes.boxes()[0].text, "void KPopUpListControl::RemoveItem(long)");
        EXPECT_EQ(boxes.boxes()[1].text, "void KPopUpListControl::RemoveItem(long)");
    }
    EXPECT_EQ(L->getNumberOfItems(), 3);
    L->removeAllItems();
    EXPECT_EQ(L->getNumberOfItems(), 0);
    L->setLabel(KString("Kind:"));
    EXPECT_EQ(bytes(L->getLabel()), "Kind:");
}

}
