/*
 * Answers the input routing's questions about elements and layers by casting each KThing to the
 * type it needs; an object of the wrong type gives null, false, 0 or no action. Mouse and key
 * events go to the matching layer hook, or to the base routing when the target is no layer.
 * Actions take their own path through routeActionToElement, which climbs from the element to the
 * window. installElementRouting connects both paths.
 */
#include "ui/KUiElementRouting.h"

#include "graphics/KGraphicPoint.h"
#include "kernel/KActionEvent.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KMouseEvent.h"
#include "ui/KInteractiveElement.h"
#include "ui/KLayer.h"
#include "ui/KWindow.h"

namespace {

// Narrows to 16 bits, so coordinates must lie between -32768 and 32767 to keep their value.
KGraphicPoint toGraphicPoint(const KWidePoint& P)
{
    return KGraphicPoint(static_cast<int16_t>(P.getX()), static_cast<int16_t>(P.getY()));
}

// An element's layer is its own or its nearest parent's.
KLayer* layerOfElement(KInteractiveElement& E)
{
    // Starts at the element itself, so its own layer wins over a parent's.
    for (KInteractiveElement* e = &E; e; e = e->getParentPointer()) {
        if (KLayer* L = e->getLayerPointer())
            return L;
    }
    return nullptr;
}

}

KThing* KUiElementRouting::getLayerOf(KThing& element)
{
    auto* E = dynamic_cast<KInteractiveElement*>(&element);
    return E ? layerOfElement(*E) : nullptr;
}

bool KUiElementRouting::isLayer(KThing& object) { return dynamic_cast<KLayer*>(&object) != nullptr; }

KThing* KUiElementRouting::getWindowOf(KThing& layer)
{
    auto* L = dynamic_cast<KLayer*>(&layer);
    return L ? L->getWindowPointer() : nullptr;
}

bool KUiElementRouting::hitTest(KThing& layer, const KWidePoint& point)
{
    auto* L = dynamic_cast<KLayer*>(&layer);
    return L && L->hitTest(toGraphicPoint(point));
}

platform::WindowHandle KUiElementRouting::getControlNativeWindow(KThing& element)
{
    auto* E = dynamic_cast<KInteractiveElement*>(&element);
    if (!E)
        return nullptr;
    // The control's own handle comes first; the window behind the layer is only the fallback.
    if (platform::WindowHandle own = KWindow::getControlNativeWindow(*E))
        return own;
    KLayer* L = layerOfElement(*E);
    // A layer that is itself passed as the element may have no layer above it, and then stands for
    // itself.
    if (!L)
        L = dynamic_cast<KLayer*>(E);
    KWindow* W = L ? L->getWindowPointer() : nullptr;
    return W ? W->getNativeWindow() : nullptr;
}

int32_t KUiElementRouting::offerMouse(KThing& layerOrWindow, KMouseEvent& event)
{
    auto* L = dynamic_cast<KLayer*>(&layerOrWindow);
    if (!L)
        return KWindowInputRouting::offerMouse(layerOrWindow, event);
    switch (event.getType()) {
    case KMouseEvent::Entered:
        return L->mouseEntered(event);
    case KMouseEvent::Left:
        return L->mouseExited(event);
    case KMouseEvent::ButtonDown:
        return L->mouseDown(event);
    // Moves reach the layer as mouseDrag; event types not listed here are answered with 0, as not
    // handled.
    case KMouseEvent::Moved:
        return L->mouseDrag(event);
    case KMouseEvent::StillDown:
        return L->mouseStillDown(event);
    case KMouseEvent::ButtonUp:
        return L->mouseUp(event);
    default:
        return 0;
    }
}

bool KUiElementRouting::offerKey(KThing& layerOrWindow, KKeyEvent& event)
{
    auto* L = dynamic_cast<KLayer*>(&layerOrWindow);
    if (!L)
        return KWindowInputRouting::offerKey(layerOrWindow, event);
    switch (event.getType()) {
    case KKeyEvent::KeyPressed:
        return L->handleKeyEvent(event);
    case KKeyEvent::FocusGained:
        return L->handleFocusIn(event);
    case KKeyEvent::FocusLost:
        return L->handleFocusOut(event);
    default:
        return false;
    }
}

KThing* KUiElementRouting::findLayerAt(KThing& window, const KWidePoint& point)
{
    // A null return covers both an object that is no window and a point where no layer lies.
    auto* W = dynamic_cast<KWindow*>(&window);
    KLayerPtr found;
    if (!W || !W->getLayer(toGraphicPoint(point), found))
        return nullptr;
    // The window's list keeps the layer alive after found lets it go.
    return found.getObjectPointer();
}

void KUiElementRouting::setFocusElement(KThing& window, KThing& element)
{
    auto* W = dynamic_cast<KWindow*>(&window);
    auto* E = dynamic_cast<KInteractiveElement*>(&element);
    if (W && E)
        W->setFocusElement(*E);
}

void KUiElementRouting::focusNextElement(KThing& window)
{
    if (auto* W = dynamic_cast<KWindow*>(&window))
        W->focusNextElement();
}

void KUiElementRouting::focusPreviousElement(KThing& window)
{
    if (auto* W = dynamic_cast<KWindow*>(&window))
        W->focusPreviousElement();
}

KEventReturn routeActionToElement(KActionEvent& event, KThing& element)
{
    auto* E = dynamic_cast<KInteractiveElement*>(&element);
    if (!E)
        return 0;
    // Held while the hooks run: one of them may take the element out of
    // its holder.
    KInteractiveElementPtr keep(*E);
    // Follows the climb so that, after the loop, the topmost element is still known when e has
    // become null.
    KInteractiveElement* outermost = E;
    for (KInteractiveElement* e = E; e; e = e->getParentPointer()) {
        if (e->handleAction(event))
            return 1;
        outermost = e;
    }
    // Only the outermost element's own layer is asked here, while getLayerOf takes the nearest one
    // on the way up.
    KLayer* L = outermost->getLayerPointer();
    if (!L)
        return 0;
    if (L->handleAction(event))
        return 1;
    // The window is the last stop, and its yes or no becomes the 1 or 0 of the whole climb.
    if (KWindow* W = L->getWindowPointer())
        return W->doAction(event) ? 1 : 0;
    return 0;
}

void installElementRouting()
{
    // Static because the routing is installed by address and must outlive this call.
    static KUiElementRouting routing;
    // An element routing already in place, or one derived from it, is kept.
    if (!dynamic_cast<KUiElementRouting*>(&getInputRouting()))
        setInputRouting(&routing);
    KActionEvent::setElementRoute(&routeActionToElement);
}
