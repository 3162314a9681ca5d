/*
 * Checks the manager that drives playing media from the program's event loop. Tests start media
 * that log what is done to them, let the manager make a pass or a sweep over its list, and compare
 * log, states and list. Others measure how long the loop waits between passes, follow a feedback
 * event through its handlers, and check how the media classes are registered. The fixture's bag
 * holds the media, so they can still be examined after the manager has let them go.
 */
#include "MediaTestSupport.h"
#include "support/ErrorRecorder.h"

#include "core/KClass.h"
#include "core/KVariable.h"
#include "kernel/KEventQueue.h"
#include "multimedia/KMediaFeedbackEvent.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class MediaManagerTest : public testing::Test, public MediaFixture {
protected:
    // The media log into this fixture's members.
    void TearDown() override
    {
        // Asking for a manager that does not exist reports an error, so its presence is checked
        // first.
        if (KMediaManager::hasMediaManager())
            manager().closeAllMedia();
    }
    // The log is attached before load and play, yet neither writes an entry, so expected logs
    // begin with the manager's first action.
    TestMedium& playing(const char* name)
    {
        TestMedium* m = new TestMedium(name);
        held.append(*m);
        m->log = &log;
        m->load();
        m->play();
        return *m;
    }
    KBag held;
    std::vector<std::string> log;
};

TEST_F(MediaManagerTest, TheManagerIsAnIdleTaskOnlyWhileAMediumPlaysOrPauses)
{
    EXPECT_FALSE(managerIsIdleTask());
    TestMedium& a = playing("a");
    EXPECT_TRUE(managerIsIdleTask());
    a.pause();
    EXPECT_TRUE(managerIsIdleTask());
    a.stop();
    EXPECT_FALSE(managerIsIdleTask());
    EXPECT_TRUE(manager().getMedia().has(a));
}

TEST_F(MediaManagerTest, OnePassRestartsALoopingMediumAndStopsAnother)
{
    TestMedium& looping = playing("loop");
    looping.getFlags().set(KAbstractMedia::LoopFlag);
    TestMedium& once = playing("once");
    TestMedium& going = playing("going");
    TestMedium& paused = playing("paused");
    paused.pause();
    // The paused medium is marked done as well, to show that a pass does not even update it, let
    // alone stop it.
    looping.done = once.done = paused.done = true;
    // In list order: the looping medium is updated, found done and restarted; the next is updated,
    // found done and stopped, but stays loaded and listed; the third is updated and plays on.
    manager().idle();
    EXPECT_EQ(log, (std::vector<std::string> { "update loop", "restart loop", "update once", "stop once", "update going" }));
    EXPECT_EQ(looping.getState(), 2u);
    EXPECT_EQ(once.getState(), 1u);
    EXPECT_TRUE(manager().getMedia().has(once));
    EXPECT_EQ(going.getState(), 2u);
    EXPECT_EQ(paused.getState(), 3u);
    EXPECT_EQ(paused.updates, 0);
}

TEST_F(MediaManagerTest, AMediumThatUnloadsItselfWhenStoppedLeavesItsFollowerToTheNextPass)
{
    TestMedium& first = playing("first");
    first.done = true;
    first.unloadWhenStopped = true;
    TestMedium& second = playing("second");
    second.done = true;
    // While stopping, first unloads and takes itself out of the list the pass is working on. This
    // pass does not reach second, which is still playing with the list down to 1; the next pass
    // stops it.
    manager().idle();
    EXPECT_EQ(first.getState(), 0u);
    EXPECT_EQ(second.getState(), 2u);
    EXPECT_EQ(manager().getMedia().getSize(), 1);
    manager().idle();
    EXPECT_EQ(second.getState(), 1u);
    EXPECT_FALSE(managerIsIdleTask());
}

TEST_F(MediaManagerTest, StopAllWorksOnACopyOfTheList)
{
    TestMedium& a = playing("a");
    TestMedium& b = playing("b");
    TestMedium& c = playing("c");
    // Two neighbours leave the list while it is being worked through. On the live list their
    // followers could be missed, as in a pass; here the log shows all three stopped, and c alone
    // stays loaded.
    a.unloadWhenStopped = b.unloadWhenStopped = true;
    manager().stopAllMedia();
    EXPECT_EQ(log, (std::vector<std::string> { "stop a", "stop b", "stop c" }));
    EXPECT_EQ(a.getState(), 0u);
    EXPECT_EQ(b.getState(), 0u);
    EXPECT_EQ(c.getState(), 1u);
    EXPECT_EQ(manager().getMedia().getSize(), 1);
    EXPECT_FALSE(managerIsIdleTask());
}

