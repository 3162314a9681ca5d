/*
 * Drives the shell as its window would, with keys, presses, releases and a request to close, and
 * checks what reaches the story, the page and the user. The fixture opens a real window and writes
 * a short story to disk: a wait, then a pause. Time stands still unless a test moves it, and
 * timers run when tick idles the timer manager, so playing goes forward in steps the test
 * controls. The shell, the commands and the tape share the current project, which the tests reach
 * through the actions.
 */
#include "document/ProjectBytes.h"

#include "app/actors/Actor.h"
#include "app/document/StandInShell.h"
#include "app/document/TumbalActions.h"
#include "app/tape/Stroke.h"
#include "app/tape/WaitObject.h"
#include "kernel/KCursorManager.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KTimerManager.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "platform/Clock.h"
#include "kernel/KPreferences.h"
#include "support/DialogAnswerer.h"
#include "support/EventPump.h"
#include "support/MessageBoxAnswerer.h"
#include "ui/KDialogHandler.h"
#include "ui/KWindow.h"
#include "ui/KWindowManager.h"

using namespace tapebytes;

namespace {

uint32_t now = 0;
// Unlike a clock that moves by being read, this one stays put, so a test decides exactly how much
// time has passed.
uint32_t ticks() { return now; }

// Lasts until a press and notes where the page put it.
class PressRecorder : public TapeObject {
public:
    PressRecorder() { setType(kWait); }
    void start() override { }
    void poll() override { }
    // Starting and polling do nothing, so the object stays current until it clears itself here and
    // lets the tape go on.
    int32_t onMouseDown(KMouseEvent& Event) override
    {
        x = Event.getPosition().getX();
        y = Event.getPosition().getY();
        getOwner().clearCurrentTapeObject();
        return 0;
    }
    // Starting at -1 shows whether a press has arrived at all.
    int32_t x = -1;
    int32_t y = -1;
};

class StandInShellTest : public TapeFixture {
protected:
    void SetUp() override
    {
        TapeFixture::SetUp();
        now = 100000;
        // The clock goes in before the timer manager is made, so that no timer measures from the
        // real time.
        platform::setTickSource(&ticks);
        registerKWindowClassesWin32();
        KWindowManager::createWindowManager();
        KTimerManager::createTimerManager();
        KCursorManager::createCursorManager();
        window = new KWindow();
        window->setSize(KGraphicSize(800, 600));
        window->open(OpenAndShow);
        pumpUntilQuiet();
        shell.start(*application, *window, false);
        const std::filesystem::path p = folder / "Story.TPD";
        // The page is 640 by 480 in a window of 800 by 600. The margin this leaves makes window
        // and page coordinates differ, which the press test relies on.
        const Bytes bytes = projectDocument(
            tapeBlock({ { "WaitObject", waitBlock() }, { "TumbalPause", pauseBlock(100) } }, 0, 20), 3, true, 640, 480);
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        KPath path;
        path.setFromNativeString(KString(p.string().c_str()));
        file = new KFileReference(path);
    }
    void TearDown() override
    {
        // The shell works on the window, so it stops first. The window then closes and its last
        // events are handled while the managers they may need are still there.
        shell.stop();
        window->close();
        pumpUntilQuiet();
        window.releaseObject();
        KCursorManager::destroyCursorManager();
        KTimerManager::destroyTimerManager();
        KWindowManager::destroyWindowManager();
        platform::setTickSource(nullptr);
        TapeFixture::TearDown();
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            // Time moves before the idle call, so a timer due within these 20 ticks fires in the
            // same round.
            now += 20;
            KTimerManager::getTimerManager().idle();
        }
    }
    // Asked for afresh on each call, because a new project replaces the current one and a kept
    // reference would point to the old tape.
    Tape& tape() { return TumbalActions::getTumbalActions().getProject().getTape(); }
    KMouseEvent pressAt(int32_t x, int32_t y)
    {
        KMouseEvent e;
        e.setPosition(KWidePoint(x, y));
        e.setButtonDown(true);
        return e;
    }

