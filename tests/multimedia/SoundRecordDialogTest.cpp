/*
 * Drives the sound record dialog and checks its buttons, its result, the files it leaves and the
 * sound it hands over. Since runModal() blocks, a test first gives script() a list of steps, each
 * a condition and an action; they run while the dialog waits, press buttons and note what they see
 * in locals that are compared afterwards. A recording lives in a temporary file until OK copies it
 * to the Media folder or to a chosen path. Capture refusals, a file size limit and scripted
 * answers to boxes and dialogs bring about the failures.
 */
#include "SoundDialogsFixture.h"

#include "core/KVariable.h"
#include "multimedia/win32/CaptureEngine.h"

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using platform::MessageBoxButton;
using platform::SoundCaptureRefusal;
using sounddialogs::SoundDialogsFixture;
using sounddialogs::Steps;
using sounddialogs::Watchdog;

// The digits stand for Record, Play, Stop, OK and Cancel in that order, as buttons() writes them.
// Before a recording exists Play is off, while OK is already offered.
constexpr const char* kOpened = "10011";
constexpr const char* kRecording = "00100";
constexpr const char* kStopped = "11011";
constexpr const char* kPlaying = "00100";

class SoundRecordDialogTest : public ::testing::Test, public SoundDialogsFixture {
protected:
    // Each call makes a new dialog that held refers to, so tests may still ask D about its files
    // and variables after runModal() has returned. A nonzero useFileDialog makes OK ask for a path
    // through the save dialog; zero makes it ask for a name in the dialog's directory.
    KSoundRecordDialog& makeDialog(unsigned long useFileDialog = 0)
    {
        auto* d = new KSoundRecordDialog();
        held.emplace_back(*d);
        d->setDirectory(directory(media()));
        d->setSoundName(KString("Sound"));
        d->setUseFileDialog(useFileDialog);
        return *d;
    }
    static KSoundRecorder& recorder() { return KSoundRecorder::getSoundRecorder(); }
    // The path stays readable after the dialog has closed, which is how tests check that the file
    // itself is gone.
    std::string temporary(const KSoundRecordDialog& D) const
    {
        return KFileReference(D.getRecordingPath()).getNativeText();
    }
    // The idle pass brings the buttons back after a playback ends by itself; a closed dialog must
    // no longer be in the list.
    bool listed(KSoundRecordDialog& D) { return app().getIdleTasks().has(static_cast<KThing&>(D)); }

