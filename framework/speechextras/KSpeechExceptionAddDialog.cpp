/*
 * Builds the form for one exception and carries its texts in and out through the dialog's
 * variables. The constructor lays out the controls and fills the voice list, runModal copies the
 * variables into the fields, and doControlAction handles the buttons while the dialog is open.
 * Only OK writes the fields back. Frame, voice and the centring flag are statics shared by all
 * instances, so how one dialog ends decides how the next one starts.
 */
#include "speechextras/KSpeechExceptionAddDialog.h"

#include "controls/KControlActionEvent.h"
#include "core/KVariable.h"
#include "kernel/KNativeOS.h"
#include "multimedia/KSpeechSupport.h"
#include "multimedia/KVoiceNames.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "ui/KScreenFit.h"

#include <vector>

K_DEFINE_CLASS(KSpeechExceptionAddDialog)

namespace {

constexpr int16_t kFieldLabelWidth = 80;
constexpr int16_t kVoiceLabelWidth = 50;

KString translate(const char* English) { return KSpeechExtrasLibrary::translate(KString(English)); }

// The acting control may be a part nested inside the member, so descendants count as the member
// itself.
template <class P> bool from(const KControlActionEvent& E, const P& Control)
{
    if (!E.hasControl() || !Control.hasObject())
        return false;
    const KControl& acting = E.getControl();
    return &acting == Control.getObjectPointer() || Control->containsDescendant(acting);
}

KString variableText(const KDialog& D, const char* Name)
{
    KVariablePtr value;
    return D.getVariable(KString(Name), value) ? value->getString() : KString();
}

// An existing variable gets the new text set into it; only a missing one is made.
void storeVariable(KDialog& D, const char* Name, const KString& Text)
{
    KVariablePtr value;
    if (D.getVariable(KString(Name), value)) {
        value->setString(Text);
        return;
    }
    KVariablePtr made(new KVariable(Text));
    D.setVariable(KString(Name), *made);
}

}

KGraphicRectangle& KSpeechExceptionAddDialog::rememberedFrame()
{
    static KGraphicRectangle frame(130, 150, 350, 130);
    return frame;
}

namespace {

// The run's first dialog opens centred; later ones where the last closed.
bool placedBefore = false;

}

KString& KSpeechExceptionAddDialog::rememberedVoice()
{
    static KString voice;
    return voice;
}

KSpeechExceptionAddDialog::KSpeechExceptionAddDialog()
{
    setFrameRectangle(rememberedFrame());
    // The flag has to be read before the next line sets it: the first dialog passes true here,
    // later ones false.
    KScreenFit::placeDialog(*this, !placedBefore);
    placedBefore = true;
    setTitle(translate("Add Exception"));

    const int32_t platformCode = knsGetPlatform();
    // Rows start at 10, 45 and 80, so a platform whose standard height exceeds 35 would make them
    // overlap.
    auto field = [&](KLabelEditTextControlPtr& Member, const char* Label, int16_t Y) {
        Member.setObject(*new KLabelEditTextControl());
        Member->setLabelWidth(kFieldLabelWidth);
        Member->setLabel(translate(Label));
        Member->setFrame(KGraphicRectangle(10, Y, 330, Member->getStandardSize(platformCode).getHeight()));
        addControl(*Member);
    };
    field(writtenAsField, "Written As:", 10);
    field(spokenAsField, "Spoken As:", 45);

    testButton.setObject(*new KPushButtonControl());
    testButton->setTitle(translate("Test"));
    testButton->setFrame(KGraphicRectangle(10, 80, 80, testButton->getStandardSize(platformCode).getHeight()));
    addControl(*testButton);

    voiceList.setObject(*new KLabelPopUpListControl());
    voiceList->setLabel(translate("Voice:"));
    voiceList->setLabelWidth(kVoiceLabelWidth);
    std::vector<KString> names;
    KString defaultVoice;
    if (KSpeechSupport::hasSpeechSupport()) {
        KSpeechSupport& support = KSpeechSupport::getSpeechSupport();
        for (int32_t i = 0; i < support.voices.getSize(); ++i)
            names.push_back(support.getVoiceAt(static_cast<int16_t>(i)));
        defaultVoice = support.getDefaultVoice();
    }
    // Without speech support, or with no voices, the list stays empty and the exception can still
    // be edited. runModal and rememberVoice count the items before they touch the selection for
    // this reason.
    if (names.empty()) {
        voiceList->disable();
        testButton->disable();
    } else {
        for (const KString& name : names)
            voiceList->appendItem(KVoiceNames::getShownName(name));
        voiceList->selectItem(KVoiceNames::getShownName(defaultVoice));
    }
    voiceList->setFrame(KGraphicRectangle(100, 80, 240, voiceList->getStandardSize(platformCode).getHeight()));
    addControl(*voiceList);

    testSpeech.setObject(*new KSpeech());
    adjustSize();
}

