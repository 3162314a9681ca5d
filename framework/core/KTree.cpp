#include "core/KTree.h"

#include "core/KError.h"
#include "core/KFile.h"
#include "core/KPath.h"
#include "core/KString.h"

#include <algorithm>
#include <functional>
#include <vector>

K_DEFINE_CLASS(KTreeNode)
K_DEFINE_CLASS(KTree)

namespace {

// What getData hands back after reporting a node without an entry, so that
// a caller that goes on never touches address 0.
KComparable& placeholderEntry()
{
    static KComparable entry;
    return entry;
}

KTreeNode& placeholderNode()
{
    static KTreeNode node;
    return node;
}

KTreeNode* childAt(const KArray& Children, int32_t Pos)
{
    if (!Children.hasObjectAt(Pos))
        return nullptr;
    return dynamic_cast<KTreeNode*>(&Children[Pos]);
}

// Every node of the subtree, each once, node before its left subtree before
// its right subtree; iterative, as the subtree may be a chain of any depth.
std::vector<KTreeNode*> preorder(KTreeNode* Top)
{
    std::vector<KTreeNode*> out;
    std::vector<KTreeNode*> stack;
    if (Top)
        stack.push_back(Top);
    while (!stack.empty()) {
        KTreeNode* n = stack.back();
        stack.pop_back();
        out.push_back(n);
        if (KTreeNode* r = n->getRight())
            stack.push_back(r);
        if (KTreeNode* l = n->getLeft())
            stack.push_back(l);
    }
    return out;
}

// One compression pass of the vine-to-tree rebuild: R left rotations along
// the right spine starting below Scanner.
void compress(KTreeNode* Scanner, int32_t R)
{
    for (int32_t i = 0; i < R; ++i) {
        KTreeNode* y = Scanner->getRight();
        Scanner->setRight(y->getRight());
        Scanner = Scanner->getRight();
        y->setRight(Scanner->getLeft());
        Scanner->setLeft(y);
    }
}

// The middle entry of [First, Last) at the top, each half below it.
KTreeNode* buildBalanced(KComparable* const* First, KComparable* const* Last, KTreeNodePtr& Holder)
{
    if (First == Last)
        return nullptr;
    KComparable* const* middle = First + (Last - First) / 2;
    // Made in ascending order, the nodes lie in memory as their entries do.
    KTreeNodePtr left, right;
    KTreeNode* lower = buildBalanced(First, middle, left);
    Holder.setObject(new KTreeNode());
    KTreeNode* node = Holder.getObjectPointer();
    node->setData(**middle);
    KTreeNode* upper = buildBalanced(middle + 1, Last, right);
    // The right side first: its slot sizes the children once.
    node->setRight(upper);
    node->setLeft(lower);
    return node;
}

// Builds the tree of minimal height over the next N entries of Next, with
// the shape buildBalanced gives: the left half first, then the middle entry,
// then the right half. A node is linked to its children right after they
// are made, while they are still in the cache.
struct StreamedBuild {
    const std::function<KComparable*()>& next;
    KComparable* previous = nullptr;
    bool ascending = true;
    bool stopped = false;

    KTreeNode* build(int64_t N, KTreeNodePtr& Holder)
    {
        if (N == 0 || stopped)
            return nullptr;
        KTreeNodePtr left, right;
        KTreeNode* lower = build(N / 2, left);
        if (stopped)
            return nullptr;
        KComparable* entry = next();
        if (!entry) {
            stopped = true;
            return nullptr;
        }
        // The previous entry is alive: a node on the way up holds it.
        if (previous && !(*previous < *entry))
            ascending = false;
        previous = entry;
        Holder.setObject(new KTreeNode());
        KTreeNode* node = Holder.getObjectPointer();
        node->setData(*entry);
        KTreeNode* upper = build(N - N / 2 - 1, right);
        if (stopped)
            return nullptr;
        node->setRight(upper);
        node->setLeft(lower);
        return node;
    }
};

} // namespace

