/*
 * Runs a plain-text field on a rich edit window with a copy of its text in a member. getText
 * refreshes that copy from the window, and destroyNativeControl does so once more, so typed text
 * survives when the window is destroyed and made again. Typed characters pass through
 * processNativeEvent to typingAllowed, which applies the character filter and the length limit,
 * while setText applies neither. Return can be made to report an entry.
 */
#include "controls/KEditTextControl.h"

#include "controls/KControlActionEvent.h"
#include "controls/KNativeControlWin32.h"
#include "controls/KRichEditSelection.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KNativeEvent.h"
#include "kernel/KNativeOS.h"
#include "platform/Messages.h"
#include "platform/RichEdit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

K_DEFINE_CLASS(KEditTextControl)

namespace {

constexpr int32_t kEntered = 5;
constexpr unsigned char kTab = 9;
constexpr unsigned char kBackspace = 8;

platform::LParam ptr(const void* p) { return reinterpret_cast<platform::LParam>(p); }

}

KEditTextControl::KEditTextControl()
{
    getFlags().set(FocusableFlag);
    setStandardSize(1, KGraphicSize(80, 20));
    setStandardSize(2, KGraphicSize(80, 22));
    setStandardSize(3, KGraphicSize(80, 22));
    // The three sizes must be set first, since the platform number picks one of them.
    setSize(getStandardSize(knsGetPlatform()));
}

// Names the base version, so the text is not read back into a member that is about to be
// destroyed.
KEditTextControl::~KEditTextControl() { KControl::destroyNativeControl(); }

void KEditTextControl::setInsertionPoint(long Pos) { setSelection(Pos, Pos); }

void KEditTextControl::setSelection(long Start, long End) { KRichEditSelection::set(getNativeWindowHandle(), Start, End); }

void KEditTextControl::getSelection(long& Start, long& End) { KRichEditSelection::get(getNativeWindowHandle(), Start, End); }

long KEditTextControl::getSelectionStart()
{
    long start = 0, end = 0;
    getSelection(start, end);
    return start;
}

long KEditTextControl::getSelectionEnd()
{
    long start = 0, end = 0;
    getSelection(start, end);
    return end;
}

void KEditTextControl::selectAll() { setSelection(0, -1); }

void KEditTextControl::deselect() { setSelection(0, 0); }

void KEditTextControl::doUndo() { knsNotYetImplemented("void KEditTextControl::doUndo()"); }
void KEditTextControl::doRedo() { knsNotYetImplemented("void KEditTextControl::doRedo()"); }
void KEditTextControl::doCut() { knsNotYetImplemented("void KEditTextControl::doCut()"); }
void KEditTextControl::doCopy() { knsNotYetImplemented("void KEditTextControl::doCopy()"); }
void KEditTextControl::doPaste() { knsNotYetImplemented("void KEditTextControl::doPaste()"); }
void KEditTextControl::doDelete() { knsNotYetImplemented("void KEditTextControl::doDelete()"); }

void KEditTextControl::setText(const KString& Text)
{
    text = Text;
    if (platform::WindowHandle h = getNativeWindowHandle()) {
        const std::string bytes = Text.getText() ? std::string(Text.getText(), static_cast<size_t>(Text.getLength())) : "";
        platform::sendMessage(h, platform::WM_SETTEXT, 0, ptr(bytes.c_str()));
    }
}

// Returns the member itself, not a copy: a later getText or setText changes what an earlier
// caller's reference shows. Without a window the last stored text is returned.
KString& KEditTextControl::getText()
{
    if (platform::WindowHandle h = getNativeWindowHandle()) {
        const auto n = std::max<platform::LResult>(platform::sendMessage(h, platform::WM_GETTEXTLENGTH, 0, 0), 0);
        std::vector<char> buffer(static_cast<size_t>(n) + 1, 0);
        platform::sendMessage(h, platform::WM_GETTEXT, buffer.size(), ptr(buffer.data()));
        buffer.back() = 0;
        text = KString(buffer.data());
    }
    return text;
}

