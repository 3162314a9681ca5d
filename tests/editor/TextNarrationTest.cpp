// A text element timed to a recorded narration through its settings: the
// sound highlight editor opened from the text dialog on the project's
// "Media" folder, its Quit, the dialog's OK, and the story reading the text
// from the recording with the highlights following the markers.
#include "ElementDialogFixture.h"

#include "app/dialogs/TextDialogStandard.h"
#include "app/tape/TumbalText.h"
#include "core/KVariable.h"
#include "graphics/KTextBlock.h"
#include "kernel/KTimer.h"
#include "multimedia/KMediaFeedbackEvent.h"
#include "multimedia/KMediaFileKinds.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KSoundSupport.h"
#include "multimedia/WaveBytes.h"
#include "speechextras/KSoundHiliteEditorDialog.h"
#include "speechextras/KSoundHiliteMarker.h"
#include "support/DialogAnswerer.h"
#include "support/MessageBoxAnswerer.h"
#include "support/ScriptedSteps.h"
#include "support/Watchdog.h"
#include "widgets/KPopUpListDialog.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace elementtest;
namespace fs = std::filesystem;

namespace {

// Built with the length, so a zero byte inside the text does not end it early; a null text gives
// an empty string.
std::string textOf(const KString& s) { return s.getText() ? std::string(s.getText(), size_t(s.getLength())) : ""; }

// Told each word before the element is, and lets it on.
class WordWatch : public KThing {
public:
    bool handleEvent(KEvent& E) override
    {
        // Feedback without a word start is passed over, so heard holds word events alone.
        if (auto* f = dynamic_cast<KMediaFeedbackEvent*>(&E); f && f->hasParameter(KString(kWordStartParameter)))
            heard.push_back({ f->getParameter(KString(kWordStartParameter)).getLong(),
                f->getParameter(KString(kElapsedTimeParameter)).getLong() });
        return false;
    }
    // Word start first, elapsed time second, in the order of arrival.
    std::vector<std::pair<int32_t, int32_t>> heard;
};

// Builds a project with a sound folder and a story holding one text to narrate. The editor runs
// modally inside the dialog, so a test lays out its steps beforehand and a timer plays them during
// that run.
class TextNarrationTest : public ElementDialogFixture {
protected:
    void SetUp() override
    {
        // Calls the menu fixture's set-up directly and then builds its own project and story.
        MenuFixture::SetUp();
        registerMediaFileKinds();
        useFolder("narration");
        fs::create_directories(folder / "project");
        makeProject((folder / "project").string());
        // Asked for after the project is made, since the folder belongs to it.
        media = fs::path(TumbalActions::getTumbalActions().getProject().getMediaDirectory().getNativeText());
        KMediaManager::createMediaManager();
        KSoundSupport::createSoundSupport();
        KSoundSupport::getSoundSupport().setEngines(15);
        KSoundSupport::getSoundSupport().open();
        twoStrokes(true);
        element.setObject(*new TumbalText());
        element->setTextBlock(new KTextBlock(KString("one two three four")));
        // Speech starts switched on, so that a test can see the narration switch it off.
        element->setUseSpeech(true);
        element->setHighlightText(true);
        story().insertTapeObject(*element);
        story().setPosition(2);
    }
    // The timer stops first because its steps refer to local variables of the test. The element
    // goes before the media manager and the sound support it plays through.
    void releaseSupports() override
    {
        if (stepTimer.hasObject())
            stepTimer->stop();
        element.releaseObject();
        KMediaManager::deleteMediaManager();
        KSoundSupport::getSoundSupport().close();
        KSoundSupport::releaseSoundSupport();
    }
    // One second of a stereo 16-bit sound at 44100 Hz, never silent.
    void wave(const char* name, double seconds) const
    {
        // Four bytes make one frame, two channels of two bytes: 1.0 second gives 44100 * 4 =
        // 176400 bytes.
        wavebytes::Bytes samples(static_cast<size_t>(seconds * 44100) * 4);
        // Odd bytes are the high halves of the samples and stay at 10, so the values run from 2561
        // to 2657 and do not come near zero.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<uint8_t>(i % 2 ? 10 : 1 + i % 97);
        wavebytes::writeFile(media / name, wavebytes::pcmWave(2, 44100, 16, samples));
    }
    // Must be called before the click that opens the editor, because that click returns only when
    // the editor has closed. Each step is a condition to wait for and an action to take once it
    // holds.
    ScriptedSteps& script(std::vector<ScriptedSteps::Step> list)
    {
        return ScriptedSteps::start(steps, stepTimer, std::move(list));
    }

    TumbalTextPtr element;
    fs::path media;
    // Keeps the script alive; the reference that script returns is good for as long as this holds
    // it.
    KThingPtr steps;
    KTimerPtr stepTimer;
};

}

