/*
 * Checks drag objects at three levels: the arithmetic of their handles and hit tests, the pixels
 * they draw, and the layer that turns mouse input into selections, moves and resizes. The geometry
 * and drawing tests use bare objects and mostly compare text forms of rectangles and pictures, so
 * a failure prints both sides. The layer tests share a fixture that owns a window and sends its
 * mouse events through the cursor manager in the order press, move, release. Tests that read
 * window pixels or need a native handle open the window first; the others work on the unopened
 * one.
 */
#include "UiTestSupport.h"
#include "WindowFixture.h"

#include "graphics/DeviceSurface.h"
#include "kernel/KCursorManager.h"
#include "kernel/KMouseEvent.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/WindowTesting.h"
#include "support/ErrorRecorder.h"
#include "ui/KDragObject.h"
#include "ui/KDragObjectWindowWin32.h"
#include "ui/KDragObjectsLayer.h"
#include "ui/KElementClassBinding.h"
#include "ui/KUiElementRouting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Comparing text makes a failed check print all four numbers. The last two are sizes, not the
// right and bottom edges.
std::string rectText(const KGraphicRectangle& R)
{
    return "(" + std::to_string(R.getX()) + ", " + std::to_string(R.getY()) + ", "
        + std::to_string(R.getWidth()) + ", " + std::to_string(R.getHeight()) + ")";
}

KDragObjectPtr makeObject(const KGraphicRectangle& R)
{
    KDragObjectPtr D(new KDragObject());
    D->setBounds(R);
    return D;
}

// --- handle geometry ---

struct HandleCase {
    KGraphicRectangle object;
    int32_t handle;
    // Expected top-left corner; the size is the same 8 by 8 in every row.
    int16_t x, y;
};

TEST(DragObjectGeometryTest, HandleRectanglesLieInsideFlushWithTheEdges)
{
    // Middle handles start at half the object's size minus 4, half a handle: the top one of an
    // object 40 wide at x 10 starts at 10 + 20 - 4 = 26. Handles on the far edges step back a full
    // 8, so the right one starts at 10 + 40 - 8 = 42. A width of 21 halves to 10, giving 6, and -5
    // halves to -2, giving -6.
    const HandleCase cases[] = {
        { { 10, 20, 40, 30 }, KDragObject::LeftHandle, 10, 31 },
        { { 10, 20, 40, 30 }, KDragObject::RightHandle, 42, 31 },
        { { 10, 20, 40, 30 }, KDragObject::TopHandle, 26, 20 },
        { { 10, 20, 40, 30 }, KDragObject::BottomHandle, 26, 42 },
        { { 10, 20, 40, 30 }, KDragObject::TopLeftHandle, 10, 20 },
        { { 10, 20, 40, 30 }, KDragObject::TopRightHandle, 42, 20 },
        { { 10, 20, 40, 30 }, KDragObject::BottomLeftHandle, 10, 42 },
        { { 10, 20, 40, 30 }, KDragObject::BottomRightHandle, 42, 42 },
        // Odd sizes: the middle handles sit at the truncated half.
        { { 0, 0, 21, 21 }, KDragObject::TopHandle, 6, 0 },
        { { 0, 0, 21, 21 }, KDragObject::LeftHandle, 0, 6 },
        // Halves of negative sizes truncate toward zero too.
        { { 0, 0, -5, 20 }, KDragObject::TopHandle, -6, 0 },
        // No handle, or more than one bit, gives the origin (0, 0).
        { { 10, 20, 40, 30 }, KDragObject::NoHandle, 0, 0 },
        { { 10, 20, 40, 30 }, 3, 0, 0 },
    };
    // This object never gets bounds of its own, so the results have to come from the rectangle
    // passed in.
    KDragObject D;
    for (const HandleCase& c : cases) {
        const KGraphicRectangle H = D.getHandleRect(c.handle, c.object);
        // The rows without a valid handle expect 8 by 8 as well, so a caller can't recognise them
        // by an empty size.
        EXPECT_EQ(rectText(H), rectText(KGraphicRectangle(c.x, c.y, 8, 8)))
            << "handle " << c.handle << " of " << rectText(c.object);
    }
}

struct HitCase {
    KGraphicRectangle object;
    int16_t px, py;
    int32_t expected;
};