    KWindowPtr window;
    StandInShell shell;
    KFileReferencePtr file;
};

TEST_F(StandInShellTest, AKeyEndsTheWaitOnlyWhilePlaying)
{
    ASSERT_TRUE(shell.openDocument(*file, false, false));
    KKeyEvent key;
    // Nothing plays yet, so the key is not taken and the answer is 0. While the story waits, the
    // same key gives 1.
    EXPECT_EQ(shell.key(key), 0);
    TumbalActions::getTumbalActions().play(false, false, false);
    now += 1;
    tick();
    EXPECT_EQ(TumbalActions::getTumbalActions().getWaitWarning(), 1);
    EXPECT_EQ(shell.key(key), 1);
    tick();
    EXPECT_EQ(TumbalActions::getTumbalActions().getWaitWarning(), 0);
    // Index 0 was the wait, so 1 means that the story has gone on to the pause.
    EXPECT_EQ(tape().getPlayIndex(), 1);
}

// The player's window shows the wait sign in the page's top-right corner
// while the story waits for a key, blinking once a second, and the pause
// sign while it is paused; each goes with what it shows.
TEST_F(StandInShellTest, TheWaitAndPauseSignsShowOnThePageWhileTheyLast)
{
    ASSERT_TRUE(shell.openDocument(*file, false, false));
    const KGraphicRectangle shown = shell.getPage().getSpriteSystem().getRectangle();
    // The signs' corner: 96 from the page's right edge, 16 from its top.
    const KGraphicRectangle sign(
        int16_t(shown.getX() + shown.getWidth() - 96), int16_t(shown.getY() + 16), 64, 64);
    // Reads the sign's corner from the window row by row. Colour channels have 16 bits, of which
    // the upper eight are kept and packed into one number, so that whole pictures can be compared
    // as lists.
    auto cornerPixels = [&] {
        std::vector<uint32_t> out;
        for (int16_t y = sign.getY(); y < sign.getY() + sign.getHeight(); ++y)
            for (int16_t x = sign.getX(); x < sign.getX() + sign.getWidth(); ++x) {
                uint16_t r = 0, g = 0, b = 0;
                window->getPixel(x, y).getRGB(r, g, b);
                out.push_back((uint32_t(r >> 8) << 16) | (uint32_t(g >> 8) << 8) | uint32_t(b >> 8));
            }
        return out;
    };
    // The bare page, taken before playing starts, is what the corner must return to whenever no
    // sign shows.
    const std::vector<uint32_t> page = cornerPixels();

    TumbalActions::getTumbalActions().play(false, false, false);
    now += 1;
    tick();
    ASSERT_EQ(TumbalActions::getTumbalActions().getWaitWarning(), 1);
    const std::vector<uint32_t> waiting = cornerPixels();
    EXPECT_NE(waiting, page);
    // A blink takes the sign away and the next brings it back.
    now += 1000;
    tick();
    EXPECT_EQ(cornerPixels(), page);
    now += 1000;
    tick();
    EXPECT_EQ(cornerPixels(), waiting);

    KKeyEvent key;
    EXPECT_EQ(shell.key(key), 1);
    tick();
    ASSERT_EQ(tape().getPlayIndex(), 1);
    EXPECT_EQ(cornerPixels(), page);
    // The pause that follows, paused by the user.
    tape().pause();
    const std::vector<uint32_t> paused = cornerPixels();
    EXPECT_NE(paused, page);
    EXPECT_NE(paused, waiting);
    tape().resume();
    EXPECT_EQ(cornerPixels(), page);
    // No blink is left running after the signs went.
    now += 2000;
    tick(3);
    EXPECT_EQ(cornerPixels(), page);
}

