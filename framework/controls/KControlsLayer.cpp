/*
 * Keeps a window's top-level controls, the last in the list being the frontmost, and routes mouse,
 * key and focus events to them. Press, drag and release first run trackMouse, which keeps
 * mouseControl in step with the pointer and sends the Entered and Left events. A press answered
 * with 4 sets captureControl, which receives the following drags and the release until mouseUp
 * clears it. What a control does not handle climbs through its parents. removeControl drops a
 * control from focus, capture and tracking before it leaves the list.
 */
#include "controls/KControlsLayer.h"

#include "controls/KControl.h"
#include "controls/KNativeControlWin32.h"
#include "core/KError.h"
#include "core/KPlaceholder.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "kernel/KApplication.h"
#include "kernel/KEventQueue.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KMouseEvent.h"
#include "platform/ToolTip.h"
#include "platform/Window.h"
#include "ui/KWindow.h"

#include <string>

K_DEFINE_CLASS(KControlsLayer)

namespace {

// At most one tool tip in the whole program.
platform::ToolTipHandle toolTip = nullptr;

// The cast is unchecked: it relies on these bags holding nothing but controls, as addControl
// ensures for the layer's list by its parameter type.
KControl& controlAt(const KBag& controls, int32_t position)
{
    return static_cast<KControl&>(controls.getAt(position));
}

KControl* asControl(KThing& object) { return dynamic_cast<KControl*>(&object); }

KGraphicPoint toPoint(const KWidePoint& P)
{
    return KGraphicPoint(static_cast<int16_t>(P.getX()), static_cast<int16_t>(P.getY()));
}

// Clearing the handle makes a second call harmless, so callers need not know whether a tip is
// showing.
void destroyToolTip()
{
    if (toolTip) {
        platform::destroyToolTip(toolTip);
        toolTip = nullptr;
    }
}

// The control's operation, then its parents' while the answer is 0.
template <class Operation> int32_t climbMouse(KControl& start, Operation operation)
{
    // Keeps the starting control alive should its own operation remove it.
    KControlPtr hold(start);
    KControl* C = &start;
    int32_t answer = operation(*C);
    // Just 0 lets the event climb. If a child answers 0 and its parent 2, the result is 2 and the
    // grandparent is not asked.
    while (answer == 0 && C->hasParentControl()) {
        C = &C->getParentControl();
        answer = operation(*C);
    }
    return answer;
}

// The counterpart of climbMouse for operations that answer true or false. The start is the element
// named by the event; with none, or with one that is no control, the event counts as not handled.
template <class Operation> bool climbKey(KKeyEvent& event, Operation operation)
{
    KThingPtr element;
    if (!event.getElement(element))
        return false;
    KControl* C = asControl(element.getObject());
    if (!C)
        return false;
    bool handled = operation(*C);
    while (!handled && C->hasParentControl()) {
        C = &C->getParentControl();
        handled = operation(*C);
    }
    return handled;
}

}

KControlsLayer::KControlsLayer() = default;

KControlsLayer::~KControlsLayer()
{
    // Goes through removeControl instead of emptying the bag, so that window, layer, focus and
    // tool tip are given up for each control. Every removal shortens the list, so position 0 is
    // the next one until it is empty.
    while (!controls.isEmpty())
        removeControl(controlAt(controls, 0));
    captureControl.releaseObject();
    mouseControl.releaseObject();
}

// --- keys and drawing ----------------------------------------------------------

bool KControlsLayer::handleKeyEvent(KKeyEvent& event)
{
    return climbKey(event, [&](KControl& C) { return C.handleKeyEvent(event); });
}

bool KControlsLayer::handleFocusIn(KKeyEvent& event)
{
    return climbKey(event, [&](KControl& C) { return C.handleFocusIn(event); });
}

bool KControlsLayer::handleFocusOut(KKeyEvent& event)
{
    return climbKey(event, [&](KControl& C) { return C.handleFocusOut(event); });
}

