/*
 * Checks the graphic objects by themselves, without a layer: the parent link, arrangements of
 * children, the list whose items can be dragged into a new order, and the image, text and
 * disclosure objects. The tests call the mouse, key and draw methods directly and then read the
 * object's state, the pixels of a canvas or the action numbers gathered by an ActionRecorder.
 * GraphicObjectsTest supplies arrangements and coloured children, and ListTest adds lists, which
 * accept changes between beginUpdate and endUpdate. Pixels are compared as 0xRRGGBB values.
 */
#include "GraphicObjectsFixture.h"

#include "graphics/KTextLine.h"
#include "kernel/KKeyCodes.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace widgetstest;

namespace {

// The same colours as kRed, kGreen and kBlue, in the form that block and solid take for making
// pictures.
const Rgb kRedRgb { 255, 0, 0 };
const Rgb kGreenRgb { 0, 255, 0 };
const Rgb kBlueRgb { 0, 0, 255 };

class GraphicObjectsTest : public ::testing::Test, public GraphicObjectsFixture {
protected:
    // An arrangement of W x H recording its actions, children added in turn.
    using Recorded = ActionRecorder<KArrangementIGO>;
    KThingPtrOf<Recorded> arrangement(int32_t w, int32_t h)
    {
        KThingPtrOf<Recorded> A(new Recorded());
        A->setSize(KWideSize(w, h));
        return A;
    }
    static KImageIGOPtr child(KArrangementIGO& A, int32_t x, int32_t y, int32_t w, int32_t h, Rgb colour = kRedRgb)
    {
        // The arrangement keeps the child too, so a test that has no further use for the returned
        // pointer may drop it.
        KImageIGOPtr C = block(colour, w, h);
        A.addIGO(*C, KWidePoint(x, y), KWideSize(w, h));
        return C;
    }
    static bool press(KArrangementIGO& A, int32_t x, int32_t y)
    {
        // A press without a release: the arrangement goes on treating the button as held until the
        // test calls mouseUp. The event carries no point, since the position is passed beside it.
        KMouseEvent E;
        return A.mouseDown(KWidePoint(x, y), E);
    }
};

// --- the base object -----------------------------------------------------------------

TEST_F(GraphicObjectsTest, TheLinkStartsEmptyAndHoldsOneObjectAtATime)
{
    KInteractiveGraphicObjectPtr igo(new KInteractiveGraphicObject());
    // Starts with an object in it, so the test can see that getParentIGO empties the pointer when
    // there is no parent.
    KThingPtr out(new KString("stale"));
    EXPECT_FALSE(igo->hasParentIGO());
    EXPECT_FALSE(igo->getParentIGO(out));
    EXPECT_FALSE(out.hasObject());

    KThingPtr first(new KString("a")), second(new KString("b"));
    const int32_t firstCount = first->getReferenceCount();
    // The link counts a reference on its object. Setting the first adds one, and putting the
    // second in its place gives that one back.
    igo->setParentIGO(*first);
    EXPECT_EQ(first->getReferenceCount(), firstCount + 1);
    igo->setParentIGO(*second);
    EXPECT_EQ(first->getReferenceCount(), firstCount);
    EXPECT_TRUE(igo->getParentIGO(out));
    EXPECT_EQ(out.getObjectPointer(), second.getObjectPointer());
    igo->resetParentIGO();
    EXPECT_FALSE(igo->hasParentIGO());
}

// --- arrangement: children and hit tests ------------------------------------------------

TEST_F(GraphicObjectsTest, AddingTwiceKeepsOneChildAndRemovingAStrangerFails)
{
    auto A = arrangement(100, 100);
    KImageIGOPtr C = block(kRedRgb, 20, 20);
    EXPECT_TRUE(A->addIGO(*C, KWidePoint(10, 10), KWideSize(20, 20)));
    EXPECT_EQ(&C->getParent(), A.getObjectPointer());
    // Adding the same child again answers true but changes nothing: there is still one child, and
    // it stays at (10, 10) instead of moving to (50, 50).
    EXPECT_TRUE(A->addIGO(*C, KWidePoint(50, 50), KWideSize(5, 5)));
    EXPECT_EQ(A->getIGOCount(), 1);
    EXPECT_EQ(C->getPosition(), KWidePoint(10, 10));
    KImageIGOPtr stranger = block(kRedRgb, 5, 5);
    EXPECT_FALSE(A->removeIGO(*stranger));
    EXPECT_TRUE(A->removeIGO(*C));
    EXPECT_FALSE(C->hasParent());
    EXPECT_EQ(A->getIGOCount(), 0);
}

TEST_F(GraphicObjectsTest, APressInAnOverlapGoesToTheChildAddedLater)
{
    auto A = arrangement(100, 100);
    KImageIGOPtr under = child(*A, 0, 0, 50, 50);
    KImageIGOPtr over = child(*A, 25, 25, 50, 50);
    EXPECT_EQ(&A->getIGO(KWidePoint(30, 30)), over.getObjectPointer());
    EXPECT_EQ(&A->getIGO(KWidePoint(10, 10)), under.getObjectPointer());
    EXPECT_FALSE(A->hasIGO(KWidePoint(90, 10)));
    EXPECT_TRUE(press(*A, 30, 30));
    EXPECT_TRUE(over->isSelected());
    EXPECT_FALSE(under->isSelected());
    EXPECT_EQ(A->getPressedIGO().getClass(), KImageIGO::getStaticClass());
    // The click point is relative to the pressed child: 30 - 25 = 5 on both axes.
    EXPECT_EQ(A->getClickPoint(), KGraphicPoint(5, 5));
    // Scrolled, the same content point lies further up and left.
    A->setScrollOffset(KWidePoint(20, 20));
    // Clears the earlier selection, so the next check proves that the new press made it.
    A->deselectAll();
    // View point (10, 10) plus the scroll offset (20, 20) is content point (30, 30), in the
    // overlap again.
    EXPECT_TRUE(press(*A, 10, 10));
    EXPECT_TRUE(over->isSelected());
}

TEST_F(GraphicObjectsTest, FindingNoChildAtAPointIsReported)
{
    auto A = arrangement(100, 100);
    ErrorRecorder errors;
    // getIGO returns a reference, so it has no null to give back when no child lies at the point;
    // the failure shows as one error report.
    A->getIGO(KWidePoint(5, 5));
    ASSERT_EQ(errors.codes().size(), 1u);
    EXPECT_EQ(errors.codes()[0], 18);
    // A press on empty space is simply refused and sends no action.
    EXPECT_FALSE(press(*A, 5, 5));
    EXPECT_TRUE(A->actions.empty());
}

// --- arrangement: selection by the mouse in every mode -----------------------------------

struct PressCase {
    const char* name;
    // As the rows show, 0 leaves the selection as it is, 1 keeps a single child selected whatever
    // Shift does, and 2 lets Shift add to the selection.
    int32_t mode;
    bool shift;
    bool aSelectedBefore;
    bool aAfter, bAfter;
    // How often action 7 must reach the arrangement.
    size_t events;
};

TEST_F(GraphicObjectsTest, APressSelectsByModeAndTellsTheArrangement)
{
    const PressCase cases[] = {
        { "none", 0, false, true, true, false, 0 },
        { "single", 1, false, true, false, true, 1 },
        { "single with shift", 1, true, true, false, true, 1 },
        { "multiple", 2, false, true, false, true, 1 },
        { "multiple with shift", 2, true, true, true, true, 1 },
        { "single from nothing", 1, false, false, false, true, 1 },
    };
    // The window is needed for the Shift key, which setShift presses by sending it key messages.
    ActionWindow& W = openWindow();
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto A = arrangement(100, 100);
        KImageIGOPtr a = child(*A, 0, 0, 50, 50);
        KImageIGOPtr b = child(*A, 50, 0, 50, 50);
        // The earlier selection is made in mode 1, and the mode under test is set after it. The
        // first row relies on a switch to mode 0 keeping the selected child.
        A->setSelectionMode(1);
        if (c.aSelectedBefore)
            A->selectIGO(*a);
        A->setSelectionMode(c.mode);
        setShift(W, c.shift);
        press(*A, 60, 10);
        // The key's state outlasts the row, so Shift is let go before the next one starts.
        setShift(W, false);
        EXPECT_EQ(a->isSelected(), c.aAfter);
        EXPECT_EQ(b->isSelected(), c.bAfter);
        // The child's own press action may arrive too; only 7 is counted.
        EXPECT_EQ(size_t(std::count(A->actions.begin(), A->actions.end(), 7)), c.events);
    }
}

