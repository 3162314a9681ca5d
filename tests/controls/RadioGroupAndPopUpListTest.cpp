/*
 * Tests radio button groups and pop-up lists through calls, keys and mouse input, and compares the
 * framework's state with what the native windows show and with the actions told. Actions become
 * short strings: a group's go to a log owned by the test, a list's to a log inside the list. Group
 * indices start at 0 and use -1 for no selection, while list indices start at 1 and use 0, so one
 * number means different entries in the two halves. A group posts its action, so tests that select
 * by a call pump before they read the log.
 */
#include "ControlsFixture.h"

#include "controls/KPopUpListControl.h"
#include "controls/KRadioButtonControl.h"
#include "controls/KRadioButtonGroup.h"
#include "core/KArray.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KKeyboardManager.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/NativeControls.h"
#include "platform/NativeValueControls.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

using namespace controlstest;

namespace {

// Each action of the list as "<kind>@<selected index>", seen by its handler.
class SeeingList : public KPopUpListControl {
public:
    bool doControlAction(KControlActionEvent& E) override
    {
        // The index is read while the action is being handled, so an entry such as "4@3" proves
        // that item 3 was already selected when the handler ran. The base class is not called.
        seen.push_back(std::to_string(E.getType()) + "@" + std::to_string(getSelectedIndex()));
        return true;
    }
    ActionLog seen;
};

class RadioGroupAndPopUpListTest : public ::testing::Test, public ControlsFixture {
protected:
    template <class T> T& place(KWindow& W, T* control, const KGraphicRectangle& frame)
    {
        // Keeps a reference during the hand-over to the layer. The caller goes on using the
        // control after this pointer is gone, so the layer has to keep it alive.
        KControlPtr hold(*control);
        control->setFrame(frame);
        layerOf(W).addControl(*control);
        return *control;
    }

    // A group of n buttons at 20-pixel steps, in a window that logs.
    Recording<KRadioButtonGroup>& makeGroup(ActionWindow& W, ActionLog& log, int n)
    {
        auto& group = place(W, new Recording<KRadioButtonGroup>(&log, "group"), { 10, 10, 200, 120 });
        for (int i = 0; i < n; ++i) {
            auto* button = new KRadioButtonControl();
            KControlPtr hold(*button);
            // Button i starts at 20 + 20 * i, so with four buttons the last covers 80 to 96 within
            // the group's height of 120. The cast is needed because braces forbid narrowing from
            // int.
            button->setFrame({ 10, static_cast<int16_t>(20 + 20 * i), 150, 16 });
            group.addButton(*button);
        }
        return group;
    }

    static KRadioButtonControl& button(KRadioButtonGroup& G, int i)
    {
        // Holds because makeGroup adds nothing but KRadioButtonControl objects. The index is not
        // checked here, so callers must keep it below the number of buttons.
        return static_cast<KRadioButtonControl&>(G.getButtons()[i]);
    }
    static std::string states(KRadioButtonGroup& G)
    {
        // One character for each button in index order, so "010" means that only button 1 is on.
        std::string s;
        for (int i = 0; i < G.getButtons().getSize(); ++i)
            s += button(G, i).isSelected() ? '1' : '0';
        return s;
    }
    static bool key(KControl& C, int32_t code)
    {
        // The event goes straight to the control, past the native window and the focus. The result
        // tells whether the control took the key.
        KKeyEvent E;
        E.setKeyCode(code);
        return C.handleKeyEvent(E);
    }
};

}

