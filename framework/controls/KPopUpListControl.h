#pragma once

#include "controls/KControl.h"
#include "core/KBag.h"
#include "core/KString.h"

class KArray;

// A drop-down list of texts over the native "combobox" class. It keeps the
// texts and a 1-based selected index of its own, fills the native list from
// them when the native window is made, and tells a pick by the user at once
// as a kind-4 action. An empty list is natively disabled.
class KPopUpListControl : public KControl {
    K_DECLARE_CLASS(KPopUpListControl)
public:
    // No items, index 1; 80 x 22.
    KPopUpListControl();
    ~KPopUpListControl() override;

    // A string on the heap is shared, any other copied.
    void appendItem(KString& item);
    // The elements that are strings, in order; others are passed over.
    void appendItems(const KArray& items);
    // The first equal item; Index (when given) gets its 1-based position.
    bool findItem(const KString& text, long* Index) const;
    // Not available: each shows the not-yet-implemented box and changes
    // nothing.
    void RemoveItem(long index);
    void removeItem(const KString& text);
    // The selected index stays as it was.
    void removeAllItems();
    void selectItem(const KString& text);
    // An index naming no item is ignored; no action follows.
    void selectItem(long index);
    // No item chosen: index 0, and the native list shows none.
    void clearSelection();
    // The empty item while there are no items, and also while the kept
    // index lies beyond them.
    const KString& getSelectedItem() const;
    long getSelectedIndex() const { return selectedIndex; }
    long getNumberOfItems() const { return items.getSize(); }

    void setDrawState(int32_t state) override;
    void enable(bool B = true) override;
    void disable() override;
    void createNativeControl() override;
    bool processNativeEvent(KNativeEvent& event) override;
    // The native list takes the click.
    int32_t mouseDown(KMouseEvent& event) override;
    bool doControlAction(KControlActionEvent& event) override;

private:
    KBag items;
    long selectedIndex = 1;
    KString emptyItem;
};

K_DECLARE_PTR(KPopUpListControl, KControlPtr);
