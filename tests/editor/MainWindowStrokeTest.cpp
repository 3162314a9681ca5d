#include "MainWindowFixture.h"
#include "MenuFixture.h"

#include "kernel/KCursorManager.h"
#include "kernel/KMouseEvent.h"
#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "platform/Input.h"

#include <functional>

using namespace mainwindowtest;
namespace syn = platform::synthetic;

namespace {

// The page of a story being edited: with no project shown it takes no
// strokes.
class MainWindowStrokeTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        window().setWindowMode(TumbalWindow::StoryEditing);
    }
};

// The editor's window layout, with the menu bar in the window.
class StrokeBelowTheMenuBarTest : public menutest::MenuFixture { };

constexpr uint32_t kRed = 0xFF0000;

// An element of a given kind covering a fixed part of the page.
class PlacedElement : public TapeObject {
public:
    PlacedElement(int32_t Type, const KGraphicRectangle& R)
        : bounds(R)
    {
        setType(Type);
    }
    KGraphicRectangle getBounds() const override { return bounds; }

private:
    KGraphicRectangle bounds;
};

}

TEST_F(MainWindowStrokeTest, ADragGivesOneStrokeOfTheBrushDrawnOnThePage)
{
    useBrush(16, KColor(kColorRed));
    drag({ { 100, 100 }, { 110, 100 }, { 130, 100 }, { 140, 100 } });
    Stroke& stroke = onlyStroke();
    EXPECT_EQ(stroke.getPenWidth(), 16);
    EXPECT_EQ(stroke.getPenHeight(), 16);
    EXPECT_EQ(screenColor(stroke.getColor()), screenColor(KColor(kColorRed)));
    EXPECT_EQ(
        pointsOf(stroke), (std::vector<Point> { { 100, 100 }, { 110, 100 }, { 130, 100 }, { 140, 100 } }));
    EXPECT_EQ(tape().getPosition(), 1);
    EXPECT_TRUE(tape().hasFlag(Tape::kModified));
    EXPECT_FALSE(window().hasCurrentStroke());
    // The line is on the page, as thick as the pen, and nothing else.
    for (int16_t x : { 100, 115, 125, 140 })
        EXPECT_EQ(pixel(x, 100), kRed) << x;
    EXPECT_EQ(pixel(120, 106), kRed);
    EXPECT_NE(pixel(120, 112), kRed);
    EXPECT_NE(pixel(160, 100), kRed);
    EXPECT_NE(pixel(300, 300), kRed);
    // The drag was the window's: the release ended the capture.
    EXPECT_FALSE(KCursorManager::getCursorManager().hasCaptureWindow());
}