// ---- KTreeNode ----

KTreeNode::KTreeNode() = default;

KTreeNode::KTreeNode(const KTreeNode& Other)
    : KThing(Other)
{
}

KTreeNode::~KTreeNode()
{
    // A child that dies with us first hands its own children to the list,
    // so each destructor below finds an empty array and nothing recurses.
    // A child that someone else still holds keeps its subtree.
    std::vector<KTreeNode*> pending;
    std::vector<KTreeNode*> dying;
    auto detachChildren = [&pending](KArray& Children) {
        for (int32_t i = 0; i < Children.getSize(); ++i) {
            KTreeNode* c = childAt(Children, i);
            if (!c)
                continue;
            c->incReferenceCount();
            Children.resetAt(i);
            pending.push_back(c);
        }
    };
    detachChildren(children);
    while (!pending.empty()) {
        KTreeNode* n = pending.back();
        pending.pop_back();
        if (n->getReferenceCount() == 2) {
            detachChildren(n->children);
            dying.push_back(n);
        } else {
            n->decReferenceCount();
        }
    }
    // Released from the highest address down: the pool's lists hand the
    // blocks of the nodes, and of the entries made beside them, back in
    // ascending order, so the next large build walks memory forwards
    // instead of jumping about it.
    std::sort(dying.begin(), dying.end(), std::greater<KTreeNode*>());
    for (KTreeNode* n : dying)
        n->decReferenceCount();
}

KComparable& KTreeNode::getData() const
{
    if (!hasData()) {
        reportError(18, "KThing& KThingPtr::getObject() const");
        return placeholderEntry();
    }
    return data.getObject();
}

bool KTreeNode::getData(KComparablePtr& P) const
{
    P.releaseObject();
    if (hasData())
        P.setObject(data);
    return hasData();
}

void KTreeNode::setData(KComparable& Data) { data.setObject(Data); }

void KTreeNode::resetData() { data.releaseObject(); }

KTreeNode* KTreeNode::getLeft() const { return childAt(children, 0); }

KTreeNode* KTreeNode::getRight() const { return childAt(children, 1); }

void KTreeNode::setLeft(KTreeNode* Node)
{
    if (Node)
        setChild(*Node, 0);
    else
        resetLeft();
}

void KTreeNode::setRight(KTreeNode* Node)
{
    if (Node)
        setChild(*Node, 1);
    else
        resetRight();
}

// A side that never had a slot has no child to release.
void KTreeNode::resetLeft()
{
    if (children.getSize() > 0)
        children.resetAt(0);
}

void KTreeNode::resetRight()
{
    if (children.getSize() > 1)
        children.resetAt(1);
}

void KTreeNode::setChild(KTreeNode& Node, int32_t Pos)
{
    if (Pos >= 0 && children.getSize() <= Pos)
        children.setSize(Pos + 1);
    children.putAt(Node, Pos);
}

// ---- KTree ----

KTree::KTree() = default;

KTree::KTree(const KTree& Other)
    : KThing(Other)
{
}

KTree::~KTree() { clear(); }

void KTree::setRoot(KTreeNode& Node) { root.setObject(Node); }

void KTree::resetRoot() { root.releaseObject(); }

void KTree::assignBalanced(const std::vector<KComparable*>& Entries)
{
    clear();
    std::vector<KComparable*> ordered(Entries);
    const auto before = [](const KComparable* a, const KComparable* b) { return *a < *b; };
    // Strictly ascending, as a store writes them, takes one comparison each.
    const bool ascending
        = std::adjacent_find(ordered.begin(), ordered.end(),
              [&before](const KComparable* a, const KComparable* b) { return !before(a, b); })
        == ordered.end();
    if (!ascending) {
        std::stable_sort(ordered.begin(), ordered.end(), before);
        // A later equal entry goes to the left of an earlier one.
        for (auto run = ordered.begin(); run != ordered.end();) {
            auto next = run + 1;
            while (next != ordered.end() && !before(*run, *next))
                ++next;
            std::reverse(run, next);
            run = next;
        }
    }
    KTreeNodePtr top;
    if (KTreeNode* node = buildBalanced(ordered.data(), ordered.data() + ordered.size(), top))
        setRoot(*node);
    count = static_cast<int32_t>(ordered.size());
}

