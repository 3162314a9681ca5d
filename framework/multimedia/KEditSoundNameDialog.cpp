/*
 * Asks for a file name in a modal dialog and passes it on once it has been confirmed. run fills
 * the field and starts the modal loop; a press of OK arrives in doControlAction, which checks the
 * typed text, asks before an existing file is replaced and leaves the name in a member, from which
 * run copies it to the caller. The controls are built on the first open or run, so label settings
 * made earlier wait in members until then.
 */
#include "multimedia/KEditSoundNameDialog.h"

#include "controls/KControlActionEvent.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "core/KPath.h"
#include "core/KVariable.h"
#include "kernel/KNativeOS.h"
#include "multimedia/KMultiMediaLibrary.h"
#include "multimedia/KSoundRecorder.h"

K_DEFINE_CLASS(KEditSoundNameDialog)

namespace {

constexpr int32_t kRightCentred = 4;
constexpr int16_t kStandardGap = 14;

}

KEditSoundNameDialog::KEditSoundNameDialog()
    : labelText(KMultiMediaLibrary::translate(KString("Name:")))
{
    setTitle(KMultiMediaLibrary::translate(KString("New Sound File")));
}

KEditSoundNameDialog::~KEditSoundNameDialog() = default;

// Made once the dialog is held: adding controls hands out counted holds of
// the window, which would free a dialog nobody holds yet.
void KEditSoundNameDialog::makeControls()
{
    // Both open and run come through here; without this test each call would add another label and
    // field.
    if (label.hasObject())
        return;
    auto* text = new KStaticTextNativeControl();
    label.setObject(*text);
    text->setText(labelText);
    const int16_t height = text->getStandardSize(knsGetPlatform()).getHeight();
    text->setFrame(KGraphicRectangle(16, 16, labelWidth, height > 0 ? height : 20));
    addControl(*text);
    auto* field = new KEditTextControl();
    nameField.setObject(*field);
    field->setWidth(200);
    addControl(*field);
    layOut();
}

void KEditSoundNameDialog::layOut()
{
    nameField->placeRelativeTo(label.getObject(), kRightCentred, kStandardGap);
    // Once the dialog is open, only the field is moved and the window keeps its size and place.
    if (!isOpen()) {
        adjustSize();
        centerOnScreen();
    }
}

void KEditSoundNameDialog::setLabelText(const KString& Text)
{
    labelText = Text;
    if (label.hasObject())
        label->setText(Text);
}

void KEditSoundNameDialog::setLabelWidth(unsigned short Width)
{
    labelWidth = static_cast<int16_t>(Width);
    if (label.hasObject()) {
        label->setWidth(labelWidth);
        layOut();
    }
}

void KEditSoundNameDialog::open(OpenMode Mode)
{
    makeControls();
    KDialog::open(Mode);
}

bool KEditSoundNameDialog::run(KString& Name)
{
    // Has to stand before makeControls: this hold keeps the dialog alive while the controls take
    // and drop theirs, and until the members have been read after the modal loop.
    KThingPtr self(static_cast<KThing&>(*this));
    makeControls();
    accepted = false;
    nameField->setText(Name);
    name = Name;
    // The caller's Name is written only on OK, so after a cancel it still has the text it came
    // with.
    if (runModal(OpenAndShow) == OKResult) {
        Name = name;
        accepted = true;
    }
    return accepted;
}

bool KEditSoundNameDialog::doControlAction(KControlActionEvent& E)
{
    if (E.getType() != KInteractiveElement::PressEnded || !E.hasControl())
        return false;
    KControl& c = E.getControl();
    if (hasOKButton() && &getOKButton() == &c) {
        const KString typed = nameField->getText();
        // One plain entry name in the folder, nothing that leaves it.
        if (!KFileSystem::isSafeName(typed)) {
            knsAlert(KMultiMediaLibrary::translate(KString("New Sound File")),
                     KMultiMediaLibrary::translate(
                         KString("Please type a name without \"/\", \"\\\" or \":\", not \".\" or \"..\".")));
            // Returning here keeps the old name and leaves accepted false, so the user can correct
            // the text.
            return true;
        }
        name = typed;
        KPath path(directory.getPath());
        path.setFileName(name);
        // Added before the lookup so that the search is for the recording's full file name: "Bell"
        // is looked up as Bell with the recorder's extension.
        path.setExtension(KSoundRecorder::getRecordingExtension());
        KPath existing;
        // The question is asked only when a file was found. Case is ignored, so typing "bell" also
        // asks when "Bell" is there, and any answer but yes returns before the name is accepted.
        if (KFileReference(path).findIgnoringCase(existing) && knsAskYesNo(warningTitle, overwriteMessage) != kAskYes)
            return true;
        accepted = true;
        setVariable(KString("NewValue"), *new KVariable(name));
        return false;
    }
    if (hasCancelButton() && &getCancelButton() == &c)
        accepted = false;
    return false;
}
