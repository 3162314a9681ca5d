/*
 * Drives an ordered binary tree through its public calls and checks shape, order, reference counts
 * and the lifetime of its entries. Tests hang heap entries into a KTree, then look at it by
 * position or through walkers that follow getLeft and getRight themselves, so balancing is judged
 * without relying on the tree's own lookup. The fixture records reported errors and compares the
 * number of living counted entries before and after a test. Trees and holders must therefore be
 * gone when the body ends, and a test that provokes an error has to clear the recorder itself.
 */
#include "core/KComparable.h"
#include "core/KError.h"
#include "core/KString.h"
#include "core/KTree.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

// An ordered value that counts its living instances and carries a tag, so
// that two equal entries can still be told apart.
class TreeTestValue : public KComparable {
    K_DECLARE_CLASS(TreeTestValue)
public:
    explicit TreeTestValue(int32_t v = 0, int32_t t = 0)
        : value(v)
        , tag(t)
    {
        // An implicitly made copy would skip this count and still be counted down by the
        // destructor, so entries are handed around by reference or pointer and not copied.
        ++alive;
    }
    ~TreeTestValue() override { --alive; }

    // The comparisons look at value alone and ignore tag, so entries made as (5, 1) and (5, 3) are
    // equal to the tree while a test can still tell which one it got.
    bool operator==(const KComparable& o) const override { return value == as(o); }
    bool operator!=(const KComparable& o) const override { return value != as(o); }
    bool operator>(const KComparable& o) const override { return value > as(o); }
    bool operator<(const KComparable& o) const override { return value < as(o); }
    bool operator>=(const KComparable& o) const override { return value >= as(o); }
    bool operator<=(const KComparable& o) const override { return value <= as(o); }

    int32_t value;
    int32_t tag;
    // Counts search keys on the stack as well as entries in trees, so a key still in scope shifts
    // the number by one.
    static int alive;

private:
    // The cast is unchecked: a tree that holds these values must hold nothing else, which is why
    // the KString trees below are separate ones.
    static int32_t as(const KComparable& o) { return static_cast<const TreeTestValue&>(o).value; }
};

int TreeTestValue::alive = 0;
K_DEFINE_CLASS(TreeTestValue)

