/*
 * Runs a modal settings dialog for the speed of the speaking voice, with a spoken test. Values
 * come in as named variables, live in the controls and speechSpeed while it is open, and go back
 * under the same names when OK is pressed. The standard speed is a value of its own that the
 * slider shows as its middle, so both directions between slider and speechSpeed convert it. A test
 * locks the other controls and makes the dialog an idle task, which notices when the speech ends.
 * The speech object lasts from opening to closing.
 */
#include "app/dialogs/AdvancedPrefsDialog.h"

#include "controls/KControlActionEvent.h"
#include "core/KVariable.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "kernel/KPreferences.h"
#include "multimedia/KSpeechSupport.h"
#include "multimedia/KVoiceNames.h"

#include <algorithm>
#include <vector>

K_DEFINE_CLASS(AdvancedPrefsDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kWidth = 300;
constexpr int16_t kGap = 14;
constexpr uint16_t kLabelWidth = 45;
constexpr int16_t kTryWidth = 120;
constexpr int32_t kBelowLeftAligned = 9;
constexpr long kPageSize = 10;
// One tick of the test's watch.
constexpr int32_t kTestTickMs = 20;


// The voice the programs keep as last used: both read it from the shared
// preferences, and before any choice it is the engine's default voice.
KString lastUsedVoice()
{
    KPreferences preferences;
    preferences.load("MainPreferences");
    KString voice = preferences.getString("LastUsedVoice");
    // The engine is asked only when nothing is stored. Without speech support the result stays
    // empty.
    if (voice.isEmpty() && KSpeechSupport::hasSpeechSupport())
        voice = KSpeechSupport::getSpeechSupport().getDefaultVoice();
    return voice;
}

// The variable is taken to exist and the cast is unchecked, so whoever opens the dialog has to set
// those that loadVariables reads this way.
KVariable& variableOf(const KDialog& D, const char* Name)
{
    return static_cast<KVariable&>(D.getVariable(KString(Name)));
}

// An action may come from a part inside a compound control, so descendants count as the control
// itself.
bool isControl(const KControl& Acting, const KControlPtr& C)
{
    return C.hasObject()
        && (&Acting == C.getObjectPointer() || static_cast<KControl&>(C.getObject()).containsDescendant(Acting));
}

}

// One record shared by all dialogs of this class while the program runs. The constructor and
// loadVariables place the dialog by it, and close brings it up to date.
ApplicationDialogFrame& AdvancedPrefsDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

// Without the tick, or at either value that stands for the standard speed, the text says default.
// The ends 0 and 100 have words of their own; another value, say 30, is shown as 30%.
KString AdvancedPrefsDialog::speedText(bool Custom, int16_t Speed)
{
    if (!Custom || Speed == kMiddle || Speed == kStandardSpeed)
        return ApplicationDialogFrame::text("Voice Speed: default speed");
    if (Speed == 0)
        return ApplicationDialogFrame::text("Voice Speed: min");
    if (Speed == 100)
        return ApplicationDialogFrame::text("Voice Speed: max");
    KString number;
    number.setLong(Speed);
    return ApplicationDialogFrame::label("Voice Speed") + " " + number + "%";
}

