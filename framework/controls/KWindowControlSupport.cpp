/*
 * Answers a window's requests about its controls by finding its controls layer and passing the
 * call on. Elements arrive as KInteractiveElement and are cast to KControl first; a failed cast or
 * an absent layer makes the changing calls do nothing and the searches answer false. The calls
 * that return a reference report the absent layer and hand back a placeholder.
 * installWindowControls must run before windows can use these answers.
 */
#include "controls/KWindowControlSupport.h"

#include "controls/KControl.h"
#include "controls/KControlFitting.h"
#include "controls/KControlsLayer.h"
#include "controls/KNativeControlWin32.h"
#include "core/KError.h"
#include "core/KPlaceholder.h"
#include "ui/KDialog.h"
#include "ui/KWindow.h"

namespace {

// Null both when the window has no controls layer and when the layer is of another class. The
// pointer holds no reference, so use it only while the window keeps the layer.
KControlsLayer* controlsLayerOf(const KWindow& W)
{
    KLayerPtr L;
    return W.getControlsLayer(L) ? dynamic_cast<KControlsLayer*>(L.getObjectPointer()) : nullptr;
}

// The window's controls layer, or the report of its absence.
KControlsLayer* requiredLayerOf(const KWindow& W)
{
    KControlsLayer* layer = controlsLayerOf(W);
    if (!layer)
        reportError(18, "KThing& KThingPtr::getObject() const");
    // Still null after the report if reportError returns, so callers must check it.
    return layer;
}

// Out is emptied first, so a failed search never leaves an earlier element in it.
bool fill(bool found, const KControlPtr& C, KInteractiveElementPtr& Out)
{
    Out.releaseObject();
    if (found)
        Out.setObject(C.getObjectPointer());
    return found;
}

}

void KWindowControlSupport::addControl(KWindow& W, KInteractiveElement& Control)
{
    auto* control = dynamic_cast<KControl*>(&Control);
    if (KControlsLayer* layer = controlsLayerOf(W); layer && control) {
        // The control joins the layer before it is fitted into an open dialog.
        layer->addControl(*control);
        // A control added to an open dialog finds its room at once.
        if (W.isOpen() && dynamic_cast<KDialog*>(&W))
            KControlFitting::fitAdded(W, *control);
    }
}

void KWindowControlSupport::removeControl(KWindow& W, KInteractiveElement& Control)
{
    auto* control = dynamic_cast<KControl*>(&Control);
    if (KControlsLayer* layer = controlsLayerOf(W); layer && control)
        layer->removeControl(*control);
}

void KWindowControlSupport::bringControlToFront(KWindow& W, KInteractiveElement& Control)
{
    auto* control = dynamic_cast<KControl*>(&Control);
    if (KControlsLayer* layer = controlsLayerOf(W); layer && control)
        layer->bringControlToFront(*control);
}

bool KWindowControlSupport::containsControl(const KWindow& W, const KInteractiveElement& Control)
{
    const auto* control = dynamic_cast<const KControl*>(&Control);
    KControlsLayer* layer = controlsLayerOf(W);
    // False for an absent layer, an element that is no control, or a control the layer does not
    // hold.
    return layer && control && layer->containsControl(*control);
}

bool KWindowControlSupport::findControl(const KWindow& W, const KGraphicPoint& P, KInteractiveElementPtr& Out)
{
    KControlsLayer* layer = controlsLayerOf(W);
    KControlPtr found;
    // The search fills found while the first argument is worked out. fill takes found by reference
    // and reads it only afterwards, so the order of the arguments does not matter.
    return fill(layer && layer->findControlAt(P, found), found, Out);
}

bool KWindowControlSupport::findControl(const KWindow& W, int32_t ID, KInteractiveElementPtr& Out)
{
    KControlsLayer* layer = controlsLayerOf(W);
    KControlPtr found;
    return fill(layer && layer->findControl(ID, found), found, Out);
}

KInteractiveElement& KWindowControlSupport::getControl(const KWindow& W, const KGraphicPoint& P)
{
    if (KControlsLayer* layer = requiredLayerOf(W))
        return layer->getControl(P);
    // A reference must refer to something, so the caller gets a placeholder instead of a control.
    return placeholderOf<KControl>();
}

KInteractiveElement& KWindowControlSupport::getControl(const KWindow& W, int32_t ID)
{
    if (KControlsLayer* layer = requiredLayerOf(W))
        return layer->getControl(ID);
    return placeholderOf<KControl>();
}

KBag& KWindowControlSupport::getControls(const KWindow& W)
{
    if (KControlsLayer* layer = requiredLayerOf(W))
        return layer->getControls();
    // Not the window's own bag: what is put in here reaches no layer.
    return placeholderOf<KBag>();
}

platform::WindowHandle KWindowControlSupport::getNativeWindow(const KInteractiveElement& Control)
{
    auto* C = dynamic_cast<const KControl*>(&Control);
    // Null for an element that is no control.
    return C ? getControlHWNDWin32(*C) : nullptr;
}

void installWindowControls()
{
    // Static because KWindow is given its address, which must stay good after this call. Calling
    // again installs the same object.
    static KWindowControlSupport support;
    KWindow::setWindowControls(&support);
}
