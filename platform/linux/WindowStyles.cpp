/*
 * Changes the style words of a live window and tells its procedure, and holds back the repaint of
 * one window at a time. Both setters go through changeStyle, which stores the new value before it
 * sends WM_STYLECHANGED.
 */
#include <QPointer>
#include <QWidget>

#include "WindowInternal.h"
#include "platform/Messages.h"
#include "platform/Window.h"

// Styles changed on a live window, and the one window whose repaint is held.
namespace platform {

using namespace detail;

namespace {

uint32_t changeStyle(WindowHandle window, int32_t which, uint32_t wanted)
{
    WindowRecord* r = findWindow(window);
    if (!r)
        return 0;
    uint32_t& kept = which == GWL_STYLE ? r->style : r->exStyle;
    StyleChange change;
    change.oldStyle = which == GWL_STYLE ? getWindowStyle(window) : kept;
    // Shown and enabled belong to their own calls.
    const uint32_t own = which == GWL_STYLE ? (WS_VISIBLE | WS_DISABLED) : 0;
    // For a visible, enabled window, a wanted style of just WS_DISABLED leaves WS_VISIBLE set and
    // WS_DISABLED clear.
    kept = (wanted & ~own) | (kept & own);
    change.newStyle = which == GWL_STYLE ? getWindowStyle(window) : kept;
    // The procedure may destroy the window, so the record is not used after this.
    sendMessage(window, WM_STYLECHANGED, static_cast<WParam>(static_cast<intptr_t>(which)),
                reinterpret_cast<LParam>(&change));
    return change.oldStyle;
}

QPointer<QWidget>& heldWidget()
{
    // Becomes null when the widget is deleted, so destroying the held window frees the lock.
    static QPointer<QWidget> held;
    return held;
}

}

uint32_t setWindowStyle(WindowHandle window, uint32_t style) { return changeStyle(window, GWL_STYLE, style); }

uint32_t setWindowExStyle(WindowHandle window, uint32_t exStyle) { return changeStyle(window, GWL_EXSTYLE, exStyle); }

bool lockWindowUpdate(WindowHandle window)
{
    QPointer<QWidget>& held = heldWidget();
    WindowRecord* r = window ? findWindow(window) : nullptr;
    if (window && !r)
        return false;
    // A second window is refused while another is held; a null window releases the lock.
    if (r && held && held != r->widget)
        return false;
    if (!r) {
        if (held)
            held->setUpdatesEnabled(true);
        held = nullptr;
        return true;
    }
    held = r->widget;
    if (held)
        held->setUpdatesEnabled(false);
    return true;
}

}
