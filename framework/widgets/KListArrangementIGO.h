#pragma once

#include "core/KFlagSet.h"
#include "core/KWidePoint.h"
#include "core/KWideSize.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KGraphicRectangle.h"
#include "widgets/KArrangementIGO.h"

#include <cstdint>

// An arrangement that lays its children out as one column (or one row) of
// items without gaps, each item as wide as the list (as high, for a row),
// and keeps the extent of the whole content for scrolling. The keys move
// the selection, holding the button outside the list scrolls it, and the
// user reorders items by dragging one, shown as a half-transparent image
// with an insertion mark. Items change only between beginUpdate and
// endUpdate, which lays them out once.
class KListArrangementIGO : public KArrangementIGO {
    K_DECLARE_CLASS(KListArrangementIGO)
public:
    enum Option : uint32_t {
        ReorderOption = 0x1,
        DragImageOption = 0x2,
        InsertionMarkOption = 0x4,
        DraggingOption = 0x8,
    };
    static constexpr int32_t ScrolledByItself = 6;
    static constexpr int32_t ItemsReordered = 11;
    // The pointer must move further than this along the list to start a drag.
    static constexpr int32_t DragThreshold = 4;

    KListArrangementIGO();
    ~KListArrangementIGO() override;

    virtual void rearrange();

    void beginUpdate() override;
    void endUpdate() override;

    // Each does nothing outside an update.
    void setVertical(int32_t Vertical);
    void addItem(KInteractiveGraphicObject& Item);
    // The bag reports an index out of range; nothing is inserted then.
    void insertItem(KInteractiveGraphicObject& Item, int32_t Index);
    void swapItems(int32_t A, int32_t B);
    void swapItems(KInteractiveGraphicObject& A, KInteractiveGraphicObject& B);
    void removeItem(KInteractiveGraphicObject& Item);
    void removeItemAt(int32_t Index);
    void removeAllItems();

    int32_t isVertical() const { return vertical; }
    KFlagSet& getOptions() { return options; }
    const KFlagSet& getOptions() const { return options; }
    bool isDragging() const { return options.isSet(ReorderOption) && options.isSet(DraggingOption); }
    const KWideSize& getContentSize() const { return contentSize; }
    // From First's position to Last's far edge; (0, 0) unless
    // 0 <= First <= Last < count.
    KWideSize getSpan(int32_t First, int32_t Last) const;
    void makeDragImage(KInteractiveGraphicObject& Item);
    bool hasDragImage() const { return dragImage.hasObject(); }
    KAlphaImage& getDragImage() const { return dragImage.getObject(); }
    const KGraphicRectangle& getDragImageRectangle() const { return dragImageRect; }
    void drawInsertionMark(KGraphicDevice& Dev, const KGraphicRectangle& R);

    bool handleKeyEvent(KKeyEvent& event) override;
    bool mouseDown(const KWidePoint& point, KMouseEvent& event) override;
    void mouseDragged(const KWidePoint& point) override;
    void mouseStillDown(const KWidePoint& point) override;
    void mouseUp(const KWidePoint& point) override;
    void draw(KGraphicDevice& Dev, const KGraphicRectangle& Dst) override;
    using KArrangementIGO::draw;
    void selectPreviousPage() override;
    void selectNextPage() override;

private:
    void layOut();
    // Along the list's direction: y and height, or x and width.
    int32_t along(const KWidePoint& P) const { return vertical ? P.getY() : P.getX(); }
    int32_t across(const KWidePoint& P) const { return vertical ? P.getX() : P.getY(); }
    int32_t extentOf(const KInteractiveGraphicObject& Item) const;
    int32_t ownLength() const { return vertical ? getSize().getHeight() : getSize().getWidth(); }
    int32_t ownBreadth() const { return vertical ? getSize().getWidth() : getSize().getHeight(); }
    int32_t contentLength() const { return vertical ? contentSize.getHeight() : contentSize.getWidth(); }
    // The drop place for the content point D: an item's index, the count
    // for the end, or -1 for none.
    int32_t dropIndexAt(const KWidePoint& D) const;
    bool isPastEnd(const KWidePoint& D) const;
    void sendListAction(int32_t type);
    // The items that meet the view, End one past the last; all of them
    // while an update may have left the layout out of date.
    void visibleRange(int32_t& First, int32_t& End) const;

    KFlagSet options;
    int32_t vertical = 1;
    KWideSize contentSize;
    KWidePoint dragStart;
    KWidePoint dragPoint;
    KAlphaImagePtr dragImage;
    KGraphicRectangle dragImageRect;
    bool repeating = false;
};

K_DECLARE_PTR(KListArrangementIGO, KArrangementIGOPtr);
