/*
 * Presents a KListArrangementIGO and a scroll bar as one native control. Mouse events are
 * converted to list coordinates and passed on, the list's actions come back through handleAction
 * and the bar's through doControlAction, and both paths bring the list's scroll offset and the
 * bar's value together. Item changes run inside inUpdate, since the list refuses them outside an
 * update; endUpdate then has the list laid out, refits the bar and redraws. The list paints into
 * an image, which draw copies inside the frame.
 */
#include "widgets/KListBoxControl.h"

#include "controls/KControlActionEvent.h"
#include "controls/KNativeControlWin32.h"
#include "core/KPlaceholder.h"
#include "graphics/KImage.h"
#include "kernel/KActionEvent.h"
#include "kernel/KKeyCodes.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeEvent.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KNativeServicesWin32.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "widgets/KHostedIGOMouse.h"
#include "widgets/KStaticTextIGO.h"

#include <algorithm>
#include <cmath>

K_DEFINE_CLASS(KListBoxControl)

namespace {

constexpr int16_t kInset = 2;
constexpr int16_t kFocusInset = 4;

// A small frame can make a computed width or height negative, which becomes 0 here; the upper
// limit keeps the cast from wrapping.
int16_t nonNegative(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, 0, 32767)); }

// Gives null both for an index out of range and for an item of another class, so callers need only
// one test.
KStaticTextIGO* textItem(KListArrangementIGO& list, int32_t Index)
{
    if (Index < 0 || Index >= list.getIGOCount())
        return nullptr;
    return dynamic_cast<KStaticTextIGO*>(&list.getIGO(Index));
}

}

KListBoxControl::KListBoxControl()
{
    KScrollBarControlPtr bar(new KScrollBarControl());
    scrollBar = bar;
    bar->setMinimum(0);
    bar->setValue(0, true);
    bar->setLineStep(1);
    // The keys are the list box's: Tab passes over its bar.
    bar->getFlags().reset(FocusableFlag);
    addChild(*bar);
    KListArrangementIGOPtr made(new KListArrangementIGO());
    setListArrangement(*made);
    made->setSelectionMode(KArrangementIGO::SingleSelection);
    made->setParent(this);
    // Agrees with the list's own initial vertical = 1; setVertical is not called here, so the two
    // defaults have to match.
    orientation = 1;
    // Room for the list kinds 7, 9 and 11 beside the press kinds.
    KSet& kinds = getActionKinds();
    // The kinds are copied out and added again after setSize, so they survive whatever the
    // resizing does to the set's content.
    KSet wider(16);
    for (uint32_t kind = 0; kind < kinds.getSize(); ++kind)
        if (kinds.has(kind))
            wider.add(kind);
    kinds.setSize(16);
    for (uint32_t kind = 0; kind < 16; ++kind)
        if (wider.has(kind))
            kinds.add(kind);
}

KListBoxControl::~KListBoxControl()
{
    // Straight to the list: nothing here may hold the dying control.
    if (list.hasObject()) {
        KListArrangementIGO& L = *list;
        // The list ignores removeAllItems outside an update. Resetting its parent afterwards
        // matters when somebody else still holds the list: it must not point to a destroyed
        // control.
        L.beginUpdate();
        L.removeAllItems();
        L.endUpdate();
        L.resetParent();
    }
    scrollBar.releaseObject();
    list.releaseObject();
}

// Opens an update only if none is open, and closes only the one it opened. A single addItem
// therefore lays out and redraws by itself, while a hundred of them between the caller's own
// beginUpdate and endUpdate cost one layout and one redraw.
template <class Change> void KListBoxControl::inUpdate(Change change)
{
    KListBoxControlPtr self(*this);
    const bool own = !isUpdating();
    if (own)
        beginUpdate();
    change();
    if (own)
        endUpdate();
}

// --- structure -------------------------------------------------------------------

void KListBoxControl::setListArrangement(KListArrangementIGO& List) { list.setObject(List); }

void KListBoxControl::resetListArrangement() { list.releaseObject(); }