// Builds the controls from top to bottom. Each one is placed against the one before it, so a
// control needs its size and place before the next can follow; moving one in the order means
// changing its neighbour's anchor too.
AdvancedPrefsDialog::AdvancedPrefsDialog()
{
    setTitle(ApplicationDialogFrame::text("Advanced Features"));

    customSpeedBox.setObject(*new KCheckBoxControl());
    customSpeedBox->setFrame(
        KGraphicRectangle(kMargin, kMargin, kWidth, ApplicationDialogFrame::standardHeight(*customSpeedBox)));
    customSpeedBox->deselect();
    customSpeedBox->setTitle(ApplicationDialogFrame::text("Modify Standard Voice Speed"));
    addControl(*customSpeedBox);

    speedLabel.setObject(*new KStaticTextNativeControl());
    speedLabel->setFrame(KGraphicRectangle(0, 0, kWidth, ApplicationDialogFrame::standardHeight(*speedLabel)));
    addControl(*speedLabel);
    speedLabel->placeRelativeTo(*customSpeedBox, kBelowLeftAligned, kGap);

    speedSlider.setObject(*new KGraphicSliderControl(10100, 10102, 10101, 10103));
    speedSlider->setMinimum(0);
    speedSlider->setMaximum(100);
    // The slider shows the middle while speechSpeed holds kStandardSpeed; both stand for the same
    // speed.
    speedSlider->setValue(kMiddle);
    speedSlider->setPageSize(kPageSize);
    speedSlider->setFrame(KGraphicRectangle(0, 0, kWidth, ApplicationDialogFrame::standardHeight(*speedSlider)));
    speedSlider->placeRelativeTo(*speedLabel, kBelowLeftAligned, kGap);
    speechSpeed = kStandardSpeed;
    addControl(*speedSlider);

    // Never shown: it only carries its value from loading to OK.
    duplicatedActorsBox.setObject(*new KCheckBoxControl());

    textField.setObject(*new KLabelEditTextControl());
    // The standard size supplies the height; its width is replaced on the next line.
    textField->setSize(textField->getStandardSize(knsGetPlatform()));
    textField->setWidth(kWidth);
    textField->setLabelWidth(kLabelWidth);
    textField->placeRelativeTo(*speedSlider, kBelowLeftAligned, kGap);
    textField->setLabel(ApplicationDialogFrame::label("Text"));
    textField->setText(ApplicationDialogFrame::text("Hello, I'm talking to you!"));
    addControl(*textField);

    voiceList.setObject(*new KLabelPopUpListControl());
    voiceList->setLabelWidth(kLabelWidth);
    voiceList->setFrame(KGraphicRectangle(0, 0, kWidth, ApplicationDialogFrame::standardHeight(*voiceList)));
    // The list holds the shown names, not the voices' own, so startTest turns the chosen one back
    // with getVoiceOfShownName.
    for (const KString& name : ApplicationDialogFrame::installedVoiceNames())
        voiceList->appendItem(KVoiceNames::getShownName(name));
    // Has to follow the loop, since an item must be in the list before it can be selected.
    voiceList->selectItem(KVoiceNames::getShownName(lastUsedVoice()));
    voiceList->setLabel(ApplicationDialogFrame::label("Voice"));
    voiceList->placeRelativeTo(*textField, kBelowLeftAligned, kGap);
    addControl(*voiceList);

    tryButton.setObject(*new KPushButtonControl());
    tryButton->setTitle(ApplicationDialogFrame::text("Try Speed"));
    tryButton->setSize(tryButton->getStandardSize(knsGetPlatform()));
    tryButton->setWidth(kTryWidth);
    tryButton->placeRelativeTo(*voiceList, kBelowLeftAligned, kGap);
    addControl(*tryButton);

    rememberedFrame().placeAtConstruction(*this);
}

// Listed as an idle task the dialog is held, so it is never destroyed
// while a test is watched.
AdvancedPrefsDialog::~AdvancedPrefsDialog()
{
    if (testSpeech.hasObject())
        testSpeech->stop();
}

// Gives false and an empty Out before the dialog is opened and after it is closed, because the
// speech exists only in between.
bool AdvancedPrefsDialog::getTestSpeech(KExtendedSpeechPtr& Out) const
{
    Out.releaseObject();
    if (!testSpeech.hasObject())
        return false;
    Out.setObject(testSpeech.getObject());
    return true;
}

// Fills the controls from the variables, then runs the dialog and returns what runModal gives, so
// the caller gets control back only when the dialog is done.
int32_t AdvancedPrefsDialog::loadVariables()
{
    // Keeps the dialog alive until runModal has returned, even if closing drops the other
    // references to it.
    KDialogPtr self(*this);
    customSpeedBox->select(variableOf(*this, "CustomSpeechSpeed").getBool());
    speechSpeed = variableOf(*this, "SpeechSpeed").getShort();
    // Without the tick the stored speed does not count and gives way to the standard one.
    if (!customSpeedBox->isSelected()) {
        speechSpeed = kStandardSpeed;
        speedSlider->disable();
    }
    speedSlider->setValue(speechSpeed == kStandardSpeed ? kMiddle : speechSpeed);
    updateSpeedLabel();
    duplicatedActorsBox->select(variableOf(*this, "AllowDuplicatedActors").getBool());
    // The voice chosen last in this run, which the stored settings learn
    // only when they are saved.
    KVariablePtr voice;
    if (getVariable(KString("LastUsedVoice"), voice) && !voice->getString().isEmpty())
        voiceList->selectItem(voice->getString());
    rememberedFrame().applyAtOpen(*this);
    // Made anew at each opening, because close releases it. startTest uses it without a check of
    // its own.
    testSpeech.setObject(*new KExtendedSpeech());
    return runModal(OpenAndShow);
}

void AdvancedPrefsDialog::updateSpeedLabel()
{
    speedLabel->setText(speedText(customSpeedBox->isSelected(), speechSpeed));
}