void KControlsLayer::invalidateRect(const KWideRectangle&) { }

bool KControlsLayer::hitTest(const KGraphicPoint& point) { return hasControlAt(point); }

// B is emptied, then filled in list order with a control ahead of its own children. Controls that
// are hidden, disabled or not focusable are passed over.
void KControlsLayer::collectFocusable(KBag& B)
{
    B.removeAll();
    for (int32_t i = 0; i < controls.getSize(); ++i) {
        KControl& C = controlAt(controls, i);
        if (C.isFocusable() && C.isVisible() && C.isEnabled())
            B.append(C);
        collectFocusableChildren(C, B);
    }
}

// Separate from collectFocusable because it must add to B: clearing the bag at each level would
// lose what was found before.
void KControlsLayer::collectFocusableChildren(KControl& control, KBag& B)
{
    const KBag& children = control.getChildren();
    for (int32_t i = 0; i < children.getSize(); ++i) {
        KControl& C = controlAt(children, i);
        if (C.isFocusable() && C.isVisible() && C.isEnabled())
            B.append(C);
        collectFocusableChildren(C, B);
    }
}

KGraphicRectangle KControlsLayer::getBounds() const
{
    // Hidden controls count too; a layer without controls gives the zero rectangle.
    KGraphicRectangle bounds(0, 0, 0, 0);
    for (int32_t i = 0; i < controls.getSize(); ++i)
        bounds.unionWith(controlAt(controls, i).getFrame());
    return bounds;
}

// --- placing controls --------------------------------------------------------------

void KControlsLayer::addControl(KControl& control)
{
    // Adding a control twice changes nothing, not even its place in the order.
    if (controls.has(control))
        return;
    // Leaving the old parent or layer may drop the last other reference, so one is held until the
    // new list has the control.
    KControlPtr hold(control);
    // Done before the append, so that the control is not listed in two places at once.
    control.leaveParentOrLayer();
    controls.append(control);
    // A layer that is not in a window yet has none to pass on.
    if (KWindow* W = getWindowPointer())
        control.setWindow(*W);
    // Passes the layer down the control's own tree.
    control.setLayer(this);
}

bool KControlsLayer::removeControl(KControl& control)
{
    if (!controls.has(control))
        return false;
    // The list may own the last reference, and the control is still needed for the steps below.
    KControlPtr hold(control);
    // A focused descendant leaves the window with the control, so it loses
    // the focus too.
    auto isTakenOut = [&](KThing& focused) {
        auto* C = dynamic_cast<KControl*>(&focused);
        return C && (C == &control || control.containsDescendant(*C));
    };
    // The keyboard manager and the window each keep a focus element, so both are checked; clearing
    // one alone could leave the other pointing at a control that is gone.
    if (hasKeyboardManager()) {
        KKeyboardManager& keyboard = getKeyboardManager();
        if (keyboard.hasFocusElement() && isTakenOut(keyboard.getFocusElement()))
            keyboard.clearFocus();
    }
    if (KWindow* W = getWindowPointer()) {
        if (W->hasFocusElement() && isTakenOut(W->getFocusElement()))
            W->resetFocusElement();
    }
    if (captureControl.hasObject() && isTakenOut(captureControl.getObject()))
        captureControl.releaseObject();
    // Released directly, without the Left event that leaveMouseControl sends, and the tip over the
    // control goes with it.
    if (mouseControl.hasObject() && isTakenOut(mouseControl.getObject())) {
        mouseControl.releaseObject();
        destroyToolTip();
    }
    control.resetWindow();
    control.resetLayer();
    controls.remove(control);
    return true;
}

bool KControlsLayer::containsControl(const KControl& control) const
{
    for (int32_t i = 0; i < controls.getSize(); ++i) {
        const KControl& C = controlAt(controls, i);
        // Looks through whole trees, so a nested control counts as contained although the layer's
        // own list does not have it.
        if (&C == &control || C.containsDescendant(control))
            return true;
    }
    return false;
}

