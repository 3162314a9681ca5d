/*
 * Checks how the cursor manager turns mouse events into multiple clicks, captures and entered or
 * left events, and how it handles cursor shapes and the mouse repeat. Fake windows and layers
 * write what they are offered to a shared log; an answer set in mouseAnswers stops an event there,
 * and without one it goes on to the next receiver. Button events and moves come in through
 * sendEvent() at window-local points, while trackMouse() takes screen points. Time is a counter
 * that advance() moves before it runs the timers, so no test has to wait.
 */
#include "FakeInputRouting.h"

#include "kernel/KCursorManager.h"
#include "kernel/KEventQueue.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KTimerManager.h"
#include "kernel/win32/KNativeServicesWin32.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

using fakeinput::FakeLayer;
using fakeinput::FakeWindow;
using fakeinput::log;
using Log = std::vector<std::string>;

namespace {

// A global, because the tick source is a plain function without a pointer to the test. SetUp()
// resets it.
uint32_t fakeTick = 0;
uint32_t readFakeTick() { return fakeTick; }

// Two windows side by side on the screen, each with layers; the clock is
// the test's own.
class CursorManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakeTick = 100000;
        // Set before the managers exist, so that no timer is measured against the real clock.
        platform::setTickSource(&readFakeTick);
        KTimerManager::createTimerManager();
        // Created after the timer manager and destroyed before it, because delayed shapes and the
        // repeat run on its timers.
        KCursorManager::createCursorManager();
        w1 = make<FakeWindow>("w1");
        // Position and size on the screen: w1 spans x from 100 to 300 and w2 from 400 to 600, so
        // points between or outside them hit neither.
        w1->frame = { 100, 100, 200, 200 };
        w2 = make<FakeWindow>("w2");
        w2->frame = { 400, 100, 200, 200 };
        l0 = layerOf(w1, "l0", { 0, 0, 200, 200 });
        // Layer areas are local to their window, so l1 begins at (110, 110) on the screen. It lies
        // over part of l0.
        l1 = layerOf(w1, "l1", { 10, 10, 50, 50 });
        l2 = layerOf(w2, "l2", { 0, 0, 100, 100 });
        fixture.routing.windows = { w1, w2 };
    }
    void TearDown() override
    {
        KCursorManager::destroyCursorManager();
        KTimerManager::destroyTimerManager();
        platform::setTickSource(nullptr);
    }

    template <class T> T* make(const char* name)
    {
        T* object = new T(name);
        // Keeps the object alive for the whole test; the raw pointers elsewhere in the fixture do
        // not hold it.
        held.emplace_back(object);
        return object;
    }
    FakeLayer* layerOf(FakeWindow* window, const char* name, fakeinput::Rect hit)
    {
        FakeLayer* layer = make<FakeLayer>(name);
        layer->window = window;
        layer->hit = hit;
        // A layer added later lies on top, so l1 is asked before l0.
        window->layers.push_back(layer);
        return layer;
    }
    KCursorManager& manager() { return KCursorManager::getCursorManager(); }

    // A new mouse event at a window-local point.
    KMouseEventPtr mouse(
        int32_t type, FakeWindow* window, int32_t x, int32_t y, uint32_t time = 0, int32_t button = 1)
    {
        KMouseEventPtr event(new KMouseEvent());
        event->setType(type);
        event->setWindow(*window);
        event->setPosition(KWidePoint(x, y));
        // The screen point is the local one plus the window's origin: (180, 190) in w1 becomes
        // (280, 290).
        event->setGlobalPosition(KWidePoint(x + window->frame.x, y + window->frame.y));
        event->setTime(static_cast<int32_t>(time));
        event->setButton(button);
        return event;
    }
    KEventReturn send(int32_t type, FakeWindow* window, int32_t x, int32_t y, int32_t button = 1)
    {
        // Each event is stamped with time 0, so clicks that depend on time need mouse() with a
        // time of its own.
        KMouseEventPtr event = mouse(type, window, x, y, 0, button);
        return sendEvent(event.getObject());
    }
    void advance(uint32_t ms)
    {
        fakeTick += ms;
        // The timers run once, after the whole step. A test that wants to see a limit has to stop
        // on both sides of it.
        KTimerManager::getTimerManager().idle();
    }

    fakeinput::Fixture fixture;
    std::vector<KThingPtr> held;
    FakeWindow* w1 = nullptr;
    FakeWindow* w2 = nullptr;
    FakeLayer* l0 = nullptr;
    FakeLayer* l1 = nullptr;
    FakeLayer* l2 = nullptr;
};

