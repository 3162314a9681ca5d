#pragma once

#include "controls/KControl.h"
#include "core/KString.h"

// A check box over the native "button" class that never checks itself:
// its state is the element's selected flag, toggled by the native click
// before the click's kind-4 action is posted.
class KCheckBoxControl : public KControl {
    K_DECLARE_CLASS(KCheckBoxControl)
public:
    // Titled "Check Box", action kinds {1, 4}, 100 x 16.
    KCheckBoxControl();
    ~KCheckBoxControl() override;

    void setTitle(const KString& title);
    const KString& getTitle() const { return title; }

    // A disabled check box ignores both.
    void select(bool B = true) override;
    void deselect() override;
    void setDrawState(int32_t state) override;
    void createNativeControl() override;
    void destroyNativeControl() override;
    bool processNativeEvent(KNativeEvent& event) override;
    bool doControlAction(KControlActionEvent& event) override;

private:
    KString title;
};

K_DECLARE_PTR(KCheckBoxControl, KControlPtr);
