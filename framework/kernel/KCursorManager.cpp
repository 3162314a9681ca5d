/*
 * Keeps the pointer's shape, works out which window and layer the pointer is over, and routes
 * mouse events to them. trackMouse turns screen positions into Entered and Left events, while the
 * dispatch methods offer an event to layers, window and application until one answers nonzero.
 * Both follow the same capture state, which dispatchMouseDown sets when a handler asks for it and
 * dispatchMouseUp ends. While a layer is captured, the repeat timer can post StillDown events. The
 * shape has a current value, a stack for temporary changes and at most one delayed change.
 */
#include "kernel/KCursorManager.h"

#include "kernel/KEventQueue.h"
#include "kernel/KInputRouting.h"
#include "kernel/KMouseEvent.h"
#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "kernel/win32/KNativeServicesWin32.h"
#include "platform/Window.h"

#include <cstdlib>

K_DEFINE_CLASS(KCursorManager)

namespace {

KCursorManagerPtr theCursorManager;

// The double-click test's memory, one for the whole program: window-local
// positions and time stamps of the two latest button-downs.
struct ClickHistory {
    KWidePoint previousPosition;
    KWidePoint latestPosition;
    uint32_t previousTime = 0;
    uint32_t latestTime = 0;
    bool latestWasDouble = false;
};
ClickHistory clicks;

bool windowTakesMouse(KMouseEvent& event)
{
    return (getInputRouting().getWindowFlags(event.getWindow()) & KCursorManager::kWindowTakesMouse) != 0;
}

KWidePoint toLocal(KThing& window, const KWidePoint& screenPoint)
{
    // Works on a copy, because globalToLocal converts the point in place and callers pass the
    // stored mouse position.
    KWidePoint p(screenPoint);
    getInputRouting().globalToLocal(window, p);
    return p;
}

int32_t directValue(const KBag& bag, int32_t position)
{
    // Undoes the cast in pushCursor, which stores the shape number itself in the bag's
    // pointer-sized slot.
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(bag.getDirectDataAt(position)));
}

}

KCursorManager::KCursorManager()
{
    // The stack's entries are plain numbers dressed as pointers, so the bag must hold them as
    // direct data and not as objects.
    cursorStack.setIsDirect(true);
    repeatTimer.setObject(new KTimer());
    repeatTimer->setTarget(*this);
}

KCursorManager::~KCursorManager() = default;

void KCursorManager::createCursorManager() { theCursorManager.setObject(new KCursorManager()); }

void KCursorManager::destroyCursorManager()
{
    if (!theCursorManager.hasObject())
        return;
    // The timers hold the manager as their target; without letting go of
    // it here the manager would never die.
    KCursorManager& manager = theCursorManager.getObject();
    manager.cancelDelayedCursor();
    if (manager.repeatTimer.hasObject()) {
        if (manager.repeatTimer->isRunning())
            manager.repeatTimer->stop();
        manager.repeatTimer->resetTarget();
    }
    theCursorManager.releaseObject();
}

KCursorManager& KCursorManager::getCursorManager() { return theCursorManager.getObject(); }

bool KCursorManager::hasCursorManager() { return theCursorManager.hasObject(); }

void KCursorManager::cancelDelayedCursor()
{
    if (!delayedCursorTimer.hasObject())
        return;
    // The local reference keeps the timer alive for the stop and the reset of its target after the
    // field has let go of it.
    KTimerPtr timer(delayedCursorTimer);
    delayedCursorTimer.releaseObject();
    if (timer->isRunning())
        timer->stop();
    timer->resetTarget();
}

void KCursorManager::setCursor(int32_t shape)
{
    // A delayed shape still waiting would otherwise replace this one when its timer fires.
    cancelDelayedCursor();
    currentCursor = shape;
    knsSetStandardCursor(shape);
}

void KCursorManager::pushCursor()
{
    // A shape still waiting for its timer counts as already current, so that it is the one
    // popCursor brings back. With shape 0 showing and shape 5 delayed, the push stores 5 and the
    // later pop shows 5, even though the timer never fired.
    if (delayedCursorTimer.hasObject()) {
        cancelDelayedCursor();
        currentCursor = pendingCursor;
    }
    cursorStack.appendDirectData(reinterpret_cast<void*>(static_cast<intptr_t>(currentCursor)));
}

