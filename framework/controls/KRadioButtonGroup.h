#pragma once

#include "controls/KControl.h"
#include "controls/KRadioButtonControl.h"
#include "core/KBag.h"
#include "core/KString.h"

// A framed, titled group of radio buttons, their parent control, that keeps
// at most one of them on. Which one is on is each button's selected flag;
// every selection, by a click, the keys or a call, posts a kind-4 action of
// the group.
class KRadioButtonGroup : public KControl {
    K_DECLARE_CLASS(KRadioButtonGroup)
public:
    // Titled "Radio Group:", no buttons, not focusable.
    KRadioButtonGroup();
    ~KRadioButtonGroup() override;

    void setTitle(const KString& title);
    const KString& getTitle() const { return title; }

    void addButton(KRadioButtonControl& button);
    void removeButton(KRadioButtonControl& button);
    // A button of another group changes nothing.
    void selectButton(KRadioButtonControl& button);
    // Switches the index-th button on and the others off, then posts the
    // group's action, even for an index naming no button.
    void selectButton(long index);
    // -1 when no button is on.
    long getSelectedIndex() const;
    const KBag& getButtons() const { return buttons; }

    void setDrawState(int32_t state) override;
    // Up / Left, Down / Right, Home and End move the selection, without
    // wrapping, once a button is on.
    bool handleKeyEvent(KKeyEvent& event) override;
    void createNativeControl() override;
    void destroyNativeControl() override;
    void draw() override;
    // The buttons inside first, then the title; the group holds them.
    void fitText() override;
    // The group takes no press of its own.
    int32_t mouseDown(KMouseEvent& event) override;
    int32_t mouseMove(KMouseEvent& event) override;
    int32_t mouseUp(KMouseEvent& event) override;

private:
    KBag buttons;
    KString title;
};

K_DECLARE_PTR(KRadioButtonGroup, KControlPtr);
