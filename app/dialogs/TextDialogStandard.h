#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "app/editor/TumbalColorButtonControl.h"
#include "app/tape/TumbalText.h"
#include "controls/KCheckBoxControl.h"
#include "controls/KPushButtonControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KClass.h"
#include "graphics/KAlphaImage.h"
#include "kernel/KIdleWaitBound.h"
#include "speechextras/KExtendedSpeech.h"
#include "speechextras/KSoundHiliteMedia.h"
#include "ui/KDialog.h"
#include "widgets/KGraphicSliderControl.h"
#include "widgets/KLabelPopUpListControl.h"

#include <cstdint>
#include <vector>

class KControlActionEvent;
class KWindowEvent;

// The reading settings of a text element that stands in the tape: whether
// it is spoken, by which voice and how loud, whether the story waits for
// the speech, the word highlight and its colour, and the transparent
// background. "Speak" reads the element's text with the chosen voice; the
// dialog is an idle task only while it does.
class TextDialogStandard : public KDialog, public KIdleWaitBound {
    K_DECLARE_CLASS(TextDialogStandard)
public:
    TextDialogStandard();
    ~TextDialogStandard() override;

    // Only the element's own opening is offered.
    void open(OpenMode Mode) override;
    void close() override;
    void idle() override;
    int32_t getIdleWaitLimit() const override;
    bool doUpdate(KWindowEvent& E) override;
    bool doControlAction(KControlActionEvent& E) override;

    virtual void setText(const TumbalText& T);
    virtual void releaseText();
    virtual void openForEdit(const TumbalText& T);
    virtual void open(const TumbalText& T);

    // Error 18 when none is set.
    TumbalText& getText() const;
    bool hasText() const { return text.hasObject(); }
    bool getText(TumbalTextPtr& Out) const;

    void readText(const TumbalText& T);
    void writeText(TumbalText& T);
    void updateEnabling();

    KCheckBoxControl& getUseSpeechBox() const { return useSpeechBox.getObject(); }
    KLabelPopUpListControl& getVoiceList() const { return voiceList.getObject(); }
    KGraphicSliderControl& getVolumeSlider() const { return volumeSlider.getObject(); }
    KPushButtonControl& getSpeakButton() const { return speakButton.getObject(); }
    KCheckBoxControl& getWaitBox() const { return waitBox.getObject(); }
    KCheckBoxControl& getHighlightBox() const { return highlightBox.getObject(); }
    KStaticTextNativeControl& getColorLabel() const { return colorLabel.getObject(); }
    TumbalColorButtonControl& getColorButton() const { return colorButton.getObject(); }
    KCheckBoxControl& getTransparentBox() const { return transparentBox.getObject(); }
    KPushButtonControl& getHighlightEditorButton() const { return highlightEditorButton.getObject(); }
    // The narration timed in the highlight editor, until OK gives it to
    // the element.
    bool hasNarration() const { return narration.hasObject(); }
    KSoundHiliteMedia& getNarration() const { return narration.getObject(); }
    // Whether the element is read from a recording after OK: a sound and at
    // least one word marker.
    bool isNarrated() const;
    // Times the element's words in the sound highlight editor, modally, in
    // the project's "Media" folder.
    void editNarration();
    bool hasPreview() const { return preview.hasObject(); }
    KExtendedSpeech& getPreview() const { return preview.getObject(); }
    bool isSpeechAvailable() const { return speechAvailable; }

    static ApplicationDialogFrame& rememberedFrame();
    // The slider's position for a volume of 0.01 to 1.0.
    static long sliderValueOf(double Volume);

private:
    bool previewPlaying();
    void startPreview();
    void stopPreview();
    void accept();

    KThingPtr text;
    KPushButtonControlPtr speakButton;
    KLabelPopUpListControlPtr voiceList;
    KGraphicSliderControlPtr volumeSlider;
    KCheckBoxControlPtr waitBox;
    KCheckBoxControlPtr transparentBox;
    KCheckBoxControlPtr highlightBox;
    KStaticTextNativeControlPtr colorLabel;
    TumbalColorButtonControlPtr colorButton;
    KCheckBoxControlPtr useSpeechBox;
    KPushButtonControlPtr highlightEditorButton;
    KSoundHiliteMediaPtr narration;
    KAlphaImagePtr icon;
    bool wasTransparent = false;
    bool speechAvailable = false;
    KExtendedSpeechPtr preview;
};

K_DECLARE_PTR(TextDialogStandard, KDialogPtr);