TEST(DragObjectGeometryTest, FindHandleTakesTheFirstHandleInBitOrder)
{
    // On the 10 x 10 object the left handle covers columns 0 to 7 and rows 1 to 8, so it takes (1,
    // 1) although the top-left handle covers that point too. Column 9 is past it and falls to the
    // right handle, which covers columns 2 to 9. On the larger object the top-left handle ends at
    // column 17, so column 18 misses.
    const HitCase cases[] = {
        // 10 x 10 with 8 x 8 handles: everything overlaps, the left one wins.
        { { 0, 0, 10, 10 }, 5, 5, KDragObject::LeftHandle },
        { { 0, 0, 10, 10 }, 1, 1, KDragObject::LeftHandle },
        { { 0, 0, 10, 10 }, 9, 1, KDragObject::RightHandle },
        // Row 0 lies above the side handles (which start at 5 - 4).
        { { 0, 0, 10, 10 }, 0, 0, KDragObject::TopLeftHandle },
        { { 10, 20, 40, 30 }, 10, 20, KDragObject::TopLeftHandle },
        { { 10, 20, 40, 30 }, 49, 49, KDragObject::BottomRightHandle },
        { { 10, 20, 40, 30 }, 30, 21, KDragObject::TopHandle },
        { { 10, 20, 40, 30 }, 45, 35, KDragObject::RightHandle },
        // The right and bottom edges of a handle are outside it.
        { { 10, 20, 40, 30 }, 18, 20, KDragObject::NoHandle },
        { { 10, 20, 40, 30 }, 30, 35, KDragObject::NoHandle },
        { { 10, 20, 40, 30 }, 9, 20, KDragObject::NoHandle },
    };
    for (const HitCase& c : cases) {
        KDragObjectPtr D = makeObject(c.object);
        // Drawn or not, every handle is hit.
        D->getHandles().setFlags(0);
        EXPECT_EQ(D->findHandle(KGraphicPoint(c.px, c.py)), c.expected)
            << "(" << c.px << ", " << c.py << ") on " << rectText(c.object);
    }
}

TEST(DragObjectGeometryTest, SetBoundsMovesAPlainTargetAndWithoutOneOnlyTheObject)
{
    KDragObjectPtr D = makeObject({ 1, 2, 30, 40 });
    EXPECT_EQ(rectText(D->getBounds()), "(1, 2, 30, 40)");

    KInteractiveElementPtr target(new KInteractiveElement());
    target->setPosition(KWidePoint(100, 100));
    D->setTarget(*target);
    // One call sets both the position and the size of the target, overwriting the (100, 100) it
    // had.
    D->setBounds({ 5, 6, 70, 80 });
    EXPECT_EQ(target->getPosition(), KWidePoint(5, 6));
    EXPECT_EQ(target->getSize(), KWideSize(70, 80));

    D->resetTarget();
    D->setBounds({ 9, 9, 9, 9 });
    EXPECT_EQ(target->getPosition(), KWidePoint(5, 6));
    // The recorder starts here so that it sees just the two calls below. The object has lost its
    // target and never had a window, so each getter reports code 18.
    ErrorRecorder errors;
    D->getTarget();
    D->getWindow();
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 18, 18 }));
}

TEST(DragObjectGeometryTest, ADisabledObjectIgnoresSelectAndDeselect)
{
    KDragObject D;
    D.disable();
    D.select(true);
    EXPECT_FALSE(D.isSelected());
    D.enable();
    D.select(true);
    // Disabling freezes the selection as it is: an object selected beforehand stays selected
    // through both deselect and select(false).
    D.disable();
    D.deselect();
    D.select(false);
    EXPECT_TRUE(D.isSelected());
}

// --- drawing, read back from the pixels ---

// Rows of a picture: '?' the grey background, '.' white, '#' black.
std::string row(std::initializer_list<std::pair<char, int>> runs)
{
    // Each pair is a character and its repeat count: { '#', 3 }, { '.', 2 } gives "###..". The
    // line break ends the row, so rows can be joined into a whole picture.
    std::string s;
    for (const auto& [c, n] : runs)
        s.append(static_cast<size_t>(n), c);
    return s + "\n";
}

