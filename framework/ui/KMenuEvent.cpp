/*
 * Carries a menu event to the receivers that may handle it. The sender sets the type and, where
 * needed, the menu and the item; dispatch then asks one receiver after another until one answers
 * true. Init and ItemChosen climb through the parent menus in walkMenus, DrawItem goes no higher
 * than the event's own menu before the bar, and the other known types start at the installed bar.
 * The application comes last, and its answer becomes the result.
 */
#include "ui/KMenuEvent.h"

#include "core/KError.h"
#include "core/KPlaceholder.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "ui/KCustomMenu.h"
#include "ui/KCustomMenuItem.h"
#include "ui/KMenu.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"

K_DEFINE_CLASS(KMenuEvent)

KMenuEvent::KMenuEvent() = default;

KMenuEvent::KMenuEvent(const KMenuEvent&)
    : KEvent()
{
    knsNotYetImplemented("void KMenuEvent::KMenuEvent(const KMenuEvent& Event)");
}

KMenuEvent& KMenuEvent::operator=(const KMenuEvent&)
{
    knsNotYetImplemented("void KMenuEvent::operator=(const KMenuEvent& Event)");
    return *this;
}

KMenuEvent::~KMenuEvent() = default;

// Both links are held as plain KThingPtr. The getters cast them back unchecked, which holds
// because only these setters put objects in.
void KMenuEvent::setMenu(KMenu& M) { menu.setObject(static_cast<KThing&>(M)); }
void KMenuEvent::resetMenu() { menu.setObject(nullptr); }
void KMenuEvent::setMenuItem(KMenuItem& MI) { menuItem.setObject(static_cast<KThing&>(MI)); }
void KMenuEvent::resetMenuItem() { menuItem.setObject(nullptr); }

KMenu& KMenuEvent::getMenu() const { return memberOrPlaceholder<KMenu>(menu); }

KMenuItem& KMenuEvent::getMenuItem() const { return memberOrPlaceholder<KMenuItem>(menuItem); }

bool KMenuEvent::getMenu(KMenuPtr& Out) const
{
    Out.setObject(static_cast<KMenu*>(menu.getObjectPointer()));
    return menu.hasObject();
}

bool KMenuEvent::getMenuItem(KMenuItemPtr& Out) const
{
    Out.setObject(static_cast<KMenuItem*>(menuItem.getObjectPointer()));
    return menuItem.hasObject();
}

// The event's menu, then each menu holding the item the previous one hangs
// under, until one answers.
bool KMenuEvent::walkMenus(bool init)
{
    KMenu* M = static_cast<KMenu*>(menu.getObjectPointer());
    while (M) {
        // A hook may drop the last other reference to its own menu, and the parent links are still
        // read from that menu after the call.
        KMenuPtr hold(*M);
        if (init ? M->doMenuInit(*this) : M->doMenuItem(*this))
            return true;
        // For an item in a submenu Recent under an entry of File, Recent is asked first, then
        // File; File hangs under no item, so the walk ends with false.
        if (!M->hasParentMenuItem() || !M->getParentMenuItem().hasParentMenu())
            return false;
        M = &M->getParentMenuItem().getParentMenu();
    }
    return false;
}

KEventReturn KMenuEvent::dispatch()
{
    // While a native dialog is open the event counts as handled, though no receiver is asked.
    if (isNativeDialogOpen())
        return 1;
    KApplication* app = KApplication::getApplication();
    // Without an installed bar an event that no menu took goes on to the
    // application.
    KMenuBarPtr bar(KMenuManager::findInstalledMenuBar());
    // B stays the bar found at the start, held by the pointer above, even if a hook installs
    // another one during the walk.
    KMenuBar* B = bar.getObjectPointer();

    switch (getType()) {
    case Init:
        if (walkMenus(true) || (B && B->doMenuInit(*this)))
            return 1;
        return app ? app->doMenuInit(*this) : 0;
    case ItemChosen:
        // The item is optional here; without one the route starts at the menu.
        if (auto* item = static_cast<KMenuItem*>(menuItem.getObjectPointer())) {
            KMenuItemPtr hold(*item);
            if (item->doMenuItem(*this))
                return 1;
        }
        if (walkMenus(false) || (B && B->doMenuItem(*this)))
            return 1;
        return app ? app->doMenuItem(*this) : 0;
    case DrawItem: {
        // Only custom items are drawn; a plain menu stops after the item.
        auto* item = dynamic_cast<KCustomMenuItem*>(static_cast<KThing*>(menuItem.getObjectPointer()));
        if (!item)
            return 0;
        KMenuItemPtr holdItem(*item);
        if (item->doDrawItem(*this))
            return 1;
        auto* M = dynamic_cast<KCustomMenu*>(static_cast<KThing*>(menu.getObjectPointer()));
        if (!M)
            return 0;
        KMenuPtr holdMenu(*M);
        if (M->doDrawItem(*this) || (B && B->doDrawItem(*this)))
            return 1;
        return app ? app->doMenuEvent2(*this) : 0;
    }
    case About:
        if (B && B->doAbout(*this))
            return 1;
        return app ? app->doAbout(*this) : 0;
    case HelpCommand:
        if (B && B->doMenuCommand(*this))
            return 1;
        return app ? app->doMenuCommand(*this) : 0;
    case Reserved:
        if (B && B->doMenuType5(*this))
            return 1;
        return app ? app->doMenuEvent5(*this) : 0;
    default:
        return 0;
    }
}