TEST_F(TextNarrationTest, TheEditorsQuitAndOKGiveTheElementItsNarrationAndTheStoryFollowsIt)
{
    // Ends a test that hangs in a modal run because a step's condition does not come true.
    watchdogtest::Watchdog watchdog(30000);
    // Written before the editor opens, so that there is a sound in "Media" for its Select button
    // to offer.
    wave("voice.wav", 1.0);
    MessageBoxAnswerer boxes(platform::MessageBoxButton::Yes);
    TextDialogStandard& D = modify<TextDialogStandard>();
    // Its OK releases it; the checks after it still read it.
    const KThingPtr held(D);
    ASSERT_TRUE(D.getHighlightEditorButton().isEnabled());
    EXPECT_EQ(textOf(dynamic_cast<KPushButtonControl&>(D.getHighlightEditorButton()).getTitle()),
        "Sound Highlight Editor...");

    // Filled by the first step while the editor is open and checked after it has closed, when the
    // editor may no longer be asked.
    KSoundHiliteEditorDialog* editor = nullptr;
    std::string shownText;
    int32_t mode = -1;
    // The first step waits for the editor and presses Select, the second accepts the sound offered
    // in the list. The third waits until the list is gone and the sound is loaded, seen by its
    // 1000 ms, and presses OK; without that wait OK could come before there is a sound to save.
    ScriptedSteps& steps = script({
        { [&] { return (editor = front<KSoundHiliteEditorDialog>()) != nullptr; },
            [&] {
                shownText = textOf(editor->getTextField().getText());
                mode = editor->getMode();
                press(editor->getSelectButton());
            } },
        { [&] { return front<KPopUpListDialog>() != nullptr; },
            [&] { press(front<KPopUpListDialog>()->getOKButton()); } },
        { [&] { return front<KPopUpListDialog>() == nullptr && editor->getDuration() == 1000; },
            [&] { press(editor->getOKButton()); } },
    });
    clickMiddle(D.getHighlightEditorButton(), true);
    // Shows that the script ran to its end; otherwise the values checked below were not all
    // gathered.
    ASSERT_TRUE(steps.done());
    EXPECT_EQ(shownText, "one two three four");
    EXPECT_EQ(mode, KSoundHiliteEditorDialog::FolderMode);
    ASSERT_TRUE(D.hasNarration());
    // The voice would win over the recording; the highlight stays the
    // user's to set.
    EXPECT_FALSE(D.getUseSpeechBox().isSelected());
    EXPECT_TRUE(D.getWaitBox().isEnabled());
    EXPECT_TRUE(D.getHighlightBox().isEnabled());
    // The highlight file is written when the editor closes, before the dialog's own OK.
    EXPECT_TRUE(fs::exists(media / "Recorded Sound.SHI"));

    clickMiddle(D.getOKButton(), true);
    EXPECT_FALSE(D.isOpen());
    TumbalText& T = *element;
    EXPECT_TRUE(T.getUseSoundHighlight());
    EXPECT_FALSE(T.getUseSpeech());
    EXPECT_EQ(std::string(T.getSoundHilite().getSoundFile().getNativeText()), (media / "voice.wav").string());
    std::vector<int32_t> times, starts;
    const KBag& markers = T.getSoundHilite().getMarkers();
    for (int32_t i = 0; i < markers.getSize(); ++i) {
        times.push_back(static_cast<const KSoundHiliteMarker&>(markers.getAt(i)).getTime());
        starts.push_back(static_cast<const KSoundHiliteMarker&>(markers.getAt(i)).getWordStart());
    }
    // 18 characters over 1000 ms.
    EXPECT_EQ(times, (std::vector<int32_t> { 0, 222, 444, 777 }));
    EXPECT_EQ(starts, (std::vector<int32_t> { 0, 4, 8, 14 }));

    // A second text's editor is numbered past the first's file.
    EXPECT_EQ(textOf(KSoundHiliteEditorDialog::freeHighlightName(
                  TumbalActions::getTumbalActions().getProject().getMediaDirectory(), KString("Recorded Sound"))),
        "Recorded Sound-2");

    // Played, the element reads from the recording: every word within a
    // tick of its marker, in order.
    KThingPtr watch(new WordWatch());
    T.start();
    KSoundHiliteMedia& narration = T.getSoundHilite();
    ASSERT_EQ(narration.getState(), KAbstractMedia::Playing);
    KBag& targets = narration.getFeedbackTargets();
    // Put at index 0, ahead of the targets already there, so it hears a word before they do.
    targets.insertAt(*watch, 0);
    // Far longer than the one second of sound; it just keeps a stalled playback from looping on.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (narration.getState() == KAbstractMedia::Playing && std::chrono::steady_clock::now() < until)
        app().waitAndPollEvents();
    const auto& heard = static_cast<WordWatch&>(*watch).heard;
    std::vector<int32_t> told;
    for (const auto& h : heard)
        told.push_back(h.first);
    // After the four words comes one more event with the word start -1, which stands for no word.
    EXPECT_EQ(told, (std::vector<int32_t> { 0, 4, 8, 14, -1 }));
    // The longest delay allowed: one update interval, one block of 512 samples, which is 11 ms in
    // whole numbers, and 6 ms to spare.
    constexpr int32_t kTick = KAbstractMedia::kDefaultUpdateInterval + 512 * 1000 / 44100 + 6;
    // Stops at the shorter list, which leaves out the closing -1, as no marker belongs to it.
    for (size_t i = 0; i < heard.size() && i < times.size(); ++i) {
        // A word is told strictly after its marker's time, the first one at 0 included.
        EXPECT_GT(heard[i].second, times[i]) << i;
        EXPECT_LE(heard[i].second, times[i] + kTick) << i;
    }
    T.end();
}

