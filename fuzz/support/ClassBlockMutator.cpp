/*
 * Finds stored class blocks in a raw input and damages one field of one of them in place. mutate
 * first learns the readable class IDs, then half the time scans the input into a flat list of
 * blocks, linked to their parents by index, and hands it to one randomly chosen change. The blocks
 * hold offsets into the caller's buffer, so they hold good only until that change is made, and
 * each call parses afresh. Where no block is found the input is searched for old-version records
 * instead. A change that finds nothing to work on gives way to libFuzzer's own mutation.
 */
#include "ClassBlockMutator.h"

#include "app/legacy/ZClass.h"
#include "core/KClass.h"

#include <climits>
#include <cstring>

extern "C" size_t LLVMFuzzerMutate(uint8_t* Data, size_t Size, size_t MaxSize);

namespace {

constexpr size_t kBlockHeader = 16;
constexpr size_t kSectionHeader = 8;
// Enough for every seed; a larger input is mutated by what was found.
constexpr size_t kMostBlocks = 4096;

int32_t longAt(const uint8_t* In)
{
    // Stored longs have the high byte first: 00 00 01 02 reads as 258. The bytes are widened to
    // unsigned before the shift, so a high byte of 0x80 or more never shifts into a sign bit.
    return static_cast<int32_t>((uint32_t(In[0]) << 24) | (uint32_t(In[1]) << 16) | (uint32_t(In[2]) << 8) | uint32_t(In[3]));
}

void putLong(uint8_t* Out, int32_t Value)
{
    const auto v = static_cast<uint32_t>(Value);
    Out[0] = uint8_t(v >> 24);
    Out[1] = uint8_t(v >> 16);
    Out[2] = uint8_t(v >> 8);
    Out[3] = uint8_t(v);
}

}

ClassBlockMutator::ClassBlockMutator() = default;

void ClassBlockMutator::learnClasses()
{
    // The set answers whether an ID is known and the list allows a random pick. An ID found in
    // both registries goes into the list once, so it is not picked more often than the others.
    learned = true;
    for (KClass* c = KClass::getFirstClass(); c; c = c->getNext())
        if (known.insert(c->getID()).second)
            ids.push_back(c->getID());
    for (ZClass* c = ZClass::getFirstClass(); c; c = c->getNext())
        if (known.insert(c->getClassID()).second)
            ids.push_back(c->getClassID());
    arrayID = KClass::classIDOfName("KArray");
    bagID = KClass::classIDOfName("KBag");
    oldArrayID = ZClass::classIDOfName("ZArray");
    oldBagID = ZClass::classIDOfName("ZBag");
}

bool ClassBlockMutator::isBlockAt(size_t At, size_t End) const
{
    // The header must fit before its fields are read, so the size test has to stand before longAt.
    if (At + kBlockHeader > End || !known.count(longAt(data + At)))
        return false;
    const int32_t length = longAt(data + At + 8);
    const int32_t count = longAt(data + At + 12);
    // The length counts the bytes after the 16-byte header. Each section takes at least 8 of them,
    // so a length of 20 allows at most 2 sections. Dividing the length keeps a huge count from
    // overflowing, as multiplying the count could.
    return length >= 0 && count >= 0 && count <= length / int32_t(kSectionHeader)
        && At + kBlockHeader + size_t(length) <= End;
}

// Expects isBlockAt to have accepted the offset. Returns the block's index in the list, which scan
// needs to link it to its parent and to step past it.
int ClassBlockMutator::parseBlock(size_t At, int Parent, int ParentSection)
{
    Block b;
    b.start = At;
    b.end = At + kBlockHeader + size_t(longAt(data + At + 8));
    b.parent = Parent;
    b.parentSection = ParentSection;
    b.classID = longAt(data + At);
    size_t at = At + kBlockHeader;
    for (int32_t i = 0; i < longAt(data + At + 12) && at + kSectionHeader <= b.end; ++i) {
        // A section's length includes its own 8-byte header, so less than 8 would put its end
        // before its begin. A bad section ends the list, but the block stays with the sections
        // found so far.
        const int32_t length = longAt(data + at + 4);
        if (length < int32_t(kSectionHeader) || at + size_t(length) > b.end)
            break;
        b.sections.push_back(Section { at, at + kSectionHeader, at + size_t(length), {} });
        at += size_t(length);
    }
    // The block is stored before its sections are scanned, because the children need its index as
    // their parent. The scan grows the vector and may move the blocks, so they are reached by
    // index and not by a kept reference.
    const int index = int(blocks.size());
    blocks.push_back(std::move(b));
    for (size_t s = 0; s < blocks[size_t(index)].sections.size(); ++s)
        scan(blocks[size_t(index)].sections[s].begin, blocks[size_t(index)].sections[s].end, index, int(s));
    return index;
}

