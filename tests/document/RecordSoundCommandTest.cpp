/*
 * Runs the record-sound command from start to end by scripting its dialogs: the recorder's window
 * first, then the one that asks for a name. The command blocks while its dialogs are open, so a
 * test hands over its steps beforehand and then makes the call. The outcome is read from the file
 * reference passed in and from the media folder on disk.
 */
#include "multimedia/SoundDialogsFixture.h"

#include "app/document/TumbalActions.h"
#include "core/KVariable.h"

namespace {

using sounddialogs::SoundDialogsFixture;
using sounddialogs::Steps;
using sounddialogs::Watchdog;

// The record-sound command over the disk driver's input, into the current
// project's "Media" folder.
class RecordSoundCommandTest : public ::testing::Test, public SoundDialogsFixture {
protected:
    RecordSoundCommandTest()
    {
        // The actions object has to exist before it can be given a project, and the destructor
        // goes the other way round.
        TumbalActions::createTumbalActions();
        project = new TumbalProject();
        KDirectory mediaFolder = directory(media());
        project->setMediaDirectory(*new KDirectory(mediaFolder));
        TumbalActions::getTumbalActions().setProject(*project);
    }
    ~RecordSoundCommandTest() override
    {
        TumbalActions::getTumbalActions().releaseProject();
        TumbalActions::destroyTumbalActions();
    }
    static KSoundRecordDialog* recorderDialog()
    {
        // The command opens the dialog itself and gives out no pointer to it, so it is looked up
        // among the windows. One that is listed but not open is passed over, and the answer is
        // null if none is left.
        KBag& windows = manager().getWindowList();
        for (int32_t i = 0; i < windows.getSize(); ++i)
            if (auto* d = dynamic_cast<KSoundRecordDialog*>(&windows[i]); d && d->isOpen())
                return d;
        return nullptr;
    }
    // Record briefly, stop, then finish with the step given.
    std::vector<Steps::Step> recordThen(std::function<void(KSoundRecordDialog&)> finish)
    {
        // Each step pairs a condition with what to do once it holds. The counter moves only while
        // recording is on, so the stop button is pressed at the sixteenth look, when some sound
        // has come in. The finishing step is copied, as the steps run after this function has
        // returned.
        return {
            { [] { return recorderDialog() != nullptr; }, [] { press(recorderDialog()->getRecordButton()); } },
            { [this] { return KSoundRecorder::getSoundRecorder().isRecording() && ++waited > 15; },
              [] { press(recorderDialog()->getStopButton()); } },
            { [] { return recorderDialog()->hasRecording(); }, [=] { finish(*recorderDialog()); } },
        };
    }
    TumbalProjectPtr project;
    int waited = 0;
};

}

TEST_F(RecordSoundCommandTest, OKKeepsTheRecordingInTheMediaFolderAndHandsItOver)
{
    Watchdog watchdog(20000);
    MessageBoxAnswerer boxes(platform::MessageBoxButton::Yes);
    // This file takes the name "Sound", which forces the proposal on to "Sound-2".
    wavebytes::writeFile(media() / "Sound.wav", wavebytes::Bytes{ 1 });
    std::string proposal;
    std::vector<Steps::Step> steps = recordThen([](KSoundRecordDialog& D) { press(D.getOKButton()); });
    steps.push_back({ [] { return nameDialog() != nullptr; },
        [&] {
            proposal = text(nameDialog()->getNameField().getText());
            press(nameDialog()->getOKButton());
        } });
    script(steps);
    KFileReferencePtr out(new KFileReference());
    ASSERT_TRUE(TumbalActions::getTumbalActions().recordSound(*out));
    // The name is the translated "Sound", made free in the project's folder.
    EXPECT_EQ(proposal, "Sound-2");
    const std::string kept = (media() / "Sound-2.wav").string();
    EXPECT_EQ(out->getNativeText(), kept);
    Recording r = load(kept);
    EXPECT_EQ(r.code, 0u);
    EXPECT_FALSE(r.data.empty());
}

TEST_F(RecordSoundCommandTest, CancelOrNoProjectLeavesTheReferenceAlone)
{
    Watchdog watchdog(20000);
    MessageBoxAnswerer boxes;
    KPath before;
    before.setFromNativeString(KString("/nowhere/Before.wav"));
    KFileReferencePtr out(new KFileReference(before));
    script(recordThen([](KSoundRecordDialog& D) { press(D.getCancelButton()); }));
    EXPECT_FALSE(TumbalActions::getTumbalActions().recordSound(*out));
    EXPECT_EQ(out->getNativeText(), "/nowhere/Before.wav");
    // A recording was really made before the cancel, yet none of it may stay in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(media()));

    // Without a project there is no folder to record into: no dialog.
    TumbalActions::getTumbalActions().releaseProject();
    EXPECT_FALSE(TumbalActions::getTumbalActions().recordSound(*out));
    EXPECT_EQ(recorderDialog(), nullptr);
    EXPECT_EQ(out->getNativeText(), "/nowhere/Before.wav");
}