// With no sound in "Media" yet the editor brings one in from the user's
// folders, refusing a name the project holds as the sound editor does;
// Quit then leaves the element and "Media" without a narration or a file.
TEST_F(TextNarrationTest, TheEditorImportsASoundIntoMediaAndQuitKeepsAndWritesNothing)
{
    watchdogtest::Watchdog watchdog(30000);
    const fs::path outside = folder / "music";
    fs::create_directories(outside);
    // Made in "Media" by the helper, then moved out of the project.
    wave("voice.wav", 1.0);
    // Leaves "Media" without a sound, the state in which the editor has nothing to select.
    fs::rename(media / "voice.wav", outside / "voice.wav");
    MessageBoxAnswerer boxes(platform::MessageBoxButton::Yes);
    // The file dialog is answered with the sound outside the project, as if the user had picked it
    // there.
    DialogAnswerer files({ true, (outside / "voice.wav").string() });
    TextDialogStandard& D = modify<TextDialogStandard>();
    const KThingPtr held(D);

    KSoundHiliteEditorDialog* editor = nullptr;
    // These start at the opposite of what is expected, so a script that did not run cannot pass
    // the checks.
    bool selectBefore = true, selectAfter = false, importShown = false;
    std::string quitTitle;
    // Where the import button is missing, the later conditions hold at once and the script still
    // goes on to close the editor. The test then fails on its checks instead of waiting for the
    // watchdog.
    ScriptedSteps& steps = script({
        { [&] { return (editor = front<KSoundHiliteEditorDialog>()) != nullptr; },
            [&] {
                selectBefore = editor->getSelectButton().isEnabled();
                importShown = editor->hasImportButton() && editor->getImportButton().isVisible();
                if (importShown)
                    press(editor->getImportButton());
            } },
        { [&] { return !importShown || editor->getDuration() == 1000; },
            [&] {
                // The import has put a sound into "Media", so Select has something to offer now.
                selectAfter = editor->getSelectButton().isEnabled();
                // Once more with a name "Media" holds by then.
                files.setAnswer({ true, (outside / "voice.wav").string() });
                if (importShown)
                    press(editor->getImportButton());
            } },
        { [&] { return !importShown || boxes.boxes().size() >= 3; },
            [&] {
                // Without a Quit button OK ends the modal run, so that the click below can return.
                if (!editor->hasCancelButton())
                    return press(editor->getOKButton());
                quitTitle = textOf(dynamic_cast<KPushButtonControl&>(editor->getCancelButton()).getTitle());
                press(editor->getCancelButton());
            } },
    });
    clickMiddle(D.getHighlightEditorButton(), true);
    ASSERT_TRUE(steps.done());
    EXPECT_FALSE(selectBefore) << "no sound in Media yet";
    EXPECT_TRUE(importShown);
    EXPECT_TRUE(selectAfter);
    EXPECT_TRUE(fs::exists(media / "voice.wav"));
    // The refused import asked for its file too: the name can be compared with the project's only
    // after a file is chosen.
    ASSERT_EQ(files.requests().size(), 2u);
    std::vector<std::string> texts;
    for (const auto& b : boxes.boxes())
        texts.push_back(b.text);
    ASSERT_EQ(texts.size(), 3u) << "two warnings and the refusal";
    EXPECT_EQ(texts[2], "File Already in project");
    EXPECT_EQ(quitTitle, "Quit");
    EXPECT_FALSE(D.hasNarration());
    // Looks at the extension of whatever lies in "Media", so a highlight file is found under any
    // name.
    for (const auto& entry : fs::directory_iterator(media))
        EXPECT_NE(entry.path().extension().string(), ".SHI") << entry.path();
}