void KControlsLayer::bringControlToFront(KControl& control)
{
    int32_t position = 0;
    if (controls.getSize() < 2 || !controls.has(control, &position))
        return;
    // The control trades places with the frontmost one: from A B C D, bringing B forward gives A D
    // C B.
    controls.swap(position, controls.getSize() - 1);
}

// --- finding controls --------------------------------------------------------------

bool KControlsLayer::findControlAt(const KGraphicPoint& P, KControlPtr& out) const
{
    // Emptied first, so out holds no earlier control when nothing is found.
    out.releaseObject();
    // Runs from the end because later controls lie in front; where two overlap, the front one gets
    // the hit.
    for (int32_t i = controls.getSize() - 1; i >= 0; --i) {
        KControl& C = controlAt(controls, i);
        if (!C.isVisible() || !C.getFrame().contains(P))
            continue;
        out.setObject(C);
        if (C.hasChildren()) {
            // Children are placed relative to their parent: a point at 50, 40 over a control at
            // 30, 10 becomes 20, 30 for its children.
            KGraphicPoint inner(
                static_cast<int16_t>(P.getX() - C.getLeft()), static_cast<int16_t>(P.getY() - C.getTop()));
            C.findChildAt(inner, out);
        }
        return true;
    }
    return false;
}

bool KControlsLayer::hasControlAt(const KGraphicPoint& P) const
{
    KControlPtr out;
    return findControlAt(P, out);
}

// Reports error 18 and returns a placeholder where no control lies at P; use findControlAt when a
// miss is an ordinary case.
KControl& KControlsLayer::getControl(const KGraphicPoint& P) const
{
    KControlPtr out;
    if (!findControlAt(P, out)) {
        reportError(18, "KControl& KControlsLayer::getControl(KGraphicPoint& P) const");
        return placeholderOf<KControl>();
    }
    return static_cast<KControl&>(out.getObject());
}

bool KControlsLayer::findControl(int32_t ID, KControlPtr& out) const
{
    out.releaseObject();
    // Searches from the front, and a control before its descendants. With a duplicate ID the first
    // match in that order is the answer.
    for (int32_t i = controls.getSize() - 1; i >= 0; --i) {
        KControl& C = controlAt(controls, i);
        if (C.getID() == ID) {
            out.setObject(C);
            return true;
        }
        if (C.findChildWithID(ID, out))
            return true;
    }
    return false;
}

bool KControlsLayer::hasControl(int32_t ID) const
{
    KControlPtr out;
    return findControl(ID, out);
}

KControl& KControlsLayer::getControl(int32_t ID) const
{
    KControlPtr out;
    if (!findControl(ID, out)) {
        reportError(18, "KControl& KControlsLayer::getControl(long ID) const");
        return placeholderOf<KControl>();
    }
    return static_cast<KControl&>(out.getObject());
}

// Null both when nothing is captured and when the captured object is no control, so the event
// methods need a single test.
KControl* KControlsLayer::captureControlPointer() const
{
    return captureControl.hasObject() ? asControl(captureControl.getObject()) : nullptr;
}

KControl* KControlsLayer::mouseControlPointer() const
{
    return mouseControl.hasObject() ? asControl(mouseControl.getObject()) : nullptr;
}

KControl& KControlsLayer::getMouseControl() const
{
    KControl* C = mouseControlPointer();
    if (!C) {
        reportError(18, "KControl& KControlsLayer::getMouseControl() const");
        return placeholderOf<KControl>();
    }
    return *C;
}

KControl& KControlsLayer::getCaptureControl() const
{
    KControl* C = captureControlPointer();
    if (!C) {
        reportError(18, "KControl& KControlsLayer::getCaptureControl() const");
        return placeholderOf<KControl>();
    }
    return *C;
}

