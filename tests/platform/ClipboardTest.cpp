/*
 * These tests write to the platform clipboard through the cycle of open, empty, set and close, and
 * read back text, images and format lists after it is closed. Whether the clipboard is open, who
 * views it and which formats are registered is state shared by the whole process, so each test has
 * to leave it as it found it. Two short groups at the end check the cursor and the screen metrics.
 */
#include "WindowTestSupport.h"

#include "platform/Clipboard.h"
#include "platform/Cursor.h"
#include "platform/Screen.h"

using namespace platform;
using windowtest::log;
using windowtest::loggedMessages;

namespace {

class ClipboardTest : public windowtest::WindowFixture {
protected:
    void TearDown() override
    {
        // A failed ASSERT can leave the clipboard open, and then the next test's open would fail.
        // When it is already closed this call just returns false.
        closeClipboard();
        WindowFixture::TearDown();
    }
};

bool putText(const std::string& text)
{
    if (!openClipboard(nullptr))
        return false;
    emptyClipboard();
    bool ok = setClipboardText(text);
    closeClipboard();
    return ok;
}

TEST_F(ClipboardTest, TextRoundTripsAsCp1252WithCrLf)
{
    // The second case shows that a lone LF and a lone CR each become CR LF, while a pair that is
    // already complete is not doubled.
    struct Case {
        std::string put;
        std::string got;
    } cases[] = {
        {"caf\xE9 \x80 \x9F", "caf\xE9 \x80 \x9F"},
        {"one\r\ntwo\nthree\rfour", "one\r\ntwo\r\nthree\r\nfour"},
        {"", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(putText(c.put));
        std::string got;
        ASSERT_TRUE(getClipboardText(got)) << c.put;
        EXPECT_EQ(got, c.got);
    }
}

TEST_F(ClipboardTest, FormatsFollowTheContent)
{
    ASSERT_TRUE(putText("x"));
    EXPECT_EQ(clipboardFormats(), (std::vector<uint32_t>{CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT}));

    ClipboardImage image{2, 1, {0xFFFF0000u, 0xFF00FF00u}};
    ASSERT_TRUE(openClipboard(nullptr));
    emptyClipboard();
    ASSERT_TRUE(setClipboardImage(image));
    closeClipboard();
    EXPECT_TRUE(isClipboardFormatAvailable(CF_BITMAP));
    EXPECT_TRUE(isClipboardFormatAvailable(CF_DIB));
    EXPECT_FALSE(isClipboardFormatAvailable(CF_TEXT));
    std::string text;
    EXPECT_FALSE(getClipboardText(text));
    ClipboardImage back;
    ASSERT_TRUE(getClipboardImage(back));
    EXPECT_EQ(back.width, 2);
    EXPECT_EQ(back.height, 1);
    EXPECT_EQ(back.pixels, image.pixels);
}

TEST_F(ClipboardTest, WritingNeedsTheClipboardOpenAndOneOpenerAtATime)
{
    EXPECT_FALSE(setClipboardText("x"));
    EXPECT_FALSE(emptyClipboard());
    ASSERT_TRUE(openClipboard(nullptr));
    EXPECT_FALSE(openClipboard(nullptr));
    // A 2 by 2 image needs four pixels and gets three, so it is refused although the clipboard is
    // open.
    EXPECT_FALSE(setClipboardImage(ClipboardImage{2, 2, {1, 2, 3}}));
    EXPECT_TRUE(closeClipboard());
    EXPECT_FALSE(closeClipboard());
}

TEST_F(ClipboardTest, TheViewerIsToldOfEveryChange)
{
    WindowHandle viewer = make();
    WindowHandle before = setClipboardViewer(viewer);
    EXPECT_EQ(loggedMessages(viewer), (std::vector<uint32_t>{WM_DRAWCLIPBOARD}));
    uint32_t sequence = getClipboardSequenceNumber();
    log().clear();
    ASSERT_TRUE(putText("changed"));
    EXPECT_EQ(loggedMessages(viewer), (std::vector<uint32_t>{WM_DRAWCLIPBOARD}));
    EXPECT_GT(getClipboardSequenceNumber(), sequence);

    // A second viewer ahead of the first gets the chain notifications.
    WindowHandle second = make();
    EXPECT_EQ(setClipboardViewer(second), viewer);
    log().clear();
    // The removed viewer sits behind the head of the chain, so the head is told, with the removed
    // handle in wParam.
    changeClipboardChain(viewer, nullptr);
    const windowtest::Logged* change = windowtest::lastLogged(WM_CHANGECBCHAIN);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->window, second);
    EXPECT_EQ(change->wParam, reinterpret_cast<WParam>(viewer));
    changeClipboardChain(second, before);
}

TEST_F(ClipboardTest, PrivateFormatNamesKeepTheirNumber)
{
    uint32_t a = registerClipboardFormat("PrivateObject");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(registerClipboardFormat("PrivateObject"), a);
    EXPECT_NE(registerClipboardFormat("Other"), a);
    EXPECT_EQ(registerClipboardFormat(""), 0u);
}

TEST(CursorTest, ShapesAndTheDisplayCount)
{
    setCursor(CursorShape::Arrow);
    EXPECT_EQ(setCursor(CursorShape::Wait), CursorShape::Arrow);
    // A value outside the known shapes changes nothing and returns the current shape.
    EXPECT_EQ(setCursor(static_cast<CursorShape>(10)), CursorShape::Wait);
    EXPECT_EQ(getCursor(), CursorShape::Wait);
    setCursor(CursorShape::Arrow);
    // Hiding and showing move a counter: 0, -1, -2, -1, 0. The calls must balance or later code
    // starts with a hidden cursor.
    EXPECT_EQ(showCursor(false), -1);
    EXPECT_EQ(showCursor(false), -2);
    EXPECT_EQ(showCursor(true), -1);
    EXPECT_EQ(showCursor(true), 0);
}

TEST(ScreenTest, TheScreenHasASizeAndDepth)
{
    EXPECT_GT(getScreenWidth(), 0);
    EXPECT_GT(getScreenHeight(), 0);
    EXPECT_GE(getScreenDepth(), 16);
    EXPECT_GT(getLogPixelsX(), 0);
}

}