    // Record for a short while and stop: the steps that make a recording.
    std::vector<Steps::Step> recordBriefly(KSoundRecordDialog& D)
    {
        // Because && stops early, waited goes up only while recording: the sixteenth look at the
        // condition presses Stop. A test that scripts this more than once has to set waited back
        // to 0, or Stop would come on the first look.
        return { { [&D] { return D.isOpen(); }, [&D] { press(D.getRecordButton()); } },
                 { [this] { return recorder().isRecording() && ++waited > 15; },
                   [&D] { press(D.getStopButton()); } },
                 { [&D] { return D.hasRecording(); }, [] {} } };
    }
    static std::vector<Steps::Step> then(std::vector<Steps::Step> a, const std::vector<Steps::Step>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // The file the dialog handed over, empty without one.
    static std::string handedOver(const KSoundRecordDialog& D)
    {
        // Empty means no variable or no object in it. An object of another type gives "not a
        // file", which fails both a comparison with a path and a check for empty.
        KVariablePtr v;
        if (!D.getVariable(KString("Recorded Sound"), v) || !v->getObject())
            return {};
        auto* file = dynamic_cast<KFileReference*>(v->getObject());
        return file ? file->getNativeText() : std::string("not a file");
    }
    static unsigned modeOf(const std::string& path)
    {
        // Keeps the permission bits and drops the file type; 0 stands for a file that could not be
        // examined.
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }
    size_t entries() const
    {
        const std::filesystem::directory_iterator all(media());
        return static_cast<size_t>(std::distance(begin(all), end(all)));
    }
    // The process's file-creation mask for the test's span.
    struct UserMask {
        // umask() returns the mask it replaces, which the destructor puts back; the mask belongs
        // to the whole process, so without this it would leak into later tests.
        explicit UserMask(mode_t m) : old(::umask(m)) {}
        ~UserMask() { ::umask(old); }
        mode_t old;
    };
    int waited = 0;
};

TEST_F(SoundRecordDialogTest, ButtonsFollowTheStatesByRealClicks)
{
    Watchdog watchdog(20000);
    MessageBoxAnswerer boxes;
    KSoundRecordDialog& D = makeDialog();
    std::vector<std::string> seen;
    std::string before;
    std::string afterFirstSecond;
    std::string atSecondStart;
    auto note = [&] { seen.push_back(buttons(D)); };
    // A press reaching a button that is not offered does nothing.
    auto forge = [&](KControl& button) {
        // Handing the event to the dialog directly bypasses the disabled button, so the dialog's
        // own check of its state is what is tested.
        KControlActionEvent E;
        E.setType(KInteractiveElement::PressEnded);
        E.setControl(button);
        return D.doControlAction(E);
    };
    bool playedWhileRecording = false;
    bool recordedWhilePlaying = false;
    Steps& steps = script({
        { [&] { return D.isOpen(); },
          [&] {
              note();
              before = text(D.getTimeText().getText());
              press(D.getRecordButton());
          } },
        { [&] { return recorder().isRecording() && D.getElapsed() >= 1000; },
          [&] {
              note();
              forge(D.getPlayButton());
              playedWhileRecording = D.hasSound();
              afterFirstSecond = text(D.getTimeText().getText());
              press(D.getStopButton());
          } },
        { [&] { return !recorder().isRecording(); },
          [&] {
              note();
              press(D.getPlayButton());
          } },
        { [&] { return D.hasSound(); },
          [&] {
              note();
              forge(D.getRecordButton());
              recordedWhilePlaying = recorder().isRecording();
          } },
        // The playback ends by itself; the idle pass gives the buttons back.
        { [&] { return !D.hasSound(); },
          [&] {
              note();
              press(D.getPlayButton());
          } },
        { [&] { return D.hasSound(); }, [&] { press(D.getStopButton()); } },
        { [&] { return !D.hasSound(); },
          [&] {
              note();
              press(D.getRecordButton());
          } },
        { [&] { return recorder().isRecording(); },
          [&] {
              // The old time stays until the new recording's first second.
              atSecondStart = text(D.getTimeText().getText());
              press(D.getStopButton());
          } },
        { [&] { return !recorder().isRecording(); }, [&] { press(D.getCancelButton()); } },
    });
    EXPECT_EQ(D.runModal(OpenAndShow), KDialog::CancelResult);
    EXPECT_TRUE(steps.done());
    // Six notes: opened, recording, stopped by hand, playing, then stopped twice, once after the
    // playback ended by itself and once after Stop cut it short.
    EXPECT_EQ(seen, (std::vector<std::string>{ kOpened, kRecording, kStopped, kPlaying, kStopped, kStopped }));
    EXPECT_FALSE(playedWhileRecording);
    EXPECT_FALSE(recordedWhilePlaying);
    EXPECT_EQ(before, "00:00:00");
    EXPECT_EQ(afterFirstSecond, "00:00:01");
    EXPECT_EQ(atSecondStart, "00:00:01");
    EXPECT_FALSE(std::filesystem::exists(temporary(D)));
    EXPECT_FALSE(listed(D));
    EXPECT_TRUE(handedOver(D).empty());
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(watchdog.hasFired());
}

TEST_F(SoundRecordDialogTest, TheTimeTextCountsHoursAndStartsAgainAfterADay)
{
    KSoundRecordDialog& D = makeDialog();
    D.open(OpenAndShow);
    pump();
    std::vector<std::string> texts;
    for (uint32_t second = 1; second <= 24 * 3600; ++second) {
        // The test does not wait for the timer: each direct call stands for one second, so a whole
        // day passes in 86400 calls. Call 3600 gives one hour, and the last one wraps to zero.
        D.handleTimer(D.getTimer());
        if (second == 3600 || second == 24 * 3600)
            texts.push_back(text(D.getTimeText().getText()));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{ "01:00:00", "00:00:00" }));
    D.close();
}

