/*
 * Drives a KListBoxControl in a real window and checks its geometry, scrolling, selection,
 * dragging, keys and item handling. The fixture opens the window and points its action log at a
 * member, so a test can count what the list box told its owner as strings such as "window:7".
 * Tests place a list box, fill it with coloured or text rows, then act on it by direct calls, by
 * mouse events given to the window's layer or by key messages. Results are read back from the
 * control, its list arrangement, its scroll bar, the log and drawn pixels. The expected numbers
 * nearly all follow from the default frame of 200 by 100 at (20, 20), a border of 2, a bar 16
 * thick and rows 20 high.
 */
#include "GraphicObjectsFixture.h"

#include "kernel/KKeyCodes.h"
#include "kernel/KKeyboardManager.h"
#include "support/ErrorRecorder.h"
#include "widgets/KListBoxElementIGO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

using namespace widgetstest;

namespace {

constexpr int16_t kX = 20, kY = 20;
const Rgb kRowColours[] = { { 255, 0, 0 }, { 0, 0, 255 }, { 0, 160, 0 }, { 200, 200, 0 } };

// A list that counts the layouts its updates end with and records where it
// was told the pointer left.
class CountingList : public KListArrangementIGO {
public:
    // The state is read before the base call, because that call is what ends the update and may
    // change the answer. An endUpdate without an open update is not counted.
    void endUpdate() override
    {
        if (isUpdating())
            ++layouts;
        KListArrangementIGO::endUpdate();
    }
    // Keeps the point exactly as the list box hands it over, so a test can check the conversion
    // from window to list coordinates, then lets the base class do its normal work.
    void mouseLeft(const KWidePoint& point) override
    {
        leftAt.push_back(point);
        KListArrangementIGO::mouseLeft(point);
    }
    int layouts = 0;
    std::vector<KWidePoint> leftAt;
};

class ListBoxTest : public ::testing::Test, public GraphicObjectsFixture {
protected:
    // The window is opened in the initialiser list because W is a reference. The log pointer is
    // set in the body, when the log member, declared after W, has been constructed.
    ListBoxTest()
        : W(openWindow())
    {
        createKeyboardManager();
        W.log = &log;
    }
    ~ListBoxTest() override { releaseKeyboardManager(); }

    KListBoxControl& listBox(const KGraphicRectangle& frame = { kX, kY, 200, 100 })
    {
        return place(W, new KListBoxControl(), frame);
    }
    // Rows of 20 pixels, each a picture of one colour in turn.
    static void fill(KListBoxControl& B, int rows, int32_t height = 20)
    {
        // Rows of one colour share their picture.
        std::vector<KAlphaImagePtr> pictures;
        for (const Rgb& colour : kRowColours)
            pictures.push_back(solid(10, int16_t(height), colour));
        B.beginUpdate();
        for (int i = 0; i < rows; ++i) {
            KImageIGOPtr row(new KImageIGO());
            row->setNormalImage(*pictures[size_t(i % 4)]);
            row->setPlacement(KImageIGO::Stretched);
            // Without a margin, and with the picture stretched, a row's colour reaches its edges,
            // so a pixel test near a border still hits the row it means.
            row->setMargin(0);
            row->setSize(KWideSize(10, height));
            B.addItem(*row);
        }
        B.endUpdate();
    }
    // A row's middle in window coordinates, the list unscrolled.
    static KWidePoint rowPoint(int row, int32_t height = 20)
    {
        // The 2 is the list's inset in the frame. Row 2 has its middle at y = 20 + 2 + 2 * 20 + 10
        // = 72. The x of 62 is well left of the scroll bar. The result is wrong once the list is
        // scrolled, as no offset is taken off.
        return KWidePoint(kX + 2 + 40, kY + 2 + row * height + height / 2);
    }
    int32_t at(int32_t type, const KWidePoint& P) { return mouse(W, type, P.getX(), P.getY()); }
    // Builds the press by hand to set the double-click mark and gives it straight to the layer.
    // Window, layer and position must therefore be filled in here, and the smart pointer holds the
    // event during the call.
    int32_t doubleClickAt(const KWidePoint& P)
    {
        KControlsLayer& L = layerOf(W);
        KMouseEvent* E = new KMouseEvent();
        KEventPtr hold(*E);
        E->setType(KMouseEvent::ButtonDown);
        E->setWindow(W);
        E->setLayer(L);
        E->setPosition(P);
        E->setDoubleClick(true);
        return L.mouseDown(*E);
    }
    size_t logged(const std::string& entry) const { return size_t(std::count(log.begin(), log.end(), entry)); }
    // Swaps the box's list for a counting one. Call it before adding rows, since they belong to
    // the arrangement in use. The returned pointer lets the test read the counters afterwards.
    KThingPtrOf<CountingList> countingList(KListBoxControl& B)
    {
        KThingPtrOf<CountingList> L(new CountingList());
        L->setSelectionMode(1);
        L->setParent(&B);
        B.setListArrangement(*L);
        // Setting the frame to its present value again gives the new arrangement its position and
        // size, which it has not had from the box so far.
        B.setFrame(B.getFrame());
        return L;
    }