TEST_F(RadioGroupAndPopUpListTest, SelectingByIndexLeavesOneOnAndPostsTheGroupsAction)
{
    ActionLog log;
    ActionWindow& W = openWindow();
    auto& group = makeGroup(W, log, 3);
    EXPECT_FALSE(group.isFocusable());
    // Adding buttons selects none of them, so a fresh group starts without a choice.
    EXPECT_EQ(group.getSelectedIndex(), -1);
    EXPECT_EQ(platform::getClassName(getControlHWNDWin32(group)), "BUTTON");
    EXPECT_EQ(platform::getWindowText(getControlHWNDWin32(group)), "Radio Group:");
    // The buttons' windows are the group box's children.
    EXPECT_EQ(platform::getParent(getControlHWNDWin32(button(group, 0))), getControlHWNDWin32(group));

    group.selectButton(1L);
    pump();
    EXPECT_EQ(states(group), "010");
    EXPECT_EQ(group.getSelectedIndex(), 1);
    EXPECT_EQ(log, (ActionLog { "group:4" }));
    EXPECT_TRUE(platform::nativeControlShownChecked(getControlHWNDWin32(button(group, 1))));

    // An index naming no button switches all off and still tells.
    log.clear();
    group.selectButton(5L);
    pump();
    EXPECT_EQ(states(group), "000");
    EXPECT_EQ(log, (ActionLog { "group:4" }));

    // A button of no group of its own changes nothing and tells nothing.
    log.clear();
    KRadioButtonControlPtr stranger(*new KRadioButtonControl());
    group.selectButton(*stranger);
    pump();
    EXPECT_TRUE(log.empty());

    // A disabled button keeps its state through a selection.
    group.selectButton(0L);
    button(group, 0).disable();
    group.selectButton(2L);
    // Button 0 was on when it was disabled, so selecting button 2 cannot switch it off and two are
    // on at once.
    EXPECT_EQ(states(group), "101");
    // The group writes to the local log through a pointer, so the actions posted by the last
    // selections are delivered while that log still exists.
    pump();
}

TEST_F(RadioGroupAndPopUpListTest, KeysMoveTheSelectionWithoutWrapping)
{
    ActionLog log;
    ActionWindow& W = openWindow();
    auto& group = makeGroup(W, log, 3);
    // No button on: the keys are not the group's.
    EXPECT_FALSE(key(group, kKeyDown));

    group.selectButton(0L);
    pump();
    log.clear();
    struct Case {
        int32_t code;
        const char* after;
    };
    // The rows build on one another, each starting where the last one ended, so their order
    // matters. Up at the first button stays at "100" and the second Down at the last stays at
    // "001".
    const Case cases[] = {
        { kKeyUp, "100" }, { kKeyDown, "010" }, { kKeyRight, "001" }, { kKeyDown, "001" },
        { kKeyLeft, "010" }, { kKeyHome, "100" }, { kKeyEnd, "001" },
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(key(group, c.code));
        EXPECT_EQ(states(group), c.after) << c.code;
    }
    pump();
    // Seven keys give seven entries, so the two keys that could not move the selection tell an
    // action as well.
    EXPECT_EQ(log.size(), std::size(cases));
    EXPECT_FALSE(key(group, 'a'));

    KRadioButtonGroupPtr empty(*new KRadioButtonGroup());
    EXPECT_FALSE(key(*empty, kKeyDown));
}

TEST_F(RadioGroupAndPopUpListTest, AKeyTypedOnAButtonMovesTheGroupOnceAndTellsOnce)
{
    createKeyboardManager();
    ActionLog log;
    ActionWindow& W = openWindow();
    // Four buttons make a doubled step visible: from button 1, Down gives "0010" once but "0001"
    // twice. With three buttons both would end on the last one and look the same.
    auto& group = makeGroup(W, log, 4);
    // Selecting a button is to give its window the system focus, which the check in the loop
    // relies on, so the window is made active first.
    KWindowManager::getWindowManager().setActiveWindow(W);
    struct Case {
        uint32_t virtualKey;
        const char* after;
    } cases[] = {
        { platform::VK_DOWN, "0010" }, { platform::VK_UP, "1000" }, { platform::VK_RIGHT, "0010" },
        { platform::VK_LEFT, "1000" }, { platform::VK_HOME, "1000" }, { platform::VK_END, "0001" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.virtualKey);
        // Each row starts again from button 1. The action of this selection is pumped out and
        // cleared, so that the count below covers the typed key alone.
        group.selectButton(1L);
        pump();
        log.clear();
        // Where the user types: the button that holds the focus.
        platform::WindowHandle focused = getControlHWNDWin32(button(group, 1));
        ASSERT_EQ(platform::getFocus(), focused);
        platform::synthetic::sendKey(focused, true, c.virtualKey);
        platform::synthetic::sendKey(focused, false, c.virtualKey);
        pump();
        EXPECT_EQ(states(group), c.after);
        // Counts only the group's own type 4 entries, since the log may hold others from the same
        // key.
        EXPECT_EQ(std::count(log.begin(), log.end(), "group:4"), 1);
        // The focus stays with the button the group selected.
        const long selected = group.getSelectedIndex();
        ASSERT_GE(selected, 0);
        EXPECT_EQ(&getKeyboardManager().getFocusElement(), &button(group, int(selected)));
    }
    releaseKeyboardManager();
}

