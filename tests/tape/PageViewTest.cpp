/*
 * Checks where a page view sends the mouse: to the element playing on its tape or, during editing,
 * to the edit frame. The view sits on a real window with the page moved to (100, 50), so each
 * window position has to lose that offset before an element or the frame sees it. A probe element
 * writes down what arrives, and its answer to a press decides whether the view takes the mouse
 * capture. Time moves only when a test advances the counter and calls the timer manager's idle().
 * The last tests use the edit frame alone, without window or view, in page coordinates.
 */
#include "tape/TapeTestSupport.h"

#include "app/tape/EditSprite.h"
#include "app/tape/TumbalSpriteSystem.h"
#include "graphics/KImage.h"
#include "kernel/KCursorManager.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KTimerManager.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "platform/Clock.h"
#include "support/EventPump.h"
#include "ui/KWindow.h"
#include "ui/KWindowManager.h"

namespace {

// Shared by the tests in this file, so SetUp() gives it the same start value each time.
uint32_t now = 0;
uint32_t ticks() { return now; }

// An element that lasts until stopped, notes what reaches it and answers
// presses with Answer.
class MouseProbe : public TapeObject {
public:
    explicit MouseProbe(int32_t Answer) : answer(Answer) { setType(kWait); }
    void start() override { }
    void poll() override { }
    // Only the answer to a press can be chosen. The fixed 0, 1 and 0 for release, drag and move
    // let a test see that the view hands answers back.
    int32_t onMouseDown(KMouseEvent& E) override { return note("down", E, answer); }
    int32_t onMouseUp(KMouseEvent& E) override { return note("up", E, 0); }
    int32_t onMouseDrag(KMouseEvent& E) override { return note("drag", E, 1); }
    int32_t onMouseMove(KMouseEvent& E) override { return note("move", E, 0); }
    int32_t note(const char* What, KMouseEvent& E, int32_t A)
    {
        // The text, such as "down 10,10", is compared as a whole, so kind, position and order of
        // the events are checked together.
        seen.push_back(std::string(What) + " " + std::to_string(E.getPosition().getX()) + ","
            + std::to_string(E.getPosition().getY()));
        return A;
    }
    std::vector<std::string> seen;
    int32_t answer;
};

class PageViewTest : public TapeFixture {
protected:
    void SetUp() override
    {
        TapeFixture::SetUp();
        now = 100000;
        // The clock is replaced before the timer manager is created, so its timers count in the
        // test's time from the beginning.
        platform::setTickSource(&ticks);
        registerKWindowClassesWin32();
        KWindowManager::createWindowManager();
        KTimerManager::createTimerManager();
        KCursorManager::createCursorManager();
        window = new KWindow();
        window->setSize(KGraphicSize(800, 600));
        window->open(OpenAndShow);
        // Opening a window leaves messages in the queue; they are worked off before the view is
        // attached and the test begins.
        pumpUntilQuiet();
        view = new TumbalSpriteSystem();
        view->setWindow(*window);
        // The page sits at (100, 50) in the window.
        view->getSpriteSystem().setSceneRectangle(KGraphicRectangle(0, 0, 640, 480));
        // Scene and rectangle have the same size, so a position is only shifted by (100, 50) and
        // not scaled.
        view->getSpriteSystem().setRectangle(KGraphicRectangle(100, 50, 640, 480));
        story = new Tape();
        probe = new MouseProbe(4);
        story->insertTapeObject(*probe);
        view->setTape(*story);
    }
    void TearDown() override
    {
        // Taken down in reverse: the tape stops while the timer manager still exists, the view
        // lets go of tape and window before they are released, and the window's closing messages
        // are pumped before the managers go.
        story->stop();
        view->clearTape();
        view->resetWindow();
        view.releaseObject();
        story.releaseObject();
        probe.releaseObject();
        window->close();
        pumpUntilQuiet();
        window.releaseObject();
        KCursorManager::destroyCursorManager();
        KTimerManager::destroyTimerManager();
        KWindowManager::destroyWindowManager();
        // Takes the counter out again, after the timer manager that used it is gone.
        platform::setTickSource(nullptr);
        TapeFixture::TearDown();
    }
    void play()
    {
        story->start(0);
        // start() alone does not yet start the element; that happens when the timers run. Two
        // rounds of 21 ms, each followed by idle(), are enough for the probe to be playing.
        for (int i = 0; i < 2; ++i) {
            now += 21;
            KTimerManager::getTimerManager().idle();
        }
        ASSERT_TRUE(story->isPlaying());
        ASSERT_TRUE(story->hasPlayingObject());
    }
    // Positions are given in window coordinates, as the view expects them.
    static KMouseEvent at(int32_t x, int32_t y, bool down)
    {
        KMouseEvent e;
        e.setPosition(KWidePoint(x, y));
        e.setButtonDown(down);
        return e;
    }
    bool captured() const { return KCursorManager::getCursorManager().hasCaptureWindow(); }

