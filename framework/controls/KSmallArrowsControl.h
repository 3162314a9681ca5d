#pragma once

#include "controls/KControl.h"

// A pair of small arrows over the native "msctls_updown32" class. It only
// says which arrow was pressed (the action's "ControlPart": "UpButton",
// "DownButton" or "EntireControl"); the numbers it keeps are its owner's,
// and nothing of them reaches the native arrows.
class KSmallArrowsControl : public KControl {
    K_DECLARE_CLASS(KSmallArrowsControl)
public:
    // 0 .. 128, value 0, increment 1; 15 x 23, not focusable.
    KSmallArrowsControl();
    ~KSmallArrowsControl() override;

    void setMinimum(int32_t minimum) { this->minimum = minimum; }
    void setMaximum(int32_t maximum) { this->maximum = maximum; }
    void setIncrement(int32_t increment) { this->increment = increment; }
    void setValue(int32_t value, bool = true) { this->value = value; }
    int32_t getMinimum() const { return minimum; }
    int32_t getMaximum() const { return maximum; }
    int32_t getIncrement() const { return increment; }
    int32_t getValue() const { return value; }

    void createNativeControl() override;
    void destroyNativeControl() override;
    bool processNativeEvent(KNativeEvent& event) override;
    // The native arrows take the press: no press or release actions.
    int32_t mouseDown(KMouseEvent& event) override;
    int32_t mouseMove(KMouseEvent& event) override;
    int32_t mouseUp(KMouseEvent& event) override;

private:
    int32_t minimum = 0;
    int32_t maximum = 128;
    int32_t value = 0;
    int32_t increment = 1;
};

K_DECLARE_PTR(KSmallArrowsControl, KControlPtr);
