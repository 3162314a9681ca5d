/*
 * Builds a list row from three parts side by side and keeps the tree of rows beneath it. The part
 * pointers can be emptied, so selection is passed on to the text and the picture only where they
 * are present. Tree links run both ways, from a bag of children and from each child's pointer to
 * its parent, and adding, removing and destruction have to keep the two in step. Indents, kind
 * searches and value lookups descend the tree recursively and depend on it having no cycles.
 */
#include "widgets/KListBoxElementIGO.h"

#include "core/KPlaceholder.h"
#include "kernel/KActionEvent.h"

K_DEFINE_CLASS(KListBoxElementIGO)

KListBoxElementIGO::KListBoxElementIGO()
{
    setSize(KWideSize(200, 20));
    setDisclosureIGO(*KDisclosureIGOPtr(new KDisclosureIGO()));
    setImageIGO(*KImageIGOPtr(new KImageIGO()));
    setTextIGO(*KStaticTextIGOPtr(new KStaticTextIGO()));
    // The parts must be stored before this point, since their pointers are dereferenced here.
    // Their widths fill the row exactly: 20 + 20 + 160 = 200.
    addIGO(*disclosurePart, KWidePoint(0, 0), KWideSize(20, 20));
    addIGO(*imagePart, KWidePoint(20, 0), KWideSize(20, 20));
    addIGO(*textPart, KWidePoint(40, 0), KWideSize(160, 20));
    indent = 0;
    acceptedKinds = KFlagSet(0xFFFF);
    kind = 1;
    value = 0;
    // The parts keep one look while the mouse passes or presses.
    disclosurePart->getFlags().reset(ShowsRolloverFlag);
    imagePart->getFlags().reset(ShowsRolloverFlag | ShowsPressedFlag);
    textPart->getFlags().reset(ShowsRolloverFlag | ShowsPressedFlag);
}

// Only children whose link still names this row are unlinked; one that has since been added under
// another row keeps its newer parent.
KListBoxElementIGO::~KListBoxElementIGO()
{
    textPart.releaseObject();
    imagePart.releaseObject();
    disclosurePart.releaseObject();
    parentRow.resetNativePtr();
    rowFlags.resetAll();
    // The children outliving this row must not point back at it.
    for (int32_t i = 0; i < childRows.getSize(); ++i)
        if (childRows.hasObjectAt(i) && childAt(i).parentRow == this)
            childAt(i).parentRow.resetNativePtr();
    childRows.removeAll();
}

KListBoxElementIGO& KListBoxElementIGO::childAt(int32_t Index) const
{
    return static_cast<KListBoxElementIGO&>(childRows[Index]);
}

void KListBoxElementIGO::setTextIGO(KStaticTextIGO& Text) { textPart.setObject(Text); }
void KListBoxElementIGO::resetTextIGO() { textPart.releaseObject(); }
void KListBoxElementIGO::setImageIGO(KImageIGO& Image) { imagePart.setObject(Image); }
void KListBoxElementIGO::resetImageIGO() { imagePart.releaseObject(); }
void KListBoxElementIGO::setDisclosureIGO(KDisclosureIGO& Disclosure)
{
    disclosurePart.setObject(Disclosure);
}
void KListBoxElementIGO::resetDisclosureIGO() { disclosurePart.releaseObject(); }
void KListBoxElementIGO::setParentRow(KListBoxElementIGO& Row) { parentRow.setNativePtr(Row); }
void KListBoxElementIGO::resetParentRow() { parentRow.resetNativePtr(); }

void KListBoxElementIGO::collapse()
{
    if (rowFlags.isSet(ExpandableFlag))
        rowFlags.reset(ExpandableFlag);
}

void KListBoxElementIGO::expand()
{
    if (rowFlags.isSet(ExpandableFlag) && !childRows.isEmpty())
        rowFlags.set(ExpandedFlag);
}

bool KListBoxElementIGO::getTextIGO(KStaticTextIGOPtr& Out) const { return fillFrom(textPart, Out); }
bool KListBoxElementIGO::getImageIGO(KImageIGOPtr& Out) const { return fillFrom(imagePart, Out); }
bool KListBoxElementIGO::getDisclosureIGO(KDisclosureIGOPtr& Out) const
{
    return fillFrom(disclosurePart, Out);
}

KListBoxElementIGO& KListBoxElementIGO::getParentRow() const
{
    KThing* row = nullptr;
    if (!parentRow.isValid(&row))
        return KListBoxElementIGOPtr().getObject();
    return static_cast<KListBoxElementIGO&>(*row);
}

bool KListBoxElementIGO::getParentRow(KListBoxElementIGOPtr& Out) const
{
    Out.releaseObject();
    KThing* row = nullptr;
    if (!parentRow.isValid(&row))
        return false;
    Out.setObject(static_cast<KListBoxElementIGO&>(*row));
    return true;
}