// The press captures the mouse; the release frees it before it goes on, so
// that it ends the wait also outside the window.
TEST_F(StandInShellTest, AClickEndsTheWaitWithTheMouseCaptured)
{
    // With true as the second argument the story plays from the start, so no call to play follows
    // here.
    ASSERT_TRUE(shell.openDocument(*file, true, false));
    now += 1;
    tick();
    KMouseEvent press = pressAt(400, 300);
    EXPECT_EQ(shell.mouseDown(press), 1);
    EXPECT_TRUE(KCursorManager::getCursorManager().hasCaptureWindow());
    // These ticks show that time alone does not end the wait while the button is held.
    tick(3);
    auto& wait = static_cast<WaitObject&>(tape().getTapeObjectAt(0));
    EXPECT_EQ(wait.getWaitState(), WaitObject::kButtonHeld);
    // This point is outside the window on both axes; without the capture a real release there
    // would go elsewhere.
    KMouseEvent release = pressAt(-50, 2000);
    release.setButtonDown(false);
    shell.mouseUp(release);
    EXPECT_FALSE(KCursorManager::getCursorManager().hasCaptureWindow());
    EXPECT_EQ(wait.getWaitState(), WaitObject::kInputReceived);
    // The release just marks the input as received. It takes the next tick for the tape to move on
    // to the pause.
    tick();
    EXPECT_EQ(tape().getPlayIndex(), 1);
}

// Presses reach the tape in page coordinates: the page is centred in the
// window.
TEST_F(StandInShellTest, PressesArriveInPageCoordinates)
{
    ASSERT_TRUE(shell.openDocument(*file, false, false));
    auto* recorder = new PressRecorder();
    // This pointer is the test's own hold on the recorder, which is still read after the tape has
    // finished with it.
    TapeObjectPtr keep(recorder);
    // At the front of the tape the recorder is played before the story's own wait, so the press
    // comes to it.
    tape().setPosition(0);
    tape().insertTapeObject(*recorder);
    TumbalActions::getTumbalActions().play(false, false, false);
    now += 1;
    tick();
    const KGraphicRectangle shown = shell.getPage().getSpriteSystem().getRectangle();
    // The page's corner plus 15 and 25 in the window must arrive as 15 and 25 on the page.
    KMouseEvent press = pressAt(shown.getX() + 15, shown.getY() + 25);
    shell.mouseDown(press);
    EXPECT_EQ(recorder->x, 15);
    EXPECT_EQ(recorder->y, 25);
    // The event passed in must still have its window position afterwards, as the caller may go on
    // using it.
    EXPECT_EQ(press.getPosition().getX(), shown.getX() + 15);
}

}

namespace {

TEST_F(StandInShellTest, ClosingWithChangesAsksToSave)
{
    ASSERT_TRUE(shell.openDocument(*file, false, false));
    {
        MessageBoxAnswerer boxes;
        // An unchanged story closes without a question, and 2 is the answer that lets the close go
        // ahead.
        EXPECT_EQ(shell.closeRequest(), 2);
        EXPECT_TRUE(boxes.boxes().empty());
    }
    tape().markModified();
    // Cancel comes first on purpose: it must leave the tape marked as modified, or the round with
    // No would find nothing to ask about.
    const std::pair<platform::MessageBoxButton, KEventReturn> answers[]
        = { { platform::MessageBoxButton::Cancel, 0 }, { platform::MessageBoxButton::No, 2 } };
    for (const auto& [answer, result] : answers) {
        MessageBoxAnswerer boxes(answer);
        EXPECT_EQ(shell.closeRequest(), result);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Save Changes To \"Story\"?");
    }
}

}

