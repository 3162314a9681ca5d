/*
 * Checks the two tape elements that hold up a play: one for a set time, the other until a key, a
 * click or nothing more to wait for. Tests put an element on the tape, call play(), then
 * advance(), which moves a hand-kept clock in steps of 20 ms and runs the timers after each. A
 * small host records the wait warning and counts how often the tape reports the end of a play.
 * Other tests compare the stored records byte for byte and check what a copied tape keeps.
 */
#include "tape/TapeTestSupport.h"

#include "app/tape/TapePlayerHost.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/WaitObject.h"
#include "kernel/KCursorManager.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KTimerManager.h"
#include "platform/Clock.h"

using namespace tapebytes;

namespace {

uint32_t now = 0;
uint32_t ticks() { return now; }

class IndicatorHost : public TapePlayerHost {
public:
    void endHighlight(bool) override { }
    void refreshCurrentElement(bool) override { }
    // Keeps the kind of warning on show; 0 stands for none.
    void setWaitWarning(int32_t Kind) override { shown = Kind; }
    void stopWaitWarning() override { shown = 0; }
    void updateMenus() override { }
    void endPlay() override
    {
        // Counted first, then the tape is stopped from within its own call. Without a tape the
        // call is just counted.
        ++endPlays;
        if (tape)
            tape->stop();
    }
    // Does not own the tape. The fixture sets it once the tape exists and clears it before the
    // release, so it does not dangle.
    Tape* tape = nullptr;
    int32_t shown = 0;
    int endPlays = 0;
};

class PauseAndWaitTest : public TapeFixture {
protected:
    void SetUp() override
    {
        TapeFixture::SetUp();
        now = 100000;
        platform::setTickSource(&ticks);
        KTimerManager::createTimerManager();
        KCursorManager::createCursorManager();
        TapePlayerHost::install(&host);
        tape = new Tape();
        host.tape = tape.getObjectPointer();
    }
    void TearDown() override
    {
        // Stopped while host, cursor manager and timer manager are still there, since ending an
        // element may call on them.
        tape->stop();
        host.tape = nullptr;
        tape.releaseObject();
        TapePlayerHost::install(nullptr);
        KCursorManager::destroyCursorManager();
        KTimerManager::destroyTimerManager();
        platform::setTickSource(nullptr);
        TapeFixture::TearDown();
    }
    void play()
    {
        tape->start(0);
        // Moves the clock without running the timers, so no element has started when play()
        // returns; the first step of advance() lands 21 ms after the start.
        now += 1;
    }
    void advance(uint32_t ms)
    {
        // Small steps let the timers fire in turn, as one big jump would not. The time is rounded
        // up to full steps: 30 would move the clock by 40.
        for (uint32_t done = 0; done < ms; done += 20) {
            now += 20;
            KTimerManager::getTimerManager().idle();
        }
    }
    IndicatorHost host;
    TapePtr tape;
};

Bytes pauseBlock(int16_t type, bool enabled, const std::string& bookmark, int32_t duration)
{
    // The base element's block comes first, then the duration, both inside section 1.
    return block("TumbalPause", { section(1, cat({ tapeObjectBlock(type, enabled, bookmark), longBE(duration) })) });
}

Bytes waitBlock(int16_t type, const std::string& bookmark, std::initializer_list<bool> options)
{
    Bytes flags;
    // One byte per option, in the order the caller lists them.
    for (bool b : options)
        flags.push_back(b ? 1 : 0);
    return block("WaitObject", { section(1, cat({ tapeObjectBlock(type, true, bookmark), flags })) });
}

TEST_F(PauseAndWaitTest, RecordsAsLaidOut)
{
    TumbalPausePtr pause(new TumbalPause());
    pause->setDuration(5000);
    pause->setBookmark(KString("P"));
    EXPECT_EQ(hex(written([&](KFile& f) { pause->writeToFile(f, 1); })), hex(pauseBlock(5, true, "P", 5000)));
    TumbalPausePtr back(new TumbalPause());
    read(pauseBlock(3, false, "", 5000), [&](KFile& f) { back->readFromFile(f); });
    EXPECT_EQ(back->getDuration(), 5000);
    // The record says type 3, but the element stays 5; the enabled flag, in contrast, is taken
    // from the record. The wait below likewise keeps type 1 where its record says 7.
    EXPECT_EQ(back->getType(), 5);
    EXPECT_FALSE(back->isEnabled());

    WaitObjectPtr wait(new WaitObject());
    wait->setWaitSoundCompletion(true);
    wait->setStopSpeech(false);
    // Two options were set and the others left alone, so the six bytes also fix the defaults.
    EXPECT_EQ(hex(written([&](KFile& f) { wait->writeToFile(f, 1); })),
        hex(waitBlock(1, "", { true, false, true, true, true, false })));
    WaitObjectPtr none(new WaitObject());
    read(waitBlock(7, "W", { false, false, false, false, false, false }), [&](KFile& f) { none->readFromFile(f); });
    EXPECT_EQ(none->getType(), 1);
    EXPECT_FALSE(none->getWaitUserInput() || none->getVisualWarning() || none->getStopPlayingSounds()
        || none->getStopSpeech() || none->getWaitSoundCompletion() || none->getWaitSpeechCompletion());
    EXPECT_TRUE(none->getBookmark() == "W");
}

// Copies by the tape keep the enabled flag; a pause's copy takes only its
// duration besides, a wait's its options and bookmark as well.
TEST_F(PauseAndWaitTest, TapeCopiesOfPausesAndWaits)
{
    TumbalPausePtr pause(new TumbalPause());
    pause->setDuration(700);
    pause->setBookmark(KString("P"));
    pause->disable();
    WaitObjectPtr wait(new WaitObject());
    wait->setBookmark(KString("W"));
    wait->setWaitSpeechCompletion(true);
    wait->setVisualWarning(false);
    tape->insertTapeObject(*pause);
    tape->insertTapeObject(*wait);
    TapePtr copy(new Tape(*tape));
    ASSERT_EQ(copy->getSize(), 2);
    auto& p = static_cast<TumbalPause&>(copy->getTapeObjectAt(0));
    auto& w = static_cast<WaitObject&>(copy->getTapeObjectAt(1));
    EXPECT_EQ(p.getDuration(), 700);
    EXPECT_FALSE(p.isEnabled());
    EXPECT_TRUE(p.getBookmark().isEmpty());
    EXPECT_TRUE(w.getBookmark() == "W");
    EXPECT_TRUE(w.getWaitSpeechCompletion());
    EXPECT_FALSE(w.getVisualWarning());
    // Copying must leave the original as it was.
    EXPECT_TRUE(wait->getBookmark() == "W");
}

TEST_F(PauseAndWaitTest, PauseHoldsTheTapeForItsDuration)
{
    TumbalPausePtr pause(new TumbalPause());
    pause->setDuration(1000);
    tape->insertTapeObject(*pause);
    play();
    // Started on the first tick; over on the tick after its timer fired.
    advance(1000);
    // The clock stands 1001 ms after start(), but the pause began at 21 ms at the earliest and so
    // cannot be over before 1021.
    EXPECT_TRUE(tape->hasPlayingObject());
    advance(60);
    EXPECT_FALSE(tape->hasPlayingObject());
    EXPECT_EQ(host.endPlays, 1);
}

// Resumed during its time the pause ends its duration after its first
// start; resumed later it measures the whole duration again.
TEST_F(PauseAndWaitTest, PausingTheTapeDuringAPause)
{
    TumbalPausePtr pause(new TumbalPause());
    pause->setDuration(5000);
    tape->insertTapeObject(*pause);
    play();
    advance(1000);
    tape->pause();
    tape->resume();
    // This brings the clock to 1 + 1000 + 3960 = 4961 ms, short of the 5021 at which a pause begun
    // at 21 ms ends; the next 100 ms pass that point.
    advance(3960);
    EXPECT_TRUE(tape->hasPlayingObject());
    advance(100);
    EXPECT_FALSE(tape->hasPlayingObject());

    tape->stop();
    // The first run has already reported its end, so the count starts over for the second.
    host.endPlays = 0;
    play();
    advance(1000);
    tape->pause();
    // The 5000 ms run out while the tape is paused, which makes resume() start the measurement
    // afresh.
    advance(6000);
    tape->resume();
    advance(4900);
    // Measured from the first start the pause would be long over, and a remainder of about 4000 ms
    // would have run out as well.
    EXPECT_TRUE(tape->hasPlayingObject());
    advance(200);
    EXPECT_EQ(host.endPlays, 1);
}

TEST_F(PauseAndWaitTest, WaitEndsOnAKeyOrAReleasedClick)
{
    WaitObjectPtr wait(new WaitObject());
    tape->insertTapeObject(*wait);
    KKeyEvent key;
    KMouseEvent mouse;
    for (const char* how : { "key", "click" }) {
        SCOPED_TRACE(how);
        host.endPlays = 0;
        play();
        // One step starts the element, which puts up its warning at once.
        advance(20);
        EXPECT_EQ(wait->getWaitState(), WaitObject::kWaitingForInput);
        EXPECT_EQ(host.shown, 1);
        advance(200);
        EXPECT_TRUE(tape->hasPlayingObject());
        if (std::string(how) == "key") {
            EXPECT_EQ(tape->onKeyDown(key), 1);
        } else {
            // The press takes the capture but does not end the wait, however long the button is
            // held; the release does.
            EXPECT_EQ(tape->onMouseDown(mouse), TapeObject::kCaptureMouse);
            advance(100);
            EXPECT_TRUE(tape->hasPlayingObject());
            EXPECT_EQ(tape->onMouseUp(mouse), 0);
        }
        // The input only marks the wait as finished; the element leaves the tape on the next tick,
        // which also clears the warning.
        advance(20);
        EXPECT_FALSE(tape->hasPlayingObject());
        EXPECT_EQ(host.shown, 0);
        EXPECT_EQ(host.endPlays, 1);
        // Stopped so that the second round can play the same element again from the beginning.
        tape->stop();
    }
}

TEST_F(PauseAndWaitTest, WaitWithNothingToWaitForEndsOnItsFirstPoll)
{
    WaitObjectPtr wait(new WaitObject());
    wait->setWaitUserInput(false);
    tape->insertTapeObject(*wait);
    KKeyEvent key;
    play();
    advance(20);
    // With user input switched off the key is not taken. The element is still there because this
    // step only started it; the next one polls and ends it.
    EXPECT_EQ(tape->onKeyDown(key), 0);
    advance(20);
    EXPECT_FALSE(tape->hasPlayingObject());
    EXPECT_EQ(host.shown, 0);
}

TEST_F(PauseAndWaitTest, HiddenCursorIsShownForTheInputWaitAndHiddenAfter)
{
    KCursorManager& cursors = KCursorManager::getCursorManager();
    cursors.hideCursor();
    WaitObjectPtr wait(new WaitObject());
    tape->insertTapeObject(*wait);
    KKeyEvent key;
    play();
    advance(20);
    EXPECT_TRUE(cursors.isCursorVisible());
    tape->onKeyDown(key);
    // As with the warning, the cursor goes back to hidden on the tick after the key.
    advance(20);
    EXPECT_FALSE(cursors.isCursorVisible());
}

}
