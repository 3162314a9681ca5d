#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "ui/KMenu.h"

class KMenuEvent;
class KWindow;

// A "Window" pull-down menu listing document windows by the title they had
// when added; choosing one brings that window to the front. The programs
// do not use it, and it is not in the class registry.
class KWindowMenu : public KMenu {
    K_DECLARE_CLASS(KWindowMenu)
public:
    KWindowMenu();
    ~KWindowMenu() override;

    // Only windows of the document layer, each once.
    void addWindow(KWindow& Window);
    // Nothing for a window not listed.
    void removeWindow(KWindow& Window);
    const KBag& getWindows() const { return windows; }

    // True (the menu event ends) when the item's window was brought to
    // the front.
    bool doMenuItem(KMenuEvent& event) override;

private:
    // The listed window an item carries, or null.
    KWindow* windowOf(const KMenuItem& Item) const;

    KBag windows;
};

K_DECLARE_PTR(KWindowMenu, KMenuPtr);
