/*
 * Keeps minimum, maximum, page, line step and value, and mirrors them into a native scroll bar
 * while its window exists. The setters store first and then update the window, and those for range
 * and page recheck whether there is anything to scroll. A native bar doesn't move its own thumb:
 * processNativeEvent works out the new position, sets it, reads back what the bar accepted, stores
 * that as the value and sends an action.
 */
#include "controls/KScrollBarControl.h"

#include "controls/KControlActionEvent.h"
#include "controls/KNativeControlWin32.h"
#include "kernel/KNativeEvent.h"
#include "platform/Messages.h"
#include "platform/NativeValueControls.h"

#include <algorithm>

K_DEFINE_CLASS(KScrollBarControl)

namespace {

// The looks a native scroll bar keeps to itself.
constexpr uint32_t kNativeLookFlags = 0x4 | 0x8 | 0x20 | 0x40 | 0x200 | 0x1000 | 0x2000;

}

KScrollBarControl::KScrollBarControl()
{
    for (int32_t kind = 1; kind <= 3; ++kind)
        setStandardSize(kind, KGraphicSize(16, 16));
    setSize(KGraphicSize(16, 16));
}

KScrollBarControl::~KScrollBarControl() { KScrollBarControl::destroyNativeControl(); }

void KScrollBarControl::applyEnableRule()
{
    platform::WindowHandle h = getNativeWindowHandle();
    if (!h)
        return;
    // A page covering the whole range leaves nothing to scroll: range 0 to 100 with page 100 is
    // disabled, with page 10 it follows the control's own state. The difference is taken in 64
    // bits because it can exceed 32.
    if (int64_t(pageSize) >= int64_t(maximum) - minimum)
        platform::enableWindow(h, false);
    else if (isEnabled())
        platform::enableWindow(h, true);
}

void KScrollBarControl::setMinimum(int32_t M)
{
    minimum = M;
    if (platform::WindowHandle h = getNativeWindowHandle()) {
        platform::setScrollRange(h, platform::SB_CTL, minimum, maximum + pageSize, true);
        applyEnableRule();
    }
}

void KScrollBarControl::setMaximum(int32_t M)
{
    maximum = M;
    if (platform::WindowHandle h = getNativeWindowHandle()) {
        platform::ScrollInfo info;
        info.fMask = platform::SIF_RANGE;
        info.nMin = minimum;
        // A native bar stops short of nMax by the page less one, so the page is added to let the
        // thumb reach maximum.
        info.nMax = maximum + pageSize;
        platform::setScrollInfo(h, platform::SB_CTL, info, true);
        applyEnableRule();
    }
}

void KScrollBarControl::setPageSize(int32_t P)
{
    pageSize = P;
    if (platform::WindowHandle h = getNativeWindowHandle()) {
        platform::ScrollInfo info;
        // The range depends on the page, so both are sent in one call.
        info.fMask = platform::SIF_RANGE | platform::SIF_PAGE;
        info.nMin = minimum;
        info.nMax = maximum + pageSize;
        // nPage is unsigned; a negative page would turn into a huge one.
        info.nPage = static_cast<uint32_t>(std::max(pageSize, 0));
        platform::setScrollInfo(h, platform::SB_CTL, info, true);
        applyEnableRule();
    }
}

void KScrollBarControl::setLineStep(int32_t L) { lineStep = L; }

void KScrollBarControl::setValue(int32_t V, bool Update)
{
    // std::clamp needs its lower limit first, so the limits are sorted in case minimum lies above
    // maximum. With limits 0 and 100, a value of 130 is stored as 100.
    value = std::clamp(V, std::min(minimum, maximum), std::max(minimum, maximum));
    platform::WindowHandle h = getNativeWindowHandle();
    // Without Update only the stored value changes, and the thumb stays where it is.
    if (!h || !Update)
        return;
    platform::ScrollInfo info;
    info.fMask = platform::SIF_POS;
    info.nPos = value;
    platform::setScrollInfo(h, platform::SB_CTL, info, true);
    platform::updateWindow(h);
}

void KScrollBarControl::setDrawState(int32_t state) { KControl::setDrawState(state); }

