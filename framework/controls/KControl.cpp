/*
 * Ties a tree of controls to native child windows and turns native messages into mouse, key and
 * control action events. A native window can exist only while a parent window is found through the
 * chain of parent controls, so windows are created from the parent down when a control gets a
 * place, and destroyed from the children up when it loses it. Button messages are sent on as mouse
 * events; the mouse handlers keep the pressed flag and post the actions the control wants. Frames
 * are relative to the parent control, while mouse events carry window coordinates.
 */
#include "controls/KControl.h"

#include "controls/KControlActionEvent.h"
#include "controls/KControlsLayer.h"
#include "controls/KNativeControlWin32.h"
#include "core/KError.h"
#include "core/KPlaceholder.h"
#include "kernel/KCursorManager.h"
#include "kernel/KEventQueue.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeEvent.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KMessageTranslationWin32.h"
#include "kernel/win32/KMouseTrackingWin32.h"
#include "platform/GraphicDevice.h"
#include "platform/Messages.h"
#include "platform/NativeControls.h"
#include "platform/SystemColors.h"
#include "platform/Window.h"

#include <algorithm>
#include <string>

K_DEFINE_CLASS(KControl)

namespace {

// Not among the platform's message numbers yet.
constexpr uint32_t kRightButtonDoubleClick = 0x0206;

// The two clip styles keep a window from painting over its siblings and over its own child
// windows, which matters because controls nest.
constexpr uint32_t kChildStyle = platform::WS_CHILD | platform::WS_CLIPSIBLINGS | platform::WS_CLIPCHILDREN;

// One drawer shared by all controls; while it is null, WM_PAINT adds no drag decoration.
KControl::DragDecorationDrawer dragDecorationDrawer = nullptr;

KControl& childAt(const KBag& children, int32_t position)
{
    return static_cast<KControl&>(children.getAt(position));
}

}

void KControl::setDragDecorationDrawer(DragDecorationDrawer drawer) { dragDecorationDrawer = drawer; }

KControl::KControl()
{
    // No native window exists yet, so this only stores the frame.
    setFrame(KGraphicRectangle(5, 5, 16, 16));
    for (KGraphicSize& S : standardSizes)
        S.set(16, 16);
    getFlags().set(FocusableFlag);
    getActionKinds().removeAll();
    getActionKinds().add(PressStarted);
    getActionKinds().add(PressEnded);
}

KControl::~KControl()
{
    // The children's native windows go while this one still stands, then the children are
    // detached, and this control's own window goes last.
    destroyChildNativeControls();
    removeAllChildren();
    KControl::destroyNativeControl();
}

// --- element operations ----------------------------------------------------

void KControl::setLayer(KLayer* layer)
{
    // Each child's setLayer passes the layer on, so the whole subtree ends up with the same one.
    KInteractiveElement::setLayer(layer);
    for (int32_t i = 0; i < children.getSize(); ++i)
        childAt(children, i).setLayer(layer);
}

void KControl::resetLayer()
{
    for (int32_t i = 0; i < children.getSize(); ++i)
        childAt(children, i).resetLayer();
    KInteractiveElement::resetLayer();
}

void KControl::setDrawState(int32_t state)
{
    if (state == getState())
        return;
    // A change to Pressed takes the keyboard focus. A repeated Pressed has already returned above
    // and does not ask for it again.
    if (state == Pressed && isFocusable() && hasParentWindow() && hasKeyboardManager())
        getKeyboardManager().setFocusElement(*this);
    KInteractiveElement::setDrawState(state);
}

void KControl::enable(bool B)
{
    if (!B) {
        disable();
        return;
    }
    // An enabled control returns before it reaches its children, so a child disabled on its own
    // stays disabled. Enabling a disabled parent, however, enables the whole subtree, including
    // children that were disabled separately.
    if (isEnabled())
        return;
    KInteractiveElement::enable(true);
    if (platform::WindowHandle h = getNativeWindowHandle())
        platform::enableWindow(h, true);
    draw();
    for (int32_t i = 0; i < children.getSize(); ++i)
        childAt(children, i).enable(true);
}

void KControl::disable()
{
    if (!isEnabled())
        return;
    KInteractiveElement::disable();
    if (platform::WindowHandle h = getNativeWindowHandle())
        platform::enableWindow(h, false);
    draw();
    for (int32_t i = 0; i < children.getSize(); ++i)
        childAt(children, i).disable();
}

void KControl::show(bool B)
{
    if (!B) {
        hide();
        return;
    }
    // There is no early return for a visible control: the call passes on to the children each
    // time, and shows those hidden on their own as well.
    KInteractiveElement::show(true);
    if (platform::WindowHandle h = getNativeWindowHandle())
        platform::showWindow(h, platform::SW_SHOW);
    for (int32_t i = 0; i < children.getSize(); ++i)
        childAt(children, i).show(true);
}