KSpeechExceptionAddDialog::~KSpeechExceptionAddDialog()
{
    // Covers a dialog destroyed without passing through leave while a test is still speaking.
    if (testSpeech.hasObject())
        testSpeech->stopSpeaking();
}

int32_t KSpeechExceptionAddDialog::runModal(OpenMode Mode)
{
    writtenAsField->setText(variableText(*this, "Word"));
    spokenAsField->setText(variableText(*this, "Exception"));
    long index = 0;
    // A remembered voice that is not in the list leaves the selection alone, which at first is the
    // default voice chosen by the constructor.
    if (voiceList->getNumberOfItems() > 0 && voiceList->findItem(KVoiceNames::getShownName(rememberedVoice()), index))
        voiceList->selectItem(index);
    return KDialog::runModal(Mode);
}

void KSpeechExceptionAddDialog::rememberVoice()
{
    // The list holds shown names, so the selected one is turned back into the voice's own name. An
    // empty list keeps the voice remembered earlier.
    if (voiceList->getNumberOfItems() > 0)
        rememberedVoice() = KVoiceNames::getVoiceOfShownName(voiceList->getSelectedItem());
}

void KSpeechExceptionAddDialog::leave()
{
    rememberedFrame() = getFrameRectangle();
    testSpeech->stopSpeaking();
}

// OK and Cancel return false once their work is done, passing the action on to the caller; true
// marks an action fully dealt with here.
bool KSpeechExceptionAddDialog::doControlAction(KControlActionEvent& E)
{
    if (E.getType() != KInteractiveElement::PressEnded)
        return false;
    if (hasOKButton() && E.hasControl() && &E.getControl() == &getOKButton()) {
        const KString written = writtenAsField->getText();
        // KSpeechExceptionHandler cuts text into words at ' ', so a written form such as "New
        // York" would be looked up as "New" and "York" and never be found. The check comes before
        // any storing, so a refusal leaves both variables as they were.
        for (int32_t i = 0; i < written.getLength(); ++i)
            if (written.getText()[i] == ' ') {
                knsAlert(translate("No blanks allowed!"),
                    translate("Spaces are not allowed in the \"Written As:\" field, please remove any spaces before "
                              "trying again."));
                return true;
            }
        storeVariable(*this, "Word", written);
        storeVariable(*this, "Exception", spokenAsField->getText());
        leave();
        rememberVoice();
        return false;
    }
    // Cancel stores nothing and does not remember the voice, though a voice tried with Test has
    // been remembered already.
    if (hasCancelButton() && E.hasControl() && &E.getControl() == &getCancelButton()) {
        leave();
        return false;
    }
    if (from(E, writtenAsField))
        return true;
    if (from(E, testButton)) {
        // A test still speaking is cut off first, so pressing again starts over with the text and
        // voice as they are now.
        testSpeech->stopSpeaking();
        rememberVoice();
        testSpeech->speak(KVoiceNames::getVoiceOfShownName(voiceList->getSelectedItem()), spokenAsField->getText());
        return true;
    }
    return false;
}
