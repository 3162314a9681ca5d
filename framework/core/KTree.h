#pragma once

#include "core/KArray.h"
#include "core/KClass.h"
#include "core/KComparable.h"
#include "core/KThingPtr.h"

#include <cstdint>
#include <functional>
#include <vector>

class KString;
// One node of a KTree: a counted reference to its entry and an object array
// of children, position 0 the left child and position 1 the right one. The
// array grows on demand, so a missing slot and an empty slot both mean "no
// child on that side".
class KTreeNode : public KThing {
    K_DECLARE_CLASS(KTreeNode)
public:
    KTreeNode();
    // Nothing of the other node is copied.
    KTreeNode(const KTreeNode&);
    // Releases a whole subtree without recursing down it, so that a chain as
    // deep as the tree's count cannot exhaust the stack.
    ~KTreeNode() override;

    KComparable& getData() const;
    bool hasData() const { return data.getObjectPointer() != nullptr; }
    bool getData(KComparablePtr& P) const;
    virtual void setData(KComparable& Data);
    virtual void resetData();

    // Plain pointers that the node keeps owning; null when there is none.
    KTreeNode* getLeft() const;
    KTreeNode* getRight() const;
    bool hasLeft() const { return children.hasObjectAt(0); }
    bool hasRight() const { return children.hasObjectAt(1); }
    // A null node removes the child on that side.
    void setLeft(KTreeNode* Node);
    void setRight(KTreeNode* Node);
    void resetLeft();
    void resetRight();
    void setChild(KTreeNode& Node, int32_t Pos);

    KArray& getChildren() { return children; }
    const KArray& getChildren() const { return children; }

private:
    KComparablePtr data;
    KArray children;
};

K_DECLARE_PTR(KTreeNode, KThingPtr);

// An ordered binary search tree of KComparable entries, ordered by the
// entries' own operators; equal entries are allowed and a later one goes to
// the left of an earlier one. It never balances itself: owners insert in
// bulk and call balance() once.
class KTree : public KThing {
    K_DECLARE_CLASS(KTree)
public:
    KTree();
    // An empty tree: nothing of the other is copied.
    KTree(const KTree&);
    ~KTree() override;

    virtual void setRoot(KTreeNode& Node);
    virtual void resetRoot();

    // The entry is shared, not copied.
    void insert(KComparable& Entry);
    // R refers to the first node on the path from the root whose entry
    // equals Key; it is left empty when there is none.
    bool find(const KComparable& Key, KTreeNodePtr& R) const;
    // The node at Pos of the ascending order, owned by the tree; null when
    // Pos is outside 0 .. getCount() - 1.
    KTreeNode* getNodeAt(int32_t Pos) const;
    // Every node in ascending order, in one walk; owned by the tree.
    std::vector<KTreeNode*> getNodesInOrder() const;
    int32_t getCount() const { return count; }
    // Rebuilds to minimal height, keeping the order, every node and entry.
    void balance();
    // Replaces the tree by one of minimal height holding the entries in the
    // order inserting them one after another would give, in n log n at
    // worst (n for entries already ascending). The entries are shared.
    void assignBalanced(const std::vector<KComparable*>& Entries);
    // The same from Count entries that Next hands out one at a time (it
    // keeps each alive until the next call; the tree shares it). While they
    // come strictly ascending each goes into its node as it arrives, so a
    // large store is built in one pass over memory; entries out of order
    // are sorted as assignBalanced does. A null from Next stops the build:
    // the tree is left empty and false returned.
    bool assignBalanced(int32_t Count, const std::function<KComparable*()>& Next);
    void clear();

    // Error 18 for an empty tree; callers test hasRoot first.
    KTreeNode& getRoot() const;
    bool hasRoot() const { return root.getObjectPointer() != nullptr; }
    bool getRoot(KTreeNodePtr& P) const;

    // Writes the tree's shape to the text file FileName.TXT; nothing for an
    // empty tree.
    void dump(const KString& FileName);

private:
    KTreeNodePtr root;
    int32_t count = 0;
    int32_t dumpDepth = 0;
};

K_DECLARE_PTR(KTree, KThingPtr);