void KCursorManager::popCursor()
{
    cancelDelayedCursor();
    // Popping an empty stack leaves the current shape alone, but a delayed change has been
    // cancelled by then.
    const int32_t n = cursorStack.getSize();
    if (n == 0)
        return;
    currentCursor = directValue(cursorStack, n - 1);
    cursorStack.removeAt(n - 1);
    knsSetStandardCursor(currentCursor);
}

void KCursorManager::setCursorDelayed(int32_t shape, int32_t delayMs)
{
    cancelDelayedCursor();
    // The shape waits in pendingCursor, and currentCursor keeps the old value until the timer
    // fires or pushCursor adopts the new one. Each call replaces an earlier delayed change and
    // starts the wait afresh.
    pendingCursor = shape;
    delayedCursorTimer.setObject(new KTimer());
    delayedCursorTimer->setPeriod(delayMs);
    delayedCursorTimer->setTarget(*this);
    delayedCursorTimer->start();
}

void KCursorManager::hideCursor()
{
    kksHideCursor();
    cursorVisible = false;
}

void KCursorManager::showCursor()
{
    kksShowCursor();
    cursorVisible = true;
}

void KCursorManager::handleTimer(KTimer& timer)
{
    if (repeatTimer == &timer) {
        // The repeat lives on a captured layer; a captured window does not keep it going. Once the
        // layer is released, the next tick stops the timer.
        if (!hasCursorManager() || !getCursorManager().hasCaptureLayer()) {
            timer.stop();
            return;
        }
        KCursorManager& manager = getCursorManager();
        KThing& layer = manager.getCaptureLayer();
        KThing* window = getInputRouting().getWindowOf(layer);
        if (window) {
            auto* event = new KMouseEvent();
            event->setType(KMouseEvent::StillDown);
            event->setWindow(*window);
            event->setLayer(layer);
            event->setGlobalPosition(manager.mousePosition);
            event->setPosition(toLocal(*window, manager.mousePosition));
            // The event is posted, not sent, so the capture may have ended by the time it is
            // dispatched.
            postEvent(*event);
        }
        // The first tick comes after repeatDelay and later ones after repeatInterval. With 400 and
        // 50 the ticks fall due at about 400, 450 and 500 ms.
        timer.setPeriod(repeatInterval);
        timer.start();
    } else if (delayedCursorTimer == &timer) {
        // Cancelling drops the timer but leaves pendingCursor intact for the next line.
        cancelDelayedCursor();
        setCursor(pendingCursor);
    }
}

void KCursorManager::setCaptureLayer(KThing& layer)
{
    if (captureLayer == layer)
        return;
    if (captureLayer.hasObject())
        releaseCaptureLayer();
    captureLayer.setObject(layer);
}

void KCursorManager::releaseCaptureLayer() { captureLayer.releaseObject(); }

void KCursorManager::setCaptureWindow(KThing& window)
{
    if (captureWindow == window)
        return;
    if (captureWindow.hasObject()) {
        releaseCaptureWindow();
        return;
    }
    captureWindow.setObject(window);
    // Native capture keeps mouse messages coming to this window while the pointer is outside it.
    platform::setCapture(getInputRouting().getNativeWindow(window));
}

void KCursorManager::releaseCaptureWindow()
{
    if (!captureWindow.hasObject())
        return;
    // The field is emptied before the native release, so code reached from that call already finds
    // no captured window.
    captureWindow.releaseObject();
    platform::releaseCapture();
}

void KCursorManager::retrackMouse()
{
    releaseCaptureLayer();
    releaseCaptureWindow();
    trackMouse(mousePosition);
}

bool KCursorManager::getCaptureLayer(KThingPtr& P) const
{
    // P is emptied first, so a false answer leaves it without an object; the other three getters
    // work the same way.
    P.releaseObject();
    P.setObject(captureLayer);
    return P.hasObject();
}

bool KCursorManager::getCaptureWindow(KThingPtr& P) const
{
    P.releaseObject();
    P.setObject(captureWindow);
    return P.hasObject();
}

bool KCursorManager::getTrackedLayer(KThingPtr& P) const
{
    P.releaseObject();
    P.setObject(trackedLayer);
    return P.hasObject();
}

bool KCursorManager::getTrackedWindow(KThingPtr& P) const
{
    P.releaseObject();
    P.setObject(trackedWindow);
    return P.hasObject();
}