void ClassBlockMutator::scan(size_t From, size_t To, int Parent, int ParentSection)
{
    // Moves on one byte at a time until a block is recognised, then jumps to its end. Blocks
    // nested in it are found by parseBlock through its sections, so none is listed twice.
    for (size_t at = From; at + kBlockHeader <= To && blocks.size() < kMostBlocks;) {
        if (!isBlockAt(at, To)) {
            ++at;
            continue;
        }
        const int child = parseBlock(at, Parent, ParentSection);
        if (Parent >= 0)
            blocks[size_t(Parent)].sections[size_t(ParentSection)].children.push_back(child);
        at = blocks[size_t(child)].end;
    }
}

void ClassBlockMutator::parse(const uint8_t*, size_t Size)
{
    blocks.clear();
    scan(0, Size, -1, -1);
}

bool ClassBlockMutator::isSlot(const Block& B) const
{
    // The start is compared with 4 first, as the read of the preceding ID would otherwise begin
    // before the buffer.
    if (B.parent < 0 || B.start < 4 || longAt(data + B.start - 4) != B.classID)
        return false;
    return blocks[size_t(B.parent)].classID == arrayID;
}

int32_t ClassBlockMutator::edgeValue(int32_t Now)
{
    // Near the stored value in wrapping arithmetic, as a damaged file has it.
    const auto near = [Now](uint32_t Factor, uint32_t Add) { return static_cast<int32_t>(uint32_t(Now) * Factor + Add); };
    // For a stored 5 the near values are 4, 6 and 10; adding UINT32_MAX is subtracting 1 in
    // unsigned arithmetic. INT_MAX / 4 + 1 is the first count whose size in 4-byte items no longer
    // fits in 32 signed bits.
    const int32_t edges[] = { 0, 1, -1, 2, near(1, UINT32_MAX), near(1, 1), near(2, 0), INT_MIN, INT_MAX, 0x10000000,
        INT_MAX / 4 + 1, 0xFFFF, 0x10000 };
    return edges[random() % (sizeof edges / sizeof edges[0])];
}

int32_t ClassBlockMutator::anyClassID()
{
    // Now and then an ID of nothing, or of an empty slot.
    switch (random() % 16) {
    case 0:
        return 0;
    case 1:
        return int32_t(random());
    default:
        return ids.empty() ? 0 : ids[random() % ids.size()];
    }
}

bool ClassBlockMutator::swapClassID()
{
    // Needs at least one block, which mutate ensures. For a slot, 0 changes the block's own ID, 1
    // the one before it and 2 both; other blocks have only their own.
    Block& b = blocks[random() % blocks.size()];
    const int32_t id = anyClassID();
    // The block's own ID, the slot's, or both as a writer would store them.
    const unsigned where = isSlot(b) ? random() % 3 : 0;
    if (where != 1)
        putLong(data + b.start, id);
    if (where != 0)
        putLong(data + b.start - 4, id);
    return true;
}

bool ClassBlockMutator::flipDirect()
{
    // An array's first section starts with a 4-byte slot count and then the flag byte, hence at
    // least 5 bytes.
    std::vector<const Block*> arrays;
    for (const Block& b : blocks)
        if (b.classID == arrayID && !b.sections.empty() && b.sections[0].end - b.sections[0].begin >= 5)
            arrays.push_back(&b);
    if (arrays.empty())
        return false;
    uint8_t& flag = data[arrays[random() % arrays.size()]->sections[0].begin + 4];
    flag = flag ? 0 : 1;
    return true;
}

size_t ClassBlockMutator::emptySlot(size_t Size)
{
    std::vector<int> slots;
    for (size_t i = 0; i < blocks.size(); ++i)
        if (isSlot(blocks[i]))
            slots.push_back(int(i));
    if (slots.empty())
        return 0;
    // Taking out a 40-byte element lowers a surrounding section length of 100 to 60, and likewise
    // every block and section further out. Their headers lie before the removed bytes, so their
    // offsets stay right.
    const Block& b = blocks[size_t(slots[random() % slots.size()])];
    // The class ID becomes 0 and the element's block goes.
    const size_t removed = b.end - b.start;
    // The section index is moved outward before the block index, since it is read from the block
    // being left.
    for (int p = b.parent, s = b.parentSection; p >= 0; s = blocks[size_t(p)].parentSection, p = blocks[size_t(p)].parent) {
        const Block& outer = blocks[size_t(p)];
        putLong(data + outer.start + 8, longAt(data + outer.start + 8) - int32_t(removed));
        const size_t header = outer.sections[size_t(s)].header;
        putLong(data + header + 4, longAt(data + header + 4) - int32_t(removed));
    }
    putLong(data + b.start - 4, 0);
    std::memmove(data + b.start, data + b.end, Size - b.end);
    // Never 0 here, because the slot's ID stays in front of the removed block. That leaves 0 free
    // to mean that no slot was found.
    return Size - removed;
}