namespace {

// SetUp runs before each test but the class registry outlives a test, so a name already registered
// is passed over.
template <class T> void registerOnce(const char* name, KClass* parent)
{
    if (!KClass::isRegistered(name))
        T::registerClass(name, parent, 1);
}

// The node must carry a TreeTestValue. A node without an entry would make getData report error 18,
// and the cast does not check the type.
int32_t valueOf(const KTreeNode* n) { return static_cast<const TreeTestValue&>(n->getData()).value; }

// Iterative, so that the chains below do not need the stack.
int32_t heightOf(KTreeNode* top)
{
    // Height is counted in nodes: an empty tree gives 0, a lone root 1. Each stack entry carries
    // its own depth, so the order of visiting does not matter.
    int32_t best = 0;
    std::vector<std::pair<KTreeNode*, int32_t>> stack;
    if (top)
        stack.push_back({ top, 1 });
    while (!stack.empty()) {
        auto [n, d] = stack.back();
        stack.pop_back();
        best = std::max(best, d);
        if (n->getLeft())
            stack.push_back({ n->getLeft(), d + 1 });
        if (n->getRight())
            stack.push_back({ n->getRight(), d + 1 });
    }
    return best;
}

// Ascending walk with its own stack: go left as far as possible, record the node on top, then turn
// to its right child. For 2 with children 1 and 3 it stacks 2 and 1, records 1 and 2, then moves
// to 3.
std::vector<int32_t> inOrder(KTreeNode* top)
{
    std::vector<int32_t> out;
    std::vector<KTreeNode*> stack;
    KTreeNode* n = top;
    // Both conditions are needed: after a leaf n is null while ancestors still wait, and after the
    // root the stack is empty while n holds the right subtree.
    while (n || !stack.empty()) {
        while (n) {
            stack.push_back(n);
            n = n->getLeft();
        }
        n = stack.back();
        stack.pop_back();
        out.push_back(valueOf(n));
        n = n->getRight();
    }
    return out;
}

// Visits a node, then its right subtree, then its left one. The callers only count nodes or fill a
// map, so they must not expect sorted order from it.
std::vector<KTreeNode*> allNodes(KTreeNode* top)
{
    std::vector<KTreeNode*> out;
    std::vector<KTreeNode*> stack;
    if (top)
        stack.push_back(top);
    while (!stack.empty()) {
        KTreeNode* n = stack.back();
        stack.pop_back();
        out.push_back(n);
        if (n->getLeft())
            stack.push_back(n->getLeft());
        if (n->getRight())
            stack.push_back(n->getRight());
    }
    return out;
}

// A shape as text: value(left,right), "-" for a missing child.
std::string shapeOf(KTreeNode* n)
{
    // Recursive, unlike the walkers above, so it is meant for the small trees of the shape test. A
    // leaf prints without brackets, and a 2 with only a left child 1 prints as 2(1,-).
    if (!n)
        return "-";
    if (!n->getLeft() && !n->getRight())
        return std::to_string(valueOf(n));
    return std::to_string(valueOf(n)) + "(" + shapeOf(n->getLeft()) + "," + shapeOf(n->getRight()) + ")";
}

class TreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Parents come before the classes derived from them, because each call reads the parent's
        // static class at that moment.
        registerOnce<KThing>("KThing", nullptr);
        registerOnce<KComparable>("KComparable", KThing::getStaticClass());
        registerOnce<KTree>("KTree", KThing::getStaticClass());
        registerOnce<KTreeNode>("KTreeNode", KThing::getStaticClass());
        registerOnce<TreeTestValue>("TreeTestValue", KComparable::getStaticClass());
        errors.clear();
        // A baseline instead of zero, so that an entry left over by one test does not make the
        // following ones fail too.
        aliveBefore = TreeTestValue::alive;
    }
    void TearDown() override
    {
        EXPECT_TRUE(errors.empty()) << "first code " << (errors.empty() ? 0 : errors.codes()[0]);
        EXPECT_EQ(TreeTestValue::alive, aliveBefore) << "entries leaked or released twice";
    }

    // Inserts new entries that only the tree holds.
    static void fill(KTree& t, const std::vector<int32_t>& values)
    {
        // A new object starts with a reference count of 1 and no holder, and inserting adds the
        // tree's hold. When the tree lets go, no other holder is left and the entry dies, so
        // nothing here needs a delete.
        for (int32_t v : values)
            t.insert(*new TreeTestValue(v));
    }

    ErrorRecorder errors;
    int aliveBefore = 0;
};

TEST_F(TreeTest, PositionsGiveTheEntriesInAscendingOrderWhateverTheInsertionOrder)
{
    // Inserting does not rebalance, so the second and third lists make pure right and left chains,
    // the fourth a full tree of three levels, and the last one puts equal entries among the
    // others.
    const std::vector<std::vector<int32_t>> orders = {
        { 5 },
        { 1, 2, 3, 4, 5, 6 },
        { 6, 5, 4, 3, 2, 1 },
        { 4, 2, 6, 1, 3, 5, 7 },
        { 3, 3, 1, 3, 2, 2 },
    };
    for (const auto& order : orders) {
        KTree t;
        fill(t, order);
        std::vector<int32_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(t.getCount(), static_cast<int32_t>(order.size()));
        std::vector<int32_t> got;
        for (int32_t i = 0; i < t.getCount(); ++i) {
            KTreeNode* n = t.getNodeAt(i);
            ASSERT_NE(n, nullptr) << "position " << i;
            got.push_back(valueOf(n));
        }
        EXPECT_EQ(got, sorted);
        EXPECT_EQ(valueOf(&t.getRoot()), order[0]) << "the first entry stays the root";
        // The count itself is the first position outside. INT32_MIN is included because negating
        // it or subtracting from it overflows, which a lookup must not run into.
        for (int32_t outside : { t.getCount(), t.getCount() + 5, -1, INT32_MIN })
            EXPECT_EQ(t.getNodeAt(outside), nullptr) << "position " << outside;
    }
}

