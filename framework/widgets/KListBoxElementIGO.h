#pragma once

#include "core/KBag.h"
#include "core/KFlagSet.h"
#include "kernel/win32/KNativePtr.h"
#include "widgets/KArrangementIGO.h"
#include "widgets/KDisclosureIGO.h"
#include "widgets/KImageIGO.h"
#include "widgets/KStaticTextIGO.h"

#include <cstdint>

class KListBoxElementIGOPtr;

// One row of a hierarchical list: a disclosure triangle, a small picture and
// a line of text side by side, and a tree of child rows with an indentation,
// a kind tested against a mask of accepted kinds and a value to look rows up
// by. The row records the tree only; the list it is shown in lays it out.
// A row holds its children; the way back to its parent row holds nothing,
// so a tree dropped by its owner is freed whole.
class KListBoxElementIGO : public KArrangementIGO {
    K_DECLARE_CLASS(KListBoxElementIGO)
public:
    // Row flags, read by no one here; collapse and expand keep them.
    static constexpr uint32_t ExpandableFlag = 0x1;
    static constexpr uint32_t ExpandedFlag = 0x2;
    static constexpr int16_t IndentStep = 16;

    KListBoxElementIGO();
    ~KListBoxElementIGO() override;

    // The part setters only store: the parts made by the constructor stay
    // in the arrangement.
    virtual void setTextIGO(KStaticTextIGO& Text);
    virtual void resetTextIGO();
    virtual void setImageIGO(KImageIGO& Image);
    virtual void resetImageIGO();
    virtual void setDisclosureIGO(KDisclosureIGO& Disclosure);
    virtual void resetDisclosureIGO();
    virtual void setParentRow(KListBoxElementIGO& Row);
    virtual void resetParentRow();
    virtual void collapse();
    virtual void expand();

    void select(bool B = true) override;
    void deselect() override;
    // Actions of the parts climb on to the row's own parent.
    bool handleAction(KActionEvent& event) override;

    // Error 18 when the part is empty; the out forms empty Out first.
    KStaticTextIGO& getTextIGO() const { return textPart.getObject(); }
    bool hasTextIGO() const { return textPart.hasObject(); }
    bool getTextIGO(KStaticTextIGOPtr& Out) const;
    KImageIGO& getImageIGO() const { return imagePart.getObject(); }
    bool hasImageIGO() const { return imagePart.hasObject(); }
    bool getImageIGO(KImageIGOPtr& Out) const;
    KDisclosureIGO& getDisclosureIGO() const { return disclosurePart.getObject(); }
    bool hasDisclosureIGO() const { return disclosurePart.hasObject(); }
    bool getDisclosureIGO(KDisclosureIGOPtr& Out) const;
    KListBoxElementIGO& getParentRow() const;
    bool hasParentRow() const { return parentRow.isValid(); }
    bool getParentRow(KListBoxElementIGOPtr& Out) const;

    // Through the text and the image part, which must be there.
    KString getText() const;
    void setText(const KString& Text);
    KGraphicObject& getImage() const;
    void setImage(KGraphicObject& Image);

    // --- the tree ---
    // True, changing nothing, for a row that is a child already.
    bool addChildRow(KListBoxElementIGO& Row);
    bool insertChildRow(KListBoxElementIGO& Row, long Index);
    void removeChildRow(KListBoxElementIGO& Row);
    bool hasChildRow(const KListBoxElementIGO& Row, long* Index = nullptr) const;
    KBag& getChildRows() { return childRows; }
    const KBag& getChildRows() const { return childRows; }

    void setIndent(short Indent) { indent = Indent; }
    short getIndent() const { return indent; }
    // Each child one step further in than its parent, the whole subtree.
    void updateChildIndents();

    void setKind(long Kind) { kind = int32_t(Kind); }
    long getKind() const { return kind; }
    void setAcceptedKinds(const KFlagSet& Kinds) { acceptedKinds = Kinds; }
    const KFlagSet& getAcceptedKinds() const { return acceptedKinds; }
    bool acceptsRow(const KListBoxElementIGO& Row) const;
    void setValue(long Value) { value = int32_t(Value); }
    long getValue() const { return value; }

    // Depth first, in child order, the row itself not tested.
    void collectRowsOfKind(long Kind, KBag& Out) const;
    KBag getRowsOfKind(long Kind) const;
    bool findRowByValue(long Value, KListBoxElementIGOPtr& Out) const;

    KFlagSet& getRowFlags() { return rowFlags; }
    const KFlagSet& getRowFlags() const { return rowFlags; }

private:
    KListBoxElementIGO& childAt(int32_t Index) const;

    KStaticTextIGOPtr textPart;
    KImageIGOPtr imagePart;
    KDisclosureIGOPtr disclosurePart;
    KNativePtr parentRow;
    KFlagSet rowFlags;
    KBag childRows;
    int16_t indent = 0;
    KFlagSet acceptedKinds = KFlagSet(0xFFFF);
    int32_t kind = 1;
    int32_t value = 0;
};

K_DECLARE_PTR(KListBoxElementIGO, KArrangementIGOPtr);