TEST_F(CursorManagerTest, ButtonDownsCloseInTimeAndPlaceAreDoubleAndTripleClicks)
{
    const uint32_t doubleTime = knsGetDoubleClickTime();
    const int32_t width = knsGetDoubleClickWidth();
    const int32_t height = knsGetDoubleClickHeight();
    // Guarantees that half the time, used for the quick clicks below, is at least 1 and still
    // below the limit.
    ASSERT_GT(doubleTime, 2u);
    struct Click {
        int32_t x, y;
        int32_t after; // ms after the click before
        bool isDouble, isTriple;
    };
    // The limits themselves are already too far: a click exactly the width, the height or the
    // double-click time away starts anew. The third quick click is both double and triple.
    struct Case {
        const char* what;
        std::vector<Click> clicks;
    } cases[] = {
        { "close", { { 10, 10, 0, false, false }, { 13, 12, 1, true, false }, { 13, 12, 1, true, true } } },
        { "as far as the width", { { 10, 10, 0, false, false }, { 10 + width, 10, 1, false, false } } },
        { "as far as the height", { { 10, 10, 0, false, false }, { 10, 10 + height, 1, false, false } } },
        { "as late as the time",
            { { 10, 10, 0, false, false }, { 10, 10, static_cast<int32_t>(doubleTime), false, false } } },
        { "time stamp going back", { { 10, 10, 0, false, false }, { 10, 10, -5, false, false } } },
    };
    uint32_t time = 1000000;
    for (const Case& c : cases) {
        // A long pause keeps the first click of a case from pairing with the last one of the case
        // before.
        time += 10 * doubleTime;
        // An after of -5 becomes a huge unsigned number in the cast, and the sum wraps round to a
        // stamp 5 ms earlier.
        for (const Click& click : c.clicks) {
            // 1 stands for "well inside the double-click time".
            time += click.after == 1 ? doubleTime / 2 : static_cast<uint32_t>(click.after);
            KMouseEventPtr event = mouse(KMouseEvent::ButtonDown, w1, click.x, click.y, time);
            // The click marks are set on the event while it is being sent, so they are read from
            // it afterwards.
            sendEvent(event.getObject());
            EXPECT_EQ(event->isDoubleClick(), click.isDouble) << c.what;
            EXPECT_EQ(event->isTripleClick(), click.isTriple) << c.what;
        }
    }
}

TEST_F(CursorManagerTest, AButtonDownIsOfferedToTheLayersTopmostFirstThenTheWindowThenTheApplication)
{
    EXPECT_EQ(send(KMouseEvent::ButtonDown, w1, 20, 20), 0);
    EXPECT_EQ(log(), (Log { "l1:down", "l0:down", "w1:down", "app:down" }));
    log().clear();
    // Any answer but 0 would do to stop the event at l0; 7 shows that the value itself comes back.
    // It takes the click without capturing.
    l0->mouseAnswers[KMouseEvent::ButtonDown] = 7;
    EXPECT_EQ(send(KMouseEvent::ButtonDown, w1, 20, 20), 7);
    EXPECT_EQ(log(), (Log { "l1:down", "l0:down" }));
    EXPECT_FALSE(manager().hasCaptureLayer());
}