TEST_F(RadioGroupAndPopUpListTest, AClickOnAButtonSelectsThroughItsGroup)
{
    createKeyboardManager();
    ActionLog log;
    ActionWindow& W = openWindow();
    auto& group = makeGroup(W, log, 3);
    click(button(group, 2));
    EXPECT_EQ(states(group), "001");
    // Searches for the entry instead of comparing the whole log, as the click may leave other
    // entries beside it.
    EXPECT_NE(std::find(log.begin(), log.end(), "group:4"), log.end());

    // The button already on: the group tells nothing more of its own.
    log.clear();
    click(button(group, 2));
    EXPECT_EQ(states(group), "001");
    int groupActions = 0;
    for (const std::string& e : log)
        groupActions += e == "group:4";
    // The button's own release climbs through the group once.
    EXPECT_EQ(groupActions, 1);

    // Removing a button leaves it out of the indices.
    KControlPtr keep(button(group, 0));
    // The selected button was at index 2 and moves to 1 once the first is gone. keep holds the
    // removed button, and index 0 now names the former second one.
    group.removeButton(button(group, 0));
    EXPECT_EQ(group.getButtons().getSize(), 2);
    EXPECT_EQ(group.getSelectedIndex(), 1);

    // The selected button, focusable, took the keyboard focus.
    group.selectButton(0L);
    EXPECT_EQ(&getKeyboardManager().getFocusElement(), &button(group, 0));
    // Delivers the action of the last selection while the log and the keyboard manager are still
    // there.
    pump();
    releaseKeyboardManager();
}

TEST_F(RadioGroupAndPopUpListTest, AListWithoutItemsIsNativelyDisabledUntilTheFirstOne)
{
    ActionWindow& W = openWindow();
    auto& list = place(W, new SeeingList(), { 10, 10, 120, 22 });
    platform::WindowHandle h = getControlHWNDWin32(list);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(platform::getClassName(h), "combobox");
    EXPECT_FALSE(platform::isWindowEnabled(h));
    // The window reaches down for the opened list; the box is its top.
    EXPECT_GT(platform::getClientRect(h).height(), 100);

    KString first("First");
    list.appendItem(first);
    EXPECT_TRUE(platform::isWindowEnabled(h));
    EXPECT_EQ(platform::nativeComboCount(h), 1);
    EXPECT_EQ(list.getSelectedItem(), KString("First"));

    // A disabled list stays disabled when items come.
    list.disable();
    KString second("Second");
    list.appendItem(second);
    EXPECT_FALSE(platform::isWindowEnabled(h));
    // Here the native list comes back because items are present: it needs both an enabled control
    // and at least one item.
    list.enable(true);
    EXPECT_TRUE(platform::isWindowEnabled(h));
}