void KControl::hide()
{
    KInteractiveElement::hide();
    if (platform::WindowHandle h = getNativeWindowHandle())
        platform::showWindow(h, platform::SW_HIDE);
    for (int32_t i = 0; i < children.getSize(); ++i)
        childAt(children, i).hide();
}

void KControl::deactivate() { knsAlert("void KControl::deactivate()", "Controls cannot be deactivated"); }

bool KControl::handleKeyEvent(KKeyEvent&) { return false; }

bool KControl::handleFocusIn(KKeyEvent& event)
{
    // Gaining the focus changes only the look here, so the control is repainted, and only when the
    // event names this very control.
    if (isFocusable() && event.hasElement() && &event.getElement() == this && hasNativeControl())
        invalidateControlWin32(*this);
    return false;
}

bool KControl::handleFocusOut(KKeyEvent& event)
{
    if (isFocusable() && event.hasElement() && &event.getElement() == this)
        invalidateControlWin32(*this);
    return false;
}

void KControl::mouseDragged(const KWidePoint&)
{
    if (wantsAction(Dragged))
        postControlAction(Dragged);
}

void KControl::invalidateRect(const KWideRectangle&) { invalidateControlWin32(*this); }

void KControl::invalidate() { draw(); }

// --- the tree ----------------------------------------------------------------

void KControl::setParentControl(KControl& parent)
{
    // A control hangs either from a parent control or from a window, so both former ties are cut
    // first, together with the native windows made under them.
    resetParentControl();
    resetWindow();
    parentControl.setNativePtr(parent);
    // If the parent is not in a window yet, nothing is created now; the parent's
    // createChildNativeControls reaches this control once it is.
    if (hasParentWindow()) {
        createNativeControl();
        createChildNativeControls();
    }
}

void KControl::resetParentControl()
{
    if (!hasParentControl())
        return;
    destroyChildNativeControls();
    destroyNativeControl();
    parentControl.resetNativePtr();
}

void KControl::setDragObject(KInteractiveElement& D) { dragObject.setNativePtr(D); }

void KControl::resetDragObject() { dragObject.resetNativePtr(); }

void KControl::setWindow(KWindow& W)
{
    // The same window again cuts no ties, which would destroy and rebuild the native windows for
    // nothing.
    if (!(window == &W)) {
        resetParentControl();
        resetWindow();
        window.setNativePtr(W);
    }
    // Also reached with an unchanged window, so a control whose native window could not be made
    // earlier gets another try.
    if (!hasNativeControl()) {
        createNativeControl();
        createChildNativeControls();
    }
}

void KControl::resetWindow()
{
    if (!hasParentWindow())
        return;
    destroyChildNativeControls();
    destroyNativeControl();
    window.resetNativePtr();
}

KControl& KControl::getParentControl() const
{
    KThing* parent = nullptr;
    if (!parentControl.isValid(&parent)) {
        reportError(18, "KControl& KControl::getParentControl() const");
        // The result is a reference and has to refer to something, so a placeholder follows the
        // error. The overload with a pointer argument answers false instead and reports nothing.
        return placeholderOf<KControl>();
    }
    return static_cast<KControl&>(*parent);
}

bool KControl::getParentControl(KControlPtr& P) const
{
    P.releaseObject();
    KThing* parent = nullptr;
    if (!parentControl.isValid(&parent))
        return false;
    P.setObject(*static_cast<KControl*>(parent));
    return true;
}

KInteractiveElement& KControl::getDragObject() const
{
    KThing* D = nullptr;
    if (!dragObject.isValid(&D)) {
        reportError(18, "KDragObject& KControl::getDragObject() const");
        return placeholderOf<KInteractiveElement>();
    }
    return static_cast<KInteractiveElement&>(*D);
}

bool KControl::getDragObject(KInteractiveElementPtr& P) const
{
    P.releaseObject();
    KThing* D = nullptr;
    if (!dragObject.isValid(&D))
        return false;
    P.setObject(*static_cast<KInteractiveElement*>(D));
    return true;
}

bool KControl::getParentWindow(KWindowPtr& P) const
{
    P.releaseObject();
    KWindow* W = findParentWindow();
    if (!W)
        return false;
    P.setObject(*W);
    return true;
}

KWindow* KControl::findParentWindow() const
{
    // The search climbs the parent controls to the topmost one, whose own window pointer answers.
    // A window pointer of a control that has a parent is not looked at.
    KThing* parent = nullptr;
    if (parentControl.isValid(&parent))
        return static_cast<KControl*>(parent)->findParentWindow();
    KThing* own = nullptr;
    return window.isValid(&own) ? static_cast<KWindow*>(own) : nullptr;
}

bool KControl::hasParentWindow() const { return findParentWindow() != nullptr; }

