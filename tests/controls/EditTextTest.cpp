/*
 * Drives KEditTextControl through its native window: key events, focus changes and messages go in,
 * and either the text the native field shows or the control's own getters are checked. The helpers
 * put a field into a window's layer and turn strings into key presses. Actions land in an
 * ActionLog as name and kind, and a posted one arrives only when pump() runs, so it matters on
 * which side of pump() a check stands. The last test works on a control that has no window at all.
 */
#include "ControlsFixture.h"

#include "controls/KEditTextControl.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KKeyboardManager.h"
#include "platform/Clipboard.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/RichEdit.h"
#include "platform/WindowTesting.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

using namespace controlstest;
namespace s = platform::synthetic;

namespace {

class EditTextTest : public ::testing::Test, public ControlsFixture {
protected:
    // The keyboard manager lives as long as the test object, so test bodies can set the focus
    // element without any set-up of their own.
    EditTextTest() { createKeyboardManager(); }
    ~EditTextTest() override { releaseKeyboardManager(); }

    Recording<KEditTextControl>& edit(ActionWindow& W, ActionLog* log = nullptr, int16_t top = 10)
    {
        auto* E = new Recording<KEditTextControl>(log, "edit");
        // Keeps the new control referenced until the layer holds it. The reference returned stays
        // good only while the layer or another pointer keeps the control.
        KControlPtr hold(*E);
        E->setFrame({ 10, top, 200, 22 });
        layerOf(W).addControl(*E);
        return *E;
    }
    static void key(platform::WindowHandle h, uint32_t vk, const std::string& text)
    {
        // The text goes with the press alone; the release carries none, so one call enters a
        // character once.
        s::sendKey(h, true, vk, text);
        s::sendKey(h, false, vk, {});
    }
    static void type(platform::WindowHandle h, const std::string& ascii)
    {
        // A letter's virtual key is its upper-case code, so 'b' is sent as 'B' with the text "b".
        // Digits need no change, their key codes being their ASCII codes.
        for (char c : ascii)
            key(h, (c >= 'a' && c <= 'z') ? uint32_t(c - 'a' + 'A') : uint32_t(c), std::string(1, c));
    }
    static std::string shown(KControl& C) { return platform::richEditShownText(getControlHWNDWin32(C)); }
};

}

TEST_F(EditTextTest, AllowedCharactersFilterTypingButNotBackspaceOrDelete)
{
    ActionWindow& W = openWindow();
    auto& E = edit(W);
    platform::WindowHandle h = getControlHWNDWin32(E);
    ASSERT_NE(h, nullptr);
    E.setAllowedCharacters(KString("0123456789"));
    platform::setFocus(h);
    type(h, "1a2b3");
    EXPECT_EQ(shown(E), "123");
    // Backspace passes the filter; so does Delete, which is no character.
    key(h, platform::VK_BACK, "\b");
    EXPECT_EQ(shown(E), "12");
    E.setSelection(0, 1);
    // The selection 0 to 1 covers the "1" of "12", so Delete leaves "2".
    key(h, platform::VK_DELETE, {});
    EXPECT_EQ(shown(E), "2");
    // A tab never reaches the field.
    E.setAllowedCharacters(KString());
    key(h, platform::VK_TAB, "\t");
    EXPECT_EQ(shown(E), "2");
    pump();
}

TEST_F(EditTextTest, TheLengthLimitHoldsTypingOnly)
{
    ActionWindow& W = openWindow();
    auto& E = edit(W);
    platform::WindowHandle h = getControlHWNDWin32(E);
    E.setMaxLength(300);
    // 300 is asked for and 250 is kept: the setter clamps the limit instead of refusing it.
    EXPECT_EQ(E.getMaxLength(), 250);
    E.setMaxLength(4);
    platform::setFocus(h);
    E.setInsertionPoint(0);
    type(h, "abcdef");
    EXPECT_EQ(shown(E), "abcd");
    // Backspace still works at the limit.
    key(h, platform::VK_BACK, "\b");
    EXPECT_EQ(shown(E), "abc");

    // setText and pasting are not limited.
    E.setText(KString("longer than four"));
    EXPECT_EQ(shown(E), "longer than four");
    ASSERT_TRUE(platform::openClipboard(nullptr));
    platform::emptyClipboard();
    platform::setClipboardText("PASTED");
    // The clipboard must be closed again before WM_PASTE, because the field has to open it to read
    // the text.
    platform::closeClipboard();
    E.setInsertionPoint(0);
    platform::sendMessage(h, platform::WM_PASTE, 0, 0);
    // 6 pasted characters before the 16 already there make 22, far over the limit of 4.
    EXPECT_EQ(shown(E), "PASTEDlonger than four");

    // setMaxLength cuts the text to it.
    E.setText(KString("sixsix"));
    E.setMaxLength(3);
    EXPECT_EQ(E.getText(), KString("six"));
    pump();
}

