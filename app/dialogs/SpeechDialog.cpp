/*
 * Runs the dialog that edits one speech element, from filling its controls to handing the result
 * over. Opening copies the element's values into the controls through readSpeech, and OK goes
 * through accept, which writes them back with writeSpeech and reports to ApplicationDialogFrame.
 * startPreview and stopPreview form a pair: they switch the speaking flag, the button title, the
 * locked controls and the idle registration together, while idle watches for the end of the
 * speech. close releases several controls, so whatever needs them must run before it.
 */
#include "app/dialogs/SpeechDialog.h"

#include "app/dialogs/TextDialogStandard.h"
#include "app/editor/TumbalApplication.h"
#include "controls/KControlActionEvent.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "multimedia/KSpeechSupport.h"
#include "multimedia/KVoiceNames.h"
#include "ui/KWindowEvent.h"

K_DEFINE_CLASS(SpeechDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kGap = 14;
constexpr int32_t kRightCentred = 4;
constexpr int32_t kBelowLeftAligned = 9;
constexpr int16_t kFieldWidth = 300;
constexpr int16_t kIconSize = 48;
// Measured from the dialog's right edge to the icon's left edge: with a 48 wide icon, 16 stay
// free. In a dialog 400 wide the icon runs from 336 to 384.
constexpr int16_t kIconRight = 64;
constexpr int16_t kIconTop = 16;
// One tick of the preview's watch.
constexpr int32_t kPreviewTickMs = 20;

// Null when there is no application or it is of another class, so callers test the result before
// using it.
TumbalApplication* tumbalApplication() { return dynamic_cast<TumbalApplication*>(KApplication::getApplication()); }

// Whether the acting control is C or one of its parts.
bool actedOn(const KControl& Acting, const KControlPtr& C)
{
    // The list and the slider are compound controls, so an action can come from an inner part and
    // not from the control itself.
    return C.hasObject()
        && (&Acting == C.getObjectPointer() || static_cast<KControl&>(C.getObject()).containsDescendant(Acting));
}

// The slider counts in hundredths: a value of 75 becomes a volume of 0.75.
double volumeOf(KGraphicSliderControl& Slider) { return static_cast<double>(Slider.getValue()) / 100.0; }

}

ApplicationDialogFrame& SpeechDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

bool SpeechDialog::speechUsable()
{
    // An engine that opened without a voice cannot say anything.
    if (!KSpeechSupport::hasSpeechSupport())
        return false;
    // Reached only when support exists. Both an open engine and at least one voice are required.
    const KSpeechSupport& support = KSpeechSupport::getSpeechSupport();
    return support.openEngines != 0 && support.voices.getSize() > 0;
}

SpeechDialog::SpeechDialog()
{
    setTitle(ApplicationDialogFrame::text("Speech"));

    voiceList.setObject(*new KLabelPopUpListControl());
    // The list holds shown names, not voice names. Selecting a voice therefore goes through
    // getShownName, and reading one back through getVoiceOfShownName.
    for (const KString& name : ApplicationDialogFrame::installedVoiceNames())
        voiceList->appendItem(KVoiceNames::getShownName(name));
    voiceList->setLabel(ApplicationDialogFrame::label("Voice"));
    voiceList->setLabelWidth(55);
    voiceList->setFrame(
        KGraphicRectangle(kMargin, kMargin, kFieldWidth, ApplicationDialogFrame::standardHeight(*voiceList)));
    // Only a default: readSpeech replaces it when the element's own voice is in the list.
    if (const TumbalApplication* application = tumbalApplication())
        voiceList->selectItem(KVoiceNames::getShownName(application->getLastUsedVoice()));
    addControl(*voiceList);

    textField.setObject(*new KLabelEditTextControl());
    textField->setLabel(ApplicationDialogFrame::label("Text"));
    textField->setLabelWidth(45);
    // Each control gets its size before it is placed, and is placed relative to one that already
    // has its position, so the order of these blocks matters.
    textField->setFrame(KGraphicRectangle(0, 0, kFieldWidth, ApplicationDialogFrame::standardHeight(*textField)));
    textField->placeRelativeTo(*voiceList, kBelowLeftAligned, kGap);
    addControl(*textField);

    volumeSlider.setObject(*ApplicationDialogFrame::newVolumeSlider(kFieldWidth));
    volumeSlider->placeRelativeTo(*textField, kBelowLeftAligned, kGap);
    addControl(*volumeSlider);

    speakButton.setObject(*new KPushButtonControl());
    speakButton->setTitle(ApplicationDialogFrame::text("Speak"));
    speakButton->setSize(speakButton->getStandardSize(knsGetPlatform()));
    speakButton->placeRelativeTo(*volumeSlider, kRightCentred, kGap);
    addControl(*speakButton);

    waitBox.setObject(*new KCheckBoxControl());
    waitBox->setTitle(ApplicationDialogFrame::text("Wait Until Finished"));
    waitBox->setFrame(KGraphicRectangle(0, 0, 200, ApplicationDialogFrame::standardHeight(*waitBox)));
    waitBox->placeRelativeTo(*volumeSlider, kBelowLeftAligned, kGap);
    addControl(*waitBox);

    preview.setObject(*new KExtendedSpeech());

    rememberedFrame().placeAtConstruction(*this);

    icon.setObject(*ApplicationDialogFrame::newIcon(kIconNumber, kIconMaskNumber));
}

