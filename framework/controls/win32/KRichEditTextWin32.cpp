/*
 * Moves styled text between a KTextBlock and a native rich edit window. Writing sets the whole
 * text and then formats it range by range; reading fetches the text, cuts it at line ends and
 * compares the format of neighbouring characters to find the runs again. The window formats and
 * answers for its selection, so nearly every step moves it. The block reader puts the selection
 * back, but the writer and the line reader do not. Positions count each line end as one character,
 * in both directions.
 */
#include "controls/win32/KRichEditTextWin32.h"

#include "core/KString.h"
#include "graphics/KColor.h"
#include "graphics/KFont.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextStyleRun.h"
#include "kernel/KNativeOS.h"
#include "platform/Messages.h"
#include "platform/RichEdit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One mask for writing and reading, so the attributes set by formatOf are the ones readStyle asks
// for.
constexpr uint32_t kCharMask = platform::CFM_SIZE | platform::CFM_COLOR | platform::CFM_FACE | platform::CFM_BOLD
                               | platform::CFM_ITALIC | platform::CFM_UNDERLINE;

// Undone by fromParaAlignment for 0 to 3: 2 becomes PFA_CENTER and comes back as 2. Any other
// number gives 0, which is none of the native alignments.
uint16_t toParaAlignment(int32_t alignment)
{
    switch (alignment) {
    case 0: return platform::PFA_LEFT;
    case 1: return platform::PFA_RIGHT;
    case 2: return platform::PFA_CENTER;
    case 3: return platform::PFA_JUSTIFY;
    default: return 0;
    }
}

// PFA_LEFT and unknown values both give 0.
int32_t fromParaAlignment(uint16_t alignment)
{
    switch (alignment) {
    case platform::PFA_RIGHT: return 1;
    case platform::PFA_CENTER: return 2;
    case platform::PFA_JUSTIFY: return 3;
    default: return 0;
    }
}

// Selects from up to, but not including, to. Positions too big for the native 32-bit fields are
// limited, not wrapped; -1 passes unchanged, and 0 to -1 selects all the text.
void select(platform::WindowHandle h, long from, long to)
{
    platform::CharRange range;
    range.cpMin = static_cast<int32_t>(std::clamp<long>(from, INT32_MIN, INT32_MAX));
    range.cpMax = static_cast<int32_t>(std::clamp<long>(to, INT32_MIN, INT32_MAX));
    platform::sendMessage(h, platform::EM_EXSETSEL, 0, reinterpret_cast<platform::LParam>(&range));
}

platform::CharFormat formatOf(const KFont& font, const KColor& color)
{
    platform::CharFormat format;
    format.dwMask = kCharMask;
    const KString& name = font.getName();
    // At most 31 bytes, which leaves the last place of the name field for its end mark.
    if (name.getLength() > 0 && name.getText())
        std::memcpy(format.szFaceName, name.getText(), static_cast<size_t>(std::min<int32_t>(name.getLength(), 31)));
    // The native height is in twentieths of a point: 12 points become 240.
    format.yHeight = static_cast<int32_t>(font.getSize(knsGetPlatform()) * 20.0);
    const KFlagSet& style = font.getStyle();
    // Flags 1, 2 and 4 are bold, italic and underline; a style with 1 and 4 set gives bold
    // underlined text.
    format.dwEffects = (style.isSet(1) ? platform::CFE_BOLD : 0u) | (style.isSet(2) ? platform::CFE_ITALIC : 0u)
                       | (style.isSet(4) ? platform::CFE_UNDERLINE : 0u);
    format.crTextColor = color.getNativeColor();
    return format;
}

// The style the control shows for the character at Position.
struct Style {
    KFont font { KStandardFont(1) };
    KColor color { KStandardColor(1) };
};

// Selects just one character, so the answer is never a mixture of styles. The caller's selection
// is lost.
void readStyle(platform::WindowHandle h, long position, Style& out)
{
    select(h, position, position + 1);
    platform::CharFormat format;
    format.dwMask = kCharMask;
    platform::sendMessage(h, platform::EM_GETCHARFORMAT, platform::SCF_SELECTION, reinterpret_cast<platform::LParam>(&format));
    // Ends the name whatever the control wrote, because the string is built up to the first zero.
    format.szFaceName[31] = 0;
    out.font.setName(KString(format.szFaceName));
    // The reverse of formatOf: 240 becomes 12 points.
    out.font.setSize(format.yHeight / 20.0, kPlatformWindows);
    KFlagSet style;
    if (format.dwEffects & platform::CFE_BOLD)
        style.set(1);
    if (format.dwEffects & platform::CFE_ITALIC)
        style.set(2);
    if (format.dwEffects & platform::CFE_UNDERLINE)
        style.set(4);
    out.font.setStyle(style);
    out.color.setNativeColor(format.crTextColor);
}

