/*
 * Gives one target element an editing frame: it places and finds the handles, draws the frame,
 * keeps the selected flag and hands new rectangles to the target. What depends on the target's
 * kind goes through a file-wide table of hooks, and a hook that is not installed is skipped.
 * Rectangles flow one way, from the drag object to the target, so setTarget does not take over the
 * target's frame. Drawing and hit testing share getHandleRect and one handle order, which keeps
 * the visible handles where the mouse finds them.
 */
#include "ui/KDragObject.h"

#include "core/KError.h"
#include "core/KPlaceholder.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "ui/KWindow.h"

K_DEFINE_CLASS(KDragObject)

namespace {

// One table serves all drag objects, and setTargetHooks replaces it whole, so a hook left null in
// the new table is gone.
KDragTargetHooks targetHooks;

// Sides come before corners, which decides the hit on small objects whose handles overlap.
constexpr int32_t kHandleOrder[] = { 1, 2, 4, 8, 16, 32, 64, 128 };

// Keeps the low 16 bits, so a value out of range wraps: 40000 becomes -25536.
int16_t cut(int32_t v) { return static_cast<int16_t>(v); }

}

void KDragObject::setTargetHooks(const KDragTargetHooks& hooks) { targetHooks = hooks; }

KDragObject::KDragObject() = default;

// The target and window links are let go without unlinking; a control
// still naming this object is unlinked though, so that it never keeps a
// pointer to a drag object that is gone.
KDragObject::~KDragObject()
{
    if (targetElement.hasObject() && targetHooks.detach)
        targetHooks.detach(targetElement.getObject(), this);
    targetElement.releaseObject();
    window.resetNativePtr();
}

// --- target and window ---

void KDragObject::setTarget(KInteractiveElement& E)
{
    // Setting the same target again must not run the attach hook twice.
    if (targetElement.getObjectPointer() == &E)
        return;
    targetElement.setObject(E);
    if (targetHooks.attach)
        targetHooks.attach(E, *this);
}

void KDragObject::resetTarget()
{
    // Null asks for the link to be cut whichever drag object it names, unlike in the destructor.
    // The hook has to run before the release, while the target is surely still held.
    if (targetElement.hasObject() && targetHooks.detach)
        targetHooks.detach(targetElement.getObject(), nullptr);
    targetElement.releaseObject();
}

KInteractiveElement& KDragObject::getTarget() const
{
    if (targetElement.hasObject())
        return targetElement.getObject();
    reportError(18, "KInteractiveElement& KDragObject::getTarget() const");
    return placeholderOf<KInteractiveElement>();
}

void KDragObject::setWindow(KWindow& W) { window.setNativePtr(W); }

void KDragObject::resetWindow() { window.resetNativePtr(); }

KWindow& KDragObject::getWindow() const
{
    if (KWindow* W = getWindowPointer())
        return *W;
    reportError(18, "KWindow& KDragObject::getWindow() const");
    return placeholderOf<KWindow>();
}

KWindow* KDragObject::getWindowPointer() const
{
    // Starts as null, so a link that fills nothing in answers null. The cast below relies on
    // setWindow being the one place that stores into the link.
    KThing* object = nullptr;
    window.isValid(&object);
    return static_cast<KWindow*>(object);
}

// --- geometry ---

KGraphicRectangle KDragObject::getBounds() const
{
    return KGraphicRectangle(cut(getPosition().getX()), cut(getPosition().getY()), cut(getSize().getWidth()),
        cut(getSize().getHeight()));
}

// Neither applies the minimum size nor redraws; callers pass a finished rectangle and invalidate
// the old and new places themselves.
void KDragObject::setBounds(const KGraphicRectangle& R)
{
    setPosition(KWidePoint(R.getX(), R.getY()));
    setSize(KWideSize(R.getWidth(), R.getHeight()));
    if (!targetElement.hasObject())
        return;
    KInteractiveElement& target = targetElement.getObject();
    // A hook that answers true has placed the target already. Otherwise, with no hook or a target
    // of another kind, the position and size are set directly.
    if (targetHooks.setFrame && targetHooks.setFrame(target, R))
        return;
    target.setPosition(KWidePoint(R.getX(), R.getY()));
    target.setSize(KWideSize(R.getWidth(), R.getHeight()));
}

