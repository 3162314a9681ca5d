/*
 * Lets drag objects and the controls edit mode act on controls through function pointers. The
 * target hooks receive a general element and answer false when it is no control, which leaves the
 * caller free to treat it otherwise. The two edit steps form a pair on the window's drag objects
 * layer: one fills it with a drag object for each visible control of the controls layer, the other
 * empties it. None of this is connected until installControlDragSupport has run.
 */
#include "controls/KControlDragSupport.h"

#include "controls/KControl.h"
#include "controls/KControlsLayer.h"
#include "controls/KNativeControlWin32.h"
#include "ui/KDragObject.h"
#include "ui/KDragObjectsLayer.h"
#include "ui/KWindow.h"
#include "ui/KWindowContents.h"

namespace {

KControl* asControl(KInteractiveElement& E) { return dynamic_cast<KControl*>(&E); }

bool attachControl(KInteractiveElement& target, KDragObject& D)
{
    KControl* C = asControl(target);
    if (!C)
        return false;
    C->setDragObject(D);
    return true;
}

// True means that the target is a control, not that a link was cut. With onlyIfHeldBy null the
// link is reset whatever holds it; otherwise a control now held by drag object B keeps B when A
// asks to detach.
bool detachControl(KInteractiveElement& target, KDragObject* onlyIfHeldBy)
{
    KControl* C = asControl(target);
    if (!C)
        return false;
    // No counted pointer here: the drag object may be in its destructor.
    if (onlyIfHeldBy && (!C->hasDragObject() || &C->getDragObject() != onlyIfHeldBy))
        return true;
    C->resetDragObject();
    return true;
}

bool setControlFrame(KInteractiveElement& target, const KGraphicRectangle& R)
{
    KControl* C = asControl(target);
    if (!C)
        return false;
    C->setFrame(R);
    return true;
}

void redrawTree(KControl& C)
{
    invalidateControlWin32(C);
    invalidateChildControlsWin32(C);
}

// A parent control is disabled while selected, so its children take no
// input while it is edited.
bool controlSelected(KInteractiveElement& target)
{
    KControl* C = asControl(target);
    if (!C)
        return false;
    if (C->hasChildren())
        C->disable();
    redrawTree(*C);
    return true;
}

bool controlDeselected(KInteractiveElement& target)
{
    KControl* C = asControl(target);
    if (!C)
        return false;
    // Undoes what controlSelected did: a parent was disabled and has to be enabled again, while a
    // control without children was just redrawn and needs no more than that here.
    if (C->hasChildren()) {
        C->enable(true);
        C->show(true);
    } else {
        redrawTree(*C);
    }
    return true;
}

void drawDecoration(KInteractiveElement& dragObject, KGraphicDevice& device, const KGraphicRectangle& rect)
{
    // An element that is not a drag object has no decoration, so nothing is drawn.
    if (KDragObject* D = dynamic_cast<KDragObject*>(&dragObject))
        D->draw(device, rect);
}

KDragObjectsLayer* dragLayerOf(KWindow& W)
{
    KLayerPtr L;
    return W.getDragObjectsLayer(L) ? dynamic_cast<KDragObjectsLayer*>(L.getObjectPointer()) : nullptr;
}

void beginControlsEditStep(KWindow& W)
{
    KDragObjectsLayer* L = dragLayerOf(W);
    KLayerPtr controlsLayer;
    // Both layers are needed; a window lacking either is left untouched.
    if (!L || !W.getControlsLayer(controlsLayer))
        return;
    KControlsLayer* controls = dynamic_cast<KControlsLayer*>(controlsLayer.getObjectPointer());
    if (!controls)
        return;
    // Starting from an empty layer keeps a repeated begin from wrapping the same control twice.
    L->removeAllDragObjects();
    // A copy: the list is read while drag objects are made.
    KBag list(controls->getControls());
    for (int32_t i = 0; i < list.getSize(); ++i) {
        KControl& C = static_cast<KControl&>(list.getAt(i));
        if (!C.isVisible())
            continue;
        KDragObjectPtr D(new KDragObject());
        D->setTarget(C);
        // The window frame is used because the drag object lies in a layer of the window, not
        // inside the control's parent.
        D->setBounds(C.getWindowFrame());
        L->addDragObject(*D);
    }
}

void endControlsEditStep(KWindow& W)
{
    KDragObjectsLayer* L = dragLayerOf(W);
    if (!L)
        return;
    // Deselecting needs the drag objects still in the layer, so it comes before their removal.
    L->deselectAll();
    L->removeAllDragObjects();
}

}

void installControlDragSupport()
{
    // The element hooks travel together in one struct; the decoration drawer and the edit steps
    // are handed over by calls of their own.
    KDragTargetHooks hooks;
    hooks.attach = &attachControl;
    hooks.detach = &detachControl;
    hooks.setFrame = &setControlFrame;
    hooks.selected = &controlSelected;
    hooks.deselected = &controlDeselected;
    KDragObject::setTargetHooks(hooks);
    KControl::setDragDecorationDrawer(&drawDecoration);
    setControlsEditSteps(&beginControlsEditStep, &endControlsEditStep);
}
