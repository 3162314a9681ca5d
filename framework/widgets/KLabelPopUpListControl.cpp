/*
 * Pairs a static label with a drop-down list. Calls about items and selection go straight to the
 * list and the label's text lives in the label, so the compound itself stores only labelWidth.
 * fitText and widenLabel change that width together with the total, and frameChanged divides the
 * space between the two children. A pick in the list comes up through doControlAction, which sends
 * a copy in the compound's name.
 */
#include "widgets/KLabelPopUpListControl.h"

#include "controls/KControlActionEvent.h"
#include "kernel/KEventQueue.h"
#include "kernel/KNativeOS.h"

#include <algorithm>

K_DEFINE_CLASS(KLabelPopUpListControl)

namespace {

// Limits a size to 0..32767 before narrowing it, so a negative width becomes 0 and a large one
// does not wrap.
int16_t extent(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, 0, INT16_MAX)); }

}

KLabelPopUpListControl::KLabelPopUpListControl()
{
    label.setObject(new KStaticTextNativeControl());
    addChild(*label);
    list.setObject(new KPopUpListControl());
    addChild(*list);
    setStandardSize(1, KGraphicSize(80, 20));
    setStandardSize(2, KGraphicSize(80, 22));
    setSize(KGraphicSize(80, 22));
    getFlags().reset(FocusableFlag);
}

KLabelPopUpListControl::~KLabelPopUpListControl()
{
    list.releaseObject();
    label.releaseObject();
}

void KLabelPopUpListControl::appendItem(const KString& Item)
{
    KString copy(Item);
    list->appendItem(copy);
}

void KLabelPopUpListControl::appendItems(const KArray& Items) { list->appendItems(Items); }

bool KLabelPopUpListControl::findItem(const KString& Item, long& Index) const { return list->findItem(Item, &Index); }

void KLabelPopUpListControl::removeItem(long Index) { list->RemoveItem(Index); }

void KLabelPopUpListControl::removeItem(const KString& Item)
{
    long index = 0;
    // The text is first turned into an index; text that is not found ends here without a call to
    // the list.
    if (list->findItem(Item, &index))
        list->RemoveItem(index);
}

void KLabelPopUpListControl::removeAllItems() { list->removeAllItems(); }

void KLabelPopUpListControl::selectItem(const KString& Item) { list->selectItem(Item); }

void KLabelPopUpListControl::selectItem(long Index) { list->selectItem(Index); }

void KLabelPopUpListControl::clearSelection() { list->clearSelection(); }

KString KLabelPopUpListControl::getSelectedItem() const { return list->getSelectedItem(); }

long KLabelPopUpListControl::getSelectedIndex() const { return list->getSelectedIndex(); }

long KLabelPopUpListControl::getNumberOfItems() const { return list->getNumberOfItems(); }

void KLabelPopUpListControl::setLabel(const KString& Text) { label->setText(Text); }

const KString& KLabelPopUpListControl::getLabel() const { return label->getText(); }

void KLabelPopUpListControl::setLabelWidth(uint16_t Width)
{
    labelWidth = Width;
    frameChanged();
}

void KLabelPopUpListControl::fitText()
{
    if (!label.hasObject())
        return;
    // Each part reports only what it lacks. A label needing 80 in a column of 64 gives 16, and a
    // list needing 120 at a width of 100 gives 20, so the compound widens by 36.
    const int32_t labelGrows = std::max<int32_t>(0, label->getFittingWidth() - labelWidth);
    const int32_t listGrows = list.hasObject() ? std::max<int32_t>(0, list->getFittingWidth() - list->getWidth()) : 0;
    if (labelGrows == 0 && listGrows == 0)
        return;
    // Set before the width changes, because frameChanged reads labelWidth to divide the new width.
    labelWidth = static_cast<uint16_t>(labelWidth + labelGrows);
    setWidth(extent(int32_t(getWidth()) + labelGrows + listGrows));
}

void KLabelPopUpListControl::widenLabel(int32_t By)
{
    labelWidth = static_cast<uint16_t>(std::clamp<int32_t>(labelWidth + By, 0, UINT16_MAX));
    setWidth(extent(int32_t(getWidth()) + By));
}

void KLabelPopUpListControl::frameChanged()
{
    if (!label.hasObject() || !list.hasObject())
        return;
    const int32_t W = getWidth(), H = getHeight(), L = labelWidth;
    // The list takes what the label and a gap of 6 leave: at 80 wide with a label of 64 it starts
    // at x 70 and is 10 wide. It is framed first because the label may be placed relative to it.
    list->setFrame(KGraphicRectangle(static_cast<int16_t>(L + 6), 0, extent(W - L - 6), extent(H)));
    const int32_t lh = label->getStandardSize(knsGetPlatform()).getHeight();
    if (lh < H) {
        label->setSize(KGraphicSize(extent(L), extent(lh)));
        label->placeRelativeTo(*list, 1, 6);
    } else {
        // A compound no taller than the label's standard height gives the label its full height
        // instead.
        label->setFrame(KGraphicRectangle(0, 0, extent(L), extent(H)));
    }
}

void KLabelPopUpListControl::draw() { }

bool KLabelPopUpListControl::doControlAction(KControlActionEvent& event)
{
    KControlPtr acting;
    // Compared by identity, so actions from any other control pass through untouched.
    if (!event.getControl(acting) || !list.hasObject() || acting.getObjectPointer() != list.getObjectPointer())
        return false;
    // The list's actions carry no parameters: the copy's kind says it all.
    KControlActionEvent* copy = new KControlActionEvent(event);
    // Only the copy is renamed; the original still names the list, and returning true stops it
    // here.
    copy->setControl(*this);
    sendEvent(*copy);
    return true;
}
