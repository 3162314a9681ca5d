#pragma once

#include "controls/KControl.h"
#include "core/KString.h"

// A radio button over the native "button" class that never checks itself:
// its use switches it on (a release inside, or the space key), and the
// radio button group that holds it switches the others off.
class KRadioButtonControl : public KControl {
    K_DECLARE_CLASS(KRadioButtonControl)
public:
    // Titled "Radio Button", action kinds {1, 4}, 100 x 16.
    KRadioButtonControl();
    ~KRadioButtonControl() override;

    void setTitle(const KString& title);
    const KString& getTitle() const { return title; }

    // A disabled radio button ignores both.
    void select(bool B = true) override;
    void deselect() override;
    void setDrawState(int32_t state) override;
    void createNativeControl() override;
    void destroyNativeControl() override;
    bool processNativeEvent(KNativeEvent& event) override;
    // Switches itself on, or asks its group to; never handles the event.
    bool doControlAction(KControlActionEvent& event) override;

private:
    KString title;
};

K_DECLARE_PTR(KRadioButtonControl, KControlPtr);
