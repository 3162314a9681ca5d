#pragma once

#include "controls/KControl.h"
#include "core/KString.h"

// A push button over the native "button" class: it acts when clicked (the
// native click posts kind 4) and leaves all drawing to its window. A
// dialog's OK, Cancel and Apply buttons are push buttons.
class KPushButtonControl : public KControl {
    K_DECLARE_CLASS(KPushButtonControl)
public:
    // Titled "OK", action kinds {4}, 80 x 20.
    KPushButtonControl();
    ~KPushButtonControl() override;

    // Stored; shown at once when the native window exists.
    void setTitle(const KString& title);
    const KString& getTitle() const { return title; }

    void setDrawState(int32_t state) override;
    void createNativeControl() override;
    void destroyNativeControl() override;
    bool processNativeEvent(KNativeEvent& event) override;
    // Ends the press look only; the native click reports the action.
    int32_t mouseUp(KMouseEvent& event) override;
    using KControl::mouseUp;

private:
    KString title;
};

K_DECLARE_PTR(KPushButtonControl, KControlPtr);