KWindow& KControl::getParentWindow() const
{
    KWindowPtr P;
    if (!getParentWindow(P)) {
        reportError(18, "KWindow& KControl::getParentWindow() const");
        return placeholderOf<KWindow>();
    }
    return static_cast<KWindow&>(P.getObject());
}

void KControl::leaveParentOrLayer()
{
    // A control has one place: the former parent or layer would otherwise
    // keep it and later take it apart.
    KControlPtr former;
    if (getParentControl(former))
        static_cast<KControl&>(former.getObject()).removeChild(*this);
    else if (auto* layer = dynamic_cast<KControlsLayer*>(getLayerPointer()))
        layer->removeControl(*this);
}

void KControl::addChild(KControl& child)
{
    // A control that holds this one would make the tree a loop.
    if (children.has(child) || &child == this || child.containsDescendant(*this))
        return;
    // Leaving the former parent or layer may drop the last reference to the child before this list
    // takes it.
    KControlPtr hold(child);
    child.leaveParentOrLayer();
    children.append(child);
    // The child takes over a disabled or hidden state, but is not enabled or shown by a parent
    // that is. This comes before setParentControl, because the native window made there is built
    // from these states.
    if (!isEnabled())
        child.disable();
    if (!isVisible())
        child.hide();
    child.setParentControl(*this);
    if (KLayer* L = getLayerPointer())
        child.setLayer(L);
}

bool KControl::removeChild(KControl& child)
{
    if (!children.has(child))
        return false;
    KControlPtr hold(child);
    // Takes down the native windows of the child's whole subtree as well; they are made anew when
    // the child gets another place.
    child.resetParentControl();
    child.resetLayer();
    children.remove(child);
    return true;
}

void KControl::removeAllChildren()
{
    while (!children.isEmpty())
        removeChild(childAt(children, 0));
}

void KControl::bringChildToFront(KControl& child)
{
    int32_t position = 0;
    if (children.getSize() < 2 || !children.has(child, &position))
        return;
    // A swap, not a shift: bringing a to the front of [a, b, c] gives [c, b, a], so the former
    // front child takes the old position.
    children.swap(position, children.getSize() - 1);
}

bool KControl::containsDescendant(const KControl& control) const
{
    // Depth first through the whole subtree. The control itself does not count as its own
    // descendant, which is why addChild tests for that case separately.
    for (int32_t i = 0; i < children.getSize(); ++i) {
        const KControl& child = childAt(children, i);
        if (&child == &control || child.containsDescendant(control))
            return true;
    }
    return false;
}

bool KControl::findChildAt(const KGraphicPoint& P, KControlPtr& out) const
{
    // P is in this control's coordinates. The last child is on top and is asked first; a hidden
    // child is skipped with everything inside it, while a disabled one can be found.
    for (int32_t i = children.getSize() - 1; i >= 0; --i) {
        KControl& child = childAt(children, i);
        if (!child.isVisible() || !child.getFrame().contains(P))
            continue;
        // Set before going deeper: if nothing inside the child is hit, the inner call leaves out
        // alone and the child itself is the answer.
        out.setObject(child);
        if (child.hasChildren()) {
            // Children's frames are relative to their parent, so a child at (20, 10) asked about
            // (25, 30) searches its own children at (5, 20).
            KGraphicPoint inner(static_cast<int16_t>(P.getX() - child.getLeft()),
                static_cast<int16_t>(P.getY() - child.getTop()));
            child.findChildAt(inner, out);
        }
        return true;
    }
    return false;
}

bool KControl::hasChildAt(const KGraphicPoint& P) const
{
    KControlPtr out;
    return findChildAt(P, out);
}

KControl& KControl::getChild(const KGraphicPoint& P) const
{
    KControlPtr out;
    if (!findChildAt(P, out)) {
        reportError(18, "KControl& KControl::getChild(KGraphicPoint& P) const");
        return placeholderOf<KControl>();
    }
    // The tree holds the child; the answer stays valid after out goes.
    return static_cast<KControl&>(out.getObject());
}

bool KControl::findChildWithID(int32_t ID, KControlPtr& out) const
{
    // The last child comes first, and each child is tested before its own subtree. With duplicate
    // IDs the later sibling's branch therefore wins, and a parent wins over its descendants.
    for (int32_t i = children.getSize() - 1; i >= 0; --i) {
        KControl& child = childAt(children, i);
        if (child.getID() == ID) {
            out.setObject(child);
            return true;
        }
        if (child.findChildWithID(ID, out))
            return true;
    }
    return false;
}

bool KControl::hasChildWithID(int32_t ID) const
{
    KControlPtr out;
    return findChildWithID(ID, out);
}

KControl& KControl::getChild(int32_t ID) const
{
    KControlPtr out;
    if (!findChildWithID(ID, out)) {
        reportError(18, "KControl& KControl::getChild(long ID) const");
        return placeholderOf<KControl>();
    }
    return static_cast<KControl&>(out.getObject());
}

