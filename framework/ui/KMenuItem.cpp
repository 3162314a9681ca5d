/*
 * Holds the state of one menu entry and mirrors it to the native menu. The setters for title,
 * shortcut, check mark and enabled state store the value, then ask isShownNatively for the entry's
 * position and stop there when no native menu holds it; otherwise they change the entry at that
 * position. The links to the submenu and the parent menu are guarded: a call in the wrong state
 * reports an error and changes nothing.
 */
#include "ui/KMenuItem.h"

#include "core/KError.h"
#include "core/KPlaceholder.h"
#include "core/KVariable.h"
#include "ui/KMenuNativeWin32.h"

K_DEFINE_CLASS(KMenuItem)

KMenuItem::KMenuItem() = default;

KMenuItem::~KMenuItem() = default;

void KMenuItem::setData(KThing& Object) { data.setObject(Object); }
void KMenuItem::resetData() { data.releaseObject(); }

void KMenuItem::setSubMenu(KMenu& M)
{
    // While the item is in a menu its native entry holds the submenu it
    // was appended with; swapping it would leave that one hanging there.
    if (M.isAttached() || isAttached()) {
        reportError(70, "void KMenuItem::setSubMenu(KMenu& M)");
        return;
    }
    subMenu.setObject(M);
    M.setType(KMenu::SubMenuKind);
}

void KMenuItem::resetSubMenu()
{
    if (!subMenu.hasObject()) {
        reportError(69, "void KMenuItem::resetSubMenu()");
        return;
    }
    if (isAttached()) {
        reportError(70, "void KMenuItem::resetSubMenu()");
        return;
    }
    KMenu& M = subMenu.getObject();
    // A submenu still hanging under this item lets go of it first, so that
    // its kind can change.
    if (M.hasParentMenuItem() && &M.getParentMenuItem() == this)
        M.resetParentMenuItem();
    // The kind changes while subMenu still holds the menu; releasing first could destroy the
    // object that M refers to.
    M.setType(KMenu::PlainKind);
    subMenu.releaseObject();
}

void KMenuItem::setParentMenu(KMenu& M)
{
    // An item sits in one menu at a time; it has to leave through resetParentMenu before another
    // menu can take it.
    if (hasParentMenu()) {
        reportError(70, "void KMenuItem::setParentMenu(KMenu& M)");
        return;
    }
    parentMenu.setNativePtr(M);
}

void KMenuItem::resetParentMenu()
{
    if (!hasParentMenu()) {
        reportError(71, "void KMenuItem::resetParentMenu()");
        return;
    }
    parentMenu.resetNativePtr();
}

bool KMenuItem::doMenuItem(KMenuEvent&) { return false; }

KMenu& KMenuItem::getSubMenu() const { return memberOrPlaceholder<KMenu>(subMenu); }

KThing& KMenuItem::getData() const { return memberOrPlaceholder<KThing>(data); }

bool KMenuItem::getSubMenu(KMenuPtr& Out) const
{
    Out.setObject(subMenu.getObjectPointer());
    return subMenu.hasObject();
}

bool KMenuItem::getData(KVariablePtr& Out) const
{
    // The cast is unchecked, so this form is for data known to be a KVariable, while setData takes
    // any KThing.
    Out.setObject(static_cast<KVariable*>(data.getObjectPointer()));
    return data.hasObject();
}

KMenu& KMenuItem::getParentMenu() const
{
    if (!parentMenu.isValid()) {
        parentMenu.getNativePtr(); // reports error 18
        return placeholderOf<KMenu>();
    }
    return static_cast<KMenu&>(parentMenu.getNativePtr());
}

bool KMenuItem::getParentMenu(KMenuPtr& Out) const
{
    KThing* menu = nullptr;
    const bool has = parentMenu.isValid(&menu);
    Out.setObject(static_cast<KMenu*>(menu));
    return has;
}

void KMenuItem::setType(KMenuItemType T)
{
    // Like the submenu, the type can change only while the item is in no menu; an attached item
    // keeps its old type and error 70 is reported.
    if (isAttached()) {
        reportError(70, "void KMenuItem::setType(KMenuItemType T)");
        return;
    }
    type = T;
}

KString KMenuItem::getNativeText() const
{
    // Title Save with shortcut S gives Save, a tab and Ctrl+S; Windows shows the part after the
    // tab in a column of its own.
    KString text(title);
    if (hasShortcut()) {
        text += "\tCtrl+";
        text += shortcut;
    }
    return text;
}

bool KMenuItem::isShownNatively(int32_t* Position) const
{
    KThing* menu = nullptr;
    if (!parentMenu.isValid(&menu) || !static_cast<KMenu*>(menu)->hasNativeMenu())
        return false;
    if (Position) {
        // hasItem counts from 1 and the native menu from 0, so the third item gets 3 here and 2 in
        // Position.
        int32_t at = 0;
        static_cast<KMenu*>(menu)->hasItem(*this, &at);
        *Position = at - 1;
    }
    return true;
}

namespace {

}

void KMenuItem::setTitle(const KString& S)
{
    // Stored first, because getNativeText builds the entry's text from the member.
    title = S;
    int32_t position = 0;
    if (!isShownNatively(&position))
        return;
    platform::setMenuItemText(getParentMenu().getNativeMenu(), position, getNativeText().getBytes());
    redrawMenuItemWin32(*this);
}

void KMenuItem::setShortcut(char C)
{
    // Character and flag are both set before getNativeText runs, since the flag decides whether
    // the shortcut is appended.
    shortcut = C;
    flags.set(ShortcutFlag);
    int32_t position = 0;
    if (!isShownNatively(&position))
        return;
    platform::setMenuItemText(getParentMenu().getNativeMenu(), position, getNativeText().getBytes());
    redrawMenuItemWin32(*this);
    invalidateAcceleratorTableWin32();
}

void KMenuItem::resetShortcut()
{
    invalidateAcceleratorTableWin32();
    shortcut = kNoShortcut;
    flags.reset(ShortcutFlag);
    int32_t position = 0;
    if (!isShownNatively(&position))
        return;
    platform::setMenuItemText(getParentMenu().getNativeMenu(), position, title.getBytes());
    redrawMenuItemWin32(*this);
}

void KMenuItem::setChecked(bool B)
{
    // An unchanged mark skips the native call and the redraw.
    if (isChecked() == B)
        return;
    if (B)
        flags.set(CheckedFlag);
    else
        flags.reset(CheckedFlag);
    int32_t position = 0;
    if (!isShownNatively(&position))
        return;
    // Only the check mark changes; a grey entry stays grey.
    platform::checkMenuItem(getParentMenu().getNativeMenu(), position, B);
    redrawMenuItemWin32(*this);
}

void KMenuItem::enable(bool B)
{
    if (!B) {
        disable();
        return;
    }
    flags.set(EnabledFlag);
    int32_t position = 0;
    if (!isShownNatively(&position))
        return;
    platform::enableMenuItem(getParentMenu().getNativeMenu(), position, true);
    // The enabled state matters to the accelerator table only for an item that has a shortcut.
    if (hasShortcut())
        invalidateAcceleratorTableWin32();
}

void KMenuItem::disable()
{
    flags.reset(EnabledFlag);
    int32_t position = 0;
    if (!isShownNatively(&position))
        return;
    platform::enableMenuItem(getParentMenu().getNativeMenu(), position, false);
    if (hasShortcut())
        invalidateAcceleratorTableWin32();
}
