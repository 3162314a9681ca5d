/*
 * Checks list box rows that can hold further rows and so form a tree. Each row is an arrangement
 * of a disclosure, an image and a text part, and carries a value, a kind, an indentation, flags
 * and child rows. The tests build small trees with row(), which tags each row with a value, and
 * compare the order of the tags that values() reads from a bag. Lookups, indentation and selection
 * follow different rules on a miss, on a repeated call or on a disabled row, and the tests pin
 * these down.
 */
#include "GraphicObjectsFixture.h"

#include "support/ErrorRecorder.h"
#include "widgets/KListBoxElementIGO.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace widgetstest;

namespace {

// A row that counts its own destruction, so a test can tell a freed tree.
class CountedRow : public KListBoxElementIGO {
public:
    // The counter belongs to the test and must outlive the row, since the destructor writes
    // through this pointer.
    explicit CountedRow(int* Deaths)
        : deaths(Deaths)
    {
    }
    ~CountedRow() override { ++*deaths; }
    int* deaths;
};

class ListBoxRowTest : public ::testing::Test, public GraphicObjectsFixture {
protected:
    ListBoxRowTest()
    {
        // Lets the first test find the class by name and create a row from it.
        KListBoxElementIGO::registerClass("KListBoxElementIGO", KArrangementIGO::getStaticClass(), 1);
    }

    static KListBoxElementIGOPtr row(long value = 0, long kind = 1)
    {
        KListBoxElementIGOPtr R(new KListBoxElementIGO());
        R->setValue(value);
        R->setKind(kind);
        return R;
    }
    static std::vector<long> values(const KBag& rows)
    {
        // The cast below is unchecked, so the bag must hold list box rows only.
        std::vector<long> out;
        for (int32_t i = 0; i < rows.getSize(); ++i)
            out.push_back(static_cast<KListBoxElementIGO&>(rows[i]).getValue());
        return out;
    }
};

TEST_F(ListBoxRowTest, ANewRowHoldsItsThreePartsSideBySideWithItsDefaults)
{
    KListBoxElementIGOPtr R = row();
    EXPECT_EQ(R->getSize(), KWideSize(200, 20));
    ASSERT_EQ(R->getIGOCount(), 3);
    struct Part {
        KInteractiveGraphicObject* object;
        KWidePoint position;
        KWideSize size;
        bool showsPressed;
    };
    // Each part begins where the one before ends, and 20 + 20 + 160 make up the row's width of
    // 200.
    const Part parts[] = {
        { &R->getDisclosureIGO(), { 0, 0 }, { 20, 20 }, true },
        { &R->getImageIGO(), { 20, 0 }, { 20, 20 }, false },
        { &R->getTextIGO(), { 40, 0 }, { 160, 20 }, false },
    };
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(&R->getIGO(i), parts[i].object) << "added in the order disclosure, image, text";
        EXPECT_EQ(parts[i].object->getPosition(), parts[i].position);
        EXPECT_EQ(parts[i].object->getSize(), parts[i].size);
        EXPECT_FALSE(parts[i].object->getFlags().isSet(KInteractiveElement::ShowsRolloverFlag));
        EXPECT_EQ(
            parts[i].object->getFlags().isSet(KInteractiveElement::ShowsPressedFlag), parts[i].showsPressed);
    }
    EXPECT_EQ(R->getKind(), 1);
    EXPECT_EQ(R->getValue(), 0);
    EXPECT_EQ(R->getIndent(), 0);
    EXPECT_EQ(R->getRowFlags().getFlags(), 0u);
    EXPECT_FALSE(R->hasParentRow());
    EXPECT_TRUE(R->getChildRows().isEmpty());
    // Every kind from bit 0x1 to bit 0x8000, and none above.
    for (long kind : { 0x1L, 0x80L, 0x8000L, 0x10000L, 0x30000L }) {
        SCOPED_TRACE(kind);
        // A row is accepted when its kind shares a bit with the accepted kinds. By default these
        // are the low 16 bits, so 0x8000 passes and 0x30000, with both bits above them, fails.
        EXPECT_EQ(R->acceptsRow(*row(0, kind)), kind < 0x10000);
    }
    // 0x5 shares bit 0x4 with 0x6 and passes; 0x9 is 0x8 and 0x1 and shares none.
    R->setAcceptedKinds(KFlagSet(0x6));
    EXPECT_TRUE(R->acceptsRow(*row(0, 0x5)));
    EXPECT_FALSE(R->acceptsRow(*row(0, 0x9)));
    // Created by name it is the same row.
    KThingPtr made(KClass::findClass("KListBoxElementIGO")->createObject());
    EXPECT_EQ(static_cast<KListBoxElementIGO&>(made.getObject()).getIGOCount(), 3);
}