KString KListBoxElementIGO::getText() const { return getTextIGO().getText(); }
void KListBoxElementIGO::setText(const KString& Text) { getTextIGO().setText(Text); }
KGraphicObject& KListBoxElementIGO::getImage() const { return getImageIGO().getNormalImage(); }
void KListBoxElementIGO::setImage(KGraphicObject& Image) { getImageIGO().setNormalImage(Image); }

void KListBoxElementIGO::select(bool B)
{
    // Selecting twice does nothing, and a disabled row keeps whatever selection state it has, here
    // as in deselect.
    if (isSelected() == B || !isEnabled())
        return;
    if (!B) {
        deselect();
        return;
    }
    getFlags().set(SelectedFlag);
    if (textPart.hasObject())
        textPart->select(true);
    if (imagePart.hasObject())
        imagePart->select(true);
}

void KListBoxElementIGO::deselect()
{
    if (!isSelected() || !isEnabled())
        return;
    getFlags().reset(SelectedFlag);
    if (textPart.hasObject())
        textPart->deselect();
    if (imagePart.hasObject())
        imagePart->deselect();
}

bool KListBoxElementIGO::handleAction(KActionEvent& event)
{
    // A press on one of the row's own parts selects that part inside the
    // row; the list has already told its owner about the row, so the row's
    // own selection change goes no further.
    return event.getType() == SelectionChanged && event.hasTarget() && &event.getTarget() == this;
}

// --- the tree ------------------------------------------------------------------------------

bool KListBoxElementIGO::addChildRow(KListBoxElementIGO& Row)
{
    // Checked before any change, so that a row cannot stand twice in the bag. A repeated add keeps
    // the old position, as does insertChildRow when it names another index.
    if (hasChildRow(Row))
        return true;
    childRows.append(Row);
    Row.setParentRow(*this);
    return true;
}

bool KListBoxElementIGO::insertChildRow(KListBoxElementIGO& Row, long Index)
{
    if (hasChildRow(Row))
        return true;
    childRows.insertAt(Row, int32_t(Index));
    Row.setParentRow(*this);
    return true;
}

void KListBoxElementIGO::removeChildRow(KListBoxElementIGO& Row)
{
    if (!hasChildRow(Row))
        return;
    // The bag may be the last holder of the row; this pointer keeps it alive until the function
    // ends, so taking it out cannot free it halfway.
    KListBoxElementIGOPtr hold(Row);
    Row.resetParentRow();
    childRows.remove(Row);
}

bool KListBoxElementIGO::hasChildRow(const KListBoxElementIGO& Row, long* Index) const
{
    int32_t at = -1;
    // Index is written only on success, so the caller's variable keeps its old value when the row
    // is not a direct child.
    const bool found = childRows.has(Row, &at);
    if (Index && found)
        *Index = at;
    return found;
}

void KListBoxElementIGO::updateChildIndents()
{
    for (int32_t i = 0; i < childRows.getSize(); ++i) {
        KListBoxElementIGO& child = childAt(i);
        // With this row at 0, its children get 16 and its grandchildren 32. The child's indent
        // must be set before the recursion, which uses it as the new base.
        child.setIndent(short(indent + IndentStep));
        child.updateChildIndents();
    }
}

bool KListBoxElementIGO::acceptsRow(const KListBoxElementIGO& Row) const
{
    // Kinds are compared as bits, so one shared bit is enough: kind 6 passes a mask of 2. Kind 0
    // is never accepted, and 0x10000 misses the default mask 0xFFFF.
    return (uint32_t(Row.kind) & acceptedKinds.getFlags()) != 0;
}

void KListBoxElementIGO::collectRowsOfKind(long Kind, KBag& Out) const
{
    for (int32_t i = 0; i < childRows.getSize(); ++i) {
        KListBoxElementIGO& child = childAt(i);
        // Here the kind must match exactly, unlike the bit test in acceptsRow. A matching row is
        // still searched below, and Out keeps what it already held.
        if (child.kind == Kind)
            Out.append(child);
        if (!child.childRows.isEmpty())
            child.collectRowsOfKind(Kind, Out);
    }
}

KBag KListBoxElementIGO::getRowsOfKind(long Kind) const
{
    KBag out;
    collectRowsOfKind(Kind, out);
    return out;
}

bool KListBoxElementIGO::findRowByValue(long Value, KListBoxElementIGOPtr& Out) const
{
    for (int32_t i = 0; i < childRows.getSize(); ++i) {
        KListBoxElementIGO& child = childAt(i);
        // Each child is tested before its own subtree, so among duplicate values the first in that
        // order wins. Out is left untouched when nothing matches.
        if (child.value == Value) {
            Out.setObject(child);
            return true;
        }
        if (child.findRowByValue(Value, Out))
            return true;
    }
    return false;
}