TEST_F(RadioGroupAndPopUpListTest, SelectionIndicesOutOfRangeAreIgnoredAndShownLater)
{
    KPopUpListControlPtr list(*new KPopUpListControl());
    EXPECT_EQ(list->getSize(), KGraphicSize(80, 22));
    EXPECT_EQ(list->getStandardSize(1), KGraphicSize(80, 20));
    EXPECT_EQ(list->getSelectedItem(), KString(""));
    for (const char* text : { "a", "b", "c", "b" }) {
        KString item(text);
        list->appendItem(item);
    }
    // Four items make 1 to 4 the valid indices. Each of these calls lies outside and leaves the
    // starting index of 1 as it was; even 0 does not clear the selection.
    for (long index : { 0L, -3L, 5L, 1000000L })
        list->selectItem(index);
    EXPECT_EQ(list->getSelectedIndex(), 1);

    // Equal texts: the first one is found and selected.
    long found = 0;
    // "b" stands at 2 and 4, and the search reports 2. It tells upper from lower case, and the
    // pointer for the position may be null, as the next search shows.
    EXPECT_TRUE(list->findItem(KString("b"), &found));
    EXPECT_EQ(found, 2);
    EXPECT_FALSE(list->findItem(KString("B"), nullptr));
    list->selectItem(KString("b"));
    EXPECT_EQ(list->getSelectedIndex(), 2);
    list->selectItem(KString("zz"));
    EXPECT_EQ(list->getSelectedIndex(), 2);

    // Made later, the native list shows the selection made before.
    list->selectItem(3L);
    ActionWindow& W = openWindow();
    list->setFrame({ 10, 10, 120, 22 });
    layerOf(W).addControl(*list);
    platform::WindowHandle h = getControlHWNDWin32(*list);
    // The native list counts from 0, so the selected item 3 is shown as entry 2, and entry 3 is
    // the fourth item, the second "b".
    EXPECT_EQ(platform::nativeComboShownIndex(h), 2);
    EXPECT_EQ(platform::nativeComboText(h, 3), "b");
}

// A list can show no choice, made before or after its native list, until
// a call or the user picks one.
TEST_F(RadioGroupAndPopUpListTest, AClearedSelectionShowsNoItemUntilOneIsPicked)
{
    ActionWindow& W = openWindow();
    for (bool before : { true, false }) {
        SCOPED_TRACE(before ? "cleared before the native list" : "cleared after it");
        KPopUpListControlPtr list(*new KPopUpListControl());
        for (const char* text : { "one", "two" }) {
            KString item(text);
            list->appendItem(item);
        }
        // Clearing first checks that making the native list does not bring the first item back.
        // The other round clears a list that already shows entry 0.
        if (before)
            list->clearSelection();
        list->setFrame({ 10, 10, 120, 22 });
        layerOf(W).addControl(*list);
        const platform::WindowHandle h = getControlHWNDWin32(*list);
        if (!before) {
            EXPECT_EQ(platform::nativeComboShownIndex(h), 0);
            list->clearSelection();
        }
        EXPECT_EQ(list->getSelectedIndex(), 0);
        EXPECT_EQ(list->getSelectedItem(), KString(""));
        // Index 0 in the framework matches -1 in the native list, just as item 2 below matches
        // entry 1.
        EXPECT_EQ(platform::nativeComboShownIndex(h), -1);
        list->selectItem(2L);
        EXPECT_EQ(platform::nativeComboShownIndex(h), 1);
        EXPECT_EQ(list->getSelectedItem(), KString("two"));
        // Taken out again so that the second round does not share the window with the first
        // round's list.
        layerOf(W).removeControl(*list);
    }
}