// Points are kept only when they are more than brush / 8 (at least 1) away
// from the last kept one in x or y; the release's point is always kept.
TEST_F(MainWindowStrokeTest, PointSpacingFollowsTheBrushSize)
{
    struct Case {
        int16_t brush;
        int16_t spacing;
        std::vector<Point> drag;
        std::vector<Point> kept;
    };
    const Case cases[] = {
        { 5, 1, { { 50, 50 }, { 51, 50 }, { 52, 51 }, { 52, 53 }, { 60, 60 } },
            { { 50, 50 }, { 52, 51 }, { 52, 53 }, { 60, 60 } } },
        { 16, 2, { { 50, 50 }, { 51, 50 }, { 52, 52 }, { 53, 50 }, { 56, 50 } },
            { { 50, 50 }, { 53, 50 }, { 56, 50 } } },
        { 40, 5, { { 50, 50 }, { 55, 55 }, { 56, 50 }, { 62, 52 }, { 63, 52 } },
            { { 50, 50 }, { 56, 50 }, { 62, 52 }, { 63, 52 } } },
        { 1, 1, { { 50, 50 }, { 51, 51 }, { 52, 50 }, { 52, 52 } }, { { 50, 50 }, { 52, 50 }, { 52, 52 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brush);
        tape().clear();
        useBrush(c.brush, KColor(kColorBlue));
        const platform::WindowHandle h = window().getNativeWindow();
        syn::sendMouse(h, syn::MouseAction::Press, syn::MouseButton::Left, c.drag[0].x, c.drag[0].y,
            platform::MK_LBUTTON);
        pump();
        EXPECT_EQ(window().getPointSpacing(), c.spacing);
        for (size_t i = 1; i + 1 < c.drag.size(); ++i) {
            syn::sendMouse(h, syn::MouseAction::Move, syn::MouseButton::None, c.drag[i].x, c.drag[i].y,
                platform::MK_LBUTTON);
            pump();
        }
        syn::sendMouse(
            h, syn::MouseAction::Release, syn::MouseButton::Left, c.drag.back().x, c.drag.back().y, 0);
        pump();
        ASSERT_EQ(tape().getSize(), 1);
        EXPECT_EQ(pointsOf(onlyStroke()), c.kept);
        EXPECT_EQ(onlyStroke().getPenWidth(), c.brush);
    }
}

// Ctrl at the press draws with a one-pixel pen; the brush comes back at
// the release.
TEST_F(MainWindowStrokeTest, CtrlDrawsWithTheThinPen)
{
    useBrush(24, KColor(kColorRed));
    drag({ { 200, 200 }, { 210, 200 }, { 220, 200 } }, syn::ModControl);
    Stroke& stroke = onlyStroke();
    EXPECT_EQ(stroke.getPenWidth(), 1);
    EXPECT_EQ(pointsOf(stroke), (std::vector<Point> { { 200, 200 }, { 210, 200 }, { 220, 200 } }));
    EXPECT_EQ(pixel(205, 200), kRed);
    EXPECT_NE(pixel(205, 202), kRed);
    EXPECT_FALSE(window().isThinPen());
    EXPECT_EQ(window().getSavedBrushSize(), 24);
    EXPECT_EQ(ToolPalette::getToolPalette().getBrushSize(), 24);

    // Without Ctrl the next stroke has the brush again.
    drag({ { 300, 300 }, { 310, 300 } });
    ASSERT_EQ(tape().getSize(), 2);
    EXPECT_EQ(static_cast<Stroke&>(tape().getTapeObjectAt(1)).getPenWidth(), 24);
}

// With Shift the first move beyond 4 pixels of the start decides the axis;
// the line then keeps the start's y (horizontal) or x (vertical).
TEST_F(MainWindowStrokeTest, ShiftDrawsAlongTheFirstAxisMoved)
{
    struct Case {
        const char* what;
        std::vector<Point> drag;
        std::vector<Point> kept;
    };
    const Case cases[] = {
        { "horizontal", { { 100, 100 }, { 103, 101 }, { 120, 105 }, { 125, 140 }, { 130, 110 } },
            { { 100, 100 }, { 120, 100 }, { 125, 100 }, { 130, 100 } } },
        { "vertical", { { 100, 100 }, { 101, 104 }, { 105, 120 }, { 140, 126 }, { 110, 130 } },
            { { 100, 100 }, { 100, 120 }, { 100, 126 }, { 100, 130 } } },
        { "equal distances give vertical", { { 100, 100 }, { 110, 110 }, { 150, 115 } },
            { { 100, 100 }, { 100, 110 }, { 100, 115 } } },
        { "released far away at once", { { 100, 100 }, { 90, 160 } }, { { 100, 100 }, { 100, 160 } } },
    };
    useBrush(8, KColor(kColorRed));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tape().clear();
        drag(c.drag, syn::ModShift);
        ASSERT_EQ(tape().getSize(), 1);
        EXPECT_EQ(pointsOf(onlyStroke()), c.kept);
    }
}

// A straight line released inside the 4-pixel square around its start
// ends there as a dot, and the next press starts a stroke of its own.
TEST_F(MainWindowStrokeTest, AShiftClickEndsAsADotAtItsStart)
{
    useBrush(10, KColor(kColorRed));
    drag({ { 100, 100 }, { 102, 103 }, { 104, 96 } }, syn::ModShift);
    ASSERT_EQ(tape().getSize(), 1);
    EXPECT_FALSE(window().hasCurrentStroke());
    EXPECT_EQ(pointsOf(onlyStroke()), (std::vector<Point> { { 100, 100 }, { 100, 100 } }));
    EXPECT_EQ(pixel(100, 100), kRed);
    EXPECT_NE(pixel(104, 96 - 6), kRed);

    drag({ { 300, 300 }, { 320, 300 } });
    ASSERT_EQ(tape().getSize(), 2);
    EXPECT_EQ(pointsOf(static_cast<Stroke&>(tape().getTapeObjectAt(1))),
        (std::vector<Point> { { 300, 300 }, { 320, 300 } }));
}

// A press on the current picture (its bounds and 6 pixels around) is the
// picture's, not a stroke's; the right button always draws.
TEST_F(MainWindowStrokeTest, APressOnTheCurrentElementDrawsNothing)
{
    useBrush(4, KColor(kColorRed));
    struct Case {
        int32_t type;
        Point press;
        syn::MouseButton button;
        bool draws;
    };
    const Case cases[] = {
        { TapeObject::kImage, { 195, 200 }, syn::MouseButton::Left, false },
        { TapeObject::kImage, { 193, 200 }, syn::MouseButton::Left, true },
        { TapeObject::kImage, { 255, 255 }, syn::MouseButton::Left, false },
        { TapeObject::kImage, { 257, 230 }, syn::MouseButton::Left, true },
        { TapeObject::kImage, { 220, 220 }, syn::MouseButton::Right, true },
        { TapeObject::kMovie, { 220, 220 }, syn::MouseButton::Left, false },
        { TapeObject::kText, { 220, 194 }, syn::MouseButton::Left, false },
        { TapeObject::kText, { 220, 193 }, syn::MouseButton::Left, true },
        { TapeObject::kStroke, { 220, 220 }, syn::MouseButton::Left, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::to_string(c.type) + " at " + std::to_string(c.press.x) + "," + std::to_string(c.press.y));
        tape().clear();
        TapeObjectPtr element(new PlacedElement(c.type, KGraphicRectangle(200, 200, 50, 50)));
        tape().insertTapeObject(*element);
        drag({ c.press, c.press }, 0, c.button);
        EXPECT_EQ(tape().getSize(), c.draws ? 2 : 1);
        EXPECT_EQ(window().getEditState(), 0);
    }
}

TEST_F(MainWindowStrokeTest, APressWhileAnEditorIsOpenOnlyClosesIt)
{
    useBrush(8, KColor(kColorRed));
    window().setEditState(TumbalWindow::EditingImage);
    drag({ { 100, 100 }, { 150, 100 } });
    EXPECT_EQ(window().getEditState(), TumbalWindow::NotEditing);
    EXPECT_EQ(tape().getSize(), 0);
    EXPECT_NE(pixel(100, 100), kRed);
    // Clipboard placement keeps its press for itself.
    window().setEditState(TumbalWindow::PlacingClipboard);
    drag({ { 100, 100 }, { 150, 100 } });
    EXPECT_EQ(window().getEditState(), TumbalWindow::PlacingClipboard);
    EXPECT_EQ(tape().getSize(), 0);
    window().setEditState(TumbalWindow::NotEditing);
    drag({ { 100, 100 }, { 150, 100 } });
    EXPECT_EQ(tape().getSize(), 1);
}

// Page points are window points less the page's place in the window; a
// press beside the page draws nothing.
TEST_F(MainWindowStrokeTest, ThePageMayLieAnywhereInTheWindow)
{
    useBrush(6, KColor(kColorRed));
    window().getSpriteSystem().getSpriteSystem().setRectangle(KGraphicRectangle(100, 50, 400, 300));
    drag({ { 90, 200 }, { 150, 200 } });
    EXPECT_EQ(tape().getSize(), 0);
    drag({ { 150, 100 }, { 200, 100 } });
    ASSERT_EQ(tape().getSize(), 1);
    EXPECT_EQ(pointsOf(onlyStroke()), (std::vector<Point> { { 50, 50 }, { 100, 50 } }));
    EXPECT_EQ(pixel(75, 50), kRed);
}

// Without a tool palette the window draws with its own default brush.
TEST_F(MainWindowStrokeTest, WithoutAPaletteTheDefaultBrushDraws)
{
    ASSERT_FALSE(ToolPalette::existsToolPalette());
    drag({ { 100, 100 }, { 140, 100 } }, syn::ModControl);
    Stroke& stroke = onlyStroke();
    EXPECT_EQ(stroke.getPenWidth(), 32);
    EXPECT_EQ(screenColor(stroke.getColor()), screenColor(KColor(kColorBlack)));
    EXPECT_FALSE(window().isThinPen());
}

// While the tape plays the page is the tape's: presses draw nothing.
TEST_F(MainWindowStrokeTest, NothingIsDrawnWhileTheTapePlays)
{
    useBrush(8, KColor(kColorRed));
    drag({ { 100, 100 }, { 140, 100 } });
    ASSERT_EQ(tape().getSize(), 1);
    tape().setPosition(0);
    tape().start(0);
    if (!tape().isPlaying())
        GTEST_SKIP() << "the tape did not start";
    drag({ { 300, 300 }, { 340, 300 } });
    EXPECT_EQ(tape().getSize(), 1);
    tape().stop();
}

namespace {

KMouseEventPtr mouseAt(int16_t X, int16_t Y, bool Held, uint32_t Modifiers = 0)
{
    KMouseEventPtr e(new KMouseEvent());
    e->setPosition(KWidePoint(X, Y));
    e->setButtonDown(Held);
    e->getModifiers().setFlags(Modifiers);
    return e;
}

}

// In the full-screen layout a move with the button up ends the drag: the
// release may have happened where the window never heard of it.
TEST_F(MainWindowStrokeTest, AButtonUpMoveInFullScreenEndsTheStroke)
{
    useBrush(8, KColor(kColorRed));
    app().fullScreenLayout = true;
    EXPECT_EQ(window().doMouseDown(*mouseAt(100, 100, true)), 4);
    EXPECT_EQ(window().doMouseMoved(*mouseAt(130, 100, true)), 1);
    EXPECT_TRUE(window().hasCurrentStroke());
    EXPECT_EQ(window().doMouseMoved(*mouseAt(140, 100, false)), 0);
    EXPECT_FALSE(window().hasCurrentStroke());
    EXPECT_EQ(pointsOf(onlyStroke()), (std::vector<Point> { { 100, 100 }, { 130, 100 }, { 140, 100 } }));

    // In the window layout the same move only moves the brush.
    app().fullScreenLayout = false;
    window().doMouseDown(*mouseAt(200, 200, true));
    EXPECT_EQ(window().doMouseMoved(*mouseAt(210, 200, false)), 1);
    EXPECT_TRUE(window().hasCurrentStroke());
    window().doMouseUp(*mouseAt(210, 200, false));
    EXPECT_EQ(tape().getSize(), 2);
}

// A Shift-drag of an actor records its path as a motion element, moving the
// actor with the mouse; nothing is drawn.
TEST_F(MainWindowStrokeTest, AShiftDragOfAnActorRecordsItsMotion)
{
    // An actor standing on the page at (300, 200), 40 x 40.
    class PlacedActor : public Actor {
    public:
        KGraphicRectangle getBounds() override { return KGraphicRectangle(300, 200, 40, 40); }
    };
    ActorPtr actor(new PlacedActor());
    actor->setName(KString("Cat"));
    actor->setPosition(300.0f, 200.0f);
    tape().getActorList().putNamedObject(KString("Cat"), *actor, true);
    window().getSpriteSystem().getSpriteLayer().addSprite(*actor);
    MessageBoxAnswerer boxes;
    EXPECT_EQ(window().doMouseDown(*mouseAt(310, 210, true, 1)), 4);
    EXPECT_TRUE(window().hasCurrentMotion());
    // Kept when more than 4 pixels from the last kept point; the first is
    // measured from the press itself.
    window().doMouseMoved(*mouseAt(312, 211, true, 1));
    window().doMouseMoved(*mouseAt(330, 210, true, 1));
    window().doMouseMoved(*mouseAt(332, 211, true, 1));
    EXPECT_EQ(actor->getPosition(), KAnimationPoint(320.0f, 200.0f));
    EXPECT_EQ(tape().getSize(), 0);
    window().doMouseUp(*mouseAt(350, 240, false, 1));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(window().hasCurrentMotion());
    ASSERT_EQ(tape().getSize(), 1);
    auto* motion = dynamic_cast<ActorMotion*>(&tape().getTapeObjectAt(0));
    ASSERT_NE(motion, nullptr);
    EXPECT_TRUE(motion->getActorName() == KString("Cat"));
    std::vector<Point> points;
    for (int32_t i = 0; i < motion->getPointCount(); ++i)
        points.push_back({ motion->getPoint(i).getX(), motion->getPoint(i).getY() });
    EXPECT_EQ(points, (std::vector<Point> { { 300, 200 }, { 302, 201 }, { 320, 200 }, { 340, 230 } }));
    EXPECT_EQ(actor->getPosition(), KAnimationPoint(340.0f, 230.0f));
    EXPECT_EQ(tape().getPosition(), 1);
    // Without Shift the press over the actor draws.
    drag({ { 350, 240 }, { 370, 240 } });
    EXPECT_EQ(tape().getSize(), 2);
    EXPECT_EQ(tape().getTapeObjectAt(1).getType(), TapeObject::kStroke);
    window().getSpriteSystem().getSpriteLayer().removeSprite(*actor);
    tape().removeAllActors();
}

// The brush leaves with the mouse and comes back with it.
TEST_F(MainWindowStrokeTest, TheBrushCursorLeavesAndComesBackWithTheMouse)
{
    useBrush(10, KColor(kColorRed));
    window().rebuildBrushSprite();
    window().doMouseEntered(*mouseAt(50, 50, false));
    EXPECT_TRUE(window().getBrushSprite().isVisible());
    EXPECT_EQ(window().doMouseExited(*mouseAt(-5, 50, false)), 1);
    EXPECT_FALSE(window().getBrushSprite().isVisible());
    EXPECT_EQ(window().doMouseEntered(*mouseAt(50, 50, false)), 1);
    EXPECT_TRUE(window().getBrushSprite().isVisible());
    // An open editor keeps it where it is.
    window().setEditState(TumbalWindow::EditingText);
    window().doMouseExited(*mouseAt(-5, 50, false));
    EXPECT_TRUE(window().getBrushSprite().isVisible());
    window().setEditState(TumbalWindow::NotEditing);
}

// The page starts right below the menu bar: a drag through screen points
// over the page's top rows and its (100, 100) leaves the page points under
// them, the bar's rows being the bar's.
TEST_F(StrokeBelowTheMenuBarTest, AStrokeIsStoredAtThePagePointsUnderThePresses)
{
    app().layoutWindows(false);
    window().setWindowMode(TumbalWindow::StoryEditing);
    pump();
    ASSERT_NE(platform::getWindowMenu(window().getNativeWindow()), nullptr);
    const KGraphicRectangle frame = window().getFrameRectangle();
    EXPECT_EQ(frame.getWidth(), Tape::kDefaultPageWidth);
    EXPECT_EQ(frame.getHeight(), Tape::kDefaultPageHeight);
    const platform::NativeRect outer = platform::getWindowRect(window().getNativeWindow());
    EXPECT_LE(outer.top + platform::getMenuBarHeight(), frame.getY());
    EXPECT_EQ(outer.bottom - outer.top - (frame.getHeight() + platform::getMenuBarHeight()),
        outer.right - outer.left - frame.getWidth());

    struct Case {
        const char* what;
        std::vector<Point> page;
    } cases[] = {
        { "the first rows", { { 100, 2 }, { 130, 2 }, { 160, 4 } } },
        { "(100, 100)", { { 100, 100 }, { 130, 100 }, { 160, 100 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tape().clear();
        useBrush(8, KColor(kColorRed));
        auto at = [&](size_t i, syn::MouseAction action, syn::MouseButton button, uint32_t held) {
            ASSERT_TRUE(syn::sendMouseAtScreen(action, button, frame.getX() + c.page[i].x,
                frame.getY() + c.page[i].y, held));
            pump();
        };
        at(0, syn::MouseAction::Press, syn::MouseButton::Left, platform::MK_LBUTTON);
        at(1, syn::MouseAction::Move, syn::MouseButton::None, platform::MK_LBUTTON);
        at(2, syn::MouseAction::Release, syn::MouseButton::Left, 0);
        ASSERT_EQ(tape().getSize(), 1);
        EXPECT_EQ(pointsOf(onlyStroke()), c.page);
    }
}

// The brush cursor is a sprite over the page: when the pointer goes off the
// page, onto the tool palette or onto the window's menu bar, the window
// shows the page under it again, not the brush left behind.
TEST_F(MainWindowStrokeTest, TheBrushCursorLeavesNoMarkWhereThePointerLeftThePage)
{
    // The program's loop passes: each message is dispatched and the
    // pointer tracked where the desktop has it.
    auto passes = [] {
        for (int i = 0; i < 50 && kksProcessNextMessage(false, nullptr, 0); ++i)
            processEvents();
        processEvents();
    };
    auto windowPixel = [](int16_t X, int16_t Y) {
        uint16_t r = 0, g = 0, b = 0;
        window().getPixel(X, Y).getRGB(r, g, b);
        return (uint32_t(r >> 8) << 16) | (uint32_t(g >> 8) << 8) | uint32_t(b >> 8);
    };
    useBrush(24, KColor(kColorRed));
    ToolPalette& palette = ToolPalette::getToolPalette();
    palette.show(true);
    window().rebuildBrushSprite();
    KSpriteSystem& sprites = window().getSpriteSystem().getSpriteSystem();
    sprites.redrawAll();
    const uint32_t paper = windowPixel(200, 40);
    ASSERT_NE(paper, kRed);

    struct Exit {
        const char* name;
        std::function<void()> leave;
    };
    const Exit exits[] = {
        { "onto the tool palette",
            [&] {
                syn::sendMouse(palette.getNativeWindow(), syn::MouseAction::Move, syn::MouseButton::None, 5, 5, 0);
            } },
        { "onto the menu bar",
            [&] {
                // Just above the page: still inside the window's frame.
                KGraphicPoint above(200, 0);
                window().localToGlobal(above);
                above = KGraphicPoint(above.getX(), static_cast<int16_t>(above.getY() - 1));
                ASSERT_TRUE(window().computeNativeFrame().contains(above));
                platform::setCursorPos({ above.getX(), above.getY() });
            } },
    };
    // One tick of the page's clock.
    auto tick = [&] {
        sprites.redraw();
        sprites.step(0.0f);
    };
    for (const Exit& exit : exits) {
        SCOPED_TRACE(exit.name);
        for (int16_t y : { 40, 5 }) {
            syn::sendMouse(window().getNativeWindow(), syn::MouseAction::Move, syn::MouseButton::None, 200, y, 0);
            passes();
            tick();
            ASSERT_TRUE(window().getBrushSprite().isVisible());
            ASSERT_EQ(windowPixel(200, y), kRed);
        }
        exit.leave();
        passes();
        tick();
        EXPECT_FALSE(window().getBrushSprite().isVisible());
        for (int16_t y : { 0, 5, 16 })
            EXPECT_EQ(windowPixel(200, y), paper) << y;
        EXPECT_EQ(windowPixel(200, 40), paper);
    }
}
