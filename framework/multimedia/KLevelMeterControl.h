#pragma once

#include <cstdint>

#include "controls/KControl.h"
#include "core/KClass.h"

// A drawn meter of a level from 0 to 100: a row (wider than high) or a
// column of segments, dark grey up to the level, with a peak mark held for
// peakHold milliseconds, red in the last two segments. It draws on its own
// device at each setLevel; it takes no input.
class KLevelMeterControl : public KControl {
    K_DECLARE_CLASS(KLevelMeterControl)
public:
    KLevelMeterControl();
    ~KLevelMeterControl() override = default;

    // Limited to 0..100 (not a number gives 0); drawn at once.
    void setLevel(float Value);
    float getLevel() const { return level; }
    float getPeak() const { return peak; }
    int32_t getPeakHold() const { return peakHold; }
    void draw() override;

private:
    float level = 0.0f;
    float peak = 0.0f;
    int32_t peakHold = 800;
    uint32_t peakTime;
};

K_DECLARE_PTR(KLevelMeterControl, KControlPtr);