// Sends one Entered or Left event at the last known mouse position. A null layer makes it an event
// of the window alone; otherwise the layer is set as the event's element too. Handlers run before
// this returns, so callers hold references to the window and layer and check their state again
// afterwards.
void KCursorManager::sendTrackingEvent(int32_t type, KThing& window, KThing* layer)
{
    auto* event = new KMouseEvent();
    event->setType(type);
    event->setWindow(window);
    if (layer) {
        event->setLayer(*layer);
        event->setElement(*layer);
    }
    event->setGlobalPosition(mousePosition);
    event->setPosition(toLocal(window, mousePosition));
    sendEvent(*event);
}

void KCursorManager::setTrackedLayer(KThing& layer)
{
    if (trackedLayer == layer)
        return;
    // Handlers of the Left event sent for the old layer could drop the last other reference to the
    // new one.
    KThingPtr keep(layer);
    if (trackedLayer.hasObject())
        clearTrackedLayer();
    // The field is set before Entered goes out, so a handler that asks for the tracked layer gets
    // the new one.
    trackedLayer.setObject(layer);
    KThing* window = getInputRouting().getWindowOf(layer);
    if (window) {
        KThingPtr keepWindow(*window);
        sendTrackingEvent(KMouseEvent::Entered, *window, &layer);
    }
}

void KCursorManager::clearTrackedLayer()
{
    if (!trackedLayer.hasObject())
        return;
    KThingPtr layer(trackedLayer);
    KThing* window = getInputRouting().getWindowOf(layer.getObject());
    if (!window)
        return;
    KThingPtr keepWindow(*window);
    sendTrackingEvent(KMouseEvent::Left, *window, &layer.getObject());
    // The layer may have changed the shape while the pointer was over it.
    setCursor(getCursor());
    // A handler of the Left event may have made another layer the tracked one, and that newer
    // choice must stay.
    if (trackedLayer == layer.getObject())
        trackedLayer.releaseObject();
}

void KCursorManager::setTrackedWindow(KThing& window)
{
    if (trackedWindow == window)
        return;
    KThingPtr keep(window);
    // The old window and its layer get their Left events before the new window gets Entered.
    if (trackedWindow.hasObject())
        clearTrackedWindow();
    trackedWindow.setObject(window);
    sendTrackingEvent(KMouseEvent::Entered, window, nullptr);
}

void KCursorManager::clearTrackedWindow()
{
    if (!trackedWindow.hasObject())
        return;
    KThingPtr window(trackedWindow);
    // The layer is left before its window, so the events run from the inside out, the reverse of
    // the order on entering.
    clearTrackedLayer();
    sendTrackingEvent(KMouseEvent::Left, window.getObject(), nullptr);
    if (trackedWindow == window.getObject())
        trackedWindow.releaseObject();
}

void KCursorManager::startMouseRepeat()
{
    // The delay is read here, so setRepeatDelay affects the next start. The interval is read at
    // each tick, so setRepeatInterval also affects a repeat that is already running.
    repeatTimer->setPeriod(repeatDelay);
    repeatTimer->setRepeat(1);
    repeatTimer->start();
}

void KCursorManager::stopMouseRepeat() { repeatTimer->stop(); }

KCursorManager& KCursorManager::setRepeatDelay(int32_t ms)
{
    repeatDelay = ms;
    return *this;
}

KCursorManager& KCursorManager::setRepeatInterval(int32_t ms)
{
    repeatInterval = ms;
    return *this;
}

