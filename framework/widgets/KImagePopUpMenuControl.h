#pragma once

#include "core/KClass.h"
#include "ui/KMenu.h"
#include "widgets/KSimpleImageControl.h"

#include <cstdint>

class KMouseEvent;

// An image button that drops its menu 4 pixels below itself when the mouse
// goes down on it. The chosen item acts through the usual menu event; the
// button then posts one action of kind 4 naming itself. It never enters
// the pressed state and never takes the keyboard focus.
class KImagePopUpMenuControl : public KSimpleImageControl {
    K_DECLARE_CLASS(KImagePopUpMenuControl)
public:
    KImagePopUpMenuControl();
    KImagePopUpMenuControl(const KImagePopUpMenuControl&) = delete;
    KImagePopUpMenuControl& operator=(const KImagePopUpMenuControl&) = delete;
    ~KImagePopUpMenuControl() override;

    virtual void setMenu(KMenu& Menu);
    virtual void resetMenu();
    // Error 18 when there is none.
    KMenu& getMenu() const;
    bool hasMenu() const { return menu.hasObject(); }
    bool getMenu(KMenuPtr& Out) const;

    using KSimpleImageControl::mouseDown;
    // Without a menu or a window: unhandled (0). Otherwise the menu runs
    // and the press is handled (1), chosen or not.
    int32_t mouseDown(KMouseEvent& event) override;

private:
    KMenuPtr menu;
};

K_DECLARE_PTR(KImagePopUpMenuControl, KSimpleImageControlPtr);