void KScrollBarControl::createNativeControl()
{
    // A square bar, such as the default 16 x 16, counts as vertical.
    const uint32_t style = getWidth() > getHeight() ? platform::SBS_HORZ : platform::SBS_VERT;
    if (!createNativeWindow("SCROLLBAR", style, KString()))
        return;
    platform::WindowHandle h = getNativeWindowHandle();
    platform::ScrollInfo info;
    info.fMask = platform::SIF_RANGE | platform::SIF_PAGE | platform::SIF_POS;
    info.nMin = minimum;
    info.nMax = maximum;
    info.nPage = static_cast<uint32_t>(std::max(pageSize, 0));
    // Asks for the maximum on purpose, to learn from the position read back how far the bar really
    // goes. No redraw is requested for this trial.
    info.nPos = maximum;
    platform::setScrollInfo(h, platform::SB_CTL, info, false);
    // The largest position the bar takes with that page; widening the
    // range by what is missing lets the thumb reach the maximum.
    platform::ScrollInfo back;
    back.fMask = platform::SIF_POS;
    platform::getScrollInfo(h, platform::SB_CTL, back);
    // With maximum 100 and page 10 the bar reports 91, so 9 are missing and the range ends at 109,
    // where the thumb stops at exactly 100.
    info.nMax = maximum + (maximum - back.nPos);
    info.nPos = value;
    platform::setScrollInfo(h, platform::SB_CTL, info, true);
    getFlags().reset(kNativeLookFlags);
    getFlags().set(FocusableFlag);
    if (!isEnabled() || int64_t(pageSize) >= int64_t(maximum) - minimum)
        platform::enableWindow(h, false);
}

void KScrollBarControl::destroyNativeControl() { KControl::destroyNativeControl(); }

bool KScrollBarControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    platform::WindowHandle h = getNativeWindowHandle();
    if (!record || !h || (record->message != platform::WM_HSCROLL && record->message != platform::WM_VSCROLL))
        return KControl::processNativeEvent(event);
    // A receiver of the action may drop the control, so it is kept alive until this method
    // returns.
    KControlPtr self(*this);
    platform::ScrollInfo info;
    info.fMask = platform::SIF_POS | platform::SIF_TRACKPOS;
    platform::getScrollInfo(h, platform::SB_CTL, info);
    // In 64 bits, so adding a step or page near the limits can't overflow before the clamp below.
    int64_t position = info.nPos;
    const uint16_t code = platform::loWord(record->wParam);
    switch (code) {
    case platform::SB_LINEUP: position -= lineStep; break;
    case platform::SB_LINEDOWN: position += lineStep; break;
    case platform::SB_PAGEUP: position -= pageSize; break;
    case platform::SB_PAGEDOWN: position += pageSize; break;
    case platform::SB_THUMBPOSITION:
    // Taken from the scroll info, because the message itself carries only 16 bits of the position.
    case platform::SB_THUMBTRACK: position = info.nTrackPos; break;
    case platform::SB_TOP: position = minimum; break;
    case platform::SB_BOTTOM: position = maximum; break;
    default: break;
    }
    platform::ScrollInfo move;
    move.fMask = platform::SIF_POS;
    move.nPos = static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
    platform::setScrollInfo(h, platform::SB_CTL, move, true);
    platform::ScrollInfo all;
    all.fMask = platform::SIF_ALL;
    // Read back because the bar limits the position to its own range; the clamp after it then
    // holds the value within minimum and maximum.
    platform::getScrollInfo(h, platform::SB_CTL, all);
    value = std::clamp(all.nPos, std::min(minimum, maximum), std::max(minimum, maximum));
    // A thumb still being dragged sends Dragged; every other scroll code, even one that moves
    // nothing, sends PressEnded.
    sendControlAction(code == platform::SB_THUMBTRACK ? Dragged : PressEnded);
    return true;
}

int32_t KScrollBarControl::mouseDown(KMouseEvent&) { return 1; }

int32_t KScrollBarControl::mouseMove(KMouseEvent& event) { return KControl::mouseMove(event); }

int32_t KScrollBarControl::mouseUp(KMouseEvent& event) { return KControl::mouseUp(event); }
