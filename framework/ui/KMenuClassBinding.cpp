#include "ui/KMenuClassBinding.h"

#include "kernel/KFrameworkRegistration.h"
#include "ui/KMenu.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuItem.h"

void bindMenuClasses()
{
    bindFrameworkClass("KMenuItem", &KMenuItem::registerClass);
    bindFrameworkClass("KMenu", &KMenu::registerClass);
    bindFrameworkClass("KMenuBar", &KMenuBar::registerClass);
}