    KWindowPtr window;
    TumbalSpriteSystemPtr view;
    TapePtr story;
    KPtrOf<MouseProbe, KThingPtr> probe;
};

TEST_F(PageViewTest, ClassesAreRegisteredUnderTheirParents)
{
    const std::pair<const char*, const char*> rows[] = { { "TumbalSpriteSystem", "KLayer" },
        { "EditSpriteLayer", "KSpriteLayer" }, { "EditSprite", "KSprite" } };
    for (const auto& [name, parent] : rows) {
        SCOPED_TRACE(name);
        KClass* c = KClass::findClass(name);
        ASSERT_NE(c, nullptr);
        // Checked before the name is read, because a class without a parent would give a null
        // pointer there.
        ASSERT_NE(c->getSuperClass(), nullptr);
        EXPECT_STREQ(c->getSuperClass()->getName(), parent);
        EXPECT_EQ(c->getVersion(), 1);
    }
    EXPECT_EQ(view->getClass(), KClass::findClass("TumbalSpriteSystem"));
}

TEST_F(PageViewTest, LayersAreActorsToolsThenTheFrameInFront)
{
    // A reference to the system's own bag, so the sizes below follow each add and remove.
    const KBag& layers = view->getSpriteSystem().getLayers();
    ASSERT_EQ(layers.getSize(), 3);
    EXPECT_EQ(&layers.getAt(0), &view->getSpriteLayer());
    EXPECT_EQ(&layers.getAt(1), &view->getToolSpriteLayer());
    EXPECT_EQ(&layers.getAt(2), &view->getEditLayer());
    KSpriteLayerPtr added(new KSpriteLayer());
    view->addSpriteLayer(*added);
    ASSERT_EQ(layers.getSize(), 4);
    // The added layer goes in below the frame's layer, which moves from place 2 to 3 and stays in
    // front.
    EXPECT_EQ(&layers.getAt(3), &view->getEditLayer());
    view->removeSpriteLayer(*added);
    EXPECT_EQ(layers.getSize(), 3);
}

TEST_F(PageViewTest, AStoppedPageTakesNoClick)
{
    KMouseEvent press = at(110, 60, true);
    // The tape is attached but not started: the press is answered 0, nothing is captured and the
    // probe hears of neither event.
    EXPECT_EQ(view->mouseDown(press), 0);
    EXPECT_FALSE(captured());
    KMouseEvent release = at(110, 60, false);
    EXPECT_EQ(view->mouseUp(release), 0);
    EXPECT_TRUE(probe->seen.empty());
}

// Every kind reaches the playing element as a copy in page coordinates;
// the press answered 4 captures, the release frees it though it answers 0.
TEST_F(PageViewTest, APlayingTapeGetsPageCoordinatesAndTheCapture)
{
    play();
    KMouseEvent press = at(110, 60, true);
    EXPECT_EQ(view->mouseDown(press), 4);
    EXPECT_TRUE(captured());
    // The caller's event still holds the window position, although the probe saw 110 - 100 = 10
    // and 60 - 50 = 10.
    EXPECT_EQ(press.getPosition().getX(), 110);
    KMouseEvent drag = at(120, 70, true);
    EXPECT_EQ(view->mouseDrag(drag), 1);
    // Sent through mouseDrag() with the button up, it reaches the element as a move. Positions off
    // the page are not clipped: (90, 40) becomes (-10, -10).
    KMouseEvent move = at(90, 40, false);
    EXPECT_EQ(view->mouseDrag(move), 0);
    // Released outside the window.
    KMouseEvent release = at(-200, 900, false);
    EXPECT_EQ(view->mouseUp(release), 0);
    EXPECT_FALSE(captured());
    // The release at (-200, 900) arrives as (-200 - 100, 900 - 50), so a captured release is
    // converted like the rest.
    const std::vector<std::string> expected = { "down 10,10", "drag 20,20", "move -10,-10", "up -300,850" };
    EXPECT_EQ(probe->seen, expected);
}

TEST_F(PageViewTest, APressAnsweredOtherwiseCapturesNothing)
{
    probe->answer = 1;
    play();
    KMouseEvent press = at(110, 60, true);
    // The probe got the press and answered 1, yet the view returns 0; in these tests a press
    // answered 4 is the one that comes back and captures.
    EXPECT_EQ(view->mouseDown(press), 0);
    EXPECT_FALSE(captured());
    EXPECT_EQ(probe->seen.size(), 1u);
}

// The play may end between press and release; the capture the press took
// is freed all the same.
TEST_F(PageViewTest, TheCaptureEndsAlsoWhenThePlayEndedMeanwhile)
{
    play();
    KMouseEvent press = at(110, 60, true);
    ASSERT_EQ(view->mouseDown(press), 4);
    story->stop();
    KMouseEvent release = at(110, 60, false);
    EXPECT_EQ(view->mouseUp(release), 0);
    EXPECT_FALSE(captured());
    // Still just the press: the release freed the capture but did not reach an element whose tape
    // had stopped.
    EXPECT_EQ(probe->seen.size(), 1u);
}

// While the frame is shown it takes every mouse event, also while the tape
// plays, and the elements see none.
TEST_F(PageViewTest, EditingSendsTheMouseToTheFrameOnly)
{
    play();
    KImagePtr picture(new KImage());
    // Editing begins while the probe is playing, so the frame has to win over an element that
    // would have taken the press.
    view->beginEdit(KGraphicRectangle(10, 10, 100, 100), *picture);
    EXPECT_TRUE(view->isEditing());
    EXPECT_TRUE(view->getEditLayer().getEditSprite().isVisible());
    // (160, 110) in the window is (60, 60) on the page: inside the frame.
    KMouseEvent press = at(160, 110, true);
    EXPECT_EQ(view->mouseDown(press), 4);
    EXPECT_TRUE(captured());
    KMouseEvent drag = at(190, 100, true);
    EXPECT_EQ(view->mouseDrag(drag), 1);
    KMouseEvent release = at(190, 100, false);
    EXPECT_EQ(view->mouseUp(release), 0);
    EXPECT_FALSE(captured());
    EXPECT_TRUE(probe->seen.empty());

    KGraphicRectangle out;
    // The drag went from (160, 110) to (190, 100), that is 30 right and 10 up. A press inside
    // moves the frame, so (10, 10) becomes (40, 0) and the size stays.
    EXPECT_EQ(view->endEdit(out), KGraphicRectangle(40, 0, 100, 100));
    EXPECT_FALSE(view->isEditing());
    EXPECT_FALSE(view->getEditLayer().getEditSprite().isVisible());
    EXPECT_FALSE(view->getEditLayer().getEditSprite().hasGraphicObject());
    // Off again: the playing tape has the mouse back.
    KMouseEvent again = at(110, 60, true);
    EXPECT_EQ(view->mouseDown(again), 4);
    // The first event the probe has seen in this test; the press, drag and release made during
    // editing went past it.
    EXPECT_EQ(probe->seen.size(), 1u);
}

TEST_F(PageViewTest, TheFrameIsHitOnlyWhileEditing)
{
    EXPECT_FALSE(view->containsPoint(KWidePoint(60, 60)));
    KImagePtr picture(new KImage());
    view->beginEdit(KGraphicRectangle(10, 10, 100, 100), *picture);
    // Asked in window coordinates: the page lies at (100, 50).
    EXPECT_TRUE(view->containsPoint(KWidePoint(160, 110)));
    EXPECT_TRUE(view->hitTest(KGraphicPoint(160, 110)));
    // Window (60, 60) is (-40, 10) on the page, left of the frame. Taken as a page position it
    // would be a hit, so this fails if the offset is forgotten.
    EXPECT_FALSE(view->containsPoint(KWidePoint(60, 60)));
    EXPECT_FALSE(view->hitTest(KGraphicPoint(60, 60)));
    EXPECT_FALSE(view->containsPoint(KWidePoint(300, 300)));
    KBag focusable;
    view->collectFocusable(focusable);
    // The view offers one focusable object while editing and none after endEdit().
    EXPECT_EQ(focusable.getSize(), 1);
    KGraphicRectangle out;
    view->endEdit(out);
    KBag none;
    view->collectFocusable(none);
    EXPECT_EQ(none.getSize(), 0);
}

}

