/*
 * Opens the text element's settings dialog through the tool palette's Modify button and clicks its
 * controls, then compares the dialog, the element and the tape with what the clicks should leave.
 * The fixture puts one text on the tape, and the tests set its fields before opening, since the
 * dialog takes its first state from them. The dialog is found again by a search of the window
 * list, so a null result stands for a closed dialog. Tests that need voices open the test speech
 * first; the others run without an engine. Teardown closes a dialog a test left open, then takes
 * the set-up down.
 */
#include "ElementDialogFixture.h"
#include "TestSpeech.h"

#include "app/dialogs/TextDialogStandard.h"
#include "app/tape/Tape.h"
#include "app/tape/TumbalText.h"
#include "controls/KControl.h"
#include "graphics/KTextBlock.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KSpeechSupport.h"
#include "multimedia/win32/SpeechAPI5.h"
#include "speechextras/KSpeechExceptionHandler.h"
#include "support/StoredBytes.h"
#include "ui/KWindowManager.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using namespace elementtest;

namespace {

// The first string of a pair is the name the tests give to setVoice and read back from the
// dialog's voice list.
const std::vector<std::pair<std::string, std::string>> kVoices
    = { { "Zeta", "English (Great Britain)" }, { "Alpha", "English (America)" } };

// A KString may hold a null pointer, from which a std::string must not be built; it reads as an
// empty text here.
std::string textOf(const KString& S) { return S.getText() ? S.getText() : ""; }

// The editor with a story of one text element at position 1 and the tool
// palette open; speech on test voices over espeak-ng when asked for.
class TextDialogTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = std::filesystem::temp_directory_path() / ("kelvaro-textdialog-" + std::to_string(::getpid()));
        // Entered before the window is made and left after it is gone, so the window's whole life
        // falls inside this folder.
        speechData.enter(root);
        MainWindowFixture::SetUp();
        element.setObject(*new TumbalText());
        element->setTextBlock(new KTextBlock(KString("Hello there")));
        tape().insertTapeObject(*element);
        // Modify works on the element at the tape's position; at 0 there is none, as the last test
        // shows.
        tape().setPosition(1);
        window().setWindowMode(TumbalWindow::StoryEditing);
        ToolPalette::createToolPalette();
        ToolPalette::getToolPalette().open(OpenAndShow);
        ToolPalette::getToolPalette().updateControls();
        pump();
    }
    // Undoes SetUp from the inside out: dialog, element, speech, window, then the data folder.
    void TearDown() override
    {
        // A failed ASSERT returns from the test at once and can leave the dialog open; it has to
        // go before the element it edits.
        if (TextDialogStandard* D = openDialog())
            D->close();
        element.releaseObject();
        pump();
        TestSpeech::close();
        MainWindowFixture::TearDown();
        speechData.leave();
        // With an error code remove_all reports a failure there instead of throwing, so a leftover
        // file cannot break the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // To be called before the dialog is opened. TearDown closes the speech again, also for tests
    // that did not call this.
    static void useSpeech() { TestSpeech::open(kVoices, 7); }

    // A click in the middle, the press let in before the release.
    static void click(KInteractiveElement& E) { ElementDialogFixture::clickMiddle(E, true); }

    // Through the tool palette's Modify, as the user opens it.
    TextDialogStandard& openThroughModify()
    {
        // The click returns with the dialog already open, so it can be looked up on the next line
        // without waiting.
        click(ToolPalette::getToolPalette().getModifyButton());
        TextDialogStandard* D = openDialog();
        if (!D)
            ADD_FAILURE() << "no text dialog opened";
        return *D;
    }
    // Gives the first text dialog that is open, passing over closed ones still in the list, or
    // null when there is none.
    static TextDialogStandard* openDialog()
    {
        const KBag& windows = KWindowManager::getWindowManager().getWindowList();
        for (int32_t i = 0; i < windows.getSize(); ++i)
            if (auto* D = dynamic_cast<TextDialogStandard*>(&windows.getAt(i)))
                if (D->isOpen())
                    return D;
        return nullptr;
    }
    // The dialog sits among the application's idle tasks while its preview speaks, which makes
    // this the sign of a running preview.
    static bool previewListed(TextDialogStandard& D)
    {
        return KApplication::getApplication()->getIdleTasks().has(static_cast<KThing&>(D));
    }

    TumbalTextPtr element;
    // Answers message boxes during the test and keeps them, so their texts can be counted
    // afterwards.
    MessageBoxAnswerer boxes;
    std::filesystem::path root;
    TestSpeech speechData;
};

