/*
 * Owns the keyboard focus and decides who gets each key. Moving the focus changes focusElement
 * first and then sends a FocusLost or FocusGained event, whose dispatch returns here to
 * dispatchFocusChange. Key presses pass through dispatchKeyEvent, which tries one receiver after
 * another until one handles the key. Layers and windows are reached through KInputRouting, so this
 * code needs no knowledge of their classes. The manager must exist before getKeyboardManager is
 * called.
 */
#include "kernel/KKeyboardManager.h"

#include "kernel/KApplication.h"
#include "kernel/KEventQueue.h"
#include "kernel/KInputRouting.h"
#include "kernel/KKeyEvent.h"
#include "platform/Window.h"

K_DEFINE_CLASS(KKeyboardManager)

namespace {

KKeyboardManagerPtr theKeyboardManager;

// The top-level native window a native window lies in.
platform::WindowHandle topLevelOf(platform::WindowHandle window)
{
    // Stops at the first window that is not a child instead of climbing until there is no parent,
    // because Windows can give an owned popup's owner as its parent.
    while (window && (platform::getWindowStyle(window) & platform::WS_CHILD))
        window = platform::getParent(window);
    return window;
}

// The element's native window takes the system's focus as well, while its
// window is the active one; activating the window gives it later.
void giveNativeFocus(KThing& element)
{
    platform::WindowHandle native = getInputRouting().getControlNativeWindow(element);
    // Setting a focus that is already there is skipped, as is an element without a native window.
    if (!native || platform::getFocus() == native)
        return;
    if (topLevelOf(native) == platform::getActiveWindow())
        platform::setFocus(native);
}

}

KKeyboardManager::KKeyboardManager()
{
    keyFilters.setGrowSize(128);
    keyFilters.setMinSize(128);
}

// After releaseKeyboardManager the focus is normally empty already, so this sends nothing; it
// matters when a manager is dropped another way, such as by being replaced.
KKeyboardManager::~KKeyboardManager() { clearFocus(); }

KEventReturn KKeyboardManager::setFocusElement(KThing& element)
{
    // The same element again sends no events, but the system's focus may have moved elsewhere
    // meanwhile and is asked for again.
    if (focusElement == element) {
        giveNativeFocus(element);
        return 0;
    }
    // Held across the focus-lost event, whose receivers may drop the last
    // other reference to the element.
    KThingPtr keep(element);
    // The old element hears of its loss before the new one is stored, so during FocusLost no
    // element is focused. FocusGained is sent last, when getFocusElement already answers the new
    // one.
    clearFocus();
    focusElement.setObject(element);
    giveNativeFocus(element);
    auto* event = new KKeyEvent();
    event->setType(KKeyEvent::FocusGained);
    event->setElement(element);
    return sendEvent(*event);
}

KEventReturn KKeyboardManager::clearFocus()
{
    if (!focusElement.hasObject())
        return 0;
    auto* event = new KKeyEvent();
    event->setType(KKeyEvent::FocusLost);
    // The event takes the element before the manager lets go of it, so its receivers can still ask
    // which element lost the focus.
    event->setElement(focusElement.getObject());
    focusElement.releaseObject();
    return sendEvent(*event);
}

bool KKeyboardManager::getFocusElement(KThingPtr& P) const
{
    P.releaseObject();
    if (!focusElement.hasObject())
        return false;
    P.setObject(focusElement);
    return true;
}