TEST_F(GraphicObjectsTest, PressingTheSelectedChildAgainStillTellsTheArrangement)
{
    auto A = arrangement(100, 100);
    KImageIGOPtr b = child(*A, 0, 0, 50, 50);
    press(*A, 10, 10);
    A->mouseUp(KWidePoint(10, 10));
    // The child is selected already, so nothing changes, and yet 7 is sent again. A receiver must
    // not take this action as proof of a new selection.
    press(*A, 10, 10);
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(A->actions, (std::vector<int32_t> { 7, 7 }));
}

TEST_F(GraphicObjectsTest, DraggingOverChildrenMovesTheSelectionAndTheHover)
{
    auto A = arrangement(100, 100);
    KStaticTextIGOPtr first(new KStaticTextIGO()), second(new KStaticTextIGO());
    A->addIGO(*first, KWidePoint(0, 0), KWideSize(100, 50));
    A->addIGO(*second, KWidePoint(0, 50), KWideSize(100, 50));
    A->mouseInside(KWidePoint(10, 10), true);
    EXPECT_EQ(first->getState(), KInteractiveElement::Rollover);
    // The child under the pointer is recognised by its y position: 0 for the first, 50 for the
    // second.
    EXPECT_EQ(A->getHoverIGO().getPosition().getY(), 0);
    press(*A, 10, 10);
    // Point y 60 falls in the second child, which covers 50 to 100. In a plain arrangement the
    // drag takes both the selection and the hover along, and the first child returns to its normal
    // state.
    A->mouseDragged(KWidePoint(10, 60));
    EXPECT_TRUE(second->isSelected());
    EXPECT_FALSE(first->isSelected());
    EXPECT_EQ(first->getState(), KInteractiveElement::Normal);
    EXPECT_EQ(A->getHoverIGO().getPosition().getY(), 50);
    A->mouseLeft(KWidePoint(10, 120));
    EXPECT_FALSE(A->getFlags().isSet(KInteractiveElement::MouseInsideFlag));
}

// --- arrangement: drawing --------------------------------------------------------------

TEST_F(GraphicObjectsTest, ChildrenAreDrawnScaledScrolledAndClippedToTheDestination)
{
    // 100 x 50 into 200 x 100: a child at x = 10, 20 wide lands at 20..60.
    auto A = arrangement(100, 50);
    child(*A, 10, 10, 20, 10);
    KImagePtr image = canvas(220, 120, kColorWhite);
    // With the background off, the canvas keeps its own white, so a white pixel is one that no
    // child has painted.
    A->setOpaque(0);
    A->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 200, 100));
    // Height scales by 2 as well: y 10 to 20 becomes 20 to 40. So (59, 39) is the last red pixel,
    // and column 60 and row 40 are white.
    EXPECT_EQ(at(*image, 19, 25), kWhite);
    EXPECT_EQ(at(*image, 20, 20), kRed);
    EXPECT_EQ(at(*image, 59, 39), kRed);
    EXPECT_EQ(at(*image, 60, 30), kWhite);
    EXPECT_EQ(at(*image, 30, 40), kWhite);

    image = canvas(220, 120, kColorWhite);
    // The offset counts in content units and is scaled with the child: its left edge lands at (10
    // - 5) * 2 = 10 and its right edge at (30 - 5) * 2 = 50.
    A->setScrollOffset(KWidePoint(5, 0));
    A->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 200, 100));
    EXPECT_EQ(at(*image, 10, 25), kRed);
    EXPECT_EQ(at(*image, 49, 25), kRed);
    EXPECT_EQ(at(*image, 50, 25), kWhite);

    // A child reaching past the destination is cut at its edge, and the
    // opaque background fills the destination only.
    auto B = arrangement(50, 50);
    child(*B, 40, 40, 30, 30, kBlueRgb);
    image = canvas(100, 100, kColorGreen);
    B->setBackgroundColor(KColor(kColorWhite));
    B->draw(image->getGraphicDevice(), KGraphicRectangle(10, 10, 50, 50));
    // At scale 1 and starting from 10, the child would cover 50 to 80. The destination ends at 60,
    // so 59 is the last blue pixel and 60 still shows the green canvas.
    EXPECT_EQ(at(*image, 55, 55), kBlue);
    EXPECT_EQ(at(*image, 59, 59), kBlue);
    EXPECT_EQ(at(*image, 60, 55), kGreen);
    EXPECT_EQ(at(*image, 55, 60), kGreen);
    EXPECT_EQ(at(*image, 10, 10), kWhite);
    EXPECT_EQ(at(*image, 9, 9), kGreen);
}

