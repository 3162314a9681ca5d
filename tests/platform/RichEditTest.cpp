#include "WindowTestSupport.h"

#include "platform/Clipboard.h"
#include "platform/Input.h"
#include "platform/NativeControls.h"
#include "platform/NativeValueControls.h"
#include "platform/RichEdit.h"
#include "platform/WindowTesting.h"

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <tuple>
#include <cstring>
#include <string>
#include <vector>

using namespace platform;
using windowtest::pump;
namespace s = platform::synthetic;

namespace {

LParam p(const void* x) { return reinterpret_cast<LParam>(x); }

class RichEditTest : public windowtest::WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        registerNativeControlClasses();
        parent = make(100, 100, 400, 300);
    }

    WindowHandle makeEdit(uint32_t style = ES_MULTILINE, int w = 300, int h = 200, const char* text = "")
    {
        WindowCreation c;
        c.className = "RichEdit20A";
        c.title = text;
        c.style = WS_CHILD | WS_VISIBLE | style;
        c.x = 10;
        c.y = 10;
        c.width = w;
        c.height = h;
        c.parent = parent;
        WindowHandle e = createWindow(c);
        pump();
        return e;
    }

    static void setText(WindowHandle e, const std::string& bytes) { sendMessage(e, WM_SETTEXT, 0, p(bytes.c_str())); }
    static std::string text(WindowHandle e)
    {
        std::vector<char> buffer(static_cast<size_t>(sendMessage(e, WM_GETTEXTLENGTH, 0, 0)) + 1);
        sendMessage(e, WM_GETTEXT, buffer.size(), p(buffer.data()));
        return std::string(buffer.data());
    }
    static void select(WindowHandle e, int32_t from, int32_t to)
    {
        CharRange r { from, to };
        sendMessage(e, EM_EXSETSEL, 0, p(&r));
    }
    static CharRange selection(WindowHandle e)
    {
        CharRange r { -99, -99 };
        sendMessage(e, EM_EXGETSEL, 0, p(&r));
        return r;
    }
    static std::string selectedText(WindowHandle e)
    {
        std::vector<char> buffer(static_cast<size_t>(sendMessage(e, WM_GETTEXTLENGTH, 0, 0)) + 2, 'x');
        sendMessage(e, EM_GETSELTEXT, 0, p(buffer.data()));
        return std::string(buffer.data());
    }
    static CharFormat formatOf(WindowHandle e, int32_t from, int32_t to, LResult* mask = nullptr)
    {
        select(e, from, to);
        CharFormat f;
        LResult m = sendMessage(e, EM_GETCHARFORMAT, SCF_SELECTION, p(&f));
        if (mask)
            *mask = m;
        return f;
    }
    static void setFormat(WindowHandle e, int32_t from, int32_t to, uint32_t mask, uint32_t effects)
    {
        select(e, from, to);
        CharFormat f;
        f.dwMask = mask;
        f.dwEffects = effects;
        sendMessage(e, EM_SETCHARFORMAT, SCF_SELECTION, p(&f));
    }
    static void type(WindowHandle e, const std::string& ascii)
    {
        for (char c : ascii) {
            const std::string t(1, c);
            const uint32_t vk = (c >= 'a' && c <= 'z') ? uint32_t(c - 'a' + 'A') : uint32_t(c);
            s::sendKey(e, true, vk, t);
            s::sendKey(e, false, vk, {});
        }
    }

    WindowHandle parent = nullptr;
};

// A subclass that keeps some characters and keys from the control.
WindowProc oldProc = nullptr;
LResult keepingProc(WindowHandle w, uint32_t m, WParam wp, LParam lp)
{
    if (m == WM_CHAR && wp == 'x')
        return 0;
    if (m == WM_KEYDOWN && wp == VK_DELETE)
        return 0;
    return callWindowProc(oldProc, w, m, wp, lp);
}

}

