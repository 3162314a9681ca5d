#include "core/KNamedBag.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KError.h"
#include "core/KFile.h"
#include "core/KStoredForm.h"

#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>

K_DEFINE_CLASS(KNamedBag)

namespace {

// What getNamedObject hands back after its report, so that a caller that
// goes on never touches address 0.
KThing& placeholderObject()
{
    static KThing thing;
    return thing;
}

// Below this many entries a walk over the names costs less than an index.
constexpr int32_t kIndexFrom = 16;

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view Key) const { return std::hash<std::string_view> {}(Key); }
};

} // namespace

// Where each name stands, kept beside the two bags. Every entry has a
// number that grows with its position; a removed entry leaves a hole, and
// a tree of counts (a Fenwick tree) turns numbers into positions and back.
// Each name's key leads to the first entry of that name, and entries of
// one name (a file may hold several) are chained in order.
class KNamedBag::Index {
public:
    explicit Index(const KNamedBag& Bag)
    {
        const int32_t n = Bag.names.getSize();
        slots.reserve(static_cast<size_t>(n));
        tree.reserve(static_cast<size_t>(n));
        byKey.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            append(Bag, i);
    }

    // The entry at Pos was just appended to both bags.
    void append(const KNamedBag& Bag, int32_t Pos)
    {
        const auto* name
            = Bag.names.hasObjectAt(Pos) ? dynamic_cast<const KString*>(&Bag.names[Pos]) : nullptr;
        if (name)
            appendNamed(Bag.keyOf(*name));
        else
            appendSlot(false);
    }

    // A new last entry whose name has Key.
    void appendNamed(std::string&& Key)
    {
        const int32_t seq = appendSlot(true);
        auto [it, added] = byKey.try_emplace(std::move(Key), Chain { seq, seq });
        if (!added) {
            slots[static_cast<size_t>(it->second.last)].next = seq;
            it->second.last = seq;
        }
    }

    // The first entry of Key at Start or after; -1 when there is none.
    int32_t find(std::string_view Key, int32_t Start) const
    {
        const auto it = byKey.find(Key);
        if (it == byKey.end())
            return -1;
        for (int32_t seq = it->second.first; seq >= 0; seq = slots[static_cast<size_t>(seq)].next) {
            const int32_t pos = positionOf(seq);
            if (pos >= Start)
                return pos;
        }
        return -1;
    }

    int32_t count(std::string_view Key) const
    {
        const auto it = byKey.find(Key);
        int32_t n = 0;
        if (it != byKey.end())
            for (int32_t seq = it->second.first; seq >= 0; seq = slots[static_cast<size_t>(seq)].next)
                ++n;
        return n;
    }

    // Before the entry at Pos leaves both bags.
    void remove(const KNamedBag& Bag, int32_t Pos)
    {
        const int32_t seq = seqAt(Pos);
        Slot& slot = slots[static_cast<size_t>(seq)];
        if (slot.named)
            unlink(keyAt(Bag, Pos), seq);
        slot.live = false;
        slot.named = false;
        addToTree(seq, -1);
        --live;
    }

    // Before the entries at A and B change places.
    void swap(const KNamedBag& Bag, int32_t A, int32_t B)
    {
        const int32_t seqA = seqAt(A);
        const int32_t seqB = seqAt(B);
        Slot& slotA = slots[static_cast<size_t>(seqA)];
        Slot& slotB = slots[static_cast<size_t>(seqB)];
        const std::string keyA = slotA.named ? keyAt(Bag, A) : std::string();
        const std::string keyB = slotB.named ? keyAt(Bag, B) : std::string();
        if (slotA.named == slotB.named && keyA == keyB)
            return;
        if (slotA.named)
            unlink(keyA, seqA);
        if (slotB.named)
            unlink(keyB, seqB);
        std::swap(slotA.named, slotB.named);
        if (slotB.named)
            link(keyA, seqB);
        if (slotA.named)
            link(keyB, seqA);
    }

