/*
 * Records from an input whose sample values mark their place in it, so that a lost or repeated
 * stretch shows as a break in the file. The tests open the engine, start it on a file, let time
 * run and stop it; the file is examined after the stop, which also fills the report of lost bytes
 * and failed locks or writes. Refusals set on the platform make a chosen step fail, so where they
 * are set in that order decides which step it is.
 */
#include "CaptureFixture.h"

#include <csignal>
#include <sys/resource.h>

namespace {

using platform::SoundCaptureRefusal;

// The framework makes a new object for each test, so the capture fixture is also built and torn
// down around each one.
class CaptureEngineTest : public ::testing::Test, public CaptureFixture {
};

TEST_F(CaptureEngineTest, CapturedBytesAreTheInputSampleForSample)
{
    ASSERT_TRUE(captureEngineOpen());
    const std::string file = path("a.wav");
    ASSERT_TRUE(captureEngineStart(file, true));
    run(300);
    CaptureReport report;
    EXPECT_TRUE(captureEngineStop(&report));
    EXPECT_FALSE(report.damaged());

    Recording r = load(file);
    ASSERT_EQ(r.code, 0u);
    EXPECT_EQ(r.format.samplesPerSec, 22050u);
    EXPECT_EQ(r.format.bitsPerSample, 16u);
    const auto s = samples(r.data);
    ASSERT_GT(s.size(), 2000u);
    EXPECT_EQ(s[0], 0u) << "the recording starts with the input's first sample";
    EXPECT_TRUE(breaks(s).empty());
    // The count in "fact" is the number of samples.
    const auto bytes = wavebytes::readFile(file);
    // The header takes 12 bytes for the file, 24 for the format, 12 for "fact" and 8 for the start
    // of the data: 56 together, with the count at 44.
    ASSERT_GE(bytes.size(), 56u);
    // The count is little-endian. The top byte is widened to unsigned first, since shifting it by
    // 24 as an int could reach the sign bit.
    const uint32_t count = bytes[44] | bytes[45] << 8 | bytes[46] << 16 | static_cast<uint32_t>(bytes[47]) << 24;
    EXPECT_EQ(count, s.size());
}

TEST_F(CaptureEngineTest, ASecondRecordingStartsWithWhatCameAfterItsStart)
{
    ASSERT_TRUE(captureEngineOpen());
    ASSERT_TRUE(captureEngineStart(path("first.wav"), true));
    run(150);
    captureEngineStop();
    // The ring still holds the first recording's bytes; none of them may
    // come again.
    ASSERT_TRUE(captureEngineStart(path("second.wav"), true));
    run(150);
    captureEngineStop();
    const auto first = samples(load(path("first.wav")).data);
    const auto second = samples(load(path("second.wav")).data);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // The input runs on between the recordings, so a gap is allowed here, but an equal or smaller
    // value would be old sound.
    EXPECT_GT(second.front(), first.back());
    EXPECT_TRUE(breaks(second).empty());
}

TEST_F(CaptureEngineTest, AnInputWithoutSixteenBitsRecordsEightBitsForTheRestOfTheProcess)
{
    // Set before the open, because that is where the format is chosen.
    platform::setSoundCaptureRefusal(SoundCaptureRefusal::SixteenBit);
    ASSERT_TRUE(captureEngineOpen());
    platform::setSoundCaptureRefusal(SoundCaptureRefusal::None);
    // Opened again on an input that would take 16 bits: the format stays.
    ASSERT_TRUE(captureEngineOpen());
    const WaveFormatEx& f = captureEngineFormat();
    EXPECT_EQ(f.samplesPerSec, 11025u);
    EXPECT_EQ(f.avgBytesPerSec, 11025u);
    EXPECT_EQ(f.blockAlign, 1u);
    EXPECT_EQ(f.bitsPerSample, 8u);
    ASSERT_TRUE(captureEngineStart(path("low.wav"), true));
    run(100);
    captureEngineStop();
    Recording r = load(path("low.wav"));
    ASSERT_EQ(r.code, 0u);
    EXPECT_EQ(r.format.samplesPerSec, 11025u);
    EXPECT_EQ(r.format.bitsPerSample, 8u);
    EXPECT_EQ(r.format.blockAlign, 1u);
    EXPECT_FALSE(r.data.empty());
}

TEST_F(CaptureEngineTest, FailedStartsLeaveNoFile)
{
    struct Case {
        const char* what;
        bool open;
        SoundCaptureRefusal refusal;
        bool missingFolder;
    };
    for (const Case& c : { Case{ "no buffer", false, SoundCaptureRefusal::None, false },
                           Case{ "no file", true, SoundCaptureRefusal::None, true },
                           Case{ "no start", true, SoundCaptureRefusal::Start, false } }) {
        SCOPED_TRACE(c.what);
        // Each case starts from a closed engine, so "no buffer" really has none.
        captureEngineClose();
        if (c.open) {
            ASSERT_TRUE(captureEngineOpen());
        }
        // Set after the open, so that the open succeeds and the refusal meets the start.
        platform::setSoundCaptureRefusal(c.refusal);
        const std::string file = c.missingFolder ? path("missing/x.wav") : path("x.wav");
        EXPECT_FALSE(captureEngineStart(file, true));
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(captureEngineIsCapturing());
        platform::setSoundCaptureRefusal(SoundCaptureRefusal::None);
    }
    platform::setSoundCaptureRefusal(SoundCaptureRefusal::Open);
    // The last case opened the engine, so a refused open must also leave it closed and not with
    // its former buffer.
    EXPECT_FALSE(captureEngineOpen());
    EXPECT_FALSE(captureEngineIsOpen());
}

TEST_F(CaptureEngineTest, APausedStretchLeavesNothingInTheFile)
{
    ASSERT_TRUE(captureEngineOpen());
    const uint32_t start = platform::tickCount();
    ASSERT_TRUE(captureEngineStart(path("paused.wav"), true));
    run(150);
    captureEnginePause();
    const uint32_t pausedAt = platform::tickCount();
    run(600);
    const uint32_t resumedAt = platform::tickCount();
    captureEngineResume();
    run(150);
    captureEngineStop();
    // With runs of 150, 600 and 150 ms this is about 900 - 600 = 300.
    const uint32_t running = (platform::tickCount() - start) - (resumedAt - pausedAt);
    const auto s = samples(load(path("paused.wav")).data);
    ASSERT_FALSE(s.empty());
    // The driver gives at most 512 samples per 4 ms of running time.
    EXPECT_LT(s.size(), 128u * (running + 20));
    // The input does not move while paused: what follows the pause is the
    // sample after the last one before it, give or take the driver's block
    // that was in flight when the pause came.
    const auto gaps = breaks(s);
    ASSERT_LE(gaps.size(), 1u);
    if (!gaps.empty()) {
        // The difference is taken in 16 bits, so it holds across a wrap of the sample value. 513
        // is one block of 512 plus the normal step of 1.
        EXPECT_LE(static_cast<uint16_t>(s[gaps[0]] - s[gaps[0] - 1]), 513u);
    }
}

TEST_F(CaptureEngineTest, PollsHeldOffLongerThanTheRingReportTheLoss)
{
    ASSERT_TRUE(captureEngineOpen());
    const std::string file = path("late.wav");
    ASSERT_TRUE(captureEngineStart(file, false));
    // Without the timer nothing copies; the fast driver brings in well over
    // a second of sound meanwhile.
    run(600);
    CaptureReport report;
    EXPECT_FALSE(captureEngineStop(&report));
    EXPECT_GT(report.lostBytes, 0u);
    const auto s = samples(load(file).data);
    // 22050 samples are one second, the most that can be left when up to 128 * 600 = 76800 came
    // in.
    EXPECT_LE(s.size(), 22050u);
    EXPECT_TRUE(breaks(s).empty()) << "what is kept is one stretch of the input";
    EXPECT_GT(s.front(), 0u) << "the oldest bytes were the ones lost";
}

TEST_F(CaptureEngineTest, AFailingLockIsReported)
{
    ASSERT_TRUE(captureEngineOpen());
    ASSERT_TRUE(captureEngineStart(path("lock.wav"), true));
    // Set once the recording runs, so the refusal hits the copying and not the start.
    platform::setSoundCaptureRefusal(SoundCaptureRefusal::Lock);
    run(100);
    CaptureReport report;
    EXPECT_FALSE(captureEngineStop(&report));
    EXPECT_GT(report.failedLocks, 0u);
    EXPECT_GT(report.lostBytes, 0u);
}

TEST_F(CaptureEngineTest, AWriteFailureUnderAFileSizeLimitIsReported)
{
    ASSERT_TRUE(captureEngineOpen());
    ASSERT_TRUE(captureEngineStart(path("full.wav"), true));
    // A disk that fills up after a few kilobytes.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    // 4096 bytes less the header hold about 2000 samples, fewer than the run brings in.
    limit.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    run(300);
    CaptureReport report;
    // The stop still happens under the limit, because finishing the file writes as well.
    const bool whole = captureEngineStop(&report);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(whole);
    // The failure may show while copying or while finishing, and either code counts as a report.
    EXPECT_TRUE(report.writeCode != 0 || report.finishCode != 0);
}

}
