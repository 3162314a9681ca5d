// The window's contents: its layer list, the remembered focus element and
// the cyclic focus search, the default and cancel buttons, and the
// controls edit mode. These are KWindow members declared in KWindow.h
// ("defined with the window's contents"); the rest of KWindow is defined
// in KWindow.cpp.

#include "ui/KWindowContents.h"

#include "core/KError.h"
#include "core/KPlaceholder.h"
#include "kernel/KKeyboardManager.h"
#include "platform/Window.h"
#include "ui/KInteractiveElement.h"
#include "ui/KLayer.h"
#include "ui/KWindow.h"
#include "ui/KWindowControls.h"
#include "ui/KWindowManager.h"

namespace {

// These three are shared by all windows and stay null until installed, so each use tests them
// first.
KControlsEditStep beginEditStep = nullptr;
KControlsEditStep endEditStep = nullptr;
KWindowControls* windowControls = nullptr;

// Focus moves happen only in the window manager's active window.
bool isActiveWindow(const KWindow& W)
{
    // Tested before the manager is fetched; without a window manager no window counts as active.
    if (!KWindowManager::hasWindowManager())
        return false;
    KWindowManager& manager = KWindowManager::getWindowManager();
    return manager.hasActiveWindow() && &manager.getActiveWindow() == &W;
}

// The cast is unchecked, so whatever enters the list, also through getLayers(), must be a KLayer.
KLayer& layerAt(const KBag& layers, int32_t position) { return static_cast<KLayer&>(layers.getAt(position)); }

// The layer an element stands in: its own, else its nearest parent's; a
// layer given as the element stands for itself.
KLayer* layerOf(KInteractiveElement& E)
{
    for (KInteractiveElement* e = &E; e; e = e->getParentPointer()) {
        if (KLayer* L = e->getLayerPointer())
            return L;
    }
    // Reached only when neither the element nor a parent has a layer. The result is null when the
    // element is no layer either, so callers test it.
    return dynamic_cast<KLayer*>(&E);
}

// Looks E up in the window's focus order and steps from there, wrapping at both ends. Out stays
// empty when E is not in that order or when there is no other element to go to.
bool getNeighbour(const KWindow& W, KInteractiveElement& E, KInteractiveElementPtr& Out, int32_t step)
{
    Out.releaseObject();
    KBag B;
    W.getFocusableElements(B);
    const int32_t n = B.getSize();
    int32_t i = 0;
    if (n <= 1 || !B.has(E, &i))
        return false;
    // Adding n keeps the sum from going negative on a step back. With n = 4, i = 0 and step -1 it
    // gives 3 % 4 = 3, the last element; i = 3 and step 1 gives 8 % 4 = 0, the first.
    Out.setObject(static_cast<KInteractiveElement&>(B.getAt((i + step + n) % n)));
    return true;
}

// Goes through the keyboard manager and does not write the window's own focusElement; without a
// manager nothing happens.
void focusOn(KInteractiveElement& E)
{
    if (hasKeyboardManager())
        getKeyboardManager().setFocusElement(E);
}

// Null when there is no keyboard manager, when nothing has the focus, or when the focused object
// is no KInteractiveElement.
KInteractiveElement* keyboardFocusElement()
{
    if (!hasKeyboardManager() || !getKeyboardManager().hasFocusElement())
        return nullptr;
    return dynamic_cast<KInteractiveElement*>(&getKeyboardManager().getFocusElement());
}

}

// Replaces both steps at once for all windows; a null step is skipped when the mode changes.
void setControlsEditSteps(KControlsEditStep Begin, KControlsEditStep End)
{
    beginEditStep = Begin;
    endEditStep = End;
}

// --- the counted members ---

void KWindow::setFocusElement(KInteractiveElement& E) { focusElement.setObject(E); }

void KWindow::resetFocusElement() { focusElement.releaseObject(); }

void KWindow::setDefaultButton(KInteractiveElement& C) { defaultButton.setObject(C); }

void KWindow::resetDefaultButton() { defaultButton.releaseObject(); }