KListArrangementIGO& KListBoxControl::getListArrangement() const
{
    return memberOrPlaceholder<KListArrangementIGO>(list);
}

bool KListBoxControl::getListArrangement(KListArrangementIGOPtr& Out) const { return fillFrom(list, Out); }

void KListBoxControl::rearrange()
{
    if (!list.hasObject())
        return;
    list->rearrange();
    updateScrollBar();
}

void KListBoxControl::setOrientation(int32_t Orientation)
{
    // The bracket is needed because setVertical does nothing outside an update. layOut fits the
    // frames to the new direction, and the list places its items when the update ends.
    inUpdate([&] {
        orientation = Orientation;
        if (list.hasObject())
            list->setVertical(Orientation);
        layOut();
    });
}

// --- layout and the scroll bar ---------------------------------------------------------

int32_t KListBoxControl::visibleExtent() const { return (orientation ? getHeight() : getWidth()) - 2 * kInset; }

int32_t KListBoxControl::contentExtent() const
{
    if (!list.hasObject())
        return 0;
    const KWideSize& S = list->getContentSize();
    return orientation ? S.getHeight() : S.getWidth();
}

void KListBoxControl::frameChanged()
{
    KControl::frameChanged();
    layOut();
}

void KListBoxControl::layOut()
{
    if (!list.hasObject() || !scrollBar.hasObject())
        return;
    // The bar takes its standard thickness at the right or bottom edge and the list gets the rest,
    // all within the inset. For 200 x 100 and a bar 17 wide, the bar starts at 200 - 17 - 2 = 181
    // and the list is 179 x 96 at (2, 2), so they meet without overlapping.
    const int32_t W = getWidth(), H = getHeight();
    const KGraphicSize bar = scrollBar->getStandardSize(knsGetPlatform());
    const int32_t sw = bar.getWidth(), sh = bar.getHeight();
    KWideSize listSize;
    if (orientation) {
        scrollBar->setFrame(KGraphicRectangle(int16_t(W - sw - kInset), kInset, int16_t(sw), nonNegative(H - 4)));
        listSize = KWideSize(std::max(0, W - sw - 4), std::max(0, H - 4));
    } else {
        scrollBar->setFrame(KGraphicRectangle(kInset, int16_t(H - sh - kInset), nonNegative(W - 4), int16_t(sh)));
        listSize = KWideSize(std::max(0, W - 4), std::max(0, H - sh - 4));
    }
    KListArrangementIGO& L = *list;
    L.setPosition(KWidePoint(kInset, kInset));
    // The items take the list's breadth, so a new breadth lays them out again.
    const bool resized = L.getSize() != listSize;
    L.setSize(listSize);
    // During an update this is left to endUpdate, which lays the items out anyway. It has to
    // precede updateScrollBar, which reads the content's extent.
    if (resized && !L.isUpdating())
        L.rearrange();
    updateScrollBar();
}

// The page is the visible extent whatever changed, so the thumb always
// shows how much of the content is in view.
void KListBoxControl::updateScrollBar()
{
    if (!list.hasObject() || !scrollBar.hasObject())
        return;
    KScrollBarControl& bar = *scrollBar;
    KListArrangementIGO& L = *list;
    // The range is the hidden part of the content: 250 of content in a view of 96 gives 154.
    // Content shorter than the view gives a negative number, which the lines below raise to 0
    // where they need a limit.
    const int32_t maximum = contentExtent() - visibleExtent();
    bar.setMinimum(0);
    bar.setMaximum(maximum);
    // A shorter content pulls the view back over it.
    const KWidePoint& offset = L.getScrollOffset();
    const int32_t wanted = orientation ? offset.getY() : offset.getX();
    // std::clamp requires its upper bound not to be below the lower one, hence the inner max. With
    // a maximum of 154, an offset of 180 left from longer content becomes 154, and the list is
    // moved to match.
    const int32_t value = std::clamp(wanted, 0, std::max(0, maximum));
    if (value != wanted)
        L.setScrollOffset(orientation ? KWidePoint(0, value) : KWidePoint(value, 0));
    bar.setValue(value, true);
    bar.setLineStep(1);
    bar.setPageSize(std::max(0, visibleExtent()));
    // The bar's own rule reads a page as wide as the range as nothing to
    // scroll; here the range is the hidden part, so any is worth a thumb.
    if (maximum > 0 && isEnabled() && bar.getNativeRecord())
        platform::enableWindow(bar.getNativeRecord()->window, true);
}

