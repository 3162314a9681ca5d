/*
 * Replaces the voice of many tape elements in one step and lets the user hear the new voice first.
 * The constructor fills one popup with the voices the tape uses and the other with the installed
 * ones; both hold shown names, which are turned back into voices before use. doControlAction
 * routes the presses: the test button switches between startTest and stopTest, and idle ends the
 * test when the sentence is over. OK runs overwrite, which passes the choices to TumbalActions.
 * The testing flag and the place among the idle tasks change together, so both belong in startTest
 * and stopTest.
 */
#include "app/dialogs/SetVoiceSpecial.h"

#include "app/dialogs/SpeechDialog.h"
#include "app/document/TumbalActions.h"
#include "app/document/TumbalProject.h"
#include "app/editor/TumbalApplication.h"
#include "app/tape/Tape.h"
#include "app/tape/TapeObject.h"
#include "app/tape/TumbalSpeech.h"
#include "app/tape/TumbalText.h"
#include "controls/KControlActionEvent.h"
#include "kernel/KApplication.h"
#include "kernel/KCursorManager.h"
#include "kernel/KNativeOS.h"
#include "multimedia/KVoiceNames.h"
#include "ui/KWindowEvent.h"

#include <algorithm>

K_DEFINE_CLASS(SetVoiceSpecial)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kGap = 14;
constexpr int32_t kRightCentred = 4;
constexpr int32_t kBelowLeftAligned = 9;
constexpr int16_t kWidth = 300;
// Wide enough for "Current Voice:" in the desktop's dialog font.
constexpr uint16_t kLabelWidth = 90;
constexpr int16_t kIconSize = 48;
constexpr int16_t kIconRight = 64;
constexpr int16_t kIconTop = 16;
constexpr int32_t kWaitCursor = 1;
// One tick of the test sentence's watch.
constexpr int32_t kTestTickMs = 20;

// Null when there is no application or it is of another class, so callers test the result before
// using it.
TumbalApplication* tumbalApplication() { return dynamic_cast<TumbalApplication*>(KApplication::getApplication()); }

// An action counts for C when it comes from C itself or from a control nested inside it, as can
// happen with a labelled popup. An empty pointer matches nothing.
bool actedOn(const KControl& Acting, const KControlPtr& C)
{
    return C.hasObject()
        && (&Acting == C.getObjectPointer() || static_cast<KControl&>(C.getObject()).containsDescendant(Acting));
}

// The frame gives only the size here; placeRelativeTo then sets the position under Below, which
// must therefore have its own frame already. The caller puts the returned box into its holder.
KCheckBoxControl* newBox(const char* Key, bool Checked, const KControl& Below)
{
    auto* box = new KCheckBoxControl();
    box->setTitle(ApplicationDialogFrame::text(Key));
    box->select(Checked);
    box->setFrame(KGraphicRectangle(0, 0, kWidth, ApplicationDialogFrame::standardHeight(*box)));
    box->placeRelativeTo(Below, kBelowLeftAligned, kGap);
    return box;
}

KLabelPopUpListControl* newPopup(const char* Key, const KControl& Below)
{
    auto* popup = new KLabelPopUpListControl();
    popup->setLabel(ApplicationDialogFrame::label(Key));
    popup->setLabelWidth(kLabelWidth);
    popup->setFrame(KGraphicRectangle(0, 0, kWidth, ApplicationDialogFrame::standardHeight(*popup)));
    popup->placeRelativeTo(Below, kBelowLeftAligned, kGap);
    return popup;
}

}

// One frame serves every dialog of this class during the run, so what close stores is there when
// the next dialog is built and opened.
ApplicationDialogFrame& SetVoiceSpecial::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

std::vector<KString> SetVoiceSpecial::voicesInUse(const Tape& T)
{
    std::vector<KString> voices;
    for (int32_t i = 0; i < T.getSize(); ++i) {
        const TapeObject& element = T.getTapeObjectAt(i);
        // Points at the element's own string, so nothing is copied until a voice turns out to be
        // new to the list.
        const KString* voice = nullptr;
        if (element.getType() == TapeObject::kSpeech) {
            if (const auto* speech = dynamic_cast<const TumbalSpeech*>(&element))
                voice = &speech->getVoice();
        } else if (element.getType() == TapeObject::kText) {
            // A text has a voice even when it is not spoken; such a voice is not in use and is
            // left out.
            if (const auto* text = dynamic_cast<const TumbalText*>(&element); text && text->getUseSpeech())
                voice = &text->getVoice();
        }
        // The search through the list keeps the order of first use: elements with the voices A, B,
        // A give A, B.
        if (voice && std::find(voices.begin(), voices.end(), *voice) == voices.end())
            voices.push_back(*voice);
    }
    return voices;
}