namespace {

// The editor's settings reach the commands: the new page's size, and full
// screen, where a new page is not held against the screen.
TEST_F(StandInShellTest, PreferencesGiveTheNewPageAndTheWindowMode)
{
    KPreferences preferences;
    preferences.setLong("NewDocW", 2000);
    preferences.setLong("NewDocH", 700);
    preferences.setLong("EditingWindowMode", 2);
    shell.usePreferences(preferences);
    EXPECT_EQ(TumbalActions::getTumbalActions().getEditingWindowMode(), 2);
    // The fixture has no dialog handler, so this test makes one for the file dialogs of newProject
    // and destroys it at the end.
    KDialogHandler::createDialogHandler();
    {
        // The block ends the life of both answerers before the second round sets up its own.
        DialogAnswerer dialogs(DialogAnswerer::Answer { true, (folder / "Wide.TPD").string() });
        MessageBoxAnswerer boxes;
        EXPECT_TRUE(TumbalActions::getTumbalActions().newProject());
        EXPECT_TRUE(boxes.boxes().empty());
    }
    EXPECT_EQ(tape().getPageSize(), KGraphicSize(2000, 700));
    // A size that is no page is not taken.
    preferences.setLong("NewDocW", 0);
    preferences.setLong("EditingWindowMode", 0);
    shell.usePreferences(preferences);
    {
        DialogAnswerer dialogs(DialogAnswerer::Answer { true, (folder / "Next.TPD").string() });
        MessageBoxAnswerer boxes;
        EXPECT_FALSE(TumbalActions::getTumbalActions().newProject());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        // A reverse search limited to position 0 finds the text only at the very start, so the
        // rest of the message is left open.
        EXPECT_EQ(boxes.boxes()[0].text.rfind("This document's resolution (2000x700)", 0), 0u);
    }
    KDialogHandler::destroyDialogHandler();
}

}

namespace {

// Three frames, a dot further right in each; play mode 5, 4 ms a step.
void writeWalkingActor(const std::filesystem::path& P)
{
    ActorPtr actor(new Actor());
    ActorSequence& walk = actor->getSequenceAt(0);
    walk.setName(KString("Walk"));
    walk.setDelay(2);
    // A sequence may already have frames when the actor is new; removing them leaves exactly the
    // three added below.
    walk.getFrames().removeAll();
    for (int16_t i = 0; i < 3; ++i) {
        TapePtr frame(new Tape());
        StrokePtr dot(new Stroke());
        dot->setPenSize(10);
        // Dots at 100, 120 and 140 with a pen of 10 reach from 95 to 145 across, which makes the
        // actor 50 wide and 10 high over all its frames.
        dot->addPoint(int16_t(100 + 20 * i), 100);
        frame->insertTapeObject(*dot);
        walk.appendFrame(*frame);
    }
    KPath path;
    path.setFromNativeString(KString(P.string().c_str()));
    ASSERT_TRUE(actor->save(KFileReference(path)));
    actor->discardImages();
}

}

TEST_F(StandInShellTest, AnActorFilePlaysItsFirstMovementOnThePage)
{
    const std::filesystem::path p = folder / "Hero.ACT";
    writeWalkingActor(p);
    KPath path;
    path.setFromNativeString(KString(p.string().c_str()));
    KFileReferencePtr actorFile(new KFileReference(path));
    ASSERT_TRUE(shell.openActor(*actorFile));
    ASSERT_TRUE(shell.hasActor());
    Actor& actor = shell.getActor();
    EXPECT_EQ(actor.getName().getBytes(), "Hero");
    EXPECT_TRUE(actor.isActive());
    EXPECT_TRUE(shell.getPage().getActorLayer().contains(actor));
    // The actor is placed by its middle: 295 plus half of 50 is 320, and 235 plus half of 10 is
    // 240, the centre of a 640 by 480 page.
    EXPECT_EQ(actor.getBounds(), KGraphicRectangle(295, 235, 50, 10));
    std::vector<int32_t> shown { actor.getCurrentFrame() };
    // Each tick is 20 ms, well past the 4 ms step, yet moves the actor by a single frame. After
    // frame 2 it starts over at 0.
    for (int i = 0; i < 4; ++i) {
        tick(1);
        shown.push_back(actor.getCurrentFrame());
    }
    EXPECT_EQ(shown, (std::vector<int32_t> { 0, 1, 2, 0, 1 }));

    // A story document is not an actor file: the actor already shown stays.
    MessageBoxAnswerer boxes;
    EXPECT_FALSE(shell.openActor(*file));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "This file is not an Actor Document File!");
    EXPECT_TRUE(shell.hasActor());
}