// The size leaves a margin of one pixel around the 32 x 28 object drawn at (1, 1), which shows up
// anything drawn outside it. Grey differs from both drawing colours, so untouched pixels can be
// told from white and black ones.
struct GreySurface : DeviceSurface {
    GreySurface()
        : DeviceSurface(34, 30)
    {
        dc->fillRect({ 0, 0, 34, 30 }, platform::Brush::solid(0x00808080));
    }
};

TEST(DragObjectDrawingTest, AnUnselectedObjectDrawsOnlyItsBlackFrame)
{
    GreySurface s;
    KDragObject D;
    D.draw(s.device, KGraphicRectangle(1, 1, 32, 28));
    std::string expected = row({ { '?', 34 } }) + row({ { '?', 1 }, { '#', 32 }, { '?', 1 } });
    // These 26 rows lie between the top frame line in row 1 and the bottom one in row 28; the grey
    // inside shows that the object is not filled.
    for (int y = 2; y <= 27; ++y)
        expected += row({ { '?', 1 }, { '#', 1 }, { '?', 30 }, { '#', 1 }, { '?', 1 } });
    expected += row({ { '?', 1 }, { '#', 32 }, { '?', 1 } }) + row({ { '?', 34 } });
    EXPECT_EQ(s.picture(), expected);
}

// The selected look is a white outer frame with a black one directly inside it. Each handle is a 6
// x 6 black square in a white ring one pixel wide. The handles lie over the frames: in row 2 the
// white ring interrupts the black inner line.
TEST(DragObjectDrawingTest, ASelectedObjectDrawsTheDoubleFrameAndEightHandles)
{
    GreySurface s;
    KDragObject D;
    D.select(true);
    D.draw(s.device, KGraphicRectangle(1, 1, 32, 28));

    // Handles at columns 1-8, 13-20, 25-32 and rows 1-8, 11-18, 21-28; the
    // middle row has only the left and right ones.
    const std::string edge = row({ { '?', 1 }, { '.', 32 }, { '?', 1 } });
    const std::string innerEdge = row({ { '?', 1 }, { '.', 1 }, { '#', 6 }, { '.', 1 }, { '#', 4 },
        { '.', 1 }, { '#', 6 }, { '.', 1 }, { '#', 4 }, { '.', 1 }, { '#', 6 }, { '.', 1 }, { '?', 1 } });
    const std::string threeHandles = row({ { '?', 1 }, { '.', 1 }, { '#', 6 }, { '.', 1 }, { '?', 4 },
        { '.', 1 }, { '#', 6 }, { '.', 1 }, { '?', 4 }, { '.', 1 }, { '#', 6 }, { '.', 1 }, { '?', 1 } });
    const std::string threeHandleEdges
        = row({ { '?', 1 }, { '.', 8 }, { '?', 4 }, { '.', 8 }, { '?', 4 }, { '.', 8 }, { '?', 1 } });
    const std::string sides
        = row({ { '?', 1 }, { '.', 1 }, { '#', 1 }, { '?', 28 }, { '#', 1 }, { '.', 1 }, { '?', 1 } });
    const std::string twoHandleEdges = row({ { '?', 1 }, { '.', 8 }, { '?', 16 }, { '.', 8 }, { '?', 1 } });
    const std::string twoHandles = row({ { '?', 1 }, { '.', 1 }, { '#', 6 }, { '.', 1 }, { '?', 16 },
        { '.', 1 }, { '#', 6 }, { '.', 1 }, { '?', 1 } });

    // The pieces are joined from top to bottom and have to add up to the 30 rows of the surface.
    // The lower half mirrors the upper one.
    std::string expected = row({ { '?', 34 } }) + edge + innerEdge;
    for (int y = 3; y <= 7; ++y)
        expected += threeHandles;
    expected += threeHandleEdges + sides + sides + twoHandleEdges;
    for (int y = 12; y <= 17; ++y)
        expected += twoHandles;
    expected += twoHandleEdges + sides + sides + threeHandleEdges;
    for (int y = 22; y <= 26; ++y)
        expected += threeHandles;
    expected += innerEdge + edge + row({ { '?', 34 } });
    EXPECT_EQ(s.picture(), expected);
}

// --- the layer ---

