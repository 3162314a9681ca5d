/*
 * Keeps a window's drag objects in one list and turns mouse events into selecting, moving and
 * resizing them. List order is stacking order: drawing runs from first to last, hit testing from
 * last to first. A press selects an object, fixes the start rectangle and captures the mouse;
 * drags only move an inverted outline; the release applies the result to the objects. A set
 * trackedObject means that a drag is under way, and mouseDrag and mouseUp do nothing without it.
 */
#include "ui/KDragObjectsLayer.h"

#include "core/KError.h"
#include "core/KPlaceholder.h"
#include "kernel/KCursorManager.h"
#include "kernel/KMouseEvent.h"
#include "kernel/win32/KNativeServicesWin32.h"
#include "platform/Window.h"
#include "ui/KWindow.h"

#include <algorithm>

K_DEFINE_CLASS(KDragObjectsLayer)

namespace {

int16_t cut(int32_t v) { return static_cast<int16_t>(v); }

KGraphicPoint pointOf(const KWidePoint& P) { return KGraphicPoint(cut(P.getX()), cut(P.getY())); }

// A grid step below 1 would divide by zero; it snaps nothing instead.
int32_t snap(int32_t edge, int32_t step) { return step < 1 ? edge : (edge / step) * step; }

}

KDragObjectsLayer::KDragObjectsLayer() = default;

KDragObjectsLayer::~KDragObjectsLayer()
{
    // The capture is given back first. The objects are then removed one by one, since one held
    // elsewhere may outlive the layer and must not keep its links to it.
    releaseDragObject();
    removeAllDragObjects();
    secondObject.releaseObject();
}

void KDragObjectsLayer::removeAllDragObjects()
{
    while (!dragObjects.isEmpty())
        removeDragObject(objectAt(0));
}

KDragObject& KDragObjectsLayer::objectAt(int32_t position) const
{
    // The cast relies on addDragObject, which appends nothing but drag objects.
    return static_cast<KDragObject&>(dragObjects.getAt(position));
}

bool KDragObjectsLayer::handleKeyEvent(KKeyEvent&) { return false; }

bool KDragObjectsLayer::hitTest(const KGraphicPoint& point) { return hasDragObjectAt(point); }

void KDragObjectsLayer::setWindow(KWindow& W)
{
    // Objects added before the layer had a window get theirs here; later ones get it in
    // addDragObject.
    KLayer::setWindow(W);
    for (int32_t i = 0; i < dragObjects.getSize(); ++i)
        objectAt(i).setWindow(W);
}

void KDragObjectsLayer::resetWindow()
{
    // A drag cannot go on without a window, so it ends before the links are cut.
    releaseDragObject();
    for (int32_t i = 0; i < dragObjects.getSize(); ++i)
        objectAt(i).resetWindow();
    KLayer::resetWindow();
}

int32_t KDragObjectsLayer::mouseEntered(KMouseEvent&) { return NotHandled; }

int32_t KDragObjectsLayer::mouseExited(KMouseEvent&) { return NotHandled; }

int32_t KDragObjectsLayer::mouseStillDown(KMouseEvent&) { return NotHandled; }

// --- contents ---

bool KDragObjectsLayer::addDragObject(KDragObject& D)
{
    // Adding an object again succeeds without changing its place in the stack.
    if (dragObjects.has(D))
        return true;
    dragObjects.append(D);
    // A layer outside any window gives its objects none either.
    if (KWindow* W = getWindowPointer())
        D.setWindow(*W);
    D.setLayer(this);
    return true;
}

bool KDragObjectsLayer::removeDragObject(KDragObject& D)
{
    if (!dragObjects.has(D))
        return false;
    // The list may hold the last count, and D is still used until the end.
    KDragObjectPtr keep(D);
    // A removed object holds the mouse no longer.
    if (trackedObject.getObjectPointer() == &D)
        releaseDragObject();
    D.resetTarget();
    D.resetWindow();
    D.resetLayer();
    dragObjects.remove(D);
    return true;
}