TEST_F(GraphicObjectsTest, DrawingAtAPointEqualsDrawingIntoTheOwnSizeThere)
{
    auto A = arrangement(40, 30);
    child(*A, 5, 5, 10, 10);
    child(*A, 20, 10, 15, 15, kBlueRgb);
    KImagePtr one = canvas(80, 80, kColorGreen), two = canvas(80, 80, kColorGreen);
    A->draw(one->getGraphicDevice(), KGraphicPoint(7, 9));
    A->draw(two->getGraphicDevice(), KGraphicRectangle(7, 9, 40, 30));
    // The whole canvas is compared, not just the 40 x 30 area, so a difference in what is painted
    // outside it fails as well.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(at(*one, x, y), at(*two, x, y)) << x << "," << y;
}

TEST_F(GraphicObjectsTest, HostileSizesAndFarChildrenDrawNothingWrong)
{
    // A child 65,536 rows down must not wrap into view in 16-bit pixels.
    auto A = arrangement(100, 100);
    // Cut to 16 bits, both 65,546 and -65,526 become 10. A child that wrapped would cover rows 10
    // to 30 and turn the pixel at row 15 red.
    child(*A, 0, 65536 + 10, 100, 20);
    child(*A, 0, -65536 + 10, 100, 20);
    KImagePtr image = canvas(100, 100, kColorWhite);
    A->setOpaque(0);
    A->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 100, 100));
    EXPECT_EQ(at(*image, 50, 15), kWhite);

    // No area of its own, or none to draw into: no division, nothing drawn.
    for (const KWideSize& own : { KWideSize(0, 100), KWideSize(100, 0), KWideSize(-5, -5) }) {
        auto B = arrangement(own.getWidth(), own.getHeight());
        child(*B, 0, 0, 50, 50);
        B->setOpaque(0);
        image = canvas(100, 100, kColorWhite);
        B->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 100, 100));
        B->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 0, 0));
        B->draw(image->getGraphicDevice(), KGraphicRectangle(10, 10, -20, -20));
        EXPECT_EQ(at(*image, 10, 10), kWhite);
    }
}

// --- arrangement: keys, navigation and scrolling ---------------------------------------------

TEST_F(GraphicObjectsTest, ThePlainArrangementClaimsTheNavigationKeysOnly)
{
    auto A = arrangement(100, 100);
    for (int32_t code : { kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyHome, kKeyEnd, kKeyPageUp, kKeyPageDown }) {
        // The arrangement has no children here, so the answer depends on the key alone and not on
        // whether there is anything to move to.
        KKeyEvent E = key(code);
        EXPECT_TRUE(A->handleKeyEvent(E)) << code;
    }
    KKeyEvent letter = key('a');
    EXPECT_FALSE(A->handleKeyEvent(letter));
}

TEST_F(GraphicObjectsTest, NavigationStopsAtTheEndsAndScrollsByTheSmallestMove)
{
    auto A = arrangement(100, 40);
    // Five rows of 20 make 100 of content in a view 40 high, so the scroll offset can run from 0
    // to 60.
    for (int i = 0; i < 5; ++i)
        child(*A, 0, i * 20, 100, 20);
    A->selectLast();
    EXPECT_EQ(A->getFirstSelectedIndex(), 4);
    // Brought in at the bottom edge: 100 - 40.
    EXPECT_EQ(A->getScrollOffset(), KWidePoint(0, 60));
    // Already on the last child: the selection stays there and does not wrap round to the first.
    A->selectNext();
    EXPECT_EQ(A->getFirstSelectedIndex(), 4);
    // From 4 to 3 and on to 2. Item 3 at 60 to 80 lies within the view of 60 to 100, so it is the
    // second step that makes the view scroll.
    A->selectPrevious();
    A->selectPrevious();
    EXPECT_EQ(A->getFirstSelectedIndex(), 2);
    // Item 2 at 40..60 is above the view (60..100): aligned with the top.
    EXPECT_EQ(A->getScrollOffset(), KWidePoint(0, 40));
    // At offset 40 the view covers 40 to 80: item 2 is inside, and item 4 begins at 80, just where
    // the view ends.
    EXPECT_TRUE(A->isIGOVisible(2));
    EXPECT_FALSE(A->isIGOVisible(4));
    // Item 3 at 60 to 80 is fully in view already, so nothing scrolls.
    A->scrollToIGO(3);
    EXPECT_EQ(A->getScrollOffset(), KWidePoint(0, 40));
    A->selectFirst();
    EXPECT_EQ(A->getScrollOffset(), KWidePoint(0, 0));
    A->selectPrevious();
    EXPECT_EQ(A->getFirstSelectedIndex(), 0);
    // Indexes outside the children change nothing.
    A->selectIGO(-1);
    A->selectIGO(5);
    A->deselectIGO(99);
    A->scrollToIGO(42);
    EXPECT_EQ(A->getFirstSelectedIndex(), 0);
    // The selection has a place for each of the five children, with the selected ones marked in
    // it; its size is not the number selected.
    EXPECT_EQ(A->getSelection().getSize(), 5u);
    EXPECT_TRUE(A->getSelection().has(0));
}

// --- list arrangement ------------------------------------------------------------------

class ListTest : public GraphicObjectsTest {
protected:
    using RecordedList = ActionRecorder<KListArrangementIGO>;
    // Each item gets a shade of its own, item 1 for example (20, 235, 100), so pixels tell the
    // items apart. The red and green parts fit a byte for up to 13 items. Items are made 10 wide
    // and take their final breadth from the list.
    KThingPtrOf<RecordedList> list(int32_t w, int32_t h, std::initializer_list<int32_t> heights)
    {
        KThingPtrOf<RecordedList> L(new RecordedList());
        L->setSize(KWideSize(w, h));
        // Without this the list would ignore every addItem below.
        L->beginUpdate();
        int i = 0;
        for (int32_t height : heights) {
            const Rgb shade { uint8_t(20 * i), uint8_t(255 - 20 * i), uint8_t(100) };
            KImageIGOPtr item = block(shade, 10, height);
            L->addItem(*item);
            ++i;
        }
        L->endUpdate();
        return L;
    }
    static std::vector<int32_t> tops(KListArrangementIGO& L)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < L.getIGOCount(); ++i)
            out.push_back(L.getIGO(i).getPosition().getY());
        return out;
    }
};