TEST_F(TreeTest, AnEqualEntryGoesLeftAndFindReturnsTheOneNearerTheRoot)
{
    KTree t;
    t.insert(*new TreeTestValue(5, 1));
    t.insert(*new TreeTestValue(8, 2));
    // Equal to the root, so it goes left of it. A search for 5 meets the root with tag 1 first and
    // stops there, never reaching tag 3.
    t.insert(*new TreeTestValue(5, 3));
    EXPECT_EQ(t.getCount(), 3);

    KTreeNode& root = t.getRoot();
    ASSERT_NE(root.getLeft(), nullptr);
    EXPECT_EQ(static_cast<TreeTestValue&>(root.getLeft()->getData()).tag, 3);

    KTreeNodePtr found;
    TreeTestValue key(5);
    ASSERT_TRUE(t.find(key, found));
    // Compared by address, since both entries have the value 5.
    EXPECT_EQ(found.getObjectPointer(), &root);

    TreeTestValue missing(6);
    // found still holds the root from the search before, so this shows that a failure empties the
    // result instead of leaving it untouched.
    EXPECT_FALSE(t.find(missing, found));
    EXPECT_FALSE(found.hasObject()) << "a failed search leaves the result empty";
}

TEST_F(TreeTest, AnEmptyTreeFindsNothingAndHasNoRoot)
{
    KTree t;
    KTree other;
    fill(other, { 1 });
    // The result starts out holding a node of another tree; with an empty pointer the check below
    // would pass even if find never touched it.
    KTreeNodePtr result(&other.getRoot());
    TreeTestValue key(1);
    EXPECT_FALSE(t.find(key, result));
    EXPECT_FALSE(result.hasObject());
    EXPECT_FALSE(t.hasRoot());
    // Filled again because the failed find has just emptied it, and getRoot has to do the same.
    result.setObject(&other.getRoot());
    EXPECT_FALSE(t.getRoot(result));
    EXPECT_FALSE(result.hasObject());
    EXPECT_EQ(t.getNodeAt(0), nullptr);
    t.balance();
    EXPECT_FALSE(t.hasRoot());
}

TEST_F(TreeTest, BalanceGivesMinimalHeightAndKeepsOrderCountAndReferences)
{
    // A fixed seed, so a failing shuffle comes back on the next run.
    std::mt19937 random(7);
    // Sizes on both sides of a full tree: 7 entries just fit three levels, 8 need a fourth, and
    // likewise 15 and 16.
    for (int32_t n : { 1, 2, 3, 7, 8, 10, 15, 16, 31, 100, 1000 }) {
        std::vector<int32_t> values(n);
        std::iota(values.begin(), values.end(), 0);
        std::shuffle(values.begin(), values.end(), random);
        KTree t;
        fill(t, values);
        // One more holder on an entry and on a node, to see that the
        // rebuild keeps outside references as they were.
        KThingPtr entryHolder(&t.getNodeAt(n / 2)->getData());
        KTreeNodePtr nodeHolder(t.getNodeAt(n - 1));

        // Keyed by address, so equal maps mean more than equal counts: balancing must relink the
        // same nodes and entries and not make new ones. A leftover link to a former child would
        // raise that child's count.
        std::map<KThing*, int32_t> countsBefore;
        for (KTreeNode* node : allNodes(&t.getRoot())) {
            countsBefore[node] = node->getReferenceCount();
            countsBefore[&node->getData()] = node->getData().getReferenceCount();
        }

        t.balance();

        // The smallest possible height is the number of halvings until nothing is left: 10, 5, 2,
        // 1 gives 4.
        int32_t expectedHeight = 0;
        for (int32_t m = n; m > 0; m /= 2)
            ++expectedHeight;
        EXPECT_EQ(heightOf(&t.getRoot()), expectedHeight) << n << " entries";
        std::vector<int32_t> sorted(n);
        std::iota(sorted.begin(), sorted.end(), 0);
        EXPECT_EQ(inOrder(&t.getRoot()), sorted) << n << " entries";
        EXPECT_EQ(t.getCount(), n);

        std::map<KThing*, int32_t> countsAfter;
        for (KTreeNode* node : allNodes(&t.getRoot())) {
            countsAfter[node] = node->getReferenceCount();
            countsAfter[&node->getData()] = node->getData().getReferenceCount();
        }
        EXPECT_EQ(countsAfter, countsBefore) << n << " entries";
    }
}

