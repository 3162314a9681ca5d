#pragma once

#include "controls/KControl.h"
#include "controls/KLabelColumn.h"
#include "controls/KSliderControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KString.h"

#include <cstdint>

// A label before a horizontal slider with the captions "Min" and "Max" over
// its two halves, acting towards its owner as one control: the slider's
// actions reach the owner as the compound's own, the slider's stop at the
// compound. The "Max" caption takes its right alignment when its native
// window is made, so the compound gets its final frame before its window
// opens.
class KLabelSliderControl : public KControl, public KLabelColumn {
    K_DECLARE_CLASS(KLabelSliderControl)
public:
    // 0 .. 100, value 0, page 10, an empty label in 64 pixels; 150 x 50.
    KLabelSliderControl();
    ~KLabelSliderControl() override;

    void setMinimum(int32_t Minimum);
    int32_t getMinimum() const;
    void setMaximum(int32_t Maximum);
    int32_t getMaximum() const;
    // Also the tick spacing.
    void setPageSize(int32_t PageSize);
    int32_t getPageSize() const;
    // With Update the native slider moves to it at once.
    void setValue(int32_t Value, bool Update = true);
    // The slider's current position.
    int32_t getValue();
    void setLabel(const KString& Text);
    const KString& getLabel() const;
    void setMinimumLabel(const KString& Text);
    const KString& getMinimumLabel() const;
    void setMaximumLabel(const KString& Text);
    const KString& getMaximumLabel() const;
    void setLabelWidth(uint16_t Width);
    uint16_t getLabelWidth() const override { return labelWidth; }
    void widenLabel(int32_t By) override;

    KSliderControl& getSliderControl() const { return slider.getObject(); }
    KStaticTextNativeControl& getLabelControl() const { return label.getObject(); }
    KStaticTextNativeControl& getMinimumLabelControl() const { return minimumLabel.getObject(); }
    KStaticTextNativeControl& getMaximumLabelControl() const { return maximumLabel.getObject(); }

    void frameChanged() override;
    // The label's column widens to its text; the compound by as much.
    void fitText() override;
    bool doControlAction(KControlActionEvent& event) override;

private:
    KSliderControlPtr slider;
    KStaticTextNativeControlPtr label;
    KStaticTextNativeControlPtr minimumLabel;
    KStaticTextNativeControlPtr maximumLabel;
    uint16_t labelWidth = 64;
};

K_DECLARE_PTR(KLabelSliderControl, KControlPtr);