TEST_F(CursorManagerTest, ALayerThatCapturesGetsEveryMoveAndTheButtonUp)
{
    l1->mouseAnswers[KMouseEvent::ButtonDown] = KCursorManager::kTakeAndCapture;
    EXPECT_EQ(send(KMouseEvent::ButtonDown, w1, 20, 25, 2), KCursorManager::kTakeAndCapture);
    ASSERT_TRUE(manager().hasCaptureLayer());
    EXPECT_EQ(&manager().getCaptureLayer(), l1);
    EXPECT_EQ(manager().getCaptureButton(), 2);
    EXPECT_EQ(manager().getMouseDownPosition(), KWidePoint(20, 25));

    log().clear();
    // The point is outside l1, which still gets the move as the capturing layer. l0 lies under the
    // point but is passed over.
    send(KMouseEvent::Moved, w1, 180, 190);
    EXPECT_EQ(log(), (Log { "l1:move", "w1:move", "app:move" }));
    EXPECT_EQ(manager().getLastMousePosition(), KWidePoint(180, 190));

    log().clear();
    send(KMouseEvent::ButtonUp, w1, 180, 190);
    // The button-up asks the tracking with its own screen position, which
    // lies over l0, before the application hears of it.
    EXPECT_EQ(log(),
        (Log { "l1:up", "w1:up", "w1:enter", "app:enter", "l0:enter", "w1:enter", "app:enter", "app:up" }));
    EXPECT_FALSE(manager().hasCaptureLayer());
    EXPECT_EQ(manager().getCaptureButton(), 0);
    // This position is in screen coordinates, whereas getLastMousePosition() above gave the
    // window-local one.
    EXPECT_EQ(manager().getMousePosition(), KWidePoint(280, 290));

    log().clear();
    // (30, 30) lies over l1, but the tracking was last on l0, and it is l0 that hears the move.
    send(KMouseEvent::Moved, w1, 30, 30);
    EXPECT_EQ(log(), (Log { "l0:move", "w1:move", "app:move" }));
}

TEST_F(CursorManagerTest, AWindowThatTakesTheMouseAnswersForItselfAndNobodyIsOffered)
{
    // With this flag each event is answered with 1 before a layer, the window or the application
    // is offered it.
    w1->flags = KCursorManager::kWindowTakesMouse;
    for (int32_t type : { KMouseEvent::ButtonDown, KMouseEvent::Moved, KMouseEvent::ButtonUp })
        EXPECT_EQ(send(type, w1, 20, 20), 1) << type;
    EXPECT_TRUE(log().empty());
}

TEST_F(CursorManagerTest, WhileALayerHoldsTheCaptureOnlyItsOwnHitTestMakesEnteredAndLeft)
{
    // Answering 1 keeps these events from going on to the window and the application, so the log
    // shows the layers alone.
    for (FakeLayer* l : { l0, l1, l2 }) {
        l->mouseAnswers[KMouseEvent::Entered] = 1;
        l->mouseAnswers[KMouseEvent::Left] = 1;
    }
    manager().setCaptureLayer(*l1);
    manager().trackMouse(KWidePoint(130, 130)); // inside l1
    // Still inside l1, so no second entered event may follow.
    manager().trackMouse(KWidePoint(131, 130));
    // Leaving l1 is noticed, but l2 and w2 get nothing as long as l1 holds the capture.
    manager().trackMouse(KWidePoint(450, 150)); // over w2 and l2
    manager().trackMouse(KWidePoint(120, 120)); // l1 again
    EXPECT_EQ(log(), (Log { "l1:enter", "l1:leave", "l1:enter" }));
    EXPECT_FALSE(manager().hasTrackedWindow());
}

TEST_F(CursorManagerTest, MovingToAnotherWindowLeavesTheOldLayerAndWindowBeforeEnteringTheNew)
{
    // The base class is named because windows and layers are of different types and the list needs
    // a single one.
    for (fakeinput::FakeObject* o : std::initializer_list<fakeinput::FakeObject*> { w1, w2, l0, l1, l2 }) {
        o->mouseAnswers[KMouseEvent::Entered] = 1;
        o->mouseAnswers[KMouseEvent::Left] = 1;
    }
    manager().trackMouse(KWidePoint(120, 120));
    EXPECT_EQ(log(), (Log { "w1:enter", "l1:enter" }));
    log().clear();
    // On the way out the layer goes before its window, on the way in the window before its layer.
    // (410, 110) is (10, 10) in w2, inside l2.
    manager().trackMouse(KWidePoint(410, 110));
    EXPECT_EQ(log(), (Log { "l1:leave", "w1:leave", "w2:enter", "l2:enter" }));
    log().clear();
    manager().trackMouse(KWidePoint(10, 10));
    EXPECT_EQ(log(), (Log { "l2:leave", "w2:leave" }));
    EXPECT_FALSE(manager().hasTrackedWindow());
    EXPECT_FALSE(manager().hasTrackedLayer());
}

