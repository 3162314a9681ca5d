/*
 * Drives a document window whose edit field fills it and which turns format events into edits. An
 * event carries a code and, for setting a format, named values; handleEvent() finds a target
 * field, applies them and returns true, or returns false so that the event goes on. The target
 * depends on the keyboard focus and on the field the window remembers, so tests set both on
 * purpose. The helpers build events and values, and pump() runs pending events before results are
 * read.
 */
#include "WidgetsFixture.h"

#include "controls/KPushButtonControl.h"
#include "graphics/KColor.h"
#include "kernel/KClipboardManager.h"
#include "kernel/KNativeOS.h"
#include "platform/Clipboard.h"
#include "ui/KWindowEvent.h"
#include "widgets/KFormatEvent.h"
#include "widgets/KTextDocumentWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace widgetstest;

namespace {

class TextDocumentWindowTest : public ::testing::Test, public WidgetsFixture {
protected:
    // The pointer put into held keeps the window alive after the local one is gone, so the
    // returned reference stays good for the test. Pending events are run before the window is
    // handed out.
    KTextDocumentWindow& openTextWindow(const KGraphicRectangle& frame = KGraphicRectangle(40, 40, 320, 200))
    {
        auto* W = new KTextDocumentWindow();
        KWindowPtr hold(*W);
        held.push_back(hold);
        W->setFrame(frame);
        W->open(OpenAndShow);
        pump();
        return *W;
    }
    static void focus(KControl& field)
    {
        getKeyboardManager().setFocusElement(field);
        pump();
    }
    // A format event of that code; each named value added to it.
    static KFormatEventPtr format(int32_t code)
    {
        KFormatEventPtr E(new KFormatEvent());
        E->setFormatCode(code);
        return E;
    }
    // Takes over a value fresh from number(), text() or colour(). Those return a bare new object,
    // so each result must go into one KVariablePtr, as it does here; the caller must not use the
    // bare pointer afterwards.
    static void add(KFormatEvent& E, const char* name, KVariable* value)
    {
        KVariablePtr hold(value);
        E.setParameter(KString(name), *value);
    }
    static KVariable* number(int32_t v)
    {
        auto* V = new KVariable();
        V->setLong(v);
        return V;
    }
    static KVariable* text(const char* v)
    {
        auto* V = new KVariable();
        V->setString(KString(v));
        return V;
    }
    static KVariable* colour(KStandardColor c)
    {
        auto* V = new KVariable();
        V->setObject(*new KColor(c));
        return V;
    }
};

TEST_F(TextDocumentWindowTest, TheFieldFillsTheWindowWithItsOptionsAsGiven)
{
    KTextDocumentWindow& W = openTextWindow();
    ASSERT_TRUE(W.hasEditField());
    KEditFieldControl& F = W.getEditField();
    // 19 is 16 + 2 + 1, so exactly three option bits are set.
    EXPECT_EQ(F.getOptions().getFlags(), 19u) << "border, vertical bar and option 2, unchanged";
    EXPECT_TRUE(W.containsControl(F));
    EXPECT_EQ(rect(F.getFrame()), "0,0,320,200");
    // The field is not resized by the test; it has to follow the window once the pending events
    // have run.
    W.setSize(KGraphicSize(250, 150));
    pump();
    EXPECT_EQ(rect(F.getFrame()), "0,0,250,150");
    KWindowEvent update(KWindowEvent::Update, W);
    EXPECT_TRUE(W.doUpdate(update));
    KWindowEvent resized(KWindowEvent::Resized, W);
    EXPECT_FALSE(W.doResized(resized)) << "the application's handling still runs";

    // The first call fills the pointer. After the reset the second call must both return false and
    // empty it, which is why the same variable is used again.
    KEditFieldControlPtr out;
    EXPECT_TRUE(W.getEditField(out));
    W.resetEditField();
    EXPECT_FALSE(W.getEditField(out));
    EXPECT_FALSE(out.hasObject());
}

// Every value present is applied to the focused field; an event with none
// of them, or with a code the window does not edit by, goes on.
TEST_F(TextDocumentWindowTest, FormatValuesAndCodesActOnTheFocusedField)
{
    KTextDocumentWindow& W = openTextWindow();
    KEditFieldControl& F = W.getEditField();
    focus(F);
    using Setup = std::function<void(KFormatEvent&)>;
    using Check = std::function<void(KEditFieldControl&)>;
    // An empty setup means an event without values, and an empty check means there is nothing to
    // look at because the event is not taken. The loop tests both before calling, since calling an
    // empty std::function throws.
    struct Case {
        const char* name;
        int32_t code;
        Setup setup;
        bool taken;
        Check check;
    };
    const Case cases[] = {
        { "size", 8, [](KFormatEvent& E) { add(E, "FontSize", number(24)); }, true,
            [](KEditFieldControl& F) { EXPECT_DOUBLE_EQ(F.getFontSize(), 24.0); } },
        { "face", 8, [](KFormatEvent& E) { add(E, "FontFace", text("Liberation Serif")); }, true,
            [](KEditFieldControl& F) { EXPECT_EQ(F.getFontName(), KString("Liberation Serif")); } },
        { "style", 8, [](KFormatEvent& E) { add(E, "FontStyle", number(5)); }, true,
            [](KEditFieldControl& F) { EXPECT_EQ(F.getFontStyle().getFlags(), 5u); } },
        { "colour", 8, [](KFormatEvent& E) { add(E, "FontColor", colour(kColorBlue)); }, true,
            [](KEditFieldControl& F) {
                // Channels have 16 bits, and the shift by 8 brings them to 0 to 255, so full blue
                // packs to 0x0000FF. Blue starts at 0, so a call that filled in nothing would
                // fail.
                uint16_t r = 1, g = 1, b = 0;
                F.getTextColor().getRGB(r, g, b);
                EXPECT_EQ((r >> 8) << 16 | (g >> 8) << 8 | (b >> 8), 0x0000FF);
            } },
        { "alignment", 8, [](KFormatEvent& E) { add(E, "Alignment", number(2)); }, true,
            [](KEditFieldControl& F) { EXPECT_EQ(F.getAlignment(), 2); } },
        { "size and face together", 8,
            [](KFormatEvent& E) {
                // Both values must be applied from one event; stopping after the first one found
                // would leave the other unchanged.
                add(E, "FontSize", number(9));
                add(E, "FontFace", text("Liberation Mono"));
            },
            true,
            [](KEditFieldControl& F) {
                EXPECT_DOUBLE_EQ(F.getFontSize(), 9.0);
                EXPECT_EQ(F.getFontName(), KString("Liberation Mono"));
            } },
        { "background only", 8,
            [](KFormatEvent& E) {
                // Neither of these names is one the window edits by, so the event counts as having
                // no values and goes on.
                add(E, "BackgroundColor", colour(kColorRed));
                add(E, "IsInvisible", number(0));
            },
            false, nullptr },
        { "a colour that is no colour", 8, [](KFormatEvent& E) { add(E, "FontColor", text("red")); }, false,
            nullptr },
        { "no values", 8, nullptr, false, nullptr },
        { "select all", 6, nullptr, true,
            [](KEditFieldControl& F) {
                EXPECT_EQ(F.getSelectionStart(), 0);
                EXPECT_EQ(F.getSelectionEnd(), 11);
            } },
        { "clear", 5, nullptr, true, [](KEditFieldControl& F) { EXPECT_EQ(F.getText(), KString("")); } },
        { "undo", 0, nullptr, false, nullptr },
        { "redo", 1, nullptr, false, nullptr },
        { "select none", 7, nullptr, false, nullptr },
        { "unknown", 9, nullptr, false, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Text and selection are set again for every case, because one of them empties the field.
        F.setText(KString("hello world"));
        F.setSelection(0, 5);
        // Clearing acts on the selection. With only the first five characters selected, " world"
        // would be left and not the empty text the case expects.
        if (c.code == 5)
            F.selectAll();
        KFormatEventPtr E = format(c.code);
        if (c.setup)
            c.setup(*E);
        EXPECT_EQ(W.handleEvent(*E), c.taken);
        F.selectAll();
        if (c.check)
            c.check(F);
    }
    // Anything but a format event.
    KEvent plain;
    EXPECT_FALSE(W.handleEvent(plain));
}

TEST_F(TextDocumentWindowTest, TheTargetIsTheFocusInThisWindowElseTheRememberedFocus)
{
    KTextDocumentWindow& W = openTextWindow();
    KTextDocumentWindow& other = openTextWindow(KGraphicRectangle(400, 40, 200, 150));
    KEditFieldControl& mine = W.getEditField();
    KEditFieldControl& theirs = other.getEditField();
    // Both fields start out alike at size 12, so a changed size tells which of them took an event.
    for (KEditFieldControl* F : { &mine, &theirs }) {
        F->setText(KString("abc"));
        F->selectAll();
        F->setFontSize(12.0, kPlatformWindows);
    }
    // The returned pointer is a temporary that lives to the end of the full expression, so the
    // event in handleEvent(*sizeEvent(30)) stays valid for the whole call.
    const auto sizeEvent = [](int32_t size) {
        KFormatEventPtr E = format(KFormatEvent::SetFormatValues);
        add(*E, "FontSize", number(size));
        return E;
    };

    // The focus in another window: not this window's to take, so it goes on.
    focus(theirs);
    // The window declines while the focus is elsewhere, for values and for editing codes alike;
    // the same kind of event sent to the other window is taken.
    EXPECT_FALSE(W.handleEvent(*sizeEvent(30)));
    EXPECT_FALSE(W.handleEvent(*format(KFormatEvent::Cut)));
    EXPECT_TRUE(other.handleEvent(*sizeEvent(30)));
    mine.selectAll();
    theirs.selectAll();
    EXPECT_DOUBLE_EQ(mine.getFontSize(), 12.0);
    EXPECT_DOUBLE_EQ(theirs.getFontSize(), 30.0);

    // The focus on something other than an edit field.
    KPushButtonControl& button = place(W, new KPushButtonControl(), KGraphicRectangle(5, 5, 60, 20));
    // The focus is now inside W but on a button. That is enough to decline: the remembered field
    // counts only when nothing has the focus.
    focus(button);
    EXPECT_FALSE(W.handleEvent(*sizeEvent(40)));

    // No focus anywhere: the field the window remembers, wherever it lies.
    getKeyboardManager().clearFocus();
    pump();
    // With a focus left over, the lines below would test the wrong path.
    ASSERT_FALSE(getKeyboardManager().hasFocusElement());
    // The remembered field belongs to the other window, and W still changes it, from 30 to 16.
    W.setFocusElement(theirs);
    EXPECT_TRUE(W.handleEvent(*sizeEvent(16)));
    theirs.selectAll();
    EXPECT_DOUBLE_EQ(theirs.getFontSize(), 16.0);
    W.resetFocusElement();
    EXPECT_FALSE(W.handleEvent(*sizeEvent(18))) << "nothing remembered, nothing focused";
}

TEST_F(TextDocumentWindowTest, CutCopyAndPasteGoThroughTheClipboard)
{
    // Has to exist before the first Copy, and is destroyed again at the end of the test.
    KClipboardManager::createClipboardManager();
    KTextDocumentWindow& W = openTextWindow();
    KEditFieldControl& F = W.getEditField();
    focus(F);
    F.setText(KString("hello world"));
    // The end of a selection is one past its last character, so 6 to 11 is "world".
    F.setSelection(6, 11);
    EXPECT_TRUE(W.handleEvent(*format(KFormatEvent::Copy)));
    std::string clip;
    ASSERT_TRUE(platform::getClipboardText(clip));
    EXPECT_EQ(clip, "world");
    // 0 to 6 takes in the space after "hello", so "world" stays in the field and "hello " replaces
    // the earlier clipboard text.
    F.setSelection(0, 6);
    EXPECT_TRUE(W.handleEvent(*format(KFormatEvent::Cut)));
    EXPECT_EQ(F.getText(), KString("world"));
    ASSERT_TRUE(platform::getClipboardText(clip));
    EXPECT_EQ(clip, "hello ");
    // An empty selection after the fifth character, the end of "world", so Paste inserts there and
    // replaces nothing.
    F.setSelection(5, 5);
    EXPECT_TRUE(W.handleEvent(*format(KFormatEvent::Paste)));
    EXPECT_EQ(F.getText(), KString("worldhello "));
    // Events still waiting are run while the clipboard manager exists.
    pump();
    KClipboardManager::destroyClipboardManager();
}

// Sent with no receiver of its own, the event reaches the front document
// window, which takes it only while one of its fields has the focus.
TEST_F(TextDocumentWindowTest, ASentFormatEventReachesTheFrontTextWindow)
{
    KTextDocumentWindow& W = openTextWindow();
    KEditFieldControl& F = W.getEditField();
    F.setText(KString("abc"));
    F.selectAll();
    focus(F);
    // Held in a pointer of its own because the same value is sent twice.
    KVariablePtr size(number(20));
    // The result is 1 when the event was taken and 0 when it was declined.
    EXPECT_EQ(KFormatEvent::sendFormatValue(KString("FontSize"), *size), 1);
    F.selectAll();
    EXPECT_DOUBLE_EQ(F.getFontSize(), 20.0);
    // Both the focus and the remembered field have to go, since either one would still give the
    // window a target.
    getKeyboardManager().clearFocus();
    W.resetFocusElement();
    pump();
    EXPECT_EQ(KFormatEvent::sendFormatValue(KString("FontSize"), *size), 0)
        << "on to the application, which declines";
}

}