// --- geometry ------------------------------------------------------------------

KGraphicSize KControl::getStandardSize(int32_t kind) const
{
    // Kinds 1 to 3 are stored sizes. Kind 0 is the largest width and the largest height taken
    // separately: 100 x 16, 80 x 24 and 16 x 16 give 100 x 24, which need not equal a stored size.
    // Other kinds give 0 x 0.
    if (kind >= 1 && kind <= 3)
        return standardSizes[kind - 1];
    if (kind != 0)
        return KGraphicSize(0, 0);
    int16_t width = 0;
    int16_t height = 0;
    for (const KGraphicSize& S : standardSizes) {
        width = std::max(width, S.getWidth());
        height = std::max(height, S.getHeight());
    }
    return KGraphicSize(width, height);
}

void KControl::setStandardSize(int32_t kind, const KGraphicSize& size)
{
    // Kind 0 is derived from the others and cannot be set; it is ignored like other kinds outside
    // 1 to 3.
    if (kind >= 1 && kind <= 3)
        standardSizes[kind - 1] = size;
}

KGraphicRectangle KControl::getFrame() const
{
    // The element keeps wide values and the frame narrows them to 16 bits, so positions and sizes
    // have to stay between -32768 and 32767 to come back unchanged.
    const KWidePoint& P = KInteractiveElement::getPosition();
    const KWideSize& S = KInteractiveElement::getSize();
    return KGraphicRectangle(static_cast<int16_t>(P.getX()), static_cast<int16_t>(P.getY()),
        static_cast<int16_t>(S.getWidth()), static_cast<int16_t>(S.getHeight()));
}

void KControl::setFrame(const KGraphicRectangle& R)
{
    // The size and position setters below end here, which keeps the element's values, frameChanged
    // and the native window in step. The base class versions are named outright, because
    // KControl's own setPosition and setSize lead back to setFrame.
    KInteractiveElement::setPosition(KWidePoint(R.getX(), R.getY()));
    KInteractiveElement::setSize(KWideSize(R.getWidth(), R.getHeight()));
    frameChanged();
    if (platform::WindowHandle h = getNativeWindowHandle()) {
        // The native window lies in the nearest ancestor that has one, which
        // need not be the parent control.
        int32_t x = 0, y = 0, width = 0, height = 0;
        getNativeParentWin32(*this, x, y, width, height);
        platform::moveWindow(h, x, y, width, height, true);
        invalidateControlWin32(*this);
    }
}

KGraphicSize KControl::getSize() const { return getFrame().getSize(); }

void KControl::setSize(const KGraphicSize& S)
{
    // Starts from the whole current frame, so the position is kept when only the size changes.
    KGraphicRectangle R = getFrame();
    R.setSize(S);
    setFrame(R);
}

KGraphicPoint KControl::getPosition() const { return getFrame().getOrigin(); }

void KControl::setPosition(const KGraphicPoint& P)
{
    KGraphicRectangle R = getFrame();
    R.setOrigin(P);
    setFrame(R);
}

int16_t KControl::getLeft() const { return getFrame().getX(); }
int16_t KControl::getTop() const { return getFrame().getY(); }
int16_t KControl::getWidth() const { return getFrame().getWidth(); }
int16_t KControl::getHeight() const { return getFrame().getHeight(); }
void KControl::setLeft(int16_t L) { setPosition(KGraphicPoint(L, getTop())); }
void KControl::setTop(int16_t T) { setPosition(KGraphicPoint(getLeft(), T)); }
void KControl::setWidth(int16_t W) { setSize(KGraphicSize(W, getHeight())); }
void KControl::setHeight(int16_t H) { setSize(KGraphicSize(getWidth(), H)); }

int32_t KControl::getFittingWidth() const
{
    const platform::WindowHandle h = getNativeWindowHandle();
    // 0 without a native window, so that fitText then leaves the width alone.
    return h ? platform::nativeControlFittingWidth(h) : 0;
}

void KControl::fitText()
{
    const int32_t needed = getFittingWidth();
    // Only widens: at width 100 a need of 130 sets 130, while a need of 80 changes nothing. The
    // limit keeps the value within the 16 bits of a width.
    if (needed > getWidth())
        setWidth(static_cast<int16_t>(std::min<int32_t>(needed, INT16_MAX)));
}

KGraphicRectangle KControl::getWindowFrame() const
{
    KGraphicRectangle R = getFrame();
    KThing* parent = nullptr;
    // Adds up the positions of the chain of parents and keeps the control's own size. A control at
    // (5, 5) in a parent at (20, 30) that has no parent itself lies at (25, 35).
    if (parentControl.isValid(&parent)) {
        KGraphicRectangle outer = static_cast<KControl*>(parent)->getWindowFrame();
        R.offset(outer.getX(), outer.getY());
    }
    return R;
}