void KWindow::setCancelButton(KInteractiveElement& C) { cancelButton.setObject(C); }

void KWindow::resetCancelButton() { cancelButton.releaseObject(); }

void KWindow::setControlsLayer(KLayer& L)
{
    controlsLayer.setObject(L);
    // Appending puts the layer at the end of the list, the end getLayer searches first. addLayer
    // counts on the standard layers being the last two.
    layers.append(L);
    L.setWindow(*this);
}

// The layer stays in the list, attached, drawn and hit.
void KWindow::resetControlsLayer() { controlsLayer.releaseObject(); }

void KWindow::setDragObjectsLayer(KLayer& L)
{
    dragObjectsLayer.setObject(L);
    // Set after the controls layer, this one ends up above it and is hit first.
    layers.append(L);
    L.setWindow(*this);
}

void KWindow::resetDragObjectsLayer() { dragObjectsLayer.releaseObject(); }

KLayer& KWindow::getControlsLayer() const { return memberOrPlaceholder<KLayer>(controlsLayer); }

bool KWindow::getControlsLayer(KLayerPtr& Out) const { return fillFrom(controlsLayer, Out); }

KLayer& KWindow::getDragObjectsLayer() const { return memberOrPlaceholder<KLayer>(dragObjectsLayer); }

bool KWindow::getDragObjectsLayer(KLayerPtr& Out) const { return fillFrom(dragObjectsLayer, Out); }

KInteractiveElement& KWindow::getFocusElement() const
{
    return memberOrPlaceholder<KInteractiveElement>(focusElement);
}

bool KWindow::getFocusElement(KInteractiveElementPtr& Out) const { return fillFrom(focusElement, Out); }

KInteractiveElement& KWindow::getDefaultButton() const
{
    return memberOrPlaceholder<KInteractiveElement>(defaultButton);
}

bool KWindow::getDefaultButton(KInteractiveElementPtr& Out) const { return fillFrom(defaultButton, Out); }

KInteractiveElement& KWindow::getCancelButton() const
{
    return memberOrPlaceholder<KInteractiveElement>(cancelButton);
}

bool KWindow::getCancelButton(KInteractiveElementPtr& Out) const { return fillFrom(cancelButton, Out); }

// --- layers ---

void KWindow::addLayer(KLayer& L)
{
    // A layer already in the list keeps its place; adding it again does not raise it.
    if (containsLayer(L))
        return;
    // Directly below the two layers on top, so the standard layers stay
    // the top two; with fewer layers it goes to the bottom.
    const int32_t position = layers.getSize() >= 2 ? layers.getSize() - 2 : 0;
    // For the list A, controls, drag objects the position is 3 - 2 = 1, giving A, L, controls,
    // drag objects: L lies above A and below the other two.
    layers.insertAt(L, position);
    L.setWindow(*this);
}

void KWindow::removeLayer(KLayer& L)
{
    if (!containsLayer(L))
        return;
    // Holds L to the end of the function, so giving up the list's reference cannot destroy it
    // midway. The controlsLayer and dragObjectsLayer members are not touched, so a standard layer
    // removed here is still held by its member.
    KLayerPtr keep(L);
    L.resetWindow();
    layers.remove(L);
}

bool KWindow::containsLayer(KLayer& L) const { return layers.has(L); }

bool KWindow::getLayer(const KGraphicPoint& P, KLayerPtr& Out) const
{
    Out.releaseObject();
    // The list runs from bottom to top, so searching from the end finds the topmost layer at P.
    for (int32_t i = layers.getSize() - 1; i >= 0; --i) {
        KLayer& L = layerAt(layers, i);
        if (L.hitTest(P)) {
            Out.setObject(L);
            return true;
        }
    }
    return false;
}

bool KWindow::hasLayer(const KGraphicPoint& P) const
{
    KLayerPtr found;
    return getLayer(P, found);
}

KLayer& KWindow::getLayer(const KGraphicPoint& P) const
{
    KLayerPtr found;
    // The local pointer lets go on return; the reference stays good because the list still holds
    // the layer.
    if (getLayer(P, found))
        return found.getObject();
    reportError(18, "KLayer& KWindow::getLayer(KGraphicPoint& P) const");
    return placeholderOf<KLayer>();
}

