/*
 * Keeps a list of titles and a current index, and mirrors both in a native tab window when there
 * is one. Titles added before the window exists are inserted by createNativeControl; later ones go
 * in at once. A user's click arrives as a notification, and the picked index is then handled by
 * setCurrentTab like a call from the program. The list and the native tabs share their order, so
 * one index serves both.
 */
#include "controls/KTabControl.h"

#include "controls/KNativeControlWin32.h"
#include "core/KError.h"
#include "kernel/KNativeEvent.h"
#include "kernel/KNativeOS.h"
#include "platform/Messages.h"
#include "platform/NativeValueControls.h"
#include "platform/TabControl.h"

#include <string>

K_DEFINE_CLASS(KTabControl)

KTabControl::KTabControl() = default;

KTabControl::~KTabControl() { tabTitles.removeAll(); }

void KTabControl::setCurrentTab(long Index)
{
    // Also stops the -1 that TCM_GETCURSEL gives when no tab is selected.
    if (Index < 0 || Index >= tabTitles.getSize())
        return;
    platform::WindowHandle h = getNativeWindowHandle();
    // After a click this selects the tab that is already selected. TCM_SETCURSEL sends no
    // TCN_SELCHANGE, so the two cannot call each other in a loop.
    if (h && Index != currentTab)
        platform::sendMessage(h, platform::TCM_SETCURSEL, static_cast<platform::WParam>(Index), 0);
    currentTab = Index;
}

void KTabControl::insertNativeTab(const KString& title)
{
    platform::WindowHandle h = getNativeWindowHandle();
    // Makes a terminated copy, empty for a null text, that lives until the insert message has
    // returned.
    const std::string text = title.getText() ? std::string(title.getText(), static_cast<size_t>(title.getLength())) : "";
    platform::TabItem item;
    item.mask = platform::TCIF_TEXT | platform::TCIF_IMAGE;
    item.pszText = text.c_str();
    item.iImage = -1;
    // The count is the index after the last tab: with three tabs, 0 to 2, the new one goes in at
    // 3.
    const auto at = platform::sendMessage(h, platform::TCM_GETITEMCOUNT, 0, 0);
    if (platform::sendMessage(h, platform::TCM_INSERTITEMA, static_cast<platform::WParam>(at),
            reinterpret_cast<platform::LParam>(&item))
        == -1)
        reportError(18, "long KTabControl::appendTab(KString& S)");
    platform::updateWindow(h);
}

long KTabControl::appendTab(KString& S)
{
    // The list gets its own copy, so the caller may change S afterwards.
    auto* copy = new KString(S);
    tabTitles.append(*copy);
    if (hasNativeControl())
        insertNativeTab(*copy);
    return tabTitles.getSize() - 1;
}

// With equal titles the lowest index wins.
long KTabControl::findTab(const KString& Title) const
{
    for (int32_t i = 0; i < tabTitles.getSize(); ++i)
        if (static_cast<const KString&>(tabTitles[i]) == Title)
            return i;
    return -1;
}

KGraphicRectangle KTabControl::getDisplayRect() const
{
    KGraphicRectangle R(0, 0, 0, 0);
    platform::WindowHandle h = getNativeWindowHandle();
    if (!h || tabTitles.isEmpty())
        return R;
    // The native control's answer for its own window's rectangle.
    platform::NativeRect native { 0, 0, getWidth(), getHeight() };
    // With 0 as the first parameter the window's rectangle is turned, in place, into the area left
    // for content.
    platform::sendMessage(h, platform::TCM_ADJUSTRECT, 0, reinterpret_cast<platform::LParam>(&native));
    // Edges become a position and a size: left 4, top 24, right 196, bottom 96 give 192 x 72 at 4,
    // 24.
    return KGraphicRectangle(static_cast<int16_t>(native.left), static_cast<int16_t>(native.top),
        static_cast<int16_t>(native.right - native.left), static_cast<int16_t>(native.bottom - native.top));
}

void KTabControl::removeTab(long) { knsNotYetImplemented("void KTabControl::removeTab(long ID)"); }

void KTabControl::createNativeControl()
{
    if (!createNativeWindow("SysTabControl32", 0, KString()))
        return;
    platform::WindowHandle h = getNativeWindowHandle();
    platform::updateWindow(h);
    for (int32_t i = 0; i < tabTitles.getSize(); ++i)
        insertNativeTab(static_cast<const KString&>(tabTitles[i]));
    // Must follow the inserts, since a tab has to exist to be selected. Index 0 needs no message
    // because the native control selects its first tab itself.
    if (currentTab != 0)
        platform::sendMessage(h, platform::TCM_SETCURSEL, static_cast<platform::WParam>(currentTab), 0);
}

bool KTabControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    if (!record || record->message != platform::WM_NOTIFY || !record->lParam)
        return KControl::processNativeEvent(event);
    const auto* header = reinterpret_cast<const platform::NotifyHeader*>(record->lParam);
    if (header->code == platform::TCN_SELCHANGE) {
        KControlPtr self(*this);
        // The notification's header names no tab, so the window is asked.
        const auto picked = platform::sendMessage(getNativeWindowHandle(), platform::TCM_GETCURSEL, 0, 0);
        setCurrentTab(static_cast<long>(picked));
    }
    // Other notification codes end here too and do not reach the base.
    return true;
}

// The native window paints the tabs.
void KTabControl::draw() { }

int32_t KTabControl::mouseDown(KMouseEvent&) { return 1; }