// Placements go in threes: 0 to 2 left of other, 3 to 5 right, 6 to 8 above, 9 to 11 below; within
// each three the near edges line up, then the centres, then the far edges. With other at (100, 50,
// 80, 20), an own size of 40 x 10 and gap 5, placement 0 gives (55, 50), 4 gives (185, 55) and 11
// gives (140, 75). Both frames are read as relative to the same parent.
void KControl::placeRelativeTo(const KControl& other, int32_t placement, int16_t gap)
{
    const KGraphicRectangle R = other.getFrame();
    const KGraphicSize S = getSize();
    // Widened to 32 bits, so the sums below are worked out in full and narrowed only once, at the
    // end.
    const int32_t rx = R.getX(), ry = R.getY(), rw = R.getWidth(), rh = R.getHeight();
    const int32_t sw = S.getWidth(), sh = S.getHeight();
    int32_t left = 0;
    int32_t top = 0;
    switch (placement) {
    case 0:
        left = rx - sw - gap;
        top = ry;
        break;
    case 1:
        left = rx - sw - gap;
        // Negative when this control is the taller one: heights of 20 and 30 give -5, so it sticks
        // out equally above and below.
        top = ry + (rh - sh) / 2;
        break;
    case 2:
        left = rx - sw - gap;
        top = ry + rh - sh;
        break;
    case 3:
        left = rx + rw + gap;
        top = ry;
        break;
    case 4:
        left = rx + rw + gap;
        top = ry + (rh - sh) / 2;
        break;
    case 5:
        left = rx + rw + gap;
        top = ry + rh - sh;
        break;
    case 6:
        left = rx;
        top = ry - sh - gap;
        break;
    case 7:
        left = rx + (rw - sw) / 2;
        top = ry - sh - gap;
        break;
    case 8:
        left = rx + rw - sw;
        top = ry - sh - gap;
        break;
    case 9:
        left = rx;
        top = ry + rh + gap;
        break;
    case 10:
        left = rx + (rw - sw) / 2;
        top = ry + rh + gap;
        break;
    case 11:
        left = rx + rw - sw;
        top = ry + rh + gap;
        break;
    // An unknown placement leaves left and top at 0, so the control moves to its parent's origin.
    default:
        break;
    }
    setPosition(KGraphicPoint(static_cast<int16_t>(left), static_cast<int16_t>(top)));
}

// --- press tracking --------------------------------------------------------------

KGraphicPoint KControl::toControlPoint(const KWidePoint& windowPoint) const
{
    // The reverse of getWindowFrame's sum: with the control at (25, 35) in the window, the window
    // point (30, 40) becomes (5, 5).
    const KGraphicRectangle R = getWindowFrame();
    return KGraphicPoint(static_cast<int16_t>(windowPoint.getX() - R.getX()),
        static_cast<int16_t>(windowPoint.getY() - R.getY()));
}