// Moves the list only; callers have already set the bar or are answering its action.
void KListBoxControl::applyScrollValue(int32_t Value)
{
    if (!list.hasObject())
        return;
    list->setScrollOffset(orientation ? KWidePoint(0, Value) : KWidePoint(Value, 0));
    draw();
}

// --- items -------------------------------------------------------------------------

void KListBoxControl::addItem(KInteractiveGraphicObject& Item)
{
    KInteractiveGraphicObjectPtr keep(Item);
    inUpdate([&] {
        if (list.hasObject())
            list->addItem(Item);
    });
}

void KListBoxControl::insertItem(KInteractiveGraphicObject& Item, int32_t Index)
{
    KInteractiveGraphicObjectPtr keep(Item);
    inUpdate([&] {
        if (list.hasObject())
            list->insertItem(Item, Index);
    });
}

void KListBoxControl::removeItem(KInteractiveGraphicObject& Item)
{
    KInteractiveGraphicObjectPtr keep(Item);
    inUpdate([&] {
        if (list.hasObject())
            list->removeItem(Item);
    });
}

void KListBoxControl::removeItemAt(int32_t Index)
{
    inUpdate([&] {
        if (list.hasObject())
            list->removeItemAt(Index);
    });
}

void KListBoxControl::removeAllItems()
{
    inUpdate([&] {
        if (list.hasObject())
            list->removeAllItems();
    });
}

int32_t KListBoxControl::getItemCount() const { return list.hasObject() ? list->getIGOCount() : 0; }

void KListBoxControl::addTextItem(const KString& Text)
{
    KStaticTextIGOPtr item(new KStaticTextIGO());
    item->setText(Text);
    item->setHighlightMode(KStaticTextIGO::HighlightAll);
    // The item needs its text's size before it is added, because the layout steps along the list
    // by the item's own extent. The size across the list is replaced by the list's breadth.
    const KGraphicSize& S = item->getTextObject().getSize();
    item->setSize(KWideSize(S.getWidth(), S.getHeight()));
    addItem(*item);
}

void KListBoxControl::addTextItem(const KString& Text, KThing& Object)
{
    KStaticTextIGOPtr item(new KStaticTextIGO());
    item->setText(Text);
    item->setHighlightMode(KStaticTextIGO::HighlightAll);
    // Differs from the other form only in handing Object to the item before it joins the list.
    item->setParentIGO(Object);
    const KGraphicSize& S = item->getTextObject().getSize();
    item->setSize(KWideSize(S.getWidth(), S.getHeight()));
    addItem(*item);
}

// Gives the first match, so among equal texts the lowest index wins. Items that are not text are
// skipped, and Index keeps its old value when the answer is false.
bool KListBoxControl::findItemByText(const KString& Text, int32_t& Index) const
{
    if (!list.hasObject())
        return false;
    for (int32_t i = 0; i < list->getIGOCount(); ++i) {
        const KStaticTextIGO* item = textItem(*list, i);
        if (item && item->getText() == Text) {
            Index = i;
            return true;
        }
    }
    return false;
}

void KListBoxControl::setItemText(int32_t Index, const KString& Text)
{
    if (!list.hasObject())
        return;
    // An index out of range or an item that is not text leaves everything as it was.
    if (KStaticTextIGO* item = textItem(*list, Index)) {
        item->setText(Text);
        item->invalidate();
    }
}

KString KListBoxControl::getItemText(int32_t Index) const
{
    const KStaticTextIGO* item = list.hasObject() ? textItem(*list, Index) : nullptr;
    return item ? item->getText() : KString("");
}

