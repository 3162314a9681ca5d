/*
 * Drives the shared sound recorder through opening, starting, pausing, stopping and closing, and
 * checks the files it leaves behind. Recording and open media supports exclude each other here: a
 * start closes the supports and the sound output with them, and a stop, a close or a failed start
 * must leave the supports open again. Each test gets its own fixture object, so it begins with a
 * newly created recorder and with the sound support already open.
 */
#include "CaptureFixture.h"
#include "MediaTestSupport.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "multimedia/KSoundRecorder.h"
#include "multimedia/KSoundSupport.h"
#include "support/ErrorRecorder.h"

namespace {

using platform::SoundCaptureRefusal;

// The recorder with the media manager's sound support open, as the
// program has it after its start-up.
class SoundRecorderTest : public ::testing::Test, public CaptureFixture, public MediaFixture {
protected:
    // The base fixtures are built before this body runs and destroyed after the destructor's body,
    // so manager() can be used in both. The destructor goes in the reverse order: recorder, open
    // supports, sound support.
    SoundRecorderTest()
    {
        KSoundSupport::createSoundSupport();
        manager().startMediaSupport(KMediaManager::SoundSupport);
        KSoundRecorder::createSoundRecorder();
    }
    ~SoundRecorderTest() override
    {
        KSoundRecorder::releaseSoundRecorder();
        manager().closeMediaSupport();
        KSoundSupport::releaseSoundSupport();
    }
    static KSoundRecorder& recorder() { return KSoundRecorder::getSoundRecorder(); }
    KFileReference file(const char* name) const
    {
        KPath p;
        p.setFromNativeString(KString(path(name).c_str()));
        return KFileReference(p);
    }
    bool supportsOpen() { return (manager().getOpenMediaSupport() & KMediaManager::SupportsOpen) != 0; }
};

// Uses a local object instead of the shared recorder, so nothing the fixture has set up can show
// through.
TEST_F(SoundRecorderTest, ANewRecorderHasItsDefaults)
{
    KSoundRecorder fresh;
    EXPECT_EQ(fresh.getFormat(), 7u);
    EXPECT_TRUE(fresh.getDeviceName().isEmpty());
    EXPECT_FALSE(fresh.isRecording());
    EXPECT_FALSE(fresh.isPaused());
    EXPECT_EQ(fresh.getInputLevel(), 50.0f);
}

TEST_F(SoundRecorderTest, TheSupportsAreClosedExactlyWhileRecording)
{
    ASSERT_TRUE(recorder().open(KString("Microphone")));
    ASSERT_TRUE(supportsOpen());
    recorder().startRecording(file("r.wav"));
    ASSERT_TRUE(recorder().isRecording());
    EXPECT_FALSE(supportsOpen());
    EXPECT_FALSE(platform::isSoundOutputOpen());
    run(100);
    recorder().stopRecording();
    EXPECT_FALSE(recorder().isRecording());
    EXPECT_TRUE(supportsOpen());
    EXPECT_FALSE(recorder().wasLastRecordingDamaged());
    EXPECT_FALSE(load(path("r.wav")).data.empty());
}

// Runs once for each point at which the capture can refuse. The recorder covers both rounds, so a
// support opened a second time on the way back would show up as a reported error.
TEST_F(SoundRecorderTest, AFailedStartLeavesNoFileAndTheSupportsOpen)
{
    ErrorRecorder errors;
    for (SoundCaptureRefusal refusal : { SoundCaptureRefusal::Open, SoundCaptureRefusal::Start }) {
        platform::setSoundCaptureRefusal(refusal);
        recorder().open(KString());
        recorder().startRecording(file("never.wav"));
        EXPECT_FALSE(recorder().isRecording());
        EXPECT_TRUE(supportsOpen());
        EXPECT_FALSE(std::filesystem::exists(path("never.wav")));
    }
    EXPECT_TRUE(errors.empty());
}

// A second start is ignored, and a second stop must not open the supports again, since opening
// them while open reports error 4. The gapless samples in one.wav show that the ignored start did
// not disturb the running recording.
TEST_F(SoundRecorderTest, StartAndStopTwice)
{
    ErrorRecorder errors;
    recorder().open(KString());
    recorder().startRecording(file("one.wav"));
    run(60);
    // The running recording goes on into its own file.
    recorder().startRecording(file("two.wav"));
    run(60);
    recorder().stopRecording();
    recorder().stopRecording();
    EXPECT_FALSE(std::filesystem::exists(path("two.wav")));
    const auto s = samples(load(path("one.wav")).data);
    EXPECT_TRUE(breaks(s).empty());
    EXPECT_TRUE(supportsOpen());
    EXPECT_TRUE(errors.empty()) << "the supports were opened once";
}

// Here close() has to do the work of stopRecording() as well: finish the file so that it loads
// with code 0, and bring the supports back.
TEST_F(SoundRecorderTest, ClosingWhileRecordingFinishesTheFile)
{
    recorder().open(KString());
    recorder().startRecording(file("c.wav"));
    run(60);
    recorder().close();
    EXPECT_FALSE(recorder().isRecording());
    EXPECT_TRUE(supportsOpen());
    EXPECT_EQ(load(path("c.wav")).code, 0u);
}

// Pausing without a recording has no effect. Stopping while paused must clear the paused state, or
// the next recording would begin with a stale one.
TEST_F(SoundRecorderTest, PauseAndResumeOnlyInsideARecording)
{
    recorder().pauseRecording();
    EXPECT_FALSE(recorder().isPaused());
    recorder().open(KString());
    recorder().startRecording(file("p.wav"));
    recorder().pauseRecording();
    EXPECT_TRUE(recorder().isPaused());
    recorder().resumeRecording();
    EXPECT_FALSE(recorder().isPaused());
    recorder().pauseRecording();
    recorder().stopRecording();
    EXPECT_FALSE(recorder().isPaused());
}

}
