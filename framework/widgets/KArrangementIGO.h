#pragma once

#include "core/KBag.h"
#include "core/KSet.h"
#include "core/KWidePoint.h"
#include "core/KWideSize.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicPoint.h"
#include "widgets/KInteractiveGraphicObject.h"

#include <cstdint>

class KArrangementIGOPtr;

// A graphic object holding an ordered list of child objects placed freely
// in its content, drawn scaled into its own destination and clipped to it,
// later children on top. It hands the mouse to the child under the pointer,
// keeps a selection among the children (their selected flags) by mode
// (0 none, 1 single, 2 multiple) and scrolls its content by an offset.
// Child positions are content coordinates: shown at position - offset.
class KArrangementIGO : public KInteractiveGraphicObject {
    K_DECLARE_CLASS(KArrangementIGO)
public:
    enum SelectionMode : int32_t {
        NoSelection = 0,
        SingleSelection = 1,
        MultipleSelection = 2,
    };
    // The action event sent at once when a click, drag or key changes or
    // confirms the selection.
    static constexpr int32_t SelectionChanged = 7;

    KArrangementIGO();
    ~KArrangementIGO() override;

    virtual void setPressedIGO(KInteractiveGraphicObject& Child);
    virtual void resetPressedIGO();
    virtual void setHoverIGO(KInteractiveGraphicObject& Child);
    virtual void resetHoverIGO();
    virtual void selectPrevious();
    virtual void selectNext();
    // Nothing here; the list moves by a page.
    virtual void selectPreviousPage();
    virtual void selectNextPage();
    virtual void selectFirst();
    virtual void selectLast();

    // --- children ---
    // True also for a child already there, which keeps its place and size.
    bool addIGO(KInteractiveGraphicObject& Child);
    bool addIGO(KInteractiveGraphicObject& Child, const KWidePoint& Position, const KWideSize& Size);
    // False for an object that is not a child.
    bool removeIGO(KInteractiveGraphicObject& Child);
    bool isChild(const KInteractiveGraphicObject& Child) const;
    int32_t indexOfIGO(const KInteractiveGraphicObject& Child) const;
    KBag& getIGOs() { return children; }
    const KBag& getIGOs() const { return children; }
    int32_t getIGOCount() const { return children.getSize(); }
    // The bag reports an index out of range.
    KInteractiveGraphicObject& getIGO(int32_t Index) const;
    // The topmost child containing the content point; error 18 without one.
    KInteractiveGraphicObject& getIGO(const KWidePoint& Point) const;
    bool getIGO(const KWidePoint& Point, KInteractiveGraphicObjectPtr& Out) const;
    bool hasIGO(const KWidePoint& Point) const;

    // --- selection ---
    void setSelectionMode(int32_t Mode) { selectionMode = Mode; }
    int32_t getSelectionMode() const { return selectionMode; }
    void selectIGO(KInteractiveGraphicObject& Child);
    void deselectIGO(KInteractiveGraphicObject& Child);
    void selectIGO(int32_t Index);
    void deselectIGO(int32_t Index);
    void selectAll();
    void deselectAll();
    KInteractiveGraphicObject* getFirstSelectedIGO() const;
    bool getFirstSelectedIGO(KInteractiveGraphicObjectPtr& Out) const;
    int32_t getFirstSelectedIndex() const;
    KSet getSelection() const;

    // --- look and scrolling ---
    void setOpaque(int32_t Opaque) { opaque = Opaque; }
    int32_t isOpaque() const { return opaque; }
    void setBackgroundColor(const KColor& C) { backgroundColor = C; }
    const KColor& getBackgroundColor() const { return backgroundColor; }
    // Stored; nothing is redrawn.
    void setScrollOffset(const KWidePoint& Offset) { scrollOffset = Offset; }
    const KWidePoint& getScrollOffset() const { return scrollOffset; }
    KGraphicPoint& getClickPoint() { return clickPoint; }
    const KGraphicPoint& getClickPoint() const { return clickPoint; }
    // Scrolls the child in by the smallest move, then redraws.
    void scrollToIGO(int32_t Index);
    bool isIGOVisible(int32_t Index) const;

    KInteractiveGraphicObject& getPressedIGO() const { return pressedChild.getObject(); }
    bool hasPressedIGO() const { return pressedChild.hasObject(); }
    bool getPressedIGO(KInteractiveGraphicObjectPtr& Out) const;
    KInteractiveGraphicObject& getHoverIGO() const { return hoverChild.getObject(); }
    bool hasHoverIGO() const { return hoverChild.hasObject(); }
    bool getHoverIGO(KInteractiveGraphicObjectPtr& Out) const;

    // --- element and object overrides ---
    bool handleAction(KActionEvent& event) override;
    bool handleFocusIn(KKeyEvent& event) override;
    bool handleFocusOut(KKeyEvent& event) override;
    // True for the eight navigation keys, which it does not act on.
    bool handleKeyEvent(KKeyEvent& event) override;
    void mouseInside(const KWidePoint& point, bool inside) override;
    void mouseLeft(const KWidePoint& point) override;
    bool mouseDown(const KWidePoint& point, KMouseEvent& event) override;
    void mouseDragged(const KWidePoint& point) override;
    void mouseStillDown(const KWidePoint& point) override;
    void mouseMoved(const KWidePoint& point) override;
    void mouseUp(const KWidePoint& point) override;
    void invalidateRect(const KWideRectangle& rect) override;
    void invalidate() override;
    void draw(KGraphicDevice& Dev, const KGraphicRectangle& Src, const KGraphicRectangle& Dst) override;
    void draw(KGraphicDevice& Dev, const KGraphicRectangle& Dst) override;
    void draw(KGraphicDevice& Dev, const KGraphicPoint& At) override;

protected:
    KInteractiveGraphicObject& childAt(int32_t Index) const;
    // The child's rectangle on the device when the arrangement is drawn into
    // Dst; false when it misses Dst (or the arrangement has no area).
    bool childRectangle(const KInteractiveGraphicObject& Child, const KGraphicRectangle& Dst,
        KGraphicRectangle& Out) const;
    // The fill and the children, clipped: the part of draw between saving
    // and restoring the device.
    void drawChildren(KGraphicDevice& Dev, const KGraphicRectangle& Dst);
    // Its two steps: the fill and the clip, then children First to End - 1.
    void drawBackground(KGraphicDevice& Dev, const KGraphicRectangle& Dst);
    void drawChildRange(KGraphicDevice& Dev, const KGraphicRectangle& Dst, int32_t First, int32_t End);
    KWidePoint toContent(const KWidePoint& P) const;
    static KWidePoint toChild(const KWidePoint& Content, const KInteractiveGraphicObject& Child);
    // The selection following a press or a drag onto T, with the type-7
    // action in modes 1 and 2.
    void selectByPointer(KInteractiveGraphicObject& T);
    void sendSelectionChanged();
    // The hover child moves to T (which is told it was entered).
    void enterChild(KInteractiveGraphicObject& T, const KWidePoint& Content);
    // Forgets the pressed and hover child when it is Child.
    void forgetChild(const KInteractiveGraphicObject& Child);

private:
    KInteractiveGraphicObjectPtr pressedChild;
    KInteractiveGraphicObjectPtr hoverChild;
    KBag children;
    KGraphicPoint clickPoint;
    int32_t opaque = 1;
    int32_t selectionMode = SingleSelection;
    KColor backgroundColor;
    KWidePoint scrollOffset;
};

K_DECLARE_PTR(KArrangementIGO, KInteractiveGraphicObjectPtr);
