#pragma once

#include "core/KBag.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicObject.h"
#include "graphics/KTextLine.h"

#include <cstdint>

// Lays out and draws one styled line: its runs measured in their own fonts,
// optionally wrapped to lines no wider than the wrap width, drawn on one
// baseline per line, aligned by the line's alignment. A highlighted copy of
// the line shows one character range in the highlight colour.
//
// The layout is recomputed when marked as needed (attaching a line,
// changing the wrap settings); edits of the line, the device or the
// highlight are not noticed: callers recompute after them.
class KTextLineObject : public KGraphicObject {
    K_DECLARE_CLASS(KTextLineObject)
public:
    KTextLineObject();
    // A new line of that text in standard font 1 and black.
    KTextLineObject(const KString& Text);
    // Not provided: the notice, and a default object.
    KTextLineObject(const KTextLineObject& other);
    ~KTextLineObject() override;
    // Not provided: the notice, and nothing changes.
    void operator=(const KTextLineObject& other);

    // The size of the last layout, laid out first when needed.
    KGraphicSize& getSize() override;
    // Through a mask made of the text itself, so that only the glyphs cover
    // the device.
    void draw(KGraphicDevice& GD, const KGraphicRectangle& Source, const KGraphicRectangle& Target) override;
    // Clipped to Target when the layout is larger.
    void draw(KGraphicDevice& GD, const KGraphicRectangle& Target) override;
    void draw(KGraphicDevice& GD, const KGraphicPoint& P) override;

    // The line object itself, not a copy; clears the highlight.
    virtual void setTextLine(KTextLine& Line);
    // Also clears the highlight and makes the size 0 x 0.
    virtual void removeTextLine();
    // Measuring uses a display context while there is no device.
    virtual void setGraphicDevice(KGraphicDevice& Device);
    virtual void removeGraphicDevice();

    KTextLine& getTextLine() const;
    bool hasTextLine() const { return line.hasObject(); }
    bool getTextLine(KTextLinePtr& Line) const;
    KGraphicDevice& getGraphicDevice() const;
    bool hasGraphicDevice() const { return device.hasObject(); }
    bool getGraphicDevice(KGraphicDevicePtr& Device) const;

    // Only the low 16 bits, signed, reach the line breaker.
    void setWrapWidth(int32_t Width);
    int32_t getWrapWidth() const { return wrapWidth; }
    void setWrapEnabled(bool Enabled);
    void resetWrapEnabled() { setWrapEnabled(false); }
    bool isWrapEnabled() const { return wrapEnabled; }
    bool isLayoutNeeded() const { return layoutNeeded; }

    void computeLayout();
    // A new bag sharing the lines of a fresh layout; empty without wrapping.
    KBagPtr getWrappedLines();

    // Positions of the line's characters, End exclusive; -1 for none.
    void setHiliteRange(int32_t Start, int32_t End);
    void setHiliteRangeStart(int32_t Start);
    void setHiliteRangeEnd(int32_t End);
    void clearHilite();
    void setHiliteColor(const KColor& Color);
    int32_t getHiliteRangeStart() const { return hiliteStart; }
    int32_t getHiliteRangeEnd() const { return hiliteEnd; }
    const KColor& getHiliteColor() const { return hiliteColor; }
    bool hasHilitedLine() const { return hilitedLine.hasObject(); }

    // Recolours every run of the attached line itself.
    void setTextColor(const KColor& Color);

private:
    bool isHiliteSet() const { return hiliteStart != -1 && hiliteEnd != -1; }
    void rebuildHilite();
    KGraphicDevice* measuringDevice() const { return device.getObjectPointer(); }
    // Draws one laid-out line into Work; false when it is empty.
    bool drawLine(KGraphicDevice& GD, KTextLine& Line, KGraphicRectangle& Work);

    KTextLinePtr line;
    KGraphicDevicePtr device;
    bool wrapEnabled = false;
    int32_t wrapWidth = 100;
    bool layoutNeeded = true;
    KColor hiliteColor;
    int32_t hiliteStart = -1;
    int32_t hiliteEnd = -1;
    KTextLinePtr hilitedLine;
    KBag wrappedLines;
};

K_DECLARE_PTR(KTextLineObject, KGraphicObjectPtr);