// Locks everything but the try button, which now reads Stop, so that text, voice and speed stay as
// they are while spoken and OK cannot be pressed in the middle of a test.
void AdvancedPrefsDialog::startTest()
{
    tryButton->setTitle(ApplicationDialogFrame::text("Stop"));
    textField->disable();
    speedSlider->disable();
    voiceList->disable();
    if (hasOKButton())
        getOKButton().disable();
    customSpeedBox->disable();
    if (hasCancelButton())
        getCancelButton().disable();

    KExtendedSpeech& speech = testSpeech.getObject();
    speech.setVolume(1.0);
    KString& text = textField->getText();
    int32_t blanks = 0;
    // Leading blanks are cut from the field itself, so the user sees the text that is spoken: two
    // blanks before Hi make blanks 2, and the field then holds just Hi.
    while (blanks < text.getLength() && text.getText()[blanks] == ' ')
        ++blanks;
    if (blanks > 0)
        textField->setText(KString(text.getText() + blanks));
    speech.setText(textField->getText());
    speech.setVoice(KVoiceNames::getVoiceOfShownName(voiceList->getSelectedItem()));
    // The slider's percentage becomes a fraction, so 80 is passed on as 0.8. The values for the
    // standard speed are no percentages to pass on and take the other branch.
    if (customSpeedBox->isSelected() && speechSpeed != kStandardSpeed && speechSpeed != kMiddle)
        speech.setSpeed(speechSpeed / 100.0);
    else
        speech.setSpeed(speech.getSpeed());
    speech.play();
    testPlaying = true;
    if (KApplication* application = KApplication::getApplication())
        application->addBoundedIdleTask(*this, *this);
}

// Undoes the locks of startTest, whether the speech ran out, Stop was pressed or the dialog is
// closing.
void AdvancedPrefsDialog::endTest()
{
    if (tryButton.hasObject()) {
        tryButton->setTitle(ApplicationDialogFrame::text("Try Speed"));
        textField->enable();
        voiceList->enable();
        if (hasOKButton())
            getOKButton().enable();
        if (hasCancelButton())
            getCancelButton().enable();
        customSpeedBox->enable();
        // The slider comes back only with the box ticked, as before the test; otherwise it would
        // offer a speed that is not in use.
        speedSlider->enable(customSpeedBox->isSelected());
    }
    testPlaying = false;
    if (KApplication* application = KApplication::getApplication())
        application->removeIdleTask(*this);
}

// Keeps the wait between idle calls to 20 ms at most, so the controls unlock soon after the speech
// ends.
int32_t AdvancedPrefsDialog::getIdleWaitLimit() const { return kTestTickMs; }

// The end of the speech is found by asking again and again. testPlaying keeps a call outside a
// test from ending one that never began.
void AdvancedPrefsDialog::idle()
{
    if (testSpeech.hasObject() && !testSpeech->isPlaying() && testPlaying)
        endTest();
}

// The speed is stored even with the box unticked; the next loadVariables disregards it because
// CustomSpeechSpeed is false. The voice picked for the test is not among the results.
void AdvancedPrefsDialog::storeResults()
{
    KVariablePtr speed(new KVariable(speechSpeed));
    KVariablePtr custom(new KVariable(customSpeedBox->isSelected()));
    KVariablePtr duplicated(new KVariable(duplicatedActorsBox->isSelected()));
    setNamedObject(KString("SpeechSpeed"), *speed);
    setNamedObject(KString("CustomSpeechSpeed"), *custom);
    setNamedObject(KString("AllowDuplicatedActors"), *duplicated);
}

bool AdvancedPrefsDialog::doControlAction(KControlActionEvent& E)
{
    KControlPtr held;
    if (!E.getControl(held))
        return false;
    const KControl& acting = held.getObject();
    if (hasOKButton() && &acting == &getOKButton()) {
        // Other events of the button store nothing, so a press that has only begun leaves the
        // variables as they were.
        if (E.getType() == KInteractiveElement::PressEnded)
            storeResults();
        return false;
    }
    if (isControl(acting, speedSlider)) {
        const long value = speedSlider->getValue();
        // The reverse of the step in loadVariables: the slider's middle turns back into the
        // standard speed.
        speechSpeed = value == kMiddle ? kStandardSpeed : static_cast<int16_t>(value);
        updateSpeedLabel();
    } else if (isControl(acting, customSpeedBox)) {
        // The speed chosen before comes back with the box ticked again.
        speedSlider->enable(customSpeedBox->isSelected());
        updateSpeedLabel();
    } else if (isControl(acting, tryButton)) {
        // One button both starts and stops. Stopping unlocks the controls at once instead of
        // waiting for idle to notice.
        if (testPlaying) {
            testSpeech->stop();
            endTest();
        } else if (testSpeech.hasObject()) {
            startTest();
        }
    }
    return false;
}

void AdvancedPrefsDialog::close()
{
    // Also by the close box: a test still speaking stops, and the dialog
    // leaves the idle tasks before its speech goes.
    KDialogPtr self(*this);
    if (testPlaying) {
        if (testSpeech.hasObject())
            testSpeech->stop();
        endTest();
    }
    // Taken before the base class closes the dialog, while it still has its place on the screen.
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
    testSpeech.releaseObject();
}
