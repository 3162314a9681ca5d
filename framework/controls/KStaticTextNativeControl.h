#pragma once

#include "controls/KControl.h"
#include "core/KString.h"
#include "graphics/KTextLine.h"

// A line of text in a native "STATIC" window, left, right or centred. It
// never acts and never takes the focus.
class KStaticTextNativeControl : public KControl {
    K_DECLARE_CLASS(KStaticTextNativeControl)
public:
    // Empty, left aligned, 80 x 20.
    KStaticTextNativeControl();
    ~KStaticTextNativeControl() override;

    // Stored; shown at once when the native window exists.
    void setText(const KString& text);
    const KString& getText() const { return text; }
    // Takes effect when the native window is next made; a window that
    // exists keeps its alignment, and the user is told so.
    void setAlignment(KTextAlignment alignment);
    KTextAlignment getAlignment() const { return alignment; }

    void setDrawState(int32_t state) override;
    void createNativeControl() override;
    void destroyNativeControl() override;

private:
    KString text;
    KTextAlignment alignment = kTextAlignLeft;
};

K_DECLARE_PTR(KStaticTextNativeControl, KControlPtr);
