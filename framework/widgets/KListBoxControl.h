#pragma once

#include "controls/KControl.h"
#include "controls/KScrollBarControl.h"
#include "core/KString.h"
#include "widgets/KListArrangementIGO.h"

#include <cstdint>

class KMouseEvent;
class KNativeEvent;

// A list box: a drawn control whose items are graphic objects held and laid
// out by a list arrangement, inside a sunken frame, with a native scroll
// bar as its only child (on the right, or at the bottom when horizontal).
// The list is drawn through an off-screen picture. It tells its owner of a
// selection change (7, when asked), a double click (9, always) and items
// reordered by dragging (11, when asked), each sent at once. Item changes
// run inside an update; one the caller brackets lays the list out once.
class KListBoxControl : public KControl {
    K_DECLARE_CLASS(KListBoxControl)
public:
    static constexpr int32_t SelectionChanged = 7;
    static constexpr int32_t DoubleClicked = 9;
    static constexpr int32_t ItemsReordered = 11;

    KListBoxControl();
    ~KListBoxControl() override;

    virtual void setListArrangement(KListArrangementIGO& List);
    virtual void resetListArrangement();
    // Lays the list out again and updates the scroll bar.
    virtual void rearrange();

    // Error 18 without a list.
    KListArrangementIGO& getListArrangement() const;
    bool hasListArrangement() const { return list.hasObject(); }
    bool getListArrangement(KListArrangementIGOPtr& Out) const;
    KScrollBarControl& getScrollBar() const { return scrollBar.getObject(); }
    // 1 vertical, 0 horizontal.
    void setOrientation(int32_t Orientation);
    int32_t getOrientation() const { return orientation; }

    // --- items ---
    void addItem(KInteractiveGraphicObject& Item);
    void insertItem(KInteractiveGraphicObject& Item, int32_t Index);
    void removeItem(KInteractiveGraphicObject& Item);
    void removeItemAt(int32_t Index);
    void removeAllItems();
    int32_t getItemCount() const;
    // A text row of its natural size, selected over its whole rectangle.
    void addTextItem(const KString& Text);
    // The same, carrying the owner's object.
    void addTextItem(const KString& Text, KThing& Object);

    // --- text items; other items and indexes out of range are passed over ---
    bool findItemByText(const KString& Text, int32_t& Index) const;
    void setItemText(int32_t Index, const KString& Text);
    KString getItemText(int32_t Index) const;
    void selectItemByText(const KString& Text);
    KString getSelectedText() const;

    // --- selection ---
    void selectItem(int32_t Index);
    int32_t getSelectedIndex() const;
    bool hasSelection() const { return getSelectedIndex() >= 0; }

    // --- scrolling ---
    void scrollToItem(int32_t Index);
    void setScrollValue(int32_t Value);
    int32_t getScrollValue() const;

    // --- overrides ---
    void beginUpdate() override;
    void endUpdate() override;
    bool handleAction(KActionEvent& event) override;
    bool handleKeyEvent(KKeyEvent& event) override;
    bool handleFocusIn(KKeyEvent& event) override;
    bool handleFocusOut(KKeyEvent& event) override;
    void invalidateRect(const KWideRectangle& rect) override;
    void invalidate() override;
    void frameChanged() override;
    void draw() override;
    void createChildNativeControls() override;
    bool processNativeEvent(KNativeEvent& event) override;
    using KControl::mouseDown;
    using KControl::mouseStillDown;
    using KControl::mouseUp;
    int32_t mouseDown(KMouseEvent& event) override;
    int32_t mouseMove(KMouseEvent& event) override;
    int32_t mouseStillDown(KMouseEvent& event) override;
    int32_t mouseUp(KMouseEvent& event) override;
    int32_t mouseEnter(KMouseEvent& event) override;
    int32_t mouseLeave(KMouseEvent& event) override;
    bool doControlAction(KControlActionEvent& event) override;

private:
    // Runs the change inside an update unless the caller holds one.
    template <class Change> void inUpdate(Change change);
    void layOut();
    void updateScrollBar();
    void applyScrollValue(int32_t Value);
    // The event's point in the control's and in the list's coordinates.
    KWidePoint controlPoint(const KMouseEvent& event) const;
    KWidePoint listPoint(const KWidePoint& P) const;
    bool isTargeted(const KMouseEvent& event) const;
    bool listContains(const KWidePoint& P) const;
    int32_t visibleExtent() const;
    int32_t contentExtent() const;

    KListArrangementIGOPtr list;
    int32_t orientation = 1;
    KScrollBarControlPtr scrollBar;
};

K_DECLARE_PTR(KListBoxControl, KControlPtr);