void KDragObject::setMinimumSize(const KGraphicSize& S) { minimumSize = S; }

// Halvings truncate toward zero; every value is 16-bit.
KGraphicRectangle KDragObject::getHandleRect(int32_t handle, const KGraphicRectangle& R) const
{
    const int32_t x = R.getX(), y = R.getY(), w = R.getWidth(), h = R.getHeight();
    const int32_t hw = handleSize.getWidth(), hh = handleSize.getHeight();
    // For R at (10, 20), 100 by 50, with handles of 8 by 8: middleX is 10 + 50 - 4 = 56, middleY
    // is 20 + 25 - 4 = 41, right is 102 and bottom is 62. The handles thus lie inside the
    // rectangle, flush with its edges.
    const int32_t middleX = x + w / 2 - hw / 2;
    const int32_t middleY = y + h / 2 - hh / 2;
    const int32_t right = x + w - hw;
    const int32_t bottom = y + h - hh;
    int32_t ox = 0, oy = 0;
    switch (handle) {
    case LeftHandle:
        ox = x, oy = middleY;
        break;
    case RightHandle:
        ox = right, oy = middleY;
        break;
    case TopHandle:
        ox = middleX, oy = y;
        break;
    case BottomHandle:
        ox = middleX, oy = bottom;
        break;
    case TopLeftHandle:
        ox = x, oy = y;
        break;
    case TopRightHandle:
        ox = right, oy = y;
        break;
    case BottomLeftHandle:
        ox = x, oy = bottom;
        break;
    case BottomRightHandle:
        ox = right, oy = bottom;
        break;
    default:
        break;
    }
    return KGraphicRectangle(cut(ox), cut(oy), handleSize.getWidth(), handleSize.getHeight());
}

// All eight are tested whatever is drawn; where they overlap the earlier
// bit wins.
int32_t KDragObject::findHandle(const KGraphicPoint& P) const
{
    const KGraphicRectangle R = getBounds();
    // On a 16 by 16 object at (0, 0) the left handle covers y from 4 and the top left one starts
    // at y 0, so the point (2, 5) lies in both and answers LeftHandle.
    for (int32_t handle : kHandleOrder) {
        if (getHandleRect(handle, R).contains(P))
            return handle;
    }
    return NoHandle;
}

// --- drawing ---

void KDragObject::draw(KGraphicDevice& D, const KGraphicRectangle& R)
{
    if (isSelected()) {
        drawSelectionFrame(D, R);
        drawHandles(D, R);
        return;
    }
    D.frameRectangle(R, KColor(kColorBlack));
}

void KDragObject::drawSelectionFrame(KGraphicDevice& D, const KGraphicRectangle& R)
{
    // White outside and black inside leave one line that stands out on light and dark backgrounds
    // alike.
    D.frameRectangle(R, KColor(kColorWhite));
    KGraphicRectangle inner(R);
    inner.inset(1, 1);
    D.frameRectangle(inner, KColor(kColorBlack));
}

void KDragObject::drawHandles(KGraphicDevice& D, const KGraphicRectangle& R)
{
    for (int32_t handle : kHandleOrder) {
        if (!handles.isSet(static_cast<uint32_t>(handle)))
            continue;
        const KGraphicRectangle H = getHandleRect(handle, R);
        // The fill goes first, or it would cover the white border.
        D.paintRectangle(H, KColor(kColorBlack));
        D.frameRectangle(H, KColor(kColorWhite));
    }
}

// --- selection ---

void KDragObject::select(bool B)
{
    // A disabled object keeps the flag it has, so it can be neither selected nor deselected; the
    // layer's mouseDown reads the flag afterwards to notice this.
    if (!isEnabled())
        return;
    if (!B) {
        deselect();
        return;
    }
    getFlags().set(SelectedFlag);
    if (KWindow* W = getWindowPointer())
        W->invalidateRect(getBounds());
    if (targetElement.hasObject() && targetHooks.selected)
        targetHooks.selected(targetElement.getObject());
}

// The caller redraws the rectangle.
void KDragObject::deselect()
{
    if (!isEnabled())
        return;
    // Only the flag and the target change here; the handles stay on screen until the caller
    // invalidates the area.
    getFlags().reset(SelectedFlag);
    if (targetElement.hasObject() && targetHooks.deselected)
        targetHooks.deselected(targetElement.getObject());
}
