/*
 * Keeps the state behind an element's look and turns mouse calls into action events. Flags record
 * what is true of the element, and the draw state is worked out from them, so most changes set a
 * flag first and then call setDrawState, which asks for a redraw only on a real change. Redraw
 * requests climb from element to parent to layer. A press runs from mouseDown to mouseUp, with
 * mouseInside and mouseLeft in between deciding whether the release counts as inside.
 */
#include "ui/KInteractiveElement.h"

#include "core/KPlaceholder.h"
#include "kernel/KActionEvent.h"
#include "kernel/KCursorManager.h"
#include "kernel/KEventQueue.h"
#include "kernel/KKeyEvent.h"
#include "ui/KLayer.h"

K_DEFINE_CLASS(KInteractiveElement)

KInteractiveElement::KInteractiveElement()
    : stateFlags(InitialFlags)
    , actionKinds(8)
{
    // A new element wants all four kinds, 1 to 4. Repeated is among them, so a press also starts
    // the mouse repeat unless that kind is taken out.
    for (uint32_t kind = PressStarted; kind <= PressEnded; ++kind)
        actionKinds.add(kind);
}

// A copy takes the values, not the holders: it is in no layer yet.
KInteractiveElement::KInteractiveElement(const KInteractiveElement& other)
    : KThing(other)
    , name(other.name)
    , position(other.position)
    , size(other.size)
    , drawState(other.drawState)
    , ID(other.ID)
    , stateFlags(other.stateFlags)
    , actionKinds(other.actionKinds)
{
}

KInteractiveElement::~KInteractiveElement() = default;

// Only key events go further; any other event is answered with false.
bool KInteractiveElement::handleEvent(KEvent& event)
{
    if (auto* key = dynamic_cast<KKeyEvent*>(&event))
        return interceptKey(*key);
    return false;
}

void KInteractiveElement::setLayer(KLayer* L) { layer.replaceNativePtr(L); }

void KInteractiveElement::resetLayer() { layer.resetNativePtr(); }

void KInteractiveElement::setParent(KInteractiveElement* P) { parent.replaceNativePtr(P); }

void KInteractiveElement::resetParent() { parent.resetNativePtr(); }

void KInteractiveElement::setDrawState(int32_t state)
{
    // An unchanged state must not cause a redraw; the mouse hooks set the same state again and
    // again.
    if (drawState == state)
        return;
    drawState = state;
    if (stateFlags.isSet(RedrawOnStateFlag))
        invalidateRect(KWideRectangle(0, 0, size.getWidth(), size.getHeight()));
}

void KInteractiveElement::enable(bool B)
{
    if (!B) {
        disable();
        return;
    }
    // The flag changes even while the element is hidden, but the draw state stays Hidden; show
    // later picks Normal or Disabled from the flag.
    stateFlags.set(EnabledFlag);
    if (isVisible())
        setDrawState(Normal);
}

void KInteractiveElement::disable()
{
    stateFlags.reset(EnabledFlag);
    if (isVisible())
        setDrawState(Disabled);
}

void KInteractiveElement::show(bool B)
{
    if (!B) {
        hide();
        return;
    }
    stateFlags.set(VisibleFlag);
    setDrawState(isEnabled() ? Normal : Disabled);
}

void KInteractiveElement::hide()
{
    stateFlags.reset(VisibleFlag);
    setDrawState(Hidden);
}

void KInteractiveElement::select(bool B)
{
    // A disabled element keeps its selection as it is: neither select nor deselect changes it
    // until it is enabled again.
    if (isSelected() == B || !isEnabled())
        return;
    if (!B) {
        deselect();
        return;
    }
    stateFlags.set(SelectedFlag);
    if (stateFlags.isSet(RedrawOnSelectionFlag))
        invalidate();
}

void KInteractiveElement::deselect()
{
    if (!isSelected() || !isEnabled())
        return;
    stateFlags.reset(SelectedFlag);
    if (stateFlags.isSet(RedrawOnSelectionFlag))
        invalidate();
}

void KInteractiveElement::activate(bool B)
{
    if (isActive() == B)
        return;
    if (!B) {
        deactivate();
        return;
    }
    stateFlags.set(ActiveFlag);
    if (isEnabled())
        setDrawState(Normal);
}

// Inactive has no draw state of its own. With the flag cleared, mouseDown refuses the press, and
// mouseInside and mouseLeft leave the look alone.
void KInteractiveElement::deactivate()
{
    if (!isActive())
        return;
    stateFlags.reset(ActiveFlag);
    if (isEnabled())
        setDrawState(Normal);
}

// Updates do not nest: one endUpdate ends them however many times beginUpdate was called.
void KInteractiveElement::beginUpdate()
{
    if (!isUpdating())
        stateFlags.set(UpdatingFlag);
}

void KInteractiveElement::endUpdate()
{
    if (isUpdating())
        stateFlags.reset(UpdatingFlag);
}

// Goes by position and size alone, so a hidden or disabled element still contains its points.
bool KInteractiveElement::containsPoint(const KWidePoint& point) const
{
    return KWideRectangle(position.getX(), position.getY(), size.getWidth(), size.getHeight())
        .contains(point);
}

bool KInteractiveElement::handleAction(KActionEvent&) { return false; }

bool KInteractiveElement::interceptKey(KKeyEvent&) { return false; }

bool KInteractiveElement::handleKeyEvent(KKeyEvent&) { return false; }

bool KInteractiveElement::handleFocusIn(KKeyEvent&) { return false; }

bool KInteractiveElement::handleFocusOut(KKeyEvent&) { return false; }