    // Name, the entry at Pos, changed its key from Old.
    void rekey(const std::string& Old, const std::string& New, int32_t Pos)
    {
        const int32_t seq = seqAt(Pos);
        unlink(Old, seq);
        link(New, seq);
    }

    // Holes cost a step of the tree each: past half, starting again costs less.
    bool wantsRebuild() const
    {
        const auto holes = static_cast<int32_t>(slots.size()) - live;
        return holes > 64 && holes > live;
    }

private:
    struct Slot {
        // The next entry of the same name, or -1.
        int32_t next;
        bool named;
        bool live;
    };
    struct Chain {
        int32_t first;
        int32_t last;
    };

    int32_t appendSlot(bool Named)
    {
        const auto seq = static_cast<int32_t>(slots.size());
        slots.push_back(Slot { -1, Named, true });
        growTree();
        ++live;
        return seq;
    }

    std::string keyAt(const KNamedBag& Bag, int32_t Pos) const
    {
        return Bag.keyOf(static_cast<const KString&>(Bag.names[Pos]));
    }

    void unlink(std::string_view Key, int32_t Seq)
    {
        const auto it = byKey.find(Key);
        if (it == byKey.end())
            return;
        Chain& chain = it->second;
        int32_t before = -1;
        for (int32_t seq = chain.first; seq >= 0 && seq != Seq; seq = slots[static_cast<size_t>(seq)].next)
            before = seq;
        const int32_t after = slots[static_cast<size_t>(Seq)].next;
        slots[static_cast<size_t>(Seq)].next = -1;
        if (before < 0)
            chain.first = after;
        else
            slots[static_cast<size_t>(before)].next = after;
        if (chain.last == Seq)
            chain.last = before;
        if (chain.first < 0)
            byKey.erase(it);
    }

    // Into the chain of Key, in order of the entries.
    void link(const std::string& Key, int32_t Seq)
    {
        auto [it, added] = byKey.try_emplace(Key, Chain { Seq, Seq });
        if (added)
            return;
        Chain& chain = it->second;
        int32_t before = -1;
        int32_t seq = chain.first;
        for (; seq >= 0 && seq < Seq; seq = slots[static_cast<size_t>(seq)].next)
            before = seq;
        slots[static_cast<size_t>(Seq)].next = seq;
        if (before < 0)
            chain.first = Seq;
        else
            slots[static_cast<size_t>(before)].next = Seq;
        if (seq < 0)
            chain.last = Seq;
    }

    // tree[i - 1] counts the live entries numbered from i - (i & -i) to i - 1.
    void growTree()
    {
        const auto i = static_cast<int32_t>(tree.size()) + 1;
        int32_t sum = 1;
        for (int32_t j = i - 1; j > i - (i & -i); j -= j & -j)
            sum += tree[static_cast<size_t>(j - 1)];
        tree.push_back(sum);
    }

    void addToTree(int32_t Seq, int32_t Delta)
    {
        for (auto i = static_cast<size_t>(Seq) + 1; i <= tree.size(); i += i & (~i + 1))
            tree[i - 1] += Delta;
    }

    int32_t positionOf(int32_t Seq) const
    {
        if (live == static_cast<int32_t>(slots.size()))
            return Seq;
        int32_t pos = 0;
        for (int32_t i = Seq; i > 0; i -= i & -i)
            pos += tree[static_cast<size_t>(i - 1)];
        return pos;
    }

    int32_t seqAt(int32_t Pos) const
    {
        if (live == static_cast<int32_t>(slots.size()))
            return Pos;
        const auto n = static_cast<int32_t>(tree.size());
        int32_t seq = 0;
        int32_t rest = Pos + 1;
        int32_t step = 1;
        while (step * 2 <= n)
            step *= 2;
        for (; step > 0; step /= 2) {
            if (seq + step <= n && tree[static_cast<size_t>(seq + step - 1)] < rest) {
                seq += step;
                rest -= tree[static_cast<size_t>(seq - 1)];
            }
        }
        return seq;
    }

