/*
 * Takes one event about a window as a whole, lets the window and its layers answer it, and offers
 * most unanswered kinds to the application. dispatch() selects a handler by type; the handler does
 * the framework's share of the work and turns the hooks' answers into the return value. Activation
 * and deactivation share the window manager's active window: one sets it, the other clears it, and
 * both consult it to turn away repeated or stale events. A close request takes its own path, on
 * which the application is asked only when the main window agrees to close.
 */
#include "ui/KWindowEvent.h"

#include "core/KError.h"
#include "core/KPlaceholder.h"
#include "kernel/KApplication.h"
#include "kernel/KApplicationEvent.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KNativeEventsWin32.h"
#include "platform/Window.h"
#include "ui/KLayer.h"
#include "ui/KWindow.h"
#include "ui/KWindowManager.h"

K_DEFINE_CLASS(KWindowEvent)

KWindowEvent::KWindowEvent() = default;

// Inside a constructor the virtual setWindow() resolves to this class's version, even while a
// derived event is being built.
KWindowEvent::KWindowEvent(int32_t type, KWindow& W)
{
    setType(type);
    setWindow(W);
}

// The base is default-constructed and window stays empty, so hasWindow() is false for an event
// made this way.
KWindowEvent::KWindowEvent(const KWindowEvent&)
    : KEvent()
{
    knsNotYetImplemented("void KWindowEvent::KWindowEvent(const KWindowEvent& Event)");
}

KWindowEvent& KWindowEvent::operator=(const KWindowEvent&)
{
    knsNotYetImplemented("void KWindowEvent::operator=(const KWindowEvent& Event)");
    return *this;
}

KWindowEvent::~KWindowEvent() = default;

void KWindowEvent::setWindow(KWindow& W) { window.setObject(static_cast<KThing&>(W)); }
void KWindowEvent::resetWindow() { window.setObject(nullptr); }

KWindow& KWindowEvent::getWindow() const
{
    // The return type is a reference, so after the error is reported a placeholder stands in for
    // the missing window.
    if (!window.hasObject()) {
        reportError(18, "KThing& KThingPtr::getObject() const");
        return placeholderOf<KWindow>();
    }
    return static_cast<KWindow&>(window.getObject());
}

bool KWindowEvent::getWindow(KWindowPtr& P) const
{
    P.setObject(static_cast<KWindow*>(window.getObjectPointer()));
    return window.hasObject();
}

KEventReturn KWindowEvent::dispatch()
{
    // Nothing acts on input while a system dialog is open; drawing goes on,
    // or a paint left unanswered would come back at once, over and over,
    // for the dialog's whole life.
    if (isNativeDialogOpen() && getType() != Paint && getType() != Update)
        return 1;
    // Paint and update events get past the dialog check above, so an event without a window can
    // still arrive here.
    if (!window.hasObject())
        return 0;
    // The window stays alive through its own handling, which may close it.
    KWindowPtr hold(static_cast<KWindow*>(window.getObjectPointer()));
    // W refers to the object in hold, not to the member, so a handler that resets this event's
    // window leaves W valid.
    KWindow& W = hold.getObject();
    switch (getType()) {
    case Paint:
        return paint(W);
    case Update:
        return update(W);
    case Moved:
        return movedOrResized(W, false);
    case Resized:
        return movedOrResized(W, true);
    case CloseRequest:
        return closeRequest(W);
    case Activated:
        return activated(W);
    case Deactivated:
        return deactivated(W);
    default:
        return 0;
    }
}

bool KWindowEvent::drawWindow(KWindow& W)
{
    bool handled = W.doUpdate(*this);
    // A layer removed while another draws must not be drawn through a
    // stale slot: the list is copied for the pass.
    KBag layers(W.getLayers());
    // The test of handled comes first, so a hook that answered keeps every layer from drawing.
    // With layers 0, 1 and 2 and a hook that declines, a true from layer 1 leaves layer 2 unasked.
    for (int32_t i = 0; !handled && i < layers.getSize(); ++i)
        handled = static_cast<KLayer&>(layers.getAt(i)).draw(*this);
    return handled;
}

KEventReturn KWindowEvent::paint(KWindow& W)
{
    bool handled = false;
    platform::WindowHandle native = W.getNativeWindow();
    if (native) {
        platform::PaintInfo info;
        platform::beginPaint(native, info);
        // Only the part due for repainting is erased, and before the hook and layers draw over it.
        if (info.erase) {
            const platform::NativeRect& r = info.paint;
            W.eraseRectangle(KGraphicRectangle(static_cast<int16_t>(r.left), static_cast<int16_t>(r.top),
                static_cast<int16_t>(r.width()), static_cast<int16_t>(r.height())));
        }
        handled = drawWindow(W);
        // Drawing runs hooks that may destroy the native window; the handle read earlier is then
        // stale, and endPaint() must be skipped.
        if (platform::isWindow(native))
            platform::endPaint(native, info);
    } else {
        handled = drawWindow(W);
    }
    if (!handled && KApplication::hasApplication())
        handled = KApplication::getApplication()->doWindowUpdate(*this) != 0;
    return handled ? 1 : 0;
}

