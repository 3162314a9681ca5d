/*
 * Pairs the names of seven menu classes with the functions that register them, and gives the
 * kernel the functions that create and destroy the menu manager.
 */
#include "ui/KMenuClassBinding.h"

#include "kernel/KApplicationManagers.h"
#include "kernel/KFrameworkRegistration.h"
#include "ui/KCustomMenu.h"
#include "ui/KCustomMenuItem.h"
#include "ui/KMenu.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"

void bindMenuClasses()
{
    bindFrameworkClass("KMenuItem", &KMenuItem::registerClass);
    bindFrameworkClass("KCustomMenuItem", &KCustomMenuItem::registerClass);
    bindFrameworkClass("KMenu", &KMenu::registerClass);
    bindFrameworkClass("KCustomMenu", &KCustomMenu::registerClass);
    bindFrameworkClass("KMenuBar", &KMenuBar::registerClass);
    bindFrameworkClass("KMenuManager", &KMenuManager::registerClass);
    bindFrameworkClass("KMenuEvent", &KMenuEvent::registerClass);
    // Both functions are passed, not called, so binding the classes creates no manager.
    setMenuManagerHooks(&KMenuManager::createMenuManager, &KMenuManager::destroyMenuManager);
}
