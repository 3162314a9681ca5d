#pragma once

#include "controls/KGroupControl.h"
#include "controls/KTabControl.h"
#include "core/KBag.h"

// A tab control with one page per tab: an untitled outline group holding
// the page's controls. Only the current tab's page is shown and enabled;
// switching carries the keyboard focus per page, or gives it to the
// window's first focusable element on a page never focused.
class KPagesControl : public KTabControl {
    K_DECLARE_CLASS(KPagesControl)
public:
    KPagesControl();
    ~KPagesControl() override;

    void addPage(KString& Title);
    void addControl(KControl& Control);
    // A page index naming no page does nothing.
    void addControlToPage(KControl& Control, long Page);
    // (2, 21) and 4 narrower, 23 lower than the control.
    KGraphicRectangle getPageFrame() const;
    long getPageCount() const { return pages.getSize(); }
    KGroupControl& getPage(long Index) const { return static_cast<KGroupControl&>(pages[static_cast<int32_t>(Index)]); }

    // An index naming no page does nothing.
    void setCurrentTab(long Index) override;
    void frameChanged() override;
    void draw() override;
    bool processNativeEvent(KNativeEvent& event) override;

private:
    KBag pages;
    // Per page the control focused when it was left, compared with the
    // control's descendants before use; never dereferenced otherwise.
    KBag rememberedFocus;
};

K_DECLARE_PTR(KPagesControl, KTabControlPtr);