// Decides where a run ends: a difference in name, style, size or colour is enough. Sizes are
// compared for one platform and colours by their red, green and blue parts.
bool sameStyle(const Style& a, const Style& b)
{
    uint16_t r1 = 0, g1 = 0, b1 = 0, r2 = 0, g2 = 0, b2 = 0;
    a.color.getRGB(r1, g1, b1);
    b.color.getRGB(r2, g2, b2);
    const int32_t P = knsGetPlatform();
    return a.font.getName() == b.font.getName() && a.font.getStyle() == b.font.getStyle()
           && a.font.getSize(P) == b.font.getSize(P) && r1 == r2 && g1 == g2 && b1 == b2;
}

KString slice(const std::string& text, size_t from, size_t count)
{
    // substr throws for a start beyond the end, and the text may be shorter than the range asked
    // for. A count that is too large is cut by substr itself.
    if (from >= text.size())
        return KString("");
    return KString(text.substr(from, count).c_str());
}

}

void setRichEditTextBlockWin32(const KTextBlock& Block, platform::WindowHandle Window)
{
    if (!Window)
        return;
    platform::ParaFormat2 para;
    para.dwMask = platform::PFM_ALIGNMENT;
    para.wAlignment = toParaAlignment(Block.getAlignment());
    platform::sendMessage(Window, platform::EM_SETPARAFORMAT, 0, reinterpret_cast<platform::LParam>(&para));

    // One CR between lines keeps the text in step with the positions counted below.
    const KString text = Block.getText(KString("\r"));
    const std::string bytes = text.getText() ? std::string(text.getText(), static_cast<size_t>(text.getLength())) : "";
    platform::sendMessage(Window, platform::WM_SETTEXT, 0, reinterpret_cast<platform::LParam>(bytes.c_str()));

    const KBag& lines = Block.getLines();
    long written = 0;
    for (int32_t i = 0; i < lines.getSize(); ++i) {
        const auto& line = static_cast<const KTextLine&>(lines[i]);
        long position = written;
        // Counts the line and, except after the last, its CR. For "abc" and "de" the lines start
        // at 0 and 4, and the count ends at 6.
        written += line.getText().getLength();
        if (i + 1 < lines.getSize())
            written += 1;
        const KBag& runs = line.getStyleRuns();
        for (int32_t r = 0; r < runs.getSize(); ++r) {
            const auto& run = static_cast<const KTextStyleRun&>(runs[r]);
            // Each range reaches one past its run: the next run formats that
            // character again, and a line's last run its paragraph end.
            select(Window, position, position + run.getLength() + 1);
            platform::CharFormat format = formatOf(run.getFont(), run.getColor());
            platform::sendMessage(Window, platform::EM_SETCHARFORMAT, platform::SCF_SELECTION,
                                  reinterpret_cast<platform::LParam>(&format));
            position += run.getLength();
        }
    }
}

// Appends the characters from Start up to End to Line, one piece for each run of equal style. The
// selection is left on the last character read, so a caller that needs the old one must save it.
void getRichEditTextLineWin32(KTextLine& Line, platform::WindowHandle Window, long Start, long End)
{
    if (!Window)
        return;
    // An End before Start counts as an empty line.
    const long n = std::max<long>(End - Start, 0);
    std::string text;
    if (n > 0) {
        select(Window, Start, End);
        // The control's answer may be shorter than asked near the end.
        std::vector<char> buffer(static_cast<size_t>(n) + 3, 0);
        const platform::LResult got
            = platform::sendMessage(Window, platform::EM_GETSELTEXT, 0, reinterpret_cast<platform::LParam>(buffer.data()));
        // The end mark goes where the answer stops, but never beyond index n, which the buffer has
        // room for.
        buffer[static_cast<size_t>(std::clamp<platform::LResult>(got, 0, n))] = 0;
        text = buffer.data();
    }
    Style current;
    readStyle(Window, Start, current);
    // One character, or none, has a single style. An empty line still gets an empty text with the
    // style at Start, so its font is kept.
    if (n < 2) {
        Line.appendText(KString(text.c_str()), current.font, current.color);
        return;
    }
    // A run stays open until a character with another style comes. With Start 10, End 15 and a
    // change at 13, the loop appends 3 characters from offset 0 and the call after it 2 from
    // offset 3.
    long runStart = Start;
    Style next;
    for (long p = Start + 1; p < End; ++p) {
        readStyle(Window, p, next);
        if (sameStyle(current, next))
            continue;
        Line.appendText(slice(text, static_cast<size_t>(runStart - Start), static_cast<size_t>(p - runStart)),
                        current.font, current.color);
        runStart = p;
        current = next;
    }
    Line.appendText(slice(text, static_cast<size_t>(runStart - Start), static_cast<size_t>(End - runStart)),
                    current.font, current.color);
}