// Built at once from a list: minimal height, and the order inserting the
// entries one by one gives, equal ones included (a later one first).
TEST_F(TreeTest, AssigningBalancedKeepsTheOrderOfInsertion)
{
    std::mt19937 random(11);
    std::vector<std::vector<int32_t>> lists = { {}, { 5 }, { 1, 2, 3, 4, 5, 6, 7, 8 }, { 9, 7, 5, 3, 1 },
        { 3, 1, 3, 2, 3, 1 }, { 1, 2, 2, 2, 3 } };
    std::vector<int32_t> shuffled(1000);
    // Gives 300 different values over 1000 entries: 0 to 99 appear four times, 100 to 299 three
    // times, so the large list also tests the order among equal entries.
    for (size_t i = 0; i < shuffled.size(); ++i)
        shuffled[i] = int32_t(i % 300);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    lists.push_back(shuffled);
    for (const std::vector<int32_t>& values : lists) {
        SCOPED_TRACE(testing::PrintToString(values.size()));
        KTree inserted;
        // Keeps the entries alive on their own account while three trees share them.
        std::vector<KComparablePtr> held;
        std::vector<KComparable*> entries;
        for (size_t i = 0; i < values.size(); ++i) {
            held.emplace_back(new TreeTestValue(values[i], int32_t(i)));
            entries.push_back(held.back().getObjectPointer());
            inserted.insert(*entries.back());
        }
        KTree built;
        // An entry from before the build, which must be gone afterwards. If it stayed, the count
        // would be one too high and the empty list would leave a root.
        built.insert(*new TreeTestValue(-1));
        built.assignBalanced(entries);
        EXPECT_EQ(built.getCount(), int32_t(values.size()));
        int32_t expectedHeight = 0;
        for (size_t m = values.size(); m > 0; m /= 2)
            ++expectedHeight;
        KTreeNode* top = built.hasRoot() ? &built.getRoot() : nullptr;
        EXPECT_EQ(heightOf(top), expectedHeight);
        for (int32_t i = 0; i < int32_t(values.size()); ++i) {
            // Compares addresses, not values, so two equal entries in swapped places are noticed.
            // For 3, 1, 3 the order is 1, the later 3, the earlier 3.
            ASSERT_EQ(&built.getNodeAt(i)->getData(), &inserted.getNodeAt(i)->getData()) << "at " << i;
        }

        // The same entries handed out one at a time, as a store reads them.
        KTree streamed;
        streamed.insert(*new TreeTestValue(-1));
        size_t next = 0;
        // A build that asks too often gets a null pointer instead of a read past the vector; one
        // that asks too seldom leaves next short of the size.
        ASSERT_TRUE(streamed.assignBalanced(int32_t(entries.size()),
            [&]() -> KComparable* { return next < entries.size() ? entries[next++] : nullptr; }));
        EXPECT_EQ(next, entries.size());
        EXPECT_EQ(streamed.getCount(), int32_t(values.size()));
        EXPECT_EQ(heightOf(streamed.hasRoot() ? &streamed.getRoot() : nullptr), expectedHeight);
        for (int32_t i = 0; i < int32_t(values.size()); ++i) {
            ASSERT_EQ(&streamed.getNodeAt(i)->getData(), &inserted.getNodeAt(i)->getData()) << "at " << i;
        }
    }
}