bool KDragObjectsLayer::findDragObject(const KGraphicPoint& P, KDragObjectPtr& Out) const
{
    Out.releaseObject();
    // Searches from the end, so of overlapping objects the one drawn on top is found.
    for (int32_t i = dragObjects.getSize() - 1; i >= 0; --i) {
        KDragObject& D = objectAt(i);
        if (D.getBounds().contains(P)) {
            Out.setObject(D);
            return true;
        }
    }
    return false;
}

bool KDragObjectsLayer::hasDragObjectAt(const KGraphicPoint& P) const
{
    KDragObjectPtr found;
    return findDragObject(P, found);
}

KDragObject& KDragObjectsLayer::getDragObject(const KGraphicPoint& P) const
{
    KDragObjectPtr found;
    if (findDragObject(P, found))
        return found.getObject();
    reportError(18, "KDragObject& KDragObjectsLayer::getDragObject(KGraphicPoint& P) const");
    return placeholderOf<KDragObject>();
}

// --- selection ---

int32_t KDragObjectsLayer::countSelected() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < dragObjects.getSize(); ++i)
        n += objectAt(i).isSelected() ? 1 : 0;
    return n;
}

KGraphicRectangle KDragObjectsLayer::getSelectionBounds() const
{
    KGraphicRectangle bounds(0, 0, 0, 0);
    bool first = true;
    for (int32_t i = 0; i < dragObjects.getSize(); ++i) {
        const KDragObject& D = objectAt(i);
        if (!D.isSelected())
            continue;
        // The first rectangle is copied, not united with the zero start value, so the origin
        // cannot stretch the result. Objects at (10, 10), 20 by 20, and (50, 40), 10 by 10, give
        // (10, 10), 50 by 40. With nothing selected the zero rectangle is answered.
        if (first)
            bounds = D.getBounds();
        else
            bounds.unionWith(D.getBounds());
        first = false;
    }
    return bounds;
}

void KDragObjectsLayer::deselectAll()
{
    // Has to be taken before the loop: afterwards the objects no longer count as selected, and
    // deselect itself does not redraw.
    const KGraphicRectangle bounds = getSelectionBounds();
    for (int32_t i = 0; i < dragObjects.getSize(); ++i)
        objectAt(i).deselect();
    if (KWindow* W = getWindowPointer())
        W->invalidateRect(bounds);
}

void KDragObjectsLayer::selectAll()
{
    for (int32_t i = 0; i < dragObjects.getSize(); ++i)
        objectAt(i).select(true);
    // Here the bounds are taken after the loop, once the new objects count as selected.
    if (KWindow* W = getWindowPointer())
        W->invalidateRect(getSelectionBounds());
}

void KDragObjectsLayer::moveSelected(const KGraphicPoint& offset)
{
    KWindow* W = getWindowPointer();
    // The old place is invalidated before the move and the new one after it, or the frames would
    // leave traces behind.
    if (W)
        W->invalidateRect(getSelectionBounds());
    for (int32_t i = 0; i < dragObjects.getSize(); ++i) {
        KDragObject& D = objectAt(i);
        if (!D.isSelected())
            continue;
        KGraphicRectangle R = D.getBounds();
        R.offset(offset.getX(), offset.getY());
        D.setBounds(R);
    }
    if (W)
        W->invalidateRect(getSelectionBounds());
}

void KDragObjectsLayer::bringToFront(KDragObject& D)
{
    int32_t position = 0;
    const int32_t last = dragObjects.getSize() - 1;
    // The two objects trade places and the others stay: with A, B, C, bringing A to the front
    // gives C, B, A.
    if (dragObjects.getSize() >= 2 && dragObjects.has(D, &position) && position != last)
        dragObjects.swap(position, last);
}

void KDragObjectsLayer::setSecondObject(KDragObject& D) { secondObject.setObject(D); }