TEST_F(RichEditTest, IndicesCountParagraphEndsAndSoftBreaks)
{
    WindowHandle e = makeEdit();
    ASSERT_NE(e, nullptr);
    // CR, LF and CRLF all end a paragraph; VT is a soft break; out all are CR
    // but the soft break.
    setText(e, "ab\r\ncd\ref\ngh\vij");
    EXPECT_EQ(text(e), "ab\rcd\ref\rgh\vij");
    EXPECT_EQ(sendMessage(e, WM_GETTEXTLENGTH, 0, 0), 14);

    struct Case {
        int32_t from, to;
        const char* selected;
        CharRange range;
    };
    const Case cases[] = {
        { 0, -1, "ab\rcd\ref\rgh\vij", { 0, 14 } },
        { 3, 5, "cd", { 3, 5 } },
        { 2, 3, "\r", { 2, 3 } },
        { 11, 12, "\v", { 11, 12 } },
        { 12, 1000000, "ij", { 12, 14 } },
        { 4, -7, "ab\rc", { 0, 4 } },
        { -50, 2, "ab", { 0, 2 } },
        { 5, 3, "cd", { 3, 5 } },
        { INT32_MAX, INT32_MIN, "ab\rcd\ref\rgh\vij", { 0, 14 } },
    };
    for (const Case& c : cases) {
        select(e, c.from, c.to);
        EXPECT_EQ(selectedText(e), c.selected) << c.from << ".." << c.to;
        const CharRange r = selection(e);
        EXPECT_EQ(r.cpMin, c.range.cpMin) << c.from << ".." << c.to;
        EXPECT_EQ(r.cpMax, c.range.cpMax) << c.from << ".." << c.to;
    }
    // No selection: the caret stays at the end of the one before.
    select(e, 3, 5);
    select(e, -1, -1);
    EXPECT_EQ(selection(e).cpMin, 5);
    EXPECT_EQ(selection(e).cpMax, 5);
    EXPECT_EQ(selectedText(e), "");

    // The soft break starts a laid-out line of the same paragraph.
    EXPECT_EQ(sendMessage(e, EM_GETLINECOUNT, 0, 0), 5);
    EXPECT_EQ(sendMessage(e, EM_LINEINDEX, 4, 0), 12);
    EXPECT_EQ(sendMessage(e, EM_EXLINEFROMCHAR, 0, 13), 4);
    EXPECT_EQ(sendMessage(e, EM_LINEINDEX, 9, 0), -1);
}

TEST_F(RichEditTest, TextCrossesAsCp1252Bytes)
{
    WindowHandle e = makeEdit();
    std::string every;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n' && b != '\v')
            every.push_back(static_cast<char>(b));
    setText(e, every);
    const std::string back = text(e);
    ASSERT_EQ(back.size(), every.size());
    for (size_t i = 0; i < every.size(); ++i)
        EXPECT_EQ(static_cast<unsigned char>(back[i]), static_cast<unsigned char>(every[i])) << i;

    // A NUL ends the text; GETTEXT cuts to the buffer and ends it with NUL.
    const char withNul[] = "ab\0cd";
    sendMessage(e, WM_SETTEXT, 0, p(withNul));
    EXPECT_EQ(text(e), "ab");
    char small[2] = { 'x', 'x' };
    EXPECT_EQ(sendMessage(e, WM_GETTEXT, 2, p(small)), 1);
    EXPECT_EQ(small[0], 'a');
    EXPECT_EQ(small[1], 0);
    EXPECT_EQ(sendMessage(e, WM_GETTEXT, 0, p(small)), 0);
    GetTextEx request;
    request.cb = 2;
    char exact[3] = { 'x', 'x', 'x' };
    EXPECT_EQ(sendMessage(e, EM_GETTEXTEX, reinterpret_cast<WParam>(&request), p(exact)), 1);
    EXPECT_EQ(exact[2], 'x');

    // A megabyte of text in short paragraphs is taken whole.
    std::string big;
    while (big.size() < (1u << 20))
        big += "some words of a line\r";
    setText(e, big);
    EXPECT_EQ(sendMessage(e, WM_GETTEXTLENGTH, 0, 0), static_cast<LResult>(big.size()));
    EXPECT_EQ(sendMessage(e, WM_SETTEXT, 0, 0), 1);
    EXPECT_EQ(text(e), "");
}

