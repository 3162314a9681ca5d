#pragma once

#include "controls/KControl.h"
#include "core/KBag.h"
#include "core/KString.h"

// A row of tabs over the native "SysTabControl32" class. It keeps the
// titles, so a new native window shows them again with the current tab
// selected, and follows the user's clicks through setCurrentTab. It posts
// no action events.
class KTabControl : public KControl {
    K_DECLARE_CLASS(KTabControl)
public:
    KTabControl();
    ~KTabControl() override;

    // An index naming no tab does nothing.
    virtual void setCurrentTab(long Index);

    long appendTab(KString& S);
    long getCurrentTab() const { return currentTab; }
    long getTabCount() const { return tabTitles.getSize(); }
    // -1 when none has that title.
    long findTab(const KString& Title) const;
    // The area below the tabs, in the control's coordinates; empty without
    // a native window or tabs.
    KGraphicRectangle getDisplayRect() const;
    // Not available: shows the not-yet-implemented box.
    void removeTab(long ID);

    void createNativeControl() override;
    bool processNativeEvent(KNativeEvent& event) override;
    void draw() override;
    // The native tabs take the press: a click tells no action.
    int32_t mouseDown(KMouseEvent& event) override;

protected:
    long currentTab = 0;

private:
    void insertNativeTab(const KString& title);

    KBag tabTitles;
};

K_DECLARE_PTR(KTabControl, KControlPtr);
