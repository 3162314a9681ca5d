/*
 * Holds a list of interactive graphic objects and acts as their scrollable container, handling
 * their selection, pointer events and drawing. List order is stacking order: drawing runs from
 * first to last, hit testing from last to first. Pointer positions arrive in the arrangement's own
 * coordinates, gain the scroll offset to become content coordinates, and lose the child's position
 * before a child sees them. pressedChild and hoverChild remember who gets the next pointer events
 * and must be dropped when that child leaves. Handlers may change the list, so the pointer methods
 * hold references and check membership again after calling out.
 */
#include "widgets/KArrangementIGO.h"

#include "core/KPlaceholder.h"
#include "kernel/KActionEvent.h"
#include "kernel/KEventQueue.h"
#include "kernel/KKeyCodes.h"
#include "kernel/KKeyEvent.h"
#include "kernel/win32/KNativeServicesWin32.h"
#include "ui/KLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

K_DEFINE_CLASS(KArrangementIGO)

namespace {

constexpr int32_t kChildSlots = 1024;

// Saturates at the 16-bit limits: 40000 becomes 32767, where a plain cast would wrap to -25536.
int16_t toShort(int64_t v)
{
    if (v > std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    if (v < std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(v);
}

}

KArrangementIGO::KArrangementIGO()
    : backgroundColor(kColorWhite)
{
    children.setGrowSize(kChildSlots);
    children.setMinSize(kChildSlots);
}

KArrangementIGO::~KArrangementIGO()
{
    pressedChild.releaseObject();
    hoverChild.releaseObject();
    // Goes through removeIGO rather than just dropping the list, so that each child's parent link
    // is cleared and no surviving child points at a destroyed arrangement.
    while (!children.isEmpty())
        removeIGO(childAt(0));
}

// --- children --------------------------------------------------------------------

KInteractiveGraphicObject& KArrangementIGO::childAt(int32_t Index) const
{
    return static_cast<KInteractiveGraphicObject&>(children[Index]);
}

// Every child names the arrangement as its parent, so the parent link
// answers for nearly every object without a search through the list.
bool KArrangementIGO::isChild(const KInteractiveGraphicObject& Child) const
{
    return Child.getParentPointer() == this && children.has(Child);
}

int32_t KArrangementIGO::indexOfIGO(const KInteractiveGraphicObject& Child) const
{
    // The parent test is the cheap way out for strangers; the list search runs only for objects
    // that name this arrangement as parent.
    if (Child.getParentPointer() != this)
        return -1;
    int32_t at = -1;
    return children.has(Child, &at) ? at : -1;
}

bool KArrangementIGO::addIGO(KInteractiveGraphicObject& Child)
{
    // Adding a child twice leaves one entry in the list and still answers true.
    if (isChild(Child))
        return true;
    children.append(Child);
    Child.setParent(this);
    return true;
}

bool KArrangementIGO::addIGO(KInteractiveGraphicObject& Child, const KWidePoint& Position, const KWideSize& Size)
{
    // An object that is already a child returns here, before its position and size are touched;
    // this call does not move it.
    if (isChild(Child))
        return true;
    Child.setPosition(Position);
    Child.setSize(Size);
    children.append(Child);
    Child.setParent(this);
    return true;
}

bool KArrangementIGO::removeIGO(KInteractiveGraphicObject& Child)
{
    // The index has to be found while the parent link is still set, since indexOfIGO answers -1
    // for an object with another parent or none.
    const int32_t at = indexOfIGO(Child);
    if (at < 0)
        return false;
    // Holds the child until the end, as the list may have the last other reference to it.
    KInteractiveGraphicObjectPtr keep(Child);
    forgetChild(Child);
    Child.resetParent();
    children.removeAt(at);
    return true;
}

// Without this, a removed child would go on receiving drags, releases and leave calls through the
// two remembered pointers.
void KArrangementIGO::forgetChild(const KInteractiveGraphicObject& Child)
{
    if (pressedChild.getObjectPointer() == &Child)
        pressedChild.releaseObject();
    if (hoverChild.getObjectPointer() == &Child)
        hoverChild.releaseObject();
}

KInteractiveGraphicObject& KArrangementIGO::getIGO(int32_t Index) const
{
    if (Index < 0 || Index >= children.getSize()) {
        (void)children[Index]; // the bag's own report
        return placeholderOf<KInteractiveGraphicObject>();
    }
    return childAt(Index);
}

bool KArrangementIGO::getIGO(const KWidePoint& Point, KInteractiveGraphicObjectPtr& Out) const
{
    Out.releaseObject();
    // Searches from the end because later children are drawn over earlier ones, so the first hit
    // is the one on top. Point is in content coordinates, with the scroll offset already added.
    for (int32_t i = children.getSize() - 1; i >= 0; --i) {
        KInteractiveGraphicObject& C = childAt(i);
        if (C.containsPoint(Point)) {
            Out.setObject(C);
            return true;
        }
    }
    return false;
}

KInteractiveGraphicObject& KArrangementIGO::getIGO(const KWidePoint& Point) const
{
    for (int32_t i = children.getSize() - 1; i >= 0; --i)
        if (childAt(i).containsPoint(Point))
            return childAt(i);
    // Unlike the form with an Out pointer, which answers false, a miss here is reported as error
    // 18.
    reportError(18, "KInteractiveGraphicObject& getIGO(const KWidePoint&) const");
    return placeholderOf<KInteractiveGraphicObject>();
}

bool KArrangementIGO::hasIGO(const KWidePoint& Point) const
{
    KInteractiveGraphicObjectPtr found;
    return getIGO(Point, found);
}

void KArrangementIGO::setPressedIGO(KInteractiveGraphicObject& Child) { pressedChild.setObject(Child); }

void KArrangementIGO::resetPressedIGO() { pressedChild.releaseObject(); }

void KArrangementIGO::setHoverIGO(KInteractiveGraphicObject& Child) { hoverChild.setObject(Child); }

void KArrangementIGO::resetHoverIGO() { hoverChild.releaseObject(); }

bool KArrangementIGO::getPressedIGO(KInteractiveGraphicObjectPtr& Out) const { return fillFrom(pressedChild, Out); }

bool KArrangementIGO::getHoverIGO(KInteractiveGraphicObjectPtr& Out) const { return fillFrom(hoverChild, Out); }

// --- selection -------------------------------------------------------------------

KInteractiveGraphicObject* KArrangementIGO::getFirstSelectedIGO() const
{
    for (int32_t i = 0; i < children.getSize(); ++i)
        if (childAt(i).isSelected())
            return &childAt(i);
    return nullptr;
}

bool KArrangementIGO::getFirstSelectedIGO(KInteractiveGraphicObjectPtr& Out) const
{
    Out.releaseObject();
    KInteractiveGraphicObject* first = getFirstSelectedIGO();
    if (!first)
        return false;
    Out.setObject(*first);
    return true;
}

int32_t KArrangementIGO::getFirstSelectedIndex() const
{
    for (int32_t i = 0; i < children.getSize(); ++i)
        if (childAt(i).isSelected())
            return i;
    return -1;
}

KSet KArrangementIGO::getSelection() const
{
    // The set holds list indices, not objects, so it describes the list only as it stands now;
    // adding is harmless, but removing a child shifts the later indices.
    KSet selection(static_cast<uint32_t>(children.getSize()));
    for (int32_t i = 0; i < children.getSize(); ++i)
        if (childAt(i).isSelected())
            selection.add(static_cast<uint32_t>(i));
    return selection;
}

// Does nothing for a child that is already selected, so the other selected children stay as they
// are in that case. Otherwise single mode clears the first selected child, and multiple mode
// clears them all unless Shift is held, which makes the new child join the selection. It does not
// call sendSelectionChanged; only selectByPointer does.
void KArrangementIGO::selectIGO(KInteractiveGraphicObject& Child)
{
    if (selectionMode == NoSelection || Child.isSelected() || !isChild(Child))
        return;
    KInteractiveGraphicObjectPtr keep(Child);
    if (selectionMode == SingleSelection) {
        KInteractiveGraphicObject* first = getFirstSelectedIGO();
        if (first && first != &Child)
            first->deselect();
    } else if (selectionMode == MultipleSelection && !knsIsShiftKeyDown()) {
        deselectAll();
    }
    Child.select(true);
}

// Differs from the form above for a child that is already selected: in multiple mode without Shift
// the rest is still cleared. With 1 and 3 selected, selectIGO(3) leaves just 3, because
// deselectAll clears both and the last test selects 3 again.
void KArrangementIGO::selectIGO(int32_t Index)
{
    if (Index < 0 || Index >= children.getSize() || selectionMode == NoSelection)
        return;
    KInteractiveGraphicObjectPtr keep(childAt(Index));
    KInteractiveGraphicObject& Child = *keep;
    if (selectionMode == SingleSelection) {
        KInteractiveGraphicObject* first = getFirstSelectedIGO();
        if (first && first != &Child)
            first->deselect();
    } else if (selectionMode == MultipleSelection && !knsIsShiftKeyDown()) {
        deselectAll();
    }
    if (!Child.isSelected())
        Child.select(true);
}

void KArrangementIGO::deselectIGO(KInteractiveGraphicObject& Child)
{
    if (Child.isSelected() && isChild(Child))
        Child.deselect();
}

void KArrangementIGO::deselectIGO(int32_t Index)
{
    if (Index >= 0 && Index < children.getSize() && childAt(Index).isSelected())
        childAt(Index).deselect();
}

void KArrangementIGO::selectAll()
{
    for (int32_t i = 0; i < children.getSize(); ++i)
        childAt(i).select(true);
}

void KArrangementIGO::deselectAll()
{
    for (int32_t i = 0; i < children.getSize(); ++i)
        childAt(i).deselect();
}

// Works from the lowest selected index: with 3 selected it moves to 2 and scrolls there. Nothing
// happens when nothing is selected (-1) or the first child already is (0).
void KArrangementIGO::selectPrevious()
{
    const int32_t i = getFirstSelectedIndex();
    if (i <= 0)
        return;
    deselectIGO(i);
    selectIGO(i - 1);
    scrollToIGO(i - 1);
}

// Also starts at the lowest selected index. With 2 and 5 selected in multiple mode and Shift up, 2
// is deselected, then selecting 3 clears 5 as well, and 3 is left alone.
void KArrangementIGO::selectNext()
{
    const int32_t i = getFirstSelectedIndex();
    if (i == -1 || i >= children.getSize() - 1)
        return;
    deselectIGO(i);
    selectIGO(i + 1);
    scrollToIGO(i + 1);
}

void KArrangementIGO::selectPreviousPage() { }

void KArrangementIGO::selectNextPage() { }

void KArrangementIGO::selectFirst()
{
    const int32_t i = getFirstSelectedIndex();
    // Unlike selectPrevious, this also works with nothing selected: i is then -1 and the first
    // child is simply selected.
    if (children.isEmpty() || i == 0)
        return;
    if (i != -1)
        deselectIGO(i);
    selectIGO(0);
    scrollToIGO(0);
}

void KArrangementIGO::selectLast()
{
    const int32_t last = children.getSize() - 1;
    const int32_t i = getFirstSelectedIndex();
    // For an empty list last is -1, so this return also keeps that value from being used as an
    // index.
    if (children.isEmpty() || i == last)
        return;
    if (i != -1)
        deselectIGO(i);
    selectIGO(last);
    scrollToIGO(last);
}

void KArrangementIGO::sendSelectionChanged()
{
    // Keeps the arrangement alive while the event is handled, since a handler may drop the last
    // outside reference.
    KArrangementIGOPtr keep(*this);
    auto* event = new KActionEvent();
    event->setType(SelectionChanged);
    event->setTarget(*this);
    sendEvent(*event);
}

// The selection step shared by presses and drags. In single mode the event goes out even when T
// was already the selected child, so a repeated click is still announced. With no selection
// allowed, neither the children nor the listeners hear anything.
void KArrangementIGO::selectByPointer(KInteractiveGraphicObject& T)
{
    if (selectionMode == SingleSelection) {
        KInteractiveGraphicObject* first = getFirstSelectedIGO();
        if (first != &T) {
            if (first)
                first->deselect();
            T.select(true);
        }
        sendSelectionChanged();
    } else if (selectionMode == MultipleSelection) {
        if (!knsIsShiftKeyDown())
            deselectAll();
        T.select(true);
        sendSelectionChanged();
    }
}

// --- scrolling -------------------------------------------------------------------

void KArrangementIGO::scrollToIGO(int32_t Index)
{
    if (Index < 0 || Index >= children.getSize())
        return;
    const KInteractiveGraphicObject& C = childAt(Index);
    // Scrolls each axis just far enough. With a view 100 wide and offset 0, a child at 150 that is
    // 30 wide ends at 180, so the offset becomes 150 + 30 - 100 = 80 and its right edge meets the
    // view's. With offset 50, a child at 20 starts at -30, so the offset becomes 20. A child
    // already in view leaves the offset alone. The 64-bit sums keep large positions from
    // overflowing.
    const int64_t ox = int64_t(C.getPosition().getX()) - scrollOffset.getX();
    const int64_t oy = int64_t(C.getPosition().getY()) - scrollOffset.getY();
    const int64_t ow = C.getSize().getWidth(), oh = C.getSize().getHeight();
    const int64_t vw = getSize().getWidth(), vh = getSize().getHeight();
    int32_t sx = scrollOffset.getX(), sy = scrollOffset.getY();
    if (ox >= 0 && ox + ow > vw)
        sx = static_cast<int32_t>(C.getPosition().getX() + ow - vw);
    else if (ox < 0)
        sx = C.getPosition().getX();
    if (oy >= 0 && oy + oh > vh)
        sy = static_cast<int32_t>(C.getPosition().getY() + oh - vh);
    else if (oy < 0)
        sy = C.getPosition().getY();
    scrollOffset.set(sx, sy);
    invalidate();
}

bool KArrangementIGO::isIGOVisible(int32_t Index) const
{
    if (Index < 0 || Index >= children.getSize())
        return false;
    const KInteractiveGraphicObject& C = childAt(Index);
    const int64_t ox = int64_t(C.getPosition().getX()) - scrollOffset.getX();
    const int64_t oy = int64_t(C.getPosition().getY()) - scrollOffset.getY();
    // True only for a child wholly inside the view; one cut off by a single pixel counts as not
    // visible.
    return ox >= 0 && oy >= 0 && ox + C.getSize().getWidth() <= getSize().getWidth()
        && oy + C.getSize().getHeight() <= getSize().getHeight();
}

// --- element overrides -----------------------------------------------------------

bool KArrangementIGO::handleAction(KActionEvent&) { return false; }

bool KArrangementIGO::handleFocusIn(KKeyEvent&) { return false; }

bool KArrangementIGO::handleFocusOut(KKeyEvent&) { return false; }

bool KArrangementIGO::handleKeyEvent(KKeyEvent& event)
{
    switch (event.getKeyCode()) {
    case kKeyUp:
    case kKeyDown:
    case kKeyLeft:
    case kKeyRight:
    case kKeyHome:
    case kKeyEnd:
    case kKeyPageUp:
    case kKeyPageDown:
        return true;
    default:
        return false;
    }
}

KWidePoint KArrangementIGO::toContent(const KWidePoint& P) const
{
    // With a scroll offset of 80, a pointer at x 10 is at content x 90; for a child at 70, toChild
    // then makes that local x 20.
    return KWidePoint(P.getX() + scrollOffset.getX(), P.getY() + scrollOffset.getY());
}

KWidePoint KArrangementIGO::toChild(const KWidePoint& Content, const KInteractiveGraphicObject& Child)
{
    return KWidePoint(Content.getX() - Child.getPosition().getX(), Content.getY() - Child.getPosition().getY());
}

// Moves the hover to T: the old hover child is told first that the pointer left, then T that it is
// inside. When T already is the hover child, the leave step is skipped but T is still told again.
void KArrangementIGO::enterChild(KInteractiveGraphicObject& T, const KWidePoint& Content)
{
    KInteractiveGraphicObjectPtr keep(T);
    if (hoverChild.hasObject() && hoverChild.getObjectPointer() != &T) {
        KInteractiveGraphicObjectPtr old(hoverChild);
        // Cleared before the call, so code run from mouseLeft does not find the old child still
        // marked as hovered.
        hoverChild.releaseObject();
        old->mouseLeft(toChild(Content, *old));
    }
    hoverChild.setObject(T);
    T.mouseInside(toChild(Content, T), true);
}

void KArrangementIGO::mouseInside(const KWidePoint& point, bool inside)
{
    if (!inside) {
        mouseLeft(point);
        return;
    }
    KArrangementIGOPtr self(*this);
    getFlags().set(MouseInsideFlag);
    const KWidePoint C = toContent(point);
    // While a child is pressed, only that child can be entered; anything else under the pointer is
    // ignored until the release.
    if (pressedChild.hasObject()) {
        if (pressedChild->containsPoint(C))
            enterChild(*pressedChild, C);
        return;
    }
    KInteractiveGraphicObjectPtr T;
    if (getIGO(C, T))
        enterChild(*T, C);
}

void KArrangementIGO::mouseLeft(const KWidePoint& point)
{
    KArrangementIGOPtr self(*this);
    getFlags().reset(MouseInsideFlag);
    const KWidePoint C = toContent(point);
    // A pressed child hears that the pointer left but stays in pressedChild, so later drags and
    // the release still reach it. Without a press, the hover child is told and forgotten.
    if (pressedChild.hasObject()) {
        KInteractiveGraphicObjectPtr pressed(pressedChild);
        pressed->mouseLeft(toChild(C, *pressed));
    } else if (hoverChild.hasObject()) {
        KInteractiveGraphicObjectPtr old(hoverChild);
        hoverChild.releaseObject();
        old->mouseLeft(toChild(C, *old));
    }
}

bool KArrangementIGO::mouseDown(const KWidePoint& point, KMouseEvent& event)
{
    KArrangementIGOPtr self(*this);
    const KWidePoint C = toContent(point);
    // Re-read on every step: the selection action may change the list.
    for (int32_t i = children.getSize() - 1; i >= 0; --i) {
        // The list can shrink during a step. If it drops from 5 children to 2 while i is 4, index
        // 3 and 2 are passed over and the search resumes at 1.
        if (i >= children.getSize())
            continue;
        KInteractiveGraphicObjectPtr T(childAt(i));
        if (!T->containsPoint(C))
            continue;
        const KWidePoint local = toChild(C, *T);
        // Stored before selectByPointer, so the click position within the child is already set
        // when the selection event is sent.
        clickPoint = KGraphicPoint(toShort(local.getX()), toShort(local.getY()));
        selectByPointer(*T);
        // A selection handler may have removed the child; it then gets no press and cannot become
        // pressedChild.
        if (!isChild(*T))
            continue;
        // The local point is worked out afresh, as the handler may have moved the child. A child
        // that answers false lets the search go on to those behind it.
        if (T->mouseDown(toChild(C, *T), event)) {
            pressedChild.setObject(*T);
            return true;
        }
    }
    return false;
}

void KArrangementIGO::mouseDragged(const KWidePoint& point)
{
    KArrangementIGOPtr self(*this);
    const KWidePoint C = toContent(point);
    // The pressed child gets every drag, even when the pointer is outside its bounds; the child
    // under the pointer is dealt with separately below.
    if (pressedChild.hasObject()) {
        KInteractiveGraphicObjectPtr pressed(pressedChild);
        pressed->mouseDragged(toChild(C, *pressed));
    }
    KInteractiveGraphicObjectPtr T;
    if (!getIGO(C, T))
        return;
    // Selection changes only on crossing into another child, so dragging about within one child
    // does not send a selection event for each move.
    if (hoverChild.getObjectPointer() == T.getObjectPointer()) {
        T->mouseMoved(toChild(C, *T));
        return;
    }
    enterChild(*T, C);
    // Entering runs code of both children, which may have taken T out of the list.
    if (isChild(*T))
        selectByPointer(*T);
}

void KArrangementIGO::mouseStillDown(const KWidePoint& point)
{
    if (!pressedChild.hasObject())
        return;
    KInteractiveGraphicObjectPtr pressed(pressedChild);
    pressed->mouseStillDown(toChild(toContent(point), *pressed));
}

void KArrangementIGO::mouseMoved(const KWidePoint& point)
{
    KArrangementIGOPtr self(*this);
    const KWidePoint C = toContent(point);
    KInteractiveGraphicObjectPtr T;
    if (!getIGO(C, T))
        return;
    if (hoverChild.getObjectPointer() == T.getObjectPointer())
        T->mouseMoved(toChild(C, *T));
    else
        enterChild(*T, C);
}

void KArrangementIGO::mouseUp(const KWidePoint& point)
{
    KArrangementIGOPtr self(*this);
    const KWidePoint C = toContent(point);
    if (pressedChild.hasObject()) {
        KInteractiveGraphicObjectPtr pressed(pressedChild);
        // Forgotten before the call, so a handler run from mouseUp already sees the press as over.
        pressedChild.releaseObject();
        pressed->mouseUp(toChild(C, *pressed));
    }
    // Gives the child now under the pointer its enter call, which mouseInside withheld during the
    // press. The list size is read only after mouseUp has run, and children already flagged as
    // inside are passed over.
    for (int32_t i = children.getSize() - 1; i >= 0; --i) {
        KInteractiveGraphicObject& T = childAt(i);
        if (!T.containsPoint(C) || T.getFlags().isSet(MouseInsideFlag))
            continue;
        enterChild(T, C);
        return;
    }
}

void KArrangementIGO::invalidateRect(const KWideRectangle& rect)
{
    // Turns a rectangle in content coordinates into one in the parent's: with position 20 and
    // offset 80, x 90 becomes 20 + 90 - 80 = 30. Doubles hold these sums exactly where 32-bit
    // integers could overflow.
    const double x = double(getPosition().getX()) + double(rect.getX()) * 1.0 - double(scrollOffset.getX());
    const double y = double(getPosition().getY()) + double(rect.getY()) * 1.0 - double(scrollOffset.getY());
    const KWideRectangle moved(static_cast<int32_t>(std::trunc(x)), static_cast<int32_t>(std::trunc(y)),
        rect.getWidth(), rect.getHeight());
    // The parent passes the request on in its turn; the layer is asked directly only when there is
    // no parent.
    if (KInteractiveElement* P = getParentPointer())
        P->invalidateRect(moved);
    else if (KLayer* L = getLayerPointer())
        L->invalidateRect(moved);
}

void KArrangementIGO::invalidate() { KInteractiveGraphicObject::invalidate(); }

// --- drawing ---------------------------------------------------------------------

bool KArrangementIGO::childRectangle(
    const KInteractiveGraphicObject& Child, const KGraphicRectangle& Dst, KGraphicRectangle& Out) const
{
    const int32_t ownW = getSize().getWidth(), ownH = getSize().getHeight();
    // Rules out a division by zero below; an arrangement or target without area has no child
    // rectangles.
    if (ownW <= 0 || ownH <= 0 || Dst.getWidth() <= 0 || Dst.getHeight() <= 0)
        return false;
    // Content is scaled from the arrangement's size to Dst. With a width of 200 drawn into 100
    // pixels at x 10, sx is 0.5; at offset 40, a child at 60 that is 50 wide lands at 10 - 20 + 30
    // = 20 with width 25. A child scaled below one pixel truncates to 0 and is skipped.
    const double sx = double(Dst.getWidth()) / ownW;
    const double sy = double(Dst.getHeight()) / ownH;
    const auto x = static_cast<int64_t>(
        std::trunc(Dst.getX() - scrollOffset.getX() * sx + Child.getPosition().getX() * sx));
    const auto y = static_cast<int64_t>(
        std::trunc(Dst.getY() - scrollOffset.getY() * sy + Child.getPosition().getY() * sy));
    const auto w = static_cast<int64_t>(std::trunc(Child.getSize().getWidth() * sx));
    const auto h = static_cast<int64_t>(std::trunc(Child.getSize().getHeight() * sy));
    // Tested before narrowing: a far child must not wrap into view.
    if (w <= 0 || h <= 0 || x >= int64_t(Dst.getX()) + Dst.getWidth() || y >= int64_t(Dst.getY()) + Dst.getHeight()
        || x + w <= Dst.getX() || y + h <= Dst.getY())
        return false;
    Out.set(toShort(x), toShort(y), toShort(w), toShort(h));
    return true;
}

void KArrangementIGO::drawBackground(KGraphicDevice& Dev, const KGraphicRectangle& Dst)
{
    if (opaque == 1) {
        Dev.setForeColor(backgroundColor);
        Dev.paintRectangle(Dst);
    }
    // Set after the fill and left in force, so children cannot paint outside Dst. Callers must
    // save the clip region first and restore it afterwards, as draw does.
    Dev.clipToRectangle(Dst);
}

void KArrangementIGO::drawChildRange(KGraphicDevice& Dev, const KGraphicRectangle& Dst, int32_t First, int32_t End)
{
    KGraphicRectangle R;
    // End is exclusive, and both ends are cut to the list, so a range that reaches too far is
    // harmless. Rising order puts later children on top, matching the reversed search in getIGO.
    const int32_t end = std::min(End, children.getSize());
    for (int32_t i = std::max(0, First); i < end; ++i) {
        KInteractiveGraphicObject& C = childAt(i);
        if (childRectangle(C, Dst, R))
            C.draw(Dev, R);
    }
}

void KArrangementIGO::drawChildren(KGraphicDevice& Dev, const KGraphicRectangle& Dst)
{
    drawBackground(Dev, Dst);
    drawChildRange(Dev, Dst, 0, children.getSize());
}

void KArrangementIGO::draw(KGraphicDevice& Dev, const KGraphicRectangle& Dst)
{
    // Holds the arrangement until the device's state is restored, whatever the children's draw
    // code releases.
    KArrangementIGOPtr self(*this);
    Dev.saveState();
    Dev.saveClipRegion();
    drawChildren(Dev, Dst);
    // Restored in the reverse order of saving, so the two saves stay properly nested.
    Dev.restoreClipRegion();
    Dev.restoreState();
}

// The first rectangle is ignored: the whole arrangement is drawn into Dst.
void KArrangementIGO::draw(KGraphicDevice& Dev, const KGraphicRectangle&, const KGraphicRectangle& Dst) { draw(Dev, Dst); }

void KArrangementIGO::draw(KGraphicDevice& Dev, const KGraphicPoint& At)
{
    // Draws at natural size: Dst equals the arrangement's own size, so the scale in childRectangle
    // is 1 as long as both lengths fit in 16 bits.
    draw(Dev, KGraphicRectangle(At.getX(), At.getY(), toShort(getSize().getWidth()), toShort(getSize().getHeight())));
}