// --- controls ---

void KWindow::setWindowControls(KWindowControls* Controls) { windowControls = Controls; }

void KWindow::addControl(KInteractiveElement& C)
{
    // Without installed controls this quietly does nothing, whereas getControl and getControls
    // report an error.
    if (windowControls)
        windowControls->addControl(*this, C);
}

void KWindow::removeControl(KInteractiveElement& C)
{
    if (windowControls)
        windowControls->removeControl(*this, C);
}

void KWindow::bringControlToFront(KInteractiveElement& C)
{
    if (windowControls)
        windowControls->bringControlToFront(*this, C);
}

bool KWindow::containsControl(const KInteractiveElement& C) const
{
    return windowControls && windowControls->containsControl(*this, C);
}

bool KWindow::hasControl(const KGraphicPoint& P) const
{
    KInteractiveElementPtr found;
    return hasControl(P, found);
}

bool KWindow::hasControl(const KGraphicPoint& P, KInteractiveElementPtr& Out) const
{
    // Emptied here because findControl is not called when no controls are installed; Out must not
    // keep an old control then.
    Out.releaseObject();
    return windowControls && windowControls->findControl(*this, P, Out);
}

bool KWindow::hasControl(int32_t ID) const
{
    KInteractiveElementPtr found;
    return hasControl(ID, found);
}

bool KWindow::hasControl(int32_t ID, KInteractiveElementPtr& Out) const
{
    Out.releaseObject();
    return windowControls && windowControls->findControl(*this, ID, Out);
}

// Without the controls installed there is no controls layer to ask.
KInteractiveElement& KWindow::getControl(const KGraphicPoint& P) const
{
    if (windowControls)
        return windowControls->getControl(*this, P);
    reportError(18, "KThing& KThingPtr::getObject() const");
    return placeholderOf<KInteractiveElement>();
}

KInteractiveElement& KWindow::getControl(int32_t ID) const
{
    if (windowControls)
        return windowControls->getControl(*this, ID);
    reportError(18, "KThing& KThingPtr::getObject() const");
    return placeholderOf<KInteractiveElement>();
}

platform::WindowHandle KWindow::getControlNativeWindow(const KInteractiveElement& C)
{
    return windowControls ? windowControls->getNativeWindow(C) : nullptr;
}

KBag& KWindow::getControls() const
{
    if (windowControls)
        return windowControls->getControls(*this);
    reportError(18, "KThing& KThingPtr::getObject() const");
    return placeholderOf<KBag>();
}

// --- focus ---

void KWindow::getFocusableElements(KBag& Out) const
{
    Out.removeAll();
    KBag found;
    // Builds the focus order from the top layer down, keeping each layer's own order. If the
    // bottom layer gives a1, a2 and the top one b1, Out becomes b1, a1, a2. Each layer collects
    // into an emptied bag, so no earlier layer's elements are appended again.
    for (int32_t i = layers.getSize() - 1; i >= 0; --i) {
        found.removeAll();
        layerAt(layers, i).collectFocusable(found);
        for (int32_t k = 0; k < found.getSize(); ++k)
            Out.append(found.getAt(k));
    }
}

bool KWindow::getNextFocusable(KInteractiveElement& E, KInteractiveElementPtr& Out) const
{
    return getNeighbour(*this, E, Out, 1);
}

bool KWindow::getPreviousFocusable(KInteractiveElement& E, KInteractiveElementPtr& Out) const
{
    return getNeighbour(*this, E, Out, -1);
}

void KWindow::focusFirstElement()
{
    if (!isActiveWindow(*this))
        return;
    KBag B;
    getFocusableElements(B);
    if (!B.isEmpty())
        focusOn(static_cast<KInteractiveElement&>(B.getAt(0)));
}