// Listed as an idle task the dialog is held, so it is never destroyed while
// a preview is watched.
SpeechDialog::~SpeechDialog()
{
    // close has already released the preview, so this matters for a dialog that was built but not
    // closed.
    if (preview.hasObject())
        preview->stop();
}

void SpeechDialog::open(OpenMode)
{
    knsAlert("SpeechDialog::open()", "Please Use SpeechDialog::open(const TumbalSpeech&)!");
}

void SpeechDialog::setSpeech(TumbalSpeech& S) { element.setObject(S); }

void SpeechDialog::releaseSpeech() { element.releaseObject(); }

TumbalSpeech& SpeechDialog::getSpeech() const { return static_cast<TumbalSpeech&>(element.getObject()); }

bool SpeechDialog::getSpeech(TumbalSpeechPtr& Out) const
{
    // Emptied first, so that a false result leaves no earlier element in Out.
    Out.releaseObject();
    if (!element.hasObject())
        return false;
    Out.setObject(getSpeech());
    return true;
}

void SpeechDialog::openForEdit(TumbalSpeech& S)
{
    // Set before opening; accept then reports null instead of the element, which would otherwise
    // be handed over as a new one.
    editing = true;
    open(S);
}

void SpeechDialog::open(TumbalSpeech& S)
{
    // Keeps the dialog alive until this method returns, even if it is closed and let go by others
    // in the meantime.
    KDialogPtr self(*this);
    speechAvailable = speechUsable();
    // Missing speech does not prevent opening: the text and the other settings can still be
    // edited, only the preview is unavailable.
    if (!speechAvailable)
        if (TumbalApplication* application = tumbalApplication())
            application->alertNoSpeech();
    rememberedFrame().applyAtOpen(*this);
    setSpeech(S);
    // The controls are filled before the dialog is shown, so it appears with the element's values.
    readSpeech(S);
    KDialog::open(OpenAndShow);
    // close releases the speak button, so it may be touched only while the dialog is really open.
    if (!isOpen())
        return;
    speakButton->enable(speechAvailable);
}

void SpeechDialog::readSpeech(const TumbalSpeech& S)
{
    waitBox->select(S.getWaitUntilFinished());
    textField->setText(S.getText());
    // A voice not installed here leaves the last used one selected.
    long index = 0;
    if (voiceList->findItem(KVoiceNames::getShownName(S.getVoice()), index))
        voiceList->selectItem(index);
    volumeSlider->setValue(TextDialogStandard::sliderValueOf(S.getVolume()));
}

// The reverse of readSpeech. Besides filling the element it records the voice with the
// application, which is where the next dialog's constructor finds its default.
void SpeechDialog::writeSpeech(TumbalSpeech& S)
{
    S.setWaitUntilFinished(waitBox->isSelected());
    S.setVoice(KVoiceNames::getVoiceOfShownName(voiceList->getSelectedItem()));
    S.setText(textField->getText());
    if (TumbalApplication* application = tumbalApplication())
        application->setLastUsedVoice(KVoiceNames::getVoiceOfShownName(voiceList->getSelectedItem()));
    S.setVolume(volumeOf(*volumeSlider));
}

void SpeechDialog::trimLeadingSpaces()
{
    KString text = textField->getText();
    // The empty test must come first, as the first character is read right after it. A text "  Hi"
    // becomes "Hi", and one made only of spaces becomes empty, which accept then refuses.
    if (text.isEmpty() || text.getText()[0] != ' ')
        return;
    text.trimLeading(' ');
    textField->setText(text);
}