TEST_F(ListTest, ItemsAreStackedWithoutGapsAndTakeTheListsBreadth)
{
    auto L = list(100, 60, { 20, 30, 25 });
    // Each top is the sum of the heights before it: 0, then 20, then 20 + 30 = 50.
    EXPECT_EQ(tops(*L), (std::vector<int32_t> { 0, 20, 50 }));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(L->getIGO(i).getSize().getWidth(), 100);
    EXPECT_EQ(L->getContentSize(), KWideSize(100, 75));
    // Both ends count: items 1 and 2 together are 30 + 25 = 55 high. A reversed range or an index
    // past the last item gives an empty size, as the next two lines show.
    EXPECT_EQ(L->getSpan(1, 2), KWideSize(100, 55));
    EXPECT_EQ(L->getSpan(2, 1), KWideSize(0, 0));
    EXPECT_EQ(L->getSpan(0, 7), KWideSize(0, 0));

    L->beginUpdate();
    L->setVertical(0);
    L->endUpdate();
    // Turning the list swaps the roles of width and height. The items keep the width of 100 they
    // took from the upright list, so the third starts at 200 and the content is 300 long, while
    // their height becomes the list's 60.
    EXPECT_EQ(L->getIGO(2).getPosition(), KWidePoint(200, 0));
    EXPECT_EQ(L->getIGO(2).getSize().getHeight(), 60);
    EXPECT_EQ(L->getContentSize(), KWideSize(300, 60));
}

TEST_F(ListTest, ChangesOutsideAnUpdateAreIgnored)
{
    auto L = list(100, 60, { 20, 20 });
    KImageIGOPtr extra = block(kRedRgb, 10, 20);
    L->addItem(*extra);
    L->insertItem(*extra, 0);
    L->removeItemAt(0);
    L->swapItems(0, 1);
    L->removeAllItems();
    L->setVertical(0);
    // None of the calls above was made inside an update, so the two items and the direction are
    // unchanged, and the offered item was not linked to the list.
    EXPECT_EQ(L->getIGOCount(), 2);
    EXPECT_EQ(L->isVertical(), 1);
    EXPECT_FALSE(extra->hasParent());

    // Inside one, a refused index inserts nothing and links nothing.
    ErrorRecorder errors;
    L->beginUpdate();
    L->insertItem(*extra, 9);
    L->endUpdate();
    EXPECT_EQ(L->getIGOCount(), 2);
    EXPECT_FALSE(extra->hasParent());
    // The refused index is reported as an error too.
    EXPECT_FALSE(errors.codes().empty());
}

struct KeyCase {
    const char* name;
    int32_t from;
    int32_t code;
    int32_t to;
};

TEST_F(ListTest, KeysMoveTheSelectionAndAlwaysTellTheList)
{
    const KeyCase cases[] = {
        { "down", 0, kKeyDown, 1 },
        { "right", 2, kKeyRight, 3 },
        { "up", 3, kKeyUp, 2 },
        { "left", 0, kKeyLeft, 0 },
        { "down on the last", 9, kKeyDown, 9 },
        { "page down", 0, kKeyPageDown, 4 },
        { "page down near the end", 7, kKeyPageDown, 9 },
        { "page up", 9, kKeyPageUp, 5 },
        { "page up near the start", 2, kKeyPageUp, 0 },
        { "home", 6, kKeyHome, 0 },
        { "end", 1, kKeyEnd, 9 },
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto L = list(100, 100, { 20, 20, 20, 20, 20, 20, 20, 20, 20, 20 });
        // Selecting from code sends no action, so the single 7 expected below comes from the key.
        L->selectIGO(c.from);
        // Brings the starting item into view first, as it would be for a user who had moved there.
        L->scrollToIGO(c.from);
        KKeyEvent E = key(c.code);
        EXPECT_TRUE(L->handleKeyEvent(E));
        EXPECT_EQ(L->getFirstSelectedIndex(), c.to);
        // One action for each key, even when the selection cannot move, as with "left" on item 0
        // or "down" on item 9.
        EXPECT_EQ(L->actions, (std::vector<int32_t> { 7 }));
        EXPECT_TRUE(L->isIGOVisible(c.to));
    }
    auto L = list(100, 100, { 20, 20 });
    L->selectIGO(0);
    KKeyEvent letter = key('x');
    EXPECT_FALSE(L->handleKeyEvent(letter));
    EXPECT_TRUE(L->actions.empty());
    // With nothing selected the keys move nothing, yet still tell.
    L->deselectAll();
    KKeyEvent down = key(kKeyPageDown);
    EXPECT_TRUE(L->handleKeyEvent(down));
    EXPECT_EQ(L->getFirstSelectedIndex(), -1);
}

TEST_F(ListTest, HoldingTheButtonOutsideScrollsByTheDistanceAndStopsAtTheEnds)
{
    // Four items of 50 make 200 of content in a view of 100, so the offset can run from 0 to 100.
    auto L = list(100, 100, { 50, 50, 50, 50 });
    KMouseEvent E;
    L->mouseDown(KWidePoint(10, 10), E);
    L->setScrollOffset(KWidePoint(0, 15));
    L->actions.clear();
    // The point lies 10 above the view, so the list scrolls back by 10: from 15 to 5, and at the
    // next call to 0 and not to -5.
    L->mouseStillDown(KWidePoint(10, -10));
    EXPECT_EQ(L->getScrollOffset().getY(), 5);
    L->mouseStillDown(KWidePoint(10, -10));
    EXPECT_EQ(L->getScrollOffset().getY(), 0);
    // Neither of these moves the list: the first finds it at the start already, and the second has
    // the pointer inside the view.
    L->mouseStillDown(KWidePoint(10, -10));
    L->mouseStillDown(KWidePoint(10, 50));
    EXPECT_EQ(L->getScrollOffset().getY(), 0);
    // Point 160 is 60 below the bottom edge at 100, which gives offset 60. Point 500 would add 400
    // more, but the offset stops at 100, where the end of the content meets the bottom of the
    // view.
    L->mouseStillDown(KWidePoint(10, 160));
    EXPECT_EQ(L->getScrollOffset().getY(), 60);
    L->mouseStillDown(KWidePoint(10, 500));
    EXPECT_EQ(L->getScrollOffset().getY(), 100);
    L->mouseStillDown(KWidePoint(10, 500));
    // Action 6 is sent when the offset really changes: to 5, 0, 60 and 100. The three calls that
    // moved nothing sent none.
    EXPECT_EQ(L->actions, (std::vector<int32_t> { 6, 6, 6, 6 }));
    L->mouseUp(KWidePoint(10, 10));

    // Content that fits never scrolls.
    auto S = list(100, 100, { 20, 20 });
    S->mouseStillDown(KWidePoint(10, 300));
    EXPECT_EQ(S->getScrollOffset().getY(), 0);
}