// The entries a streamed build was handed before its source ran dry go with
// the tree, which is left empty; an entry out of order on the way changes
// nothing of that.
TEST_F(TreeTest, AStreamedBuildWhoseSourceRunsDryLeavesNothing)
{
    for (const bool ascending : { true, false }) {
        // All below the 10 entries announced, from a source that is dry at once to one that is a
        // single entry short.
        for (const int32_t given : { 0, 1, 5, 9 }) {
            SCOPED_TRACE(testing::Message() << given << (ascending ? " ascending" : " descending"));
            KTree t;
            fill(t, { 4, 2 });
            // Holds only the entry handed out last; the next setObject lets go of the one before.
            // The build must therefore take its own hold on an entry before it asks for another.
            KComparablePtr current;
            int32_t handed = 0;
            const bool built = t.assignBalanced(10, [&]() -> KComparable* {
                if (handed == given)
                    return nullptr;
                current.setObject(new TreeTestValue(ascending ? handed : 100 - handed));
                ++handed;
                return current.getObjectPointer();
            });
            EXPECT_FALSE(built);
            EXPECT_EQ(handed, given);
            EXPECT_FALSE(t.hasRoot());
            EXPECT_EQ(t.getCount(), 0);
            // The source's last entry is still held here, so it has to go before the living are
            // counted.
            current.releaseObject();
            EXPECT_EQ(TreeTestValue::alive, aliveBefore);
        }
    }
    KTree empty;
    // Zero entries is a complete build although the source has nothing to give, while a negative
    // count is refused. Both leave no root.
    EXPECT_TRUE(empty.assignBalanced(0, []() -> KComparable* { return nullptr; }));
    EXPECT_FALSE(empty.assignBalanced(-1, []() -> KComparable* { return nullptr; }));
    EXPECT_FALSE(empty.hasRoot());
}

#if !defined(__SANITIZE_ADDRESS__)
// A dead tree's nodes wait in the pool from the lowest address up, whatever
// order its shape gave them, so that the next large build is laid out
// forwards in memory.
TEST_F(TreeTest, ADeadTreeLeavesItsNodesForTheNextBuildInAscendingOrder)
{
    std::vector<int32_t> values(300);
    std::iota(values.begin(), values.end(), 0);
    std::shuffle(values.begin(), values.end(), std::mt19937(3));
    {
        KTree t;
        fill(t, values);
    }
    // All new nodes are kept until the comparison is done; a node released in between would return
    // its block to the pool and disturb the order.
    std::vector<KTreeNodePtr> again;
    for (size_t i = 0; i < values.size(); ++i)
        again.emplace_back(new KTreeNode());
    // The root's own block goes last, after its subtree, and comes first.
    for (size_t i = 2; i < again.size(); ++i)
        ASSERT_LT(again[i - 1].getObjectPointer(), again[i].getObjectPointer()) << "at " << i;
}
#endif