bool KKeyboardManager::dispatchKeyEvent(KKeyEvent& event)
{
    KInputRouting& routing = getInputRouting();
    bool handled = false;
    KThingPtr target;
    bool filtered = false;
    for (int32_t i = 0; i < keyFilters.getSize() && !filtered; ++i) {
        // The counted pointer keeps the filter alive if its own handler takes it out of the bag.
        // The first filter that answers true ends the loop, and nobody else sees the key.
        KThingPtr filter(keyFilters.getAt(i));
        filtered = filter->handleEvent(event);
    }
    if (filtered) {
        handled = true;
    } else if (focusElement.hasObject() && routing.getLayerOf(focusElement.getObject())) {
        KThingPtr layer(routing.getLayerOf(focusElement.getObject()));
        handled = routing.offerKey(layer.getObject(), event);
        // The element's window is remembered as the start of the window walk, used if there is no
        // front window.
        target.setObject(routing.getWindowOf(layer.getObject()));
        // Tab moves the focus only if the layer declined the key. The move does not set handled,
        // so the key still goes on to the windows.
        if (!handled && event.getKeyCode() == kKeyTab && target.hasObject()) {
            if (event.getModifiers().isSet(KKeyEvent::ShiftDown))
                routing.focusPreviousElement(target.getObject());
            else
                routing.focusNextElement(target.getObject());
        }
    }
    // The front window replaces the element's window as the start of the walk, even when the focus
    // lies in another window.
    if (!handled && routing.getFrontWindow()) {
        target.setObject(routing.getFrontWindow());
        KThing& front = target.getObject();
        if (routing.isDialog(front)) {
            KThing* button = nullptr;
            if (event.getKeyCode() == kKeyReturn)
                button = routing.getDefaultButton(front);
            else if (event.getKeyCode() == kKeyEscape)
                button = routing.getCancelButton(front);
            // The key counts as handled once a button is found, whatever pressButton answers; a
            // dialog without one lets the key go on to the window hooks.
            if (button) {
                routing.pressButton(*button);
                handled = true;
            }
        }
    }
    // Walks down from the start window until one takes the key or getWindowBelow answers null.
    // Each window is held while its hook runs, so it can still be asked for the one below.
    while (!handled && target.hasObject()) {
        handled = routing.offerKey(target.getObject(), event);
        target.setObject(routing.getWindowBelow(target.getObject()));
    }
    if (!handled && KApplication::hasApplication())
        handled = KApplication::getApplication()->doKey(event) != 0;
    return handled;
}

bool KKeyboardManager::dispatchFocusChange(KKeyEvent& event, bool gained)
{
    KInputRouting& routing = getInputRouting();
    bool handled = false;
    if (event.hasElement()) {
        KThingPtr element(event.getElement());
        KThingPtr layer(routing.getLayerOf(element.getObject()));
        // An element without a layer may be a layer itself and then stands in for its own. If it
        // is neither, the event goes straight to the application.
        if (!layer.hasObject() && routing.isLayer(element.getObject()))
            layer.setObject(element);
        if (layer.hasObject()) {
            handled = routing.offerKey(layer.getObject(), event);
            KThingPtr window(routing.getWindowOf(layer.getObject()));
            if (window.hasObject()) {
                // The window learns of its new focus element even when the layer has handled the
                // event; only the window's own hook depends on handled. A loss is not recorded in
                // the window.
                if (gained)
                    routing.setFocusElement(window.getObject(), element.getObject());
                if (!handled)
                    handled = routing.offerKey(window.getObject(), event);
            }
        }
    }
    if (!handled && KApplication::hasApplication()) {
        KApplication* application = KApplication::getApplication();
        handled = (gained ? application->doFocusIn(event) : application->doFocusOut(event)) != 0;
    }
    return handled;
}

bool KKeyboardManager::dispatchFocusIn(KKeyEvent& event) { return dispatchFocusChange(event, true); }

bool KKeyboardManager::dispatchFocusOut(KKeyEvent& event) { return dispatchFocusChange(event, false); }

bool KKeyboardManager::addKeyFilter(KThing& filter)
{
    // Without this test a filter added twice would be offered the same key twice.
    if (keyFilters.has(filter))
        return true;
    keyFilters.append(filter);
    return false;
}

bool KKeyboardManager::removeKeyFilter(KThing& filter)
{
    if (!keyFilters.has(filter))
        return false;
    keyFilters.remove(filter);
    return true;
}

void createKeyboardManager() { theKeyboardManager.setObject(new KKeyboardManager()); }

void releaseKeyboardManager()
{
    // The focus-lost event is routed while the manager can still be found.
    if (theKeyboardManager.hasObject())
        theKeyboardManager.getObject().clearFocus();
    theKeyboardManager.releaseObject();
}

KKeyboardManager& getKeyboardManager() { return theKeyboardManager.getObject(); }

bool hasKeyboardManager() { return theKeyboardManager.hasObject(); }
