#pragma once

#include "core/KString.h"
#include "graphics/KFont.h"
#include "graphics/KTextBlockObject.h"
#include "widgets/KInteractiveGraphicObject.h"

#include <cstdint>

// A graphic object showing one line of text, centred vertically, whose
// colour follows the look (black, yellow rollover, red pressed, dark grey
// disabled). Selected, it shows the text in the highlight text colour over
// the highlight colour, filled behind the text alone (mode 0), a band as
// wide as the object (1) or the whole object (2).
class KStaticTextIGO : public KInteractiveGraphicObject {
    K_DECLARE_CLASS(KStaticTextIGO)
public:
    enum HighlightMode : int32_t {
        HighlightText = 0,
        HighlightBand = 1,
        HighlightAll = 2,
    };

    KStaticTextIGO();
    ~KStaticTextIGO() override;

    virtual void setTextObject(KTextBlockObject& Text);
    virtual void resetTextObject();
    virtual void setFont(KFont& Font);
    virtual void resetFont();

    // Replaces the first line by Text in the object's font, in black, and
    // measures it again.
    void setText(const KString& Text);
    // The first line's text; empty without one.
    KString getText() const;
    void setHighlightMode(int32_t Mode) { highlightMode = Mode; }
    int32_t getHighlightMode() const { return highlightMode; }

    // Error 18 when empty.
    KTextBlockObject& getTextObject() const;
    bool hasTextObject() const { return textObject.hasObject(); }
    bool getTextObject(KTextBlockObjectPtr& Out) const;
    KFont& getFont() const;
    bool hasFont() const { return font.hasObject(); }
    bool getFont(KFontPtr& Out) const;

    // Drawing a part of the text is not offered: it says so.
    void draw(KGraphicDevice& Dev, const KGraphicRectangle& Src, const KGraphicRectangle& Dst) override;
    void draw(KGraphicDevice& Dev, const KGraphicRectangle& Dst) override;
    void draw(KGraphicDevice& Dev, const KGraphicPoint& At) override;

private:
    KTextLine* firstLine() const;

    KTextBlockObjectPtr textObject;
    KFontPtr font;
    // Starts at 0 so a text selected before anyone set it still draws.
    int32_t highlightMode = HighlightText;
};

K_DECLARE_PTR(KStaticTextIGO, KInteractiveGraphicObjectPtr);