struct DropCase {
    const char* name;
    int32_t dropY;
    int32_t dropX;
    int32_t draggedTo; // -1: not moved
    // Whether the drop must send action 11. That holds for a drop on the list even when the row
    // ends up back at its own index.
    bool reordered;
};

TEST_F(ListTest, DraggingAnItemReordersItToEveryDropPlace)
{
    // Six rows of 20 in a list 100 x 200: row i at 20 i, the end at 120.
    const DropCase cases[] = {
        { "onto item 4", 85, 50, 3, true },
        { "onto item 0", 5, 50, 0, true },
        { "below the last", 150, 50, 5, true },
        { "onto its own place", 25, 50, 1, true },
        { "just past its own place", 45, 50, 1, true },
        { "left of the list", 150, -5, -1, false },
        { "right of the list", 85, 130, -1, false },
        { "above the list", -30, 50, -1, false },
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto L = list(100, 200, { 20, 20, 20, 20, 20, 20 });
        // A counted pointer to the row itself, since its index may be different after the drop.
        KInteractiveGraphicObjectPtr dragged(L->getIGO(1));
        KMouseEvent E;
        // Point y 30 falls in row 1, and the move of 10 that follows is enough to start the drag.
        L->mouseDown(KWidePoint(50, 30), E);
        ASSERT_EQ(L->getFirstSelectedIndex(), 1);
        L->mouseDragged(KWidePoint(50, 40));
        EXPECT_TRUE(L->isDragging());
        L->mouseDragged(KWidePoint(c.dropX, c.dropY));
        // Forgets the action sent by the press, so what is left comes from the drop.
        L->actions.clear();
        L->mouseUp(KWidePoint(c.dropX, c.dropY));
        EXPECT_FALSE(L->isDragging());
        EXPECT_FALSE(L->hasDragImage());
        const int32_t now = L->indexOfIGO(*dragged);
        // The row goes in before the one it is dropped on, and its own departure moves the later
        // rows up by one. Dropped on row 4, it would take place 4 and ends at 3; dropped below the
        // last, place 6 becomes 5. Dropping it on row 2 therefore leaves it at 1.
        EXPECT_EQ(now, c.draggedTo == -1 ? 1 : c.draggedTo);
        EXPECT_EQ(L->actions, c.reordered ? std::vector<int32_t> { 11 } : std::vector<int32_t> {});
        // The rows are equally high, so the tops look the same in any order; the check is that no
        // gap or overlap is left behind.
        EXPECT_EQ(tops(*L), (std::vector<int32_t> { 0, 20, 40, 60, 80, 100 }));
        EXPECT_TRUE(dragged->isSelected());
    }
}

TEST_F(ListTest, AShortDragNeverStartsAReorderAndWithoutTheOptionTheSelectionFollows)
{
    auto L = list(100, 200, { 20, 20, 20, 20 });
    KMouseEvent E;
    L->mouseDown(KWidePoint(50, 30), E);
    // A move of 4 is too short to start a drag; the drop test above uses 10, which is enough.
    L->mouseDragged(KWidePoint(50, 34));
    EXPECT_FALSE(L->isDragging());
    L->mouseUp(KWidePoint(50, 34));
    EXPECT_EQ(L->getFirstSelectedIndex(), 1);

    L->getOptions().reset(KListArrangementIGO::ReorderOption);
    L->actions.clear();
    L->mouseDown(KWidePoint(50, 30), E);
    // With reordering switched off the same gesture selects instead: y 70 falls in item 3, which
    // covers 60 to 80.
    L->mouseDragged(KWidePoint(50, 70));
    EXPECT_EQ(L->getFirstSelectedIndex(), 3);
    // Outside the list the selection stays.
    L->mouseDragged(KWidePoint(50, 250));
    EXPECT_EQ(L->getFirstSelectedIndex(), 3);
    L->mouseUp(KWidePoint(50, 70));
    // One 7 for the press, sent although item 1 was selected already, and one for the change to
    // item 3. The move outside the list and the release add none.
    EXPECT_EQ(L->actions, (std::vector<int32_t> { 7, 7 }));
}

TEST_F(ListTest, TheDragImageIsTheUnselectedItemAtHalfOpacityWithTheMarkBeforTheTarget)
{
    auto L = list(100, 100, { 20, 20, 20, 20, 20 });
    KMouseEvent E;
    L->mouseDown(KWidePoint(50, 30), E); // item 1, grabbed 10 below its top
    L->mouseDragged(KWidePoint(50, 70)); // over item 3
    ASSERT_TRUE(L->hasDragImage());
    // The item in the list stays selected during the drag; it is the floating picture that is
    // drawn without the selection look.
    EXPECT_TRUE(L->getIGO(1).isSelected());
    EXPECT_EQ(L->getDragImage().getAlphaMode(), 1);
    EXPECT_DOUBLE_EQ(L->getDragImage().getTransparency(), 0.5);
    // The picture keeps the grip of the press: pointer 70 less the 10 below the item's top gives y
    // 60. Its size is the item's, 100 x 20.
    EXPECT_EQ(L->getDragImageRectangle(), KGraphicRectangle(0, 60, 100, 20));

    KImagePtr image = canvas(100, 100);
    L->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 100, 100));
    // Item 1's own picture is the shade (20, 235, 100); the image over
    // item 3 (60, 195, 100) mixes the two half and half.
    const uint32_t blended = at(*image, 75, 65);
    const int g = int((blended >> 8) & 0xFF);
    // Half of each gives green (235 + 195) / 2 = 215; the margin of 3 allows for rounding in the
    // blend.
    EXPECT_NEAR(g, (235 + 195) / 2, 3);
    // Item 4's shade is (20 * 4, 255 - 20 * 4, 100) = (80, 175, 100), which is 0x50AF64.
    EXPECT_EQ(at(*image, 75, 85), 0x50AF64u); // below the image: item 4 alone
    // The mark: a black line along item 3's top from x + 4 to w - 4.
    EXPECT_EQ(at(*image, 10, 60), kBlack);
    EXPECT_EQ(at(*image, 40, 60), kBlack);
    // The line ends at 100 - 4 = 96, so x 98 is clear of it. It is one pixel high, so row 61 is
    // clear as well.
    EXPECT_NE(at(*image, 98, 60), kBlack);
    EXPECT_NE(at(*image, 10, 61), kBlack);

    // Below the last item the mark sits on its bottom row.
    L->mouseDragged(KWidePoint(50, 99));
    image = canvas(100, 200);
    auto S = list(100, 200, { 20, 20 });
    S->mouseDown(KWidePoint(50, 5), E);
    S->mouseDragged(KWidePoint(50, 150));
    S->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 100, 200));
    // Two items of 20 end at 40, so the bottom row of the last one is 39.
    EXPECT_EQ(at(*image, 20, 39), kBlack);
    L->mouseUp(KWidePoint(50, 99));
    S->mouseUp(KWidePoint(50, 150));
}