void KListBoxControl::selectItemByText(const KString& Text)
{
    int32_t index = -1;
    if (findItemByText(Text, index))
        selectItem(index);
}

// With nothing selected the index is -1, which textItem refuses, so getItemText gives its
// fallback.
KString KListBoxControl::getSelectedText() const { return getItemText(getSelectedIndex()); }

// --- selection and scrolling ---------------------------------------------------------

void KListBoxControl::selectItem(int32_t Index)
{
    if (!list.hasObject())
        return;
    // Keeps the control alive while the owner handles the action, which is sent for a selection
    // made by code too.
    KListBoxControlPtr self(*this);
    list->selectIGO(Index);
    if (wantsAction(SelectionChanged))
        sendControlAction(SelectionChanged);
}

int32_t KListBoxControl::getSelectedIndex() const { return list.hasObject() ? list->getFirstSelectedIndex() : -1; }

void KListBoxControl::scrollToItem(int32_t Index)
{
    if (!scrollBar.hasObject() || !list.hasObject() || Index < 0 || Index >= list->getIGOCount())
        return;
    // The extent of all items before Index is the offset that brings it to the start of the view:
    // with items of 20, index 3 gives 60. For index 0 the span ends at -1 and is (0, 0), which
    // scrolls to the top.
    const KWideSize before = list->getSpan(0, Index - 1);
    scrollBar->setValue(orientation ? before.getHeight() : before.getWidth(), true);
    applyScrollValue(std::max(0, scrollBar->getValue()));
}

void KListBoxControl::setScrollValue(int32_t Value)
{
    if (!scrollBar.hasObject())
        return;
    scrollBar->setValue(Value, true);
    // The value is read back from the bar, so the list follows what the bar holds and not what was
    // asked for.
    applyScrollValue(std::max(0, scrollBar->getValue()));
}

int32_t KListBoxControl::getScrollValue() const { return scrollBar.hasObject() ? scrollBar->getValue() : 0; }

// --- updates and actions ---------------------------------------------------------------

void KListBoxControl::beginUpdate()
{
    if (isUpdating())
        return;
    // The control and the list each carry their own flag, and both are set here so that the list
    // accepts changes.
    getFlags().set(UpdatingFlag);
    if (list.hasObject())
        list->beginUpdate();
}

void KListBoxControl::endUpdate()
{
    if (!isUpdating())
        return;
    KListBoxControlPtr self(*this);
    getFlags().reset(UpdatingFlag);
    // The list goes first: its layout renews the content size from which updateScrollBar takes the
    // range.
    if (list.hasObject())
        list->endUpdate();
    updateScrollBar();
    // Drawing was held back while the items changed.
    draw();
}

bool KListBoxControl::handleAction(KActionEvent& event)
{
    switch (event.getType()) {
    case KListArrangementIGO::ScrolledByItself:
        // The list has already moved its own offset, so only the bar has to catch up, and the
        // action is left unhandled.
        updateScrollBar();
        return false;
    case SelectionChanged:
        if (wantsAction(SelectionChanged))
            sendControlAction(SelectionChanged);
        return true;
    case ItemsReordered:
        if (wantsAction(ItemsReordered))
            sendControlAction(ItemsReordered);
        return true;
    default:
        return false;
    }
}

bool KListBoxControl::doControlAction(KControlActionEvent& event)
{
    // Only the control's own bar is obeyed, recognised by its address. The action is reported as
    // unhandled in either case.
    if (scrollBar.hasObject() && event.hasControl() && &event.getControl() == scrollBar.getObjectPointer())
        applyScrollValue(std::max(0, scrollBar->getValue()));
    return false;
}

// --- keys and focus --------------------------------------------------------------------

