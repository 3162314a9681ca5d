#pragma once

#include "controls/KControl.h"
#include "controls/KEditTextControl.h"
#include "controls/KSmallArrowsControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KString.h"

#include <cstdint>

// One number in a label, a filtered edit field and a pair of small arrows
// that step it: an integer (type 0) or a real number shown with a fixed
// count of decimals (type 1), always kept between a minimum and a maximum.
// The field holds the value as text; typing changes only the text, and the
// value is taken from it on Return, when the focus leaves (reported as a
// kind-5 action when it changed), by the arrows and by the value getters.
class KEditValueControl : public KControl {
    K_DECLARE_CLASS(KEditValueControl)
public:
    static constexpr int32_t IntegerValue = 0;
    static constexpr int32_t RealValue = 1;

    // "Value:", 0.0000 between -128 and 128, step 0.2; 128 x 23.
    KEditValueControl();
    ~KEditValueControl() override;

    // 0 or 1 shows the value of that type and filters typing for it; other
    // types are only stored. No bounds are applied.
    void setValueType(int32_t Type);
    int32_t getValueType() const { return valueType; }
    void setIntegerValue(int32_t Value);
    // What the field holds, bounded.
    int32_t getIntegerValue();
    void setRealValue(double Value);
    double getRealValue();
    void setIntegerStep(int32_t Step) { integerStep = Step; }
    int32_t getIntegerStep() const { return integerStep; }
    void setRealStep(double Step) { realStep = Step; }
    double getRealStep() const { return realStep; }
    // The current value stays as it is.
    void setMinimum(double Minimum) { minimum = Minimum; }
    double getMinimum() const { return minimum; }
    void setMaximum(double Maximum) { maximum = Maximum; }
    double getMaximum() const { return maximum; }
    void setRange(double Minimum, double Maximum);
    // Shown from the next time the value is.
    void setDecimals(int16_t Decimals) { decimals = Decimals; }
    int16_t getDecimals() const { return decimals; }
    void setLabel(const KString& Text);
    const KString& getLabel() const { return labelText; }
    void setLabelWidth(uint16_t Width);
    uint16_t getLabelWidth() const { return labelWidth; }
    // With it on, Return in the field enters the value as a kind-5 action.
    void enableReturnAction(bool On = true);
    void disableReturnAction();

    KStaticTextNativeControl& getLabelControl() const { return label.getObject(); }
    KEditTextControl& getEditControl() const { return edit.getObject(); }
    KSmallArrowsControl& getArrowsControl() const { return arrows.getObject(); }

    bool handleKeyEvent(KKeyEvent& event) override;
    bool handleFocusIn(KKeyEvent& event) override;
    bool handleFocusOut(KKeyEvent& event) override;
    void frameChanged() override;
    void draw() override;
    bool doControlAction(KControlActionEvent& event) override;

private:
    enum class Bounding { MinimumFirst, MaximumFirst };

    bool isInteger() const { return valueType == IntegerValue; }
    double bound(double Value, Bounding Order) const;
    // The field's text as a number of the current type, bounded.
    double readField(Bounding Order);
    // Stores a bounded value of the current type.
    void store(double Value);
    // The stored value in its normal form, all of it selected.
    void showValue();

    int32_t valueType = RealValue;
    KStaticTextNativeControlPtr label;
    KEditTextControlPtr edit;
    KSmallArrowsControlPtr arrows;
    KString labelText;
    uint16_t labelWidth = 64;
    int32_t integerValue = 0;
    int32_t integerStep = 1;
    double realValue = 0.0;
    double realStep = 0.2;
    double maximum = 128.0;
    double minimum = -128.0;
    int16_t decimals = 4;
};

K_DECLARE_PTR(KEditValueControl, KControlPtr);
