/*
 * Drives a rich edit window by messages: nearly every operation fetches the native handle, fills a
 * small request structure and sends it. Without a window most of them do nothing or return a fixed
 * default, while the text given to setText, the options and the background colour are kept in
 * members for createNativeControl to apply. Character formats act on the selection, whereas
 * alignment goes through a helper that briefly selects everything. Undo, redo, cut, paste and
 * delete also report a content change, but setText, insertText and the format setters send no
 * action themselves.
 */
#include "controls/KEditFieldControl.h"

#include "controls/KControlActionEvent.h"
#include "controls/KNativeControlWin32.h"
#include "controls/KRichEditSelection.h"
#include "controls/win32/KRichEditTextWin32.h"
#include "graphics/KTextStyle.h"
#include "kernel/KClipboardManager.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KNativeEvent.h"
#include "kernel/KNativeOS.h"
#include "platform/Messages.h"
#include "platform/RichEdit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

K_DEFINE_CLASS(KEditFieldControl)

namespace {

constexpr int32_t kContentChanged = 5;
constexpr int32_t kBeforePress = 6;

platform::LParam ptr(const void* p) { return reinterpret_cast<platform::LParam>(p); }

// Copies by length and turns a null text into an empty string, so the result's c_str can be given
// to messages that expect a terminated string.
std::string bytesOf(const KString& S)
{
    return S.getText() ? std::string(S.getText(), static_cast<size_t>(S.getLength())) : std::string();
}

// The selection's format, or the default one when nothing of it is uniform.
bool readSelectionFormat(platform::WindowHandle h, platform::CharFormat& format)
{
    if (!h)
        return false;
    // The message returns the mask of attributes that are the same throughout the selection. If at
    // least one is uniform, this answer is kept; only a mask of 0 leads to the second request.
    if (platform::sendMessage(h, platform::EM_GETCHARFORMAT, platform::SCF_SELECTION, ptr(&format)) == 0)
        platform::sendMessage(h, platform::EM_GETCHARFORMAT, platform::SCF_DEFAULT, ptr(&format));
    return true;
}

void giveToClipboard(const std::string& text)
{
    if (!KClipboardManager::hasClipboardManager())
        return;
    KClipboardManager& clipboard = KClipboardManager::getClipboardManager();
    // The manager receives a heap copy, which is not deleted here.
    auto* copy = new KString(text.c_str());
    clipboard.setObject(*copy);
    clipboard.putToSystem();
}

// The selected text, given to the clipboard.
void copySelectedText(platform::WindowHandle h)
{
    platform::GetTextLengthEx request;
    // EM_GETSELTEXT takes no buffer length, so the buffer is sized from the whole text instead of
    // the selection. A negative answer counts as 0, which still leaves one byte for the
    // terminator.
    const auto n = platform::sendMessage(h, platform::EM_GETTEXTLENGTHEX, reinterpret_cast<platform::WParam>(&request), 0);
    std::vector<char> buffer(static_cast<size_t>(std::max<platform::LResult>(n, 0)) + 1, 0);
    platform::sendMessage(h, platform::EM_GETSELTEXT, 0, ptr(buffer.data()));
    buffer.back() = 0;
    giveToClipboard(buffer.data());
}

// The paragraph format of the whole text, set or read with the selection
// kept and the window unpainted meanwhile.
void paraFormatOfAll(platform::WindowHandle h, uint32_t Message, platform::ParaFormat2& para)
{
    // Paragraph messages act on the paragraphs the selection touches, so everything has to be
    // selected for a moment. The user's selection must be saved before that and put back before
    // the window is unlocked, or the change would show on screen.
    platform::CharRange saved;
    platform::sendMessage(h, platform::EM_EXGETSEL, 0, ptr(&saved));
    platform::lockWindowUpdate(h);
    // From 0 to -1 is the rich edit range for the whole text.
    platform::CharRange all { 0, -1 };
    platform::sendMessage(h, platform::EM_EXSETSEL, 0, ptr(&all));
    platform::sendMessage(h, Message, 0, ptr(&para));
    platform::sendMessage(h, platform::EM_EXSETSEL, 0, ptr(&saved));
    // A null handle ends the lock, so no return may be added between the two calls.
    platform::lockWindowUpdate(nullptr);
}

}

KEditFieldControl::KEditFieldControl(uint32_t Reserved, uint32_t Options)
    : reserved(Reserved)
    , backgroundColor(KStandardColor(2))
{
    getFlags().set(FocusableFlag);
    // The rich edit window paints its own content, so the redraws on state and selection changes
    // and the background erasing are switched off.
    getFlags().reset(RedrawOnStateFlag | RedrawOnSelectionFlag | EraseBackgroundFlag);
    options = KFlagSet(Options);
}