bool KTree::assignBalanced(int32_t Count, const std::function<KComparable*()>& Next)
{
    clear();
    if (Count <= 0)
        return Count == 0;
    StreamedBuild streamed { Next };
    KTreeNodePtr top;
    KTreeNode* node = streamed.build(Count, top);
    if (streamed.stopped || !node)
        return false;
    setRoot(*node);
    count = Count;
    if (streamed.ascending)
        return true;
    // Out of order (only a file made elsewhere is): the nodes hold the
    // entries in the order they came, which the sorting build is given.
    std::vector<KComparablePtr> held;
    std::vector<KComparable*> arrived;
    held.reserve(static_cast<size_t>(Count));
    arrived.reserve(static_cast<size_t>(Count));
    std::vector<KTreeNode*> stack;
    for (KTreeNode* n = node; n || !stack.empty();) {
        while (n) {
            stack.push_back(n);
            n = n->getLeft();
        }
        n = stack.back();
        stack.pop_back();
        held.emplace_back(n->getData());
        arrived.push_back(&n->getData());
        n = n->getRight();
    }
    top.releaseObject();
    assignBalanced(arrived);
    return true;
}

void KTree::clear()
{
    resetRoot();
    count = 0;
}

KTreeNode& KTree::getRoot() const
{
    if (!hasRoot()) {
        reportError(18, "KThing& KThingPtr::getObject() const");
        return placeholderNode();
    }
    return root.getObject();
}

bool KTree::getRoot(KTreeNodePtr& P) const
{
    P.releaseObject();
    if (hasRoot())
        P.setObject(root);
    return hasRoot();
}

void KTree::insert(KComparable& Entry)
{
    // The holder keeps the new node alive until a link counts it.
    KTreeNodePtr fresh(new KTreeNode());
    if (!hasRoot()) {
        setRoot(*fresh);
        fresh->setData(Entry);
    } else {
        KTreeNode* n = root.getObjectPointer();
        for (;;) {
            // A node without an entry (only a caller's own setRoot makes one)
            // is passed on the right, without a comparison.
            const int32_t side = (n->hasData() && Entry <= n->getData()) ? 0 : 1;
            KTreeNode* next = side == 0 ? n->getLeft() : n->getRight();
            if (!next) {
                fresh->setData(Entry);
                n->setChild(*fresh, side);
                break;
            }
            n = next;
        }
    }
    ++count;
}

bool KTree::find(const KComparable& Key, KTreeNodePtr& R) const
{
    R.releaseObject();
    KTreeNode* n = root.getObjectPointer();
    while (n) {
        if (!n->hasData()) {
            n = n->getRight();
            continue;
        }
        const KComparable& entry = n->getData();
        if (Key == entry) {
            R.setObject(n);
            return true;
        }
        n = (Key <= entry) ? n->getLeft() : n->getRight();
    }
    return false;
}

KTreeNode* KTree::getNodeAt(int32_t Pos) const
{
    if (Pos < 0 || Pos >= count || !hasRoot())
        return nullptr;
    std::vector<KTreeNode*> stack;
    KTreeNode* n = root.getObjectPointer();
    int32_t left = Pos;
    while (n || !stack.empty()) {
        while (n) {
            stack.push_back(n);
            n = n->getLeft();
        }
        n = stack.back();
        stack.pop_back();
        if (left == 0)
            return n;
        --left;
        n = n->getRight();
    }
    return nullptr;
}