class DragObjectsLayerTest : public ::testing::Test, public wintest::WindowFixture {
protected:
    DragObjectsLayerTest()
    {
        bindElementClasses();
        installElementRouting();
        KCursorManager::createCursorManager();
        window = new wintest::RecordingWindow();
        // The tests place objects and mouse points relative to the window, inside this 200 x 150
        // area; the offset (40, 40) plays no part in them.
        window->setFrame(KGraphicRectangle(40, 40, 200, 150));
        // A borrowed pointer: the layer goes away with the window, so it must not be used once the
        // window is released.
        layer = static_cast<KDragObjectsLayer*>(&window->getDragObjectsLayer());
    }
    ~DragObjectsLayerTest() override
    {
        // A failed ASSERT can leave a test while shift is still down, so the key is released here.
        // This has to come before the window goes, because the key message is sent to its native
        // window.
        setShift(false);
        window.releaseObject();
        KCursorManager::destroyCursorManager();
    }

    // The local pointer ends with this method, so the returned reference relies on the layer
    // keeping the object. It is valid until the object is removed or the layer goes, unless the
    // test holds a pointer of its own.
    KDragObject& add(const KGraphicRectangle& R)
    {
        KDragObjectPtr D = makeObject(R);
        layer->addDragObject(*D);
        return *D;
    }

    // Through the cursor manager, as the window's mouse arrives.
    KEventReturn mouse(int32_t type, int32_t x, int32_t y)
    {
        KMouseEvent* E = new KMouseEvent();
        // Keeps the event alive until the dispatch has returned.
        KEventPtr hold(*E);
        E->setType(type);
        E->setWindow(*window);
        E->setPosition(KWidePoint(x, y));
        // Each event gets a later time than the one before: 1000, 2000, 3000 and so on.
        E->setTime(++clock * 1000);
        KCursorManager& manager = KCursorManager::getCursorManager();
        switch (type) {
        case KMouseEvent::ButtonDown:
            return manager.dispatchMouseDown(*E);
        case KMouseEvent::Moved:
            return manager.dispatchMouseMove(*E);
        default:
            return manager.dispatchMouseUp(*E);
        }
    }
    // A press and release without a move.
    void click(int32_t x, int32_t y)
    {
        mouse(KMouseEvent::ButtonDown, x, y);
        mouse(KMouseEvent::ButtonUp, x, y);
    }

    // Does nothing without a native window or when the key is already in the wanted state, so the
    // destructor can call it whatever the test did.
    void setShift(bool down)
    {
        if (!window.hasObject() || !window->getNativeWindow()
            || platform::isKeyDown(platform::VK_SHIFT) == down)
            return;
        platform::synthetic::sendKey(window->getNativeWindow(), down, platform::VK_SHIFT);
        platform::NativeMessage m;
        // Takes the waiting messages off the queue without dispatching them, so the key press
        // leaves nothing behind for a later pump.
        while (platform::peekMessage(m, nullptr, true)) { }
    }

    uitest::KThingPtrOf<wintest::RecordingWindow> window;
    KDragObjectsLayer* layer = nullptr;
    int32_t clock = 0;
};

TEST_F(DragObjectsLayerTest, EveryWindowHasADragObjectsLayerOnTop)
{
    // The constructor reaches the layer by an unchecked static_cast; this confirms that the type
    // is right.
    ASSERT_NE(dynamic_cast<KDragObjectsLayer*>(&window->getDragObjectsLayer()), nullptr);
    const KBag& layers = window->getLayers();
    // The last layer in the bag is the top one.
    EXPECT_EQ(&layers.getAt(layers.getSize() - 1), layer);
}

TEST_F(DragObjectsLayerTest, FindsTheFrontMostObjectFirst)
{
    // The two overlap from 30 to 59 in both directions. The object added later lies in front, so
    // it takes (40, 40), while (15, 15) is covered by the first one alone.
    KDragObject& back = add({ 10, 10, 50, 50 });
    KDragObject& front = add({ 30, 30, 50, 50 });
    EXPECT_EQ(&layer->getDragObject(KGraphicPoint(40, 40)), &front);
    EXPECT_EQ(&layer->getDragObject(KGraphicPoint(15, 15)), &back);
    // The front object ends at 30 + 50 = 80, and that edge is already outside.
    EXPECT_TRUE(layer->hitTest(KGraphicPoint(79, 79)));
    EXPECT_FALSE(layer->hitTest(KGraphicPoint(80, 80)));

    layer->bringToFront(back);
    EXPECT_EQ(&layer->getDragObject(KGraphicPoint(40, 40)), &back);
    // Adding one again changes nothing.
    EXPECT_TRUE(layer->addDragObject(front));
    EXPECT_EQ(layer->countDragObjects(), 2);

    // The two lookups treat a miss differently: findDragObject answers false and leaves the
    // pointer empty, while getDragObject has to return a reference and reports code 18.
    ErrorRecorder errors;
    KDragObjectPtr none;
    EXPECT_FALSE(layer->findDragObject(KGraphicPoint(150, 5), none));
    EXPECT_FALSE(none.hasObject());
    layer->getDragObject(KGraphicPoint(150, 5));
    EXPECT_TRUE(errors.hasCode(18));
}

