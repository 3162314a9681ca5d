/*
 * Checks the states of a medium and what hangs on them: 0 is closed, 1 loaded, 2 playing and 3
 * paused. Loading enters a medium in the manager's list and unloading takes it out, while playing
 * or pausing also makes the manager an idle task. Tests bring a medium to a state through its own
 * operations, act on it and then compare the medium with the manager. Refused calls are seen
 * through recorded errors or through message boxes that are answered automatically.
 */
#include "MediaTestSupport.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include "core/KError.h"
#include "core/KFileReference.h"

#include <gtest/gtest.h>

namespace {

class MediaBaseTest : public testing::Test, public MediaFixture {
protected:
    // A heap medium brought to the given state through the base operations.
    TestMedium& mediumIn(uint32_t state)
    {
        // Replaces the medium of the previous call, so a reference returned earlier must not be
        // used any more.
        medium = new TestMedium();
        // The comparisons rely on the order Loaded, Playing, Paused: for Paused all three steps
        // run, load, play and then pause, since pausing works just from playing.
        if (state >= KAbstractMedia::Loaded)
            medium->load();
        if (state >= KAbstractMedia::Playing)
            medium->play();
        if (state == KAbstractMedia::Paused)
            medium->pause();
        return static_cast<TestMedium&>(*medium);
    }
    KAbstractMediaPtr medium;
};

TEST_F(MediaBaseTest, ANewMediumHasTheDefaultSettings)
{
    KAbstractMediaPtr m(new KAbstractMedia());
    EXPECT_EQ(m->getVolume(), 1.0);
    EXPECT_EQ(m->getPan(), 0.0);
    EXPECT_EQ(m->getStoredSpeed(), 0.5);
    EXPECT_EQ(m->getPosition(), 0.0);
    EXPECT_EQ(m->getFlags().getFlags(), 0u);
    EXPECT_EQ(m->getState(), 0u);
    EXPECT_EQ(m->getStreamingMode(), 0u);
    EXPECT_FALSE(m->hasNativeHandle());
    EXPECT_EQ(m->getDuration(), 0.0);
    EXPECT_TRUE(m->isOwnClassRegistered());
}

TEST_F(MediaBaseTest, EveryTransitionFollowsTheStateTableAndRegistrationFollowsTheState)
{
    // A failing row prints these as numbers counted from 0, so "from 2 op 4" means pausing a
    // playing medium.
    enum Op { Load, Unload, Play, Stop, Pause, Resume };
    struct Case {
        uint32_t from;
        Op op;
        uint32_t to;
    };
    // Every operation from every state: the allowed moves and the refusals.
    const Case cases[] = {
        { 0, Load, 1 }, { 0, Unload, 0 }, { 0, Play, 0 }, { 0, Stop, 0 }, { 0, Pause, 0 }, { 0, Resume, 0 },
        { 1, Load, 1 }, { 1, Unload, 0 }, { 1, Play, 2 }, { 1, Stop, 1 }, { 1, Pause, 1 }, { 1, Resume, 1 },
        { 2, Load, 2 }, { 2, Unload, 2 }, { 2, Play, 2 }, { 2, Stop, 1 }, { 2, Pause, 3 }, { 2, Resume, 2 },
        { 3, Load, 3 }, { 3, Unload, 3 }, { 3, Play, 3 }, { 3, Stop, 1 }, { 3, Pause, 3 }, { 3, Resume, 2 },
    };
    for (const Case& c : cases) {
        TestMedium& m = mediumIn(c.from);
        // Stops at a wrong starting state, because the rest of the row would then test another
        // transition.
        ASSERT_EQ(m.getState(), c.from);
        switch (c.op) {
        case Load: m.load(); break;
        case Unload: m.unload(); break;
        case Play: m.play(); break;
        case Stop: m.stop(); break;
        case Pause: m.pause(); break;
        case Resume: m.resume(); break;
        }
        SCOPED_TRACE(testing::Message() << "from " << c.from << " op " << c.op);
        EXPECT_EQ(m.getState(), c.to);
        EXPECT_EQ(m.isPlaying(), c.to == 2);
        EXPECT_EQ(m.isPaused(), c.to == 3);
        // Being listed and being an idle task differ at state 1: a loaded medium is in the list,
        // but gives the manager nothing to do.
        EXPECT_EQ(manager().getMedia().has(m), c.to != 0);
        EXPECT_EQ(managerIsIdleTask(), c.to == 2 || c.to == 3);
        // Unload is refused while playing or paused, so stop must come first. From any of the four
        // states the pair ends at 0, and the next row starts with an empty list.
        m.stop();
        m.unload();
        EXPECT_EQ(manager().getMedia().getSize(), 0);
    }
}

TEST_F(MediaBaseTest, ARegisteredMediumIsHeldUntilItUnloads)
{
    TestMedium* m = new TestMedium();
    m->load();
    EXPECT_EQ(m->getReferenceCount(), 2);
    KAbstractMediaPtr hold(*m);
    m->unload();
    // The count is 2 again although hold has been added, so unload gave back the reference the
    // manager had taken on load.
    EXPECT_EQ(m->getReferenceCount(), 2);
}

TEST_F(MediaBaseTest, SettingsAreStoredAndTheBaseSpeedAnswersAHalf)
{
    TestMedium& m = mediumIn(1);
    m.setVolume(0.25);
    m.setPan(-0.5);
    m.setSpeed(0.9);
    EXPECT_EQ(m.getVolume(), 0.25);
    EXPECT_EQ(m.getPan(), -0.5);
    EXPECT_EQ(m.getStoredSpeed(), 0.9);
    // The stored 0.9 has no effect here: the base answers a fixed half, and the value set is
    // reached through getStoredSpeed.
    EXPECT_EQ(m.getSpeed(), 0.5);
    m.setPosition(0.3);
    m.moveToEnd();
    // Position is a fraction of the whole, so the end is 1.0 and the start 0.0, whatever was set
    // before.
    EXPECT_EQ(m.getPosition(), 1.0);
    m.rewind();
    EXPECT_EQ(m.getPosition(), 0.0);
}

TEST_F(MediaBaseTest, ReleaseUnloadsAndForgetsTheHandle)
{
    // Serves as an address to compare; the test does not look at its value.
    int engineRecord = 0;
    TestMedium& m = mediumIn(1);
    m.setNativeHandle(&engineRecord);
    void* out = nullptr;
    EXPECT_TRUE(m.hasNativeHandle(&out));
    EXPECT_EQ(out, &engineRecord);
    m.release();
    EXPECT_EQ(m.getState(), 0u);
    EXPECT_FALSE(m.hasNativeHandle());
    // The manager has dropped its reference, but the fixture's pointer still holds the medium, so
    // m can be asked after release.
    EXPECT_FALSE(manager().getMedia().has(m));
}

TEST_F(MediaBaseTest, ThePlainBaseShowsItsOverloadAlertsAndCountsAsFinished)
{
    MessageBoxAnswerer boxes;
    KAbstractMediaPtr m(new KAbstractMedia());
    m->createFromResource(3);
    m->createFromFile(KFileReference());
    // The base raises a box here too, which makes the third, and then answers true.
    EXPECT_TRUE(m->isDonePlaying());
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[0].caption, "KAbstractMedia::createFromResource(short ResID)");
    EXPECT_EQ(boxes.boxes()[1].caption, "KAbstractMedia::createFromFile(const KDiskObjectReference& File)");
    EXPECT_EQ(boxes.boxes()[2].caption, "KAbstractMedia::isDonePlaying()");
    for (const auto& box : boxes.boxes())
        EXPECT_EQ(box.text, "Must be overloaded in child class!");
    EXPECT_EQ(m->getState(), 0u);
}