// --- the mouse ---------------------------------------------------------------------

void KControlsLayer::setCaptureControl(KControl& control) { captureControl.setObject(control); }

void KControlsLayer::releaseCaptureControl() { captureControl.releaseObject(); }

void KControlsLayer::setMouseControl(KControl& control)
{
    if (KControl* current = mouseControlPointer()) {
        // No second Entered event while the pointer stays over the same control.
        if (current == &control)
            return;
        // The old control gets its Left event before the new one gets Entered.
        leaveMouseControl();
    }
    // Stored before the event is sent, so a handler that asks for the mouse control finds the new
    // one.
    mouseControl.setObject(control);
    // The control is used again for the tool tip after the event, whose handling may remove it.
    KControlPtr hold(control);
    if (KWindow* W = getWindowPointer()) {
        auto* enter = new KMouseEvent();
        enter->setType(KMouseEvent::Entered);
        enter->setWindow(*W);
        enter->setLayer(*this);
        // The target is the control and not the layer. mouseEntered tells by this that the event
        // should go to the control's own operation and not start tracking again.
        enter->setTargetElement(control);
        sendEvent(*enter);
    }
    KApplication* application = KApplication::getApplication();
    // Looked up again, because handling the event may have changed the layer's window.
    KWindow* W = getWindowPointer();
    if (application && application->getFlags().isSet(KApplication::ToolTipsFlag)
        && !control.getName().isEmpty() && W && W->hasNativeWindow()) {
        destroyToolTip();
        const KString& name = control.getName();
        // Built from text and length, so it does not depend on a closing zero byte.
        std::string text(name.getText(), static_cast<size_t>(name.getLength()));
        // Over the control only, so the tip goes when the mouse leaves it.
        const KGraphicRectangle R = control.getWindowFrame();
        // The rectangle is given by its edges: an x of 20 with a width of 60 becomes 20 and 80.
        const platform::NativeRect area { R.getX(), R.getY(), R.getX() + R.getWidth(),
            R.getY() + R.getHeight() };
        toolTip = platform::createToolTip(W->getNativeWindow(), area, text);
    }
}

void KControlsLayer::leaveMouseControl()
{
    KControl* current = mouseControlPointer();
    KWindow* W = getWindowPointer();
    if (!current || !W)
        return;
    // Keeps the control alive through the event and up to the release of mouseControl.
    KControlPtr hold(*current);
    auto* leave = new KMouseEvent();
    leave->setType(KMouseEvent::Left);
    leave->setWindow(*W);
    leave->setLayer(*this);
    leave->setTargetElement(*current);
    // Sent while mouseControl still names the control being left; it is released afterwards.
    sendEvent(*leave);
    mouseControl.releaseObject();
    destroyToolTip();
}

void KControlsLayer::trackMouse(const KGraphicPoint& point)
{
    // During a capture the other controls are not entered: the captured one is entered and left as
    // the pointer crosses its frame, which lets a pressed control follow whether the pointer is
    // still over it.
    if (KControl* capture = captureControlPointer()) {
        if (capture->getWindowFrame().contains(point))
            setMouseControl(*capture);
        else
            leaveMouseControl();
        return;
    }
    KControlPtr hit;
    if (findControlAt(point, hit)) {
        auto& C = static_cast<KControl&>(hit.getObject());
        if (mouseControlPointer() != &C)
            setMouseControl(C);
    } else {
        leaveMouseControl();
    }
}

int32_t KControlsLayer::mouseEntered(KMouseEvent& event)
{
    KThingPtr target;
    if (!event.getTargetElement(target))
        return 0;
    // An event aimed at the layer itself serves tracking, which sends a new event aimed at the
    // control found; that one takes the other path below and climbs through the parents.
    if (target.getObjectPointer() == this) {
        trackMouse(toPoint(event.getPosition()));
        return 0;
    }
    KControl* C = asControl(target.getObject());
    return C ? climbMouse(*C, [&](KControl& X) { return X.mouseEnter(event); }) : 0;
}