TEST_F(CursorManagerTest, EnteredAndLeftGoOnToTheApplicationButAlwaysAnswer0)
{
    fixture.application->mouseAnswer = 5;
    // Nobody answers, so w1 and the application appear twice: first for the entering of w1, then
    // for that of l1, which is handed on to them.
    manager().trackMouse(KWidePoint(120, 120));
    EXPECT_EQ(log(), (Log { "w1:enter", "app:enter", "l1:enter", "w1:enter", "app:enter" }));
    KMouseEventPtr entered = mouse(KMouseEvent::Entered, w1, 1, 1);
    // The application answers 5, but the sender of an entered event still gets 0.
    EXPECT_EQ(sendEvent(entered.getObject()), 0);
}

TEST_F(CursorManagerTest, ASecondWindowAskingForTheCaptureOnlyEndsTheFirstOnes)
{
    manager().setCaptureWindow(*w1);
    EXPECT_TRUE(manager().hasCaptureWindow());
    // Asking again for the same window keeps the capture.
    manager().setCaptureWindow(*w1);
    EXPECT_EQ(&manager().getCaptureWindow(), w1);
    // Another window ends the capture of w1 without receiving it, so afterwards nobody has it.
    manager().setCaptureWindow(*w2);
    EXPECT_FALSE(manager().hasCaptureWindow());

    ErrorRecorder errors;
    manager().getCaptureWindow();
    manager().getTrackedLayer();
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 18, 18 }));
}

TEST_F(CursorManagerTest, ACapturingWindowGetsTheMovesAndLosesTheCaptureAtTheButtonUp)
{
    // (150, 150) lies outside l1 and over l0, which does not answer, so the click reaches w1 and
    // the window becomes the capturer.
    w1->mouseAnswers[KMouseEvent::ButtonDown] = KCursorManager::kTakeAndCapture;
    w1->mouseAnswers[KMouseEvent::Moved] = 1;
    send(KMouseEvent::ButtonDown, w1, 150, 150);
    EXPECT_EQ(&manager().getCaptureWindow(), w1);
    EXPECT_FALSE(manager().hasCaptureLayer());
    log().clear();
    send(KMouseEvent::Moved, w1, 500, 10);
    send(KMouseEvent::ButtonUp, w1, 500, 10);
    // w1 answers the move, which ends there. It has no answer for the button-up, so the
    // application hears that one.
    EXPECT_EQ(log(), (Log { "w1:move", "w1:up", "app:up" }));
    EXPECT_FALSE(manager().hasCaptureWindow());
}

TEST_F(CursorManagerTest, TheCursorStackEndsOnTheShapeItStartedWith)
{
    // A fresh manager starts on shape 4. After that each push saves the current shape and each pop
    // brings the last saved one back.
    EXPECT_EQ(manager().getCursor(), 4);
    manager().setCursor(0);
    manager().pushCursor();
    manager().setCursor(1);
    manager().pushCursor();
    manager().setCursor(2);
    EXPECT_EQ(platform::getCursor(), platform::CursorShape::IBeam);
    manager().popCursor();
    EXPECT_EQ(manager().getCursor(), 1);
    manager().popCursor();
    EXPECT_EQ(manager().getCursor(), 0);
    EXPECT_EQ(platform::getCursor(), platform::CursorShape::Arrow);
    // Nothing is left on the stack, so this pop changes nothing.
    manager().popCursor();
    EXPECT_EQ(manager().getCursor(), 0);

    // The number is kept and reported although the platform goes on showing the arrow.
    manager().setCursor(10);
    EXPECT_EQ(manager().getCursor(), 10);
    EXPECT_EQ(platform::getCursor(), platform::CursorShape::Arrow);
}

