#include "ElementDialogFixture.h"

#include "app/dialogs/SoundDialog.h"
#include "app/tape/Stroke.h"
#include "app/tape/TumbalSound.h"
#include "core/KFileSystem.h"
#include "multimedia/CaptureFixture.h"
#include "multimedia/KEditSoundNameDialog.h"
#include "multimedia/KMediaFileKinds.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KSoundRecordDialog.h"
#include "multimedia/KSoundRecorder.h"
#include "multimedia/KSoundSupport.h"
#include "multimedia/WaveBytes.h"
#include "platform/DiskAudio.h"
#include "platform/NativeValueControls.h"
#include "platform/WindowTesting.h"
#include "support/DialogAnswerer.h"
#include "support/MessageBoxAnswerer.h"
#include "support/ScriptedSteps.h"
#include "support/Watchdog.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace elementtest;
namespace fs = std::filesystem;

namespace {

// Left and right of every frame of the test sounds.
constexpr int16_t kLeft = 8000;
constexpr int16_t kRight = -6000;

// The sound editor as the user reaches it, over a project the editor made,
// the sound support open on SDL's disk driver (its input a ramp the
// recorder takes, its output read back where a test asks for it).
class SoundDialogTest : public ElementDialogFixture, public CaptureFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        SoundDialog::rememberedFrame().forget();
        registerMediaFileKinds();
        if (!KSoundRecorder::hasSoundRecorder())
            KSoundRecorder::createSoundRecorder();
        fs::create_directories(folder / "project");
        makeProject((folder / "project").string());
        media = std::string(TumbalActions::getTumbalActions().getProject().getMediaDirectory().getNativeText());
    }
    void releaseSupports() override { stopSound(); }
    // The sound support as the start-up opens it; a test that reads the
    // output back sets the driver up first.
    void startSound()
    {
        KMediaManager::createMediaManager();
        KSoundSupport::createSoundSupport();
        KSoundSupport::getSoundSupport().setEngines(15);
        KSoundSupport::getSoundSupport().open();
    }
    static void stopSound()
    {
        if (KMediaManager::hasMediaManager())
            KMediaManager::deleteMediaManager();
        if (KSoundSupport::hasSoundSupport()) {
            KSoundSupport::getSoundSupport().close();
            KSoundSupport::releaseSoundSupport();
        }
    }

public:
    using CaptureFixture::folder;
    static SoundDialog& insertSound() { return opened<SoundDialog>(toolbox(), ItemsMenu::SoundID); }
    static SoundDialog& modifySound() { return modify<SoundDialog>(); }
    // A sound element inserted between the strokes, the current one.
    static TumbalSoundPtr existing(const fs::path& File, bool Wait, double Volume)
    {
        TumbalSoundPtr sound(new TumbalSound());
        KPath path;
        path.setFromNativeString(KString(File.string().c_str()));
        sound->setFileReference(new KFileReference(path));
        sound->setWaitUntilFinished(Wait);
        sound->setVolume(Volume);
        story().insertTapeObject(*sound);
        story().clearFlag(Tape::kModified);
        return sound;
    }
    // A stereo 16-bit sound at 44100 Hz whose every frame is kLeft, kRight.
    static void writeSound(const fs::path& P, double Seconds)
    {
        wavebytes::Bytes samples;
        for (size_t i = 0; i < static_cast<size_t>(Seconds * 44100); ++i) {
            wavebytes::add16(samples, static_cast<uint16_t>(kLeft));
            wavebytes::add16(samples, static_cast<uint16_t>(kRight));
        }
        wavebytes::writeFile(P, wavebytes::pcmWave(2, 44100, 16, samples));
    }
    static std::string fileOf(const TumbalSound& S)
    {
        return S.hasFileReference() ? std::string(S.getFileReference().getNativeText()) : "";
    }
    static std::vector<std::string> items(KLabelPopUpListControl& List)
    {
        const long selected = List.getSelectedIndex();
        std::vector<std::string> out;
        for (long i = 1; i <= List.getNumberOfItems(); ++i) {
            List.selectItem(i);
            out.push_back(text(List.getSelectedItem()));
        }
        if (selected > 0)
            List.selectItem(selected);
        return out;
    }
    static bool watched(SoundDialog& D)
    {
        return KApplication::getApplication()->getIdleTasks().has(static_cast<KThing&>(D));
    }
    // "Import", "Record", the list and "Play" as "1" enabled or "0" disabled.
    static std::string enabling(const SoundDialog& D)
    {
        std::string s;
        for (const KControl* c : std::initializer_list<const KControl*> {
                 &D.getImportButton(), &D.getRecordButton(), &D.getSoundList(), &D.getPlayButton() })
            s += c->isEnabled() ? '1' : '0';
        return s;
    }
    // Runs the loop until the dialog stops watching its preview; false when
    // the generous deadline against a hang passed first.
    static bool runUntilUnwatched(SoundDialog& D)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (watched(D)) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            KApplication::getApplication()->waitAndPollEvents();
        }
        return true;
    }

    fs::path media;
};

