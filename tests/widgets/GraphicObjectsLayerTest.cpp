/*
 * Drives a graphic objects layer inside a real window and checks its drawing, zoom, mouse
 * handling, keyboard focus and redraw requests. windowWithLayer puts the fixture's layer into a
 * window, add places probe objects on top, and send makes a mouse event and calls the matching
 * layer method directly. The probes write what they are told into the shared log, which told
 * returns as one string, so a step can be checked by its answer and by the exact sequence of
 * calls. Mouse points go in as window coordinates and appear in the log relative to the object,
 * with zoom and position taken off.
 */
#include "GraphicObjectsFixture.h"
#include "ProbeObject.h"

#include "kernel/KKeyEvent.h"
#include "ui/KWindowEvent.h"
#include "widgets/KGraphicObjectsLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace widgetstest;

namespace {

using Log = std::vector<std::string>;

class GraphicObjectsLayerTest : public ::testing::Test, public GraphicObjectsFixture {
protected:
    GraphicObjectsLayerTest()
    {
        // The base fixture's constructor has already run and registered the graphic object
        // classes; the layer's class is added before the first layer is made.
        KGraphicObjectsLayer::registerClass("KGraphicObjectsLayer", KLayer::getStaticClass(), 1);
        layer.setObject(*new KGraphicObjectsLayer());
    }

    // A probe at (x, y) of w x h on top of the layer.
    ProbeObjectPtr add(const char* name, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        ProbeObjectPtr P(new ProbeObject(&log, name));
        P->setPosition(KWidePoint(x, y));
        P->setSize(KWideSize(w, h));
        layer->addIGO(*P);
        return P;
    }
    ActionWindow& windowWithLayer()
    {
        ActionWindow& W = openWindow();
        W.addLayer(*layer);
        // Handles the window messages still waiting, so a test starts from a painted window with
        // no update area left over from opening it.
        pump();
        return W;
    }
    int32_t send(KWindow& W, int32_t type, int32_t x, int32_t y)
    {
        // Emptied first, so told afterwards shows the calls of this one event alone.
        log.clear();
        KEventPtr E = mouseAt(W, type, x, y);
        KMouseEvent& M = static_cast<KMouseEvent&>(E.getObject());
        // Moved goes to mouseDrag whether or not a press is held, so that method serves both the
        // rollover and the drag. A type without a case of its own, ButtonUp included, is handled
        // as a release.
        switch (type) {
        case KMouseEvent::Entered:
            return layer->mouseEntered(M);
        case KMouseEvent::Left:
            return layer->mouseExited(M);
        case KMouseEvent::ButtonDown:
            return layer->mouseDown(M);
        case KMouseEvent::Moved:
            return layer->mouseDrag(M);
        case KMouseEvent::StillDown:
            return layer->mouseStillDown(M);
        default:
            return layer->mouseUp(M);
        }
    }
    std::string told() const { return joined(log); }
    static platform::ColorRef windowPixel(KWindow& W, int32_t x, int32_t y)
    {
        // Reads what is really on the window and masks off the top byte, so the result compares
        // with platform::rgb.
        return platform::DeviceContext::createForWindow(W.getNativeWindow())->getPixel(x, y) & 0xFFFFFF;
    }

