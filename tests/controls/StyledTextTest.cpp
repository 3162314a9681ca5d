/*
 * Drives an edit field through its native rich-edit window and checks what comes back through the
 * field's own getters, raw window messages and a log of actions. Styled blocks are built by
 * lineOf, written to the field, read back and flattened by pictureOf into plain values that can be
 * compared. Fields are made inside an open window, since the native window behind them is what
 * holds text, selection and formatting; one test leaves that window out to pin the default
 * answers. The last test swaps in a recording window procedure, which must be taken out again
 * before the list it writes to goes away.
 */
#include "ControlsFixture.h"

#include "controls/KEditFieldControl.h"
#include "controls/win32/KRichEditTextWin32.h"
#include "graphics/KColor.h"
#include "graphics/KFont.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextStyleRun.h"
#include "kernel/KClipboardManager.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KNativeOS.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/NativeControls.h"
#include "platform/RichEdit.h"
#include "platform/WindowTesting.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

using namespace controlstest;
namespace s = platform::synthetic;

namespace {

platform::LParam ptr(const void* p) { return reinterpret_cast<platform::LParam>(p); }

// The messages sent to a field's native window, by number.
std::vector<uint32_t>* recorded = nullptr;
// Holds the procedure that recordingProc replaced, so that messages can still reach the field and
// the window can be given it back afterwards.
platform::WindowProc beneath = nullptr;
// Listens without changing anything: a message is noted if it qualifies and then passed on with
// its arguments and result untouched, so the field behaves as it does unwatched.
platform::LResult recordingProc(platform::WindowHandle w, uint32_t m, platform::WParam wp, platform::LParam lp)
{
    // Numbers below WM_CUT are left out of the list. The rich-edit message the border test counts
    // lies above that limit. A null list turns the noting off while forwarding goes on.
    if (recorded && m >= platform::WM_CUT)
        recorded->push_back(m);
    return platform::callWindowProc(beneath, w, m, wp, lp);
}

// One style run as plain values, used both as input to lineOf and as the result of pictureOf. Of
// the colour it keeps red alone, so green and blue are not compared by tests that use it.
struct RunPicture {
    std::string text;
    std::string face;
    double size;
    uint32_t style;
    uint16_t red;
};

// Flattens a block into lines of runs, indexed as picture[line][run]. The casts rely on a block's
// lines being KTextLine and a line's runs being KTextStyleRun.
std::vector<std::vector<RunPicture>> pictureOf(const KTextBlock& block)
{
    std::vector<std::vector<RunPicture>> out;
    for (int32_t i = 0; i < block.getLines().getSize(); ++i) {
        const auto& line = static_cast<const KTextLine&>(block.getLines()[i]);
        std::vector<RunPicture> runs;
        // Runs know their length but not their start, so the start is summed up here: for "one"
        // followed by "x" the second run begins at 3.
        int32_t at = 0;
        for (int32_t r = 0; r < line.getStyleRuns().getSize(); ++r) {
            const auto& run = static_cast<const KTextStyleRun&>(line.getStyleRuns()[r]);
            // A std::string must not be made from a null pointer, so a line without text is read
            // as empty.
            const std::string all = line.getText().getText() ? line.getText().getText() : "";
            uint16_t red = 0, green = 0, blue = 0;
            run.getColor().getRGB(red, green, blue);
            // A run of length 0 at the end of the text gives an empty string, but a start beyond
            // the text makes substr throw, so run lengths that add up to more than the line fail
            // the test.
            runs.push_back({ all.substr(static_cast<size_t>(at), static_cast<size_t>(run.getLength())),
                run.getFont().getName().getText() ? run.getFont().getName().getText() : "",
                run.getFont().getSize(kPlatformWindows), run.getFont().getStyle().getFlags(), red });
            at += run.getLength();
        }
        out.push_back(runs);
    }
    return out;
}

// Builds one line by appending the given runs in order. The line is allocated here, and the
// callers hand it straight to appendLine.
KTextLine* lineOf(std::initializer_list<RunPicture> runs)
{
    auto* line = new KTextLine();
    // Clears runs and text first, so that the line holds what is appended below and no leading run
    // of its own.
    line->removeAllStyleRuns();
    line->setText("");
    for (const RunPicture& r : runs) {
        KFont font(KString(r.face.c_str()), r.size, kPlatformWindows);
        font.setStyle(KFlagSet(r.style));
        line->appendText(KString(r.text.c_str()), font, KColor(r.red, 0, 0));
    }
    return line;
}

// Adds to the shared fixture a way to put a field into a window and a way to type into one.
class StyledTextTest : public ::testing::Test, public ControlsFixture {
protected:
    // Makes a field that writes its actions to the log under the given name; a null log is passed
    // by tests that don't look at actions. The returned reference outlives the local pointer, so
    // after the return the field's life rests on the layer it was added to.
    Recording<KEditFieldControl>& field(ActionWindow& W, ActionLog* log, const KGraphicRectangle& frame,
                                        const char* name = "field")
    {
        auto* F = new Recording<KEditFieldControl>(log, name);
        KControlPtr hold(*F);
        F->setFrame(frame);
        layerOf(W).addControl(*F);
        return *F;
    }
    // Sends a press and a release for each character. Letter keys are identified by their capital,
    // so 'h' goes out as key 'H' with the text "h"; other characters use their own code as the
    // key, which fits digits and the space.
    static void type(platform::WindowHandle h, const std::string& ascii)
    {
        for (char c : ascii) {
            const uint32_t vk = (c >= 'a' && c <= 'z') ? uint32_t(c - 'a' + 'A') : uint32_t(c);
            s::sendKey(h, true, vk, std::string(1, c));
            // The release carries no text, so a character is inserted once and not twice.
            s::sendKey(h, false, vk, {});
        }
    }
};

}