using Act = std::function<void(SoundDialog&)>;

}

// What OK writes into the element, for a new sound through the Items menu
// and for one in the tape through Edit > Modify: the file chosen, the wait
// flag and the slider's volume.
TEST_F(SoundDialogTest, OKWritesTheChosenFileTheWaitAndTheVolume)
{
    startSound();
    for (const char* name : { "beta.wav", "Alpha.WAV", "notes.txt", "Gamma.aif" })
        wavebytes::writeFile(media / name, { 1, 2, 3 });
    struct Case {
        const char* what;
        bool existing;
        bool wait;
        double volume;
        long slider; // at open
        Act act;
        const char* file; // after OK, in "Media"
        bool storedWait;
        double storedVolume; // < 0: the slider's value / 100
    } cases[] = {
        // A new sound takes the first file, waiting, at full volume.
        { "new, untouched", false, true, 1.0, 100, nullptr, "Alpha.WAV", true, 1.0 },
        { "new, the third file", false, true, 1.0, 100, [](SoundDialog& D) { choose(D.getSoundList(), 3); },
            "Gamma.aif", true, 1.0 },
        { "new, not waiting", false, true, 1.0, 100, [](SoundDialog& D) { click(D.getWaitBox()); }, "Alpha.WAV",
            false, 1.0 },
        { "new, slider dragged", false, true, 1.0, 100,
            [](SoundDialog& D) { drag(D.getVolumeSlider(), -120); }, "Alpha.WAV", true, -1 },
        // 0.29 is 28.999... times 100.
        { "edited, 0.29 shows 29", true, true, 0.29, 29, nullptr, "beta.wav", true, 0.29 },
        { "edited, 0.57 shows 57", true, false, 0.57, 57, nullptr, "beta.wav", false, 0.57 },
        { "edited, the lowest volume", true, true, 0.01, 1, nullptr, "beta.wav", true, 0.01 },
        { "edited, another file and no waiting", true, true, 0.5, 50,
            [](SoundDialog& D) {
                choose(D.getSoundList(), 1);
                click(D.getWaitBox());
            },
            "Alpha.WAV", false, 0.5 },
        { "edited, slider dragged", true, true, 0.5, 50, [](SoundDialog& D) { drag(D.getVolumeSlider(), 40); },
            "beta.wav", true, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        story().clear();
        twoStrokes();
        MessageBoxAnswerer boxes;
        TumbalSoundPtr old;
        if (c.existing)
            old = existing(media / "beta.wav", c.wait, c.volume);
        SoundDialog& dialog = c.existing ? modifySound() : insertSound();
        EXPECT_EQ(dialog.isEditing(), c.existing);
        EXPECT_EQ(dialog.getFrameRectangle().getSize(), KGraphicSize(460, 200));
        EXPECT_EQ(items(dialog.getSoundList()),
            (std::vector<std::string> { "Alpha.WAV", "beta.wav", "Gamma.aif" }));
        EXPECT_EQ(text(dialog.getSoundList().getSelectedItem()), c.existing ? "beta.wav" : "Alpha.WAV");
        EXPECT_EQ(dialog.getVolumeSlider().getValue(), c.slider);
        EXPECT_EQ(dialog.getWaitBox().isSelected(), c.wait);
        EXPECT_EQ(enabling(dialog), "1111");
        if (c.act)
            c.act(dialog);
        const long slider = dialog.getVolumeSlider().getValue();
        if (c.storedVolume < 0) {
            EXPECT_NE(slider, c.slider) << "the drag moved the slider";
        }
        TumbalSoundPtr sound;
        ASSERT_TRUE(dialog.getSound(sound));
        click(dialog.getOKButton());
        EXPECT_EQ(front<SoundDialog>(), nullptr);
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(fileOf(*sound), (media / c.file).string());
        EXPECT_EQ(sound->getWaitUntilFinished(), c.storedWait);
        EXPECT_DOUBLE_EQ(sound->getVolume(), c.storedVolume < 0 ? slider / 100.0 : c.storedVolume);
        // A new sound enters once, at the position; an edited one stays.
        ASSERT_EQ(story().getSize(), 3);
        EXPECT_EQ(&story().getTapeObjectAt(1), sound.getObjectPointer());
        if (c.existing) {
            EXPECT_EQ(sound.getObjectPointer(), old.getObjectPointer());
        }
        EXPECT_TRUE(story().hasFlag(Tape::kModified));
    }
}

// OK without an existing file refuses: the dialog stays open, the element
// and the tape as they were, until a file is chosen.
TEST_F(SoundDialogTest, OKWithoutAnExistingFileRefusesAndKeepsTheDialogOpen)
{
    startSound();
    struct Case {
        const char* what;
        bool existing; // an element whose file is missing from "Media"
        bool withFile; // one sound file in "Media"
        const char* enabled; // Import, Record, list, Play
        const char* selected;
    } cases[] = {
        { "new, nothing in Media", false, false, "1100", "" },
        // Its file is not listed; "Play" is on whether or not it exists.
        { "edited, its file missing", true, true, "1111", "Other.wav" },
        { "edited, its file missing, nothing in Media", true, false, "1101", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(media);
        fs::create_directories(media);
        if (c.withFile)
            writeSound(media / "Other.wav", 0.05);
        story().clear();
        twoStrokes();
        TumbalSoundPtr old;
        if (c.existing)
            old = existing(media / "Gone.wav", true, 0.4);
        MessageBoxAnswerer boxes;
        SoundDialog& dialog = c.existing ? modifySound() : insertSound();
        EXPECT_EQ(enabling(dialog), c.enabled);
        EXPECT_EQ(text(dialog.getSoundList().getSelectedItem()), c.selected);
        TumbalSoundPtr sound;
        ASSERT_TRUE(dialog.getSound(sound));
        click(dialog.getOKButton());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, "Tessuma");
        EXPECT_EQ(boxes.boxes()[0].text, "Please Select A Sound File.");
        ASSERT_EQ(front<SoundDialog>(), &dialog);
        EXPECT_EQ(story().getSize(), c.existing ? 3 : 2);
        EXPECT_FALSE(story().hasFlag(Tape::kModified));
        EXPECT_EQ(fileOf(*sound), c.existing ? (media / "Gone.wav").string() : "");
        EXPECT_DOUBLE_EQ(sound->getVolume(), c.existing ? 0.4 : 1.0);
        if (!c.withFile) {
            click(dialog.getCancelButton());
            continue;
        }
        // Still usable: the listed file chosen, OK takes it.
        choose(dialog.getSoundList(), 1);
        click(dialog.getOKButton());
        EXPECT_EQ(front<SoundDialog>(), nullptr);
        EXPECT_EQ(fileOf(*sound), (media / "Other.wav").string());
        EXPECT_EQ(story().getSize(), 3);
    }
}

TEST_F(SoundDialogTest, ThePlainOpenRefusesWithoutAWindow)
{
    SoundDialogPtr dialog(new SoundDialog());
    ASSERT_NO_FATAL_FAILURE(expectPlainOpenRefused(*dialog, "", "SoundDialog::open(): Please Use SoundDialog::open(const TumbalSound&)!"));
    EXPECT_EQ(dialog->getIcon().getSize(), KGraphicSize(48, 48));
}

// Import starts in the music folder; a copied file is chosen and stays in
// "Media" however the dialog ends, a name already there copies nothing.
TEST_F(SoundDialogTest, ImportCopiesIntoMediaOnceAndCancelKeepsTheCopy)
{
    startSound();
    fs::create_directories(folder / "outside");
    writeSound(folder / "outside" / "Song.wav", 0.05);
    wavebytes::writeFile(folder / "outside" / "Taken.wav", { 9, 9 });
    wavebytes::writeFile(media / "Taken.wav", { 1 });
    twoStrokes();
    TumbalSoundPtr old = existing(media / "Taken.wav", false, 0.7);
    SoundDialog& dialog = modifySound();
    TumbalSoundPtr sound;
    ASSERT_TRUE(dialog.getSound(sound));

    DialogAnswerer answerer({ true, (folder / "outside" / "Song.wav").string(), 0, 0 });
    MessageBoxAnswerer boxes;
    click(dialog.getImportButton());
    ASSERT_EQ(answerer.requests().size(), 1u);
    const std::string music = KFileSystem::getFileSystem().getMusicDirectory().getNativeText();
    EXPECT_EQ(fs::path(answerer.requests()[0].folder), fs::path(music));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(fs::exists(media / "Song.wav"));
    EXPECT_EQ(text(dialog.getSoundList().getSelectedItem()), "Song.wav");
    EXPECT_EQ(std::string(dialog.getChosenFile().getNativeText()), (media / "Song.wav").string());
    EXPECT_EQ(enabling(dialog), "1111");

    // A name already in "Media": the message without a caption, no copy.
    answerer.setAnswer({ true, (folder / "outside" / "Taken.wav").string(), 0, 0 });
    click(dialog.getImportButton());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "");
    EXPECT_EQ(boxes.boxes()[0].text, "File Already in project");
    EXPECT_EQ(wavebytes::readFile(media / "Taken.wav"), wavebytes::Bytes { 1 });
    EXPECT_EQ(text(dialog.getSoundList().getSelectedItem()), "Song.wav");

    click(dialog.getCancelButton());
    EXPECT_EQ(front<SoundDialog>(), nullptr);
    EXPECT_EQ(fileOf(*sound), (media / "Taken.wav").string());
    EXPECT_DOUBLE_EQ(sound->getVolume(), 0.7);
    EXPECT_FALSE(story().hasFlag(Tape::kModified));
    EXPECT_TRUE(fs::exists(media / "Song.wav"));
}

