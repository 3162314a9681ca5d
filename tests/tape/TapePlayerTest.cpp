/*
 * Checks how a tape plays its elements tick by tick: starting, polling, pausing, looping, stopping
 * and handing on mouse presses. ScriptedElement writes the calls it gets to a shared journal, and
 * RecordingHost stands where the player's window would be and notes what the tape asks of it. Time
 * is a plain number that tick() moves on before it lets the timer manager run, so a test knows
 * which tick causes which entry. Tests add elements, call play() and compare what take() returns.
 */
#include "tape/TapeTestSupport.h"

#include "app/tape/TapePlayerHost.h"
#include "graphics/KImage.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KTimerManager.h"
#include "platform/Clock.h"

#include <string>
#include <vector>

using namespace tapebytes;

namespace {

// Points to the running fixture's log and is null outside a test, in which case elements write
// nothing.
std::vector<std::string>* journal = nullptr;

// An element that lasts a given number of polls, writing down what the
// player does with it.
class ScriptedElement : public TapeObject {
public:
    ScriptedElement(const char* Name, int32_t Polls)
        : name(Name)
        , polls(Polls)
    {
        setType(kPause);
    }
    void start() override
    {
        log("start");
        left = polls;
        // An element of 0 polls is over within its own start and never sees a poll.
        if (left == 0)
            finish();
    }
    void poll() override
    {
        log("poll");
        // With 2 polls the first leaves 1 and the second 0, so the element ends during its second
        // poll.
        if (--left <= 0)
            finish();
    }
    // Does not tell the tape that the element is over, so a test that stops the tape also shows
    // that the tape drops the element by itself.
    void end() override { log("end"); }
    void render() override { log("render"); }
    int32_t onMouseDown(KMouseEvent&) override { return mouseAnswer; }

    int32_t mouseAnswer = 0;

private:
    void log(const char* what)
    {
        if (journal)
            journal->push_back(name + " " + what);
    }
    // Clearing the tape's current element is how an element ends of its own accord; end() is not
    // involved, so no "end" is logged.
    void finish() { getOwner().clearCurrentTapeObject(); }

    std::string name;
    int32_t polls;
    int32_t left = 0;
};

class RecordingHost : public TapePlayerHost {
public:
    void endHighlight(bool) override { }
    void refreshCurrentElement(bool Redraw) override
    {
        if (Redraw && tape)
            tape->redrawCurrentPage();
    }
    // Kinds and stops share one list, with 0 for a stop, so their order can be checked too.
    void setWaitWarning(int32_t Kind) override { warnings.push_back(Kind); }
    void stopWaitWarning() override { warnings.push_back(0); }
    void updateMenus() override { }
    // The tape just asks for the end of play; it is the host that stops it.
    void endPlay() override
    {
        ++endPlays;
        if (tape)
            tape->stop();
    }
    // Not an owning pointer: the fixture sets it once the tape exists and clears it before the
    // tape is released.
    Tape* tape = nullptr;
    int endPlays = 0;
    std::vector<int32_t> warnings;
};

uint32_t now = 0;
uint32_t ticks() { return now; }

class TapePlayerTest : public TapeFixture {
protected:
    void SetUp() override
    {
        TapeFixture::SetUp();
        now = 100000;
        // The test clock and the timer manager are ready before the tape is made, and the host is
        // installed before anything can play.
        platform::setTickSource(&ticks);
        KTimerManager::createTimerManager();
        journal = &log;
        TapePlayerHost::install(&host);
        tape = new Tape();
        host.tape = tape.getObjectPointer();
    }
    void TearDown() override
    {
        // Stopping may still call on elements, the host and the timers, so it comes while they are
        // in place. The host's pointer is cleared before the tape goes.
        tape->stop();
        host.tape = nullptr;
        tape.releaseObject();
        TapePlayerHost::install(nullptr);
        journal = nullptr;
        KTimerManager::destroyTimerManager();
        platform::setTickSource(nullptr);
        TapeFixture::TearDown();
    }
    ScriptedElement& add(const char* name, int32_t polls, bool enabled = true)
    {
        auto* e = new ScriptedElement(name, polls);
        TapeObjectPtr keep(e);
        if (!enabled)
            e->disable();
        // Elements are inserted at the position, so moving it to the end keeps them in the order
        // of the calls.
        tape->setPosition(tape->getSize());
        tape->insertTapeObject(*e);
        return *e;
    }
    void play(int32_t index = 0)
    {
        tape->start(index);
        now += 1; // ticks fall due strictly after the period
    }
    void tick(uint32_t ms = 20)
    {
        // One period and one idle pass, so a call with the default time gives one player tick.
        now += ms;
        KTimerManager::getTimerManager().idle();
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        // Empties the log as it is read, so the next check sees just what came after.
        out.swap(log);
        return out;
    }