TEST_F(SoundRecordDialogTest, OKInNameModeKeepsTheSoundUnderAFreeName)
{
    struct Case {
        const char* what;
        std::vector<const char*> present;
        const char* proposed;
    };
    // Media are found by name ignoring case: a name taken in another case
    // is taken.
    const UserMask mask(022);
    // In the second case Sound and Sound-2 are both taken, so the number goes on to 3; the third
    // has the same names in other cases and must come out the same.
    for (const Case& c : { Case{ "a free name", {}, "Sound" },
                           Case{ "taken twice", { "Sound.wav", "Sound-2.wav" }, "Sound-3" },
                           Case{ "taken in another case", { "Sound.WAV", "sound-2.Wav" }, "Sound-3" } }) {
        SCOPED_TRACE(c.what);
        Watchdog watchdog(20000);
        // Yes would let an overwrite pass unnoticed, which is why the list of boxes is checked to
        // be empty further down.
        MessageBoxAnswerer boxes(MessageBoxButton::Yes);
        for (const char* name : c.present)
            wavebytes::writeFile(media() / name, wavebytes::Bytes{ 1 });
        KSoundRecordDialog& D = makeDialog();
        std::string proposal;
        waited = 0;
        // recordBriefly() ends by waiting for hasRecording(), so the next step can press OK
        // without a condition of its own.
        script(then(recordBriefly(D), { { [&] { return true; }, [&] { press(D.getOKButton()); } },
                                        { [&] { return nameDialog() != nullptr; },
                                          [&] {
                                              proposal = text(nameDialog()->getNameField().getText());
                                              press(nameDialog()->getOKButton());
                                          } } }));
        EXPECT_EQ(D.runModal(OpenAndShow), KDialog::OKResult);
        EXPECT_EQ(proposal, c.proposed);
        const std::string kept = (media() / (std::string(c.proposed) + ".wav")).string();
        EXPECT_EQ(handedOver(D), kept);
        Recording r = load(kept);
        EXPECT_EQ(r.code, 0u);
        EXPECT_FALSE(r.data.empty());
        EXPECT_FALSE(std::filesystem::exists(temporary(D)));
        EXPECT_FALSE(listed(D));
        EXPECT_TRUE(boxes.boxes().empty()) << "a free name asks nothing";
        // 0666 without the mask 022 is 0644; the temporary file's private mode must not carry over
        // to the kept one.
        EXPECT_EQ(modeOf(kept), 0644u) << "kept as any new file of the user";
        EXPECT_EQ(entries(), c.present.size() + 1);
        // The next case expects a folder holding only its own files.
        for (const auto& entry : std::filesystem::directory_iterator(media()))
            std::filesystem::remove(entry.path());
    }
}

TEST_F(SoundRecordDialogTest, AConfirmedOverwriteReplacesTheSoundWhateverItsCase)
{
    Watchdog watchdog(20000);
    MessageBoxAnswerer boxes(MessageBoxButton::Yes);
    // A one-byte file is no sound, so loading it successfully later shows that the content was
    // replaced.
    wavebytes::writeFile(media() / "Sound.WAV", wavebytes::Bytes{ 1 });
    KSoundRecordDialog& D = makeDialog();
    std::string proposal;
    waited = 0;
    script(then(recordBriefly(D), { { [&] { return true; }, [&] { press(D.getOKButton()); } },
                                    { [&] { return nameDialog() != nullptr; },
                                      [&] {
                                          proposal = text(nameDialog()->getNameField().getText());
                                          // Typed in lower case, the name matches Sound.WAV; the
                                          // proposal would have avoided it.
                                          nameDialog()->getNameField().setText(KString("sound"));
                                          press(nameDialog()->getOKButton());
                                      } } }));
    EXPECT_EQ(D.runModal(OpenAndShow), KDialog::OKResult);
    EXPECT_EQ(proposal, "Sound-2");
    EXPECT_EQ(boxes.boxes().size(), 1u) << "the overwrite is asked";
    // The replaced file keeps its old spelling, so the dialog hands over Sound.WAV and not
    // sound.wav.
    const std::string kept = (media() / "Sound.WAV").string();
    EXPECT_EQ(handedOver(D), kept);
    Recording r = load(kept);
    EXPECT_EQ(r.code, 0u);
    EXPECT_FALSE(r.data.empty());
    EXPECT_EQ(entries(), 1u) << "no second file beside the old one";
}