// "Record..." runs the recorder into "Media": the recording is listed,
// chosen and playable; a new sound closed otherwise than by OK inserts
// nothing and the recording stays.
TEST_F(SoundDialogTest, ARecordingIsListedChosenAndStaysAfterCancelOrTheCloseBox)
{
    startSound();
    ASSERT_TRUE(KSoundRecorder::hasSoundRecorder());
    for (bool byCloseBox : { false, true }) {
        SCOPED_TRACE(byCloseBox ? "close box" : "Cancel");
        watchdogtest::Watchdog watchdog(30000);
        fs::remove_all(media);
        fs::create_directories(media);
        story().clear();
        twoStrokes();
        SoundDialog& dialog = insertSound();
        EXPECT_EQ(enabling(dialog), "1100");
        TumbalSoundPtr sound;
        ASSERT_TRUE(dialog.getSound(sound));

        auto recorder = [] { return front<KSoundRecordDialog>(); };
        auto nameDialog = [] { return front<KEditSoundNameDialog>(); };
        int waited = 0;
        KThingPtr steps(new ScriptedSteps());
        static_cast<ScriptedSteps&>(*steps).steps = {
            { [&] { return recorder() != nullptr; }, [&] { press(recorder()->getRecordButton()); } },
            { [&] { return KSoundRecorder::getSoundRecorder().isRecording() && ++waited > 15; },
                [&] { press(recorder()->getStopButton()); } },
            { [&] { return recorder()->hasRecording(); }, [&] { press(recorder()->getOKButton()); } },
            { [&] { return nameDialog() != nullptr; }, [&] { press(nameDialog()->getOKButton()); } },
        };
        KTimerPtr timer(new KTimer());
        timer->setTarget(*steps);
        timer->setPeriod(10);
        timer->setRepeat(1);
        timer->start();
        MessageBoxAnswerer boxes(platform::MessageBoxButton::Yes);
        click(dialog.getRecordButton());
        timer->stop();
        ASSERT_TRUE(static_cast<ScriptedSteps&>(*steps).done());
        ASSERT_EQ(front<SoundDialog>(), &dialog);
        EXPECT_EQ(items(dialog.getSoundList()), (std::vector<std::string> { "Sound.wav" }));
        EXPECT_EQ(text(dialog.getSoundList().getSelectedItem()), "Sound.wav");
        EXPECT_EQ(std::string(dialog.getChosenFile().getNativeText()), (media / "Sound.wav").string());
        EXPECT_EQ(enabling(dialog), "1111");

        SoundDialogPtr held(dialog);
        if (byCloseBox) {
            closeBox(dialog);
        } else {
            click(dialog.getCancelButton());
        }
        EXPECT_EQ(front<SoundDialog>(), nullptr);
        EXPECT_FALSE(held->hasSound());
        EXPECT_EQ(story().getSize(), 2);
        EXPECT_FALSE(story().hasFlag(Tape::kModified));
        EXPECT_EQ(fileOf(*sound), "");
        EXPECT_TRUE(fs::is_regular_file(media / "Sound.wav"));
    }
}