// Ends the native window while this class's members still exist; they are destroyed right after
// this body.
KEditFieldControl::~KEditFieldControl() { KControl::destroyNativeControl(); }

// --- selection ---------------------------------------------------------------

void KEditFieldControl::setInsertionPoint(long Pos) { setSelection(Pos, Pos); }

void KEditFieldControl::setSelection(long Start, long End) { KRichEditSelection::set(getNativeWindowHandle(), Start, End); }

void KEditFieldControl::getSelection(long& Start, long& End) { KRichEditSelection::get(getNativeWindowHandle(), Start, End); }

long KEditFieldControl::getSelectionStart()
{
    long start = 0, end = 0;
    getSelection(start, end);
    return start;
}

long KEditFieldControl::getSelectionEnd()
{
    long start = 0, end = 0;
    getSelection(start, end);
    return end;
}

void KEditFieldControl::selectAll() { setSelection(0, -1); }

void KEditFieldControl::deselect() { setSelection(-1, -1); }

// --- editing -------------------------------------------------------------------

// An editing message to the window, then told as a content change.
void KEditFieldControl::editWith(uint32_t Message)
{
    // Nothing is reported without a window. With one, the message's result is not examined, so an
    // undo that had nothing to undo is reported as well.
    platform::WindowHandle h = getNativeWindowHandle();
    if (!h)
        return;
    platform::sendMessage(h, Message, 0, 0);
    sendControlAction(kContentChanged);
}

void KEditFieldControl::doUndo() { editWith(platform::WM_UNDO); }

void KEditFieldControl::doRedo() { editWith(platform::EM_REDO); }

void KEditFieldControl::doCut()
{
    platform::WindowHandle h = getNativeWindowHandle();
    if (!h)
        return;
    // Must come before WM_CUT, which removes the selection this reads.
    copySelectedText(h);
    platform::sendMessage(h, platform::WM_CUT, 0, 0);
    sendControlAction(kContentChanged);
}

void KEditFieldControl::doCopy()
{
    platform::WindowHandle h = getNativeWindowHandle();
    if (!h)
        return;
    // The control's own copy goes first and the clipboard manager's follows, the reverse of doCut.
    // WM_COPY leaves the selection in place, so it can still be read afterwards. The text is
    // unchanged, so no action is sent.
    platform::sendMessage(h, platform::WM_COPY, 0, 0);
    copySelectedText(h);
}

void KEditFieldControl::doPaste() { editWith(platform::WM_PASTE); }

void KEditFieldControl::doDelete() { editWith(platform::WM_CLEAR); }

// --- character and paragraph formats ---------------------------------------------

void KEditFieldControl::setFontName(const KString& Name)
{
    platform::WindowHandle h = getNativeWindowHandle();
    if (!h)
        return;
    platform::CharFormat format;
    // The mask limits the change to the face name; size, style and colour of the selection stay as
    // they are.
    format.dwMask = platform::CFM_FACE;
    const std::string name = bytesOf(Name);
    // At most 31 bytes are copied, leaving the last of the 32 for the terminator: a name of 40
    // bytes is cut to its first 31.
    std::memcpy(format.szFaceName, name.data(), std::min<size_t>(name.size(), 31));
    platform::sendMessage(h, platform::EM_SETCHARFORMAT, platform::SCF_SELECTION, ptr(&format));
}

void KEditFieldControl::setFontSize(double Size, long Platform)
{
    platform::WindowHandle h = getNativeWindowHandle();
    if (!h)
        return;
    // Macintosh sizes are scaled by 72/96, so 16 becomes 12 points; sizes for other platforms are
    // taken as points already.
    const double points = Platform == kPlatformMacintosh ? Size * 72.0 / 96.0 : Size;
    platform::CharFormat format;
    format.dwMask = platform::CFM_SIZE;
    // The height is in twentieths of a point: 12 points give 240. The clamp keeps the product
    // within int32_t, since converting a larger double would be undefined.
    format.yHeight = static_cast<int32_t>(std::clamp(points * 20.0, -2.0e9, 2.0e9));
    platform::sendMessage(h, platform::EM_SETCHARFORMAT, platform::SCF_SELECTION, ptr(&format));
}