    ActionWindow& W;
    ActionLog log;
};

// --- geometry and the scroll bar ---------------------------------------------------------

TEST_F(ListBoxTest, TheScrollBarAndTheListArePlacedByOrientation)
{
    // Vertical: the bar starts at 200 - 2 - 16 = 182 and leaves the list 182 - 2 = 180 of width,
    // with 100 - 4 = 96 of height for both. Horizontal: the bar starts at 100 - 2 - 16 = 82 and
    // leaves the list 80 of height.
    struct Case {
        int32_t orientation;
        KGraphicRectangle bar;
        KWideSize list;
    } cases[] = {
        { 1, { 182, 2, 16, 96 }, { 180, 96 } },
        { 0, { 2, 82, 196, 16 }, { 196, 80 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        KListBoxControl& B = listBox();
        B.setOrientation(c.orientation);
        EXPECT_EQ(B.getScrollBar().getFrame(), c.bar);
        EXPECT_EQ(B.getListArrangement().getPosition(), KWidePoint(2, 2));
        EXPECT_EQ(B.getListArrangement().getSize(), c.list);
        EXPECT_EQ(B.getListArrangement().isVertical(), c.orientation);
    }
}

TEST_F(ListBoxTest, TheScrollBarShowsTheVisibleExtentAfterAResizeAContentChangeAndKeys)
{
    KListBoxControl& B = listBox();
    fill(B, 10);
    KScrollBarControl& bar = B.getScrollBar();
    // The maximum is the largest scroll offset, not the content height: 10 * 20 - 96 = 104. One
    // more row makes it 124, and a view of 146 brings it down to 220 - 146 = 74.
    EXPECT_EQ(bar.getMaximum(), 104);
    EXPECT_EQ(bar.getPageSize(), 96);
    // Another update keeps the page the visible extent.
    fill(B, 1);
    EXPECT_EQ(bar.getMaximum(), 124);
    EXPECT_EQ(bar.getPageSize(), 96);
    B.setSize(KGraphicSize(200, 150));
    EXPECT_EQ(bar.getMaximum(), 74);
    EXPECT_EQ(bar.getPageSize(), 146);
    EXPECT_TRUE(platform::isWindowEnabled(getControlHWNDWin32(bar)));

    B.selectItem(0);
    for (int i = 0; i < 9; ++i) {
        KKeyEvent down = key(kKeyDown);
        EXPECT_TRUE(B.handleKeyEvent(down));
    }
    // Row 9 ends at 200, in a view of 146.
    EXPECT_EQ(B.getSelectedIndex(), 9);
    // The view moves just far enough to show the end of the selected row: 200 - 146 = 54. Bar and
    // list must agree on the offset.
    EXPECT_EQ(B.getScrollValue(), 54);
    EXPECT_EQ(B.getListArrangement().getScrollOffset().getY(), 54);

    // Content that fits disables the bar and pulls the view back.
    B.removeAllItems();
    fill(B, 2);
    // Two rows take 40 of 146, so the maximum may be zero or negative. The old offset of 54 must
    // not survive, or the rows would stay scrolled out of view.
    EXPECT_LE(bar.getMaximum(), 0);
    EXPECT_EQ(B.getScrollValue(), 0);
    EXPECT_EQ(B.getListArrangement().getScrollOffset().getY(), 0);
    EXPECT_FALSE(platform::isWindowEnabled(getControlHWNDWin32(bar)));
}

TEST_F(ListBoxTest, TheListIsDrawnInsideTheFrameAtTheScrollPosition)
{
    KListBoxControl& B = listBox();
    fill(B, 10);
    B.draw();
    // Pixel (5, 5) lies 3 below the top of the list and so shows the topmost visible row, while
    // (5, 25) shows the one after it. Offset 20 therefore brings blue to the top, and offset 60
    // brings up row 3.
    EXPECT_EQ(pixel(B, 5, 5), platform::rgb(255, 0, 0));
    EXPECT_EQ(pixel(B, 5, 25), platform::rgb(0, 0, 255));
    B.setScrollValue(20);
    EXPECT_EQ(pixel(B, 5, 5), platform::rgb(0, 0, 255));
    B.scrollToItem(3);
    EXPECT_EQ(B.getScrollValue(), 60);
    EXPECT_EQ(pixel(B, 5, 5), platform::rgb(200, 200, 0));
    B.setScrollValue(5000);
    // An offset past the end is cut to 10 * 20 - 96 = 104, whereas a row index out of range is
    // ignored and leaves the offset alone.
    EXPECT_EQ(B.getScrollValue(), 104);
    B.scrollToItem(99);
    B.scrollToItem(-1);
    EXPECT_EQ(B.getScrollValue(), 104);
}

// --- the mouse through the layer's messages ----------------------------------------------------

TEST_F(ListBoxTest, APressSelectsTheRowAndTellsTheOwnerOnlyWhenAsked)
{
    KListBoxControl& B = listBox();
    fill(B, 4);
    EXPECT_EQ(at(KMouseEvent::ButtonDown, rowPoint(2)), 4);
    at(KMouseEvent::ButtonUp, rowPoint(2));
    EXPECT_EQ(B.getSelectedIndex(), 2);
    // Kind 7 reports a changed selection, and it reaches the owner only while 7 is in the box's
    // action kinds. Selecting from code with selectItem reports just as a click does.
    EXPECT_EQ(logged("window:7"), 0u);
    EXPECT_EQ(&getKeyboardManager().getFocusElement(), &B);

    B.getActionKinds().add(7);
    at(KMouseEvent::ButtonDown, rowPoint(1));
    at(KMouseEvent::ButtonUp, rowPoint(1));
    EXPECT_EQ(B.getSelectedIndex(), 1);
    EXPECT_EQ(logged("window:7"), 1u);
    B.selectItem(3);
    EXPECT_EQ(logged("window:7"), 2u);
    B.getActionKinds().remove(7);
    B.selectItem(0);
    EXPECT_EQ(B.getSelectedIndex(), 0);
    EXPECT_EQ(logged("window:7"), 2u);
}

TEST_F(ListBoxTest, ADoubleOrTripleClickSendsNineAndIsNoPress)
{
    KListBoxControl& B = listBox();
    fill(B, 4);
    at(KMouseEvent::ButtonDown, rowPoint(1));
    at(KMouseEvent::ButtonUp, rowPoint(1));
    // The second press is reported as 9 though the test adds nothing to the action kinds. It
    // leaves row 1 selected and does not set the pressed flag, so the release that follows has no
    // press to finish.
    EXPECT_EQ(doubleClickAt(rowPoint(2)), 0);
    at(KMouseEvent::ButtonUp, rowPoint(2));
    EXPECT_EQ(logged("window:9"), 1u);
    EXPECT_EQ(B.getSelectedIndex(), 1);
    EXPECT_FALSE(B.getFlags().isSet(KInteractiveElement::PressedFlag));
}

TEST_F(ListBoxTest, APressOnARowMadeOfPartsTellsTheOwnerOnce)
{
    // A tree row is an arrangement of its own: the press reaches one of its
    // parts after the list has selected the row.
    KListBoxElementIGO::registerClass("KListBoxElementIGO", KArrangementIGO::getStaticClass(), 1);
    KListBoxControl& B = listBox();
    B.beginUpdate();
    for (const char* text : { "alpha", "beta", "gamma" }) {
        KListBoxElementIGOPtr row(new KListBoxElementIGO());
        row->setText(KString(text));
        B.addItem(*row);
    }
    B.endUpdate();
    B.getActionKinds().add(7);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // The log is emptied for each row so that the count of one belongs to this press alone. A
        // second report from the row's inner part would make it two.
        log.clear();
        at(KMouseEvent::ButtonDown, rowPoint(row));
        at(KMouseEvent::ButtonUp, rowPoint(row));
        EXPECT_EQ(B.getSelectedIndex(), row);
        EXPECT_EQ(logged("window:7"), 1u);
    }
    log.clear();
    EXPECT_EQ(doubleClickAt(rowPoint(1)), 0);
    at(KMouseEvent::ButtonUp, rowPoint(1));
    EXPECT_EQ(logged("window:9"), 1u);
    EXPECT_EQ(logged("window:7"), 0u);
}

TEST_F(ListBoxTest, DraggingARowReordersItAndTellsTheOwnerOnlyWhenAsked)
{
    for (bool asked : { false, true }) {
        SCOPED_TRACE(asked);
        log.clear();
        KListBoxControl& B = listBox();
        fill(B, 4);
        if (asked)
            B.getActionKinds().add(11);
        // Holding the row itself lets the test find it again after the drop, when its index has
        // changed.
        KInteractiveGraphicObjectPtr first(B.getListArrangement().getIGO(0));
        at(KMouseEvent::ButtonDown, rowPoint(0));
        at(KMouseEvent::Moved, rowPoint(1));
        at(KMouseEvent::Moved, rowPoint(3));
        EXPECT_TRUE(B.getListArrangement().isDragging());
        at(KMouseEvent::ButtonUp, rowPoint(3));
        // Dropped on row 3, the dragged row lands in front of it. Taking it out of place 0 moves
        // the others up by one, so the order becomes 1, 2, 0, 3 and its new index is 2.
        EXPECT_EQ(B.getListArrangement().indexOfIGO(*first), 2);
        EXPECT_EQ(logged("window:11"), asked ? 1u : 0u);
        // The box leaves the layer so that the next round's box, placed at the same frame, gets
        // the mouse events.
        B.leaveParentOrLayer();
    }
}

TEST_F(ListBoxTest, AReleaseOverTheScrollBarAndAThumbMoveReachTheList)
{
    KListBoxControl& B = listBox();
    fill(B, 10);
    KScrollBarControl& bar = B.getScrollBar();
    KMouseEvent E;
    E.setTargetElement(bar);
    E.setPosition(KWidePoint(kX + 190, kY + 50));
    EXPECT_EQ(B.mouseUp(E), 0);

    // Moving the bar's value does not replace the action event: the list box follows the thumb
    // when the event of type 2 arrives, and the owner still hears of it once. At offset 30 the
    // pixel 3 below the list's top falls at 33, inside blue row 1.
    bar.setValue(30, true);
    auto* action = new KControlActionEvent();
    action->setControl(bar);
    action->setType(2);
    sendEvent(*action);
    EXPECT_EQ(B.getListArrangement().getScrollOffset().getY(), 30);
    EXPECT_EQ(logged("window:2"), 1u);
    EXPECT_EQ(pixel(B, 5, 5), platform::rgb(0, 0, 255));
}

TEST_F(ListBoxTest, LeavingTheListBoxConvertsThePointAsAMoveDoes)
{
    KListBoxControl& B = listBox();
    auto L = countingList(B);
    fill(B, 4);
    // The pointer must first be over a row, otherwise there would be no hover for the leave to
    // clear.
    at(KMouseEvent::Moved, rowPoint(1));
    ASSERT_TRUE(L->hasHoverIGO());
    KMouseEvent E;
    E.setType(KMouseEvent::Left);
    E.setTargetElement(B);
    E.setPosition(KWidePoint(kX + 30, kY + 40));
    EXPECT_EQ(B.mouseLeave(E), 1);
    ASSERT_EQ(L->leftAt.size(), 1u);
    // The window point (50, 60) loses the frame's origin of 20 and then the list's inset of 2 in
    // both directions, which gives (28, 38).
    EXPECT_EQ(L->leftAt[0], KWidePoint(28, 38));
    EXPECT_FALSE(L->hasHoverIGO());
}

// --- keys ----------------------------------------------------------------------------------

TEST_F(ListBoxTest, TabMovesTheFocusEitherWayAndNeverReachesTheList)
{
    KListBoxControl& A = listBox({ 10, 10, 100, 80 });
    KListBoxControl& B = listBox({ 150, 10, 100, 80 });
    fill(A, 3);
    A.selectItem(0);
    // The window, the keyboard manager and the window's own focus element are all set, so that Tab
    // starts from a known place.
    KWindowManager::getWindowManager().setActiveWindow(W);
    getKeyboardManager().setFocusElement(A);
    W.setFocusElement(A);
    KKeyEvent tab = key(kKeyTab);
    EXPECT_TRUE(A.handleKeyEvent(tab));
    EXPECT_EQ(&getKeyboardManager().getFocusElement(), &B);
    setShift(W, true);
    KKeyEvent back = key(kKeyTab);
    EXPECT_TRUE(B.handleKeyEvent(back));
    // Shift is let go again before the last key, so that the letter arrives unshifted. The letter
    // is refused, which shows that the box does not swallow keys it has no use for.
    setShift(W, false);
    EXPECT_EQ(&getKeyboardManager().getFocusElement(), &A);
    EXPECT_EQ(A.getSelectedIndex(), 0);
    KKeyEvent letter = key('q');
    EXPECT_FALSE(A.handleKeyEvent(letter));
}

TEST_F(ListBoxTest, AKeyTypedIntoTheListMovesItOnceAndTellsTheOwnerOnce)
{
    // 30 rows of 20 in a view of 96: a page is four rows on.
    struct Case {
        uint32_t virtualKey;
        int32_t selected;
    } cases[] = {
        { platform::VK_DOWN, 11 }, { platform::VK_UP, 9 }, { platform::VK_NEXT, 14 },
        { platform::VK_PRIOR, 6 }, { platform::VK_HOME, 0 }, { platform::VK_END, 29 },
    };
    KListBoxControl& B = listBox();
    fill(B, 30);
    B.getActionKinds().add(7);
    KWindowManager::getWindowManager().setActiveWindow(W);
    getKeyboardManager().setFocusElement(B);
    const platform::WindowHandle canvas = getControlHWNDWin32(B);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.virtualKey);
        B.selectItem(10);
        // Selecting row 10 reports a 7 of its own. Pending messages are run and the log cleared
        // before the key is sent, so that the count covers the key alone.
        pump();
        log.clear();
        platform::synthetic::sendKey(canvas, true, c.virtualKey);
        platform::synthetic::sendKey(canvas, false, c.virtualKey);
        pump();
        // A page is the whole rows that fit, 96 / 20 = 4, so from row 10 it leads to 14 or 6. A
        // key handled twice would show up as 12 for the down key.
        EXPECT_EQ(B.getSelectedIndex(), c.selected);
        EXPECT_EQ(logged("window:7"), 1u);
    }
}