TEST_F(ListTest, RemovalLetsGoOfThePressedAndHoverItemAndEveryItemForgetsTheList)
{
    auto L = list(100, 100, { 20, 20, 20 });
    KStaticTextIGOPtr hover(new KStaticTextIGO());
    hover->setSize(KWideSize(10, 20));
    L->beginUpdate();
    L->addItem(*hover);
    L->endUpdate();
    // Made the pressed object directly; the move to y 65 then makes it the hover object too, as it
    // lies at 60 to 80 below three items of 20. Removing it must clear both.
    L->setPressedIGO(*hover);
    L->mouseMoved(KWidePoint(5, 65));
    ASSERT_TRUE(L->hasHoverIGO());
    L->beginUpdate();
    L->removeItem(*hover);
    L->endUpdate();
    EXPECT_FALSE(L->hasHoverIGO());
    EXPECT_FALSE(L->hasPressedIGO());
    EXPECT_FALSE(hover->hasParent());

    // These counted pointers keep the items alive once the list has let them go, so they can still
    // be used after the list itself is released.
    std::vector<KInteractiveGraphicObjectPtr> items;
    for (int32_t i = 0; i < L->getIGOCount(); ++i)
        items.emplace_back(L->getIGO(i));
    // Puts the hover on the first item, so that removing all the items has one to clear.
    L->mouseMoved(KWidePoint(5, 5));
    L->beginUpdate();
    L->removeAllItems();
    L->endUpdate();
    EXPECT_FALSE(L->hasHoverIGO());
    L.releaseObject();
    // The list is gone: an item's redraw must climb nowhere.
    for (auto& item : items) {
        EXPECT_FALSE(item->hasParent());
        item->invalidate();
        item->select(true);
    }
}

TEST_F(ListTest, ARowRemovedMidDragEndsTheDragWithoutAMove)
{
    auto L = list(100, 100, { 20, 20, 20, 20 });
    KMouseEvent E;
    L->mouseDown(KWidePoint(50, 30), E);
    L->mouseDragged(KWidePoint(50, 60));
    ASSERT_TRUE(L->isDragging());
    L->beginUpdate();
    L->removeItemAt(1);
    L->endUpdate();
    // From here on the dragged row is no longer in the list. Moving, drawing and releasing each
    // have to manage without it, and the release must neither send action 11 nor disturb the three
    // rows left.
    L->mouseDragged(KWidePoint(50, 70));
    KImagePtr image = canvas(100, 100);
    L->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 100, 100));
    L->actions.clear();
    L->mouseUp(KWidePoint(50, 70));
    EXPECT_TRUE(L->actions.empty());
    EXPECT_EQ(L->getIGOCount(), 3);
    EXPECT_FALSE(L->isDragging());
}

// --- image object ------------------------------------------------------------------------

// A 200 x 100 picture: red left half, blue right half, a green square of
// 50 x 50 in its middle.
KAlphaImagePtr marked()
{
    // The colours make the placement readable from pixels: shown whole, the picture has a green
    // centre and a red corner, while a crop shows by its colours which part was kept.
    KAlphaImagePtr picture = solid(200, 100, kRedRgb);
    KGraphicDevice& D = picture->getGraphicDevice();
    D.paintRectangle(KGraphicRectangle(100, 0, 100, 100), KColor(kColorBlue));
    D.paintRectangle(KGraphicRectangle(75, 25, 50, 50), KColor(kColorGreen));
    return picture;
}

// The bounding box of the pixels that are not white.
KGraphicRectangle drawnBox(KImage& image)
{
    // The starting values lie outside any canvas used here, so the first pixel found replaces all
    // four. If x1 is still -1 at the end, nothing was drawn and the box is empty.
    int x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
    const KGraphicSize S = image.getSize();
    for (int y = 0; y < S.getHeight(); ++y)
        for (int x = 0; x < S.getWidth(); ++x)
            if (GraphicObjectsFixture::at(image, x, y) != kWhite) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return KGraphicRectangle(0, 0, 0, 0);
    // The largest values are the last painted pixels themselves, so one is added to get a size: 12
    // to 115 is 104 wide.
    return KGraphicRectangle(int16_t(x0), int16_t(y0), int16_t(x1 - x0 + 1), int16_t(y1 - y0 + 1));
}

struct PlacementCase {
    const char* name;
    int32_t placement;
    int16_t size;
    uint16_t margin;
    // For "fitted and centred", 128 less a margin of 12 on both sides leaves 104. The picture is
    // twice as wide as high, so it becomes 104 x 52 and starts at y 12 + (104 - 52) / 2 = 38.
    KGraphicRectangle box;
    // The colour at the box's centre and at its top-left pixel.
    uint32_t centre, corner;
};