TEST_F(SoundRecordDialogTest, OKInFileDialogModeKeepsTheSoundWhereTheUserSays)
{
    Watchdog watchdog(20000);
    const std::string chosen = (media() / "Chosen.wav").string();
    DialogAnswerer dialogs(DialogAnswerer::Answer{ true, chosen });
    const UserMask mask(027);
    KSoundRecordDialog& D = makeDialog(1);
    waited = 0;
    script(then(recordBriefly(D), { { [&] { return true; }, [&] { press(D.getOKButton()); } } }));
    EXPECT_EQ(D.runModal(OpenAndShow), KDialog::OKResult);
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(handedOver(D), chosen);
    EXPECT_EQ(load(chosen).code, 0u);
    // 0666 without the mask 027 is 0640, so this way of saving follows the user's mask too.
    EXPECT_EQ(modeOf(chosen), 0640u);
    EXPECT_FALSE(std::filesystem::exists(temporary(D)));
}

TEST_F(SoundRecordDialogTest, ACancelledSaveDialogKeepsTheRecordingAndTheDialogWorking)
{
    Watchdog watchdog(20000);
    DialogAnswerer dialogs; // cancels
    KSoundRecordDialog& D = makeDialog(1);
    const std::string chosen = (media() / "Later.wav").string();
    bool keptMeanwhile = false;
    std::string buttonsMeanwhile;
    bool listedMeanwhile = false;
    waited = 0;
    script(then(recordBriefly(D),
                { { [&] { return true; }, [&] { press(D.getOKButton()); } },
                  { [&] { return !dialogs.requests().empty(); },
                    [&] {
                        // Looked at between the two presses of OK: the cancelled save must have
                        // neither deleted the file nor dropped the recording.
                        keptMeanwhile = std::filesystem::exists(temporary(D)) && D.hasRecording();
                        buttonsMeanwhile = buttons(D);
                        listedMeanwhile = listed(D);
                        // The answer changes only after the first request was seen, so the second
                        // OK runs through the path that succeeds.
                        dialogs.setAnswer(DialogAnswerer::Answer{ true, chosen });
                        press(D.getOKButton());
                    } } }));
    EXPECT_EQ(D.runModal(OpenAndShow), KDialog::OKResult);
    EXPECT_TRUE(keptMeanwhile);
    EXPECT_EQ(buttonsMeanwhile, kStopped);
    EXPECT_TRUE(listedMeanwhile);
    EXPECT_EQ(handedOver(D), chosen);
    EXPECT_EQ(load(chosen).code, 0u);
}

TEST_F(SoundRecordDialogTest, AFailedCopyIsReportedAndKeepsTheRecording)
{
    struct Case {
        const char* what;
        bool fullDisk;
        std::filesystem::path destination;
    };
    wavebytes::writeFile(folder / "plain-file", wavebytes::Bytes{ 1 });
    // A folder that refuses new files even to the superuser.
    const std::filesystem::path readOnly = "/sys/kernel";
    // The probe file cannot be created in the kernel's folder on a usual Linux system. Should it
    // be created after all, refuses is false and that case is left out.
    const bool refuses = !std::ofstream(readOnly / "kelvaro-probe");
    for (const Case& c : { Case{ "missing folder", false, folder / "gone" },
                           Case{ "a file for a folder", false, folder / "plain-file" },
                           Case{ "a read-only folder", false, readOnly },
                           Case{ "full disk", true, media() } }) {
        SCOPED_TRACE(c.what);
        if (c.destination == readOnly && !refuses)
            continue;
        Watchdog watchdog(20000);
        ErrorRecorder errors;
        KSoundRecordDialog& D = makeDialog();
        D.setDirectory(directory(c.destination));
        bool kept = false;
        bool stillOpen = false;
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // Going over the file size limit raises SIGXFSZ, whose default action ends the process;
        // ignored, it leaves the write to fail with EFBIG, which the dialog can report.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        waited = 0;
        script(then(recordBriefly(D),
                    { { [&] { return true; },
                        [&] {
                            // The limit covers all files the process writes, the temporary
                            // recording included, so it is lowered only once the recording is
                            // finished.
                            if (c.fullDisk) {
                                rlimit limit = old;
                                limit.rlim_cur = 100; // the copy fills the disk at once
                                setrlimit(RLIMIT_FSIZE, &limit);
                            }
                            press(D.getOKButton());
                        } },
                      { [&] { return nameDialog() != nullptr; }, [&] { press(nameDialog()->getOKButton()); } },
                      { [&] { return errors.hasCode(50); },
                        [&] {
                            setrlimit(RLIMIT_FSIZE, &old);
                            kept = std::filesystem::exists(temporary(D)) && D.hasRecording();
                            stillOpen = D.isOpen();
                            press(D.getCancelButton());
                        } } }));
        EXPECT_EQ(D.runModal(OpenAndShow), KDialog::CancelResult);
        // Done again here for a run that ended before its last step could restore the limit; 100
        // bytes a file would spoil later tests.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        EXPECT_TRUE(errors.hasCode(50));
        EXPECT_TRUE(kept);
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(handedOver(D).empty());
        // For the full disk this means that the part already copied is taken away again.
        EXPECT_FALSE(std::filesystem::exists(c.destination / "Sound.wav"));
    }
}