// --- items -----------------------------------------------------------------------------------

TEST_F(ListBoxTest, TextRowsAreFoundByTextAndCarryTheOwnersObject)
{
    KListBoxControl& B = listBox();
    EXPECT_EQ(B.getSelectedIndex(), -1);
    EXPECT_EQ(B.getSelectedText(), KString(""));
    EXPECT_FALSE(B.hasSelection());
    KThingPtr data(new KString("data"));
    B.beginUpdate();
    B.addTextItem(KString("alpha"));
    B.addTextItem(KString("beta"), *data);
    B.addTextItem(KString("beta"));
    B.endUpdate();
    int32_t index = -1;
    EXPECT_TRUE(B.findItemByText(KString("beta"), index));
    // With two equal texts the first one wins. A failed search leaves the index argument
    // untouched, so callers must look at the returned value.
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(B.findItemByText(KString("gamma"), index));
    EXPECT_EQ(index, 1);
    auto& row = static_cast<KStaticTextIGO&>(B.getListArrangement().getIGO(1));
    // The object passed with the text is kept as the row's parent IGO, which is how an owner gets
    // back from a row to its own data.
    EXPECT_EQ(&row.getParentIGO(), data.getObjectPointer());
    EXPECT_EQ(row.getHighlightMode(), KStaticTextIGO::HighlightAll);
    EXPECT_GT(row.getSize().getHeight(), 0);
    EXPECT_EQ(row.getSize().getWidth(), B.getListArrangement().getSize().getWidth());

    B.selectItemByText(KString("beta"));
    EXPECT_EQ(B.getSelectedText(), KString("beta"));
    B.selectItemByText(KString("nothing"));
    EXPECT_EQ(B.getSelectedIndex(), 1);
    B.setItemText(2, KString("gamma"));
    EXPECT_EQ(B.getItemText(2), KString("gamma"));
    B.setItemText(7, KString("lost"));
    EXPECT_EQ(B.getItemText(7), KString(""));
    EXPECT_EQ(B.getItemText(-1), KString(""));
    B.removeItemAt(1);
    // Removing the selected row clears the selection; it does not pass to the row that moves into
    // its place.
    EXPECT_EQ(B.getSelectedIndex(), -1);
    EXPECT_EQ(B.getItemCount(), 2);
}