void getRichEditTextBlockWin32(KTextBlock& Block, platform::WindowHandle Window)
{
    if (!Window)
        return;
    platform::CharRange saved;
    // Saved because reading moves the selection from character to character.
    platform::sendMessage(Window, platform::EM_EXGETSEL, 0, reinterpret_cast<platform::LParam>(&saved));
    // Holds back the window's painting while the selection jumps about; nothing returns between
    // here and the release at the end.
    platform::lockWindowUpdate(Window);

    const platform::LResult n = platform::sendMessage(Window, platform::WM_GETTEXTLENGTH, 0, 0);
    // A length of zero or less still leaves one byte for the end mark.
    std::vector<char> buffer(static_cast<size_t>(std::max<platform::LResult>(n, 0)) + 1, 0);
    select(Window, 0, -1);
    platform::sendMessage(Window, platform::EM_GETSELTEXT, 0, reinterpret_cast<platform::LParam>(buffer.data()));
    buffer.back() = 0;
    std::string T = buffer.data();

    Block.removeAllLines();

    // One line end each: CRLF and LFCR become CR, then LF and the soft
    // break (VT) become CR.
    std::string normal;
    // Offsets in the result serve as positions in the window below, so a line end must take one
    // character: "a", CRLF, "b", VT, "c" becomes five characters with CR at 1 and 3.
    normal.reserve(T.size());
    for (size_t i = 0; i < T.size(); ++i) {
        const char c = T[i];
        if ((c == '\r' && i + 1 < T.size() && T[i + 1] == '\n') || (c == '\n' && i + 1 < T.size() && T[i + 1] == '\r')) {
            normal.push_back('\r');
            // Skips the second half of the pair, which would otherwise make an extra empty line.
            ++i;
        } else if (c == '\n' || c == '\v') {
            normal.push_back('\r');
        } else {
            normal.push_back(c);
        }
    }
    T.swap(normal);

    // S is the start of the line and E its CR. For "abc", CR, "de" the loop reads 0 to 3, and the
    // rest, 4 to 6, is read after it.
    long S = 0;
    size_t E = T.find('\r');
    while (E != std::string::npos) {
        const platform::LResult lineNumber = platform::sendMessage(Window, platform::EM_EXLINEFROMCHAR, 0, S);
        const platform::LResult lineStart
            = platform::sendMessage(Window, platform::EM_LINEINDEX, static_cast<platform::WParam>(lineNumber), 0);
        // The window's own line start is taken only when it exists and does not lie after S, so no
        // character is skipped.
        if (lineStart >= 0 && lineStart <= S)
            S = static_cast<long>(lineStart);
        auto* line = new KTextLine();
        getRichEditTextLineWin32(*line, Window, S, static_cast<long>(E));
        Block.appendLine(*line);
        S = static_cast<long>(E) + 1;
        E = T.find('\r', static_cast<size_t>(S));
    }
    // What follows the last CR is a line too, even when empty: an empty text gives one empty line,
    // and a text ending in CR gets an empty last line.
    auto* last = new KTextLine();
    getRichEditTextLineWin32(*last, Window, S, static_cast<long>(T.size()));
    Block.appendLine(*last);

    // Goes before the alignment query, which answers for the selection. The block has a single
    // alignment, so it gets that of the paragraphs selected before the reading began.
    platform::sendMessage(Window, platform::EM_EXSETSEL, 0, reinterpret_cast<platform::LParam>(&saved));
    platform::ParaFormat2 para;
    para.dwMask = platform::PFM_ALIGNMENT;
    platform::sendMessage(Window, platform::EM_GETPARAFORMAT, 0, reinterpret_cast<platform::LParam>(&para));
    Block.setAlignment(fromParaAlignment(para.wAlignment));
    // Released only now, with the old selection back in place.
    platform::lockWindowUpdate(nullptr);
}