    std::vector<Slot> slots;
    std::vector<int32_t> tree;
    int32_t live = 0;
    std::unordered_map<std::string, Chain, KeyHash, std::equal_to<>> byKey;
};

KNamedBag::KNamedBag() = default;

KNamedBag::KNamedBag(const KNamedBag& Other)
    : KThing(Other)
    , names(Other.names)
    , objects(Other.objects)
    , caseSensitive(Other.caseSensitive)
    , heldNames(Other.heldNames)
{
    if (Other.index)
        index = std::make_unique<Index>(*Other.index);
}

KNamedBag& KNamedBag::operator=(const KNamedBag& Other)
{
    if (this == &Other)
        return *this;
    names = Other.names;
    objects = Other.objects;
    caseSensitive = Other.caseSensitive;
    heldNames = Other.heldNames;
    index = Other.index ? std::make_unique<Index>(*Other.index) : nullptr;
    return *this;
}

KNamedBag::~KNamedBag() = default;

void KNamedBag::setCaseSensitive(bool B)
{
    if (B == caseSensitive)
        return;
    caseSensitive = B;
    dropIndex();
}

void KNamedBag::dropIndex() { index.reset(); }

std::string KNamedBag::keyOf(const KString& Name) const
{
    return caseSensitive ? Name.getBytes() : Name.getUpperCase().getBytes();
}

KNamedBag::Index* KNamedBag::currentIndex() const
{
    if (!index) {
        if (names.getSize() < kIndexFrom)
            return nullptr;
        index = std::make_unique<Index>(*this);
        for (HeldName& held : heldNames)
            held.text = held.name->getBytes();
        return index.get();
    }
    // A held name renamed since the last look moves to its new key.
    for (HeldName& held : heldNames) {
        const std::string_view now(
            held.name->getText() ? held.name->getText() : "", static_cast<size_t>(held.name->getLength()));
        if (now == held.text)
            continue;
        KString old;
        old.setText(held.text.data(), static_cast<int32_t>(held.text.size()));
        const std::string oldKey = keyOf(old);
        const std::string newKey = keyOf(*held.name);
        for (int32_t pos = findKey(oldKey, old, 0); pos >= 0; pos = findKey(oldKey, old, pos + 1))
            if (&names[pos] == held.name) {
                index->rekey(oldKey, newKey, pos);
                break;
            }
        held.text = now;
    }
    return index.get();
}

bool KNamedBag::nameMatches(int32_t Pos, const KString& Sought) const
{
    // A slot left empty by lenient reading names nothing.
    if (!names.hasObjectAt(Pos))
        return false;
    const auto* stored = dynamic_cast<const KString*>(&names[Pos]);
    if (!stored)
        return false;
    if (caseSensitive)
        return *stored == Sought;
    return stored->getUpperCase() == Sought.getUpperCase();
}

// Key is Name's key; the index, when there is one, is current.
int32_t KNamedBag::findKey(const std::string& Key, const KString& Name, int32_t Start) const
{
    if (Start < 0)
        Start = 0;
    if (index)
        return index->find(Key, Start);
    for (int32_t i = Start; i < names.getSize(); ++i)
        if (nameMatches(i, Name))
            return i;
    return -1;
}

bool KNamedBag::findName(const KString& Name, int32_t Start, int32_t* Pos) const
{
    currentIndex();
    const int32_t pos = findKey(index ? keyOf(Name) : std::string(), Name, Start);
    if (pos < 0)
        return false;
    if (Pos)
        *Pos = pos;
    return true;
}

