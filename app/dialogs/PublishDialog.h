#pragma once

#include "controls/KCheckBoxControl.h"
#include "controls/KPushButtonControl.h"
#include "core/KClass.h"
#include "core/KDirectory.h"
#include "ui/KDialog.h"
#include "widgets/KLabelEditTextControl.h"
#include "widgets/KTextDisplayControl.h"

#include <cstdint>

class KControlActionEvent;
class KWindowEvent;

// Publishes the open project: the typed name, the folder the published
// project is made in and whether the player goes with it (the last choice
// of the run). Opened without waiting; OK does the work under a progress
// window whose Cancel leaves nothing, says where the folder is, and closes
// only when it is done.
class PublishDialog : public KDialog {
    K_DECLARE_CLASS(PublishDialog)
public:
    static constexpr int32_t kOKValue = 10;
    static constexpr int32_t kCancelValue = 20;
    static constexpr int32_t kMaxNameLength = 26;

    PublishDialog();
    ~PublishDialog() override;

    // True when the published folder was made, also without the player.
    bool publish();
    // The path, shortened around "..." to the folder display's width.
    void showFolderPath(const KString& Path);
    // The text showFolderPath shows for Path within Limit pixels.
    static KString shortenedPath(const KString& Path, int32_t Limit);

    // Keeps the include-player choice for the next dialog of the run.
    void close() override;
    // The choice the next dialog starts with.
    static bool getIncludePlayerChoice();
    static void setIncludePlayerChoice(bool Include);

    bool doUpdate(KWindowEvent&) override { return false; }
    bool doControlAction(KControlActionEvent& E) override;

    KLabelEditTextControl& getNameField() const { return nameField.getObject(); }
    KCheckBoxControl& getIncludePlayerBox() const { return includePlayerBox.getObject(); }
    KPushButtonControl& getSelectFolderButton() const { return selectFolderButton.getObject(); }
    KTextDisplayControl& getFolderDisplay() const { return folderDisplay.getObject(); }
    const KDirectory& getPublishFolder() const { return publishFolder; }
    void setPublishFolder(const KDirectory& D);

private:
    KLabelEditTextControlPtr nameField;
    KCheckBoxControlPtr includePlayerBox;
    KPushButtonControlPtr selectFolderButton;
    KTextDisplayControlPtr folderDisplay;
    KDirectory publishFolder;
};

K_DECLARE_PTR(PublishDialog, KDialogPtr);