SetVoiceSpecial::SetVoiceSpecial()
{
    setTitle(ApplicationDialogFrame::text("Set Voice Special"));

    headline.setObject(*new KStaticTextNativeControl());
    headline->setText(ApplicationDialogFrame::text("Overwrite Globally All Voice Elements"));
    headline->setFrame(KGraphicRectangle(kMargin, kMargin, kWidth, ApplicationDialogFrame::standardHeight(*headline)));
    addControl(*headline);

    // From here each control is placed against one made before it, so the order of these blocks is
    // also the order of the layout.
    speechBox.setObject(*newBox("Apply to all speech elements", true, *headline));
    addControl(*speechBox);
    textBox.setObject(*newBox("Apply to all text elements", true, *speechBox));
    addControl(*textBox);
    specificVoiceBox.setObject(*newBox("Overwrite One Specific Voice Only", false, *textBox));
    addControl(*specificVoiceBox);

    // Without a current project nothing is in use.
    currentVoicePopup.setObject(*newPopup("Current Voice", *specificVoiceBox));
    // Disabled to match the unticked box above it; doControlAction enables it together with that
    // box.
    currentVoicePopup->disable();
    if (const TumbalApplication* application = tumbalApplication();
        application && application->hasProject() && application->getProject().hasTape())
        for (const KString& voice : voicesInUse(application->getProject().getTape()))
            currentVoicePopup->appendItem(KVoiceNames::getShownName(voice));
    addControl(*currentVoicePopup);

    newVoicePopup.setObject(*newPopup("New Voice", *currentVoicePopup));
    for (const KString& name : ApplicationDialogFrame::installedVoiceNames())
        newVoicePopup->appendItem(KVoiceNames::getShownName(name));
    // The list holds shown names, so the last used voice has to be translated before it can be
    // found there.
    if (const TumbalApplication* application = tumbalApplication())
        newVoicePopup->selectItem(KVoiceNames::getShownName(application->getLastUsedVoice()));
    addControl(*newVoicePopup);

    testTextField.setObject(*new KLabelEditTextControl());
    testTextField->setLabel(ApplicationDialogFrame::label("Test Text"));
    testTextField->setLabelWidth(kLabelWidth);
    testTextField->setFrame(KGraphicRectangle(0, 0, kWidth, ApplicationDialogFrame::standardHeight(*testTextField)));
    testTextField->placeRelativeTo(*newVoicePopup, kBelowLeftAligned, kGap);
    testTextField->setText(ApplicationDialogFrame::text("Hello, I'm talking to you!"));
    addControl(*testTextField);

    testButton.setObject(*new KPushButtonControl());
    testButton->setTitle(ApplicationDialogFrame::text("Test"));
    testButton->setSize(testButton->getStandardSize(knsGetPlatform()));
    testButton->placeRelativeTo(*testTextField, kRightCentred, kGap);
    addControl(*testButton);

    testSpeech.setObject(*new KExtendedSpeech());

    rememberedFrame().placeAtConstruction(*this);

    voiceIcon.setObject(*ApplicationDialogFrame::newIcon(kIconNumber, kIconMaskNumber));
    setButtonTitle(OKButton, ApplicationDialogFrame::text("Overwrite!"));

    // The answer is kept for the life of the dialog: it sets the test button here and guards the
    // speech calls in doControlAction.
    speechAvailable = SpeechDialog::speechUsable();
    if (!speechAvailable)
        if (TumbalApplication* application = tumbalApplication())
            application->alertNoSpeech();
    testButton->enable(speechAvailable);
}

// Listed as an idle task the dialog is held, so it is never destroyed while
// a test is watched.
SetVoiceSpecial::~SetVoiceSpecial()
{
    // close has already released the speech in the usual course, hence the check.
    if (testSpeech.hasObject())
        testSpeech->stop();
}

void SetVoiceSpecial::open(OpenMode Mode)
{
    rememberedFrame().applyAtOpen(*this);
    KDialog::open(Mode);
}

// Speaks the test sentence and starts the watch that idle carries on. The voice popup and the text
// field stay locked until stopTest, so they keep showing what is being spoken.
void SetVoiceSpecial::startTest()
{
    KExtendedSpeech& speech = testSpeech.getObject();
    speech.setVolume(1.0);
    KString text = testTextField->getText();
    // The empty check comes first, so the first character is read only when there is one. The
    // trimmed text goes back into the field so that field and speech agree.
    if (!text.isEmpty() && text.getText()[0] == ' ') {
        text.trimLeading(' ');
        testTextField->setText(text);
    }
    speech.setText(text);
    speech.setVoice(KVoiceNames::getVoiceOfShownName(newVoicePopup->getSelectedItem()));
    TumbalSpeech::applySpeedRule(speech);
    speech.play();
    // Set before the watch begins, because idle returns at once while this is false.
    testing = true;
    testButton->setTitle(ApplicationDialogFrame::text("Stop"));
    newVoicePopup->disable();
    testTextField->disable();
    // The dialog is passed twice: as the task to call and as the bound that getIdleWaitLimit
    // answers for.
    if (KApplication* app = KApplication::getApplication())
        app->addBoundedIdleTask(*this, *this);
}

