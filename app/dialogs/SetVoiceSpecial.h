#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "controls/KCheckBoxControl.h"
#include "controls/KPushButtonControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KClass.h"
#include "graphics/KAlphaImage.h"
#include "kernel/KIdleWaitBound.h"
#include "speechextras/KExtendedSpeech.h"
#include "ui/KDialog.h"
#include "widgets/KLabelEditTextControl.h"
#include "widgets/KLabelPopUpListControl.h"

#include <cstdint>
#include <vector>

class KControlActionEvent;
class KWindowEvent;
class Tape;

// Gives one voice to many speech and text elements of the current project
// at once: all of a kind, or only those speaking one chosen voice. "Test"
// speaks a sentence in the new voice; the dialog is an idle task only while
// that sentence is watched. "Overwrite!" hands the choices to the command
// library and closes. Not modal: whoever opens it keeps no reference.
class SetVoiceSpecial : public KDialog, public KIdleWaitBound {
    K_DECLARE_CLASS(SetVoiceSpecial)
public:
    static constexpr int16_t kIconNumber = 10330;
    static constexpr int16_t kIconMaskNumber = 10331;

    SetVoiceSpecial();
    ~SetVoiceSpecial() override;

    void open(OpenMode Mode) override;
    void close() override;
    void idle() override;
    int32_t getIdleWaitLimit() const override;
    bool doUpdate(KWindowEvent& E) override;
    bool doControlAction(KControlActionEvent& E) override;

    // The voices the tape's speeches and spoken texts use, first use first,
    // each once (compared exactly).
    static std::vector<KString> voicesInUse(const Tape& T);

    bool isSpeechAvailable() const { return speechAvailable; }
    bool isTesting() const { return testing; }
    KStaticTextNativeControl& getHeadline() const { return headline.getObject(); }
    KCheckBoxControl& getSpecificVoiceBox() const { return specificVoiceBox.getObject(); }
    KLabelPopUpListControl& getCurrentVoicePopup() const { return currentVoicePopup.getObject(); }
    KLabelPopUpListControl& getNewVoicePopup() const { return newVoicePopup.getObject(); }
    KLabelEditTextControl& getTestTextField() const { return testTextField.getObject(); }
    KPushButtonControl& getTestButton() const { return testButton.getObject(); }
    KCheckBoxControl& getSpeechBox() const { return speechBox.getObject(); }
    KCheckBoxControl& getTextBox() const { return textBox.getObject(); }
    bool hasTestSpeech() const { return testSpeech.hasObject(); }
    KExtendedSpeech& getTestSpeech() const { return testSpeech.getObject(); }
    KAlphaImage& getIcon() const { return voiceIcon.getObject(); }

    static ApplicationDialogFrame& rememberedFrame();

private:
    void startTest();
    // Also as the dialog goes: silent, unlocked and out of the idle tasks.
    void stopTest();
    void overwrite();

    KStaticTextNativeControlPtr headline;
    KCheckBoxControlPtr specificVoiceBox;
    KLabelPopUpListControlPtr currentVoicePopup;
    KLabelPopUpListControlPtr newVoicePopup;
    KLabelEditTextControlPtr testTextField;
    KPushButtonControlPtr testButton;
    KCheckBoxControlPtr speechBox;
    KCheckBoxControlPtr textBox;
    bool speechAvailable = false;
    bool testing = false;
    KExtendedSpeechPtr testSpeech;
    KAlphaImagePtr voiceIcon;
};

K_DECLARE_PTR(SetVoiceSpecial, KDialogPtr);
