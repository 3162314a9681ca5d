#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "controls/KPushButtonControl.h"
#include "core/KClass.h"
#include "core/KDirectory.h"
#include "ui/KDialog.h"
#include "widgets/KLabelEditTextControl.h"
#include "widgets/KTextDisplayControl.h"

#include <cstdint>

class KControlActionEvent;
class KWindowEvent;

// Asks for a new project's name and the folder its own folder is made in.
// The caller sets "Action" and adds its receiver, then opens it without
// waiting (openDialog) or runs it modally (runDialog, with an optional
// "DefaultName"). An accepted OK leaves "Directory", "Name", "W" and "H".
class NewProjectDialog : public KDialog {
    K_DECLARE_CLASS(NewProjectDialog)
public:
    static constexpr int32_t kOKValue = 10;
    static constexpr int32_t kCancelValue = 20;
    static constexpr int32_t kMaxNameLength = 26;

    NewProjectDialog();
    ~NewProjectDialog() override;

    void openDialog();
    // 1 after OK, 2 after Cancel.
    int32_t runDialog();
    // Whether a folder Name stands in the folder the text names; an empty
    // name tests that folder itself.
    static bool projectFolderExists(const KString& FolderText, const KString& Name);
    void setFolderText(const KString& Text);

    void close() override;
    bool doUpdate(KWindowEvent&) override { return false; }
    bool doControlAction(KControlActionEvent& E) override;

    KLabelEditTextControl& getNameField() const { return nameField.getObject(); }
    KPushButtonControl& getSelectFolderButton() const { return selectFolderButton.getObject(); }
    KTextDisplayControl& getFolderDisplay() const { return folderDisplay.getObject(); }
    int32_t getNewDocWidth() const { return newDocWidth; }
    int32_t getNewDocHeight() const { return newDocHeight; }
    static ApplicationDialogFrame& rememberedFrame();

private:
    // Base, then Base 2, Base 3 ... until no project folder has the name.
    void proposeFreeName(const KString& Base);
    // False, after its box, when the name cannot be taken.
    bool acceptName();

    KLabelEditTextControlPtr nameField;
    KPushButtonControlPtr selectFolderButton;
    KTextDisplayControlPtr folderDisplay;
    KDirectory folder;
    int32_t newDocWidth = 800;
    int32_t newDocHeight = 600;
};

K_DECLARE_PTR(NewProjectDialog, KDialogPtr);