TEST_F(DragObjectsLayerTest, AnEmptyLayerAnswersNothingAndDrawsNothing)
{
    window->open(OpenAndShow);
    pump();
    const KGraphicRectangle client(0, 0, 200, 150);
    window->paintRectangle(client, KColor(kColorRed));
    KWindowEvent* E = new KWindowEvent();
    KEventPtr hold(*E);
    EXPECT_FALSE(layer->draw(*E));
    // Samples a grid of points instead of every pixel; a single changed one among them fails the
    // test.
    for (int16_t x = 0; x < 200; x += 13)
        for (int16_t y = 0; y < 150; y += 11)
            ASSERT_EQ(window->getPixel(x, y), KColor(0xFF00, 0, 0)) << x << ", " << y;

    // An answer of 0 means that the layer did not take the event. A press that is taken answers 4,
    // and the move and release that follow it answer 1.
    EXPECT_EQ(mouse(KMouseEvent::ButtonDown, 20, 20), 0);
    EXPECT_EQ(mouse(KMouseEvent::Moved, 30, 30), 0);
    EXPECT_EQ(mouse(KMouseEvent::ButtonUp, 30, 30), 0);
    EXPECT_FALSE(layer->isTracking());
}

TEST_F(DragObjectsLayerTest, AClickSelectsShiftAddsAndAClickOnTheSelectionKeepsIt)
{
    KDragObject& a = add({ 10, 10, 40, 40 });
    KDragObject& b = add({ 100, 10, 40, 40 });
    // Even a hidden window has to be opened here, since setShift needs a native window to send the
    // key to.
    window->open(OpenHidden);

    click(30, 30);
    EXPECT_TRUE(a.isSelected());
    click(120, 30);
    EXPECT_FALSE(a.isSelected());
    EXPECT_TRUE(b.isSelected());

    setShift(true);
    click(30, 30);
    setShift(false);
    EXPECT_TRUE(a.isSelected());
    EXPECT_TRUE(b.isSelected());
    EXPECT_EQ(layer->countSelected(), 2);
    // The union runs from the left edge of a at 10 to the right edge of b at 140, hence the width
    // of 130.
    EXPECT_EQ(rectText(layer->getSelectionBounds()), "(10, 10, 130, 40)");

    // A click without a move on a selected object keeps both, in place.
    click(120, 30);
    EXPECT_EQ(layer->countSelected(), 2);
    EXPECT_EQ(rectText(b.getBounds()), "(100, 10, 40, 40)");

    // A disabled object is not taken.
    layer->deselectAll();
    b.disable();
    EXPECT_EQ(mouse(KMouseEvent::ButtonDown, 120, 30), 0);
    EXPECT_FALSE(layer->isTracking());
    EXPECT_EQ(layer->countSelected(), 0);
}

// The button is pressed at (px, py) and released at that point plus (dx, dy). A handle of 0 stands
// for moving the whole object.
struct DragCase {
    const char* what;
    KGraphicRectangle start;
    int16_t px, py;
    int32_t dx, dy;
    int32_t handle;
    KGraphicRectangle result;
};