TEST_F(TreeTest, BalanceSpreadsTheBottomLeavesEvenly)
{
    struct Case {
        int32_t count;
        const char* shape;
    };
    // Ten entries fill three levels with 7 and leave 3 for the bottom: 1, 5 and 8, each below a
    // parent of its own (0, 6 and 9), while 3 has no children. Piling them up at one side would
    // give the same height but another shape.
    const Case cases[] = {
        { 10, "4(2(0(-,1),3),7(6(5,-),9(8,-)))" },
        { 7, "3(1(0,2),5(4,6))" },
        { 3, "1(0,2)" },
        { 1, "0" },
    };
    for (const Case& c : cases) {
        KTree t;
        std::vector<int32_t> ascending(c.count);
        std::iota(ascending.begin(), ascending.end(), 0);
        fill(t, ascending);
        t.balance();
        EXPECT_EQ(shapeOf(&t.getRoot()), c.shape) << c.count << " entries";
    }

    // Only count and height are fixed here, not which parent gets the eighth entry. That entry
    // turns one of the four nodes on the third level into a parent, so the leaves are the other
    // three and the entry itself.
    KTree eight;
    fill(eight, { 0, 1, 2, 3, 4, 5, 6, 7 });
    eight.balance();
    EXPECT_EQ(heightOf(&eight.getRoot()), 4);
    int32_t bottom = 0;
    for (KTreeNode* n : allNodes(&eight.getRoot()))
        bottom += (!n->getLeft() && !n->getRight()) ? 1 : 0;
    EXPECT_EQ(bottom, 4) << "one leaf on the bottom level, three on the level above";
}

TEST_F(TreeTest, ClearReleasesNodesAndKeepsEntriesHeldElsewhere)
{
    auto* kept = new TreeTestValue(2);
    KThingPtr holder(kept);
    {
        KTree t;
        fill(t, { 5, 1, 9 });
        t.insert(*kept);
        // Three entries from fill and the kept one.
        EXPECT_EQ(TreeTestValue::alive, aliveBefore + 4);
        t.clear();
        EXPECT_EQ(t.getCount(), 0);
        EXPECT_FALSE(t.hasRoot());
        EXPECT_EQ(TreeTestValue::alive, aliveBefore + 1);
        // The count every new object starts with plus holder; the tree's share is gone.
        EXPECT_EQ(kept->getReferenceCount(), 2);
        // A cleared tree must take entries again. This one dies with the tree at the end of the
        // block, so the living count below is back to the kept entry alone.
        fill(t, { 3 });
        EXPECT_EQ(t.getCount(), 1);
    }
    EXPECT_EQ(TreeTestValue::alive, aliveBefore + 1);
}

TEST_F(TreeTest, ANodeHeldOutsideKeepsItsSubtreeWhenTheTreeGoes)
{
    KTreeNodePtr held;
    {
        KTree t;
        // Makes 50 the root with 20 and 80 below it, 10 and 30 below 20, and 25 left of 30.
        // Holding the node of 20 therefore keeps four entries, while 50 and 80 go with the tree.
        fill(t, { 50, 20, 80, 10, 30, 25 });
        TreeTestValue key(20);
        ASSERT_TRUE(t.find(key, held));
    }
    EXPECT_EQ(inOrder(held.getObjectPointer()), (std::vector<int32_t> { 10, 20, 25, 30 }));
    EXPECT_EQ(TreeTestValue::alive, aliveBefore + 4);
    held.releaseObject();
}

// A chain as deep as the tree, as an ascending fill makes before balancing;
// built by hand because inserting that many in order takes quadratic time.
TEST_F(TreeTest, ChainsAsDeepAsTheCountDoNotExhaustTheStack)
{
    const int32_t depth = 1000000;
    // The raw pointer last stays valid after n goes out of scope, because the node is by then held
    // by the tree's root or by its parent's right slot.
    auto buildChain = [depth](KTree& t) {
        KTreeNode* last = nullptr;
        for (int32_t i = 0; i < depth; ++i) {
            KTreeNodePtr n(new KTreeNode());
            n->setData(*new TreeTestValue(i));
            if (last)
                last->setRight(n.getObjectPointer());
            else
                t.setRoot(*n);
            last = n.getObjectPointer();
        }
    };
    {
        // Leaving this block destroys the whole chain, where one nested call per node would go a
        // million deep. The second tree takes the same chain through balance.
        KTree t;
        buildChain(t);
        EXPECT_EQ(heightOf(&t.getRoot()), depth);
    }
    EXPECT_EQ(TreeTestValue::alive, aliveBefore);

    KTree t;
    buildChain(t);
    t.balance();
    // 2^19 is 524288 and 2^20 is 1048576, so a million entries need 20 levels.
    EXPECT_EQ(heightOf(&t.getRoot()), 20);
    const std::vector<int32_t> order = inOrder(&t.getRoot());
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(order.size(), static_cast<size_t>(depth));
}

