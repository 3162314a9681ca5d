#pragma once

#include "app/legacy/ZColor.h"
#include "app/legacy/ZSize.h"
#include "app/legacy/ZString.h"
#include "app/legacy/ZStyleInfo.h"

// What the old-version reader's drawn things share: a size, never stored.
class ZGraphicElement : public ZThing {
public:
    ZGraphicElement() = default;
    ZGraphicElement(const ZGraphicElement& Other);
    ZGraphicElement& operator=(const ZGraphicElement& Other);
    void setSize(const ZSize& S) { size = S; }
    const ZSize& getSize() const { return size; }

private:
    ZSize size;
};

// A text of the old-version reader with its style, justification (-2
// left, -1 right, 1 centre) and background colour.
class ZStyledText : public ZGraphicElement {
public:
    static ZThing* createInstance();
    ZStyledText();
    ZStyledText(const ZStyledText& Other);
    ZStyledText& operator=(const ZStyledText& Other);

    ZClass* getClass() const override;
    // The class record, the text, the style object, the justification
    // (int16, widened with its sign) and the background colour object.
    void read(ZFile& F) override;
    void write(ZFile& F) override;

    void setText(const ZString& S) { text = S; }
    void setJustification(int32_t J) { justification = J; }
    void setBackgroundColor(const ZColor& C) { backgroundColor = C; }
    void setStyle(const ZStyleInfo& S) { style = S; }
    const ZString& getText() const { return text; }
    int32_t getJustification() const { return justification; }
    const ZColor& getBackgroundColor() const { return backgroundColor; }
    const ZStyleInfo& getStyle() const { return style; }

private:
    ZString text;
    ZStyleInfo style;
    int32_t justification = -2;
    ZColor backgroundColor { 0xFFFF, 0xFFFF, 0xFFFF };
};
