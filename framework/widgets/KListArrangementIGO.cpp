/*
 * Runs a column or row of items: it places them end to end, moves the selection by key or mouse,
 * lets the user drag an item elsewhere, and paints only what meets the view. Item changes are
 * accepted inside an update; endUpdate then recomputes the positions and contentSize, on which
 * scrolling, painting and dropping rely. A press records dragStart, mouseDragged compares against
 * it and may set DraggingOption, draw shows the image and mark while that is set, and mouseUp
 * makes the move and clears it. Results go out through sendListAction.
 */
#include "widgets/KListArrangementIGO.h"

#include "kernel/KActionEvent.h"
#include "kernel/KCursorManager.h"
#include "kernel/KEventQueue.h"
#include "kernel/KKeyCodes.h"
#include "kernel/KKeyEvent.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

K_DEFINE_CLASS(KListArrangementIGO)

namespace {

constexpr uint32_t kInitialOptions = 0x7;
constexpr uint32_t kListElementFlags = 0x10 | 0x40;

// Holds values at the ends of the 16 bit range instead of letting them wrap: 40000 becomes 32767.
int16_t toShort(int64_t v)
{
    return static_cast<int16_t>(std::clamp<int64_t>(
        v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}

KListArrangementIGO::KListArrangementIGO()
    : options(kInitialOptions)
{
    getFlags().set(kListElementFlags);
    getOwnFlags().set(DrawOffscreenFlag);
}

KListArrangementIGO::~KListArrangementIGO()
{
    if (repeating && KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().stopMouseRepeat();
    dragImage.releaseObject();
}

// --- the update bracket and the layout ---------------------------------------------

void KListArrangementIGO::beginUpdate()
{
    // A flag and no counter: a second beginUpdate changes nothing, and the first endUpdate closes
    // the bracket however many were opened.
    if (!isUpdating())
        getFlags().set(UpdatingFlag);
}

void KListArrangementIGO::endUpdate()
{
    if (!isUpdating())
        return;
    getFlags().reset(UpdatingFlag);
    layOut();
}

void KListArrangementIGO::rearrange() { layOut(); }

void KListArrangementIGO::layOut()
{
    // Items keep their own extent along the list and take the list's breadth across it. Heights of
    // 20, 30 and 25 in a column give the offsets 0, 20 and 50.
    int32_t offset = 0;
    const int32_t breadth = ownBreadth();
    const int32_t count = getIGOCount();
    for (int32_t i = 0; i < count; ++i) {
        KInteractiveGraphicObject& item = childAt(i);
        const KWideSize& S = item.getSize();
        if (vertical) {
            item.setPosition(KWidePoint(0, offset));
            item.setSize(KWideSize(breadth, S.getHeight()));
            offset += S.getHeight();
        } else {
            item.setPosition(KWidePoint(offset, 0));
            item.setSize(KWideSize(S.getWidth(), breadth));
            offset += S.getWidth();
        }
    }
    // Must follow the loop, because getSpan reads the new positions. An empty list passes -1 as
    // Last and gets (0, 0).
    contentSize = getSpan(0, count - 1);
}

KWideSize KListArrangementIGO::getSpan(int32_t First, int32_t Last) const
{
    if (First < 0 || Last < First || Last >= getIGOCount())
        return KWideSize(0, 0);
    // Two items are enough, since the layout leaves no gaps: with tops 0, 20 and 50 and a last
    // height of 25, the span from 1 to 2 is 50 - 20 + 25 = 55.
    const KInteractiveGraphicObject& first = childAt(First);
    const KInteractiveGraphicObject& last = childAt(Last);
    return KWideSize(last.getPosition().getX() - first.getPosition().getX() + last.getSize().getWidth(),
        last.getPosition().getY() - first.getPosition().getY() + last.getSize().getHeight());
}

int32_t KListArrangementIGO::extentOf(const KInteractiveGraphicObject& Item) const
{
    return vertical ? Item.getSize().getHeight() : Item.getSize().getWidth();
}

// --- changing items --------------------------------------------------------------------

void KListArrangementIGO::setVertical(int32_t Vertical)
{
    if (isUpdating())
        vertical = Vertical;
}

void KListArrangementIGO::addItem(KInteractiveGraphicObject& Item)
{
    if (!isUpdating() || isChild(Item))
        return;
    KInteractiveGraphicObjectPtr keep(Item);
    Item.deactivate();
    addIGO(Item);
}

void KListArrangementIGO::insertItem(KInteractiveGraphicObject& Item, int32_t Index)
{
    if (!isUpdating() || isChild(Item))
        return;
    KInteractiveGraphicObjectPtr keep(Item);
    Item.deactivate();
    const int32_t before = getIGOCount();
    getIGOs().insertAt(Item, Index);
    // Linked only once it is in: a refused index leaves no half child.
    if (getIGOCount() > before)
        Item.setParent(this);
}

void KListArrangementIGO::swapItems(int32_t A, int32_t B)
{
    const int32_t count = getIGOCount();
    if (!isUpdating() || A < 0 || B < 0 || A >= count || B >= count)
        return;
    getIGOs().swap(A, B);
}

void KListArrangementIGO::swapItems(KInteractiveGraphicObject& A, KInteractiveGraphicObject& B)
{
    swapItems(indexOfIGO(A), indexOfIGO(B));
}

void KListArrangementIGO::removeItem(KInteractiveGraphicObject& Item)
{
    if (isUpdating())
        removeIGO(Item);
}

void KListArrangementIGO::removeItemAt(int32_t Index)
{
    if (isUpdating() && Index >= 0 && Index < getIGOCount())
        removeIGO(childAt(Index));
}

// Every item lets go of the list, so none keeps a way back to it.
void KListArrangementIGO::removeAllItems()
{
    if (!isUpdating())
        return;
    // Cleared before the items go, so that neither the pressed nor the hover item names one the
    // list no longer holds.
    resetPressedIGO();
    resetHoverIGO();
    KBag& items = getIGOs();
    for (int32_t i = 0; i < items.getSize(); ++i)
        childAt(i).resetParent();
    items.removeAll();
}

// --- keys ------------------------------------------------------------------------------

void KListArrangementIGO::sendListAction(int32_t type)
{
    // Keeps the list alive until sendEvent returns, whatever a receiver releases.
    KListArrangementIGOPtr keep(*this);
    auto* event = new KActionEvent();
    event->setType(type);
    event->setTarget(*this);
    sendEvent(*event);
}

bool KListArrangementIGO::handleKeyEvent(KKeyEvent& event)
{
    switch (event.getKeyCode()) {
    case kKeyUp:
    case kKeyLeft:
        selectPrevious();
        break;
    case kKeyDown:
    case kKeyRight:
        selectNext();
        break;
    case kKeyPageUp:
        selectPreviousPage();
        break;
    case kKeyPageDown:
        selectNextPage();
        break;
    case kKeyHome:
        selectFirst();
        break;
    case kKeyEnd:
        selectLast();
        break;
    default:
        return false;
    }
    // Sent after every handled key without comparing selections, so a receiver can get it with the
    // selection unchanged.
    sendListAction(SelectionChanged);
    return true;
}

// Walks back from the selected item, adding extents until they fill the view. In a view of 100
// with items of 30, item 10 gives the sums 30, 60 and 90, so j falls to 7; the next sum, 120, ends
// the walk there. Item 0 also ends it.
void KListArrangementIGO::selectPreviousPage()
{
    const int32_t i = getFirstSelectedIndex();
    if (i == -1)
        return;
    int32_t j = i;
    int64_t sum = 0;
    const int32_t length = ownLength();
    while (j > 0 && sum < length) {
        sum += extentOf(childAt(j));
        if (sum < length)
            --j;
    }
    // Deselecting comes first, so that when j equals i the item still ends up selected.
    deselectIGO(i);
    selectIGO(j);
    scrollToIGO(j);
}

// The same walk towards the end: in a view of 100 with items of 30, item 0 leads to item 3.
void KListArrangementIGO::selectNextPage()
{
    const int32_t i = getFirstSelectedIndex();
    if (i == -1)
        return;
    int32_t j = i;
    int64_t sum = 0;
    const int32_t length = ownLength();
    const int32_t last = getIGOCount() - 1;
    while (j < last && sum < length) {
        sum += extentOf(childAt(j));
        if (sum < length)
            ++j;
    }
    deselectIGO(i);
    selectIGO(j);
    scrollToIGO(j);
}

// --- the mouse -------------------------------------------------------------------------

bool KListArrangementIGO::mouseDown(const KWidePoint& point, KMouseEvent& event)
{
    KListArrangementIGOPtr self(*this);
    dragStart = point;
    dragPoint = point;
    // The repeat starts only if the base class does not take the press and Repeated is wanted. The
    // answer is true either way, so the list box counts the press as the list's.
    if (!KArrangementIGO::mouseDown(point, event) && wantsAction(Repeated) && KCursorManager::hasCursorManager()) {
        KCursorManager::getCursorManager().startMouseRepeat();
        repeating = true;
    }
    return true;
}

void KListArrangementIGO::mouseDragged(const KWidePoint& point)
{
    KListArrangementIGOPtr self(*this);
    dragPoint = point;
    const KGraphicPoint& click = getClickPoint();
    // Without ReorderOption the selection follows the pointer, but only strictly inside the view's
    // length; outside it mouseStillDown does the scrolling.
    if (!options.isSet(ReorderOption)) {
        const int32_t p = along(point);
        if (p <= 0 || p >= ownLength())
            return;
        KInteractiveGraphicObjectPtr T;
        if (!getIGO(toContent(point), T))
            return;
        KInteractiveGraphicObject* first = getFirstSelectedIGO();
        if (first == T.getObjectPointer())
            return;
        if (first)
            deselectIGO(*first);
        selectIGO(*T);
        sendListAction(SelectionChanged);
        return;
    }
    if (!options.isSet(DraggingOption)) {
        KInteractiveGraphicObject* first = getFirstSelectedIGO();
        // Only movement along the list counts, in 64 bits so the difference cannot overflow. After
        // a press at 50, a pointer at 54 starts nothing and one at 55 starts the drag.
        if (!first || std::abs(int64_t(along(point)) - along(dragStart)) <= DragThreshold)
            return;
        options.set(DraggingOption);
        makeDragImage(*first);
    }
    // Must follow makeDragImage, which puts the rectangle back at (0, 0). The click point is the
    // fixed distance between pointer and image.
    dragImageRect.setOrigin(toShort(int64_t(point.getX()) - click.getX()), toShort(int64_t(point.getY()) - click.getY()));
    invalidate();
}

void KListArrangementIGO::mouseStillDown(const KWidePoint& point)
{
    const int32_t length = ownLength();
    const int32_t content = contentLength();
    if (content <= length)
        return;
    // The scroll step is the distance by which the pointer lies outside the view, limited to the
    // ends of the content. With a view of 100, content of 250 and an offset of 140, a pointer at
    // 130 asks for 170 and gets 150.
    const int32_t p = along(point);
    const KWidePoint& scroll = getScrollOffset();
    int64_t s = along(scroll);
    const int64_t before = s;
    if (p < 0)
        s = std::max<int64_t>(0, s + p);
    else if (p > length)
        s = std::min<int64_t>(int64_t(content) - length, s + (p - length));
    if (s == before)
        return;
    KListArrangementIGOPtr self(*this);
    setScrollOffset(vertical ? KWidePoint(0, int32_t(s)) : KWidePoint(int32_t(s), 0));
    invalidate();
    sendListAction(ScrolledByItself);
}

bool KListArrangementIGO::isPastEnd(const KWidePoint& D) const
{
    const KWidePoint& scroll = getScrollOffset();
    return int64_t(along(D)) > int64_t(contentLength()) - 2 - along(scroll) && across(D) >= 0
        && across(D) <= ownBreadth();
}

int32_t KListArrangementIGO::dropIndexAt(const KWidePoint& D) const
{
    for (int32_t i = getIGOCount() - 1; i >= 0; --i)
        if (childAt(i).containsPoint(D))
            return i;
    return isPastEnd(D) ? getIGOCount() : -1;
}

void KListArrangementIGO::mouseUp(const KWidePoint& point)
{
    KListArrangementIGOPtr self(*this);
    if (repeating) {
        repeating = false;
        if (KCursorManager::hasCursorManager())
            KCursorManager::getCursorManager().stopMouseRepeat();
    }
    if (options.isSet(ReorderOption)) {
        dragImage.releaseObject();
        if (options.isSet(DraggingOption)) {
            const int32_t t = dropIndexAt(toContent(dragPoint));
            const int32_t s = getFirstSelectedIndex();
            // The dragged item may have gone while the button was down.
            if (t >= 0 && s >= 0) {
                KInteractiveGraphicObjectPtr moved(childAt(s));
                if (t != s) {
                    beginUpdate();
                    removeItem(*moved);
                    // Taking out item s moves the later ones down by one, so a target behind it is
                    // reduced. From s = 1, t = 4 inserts at 3; from s = 3, t = 1 stays 1; t equal
                    // to the count makes the item last.
                    insertItem(*moved, t < s ? t : t - 1);
                    endUpdate();
                }
                sendListAction(ItemsReordered);
            }
            options.reset(DraggingOption);
            invalidate();
        }
    }
    KInteractiveGraphicObjectPtr pressed;
    if (getPressedIGO(pressed)) {
        // Reset before the item hears of the release, so its handler finds no pressed item in the
        // list; the local pointer still holds it.
        resetPressedIGO();
        pressed->mouseUp(toChild(toContent(point), *pressed));
    }
}

// --- drawing ---------------------------------------------------------------------------

// Laid out, the items follow one another along the list, so the first one
// reaching into the view is found by halving and the walk stops past it.
void KListArrangementIGO::visibleRange(int32_t& First, int32_t& End) const
{
    const int32_t count = getIGOCount();
    First = 0;
    End = count;
    if (isUpdating() || count == 0)
        return;
    const int64_t top = along(getScrollOffset());
    const int64_t bottom = top + ownLength();
    // Looks for the first item whose far edge lies past top; one ending exactly at top is left
    // out. With items of 20, an offset of 50 and a view of 40, item 2 ends at 60 and comes first,
    // item 4 starts at 80 and comes last, so First is 2 and End is 5.
    int32_t lo = 0, hi = count;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const KInteractiveGraphicObject& item = childAt(mid);
        if (int64_t(along(item.getPosition())) + extentOf(item) <= top)
            lo = mid + 1;
        else
            hi = mid;
    }
    First = lo;
    End = lo;
    while (End < count && along(childAt(End).getPosition()) < bottom)
        ++End;
}

void KListArrangementIGO::makeDragImage(KInteractiveGraphicObject& Item)
{
    KInteractiveGraphicObjectPtr keep(Item);
    const int16_t w = toShort(std::max(0, Item.getSize().getWidth()));
    const int16_t h = toShort(std::max(0, Item.getSize().getHeight()));
    KAlphaImagePtr image(new KAlphaImage());
    image->create(KGraphicSize(w, h));
    image->setAlphaMode(1);
    image->setTransparency(0.5);
    dragImageRect.set(0, 0, w, h);
    KGraphicDevice& canvas = image->getGraphicDevice();
    canvas.paintRectangle(dragImageRect, KColor(kColorWhite));
    // The item is drawn with both flags off, and only those that were set are put back, so it
    // leaves with the state it came with.
    KFlagSet& flags = Item.getFlags();
    const bool wasSelected = flags.isSet(SelectedFlag);
    const bool redrew = flags.isSet(RedrawOnStateFlag);
    flags.reset(SelectedFlag | RedrawOnStateFlag);
    Item.draw(canvas, dragImageRect);
    if (wasSelected)
        flags.set(SelectedFlag);
    if (redrew)
        flags.set(RedrawOnStateFlag);
    dragImage = image;
}

// Draws a line on the leading edge of R, 4 pixels short at both ends, and an arrowhead at its
// start, pointing right in a column and down in a row. With R at (0, 40) and 100 wide, a column's
// line runs from 4 to 96.
void KListArrangementIGO::drawInsertionMark(KGraphicDevice& Dev, const KGraphicRectangle& R)
{
    const int16_t x = R.getX(), y = R.getY();
    Dev.setForeColor(KColor(kColorBlack));
    if (vertical) {
        Dev.drawHorizontalLine(int16_t(x + 4), y, int16_t(x + R.getWidth() - 4));
        Dev.moveTo(x, int16_t(y - 2));
        Dev.lineTo(int16_t(x + 2), y);
        Dev.lineTo(x, int16_t(y + 2));
        Dev.lineTo(x, int16_t(y - 2));
        Dev.lineTo(int16_t(x + 1), y);
    } else {
        Dev.drawVerticalLine(x, int16_t(y + 4), int16_t(y + R.getHeight() - 4));
        Dev.moveTo(int16_t(x - 2), y);
        Dev.lineTo(int16_t(x + 2), y);
        Dev.lineTo(x, int16_t(y + 2));
        Dev.lineTo(int16_t(x - 2), y);
        Dev.lineTo(x, int16_t(y + 1));
    }
}

void KListArrangementIGO::draw(KGraphicDevice& Dev, const KGraphicRectangle& Dst)
{
    KListArrangementIGOPtr self(*this);
    Dev.saveState();
    Dev.saveClipRegion();
    drawBackground(Dev, Dst);
    int32_t first = 0, end = 0;
    visibleRange(first, end);
    drawChildRange(Dev, Dst, first, end);
    if (isDragging()) {
        if (dragImage.hasObject() && options.isSet(DragImageOption)) {
            // The stored rectangle is relative to the list, so a copy is moved to where the list
            // is being drawn.
            KGraphicRectangle at = dragImageRect;
            at.offset(Dst.getX(), Dst.getY());
            dragImage->draw(Dev, at);
        }
        if (options.isSet(InsertionMarkOption)) {
            const KWidePoint D = toContent(dragPoint);
            KInteractiveGraphicObjectPtr under;
            KGraphicRectangle R;
            // The mark sits on the leading edge of the item under the pointer, because mouseUp
            // inserts before that item. Drawing it last keeps it above the drag image.
            if (getIGO(D, under)) {
                if (childRectangle(*under, Dst, R))
                    drawInsertionMark(Dev, R);
            } else if (getIGOCount() > 0 && isPastEnd(D) && childRectangle(childAt(getIGOCount() - 1), Dst, R)) {
                // Behind the last item the mark moves to that item's far edge: a height of 30
                // shifts it by 29.
                if (vertical)
                    R.offset(0, int16_t(R.getHeight() - 1));
                else
                    R.offset(int16_t(R.getWidth() - 1), 0);
                drawInsertionMark(Dev, R);
            }
        }
    }
    Dev.restoreClipRegion();
    Dev.restoreState();
}
