/*
 * Lets the user pick one string from a pop-up list, either in a blocking run or as an ordinary
 * dialog. selectString opens the dialog, waits until it is closed and returns whether OK ended it;
 * modalRun tells doControlAction which of the two uses is active. The strings should be set before
 * selectString, which preselects one of them.
 */
#include "app/dialogs/StringSelectorDialog.h"

#include "controls/KControlActionEvent.h"
#include "core/KVariable.h"

K_DEFINE_CLASS(StringSelectorDialog)

namespace {

constexpr int32_t kReleased = 4;
constexpr uint16_t kLabelWidth = 95;
constexpr int16_t kMargin = 16;
constexpr int16_t kListWidth = 350;

void storeString(KDialog& D, const char* Name, const KString& Text)
{
    KVariablePtr value(new KVariable(Text));
    D.setNamedObject(KString(Name), *value);
}

}

ApplicationDialogFrame& StringSelectorDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

StringSelectorDialog::StringSelectorDialog()
{
    setTitle(ApplicationDialogFrame::label("Select String"));
    list.setObject(*new KLabelPopUpListControl());
    list->setLabelWidth(kLabelWidth);
    list->setLabel(ApplicationDialogFrame::label("Select String"));
    list->setFrame(
        KGraphicRectangle(kMargin, kMargin, kListWidth, ApplicationDialogFrame::standardHeight(*list)));
    addControl(*list);
    rememberedFrame().placeAtConstruction(*this);
}

StringSelectorDialog::~StringSelectorDialog() { list.releaseObject(); }

void StringSelectorDialog::setStrings(const KBag& Strings)
{
    // Replaces the former list. Entries that are no strings are skipped, so a position in the list
    // can differ from the one in the bag.
    list->removeAllItems();
    for (int32_t i = 0; i < Strings.getSize(); ++i)
        if (const auto* text = dynamic_cast<const KString*>(&Strings.getAt(i)))
            list->appendItem(*text);
}

void StringSelectorDialog::setLabel(const KString& Text) { list->setLabel(Text); }

bool StringSelectorDialog::selectString(KString& S)
{
    KDialogPtr self(*this);
    // Both flags are set before opening. modalOK starts as false, so the close box counts as a
    // refusal.
    modalRun = true;
    modalOK = false;
    list->selectItem(S);
    rememberedFrame().applyAtOpen(*this);
    open(OpenAndShow);
    // The loop's own blocking pass: input, timers or the close wake it.
    waitUntilClosed();
    // close leaves the list in place, so it can still be read. S takes the selection even after
    // Cancel; only the result tells the two apart.
    S = list->getSelectedItem();
    modalRun = false;
    return modalOK;
}

bool StringSelectorDialog::doControlAction(KControlActionEvent& E)
{
    // Only the completed press: a press dragged off OK must not count as
    // an OK when the close box ends the run.
    if (E.getType() != kReleased || !E.hasControl())
        return false;
    KControl& acting = E.getControl();
    if (hasOKButton() && &acting == &getOKButton()) {
        const KString chosen = list->getSelectedItem();
        // "Selection" is stored in both uses, "NewValue" only outside a blocking run, where no
        // caller waits for the result.
        storeString(*this, "Selection", chosen);
        if (modalRun)
            modalOK = true;
        else
            storeString(*this, "NewValue", chosen);
    } else if (hasCancelButton() && &acting == &getCancelButton()) {
        if (modalRun)
            modalOK = false;
    }
    return false;
}

void StringSelectorDialog::close()
{
    // The frame is recorded before the base class closes the dialog.
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}