TEST_F(DragObjectsLayerTest, ASingleObjectMovesAndResizesOnTheGrid)
{
    // Dragged edges snap to multiples of 4, toward zero: 7 becomes 4 and -7 becomes -4. In the
    // first row the left edge goes from 15 to 12 and the right one from 35 to 32. An edge dragged
    // past its opposite keeps its snapped place and the size becomes 16: the left edge goes from
    // 63 to 60, beyond the right edge at 52, and gives 60 with width 16. In the resize rows the
    // resting edges are multiples of 4 already, so these rows don't show whether such edges snap.
    const DragCase cases[] = {
        { "move, edges snapped one by one", { 10, 10, 20, 20 }, 20, 20, 5, 5, 0, { 12, 12, 20, 20 } },
        { "left edge to 7 snaps to 4", { 0, 0, 20, 20 }, 2, 10, 7, 0, 1, { 4, 0, 16, 20 } },
        { "left edge to -7 snaps to -4", { 0, 0, 20, 20 }, 2, 10, -7, 0, 1, { -4, 0, 24, 20 } },
        { "left handle past the right edge", { 12, 12, 40, 20 }, 14, 20, 51, 0, 1, { 60, 12, 16, 20 } },
        { "bottom-right handle", { 8, 8, 32, 24 }, 38, 30, 9, 6, 128, { 8, 8, 40, 28 } },
        { "top handle up", { 20, 20, 40, 40 }, 40, 22, 0, -9, 4, { 20, 8, 40, 52 } },
        { "top handle below the bottom", { 20, 20, 40, 40 }, 40, 22, 0, 50, 4, { 20, 68, 40, 16 } },
        { "top-right handle", { 20, 20, 40, 40 }, 58, 22, 6, -6, 32, { 20, 12, 44, 48 } },
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The layer is shared by all rows, so the object of the previous row has to go before the
        // next one is pressed.
        while (layer->countDragObjects() > 0)
            layer->removeDragObject(static_cast<KDragObject&>(layer->getDragObjects().getAt(0)));
        KDragObject& D = add(c.start);
        // The object is not selected beforehand: a press on one of its handles selects the handle
        // and starts the resize in one gesture.
        ASSERT_EQ(mouse(KMouseEvent::ButtonDown, c.px, c.py), 4);
        EXPECT_EQ(layer->getActiveHandle(), c.handle);
        EXPECT_EQ(mouse(KMouseEvent::Moved, c.px + c.dx, c.py + c.dy), 1);
        EXPECT_EQ(rectText(layer->getTrackRect()), rectText(c.result));
        // Nothing changes before the release.
        EXPECT_EQ(rectText(D.getBounds()), rectText(c.start));
        EXPECT_EQ(mouse(KMouseEvent::ButtonUp, c.px + c.dx, c.py + c.dy), 1);
        EXPECT_EQ(rectText(D.getBounds()), rectText(c.result));
        EXPECT_FALSE(layer->isTracking());
    }
}

TEST_F(DragObjectsLayerTest, AMultipleSelectionMovesByTheExactDisplacementEvenFromAHandle)
{
    // The y of 13 is off the grid on purpose for this check: after a move of 5 it must be 18,
    // where snapping would give 16.
    KDragObject& a = add({ 10, 10, 20, 20 });
    KDragObject& b = add({ 50, 13, 20, 20 });
    layer->selectAll();
    // The press is on a's bottom-right handle, yet the selection only moves.
    ASSERT_EQ(mouse(KMouseEvent::ButtonDown, 28, 28), 4);
    EXPECT_EQ(layer->getActiveHandle(), 0);
    EXPECT_EQ(rectText(layer->getStartRect()), "(10, 10, 60, 23)");
    mouse(KMouseEvent::Moved, 33, 33);
    mouse(KMouseEvent::ButtonUp, 33, 33);
    EXPECT_EQ(rectText(a.getBounds()), "(15, 15, 20, 20)");
    EXPECT_EQ(rectText(b.getBounds()), "(55, 18, 20, 20)");
}

TEST_F(DragObjectsLayerTest, AMouseThatDidNotStartOnAnObjectChangesNothing)
{
    KDragObject& a = add({ 10, 10, 20, 20 });
    a.select(true);
    // Pressing on empty ground starts no tracking, so the move and release over the object are
    // ignored. It also leaves the existing selection alone.
    EXPECT_EQ(mouse(KMouseEvent::ButtonDown, 100, 100), 0);
    EXPECT_EQ(mouse(KMouseEvent::Moved, 20, 20), 0);
    EXPECT_EQ(mouse(KMouseEvent::ButtonUp, 20, 20), 0);
    EXPECT_EQ(rectText(a.getBounds()), "(10, 10, 20, 20)");
    EXPECT_TRUE(a.isSelected());
}