TEST_F(GraphicObjectsTest, AnImageIsPlacedByEachRuleInsideItsMargin)
{
    const PlacementCase cases[] = {
        { "fitted and centred", 4, 128, 12, { 12, 38, 104, 52 }, kGreen, kRed },
        { "fitted at the top left", 1, 128, 12, { 12, 12, 104, 52 }, kGreen, kRed },
        { "stretched", 2, 128, 12, { 12, 12, 104, 104 }, kGreen, kRed },
        { "natural at the top left, cropped", 0, 50, 0, { 0, 0, 50, 50 }, kRed, kRed },
        { "natural and centred, cropped", 3, 50, 0, { 0, 0, 50, 50 }, kGreen, kGreen },
        { "natural and centred, fits", 3, 250, 5, { 25, 75, 200, 100 }, kGreen, kRed },
        { "unknown rule", 9, 128, 0, { 0, 0, 0, 0 }, kWhite, kWhite },
    };
    // The cropped rows show a 200 x 100 picture on a 50 x 50 canvas. From the top left only red is
    // seen; centred, the part shown begins at (75, 25) and is exactly the green square, hence
    // green at both points. An unknown rule paints nothing.
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        KImageIGOPtr igo(new KImageIGO());
        KAlphaImagePtr picture = marked();
        igo->setNormalImage(*picture);
        igo->setPlacement(c.placement);
        igo->setMargin(c.margin);
        KImagePtr image = canvas(c.size, c.size);
        igo->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, c.size, c.size));
        const KGraphicRectangle box = drawnBox(*image);
        // Scaling may round an edge either way, so each side of the box may be off by one pixel.
        EXPECT_NEAR(box.getX(), c.box.getX(), 1);
        EXPECT_NEAR(box.getY(), c.box.getY(), 1);
        EXPECT_NEAR(box.getWidth(), c.box.getWidth(), 1);
        EXPECT_NEAR(box.getHeight(), c.box.getHeight(), 1);
        // An empty box has no pixels to probe. Otherwise the corner is read one pixel inside the
        // box.
        if (box.getWidth() > 0) {
            EXPECT_EQ(at(*image, box.getX() + box.getWidth() / 2, box.getY() + box.getHeight() / 2), c.centre);
            EXPECT_EQ(at(*image, box.getX() + 1, box.getY() + 1), c.corner);
        }
    }
}

struct LookCase {
    const char* name;
    bool selected;
    bool disable;
    bool withDisabledPicture;
    uint32_t corner; // in the margin
    uint32_t middle;
};

TEST_F(GraphicObjectsTest, AnImageShowsThePictureOfItsLookOrTheSelectionLook)
{
    const LookCase cases[] = {
        { "normal", false, false, false, kWhite, kRed },
        { "disabled without its picture", false, true, false, kWhite, kWhite },
        { "disabled with its picture", false, true, true, kWhite, kBlue },
        { "selected", true, false, false, kCyan, kRed },
        { "selected and disabled", true, true, true, kCyan, kRed },
    };
    // A disabled object without a picture for that state shows no picture at all and does not fall
    // back on the normal one. Selection takes priority over the disabled look: the last row
    // expects the cyan margin and the normal red picture although a disabled one is set.
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        KImageIGOPtr igo(new KImageIGO());
        KAlphaImagePtr normal = solid(20, 20, kRedRgb), disabled = solid(20, 20, kBlueRgb);
        igo->setNormalImage(*normal);
        if (c.withDisabledPicture)
            igo->setDisabledImage(*disabled);
        igo->setPlacement(KImageIGO::Stretched);
        igo->setSize(KWideSize(40, 40));
        if (c.selected)
            igo->select(true);
        if (c.disable)
            igo->disable();
        KImagePtr image = canvas(40, 40);
        igo->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 40, 40));
        // The object keeps its default margin, and (1, 1) lies in it; (20, 20) is the middle of
        // the picture.
        EXPECT_EQ(at(*image, 1, 1), c.corner);
        EXPECT_EQ(at(*image, 20, 20), c.middle);
    }
}

TEST_F(GraphicObjectsTest, APartOfTheImageIsTakenFromItsRectangleAndEmptyPicturesDrawNothing)
{
    KImageIGOPtr igo(new KImageIGO());
    KAlphaImagePtr picture = marked();
    igo->setNormalImage(*picture);
    igo->setImageRectangle(KGraphicRectangle(100, 0, 100, 100));
    KImagePtr image = canvas(50, 50);
    // The first rectangle is the part to show, the second the place to draw it. The part is
    // counted from the image rectangle, which begins at picture x 100, so the pixel is blue;
    // counted from the picture's own corner it would be red.
    igo->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 20, 20), KGraphicRectangle(0, 0, 40, 40));
    EXPECT_EQ(at(*image, 20, 20), kBlue);

    // A 0 x 0 picture, a margin larger than the object, no picture at all.
    KImageIGOPtr empty(new KImageIGO());
    KAlphaImagePtr none(new KAlphaImage());
    empty->setNormalImage(*none);
    image = canvas(50, 50);
    empty->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 50, 50));
    KImageIGOPtr wide(new KImageIGO());
    wide->setNormalImage(*picture);
    wide->setMargin(40);
    wide->setPlacement(KImageIGO::FittedCentred);
    wide->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 50, 50));
    // Both objects were drawn on this canvas, so one check covers the 0 x 0 picture and the wide
    // margin, where 50 - 2 * 40 leaves no room.
    EXPECT_EQ(drawnBox(*image).getWidth(), 0);

    ErrorRecorder errors;
    KImageIGOPtr bare(new KImageIGO());
    // Drawing a part needs a picture to take it from; with none set, the call reports one error.
    bare->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 5, 5), KGraphicRectangle(0, 0, 5, 5));
    ASSERT_EQ(errors.codes().size(), 1u);
    EXPECT_EQ(errors.codes()[0], 18);
}

// --- text and disclosure objects ------------------------------------------------------------

bool hasColour(KImage& image, uint32_t colour)
{
    // The match is exact, so text counts as found when at least one of its pixels has the full
    // colour; blended edges do not count.
    const KGraphicSize S = image.getSize();
    for (int y = 0; y < S.getHeight(); ++y)
        for (int x = 0; x < S.getWidth(); ++x)
            if (GraphicObjectsFixture::at(image, x, y) == colour)
                return true;
    return false;
}