// What "Play" plays is heard at the slider's volume.
TEST_F(SoundDialogTest, ThePreviewIsHeardAtTheSlidersVolume)
{
    DiskAudio disk("kelvaro-sounddialog-");
    startSound();
    writeSound(media / "Tone.wav", 0.2);
    twoStrokes();
    SoundDialog& dialog = insertSound();
    drag(dialog.getVolumeSlider(), -100);
    const long slider = dialog.getVolumeSlider().getValue();
    ASSERT_LT(slider, 100);
    ASSERT_GT(slider, 1);
    click(dialog.getPlayButton());
    KSoundPtr preview(dialog.getPreview());
    ASSERT_TRUE(preview->isPlaying());
    EXPECT_DOUBLE_EQ(preview->getVolume(), slider / 100.0);
    ASSERT_TRUE(runUntilUnwatched(dialog));
    click(dialog.getCancelButton());
    preview.releaseObject();
    pump();

    // The sound support holds the device too: closed last, the device has
    // written all it mixed.
    stopSound();
    const std::vector<int16_t> all = disk.closeAndRead();
    std::vector<std::pair<int16_t, int16_t>> heard;
    for (size_t k = 0; k + 1 < all.size(); k += 2)
        if (all[k] != 0 || all[k + 1] != 0)
            heard.emplace_back(all[k], all[k + 1]);
    ASSERT_EQ(heard.size(), static_cast<size_t>(0.2 * 44100));
    const double gain = slider / 100.0;
    for (size_t k = 0; k < heard.size(); ++k) {
        ASSERT_NEAR(heard[k].first, kLeft * gain, 2) << "frame " << k;
        ASSERT_NEAR(heard[k].second, kRight * gain, 2) << "frame " << k;
    }
}