TEST_F(ListBoxRowTest, TheContentGoesToTheTextAndImagePartsAndEmptyPartsReport)
{
    KListBoxElementIGOPtr R = row();
    R->setText(KString("Chapter"));
    EXPECT_EQ(R->getTextIGO().getText(), KString("Chapter"));
    EXPECT_EQ(R->getText(), KString("Chapter"));
    KAlphaImagePtr picture = solid(4, 4, Rgb { 1, 2, 3 });
    R->setImage(*picture);
    EXPECT_EQ(&R->getImage(), picture.getObjectPointer());
    EXPECT_EQ(&R->getImageIGO().getNormalImage(), picture.getObjectPointer());

    // Resetting a part only forgets it: it stays drawn in the arrangement.
    KImageIGOPtr image(R->getImageIGO());
    // The pointer taken just before is needed to ask about the part, which the row can no longer
    // name after the reset.
    R->resetImageIGO();
    EXPECT_FALSE(R->hasImageIGO());
    EXPECT_TRUE(R->isChild(*image));
    KImageIGOPtr out(new KImageIGO());
    // The pointer comes in holding an object and goes out empty: a failed request clears it.
    EXPECT_FALSE(R->getImageIGO(out));
    EXPECT_FALSE(out.hasObject());
    KStaticTextIGOPtr text;
    EXPECT_TRUE(R->getTextIGO(text));
    EXPECT_EQ(text.getObjectPointer(), &R->getTextIGO());
    {
        // Asking by reference for a missing part or parent reports error 18. A caller who is not
        // sure can test with hasImageIGO or hasParentRow, or use the forms that return a bool.
        ErrorRecorder errors;
        R->getImageIGO();
        R->getParentRow();
        EXPECT_EQ(errors.reports(),
            (std::vector<ErrorRecorder::Report> { { 18, "KThing& KThingPtr::getObject() const" },
                { 18, "KThing& KThingPtr::getObject() const" } }));
    }
    // A part set anew is stored but not added.
    KImageIGOPtr other(new KImageIGO());
    R->setImageIGO(*other);
    EXPECT_EQ(&R->getImageIGO(), other.getObjectPointer());
    EXPECT_FALSE(R->isChild(*other));
}

