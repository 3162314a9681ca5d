/*
 * Answers the questions that the kernel and the native window layer ask about windows without
 * knowing the window classes. Windows arrive as plain KThing references; each is cast to KWindow,
 * and an object that is no window mostly gets a neutral answer such as 0, false or null. Questions
 * about order, front and active window go on to the window manager, and give null or false while
 * there is none. installWindowRouting() puts one shared object of each of the two classes in
 * place.
 */
#include "ui/KWindowInputRouting.h"

#include "graphics/KGraphicPoint.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KMouseEvent.h"
#include "ui/KDialog.h"
#include "ui/KDialogControls.h"
#include "ui/KLayer.h"
#include "ui/KWindow.h"
#include "ui/KWindowEvent.h"
#include "ui/KWindowManager.h"

namespace {

// Coordinates must fit in 16 bits, from -32768 to 32767; 40000 would wrap round to -25536.
KGraphicPoint graphicPointOf(const KWidePoint& P)
{
    return KGraphicPoint(static_cast<int16_t>(P.getX()), static_cast<int16_t>(P.getY()));
}

bool isListed(const KWindow& W)
{
    return KWindowManager::hasWindowManager() && KWindowManager::getWindowManager().containsWindow(W);
}

// Made at the first call and not deleted, so the pointer handed to setInputRouting() stays valid
// until the process ends, static destruction included.
KWindowInputRouting& windowRouting()
{
    static KWindowInputRouting* routing = new KWindowInputRouting;
    return *routing;
}

KWindowServices& windowServices()
{
    static KWindowServices* services = new KWindowServices;
    return *services;
}

}

// The cast is checked at run time, so a layer or other object yields null; the methods below build
// their neutral answers on that.
KWindow* KWindowInputRouting::asWindow(KThing& object) { return dynamic_cast<KWindow*>(&object); }

uint32_t KWindowInputRouting::getWindowFlags(KThing& window)
{
    KWindow* W = asWindow(window);
    return W ? W->getWindowFlags().getFlags() : 0;
}

// The point is converted in place by way of a 16-bit point. It is left untouched when the object
// is not a window, so callers can't tell that case from the result.
void KWindowInputRouting::globalToLocal(KThing& window, KWidePoint& point)
{
    if (KWindow* W = asWindow(window)) {
        KGraphicPoint P = graphicPointOf(point);
        W->globalToLocal(P);
        point = KWidePoint(P.getX(), P.getY());
    }
}

void KWindowInputRouting::localToGlobal(KThing& window, KWidePoint& point)
{
    if (KWindow* W = asWindow(window)) {
        KGraphicPoint P = graphicPointOf(point);
        W->localToGlobal(P);
        point = KWidePoint(P.getX(), P.getY());
    }
}

bool KWindowInputRouting::boundsContain(KThing& window, const KWidePoint& point)
{
    KWindow* W = asWindow(window);
    return W && W->getBounds().contains(graphicPointOf(point));
}

int32_t KWindowInputRouting::getLayerCount(KThing& window)
{
    KWindow* W = asWindow(window);
    return W ? W->getLayers().getSize() : 0;
}

KThing* KWindowInputRouting::getLayerAt(KThing& window, int32_t position)
{
    KWindow* W = asWindow(window);
    // Positions run from 0 to the count less one: with three layers, 2 is the last and 3 gives
    // null.
    if (!W || position < 0 || position >= W->getLayers().getSize())
        return nullptr;
    return &W->getLayers().getAt(position);
}

platform::WindowHandle KWindowInputRouting::getNativeWindow(KThing& window)
{
    KWindow* W = asWindow(window);
    return W ? W->getNativeWindow() : nullptr;
}

// Handles windows only and leaves layers to the base class or to a derived routing. The hook's
// number is passed through unchanged, and a type outside 0 to 5 gives 0.
int32_t KWindowInputRouting::offerMouse(KThing& layerOrWindow, KMouseEvent& event)
{
    KWindow* W = asWindow(layerOrWindow);
    if (!W)
        return KInputRouting::offerMouse(layerOrWindow, event);
    switch (event.getType()) {
    case 0:
        return W->doMouseEntered(event);
    case 1:
        return W->doMouseExited(event);
    case 2:
        return W->doMouseDown(event);
    case 3:
        return W->doMouseMoved(event);
    case 4:
        return W->doMouseStillDown(event);
    case 5:
        return W->doMouseUp(event);
    default:
        return 0;
    }
}

// The same split as offerMouse(): type 0 is a key, 1 and 2 are the focus coming and going, and
// other types count as not handled.
bool KWindowInputRouting::offerKey(KThing& layerOrWindow, KKeyEvent& event)
{
    KWindow* W = asWindow(layerOrWindow);
    if (!W)
        return KInputRouting::offerKey(layerOrWindow, event);
    switch (event.getType()) {
    case 0:
        return W->doKey(event);
    case 1:
        return W->doFocusIn(event);
    case 2:
        return W->doFocusOut(event);
    default:
        return false;
    }
}

bool KWindowInputRouting::isDialog(KThing& window)
{
    KWindow* W = asWindow(window);
    return W && KWindowManager::isDialog(*W);
}