TEST_F(RadioGroupAndPopUpListTest, AUsersPickIsSeenBeforeTheActionIsHandled)
{
    ActionWindow& W = openWindow();
    auto& list = place(W, new SeeingList(), { 10, 10, 120, 22 });
    for (const char* text : { "one", "two", "three" }) {
        KString item(text);
        list.appendItem(item);
    }
    platform::WindowHandle h = getControlHWNDWin32(list);
    // A selection set by a call tells nothing.
    list.selectItem(2L);
    // Gives a posted action the chance to arrive, as otherwise the empty log would prove little.
    pump();
    EXPECT_TRUE(list.seen.empty());

    platform::synthetic::sendMouse(h, platform::synthetic::MouseAction::Press, platform::synthetic::MouseButton::Left,
                                   60, 10, platform::MK_LBUTTON);
    platform::synthetic::sendMouse(h, platform::synthetic::MouseAction::Release,
                                   platform::synthetic::MouseButton::Left, 60, 10, 0);
    // The press and release only open the list; an entry can be clicked once it is open, so a
    // failure here stops the test.
    ASSERT_TRUE(platform::nativeComboListOpen(h));
    ASSERT_TRUE(platform::nativeComboClickEntry(h, 2));
    // Entry 2 is item 3, "three". The log is read without pumping, so the action is handled within
    // the click itself.
    EXPECT_EQ(list.seen, (ActionLog { "4@3" }));
    EXPECT_EQ(list.getSelectedItem(), KString("three"));
    pump();
}

TEST_F(RadioGroupAndPopUpListTest, RemovingAllItemsKeepsTheIndexAndABeyondIndexGivesTheEmptyItem)
{
    ActionWindow& W = openWindow();
    auto& list = place(W, new SeeingList(), { 10, 10, 120, 22 });
    for (const char* text : { "one", "two", "three" }) {
        KString item(text);
        list.appendItem(item);
    }
    list.selectItem(3L);
    list.removeAllItems();
    platform::WindowHandle h = getControlHWNDWin32(list);
    EXPECT_EQ(platform::nativeComboCount(h), 0);
    EXPECT_FALSE(platform::isWindowEnabled(h));
    // The index stays at 3 although no item is left, and the item read through it is the empty
    // string.
    EXPECT_EQ(list.getSelectedIndex(), 3);
    EXPECT_EQ(list.getSelectedItem(), KString(""));

    KString again("again");
    list.appendItem(again);
    // One new item makes only index 1 valid, so the kept 3 still points past the end and the new
    // item does not become selected.
    EXPECT_EQ(list.getSelectedIndex(), 3);
    EXPECT_EQ(list.getSelectedItem(), KString(""));
}

TEST_F(RadioGroupAndPopUpListTest, HeapStringsAreSharedLocalOnesCopiedAndOtherElementsSkipped)
{
    KPopUpListControlPtr list(*new KPopUpListControl());
    auto* shared = new KString("shared");
    KThingPtr holdShared(*shared);
    // The list keeps this very object, so the later assignment to *shared shows up in it. The
    // local string is copied instead, and changing it leaves the list's item at "local".
    list->appendItem(*shared);
    KString local("local");
    list->appendItem(local);
    local = KString("changed");
    *shared = KString("now");
    list->selectItem(1L);
    EXPECT_EQ(list->getSelectedItem(), KString("now"));
    list->selectItem(2L);
    EXPECT_EQ(list->getSelectedItem(), KString("local"));

    KArray mixed;
    mixed.setSize(3);
    mixed.putAt(*new KString("x"), 0);
    mixed.putAt(*new KArray(), 1);
    mixed.putAt(*new KString("y"), 2);
    list->appendItems(mixed);
    // The two strings from before and the two from the array make 4; the KArray in the middle is
    // no string and is passed over.
    EXPECT_EQ(list->getNumberOfItems(), 4);
}

TEST_F(RadioGroupAndPopUpListTest, RemovingOneItemIsNotAvailable)
{
    // Has to exist before the calls below, so that it can answer and record the message boxes they
    // open.
    MessageBoxAnswerer answers;
    KPopUpListControlPtr list(*new KPopUpListControl());
    KString a("a");
    list->appendItem(a);
    list->removeItem(KString("a"));
    list->removeItem(KString("missing"));
    list->RemoveItem(1);
    EXPECT_EQ(list->getNumberOfItems(), 1);
    ASSERT_EQ(answers.boxes().size(), 2u);
    EXPECT_EQ(answers.boxes()[0].caption, "Not Yet Implemented!");
    EXPECT_EQ(answers.boxes()[0].text, "void KPopUpListControl::RemoveItem(long)");
}