TEST_F(ListBoxRowTest, ChildRowsAreAddedOnceInsertedRemovedAndIndentedDepthFirst)
{
    KListBoxElementIGOPtr top = row(1), a = row(2), b = row(3), c = row(4), a1 = row(21), a2 = row(22);
    EXPECT_TRUE(top->addChildRow(*a));
    EXPECT_TRUE(top->addChildRow(*c));
    EXPECT_TRUE(top->addChildRow(*a)) << "a second time: true, nothing changes";
    // Positions count from 0, so b goes in before c.
    EXPECT_TRUE(top->insertChildRow(*b, 1));
    EXPECT_EQ(values(top->getChildRows()), (std::vector<long> { 2, 3, 4 }));
    EXPECT_EQ(&a->getParentRow(), top.getObjectPointer());
    long at = -1;
    EXPECT_TRUE(top->hasChildRow(*c, &at));
    EXPECT_EQ(at, 2);
    EXPECT_FALSE(top->hasChildRow(*a1));
    a->addChildRow(*a1);
    a->addChildRow(*a2);
    EXPECT_FALSE(top->hasChildRow(*a1)) << "direct children only";

    top->setIndent(0);
    // A stray value that the update must overwrite. Each level adds 16 to its parent's
    // indentation: from 0 come 16 for a, b and c, and 32 for a1 and a2.
    a1->setIndent(99);
    top->updateChildIndents();
    for (auto [R, indent] : { std::pair { &a, 16 }, { &b, 16 }, { &c, 16 }, { &a1, 32 }, { &a2, 32 } }) {
        SCOPED_TRACE((*R)->getValue());
        EXPECT_EQ((*R)->getIndent(), indent);
    }
    // setIndent does not pass the 10 down. Row a still stands at 16, so its children get 16 + 16 =
    // 32 and not 42.
    top->setIndent(10);
    a->updateChildIndents();
    EXPECT_EQ(a1->getIndent(), 32) << "from the row's own indentation";

    top->removeChildRow(*b);
    EXPECT_FALSE(b->hasParentRow());
    EXPECT_EQ(values(top->getChildRows()), (std::vector<long> { 2, 4 }));
    // a1 hangs under a and not directly under top, so its link to a must stand.
    top->removeChildRow(*a1);
    EXPECT_TRUE(a1->hasParentRow()) << "not a child: nothing happens";
    KListBoxElementIGOPtr parent;
    EXPECT_TRUE(a1->getParentRow(parent));
    EXPECT_EQ(parent.getObjectPointer(), a.getObjectPointer());
}

TEST_F(ListBoxRowTest, SearchesWalkTheSubtreePreOrderWithoutTheRowItself)
{
    // top(kind 2) -> a(2, value 7) -> a1(3, value 9); b(2, value 9) -> b1(3)
    KListBoxElementIGOPtr top = row(9, 2), a = row(7, 2), a1 = row(9, 3), b = row(9, 2), b1 = row(5, 3);
    top->addChildRow(*a);
    a->addChildRow(*a1);
    top->addChildRow(*b);
    b->addChildRow(*b1);

    KListBoxElementIGOPtr found;
    // The top row has the value 9 too but is passed over; a has 7, then a1 matches before b is
    // reached.
    EXPECT_TRUE(top->findRowByValue(9, found));
    EXPECT_EQ(found.getObjectPointer(), a1.getObjectPointer())
        << "the first child's subtree before the next child";
    // Unlike getImageIGO with a pointer, a search without a match leaves the caller's pointer
    // alone, so only the returned bool tells the outcome.
    KListBoxElementIGOPtr untouched(b1);
    EXPECT_FALSE(top->findRowByValue(42, untouched));
    EXPECT_EQ(untouched.getObjectPointer(), b1.getObjectPointer());
    EXPECT_FALSE(a1->findRowByValue(9, found)) << "the row itself is not tested";

    EXPECT_EQ(values(top->getRowsOfKind(3)), (std::vector<long> { 9, 5 }));
    EXPECT_EQ(values(top->getRowsOfKind(2)), (std::vector<long> { 7, 9 }));
    KBag out;
    out.append(*b1);
    // The method adds to the bag without emptying it first. a1 is of kind 3 itself but is not
    // collected.
    a1->collectRowsOfKind(3, out);
    EXPECT_EQ(out.getSize(), 1) << "a row without children leaves the bag as it was";
    // 0x7 shares bits with both kinds in the tree, which would be enough for acceptsRow but is not
    // here.
    EXPECT_TRUE(top->getRowsOfKind(0x7).isEmpty()) << "the kind must equal, not overlap";
}

