#pragma once

#include "controls/KPushButtonControl.h"
#include "core/KString.h"
#include "multimedia/KSpeech.h"
#include "ui/KDialog.h"
#include "widgets/KLabelEditTextControl.h"
#include "widgets/KLabelPopUpListControl.h"

#include <cstdint>

class KControlActionEvent;

// Edits one speech exception, run modally: "Written As:" and "Spoken As:"
// come from and go back to the variables "Word" and "Exception", which the
// caller makes. "Test" speaks the spoken form as typed, with the chosen
// voice and without the exceptions. The frame and the chosen voice carry
// over to the next one of the run.
class KSpeechExceptionAddDialog : public KDialog {
    K_DECLARE_CLASS(KSpeechExceptionAddDialog)
public:
    KSpeechExceptionAddDialog();
    ~KSpeechExceptionAddDialog() override;

    bool doControlAction(KControlActionEvent& E) override;
    // The fields from the variables, the remembered voice selected, then
    // the modal run; its result (1 after OK).
    int32_t runModal(OpenMode Mode) override;

    KLabelEditTextControl& getWrittenAsField() const { return writtenAsField.getObject(); }
    KLabelEditTextControl& getSpokenAsField() const { return spokenAsField.getObject(); }
    KLabelPopUpListControl& getVoiceList() const { return voiceList.getObject(); }
    KPushButtonControl& getTestButton() const { return testButton.getObject(); }
    KSpeech& getTestSpeech() const { return testSpeech.getObject(); }

    // Class-wide, for the run.
    static KGraphicRectangle& rememberedFrame();
    static KString& rememberedVoice();

private:
    void rememberVoice();
    void leave();

    KLabelEditTextControlPtr writtenAsField;
    KLabelEditTextControlPtr spokenAsField;
    KPushButtonControlPtr testButton;
    KLabelPopUpListControlPtr voiceList;
    KSpeechPtr testSpeech;
};

K_DECLARE_PTR(KSpeechExceptionAddDialog, KDialogPtr);
