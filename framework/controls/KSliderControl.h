#pragma once

#include "controls/KControl.h"

// A slider over the native "msctls_trackbar32" class with a range and a
// page. The native slider moves itself; its value is read from it by
// getValue. Moves are told at once: kind 2 while the thumb is dragged (when
// wanted), 4 for the others (when wanted), and a press sends kind 1.
class KSliderControl : public KControl {
    K_DECLARE_CLASS(KSliderControl)
public:
    // 0 .. 100, value 0, page 10.
    KSliderControl();
    ~KSliderControl() override;

    void setMinimum(int32_t minimum);
    void setMaximum(int32_t maximum);
    void setRange(int32_t minimum, int32_t maximum);
    void setPageSize(int32_t pageSize);
    int32_t getMinimum() const { return minimum; }
    int32_t getMaximum() const { return maximum; }
    int32_t getPageSize() const { return pageSize; }
    // Stored as given; the native slider moves only with Update.
    void setValue(int32_t value, bool Update = true);
    // The native slider's position when there is one (kept as the value).
    int32_t getValue();

    void setDrawState(int32_t state) override;
    void createNativeControl() override;
    void destroyNativeControl() override;
    bool processNativeEvent(KNativeEvent& event) override;
    int32_t mouseDown(KMouseEvent& event) override;
    int32_t mouseMove(KMouseEvent& event) override;
    int32_t mouseUp(KMouseEvent& event) override;

private:
    int32_t minimum = 0;
    int32_t maximum = 100;
    int32_t value = 0;
    int32_t pageSize = 10;
};

K_DECLARE_PTR(KSliderControl, KControlPtr);
