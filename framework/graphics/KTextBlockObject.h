#pragma once

#include "core/KBag.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicObject.h"
#include "graphics/KTextBlock.h"

#include <cstdint>

// Lays out and draws a whole text block, paragraph under paragraph, each
// through a line object with the block's alignment and this object's wrap
// settings. A highlighted copy of the block shows one range of
// line-character positions in the highlight colour: the word being spoken.
//
// Every size computation and every draw writes the block's alignment into
// each of its lines.
class KTextBlockObject : public KGraphicObject {
    K_DECLARE_CLASS(KTextBlockObject)
public:
    KTextBlockObject();
    // Attaches the other's block; the layout is needed.
    KTextBlockObject(const KTextBlockObject& other);
    ~KTextBlockObject() override;
    // Attaches the other's block and marks the layout as needed; the other
    // settings stay.
    KTextBlockObject& operator=(const KTextBlockObject& other);

    KGraphicSize& getSize() override;
    void draw(KGraphicDevice& GD, const KGraphicRectangle& Source, const KGraphicRectangle& Target) override;
    // Paragraphs below Target are not drawn; one cut by its bottom is clipped.
    void draw(KGraphicDevice& GD, const KGraphicRectangle& Target) override;
    void draw(KGraphicDevice& GD, const KGraphicPoint& P) override;

    // The block object itself; layout and highlight are left as they are.
    virtual void setTextBlock(KTextBlock& Block);
    virtual void removeTextBlock();
    virtual void setGraphicDevice(KGraphicDevice& Device);
    virtual void removeGraphicDevice();

    KTextBlock& getTextBlock() const;
    bool hasTextBlock() const { return block.hasObject(); }
    bool getTextBlock(KTextBlockPtr& Block) const;
    KGraphicDevice& getGraphicDevice() const;
    bool hasGraphicDevice() const { return device.hasObject(); }
    bool getGraphicDevice(KGraphicDevicePtr& Device) const;

    void setWrapWidth(int32_t Width);
    int32_t getWrapWidth() const { return wrapWidth; }
    void setWrapEnabled(bool Enabled);
    void resetWrapEnabled() { setWrapEnabled(false); }
    bool isWrapEnabled() const { return wrapEnabled; }
    bool isLayoutNeeded() const { return layoutNeeded; }

    void computeSize();

    // Line-character positions, End exclusive; -1 for none.
    void setHiliteRange(int32_t Start, int32_t End);
    void setHiliteRangeStart(int32_t Start);
    void setHiliteRangeEnd(int32_t End);
    void clearHilite();
    void hiliteAll();
    void setHiliteColor(const KColor& Color);
    int32_t getHiliteRangeStart() const { return hiliteStart; }
    int32_t getHiliteRangeEnd() const { return hiliteEnd; }
    const KColor& getHiliteColor() const { return hiliteColor; }
    bool hasHilitedBlock() const { return hilitedBlock.hasObject(); }

    // New block objects, each holding as many of the block's lines (shared)
    // as fit in Height; a taller line gets a page of its own.
    KBagPtr splitIntoPages(int32_t Height);

private:
    void rebuildHilite();
    int32_t totalLength() const;

    KTextBlockPtr block;
    KGraphicDevicePtr device;
    bool layoutNeeded = true;
    bool wrapEnabled = false;
    int32_t wrapWidth = 100;
    KColor hiliteColor;
    int32_t hiliteStart = -1;
    int32_t hiliteEnd = -1;
    KTextBlockPtr hilitedBlock;
};

K_DECLARE_PTR(KTextBlockObject, KGraphicObjectPtr);