void KCursorManager::trackMouse(const KWidePoint& screenPoint)
{
    // An unchanged position ends here, so calling this repeatedly for a resting pointer sends no
    // further events.
    if (screenPoint == mousePosition)
        return;
    mousePosition = screenPoint;
    KInputRouting& routing = getInputRouting();
    // A captured layer comes first, then a captured window, then whatever lies under the pointer.
    // During a capture just the captured object can be entered, and leaving its area sends Left
    // without entering a neighbour.
    if (captureLayer.hasObject()) {
        KThingPtr layer(captureLayer);
        KThing* window = routing.getWindowOf(layer.getObject());
        // A captured layer that no longer belongs to a window cannot be hit-tested, so the capture
        // is dropped.
        if (!window) {
            releaseCaptureLayer();
            return;
        }
        if (routing.hitTest(layer.getObject(), toLocal(*window, screenPoint)))
            setTrackedLayer(layer.getObject());
        else
            clearTrackedLayer();
    } else if (captureWindow.hasObject()) {
        KThingPtr window(captureWindow);
        if (routing.boundsContain(window.getObject(), toLocal(window.getObject(), screenPoint)))
            setTrackedWindow(window.getObject());
        else
            clearTrackedWindow();
    } else if (KThing* found = routing.findWindowAt(screenPoint);
               found && routing.boundsContain(*found, toLocal(*found, screenPoint))) {
        // Over a window's frame or menu bar the pointer has left its page:
        // only the client area tracks it.
        KThingPtr window(*found);
        // The window is entered before the layer is looked up, so the search sees any change that
        // the window's handlers make to its layers.
        setTrackedWindow(window.getObject());
        KThingPtr layer(routing.findLayerAt(window.getObject(), toLocal(window.getObject(), screenPoint)));
        if (layer.hasObject())
            setTrackedLayer(layer.getObject());
        else
            clearTrackedLayer();
    } else {
        // clearTrackedWindow clears the layer too, but does nothing when no window is tracked. The
        // second call covers a layer tracked through its capture, which sets no tracked window.
        clearTrackedWindow();
        clearTrackedLayer();
    }
}

KEventReturn KCursorManager::dispatchEnterOrLeave(KMouseEvent& event)
{
    KInputRouting& routing = getInputRouting();
    // The result decides how far the event is passed on: layer, then window, then application. The
    // caller gets 0 whatever the handlers answered.
    KEventReturn result = 0;
    if (event.hasLayer())
        result = routing.offerMouse(event.getLayer(), event);
    if (result == 0)
        result = routing.offerMouse(event.getWindow(), event);
    if (result == 0)
        offerMouseToApplication(event);
    return 0;
}

KEventReturn KCursorManager::dispatchMouseEnter(KMouseEvent& event) { return dispatchEnterOrLeave(event); }

KEventReturn KCursorManager::dispatchMouseLeave(KMouseEvent& event) { return dispatchEnterOrLeave(event); }

KEventReturn KCursorManager::dispatchMouseDown(KMouseEvent& event)
{
    KInputRouting& routing = getInputRouting();
    // The previous click moves down before the new one is stored, so the tests below compare two
    // successive button-downs. Positions are local to the window of each event.
    clicks.previousPosition = clicks.latestPosition;
    clicks.latestPosition = event.getPosition();
    clicks.previousTime = clicks.latestTime;
    clicks.latestTime = static_cast<uint32_t>(event.getTime());
    // Unsigned subtraction survives a wrap of the millisecond counter: a click at 4294967246
    // followed by one at 50 gives 100.
    const int32_t d = static_cast<int32_t>(clicks.latestTime - clicks.previousTime);
    const int32_t dx = std::abs(clicks.latestPosition.getX() - clicks.previousPosition.getX());
    const int32_t dy = std::abs(clicks.latestPosition.getY() - clicks.previousPosition.getY());
    // Time and both distances must stay below their limits, not reach them. With limits of 500 ms
    // and 4 by 4 pixels, a click 200 ms later and 3 pixels away is a double click, while one 4
    // pixels away is not.
    const bool isDouble = d >= 0 && static_cast<uint32_t>(d) < knsGetDoubleClickTime()
        && dx < knsGetDoubleClickWidth() && dy < knsGetDoubleClickHeight();
    event.setDoubleClick(isDouble);
    // A third quick click counts as double and triple at once, since it pairs with the second,
    // which was itself a double.
    event.setTripleClick(isDouble && clicks.latestWasDouble);

    if (windowTakesMouse(event))
        return 1;

    KThingPtr window(event.getWindow());
    KEventReturn result = 0;
    // Layers are asked from the highest index down, and the first nonzero answer ends the search.
    for (int32_t i = routing.getLayerCount(window.getObject()) - 1; i >= 0 && result == 0; --i) {
        KThingPtr layer(routing.getLayerAt(window.getObject(), i));
        // The count is taken once, before the loop, while handlers may remove layers, so an index
        // can come up empty.
        if (!layer.hasObject())
            continue;
        result = routing.offerMouse(layer.getObject(), event);
        if (result == kTakeAndCapture) {
            // The captured layer receives the moves, still-downs and the release that follow,
            // wherever the pointer goes. The press position and button are kept with the capture.
            setCaptureLayer(layer.getObject());
            mouseDownPosition = event.getPosition();
            lastMousePosition = event.getPosition();
            captureButton = event.getButton();
        }
    }
    if (result == 0) {
        result = routing.offerMouse(window.getObject(), event);
        if (result == kTakeAndCapture) {
            setCaptureWindow(window.getObject());
            mouseDownPosition = event.getPosition();
            lastMousePosition = event.getPosition();
            captureButton = event.getButton();
        }
    }
    if (result == 0)
        result = offerMouseToApplication(event);
    // Stored after the triple-click test, which needs the value from the click before.
    clicks.latestWasDouble = isDouble;
    return result;
}