    RecordingHost host;
    TapePtr tape;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(TapePlayerTest, OneElementStartsPerTickAndTheEndIsAskedForOnce)
{
    add("a", 0);
    add("b", 2);
    add("c", 0);
    play();
    EXPECT_TRUE(tape->isPlaying());
    // "a" starts and ends in the first tick, and "b" has to wait for the second. After its two
    // polls "c" starts in the fifth tick, and since it is over at once, the end of play is asked
    // for in that same tick.
    const Log perTick[] = { { "a start" }, { "b start" }, { "b poll" }, { "b poll" }, { "c start" } };
    for (const Log& want : perTick) {
        tick();
        EXPECT_EQ(take(), want);
    }
    EXPECT_EQ(host.endPlays, 1);
    EXPECT_EQ(tape->getState(), Tape::kStopped);
    tick();
    tick();
    EXPECT_EQ(host.endPlays, 1);
    EXPECT_TRUE(take().empty());
}

TEST_F(TapePlayerTest, LoopingStartsAgainAfterTheLastElement)
{
    add("a", 0);
    add("b", 0);
    tape->setFlag(Tape::kLooping);
    play();
    for (int i = 0; i < 6; ++i)
        tick();
    // Six ticks give three full rounds: going back to the first element costs no tick.
    EXPECT_EQ(take(), (Log { "a start", "b start", "a start", "b start", "a start", "b start" }));
    EXPECT_EQ(host.endPlays, 0);
    EXPECT_TRUE(tape->isPlaying());
}

TEST_F(TapePlayerTest, DisabledElementsAreNeverStarted)
{
    add("a", 0, false);
    add("b", 0, false);
    add("c", 0, false);
    play();
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_TRUE(take().empty());
    // Passing over disabled elements still leads to the end of the tape, which is reported once.
    EXPECT_EQ(host.endPlays, 1);
}

// The dropped element is not ended; resuming plays it again from its start.
TEST_F(TapePlayerTest, PauseDropsTheElementAndResumeStartsItAgain)
{
    add("a", 5);
    play();
    tick();
    tick();
    tape->pause();
    EXPECT_EQ(tape->getState(), Tape::kPaused);
    tick();
    tick();
    // The two ticks during the pause add nothing, and there is no "a end".
    EXPECT_EQ(take(), (Log { "a start", "a poll" }));
    tape->resume();
    tick();
    tick();
    EXPECT_EQ(take(), (Log { "a start", "a poll" }));
    // Pausing sets warning 2 and resuming stops it. The second resume finds the tape playing and
    // must not stop the warning again.
    EXPECT_EQ(host.warnings, (std::vector<int32_t> { 2, 0 }));
    tape->resume();
    EXPECT_EQ(host.warnings.size(), 2u);
}

TEST_F(TapePlayerTest, AStallIsFollowedByNoMoreTicksThanTheCatchUpLimitAllows)
{
    add("a", 1000);
    play();
    tick();
    take();
    // 5000 ms is worth 250 ticks of 20 ms; the player has to drop most of them instead of polling
    // in a burst. The 1000 polls keep the element from ending on its own meanwhile.
    now += 5000;
    for (int pass = 0; pass < 50; ++pass)
        KTimerManager::getTimerManager().idle();
    EXPECT_LE(take().size(), size_t(Tape::kCatchUpLimit / Tape::kDefaultInterval + 1));
}

TEST_F(TapePlayerTest, StopEndsTheCurrentElement)
{
    add("a", 10);
    play();
    tick();
    tape->stop();
    EXPECT_EQ(take(), (Log { "a start", "a end" }));
    EXPECT_FALSE(tape->hasPlayingObject());
    // The tape's timer is asked about just when the manager has timers at all; either no timer or
    // one that is not running will do.
    EXPECT_FALSE(KTimerManager::getTimerManager().getTimerCount() > 0 && tape->getTimer().isRunning());
    tape->stop();
    EXPECT_TRUE(take().empty());
}

TEST_F(TapePlayerTest, StartOutsideTheElementsDoesNothing)
{
    add("a", 0);
    // With one element, index 1 is the first one past the end.
    play(1);
    EXPECT_EQ(tape->getState(), Tape::kStopped);
    play(-1);
    EXPECT_EQ(tape->getState(), Tape::kStopped);
    TapePtr empty(new Tape());
    empty->start(0);
    EXPECT_EQ(empty->getState(), Tape::kStopped);
}

// The page shows the elements before the first one played; playing from
// the start clears it to black.
TEST_F(TapePlayerTest, StartingMidwayRendersTheElementsBeforeIt)
{
    KSpriteSystemPtr system(new KSpriteSystem());
    KImage* page = new KImage();
    page->create(KGraphicSize(800, 600));
    system->setBackgroundImage(page);
    tape->setSpriteSystem(*system);
    add("a", 0);
    add("b", 0, false);
    add("c", 0);
    add("d", 0);
    play(3);
    // Rendering happens within start, before any tick. The disabled "b" is left out, and "d" is
    // not drawn because it is about to be played.
    EXPECT_EQ(take(), (Log { "a render", "c render" }));
    tick();
    EXPECT_EQ(take(), (Log { "d start" }));
    tape->stop();
    // The tape belongs to the fixture and outlives the local sprite system, so the link is cut
    // here.
    tape->clearSpriteSystem();
}

class AreaRecorder : public TapeGraphicObject {
public:
    // Draws nothing and keeps the two rectangles, so the test can see what render asked for.
    void draw(KGraphicDevice&, const KGraphicRectangle& Area, const KGraphicRectangle& Clip) override
    {
        area = Area;
        clip = Clip;
    }
    KGraphicRectangle area, clip;
};

// The whole page, not a fixed 640 by 480: on a larger page an element
// beyond that corner must still reach the window.
TEST_F(TapePlayerTest, GraphicRenderDrawsOverTheWholePage)
{
    KSpriteSystemPtr system(new KSpriteSystem());
    KImage* page = new KImage();
    page->create(KGraphicSize(1024, 768));
    system->setBackgroundImage(page);
    tape->setSpriteSystem(*system);
    auto* e = new AreaRecorder();
    TapeObjectPtr keep(e);
    tape->insertTapeObject(*e);
    e->render();
    EXPECT_EQ(e->area, KGraphicRectangle(0, 0, 1024, 768));
    EXPECT_EQ(e->clip, KGraphicRectangle(0, 0, 1024, 768));
    tape->clearSpriteSystem();
}

// A stored interval below 1 ms plays at the default 20 ms.
TEST_F(TapePlayerTest, IntervalBelowOnePlaysAtTheDefault)
{
    add("a", 0);
    add("b", 0);
    tape->setTimerInterval(0);
    play();
    // Together with the millisecond added by play() 11 ms have passed, so a timer that took the
    // interval of 0 literally would have fired. After the next 10 it is 21, just over the default
    // period.
    tick(10);
    EXPECT_TRUE(take().empty());
    tick(10);
    EXPECT_EQ(take(), (Log { "a start" }));
}

TEST_F(TapePlayerTest, MousePressesPassOnOnlyTheCaptureAnswer)
{
    ScriptedElement& a = add("a", 100);
    KMouseEvent press;
    // Without a playing element there is nobody to ask, and the answer is 0.
    EXPECT_EQ(tape->onMouseDown(press), 0);
    play();
    tick();
    // An answer of 4 is passed on as it is, while 1 is turned into 0, so a caller cannot tell a
    // press answered with 1 from one that was ignored.
    for (const auto& [answer, passed] : { std::pair { 4, 4 }, std::pair { 1, 0 }, std::pair { 0, 0 } }) {
        a.mouseAnswer = answer;
        EXPECT_EQ(tape->onMouseDown(press), passed) << answer;
    }
}

}

// Elements stored as the bare base classes have nothing to play: each ends on
// its first poll and the story runs to its end.
TEST_F(TapePlayerTest, BareElementsEndOnTheirFirstPoll)
{
    std::vector<Element> elements;
    // The types include -1 and 1000 to show that playing goes by the stored class and not by the
    // type number.
    for (int16_t type : { 5, 8, 10, -1, 1000 })
        elements.push_back({ "TapeObject", tapeObjectBlock(type, true, "") });
    elements.push_back({ "TapeGraphicObject", graphicObjectBlock(2, true, "", 0, 0, 10, 10) });
    read(tapeBlock(elements, 0, 20), [&](KFile& f) { tape->readFromFile(f); });
    ASSERT_EQ(tape->getSize(), int32_t(elements.size()));
    play();
    // Each element takes one tick to start and one to end.
    for (size_t i = 0; i < 2 * elements.size() + 2 && tape->isPlaying(); ++i)
        tick();
    // Six elements need 12 ticks; the loop allows 14, so a tape that hangs fails here instead of
    // running forever.
    EXPECT_EQ(host.endPlays, 1);
    EXPECT_EQ(tape->getState(), Tape::kStopped);
}