void KDragObjectsLayer::resetSecondObject() { secondObject.releaseObject(); }

KDragObject& KDragObjectsLayer::getSecondObject() const
{
    if (secondObject.hasObject())
        return secondObject.getObject();
    reportError(18, "KThing& KThingPtr::getObject() const");
    return placeholderOf<KDragObject>();
}

bool KDragObjectsLayer::getSecondObject(KDragObjectPtr& Out) const
{
    // Emptied first, so Out never keeps an earlier object when the answer is false.
    Out.releaseObject();
    if (!secondObject.hasObject())
        return false;
    Out.setObject(secondObject.getObject());
    return true;
}

// --- tracking ---

void KDragObjectsLayer::captureDragObject(KDragObject& D)
{
    if (trackedObject.getObjectPointer() == &D)
        return;
    // One object is tracked at a time, so an earlier one is let go before the new capture.
    if (trackedObject.hasObject())
        releaseDragObject();
    trackedObject.setObject(D);
    // Without a native window the object is still tracked, just without the capture.
    if (KWindow* W = D.getWindowPointer(); W && W->getNativeWindow())
        platform::setCapture(W->getNativeWindow());
}

bool KDragObjectsLayer::releaseDragObject()
{
    // With nothing tracked the capture is left alone, since it may belong to someone else.
    if (!trackedObject.hasObject())
        return false;
    trackedObject.releaseObject();
    platform::releaseCapture();
    return true;
}

// Inverting the same rectangle twice restores the pixels, so one call shows the outline and the
// next removes it. The handlers therefore call this before and after changing trackRect. The
// event's window is preferred, with the layer's own as the fallback.
void KDragObjectsLayer::invertOutline(KMouseEvent& event) const
{
    KThingPtr holder;
    KWindow* W = event.getWindow(holder) ? dynamic_cast<KWindow*>(&holder.getObject()) : nullptr;
    if (!W)
        W = getWindowPointer();
    if (W)
        W->invertFrameRectangle(trackRect);
}

int32_t KDragObjectsLayer::mouseDown(KMouseEvent& event)
{
    const KGraphicPoint P = pointOf(event.getPosition());
    KDragObjectPtr found;
    if (!findDragObject(P, found))
        return NotHandled;
    KDragObject& D = found.getObject();
    // A press on an object already selected keeps the whole selection, so that several objects can
    // be dragged together. On an unselected one the others are dropped first, unless shift is
    // held.
    if (!D.isSelected()) {
        if (!knsIsShiftKeyDown())
            deselectAll();
        D.select(true);
    }
    // Still unselected: the object is disabled.
    if (!D.isSelected())
        return NotHandled;
    activeHandle = D.findHandle(P);
    captureDragObject(D);
    if (countSelected() <= 1) {
        trackRect = D.getBounds();
    } else {
        // A multiple selection only moves.
        trackRect = getSelectionBounds();
        activeHandle = KDragObject::NoHandle;
    }
    // Stays fixed for the whole drag, as mouseDrag works out each new rectangle from it.
    startRect = trackRect;
    invertOutline(event);
    return HandledAndCapture;
}

