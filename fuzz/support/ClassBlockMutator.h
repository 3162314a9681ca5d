#pragma once

// Mutates stored class blocks as damage changes them, where byte flips
// rarely land: a block's class ID swapped for another readable one, an
// array's direct flag flipped, an element slot emptied (the enclosing
// lengths kept right, so that the damage is read rather than the block
// refused whole), a slot or item count or a length set to an edge value.
// The old-version stream's records (class ID and version, no lengths) get
// the same swaps, flips and counts. Linked into the document targets, whose
// libFuzzer calls it through LLVMFuzzerCustomMutator; half of the
// mutations stay libFuzzer's own.
#include <cstddef>
#include <cstdint>
#include <random>
#include <unordered_set>
#include <vector>

class ClassBlockMutator {
public:
    // The class IDs of both registries as the target registered them; read
    // at the first mutation, after the target's initialisation.
    ClassBlockMutator();

    // Data holds Size bytes and room for MaxSize; the new size.
    size_t mutate(uint8_t* Data, size_t Size, size_t MaxSize, unsigned Seed);

private:
    struct Section {
        size_t header; // tag, then length
        size_t begin;
        size_t end;
        std::vector<int> children;
    };
    struct Block {
        size_t start; // class ID, version, length, section count
        size_t end;
        int parent;
        int parentSection;
        int32_t classID;
        std::vector<Section> sections;
    };

    void learnClasses();
    void parse(const uint8_t* Data, size_t Size);
    void scan(size_t From, size_t To, int Parent, int ParentSection);
    bool isBlockAt(size_t At, size_t End) const;
    int parseBlock(size_t At, int Parent, int ParentSection);
    // Whether the block is an array's element: its class ID stands before it.
    bool isSlot(const Block& B) const;
    int32_t edgeValue(int32_t Now);
    int32_t anyClassID();

    bool swapClassID();
    bool flipDirect();
    size_t emptySlot(size_t Size);
    bool changeCount();
    bool changeLength();
    // The same on the old-version stream's records.
    bool mutateOldRecords(size_t Size);

    std::unordered_set<int32_t> known;
    std::vector<int32_t> ids;
    int32_t arrayID = 0;
    int32_t bagID = 0;
    int32_t oldArrayID = 0;
    int32_t oldBagID = 0;
    bool learned = false;

    uint8_t* data = nullptr;
    size_t size = 0;
    std::vector<Block> blocks;
    std::minstd_rand random;
};
