/*
 * Checks that KMemoryBlock keeps its own bytes and refuses access outside them. blockOf fills a
 * block through setSize and putData, and bytesOf turns it back into a string for comparison.
 * Offsets run from 0 to size - 1; beyond that getData gives null and putData changes nothing.
 */
#include "core/KMemoryBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string bytesOf(const KMemoryBlock& b)
{
    // An empty block gives null from getData(0), so there is nothing to build a string from.
    if (b.getSize() == 0)
        return std::string();
    return std::string(reinterpret_cast<const char*>(b.getData(0)), static_cast<size_t>(b.getSize()));
}

KMemoryBlock blockOf(const std::string& bytes)
{
    KMemoryBlock b;
    // The size has to come first, because putData refuses a range that does not fit.
    b.setSize(static_cast<int32_t>(bytes.size()));
    b.putData(0, bytes.data(), static_cast<int32_t>(bytes.size()));
    return b;
}

TEST(MemoryBlock, EmptyBlockHasNoBytes)
{
    KMemoryBlock b;
    EXPECT_EQ(b.getSize(), 0);
    EXPECT_EQ(b.getData(0), nullptr);
    // A negative size counts as empty.
    for (int32_t bad : { 0, -5 }) {
        b.setSize(bad);
        EXPECT_EQ(b.getSize(), 0) << bad;
        EXPECT_EQ(b.getData(0), nullptr) << bad;
    }
    KMemoryBlock copy(b);
    EXPECT_EQ(copy.getSize(), 0);
}

TEST(MemoryBlock, PutDataOnlyWhenTheWholeRangeFits)
{
    struct Case {
        const char* name;
        int32_t offset;
        const char* source;
        int32_t count;
        const char* expected;
    };
    // A range that does not fit is refused whole: offset 3 with two bytes leaves "abcd", not
    // "abcz". Offset 2 plus 0x7FFFFFFF exceeds a signed 32-bit sum, so it must not wrap round and
    // pass.
    const Case cases[] = {
        { "last byte", 3, "z", 1, "abcz" },
        { "one past the end", 3, "zz", 2, "abcd" },
        { "whole block", 0, "wxyz", 4, "wxyz" },
        { "offset at the size", 4, "z", 1, "abcd" },
        { "negative offset", -1, "zz", 2, "abcd" },
        { "negative count", 1, "zz", -2, "abcd" },
        { "count reaching past 2^31", 2, "zz", 0x7FFFFFFF, "abcd" },
        { "nothing to copy", 1, "", 0, "abcd" },
    };
    for (const Case& c : cases) {
        KMemoryBlock b = blockOf("abcd");
        b.putData(c.offset, c.source, c.count);
        EXPECT_EQ(bytesOf(b), c.expected) << c.name;
    }
    KMemoryBlock b = blockOf("abcd");
    EXPECT_EQ(b.getData(4), nullptr);
    EXPECT_EQ(b.getData(-1), nullptr);
    ASSERT_NE(b.getData(3), nullptr);
    EXPECT_EQ(*b.getData(3), 'd');
}

TEST(MemoryBlock, CopiesOwnTheirBytes)
{
    KMemoryBlock a = blockOf("hello");
    KMemoryBlock copy(a);
    KMemoryBlock assigned = blockOf("x");
    assigned.copyFrom(a);
    // Changed after both copies were taken, so shared bytes would show as "Jello" in them.
    a.putData(0, "J", 1);
    EXPECT_EQ(bytesOf(a), "Jello");
    EXPECT_EQ(bytesOf(copy), "hello");
    EXPECT_EQ(bytesOf(assigned), "hello");
    assigned.copyFrom(assigned);
    EXPECT_EQ(bytesOf(assigned), "hello") << "copying a block onto itself keeps its bytes";
    assigned.copyFrom(KMemoryBlock());
    EXPECT_EQ(assigned.getSize(), 0);
}

TEST(MemoryBlock, SetSizeReplacesTheBytes)
{
    KMemoryBlock b = blockOf("abcd");
    // Returns the block itself, so calls can be chained.
    EXPECT_EQ(&b.setSize(8), &b);
    EXPECT_EQ(b.getSize(), 8);
    EXPECT_NE(b.getData(7), nullptr);
    EXPECT_EQ(b.getData(8), nullptr);
}

TEST(MemoryBlock, ResourceLoadsFailAndLeaveTheBlockEmpty)
{
    // Starts filled, to show that a failed load drops the old bytes.
    KMemoryBlock b = blockOf("abcd");
    EXPECT_FALSE(b.loadFromResource(1));
    EXPECT_EQ(b.getSize(), 0);
}

}
