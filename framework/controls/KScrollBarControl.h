#pragma once

#include "controls/KControl.h"

// A scroll bar over the native "SCROLLBAR" class with a range, a page and a
// line step. Its value follows the native thumb: every scroll notification
// moves the native bar, reads it back and tells the owner at once (kind 2
// while the thumb is dragged, 4 for every other code).
class KScrollBarControl : public KControl {
    K_DECLARE_CLASS(KScrollBarControl)
public:
    // 0 .. 100, value 0, page 10, line step 1; 16 x 16.
    KScrollBarControl();
    ~KScrollBarControl() override;

    void setMinimum(int32_t minimum);
    void setMaximum(int32_t maximum);
    void setPageSize(int32_t pageSize);
    void setLineStep(int32_t lineStep);
    int32_t getMinimum() const { return minimum; }
    int32_t getMaximum() const { return maximum; }
    int32_t getPageSize() const { return pageSize; }
    int32_t getLineStep() const { return lineStep; }
    // Limited to the range; the native thumb moves only with Update.
    void setValue(int32_t value, bool Update = true);
    int32_t getValue() const { return value; }

    void setDrawState(int32_t state) override;
    void createNativeControl() override;
    void destroyNativeControl() override;
    bool processNativeEvent(KNativeEvent& event) override;
    // The native bar takes the press.
    int32_t mouseDown(KMouseEvent& event) override;
    int32_t mouseMove(KMouseEvent& event) override;
    int32_t mouseUp(KMouseEvent& event) override;

private:
    // Nothing to scroll disables the native bar; otherwise it follows the
    // control's own enabling.
    void applyEnableRule();

    int32_t minimum = 0;
    int32_t maximum = 100;
    int32_t value = 0;
    int32_t pageSize = 10;
    int32_t lineStep = 1;
};

K_DECLARE_PTR(KScrollBarControl, KControlPtr);