// Checks how the native text is cut into lines and runs, from the empty field up to mixed
// formatting, and that reading leaves the selection where it was.
TEST_F(StyledTextTest, BlocksReadBackLineByLineAndRunByRun)
{
    ActionWindow& W = openWindow();
    auto& F = field(W, nullptr, { 10, 10, 280, 150 });
    platform::WindowHandle h = getControlHWNDWin32(F);
    ASSERT_NE(h, nullptr);

    // An empty control: one line, one run of length 0.
    KTextBlock empty = F.getStyledText();
    ASSERT_EQ(empty.getLines().getSize(), 1);
    const auto& only = static_cast<const KTextLine&>(empty.getLines()[0]);
    ASSERT_EQ(only.getStyleRuns().getSize(), 1);
    EXPECT_EQ(static_cast<const KTextStyleRun&>(only.getStyleRuns()[0]).getLength(), 0);

    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // Both a paragraph end and a soft break start a new line in the block. An end at the very end
    // of the text counts too: "end\r" gives "end" and an empty second line.
    const Case cases[] = {
        { "one\rtwo", { "one", "two" } },
        { "end\r", { "end", "" } },
        { "soft\vbreak", { "soft", "break" } },
        { "a\r\rb", { "a", "", "b" } },
    };
    for (const Case& c : cases) {
        F.setText(KString(c.text));
        const KTextBlock block = F.getStyledText();
        // Stops here on a wrong count, because the loop below indexes the block by the expected
        // number of lines.
        ASSERT_EQ(block.getLines().getSize(), static_cast<int32_t>(c.lines.size())) << c.text;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(std::string(static_cast<const KTextLine&>(block.getLines()[static_cast<int32_t>(i)]).getText().getText()),
                      c.lines[i])
                << c.text;
    }

    // "ab" with a bold: two runs; "aa" alike: one run of two.
    F.setText(KString("abaa"));
    // Flag 1 goes on the first character alone, so the four characters must come back as runs of 1
    // and 3, the equal neighbours joined.
    F.setSelection(0, 1);
    F.setFontStyle(KFlagSet(1));
    const auto runs = pictureOf(F.getStyledText());
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 2u);
    EXPECT_EQ(runs[0][0].text, "a");
    EXPECT_EQ(runs[0][0].style, 1u);
    EXPECT_EQ(runs[0][1].text, "baa");
    // The user's selection is kept through the read.
    EXPECT_EQ(F.getSelectionStart(), 0);
    EXPECT_EQ(F.getSelectionEnd(), 1);

    // A null handle leaves the block alone.
    KTextBlock kept(KString("kept"));
    getRichEditTextBlockWin32(kept, nullptr);
    EXPECT_EQ(kept.getLines().getSize(), 1);
}

