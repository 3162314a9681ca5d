#pragma once

#include "ui/KDialogControls.h"

// The controls' answers to what dialogs and alerts ask: push buttons and
// static texts made and framed, and a button pressed as a click presses it.
// Placing them is the window's own addControl.
class KDialogControlSupport : public KDialogControls {
public:
    KInteractiveElement* makePushButton(const KString& Title, const KGraphicRectangle& Frame) override;
    KInteractiveElement* makeStaticText(const KGraphicRectangle& Frame) override;
    void setStaticText(KInteractiveElement& Text, const KString& T) override;
    void setControlFrame(KInteractiveElement& Control, const KGraphicRectangle& Frame) override;
    void fitTexts(KWindow& W) override;
    int32_t pressButton(KInteractiveElement& Button) override;
};

// Installs the answers above for the dialogs, and the standard-button step
// of the control-action dispatch.
void installDialogControls();