void KInteractiveElement::mouseInside(const KWidePoint& point, bool inside)
{
    if (!inside) {
        mouseLeft(point);
        return;
    }
    // Recorded before the checks, because mouseUp relies on it even if the element could not react
    // at this moment.
    stateFlags.set(MouseInsideFlag);
    if (!isVisible() || !isEnabled() || !isActive())
        return;
    // Coming back during a press restores the pressed look. With KeepsPressedStateFlag mouseLeft
    // never took it away, so nothing needs restoring.
    if (stateFlags.isSet(PressedFlag)) {
        if (!stateFlags.isSet(KeepsPressedStateFlag) && stateFlags.isSet(ShowsPressedFlag))
            setDrawState(Pressed);
    } else if (stateFlags.isSet(ShowsRolloverFlag)) {
        setDrawState(Rollover);
    }
}

void KInteractiveElement::mouseLeft(const KWidePoint&)
{
    stateFlags.reset(MouseInsideFlag);
    if (!isVisible() || !isEnabled() || !isActive())
        return;
    // PressedFlag stays set after the mouse leaves, whichever way this goes; only mouseUp ends the
    // press.
    if (stateFlags.isSet(PressedFlag) && stateFlags.isSet(KeepsPressedStateFlag))
        return;
    setDrawState(Normal);
}

bool KInteractiveElement::mouseDown(const KWidePoint&, KMouseEvent&)
{
    if (!isVisible() || !isActive() || !isEnabled())
        return false;
    setDrawState(stateFlags.isSet(ShowsPressedFlag) ? Pressed : Normal);
    stateFlags.set(PressedFlag);
    if (wantsAction(PressStarted))
        postAction(PressStarted);
    if (wantsAction(Repeated) && KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().startMouseRepeat();
    return true;
}

void KInteractiveElement::mouseDragged(const KWidePoint&)
{
    if (wantsAction(Dragged))
        postAction(Dragged);
}

void KInteractiveElement::mouseStillDown(const KWidePoint&)
{
    if (wantsAction(Repeated))
        postAction(Repeated);
}

void KInteractiveElement::mouseMoved(const KWidePoint&) { }

void KInteractiveElement::mouseUp(const KWidePoint&)
{
    stateFlags.reset(PressedFlag);
    // This flag comes from mouseInside, not from the press, so a release fires as inside only if
    // the layer reported the mouse entering.
    if (stateFlags.isSet(MouseInsideFlag)) {
        setDrawState(stateFlags.isSet(ShowsRolloverFlag) ? Rollover : Normal);
        if (wantsAction(PressEnded))
            postAction(PressEnded);
    } else {
        setDrawState(Normal);
        // An element that follows dragging also learns of a release
        // outside it; a plain button does not fire.
        if (wantsAction(Dragged) && wantsAction(PressEnded))
            postAction(PressEnded);
    }
    // The set is read afresh here, so Repeated must stay in it from press to release for the
    // repeat to be stopped.
    if (wantsAction(Repeated) && KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().stopMouseRepeat();
}

void KInteractiveElement::invalidateRect(const KWideRectangle& rect)
{
    // Each level adds its own position. A rectangle (0, 0, 30, 40) in a child at (5, 6) reaches
    // the parent as (5, 6, 30, 40), and a parent at (100, 50) passes on (105, 56, 30, 40). With
    // neither parent nor layer the request is dropped.
    KWideRectangle moved(
        rect.getX() + position.getX(), rect.getY() + position.getY(), rect.getWidth(), rect.getHeight());
    if (KInteractiveElement* P = getParentPointer())
        P->invalidateRect(moved);
    else if (KLayer* L = getLayerPointer())
        L->invalidateRect(moved);
}

void KInteractiveElement::invalidate()
{
    // The position is already in this rectangle, so it goes straight to the holder; the element's
    // own invalidateRect would add the position twice.
    KWideRectangle own(position.getX(), position.getY(), size.getWidth(), size.getHeight());
    if (KInteractiveElement* P = getParentPointer())
        P->invalidateRect(own);
    else if (KLayer* L = getLayerPointer())
        L->invalidateRect(own);
}

KLayer& KInteractiveElement::getLayer() const
{
    if (KLayer* L = getLayerPointer())
        return *L;
    layer.getNativePtr(); // reports the missing layer
    return placeholderOf<KLayer>();
}

bool KInteractiveElement::getLayer(KLayerPtr& P) const
{
    P.releaseObject();
    KLayer* L = getLayerPointer();
    if (!L)
        return false;
    P.setObject(L);
    return true;
}

KLayer* KInteractiveElement::getLayerPointer() const
{
    KThing* object = nullptr;
    layer.isValid(&object);
    // The cast is unchecked and relies on setLayer being the way the pointer is filled; a null
    // stays null.
    return static_cast<KLayer*>(static_cast<KInteractiveElement*>(object));
}

KInteractiveElement& KInteractiveElement::getParent() const
{
    if (KInteractiveElement* P = getParentPointer())
        return *P;
    parent.getNativePtr(); // reports the missing parent
    return placeholderOf<KInteractiveElement>();
}

bool KInteractiveElement::getParent(KInteractiveElementPtr& P) const
{
    P.releaseObject();
    KInteractiveElement* E = getParentPointer();
    if (!E)
        return false;
    P.setObject(E);
    return true;
}

KInteractiveElement* KInteractiveElement::getParentPointer() const
{
    KThing* object = nullptr;
    parent.isValid(&object);
    return static_cast<KInteractiveElement*>(object);
}

// The event is handed over to postEvent and must not be deleted or used here afterwards.
void KInteractiveElement::postAction(uint32_t kind)
{
    auto* event = new KActionEvent();
    event->setType(static_cast<int32_t>(kind));
    event->setTarget(*this);
    postEvent(*event);
}