void KNamedBag::putNamedObject(const KString& Name, KThing& Obj, bool Replace)
{
    // Name may be the very string of the entry that Replace removes.
    KStringPtr keep;
    if (Name.isOnHeap())
        keep.setObject(const_cast<KString&>(Name));
    currentIndex();
    std::string key = index ? keyOf(Name) : std::string();
    int32_t pos = findKey(key, Name, 0);
    if (Replace && pos >= 0) {
        removeAt(pos);
        pos = findKey(key, Name, pos);
    }
    if (pos >= 0)
        return;
    // The object goes first: when the bag refuses it, no name is left
    // without its object.
    const int32_t before = objects.getSize();
    objects.append(Obj);
    if (objects.getSize() == before)
        return;
    if (Name.isOnHeap()) {
        names.append(const_cast<KString&>(Name));
        heldNames.push_back(HeldName { &Name, Name.getBytes() });
    } else {
        names.append(*new KString(Name));
    }
    if (index)
        index->appendNamed(std::move(key));
    else
        currentIndex();
}

KThing& KNamedBag::getNamedObject(const KString& Name) const
{
    int32_t pos = 0;
    if (!hasName(Name, &pos) || !objects.hasObjectAt(pos)) {
        reportError(18, "const KThing& KNamedBag::getNamedObject(const KString& S) const");
        return placeholderObject();
    }
    return objects[pos];
}

void KNamedBag::forgetHeldName(int32_t Pos)
{
    if (heldNames.empty() || !names.hasObjectAt(Pos))
        return;
    const KThing* name = &names[Pos];
    for (auto it = heldNames.begin(); it != heldNames.end(); ++it)
        if (it->name == name) {
            heldNames.erase(it);
            return;
        }
}

void KNamedBag::removeAt(int32_t Pos)
{
    if (Pos < 0 || Pos >= names.getSize()) {
        reportError(7, "KBag::removeAt(long Pos)");
        return;
    }
    if (currentIndex())
        index->remove(*this, Pos);
    forgetHeldName(Pos);
    names.removeAt(Pos);
    objects.removeAt(Pos);
    if (index && (index->wantsRebuild() || names.getSize() < kIndexFrom / 2))
        dropIndex();
}

void KNamedBag::removeNamedObject(const KString& Name)
{
    int32_t pos = 0;
    if (hasName(Name, &pos))
        removeAt(pos);
}

void KNamedBag::removeAll()
{
    dropIndex();
    heldNames.clear();
    names.removeAll();
    objects.removeAll();
}

void KNamedBag::swap(int32_t From, int32_t To)
{
    // Checked against the entries, not the spare capacity behind them.
    if (From < 0 || From >= getSize() || To < 0 || To >= getSize()) {
        reportError(7, "KArray::swap(long From, long To)");
        return;
    }
    if (currentIndex())
        index->swap(*this, From, To);
    names.swap(From, To);
    objects.swap(From, To);
}

bool KNamedBag::hasObject(const KThing& Obj, int32_t* Pos) const
{
    for (int32_t i = 0; i < objects.getSize(); ++i) {
        if (objects.hasObjectAt(i) && &objects[i] == &Obj) {
            if (Pos)
                *Pos = i;
            return true;
        }
    }
    return false;
}

void KNamedBag::removeObject(const KThing& Obj)
{
    int32_t pos = 0;
    if (hasObject(Obj, &pos))
        removeAt(pos);
}

int32_t KNamedBag::countName(const KString& Name) const
{
    if (currentIndex())
        return index->count(keyOf(Name));
    int32_t n = 0;
    for (int32_t i = 0; i < names.getSize(); ++i) {
        if (nameMatches(i, Name))
            ++n;
    }
    return n;
}

// Section 1: the names bag's block, then the object bag's block.
void KNamedBag::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KNamedBag::getStaticClass());
    writer.newSection(1);
    names.writeToFile(F, 1);
    objects.writeToFile(F, 1);
    writer.end();
}

void KNamedBag::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0;
    int32_t sections = 0;
    int32_t tag = -1;
    reader.begin(F, KNamedBag::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        // Every entry is new: names read are the bag's own.
        dropIndex();
        heldNames.clear();
        KStoredForm::readKeyedBags(F, names, KStoredForm::objects(KString::getStaticClass()), objects);
    }
    reader.end();
}