TEST_F(MediaBaseTest, StreamingModeChangesOnlyWhileClosed)
{
    ErrorRecorder errors;
    TestMedium& m = mediumIn(0);
    m.setStreamingMode(1);
    EXPECT_EQ(m.getStreamingMode(), 1u);
    m.load();
    m.setStreamingMode(0);
    EXPECT_EQ(m.getStreamingMode(), 1u);
    // One report for two calls: the change in state 0 passed without an error, and the one after
    // load was refused and left the mode at 1.
    ASSERT_EQ(errors.reports().size(), 1u);
    EXPECT_EQ(errors.reports()[0], (ErrorRecorder::Report { 4, "KAbstractMedia::setStreamingMode(KMediaStreamingMode M)" }));
}

// Error 4 is fatal in the table, yet the caller is meant to go on.
TEST_F(MediaBaseTest, ErrorFourInTheTableModeShowsABoxAndTheProgramGoesOn)
{
    MessageBoxAnswerer boxes;
    const int32_t mode = getErrorMode();
    initErrorTable();
    setErrorMode(kErrorModeTable);
    TestMedium& m = mediumIn(2);
    m.setStreamingMode(1);
    // The former mode is put back before the checks, as a failing ASSERT leaves the function and
    // would let later tests run in table mode.
    setErrorMode(mode);
    EXPECT_EQ(m.getStreamingMode(), 0u);
    EXPECT_EQ(m.getState(), 2u);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "KAbstractMedia::setStreamingMode(KMediaStreamingMode M)");
    EXPECT_EQ(boxes.boxes()[0].text, "Object In Use!");
}

