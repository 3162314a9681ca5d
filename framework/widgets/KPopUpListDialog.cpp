/*
 * Runs a dialog around one labelled pop-up list and carries the picked string out in one of two
 * ways. While selectString waits, inSelectString makes the button handler close the dialog and
 * report through accepted and value; otherwise OK leaves the string in a variable. Size changes to
 * the list go through reframe, so the dialog fits around it.
 */
#include "widgets/KPopUpListDialog.h"

#include "controls/KControlActionEvent.h"
#include "core/KVariable.h"
#include "kernel/KNativeOS.h"

K_DEFINE_CLASS(KPopUpListDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kTopAndBottom = 36;
constexpr int16_t kInitialLabelWidth = 95;
constexpr int16_t kInitialWidth = 350;

}

KPopUpListDialog::KPopUpListDialog()
{
    setTitle(KString("Select String"));
    auto* list = new KLabelPopUpListControl();
    popUpListControl.setObject(*list);
    list->setLabelWidth(kInitialLabelWidth);
    list->setLabel(KString("Select String:"));
    list->setFrame(
        KGraphicRectangle(kMargin, kMargin, kInitialWidth, list->getStandardSize(knsGetPlatform()).getHeight()));
    addControl(*list);
    // Must follow setFrame, because the dialog's size is read from the list's frame: a list 350
    // wide gives a dialog of 382.
    reframe();
    inSelectString = false;
}

KPopUpListDialog::~KPopUpListDialog() { popUpListControl.releaseObject(); }

void KPopUpListDialog::reframe()
{
    const KGraphicRectangle list = popUpListControl->getFrame();
    setFrameRectangle(KGraphicRectangle(0, 0, static_cast<int16_t>(list.getWidth() + 2 * kMargin),
        static_cast<int16_t>(list.getHeight() + 2 * kTopAndBottom)));
    centerOnScreen();
}

void KPopUpListDialog::setLabel(const KString& Label) { popUpListControl->setLabel(Label); }

void KPopUpListDialog::setLabelWidth(int16_t Width)
{
    const int16_t safe = Width < 0 ? 0 : Width;
    KLabelPopUpListControl& list = popUpListControl.getObject();
    // The list's width covers label and field, so it changes by the label's difference and the
    // field stays the same. With width 350, raising the label from 95 to 120 gives 375, and the
    // field remains 255.
    const int32_t grown = int32_t(list.getWidth()) + safe - int32_t(list.getLabelWidth());
    list.setWidth(static_cast<int16_t>(grown < 0 ? 0 : grown));
    list.setLabelWidth(static_cast<uint16_t>(safe));
    reframe();
}

void KPopUpListDialog::setFieldWidth(int16_t Width)
{
    const int16_t safe = Width < 0 ? 0 : Width;
    KLabelPopUpListControl& list = popUpListControl.getObject();
    list.setWidth(static_cast<int16_t>(int32_t(list.getLabelWidth()) + safe));
    reframe();
}

void KPopUpListDialog::setStrings(const KArray& Strings)
{
    // Appending adds to what is there, so the old items have to go first.
    popUpListControl->removeAllItems();
    popUpListControl->appendItems(Strings);
}

bool KPopUpListDialog::selectString(KString& S)
{
    // Keeps the dialog referenced through the wait, because its members are read after it has
    // closed.
    KPopUpListDialogPtr self(*this);
    inSelectString = true;
    accepted = false;
    long index = 0;
    // When S is not in the list, the list's current selection stands.
    if (popUpListControl->findItem(S, index)) {
        popUpListControl->selectItem(index);
        value = S;
    }
    open(OpenAndShow);
    // The keys go to the field at once, as in a modal run.
    focusFirstElement();
    // The main loop's blocking pass, as a modal run waits.
    waitUntilClosed();
    if (accepted)
        S = value;
    inSelectString = false;
    return accepted;
}

bool KPopUpListDialog::doControlAction(KControlActionEvent& E)
{
    if (!E.hasControl() || E.getType() != KInteractiveElement::PressEnded)
        return false;
    const KControl* control = &E.getControl();
    if (hasOKButton() && control == &getOKButton()) {
        value = popUpListControl->getSelectedItem();
        if (inSelectString) {
            close();
            accepted = true;
            return true;
        }
        // Outside selectString the dialog does not close itself here: it stores the pick and
        // answers false.
        KVariablePtr variable(new KVariable(value));
        setVariable(KString("NewValue"), *variable);
        return false;
    }
    if (hasCancelButton() && control == &getCancelButton()) {
        if (!inSelectString)
            return false;
        accepted = false;
        close();
        return true;
    }
    return false;
}
