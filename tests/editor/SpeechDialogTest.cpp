#include "ElementDialogFixture.h"
#include "TestSpeech.h"

#include "app/dialogs/SpeechDialog.h"
#include "app/setup/BuiltInTranslations.h"
#include "app/tape/Stroke.h"
#include "app/tape/TumbalSpeech.h"
#include "kernel/KKeyboardManager.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KSpeechSupport.h"
#include "multimedia/win32/SpeechAPI5.h"
#include "platform/Input.h"
#include "platform/NativeValueControls.h"
#include "speechextras/KSpeechExceptionHandler.h"
#include "support/StoredBytes.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace elementtest;

namespace {

const std::vector<std::pair<std::string, std::string>> kVoices
    = { { "Zeta", "English (Great Britain)" }, { "Alpha", "English (America)" } };
const std::vector<std::pair<std::string, std::string>> kNoVoices;

// The speech editor as the user reaches it: a new element through the
// Items menu, the current one through Edit > Modify, the dialog then driven
// by the layer's clicks and keys. Speech, when asked for, runs on two test
// voices over espeak-ng with one pronunciation exception in the shared data.
class SpeechDialogTest : public ElementDialogFixture {
protected:
    void SetUp() override
    {
        useFolder("speechdialog");
        speechData.enter(folder);
        MenuFixture::SetUp();
        SpeechDialog::rememberedFrame().forget();
        std::filesystem::create_directories(folder / "project");
        makeProject((folder / "project").string());
    }
    void releaseSupports() override { TestSpeech::close(); }
    void TearDown() override
    {
        ElementDialogFixture::TearDown();
        speechData.leave();
    }

public:
    static void useSpeech(const Voices& List = kVoices) { TestSpeech::open(List, KSpeechSupport::SpeechAPI5); }
    // Typed over what the field holds; nothing typed deletes it.
    static void type(SpeechDialog& D, const std::string& Ascii)
    {
        ElementDialogFixture::type(D.getTextField().getEditControl(), Ascii);
    }
    static SpeechDialog& insertSpeech() { return opened<SpeechDialog>(toolbox(), ItemsMenu::SpeechID); }
    static bool listed(SpeechDialog& D)
    {
        return KApplication::getApplication()->getIdleTasks().has(static_cast<KThing&>(D));
    }
    static int alertsSaying(const MessageBoxAnswerer& Boxes, const std::string& Text)
    {
        int n = 0;
        for (const auto& box : Boxes.boxes())
            n += box.text == Text;
        return n;
    }

    TestSpeech speechData;
};

struct Values {
    std::string text, voice;
    double volume;
    bool wait;
};

void give(TumbalSpeech& S, const Values& V)
{
    S.setText(KString(V.text.c_str()));
    S.setVoice(KString(V.voice.c_str()));
    S.setVolume(V.volume);
    S.setWaitUntilFinished(V.wait);
}

Values valuesOf(const TumbalSpeech& S)
{
    return { text(S.getText()), text(S.getVoice()), S.getVolume(), S.getWaitUntilFinished() };
}

void expectValues(const Values& Got, const Values& Wanted)
{
    EXPECT_EQ(Got.text, Wanted.text);
    EXPECT_EQ(Got.voice, Wanted.voice);
    EXPECT_DOUBLE_EQ(Got.volume, Wanted.volume);
    EXPECT_EQ(Got.wait, Wanted.wait);
}

using Act = std::function<void(SpeechDialog&)>;

}