// Writes a block, checks the native text and positions, then reads it back. The rounds share one
// field, so each write must also replace all that the round before left.
TEST_F(StyledTextTest, ABlockGoesToTheControlAndBackUnchanged)
{
    ActionWindow& W = openWindow();
    auto& F = field(W, nullptr, { 10, 10, 280, 150 });
    platform::WindowHandle h = getControlHWNDWin32(F);

    for (int32_t alignment : { 0, 1, 2, 3 }) {
        KTextBlock block;
        // Empties the new block so that it holds exactly the two lines appended next.
        block.removeAllLines();
        block.appendLine(*lineOf({ { "one", "Serif", 10.5, 1, 0x1234 }, { "x", "Sans", 14.0, 2 | 4, 0 } }));
        block.appendLine(*lineOf({ { "two", "Mono", 8.0, 0, 0xFF00 } }));
        block.setAlignment(alignment);
        F.setStyledText(block);
        // The lines are joined by a single paragraph end, with none after the last.
        EXPECT_EQ(platform::richEditShownText(h), "onex\rtwo");
        // The second line's run starts at 5.
        F.setSelection(5, 6);
        EXPECT_EQ(F.getFontName(), KString("Mono"));

        KTextBlock back = F.getStyledText();
        EXPECT_EQ(back.getAlignment(), alignment);
        const auto picture = pictureOf(back);
        ASSERT_EQ(picture.size(), 2u);
        ASSERT_EQ(picture[0].size(), 2u);
        EXPECT_EQ(picture[0][0].text, "one");
        EXPECT_EQ(picture[0][0].face, "Serif");
        // Rich-edit heights are counted in twentieths of a point, so 10.5 is held as 210 and
        // survives exactly.
        EXPECT_DOUBLE_EQ(picture[0][0].size, 10.5);
        EXPECT_EQ(picture[0][0].style, 1u);
        // The native colour has one byte per channel, so the low byte is lost: 0x1234 is held as
        // 0x12 and read back as 0x1200. The 0xFF00 of the second line has nothing to lose.
        EXPECT_EQ(picture[0][0].red, 0x1200);
        EXPECT_EQ(picture[0][1].face, "Sans");
        // Flags 2 and 4 were set together, which gives 6.
        EXPECT_EQ(picture[0][1].style, 6u);
        EXPECT_EQ(picture[1][0].text, "two");
        EXPECT_EQ(picture[1][0].red, 0xFF00);
        EXPECT_DOUBLE_EQ(picture[1][0].size, 8.0);
    }

    // A face of 40 characters is written cut to 31.
    KTextBlock longFace;
    longFace.removeAllLines();
    // The name is 26 small letters and 14 capitals. A native face name has room for 32 characters
    // with its terminator, so 26 letters and "ABCDE" are left.
    longFace.appendLine(*lineOf({ { "z", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN", 12.0, 0, 0 } }));
    F.setStyledText(longFace);
    F.setSelection(0, 1);
    EXPECT_EQ(F.getFontName(), KString("abcdefghijklmnopqrstuvwxyzABCDE"));
}

// Sets formats on a selection and reads them back from the same selection, then checks that
// alignment reaches paragraphs outside it.
TEST_F(StyledTextTest, FormatOperationsActOnTheSelectionAndAlignmentOnTheWholeText)
{
    ActionWindow& W = openWindow();
    auto& F = field(W, nullptr, { 10, 10, 280, 150 });
    F.setText(KString("first\rsecond"));

    F.setSelection(0, 5);
    F.setFontSize(10.5, kPlatformWindows);
    EXPECT_DOUBLE_EQ(F.getFontSize(), 10.5);
    F.setFontStyle(KFlagSet(1 | 4));
    EXPECT_EQ(F.getFontStyle().getFlags(), 5u);
    // Setting a style replaces the old flags instead of adding to them. Flag 8 doesn't come back
    // from the field, and the earlier 5 is gone as well, so the answer is 0.
    F.setFontStyle(KFlagSet(8));
    EXPECT_EQ(F.getFontStyle().getFlags(), 0u);
    F.setTextColor(KColor(0x1234, 0x5678, 0x9ABC));
    uint16_t r = 0, g = 0, b = 0;
    F.getTextColor().getRGB(r, g, b);
    EXPECT_EQ(r, 0x1200);
    EXPECT_EQ(g, 0x5600);
    EXPECT_EQ(b, 0x9A00);
    // 36 characters go in and the same limit of 31 applies as for a written block.
    F.setFontName(KString("abcdefghijklmnopqrstuvwxyz0123456789"));
    EXPECT_EQ(F.getFontName().getLength(), 31);

    // Alignment: every paragraph, the selection kept.
    F.setSelection(2, 3);
    F.setAlignment(2);
    EXPECT_EQ(F.getAlignment(), 2);
    EXPECT_EQ(F.getSelectionStart(), 2);
    EXPECT_EQ(F.getSelectionEnd(), 3);
    // Position 8 is in the second paragraph: "first" takes 0 to 4, its end 5 and "second" 6 to 11.
    // The raw message then asks the native window itself, not the field's getter.
    F.setSelection(8, 8);
    platform::ParaFormat2 para;
    platform::sendMessage(getControlHWNDWin32(F), platform::EM_GETPARAFORMAT, 0, ptr(&para));
    EXPECT_EQ(para.wAlignment, platform::PFA_CENTER);

    // Selection operations.
    F.selectAll();
    EXPECT_EQ(F.getSelectionStart(), 0);
    // 5 characters, one paragraph end and 6 characters make 12.
    EXPECT_EQ(F.getSelectionEnd(), 12);
    F.deselect();
    EXPECT_EQ(F.getSelectionStart(), F.getSelectionEnd());
    F.appendText(KString("!"));
    EXPECT_EQ(F.getText(), KString("first\rsecond!"));
    EXPECT_EQ(F.getLineCount(), 2);

    // A whole-text style goes through the four setters.
    F.selectAll();
    KFont font(KString("Serif"), 16.0, kPlatformWindows);
    font.setStyle(KFlagSet(2));
    F.setTextStyle(KTextStyle(font, KColor(KStandardColor(3))));
    EXPECT_EQ(F.getFontName(), KString("Serif"));
    EXPECT_DOUBLE_EQ(F.getFontSize(), 16.0);
    EXPECT_EQ(F.getFontStyle().getFlags(), 2u);
}

// Calls the field before it has a native window. Getters answer fixed defaults even after a value
// was set, and the set text waits for the window.
TEST_F(StyledTextTest, WithoutANativeWindowOperationsDoNothingAndAnswerDefaults)
{
    // Must exist before the calls below that raise message boxes, since it answers and records
    // them.
    MessageBoxAnswerer answers;
    KEditFieldControlPtr F(*new KEditFieldControl());
    EXPECT_EQ(F->getOptions().getFlags(), 3u);
    EXPECT_TRUE(F->isFocusable());
    F->setText(KString("stored"));
    EXPECT_EQ(F->getText(), KString(""));
    // Odd starting values show that the call leaves its arguments alone rather than writing zeros.
    long start = 7, end = 9;
    F->getSelection(start, end);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 9);
    EXPECT_DOUBLE_EQ(F->getFontSize(), 12.0);
    EXPECT_EQ(F->getFontName(), KString(""));
    EXPECT_EQ(F->getAlignment(), 0);
    EXPECT_EQ(F->getLineCount(), 0);
    // No lines at all, unlike an empty field with a window, which reads back as one empty line.
    EXPECT_EQ(F->getStyledText().getLines().getSize(), 0);
    F->doUndo();
    F->doCut();
    F->setWordWrap(true);
    F->insertStyledText(KTextBlock());
    // The first box belongs to setWordWrap, so undo and cut, called before it, raised none.
    ASSERT_EQ(answers.boxes().size(), 2u);
    EXPECT_EQ(answers.boxes()[0].text, "void KEditFieldControl::setWordWrap(bool B)");

    // The stored text becomes the window's when one is made.
    ActionWindow& W = openWindow();
    F->setFrame({ 10, 10, 200, 100 });
    layerOf(W).addControl(*F);
    EXPECT_EQ(F->getText(), KString("stored"));
}

// Pins which calls tell an action and when. The log is read without pumping messages after undo,
// so that action has to come during the call itself.
TEST_F(StyledTextTest, ActionsComeAtTheirMoments)
{
    ActionLog log;
    ActionWindow& W = openWindow();
    // Window and field share one log, so entries from both would stand in the order they happened.
    W.log = &log;
    auto& F = field(W, &log, { 10, 10, 280, 150 });
    F.answer = true;
    platform::WindowHandle h = getControlHWNDWin32(F);
    F.setText(KString("text"));

    F.setSelection(4, 4);
    F.insertText(KString(" more"));
    EXPECT_TRUE(log.empty());
    F.doUndo();
    EXPECT_EQ(log, (ActionLog { "field:5" }));
    EXPECT_EQ(F.getText(), KString("text"));
    F.doRedo();
    EXPECT_EQ(F.getText(), KString("text more"));
    F.selectAll();
    F.doDelete();
    EXPECT_EQ(F.getText(), KString(""));
    // Undo gave one entry; redo, selecting all and deleting add two more between them.
    EXPECT_EQ(log.size(), 3u);

    // A press tells kind 6 before anything of the press is handled.
    log.clear();
    s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, 20, 20, platform::MK_LBUTTON);
    ASSERT_FALSE(log.empty());
    // Checks the first entry alone; what else the press tells may follow it.
    EXPECT_EQ(log.front(), "field:6");
    s::sendMouse(h, s::MouseAction::Release, s::MouseButton::Left, 20, 20, 0);
    // Handles what the click left in the queue, so that it can't land in the log after the
    // clearing below.
    pump();

    // Kind 2 before disabling, every time.
    log.clear();
    F.disable();
    F.disable();
    EXPECT_EQ(log, (ActionLog { "field:2", "field:2" }));
    EXPECT_FALSE(platform::isWindowEnabled(h));
}

// Types through key messages, then carries text from one field to another over the clipboard.
TEST_F(StyledTextTest, TypingFormatsUndoAndPasteBetweenFields)
{
    // Has to come before the first cut, copy or paste. It is destroyed at the end, after a last
    // pump has handled the queued messages.
    KClipboardManager::createClipboardManager();
    ActionWindow& W = openWindow();
    auto& A = field(W, nullptr, { 10, 10, 280, 80 }, "a");
    auto& B = field(W, nullptr, { 10, 100, 280, 80 }, "b");
    platform::WindowHandle a = getControlHWNDWin32(A);
    platform::WindowHandle b = getControlHWNDWin32(B);

    platform::setFocus(a);
    type(a, "hello");
    // Return inserts a paragraph end; the field keeps the key.
    s::sendKey(a, true, platform::VK_RETURN, "\r");
    s::sendKey(a, false, platform::VK_RETURN, {});
    type(a, "x");
    pump();
    EXPECT_EQ(A.getText(), KString("hello\rx"));
    KKeyEvent escape;
    escape.setKeyCode(kKeyEscape);
    // False leaves Escape for others to act on, while true keeps Return in the field.
    EXPECT_FALSE(A.handleKeyEvent(escape));
    KKeyEvent ret;
    ret.setKeyCode(kKeyReturn);
    EXPECT_TRUE(A.handleKeyEvent(ret));

    // The format buttons' work on a typed selection.
    A.setSelection(0, 5);
    A.setFontStyle(KFlagSet(2));
    EXPECT_EQ(A.getFontStyle().getFlags(), 2u);
    // A format change is an undo step of its own: the style goes back to 0 and the typed text
    // stays.
    A.doUndo();
    EXPECT_EQ(A.getFontStyle().getFlags(), 0u);

    // Cut from one, paste into the other.
    A.setSelection(0, 5);
    A.doCut();
    EXPECT_EQ(A.getText(), KString("\rx"));
    platform::setFocus(b);
    B.doPaste();
    EXPECT_EQ(B.getText(), KString("hello"));
    // The two characters are the paragraph end and "x", so this shows a line break passing through
    // the clipboard: "hello" becomes "hello\rx".
    A.setSelection(0, 2);
    A.doCopy();
    B.setSelection(5, 5);
    B.doPaste();
    EXPECT_EQ(B.getText(), KString("hello\rx"));
    pump();
    KClipboardManager::destroyClipboardManager();
}

// Changes border and background on an existing window and checks that the same window follows,
// with no new one made.
TEST_F(StyledTextTest, BorderAndBackgroundChangeOnTheLiveWindow)
{
    std::vector<uint32_t> messages;
    ActionWindow& W = openWindow();
    auto& F = field(W, nullptr, { 10, 10, 200, 100 });
    platform::WindowHandle h = getControlHWNDWin32(F);
    EXPECT_TRUE(platform::richEditShowsFrame(h));
    F.setBorder(false);
    EXPECT_FALSE(platform::richEditShowsFrame(h));
    // Option 1 is the border's, and it is cleared along with the native frame.
    EXPECT_FALSE(F.getOptions().isSet(1));
    F.setBorder(true);
    EXPECT_TRUE(platform::richEditShowsFrame(h));

    // The list is set before the procedure goes in, and only after the border checks, so it holds
    // messages of the background changes alone.
    recorded = &messages;
    beneath = platform::setWindowProc(h, recordingProc);
    // A fourth colour value of 1.0 makes the background transparent: the window style changes and
    // no background colour is sent.
    F.setBackgroundColor(KColor(0, 0, 0, 1.0));
    EXPECT_NE(platform::getWindowExStyle(h) & platform::WS_EX_TRANSPARENT, 0u);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), platform::EM_SETBKGNDCOLOR), 0);
    // An opaque colour undoes the style and sends the colour once.
    F.setBackgroundColor(KColor(0xFFFF, 0, 0));
    EXPECT_EQ(platform::getWindowExStyle(h) & platform::WS_EX_TRANSPARENT, 0u);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), platform::EM_SETBKGNDCOLOR), 1);
    // Put back while the list still exists; the window may get more messages after this test's
    // locals are gone.
    platform::setWindowProc(h, beneath);
    recorded = nullptr;
    EXPECT_EQ(F.getBackgroundColor(), KColor(0xFFFF, 0, 0));
}
