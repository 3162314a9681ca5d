/*
 * Keeps a list of texts and a 1-based selected index, and mirrors both into a native combobox
 * while its window exists. Changes made through the methods reach the kept list and the window
 * together, so the list may be filled before a window is made; createNativeControl then replays
 * it. In the other direction a pick by the user arrives in processNativeEvent, which updates the
 * index and sends the action. Kept texts and native rows must stay in the same order, because
 * positions are translated between the two by one.
 */
#include "controls/KPopUpListControl.h"

#include "controls/KControlActionEvent.h"
#include "controls/KNativeControlWin32.h"
#include "core/KArray.h"
#include "kernel/KNativeDisplay.h"
#include "kernel/KNativeEvent.h"
#include "kernel/KNativeOS.h"
#include "platform/Messages.h"
#include "platform/NativeControls.h"
#include "platform/NativeValueControls.h"

#include <string>

K_DEFINE_CLASS(KPopUpListControl)

namespace {

// The unchecked cast holds because appendItem alone fills the bag, and with KString objects only.
const KString& itemAt(const KBag& items, int32_t i) { return static_cast<const KString&>(items[i]); }

void addNative(platform::WindowHandle h, const KString& text)
{
    // A text without characters still becomes an empty row, so the native rows keep matching the
    // positions in the bag. The combobox copies the bytes, so the local string may go afterwards.
    const std::string bytes = text.getText() ? std::string(text.getText(), static_cast<size_t>(text.getLength())) : "";
    platform::sendMessage(h, platform::CB_ADDSTRING, 0, reinterpret_cast<platform::LParam>(bytes.c_str()));
}

}

KPopUpListControl::KPopUpListControl()
{
    setStandardSize(1, KGraphicSize(80, 20));
    setStandardSize(2, KGraphicSize(80, 22));
    setStandardSize(3, KGraphicSize(80, 22));
    setSize(KGraphicSize(80, 22));
}

KPopUpListControl::~KPopUpListControl() { items.removeAll(); }

void KPopUpListControl::appendItem(KString& item)
{
    if (item.isOnHeap()) {
        items.append(item);
    } else {
        // The bag keeps the object beyond this call, so a string living on the stack or inside
        // another object needs a heap copy that can outlast its owner.
        auto* copy = new KString(item);
        items.append(*copy);
    }
    platform::WindowHandle h = getNativeWindowHandle();
    if (!h)
        return;
    addNative(h, item);
    // An empty list is natively disabled; its first item lifts that, but only if the control
    // itself is enabled.
    if (isEnabled() && !platform::isWindowEnabled(h))
        platform::enableWindow(h, true);
}

void KPopUpListControl::appendItems(const KArray& list)
{
    for (int32_t i = 0; i < list.getSize(); ++i) {
        if (!list.hasObjectAt(i))
            continue;
        if (auto* text = dynamic_cast<KString*>(&list[i]))
            appendItem(*text);
    }
}

bool KPopUpListControl::findItem(const KString& text, long* Index) const
{
    for (int32_t i = 0; i < items.getSize(); ++i) {
        if (itemAt(items, i) == text) {
            // Loop positions start at 0 and reported ones at 1, so a match in the first slot gives
            // 1. Without a match Index is left as it was.
            if (Index)
                *Index = i + 1;
            return true;
        }
    }
    return false;
}

void KPopUpListControl::RemoveItem(long) { knsNotYetImplemented("void KPopUpListControl::RemoveItem(long)"); }

void KPopUpListControl::removeItem(const KString& text)
{
    long index = 0;
    if (findItem(text, &index))
        RemoveItem(index);
}

void KPopUpListControl::removeAllItems()
{
    if (platform::WindowHandle h = getNativeWindowHandle()) {
        platform::sendMessage(h, platform::CB_RESETCONTENT, 0, 0);
        // Only the window is disabled. The control's own enabled state stays, which lets
        // appendItem enable the window again with the next item.
        platform::enableWindow(h, false);
    }
    items.removeAll();
}

void KPopUpListControl::selectItem(const KString& text)
{
    long index = 0;
    if (findItem(text, &index))
        selectItem(index);
}