TEST_F(RichEditTest, StructuresAreFilledByteForByteAndWrongSizesRefused)
{
    WindowHandle e = makeEdit();
    setText(e, "abc");
    // The test's own picture of the layout.
    EXPECT_EQ(offsetof(CharFormat, yHeight), 12u);
    EXPECT_EQ(offsetof(CharFormat, crTextColor), 20u);
    EXPECT_EQ(offsetof(CharFormat, szFaceName), 26u);
    EXPECT_EQ(offsetof(ParaFormat2, wAlignment), 24u);

    unsigned char raw[60];
    std::memset(raw, 0, sizeof(raw));
    const uint32_t size = 60, mask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD, effects = CFE_BOLD;
    const int32_t twips = 210;
    const uint32_t color = 0x009A5612;
    std::memcpy(raw + 0, &size, 4);
    std::memcpy(raw + 4, &mask, 4);
    std::memcpy(raw + 8, &effects, 4);
    std::memcpy(raw + 12, &twips, 4);
    std::memcpy(raw + 20, &color, 4);
    // 35 characters: only 31 are taken.
    std::memcpy(raw + 26, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", 33);
    raw[59] = 0;
    select(e, 0, 3);
    EXPECT_EQ(sendMessage(e, EM_SETCHARFORMAT, SCF_SELECTION, p(raw)), 1);

    unsigned char out[60];
    std::memset(out, 0xCC, sizeof(out));
    std::memcpy(out, &size, 4);
    select(e, 0, 3);
    const LResult uniform = sendMessage(e, EM_GETCHARFORMAT, SCF_SELECTION, p(out));
    EXPECT_EQ(static_cast<uint32_t>(uniform) & mask, mask);
    int32_t height = 0;
    uint32_t shownColor = 0, shownEffects = 0;
    std::memcpy(&height, out + 12, 4);
    std::memcpy(&shownColor, out + 20, 4);
    std::memcpy(&shownEffects, out + 8, 4);
    EXPECT_EQ(height, 210);
    EXPECT_EQ(shownColor, color);
    EXPECT_EQ(shownEffects & CFE_BOLD, CFE_BOLD);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out + 26)), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    EXPECT_EQ(out[57], 0);

    // Wrong sizes: nothing set, nothing filled.
    CharFormat wrong;
    wrong.cbSize = 56;
    wrong.dwMask = CFM_BOLD;
    select(e, 0, 3);
    EXPECT_EQ(sendMessage(e, EM_SETCHARFORMAT, SCF_SELECTION, p(&wrong)), 0);
    EXPECT_EQ(sendMessage(e, EM_GETCHARFORMAT, SCF_SELECTION, p(&wrong)), 0);
    EXPECT_EQ(wrong.yHeight, 0);
    ParaFormat2 para;
    para.cbSize = 156;
    para.dwMask = PFM_ALIGNMENT;
    para.wAlignment = PFA_CENTER;
    EXPECT_EQ(sendMessage(e, EM_SETPARAFORMAT, 0, p(&para)), 0);
    para.cbSize = 188;
    EXPECT_EQ(sendMessage(e, EM_GETPARAFORMAT, 0, p(&para)), PFM_ALIGNMENT);
    EXPECT_EQ(para.wAlignment, PFA_LEFT);
    EXPECT_EQ(sendMessage(e, EM_SETCHARFORMAT, SCF_SELECTION, 0), 0);
    EXPECT_EQ(sendMessage(e, EM_EXSETSEL, 0, 0), 0);
}