// What a test gives the element before the dialog opens, in the order of the brace lists: speech,
// wait, highlight, transparent, volume.
struct Settings {
    bool useSpeech, wait, highlight, transparent;
    // A fraction, where 1.0 is 100 on the dialog's slider.
    double volume;
};

// Leaves voice, highlight colour and sound highlighting alone; tests that depend on those set them
// separately.
void give(TumbalText& T, const Settings& S)
{
    T.setUseSpeech(S.useSpeech);
    T.setWaitUntilFinished(S.wait);
    T.setHighlightText(S.highlight);
    T.setTransparentBackground(S.transparent);
    T.setVolume(S.volume);
}

TEST_F(TextDialogTest, ModifyOpensItOnTheTextWithItsSettingsAndTheirEnabling)
{
    useSpeech();
    struct Case {
        const char* name;
        Settings settings;
        // Whole hundredths, rounded and not cut off: as doubles 0.29 * 100 and 0.57 * 100 come out
        // just below 29 and 57, and truncation would show 28 and 56.
        long slider;
        // The enabling forms a chain: voice, volume, Speak and the wait box need speech on, the
        // highlight box needs waiting as well, and the colour needs the highlight box ticked on
        // top of both. In the second case highlight is ticked but waiting is off, so box and
        // colour are both disabled.
        bool voice, speak, waitEnabled, highlightEnabled, colourEnabled;
    } cases[] = {
        { "speech off", { false, true, true, false, 0.5 }, 50, false, false, false, false, false },
        { "speech, no waiting", { true, false, true, true, 1.0 }, 100, true, true, true, false, false },
        { "speech, waiting, highlight", { true, true, true, false, 0.29 }, 29, true, true, true, true, true },
        { "speech, waiting, no highlight", { true, true, false, false, 0.01 }, 1, true, true, true, true, false },
        { "a volume just under a step", { true, true, false, false, 0.57 }, 57, true, true, true, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        give(*element, c.settings);
        element->setHighlightColor(KColor(0x1200, 0x3400, 0x5600));
        // Set in the speech-off case too, where the list must still show the voice although it is
        // disabled.
        element->setVoice(KString("Zeta"));
        TextDialogStandard& D = openThroughModify();
        ASSERT_TRUE(D.hasText());
        // Compares addresses: the dialog refers to the element on the tape itself, not to a copy.
        EXPECT_EQ(&D.getText(), element.getObjectPointer());
        EXPECT_EQ(D.getUseSpeechBox().isSelected(), c.settings.useSpeech);
        EXPECT_EQ(D.getWaitBox().isSelected(), c.settings.wait);
        EXPECT_EQ(D.getHighlightBox().isSelected(), c.settings.highlight);
        EXPECT_EQ(D.getTransparentBox().isSelected(), c.settings.transparent);
        EXPECT_EQ(D.getVolumeSlider().getValue(), c.slider);
        EXPECT_EQ(D.getColorButton().getColor(), KColor(0x1200, 0x3400, 0x5600));
        EXPECT_EQ(textOf(D.getVoiceList().getSelectedItem()), "Zeta");
        EXPECT_EQ(D.getVoiceList().isEnabled(), c.voice);
        EXPECT_EQ(D.getVolumeSlider().isEnabled(), c.speak);
        EXPECT_EQ(D.getSpeakButton().isEnabled(), c.speak);
        EXPECT_EQ(D.getWaitBox().isEnabled(), c.waitEnabled);
        EXPECT_EQ(D.getHighlightBox().isEnabled(), c.highlightEnabled);
        EXPECT_EQ(D.getColorLabel().isEnabled(), c.colourEnabled);
        EXPECT_EQ(D.getColorButton().isEnabled(), c.colourEnabled);
        // Nothing on the page moves while it is open.
        EXPECT_TRUE(window().getSpriteSystem().getSpriteSystem().isPaused());
        // Closes the dialog before the next case changes the element, so the next Modify opens it
        // afresh on the new settings.
        click(D.getCancelButton());
        EXPECT_EQ(openDialog(), nullptr);
        EXPECT_FALSE(window().getSpriteSystem().getSpriteSystem().isPaused());
    }
}

TEST_F(TextDialogTest, OKWritesTheControlsAndLeavesTheSoundHighlightingAsItWas)
{
    useSpeech();
    give(*element, { true, true, false, false, 0.29 });
    element->setVoice(KString("Alpha"));
    // The dialog's clicks below do not touch the sound highlighting, so OK must leave both the
    // switch and the file standing.
    element->setUseSoundHighlight(true);
    KPath sound;
    sound.setFromNativeString(KString("/tmp/reading.wav"));
    element->setHighlightSoundFile(KFileReference(sound));
    ASSERT_TRUE(element->hasHighlightSoundFile());
    // Cleared after the set-up, so that the flag found at the end can come from the dialog's OK
    // alone.
    tape().clearFlag(Tape::kModified);

    TextDialogStandard& D = openThroughModify();
    // Speech and waiting are already on, so this one tick completes the chain that enables the
    // colour button.
    click(D.getHighlightBox());
    // Highlighting on, the colour button takes a plain click: its menu's
    // cell 20 is picked.
    ASSERT_TRUE(D.getColorButton().isEnabled());
    KColor wanted;
    ASSERT_TRUE(KColorMenu::tableColor(1, 20, wanted));
    // Stands in for the user's pick and must be in place before the click that brings up the menu.
    // It is taken out again right after, so no later menu gets answered by it.
    platform::setPopupMenuAnswerer([](platform::MenuHandle menu) { return platform::getMenuEntry(menu, 20).id; });
    click(D.getColorButton());
    platform::setPopupMenuAnswerer({});
    click(D.getTransparentBox());
    click(D.getOKButton());
    EXPECT_EQ(openDialog(), nullptr);

    EXPECT_TRUE(element->getUseSpeech());
    EXPECT_TRUE(element->getWaitUntilFinished());
    EXPECT_TRUE(element->getHighlightText());
    EXPECT_TRUE(element->isTransparentBackground());
    EXPECT_EQ(element->getHighlightColor(), wanted);
    EXPECT_EQ(textOf(element->getVoice()), "Alpha");
    // Shown as 29, written back as 0.29.
    EXPECT_DOUBLE_EQ(element->getVolume(), 0.29);
    EXPECT_TRUE(element->getUseSoundHighlight());
    EXPECT_TRUE(element->hasHighlightSoundFile());
    // OK also hands the chosen voice on to the application as the last one used.
    EXPECT_EQ(textOf(app().getLastUsedVoice()), "Alpha");
    EXPECT_TRUE(tape().hasFlag(Tape::kModified));
}

TEST_F(TextDialogTest, SpeechSwitchedOffIsWrittenAsOffAndCancelChangesNothing)
{
    give(*element, { true, true, true, false, 0.8 });
    {
        TextDialogStandard& D = openThroughModify();
        // Without an engine the box still switches, after the one alert.
        click(D.getUseSpeechBox());
        // Starting from on, the three clicks go off, on, off, so just the second one switches
        // speech on.
        click(D.getUseSpeechBox());
        click(D.getUseSpeechBox());
        EXPECT_FALSE(D.getUseSpeechBox().isSelected());
        EXPECT_FALSE(D.getWaitBox().isEnabled());
        EXPECT_FALSE(D.getHighlightBox().isEnabled());
        // Counted by text, so another kind of box shown meanwhile would not disturb the count.
        int alerts = 0;
        for (const auto& box : boxes.boxes())
            alerts += box.text == "No Speech Synthesis is installed!";
        EXPECT_EQ(alerts, 1);
        click(D.getCancelButton());
    }
    // The three clicks ended at off, yet Cancel drops them and the element keeps speech on.
    EXPECT_TRUE(element->getUseSpeech());
    EXPECT_DOUBLE_EQ(element->getVolume(), 0.8);

    TextDialogStandard& D = openThroughModify();
    click(D.getUseSpeechBox());
    click(D.getOKButton());
    EXPECT_FALSE(element->getUseSpeech());
    // Disabled boxes deliver their last state.
    EXPECT_TRUE(element->getWaitUntilFinished());
    EXPECT_TRUE(element->getHighlightText());
}

TEST_F(TextDialogTest, SpeakReadsTheTextAndEveryWayOutStopsIt)
{
    useSpeech();
    give(*element, { true, true, false, false, 1.0 });
    element->setVoice(KString("Zeta"));
    // Written as the user wrote it, spoken as the exceptions say.
    element->setTextBlock(new KTextBlock(KString("USA one two three four five six seven eight nine ten")));
    // One way to end a preview. The lambdas capture nothing, which lets them convert to plain
    // function pointers; closes tells whether the dialog must be gone afterwards.
    struct Way {
        const char* name;
        void (*leave)(TextDialogStandard&);
        bool closes;
    } ways[] = {
        { "Speak again", [](TextDialogStandard& D) { click(D.getSpeakButton()); }, false },
        { "Cancel", [](TextDialogStandard& D) { click(D.getCancelButton()); }, true },
        { "OK", [](TextDialogStandard& D) { click(D.getOKButton()); }, true },
        { "the close box",
            [](TextDialogStandard& D) {
                platform::sendMessage(D.getNativeWindow(), platform::WM_CLOSE, 0, 0);
                pump();
            },
            true },
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        TextDialogStandard& D = openThroughModify();
        ASSERT_TRUE(D.isSpeechAvailable());
        // Keeps the dialog object alive after the ways that close it, because the checks below
        // still read it.
        KDialogPtr hold(D);
        // Held separately for the same reason, so that isPlaying can be asked after the dialog has
        // closed.
        KExtendedSpeechPtr voice(D.getPreview());
        click(D.getSpeakButton());
        ASSERT_TRUE(voice->isPlaying());
        EXPECT_EQ(textOf(voice->getText()), "USA one two three four five six seven eight nine ten");
        // The outer speech keeps the text as written while the inner one gets the expanded form.
        // Searching backwards from position 0 matches at the very start or not at all.
        EXPECT_EQ(textOf(voice->getInnerSpeech().getText()).rfind("United States Of America one two", 0), 0u)
            << textOf(voice->getInnerSpeech().getText());
        EXPECT_EQ(textOf(D.getSpeakButton().getTitle()), "Stop");
        EXPECT_TRUE(previewListed(D));
        w.leave(D);
        EXPECT_FALSE(voice->isPlaying());
        EXPECT_FALSE(previewListed(D));
        EXPECT_EQ(openDialog() == nullptr, w.closes);
        // Speak pressed again ends the preview but not the dialog, so this case closes it before
        // the next one begins.
        if (!w.closes) {
            EXPECT_EQ(textOf(D.getSpeakButton().getTitle()), "Speak");
            click(D.getCancelButton());
        }
    }
}

TEST_F(TextDialogTest, APreviewThatEndsByItselfGivesSpeakBackItsTitle)
{
    useSpeech();
    element->setUseSpeech(true);
    element->setTextBlock(new KTextBlock(KString("Hi")));
    TextDialogStandard& D = openThroughModify();
    click(D.getSpeakButton());
    // Without this check a preview that did not start would skip the loop below and pass as one
    // that had ended.
    ASSERT_TRUE(previewListed(D));
    // Waited for, not timed: the loop runs until the dialog leaves the
    // idle tasks, with a generous deadline against a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (previewListed(D) && std::chrono::steady_clock::now() < deadline) {
        KApplication::getApplication()->waitAndPollEvents();
    }
    // Tells a finished preview from a loop that ran into its deadline.
    EXPECT_FALSE(previewListed(D));
    EXPECT_EQ(textOf(D.getSpeakButton().getTitle()), "Speak");
    EXPECT_TRUE(openDialog() != nullptr);
}

TEST_F(TextDialogTest, ModifyAtTheStartOpensNothing)
{
    // Nothing lies before the position at the start, so there is no element to edit.
    tape().setPosition(0);
    click(ToolPalette::getToolPalette().getModifyButton());
    EXPECT_EQ(openDialog(), nullptr);
    // The same through the tape itself, as the Edit menu calls it.
    tape().editCurrentTapeObject();
    EXPECT_EQ(openDialog(), nullptr);
}

}