TEST_F(ListBoxTest, ManyRowsInOneUpdateAreLaidOutOnce)
{
    KListBoxControl& B = listBox();
    auto L = countingList(B);
    B.beginUpdate();
    for (int i = 0; i < 50; ++i)
        B.addTextItem(KString("row"));
    B.endUpdate();
    EXPECT_EQ(L->layouts, 1);
    B.addTextItem(KString("one more"));
    B.addTextItem(KString("and another"));
    // Outside an update, an added row costs a layout of its own: 1 for the fifty rows, then 2
    // more.
    EXPECT_EQ(L->layouts, 3);
    EXPECT_EQ(B.getItemCount(), 52);
    const int32_t rowHeight = L->getIGO(0).getSize().getHeight();
    EXPECT_EQ(L->getIGO(51).getPosition().getY(), 51 * rowHeight);
}

// --- hostile values ----------------------------------------------------------------------------

TEST_F(ListBoxTest, ZeroAndNegativeFramesDrawNothingAndKeepWorking)
{
    // With the border and the bar taken off, a frame 10 wide would leave the list 10 - 4 - 16 =
    // -10, so the sizes checked below must have been held at zero or above.
    for (const KGraphicRectangle& frame : { KGraphicRectangle(10, 10, 0, 0), KGraphicRectangle(10, 10, 10, 5),
             KGraphicRectangle(10, 10, -40, -40) }) {
        KListBoxControl& B = listBox(frame);
        fill(B, 5);
        B.setOrientation(0);
        B.setOrientation(1);
        B.draw();
        B.selectItem(2);
        B.scrollToItem(4);
        KKeyEvent down = key(kKeyDown);
        B.handleKeyEvent(down);
        EXPECT_GE(B.getListArrangement().getSize().getWidth(), 0);
        EXPECT_GE(B.getListArrangement().getSize().getHeight(), 0);
        B.leaveParentOrLayer();
    }
    KListBoxControl& empty = listBox();
    empty.draw();
    empty.selectItem(0);
    empty.removeItemAt(3);
    empty.scrollToItem(0);
    KKeyEvent end = key(kKeyEnd);
    empty.handleKeyEvent(end);
    at(KMouseEvent::ButtonDown, rowPoint(1));
    at(KMouseEvent::Moved, rowPoint(3));
    at(KMouseEvent::ButtonUp, rowPoint(3));
    EXPECT_EQ(empty.getSelectedIndex(), -1);
}