void KWindow::focusNextElement()
{
    if (!isActiveWindow(*this))
        return;
    // With nothing focused there is no place to step from, so the walk starts at the first
    // element.
    if (!hasKeyboardManager() || !getKeyboardManager().hasFocusElement()) {
        focusFirstElement();
        return;
    }
    KInteractiveElementPtr next;
    // If the focused element is not in this window's focus order, or is the only one there, the
    // focus stays where it is.
    if (KInteractiveElement* E = keyboardFocusElement(); E && getNextFocusable(*E, next))
        focusOn(next.getObject());
}

void KWindow::focusPreviousElement()
{
    if (!isActiveWindow(*this))
        return;
    // Going backwards also starts at the first element when nothing is focused, not at the last.
    if (!hasKeyboardManager() || !getKeyboardManager().hasFocusElement()) {
        focusFirstElement();
        return;
    }
    KInteractiveElementPtr previous;
    // From the first element this wraps round to the last.
    if (KInteractiveElement* E = keyboardFocusElement(); E && getPreviousFocusable(*E, previous))
        focusOn(previous.getObject());
}

void KWindow::focusRememberedElement()
{
    if (!focusElement.hasObject())
        return;
    // R holds its own reference, so the element outlives any change of focusElement during the
    // call.
    KInteractiveElementPtr R(static_cast<KInteractiveElement&>(focusElement.getObject()));
    KBag B;
    getFocusableElements(B);
    KLayer* L = layerOf(*R);
    // The remembered element may have been removed, hidden or disabled, or have moved to another
    // window since, so all of this is checked anew. There is no active-window test on this path,
    // unlike the fallback to focusFirstElement, which does nothing in an inactive window.
    if (B.has(*R) && L && L->getWindowPointer() == this && R->isVisible() && R->isEnabled()) {
        focusOn(*R);
        return;
    }
    // Forgotten first, so a stale element is not tried again next time.
    resetFocusElement();
    focusFirstElement();
}

void KWindow::restoreFocus()
{
    if (focusElement.hasObject())
        focusRememberedElement();
    else
        focusFirstElement();
    // The system focus comes into this window when none of its native
    // windows holds it yet (the focus element's may have taken it above).
    if (!nativeWindow)
        return;
    platform::WindowHandle focus = platform::getFocus();
    // Climbs from the focused native window through its parents. Focus in a field inside a pane of
    // this window goes field, pane, nativeWindow, and the field keeps it. The WS_CHILD test ends
    // the climb at a top-level window, so focus in another pop-up does not count as inside this
    // one.
    while (focus && focus != nativeWindow && (platform::getWindowStyle(focus) & platform::WS_CHILD))
        focus = platform::getParent(focus);
    // Also true when nothing had the system focus, as focus is then null.
    if (focus != nativeWindow)
        platform::setFocus(nativeWindow);
}

bool KWindow::hasKeyboardFocus() const
{
    if (!focusElement.hasObject())
        return false;
    // The remembered element only has to exist; the answer depends on the element the keyboard
    // manager has now, which may be a different one.
    KInteractiveElement* E = keyboardFocusElement();
    if (!E)
        return false;
    KLayer* L = layerOf(*E);
    return L && L->getWindowPointer() == this;
}

void KWindow::dropKeyboardFocus()
{
    // A true answer implies that a keyboard manager exists, so it is used without a further test.
    if (hasKeyboardFocus())
        getKeyboardManager().clearFocus();
}

// --- controls edit mode ---

void KWindow::setControlsEditMode(bool B)
{
    if (B)
        beginControlsEditMode();
    else
        endControlsEditMode();
}

void KWindow::beginControlsEditMode()
{
    // A second call must not run the step again, or the controls would be wrapped twice.
    if (controlsEditMode)
        return;
    // The step runs before the flag changes, so isInControlsEditMode() still answers false inside
    // it.
    if (beginEditStep)
        beginEditStep(*this);
    invalidate();
    controlsEditMode = 1;
}

void KWindow::endControlsEditMode()
{
    if (!controlsEditMode)
        return;
    // Here too the flag changes last: during the step the window still counts as being in edit
    // mode.
    if (endEditStep)
        endEditStep(*this);
    invalidate();
    controlsEditMode = 0;
}