void KPopUpListControl::selectItem(long index)
{
    // Also keeps createNativeControl right when it passes on a stale index or the 0 left by
    // clearSelection: the new combobox then simply shows no choice.
    if (index < 1 || index > items.getSize())
        return;
    selectedIndex = index;
    // Native rows count from 0, so index 3 selects row 2. CB_SETCURSEL raises no CBN_SELCHANGE, so
    // a choice made by code isn't taken for one by the user.
    if (platform::WindowHandle h = getNativeWindowHandle())
        platform::sendMessage(h, platform::CB_SETCURSEL, static_cast<platform::WParam>(index - 1), 0);
}

void KPopUpListControl::clearSelection()
{
    selectedIndex = 0;
    if (platform::WindowHandle h = getNativeWindowHandle())
        platform::sendMessage(h, platform::CB_SETCURSEL, static_cast<platform::WParam>(-1), 0);
}

const KString& KPopUpListControl::getSelectedItem() const
{
    // Covers 0 after clearSelection, the initial 1 on an empty list, and an index kept from before
    // removeAllItems.
    if (selectedIndex < 1 || selectedIndex > items.getSize())
        return emptyItem;
    return itemAt(items, static_cast<int32_t>(selectedIndex - 1));
}

void KPopUpListControl::setDrawState(int32_t state) { KControl::setDrawState(state); }

void KPopUpListControl::enable(bool B)
{
    if (!B) {
        disable();
        return;
    }
    KInteractiveElement::enable(true);
    platform::WindowHandle h = getNativeWindowHandle();
    // An enabled control without items keeps its window disabled until appendItem adds one.
    if (h && !items.isEmpty())
        platform::enableWindow(h, true);
    draw();
    KBag& children = getChildren();
    for (int32_t i = 0; i < children.getSize(); ++i)
        static_cast<KControl&>(children[i]).enable(true);
}

void KPopUpListControl::disable() { KControl::disable(); }

void KPopUpListControl::createNativeControl()
{
    if (hasNativeControl())
        return;
    platform::registerNativeControlClasses();
    int32_t x = 0, y = 0, width = 0, height = 0;
    platform::WindowHandle parent = getNativeParentWin32(*this, x, y, width, height);
    if (!parent)
        return;
    platform::WindowCreation creation;
    creation.className = "combobox";
    // CBS_SORT must stay out: sorted rows would no longer match the bag's positions, and every
    // index would name the wrong text.
    creation.style = platform::WS_CHILD | platform::WS_CLIPSIBLINGS | platform::WS_CLIPCHILDREN | platform::WS_BORDER
                     | platform::WS_VSCROLL | platform::CBS_DROPDOWNLIST | platform::CBS_AUTOHSCROLL
                     | (isVisible() ? platform::WS_VISIBLE : 0);
    creation.x = x;
    creation.y = y;
    creation.width = width;
    // The opened list may use nearly the whole screen.
    creation.height = knsGetScreenHeight() - 32;
    creation.parent = parent;
    platform::WindowHandle h = platform::createWindow(creation);
    if (!h)
        return;
    // Attached before the selection is restored, since selectItem asks getNativeWindowHandle for
    // the window instead of being given h.
    setNativeRecord(attachNativeControlWin32(h, *this));
    for (int32_t i = 0; i < items.getSize(); ++i)
        addNative(h, itemAt(items, i));
    if (!items.isEmpty()) {
        selectItem(selectedIndex);
        if (!isEnabled())
            platform::enableWindow(h, false);
    } else {
        platform::enableWindow(h, false);
    }
}

bool KPopUpListControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    platform::WindowHandle h = getNativeWindowHandle();
    if (record && h && record->message == platform::WM_COMMAND
        && platform::hiWord(record->wParam) == platform::CBN_SELCHANGE) {
        const platform::LResult picked = platform::sendMessage(h, platform::CB_GETCURSEL, 0, 0);
        if (picked != platform::CB_ERR) {
            // Stored before the action is sent, so a receiver asking for the selected item gets
            // the new one. Native row 0 becomes index 1.
            selectedIndex = static_cast<long>(picked) + 1;
            sendControlAction(PressEnded);
        }
    }
    return KControl::processNativeEvent(event);
}

int32_t KPopUpListControl::mouseDown(KMouseEvent&) { return 1; }

bool KPopUpListControl::doControlAction(KControlActionEvent&) { return false; }