// The window is asked whether it has a default button first, so getDefaultButton() is called only
// when there is one to return.
KThing* KWindowInputRouting::getDefaultButton(KThing& window)
{
    KWindow* W = asWindow(window);
    return W && W->hasDefaultButton() ? &static_cast<KThing&>(W->getDefaultButton()) : nullptr;
}

KThing* KWindowInputRouting::getCancelButton(KThing& window)
{
    KWindow* W = asWindow(window);
    return W && W->hasCancelButton() ? &static_cast<KThing&>(W->getCancelButton()) : nullptr;
}

// The press goes through the controls installed with KDialog. It gives 0 when none are installed
// or when the object is not an interactive element.
int32_t KWindowInputRouting::pressButton(KThing& button)
{
    KDialogControls* controls = KDialog::getDialogControls();
    auto* element = dynamic_cast<KInteractiveElement*>(&button);
    return controls && element ? controls->pressButton(*element) : 0;
}

bool KWindowInputRouting::isMinimized(KThing& window)
{
    KWindow* W = asWindow(window);
    return W && W->isMinimized();
}

void KWindowInputRouting::restore(KThing& window)
{
    if (KWindow* W = asWindow(window))
        W->restore();
}

KThing* KWindowInputRouting::findWindowAt(const KWidePoint& screenPoint)
{
    if (!KWindowManager::hasWindowManager())
        return nullptr;
    // found is released on return and the result is a plain pointer, which does not itself keep
    // the window alive; a caller that may close windows must take its own hold.
    KWindowPtr found;
    return KWindowManager::getWindowManager().findWindowAt(graphicPointOf(screenPoint), found)
        ? found.getObjectPointer()
        : nullptr;
}

KThing* KWindowInputRouting::getFrontWindow()
{
    if (!KWindowManager::hasWindowManager())
        return nullptr;
    KWindowPtr found;
    return KWindowManager::getWindowManager().findFrontWindow(found) ? found.getObjectPointer() : nullptr;
}

// Below means the next visible window towards the back; hidden ones are passed over, and an
// unlisted window gives null.
KThing* KWindowInputRouting::getWindowBelow(KThing& window)
{
    KWindow* W = asWindow(window);
    if (!W || !KWindowManager::hasWindowManager())
        return nullptr;
    KWindowPtr found;
    return KWindowManager::getWindowManager().findWindowBelow(*W, found) ? found.getObjectPointer() : nullptr;
}

// --- the native window layer's questions ---------------------------------------

bool KWindowServices::hasWindowManager() { return KWindowManager::hasWindowManager(); }

// Compares addresses only and never looks into the window, so it can be asked about a pointer
// whose object may be gone. The address must be that of the KThing, as that is what the list
// yields.
bool KWindowServices::isListedWindow(const void* window)
{
    if (!KWindowManager::hasWindowManager())
        return false;
    const KBag& list = KWindowManager::getWindowManager().getWindowList();
    for (int32_t i = 0; i < list.getSize(); ++i)
        if (static_cast<const void*>(&list.getAt(i)) == window)
            return true;
    return false;
}

KThing* KWindowServices::getActiveWindow()
{
    // The active window is checked for first because getActiveWindow() reports error 18 when there
    // is none.
    if (!KWindowManager::hasWindowManager() || !KWindowManager::getWindowManager().hasActiveWindow())
        return nullptr;
    return &static_cast<KThing&>(KWindowManager::getWindowManager().getActiveWindow());
}

KThing* KWindowServices::getWindowInFront(KThing& window)
{
    KWindow* W = dynamic_cast<KWindow*>(&window);
    // isListed() is also false without a window manager, which the next statement relies on.
    if (!W || !isListed(*W))
        return nullptr;
    const KBag& list = KWindowManager::getWindowManager().getWindowList();
    int32_t position = -1;
    // The list runs from back to front, so the window in front is one position higher, visible or
    // not. In a list of three, position 1 gives the window at 2, and position 2 gives null.
    if (!list.has(window, &position) || position + 1 >= list.getSize())
        return nullptr;
    return &list.getAt(position + 1);
}

bool KWindowServices::isOpen(KThing& window)
{
    KWindow* W = dynamic_cast<KWindow*>(&window);
    return W && W->isOpen();
}

// The new event is not kept here; it belongs to the caller. The type is not checked, and an
// unknown one is answered with 0 when the event is dispatched.
KEvent* KWindowServices::makeWindowEvent(KThing& window, int32_t type)
{
    KWindow* W = dynamic_cast<KWindow*>(&window);
    return W ? new KWindowEvent(type, *W) : nullptr;
}

void KWindowServices::fillBackground(KThing& window)
{
    if (KWindow* W = dynamic_cast<KWindow*>(&window))
        W->eraseRectangle(W->getBounds());
}

// The two halves are tested separately, so one may already be in place while the other is
// installed. A repeated call finds its own objects and changes nothing.
void installWindowRouting()
{
    if (!dynamic_cast<KWindowInputRouting*>(&getInputRouting()))
        setInputRouting(&windowRouting());
    if (!dynamic_cast<KWindowServices*>(&getWindowServicesWin32()))
        setWindowServicesWin32(&windowServices());
}