void SpeechDialog::startPreview()
{
    KExtendedSpeech& voice = preview.getObject();
    // The preview is set up from the controls, not from the element, so unsaved changes are heard.
    // All settings are made before play.
    voice.setVolume(volumeOf(*volumeSlider));
    trimLeadingSpaces();
    voice.setText(textField->getText());
    voice.setVoice(KVoiceNames::getVoiceOfShownName(voiceList->getSelectedItem()));
    // The story's own rule: it speaks as the element will.
    TumbalSpeech::applySpeedRule(voice);
    voice.play();
    speaking = true;
    speakButton->setTitle(ApplicationDialogFrame::text("Stop"));
    // Voice and text stay fixed while the preview speaks. The volume slider remains usable, and
    // doControlAction passes its changes on.
    voiceList->disable();
    textField->disable();
    if (KApplication* app = KApplication::getApplication())
        app->addBoundedIdleTask(*this, *this);
}

// Also as the dialog goes: the preview is silent and the dialog out of the
// idle tasks before its controls are let go.
void SpeechDialog::stopPreview()
{
    // May be called repeatedly and without a running preview: accept or Cancel calls it, then
    // close does so again. The hasObject tests let it run with controls that were already
    // released.
    if (preview.hasObject())
        preview->stop();
    speaking = false;
    if (speakButton.hasObject())
        speakButton->setTitle(ApplicationDialogFrame::text("Speak"));
    if (voiceList.hasObject())
        voiceList->enable();
    if (textField.hasObject())
        textField->enable();
    if (KApplication* app = KApplication::getApplication())
        app->removeIdleTask(*this);
}

// Limits the loop's wait to 20 ms while the dialog is an idle task, so the end of the speech is
// noticed soon even without input.
int32_t SpeechDialog::getIdleWaitLimit() const { return kPreviewTickMs; }

void SpeechDialog::idle()
{
    // Acts only on the change from speaking to finished: the flag is still set but the preview no
    // longer plays. stopPreview then clears the flag and ends these calls.
    if (!speaking || (preview.hasObject() && preview->isPlaying()))
        return;
    stopPreview();
}

bool SpeechDialog::doUpdate(KWindowEvent& E)
{
    if (icon.hasObject())
        icon->draw(*this,
            KGraphicRectangle(static_cast<int16_t>(getFrameRectangle().getWidth() - kIconRight), kIconTop,
                kIconSize, kIconSize));
    return KDialog::doUpdate(E);
}

// False when the text is empty: the dialog stays open, the element as it
// was.
bool SpeechDialog::accept()
{
    // Trimming comes before the empty test, so a text of spaces alone is refused too.
    trimLeadingSpaces();
    if (textField->getText().isEmpty()) {
        knsAlert(ApplicationDialogFrame::text("Tessuma"), ApplicationDialogFrame::text("Please Specify Some Text."));
        return false;
    }
    stopPreview();
    // Without an element there is nothing to write, yet OK still succeeds and the dialog may
    // close.
    if (!element.hasObject()) {
        ApplicationDialogFrame::elementAccepted(nullptr);
        return true;
    }
    TumbalSpeech& speech = getSpeech();
    writeSpeech(speech);
    // A new element is handed over for insertion; null says that nothing has to be inserted.
    ApplicationDialogFrame::elementAccepted(editing ? nullptr : &speech);
    return true;
}

bool SpeechDialog::doControlAction(KControlActionEvent& E)
{
    KControlPtr held;
    if (!E.getControl(held))
        return false;
    const KControl& acting = held.getObject();
    // True keeps the dialog open, so a refused accept is turned into true and a successful one
    // into false.
    if (hasOKButton() && &acting == &getOKButton())
        return !accept();
    if (hasCancelButton() && &acting == &getCancelButton()) {
        stopPreview();
        return false;
    }
    if (actedOn(acting, voiceList)) {
        if (speechAvailable)
            preview->setVoice(KVoiceNames::getVoiceOfShownName(voiceList->getSelectedItem()));
        return true;
    }
    // Applied at once, so a running preview changes its loudness while the user moves the slider.
    if (actedOn(acting, volumeSlider)) {
        if (speechAvailable)
            preview->setVolume(volumeOf(*volumeSlider));
        return true;
    }
    if (actedOn(acting, speakButton)) {
        if (!speechAvailable)
            return true;
        // One button serves both ways, and the flag decides whether a press starts or stops the
        // preview.
        if (speaking)
            stopPreview();
        else
            startPreview();
        return true;
    }
    // Other controls need no action here: the wait box, for example, is read only when writeSpeech
    // runs.
    return true;
}

void SpeechDialog::close()
{
    // Also by the close box, which neither OK nor Cancel saw.
    KDialogPtr self(*this);
    // Must precede the releases below, since it resets the button and unlocks the fields. It also
    // takes the dialog off the idle tasks, which is why self holds it.
    stopPreview();
    releaseSpeech();
    voiceList.releaseObject();
    textField.releaseObject();
    waitBox.releaseObject();
    speakButton.releaseObject();
    preview.releaseObject();
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}