TEST_F(EditTextTest, ReturnPostsItsActionOnceThenGoesToTheWindow)
{
    ActionLog log;
    ActionWindow& W = openWindow();
    auto& E = edit(W, &log);
    E.answer = true;
    E.setText(KString("hello"));
    E.setActionOnReturn(true);
    // A partial selection, so that the 0 to 5 found below can only come from handling Return.
    E.setSelection(1, 2);
    KKeyEvent ret;
    ret.setKeyCode(kKeyReturn);
    EXPECT_TRUE(E.handleKeyEvent(ret));
    EXPECT_TRUE(log.empty());  // posted, not sent
    pump();
    EXPECT_EQ(log, (ActionLog { "edit:5" }));
    EXPECT_EQ(E.getSelectionStart(), 0);
    EXPECT_EQ(E.getSelectionEnd(), 5);
    // The action on Return is still set here, but the whole text is already selected. The later
    // call uses a partial selection again, after the reset.
    EXPECT_FALSE(E.handleKeyEvent(ret));
    E.resetActionOnReturn();
    E.setSelection(1, 2);
    EXPECT_FALSE(E.handleKeyEvent(ret));
    // Tab and Escape are the keyboard manager's.
    KKeyEvent tab;
    tab.setKeyCode(kKeyTab);
    EXPECT_FALSE(E.handleKeyEvent(tab));
}

TEST_F(EditTextTest, FocusSelectsEverythingAndTextSurvivesANewWindow)
{
    ActionLog log;
    ActionWindow& W = openWindow();
    auto& E = edit(W, &log);
    auto& other = edit(W, nullptr, 50);
    E.setText(KString("whole"));
    // Focus goes elsewhere first, so that giving it to E is a real change; the insertion point at
    // 2 shows that the full selection comes from that change.
    platform::setFocus(getControlHWNDWin32(other));
    E.setInsertionPoint(2);
    platform::setFocus(getControlHWNDWin32(E));
    pump();
    EXPECT_EQ(E.getSelectionStart(), 0);
    EXPECT_EQ(E.getSelectionEnd(), 5);

    // Typed text is kept when the native window is made again.
    E.setInsertionPoint(5);
    type(getControlHWNDWin32(E), "xy");
    // Removing the control drops the layer's hold on it, so this pointer has to keep it alive
    // until it is added again.
    KControlPtr keep(E);
    layerOf(W).removeControl(E);
    EXPECT_EQ(E.getText(), KString("wholexy"));
    layerOf(W).addControl(E);
    EXPECT_EQ(shown(E), "wholexy");

    // Kind 2 on disabling only while focused.
    log.clear();
    E.answer = true;
    other.disable();
    getKeyboardManager().setFocusElement(E);
    E.disable();
    EXPECT_EQ(log, (ActionLog { "edit:2" }));
    E.deselect();
    EXPECT_EQ(E.getSelectionEnd(), 0);
    pump();
}

TEST_F(EditTextTest, EditOperationsAreNotAvailable)
{
    MessageBoxAnswerer answers;
    // Never placed in a window, so everything below runs without a native field.
    KEditTextControlPtr E(*new KEditTextControl());
    EXPECT_EQ(E->getSize(), KGraphicSize(80, 22));
    EXPECT_EQ(E->getStandardSize(1), KGraphicSize(80, 20));
    E->doUndo();
    E->doRedo();
    E->doCut();
    E->doCopy();
    E->doPaste();
    E->doDelete();
    // Each of the six calls brings up one message box, kept in call order, so index 5 belongs to
    // doDelete. The answerer has to exist before the first call.
    ASSERT_EQ(answers.boxes().size(), 6u);
    EXPECT_EQ(answers.boxes()[5].text, "void KEditTextControl::doDelete()");
    E->setText(KString("kept"));
    EXPECT_EQ(E->getText(), KString("kept"));
    long start = 3, end = 4;
    E->getSelection(start, end);
    // Without a native field getSelection leaves start as the caller set it, so callers should
    // give it a value first.
    EXPECT_EQ(start, 3);
}