TEST_F(RichEditTest, FormatsOverRangesAndMixedSelections)
{
    WindowHandle e = makeEdit();
    setText(e, "abcdef");
    setFormat(e, 1, 3, CFM_BOLD, CFE_BOLD);
    setFormat(e, 2, 5, CFM_ITALIC, CFE_ITALIC);

    struct Case {
        int32_t from, to;
        uint32_t effects;    // of the first character
        uint32_t uniform;    // of the three effect bits
    };
    const Case cases[] = {
        { 0, 1, 0, 7 },
        { 1, 2, CFE_BOLD, 7 },
        { 2, 3, CFE_BOLD | CFE_ITALIC, 7 },
        { 1, 3, CFE_BOLD, CFM_BOLD | CFM_UNDERLINE },
        { 0, 6, 0, CFM_UNDERLINE },
        { 3, 5, CFE_ITALIC, 7 },
    };
    for (const Case& c : cases) {
        LResult mask = 0;
        const CharFormat f = formatOf(e, c.from, c.to, &mask);
        EXPECT_EQ(f.dwEffects & 7, c.effects) << c.from << ".." << c.to;
        EXPECT_EQ(static_cast<uint32_t>(mask) & 7, c.uniform) << c.from << ".." << c.to;
        EXPECT_EQ(static_cast<uint32_t>(mask) & CFM_FACE, CFM_FACE);
    }

    // At a caret the typing format answers, and a format set there is what
    // typing takes.
    select(e, 6, 6);
    CharFormat caret;
    caret.dwMask = CFM_UNDERLINE;
    caret.dwEffects = CFE_UNDERLINE;
    sendMessage(e, EM_SETCHARFORMAT, SCF_SELECTION, p(&caret));
    type(e, "g");
    EXPECT_EQ(text(e), "abcdefg");
    EXPECT_EQ(formatOf(e, 6, 7).dwEffects & CFE_UNDERLINE, CFE_UNDERLINE);

    // The default format is what new text takes.
    CharFormat def;
    def.dwMask = CFM_SIZE;
    def.yHeight = 300;
    sendMessage(e, EM_SETCHARFORMAT, SCF_DEFAULT, p(&def));
    setText(e, "new");
    EXPECT_EQ(formatOf(e, 0, 1).yHeight, 300);
    CharFormat asked;
    EXPECT_NE(sendMessage(e, EM_GETCHARFORMAT, SCF_DEFAULT, p(&asked)), 0);
    EXPECT_EQ(asked.yHeight, 300);
}

TEST_F(RichEditTest, AlignmentIsThatOfTheSelectedParagraphs)
{
    WindowHandle e = makeEdit();
    setText(e, "one\rtwo\rthree");
    for (uint16_t a : { PFA_LEFT, PFA_RIGHT, PFA_CENTER, PFA_JUSTIFY }) {
        select(e, 0, -1);
        ParaFormat2 para;
        para.dwMask = PFM_ALIGNMENT;
        para.wAlignment = a;
        sendMessage(e, EM_SETPARAFORMAT, 0, p(&para));
        select(e, 9, 9);
        ParaFormat2 back;
        sendMessage(e, EM_GETPARAFORMAT, 0, p(&back));
        EXPECT_EQ(back.wAlignment, a);
    }
    // Set before the text, it holds for the text set after.
    select(e, 0, -1);
    ParaFormat2 centre;
    centre.dwMask = PFM_ALIGNMENT;
    centre.wAlignment = PFA_CENTER;
    sendMessage(e, EM_SETPARAFORMAT, 0, p(&centre));
    setText(e, "a\rb");
    select(e, 2, 2);
    ParaFormat2 back;
    sendMessage(e, EM_GETPARAFORMAT, 0, p(&back));
    EXPECT_EQ(back.wAlignment, PFA_CENTER);
}