TEST_F(MediaManagerTest, CloseAllEndsWithAnEmptyListEvenWhenAMediumRefuses)
{
    TestMedium& p = playing("playing");
    TestMedium& q = playing("paused");
    q.pause();
    TestMedium& r = playing("refusing");
    r.refuse = true;
    manager().closeAllMedia();
    // The list is emptied whatever the media answer: r keeps state 2 but is no longer listed. The
    // paused one ends at 0, which takes a stop before the unload.
    EXPECT_EQ(manager().getMedia().getSize(), 0);
    EXPECT_EQ(p.getState(), 0u);
    EXPECT_EQ(q.getState(), 0u);
    EXPECT_EQ(r.getState(), 2u);
    EXPECT_FALSE(managerIsIdleTask());
    EXPECT_EQ(r.getReferenceCount(), 2); // only the test holds it now
}

TEST_F(MediaManagerTest, DeletingTheManagerClosesEveryMedium)
{
    TestMedium& p = playing("p");
    KMediaManager::deleteMediaManager();
    EXPECT_FALSE(KMediaManager::hasMediaManager());
    EXPECT_EQ(p.getState(), 0u);
    // Created after the deletion, so the one report expected below comes from the call that asks
    // for the missing manager.
    ErrorRecorder errors;
    KMediaManager::getMediaManager();
    EXPECT_EQ(errors.reports(), (std::vector<ErrorRecorder::Report> { { 18, "KThing& KThingPtr::getObject() const" } }));
    // Leaves a manager in place again, as the test found one.
    KMediaManager::createMediaManager();
}

// Counts a call before answering, so a handler that declines is counted too. The counter belongs
// to the test and must outlive the handler; in the loop below it is declared first and therefore
// destroyed last.
class AnsweringHandler : public KThing {
public:
    AnsweringHandler(bool a, int& c) : answer(a), calls(c) { }
    bool handleEvent(KEvent&) override
    {
        ++calls;
        return answer;
    }
    bool answer;
    int& calls;
};

TEST_F(MediaManagerTest, FeedbackStopsAtTheFirstHandlerThatAnswersAndElseReachesTheApplication)
{
    struct Case {
        bool first, second, dialogOpen;
        int firstCalls, secondCalls, applicationCalls;
        KEventReturn result;
    };
    const Case cases[] = {
        { false, true, false, 1, 1, 0, 1 },
        { true, true, false, 1, 0, 0, 1 },
        { false, false, false, 1, 1, 1, 0 },
        // A system dialog holds back plain events, never feedback.
        { false, true, true, 1, 1, 0, 1 },
        { false, false, true, 1, 1, 1, 0 },
    };
    for (const Case& c : cases) {
        int firstCalls = 0;
        int secondCalls = 0;
        // The application's counter lasts from case to case, unlike the two local ones, and has to
        // start from 0.
        app().eventsHeard = 0;
        KThingPtr first(new AnsweringHandler(c.first, firstCalls));
        KThingPtr second(new AnsweringHandler(c.second, secondCalls));
        KAbstractMediaPtr speech(new TestMedium());
        speech->getFeedbackTargets().append(*first);
        speech->getFeedbackTargets().append(*second);
        if (c.dialogOpen)
            setNativeDialogTest([] { return true; });
        KMediaFeedbackEventPtr event(new KMediaFeedbackEvent());
        event->setTarget(*speech);
        KVariable word(int32_t { 7 });
        event->addParameter(kWordStartParameter, word);
        event->addHandlers(speech->getFeedbackTargets());
        EXPECT_EQ(event->getType(), 0);
        // The result is 1 as soon as a handler answers true, and later handlers are then not
        // called. If both decline, the application hears the event and the result is 0.
        const KEventReturn result = sendEvent(*event);
        // Removed before the checks and the next case, which may expect no dialog.
        setNativeDialogTest(nullptr);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(firstCalls, c.firstCalls);
        EXPECT_EQ(secondCalls, c.secondCalls);
        EXPECT_EQ(app().eventsHeard, c.applicationCalls);
    }
}