int32_t KControlsLayer::mouseExited(KMouseEvent& event)
{
    KThingPtr target;
    if (!event.getTargetElement(target))
        return 0;
    // The pointer has left the layer, so the current control is left without a hit test.
    if (target.getObjectPointer() == this) {
        leaveMouseControl();
        return 0;
    }
    KControl* C = asControl(target.getObject());
    return C ? climbMouse(*C, [&](KControl& X) { return X.mouseLeave(event); }) : 0;
}

int32_t KControlsLayer::mouseDown(KMouseEvent& event)
{
    // Tracked first, so the press reaches the control now under the pointer even when no movement
    // was reported before it.
    trackMouse(toPoint(event.getPosition()));
    KControl* C = mouseControlPointer();
    if (!C)
        return 0;
    KControlPtr hold(*C);
    event.setTargetElement(*C);
    int32_t answer = C->mouseDown(event);
    // The answer 4 is what makes the control receive the later drags and the release, wherever the
    // pointer goes.
    if (answer == 4) {
        setCaptureControl(*C);
        // Native capture is asked for just when the record wants it; a control may have no record
        // at all.
        NativeControlWin32* record = C->getNativeRecord();
        if (record && record->captureOnPress)
            platform::setCapture(record->window);
        return answer;
    }
    // Climbs by hand instead of through climbMouse, because the control that answered 4 has to be
    // known: a parent that does so is captured in place of the child. Any other answer except 0
    // ends the climb without a capture.
    KControl* parent = C;
    while (answer == 0 && parent->hasParentControl()) {
        parent = &parent->getParentControl();
        answer = parent->mouseDown(event);
        if (answer == 4)
            setCaptureControl(*parent);
    }
    return answer;
}

int32_t KControlsLayer::mouseDrag(KMouseEvent& event)
{
    trackMouse(toPoint(event.getPosition()));
    // The captured control comes before the one under the pointer, so a drag that leaves its frame
    // still reaches it.
    KControl* receiver = captureControlPointer();
    if (!receiver)
        receiver = mouseControlPointer();
    if (!receiver)
        return 0;
    event.setTargetElement(*receiver);
    return climbMouse(*receiver, [&](KControl& X) { return X.mouseMove(event); });
}

int32_t KControlsLayer::mouseStillDown(KMouseEvent& event)
{
    trackMouse(toPoint(event.getPosition()));
    // Unlike mouseDrag there is no fallback to the control under the pointer: without a capture
    // there is nobody to tell.
    KControl* receiver = captureControlPointer();
    if (!receiver)
        return 0;
    event.setTargetElement(*receiver);
    return climbMouse(*receiver, [&](KControl& X) { return X.mouseStillDown(event); });
}

int32_t KControlsLayer::mouseUp(KMouseEvent& event)
{
    trackMouse(toPoint(event.getPosition()));
    KControl* receiver = captureControlPointer();
    if (receiver) {
        // The same test as in mouseDown, so native capture is let go for the controls that ask for
        // it on a press.
        NativeControlWin32* record = receiver->getNativeRecord();
        if (record && record->captureOnPress)
            platform::releaseCapture();
    } else {
        receiver = mouseControlPointer();
    }
    if (!receiver)
        return 0;
    // Handling the release may remove the control, and the capture that also refers to it is given
    // up below.
    KControlPtr hold(*receiver);
    event.setTargetElement(*receiver);
    const int32_t answer = climbMouse(*receiver, [&](KControl& X) { return X.mouseUp(event); });
    // Comes after the climb, so the capture still stands while the release is handled.
    releaseCaptureControl();
    // Tracked once more now that the capture is gone: when the button was let go over another
    // control, that one can at last be entered.
    trackMouse(toPoint(event.getPosition()));
    return answer;
}