TEST_F(GraphicObjectsTest, TheTextColourFollowsTheLook)
{
    struct Case {
        const char* name;
        int32_t state;
        uint32_t colour;
    } cases[] = {
        { "normal", KInteractiveElement::Normal, kBlack },
        { "rollover", KInteractiveElement::Rollover, 0xFFFF00 },
        { "pressed", KInteractiveElement::Pressed, kRed },
        { "disabled", KInteractiveElement::Disabled, 0x404040 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KStaticTextIGOPtr text(new KStaticTextIGO());
        text->setText(KString("MMMMWWWW"));
        text->setDrawState(c.state);
        KImagePtr image = canvas(120, 30, c.state == KInteractiveElement::Rollover ? kColorBlue : kColorWhite);
        text->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 120, 30));
        EXPECT_TRUE(hasColour(*image, c.colour));
    }
    KStaticTextIGOPtr hidden(new KStaticTextIGO());
    hidden->setText(KString("MMMM"));
    hidden->hide();
    KImagePtr image = canvas(120, 30);
    hidden->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 120, 30));
    EXPECT_EQ(drawnBox(*image).getWidth(), 0);
}

TEST_F(GraphicObjectsTest, TheTextIsCentredVerticallyAndTheHighlightFillsByMode)
{
    KStaticTextIGOPtr text(new KStaticTextIGO());
    // Leading blanks keep the glyphs off the probed column.
    text->setText(KString("    MMMM"));
    EXPECT_EQ(text->getText(), KString("    MMMM"));
    const KGraphicSize line = text->getTextObject().getSize();
    ASSERT_GT(line.getHeight(), 0);
    // Eight rows more than the line leave 4 above and 4 below when it is centred, which is why the
    // glyphs must lie between 4 and 4 plus the line height.
    const int16_t h = int16_t(line.getHeight() + 8);
    KImagePtr image = canvas(120, h);
    text->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 120, h));
    const KGraphicRectangle ink = drawnBox(*image);
    EXPECT_GE(ink.getY(), 4);
    EXPECT_LE(ink.getY() + ink.getHeight(), 4 + line.getHeight());

    const uint32_t highlight = rgbOf(KColor(kColorHighlight));
    text->select(true);
    // A fresh object highlights its text alone (mode 0).
    struct Case {
        int32_t mode;
        bool topRow, farRight;
    } cases[] = { { 0, false, false }, { 1, false, true }, { 2, true, true } };
    // Three probes tell the modes apart. Mode 0 fills behind the text alone, mode 1 fills the line
    // across the full width, and mode 2 fills the whole rectangle, including the rows above the
    // line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Mode 0 is not set but taken from the fresh object, so that row has to run first: the
        // later ones change the same object.
        if (c.mode != 0)
            text->setHighlightMode(c.mode);
        image = canvas(120, h);
        text->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 120, h));
        // Column 1 falls in the leading blanks, so it shows the fill and not a glyph.
        EXPECT_EQ(at(*image, 1, 4 + line.getHeight() / 2), highlight);
        EXPECT_EQ(at(*image, 1, 1) == highlight, c.topRow);
        EXPECT_EQ(at(*image, 118, 4 + line.getHeight() / 2) == highlight, c.farRight);
        EXPECT_TRUE(hasColour(*image, rgbOf(KColor(kColorHighlightText))));
    }
}

TEST_F(GraphicObjectsTest, DrawingAPartOfATextSaysItIsNotOffered)
{
    // Has to exist before the draw, since it records the message box which that call puts up.
    MessageBoxAnswerer boxes;
    KStaticTextIGOPtr text(new KStaticTextIGO());
    KImagePtr image = canvas(10, 10);
    text->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 5, 5), KGraphicRectangle(0, 0, 5, 5));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // Joined, so the checks hold whichever of the two carries the words.
    const std::string shown = boxes.boxes()[0].caption + "|" + boxes.boxes()[0].text;
    EXPECT_NE(shown.find("Not Yet Implemented!"), std::string::npos);
    EXPECT_NE(shown.find("KStaticTextIGO::draw"), std::string::npos);
}

TEST_F(GraphicObjectsTest, TheDisclosureTriangleFlipsAtEachReleaseAndPointsByState)
{
    auto A = arrangement(40, 40);
    KThingPtrOf<ActionRecorder<KDisclosureIGO>> triangle(new ActionRecorder<KDisclosureIGO>());
    // The triangle's actions climb to this arrangement, which counts them at the end of the test.
    A->addIGO(*triangle, KWidePoint(0, 0), KWideSize(20, 20));
    EXPECT_FALSE(triangle->getActionKinds().has(1));
    EXPECT_TRUE(triangle->getActionKinds().has(4));

    KImagePtr image = canvas(20, 20);
    triangle->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 20, 20));
    const uint32_t grey = 0x808080;
    // Closed: (8, 6), (12, 10), (8, 14), pointing right.
    EXPECT_EQ(at(*image, 9, 10), grey);
    EXPECT_EQ(at(*image, 8, 7), grey);
    EXPECT_EQ(at(*image, 13, 10), kWhite);
    EXPECT_EQ(at(*image, 7, 10), kWhite);

    // The first click opens the triangle and the second closes it again.
    for (int click = 0; click < 2; ++click) {
        KMouseEvent E;
        triangle->mouseInside(KWidePoint(10, 10), true);
        triangle->mouseDown(KWidePoint(10, 10), E);
        triangle->mouseUp(KWidePoint(10, 10));
        // The release posts its action, so the queue has to run before isOpen shows the flip.
        pump();
        EXPECT_EQ(triangle->isOpen(), click == 0);
        if (click == 0) {
            image = canvas(20, 20);
            // Sets the look for this one drawing; it is put back to normal below, before the
            // second click.
            triangle->setDrawState(KInteractiveElement::Pressed);
            triangle->draw(image->getGraphicDevice(), KGraphicRectangle(0, 0, 20, 20));
            // Open: (6, 8), (14, 8), (10, 12), pointing down, black when pressed.
            EXPECT_EQ(at(*image, 10, 9), kBlack);
            EXPECT_EQ(at(*image, 10, 13), kWhite);
            triangle->setDrawState(KInteractiveElement::Normal);
        }
    }
    EXPECT_EQ(A->actions, (std::vector<int32_t> { 4, 4 }));
    // A press released outside posts nothing and leaves it closed.
    KMouseEvent E;
    triangle->mouseDown(KWidePoint(10, 10), E);
    // The mouse leaves before the button is released, which makes the release count as outside.
    // The triangle was closed by the second click and must stay so after the queue has run.
    triangle->mouseLeft(KWidePoint(30, 30));
    triangle->mouseUp(KWidePoint(30, 30));
    pump();
    EXPECT_FALSE(triangle->isOpen());
}

}
