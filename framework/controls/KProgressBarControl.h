#pragma once

#include "controls/KControl.h"

// A progress bar over the native "msctls_progress32" class, showing a
// percentage in tenths. A new native bar starts empty: the stored value is
// shown from the next setValue on.
class KProgressBarControl : public KControl {
    K_DECLARE_CLASS(KProgressBarControl)
public:
    // 0 %; 100 x 20, not focusable.
    KProgressBarControl();
    ~KProgressBarControl() override;

    void setValue(float percent);
    float getValue() const { return value; }

    void setDrawState(int32_t state) override;
    void createNativeControl() override;
    void destroyNativeControl() override;
    void draw() override;

private:
    float value = 0.0f;
};

K_DECLARE_PTR(KProgressBarControl, KControlPtr);
