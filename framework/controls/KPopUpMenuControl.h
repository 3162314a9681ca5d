#pragma once

#include "controls/KControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KString.h"
#include "ui/KMenu.h"

// A small drawn control, a title and a down arrow, that pops up a menu just
// below itself when pressed (on itself or on its title). The chosen item
// tells its own menu event; the control then tells one action of its own.
class KPopUpMenuControl : public KControl {
    K_DECLARE_CLASS(KPopUpMenuControl)
public:
    // Titled "Menu", no menu, unbordered; 80 x 20 standard sizes.
    KPopUpMenuControl();
    ~KPopUpMenuControl() override;

    virtual void setMenu(KMenu& M);
    virtual void resetMenu();
    // Error 18 without a menu.
    KMenu& getMenu() const { return menu.getObject(); }
    bool hasMenu() const { return menu.hasObject(); }
    bool getMenu(KMenuPtr& Out) const;

    void setTitle(const KString& Title);
    const KString& getTitle() const { return title; }
    KStaticTextNativeControl& getLabel() const { return label.getObject(); }
    // The drawn frame follows at once; a native window only while it exists.
    void showBorder(bool B = true);
    void hideBorder();
    bool isBordered() const { return bordered; }

    void frameChanged() override;
    void draw() override;
    int32_t mouseDown(KMouseEvent& event) override;
    // A press on the title pops the menu up.
    bool doControlAction(KControlActionEvent& event) override;

private:
    void popUp(int32_t kind);

    KMenuPtr menu;
    KStaticTextNativeControlPtr label;
    KString title;
    bool bordered = false;
};

K_DECLARE_PTR(KPopUpMenuControl, KControlPtr);