TEST_F(RichEditTest, UndoAndRedoFollowTheDocument)
{
    WindowHandle e = makeEdit();
    setText(e, "base");
    EXPECT_EQ(sendMessage(e, EM_CANUNDO, 0, 0), 0);
    select(e, 4, 4);
    sendMessage(e, EM_REPLACESEL, 1, p(" one"));
    EXPECT_EQ(text(e), "base one");
    EXPECT_EQ(sendMessage(e, EM_CANUNDO, 0, 0), 1);
    sendMessage(e, WM_UNDO, 0, 0);
    EXPECT_EQ(text(e), "base");
    EXPECT_EQ(sendMessage(e, EM_CANREDO, 0, 0), 1);
    sendMessage(e, EM_REDO, 0, 0);
    EXPECT_EQ(text(e), "base one");

    // Not undoable, and WM_SETTEXT, leave nothing to undo.
    sendMessage(e, EM_REPLACESEL, 0, p("!"));
    EXPECT_EQ(sendMessage(e, EM_CANUNDO, 0, 0), 0);
    sendMessage(e, EM_REPLACESEL, 1, p("?"));
    setText(e, "fresh");
    EXPECT_EQ(sendMessage(e, EM_CANUNDO, 0, 0), 0);
    EXPECT_EQ(sendMessage(e, WM_UNDO, 0, 0), 0);
    EXPECT_EQ(text(e), "fresh");

    // Typed text undoes too.
    select(e, 5, 5);
    type(e, "ab");
    EXPECT_EQ(text(e), "freshab");
    sendMessage(e, EM_UNDO, 0, 0);
    EXPECT_EQ(text(e), "fresh");

    // One level in plain mode: undo toggles.
    WindowHandle plain = makeEdit(0, 200, 22);
    sendMessage(plain, EM_SETTEXTMODE, TM_PLAINTEXT | TM_SINGLELEVELUNDO, 0);
    setText(plain, "x");
    select(plain, 1, 1);
    sendMessage(plain, EM_REPLACESEL, 1, p("1"));
    select(plain, 0, 0);
    sendMessage(plain, EM_REPLACESEL, 1, p("2"));
    EXPECT_EQ(text(plain), "2x1");
    sendMessage(plain, WM_UNDO, 0, 0);
    EXPECT_EQ(text(plain), "x1");
    sendMessage(plain, WM_UNDO, 0, 0);
    EXPECT_EQ(text(plain), "2x1");
    EXPECT_EQ(sendMessage(plain, EM_REDO, 0, 0), 0);
}