std::vector<KTreeNode*> KTree::getNodesInOrder() const
{
    std::vector<KTreeNode*> out;
    out.reserve(static_cast<size_t>(std::max(count, 0)));
    std::vector<KTreeNode*> stack;
    for (KTreeNode* n = root.getObjectPointer(); n || !stack.empty();) {
        while (n) {
            stack.push_back(n);
            n = n->getLeft();
        }
        n = stack.back();
        stack.pop_back();
        out.push_back(n);
        n = n->getRight();
    }
    return out;
}

void KTree::balance()
{
    if (!hasRoot())
        return;

    // An extra reference on every node, so that none dies while its links
    // move; the set of nodes is the same afterwards, so it is kept here.
    const std::vector<KTreeNode*> nodes = preorder(root.getObjectPointer());
    for (KTreeNode* n : nodes)
        n->incReferenceCount();

    KTreeNodePtr pseudo(new KTreeNode());
    pseudo->setRight(root.getObjectPointer());

    // Tree to vine: every node on a chain of right children, ascending.
    KTreeNode* tail = pseudo.getObjectPointer();
    KTreeNode* rest = tail->getRight();
    int64_t size = 0;
    while (rest) {
        if (!rest->hasLeft()) {
            tail = rest;
            rest = rest->getRight();
            ++size;
        } else {
            KTreeNode* t = rest->getLeft();
            rest->setLeft(t->getRight());
            t->setRight(rest);
            rest = t;
            tail->setRight(t);
        }
    }

    // Vine to tree: first the leaves of the bottom level, spread evenly.
    int64_t full = 1;
    while (full * 2 <= size + 1)
        full *= 2;
    const int64_t leaves = size + 1 - full;
    if (leaves > 0) {
        const int64_t gaps = full - leaves;
        int64_t k = 1;
        int64_t skipAt = full / gaps;
        KTreeNode* scanner = pseudo.getObjectPointer();
        for (int64_t i = 1; i < full; ++i) {
            if (i == skipAt) {
                scanner = scanner->getRight();
                ++k;
                skipAt = (k * full) / gaps;
            } else {
                KTreeNode* y = scanner->getRight();
                scanner->setRight(y->getRight());
                scanner = scanner->getRight();
                scanner->setLeft(y);
                y->resetRight();
            }
        }
    }
    size -= leaves;
    while (size > 1) {
        compress(pseudo.getObjectPointer(), static_cast<int32_t>(size / 2));
        size /= 2;
    }

    setRoot(*pseudo->getRight());
    pseudo.releaseObject();

    for (KTreeNode* n : nodes)
        n->decReferenceCount();
}

void KTree::dump(const KString& FileName)
{
    dumpDepth = 0;
    if (!hasRoot())
        return;
    // The name may carry this machine's folders; the extension is always TXT.
    KPath path;
    path.setFromNativeString(FileName);
    path.setExtension(KString("TXT"));
    KFile file(path);
    file.create();
    file.open();
    file.writeLine(KString("ROOT"));

    // Node before its left subtree before its right subtree, each at its
    // depth; iterative for the same reason as the destructor.
    std::vector<std::pair<KTreeNode*, int32_t>> stack;
    stack.push_back({ root.getObjectPointer(), 1 });
    while (!stack.empty()) {
        auto [n, depth] = stack.back();
        stack.pop_back();
        dumpDepth = depth;
        file.writeSpaces(dumpDepth);
        if (n->hasData()) {
            const auto* text = dynamic_cast<const KString*>(&n->getData());
            file.writeLine(text ? *text : KString());
            if (!n->hasLeft()) {
                file.writeSpaces(dumpDepth);
                file.writeLine(KString("No Left"));
            }
            if (!n->hasRight()) {
                file.writeSpaces(dumpDepth);
                file.writeLine(KString("No Right"));
            }
        } else {
            file.writeLine(KString("No Data"));
        }
        if (KTreeNode* r = n->getRight())
            stack.push_back({ r, depth + 1 });
        if (KTreeNode* l = n->getLeft())
            stack.push_back({ l, depth + 1 });
    }
    dumpDepth = 0;
    file.close();
}
