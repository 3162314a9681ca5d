#pragma once

#include "animation/KSprite.h"
#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/dialogs/ApplicationDialogFrame.h"
#include "controls/KCheckBoxControl.h"
#include "controls/KRadioButtonControl.h"
#include "core/KClass.h"
#include "kernel/KTimer.h"
#include "ui/KDialog.h"
#include "widgets/KGraphicSliderControl.h"
#include "widgets/KImageControl.h"
#include "widgets/KLabelEditTextControl.h"

#include <cstdint>

class KControlActionEvent;
class KKeyEvent;

// A movement's name, speed and play mode, with a small preview that plays
// its frames the chosen way. Run modally; OK writes into the movement,
// Cancel leaves it alone. The preview's timer stops at close.
class EditSequenceParametersDialog : public KDialog {
    K_DECLARE_CLASS(EditSequenceParametersDialog)
public:
    static constexpr int16_t kPreviewSide = 100;
    static constexpr long kSlowest = 5;
    static constexpr long kFastest = 50;

    EditSequenceParametersDialog();
    ~EditSequenceParametersDialog() override;

    void handleTimer(KTimer& T) override;
    // Needs the actor and the movement set first; otherwise nothing opens.
    void open(OpenMode Mode) override;
    void close() override;
    bool doKey(KKeyEvent& E) override;
    bool doControlAction(KControlActionEvent& E) override;

    virtual void setActor(Actor& A);
    virtual void releaseActor();
    virtual void setSequence(ActorSequence& S);
    virtual void releaseSequence();
    // Error 18 when unset.
    Actor& getActor() const { return static_cast<Actor&>(actor.getObject()); }
    bool hasActor() const { return actor.hasObject(); }
    bool getActor(ActorPtr& Out) const;
    ActorSequence& getSequence() const { return static_cast<ActorSequence&>(movement.getObject()); }
    bool hasSequence() const { return movement.hasObject(); }
    bool getSequence(ActorSequencePtr& Out) const;
    // The current frame, scaled into the preview over black.
    void drawPreviewFrame();

    KImageControl& getPreview() const { return preview.getObject(); }
    KLabelEditTextControl& getNameField() const { return nameField.getObject(); }
    KGraphicSliderControl& getSpeedSlider() const { return speedSlider.getObject(); }
    KCheckBoxControl& getRepeatedBox() const { return repeatedBox.getObject(); }
    KRadioButtonControl& getOnwardsButton() const { return onwardsButton.getObject(); }
    KRadioButtonControl& getReverseButton() const { return reverseButton.getObject(); }
    KRadioButtonControl& getBothWaysButton() const { return bothWaysButton.getObject(); }
    KTimer& getPreviewTimer() const { return previewTimer.getObject(); }
    int32_t getCurrentFrame() const { return currentFrame; }
    int32_t getPreviewMode() const { return previewMode; }
    int32_t getLastFrame() const { return lastFrame; }
    static ApplicationDialogFrame& rememberedFrame();
    // The play mode the controls stand for; Fallback with no direction.
    static int32_t modeOf(bool Repeated, bool Onwards, bool Reverse, bool BothWays, int32_t Fallback);

private:
    void showMode(int32_t Mode);
    int32_t modeFromControls() const;
    void restartPreview();
    bool nameTakenByAnother(const KString& Name) const;

    KThingPtr actor;
    KThingPtr movement;
    KImageControlPtr preview;
    KLabelEditTextControlPtr nameField;
    KGraphicSliderControlPtr speedSlider;
    int32_t firstFrame = 0;
    int32_t lastFrame = 0;
    int32_t previewMode = ActorSequence::kPlayRepeated;
    KSpritePtr sprite;
    KTimerPtr previewTimer;
    bool forward = true;
    KCheckBoxControlPtr repeatedBox;
    KRadioButtonControlPtr onwardsButton;
    KRadioButtonControlPtr reverseButton;
    KRadioButtonControlPtr bothWaysButton;
    int32_t currentFrame = 0;
};

K_DECLARE_PTR(EditSequenceParametersDialog, KDialogPtr);
