#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "app/editor/NavigationControl.h"
#include "controls/KCheckBoxControl.h"
#include "controls/KProgressBarControl.h"
#include "core/KClass.h"
#include "graphics/KImage.h"
#include "ui/KDialog.h"
#include "widgets/KStaticTextControl.h"

#include <cstdint>

class KControlActionEvent;
class KWindowEvent;

// Copies or cuts a range of the main window's tape to the clipboard: the
// first and the last element are chosen on two navigation bars, which may
// move the tape; OK and Cancel put it back where it stood. The application
// holds the open dialog, through which the tape preview reports its
// progress. Opened without waiting; OK does the work.
class CopySpecialDialog : public KDialog {
    K_DECLARE_CLASS(CopySpecialDialog)
public:
    static constexpr int16_t kStripPicture = 16415;

    // The main window and its tape must exist.
    CopySpecialDialog();
    ~CopySpecialDialog() override;

    using KDialog::open;
    // Both bars at the tape's position: the range is the element before it.
    void openForTape();
    // Missing: the elements whose preview picture is still to be made.
    void updatePreview(long Missing);

    void close() override;
    // The close box is a Cancel.
    int32_t closeRequested(KWindowEvent& E) override;
    bool doUpdate(KWindowEvent& E) override;
    bool doControlAction(KControlActionEvent& E) override;

    NavigationControl& getFromBar() const { return fromBar.getObject(); }
    NavigationControl& getToBar() const { return toBar.getObject(); }
    KCheckBoxControl& getPerformCutBox() const { return performCutBox.getObject(); }
    KProgressBarControl& getProgressBar() const { return progressBar.getObject(); }
    KStaticTextControl& getPreviewLabel() const { return previewLabel.getObject(); }
    int32_t getSavedPosition() const { return savedPosition; }
    static ApplicationDialogFrame& rememberedFrame();

    // The preview's percentage for Missing of Count elements: 100 when
    // nothing is missing, else at most 99.
    static int32_t previewPercent(long Missing, int32_t Count);

private:
    // False when there was nothing to copy: an empty tape copies nothing.
    bool copyRange();
    void goBack();
    void titleOKButton();

    NavigationControlPtr fromBar;
    NavigationControlPtr toBar;
    KCheckBoxControlPtr performCutBox;
    KProgressBarControlPtr progressBar;
    KStaticTextControlPtr previewLabel;
    int32_t savedPosition = 0;
    KImagePtr strip;
};

K_DECLARE_PTR(CopySpecialDialog, KDialogPtr);