TEST_F(ListBoxTest, ARowRemovedDuringADragAndDropsOutsideChangeNothing)
{
    KListBoxControl& B = listBox();
    fill(B, 4);
    B.getActionKinds().add(11);
    at(KMouseEvent::ButtonDown, rowPoint(1));
    at(KMouseEvent::Moved, rowPoint(2));
    ASSERT_TRUE(B.getListArrangement().isDragging());
    // The row is taken away while the drag still refers to it. The later move and release must
    // neither put it back nor report a drop.
    B.removeItemAt(1);
    at(KMouseEvent::Moved, rowPoint(2));
    at(KMouseEvent::ButtonUp, rowPoint(2));
    EXPECT_EQ(logged("window:11"), 0u);
    EXPECT_EQ(B.getItemCount(), 3);

    // Released to the right of the list, beside the scroll bar: no drop.
    KInteractiveGraphicObjectPtr first(B.getListArrangement().getIGO(0));
    at(KMouseEvent::ButtonDown, rowPoint(0));
    at(KMouseEvent::Moved, rowPoint(2));
    // x = 270 is beyond the frame's right edge at 220. The move over row 2 comes first so that a
    // drag is under way when the pointer leaves.
    const KWidePoint outside(kX + 250, kY + 50);
    at(KMouseEvent::Moved, outside);
    at(KMouseEvent::ButtonUp, outside);
    EXPECT_EQ(B.getListArrangement().indexOfIGO(*first), 0);
    EXPECT_EQ(logged("window:11"), 0u);
}

TEST_F(ListBoxTest, AHundredThousandRowsStayQuick)
{
    KListBoxControl& B = listBox();
    const auto start = std::chrono::steady_clock::now();
    fill(B, 100000, 16);
    B.scrollToItem(50000);
    // 50000 * 16 = 800000 does not fit in 16 bits, so this also shows that the scroll position is
    // kept in something wider.
    EXPECT_EQ(B.getScrollValue(), 800000);
    B.draw();
    // Row 50000 is at the top, and 50000 % 4 = 0 gives it the first colour. The click 8 below the
    // list's top hits the middle of that same row.
    EXPECT_EQ(pixel(B, 5, 5), kRowColours[0].ref());
    at(KMouseEvent::ButtonDown, KWidePoint(kX + 40, kY + 2 + 8));
    at(KMouseEvent::ButtonUp, KWidePoint(kX + 40, kY + 2 + 8));
    EXPECT_EQ(B.getSelectedIndex(), 50000);
    KKeyEvent end = key(kKeyEnd);
    B.handleKeyEvent(end);
    EXPECT_EQ(B.getScrollValue(), 100000 * 16 - 96);
    B.removeAllItems();
    EXPECT_EQ(B.getItemCount(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}