int32_t KDragObjectsLayer::mouseDrag(KMouseEvent& event)
{
    if (!trackedObject.hasObject())
        return NotHandled;
    // Removes the outline at its old place, so it has to come before trackRect changes.
    invertOutline(event);

    // The edges start from the rectangle at the press, not from the last outline, so snapping and
    // the minimum size do not add up over many moves.
    int32_t L = startRect.getX();
    int32_t T = startRect.getY();
    int32_t R = L + startRect.getWidth();
    int32_t B = T + startRect.getHeight();
    // The layer's handlers are reached through the cursor manager, which
    // keeps the press, the last move and the grid.
    KCursorManager& cursor = KCursorManager::getCursorManager();
    const KWidePoint& down = cursor.getMouseDownPosition();
    const int32_t dx = event.getPosition().getX() - down.getX();
    const int32_t dy = event.getPosition().getY() - down.getY();
    // A side handle moves one edge and a corner handle two; with no handle all four move, which
    // keeps the size up to the snapping below.
    switch (activeHandle) {
    case KDragObject::LeftHandle:
        L += dx;
        break;
    case KDragObject::RightHandle:
        R += dx;
        break;
    case KDragObject::TopHandle:
        T += dy;
        break;
    case KDragObject::BottomHandle:
        B += dy;
        break;
    case KDragObject::TopLeftHandle:
        T += dy, L += dx;
        break;
    case KDragObject::TopRightHandle:
        T += dy, R += dx;
        break;
    case KDragObject::BottomLeftHandle:
        B += dy, L += dx;
        break;
    case KDragObject::BottomRightHandle:
        B += dy, R += dx;
        break;
    default:
        L += dx, R += dx;
        T += dy, B += dy;
        break;
    }

    // Each edge snaps by itself, truncating toward zero.
    const int32_t sx = cursor.getDragGrid().getX();
    const int32_t sy = cursor.getDragGrid().getY();
    // The edges that were not dragged snap too. With a grid of 8, a start at (10, 10), 40 by 40,
    // and the left handle moved by 7, the edges 17, 10, 50, 50 become 16, 8, 48, 48, so the result
    // is 32 by 40.
    L = snap(L, sx);
    R = snap(R, sx);
    T = snap(T, sy);
    B = snap(B, sy);
    trackRect.setBounds(cut(L), cut(T), cut(R), cut(B));

    // Raised to the tracked object's minimum, even for a whole selection.
    const KGraphicSize& minimum = trackedObject->getMinimumSize();
    if (trackRect.getWidth() < minimum.getWidth())
        trackRect.setWidth(minimum.getWidth());
    if (trackRect.getHeight() < minimum.getHeight())
        trackRect.setHeight(minimum.getHeight());

    invertOutline(event);
    return Handled;
}

int32_t KDragObjectsLayer::mouseUp(KMouseEvent& event)
{
    if (!trackedObject.hasObject())
        return NotHandled;
    // Takes the last outline off before the objects are redrawn in its place.
    invertOutline(event);
    // A hold of its own keeps the object alive until the end, beyond the release of trackedObject.
    KDragObjectPtr tracked(trackedObject);
    if (countSelected() < 2) {
        KWindow* W = tracked->getWindowPointer();
        if (!W)
            W = getWindowPointer();
        if (W)
            W->invalidateRect(tracked->getBounds());
        // After a click without a drag trackRect still equals the bounds at the press, so nothing
        // moves. Grid and minimum size were already applied by mouseDrag.
        tracked->setBounds(trackRect);
        if (W)
            W->invalidateRect(trackRect);
    } else {
        // The displacement of the last move, not snapped.
        KCursorManager& cursor = KCursorManager::getCursorManager();
        const KWidePoint& down = cursor.getMouseDownPosition();
        const KWidePoint& last = cursor.getLastMousePosition();
        // trackRect served only for the outline here. All selected objects move by the same offset
        // and keep their distances: a press at (100, 100) and a last position of (107, 103) move
        // each by (7, 3).
        moveSelected(KGraphicPoint(cut(last.getX() - down.getX()), cut(last.getY() - down.getY())));
    }
    releaseDragObject();
    return Handled;
}

bool KDragObjectsLayer::draw(KWindowEvent&)
{
    KWindow* W = getWindowPointer();
    if (!W)
        return false;
    // Later objects are drawn over earlier ones, in line with findDragObject, which prefers the
    // later.
    for (int32_t i = 0; i < dragObjects.getSize(); ++i) {
        KDragObject& D = objectAt(i);
        // The window itself serves as the graphic device, and the bounds are already in its
        // coordinates.
        D.draw(*W, D.getBounds());
    }
    return false;
}
