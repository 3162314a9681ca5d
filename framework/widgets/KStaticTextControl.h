#pragma once

#include "controls/KControl.h"
#include "graphics/KColor.h"
#include "graphics/KFont.h"
#include "graphics/KTextBlockObject.h"

#include <cstdint>

// A one-line label the framework draws itself over the face colour. Its
// text colour follows the look: a plain label stays disabled and shows the
// disabled colour; an owner that enables it gets a text that lights up
// under the pointer and acts (kind 4) on a release over it.
class KStaticTextControl : public KControl {
    K_DECLARE_CLASS(KStaticTextControl)
public:
    KStaticTextControl();
    ~KStaticTextControl() override;

    // Replaces the single line's text, in `font` and black, and redraws.
    void setText(const KString& Text);
    KString& getText() const;
    // Both show only at the next redraw.
    void setFont(KFont& Font);
    void setAlignment(long Alignment);
    long getAlignment() const { return alignment; }

    // Each redraws at once when the control shows that look.
    void setNormalColor(const KColor& C);
    void setRolloverColor(const KColor& C);
    void setPressedColor(const KColor& C);
    void setDisabledColor(const KColor& C);
    const KColor& getNormalColor() const { return normalColor; }
    const KColor& getRolloverColor() const { return rolloverColor; }
    const KColor& getPressedColor() const { return pressedColor; }
    const KColor& getDisabledColor() const { return disabledColor; }

    KTextBlockObject& getTextBlockObject() const { return textBlockObject.getObject(); }

    void hide() override;
    void draw() override;

private:
    KTextLine& line() const;

    KTextBlockObjectPtr textBlockObject;
    KFontPtr font;
    int32_t alignment = 0;
    KColor normalColor { kColorBlack };
    KColor rolloverColor { kColorYellow };
    KColor pressedColor { kColorRed };
    KColor disabledColor { kColorMiddleGrey };
};

K_DECLARE_PTR(KStaticTextControl, KControlPtr);
