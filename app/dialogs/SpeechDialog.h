#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "app/tape/TumbalSpeech.h"
#include "controls/KCheckBoxControl.h"
#include "controls/KPushButtonControl.h"
#include "core/KClass.h"
#include "graphics/KAlphaImage.h"
#include "kernel/KIdleWaitBound.h"
#include "speechextras/KExtendedSpeech.h"
#include "ui/KDialog.h"
#include "widgets/KGraphicSliderControl.h"
#include "widgets/KLabelEditTextControl.h"
#include "widgets/KLabelPopUpListControl.h"

#include <cstdint>

class KControlActionEvent;
class KWindowEvent;

// Edits a speech element: its voice, its text, how loud it speaks and
// whether the story waits for it. "Speak" reads the text as the story
// would, the user's pronunciation exceptions applied; the dialog is an idle
// task only while that preview runs. Only OK changes the element, and a
// new one enters the tape only then.
class SpeechDialog : public KDialog, public KIdleWaitBound {
    K_DECLARE_CLASS(SpeechDialog)
public:
    static constexpr int16_t kIconNumber = 10330;
    static constexpr int16_t kIconMaskNumber = 10331;

    SpeechDialog();
    ~SpeechDialog() override;

    // Refused with a message: the dialog needs its element.
    void open(OpenMode Mode) override;
    void close() override;
    void idle() override;
    int32_t getIdleWaitLimit() const override;
    bool doUpdate(KWindowEvent& E) override;
    bool doControlAction(KControlActionEvent& E) override;

    virtual void setSpeech(TumbalSpeech& S);
    virtual void releaseSpeech();
    // For a new element, which OK inserts at the tape position.
    virtual void open(TumbalSpeech& S);
    // For the element already in the tape: OK changes it in place.
    virtual void openForEdit(TumbalSpeech& S);

    // Error 18 when none is set.
    TumbalSpeech& getSpeech() const;
    bool hasSpeech() const { return element.hasObject(); }
    bool getSpeech(TumbalSpeechPtr& Out) const;

    void readSpeech(const TumbalSpeech& S);
    void writeSpeech(TumbalSpeech& S);

    bool isEditing() const { return editing; }
    bool isSpeechAvailable() const { return speechAvailable; }
    bool isSpeaking() const { return speaking; }
    KLabelPopUpListControl& getVoiceList() const { return voiceList.getObject(); }
    KLabelEditTextControl& getTextField() const { return textField.getObject(); }
    KGraphicSliderControl& getVolumeSlider() const { return volumeSlider.getObject(); }
    KPushButtonControl& getSpeakButton() const { return speakButton.getObject(); }
    KCheckBoxControl& getWaitBox() const { return waitBox.getObject(); }
    bool hasPreview() const { return preview.hasObject(); }
    KExtendedSpeech& getPreview() const { return preview.getObject(); }
    KAlphaImage& getIcon() const { return icon.getObject(); }

    static ApplicationDialogFrame& rememberedFrame();
    // True when an engine is open and speaks with at least one voice.
    static bool speechUsable();

private:
    // Leading spaces go from the field itself; other blanks stay.
    void trimLeadingSpaces();
    void startPreview();
    void stopPreview();
    bool accept();

    KThingPtr element;
    KLabelPopUpListControlPtr voiceList;
    KLabelEditTextControlPtr textField;
    KCheckBoxControlPtr waitBox;
    KPushButtonControlPtr speakButton;
    KGraphicSliderControlPtr volumeSlider;
    bool editing = false;
    bool speechAvailable = false;
    bool speaking = false;
    KExtendedSpeechPtr preview;
    KAlphaImagePtr icon;
};

K_DECLARE_PTR(SpeechDialog, KDialogPtr);
