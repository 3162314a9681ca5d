#pragma once

#include <cstdint>

#include "controls/KEditTextControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KClass.h"
#include "core/KDirectory.h"
#include "core/KString.h"
#include "ui/KDialog.h"

// "New Sound File": the name under which a new recording is kept, with the
// question before a sound of that name in the destination folder is
// overwritten. The name must be one plain entry name. Run modally by the
// record-sound dialog.
class KEditSoundNameDialog : public KDialog {
    K_DECLARE_CLASS(KEditSoundNameDialog)
public:
    KEditSoundNameDialog();
    ~KEditSoundNameDialog() override;

    void setWarningTitle(const KString& Title) { warningTitle = Title; }
    void setOverwriteMessage(const KString& Message) { overwriteMessage = Message; }
    void setDirectory(const KDirectory& D) { directory = D; }
    void setLabelText(const KString& Text);
    // The field is placed again beside the label and the frame recomputed.
    void setLabelWidth(unsigned short Width);
    // Shows the dialog with Name in the field; true when a name was
    // confirmed, which is then in Name.
    bool run(KString& Name);

    void open(OpenMode Mode) override;
    bool doControlAction(KControlActionEvent& E) override;

    KEditTextControl& getNameField() const { return nameField.getObject(); }
    bool isAccepted() const { return accepted; }

private:
    void makeControls();
    void layOut();

    KStaticTextNativeControlPtr label;
    KEditTextControlPtr nameField;
    KString name;
    KDirectory directory;
    KString warningTitle;
    KString overwriteMessage;
    bool accepted = false;
    KString labelText;
    int16_t labelWidth = 100;
};

K_DECLARE_PTR(KEditSoundNameDialog, KDialogPtr);