bool KListBoxControl::handleKeyEvent(KKeyEvent& event)
{
    KListBoxControlPtr self(*this);
    if (event.getKeyCode() == kKeyTab) {
        if (KWindow* W = findParentWindow()) {
            // Tab is used up even without a parent window. The window is held because moving the
            // focus can run other code.
            KWindowPtr hold(*W);
            if (knsIsShiftKeyDown())
                W->focusPreviousElement();
            else
                W->focusNextElement();
        }
        return true;
    }
    if (!list.hasObject())
        return false;
    const bool used = list->handleKeyEvent(event);
    // Selecting by key can scroll the list without a ScrolledByItself action, as the page keys do
    // through scrollToIGO, so the bar is refitted here.
    updateScrollBar();
    return used;
}

bool KListBoxControl::handleFocusIn(KKeyEvent&)
{
    // The focus rectangle is drawn only with ControlFlagA set, so without it gaining the focus
    // changes nothing on screen.
    if (isVisible() && findParentWindow() && getFlags().isSet(ControlFlagA))
        draw();
    return true;
}

bool KListBoxControl::handleFocusOut(KKeyEvent&)
{
    if (isVisible() && findParentWindow())
        draw();
    return true;
}

// --- drawing -------------------------------------------------------------------------

void KListBoxControl::invalidateRect(const KWideRectangle&) { invalidate(); }

void KListBoxControl::invalidate()
{
    // Draws at once instead of queueing a repaint. Inside an update it does nothing, as endUpdate
    // draws at the end.
    if (!isUpdating())
        draw();
}

void KListBoxControl::draw()
{
    if (!isVisible() || !findParentWindow())
        return;
    KGraphicDevicePtr device;
    KGraphicRectangle bounds;
    if (!getDrawingDevice(device, bounds))
        return;
    KListBoxControlPtr self(*this);
    KGraphicDevice& canvas = device.getObject();
    canvas.saveState();
    canvas.drawSunkenFrame(bounds);
    if (list.hasObject()) {
        KListArrangementIGO& L = *list;
        const KGraphicRectangle area(int16_t(bounds.getX() + L.getPosition().getX()),
            int16_t(bounds.getY() + L.getPosition().getY()), nonNegative(L.getSize().getWidth()),
            nonNegative(L.getSize().getHeight()));
        if (area.getWidth() > 0 && area.getHeight() > 0) {
            // The list is drawn at (0, 0) of an image as large as its area, then copied in one
            // step. Items scrolled partly out of view are cut off at the image's edges and cannot
            // paint over the frame or the bar.
            KImagePtr picture(new KImage());
            picture->create(area.getSize());
            L.draw(picture->getGraphicDevice(), KGraphicRectangle(0, 0, area.getWidth(), area.getHeight()));
            picture->draw(canvas, area);
        }
    }
    if (getFlags().isSet(ControlFlagA) && hasKeyboardManager()) {
        KKeyboardManager& keyboard = getKeyboardManager();
        if (keyboard.hasFocusElement() && &keyboard.getFocusElement() == this) {
            KGraphicRectangle focus = bounds;
            // The bar's thickness is taken off first, so the focus rectangle surrounds the items
            // alone.
            const KGraphicSize bar = scrollBar.hasObject() ? scrollBar->getSize() : KGraphicSize(0, 0);
            if (orientation)
                focus.setWidth(int16_t(focus.getWidth() - bar.getWidth()));
            else
                focus.setHeight(int16_t(focus.getHeight() - bar.getHeight()));
            focus.inset(kFocusInset, kFocusInset);
            if (focus.getWidth() > 0 && focus.getHeight() > 0)
                canvas.drawFocusRectangle(focus);
        }
    }
    canvas.restoreState();
    // Pairs with the successful getDrawingDevice above; a return added in between would have to
    // release the device too.
    releaseGraphicDevice(device);
}

void KListBoxControl::createChildNativeControls()
{
    KControl::createChildNativeControls();
    if (!scrollBar.hasObject())
        return;
    // A new native bar marks itself focusable and judges its range anew.
    scrollBar->getFlags().reset(FocusableFlag);
    updateScrollBar();
}

bool KListBoxControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    if (record && record->message == platform::WM_ERASEBKGND) {
        // A nonzero result tells Windows that the background is done. Without it the window would
        // be erased before each repaint and could flicker.
        event.setResult(1);
        return true;
    }
    return KControl::processNativeEvent(event);
}