    // The probes get a pointer to this log, so it must last as long as they can be told anything.
    Log log;
    KGraphicObjectsLayerPtr layer;
};

TEST_F(GraphicObjectsLayerTest, ZoomScalesDrawingAndConvertsPointsTruncatingTowardZero)
{
    ActionWindow& W = windowWithLayer();
    ProbeObjectPtr P = add("p", 10, 10, 30, 20);
    layer->setXZoom(2.0);
    layer->setYZoom(0.5);
    layer->drawIGO(*P);
    ASSERT_EQ(P->drawnInto.size(), 1u);
    // Position and size are both scaled: x 10 * 2 = 20, y 10 * 0.5 = 5, width 30 * 2 = 60 and
    // height 20 * 0.5 = 10.
    EXPECT_EQ(rectText(P->drawnInto[0]), "20,5,60,10");
    EXPECT_EQ(windowPixel(W, 21, 6), platform::rgb(255, 0, 0));
    // Window point (25, 6) is 25 / 2 = 12.5 and 6 / 0.5 = 12, cut to (12, 12). Less the object's
    // position (10, 10), that leaves (2, 2).
    EXPECT_EQ(send(W, KMouseEvent::ButtonDown, 25, 6), 4);
    EXPECT_EQ(told(), "p down 2,2");
    EXPECT_EQ(send(W, KMouseEvent::Moved, 5, 5), 1);
    EXPECT_EQ(told(), "p drag -8,0") << "window x 5 at zoom 2 is object x 2";

    // A zero zoom gives 0 on its axis instead of dividing by it.
    struct Case {
        double xZoom, yZoom;
        int32_t wx, wy;
        int32_t ox, oy;
    };
    // Zoom x and y, window point, expected object point. The second row tells truncation from
    // rounding down: -7 / 3 is about -2.33 and must give -2, not -3. In the third, 3 / 0.25 = 12
    // and 9 / 4 = 2.25 becomes 2.
    const Case cases[]
        = { { 0.0, 1.0, 50, 7, 0, 7 }, { 3.0, 0.0, -7, 50, -2, 0 }, { 0.25, 4.0, 3, 9, 12, 2 } };
    for (const Case& c : cases) {
        layer->setXZoom(c.xZoom);
        layer->setYZoom(c.yZoom);
        EXPECT_EQ(layer->toObjectSpace(KWidePoint(c.wx, c.wy)), KWidePoint(c.ox, c.oy))
            << c.xZoom << " " << c.yZoom;
    }
}

TEST_F(GraphicObjectsLayerTest, TheTopObjectIsDrawnLastAndTakesTheClickAloneEvenWhenItRefuses)
{
    ActionWindow& W = windowWithLayer();
    ProbeObjectPtr under = add("under", 0, 0, 50, 50);
    ProbeObjectPtr over = add("over", 25, 25, 50, 50);
    under->colour = KColor(kColorBlue);
    KWindowEvent paint(KWindowEvent::Paint, W);
    EXPECT_FALSE(layer->draw(paint));
    // Both objects cover (30, 30), and the red of the one added later shows. At (10, 10) the blue
    // one lies alone.
    EXPECT_EQ(windowPixel(W, 30, 30), platform::rgb(255, 0, 0));
    EXPECT_EQ(windowPixel(W, 10, 10), platform::rgb(0, 0, 255));
    EXPECT_TRUE(layer->hitTest(KGraphicPoint(60, 60)));
    EXPECT_FALSE(layer->hitTest(KGraphicPoint(90, 10)));

    // A press that an object accepts answers 4; a refused one, or one over empty space, answers 0.
    EXPECT_EQ(send(W, KMouseEvent::ButtonDown, 30, 30), 4);
    EXPECT_EQ(told(), "over down 5,5");
    // Ends the press, so the next ButtonDown starts afresh and is not met by an object that still
    // holds the mouse.
    send(W, KMouseEvent::ButtonUp, 30, 30);
    over->acceptsPress = false;
    EXPECT_EQ(send(W, KMouseEvent::ButtonDown, 30, 30), 0);
    EXPECT_EQ(told(), "over down 5,5") << "the object below is not tried";
    EXPECT_EQ(send(W, KMouseEvent::ButtonDown, 90, 10), 0);
    EXPECT_EQ(told(), "");

    // Twice in the list, twice drawn.
    layer->addIGO(*under);
    under->drawnInto.clear();
    layer->draw(paint);
    EXPECT_EQ(under->drawnInto.size(), 2u);
    EXPECT_TRUE(layer->hasIGO(*under));
}

TEST_F(GraphicObjectsLayerTest, TheRolloverMovesFromObjectToObjectAndLeavesWithTheLayer)
{
    ActionWindow& W = windowWithLayer();
    ProbeObjectPtr a = add("a", 0, 0, 40, 40);
    ProbeObjectPtr b = add("b", 50, 0, 40, 40);
    // Only x is zoomed, so window x is halved and y stays. Window x 110 becomes 55, which lies 5
    // inside b at 50, while 90 becomes 45 and falls in the gap between a, ending at 40, and b.
    layer->setXZoom(2.0);
    const MouseStep steps[] = {
        { KMouseEvent::Entered, 20, 20, 1, "a inside 10,20" },
        { KMouseEvent::Moved, 22, 20, 1, "a moved 11,20" },
        { KMouseEvent::Moved, 110, 10, 1, "a left 55,10|b inside 5,10" },
        { KMouseEvent::Moved, 90, 10, 0, "" }, // onto empty space: b keeps its inside state
        { KMouseEvent::Moved, 112, 10, 1, "b moved 6,10" },
        // Leaving tells b in its own coordinates, zoom and place taken off.
        { KMouseEvent::Left, 190, 30, 1, "b left 45,30" },
        { KMouseEvent::Left, 190, 30, 0, "" },
        { KMouseEvent::Entered, 85, 5, 0, "" },
    };
    // The steps run on one layer and build on each other, so their order matters: the second Left
    // is silent because the first has already ended the rollover.
    for (const MouseStep& s : steps) {
        SCOPED_TRACE(std::to_string(s.type) + " at " + std::to_string(s.x) + "," + std::to_string(s.y));
        EXPECT_EQ(send(W, s.type, s.x, s.y), s.answer);
        EXPECT_EQ(told(), s.told);
    }
    EXPECT_FALSE(layer->hasRolloverIGO());
    EXPECT_FALSE(b->getFlags().isSet(KInteractiveElement::MouseInsideFlag));
}

TEST_F(GraphicObjectsLayerTest, APressHoldsTheMouseUntilReleaseWhereverItGoes)
{
    ActionWindow& W = windowWithLayer();
    ProbeObjectPtr a = add("a", 0, 0, 40, 40);
    ProbeObjectPtr b = add("b", 50, 0, 40, 40);
    EXPECT_EQ(send(W, KMouseEvent::Entered, 10, 10), 1);
    EXPECT_EQ(send(W, KMouseEvent::ButtonDown, 10, 10), 4);
    EXPECT_EQ(send(W, KMouseEvent::Moved, 60, 10), 1);
    EXPECT_EQ(told(), "a drag 60,10") << "over b, still a drag of a";
    EXPECT_EQ(send(W, KMouseEvent::StillDown, 60, 10), 0);
    EXPECT_EQ(told(), "a still 60,10");
    EXPECT_EQ(send(W, KMouseEvent::Entered, 60, 10), 1);
    EXPECT_EQ(told(), "") << "entering over another object changes nothing while a holds the press";
    // The release goes to a although the pointer is over b. After that the rollover catches up: a
    // is told that the mouse has left, and b gets it at 60 - 50 = 10.
    EXPECT_EQ(send(W, KMouseEvent::ButtonUp, 60, 10), 1);
    EXPECT_EQ(told(), "a up 60,10|a left 60,10|b inside 10,10");
    EXPECT_FALSE(layer->hasPressedIGO());
    EXPECT_EQ(send(W, KMouseEvent::StillDown, 60, 10), 0);
    EXPECT_EQ(told(), "");
    // Released over nothing: nothing more than the release.
    send(W, KMouseEvent::ButtonDown, 60, 10);
    // The press went to b at x 50, so the release at (200, 150) reaches it as (150, 150), far
    // outside its 40 x 40.
    EXPECT_EQ(send(W, KMouseEvent::ButtonUp, 200, 150), 0);
    EXPECT_EQ(told(), "b up 150,150");

    // An empty layer answers nothing.
    layer->removeAllIGOs();
    EXPECT_EQ(send(W, KMouseEvent::Moved, 10, 10), 0);
    EXPECT_EQ(send(W, KMouseEvent::ButtonUp, 10, 10), 0);
    EXPECT_FALSE(a->hasLayer());
}

// A removed object is still named by the press, the rollover and the focus,
// which keep it alive: the press in progress still reaches it.
TEST_F(GraphicObjectsLayerTest, ARemovedObjectKeepsThePressItHolds)
{
    ActionWindow& W = windowWithLayer();
    // The temporary pointer returned by add is gone after this line, so the count read next covers
    // the layer's hold on the object. The press adds one reference and the removal takes one away,
    // which leaves the same number.
    ProbeObject* a = add("a", 0, 0, 40, 40).getObjectPointer();
    const int32_t held = a->getReferenceCount();
    send(W, KMouseEvent::ButtonDown, 10, 10);
    layer->removeIGO(*a);
    EXPECT_FALSE(layer->hasIGO(*a));
    EXPECT_FALSE(a->hasLayer());
    EXPECT_EQ(a->getReferenceCount(), held) << "only the press holds it now";
    // The list is empty, so the layer's move handler has nothing to do.
    add("b", 100, 100, 10, 10);
    // The second object lies far off at (100, 100) and merely keeps the list from being empty. The
    // move still goes to a, which the layer now reaches through the press.
    EXPECT_EQ(send(W, KMouseEvent::Moved, 20, 20), 1);
    EXPECT_EQ(told(), "a drag 20,20");
    send(W, KMouseEvent::ButtonUp, 20, 20);
    EXPECT_EQ(told(), "a up 20,20");
}

TEST_F(GraphicObjectsLayerTest, TheFocusObjectTakesKeysClimbingItsParents)
{
    ActionWindow& W = windowWithLayer();
    (void)W;
    KThingPtrOf<ProbeObject> parent(new ProbeObject(&log, "parent"));
    ProbeObjectPtr child = add("child", 0, 0, 10, 10);
    child->setParent(parent.getObjectPointer());
    parent->takesKeys = true;

    KKeyEvent E;
    E.setElement(*child);
    log.clear();
    EXPECT_TRUE(layer->handleFocusIn(E));
    EXPECT_EQ(told(), "child focusIn|parent focusIn");
    ASSERT_TRUE(layer->hasFocusIGO());
    // The focus belongs to the element named by the event, the child, even though it was its
    // parent that accepted.
    EXPECT_EQ(&layer->getFocusIGO(), child.getObjectPointer());
    log.clear();
    EXPECT_TRUE(layer->handleKeyEvent(E));
    EXPECT_EQ(told(), "child key|parent key");
    log.clear();
    parent->takesKeys = false;
    // Nobody accepts this time, hence false, but the focus is given up all the same and the next
    // key event finds no receiver.
    EXPECT_FALSE(layer->handleFocusOut(E));
    EXPECT_EQ(told(), "child focusOut|parent focusOut");
    EXPECT_FALSE(layer->hasFocusIGO());
    EXPECT_FALSE(layer->handleKeyEvent(E));

    // Neither the layer itself nor an element of another kind takes it.
    for (KThing* named : std::vector<KThing*> { layer.getObjectPointer(), new KInteractiveElement() }) {
        KThingPtr hold(named);
        KKeyEvent other;
        other.setElement(*named);
        // Gives the child the focus first, so the refusal of the other element is seen to clear an
        // existing focus as well.
        layer->handleFocusIn(E);
        EXPECT_FALSE(layer->handleFocusIn(other));
        EXPECT_FALSE(layer->hasFocusIGO());
    }
    // The layer still holds the child when the local parent pointer goes out of scope, so the link
    // between them is cut here.
    child->resetParent();
}

TEST_F(GraphicObjectsLayerTest, RedrawRequestsAndZoomChangesReachTheWindowInItsSpace)
{
    // Without a window nothing is drawn or asked for.
    ProbeObjectPtr loose = add("loose", 0, 0, 10, 10);
    layer->drawIGO(*loose);
    layer->invalidateRect(KWideRectangle(0, 0, 10, 10));
    EXPECT_TRUE(loose->drawnInto.empty());

    ActionWindow& W = windowWithLayer();
    platform::WindowHandle h = W.getNativeWindow();
    layer->setXZoom(2.0);
    layer->setYZoom(0.5);
    platform::NativeRect area;
    ASSERT_TRUE(platform::getUpdateRect(h, area));
    EXPECT_EQ(area, (platform::NativeRect { 0, 0, 300, 200 })) << "the whole window";
    // Paints the whole window, so the update area read below can come from the new object alone.
    pump();
    ASSERT_FALSE(platform::getUpdateRect(h, area));
    ProbeObjectPtr P = add("p", 10, 10, 30, 20);
    P->invalidate();
    ASSERT_TRUE(platform::getUpdateRect(h, area));
    // The native rectangle holds edges, not a size: x 10 to 40 doubled is 20 to 80, and y 10 to 30
    // halved is 5 to 15.
    EXPECT_EQ(area, (platform::NativeRect { 20, 5, 80, 15 }));

    KGraphicRectangle bounds = layer->getBounds();
    EXPECT_EQ(rectText(bounds), "0,0,0,0");
    KBag focusable;
    // Put in beforehand, so the empty bag at the end shows that collectFocusable clears it and
    // offers none of the layer's objects.
    focusable.append(*P);
    layer->collectFocusable(focusable);
    EXPECT_TRUE(focusable.isEmpty());
}

TEST_F(GraphicObjectsLayerTest, ADoubleBufferedObjectDrawsIntoAFreshPictureOfItsSize)
{
    ActionWindow& W = windowWithLayer();
    ProbeObjectPtr P = add("p", 20, 30, 40, 10);
    P->getOwnFlags().set(KInteractiveGraphicObject::DrawOffscreenFlag);
    P->colour = KColor(kColorGreen);
    layer->drawIGO(*P);
    ASSERT_EQ(P->drawnInto.size(), 1u);
    // The object draws at (0, 0) into a picture of its own 40 x 10, not at its place in the
    // window. The pixels below show that the layer then copies this picture to (20, 30), covering
    // x 20 to 59 and y 30 to 39.
    EXPECT_EQ(rectText(P->drawnInto[0]), "0,0,40,10");
    EXPECT_EQ(windowPixel(W, 21, 31), platform::rgb(0, 255, 0));
    EXPECT_EQ(windowPixel(W, 59, 39), platform::rgb(0, 255, 0));
    EXPECT_NE(windowPixel(W, 61, 39), platform::rgb(0, 255, 0));
}

}