// What the controls show at open and what OK stores, for a new speech and
// for one already in the tape: leading spaces go and trailing ones stay, a
// voice not installed gives way to the last used one, the volume shows as
// hundredths truncated and goes back as the slider's value.
TEST_F(SpeechDialogTest, OKStoresTheControlsForANewAndAnExistingSpeech)
{
    useSpeech();
    struct Case {
        const char* what;
        bool existing;
        Values before; // an existing element's
        long slider;   // shown at open
        const char* voiceShown;
        Act act;
        Values stored;
    } cases[] = {
        { "new, text typed with spaces around it", false, {}, 100, "Zeta",
            [](SpeechDialog& D) { type(D, "  Hello there  "); }, { "Hello there  ", "Zeta", 1.0, true } },
        { "new, the other voice, quietest, no waiting", false, {}, 100, "Zeta",
            [](SpeechDialog& D) {
                type(D, "Hi");
                choose(D.getVoiceList(), 1);
                key(D.getVolumeSlider().getSlider(), platform::VK_HOME);
                click(D.getWaitBox());
            },
            { "Hi", "Alpha", 0.01, false } },
        { "existing, untouched", true, { "Good morning", "Alpha", 0.29, false }, 29, "Alpha", nullptr,
            { "Good morning", "Alpha", 0.29, false } },
        // 0.57 x 100 falls just under 57 in binary.
        { "existing, a volume just under a step, one step down", true, { "Go", "Zeta", 0.57, true }, 57, "Zeta",
            [](SpeechDialog& D) { key(D.getVolumeSlider().getSlider(), platform::VK_LEFT); },
            { "Go", "Zeta", 0.56, true } },
        { "existing, a voice not installed", true, { "Go", "Nobody", 1.0, true }, 100, "Zeta", nullptr,
            { "Go", "Zeta", 1.0, true } },
        // Only the space is taken off the start.
        { "existing, a tab after the spaces stays", true, { "  \tGo", "Alpha", 0.5, true }, 50, "Alpha", nullptr,
            { "\tGo", "Alpha", 0.5, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app().setLastUsedVoice(KString("Zeta"));
        TumbalSpeechPtr old(new TumbalSpeech());
        if (c.existing)
            give(*old, c.before);
        twoStrokes(true, c.existing ? old.getObjectPointer() : nullptr);
        MessageBoxAnswerer boxes;
        SpeechDialog& dialog = c.existing ? modify<SpeechDialog>() : insertSpeech();
        EXPECT_EQ(dialog.isEditing(), c.existing);
        TumbalSpeechPtr speech;
        ASSERT_TRUE(dialog.getSpeech(speech));
        if (c.existing) {
            EXPECT_EQ(speech.getObjectPointer(), old.getObjectPointer());
        }
        EXPECT_EQ(text(dialog.getTextField().getText()), text(speech->getText()));
        EXPECT_EQ(dialog.getVolumeSlider().getValue(), c.slider);
        EXPECT_EQ(text(dialog.getVoiceList().getSelectedItem()), c.voiceShown);
        EXPECT_EQ(dialog.getWaitBox().isSelected(), c.existing ? c.before.wait : true);
        EXPECT_TRUE(dialog.getSpeakButton().isEnabled());
        if (c.act)
            c.act(dialog);
        click(dialog.getOKButton());
        EXPECT_EQ(front<SpeechDialog>(), nullptr);
        expectValues(valuesOf(*speech), c.stored);
        EXPECT_EQ(text(app().getLastUsedVoice()), c.stored.voice);
        // A new speech enters once, at the position; an edited one stays.
        ASSERT_EQ(story().getSize(), 3);
        EXPECT_EQ(&story().getTapeObjectAt(1), speech.getObjectPointer());
        EXPECT_EQ(story().getPosition(), 2);
        EXPECT_TRUE(story().hasFlag(Tape::kModified));
        EXPECT_TRUE(boxes.boxes().empty());
    }
}

// The engine names its voices in English; a French reader sees them in
// French, and the element keeps the engine's name of the voice chosen.
TEST_F(SpeechDialogTest, VoicesShowInTheInterfaceLanguageAndAreStoredByTheEnginesName)
{
    useSpeech({ { "English (America, New York City)", "English (America)" },
        { "French (Belgium)", "French (Belgium)" } });
    // The fixture's localiser holds the kernel's rows only.
    addVoiceNameTranslations(app().getLocalizer());
    struct Case {
        const char* language;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        { "Fran\xE7" "ais", "Anglais (\xC9tats-Unis, New York)", "Fran\xE7" "ais (Belgique)" },
        { "Deutsch", "Englisch (USA, New York)", "Franz\xF6sisch (Belgien)" },
        { "Italiano", "Inglese (Stati Uniti, New York)", "Francese (Belgio)" },
        { "English", "English (America, New York City)", "French (Belgium)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        app().getLocalizer().setLanguage(KString(c.language));
        app().setLastUsedVoice(KString("English (America, New York City)"));
        twoStrokes(true, nullptr);
        MessageBoxAnswerer boxes;
        SpeechDialog& dialog = insertSpeech();
        KPopUpListControl& list = dialog.getVoiceList().getListControl();
        ASSERT_EQ(list.getNumberOfItems(), 2);
        EXPECT_EQ(text(dialog.getVoiceList().getSelectedItem()), c.first);
        choose(dialog.getVoiceList(), 2);
        EXPECT_EQ(text(dialog.getVoiceList().getSelectedItem()), c.second);
        type(dialog, "Bonjour");
        TumbalSpeechPtr speech;
        ASSERT_TRUE(dialog.getSpeech(speech));
        click(dialog.getOKButton());
        EXPECT_EQ(text(speech->getVoice()), "French (Belgium)");
        EXPECT_EQ(text(app().getLastUsedVoice()), "French (Belgium)");
        // An element holding the voice shows it by its name in the language.
        TumbalSpeechPtr stored(new TumbalSpeech());
        give(*stored, { "Salut", "French (Belgium)", 1.0, true });
        twoStrokes(true, stored.getObjectPointer());
        SpeechDialog& again = modify<SpeechDialog>();
        EXPECT_EQ(text(again.getVoiceList().getSelectedItem()), c.second);
        click(again.getCancelButton());
    }
    app().getLocalizer().setLanguage(KString("English"));
}

// No text, or only spaces: OK says so and the dialog stays, the spaces
// gone from the field, the element and the tape as they were; text then
// typed is taken.
TEST_F(SpeechDialogTest, OKWithoutTextIsRefusedAndTheDialogStaysOpen)
{
    useSpeech();
    struct Case {
        const char* what;
        bool existing;
        const char* typed; // null: the field as opened
    } cases[] = {
        { "new, the field emptied", false, "" },
        { "new, three spaces", false, "   " },
        { "existing, cleared to spaces", true, "  " },
        { "existing, stored as spaces", true, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TumbalSpeechPtr old(new TumbalSpeech());
        give(*old, { "   ", "Alpha", 0.4, true });
        if (c.existing && c.typed)
            old->setText(KString("Before"));
        twoStrokes(true, c.existing ? old.getObjectPointer() : nullptr);
        MessageBoxAnswerer boxes;
        SpeechDialog& dialog = c.existing ? modify<SpeechDialog>() : insertSpeech();
        TumbalSpeechPtr speech;
        ASSERT_TRUE(dialog.getSpeech(speech));
        const Values before = valuesOf(*speech);
        if (c.typed)
            type(dialog, c.typed);
        key(dialog.getVolumeSlider().getSlider(), platform::VK_HOME);
        click(dialog.getWaitBox());
        click(dialog.getOKButton());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, "Tessuma");
        EXPECT_EQ(boxes.boxes()[0].text, "Please Specify Some Text.");
        ASSERT_EQ(front<SpeechDialog>(), &dialog);
        EXPECT_EQ(text(dialog.getTextField().getText()), "");
        expectValues(valuesOf(*speech), before);
        EXPECT_EQ(story().getSize(), c.existing ? 3 : 2);
        EXPECT_FALSE(story().hasFlag(Tape::kModified));
        // Still usable: text typed, and OK takes it with the other controls.
        type(dialog, "Now");
        click(dialog.getOKButton());
        EXPECT_EQ(front<SpeechDialog>(), nullptr);
        EXPECT_EQ(text(speech->getText()), "Now");
        EXPECT_DOUBLE_EQ(speech->getVolume(), 0.01);
        EXPECT_FALSE(speech->getWaitUntilFinished());
        EXPECT_EQ(story().getSize(), 3);
    }
}

// Cancel and the close box leave the element and the tape as they were,
// whatever was changed; a new speech is not inserted.
TEST_F(SpeechDialogTest, CancelOrTheCloseBoxChangesNothing)
{
    useSpeech();
    for (bool existing : { false, true }) {
        for (bool byCloseBox : { false, true }) {
            SCOPED_TRACE(std::string(byCloseBox ? "close box" : "Cancel") + (existing ? ", edited" : ", new"));
            TumbalSpeechPtr old(new TumbalSpeech());
            give(*old, { "Kept", "Zeta", 0.7, true });
            twoStrokes(true, existing ? old.getObjectPointer() : nullptr);
            SpeechDialog& dialog = existing ? modify<SpeechDialog>() : insertSpeech();
            TumbalSpeechPtr speech;
            ASSERT_TRUE(dialog.getSpeech(speech));
            const std::string textBefore = text(speech->getText());
            const double volumeBefore = speech->getVolume();
            type(dialog, "Changed");
            choose(dialog.getVoiceList(), 1);
            key(dialog.getVolumeSlider().getSlider(), platform::VK_HOME);
            click(dialog.getWaitBox());
            SpeechDialogPtr held(dialog);
            if (byCloseBox)
                closeBox(dialog);
            else
                click(dialog.getCancelButton());
            EXPECT_EQ(front<SpeechDialog>(), nullptr);
            EXPECT_EQ(text(speech->getText()), textBefore);
            EXPECT_DOUBLE_EQ(speech->getVolume(), volumeBefore);
            EXPECT_TRUE(speech->getWaitUntilFinished());
            EXPECT_EQ(story().getSize(), existing ? 3 : 2);
            EXPECT_FALSE(story().hasFlag(Tape::kModified));
            // Closed, the dialog let go of its element.
            EXPECT_FALSE(held->hasSpeech());
        }
    }
}

TEST_F(SpeechDialogTest, ThePlainOpenRefusesAndTheControlsStandInTheirPlaces)
{
    SpeechDialogPtr dialog(new SpeechDialog());
    ASSERT_NO_FATAL_FAILURE(expectPlainOpenRefused(*dialog, "SpeechDialog::open()", "Please Use SpeechDialog::open(const TumbalSpeech&)!"));

    EXPECT_EQ(text(dialog->getTitle()), "Speech");
    EXPECT_EQ(text(dialog->getVoiceList().getLabel()), "Voice:");
    EXPECT_EQ(text(dialog->getTextField().getLabel()), "Text:");
    const KGraphicRectangle voice = dialog->getVoiceList().getFrame();
    const KGraphicRectangle field = dialog->getTextField().getFrame();
    const KGraphicRectangle slider = dialog->getVolumeSlider().getFrame();
    const KGraphicRectangle speak = dialog->getSpeakButton().getFrame();
    const KGraphicRectangle wait = dialog->getWaitBox().getFrame();
    const auto bottom = [](const KGraphicRectangle& R) { return int16_t(R.getY() + R.getHeight() + 14); };
    EXPECT_EQ(voice, KGraphicRectangle(16, 16, 300, voice.getHeight()));
    EXPECT_EQ(field, KGraphicRectangle(16, bottom(voice), 300, field.getHeight()));
    EXPECT_EQ(slider, KGraphicRectangle(16, bottom(field), 300, slider.getHeight()));
    EXPECT_EQ(speak.getX(), slider.getX() + slider.getWidth() + 14);
    EXPECT_EQ(speak.getY(), slider.getY() + (slider.getHeight() - speak.getHeight()) / 2);
    EXPECT_EQ(wait, KGraphicRectangle(16, bottom(slider), 200, wait.getHeight()));
    EXPECT_EQ(dialog->getVolumeSlider().getMinimum(), 1);
    EXPECT_EQ(dialog->getVolumeSlider().getMaximum(), 100);
    EXPECT_EQ(dialog->getIcon().getSize(), KGraphicSize(48, 48));
}

// "Speak" reads the field's text, its leading spaces taken off, through the
// pronunciation exceptions, in the chosen voice; while it speaks the voice
// and the text are locked and the volume follows the slider. Each way out
// stops it and takes the dialog out of the idle tasks.
TEST_F(SpeechDialogTest, SpeakReadsTheTextThroughTheExceptionsAndEveryWayOutStopsIt)
{
    useSpeech();
    struct Way {
        const char* name;
        void (*leave)(SpeechDialog&);
        bool closes;
    } ways[] = {
        { "Speak again", [](SpeechDialog& D) { click(D.getSpeakButton()); }, false },
        { "Cancel", [](SpeechDialog& D) { click(D.getCancelButton()); }, true },
        { "OK", [](SpeechDialog& D) { click(D.getOKButton()); }, true },
        { "the close box", [](SpeechDialog& D) { closeBox(D); }, true },
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        twoStrokes(true);
        SpeechDialog& D = insertSpeech();
        ASSERT_TRUE(D.isSpeechAvailable());
        EXPECT_FALSE(listed(D));
        SpeechDialogPtr hold(D);
        KExtendedSpeechPtr voice(D.getPreview());
        type(D, "  USA one two three four five six seven eight nine ten");
        choose(D.getVoiceList(), 1);
        EXPECT_EQ(text(voice->getInnerSpeech().getVoice()), "Alpha");
        key(D.getVolumeSlider().getSlider(), platform::VK_HOME);
        click(D.getSpeakButton());
        ASSERT_TRUE(voice->isPlaying());
        EXPECT_TRUE(D.isSpeaking());
        EXPECT_EQ(text(D.getTextField().getText()), "USA one two three four five six seven eight nine ten");
        EXPECT_EQ(text(voice->getText()), "USA one two three four five six seven eight nine ten");
        EXPECT_EQ(text(voice->getInnerSpeech().getText()).rfind("United States Of America one two", 0), 0u)
            << text(voice->getInnerSpeech().getText());
        EXPECT_EQ(text(voice->getInnerSpeech().getVoice()), "Alpha");
        EXPECT_DOUBLE_EQ(voice->getInnerSpeech().getVolume(), 0.01);
        EXPECT_EQ(text(D.getSpeakButton().getTitle()), "Stop");
        EXPECT_FALSE(D.getVoiceList().isEnabled());
        EXPECT_FALSE(D.getTextField().isEnabled());
        EXPECT_TRUE(listed(D));
        // Louder while it speaks.
        key(D.getVolumeSlider().getSlider(), platform::VK_END);
        EXPECT_DOUBLE_EQ(voice->getInnerSpeech().getVolume(), 1.0);
        ASSERT_TRUE(voice->isPlaying());
        w.leave(D);
        EXPECT_FALSE(voice->isPlaying());
        EXPECT_FALSE(listed(D));
        EXPECT_EQ(front<SpeechDialog>() == nullptr, w.closes);
        if (!w.closes) {
            EXPECT_EQ(text(D.getSpeakButton().getTitle()), "Speak");
            EXPECT_TRUE(D.getVoiceList().isEnabled());
            EXPECT_TRUE(D.getTextField().isEnabled());
            click(D.getCancelButton());
        }
    }
}

TEST_F(SpeechDialogTest, APreviewThatEndsByItselfUnlocksTheDialog)
{
    useSpeech();
    twoStrokes(true);
    SpeechDialog& D = insertSpeech();
    type(D, "Hi");
    click(D.getSpeakButton());
    ASSERT_TRUE(listed(D));
    // Waited for, not timed: the loop runs until the dialog leaves the idle
    // tasks, with a generous deadline against a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (listed(D) && std::chrono::steady_clock::now() < deadline)
        KApplication::getApplication()->waitAndPollEvents();
    EXPECT_FALSE(listed(D));
    EXPECT_FALSE(D.isSpeaking());
    EXPECT_EQ(text(D.getSpeakButton().getTitle()), "Speak");
    EXPECT_TRUE(D.getVoiceList().isEnabled());
    EXPECT_TRUE(D.getTextField().isEnabled());
    EXPECT_EQ(front<SpeechDialog>(), &D);
}

// The user's own speed applies to the preview unless it is the normal 50 %
// or was never set; off, the preview keeps its speed.
TEST_F(SpeechDialogTest, ThePreviewSpeaksAtTheUsersOwnSpeed)
{
    useSpeech();
    struct Case {
        bool custom;
        int16_t percent;
        bool own; // the user's speed applies
    } cases[] = {
        { true, 70, true },
        { true, 30, true },
        { true, 50, false },
        { true, -1, false },
        { false, 70, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + (c.custom ? " custom" : " not custom"));
        app().setCustomSpeechSpeed(c.custom);
        app().setSpeechSpeed(c.percent);
        twoStrokes(true);
        SpeechDialog& D = insertSpeech();
        KExtendedSpeechPtr voice(D.getPreview());
        const double before = voice->getInnerSpeech().getStoredSpeed();
        type(D, "Hello there");
        click(D.getSpeakButton());
        EXPECT_DOUBLE_EQ(voice->getInnerSpeech().getStoredSpeed(), c.own ? c.percent / 100.0 : before);
        click(D.getCancelButton());
    }
}

namespace {

// With no voice to speak with, the first opening says so once for the run;
// "Speak" does nothing, the list shows "Fred" and OK still writes.
void noSpeechIsToldOnce(SpeechDialogTest& T)
{
    MessageBoxAnswerer boxes;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        T.twoStrokes(true);
        SpeechDialog& D = T.insertSpeech();
        EXPECT_FALSE(D.isSpeechAvailable());
        EXPECT_FALSE(D.getSpeakButton().isEnabled());
        ASSERT_EQ(D.getVoiceList().getNumberOfItems(), 1);
        EXPECT_EQ(text(D.getVoiceList().getSelectedItem()), "Fred");
        SpeechDialogTest::type(D, "Silent");
        D.getSpeakButton().enable();
        SpeechDialogTest::click(D.getSpeakButton());
        EXPECT_FALSE(D.isSpeaking());
        EXPECT_FALSE(SpeechDialogTest::listed(D));
        D.getSpeakButton().disable();
        TumbalSpeechPtr speech;
        ASSERT_TRUE(D.getSpeech(speech));
        SpeechDialogTest::click(D.getOKButton());
        EXPECT_EQ(text(speech->getText()), "Silent");
        EXPECT_EQ(text(speech->getVoice()), "Fred");
        EXPECT_EQ(SpeechDialogTest::story().getSize(), 3);
    }
    EXPECT_EQ(SpeechDialogTest::alertsSaying(boxes, "No Speech Synthesis is installed!"), 1);
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

}

TEST_F(SpeechDialogTest, NoSpeechEngineIsToldOnceAndOKStillWrites)
{
    // The program's media and exceptions, without the speech support.
    KSpeechExceptionHandler::createSpeechExceptionHandler();
    KMediaManager::createMediaManager();
    noSpeechIsToldOnce(*this);
}

TEST_F(SpeechDialogTest, AnEngineWithoutVoicesIsNoSpeechEither)
{
    useSpeech(kNoVoices);
    ASSERT_NE(KSpeechSupport::getSpeechSupport().openEngines, 0u);
    noSpeechIsToldOnce(*this);
}