TEST_F(MediaBaseTest, CopySettingsClosesTheTargetAndTakesTheSettingsButNotTheTargets)
{
    KAbstractMediaPtr source(new TestMedium());
    // Works because source has not been loaded; in any other state the call would be refused and
    // the copy would have nothing to show.
    source->setStreamingMode(1);
    source->getFlags().set(KAbstractMedia::LoopFlag);
    source->setVolume(0.2);
    source->setPan(0.4);
    source->setSpeed(0.7);
    source->setPosition(0.6);
    // Gives the source a target of its own, so that the empty list on the copy at the end means
    // something.
    KThingPtr listener(new KThing());
    source->getFeedbackTargets().append(*listener);
    // A playing target refuses a bare unload; it must not stay listed.
    TestMedium& target = mediumIn(2);
    int engineRecord = 0;
    target.setNativeHandle(&engineRecord);
    target.copySettings(*source);
    // The copy has taken the target from playing to closed: handle forgotten, listing gone and,
    // with no other medium active, the manager no longer an idle task.
    EXPECT_EQ(target.getState(), 0u);
    EXPECT_FALSE(target.hasNativeHandle());
    EXPECT_FALSE(manager().getMedia().has(target));
    EXPECT_FALSE(managerIsIdleTask());
    EXPECT_EQ(target.getStreamingMode(), 1u);
    EXPECT_TRUE(target.getFlags().isSet(KAbstractMedia::LoopFlag));
    EXPECT_EQ(target.getVolume(), 0.2);
    EXPECT_EQ(target.getPan(), 0.4);
    EXPECT_EQ(target.getStoredSpeed(), 0.7);
    EXPECT_EQ(target.getPosition(), 0.6);
    EXPECT_EQ(target.getFeedbackTargets().getSize(), 0);
}

// EXPECT_EXIT runs the block in a child process, so the exit does not end the test run. It wants
// exit code 1 and error output that matches the pattern, where the brackets of the signature are
// escaped. Googletest runs suites whose names end in DeathTest ahead of the others.
TEST(MediaBaseDeathTest, CopyConstructionEndsTheProgram)
{
    EXPECT_EXIT(
        {
            KAbstractMedia original;
            KAbstractMedia copy(original);
        },
        testing::ExitedWithCode(1), "KAbstractMedia::KAbstractMedia \\(const KAbstractMedia& M\\).*Invalid Copy Constructor!");
}

}