// Draws as paint() does but without the begin and end pair, so nothing has marked the area as
// painted. Validating with a null rectangle covers the whole client area; without it the system
// would go on asking for a paint.
KEventReturn KWindowEvent::update(KWindow& W)
{
    bool handled = drawWindow(W);
    if (W.getNativeWindow())
        platform::validateRect(W.getNativeWindow(), nullptr);
    if (!handled && KApplication::hasApplication())
        handled = KApplication::getApplication()->doWindowUpdate(*this) != 0;
    return handled ? 1 : 0;
}

KEventReturn KWindowEvent::movedOrResized(KWindow& W, bool resized)
{
    // The frame is refreshed before the hooks run, so they see the new geometry. It describes the
    // client area in global coordinates: a client area of 300 by 200 whose corner maps to (120,
    // 80) gives the frame (120, 80, 300, 200).
    if (platform::WindowHandle native = W.getNativeWindow()) {
        const platform::NativeRect client = platform::getClientRect(native);
        KGraphicPoint origin(0, 0);
        W.localToGlobal(origin);
        W.setFrameRectangle(KGraphicRectangle(origin.getX(), origin.getY(),
            static_cast<int16_t>(client.width()), static_cast<int16_t>(client.height())));
    }
    bool handled = resized ? W.doResized(*this) : W.doMoved(*this);
    if (!handled && KApplication::hasApplication()) {
        KApplication& app = *KApplication::getApplication();
        handled = (resized ? app.doWindowResized(*this) : app.doWindowMoved(*this)) != 0;
    }
    return handled ? 1 : 0;
}

KEventReturn KWindowEvent::closeRequest(KWindow& W)
{
    const int32_t answer = W.closeRequested(*this);
    // Only the answer 2 leads on to closing; every other answer goes back unchanged and the window
    // is not closed here.
    if (answer != 2)
        return answer;
    if (!KWindowManager::isMainWindow(W)) {
        W.close();
        return answer;
    }
    // Closing the main window means quitting, which needs a second agreement, again a 2, this time
    // from the application. If it declines, the window stays as it is, yet the window's own answer
    // is still returned.
    auto* quit = new KApplicationEvent(KApplicationEvent::QuitRequested);
    KThingPtr holdQuit(*quit);
    KApplication* app = KApplication::getApplication();
    if (app && app->doQuitRequest(*quit) == 2) {
        W.hide();
        app->postQuitMessage();
    }
    return answer;
}

KEventReturn KWindowEvent::activated(KWindow& W)
{
    // An activation queued before the window was closed would give the
    // focus back to a control of a window that may be going away.
    if (!W.isOpen())
        return 0;
    const bool hasManager = KWindowManager::hasWindowManager();
    // Activation and deactivation alternate: a window already active is not
    // told again.
    if (hasManager && KWindowManager::getWindowManager().hasActiveWindow()
        && &KWindowManager::getWindowManager().getActiveWindow() == &W)
        return 0;
    bool handled = W.doActivated(*this);
    if (!handled && KApplication::hasApplication())
        handled = KApplication::getApplication()->doWindowActivated(*this) != 0;
    // The manager is looked up anew because the hooks have run since the first check. W is
    // recorded as active before bringToFront(), which may activate it natively; an activation
    // event arriving from there finds W already active and returns 0.
    if (KWindowManager::hasWindowManager()) {
        KWindowManager& manager = KWindowManager::getWindowManager();
        manager.setActiveWindow(W);
        if (isWindowLayeringWin32())
            manager.bringToFront(W);
    }
    if (hasKeyboardManager())
        W.restoreFocus();
    return handled ? 1 : 0;
}

KEventReturn KWindowEvent::deactivated(KWindow& W)
{
    // Without a window manager this is false, so past the early return below the manager is used
    // without asking again.
    const bool wasActive = KWindowManager::hasWindowManager()
        && KWindowManager::getWindowManager().hasActiveWindow()
        && &KWindowManager::getWindowManager().getActiveWindow() == &W;
    // Only the active window can be deactivated.
    if (!wasActive)
        return 0;
    // The focus is dropped while W still counts as active; the record is then cleared, so
    // doDeactivated() runs with no active window.
    if (hasKeyboardManager() && W.hasKeyboardFocus())
        W.dropKeyboardFocus();
    KWindowManager::getWindowManager().resetActiveWindow();
    bool handled = W.doDeactivated(*this);
    if (!handled && KApplication::hasApplication())
        handled = KApplication::getApplication()->doWindowDeactivated(*this) != 0;
    return handled ? 1 : 0;
}