namespace {

class EditSpriteTest : public TapeFixture { };

// The frame at its start rectangle (10, 10, 100, 100): the grips stand 10
// outside it, 10 pixels square, the bar on top.
TEST_F(EditSpriteTest, HitTestFollowsTheGripTable)
{
    EditSpritePtr frame(new EditSprite());
    // The frame covers 10 to 110 both ways, so the grips fill 0 to 10 and 110 to 120. At x = 113
    // the height decides: y = 60 meets the middle grip, y = 30 lies between grips and gives the
    // outline. x = 120 is just past the grips, while the top bar still answers at y = -2.
    const struct {
        int16_t x, y, handle;
    } cases[] = {
        { 5, 5, EditSprite::kTopLeft },
        { 60, 0, EditSprite::kTopBar },
        { 60, -2, EditSprite::kTopBar },
        { 60, 60, EditSprite::kInside },
        { 113, 60, EditSprite::kRight },
        { 113, 30, EditSprite::kOutline },
        { 120, 60, EditSprite::kNoHandle },
        { 5, 115, EditSprite::kBottomLeft },
        { 115, 115, EditSprite::kBottomRight },
        { 115, 5, EditSprite::kTopRight },
        { 60, 115, EditSprite::kBottom },
        { 5, 60, EditSprite::kLeft },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(frame->hitTest(KGraphicPoint(c.x, c.y)), c.handle);
    }
}

// A move keeps the frame touching the page: its right edge no further left
// than the page's left edge, its left edge no further right than the
// page's right edge.
TEST_F(EditSpriteTest, AMoveStopsWhereTheFrameWouldLeaveThePage)
{
    EditSpritePtr frame(new EditSprite());
    auto drag = [&](int32_t dx, int32_t dy) {
        // Set back before each drag because the frame keeps the place the last one left it in.
        frame->setEditRectangle(KGraphicRectangle(10, 10, 100, 100));
        KMouseEvent press;
        press.setPosition(KWidePoint(60, 60));
        EXPECT_EQ(frame->mouseDown(press), 4);
        KMouseEvent to;
        to.setPosition(KWidePoint(60 + dx, 60 + dy));
        EXPECT_EQ(frame->mouseDragged(to), 1);
        frame->mouseUp(to);
        return frame->getEditRectangle();
    };
    // The limits follow from the 100 x 100 size: at x = -100 the right edge is at 0, and at x =
    // 640 the left edge is on the page's right edge. The last case stays within them and moves by
    // exactly 7 and -3.
    EXPECT_EQ(drag(-5000, 0), KGraphicRectangle(-100, 10, 100, 100));
    EXPECT_EQ(drag(5000, 0), KGraphicRectangle(640, 10, 100, 100));
    EXPECT_EQ(drag(0, -5000), KGraphicRectangle(10, -100, 100, 100));
    EXPECT_EQ(drag(0, 5000), KGraphicRectangle(10, 480, 100, 100));
    EXPECT_EQ(drag(7, -3), KGraphicRectangle(17, 7, 100, 100));
}

TEST_F(EditSpriteTest, APressOutsideOrAShiftPressThatMayNotMoveIsNotTaken)
{
    EditSpritePtr frame(new EditSprite());
    KMouseEvent outside;
    outside.setPosition(KWidePoint(300, 300));
    EXPECT_EQ(frame->mouseDown(outside), 0);
    KMouseEvent drag;
    drag.setPosition(KWidePoint(320, 320));
    // The press was not taken, so the drag after it has nothing to move: it answers 0 and the
    // rectangle stays.
    EXPECT_EQ(frame->mouseDragged(drag), 0);
    EXPECT_EQ(frame->getEditRectangle(), KGraphicRectangle(10, 10, 100, 100));

    frame->setMoveWithShift(false);
    KMouseEvent shifted;
    shifted.setPosition(KWidePoint(60, 60));
    shifted.getModifiers().set(1);
    EXPECT_EQ(frame->mouseDown(shifted), 0);
    frame->setMoveWithShift(true);
    // The same event is taken once moving with shift is allowed, so the refusal above came from
    // the setting and not from the position.
    EXPECT_EQ(frame->mouseDown(shifted), 4);
}

}