void KControl::beginPress(const KGraphicPoint&)
{
    // The flag, not the draw state, tells the other mouse handlers that a press is on. A control
    // without ShowsPressedFlag stays Normal to the eye and still counts as pressed.
    if (isEnabled()) {
        setDrawState(getFlags().isSet(ShowsPressedFlag) ? Pressed : Normal);
        getFlags().set(PressedFlag);
    }
    if (wantsAction(PressStarted))
        postControlAction(PressStarted);
    // The cursor manager's repeat is started only for controls that want the Repeated action;
    // endPress stops it under the same condition.
    if (wantsAction(Repeated) && KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().startMouseRepeat();
}

void KControl::repeatPress()
{
    if (wantsAction(Repeated))
        postControlAction(Repeated);
}

void KControl::endPress()
{
    // Cleared before anything else, so that a further mouseUp does not end the same press twice.
    getFlags().reset(PressedFlag);
    if (getFlags().isSet(MouseInsideFlag)) {
        setDrawState(getFlags().isSet(ShowsRolloverFlag) ? Rollover : Normal);
        if (wantsAction(PressEnded))
            postControlAction(PressEnded);
    } else {
        setDrawState(Normal);
        // A release outside the control normally cancels the press without an action. A control
        // that wants Dragged still gets PressEnded, since it has to learn that the drag is over.
        if (wantsAction(Dragged) && wantsAction(PressEnded))
            postControlAction(PressEnded);
    }
    if (wantsAction(Repeated) && KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().stopMouseRepeat();
}

int32_t KControl::mouseDown(KMouseEvent& event)
{
    if (!isVisible() || !isEnabled())
        return 0;
    beginPress(toControlPoint(event.getPosition()));
    return 4;
}

int32_t KControl::mouseMove(KMouseEvent& event)
{
    // Movement counts as dragging only while a press begun here is on, and the point is handed
    // over in the control's own coordinates.
    if (getFlags().isSet(PressedFlag)) {
        const KGraphicPoint P = toControlPoint(event.getPosition());
        mouseDragged(KWidePoint(P.getX(), P.getY()));
    }
    return 0;
}

int32_t KControl::mouseStillDown(KMouseEvent&)
{
    if (getFlags().isSet(PressedFlag))
        repeatPress();
    return 0;
}

int32_t KControl::mouseUp(KMouseEvent&)
{
    // A release whose press did not begin in this control is ignored.
    if (getFlags().isSet(PressedFlag))
        endPress();
    return 0;
}

int32_t KControl::mouseEnter(KMouseEvent& event)
{
    // Only when this control is the target itself, so an event aimed at another element does not
    // change its inside state.
    if (event.hasTargetElement() && &event.getTargetElement() == this) {
        const KGraphicPoint P = toControlPoint(event.getPosition());
        mouseInside(KWidePoint(P.getX(), P.getY()), true);
    }
    return 0;
}

int32_t KControl::mouseLeave(KMouseEvent& event)
{
    if (event.hasTargetElement() && &event.getTargetElement() == this) {
        const KGraphicPoint P = toControlPoint(event.getPosition());
        mouseLeft(KWidePoint(P.getX(), P.getY()));
    }
    return 0;
}

bool KControl::doControlAction(KControlActionEvent&) { return false; }

void KControl::postControlAction(int32_t kind)
{
    auto* event = new KControlActionEvent();
    event->setControl(*this);
    event->setType(kind);
    postEvent(*event);
}

int32_t KControl::sendControlAction(int32_t kind)
{
    // The handler runs before sendEvent returns and may remove the control; this reference keeps
    // it alive until the result is back.
    KControlPtr self(*this);
    auto* event = new KControlActionEvent();
    event->setControl(*this);
    event->setType(kind);
    return static_cast<int32_t>(sendEvent(*event));
}

// --- the native window -------------------------------------------------------------

platform::WindowHandle KControl::getNativeWindowHandle() const
{
    return nativeControl ? nativeControl->window : nullptr;
}

bool KControl::createNativeWindow(const char* className, uint32_t classStyle, const KString& title)
{
    // An existing window counts as success, so createNativeControl can be called again without
    // making a second one.
    if (nativeControl)
        return true;
    platform::registerNativeControlClasses();
    int32_t x = 0, y = 0, width = 0, height = 0;
    // Fills in the frame as seen from the nearest ancestor with a native window. Without such an
    // ancestor nothing is created, and the call has to be repeated once there is one.
    platform::WindowHandle parent = getNativeParentWin32(*this, x, y, width, height);
    if (!parent)
        return false;
    platform::WindowCreation creation;
    creation.className = className;
    creation.title = title.getBytes();
    // States set before the window existed are carried over: visibility through the style, a
    // disabled state by the call on the finished window.
    creation.style = kChildStyle | (isVisible() ? platform::WS_VISIBLE : 0) | classStyle;
    creation.x = x;
    creation.y = y;
    creation.width = width;
    creation.height = height;
    creation.parent = parent;
    platform::WindowHandle h = platform::createWindow(creation);
    if (!h)
        return false;
    if (!isEnabled())
        platform::enableWindow(h, false);
    // From here on the record ties the window to this control, and its presence is what the other
    // methods test for.
    nativeControl = subclassControlWin32(h, *this);
    return nativeControl != nullptr;
}

void KControl::createNativeControl()
{
    if (!createNativeWindow("STATIC", 0, KString()))
        return;
    // A plain control leaves nothing to the native class: with these two flags WM_PAINT does its
    // own begin and end of painting and calls draw in between.
    nativeControl->nativeDraws = false;
    nativeControl->selfDraws = true;
    nativeControl->captureOnPress = true;
}

void KControl::destroyNativeControl()
{
    if (!nativeControl)
        return;
    NativeControlWin32* record = nativeControl;
    // Cleared before the record is given up, so that a message arriving during the teardown finds
    // a control without a native window.
    nativeControl = nullptr;
    unsubclassControlWin32(record);
}

void KControl::createChildNativeControls()
{
    for (int32_t i = 0; i < children.getSize(); ++i) {
        KControl& child = childAt(children, i);
        // The child before its own children, whose windows look for an ancestor to lie in. The
        // walk goes on even if the child gets no window, since a higher ancestor may serve.
        child.createNativeControl();
        child.createChildNativeControls();
    }
}

void KControl::destroyChildNativeControls()
{
    for (int32_t i = 0; i < children.getSize(); ++i) {
        KControl& child = childAt(children, i);
        // The reverse of the creation order: the deepest windows go first, before the ones they
        // lie in.
        child.destroyChildNativeControls();
        child.destroyNativeControl();
    }
}

// Empty here; setFrame calls it when the new frame is stored but the native window has not been
// moved yet.
void KControl::frameChanged() { }

void KControl::drawChildren() { }

void KControl::draw() { }

// Only asks for a repaint; for a control that draws itself, draw then runs from WM_PAINT.
void KControl::redraw() { invalidateControlWin32(*this); }

bool KControl::getDrawingDevice(KGraphicDevicePtr& device, KGraphicRectangle& rect)
{
    // A true answer has to be followed by releaseGraphicDevice, as in the WM_PAINT case. A false
    // one leaves device empty and rect untouched.
    device.releaseObject();
    KWindowPtr W;
    if (!getParentWindow(W) || !static_cast<KWindow&>(W.getObject()).hasNativeWindow() || !isVisible()
        || !hasNativeControl())
        return false;
    KGraphicDevice* D = getControlGraphicDeviceWin32(*this);
    if (!D)
        return false;
    device.setObject(*D);
    rect = getFrame();
    // The size stays but the position goes, because drawing is done in the control's own
    // coordinates.
    rect.setOrigin(0, 0);
    return true;
}

void KControl::releaseGraphicDevice(KGraphicDevicePtr& device)
{
    releaseControlGraphicDeviceWin32(*this);
    device.releaseObject();
}

void KControl::messagePointToWindow(
    platform::LParam lParam, KWidePoint& windowPoint, KWidePoint& screenPoint) const
{
    // The message gives the point in the native window's client area. It goes to the screen first
    // and from there into the parent window, so the control's depth in the tree does not matter.
    // Without a parent window, windowPoint stays equal to the screen point.
    platform::NativePoint P { platform::pointX(lParam), platform::pointY(lParam) };
    platform::clientToScreen(getNativeWindowHandle(), P);
    screenPoint = KWidePoint(P.x, P.y);
    KGraphicPoint local(static_cast<int16_t>(P.x), static_cast<int16_t>(P.y));
    KWindowPtr W;
    if (getParentWindow(W))
        static_cast<KWindow&>(W.getObject()).globalToLocal(local);
    windowPoint = KWidePoint(local.getX(), local.getY());
}

void KControl::sendMouseEvent(int32_t type, int32_t button, KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    KWindowPtr W;
    // A mouse event names its window, so without one nothing is sent.
    if (!record || !getParentWindow(W))
        return;
    KWidePoint windowPoint;
    KWidePoint screenPoint;
    messagePointToWindow(record->lParam, windowPoint, screenPoint);
    auto* mouse = new KMouseEvent();
    mouse->setType(type);
    mouse->setWindow(W.getObject());
    mouse->setGlobalPosition(screenPoint);
    mouse->setPosition(windowPoint);
    mouse->setButton(button);
    // True for the press itself only; a move with the button held also says false, and the
    // control's PressedFlag is what tells a drag.
    mouse->setButtonDown(type == KMouseEvent::ButtonDown);
    if (record->wParam & platform::MK_CONTROL)
        mouse->getModifiers().set(2);
    if (record->wParam & platform::MK_SHIFT)
        mouse->getModifiers().set(1);
    sendEvent(*mouse);
}

// Answers true when the message has been dealt with here and false when it has not. The branches
// set a result of 1 where the native default must not follow; for keys the answer is that of the
// translated event.
bool KControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    if (!record)
        return false;
    // Handlers run from the cases below may remove the control; the reference keeps it alive until
    // the switch is left.
    KControlPtr self(*this);
    switch (record->message) {
    case platform::WM_SETFOCUS:
        // A control that takes no focus ends the message here, before the keyboard manager hears
        // of it.
        if (!isFocusable()) {
            event.setResult(1);
            return true;
        }
        if (hasKeyboardManager()) {
            KKeyboardManager& keyboard = getKeyboardManager();
            // The manager is called only when another element holds the focus. If this control has
            // it already, or no element has it, nothing is passed on.
            if (keyboard.hasFocusElement() && &keyboard.getFocusElement() != this)
                keyboard.setFocusElement(*this);
        }
        return false;
    case platform::WM_PAINT: {
        NativeControlWin32* own = nativeControl;
        if (!own)
            return false;
        // When the native procedure draws, it begins and ends the painting itself. Otherwise this
        // has to happen here, because Windows keeps sending WM_PAINT until the update region is
        // validated.
        const bool paintsAlone = own->selfDraws && !own->nativeDraws;
        platform::PaintInfo paint;
        std::unique_ptr<platform::DeviceContext> context;
        if (paintsAlone) {
            platform::beginPaint(own->window, paint);
            context = platform::DeviceContext::createForWindow(own->window);
            own->drawingDC = context.get();
        }
        // With both flags set the native look comes first and draw then paints over it.
        if (own->nativeDraws)
            platform::callWindowProc(getOldWndProcWin32(own->window), own->window, record->message,
                record->wParam, record->lParam);
        if (own->selfDraws)
            draw();
        // Last, so that the decoration lies on top of whatever the control has drawn.
        if (hasDragObject() && dragDecorationDrawer) {
            KGraphicDevicePtr device;
            KGraphicRectangle rect;
            if (getDrawingDevice(device, rect)) {
                dragDecorationDrawer(getDragObject(), static_cast<KGraphicDevice&>(device.getObject()), rect);
                releaseGraphicDevice(device);
            }
        }
        // Drawing may have destroyed or replaced the native window, so the record is touched again
        // only if it is still the current one. The pointer is cleared before the context it refers
        // to is destroyed.
        if (paintsAlone && nativeControl == own) {
            own->drawingDC = nullptr;
            context.reset();
            platform::endPaint(own->window, paint);
        }
        // The old procedure has drawn already, or must not draw over us.
        event.setResult(1);
        return true;
    }
    case platform::WM_ERASEBKGND:
        // The background is filled only for controls that ask for it with the flag; the area
        // starts at 0, 0 because it is in client coordinates.
        if (getFlags().isSet(EraseBackgroundFlag) && nativeControl) {
            auto context = platform::DeviceContext::createForWindow(nativeControl->window);
            const KGraphicRectangle R = getFrame();
            platform::Rect area { 0, 0, R.getWidth(), R.getHeight() };
            context->fillRect(
                area, platform::Brush::solid(platform::getSystemColor(platform::kSysColorButtonFace)));
        }
        // Erased or deliberately left: the class background must not fill it.
        event.setResult(1);
        return true;
    case platform::WM_SETCURSOR:
        // While a drag object is set, the message ends here, so the native control does not put
        // its own cursor in place of the present one.
        if (!hasDragObject())
            return false;
        event.setResult(1);
        return true;
    case platform::WM_KEYDOWN:
    case platform::WM_CHAR: {
        KEvent* translated = translateNativeMessageWin32(*record);
        // A message without a translation is not handled here.
        if (!translated)
            return false;
        return sendEvent(*translated) != 0;
    }
    case platform::WM_MOUSEMOVE:
        // The event goes out in either case; during a drag the native control is then kept from
        // reacting to the movement itself.
        sendMouseEvent(KMouseEvent::Moved, 0, event);
        if (!hasDragObject())
            return false;
        event.setResult(1);
        return true;
    // Where a window gets double-click messages, the second press of a quick pair arrives as one
    // instead of a button-down. Treating both alike keeps that press from being lost.
    case platform::WM_LBUTTONDOWN:
    case platform::WM_LBUTTONDBLCLK:
    case platform::WM_RBUTTONDOWN:
    case kRightButtonDoubleClick: {
        const int32_t button
            = record->message == platform::WM_LBUTTONDOWN || record->message == platform::WM_LBUTTONDBLCLK
            ? 1
            : 2;
        KWidePoint windowPoint;
        KWidePoint screenPoint;
        messagePointToWindow(record->lParam, windowPoint, screenPoint);
        const KGraphicPoint P = toControlPoint(windowPoint);
        KControlPtr child;
        // A press on a descendant with a native window of its own is passed to that window. One
        // without is not forwarded, and the press is handled here.
        if (findChildAt(P, child) && static_cast<KControl&>(child.getObject()).hasNativeControl()) {
            KControl& target = static_cast<KControl&>(child.getObject());
            const KGraphicRectangle outer = getWindowFrame();
            const KGraphicRectangle inner = target.getWindowFrame();
            // Moves the point from this control's coordinates to the target's. With P (60, 40),
            // this control at (20, 30) and the target at (50, 50) in the window, the result is
            // (30, 20).
            const int32_t x = P.getX() - (inner.getX() - outer.getX());
            const int32_t y = P.getY() - (inner.getY() - outer.getY());
            platform::sendMessage(
                target.getNativeWindowHandle(), record->message, record->wParam, platform::makeLParam(x, y));
            // The target handles the forwarded message itself; going on would send a second mouse
            // event for the same press.
            event.setResult(1);
            return true;
        }
        sendMouseEvent(KMouseEvent::ButtonDown, button, event);
        // Also when a drag object took the press and the capture: the
        // release then reaches the window, which must know the button.
        setCapturedButtonsWin32(button == 1, button == 2);
        if (hasDragObject()) {
            event.setResult(1);
            return true;
        }
        return false;
    }
    case platform::WM_LBUTTONUP:
    case platform::WM_RBUTTONUP:
        // The release is sent first and the record of captured buttons cleared after it, so
        // handlers run while the button still counts as captured.
        sendMouseEvent(KMouseEvent::ButtonUp, record->message == platform::WM_LBUTTONUP ? 1 : 2, event);
        setCapturedButtonsWin32(false, false);
        if (!hasDragObject())
            return false;
        event.setResult(1);
        return true;
    default:
        return false;
    }
}