void KEditFieldControl::setFontStyle(const KFlagSet& Style)
{
    platform::WindowHandle h = getNativeWindowHandle();
    if (!h)
        return;
    platform::CharFormat format;
    // All three styles are in the mask, so those missing from Style are turned off. Style with 1
    // and 4 set gives bold underlined text and removes any italics.
    format.dwMask = platform::CFM_BOLD | platform::CFM_ITALIC | platform::CFM_UNDERLINE;
    format.dwEffects = (Style.isSet(1) ? platform::CFE_BOLD : 0u) | (Style.isSet(2) ? platform::CFE_ITALIC : 0u)
                       | (Style.isSet(4) ? platform::CFE_UNDERLINE : 0u);
    platform::sendMessage(h, platform::EM_SETCHARFORMAT, platform::SCF_SELECTION, ptr(&format));
}

void KEditFieldControl::setTextColor(const KColor& Color)
{
    platform::WindowHandle h = getNativeWindowHandle();
    if (!h)
        return;
    platform::CharFormat format;
    format.dwMask = platform::CFM_COLOR;
    // Clearing the effects also clears the automatic colour bit; with it set, the control would
    // use the system's text colour and ignore crTextColor.
    format.dwEffects = 0;
    format.crTextColor = Color.getNativeColor();
    platform::sendMessage(h, platform::EM_SETCHARFORMAT, platform::SCF_SELECTION, ptr(&format));
}

KString KEditFieldControl::getFontName()
{
    platform::CharFormat format;
    if (!readSelectionFormat(getNativeWindowHandle(), format))
        return KString();
    // Ends the name within its 32 bytes before it is read as a C string.
    format.szFaceName[31] = 0;
    return KString(format.szFaceName);
}

double KEditFieldControl::getFontSize()
{
    platform::CharFormat format;
    // This default is in points, as is the result below. The Macintosh scaling of setFontSize is
    // not reversed, so 16 set for that platform reads back as 12.
    if (!readSelectionFormat(getNativeWindowHandle(), format))
        return 12.0;
    // Twentieths of a point, so 10.5 points stay 10.5.
    return format.yHeight / 20.0;
}

KFlagSet KEditFieldControl::getFontStyle()
{
    KFlagSet style;
    platform::CharFormat format;
    if (!readSelectionFormat(getNativeWindowHandle(), format))
        return style;
    if (format.dwEffects & platform::CFE_BOLD)
        style.set(1);
    if (format.dwEffects & platform::CFE_ITALIC)
        style.set(2);
    if (format.dwEffects & platform::CFE_UNDERLINE)
        style.set(4);
    return style;
}

KColor KEditFieldControl::getTextColor()
{
    platform::CharFormat format;
    if (!readSelectionFormat(getNativeWindowHandle(), format))
        return KColor(KStandardColor(1));
    KColor color;
    color.setNativeColor(format.crTextColor);
    return color;
}

void KEditFieldControl::setAlignment(long Alignment)
{
    platform::WindowHandle h = getNativeWindowHandle();
    if (!h)
        return;
    platform::ParaFormat2 para;
    para.dwMask = platform::PFM_ALIGNMENT;
    // The numbers are this class's own and differ in order from the native ones: 1 is right and 2
    // is centre. getAlignment maps them back and must be changed together with this switch.
    switch (Alignment) {
    case 0: para.wAlignment = platform::PFA_LEFT; break;
    case 1: para.wAlignment = platform::PFA_RIGHT; break;
    case 2: para.wAlignment = platform::PFA_CENTER; break;
    case 3: para.wAlignment = platform::PFA_JUSTIFY; break;
    default: break;
    }
    paraFormatOfAll(h, platform::EM_SETPARAFORMAT, para);
}

long KEditFieldControl::getAlignment()
{
    platform::WindowHandle h = getNativeWindowHandle();
    if (!h)
        return 0;
    platform::ParaFormat2 para;
    para.dwMask = platform::PFM_ALIGNMENT;
    paraFormatOfAll(h, platform::EM_GETPARAFORMAT, para);
    switch (para.wAlignment) {
    case platform::PFA_RIGHT: return 1;
    case platform::PFA_CENTER: return 2;
    case platform::PFA_JUSTIFY: return 3;
    // Left and every value not listed above are reported as 0.
    default: return 0;
    }
}

// --- text ------------------------------------------------------------------------

void KEditFieldControl::setText(const KString& Text)
{
    // Kept even without a window, because createNativeControl starts a new window with it. Typing
    // and insertText do not update this member.
    text = Text;
    if (platform::WindowHandle h = getNativeWindowHandle()) {
        const std::string bytes = bytesOf(Text);
        platform::sendMessage(h, platform::WM_SETTEXT, 0, ptr(bytes.c_str()));
    }
}