void KEditTextControl::setMaxLength(long Length)
{
    // Lengths above MaxLengthLimit are lowered to it. A negative one is stored as given, but the
    // clamp below then keeps 0 characters.
    maxLength = std::min(Length, MaxLengthLimit);
    const KString& current = getText();
    const long keep = std::clamp<long>(maxLength, 0, current.getLength());
    // current refers to the member that setText overwrites, so the part to keep is copied out
    // first. With "abcdef" and a limit of 4 the field is left with "abcd".
    const std::string bytes = current.getText() ? std::string(current.getText(), static_cast<size_t>(keep)) : "";
    setText(KString(bytes.c_str()));
}

void KEditTextControl::disable()
{
    if (hasKeyboardManager()) {
        KKeyboardManager& keyboard = getKeyboardManager();
        // The action is sent only when this field holds the keyboard focus, and before the base
        // class disables it.
        if (keyboard.hasFocusElement() && &keyboard.getFocusElement() == this)
            sendControlAction(Dragged);
    }
    KControl::disable();
}

bool KEditTextControl::handleKeyEvent(KKeyEvent& event)
{
    if (!hasNativeControl() || !isEnabled())
        return false;
    if (actionOnReturn && event.getKeyCode() == kKeyReturn) {
        long start = 0, end = 0;
        getSelection(start, end);
        // All selected already: Return goes on to the window.
        if (start < 1 && end >= getText().getLength())
            return false;
        postControlAction(kEntered);
        selectAll();
        return true;
    }
    return false;
}

bool KEditTextControl::handleFocusOut(KKeyEvent&) { return false; }

void KEditTextControl::createNativeControl()
{
    // Created empty on purpose: EM_SETTEXTMODE fails once the control holds text, so the stored
    // text may only follow after it.
    if (!createNativeWindow("RichEdit20A", platform::WS_BORDER | platform::ES_AUTOHSCROLL, KString()))
        return;
    platform::WindowHandle h = getNativeWindowHandle();
    platform::sendMessage(h, platform::EM_SETTEXTMODE, platform::TM_PLAINTEXT | platform::TM_SINGLELEVELUNDO, 0);
    const std::string bytes = text.getText() ? std::string(text.getText(), static_cast<size_t>(text.getLength())) : "";
    platform::sendMessage(h, platform::WM_SETTEXT, 0, ptr(bytes.c_str()));
}

void KEditTextControl::destroyNativeControl()
{
    if (hasNativeControl())
        getText();
    KControl::destroyNativeControl();
}

bool KEditTextControl::typingAllowed(unsigned char c)
{
    if (c == kTab)
        return false;
    // Backspace removes; neither the filter nor the limit holds it back.
    if (c == kBackspace)
        return true;
    // An empty list filters nothing. Otherwise the byte must occur in the list, with upper and
    // lower case told apart.
    if (allowedCharacters.getLength() > 0) {
        const char* allowed = allowedCharacters.getText();
        if (!allowed || !std::memchr(allowed, c, static_cast<size_t>(allowedCharacters.getLength())))
            return false;
    }
    platform::WindowHandle h = getNativeWindowHandle();
    // The length is taken before the character is added: with a limit of 4, a text of 3 accepts
    // one more and a text of 4 does not. Without a window there is no length to check.
    return !h || platform::sendMessage(h, platform::WM_GETTEXTLENGTH, 0, 0) < maxLength;
}

bool KEditTextControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    if (!record)
        return KControl::processNativeEvent(event);
    switch (record->message) {
    case platform::WM_SETFOCUS:
        // Gaining the focus selects the whole text, so typing replaces it.
        if (isFocusable())
            selectAll();
        return KControl::processNativeEvent(event);
    case platform::WM_ERASEBKGND:
    case platform::WM_PASTE:
        // Both messages are answered without the base class. For a paste this matters because
        // typingAllowed checks only single typed characters.
        return true;
    case platform::WM_CHAR:
        if (!typingAllowed(static_cast<unsigned char>(record->wParam & 0xFF)))
            event.setResult(1);
        KControl::processNativeEvent(event);
        return event.getResult() == 1;
    default:
        return KControl::processNativeEvent(event);
    }
}
