#pragma once

#include "controls/KControl.h"
#include "controls/KLabelColumn.h"
#include "controls/KEditTextControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KString.h"

#include <cstdint>

// A label before a one-line edit field, acting towards its owner as one
// control: the field's actions reach the owner naming the compound, and the
// keyboard focus always goes to the field, never to the compound.
class KLabelEditTextControl : public KControl, public KLabelColumn {
    K_DECLARE_CLASS(KLabelEditTextControl)
public:
    // "Label:" in 64 pixels, an empty field; 160 x 24.
    KLabelEditTextControl();
    ~KLabelEditTextControl() override;

    void setText(const KString& Text);
    // The field's text, kept as the stored copy.
    KString& getText();
    void setLabel(const KString& Text);
    const KString& getLabel() const { return labelText; }
    void setLabelWidth(uint16_t Width);
    uint16_t getLabelWidth() const override { return labelWidth; }
    void widenLabel(int32_t By) override;
    // Capped at 250; a longer current text is cut.
    void setMaximumLength(long Length);
    long getMaximumLength() const;
    // Empty: every character may be typed.
    void setAllowedCharacters(const KString& Characters);
    const KString& getAllowedCharacters() const;
    // With it on, Return in the field is a kind-5 action.
    void enableReturnAction(bool On = true);
    void disableReturnAction();

    KStaticTextNativeControl& getLabelControl() const { return label.getObject(); }
    KEditTextControl& getEditControl() const { return edit.getObject(); }

    void enable(bool B = true) override;
    void disable() override;
    bool handleKeyEvent(KKeyEvent& event) override;
    bool handleFocusIn(KKeyEvent& event) override;
    bool handleFocusOut(KKeyEvent& event) override;
    void frameChanged() override;
    // The label's column widens to its text; the compound by as much.
    void fitText() override;
    void draw() override;
    bool doControlAction(KControlActionEvent& event) override;

private:
    KStaticTextNativeControlPtr label;
    KEditTextControlPtr edit;
    KString labelText;
    KString text;
    uint16_t labelWidth = 64;
};

K_DECLARE_PTR(KLabelEditTextControl, KControlPtr);