KString KEditFieldControl::getText()
{
    platform::WindowHandle h = getNativeWindowHandle();
    // Without a window the result is empty, even if setText has stored a text for the next one.
    if (!h)
        return KString();
    platform::GetTextLengthEx lengthRequest;
    const auto n = platform::sendMessage(h, platform::EM_GETTEXTLENGTHEX, reinterpret_cast<platform::WParam>(&lengthRequest), 0);
    std::vector<char> buffer(static_cast<size_t>(std::max<platform::LResult>(n, 0)) + 1, 0);
    platform::GetTextEx request;
    // The size counts the terminator too: for a length of 5 the buffer and cb are both 6.
    request.cb = static_cast<uint32_t>(buffer.size());
    platform::sendMessage(h, platform::EM_GETTEXTEX, reinterpret_cast<platform::WParam>(&request), ptr(buffer.data()));
    buffer.back() = 0;
    return KString(buffer.data());
}

void KEditFieldControl::insertText(const KString& Text)
{
    if (platform::WindowHandle h = getNativeWindowHandle()) {
        const std::string bytes = bytesOf(Text);
        // Replaces the selection, or inserts at the caret when nothing is selected. The 1 lets the
        // user undo it.
        platform::sendMessage(h, platform::EM_REPLACESEL, 1, ptr(bytes.c_str()));
    }
}

void KEditFieldControl::appendText(const KString& Text)
{
    // The caret is moved behind the last character first, so that insertText has no selection to
    // replace. The earlier selection is not restored.
    const long end = getText().getLength();
    setSelection(end, end);
    insertText(Text);
}

void KEditFieldControl::clear() { setText(KString("")); }

void KEditFieldControl::setStyledText(const KTextBlock& Block)
{
    // The block goes straight to the window and is not stored; without a window the call has no
    // effect.
    if (platform::WindowHandle h = getNativeWindowHandle())
        setRichEditTextBlockWin32(Block, h);
}

KTextBlock KEditFieldControl::getStyledText()
{
    KTextBlock block;
    // Clears the new block's lines before the reader fills it; without a window a block with no
    // lines is returned.
    block.removeAllLines();
    if (platform::WindowHandle h = getNativeWindowHandle())
        getRichEditTextBlockWin32(block, h);
    return block;
}

void KEditFieldControl::setTextStyle(const KTextStyle& Style)
{
    const KFont& F = Style.getFont();
    // The size is asked for and set under the same platform number, so setFontSize applies the
    // matching scale. As the four setters need a window and act on its selection, the style is not
    // remembered for later.
    const int32_t P = knsGetPlatform();
    setFontName(F.getName());
    setFontSize(F.getSize(P), P);
    setFontStyle(F.getStyle());
    setTextColor(Style.getColor());
}

void KEditFieldControl::setBorder(bool On)
{
    if (On == options.isSet(BorderOption))
        return;
    if (!On) {
        resetBorder();
        return;
    }
    // The option bit is recorded below even when there is no window, and createNativeControl then
    // builds the border in. The early return above keeps an unchanged setting from touching the
    // window style.
    if (platform::WindowHandle h = getNativeWindowHandle()) {
        platform::setWindowStyle(h, platform::getWindowStyle(h) | platform::WS_BORDER);
        platform::updateWindow(h);
    }
    options.set(BorderOption);
}

void KEditFieldControl::resetBorder()
{
    if (!options.isSet(BorderOption))
        return;
    if (platform::WindowHandle h = getNativeWindowHandle()) {
        platform::setWindowStyle(h, platform::getWindowStyle(h) & ~platform::WS_BORDER);
        platform::updateWindow(h);
    }
    options.reset(BorderOption);
}

void KEditFieldControl::setBackgroundColor(const KColor& Color)
{
    // Stored before the window is looked up, so that createNativeControl can apply it later.
    backgroundColor = Color;
    platform::WindowHandle h = getNativeWindowHandle();
    if (!h)
        return;
    const uint32_t ex = platform::getWindowExStyle(h);
    // A transparent field only gets the extended style; its native background colour is left as it
    // was. Any other colour must clear that style again before it is set.
    if (Color.getTransparency() == 1.0) {
        platform::setWindowExStyle(h, ex | platform::WS_EX_TRANSPARENT);
        return;
    }
    platform::setWindowExStyle(h, ex & ~platform::WS_EX_TRANSPARENT);
    // The 0 tells the control to use the colour given here instead of the system's window colour.
    platform::sendMessage(h, platform::EM_SETBKGNDCOLOR, 0, static_cast<platform::LParam>(Color.getNativeColor()));
}

