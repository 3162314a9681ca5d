/*
 * Asks for a string and checks it before accepting it. editString opens the dialog and waits,
 * while doControlAction, called during that wait, tests the text on OK and records the result in
 * value and accepted. The inEditString flag tells doControlAction whether to report through those
 * members alone or also through a dialog variable. A true answer from doControlAction keeps the
 * dialog open; false lets the usual button handling go on.
 */
#include "widgets/KEditStringDialog.h"

#include "controls/KControlActionEvent.h"
#include "core/KVariable.h"
#include "kernel/KNativeOS.h"

K_DEFINE_CLASS(KEditStringDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kTopAndBottom = 36;
constexpr int16_t kInitialLabelWidth = 95;
constexpr int16_t kInitialWidth = 350;

}

KEditStringDialog::KEditStringDialog()
{
    setTitle(KString("Edit String"));
    // Framed before it joins the window, which nobody holds yet.
    auto* field = new KLabelEditTextControl();
    // editControl holds the field from here on, so the plain pointer stays valid for the calls
    // below.
    editControl.setObject(*field);
    field->setLabelWidth(kInitialLabelWidth);
    field->setLabel(KString("Edit String:"));
    field->setFrame(KGraphicRectangle(
        kMargin, kMargin, kInitialWidth, field->getStandardSize(knsGetPlatform()).getHeight()));
    addControl(*field);
    reframe();
    inEditString = false;
    caseSensitive = false;
}

KEditStringDialog::~KEditStringDialog()
{
    warningStrings.releaseObject();
    forbiddenStrings.releaseObject();
    editControl.releaseObject();
}

// Sizes the dialog from the field, so it has to run after each change of the field's width. A
// field 350 wide and 22 high gives a dialog of 382 x 94.
void KEditStringDialog::reframe()
{
    // The field is the dialog's own control; the standard buttons come in
    // the room left below it.
    const KGraphicRectangle field = editControl->getFrame();
    setFrameRectangle(KGraphicRectangle(0, 0, static_cast<int16_t>(field.getWidth() + 2 * kMargin),
        static_cast<int16_t>(field.getHeight() + 2 * kTopAndBottom)));
    centerOnScreen();
}

void KEditStringDialog::setWarningStrings(KStringBag& Strings) { warningStrings.setObject(Strings); }
void KEditStringDialog::resetWarningStrings() { warningStrings.releaseObject(); }
void KEditStringDialog::setForbiddenStrings(KStringBag& Strings) { forbiddenStrings.setObject(Strings); }
void KEditStringDialog::resetForbiddenStrings() { forbiddenStrings.releaseObject(); }

bool KEditStringDialog::getWarningStrings(KStringBagPtr& Out) const
{
    Out = warningStrings;
    return Out.hasObject();
}

bool KEditStringDialog::getForbiddenStrings(KStringBagPtr& Out) const
{
    Out = forbiddenStrings;
    return Out.hasObject();
}

void KEditStringDialog::setLabel(const KString& Label) { editControl->setLabel(Label); }

void KEditStringDialog::setLabelWidth(int16_t Width)
{
    const int16_t safe = Width < 0 ? 0 : Width;
    KLabelEditTextControl& field = editControl.getObject();
    // Widens or narrows the whole field by the change in label width, so the text part keeps its
    // size. Going from label 95 to 120 turns 350 into 375, and 255 pixels remain for the text both
    // times.
    const int32_t grown = int32_t(field.getWidth()) + safe - int32_t(field.getLabelWidth());
    field.setWidth(static_cast<int16_t>(grown < 0 ? 0 : grown));
    field.setLabelWidth(static_cast<uint16_t>(safe));
    reframe();
}

void KEditStringDialog::setFieldWidth(int16_t Width)
{
    const int16_t safe = Width < 0 ? 0 : Width;
    KLabelEditTextControl& field = editControl.getObject();
    // The control's width includes its label: with a 95 pixel label, a field width of 200 gives
    // 295.
    field.setWidth(static_cast<int16_t>(int32_t(field.getLabelWidth()) + safe));
    reframe();
}

bool KEditStringDialog::editString(KString& S)
{
    KEditStringDialogPtr self(*this);
    inEditString = true;
    // Cleared before opening, so an OK from an earlier run cannot count for this one. Closing the
    // dialog without OK also leaves it false.
    accepted = false;
    editControl->setText(S);
    value = S;
    open(OpenAndShow);
    // The keys go to the field at once, as in a modal run.
    focusFirstElement();
    // The main loop's blocking pass, as a modal run waits: an open dialog
    // costs no time.
    waitUntilClosed();
    if (accepted)
        S = value;
    // Stays set until the wait is over, because doControlAction reads it while the dialog is open.
    inEditString = false;
    return accepted;
}

bool KEditStringDialog::doControlAction(KControlActionEvent& E)
{
    if (!E.hasControl() || E.getType() != KInteractiveElement::PressEnded)
        return false;
    const KControl* control = &E.getControl();
    if (hasOKButton() && control == &getOKButton()) {
        // The text counts only once accepted, so a refused one never
        // reaches the caller.
        const KString candidate = editControl->getText();
        if (forbiddenStrings.hasObject()) {
            // The setting is written into the shared list itself at each check, so it stays there
            // afterwards and replaces whatever the list's owner had set.
            forbiddenStrings->setCaseSensitive(caseSensitive);
            if (forbiddenStrings->has(candidate)) {
                knsAlert(getTitle(), errorMessage);
                return true;
            }
        }
        // Comes after the forbidden list, so a string in both lists is refused without a question.
        // Answering No keeps the dialog open for another try.
        if (warningStrings.hasObject()) {
            warningStrings->setCaseSensitive(caseSensitive);
            if (warningStrings->has(candidate) && knsAskYesNo(getTitle(), warningMessage) == kAskNo)
                return true;
        }
        value = candidate;
        if (inEditString) {
            accepted = true;
        } else {
            // Outside editString nobody is waiting on accepted, so the result is left in a
            // variable for the caller to fetch.
            KVariablePtr variable(new KVariable(value));
            setVariable(KString("NewValue"), *variable);
        }
        return false;
    }
    if (hasCancelButton() && control == &getCancelButton()) {
        if (inEditString)
            accepted = false;
        return false;
    }
    return false;
}
