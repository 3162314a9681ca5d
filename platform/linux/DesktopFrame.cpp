/*
 * Talks to the X11 window manager about window frames, beside what Qt offers. Two hidden probe
 * windows are sent out once with a request for their frame sizes, and the answers are read later,
 * when a caller first needs the margins of a window not yet framed. Other calls set properties
 * directly on real windows, for a border without a title bar and for the link to an owner. Without
 * an X11 connection they all do nothing or report failure.
 */
#include "DesktopFrame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <xcb/xcb.h>

namespace platform::detail {

namespace {

    // Null before the application object exists and on platforms other than X11; the callers check
    // for it.
    xcb_connection_t* connection()
    {
        auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        return x11 ? x11->connection() : nullptr;
    }

    // Looks a name up at the server once and keeps the result, since each lookup waits for a
    // reply. A failed lookup is kept too, as XCB_ATOM_NONE.
    xcb_atom_t atom(xcb_connection_t* c, const char* name)
    {
        static std::map<std::string, xcb_atom_t> known;
        auto it = known.find(name);
        if (it != known.end())
            return it->second;
        xcb_intern_atom_reply_t* reply
            = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        known[name] = a;
        return a;
    }

    // The plain window's answer is wrong for a border alone: nothing is
    // known of that until the desktop frames it.
    bool decorated(const QWidget& w)
    {
        const Qt::WindowFlags flags = w.windowFlags();
        return w.isWindow() && !(flags & Qt::FramelessWindowHint) && (flags & Qt::WindowType_Mask) != Qt::Popup
            && !w.isFullScreen() && !isBorderOnly(w);
    }

    // The never shown windows the question is about, until their answers
    // are read: a plain one, and one of a fixed size, which a desktop may
    // frame without the handles it gives a window it lets the user size.
    struct Probe {
        xcb_window_t window = XCB_WINDOW_NONE;
        bool answered = false;
        QMargins answer;
    };
    // Index 0 is the plain window, index 1 the one of fixed size; sending and reading must agree
    // on this.
    Probe probes[2];

    bool fixedSize(const QWidget& w) { return w.minimumSize() == w.maximumSize(); }

    // Creates a 100x100 child of the root window without mapping it, so it does not appear. The
    // request is only queued here; the caller flushes.
    void sendProbe(xcb_connection_t* c, const xcb_screen_t& screen, Probe& probe, bool fixed)
    {
        probe.window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, probe.window, screen.root, 0, 0, 100, 100, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual, 0, nullptr);
        if (fixed) {
            // The size hints: flags (the least and the greatest size given),
            // then the position, size, least size, greatest size and the rest.
            constexpr uint32_t kLeastAndGreatestSize = 16 | 32;
            // In 32-bit words, flags take 0, position 1 and 2, size 3 and 4, least size 5 and 6,
            // greatest size 7 and 8. Equal least and greatest sizes make the window fixed.
            uint32_t hints[18] = {};
            hints[0] = kLeastAndGreatestSize;
            hints[5] = hints[7] = 100;
            hints[6] = hints[8] = 100;
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, probe.window, XCB_ATOM_WM_NORMAL_HINTS,
                XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        }
        xcb_client_message_event_t ask;
        std::memset(&ask, 0, sizeof ask);
        ask.response_type = XCB_CLIENT_MESSAGE;
        ask.format = 32;
        ask.window = probe.window;
        ask.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
        // Sent to the root window with the substructure masks, which is how a client message
        // reaches the window manager.
        xcb_send_event(c, 0, screen.root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
            reinterpret_cast<const char*>(&ask));
    }

}

void askDesktopFrame()
{
    static bool asked = false;
    // The request is marked as made only once there is a connection, so a call that comes too
    // early can be repeated.
    xcb_connection_t* c = asked ? nullptr : connection();
    if (!c)
        return;
    asked = true;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return;
    sendProbe(c, *screen, probes[0], false);
    sendProbe(c, *screen, probes[1], true);
    xcb_flush(c);
}

// Reads the answer for the window's kind on demand and keeps it for later calls. Until the manager
// has answered, each call asks the server again and returns false, leaving margins untouched.
bool expectedDesktopFrame(const QWidget& topLevel, QMargins& margins)
{
    xcb_connection_t* c = decorated(topLevel) ? connection() : nullptr;
    if (!c)
        return false;
    Probe& probe = probes[fixedSize(topLevel) ? 1 : 0];
    if (!probe.answered && probe.window != XCB_WINDOW_NONE) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, probe.window, atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
        // A property not yet set comes back with format 0 and no values, so the probe stays alive
        // for the next call.
        if (reply && reply->format == 32 && reply->value_len == 4) {
            // left, right, top, bottom
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            // QMargins takes left, top, right, bottom, so the middle values change places: 1, 2,
            // 30, 4 becomes QMargins(1, 30, 2, 4).
            probe.answer = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
            probe.answered = true;
            // The probe has served its purpose once answered; clearing the id keeps it from being
            // read or destroyed again.
            xcb_destroy_window(c, probe.window);
            xcb_flush(c);
            probe.window = XCB_WINDOW_NONE;
        }
        std::free(reply);
    }
    if (!probe.answered)
        return false;
    margins = probe.answer;
    return true;
}

bool isBorderOnly(const QWidget& topLevel)
{
    const Qt::WindowFlags flags = topLevel.windowFlags();
    return topLevel.isWindow() && (flags & Qt::CustomizeWindowHint) && !(flags & Qt::WindowTitleHint)
        && !(flags & Qt::FramelessWindowHint);
}

// Replaces the whole hints property, so anything set in it before is lost. winId creates the
// native window if there is none yet.
void askBorderOnly(QWidget& topLevel)
{
    xcb_connection_t* c = connection();
    if (!c || !isBorderOnly(topLevel))
        return;
    // The window manager's hints: flags (decorations given), functions,
    // decorations (the border), input mode, status.
    constexpr uint32_t kDecorationsGiven = 2;
    constexpr uint32_t kBorder = 2;
    // Only the decorations flag is set, so the zero for functions is not taken as a restriction.
    const uint32_t hints[5] = { kDecorationsGiven, 0, kBorder, 0, 0 };
    const xcb_atom_t property = atom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(topLevel.winId()), property, property,
        32, 5, hints);
    xcb_flush(c);
}

// Writes the same owner again on purpose: the property change is what makes the manager look at
// the link anew. Both windows must be visible.
void renewOwnerLink(QWidget& owned)
{
    xcb_connection_t* c = connection();
    QWindow* window = owned.windowHandle();
    QWindow* owner = window ? window->transientParent() : nullptr;
    if (!c || !owner || !owned.isVisible() || !owner->isVisible())
        return;
    const auto ownerId = static_cast<xcb_window_t>(owner->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(owned.winId()), XCB_ATOM_WM_TRANSIENT_FOR,
        XCB_ATOM_WINDOW, 32, 1, &ownerId);
    xcb_flush(c);
}

}