// While the preview plays the choice is locked and the loop waits no longer
// than a tick; the first pass after the one that stopped the sound gives
// everything back.
TEST_F(SoundDialogTest, ThePreviewsEndIsSeenWithinATick)
{
    startSound();
    writeSound(media / "Short.wav", 0.1);
    twoStrokes();
    SoundDialog& dialog = insertSound();
    EXPECT_FALSE(watched(dialog));
    click(dialog.getPlayButton());
    KSoundPtr preview(dialog.getPreview());
    ASSERT_TRUE(preview->isPlaying());
    EXPECT_TRUE(watched(dialog));
    EXPECT_EQ(text(dialog.getPlayButton().getTitle()), "Stop");
    EXPECT_EQ(enabling(dialog), "0001");
    KApplication& application = *KApplication::getApplication();
    // The loop may block, never past one tick.
    auto waitIsBounded = [&] {
        int32_t limit = 0;
        return !application.getWaitTime(limit) || (limit > 0 && limit <= SoundDialog::kPreviewTickMs);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (preview->isPlaying() && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(waitIsBounded());
        application.waitAndPollEvents();
    }
    ASSERT_FALSE(preview->isPlaying());
    if (watched(dialog)) {
        EXPECT_TRUE(waitIsBounded());
        application.waitAndPollEvents();
    }
    EXPECT_FALSE(watched(dialog));
    EXPECT_EQ(text(dialog.getPlayButton().getTitle()), "Play");
    EXPECT_EQ(enabling(dialog), "1111");
    // It plays again.
    click(dialog.getPlayButton());
    EXPECT_TRUE(preview->isPlaying());
    EXPECT_TRUE(watched(dialog));
}

// Every way out of a playing preview stops it and leaves the idle tasks.
// While it plays, its volume follows the slider.
TEST_F(SoundDialogTest, EveryWayOutWhilePlayingStopsThePreview)
{
    startSound();
    writeSound(media / "Long.wav", 20);
    struct Way {
        const char* name;
        Act leave;
        bool closes;
    } ways[] = {
        { "Stop", [](SoundDialog& D) { click(D.getPlayButton()); }, false },
        { "Cancel", [](SoundDialog& D) { click(D.getCancelButton()); }, true },
        { "OK", [](SoundDialog& D) { click(D.getOKButton()); }, true },
        { "the close box",
            [](SoundDialog& D) { closeBox(D); },
            true },
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        story().clear();
        twoStrokes();
        SoundDialog& dialog = insertSound();
        SoundDialogPtr held(dialog);
        click(dialog.getPlayButton());
        KSoundPtr preview(dialog.getPreview());
        ASSERT_TRUE(preview->isPlaying());
        // The volume stays free while it plays and reaches it at once.
        EXPECT_TRUE(dialog.getVolumeSlider().isEnabled());
        drag(dialog.getVolumeSlider(), -60);
        EXPECT_LT(dialog.getVolumeSlider().getValue(), 100);
        EXPECT_DOUBLE_EQ(preview->getVolume(), dialog.getVolumeSlider().getValue() / 100.0);
        w.leave(dialog);
        EXPECT_FALSE(preview->isPlaying());
        EXPECT_FALSE(watched(dialog));
        EXPECT_EQ(front<SoundDialog>() == nullptr, w.closes);
        if (!w.closes) {
            EXPECT_EQ(text(dialog.getPlayButton().getTitle()), "Play");
            EXPECT_EQ(enabling(dialog), "1111");
            click(dialog.getCancelButton());
        }
        EXPECT_EQ(story().getSize(), std::string(w.name) == "OK" ? 3 : 2);
    }
}

// Damaged files in "Media" give a preview that ends at once or never
// starts: the dialog comes back to "Play", nothing hangs or crashes.
TEST_F(SoundDialogTest, DamagedMediaGiveNoPreviewAndNoHang)
{
    startSound();
    wavebytes::Bytes samples(44100 * 4, 5);
    wavebytes::Bytes cut = wavebytes::pcmWave(2, 44100, 16, samples);
    cut.resize(40);
    wavebytes::writeFile(media / "a-cut.wav", cut);
    wavebytes::writeFile(media / "b-text.wav", { 'h', 'e', 'l', 'l', 'o', '\n' });
    ASSERT_EQ(::mkfifo((media / "c-pipe.wav").c_str(), 0600), 0);
    writeSound(media / "d-good.wav", 0.05);
    twoStrokes();
    watchdogtest::Watchdog watchdog(60000);
    SoundDialog& dialog = insertSound();
    EXPECT_EQ(items(dialog.getSoundList()),
        (std::vector<std::string> { "a-cut.wav", "b-text.wav", "c-pipe.wav", "d-good.wav" }));
    for (int32_t entry : { 0, 1, 2, 3 }) {
        SCOPED_TRACE(entry);
        choose(dialog.getSoundList(), entry + 1);
        click(dialog.getPlayButton());
        ASSERT_TRUE(runUntilUnwatched(dialog));
        EXPECT_EQ(text(dialog.getPlayButton().getTitle()), "Play");
        EXPECT_EQ(enabling(dialog), "1111");
    }
    click(dialog.getCancelButton());
    EXPECT_EQ(story().getSize(), 2);
}