bool ClassBlockMutator::changeCount()
{
    std::vector<size_t> counts;
    for (const Block& b : blocks) {
        if (b.sections.empty())
            continue;
        const Section& s = b.sections[0];
        // An array's slot count; a bag's item count behind its array.
        if (b.classID == arrayID && s.end - s.begin >= 4)
            counts.push_back(s.begin);
        if (b.classID == bagID && !s.children.empty() && blocks[size_t(s.children[0])].end + 4 <= s.end)
            counts.push_back(blocks[size_t(s.children[0])].end);
    }
    if (counts.empty())
        return false;
    const size_t at = counts[random() % counts.size()];
    putLong(data + at, edgeValue(longAt(data + at)));
    return true;
}

bool ClassBlockMutator::changeLength()
{
    const Block& b = blocks[random() % blocks.size()];
    // With sections present, half the picks take a section's length. Of the rest one in four takes
    // the section count, the others the block's length.
    size_t at = b.start + 8;
    if (!b.sections.empty() && random() % 2)
        at = b.sections[random() % b.sections.size()].header + 4;
    else if (random() % 4 == 0)
        at = b.start + 12; // the section count
    putLong(data + at, edgeValue(longAt(data + at)));
    return true;
}

bool ClassBlockMutator::mutateOldRecords(size_t Size)
{
    // Records are a class ID and a version; the known IDs find them.
    std::vector<size_t> records;
    // Old records carry no length to step by, so each byte offset is tried and the matches may
    // overlap.
    for (size_t at = 0; at + 8 <= Size && records.size() < kMostBlocks; ++at)
        if (known.count(longAt(data + at)))
            records.push_back(at);
    if (records.empty())
        return false;
    const size_t at = records[random() % records.size()];
    const int32_t id = longAt(data + at);
    // An array record: the slot count, the direct flag (and, in version 2,
    // the byte order flag); a bag record: the items in use.
    if (id == oldArrayID && at + 13 <= Size && random() % 2) {
        if (random() % 2)
            data[at + 12] = data[at + 12] ? 0 : 1;
        else
            putLong(data + at + 8, edgeValue(longAt(data + at + 8)));
        return true;
    }
    if (id == oldBagID && at + 12 <= Size && random() % 2) {
        putLong(data + at + 8, edgeValue(longAt(data + at + 8)));
        return true;
    }
    putLong(data + at, anyClassID());
    return true;
}

size_t ClassBlockMutator::mutate(uint8_t* Data, size_t Size, size_t MaxSize, unsigned Seed)
{
    if (!learned)
        learnClasses();
    // Seeding on each call makes a mutation depend on the input and the seed, not on the calls
    // before it, so it can be repeated.
    random.seed(Seed);
    if (random() % 2 == 0)
        return LLVMFuzzerMutate(Data, Size, MaxSize);
    // The helpers read and write through this member, so it is set before the parse and cleared
    // once the change is done.
    data = Data;
    size = Size;
    parse(Data, Size);
    bool done = false;
    size_t newSize = Size;
    if (blocks.empty()) {
        done = mutateOldRecords(Size);
    } else {
        switch (random() % 6) {
        case 0:
            done = swapClassID();
            break;
        case 1:
            done = flipDirect();
            break;
        case 2:
            if (const size_t smaller = emptySlot(Size)) {
                newSize = smaller;
                done = true;
            }
            break;
        case 3:
            done = changeCount();
            break;
        case 4:
            done = changeLength();
            break;
        default:
            done = mutateOldRecords(Size);
            break;
        }
    }
    data = nullptr;
    if (!done)
        return LLVMFuzzerMutate(Data, Size, MaxSize);
    // Apart from emptySlot, which shrinks the input, the changes overwrite bytes in place, so the
    // result never outgrows the given size.
    return newSize;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* Data, size_t Size, size_t MaxSize, unsigned int Seed)
{
    // Kept between calls so that the registries are walked only once.
    static ClassBlockMutator mutator;
    return mutator.mutate(Data, Size, MaxSize, Seed);
}
