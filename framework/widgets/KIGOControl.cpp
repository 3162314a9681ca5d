#include "widgets/KIGOControl.h"

#include "controls/KControlActionEvent.h"
#include "kernel/KActionEvent.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeEvent.h"
#include "platform/Messages.h"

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
    unlinkRoot();
    root.releaseObject();
}

void KIGOControl::unlinkRoot()
{
    if (root.hasObject() && root->getParentPointer() == this)
        root->resetParent();
}

void KIGOControl::setIGO(KInteractiveGraphicObject& Root)
{
    KInteractiveGraphicObjectPtr hold(Root);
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

bool KIGOControl::getIGO(KInteractiveGraphicObjectPtr& Out) const
{
    Out.releaseObject();
    if (!root.hasObject())
        return false;
    Out = root;
    return true;
}

void KIGOControl::setDrawState(int32_t state) { KControl::setDrawState(state); }

bool KIGOControl::handleAction(KActionEvent& event)
{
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
        event.setResult(1);
        return true;
    }
    return KControl::processNativeEvent(event);
}

// --- the mouse -----------------------------------------------------------------------

KWidePoint KIGOControl::controlPoint(const KMouseEvent& event) const
{
    const KGraphicRectangle frame = getWindowFrame();
    return KWidePoint(event.getPosition().getX() - frame.getX(), event.getPosition().getY() - frame.getY());
}

KWidePoint KIGOControl::rootPoint(const KWidePoint& P) const
{
    return KWidePoint(P.getX() - root->getPosition().getX(), P.getY() - root->getPosition().getY());
}

int32_t KIGOControl::mouseDown(KMouseEvent& event)
{
    if (!root.hasObject())
        return 0;
    KIGOControlPtr self(*this);
    KInteractiveGraphicObjectPtr R(root);
    const KWidePoint P = controlPoint(event);
    if (R->containsPoint(P) && R->mouseDown(rootPoint(P), event))
        return 4;
    return 0;
}

int32_t KIGOControl::mouseMove(KMouseEvent& event)
{
    if (!root.hasObject())
        return 0;
    KIGOControlPtr self(*this);
    KInteractiveGraphicObjectPtr R(root);
    const KWidePoint P = controlPoint(event);
    if (R->getFlags().isSet(PressedFlag)) {
        R->mouseDragged(rootPoint(P));
        return 1;
    }
    if (!R->containsPoint(P))
        return 0;
    if (R->getFlags().isSet(MouseInsideFlag))
        R->mouseMoved(rootPoint(P));
    else
        R->mouseInside(rootPoint(P), true);
    return 1;
}

int32_t KIGOControl::mouseStillDown(KMouseEvent& event)
{
    if (!root.hasObject())
        return 0;
    KIGOControlPtr self(*this);
    KInteractiveGraphicObjectPtr R(root);
    R->mouseStillDown(rootPoint(controlPoint(event)));
    return 0;
}

int32_t KIGOControl::mouseUp(KMouseEvent& event)
{
    if (!root.hasObject())
        return 0;
    KIGOControlPtr self(*this);
    KInteractiveGraphicObjectPtr R(root);
    const KWidePoint P = controlPoint(event);
    if (R->getFlags().isSet(PressedFlag))
        R->mouseUp(rootPoint(P));
    if (!R->containsPoint(P))
        return 0;
    R->mouseInside(rootPoint(P), true);
    return 1;
}

int32_t KIGOControl::mouseEnter(KMouseEvent& event)
{
    if (!root.hasObject())
        return 0;
    KIGOControlPtr self(*this);
    KInteractiveGraphicObjectPtr R(root);
    const KWidePoint P = controlPoint(event);
    if (!R->containsPoint(P))
        return 0;
    R->mouseInside(rootPoint(P), true);
    return 1;
}

int32_t KIGOControl::mouseLeave(KMouseEvent& event)
{
    if (!root.hasObject())
        return 0;
    KIGOControlPtr self(*this);
    KInteractiveGraphicObjectPtr R(root);
    R->mouseLeft(rootPoint(controlPoint(event)));
    return 1;
}