TEST_F(DragObjectsLayerTest, TheOutlineFollowsTheMouseAndLeavesNoTrace)
{
    add({ 20, 20, 40, 40 });
    window->open(OpenAndShow);
    pump();
    window->paintRectangle(KGraphicRectangle(0, 0, 200, 150), KColor(kColorWhite));
    // Read back from the window, so the comparisons don't depend on how the surface stores white.
    const KColor white = window->getPixel(100, 100);

    mouse(KMouseEvent::ButtonDown, 40, 40);
    EXPECT_NE(window->getPixel(20, 40), white);
    // A move of 8 is a whole number of grid steps, so the left side of the outline goes from
    // column 20 to exactly 28.
    mouse(KMouseEvent::Moved, 48, 40);
    // The old outline is erased, the new one drawn.
    EXPECT_EQ(window->getPixel(20, 40), white);
    EXPECT_NE(window->getPixel(28, 40), white);
    mouse(KMouseEvent::ButtonUp, 48, 40);
    EXPECT_EQ(window->getPixel(28, 40), white);
}

TEST_F(DragObjectsLayerTest, RemovingAnObjectOrLettingTheLayerGoUnlinksIt)
{
    // These pointers keep the objects alive after the layer has dropped them, so that their links
    // can still be checked.
    KDragObjectPtr a(&add({ 10, 10, 20, 20 }));
    KDragObjectPtr b(&add({ 40, 10, 20, 20 }));
    KInteractiveElementPtr target(new KInteractiveElement());
    a->setTarget(*target);
    EXPECT_EQ(a->getWindowPointer(), &*window);
    EXPECT_EQ(a->getLayerPointer(), layer);

    EXPECT_TRUE(layer->removeDragObject(*a));
    // A second removal finds nothing and answers false.
    EXPECT_FALSE(layer->removeDragObject(*a));
    EXPECT_FALSE(a->hasTarget());
    EXPECT_FALSE(a->hasWindow());
    EXPECT_FALSE(a->hasLayer());

    // The window lets its layers go with it; the layer removes its objects.
    window.releaseObject();
    EXPECT_FALSE(b->hasWindow());
    EXPECT_FALSE(b->hasLayer());
}

TEST_F(DragObjectsLayerTest, ADragObjectWindowIsABorderedChildAtTheObjectsBounds)
{
    // The window class has to be registered before a window of it can be created.
    registerDragObjectWindowClassWin32();
    KDragObject& D = add({ 30, 20, 60, 40 });
    // Without a native window to live in there is none.
    EXPECT_EQ(createDragObjectWindowWin32(D), nullptr);

    window->open(OpenAndShow);
    pump();
    platform::WindowHandle h = createDragObjectWindowWin32(D);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(D.getNativeWindow(), h);
    EXPECT_EQ(platform::getParent(h), window->getNativeWindow());
    // The property carries the address of the object, which leads from the native handle back to
    // it.
    EXPECT_EQ(platform::getProperty(h, kDragObjectPropertyName), reinterpret_cast<intptr_t>(&D));
    EXPECT_TRUE(platform::isWindowVisible(h));
    EXPECT_NE(platform::getWindowStyle(h) & platform::WS_BORDER, 0u);
    EXPECT_NE(platform::getWindowExStyle(h) & platform::WS_EX_TOPMOST, 0u);
    // The window rectangle is in screen coordinates, while the object's bounds are relative to the
    // parent's client area. Subtracting the client origin makes the two comparable.
    platform::NativeRect outer = platform::getWindowRect(h);
    platform::NativePoint origin;
    platform::clientToScreen(window->getNativeWindow(), origin);
    EXPECT_EQ(outer.left - origin.x, 30);
    EXPECT_EQ(outer.top - origin.y, 20);
    EXPECT_EQ(outer.width(), 60);
    EXPECT_EQ(outer.height(), 40);
    // It erases nothing and paints nothing of its own.
    EXPECT_EQ(platform::sendMessage(h, platform::WM_ERASEBKGND, 0, 0), 1);
    platform::invalidateRect(h, nullptr, true);
    pump();

    // Destroying by handle also clears the handle stored in the object.
    destroyDragObjectWindowWin32(h);
    EXPECT_FALSE(platform::isWindow(h));
    EXPECT_FALSE(D.hasNativeWindow());
    // A null handle is accepted and ignored.
    destroyDragObjectWindowWin32(nullptr);
}

}