TEST_F(SoundRecordDialogTest, AStartThatFailedLeavesTheOpenedStateAndSaysSo)
{
    Watchdog watchdog(20000);
    MessageBoxAnswerer boxes;
    platform::setSoundCaptureRefusal(SoundCaptureRefusal::Open);
    KSoundRecordDialog& D = makeDialog();
    std::string after;
    // Starts as true, so a step that never ran fails the check below.
    bool counting = true;
    script({ { [&] { return D.isOpen(); }, [&] { press(D.getRecordButton()); } },
             { [&] { return !boxes.boxes().empty(); },
               [&] {
                   after = buttons(D);
                   counting = D.getTimer().isRunning();
                   press(D.getCancelButton());
               } } });
    EXPECT_EQ(D.runModal(OpenAndShow), KDialog::CancelResult);
    EXPECT_EQ(after, kOpened);
    EXPECT_FALSE(counting);
    EXPECT_TRUE((KMediaManager::getMediaManager().getOpenMediaSupport() & KMediaManager::SupportsOpen) != 0);
}

TEST_F(SoundRecordDialogTest, OKWithoutARecordingClosesAsCancel)
{
    KSoundRecordDialog& D = makeDialog();
    script({ { [&] { return D.isOpen(); }, [&] { press(D.getOKButton()); } } });
    // OK has nothing to keep here, so the result is Cancel and the variable is not even created,
    // not merely empty.
    EXPECT_EQ(D.runModal(OpenAndShow), KDialog::CancelResult);
    EXPECT_TRUE(handedOver(D).empty());
    EXPECT_FALSE(D.hasVariable(KString("Recorded Sound")));
    EXPECT_FALSE(std::filesystem::exists(temporary(D)));
    EXPECT_FALSE(listed(D));
}

TEST_F(SoundRecordDialogTest, ClosedWithoutKeepingLeavesNothingBehind)
{
    struct Case {
        const char* what;
        bool recording;
        bool byCancel;
    };
    for (const Case& c : { Case{ "cancelled", false, true }, Case{ "closed by other means", false, false },
                           Case{ "closed while recording", true, false } }) {
        SCOPED_TRACE(c.what);
        Watchdog watchdog(10000);
        KSoundRecordDialog& D = makeDialog();
        bool madeWhileOpen = false;
        bool inputOpenWhileOpen = false;
        std::vector<Steps::Step> steps;
        if (c.recording)
            steps.push_back({ [&] { return D.isOpen(); }, [&] { press(D.getRecordButton()); } });
        // The same condition serves each case: without recording it holds as soon as the dialog is
        // open, otherwise it waits until Record has taken effect.
        steps.push_back({ [&] { return D.isOpen() && recorder().isRecording() == c.recording; },
                          [&] {
                              // The temporary file and the input are there from opening on, even
                              // in the cases that do not record, so closing has something to clean
                              // up each time.
                              madeWhileOpen = std::filesystem::exists(temporary(D));
                              inputOpenWhileOpen = captureEngineIsOpen();
                              if (c.byCancel)
                                  press(D.getCancelButton());
                              else
                                  D.close();
                          } });
        script(steps);
        // A plain close() leaves NoResult, which lets the caller tell it from Cancel.
        EXPECT_EQ(D.runModal(OpenAndShow), c.byCancel ? KDialog::CancelResult : KDialog::NoResult);
        EXPECT_TRUE(madeWhileOpen);
        EXPECT_TRUE(inputOpenWhileOpen);
        // An open input keeps its device thread waking the idle program.
        EXPECT_FALSE(captureEngineIsOpen()) << "the input closes with the dialog";
        const std::filesystem::path temp = temporary(D);
        EXPECT_FALSE(std::filesystem::exists(temp));
        // Private to this user, with the recording extension.
        EXPECT_EQ(temp.extension(), ".wav");
        EXPECT_FALSE(listed(D));
        EXPECT_FALSE(recorder().isRecording());
        EXPECT_TRUE((KMediaManager::getMediaManager().getOpenMediaSupport() & KMediaManager::SupportsOpen) != 0);
    }
}