// --- the mouse -----------------------------------------------------------------------

KWidePoint KListBoxControl::controlPoint(const KMouseEvent& event) const
{
    return KHostedIGOMouse::controlPoint(*this, event);
}

KWidePoint KListBoxControl::listPoint(const KWidePoint& P) const
{
    return list.hasObject() ? KHostedIGOMouse::objectPoint(*list, P) : P;
}

bool KListBoxControl::isTargeted(const KMouseEvent& event) const
{
    return event.hasTargetElement() && &event.getTargetElement() == this;
}

bool KListBoxControl::listContains(const KWidePoint& P) const { return list.hasObject() && list->containsPoint(P); }

int32_t KListBoxControl::mouseDown(KMouseEvent& event)
{
    if (!isTargeted(event) || !list.hasObject())
        return 0;
    KListBoxControlPtr self(*this);
    // Through the keyboard manager, so the window remembers the focus.
    if (isFocusable() && findParentWindow() && hasKeyboardManager())
        getKeyboardManager().setFocusElement(*this);
    // The list does not see a double or triple click, and PressedFlag stays unset, so the release
    // that follows is not passed to it either.
    if (event.isDoubleClick() || event.isTripleClick()) {
        sendControlAction(DoubleClicked);
        return 0;
    }
    const KWidePoint P = controlPoint(event);
    KListArrangementIGOPtr L(list);
    if (listContains(P) && L->mouseDown(listPoint(P), event)) {
        // Marks a press that began on the list; mouseMove, mouseStillDown and mouseUp go by this
        // flag.
        getFlags().set(PressedFlag);
        return 4;
    }
    return 0;
}

int32_t KListBoxControl::mouseMove(KMouseEvent& event)
{
    if (!list.hasObject())
        return 0;
    KListBoxControlPtr self(*this);
    KListArrangementIGOPtr L(list);
    // There is no test of the event's target here, so a drag can be followed after the pointer
    // leaves the control. The flag tells the helper whether the press began on the list.
    return KHostedIGOMouse::move(*L, controlPoint(event), getFlags().isSet(PressedFlag));
}

int32_t KListBoxControl::mouseStillDown(KMouseEvent& event)
{
    if (list.hasObject() && getFlags().isSet(PressedFlag)) {
        KListArrangementIGOPtr L(list);
        // The point is passed on even outside the list, since its distance from the edge sets how
        // far the list scrolls.
        L->mouseStillDown(listPoint(controlPoint(event)));
    }
    return 0;
}

int32_t KListBoxControl::mouseUp(KMouseEvent& event)
{
    // A release over the bar ends the mouse capture and goes no further; the list is not told.
    if (scrollBar.hasObject() && event.hasTargetElement() && &event.getTargetElement() == scrollBar.getObjectPointer()) {
        platform::releaseCapture();
        return 0;
    }
    if (!isTargeted(event) || !list.hasObject())
        return 0;
    KListBoxControlPtr self(*this);
    KListArrangementIGOPtr L(list);
    const KWidePoint P = controlPoint(event);
    if (getFlags().isSet(PressedFlag)) {
        // The list finishes its drag before comeInside looks at what lies under the pointer, as a
        // drop may have reordered the items.
        L->mouseUp(listPoint(P));
        getFlags().reset(PressedFlag);
    }
    return KHostedIGOMouse::comeInside(*L, P);
}

int32_t KListBoxControl::mouseEnter(KMouseEvent& event)
{
    if (!isTargeted(event) || !list.hasObject())
        return 0;
    KListArrangementIGOPtr L(list);
    return KHostedIGOMouse::comeInside(*L, controlPoint(event));
}

// The point is converted as for a move, so the list hears where it was left.
int32_t KListBoxControl::mouseLeave(KMouseEvent& event)
{
    if (!isTargeted(event) || !list.hasObject())
        return 0;
    KListArrangementIGOPtr L(list);
    L->mouseLeft(listPoint(controlPoint(event)));
    return 1;
}
