#pragma once

#include "controls/KControl.h"
#include "controls/KLabelColumn.h"
#include "controls/KPopUpListControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KString.h"

#include <cstdint>

class KArray;

// A label before a drop-down list, acting towards its owner as one control:
// a pick in the list reaches the owner as the compound's own action, the
// list's stops at the compound. Item indexes count from 1.
class KLabelPopUpListControl : public KControl, public KLabelColumn {
    K_DECLARE_CLASS(KLabelPopUpListControl)
public:
    // An empty label in 64 pixels, an empty list; 80 x 22.
    KLabelPopUpListControl();
    ~KLabelPopUpListControl() override;

    void appendItem(const KString& Item);
    // The elements that are strings; others are passed over.
    void appendItems(const KArray& Items);
    bool findItem(const KString& Item, long& Index) const;
    // The list removes no single item: both forms end in its removal by
    // index, which tells the user so and changes nothing.
    void removeItem(long Index);
    void removeItem(const KString& Item);
    void removeAllItems();
    void selectItem(const KString& Item);
    // An index naming no item is ignored.
    void selectItem(long Index);
    void clearSelection();
    // Empty while the list is.
    KString getSelectedItem() const;
    long getSelectedIndex() const;
    long getNumberOfItems() const;
    void setLabel(const KString& Text);
    const KString& getLabel() const;
    void setLabelWidth(uint16_t Width);
    uint16_t getLabelWidth() const override { return labelWidth; }
    void widenLabel(int32_t By) override;

    KPopUpListControl& getListControl() const { return list.getObject(); }
    KStaticTextNativeControl& getLabelControl() const { return label.getObject(); }

    void frameChanged() override;
    // The label's column widens to its text, the list to its longest
    // item; the compound by both.
    void fitText() override;
    void draw() override;
    bool doControlAction(KControlActionEvent& event) override;

private:
    KPopUpListControlPtr list;
    KStaticTextNativeControlPtr label;
    uint16_t labelWidth = 64;
};

K_DECLARE_PTR(KLabelPopUpListControl, KControlPtr);
