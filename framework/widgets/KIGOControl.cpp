/*
 * Hosts one graphic object as root and sits between it and the controls layer. Mouse events go
 * down through withRoot, which turns the point into control coordinates and lets a small step per
 * event decide what the root hears. Actions come back up through handleAction, since setIGO makes
 * the control the root's parent. Drawing borrows a device, frames it if asked, lets the root draw
 * and adds the focus rectangle last.
 */
#include "widgets/KIGOControl.h"

#include "controls/KControlActionEvent.h"
#include "core/KPlaceholder.h"
#include "kernel/KActionEvent.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeEvent.h"
#include "platform/Messages.h"
#include "widgets/KHostedIGOMouse.h"

K_DEFINE_CLASS(KIGOControl)

KIGOControl::KIGOControl() { getFlags().set(ShowsRolloverFlag); }

KIGOControl::KIGOControl(KClass& RootClass)
    : KIGOControl()
{
    // Held while it is judged: what is not a graphic object goes again.
    KThingPtr made(RootClass.createObject());
    if (made.hasObject() && made->isEqualOrSubClass(KInteractiveGraphicObject::getStaticClass()))
        setIGO(static_cast<KInteractiveGraphicObject&>(made.getObject()));
}

KIGOControl::~KIGOControl()
{
    // Another holder may keep the root alive after the control is gone, so the link back is cut
    // before the reference is given up.
    unlinkRoot();
    root.releaseObject();
}

void KIGOControl::unlinkRoot()
{
    // Only a link that still points here is cleared. A root installed in another control since
    // then keeps its new parent.
    if (root.hasObject() && root->getParentPointer() == this)
        root->resetParent();
}

void KIGOControl::setIGO(KInteractiveGraphicObject& Root)
{
    KInteractiveGraphicObjectPtr hold(Root);
    // Setting the same root again skips the unlinking, as the parent is set again just below.
    if (root.getObjectPointer() != &Root)
        unlinkRoot();
    root.setObject(Root);
    Root.setParent(this);
    Root.setPosition(KWidePoint(0, 0));
    const KGraphicRectangle frame = getFrame();
    Root.setSize(KWideSize(frame.getWidth(), frame.getHeight()));
}

void KIGOControl::resetIGO()
{
    if (!root.hasObject())
        return;
    unlinkRoot();
    root.releaseObject();
}

bool KIGOControl::getIGO(KInteractiveGraphicObjectPtr& Out) const { return fillFrom(root, Out); }

void KIGOControl::setDrawState(int32_t state) { KControl::setDrawState(state); }

bool KIGOControl::handleAction(KActionEvent& event)
{
    // The action's type is passed on unchanged as the kind of the control action.
    postControlAction(event.getType());
    return true;
}

bool KIGOControl::handleKeyEvent(KKeyEvent&) { return false; }
bool KIGOControl::handleFocusIn(KKeyEvent&) { return false; }
bool KIGOControl::handleFocusOut(KKeyEvent&) { return false; }
bool KIGOControl::doControlAction(KControlActionEvent&) { return false; }

void KIGOControl::draw()
{
    if (!isVisible() || !findParentWindow())
        return;
    KGraphicDevicePtr device;
    KGraphicRectangle bounds;
    if (!getDrawingDevice(device, bounds))
        return;
    // Held until the device is released, because drawing the root runs code that may drop the
    // control.
    KIGOControlPtr self(*this);
    KGraphicDevice& canvas = device.getObject();
    canvas.saveState();
    KGraphicRectangle area = bounds;
    if (framed) {
        canvas.drawRaisedFrame(bounds);
        area.inset(FrameInset, FrameInset);
    }
    if (root.hasObject()) {
        KInteractiveGraphicObjectPtr R(root);
        R->draw(canvas, area);
    }
    if (hasKeyboardManager()) {
        KKeyboardManager& keyboard = getKeyboardManager();
        if (keyboard.hasFocusElement() && &keyboard.getFocusElement() == this) {
            // Measured from the full bounds, not from the area inside the frame, so the focus
            // rectangle keeps its place whether framed or not. Its inset of 4 is larger than the
            // frame's 2.
            KGraphicRectangle focus = bounds;
            focus.inset(FocusInset, FocusInset);
            canvas.drawFocusRectangle(focus);
        }
    }
    canvas.restoreState();
    releaseGraphicDevice(device);
}

bool KIGOControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    // The root covers what an erase would fill first.
    if (record && record->message == platform::WM_ERASEBKGND && root.hasObject()) {
        // A nonzero result tells Windows that the background is already erased.
        event.setResult(1);
        return true;
    }
    return KControl::processNativeEvent(event);
}

// --- the mouse -----------------------------------------------------------------------

template <class Step> int32_t KIGOControl::withRoot(const KMouseEvent& event, Step step)
{
    if (!root.hasObject())
        return 0;
    // The root's handlers may drop the control or the root.
    KIGOControlPtr self(*this);
    KInteractiveGraphicObjectPtr R(root);
    // The step gets control coordinates because containsPoint is asked in those. The root's
    // handlers need objectPoint first.
    return step(*R, KHostedIGOMouse::controlPoint(*this, event));
}

int32_t KIGOControl::mouseDown(KMouseEvent& event)
{
    return withRoot(event, [&event](KInteractiveGraphicObject& R, const KWidePoint& P) {
        // The root hears a press only when it lies over it, and 4 is returned only if the root
        // then accepts it.
        return R.containsPoint(P) && R.mouseDown(KHostedIGOMouse::objectPoint(R, P), event) ? 4 : 0;
    });
}

int32_t KIGOControl::mouseMove(KMouseEvent& event)
{
    return withRoot(event, [](KInteractiveGraphicObject& R, const KWidePoint& P) {
        // The pressed state is read from the root's flags, not from the control's own.
        return KHostedIGOMouse::move(R, P, R.getFlags().isSet(PressedFlag));
    });
}

int32_t KIGOControl::mouseStillDown(KMouseEvent& event)
{
    return withRoot(event, [](KInteractiveGraphicObject& R, const KWidePoint& P) {
        R.mouseStillDown(KHostedIGOMouse::objectPoint(R, P));
        return 0;
    });
}

int32_t KIGOControl::mouseUp(KMouseEvent& event)
{
    return withRoot(event, [](KInteractiveGraphicObject& R, const KWidePoint& P) {
        // A pressed root hears the release even outside its bounds, so a press that left it still
        // ends. Only then is it told that the mouse is inside, if it is.
        if (R.getFlags().isSet(PressedFlag))
            R.mouseUp(KHostedIGOMouse::objectPoint(R, P));
        return KHostedIGOMouse::comeInside(R, P);
    });
}

int32_t KIGOControl::mouseEnter(KMouseEvent& event)
{
    return withRoot(event, KHostedIGOMouse::comeInside);
}

int32_t KIGOControl::mouseLeave(KMouseEvent& event)
{
    return withRoot(event, [](KInteractiveGraphicObject& R, const KWidePoint& P) {
        // No bounds test, as the point of a leaving mouse may well lie outside the root.
        R.mouseLeft(KHostedIGOMouse::objectPoint(R, P));
        return 1;
    });
}
