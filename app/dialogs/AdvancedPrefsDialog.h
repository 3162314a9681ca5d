#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "controls/KCheckBoxControl.h"
#include "controls/KPushButtonControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KClass.h"
#include "kernel/KIdleWaitBound.h"
#include "speechextras/KExtendedSpeech.h"
#include "ui/KDialog.h"
#include "widgets/KGraphicSliderControl.h"
#include "widgets/KLabelEditTextControl.h"
#include "widgets/KLabelPopUpListControl.h"

#include <cstdint>

class KControlActionEvent;

// The speed of the synthetic voice: the engine's own, or one chosen on a
// slider, tried on a sentence before OK. Run modally with the variables
// "SpeechSpeed" (short, -1 for the engine's own), "CustomSpeechSpeed" and
// "AllowDuplicatedActors" (bools); OK stores all three back, the last one
// unchanged. The dialog is an idle task only while a test speaks.
class AdvancedPrefsDialog : public KDialog, public KIdleWaitBound {
    K_DECLARE_CLASS(AdvancedPrefsDialog)
public:
    static constexpr int16_t kStandardSpeed = -1;
    static constexpr int16_t kMiddle = 50;

    AdvancedPrefsDialog();
    ~AdvancedPrefsDialog() override;

    // 1 after OK, 2 after Cancel.
    int32_t loadVariables();
    void updateSpeedLabel();

    void close() override;
    void idle() override;
    int32_t getIdleWaitLimit() const override;
    bool doControlAction(KControlActionEvent& E) override;

    int16_t getSpeechSpeed() const { return speechSpeed; }
    bool isTestPlaying() const { return testPlaying; }
    KCheckBoxControl& getCustomSpeedBox() const { return customSpeedBox.getObject(); }
    KGraphicSliderControl& getSpeedSlider() const { return speedSlider.getObject(); }
    KStaticTextNativeControl& getSpeedLabel() const { return speedLabel.getObject(); }
    KLabelEditTextControl& getTextField() const { return textField.getObject(); }
    KLabelPopUpListControl& getVoiceList() const { return voiceList.getObject(); }
    KPushButtonControl& getTryButton() const { return tryButton.getObject(); }
    bool getTestSpeech(KExtendedSpeechPtr& Out) const;
    static ApplicationDialogFrame& rememberedFrame();

    // The label's text for a box state and a speed.
    static KString speedText(bool Custom, int16_t Speed);

private:
    void startTest();
    // The controls as before the test, and the dialog off the idle tasks.
    void endTest();
    void storeResults();

    int16_t speechSpeed = kMiddle;
    KCheckBoxControlPtr customSpeedBox;
    KGraphicSliderControlPtr speedSlider;
    KStaticTextNativeControlPtr speedLabel;
    KCheckBoxControlPtr duplicatedActorsBox;
    KLabelEditTextControlPtr textField;
    KLabelPopUpListControlPtr voiceList;
    KPushButtonControlPtr tryButton;
    KExtendedSpeechPtr testSpeech;
    bool testPlaying = false;
};

K_DECLARE_PTR(AdvancedPrefsDialog, KDialogPtr);