TEST_F(CursorManagerTest, ADelayedShapeShowsWhenItsTimeHasPassedUnlessSomethingElseComesFirst)
{
    manager().setCursor(0);
    manager().setCursorDelayed(3, 100);
    // The delay must be exceeded, not just reached: nothing happens at 100 ms, the shape appears
    // at 101.
    advance(100);
    EXPECT_EQ(manager().getCursor(), 0);
    advance(1);
    EXPECT_EQ(manager().getCursor(), 3);
    EXPECT_EQ(platform::getCursor(), platform::CursorShape::Cross);

    manager().setCursorDelayed(9, 100);
    manager().pushCursor(); // takes the pending shape as the current one
    EXPECT_EQ(manager().getCursor(), 9);
    // The push has cancelled the wait, so the shape must not appear however much time passes.
    advance(500);
    EXPECT_EQ(platform::getCursor(), platform::CursorShape::Cross);
    // Popping brings back shape 9, which the push had saved, and now it is really shown.
    manager().popCursor();
    EXPECT_EQ(platform::getCursor(), platform::CursorShape::SizeAll);
}

TEST_F(CursorManagerTest, TheRepeatPostsStillDownEventsWhileALayerHoldsTheCapture)
{
    l1->mouseAnswers[KMouseEvent::StillDown] = 1;
    manager().setCaptureLayer(*l1);
    // Gives the repeat a mouse position: screen (125, 130) is (25, 30) in w1, the point checked
    // after the events have run.
    manager().trackMouse(KWidePoint(125, 130));
    log().clear();
    manager().startMouseRepeat();
    // The first event needs more than 750 ms, later ones more than 20 ms each, hence the steps of
    // 750 and 1, then 20 and 1.
    advance(750);
    EXPECT_EQ(getPendingEventCount(), 0);
    advance(1);
    EXPECT_EQ(getPendingEventCount(), 1);
    advance(20);
    EXPECT_EQ(getPendingEventCount(), 1);
    advance(1);
    EXPECT_EQ(getPendingEventCount(), 2);
    // The repeat only queues its events; l1 hears of them here.
    processEvents();
    EXPECT_EQ(log(), (Log { "l1:still", "l1:still" }));
    EXPECT_EQ(manager().getLastMousePosition(), KWidePoint(25, 30));

    manager().releaseCaptureLayer();
    // Long enough for one more tick, which must find the capture gone, post nothing and leave no
    // timer behind.
    advance(21);
    EXPECT_EQ(getPendingEventCount(), 0);
    EXPECT_EQ(KTimerManager::getTimerManager().getTimerCount(), 0);
}

TEST_F(CursorManagerTest, TheRepeatWithoutACapturingLayerStopsAtItsFirstTickAndPostsNothing)
{
    manager().startMouseRepeat();
    // The timer does start without a capture; only its first tick, at 751 ms, ends it.
    EXPECT_EQ(KTimerManager::getTimerManager().getTimerCount(), 1);
    advance(751);
    EXPECT_EQ(getPendingEventCount(), 0);
    EXPECT_EQ(KTimerManager::getTimerManager().getTimerCount(), 0);
}

TEST_F(CursorManagerTest, DestroyingTheManagerLetsItGoAlthoughItsTimerAimsAtIt)
{
    // Leaves a timer waiting that aims at the manager. Destroying the manager has to remove it as
    // well.
    manager().setCursorDelayed(2, 100);
    KCursorManagerPtr hold(manager());
    KCursorManager::destroyCursorManager();
    EXPECT_FALSE(KCursorManager::hasCursorManager());
    // Only this pointer is left: nothing else keeps the manager alive.
    EXPECT_EQ(hold->getReferenceCount(), 2);
    EXPECT_EQ(KTimerManager::getTimerManager().getTimerCount(), 0);
    hold.releaseObject();

    ErrorRecorder errors;
    KCursorManager::getCursorManager();
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> { { 18, "KThing& KThingPtr::getObject() const" } }));
    // Needed for the getClass() check, which wants a living manager and still expects error 18.
    KCursorManager::createCursorManager();
    errors.clear();
    manager().getClass();
    EXPECT_EQ(errors.reports(), (std::vector<ErrorRecorder::Report> { { 18, "getClass()" } }));
}

TEST_F(CursorManagerTest, HidingAndShowingFollowTheFlag)
{
    manager().hideCursor();
    EXPECT_FALSE(manager().isCursorVisible());
    EXPECT_LT(platform::showCursor(false), 0);
    manager().showCursor();
    EXPECT_TRUE(manager().isCursorVisible());
}

}