TEST_F(TreeTest, NodeChildrenGrowOnDemandAndResetOnlyWhatExists)
{
    KTreeNodePtr parent(new KTreeNode());
    KTreeNodePtr child(new KTreeNode());
    EXPECT_EQ(parent->getChildren().getSize(), 0);
    parent->resetRight(); // no slot yet: nothing to release
    // The right child sits in the second slot, so the children grow from none to two at once and
    // the left slot comes along empty.
    parent->setRight(child.getObjectPointer());
    EXPECT_EQ(parent->getChildren().getSize(), 2);
    EXPECT_FALSE(parent->hasLeft());
    EXPECT_TRUE(parent->hasRight());
    // The starting count of 1, the pointer child, and the parent's slot.
    EXPECT_EQ(child->getReferenceCount(), 3);
    parent->setRight(nullptr);
    EXPECT_FALSE(parent->hasRight());
    EXPECT_EQ(child->getReferenceCount(), 2);
    EXPECT_EQ(parent->getChildren().getSize(), 2) << "the emptied slot stays";

    KComparablePtr entry;
    EXPECT_FALSE(parent->getData(entry));
    EXPECT_FALSE(parent->hasData());
}

TEST_F(TreeTest, AskingForAMissingEntryOrRootReportsError18)
{
    KTreeNode node;
    (void)node.getData();
    KTree empty;
    (void)empty.getRoot();
    // Both calls end in the same pointer getter, so a missing entry and a missing root give the
    // same code and text.
    const ErrorRecorder::Report missing { 18, "KThing& KThingPtr::getObject() const" };
    EXPECT_EQ(errors.reports(), (std::vector<ErrorRecorder::Report> { missing, missing }));
    errors.clear();
}

// Binary mode keeps the line ends as written, so the tests can compare them. A file that cannot be
// opened gives an empty string and shows up as a mismatch.
std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(TreeTest, DumpWritesTheShapeIntoATextFileAndNothingForAnEmptyTree)
{
    // The fixture does not register KString, which serves as entry and as file name here.
    registerOnce<KString>("KString", KComparable::getStaticClass());
    // mkdtemp replaces the six X characters in place, so the path must be a string that can be
    // written to.
    std::string dir = (std::filesystem::temp_directory_path() / "treedumpXXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);

    KTree empty;
    // dump adds .TXT to the name it is given.
    empty.dump(KString((dir + "/empty").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir + "/empty.TXT"));

    KTree one;
    one.insert(*new KString("only"));
    one.dump(KString((dir + "/one").c_str()));
    EXPECT_EQ(readWhole(dir + "/one.TXT"), "ROOT\r\n only\r\n No Left\r\n No Right\r\n");

    KTree three;
    three.insert(*new KString("m"));
    three.insert(*new KString("a"));
    three.insert(*new KString("z"));
    three.dump(KString((dir + "/three").c_str()));
    // A node comes before its left and then its right subtree, indented by one more space per
    // level. The missing-child lines stand at the node's own depth, and m has none because both
    // children exist.
    EXPECT_EQ(readWhole(dir + "/three.TXT"),
        "ROOT\r\n m\r\n"
        "  a\r\n  No Left\r\n  No Right\r\n"
        "  z\r\n  No Left\r\n  No Right\r\n");
    std::filesystem::remove_all(dir);
}

} // namespace