KEventReturn KCursorManager::dispatchMouseMove(KMouseEvent& event)
{
    if (windowTakesMouse(event))
        return 1;
    KInputRouting& routing = getInputRouting();
    KThingPtr window(event.getWindow());
    KEventReturn result = 0;
    if (captureLayer.hasObject()) {
        KThingPtr layer(captureLayer);
        result = routing.offerMouse(layer.getObject(), event);
        // Updated after the handler has run, so that during the call lastMousePosition still holds
        // the point of the event before.
        lastMousePosition = event.getPosition();
        if (result == 0)
            result = routing.offerMouse(window.getObject(), event);
    } else if (captureWindow.hasObject()) {
        // A captured window has no further window to fall back on; an event it declines goes on to
        // the application.
        KThingPtr capturing(captureWindow);
        result = routing.offerMouse(capturing.getObject(), event);
        lastMousePosition = event.getPosition();
    } else if (trackedLayer.hasObject()) {
        KThingPtr layer(trackedLayer);
        result = routing.offerMouse(layer.getObject(), event);
        if (result == 0)
            result = routing.offerMouse(window.getObject(), event);
    } else {
        result = routing.offerMouse(window.getObject(), event);
    }
    if (result == 0)
        result = offerMouseToApplication(event);
    return result;
}

KEventReturn KCursorManager::dispatchMouseStillDown(KMouseEvent& event)
{
    KInputRouting& routing = getInputRouting();
    KEventReturn result = 0;
    // Without a capture, as when a posted event arrives after the button went up, the event goes
    // straight to the application.
    if (captureLayer.hasObject()) {
        KThingPtr layer(captureLayer);
        result = routing.offerMouse(layer.getObject(), event);
        lastMousePosition = event.getPosition();
        if (result == 0)
            result = routing.offerMouse(event.getWindow(), event);
    } else if (captureWindow.hasObject()) {
        KThingPtr capturing(captureWindow);
        result = routing.offerMouse(capturing.getObject(), event);
        lastMousePosition = event.getPosition();
    }
    if (result == 0)
        result = offerMouseToApplication(event);
    return result;
}

KEventReturn KCursorManager::dispatchMouseUp(KMouseEvent& event)
{
    if (windowTakesMouse(event))
        return 1;
    KInputRouting& routing = getInputRouting();
    KThingPtr window(event.getWindow());
    KEventReturn result = 0;
    if (captureLayer.hasObject() || captureWindow.hasObject()) {
        if (captureLayer.hasObject()) {
            KThingPtr layer(captureLayer);
            result = routing.offerMouse(layer.getObject(), event);
            // The capture ends after the layer has seen the release but before the window is
            // offered the event, so the window's handler finds no captured layer.
            releaseCaptureLayer();
            captureButton = 0;
            if (result == 0)
                result = routing.offerMouse(window.getObject(), event);
        } else {
            KThingPtr capturing(captureWindow);
            result = routing.offerMouse(capturing.getObject(), event);
            releaseCaptureWindow();
            captureButton = 0;
        }
        // Event positions are local to the window, while trackMouse takes screen points. In a
        // window whose client area starts at (100, 50), the local point (10, 10) becomes (110,
        // 60).
        KWidePoint screen(event.getPosition());
        routing.localToGlobal(window.getObject(), screen);
        trackMouse(screen);
    } else if (trackedLayer.hasObject()) {
        KThingPtr layer(trackedLayer);
        result = routing.offerMouse(layer.getObject(), event);
        if (result == 0)
            result = routing.offerMouse(window.getObject(), event);
    } else {
        result = routing.offerMouse(window.getObject(), event);
    }
    if (result == 0)
        result = offerMouseToApplication(event);
    return result;
}