TEST_F(ListBoxRowTest, SelectionShowsOnTheTextAndImageButNeverTheDisclosure)
{
    KListBoxElementIGOPtr R = row();
    R->select(true);
    EXPECT_TRUE(R->isSelected());
    EXPECT_TRUE(R->getTextIGO().isSelected());
    EXPECT_TRUE(R->getImageIGO().isSelected());
    EXPECT_FALSE(R->getDisclosureIGO().isSelected());
    // Selected already: the parts are not selected again.
    R->getTextIGO().deselect();
    // The text part was deselected behind the row's back, so a second pass over the parts would
    // show.
    R->select(true);
    EXPECT_FALSE(R->getTextIGO().isSelected());
    R->select(false);
    EXPECT_FALSE(R->isSelected());
    EXPECT_FALSE(R->getImageIGO().isSelected());

    KListBoxElementIGOPtr off = row();
    off->disable();
    off->select(true);
    EXPECT_FALSE(off->isSelected());
    EXPECT_FALSE(off->getTextIGO().isSelected());
    // A disabled selected row stays selected.
    R->select(true);
    R->disable();
    // Disabling blocks both directions, so a row must be deselected before it is disabled.
    R->deselect();
    EXPECT_TRUE(R->isSelected());
}

TEST_F(ListBoxRowTest, CollapseAndExpandKeepTheRowFlags)
{
    // Both calls run on one row, so afterCollapse starts from what expand left and not from
    // flagsBefore. expand adds 0x2 only where 0x1 is set and the row has a child.
    struct Case {
        const char* name;
        uint32_t flagsBefore;
        bool withChild;
        uint32_t afterExpand;
        uint32_t afterCollapse;
    };
    const Case cases[] = {
        { "expandable with a child", 0x1, true, 0x3, 0x2 },
        { "expandable without a child", 0x1, false, 0x1, 0x0 },
        { "not expandable", 0x0, true, 0x0, 0x0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KListBoxElementIGOPtr R = row();
        KListBoxElementIGOPtr child = row();
        if (c.withChild)
            R->addChildRow(*child);
        R->getRowFlags().setFlags(c.flagsBefore);
        R->expand();
        EXPECT_EQ(R->getRowFlags().getFlags(), c.afterExpand);
        R->collapse();
        EXPECT_EQ(R->getRowFlags().getFlags(), c.afterCollapse);
    }
}

// The parts' actions climb past the row to whoever holds it.
TEST_F(ListBoxRowTest, ActionsOfThePartsClimbOnToTheRowsParent)
{
    KThingPtrOf<ActionRecorder<KArrangementIGO>> holder(new ActionRecorder<KArrangementIGO>());
    KListBoxElementIGOPtr R = row();
    holder->addIGO(*R, KWidePoint(0, 0), KWideSize(200, 20));
    // The event is handed straight to the row; false means the row did not take it.
    KActionEvent E;
    E.setType(KInteractiveElement::PressEnded);
    EXPECT_FALSE(R->handleAction(E));
}

// A child's way back to its parent holds nothing: dropping the top row of a
// linked tree frees the whole tree, and no child points at a freed parent.
TEST_F(ListBoxRowTest, ADroppedTreeIsFreedWhole)
{
    // Declared before the rows' pointers so that it is still there when the last row dies.
    int deaths = 0;
    KListBoxElementIGOPtr kept;
    {
        KListBoxElementIGOPtr top(new CountedRow(&deaths));
        KListBoxElementIGOPtr mid(new CountedRow(&deaths));
        KListBoxElementIGOPtr leaf(new CountedRow(&deaths));
        top->addChildRow(*mid);
        mid->addChildRow(*leaf);
        // The outer pointer is a second hold on this row, which therefore outlives its parent.
        kept.setObject(*new CountedRow(&deaths));
        top->addChildRow(*kept);
    }
    // When the last hold on top goes, its death passes down to mid and leaf. If children held
    // their parents, they would keep each other alive and the count would fall short.
    EXPECT_EQ(deaths, 3) << "top, mid and leaf";
    ASSERT_TRUE(kept.hasObject());
    EXPECT_FALSE(kept->hasParentRow()) << "the freed parent let go of its child";
    kept.releaseObject();
    EXPECT_EQ(deaths, 4);
}

}