long KEditFieldControl::getLineCount()
{
    platform::WindowHandle h = getNativeWindowHandle();
    // Counts lines as displayed, so a wrapped paragraph counts more than once. An empty text has 1
    // line; 0 means there is no window.
    return h ? static_cast<long>(platform::sendMessage(h, platform::EM_GETLINECOUNT, 0, 0)) : 0;
}

void KEditFieldControl::scrollToSelection()
{
    platform::WindowHandle h = getNativeWindowHandle();
    if (!h)
        return;
    // The character at the window's top left corner tells which line is shown first.
    platform::NativePoint origin { 0, 0 };
    const auto topChar = platform::sendMessage(h, platform::EM_CHARFROMPOS, 0, ptr(&origin));
    const auto firstVisible
        = platform::sendMessage(h, platform::EM_LINEFROMCHAR, static_cast<platform::WParam>(topChar), 0);
    platform::CharRange range;
    platform::sendMessage(h, platform::EM_EXGETSEL, 0, ptr(&range));
    const auto caretLine
        = platform::sendMessage(h, platform::EM_LINEFROMCHAR, static_cast<platform::WParam>(range.cpMin), 0);
    platform::sendMessage(h, platform::EM_LINESCROLL, 0, caretLine - firstVisible - 1);
}

void KEditFieldControl::setWordWrap(bool) { knsNotYetImplemented("void KEditFieldControl::setWordWrap(bool B)"); }

void KEditFieldControl::resetWordWrap() { knsNotYetImplemented("void KEditFieldControl::resetWordWrap()"); }

void KEditFieldControl::insertStyledText(const KTextBlock&)
{
    knsNotYetImplemented("void KEditFieldControl::insertStyledText(const KTextBlock& TxtBlock)");
}

void KEditFieldControl::appendStyledText(const KTextBlock&)
{
    knsNotYetImplemented("void KEditFieldControl::appendStyledText(const KTextBlock& TxtBlock)");
}

// --- control operations -------------------------------------------------------------

void KEditFieldControl::disable()
{
    // Sent before the base class disables the control, so receivers run ahead of that change.
    sendControlAction(Dragged);
    KControl::disable();
}

bool KEditFieldControl::handleKeyEvent(KKeyEvent& event)
{
    // The event itself is not passed on or altered here; without a native control no key is
    // claimed.
    return hasNativeControl() && event.getKeyCode() != kKeyEscape;
}

void KEditFieldControl::createNativeControl()
{
    uint32_t style = platform::ES_MULTILINE | platform::ES_AUTOVSCROLL;
    if (options.isSet(BorderOption))
        style |= platform::WS_BORDER;
    if (options.isSet(HorizontalScrollOption))
        style |= platform::WS_HSCROLL;
    if (options.isSet(VerticalScrollOption))
        style |= platform::WS_VSCROLL;
    // The stored text is given at creation. If the window cannot be made, the steps below are
    // skipped, as they need its handle.
    if (!createNativeWindow("RichEdit20A", style, text))
        return;
    platform::WindowHandle h = getNativeWindowHandle();
    platform::sendMessage(h, platform::EM_GETMARGINS, 0, 0);
    // Naming both margins with a value of 0 removes the space at the left and right.
    platform::sendMessage(h, platform::EM_SETMARGINS, platform::EC_LEFTMARGIN | platform::EC_RIGHTMARGIN, 0);
    uint16_t r = 0, g = 0, b = 0, wr = 0, wg = 0, wb = 0;
    // The colour is sent only when its RGB values differ from standard colour 2, which the
    // constructor also uses as the default.
    backgroundColor.getRGB(r, g, b);
    KColor(KStandardColor(2)).getRGB(wr, wg, wb);
    if (r != wr || g != wg || b != wb)
        setBackgroundColor(backgroundColor);
}

void KEditFieldControl::draw()
{
    platform::WindowHandle h = getNativeWindowHandle();
    // Only a transparent field is asked to repaint at once; otherwise the window's own paint
    // messages do the work.
    if (h && isVisible() && backgroundColor.getTransparency() == 1.0)
        platform::updateWindow(h);
}

bool KEditFieldControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    if (record && record->message == platform::WM_KILLFOCUS) {
        // A 0 here means show, not hide: the selection stays visible after the focus has gone.
        // Both this message and WM_ERASEBKGND return before the base class sees them.
        platform::sendMessage(getNativeWindowHandle(), platform::EM_HIDESELECTION, 0, 0);
        return false;
    }
    if (record && record->message == platform::WM_ERASEBKGND)
        return false;
    return KControl::processNativeEvent(event);
}

int32_t KEditFieldControl::mouseDown(KMouseEvent& event)
{
    sendControlAction(kBeforePress);
    return KControl::mouseDown(event);
}
