#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "controls/KRadioButtonControl.h"
#include "core/KClass.h"
#include "graphics/KAlphaImage.h"
#include "ui/KDialog.h"

class KControlActionEvent;
class KKeyEvent;
class KWindowEvent;

// Asks, when the editor started without a document, whether to start a
// new project or open one, and offers to leave the program. It opens
// without waiting; its OK leaves the choice in "Selection" (a short: 0 new,
// 1 open) for the project commands' receiver.
class StartupDialog : public KDialog {
    K_DECLARE_CLASS(StartupDialog)
public:
    static constexpr int16_t kLogoNumber = 10000;
    static constexpr int16_t kLogoMaskNumber = 10001;

    StartupDialog();
    ~StartupDialog() override;

    // The mode is not used: the dialog is always shown, not modal, with
    // "Start New Project" chosen.
    void open(OpenMode Mode) override;
    void close() override;
    bool doUpdate(KWindowEvent& E) override;
    bool doKey(KKeyEvent& E) override;
    bool doControlAction(KControlActionEvent& E) override;

    KRadioButtonControl& getNewProjectButton() const { return newProjectButton.getObject(); }
    KRadioButtonControl& getOpenProjectButton() const { return openProjectButton.getObject(); }
    KAlphaImage& getLogo() const { return logo.getObject(); }
    static ApplicationDialogFrame& rememberedFrame();

private:
    // One of the two choices on, the other off.
    void choose(KRadioButtonControl& On, KRadioButtonControl& Off);

    KRadioButtonControlPtr newProjectButton;
    KRadioButtonControlPtr openProjectButton;
    KAlphaImagePtr logo;
};

K_DECLARE_PTR(StartupDialog, KDialogPtr);