TEST_F(RichEditTest, LineMessagesAnswerTheLaidOutLines)
{
    WindowHandle e = makeEdit(ES_MULTILINE, 120, 200);
    std::string words;
    for (int i = 0; i < 30; ++i)
        words += "word ";
    setText(e, words + "\rlast");
    const LResult lines = sendMessage(e, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(lines, 3);
    // Each wrapped line begins after the one before; the last paragraph is
    // the last line.
    LResult previous = -1;
    for (LResult i = 0; i < lines; ++i) {
        const LResult start = sendMessage(e, EM_LINEINDEX, static_cast<WParam>(i), 0);
        EXPECT_GT(start, previous);
        EXPECT_EQ(sendMessage(e, EM_LINEFROMCHAR, static_cast<WParam>(start), 0), i);
        previous = start;
    }
    EXPECT_EQ(sendMessage(e, EM_LINEINDEX, static_cast<WParam>(lines - 1), 0), 151);
    EXPECT_EQ(sendMessage(e, EM_LINELENGTH, 151, 0), 4);

    // The top-left point is in the first line; scrolling moves the first
    // visible line.
    NativePoint origin { 0, 0 };
    EXPECT_EQ(sendMessage(e, EM_LINEFROMCHAR, static_cast<WParam>(sendMessage(e, EM_CHARFROMPOS, 0, p(&origin))), 0), 0);
    WindowHandle small = makeEdit(ES_MULTILINE, 120, 40);
    setText(small, words);
    sendMessage(small, EM_LINESCROLL, 0, 2);
    EXPECT_EQ(sendMessage(small, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
    sendMessage(small, EM_LINESCROLL, 0, -100);
    EXPECT_EQ(sendMessage(small, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// One long paragraph formatted range by range, as a styled text is
// written: the control wraps it as it wraps a short one with the same
// beginning, every range keeps its format, and the work grows with the
// length. Before, each range laid the whole paragraph out again.
TEST_F(RichEditTest, ALongParagraphFormattedRangeByRangeWrapsAndGrowsWithItsLength)
{
    WindowHandle e = makeEdit(ES_MULTILINE, 300, 200);
    constexpr int32_t kRange = 100;
    auto paragraph = [](int32_t bytes) {
        std::string words;
        for (int i = 0; int32_t(words.size()) < bytes; ++i)
            words += std::string(size_t(1 + i % 7), char('a' + i % 26)) + ' ';
        words.resize(size_t(bytes));
        return words;
    };
    // CPU seconds to write and lay out the paragraph, and its line starts.
    auto write = [&](int32_t bytes) {
        const std::clock_t start = std::clock();
        setText(e, paragraph(bytes));
        for (int32_t at = 0; at < bytes; at += kRange)
            setFormat(e, at, at + kRange + 1, CFM_BOLD, (at / kRange) % 2 ? CFE_BOLD : 0);
        const LResult lines = sendMessage(e, EM_GETLINECOUNT, 0, 0);
        std::vector<LResult> starts;
        for (LResult i = 0; i < std::min<LResult>(lines, 4); ++i)
            starts.push_back(sendMessage(e, EM_LINEINDEX, static_cast<WParam>(i), 0));
        return std::make_tuple(double(std::clock() - start) / CLOCKS_PER_SEC, lines, starts);
    };
    const auto [shortTime, shortLines, shortStarts] = write(16 << 10);
    const auto [longTime, longLines, longStarts] = write(256 << 10);
    EXPECT_GT(shortLines, 20);
    EXPECT_GT(longLines, 15 * shortLines);
    EXPECT_EQ(longStarts, shortStarts);
    for (int32_t at : { 0, 150, (128 << 10) + 50, (256 << 10) - 1 })
        EXPECT_EQ(formatOf(e, at, at + 1).dwEffects & CFE_BOLD, (at / kRange) % 2 ? CFE_BOLD : 0u) << at;
    // Sixteen times the text: about sixteen times the work, far from the
    // 256 times of laying the paragraph out per range.
    EXPECT_LT(longTime, 64 * std::max(shortTime, 1e-3));
}

TEST_F(RichEditTest, TransparencyAndBackgroundShowByPixels)
{
    WindowHandle e = makeEdit(ES_MULTILINE, 100, 60);
    EXPECT_EQ(sendMessage(e, EM_SETBKGNDCOLOR, 0, 0x0000FF), 0xFFFFFF);
    pump();
    int32_t w = 0, h = 0;
    std::vector<uint32_t> pixels = nativeControlPixels(e, w, h);
    ASSERT_EQ(w, 100);
    EXPECT_EQ(pixels[30 * w + 50] & 0xFFFFFF, 0xFF0000u);

    // Transparent: the parent's own colour (0x336699) shows through.
    setWindowExStyle(e, getWindowExStyle(e) | WS_EX_TRANSPARENT);
    EXPECT_EQ(getWindowExStyle(e) & WS_EX_TRANSPARENT, WS_EX_TRANSPARENT);
    invalidateRect(parent, nullptr, true);
    pump();
    std::vector<uint32_t> parentPixels = nativeControlPixels(parent, w, h);
    ASSERT_GT(w, 100);
    EXPECT_EQ(parentPixels[(10 + 30) * w + 10 + 50] & 0xFFFFFF, 0x336699u);

    // The frame comes and goes with WS_BORDER.
    EXPECT_FALSE(richEditShowsFrame(e));
    setWindowStyle(e, getWindowStyle(e) | WS_BORDER);
    EXPECT_TRUE(richEditShowsFrame(e));
    EXPECT_TRUE(isWindowVisible(e));
    setWindowStyle(e, getWindowStyle(e) & ~WS_BORDER);
    EXPECT_FALSE(richEditShowsFrame(e));
}

TEST_F(RichEditTest, PlainSingleLineKeepsTheFirstLine)
{
    WindowHandle e = makeEdit(ES_AUTOHSCROLL, 200, 22);
    setText(e, "first\rsecond");
    EXPECT_EQ(text(e), "first");
    select(e, 5, 5);
    sendMessage(e, EM_REPLACESEL, 1, p("+more\nlines"));
    EXPECT_EQ(text(e), "first+more");
    // Return is no line break here.
    s::sendKey(e, true, VK_RETURN, "\r");
    s::sendKey(e, false, VK_RETURN, {});
    EXPECT_EQ(text(e), "first+more");
    EXPECT_EQ(sendMessage(e, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(RichEditTest, KeysReachTheProcedureFirstAndWhatItKeepsIsNeverEdited)
{
    WindowHandle e = makeEdit();
    oldProc = setWindowProc(e, keepingProc);
    setFocus(e);
    type(e, "axb");
    EXPECT_EQ(text(e), "ab");
    select(e, 0, 1);
    s::sendKey(e, true, VK_DELETE, {});
    s::sendKey(e, false, VK_DELETE, {});
    EXPECT_EQ(text(e), "ab");
    // A character without a cp1252 byte is not typed; one with is.
    s::sendKey(e, true, 'Q', "\xE2\x82\xAC");  // the euro sign has one
    s::sendKey(e, true, 'Q', "\xE4\xB8\xAD");  // this one has none
    EXPECT_EQ(text(e), "\x80" "b");
}

// What another program leaves on the clipboard is taken as plain cp1252
// text up to the text limit, whatever its size or its characters; rich
// text without a plain form gives its words; nothing pastes as nothing.
TEST_F(RichEditTest, AForeignPasteIsTakenWithinTheTextLimit)
{
    WindowHandle e = makeEdit();
    EXPECT_EQ(sendMessage(e, EM_GETLIMITTEXT, 0, 0), 32767);
    const std::string big(100000, 'a');
    const struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> formats;
        std::string kept; // what the field holds after "<" and ">" around the caret
    } cases[] = {
        { "plain and rich: the plain text", { { "text/html", "<b>bold</b>" }, { "text/plain", "plain" } }, "<plain>" },
        { "rich only: its words", { { "text/html", "<p>one <i>two</i></p><p>three</p>" } }, "<one two\rthree>" },
        { "empty", { { "text/plain", "" } }, "<>" },
        { "nothing of use", { { "image/png", std::string("\x89PNG", 4) } }, "<>" },
        // A NUL ends the text; characters without a cp1252 byte become
        // '?'; LF and CRLF are paragraph ends.
        { "odd characters", { { "text/plain", std::string("a\xE4\xB8\xAD\xE2\x82\xAC" "b\r\nc\nd\0" "e", 16) } },
            "<a?\x80" "b\rc\rd>" },
        { "larger than the limit", { { "text/plain", big } }, "<" + std::string(32765, 'a') + ">" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setText(e, "<>");
        select(e, 1, 1);
        s::setForeignClipboard(c.formats);
        sendMessage(e, WM_PASTE, 0, 0);
        EXPECT_EQ(text(e), c.kept);
    }

    // Full, the field takes no typed character; a selection typed over
    // makes room for one. Text given by the program is not limited.
    setText(e, std::string(32767, 'b').c_str());
    select(e, 5, 5);
    s::sendKey(e, true, 'X', "x");
    EXPECT_EQ(text(e).size(), 32767u);
    EXPECT_EQ(text(e).find('x'), std::string::npos);
    select(e, 5, 6);
    s::sendKey(e, true, 'X', "x");
    EXPECT_EQ(text(e).substr(4, 3), "bxb");
    sendMessage(e, EM_EXLIMITTEXT, 0, 10);
    EXPECT_EQ(sendMessage(e, EM_GETLIMITTEXT, 0, 0), 10);
    setText(e, "0123456789abc");
    EXPECT_EQ(text(e), "0123456789abc");
    sendMessage(e, EM_EXLIMITTEXT, 0, 0);
    EXPECT_EQ(sendMessage(e, EM_GETLIMITTEXT, 0, 0), 65536);
}

TEST_F(RichEditTest, PasteInsertsPlainCp1252TextInTheCaretsFormat)
{
    WindowHandle e = makeEdit();
    setText(e, "xy");
    setFormat(e, 0, 1, CFM_ITALIC, CFE_ITALIC);
    ASSERT_TRUE(openClipboard(nullptr));
    emptyClipboard();
    ASSERT_TRUE(setClipboardText("p\xE9" "q"));
    closeClipboard();
    select(e, 1, 1);
    sendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(text(e), "xp\xE9qy");
    EXPECT_EQ(formatOf(e, 2, 3).dwEffects & CFE_ITALIC, CFE_ITALIC);

    // Cut and clear take the selection.
    select(e, 0, 2);
    sendMessage(e, WM_CUT, 0, 0);
    EXPECT_EQ(text(e), "\xE9qy");
    std::string cut;
    ASSERT_TRUE(openClipboard(nullptr));
    EXPECT_TRUE(getClipboardText(cut));
    closeClipboard();
    EXPECT_EQ(cut, "xp");
    select(e, 0, 1);
    sendMessage(e, WM_CLEAR, 0, 0);
    EXPECT_EQ(text(e), "qy");
}
