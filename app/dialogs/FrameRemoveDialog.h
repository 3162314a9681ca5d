#pragma once

#include "app/actors/Actor.h"
#include "app/dialogs/ImageSelectorDialog.h"
#include "controls/KPushButtonControl.h"

class KControlActionEvent;

// The frames of the main window's movement, of which "Remove" takes the
// selected one from a working copy; OK gives the movement the copy's
// frames and Cancel leaves it as it was. It needs nobody to receive its
// result.
class FrameRemoveDialog : public ImageSelectorDialog {
    K_DECLARE_CLASS(FrameRemoveDialog)
public:
    FrameRemoveDialog();
    ~FrameRemoveDialog() override;

    // Needs the main window editing an actor; otherwise nothing opens.
    void open(OpenMode Mode) override;
    void close() override;
    bool doControlAction(KControlActionEvent& E) override;

    Actor& getWorkingActor() const { return workingActor.getObject(); }
    ActorSequence& getWorkingCopy() const { return workingActor->getSequenceAt(0); }
    KPushButtonControl& getRemoveButton() const { return removeButton.getObject(); }
    bool hasRemoveButton() const { return removeButton.hasObject(); }
    static SelectorFrames& frames();

protected:
    SelectorFrames& classFrames() const override { return frames(); }

private:
    void removeSelected();
    void showWorkingFrames();

    ActorPtr workingActor;
    KPushButtonControlPtr removeButton;
};

K_DECLARE_PTR(FrameRemoveDialog, ImageSelectorDialogPtr);
