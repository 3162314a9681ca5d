#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "kernel/KEvent.h"

#include <cstdint>

class KMenu;
class KMenuItem;
class KMenuPtr;
class KMenuItemPtr;

// One happening of the menu system. Its route never asks a window: the
// item, its menu and the menus above it, the installed bar, then the
// application; the first receiver that handles it ends the walk.
class KMenuEvent : public KEvent {
    K_DECLARE_CLASS(KMenuEvent)
public:
    enum Type : int32_t {
        Init = 0,
        ItemChosen = 1,
        DrawItem = 2,
        About = 3,
        HelpCommand = 4,
        Reserved = 5,
    };

    KMenuEvent();
    // Not available: each shows the notice and copies nothing.
    KMenuEvent(const KMenuEvent& other);
    KMenuEvent& operator=(const KMenuEvent& other);
    ~KMenuEvent() override;

    KEventReturn dispatch() override;

    virtual void setMenu(KMenu& M);
    virtual void resetMenu();
    virtual void setMenuItem(KMenuItem& MI);
    virtual void resetMenuItem();

    // Error 18 when there is none.
    KMenu& getMenu() const;
    KMenuItem& getMenuItem() const;
    bool hasMenu() const { return menu.hasObject(); }
    bool hasMenuItem() const { return menuItem.hasObject(); }
    // Empties Out first; false when there is none.
    bool getMenu(KMenuPtr& Out) const;
    bool getMenuItem(KMenuItemPtr& Out) const;

private:
    bool walkMenus(bool init);

    KThingPtr menu;
    KThingPtr menuItem;
};

K_DECLARE_PTR(KMenuEvent, KEventPtr);