// Out of the idle tasks at once: a stopped test has nothing left to watch.
void SetVoiceSpecial::stopTest()
{
    // May run without a test, as on OK, Cancel and close. The pointers are checked because close
    // releases the controls, and stopping twice leaves the same state.
    if (testSpeech.hasObject())
        testSpeech->stop();
    testing = false;
    if (testButton.hasObject())
        testButton->setTitle(ApplicationDialogFrame::text("Test"));
    if (newVoicePopup.hasObject())
        newVoicePopup->enable();
    if (testTextField.hasObject())
        testTextField->enable();
    if (KApplication* app = KApplication::getApplication())
        app->removeIdleTask(*this);
}

int32_t SetVoiceSpecial::getIdleWaitLimit() const { return kTestTickMs; }

// Ends the test once the speech has stopped playing, which restores the button title and unlocks
// the fields without a press.
void SetVoiceSpecial::idle()
{
    if (!testing || (testSpeech.hasObject() && testSpeech->isPlaying()))
        return;
    stopTest();
}

// Stops a running test first, then collects the choices and has the command library replace the
// voices under a wait cursor. Without the command library only the test is stopped.
void SetVoiceSpecial::overwrite()
{
    stopTest();
    if (!TumbalActions::existsTumbalActions())
        return;
    // The list shows the voices in use by their shown names.
    std::vector<KString> inUse;
    if (const TumbalApplication* application = tumbalApplication();
        application && application->hasProject() && application->getProject().hasTape())
        inUse = voicesInUse(application->getProject().getTape());
    const KString current = KVoiceNames::getVoiceOfShownName(currentVoicePopup->getSelectedItem(), inUse);
    // Push and pop must pair up: the flag remembers that a push was made, and the manager is
    // looked for again afterwards in case it went away during the replacement.
    const bool cursor = KCursorManager::hasCursorManager();
    if (cursor) {
        KCursorManager::getCursorManager().pushCursor();
        KCursorManager::getCursorManager().setCursor(kWaitCursor);
    }
    TumbalActions::getTumbalActions().replaceVoices(speechBox->isSelected(), textBox->isSelected(),
        specificVoiceBox->isSelected(), current, KVoiceNames::getVoiceOfShownName(newVoicePopup->getSelectedItem()));
    if (cursor && KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().popCursor();
}

bool SetVoiceSpecial::doUpdate(KWindowEvent& E)
{
    // The icon is not a control, so it has to be drawn on each update. Starting 64 from the right
    // edge with a width of 48, it leaves 16 free beside it.
    if (voiceIcon.hasObject())
        voiceIcon->draw(*this,
            KGraphicRectangle(static_cast<int16_t>(getFrameRectangle().getWidth() - kIconRight), kIconTop,
                kIconSize, kIconSize));
    return KDialog::doUpdate(E);
}

// True means the action is finished here. OK and Cancel return false after their own work, which
// leaves the dialog's usual handling to follow.
bool SetVoiceSpecial::doControlAction(KControlActionEvent& E)
{
    KControlPtr held;
    if (!E.getControl(held))
        return false;
    const KControl& acting = held.getObject();
    if (hasOKButton() && &acting == &getOKButton()) {
        overwrite();
        return false;
    }
    if (actedOn(acting, specificVoiceBox)) {
        currentVoicePopup->enable(specificVoiceBox->isSelected());
        return true;
    }
    if (actedOn(acting, newVoicePopup)) {
        // Keeps the speech object in step with the popup; startTest sets the voice again before it
        // plays.
        if (speechAvailable)
            testSpeech->setVoice(KVoiceNames::getVoiceOfShownName(newVoicePopup->getSelectedItem()));
        return true;
    }
    if (actedOn(acting, testButton)) {
        if (!speechAvailable)
            return true;
        if (testing)
            stopTest();
        else
            startTest();
        return true;
    }
    // Whether speech works or not: the replacement needs none.
    if (actedOn(acting, speechBox) || actedOn(acting, textBox)) {
        // With both kinds unticked nothing would be replaced, so OK is disabled until one is
        // ticked again.
        if (hasOKButton())
            getOKButton().enable(speechBox->isSelected() || textBox->isSelected());
        return true;
    }
    if (hasCancelButton() && &acting == &getCancelButton()) {
        stopTest();
        return false;
    }
    return true;
}

void SetVoiceSpecial::close()
{
    // Also by the close box, which neither OK nor Cancel saw.
    KDialogPtr self(*this);
    // Has to come before the releases below, since it resets the controls. It also takes the
    // dialog off the idle tasks, and self holds the dialog to the end of this method when that
    // reference goes.
    stopTest();
    newVoicePopup.releaseObject();
    testTextField.releaseObject();
    testButton.releaseObject();
    testSpeech.releaseObject();
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}