TEST_F(SoundRecordDialogTest, ALossyRecordingIsToldToTheUser)
{
    Watchdog watchdog(20000);
    MessageBoxAnswerer boxes;
    KSoundRecordDialog& D = makeDialog();
    std::string after;
    // The lock is refused only once recording runs, so the start succeeds and the loss happens in
    // the middle.
    script({ { [&] { return D.isOpen(); }, [&] { press(D.getRecordButton()); } },
             { [&] { return recorder().isRecording(); },
               [&] { platform::setSoundCaptureRefusal(SoundCaptureRefusal::Lock); } },
             // Some polls meet the failing lock before the stop.
             { [&] { return ++waited > 10; }, [&] { press(D.getStopButton()); } },
             { [&] { return !boxes.boxes().empty(); },
               [&] {
                   after = buttons(D);
                   press(D.getCancelButton());
               } } });
    EXPECT_EQ(D.runModal(OpenAndShow), KDialog::CancelResult);
    // Several polls may meet the failing lock, yet the user sees a single box.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("lost"), std::string::npos);
    EXPECT_EQ(after, kStopped) << "the user may still listen to it";
}

TEST_F(SoundRecordDialogTest, AHostileNameIsRefusedAndTheRecordingStays)
{
    Watchdog watchdog(20000);
    MessageBoxAnswerer boxes;
    KSoundRecordDialog& D = makeDialog();
    // From the Media folder this name leads one level up, to Escaped.wav in the test folder, which
    // the last check looks for.
    D.setSoundName(KString("../Escaped"));
    bool kept = false;
    waited = 0;
    // The refusal leaves the name dialog open, so it has to be cancelled before the record dialog
    // can be used again.
    script(then(recordBriefly(D),
                { { [&] { return true; }, [&] { press(D.getOKButton()); } },
                  { [&] { return nameDialog() != nullptr; }, [&] { press(nameDialog()->getOKButton()); } },
                  { [&] { return !boxes.boxes().empty(); }, [&] { press(nameDialog()->getCancelButton()); } },
                  { [&] { return nameDialog() == nullptr; },
                    [&] {
                        kept = D.isOpen() && D.hasRecording() && std::filesystem::exists(temporary(D));
                        press(D.getCancelButton());
                    } } }));
    EXPECT_EQ(D.runModal(OpenAndShow), KDialog::CancelResult);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(std::filesystem::exists(folder / "Escaped.wav"));
}

TEST_F(SoundRecordDialogTest, AnyPopUpListActionIsHandledAndTheFormatListSetsTheFormat)
{
    KSoundRecordDialog& D = makeDialog();
    D.open(OpenAndShow);
    pump();
    auto* formats = new KPopUpListControl();
    D.setFormatList(*formats);
    for (const char* item : { "Stereo, CD Quality, 44KHz", "Mono, CD Quality, 44KHz", "Stereo, Best Quality, 22KHz" }) {
        KString text(item);
        formats->appendItem(text);
    }
    formats->selectItem(3L);
    // Holds a list that was not given to the dialog; its action must also be answered as handled.
    KControlPtr stray(*new KPopUpListControl());
    struct Case {
        const char* what;
        KControl* list;
    };
    for (const Case& c : { Case{ "the format list", formats }, Case{ "a list of no role", &static_cast<KControl&>(stray.getObject()) } }) {
        SCOPED_TRACE(c.what);
        KControlActionEvent E;
        E.setType(KInteractiveElement::PressEnded);
        E.setControl(*c.list);
        EXPECT_TRUE(D.doControlAction(E));
    }
    // Checked after both actions, so it also shows that the unrelated list left the format alone.
    EXPECT_EQ(recorder().getFormat(), 2u) << "the list counts from 1";
    D.close();
}

}