TEST_F(MediaManagerTest, WhileAMediumPlaysTheLoopMakesAboutFiftyPassesASecond)
{
    TestMedium& m = playing("m");
    const auto start = Clock::now();
    // Fifty passes a second make about 25 in this half second. The bounds of 15 and 40 leave room
    // for a busy machine and still catch a loop that spins or sleeps too long.
    while (Clock::now() - start < std::chrono::milliseconds(500))
        app().runOnce();
    // A spinning loop would make thousands of passes.
    EXPECT_GE(m.updates, 15);
    EXPECT_LE(m.updates, 40);
    m.stop();
}

TEST_F(MediaManagerTest, APostFromAnotherThreadEndsTheBoundedWaitAtOnce)
{
    TestMedium& m = playing("m");
    // Without the post, the single runOnce below could wait up to five seconds, far beyond the one
    // second allowed.
    m.setUpdateInterval(5000);
    const auto start = Clock::now();
    std::thread poster([] {
        platform::sleepMilliseconds(100);
        // The message carries nothing; its arrival is what ends the wait.
        platform::postThreadMessage(platform::WM_NULL, 0, 0);
    });
    app().runOnce();
    const auto waited = Clock::now() - start;
    // A thread must be joined before its object is destroyed, or the program is terminated.
    poster.join();
    EXPECT_GE(waited, std::chrono::milliseconds(90));
    EXPECT_LT(waited, std::chrono::milliseconds(1000));
    m.stop();
}

TEST_F(MediaManagerTest, OnlyPausedMediaLetTheLoopWaitWithoutBound)
{
    TestMedium& m = playing("m");
    int32_t limit = -1;
    m.setUpdateInterval(200);
    // The pass sets the time for the next update, so the limit is what remains of the 200 ms.
    // Anything above 100 allows for a slow run.
    manager().idle();
    EXPECT_TRUE(app().getWaitTime(limit));
    EXPECT_GT(limit, 100);
    EXPECT_LE(limit, 200);
    m.pause();
    EXPECT_TRUE(app().getWaitTime(limit));
    // A limit of 0 together with true means waiting without an end, not returning at once; false,
    // as below, means not waiting at all.
    EXPECT_EQ(limit, 0);
    // Other idle tasks keep the loop awake as before.
    KThingPtr other(new KThing());
    app().addIdleTask(*other);
    EXPECT_FALSE(app().getWaitTime(limit));
    app().removeIdleTask(*other);
    m.stop();
}

TEST_F(MediaManagerTest, TheMediaRowsRegisterInOrderWithTheirParentsAndOnlyOnce)
{
    KClass* media = KClass::findClass("KAbstractMedia");
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->getSuperClass(), KClass::findClass("KThing"));
    EXPECT_EQ(KClass::findClass("KMediaFeedbackEvent")->getSuperClass(), KClass::findClass("KEvent"));
    EXPECT_EQ(KClass::findClass("KMediaManager")->getVersion(), 1);
    // Binding fails for a name already registered and for one that has no row.
    EXPECT_FALSE(bindMediaClass("KAbstractMedia", &KAbstractMedia::registerClass));
    EXPECT_FALSE(bindMediaClass("KNoSuchClass", &KAbstractMedia::registerClass));
    // Registration order: each row after the one before it.
    int32_t previous = -1;
    for (int32_t row = 0; row < getMediaClassCount(); ++row) {
        const char* name = getMediaClassRow(row).name;
        if (!KClass::isRegistered(name))
            continue;
        int32_t position = 0;
        // Counts the steps from the first registered class to this one. Each position must be
        // greater than that of the row before; rows not registered are skipped and leave previous
        // as it is.
        for (KClass* c = KClass::getFirstClass(); c && c != KClass::findClass(name); c = c->getNext())
            ++position;
        EXPECT_GT(position, previous) << name;
        previous = position;
    }
    KClass* before = media;
    registerMediaClasses();
    // The same pointer shows that the second registration kept the existing class object and did
    // not replace it.
    EXPECT_EQ(KClass::findClass("KAbstractMedia"), before);
    KThingPtr made(KClass::findClass("KMediaManager")->createObject());
    EXPECT_TRUE(made->isEqualOrSubClass("KMediaManager"));
}

}
