/*
 * Checks the stored form of the K classes byte by byte: helpers lay out the expected block by
 * hand, and the tests compare it with what an object writes and with what an object reads back
 * from it. Small builders nest into larger ones, so a path holds a bag, the bag holds an array,
 * and the array holds an element per slot. Scratch file content passes through the fixture's
 * readInto and writtenBy, whose callbacks see the open file. The other half feeds damaged,
 * truncated, longer or unknown forms and checks the file error, the reported error codes and the
 * state the object is left in. How an element of an unknown class is treated depends on a
 * tolerance mode, which the fixture sets and some tests override.
 */
#include "ClassBlockBytes.h"

#include "core/KMemory.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace blockbytes;

namespace {

// Google Test builds a new fixture for each test, so the scratch file and the tolerance mode start
// afresh and no test depends on the order they run in.
class PersistentForms : public testing::Test {
protected:
    // Elements are stored with a class identifier, and an array can rebuild only those whose class
    // is registered, so registration comes before any test body.
    void SetUp() override { registerStreamClasses(); }

    // Reads a fresh T from the bytes (whole file in memory), then checks
    // that nothing was left unread and the file is sound.
    template <class T, class Check>
    void readInto(T& value, const Bytes& bytes, Check check, KFileMode mode = kFileModeReadAll)
    {
        // The check runs inside the callback, while the file still stands where the read stopped,
        // so getError and getRemaining speak of exactly this read.
        scratch.read(bytes, [&](KFile& f) {
            value.readFromFile(f);
            check(f);
        }, mode);
    }

    template <class T>
    Bytes writtenBy(T& value)
    {
        return scratch.written([&](KFile& f) { value.writeToFile(f, 1); });
    }

    // Reading the layout gives a value that writes the very same bytes.
    template <class T>
    void expectReadWriteSame(T& value, const Bytes& bytes)
    {
        // This holds only for blocks in the form the class itself writes. A block with a longer or
        // an extra section reads without error but would not come back the same.
        readInto(value, bytes, [&](KFile& f) {
            EXPECT_EQ(f.getError(), 0);
            EXPECT_EQ(f.getRemaining(), 0) << "the whole block is read";
        });
        EXPECT_EQ(hex(writtenBy(value)), hex(bytes));
    }

    // An empty KString answers null from getText, which std::string must not be given. Taking the
    // length from the string also keeps zero bytes inside the text.
    static std::string textOf(const KString& s) { return s.getText() ? std::string(s.getText(), static_cast<size_t>(s.getLength())) : std::string(); }

    ScratchFile scratch;
    // Unless a test opens its own scope, an element of an unknown class is left out of its array.
    // Tests that count dropped elements or expect an adjusted item count rely on this.
    ToleranceScope tolerance { KReadTolerance::LeaveOut };
};

// Copies the bits of the double and puts them out highest byte first, whatever the byte order of
// the machine. 1.0 has the bits 3FF0000000000000, so the payload starts 3F F0 and goes on with six
// zero bytes.
Bytes numberBlock(double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    Bytes b;
    for (int i = 7; i >= 0; --i)
        b.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return block("KNumber", { section(1, b) });
}

// An array names the class of an element before the element's own block, so the identifier appears
// twice in a row. An empty slot is a single zero long instead.
Bytes element(const char* className, const Bytes& ownBlock) { return cat({ longBE(idOf(className)), ownBlock }); }

// The payload is the slot count, one byte for direct or object, then the entries as given. The
// count is not checked against the entries, which lets the damage tests claim three slots and
// supply two values.
Bytes arrayBlock(int32_t slots, bool direct, std::initializer_list<Bytes> entries)
{
    Bytes payload = cat({ longBE(slots), Bytes { static_cast<uint8_t>(direct ? 1 : 0) } });
    for (const Bytes& e : entries)
        payload.insert(payload.end(), e.begin(), e.end());
    return block("KArray", { section(1, payload) });
}

// The items are the used slots and may be fewer than the slots of the nested array, whose block
// comes first in the payload.
Bytes bagBlock(const Bytes& array, int32_t items, int32_t grow, int32_t min)
{
    return block("KBag", { section(1, cat({ array, longBE(items), longBE(grow), longBE(min) })) });
}

// Lays out the array payload itself, because arrayBlock takes an initializer list and that cannot
// be filled from a vector at run time. Two names give slot count 2, a zero byte, two KString
// elements, and then 2 items, grow size 1 and minimum 0 in the bag.
Bytes stringsBag(const std::vector<std::string>& names)
{
    Bytes payload = cat({ longBE(static_cast<int32_t>(names.size())), Bytes { 0 } });
    for (const std::string& n : names) {
        Bytes e = element("KString", stringBlock(n));
        payload.insert(payload.end(), e.begin(), e.end());
    }
    return bagBlock(block("KArray", { section(1, payload) }), static_cast<int32_t>(names.size()), 1, 0);
}

// Three signed shorts make a payload of six bytes. KDate and KTime share this shape, so only the
// class identifier tells their blocks apart.
Bytes fieldsBlock(const char* className, int16_t a, int16_t b, int16_t c)
{
    return block(className, { section(1, cat({ shortBE(a), shortBE(b), shortBE(c) })) });
}

// volume, file name, extension, directories; the server only when given.
Bytes pathBlock(const std::string& volume, const std::vector<std::string>& dirs, const std::string& name, const std::string& ext,
    const std::string& server = "")
{
    // The stored order differs from the parameter order: the directories come last here but second
    // in the call.
    Bytes one = section(1, cat({ stringBlock(volume), stringBlock(name), stringBlock(ext), stringsBag(dirs) }));
    // An empty server gives no second section at all, rather than a section with an empty string,
    // and this is also what a path without a server writes.
    if (server.empty())
        return block("KPath", { one });
    return block("KPath", { one, section(2, stringBlock(server)) });
}

// Both dates come before both times, creation first in each pair: created 2024-02-29 at 8:30:00,
// modified 2025-12-31 at 23:59:58. The four differ so that a mixed-up field shows in the getters.
Bytes diskObjectBlock(int16_t kind, const Bytes& path)
{
    return block("KDiskObjectReference",
        { section(1,
            cat({ shortBE(kind), fieldsBlock("KDate", 2024, 2, 29), fieldsBlock("KDate", 2025, 12, 31), fieldsBlock("KTime", 8, 30, 0),
                fieldsBlock("KTime", 23, 59, 58), path })) });
}

// Turns an array into a list that compares in one step and prints readably on failure. It walks
// getSize, which for a bag is the item count, so spare slots behind the items do not appear.
std::vector<std::string> namesIn(const KArray& a)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < a.getSize(); ++i) {
        // Must be asked before getAt, which answers a reference and so has nothing to give for an
        // empty slot.
        if (!a.hasObjectAt(i)) {
            out.push_back("<empty>");
            continue;
        }
        const KString* s = dynamic_cast<const KString*>(&a.getAt(i));
        out.push_back(s ? std::string(s->getText() ? s->getText() : "") : "<other>");
    }
    return out;
}

TEST_F(PersistentForms, StringBytes)
{
    KString hello("Hello");
    // Spelled out in longs rather than built with block, so that the helper is itself checked
    // against it two lines on. Six longs, 24 bytes, come before the payload, and other tests cut
    // off that many to reach it.
    const Bytes expected = cat({ longBE(idOf("KString")), longBE(1), longBE(20), longBE(1), longBE(1), longBE(20), shortBE(1), longBE(5),
        text("Hello"), Bytes { 0 } });
    EXPECT_EQ(hex(writtenBy(hello)), hex(expected));
    EXPECT_EQ(hex(expected), hex(stringBlock("Hello")));

    // An empty string stores its character set and a length of 0 and then stops: the closing zero
    // byte is written only behind a text.
    KString empty;
    EXPECT_EQ(hex(writtenBy(empty)), hex(block("KString", { section(1, cat({ shortBE(1), longBE(0) })) })));

    // Starting from another text shows that the read replaces the old value. The same start is
    // used below for the empty string, which must end with a null text and not with an old one of
    // length zero.
    KString read("old");
    readInto(read, expected, [](KFile& f) { EXPECT_EQ(f.getError(), 0); });
    EXPECT_EQ(textOf(read), "Hello");
    EXPECT_EQ(read.getCharacterSet(), 1);

    KString back("old");
    readInto(back, stringBlock(""), [](KFile&) {});
    EXPECT_TRUE(back.isEmpty());
    EXPECT_EQ(back.getText(), nullptr);
}

// A text's block is written with its lengths known beforehand: one transfer
// for a short one, two held together for a long one. Either way, and in
// every mode that writes, the bytes are the laid-out block, and they read
// back to the text. Lengths around the text kept inside the string and
// around the one-transfer size.
TEST_F(PersistentForms, StringBytesOfEveryLengthInEveryWritingMode)
{
    // 15 and 16, and 226 and 227, lie on either side of a change in handling, while 70000 is more
    // than a 16-bit length could hold.
    for (int32_t n : { 1, 14, 15, 16, 17, 225, 226, 227, 1000, 70000 }) {
        std::string t;
        // The pattern repeats after 23 letters. As 23 divides no power of two, a piece moved by 16
        // or 256 bytes would show wrong letters instead of matching by chance.
        for (int32_t i = 0; i < n; ++i)
            t += static_cast<char>('A' + i % 23);
        const KString value(t.c_str());
        for (KFileMode mode : { kFileModeDirect, kFileModeBufferedWrite, kFileModeWriteToMemory }) {
            SCOPED_TRACE(std::to_string(n) + " bytes, mode " + std::to_string(mode));
            KString copy(value);
            const Bytes bytes = scratch.written([&](KFile& f) { copy.writeToFile(f, 1); }, mode);
            // Stops at the first mismatch, since the bytes are read back next and wrong ones would
            // only add follow-up failures.
            ASSERT_EQ(bytes, stringBlock(t));
            KString back("old");
            readInto(back, bytes, [](KFile& f) { EXPECT_EQ(f.getError(), 0); });
            EXPECT_EQ(textOf(back), t);
        }
    }
}

// Character set 0 in the block marks Mac Roman, where 8E is an e with an acute accent. Reading
// converts it to E9 and the string then reports set 1, so a later write stores the converted text.
TEST_F(PersistentForms, StringFromMacRomanIsConverted)
{
    KString s;
    readInto(s, stringBlock("Caf\x8E", 0), [](KFile& f) { EXPECT_EQ(f.getError(), 0); });
    EXPECT_EQ(textOf(s), "Caf\xE9");
    EXPECT_EQ(s.getCharacterSet(), 1);
}

// The text sits under tag 2, which the string does not take. The file stays without error, but the
// old text is gone: a KString is emptied here, whereas numbers, flags and times keep their value
// when section 1 is absent.
TEST_F(PersistentForms, StringWithoutItsSectionIsEmpty)
{
    KString s("kept?");
    readInto(s, block("KString", { section(2, cat({ shortBE(1), longBE(2), text("ab"), Bytes { 0 } })) }),
        [](KFile& f) { EXPECT_EQ(f.getError(), 0); });
    EXPECT_TRUE(s.isEmpty());
}

// A newer form may hold more in a section than this reader takes: the rest is
// passed over and what follows is read in step.
TEST_F(PersistentForms, LongerSectionsOfNewerFormsArePassedOver)
{
    // The string section carries an extra long 77 and the point a third coordinate 5. If either
    // were left unread, the next read would start four bytes early and the 0.5 at the end would
    // not come out.
    const Bytes bytes = cat({ block("KString", { section(1, cat({ shortBE(1), longBE(2), text("ab"), Bytes { 0 }, longBE(77) })) }),
        block("KWidePoint", { section(1, cat({ longBE(3), longBE(4), longBE(5) })) }), numberBlock(0.5) });
    KString s;
    KWidePoint p;
    KNumber n;
    scratch.read(bytes, [&](KFile& f) {
        s.readFromFile(f);
        p.readFromFile(f);
        n.readFromFile(f);
        EXPECT_EQ(f.getError(), 0);
    });
    EXPECT_EQ(textOf(s), "ab");
    EXPECT_TRUE(p == KWidePoint(3, 4));
    EXPECT_EQ(n.getValue(), 0.5);
    EXPECT_EQ(KReadTolerance::unfinishedBlocks, 0);
}

// A failed read must set the file error and also leave the string empty, neither with its old text
// nor with part of the new one.
TEST_F(PersistentForms, DamagedStringLengthsFailCleanly)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Bytes hello = stringBlock("Hello");
    // In the third case the section holds three bytes of text while the length says 9. The block
    // that follows supplies enough bytes in the file, so only a check against the end of the
    // section finds it. The last case cuts off the final two letters and the zero byte.
    const Case cases[] = {
        { "huge length", block("KString", { section(1, cat({ shortBE(1), longBE(0x7FFFFFFF), text("ab"), Bytes { 0 } })) }) },
        { "negative length", block("KString", { section(1, cat({ shortBE(1), longBE(-5), text("ab"), Bytes { 0 } })) }) },
        // The text would run on into the block that follows.
        { "length past its section", cat({ block("KString", { section(1, cat({ shortBE(1), longBE(9), text("ab"), Bytes { 0 } })) }), stringBlock("next") }) },
        { "truncated text", Bytes(hello.begin(), hello.end() - 3) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs once reading straight from the file and once with the whole file in memory, because
        // the limits must hold either way.
        for (KFileMode mode : { kFileModeDirect, kFileModeReadAll }) {
            KString s("before");
            readInto(s, c.bytes, [](KFile& f) { EXPECT_NE(f.getError(), 0); }, mode);
            EXPECT_TRUE(s.isEmpty());
        }
    }
}

TEST_F(PersistentForms, ObjectAndDirectArrayBytes)
{
    KArray objects;
    // Slot 1 is left empty on purpose and must be stored as a zero long, so that the number keeps
    // its index 2.
    objects.setSize(3);
    objects.putAt(*new KString("a"), 0);
    objects.putAt(*new KNumber(2.5), 2);
    const Bytes objectBytes = arrayBlock(3, false, { element("KString", stringBlock("a")), longBE(0), element("KNumber", numberBlock(2.5)) });
    EXPECT_EQ(hex(writtenBy(objects)), hex(objectBytes));

    KArray read;
    readInto(read, objectBytes, [](KFile& f) { EXPECT_EQ(f.getError(), 0); });
    ASSERT_EQ(read.getSize(), 3);
    EXPECT_EQ(namesIn(read), (std::vector<std::string> { "a", "<empty>", "<other>" }));
    EXPECT_EQ(dynamic_cast<const KNumber&>(read.getAt(2)).getValue(), 2.5);
    EXPECT_EQ(read.getAt(0).getReferenceCount(), 2) << "held by the array alone";

    // A direct array holds plain values in place of object pointers. They are stored as 32-bit
    // longs with no class identifier in front.
    KArray direct;
    direct.setIsDirect(true);
    direct.setSize(2);
    direct.putDirectDataAt(reinterpret_cast<void*>(static_cast<intptr_t>(1)), 0);
    direct.putDirectDataAt(reinterpret_cast<void*>(static_cast<intptr_t>(-2)), 1);
    const Bytes directBytes = arrayBlock(2, true, { longBE(1), longBE(-2) });
    EXPECT_EQ(hex(writtenBy(direct)), hex(directBytes));

    KArray directRead;
    readInto(directRead, directBytes, [](KFile& f) { EXPECT_EQ(f.getError(), 0); });
    ASSERT_TRUE(directRead.getIsDirect());
    ASSERT_EQ(directRead.getSize(), 2);
    // Narrowed to 32 bits before the comparison, so only the stored long matters and not the upper
    // half of a 64-bit pointer.
    EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<intptr_t>(directRead.getDirectDataAt(1))), -2);
}

// The old object sits in slot 1, which is empty in the stored form. A read that only filled slots
// with stored objects would leave it there.
TEST_F(PersistentForms, ReadingAnArrayReplacesWhatItHeld)
{
    KArray a;
    a.setSize(2);
    a.putAt(*new KString("stale"), 1);
    readInto(a, arrayBlock(2, false, { element("KString", stringBlock("new")), longBE(0) }), [](KFile&) {});
    EXPECT_EQ(namesIn(a), (std::vector<std::string> { "new", "<empty>" }));
}

TEST_F(PersistentForms, ArrayElementsOfUnregisteredClassesByTolerance)
{
    // The string behind the array shows whether the unknown element was passed over at its full
    // length, since it can be read only from its exact start.
    const Bytes bytes = cat({ arrayBlock(3, false,
                                  { element("KString", stringBlock("a")), element("NoSuchClass", block("NoSuchClass", { section(1, text("junk!")) })),
                                      element("KString", stringBlock("c")) }),
        stringBlock("after") });
    struct Case {
        int32_t mode;
        std::vector<std::string> names;
        int32_t emptied, dropped, mismatched, emptiedElements;
        std::vector<int32_t> errors;
    };
    // KeepEmpty leaves a hole and counts it, LeaveOut closes the gap so that c moves from index 2
    // to 1, and Strict leaves the hole without counting and reports code 28. The file error stays
    // 0 in all three, so callers cannot learn of the loss from the file.
    const Case cases[] = {
        { KReadTolerance::KeepEmpty, { "a", "<empty>", "c" }, 1, 0, 0, 1, {} },
        { KReadTolerance::LeaveOut, { "a", "c" }, 0, 1, 1, 0, {} },
        { KReadTolerance::Strict, { "a", "<empty>", "c" }, 0, 0, 0, 0, { 28 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Overrides the fixture's mode until the end of the loop body, so each case runs under its
        // own.
        ToleranceScope scope(c.mode);
        KArray a;
        KString after;
        ErrorRecorder errors;
        scratch.read(bytes, [&](KFile& f) {
            a.readFromFile(f);
            after.readFromFile(f);
            EXPECT_EQ(f.getError(), 0);
        });
        EXPECT_EQ(namesIn(a), c.names);
        EXPECT_EQ(a.getEmptiedCount(), c.emptied);
        EXPECT_EQ(KReadTolerance::mismatchedBlocks, c.mismatched);
        EXPECT_EQ(KReadTolerance::emptiedElements, c.emptiedElements);
        EXPECT_EQ(textOf(after), "after") << "the stream stays in step";
        EXPECT_EQ(errors.codes(), c.errors);
        if (!c.errors.empty()) {
            EXPECT_EQ(errors.reports()[0].signature, "void KArray::readFromFile(KFile& F)");
        }
    }
}

TEST_F(PersistentForms, BagBytesAndToleranceOfItsItems)
{
    // Appending one at a time with the default grow size gives exactly as many slots as items,
    // hence 2 and 2 in the expected block.
    KBag bag;
    bag.append(*new KString("x"));
    bag.append(*new KString("y"));
    const Bytes bytes = bagBlock(arrayBlock(2, false, { element("KString", stringBlock("x")), element("KString", stringBlock("y")) }), 2, 1, 0);
    EXPECT_EQ(hex(writtenBy(bag)), hex(bytes));

    // Three items, the middle one of an unknown class, a spare slot, and a
    // stored grow size of 0.
    const Bytes stored = bagBlock(arrayBlock(4, false,
                                      { element("KString", stringBlock("a")), element("Unheard", block("Unheard", {})),
                                          element("KString", stringBlock("c")), longBE(0) }),
        3, 0, 2);
    struct Case {
        int32_t mode;
        std::vector<std::string> names;
        int32_t dropped;
        std::vector<int32_t> errors;
    };
    // Of four slots only the first three count as items. LeaveOut takes the dropped element off
    // that number as well, 3 - 1 = 2; otherwise the spare slot would show up as an item behind c.
    const Case cases[] = {
        { KReadTolerance::KeepEmpty, { "a", "<empty>", "c" }, 0, {} },
        { KReadTolerance::LeaveOut, { "a", "c" }, 1, {} },
        { KReadTolerance::Strict, { "a", "<empty>", "c" }, 0, { 28 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ToleranceScope scope(c.mode);
        KBag read;
        ErrorRecorder errors;
        readInto(read, stored, [](KFile& f) {
            EXPECT_EQ(f.getError(), 0);
            EXPECT_EQ(f.getRemaining(), 0);
        });
        EXPECT_EQ(errors.codes(), c.errors);
        EXPECT_EQ(namesIn(read), c.names);
        EXPECT_EQ(read.getDroppedCount(), c.dropped);
        EXPECT_EQ(read.getGrowSize(), 1) << "a stored grow size of 0 reads as 1";
        EXPECT_EQ(read.getMinSize(), 2);
    }
    {
        // Empty slots among the used elements answer as empty.
        ToleranceScope scope(KReadTolerance::KeepEmpty);
        // Read before the recorder is set up, so that code 2 can come only from indexing the
        // emptied item.
        KBag read;
        readInto(read, stored, [](KFile&) {});
        ErrorRecorder errors;
        (void)read[1];
        EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 2 }));
    }
}

// The two sizes are stored values that steer later allocations, so the read limits them instead of
// refusing the file. The append and removeAll that follow then work with the limited sizes.
TEST_F(PersistentForms, StoredBagSizesCannotForceHugeAllocations)
{
    const Bytes stored = bagBlock(arrayBlock(1, false, { element("KString", stringBlock("a")) }), 1, 0x7FFFFFFF, 0x7FFFFFFF);
    KBag read;
    readInto(read, stored, [](KFile& f) { EXPECT_EQ(f.getError(), 0); });
    EXPECT_LE(read.getGrowSize(), 65536);
    EXPECT_LE(read.getMinSize(), 1);
    read.append(*new KString("b"));
    read.removeAll();
    EXPECT_EQ(read.getSize(), 0);
}

// An unregistered class is passed over without a file error, but an element naming KThing sets
// one. The failure shows on the file, and error code 14 must not be reported along with it.
TEST_F(PersistentForms, ElementOfAClassWithoutStoredFormMakesTheFileUnreadable)
{
    const Bytes stored = arrayBlock(1, false, { element("KThing", block("KThing", {})) });
    KArray read;
    ErrorRecorder errors;
    readInto(read, stored, [](KFile& f) { EXPECT_NE(f.getError(), 0); });
    EXPECT_FALSE(errors.hasCode(14));
}

TEST_F(PersistentForms, DamagedArrayAndBagCountsFailCleanly)
{
    struct Case {
        const char* name;
        bool bag;
        Bytes bytes;
    };
    // With four-byte entries 0x40000000 slots need 0x100000000 bytes, which is 0 in 32 bits, so a
    // size check after the multiplication would let it through. The direct case puts two more
    // longs behind the block, so the file is long enough and only the section is not. The last
    // case needs the LeaveOut mode of the fixture, because the item count is lowered only when an
    // element is dropped.
    const Case cases[] = {
        { "huge object slot count", false, arrayBlock(0x40000000, false, { longBE(0) }) },
        { "negative slot count", false, arrayBlock(-3, false, {}) },
        { "direct values past the section", false, cat({ arrayBlock(3, true, { longBE(1), longBE(2) }), longBE(3), longBE(4) }) },
        { "element block past the section", false,
            arrayBlock(1, false, { longBE(idOf("KString")), longBE(idOf("KString")), longBE(1), longBE(100), longBE(1) }) },
        { "more items than slots", true, bagBlock(arrayBlock(1, false, { element("KString", stringBlock("a")) }), 5, 1, 0) },
        { "negative items", true, bagBlock(arrayBlock(1, false, { element("KString", stringBlock("a")) }), -1, 1, 0) },
        // Less the element left out, the count overflowed.
        { "items of the least long behind a left-out element", true,
            bagBlock(arrayBlock(2, false, { element("NoSuchClass", block("NoSuchClass", {})), element("KString", stringBlock("a")) }),
                INT32_MIN, 1, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KBag bag;
        KArray array;
        // A KBag is a KArray, so both kinds go through the same read and the same checks
        // afterwards.
        KArray& target = c.bag ? bag : array;
        readInto(target, c.bytes, [](KFile& f) { EXPECT_NE(f.getError(), 0); });
        // No object may remain in any slot, even if some elements had been read before the damage
        // was found.
        for (int32_t i = 0; i < target.getSize(); ++i)
            EXPECT_FALSE(target.hasObjectAt(i)) << i;
    }
}

// The members of a set are not stored: 2 and 3 are in the set written, but the block holds just
// the size 32 and a fresh set read from it is empty.
TEST_F(PersistentForms, SetStoresItsSizeOnly)
{
    KSet s;
    s.add(2);
    s.add(3);
    const Bytes bytes = block("KSet", { section(1, longBE(32)) });
    EXPECT_EQ(hex(writtenBy(s)), hex(bytes));

    KSet fresh;
    readInto(fresh, bytes, [](KFile&) {});
    EXPECT_EQ(fresh.getSize(), 32u);
    EXPECT_FALSE(fresh.has(2));
    EXPECT_FALSE(fresh.has(3));

    // Reading changes the size and leaves the bits already there alone, so 4 is still a member
    // afterwards. Code that reads into a used set must clear it first if it wants it empty.
    KSet withBit;
    withBit.add(4);
    readInto(withBit, block("KSet", { section(1, longBE(8)) }), [](KFile&) {});
    EXPECT_EQ(withBit.getSize(), 8u);
    EXPECT_TRUE(withBit.has(4));

    // A wider range than the block holds reads as clear, never out of it.
    readInto(withBit, block("KSet", { section(1, longBE(-1)) }), [](KFile&) {});
    // Taken as unsigned, -1 is 4294967295, so 100000 passes a comparison with the size alone. Its
    // bit would lie in byte 12500 of a set created for 32 bits, so has must also respect the
    // block.
    EXPECT_FALSE(withBit.has(100000));
}

// Bits 31 and 0 are set, so a wrong byte order or a lost sign bit would show. Without a section 1
// the word keeps its value.
TEST_F(PersistentForms, FlagSetWord)
{
    KFlagSet flags(0x80000001u);
    const Bytes bytes = block("KFlagSet", { section(1, Bytes { 0x80, 0x00, 0x00, 0x01 }) });
    EXPECT_EQ(hex(writtenBy(flags)), hex(bytes));
    KFlagSet read;
    readInto(read, bytes, [](KFile&) {});
    EXPECT_EQ(read.getFlags(), 0x80000001u);
    readInto(read, block("KFlagSet", { section(2, longBE(7)) }), [](KFile&) {});
    EXPECT_EQ(read.getFlags(), 0x80000001u);
}

TEST_F(PersistentForms, DateAndTimeFields)
{
    KDate date;
    // The month of -2 comes back as it is: the fields are signed shorts, and neither reading nor
    // writing checks them against the calendar.
    expectReadWriteSame(date, fieldsBlock("KDate", 2024, -2, 29));
    int16_t y = 0, m = 0, d = 0;
    date.get(y, m, d);
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(m, -2);
    EXPECT_EQ(d, 29);

    KTime time;
    expectReadWriteSame(time, fieldsBlock("KTime", 23, 5, 7));
    time.get(y, m, d);
    EXPECT_EQ((std::vector<int16_t> { y, m, d }), (std::vector<int16_t> { 23, 5, 7 }));

    // Another tag, another class: the values stay.
    readInto(time, block("KTime", { section(2, cat({ shortBE(1), shortBE(2), shortBE(3) })) }), [](KFile&) {});
    // A block of another class is passed over whole, which is why nothing remains, and its 1, 2, 3
    // do not reach the time although the payload has the right shape.
    readInto(time, fieldsBlock("KDate", 1, 2, 3), [](KFile& f) { EXPECT_EQ(f.getRemaining(), 0); });
    time.get(y, m, d);
    EXPECT_EQ((std::vector<int16_t> { y, m, d }), (std::vector<int16_t> { 23, 5, 7 }));
    // Too short a section for three fields.
    readInto(time, block("KTime", { section(1, shortBE(9)) }), [](KFile& f) { EXPECT_NE(f.getError(), 0); });
    // The section did hold a first short of 9, yet the hour is still 23: no field is taken over
    // unless the section has room for all three.
    time.get(y, m, d);
    EXPECT_EQ(y, 23);
}

TEST_F(PersistentForms, PathElementsAndServer)
{
    KPath path;
    const Bytes withServer = pathBlock("C", { "one", "two" }, "file", "txt", "srv");
    expectReadWriteSame(path, withServer);
    EXPECT_EQ(textOf(path.getVolume()), "C");
    EXPECT_EQ(textOf(path.getFileName()), "file");
    EXPECT_EQ(textOf(path.getExtension()), "txt");
    EXPECT_EQ(textOf(path.getServer()), "srv");
    ASSERT_EQ(path.getDirectoryCount(), 2);
    EXPECT_EQ(textOf(*path.getDirectory(1)), "two");

    // Reads into the path that still holds srv and two folders. The missing second section has to
    // clear the server, or the old one would be written out again below.
    readInto(path, pathBlock("D", {}, "x", "", ""), [](KFile& f) { EXPECT_EQ(f.getError(), 0); });
    EXPECT_TRUE(path.getServer().isEmpty()) << "no section 2: no server";
    EXPECT_EQ(textOf(path.getVolume()), "D");
    EXPECT_EQ(path.getDirectoryCount(), 0);
    EXPECT_EQ(hex(writtenBy(path)), hex(pathBlock("D", {}, "x", "")));
}

// Regression: a folder list stored as values reached the folder look-ups,
// whose indexing of a direct array is a fatal stop.
TEST_F(PersistentForms, APathWhoseFoldersAreNotAllStringsIsUnreadable)
{
    // Same first section as pathBlock, but with any block in the place of the directories, which
    // pathBlock can only fill with strings.
    const auto withFolders = [](const Bytes& folders) {
        return block("KPath", { section(1, cat({ stringBlock("C"), stringBlock("file"), stringBlock("txt"), folders })) });
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        { "a direct folder list", withFolders(bagBlock(arrayBlock(2, true, { longBE(3), longBE(3) }), 2, 1, 0)) },
        { "an empty folder slot",
            withFolders(bagBlock(arrayBlock(2, false, { element("KString", stringBlock("one")), longBE(0) }), 2, 1, 0)) },
        { "a folder that is no string",
            withFolders(bagBlock(arrayBlock(1, false, { element("KBag", stringsBag({ "one" })) }), 1, 1, 0)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorRecorder errors;
        KPath path;
        // Gives the path something to lose, so that the directory count of 0 below shows it was
        // cleared and not merely never filled.
        path.setFromNativeString(KString("/kept/before"));
        readInto(path, c.bytes, [](KFile& f) { EXPECT_NE(f.getError(), 0); });
        EXPECT_EQ(path.getDirectoryCount(), 0);
        // Had the direct flag from the file stayed on the folder list, appending a folder object
        // below would meet an array of plain values.
        EXPECT_FALSE(path.getDirectories().getIsDirect());
        EXPECT_EQ(path.getDirectory(0), nullptr);
        // The path is usable afterwards.
        path.appendDirectory(KString("new"));
        ASSERT_NE(path.getDirectory(0), nullptr);
        EXPECT_EQ(textOf(*path.getDirectory(0)), "new");
        // The failure is told by the file error alone. Neither the read nor the look-ups on the
        // emptied path report anything.
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(PersistentForms, TruncatedPathFailsAtEveryLength)
{
    const Bytes whole = pathBlock("C", { "one", "two" }, "file", "txt", "srv");
    // Starts with an empty file and stays below the full size, so the whole block is never among
    // the cases. Steps of 3 do not line up with the four-byte longs, so cuts also fall inside a
    // number.
    for (size_t n = 0; n < whole.size(); n += 3) {
        SCOPED_TRACE(n);
        KPath path;
        readInto(path, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)), [](KFile& f) { EXPECT_NE(f.getError(), 0); });
    }
}

// Four strings come first, then the identifier as a long. It is taken from the block as stored,
// and the same value is written again.
TEST_F(PersistentForms, FileTypeRowKeepsItsStoredIdentifier)
{
    const Bytes bytes = block("KFileType",
        { section(1, cat({ stringBlock("tpd"), stringBlock("TSUX"), stringBlock("TSXT"), stringBlock("Project"), longBE(0x1234) })) });
    KFileType row;
    expectReadWriteSame(row, bytes);
    EXPECT_EQ(textOf(row.getExtension()), "tpd");
    EXPECT_EQ(textOf(row.getMacCreator()), "TSUX");
    EXPECT_EQ(textOf(row.getMacType()), "TSXT");
    EXPECT_EQ(textOf(row.getDescription()), "Project");
    EXPECT_EQ(row.getFileTypeID(), 0x1234);
}

TEST_F(PersistentForms, DirectoryIsStoredAsADiskObjectReference)
{
    // The block carries the identifier of KDiskObjectReference, not one of KDirectory, and kind 1
    // stands for a directory. A file reference nests the same block with kind 2.
    const Bytes bytes = diskObjectBlock(1, pathBlock("C", { "docs" }, "", ""));
    KDirectory folder;
    expectReadWriteSame(folder, bytes);
    EXPECT_EQ(folder.getKind(), 1);
    ASSERT_EQ(folder.getPath().getDirectoryCount(), 1);
    EXPECT_EQ(textOf(*folder.getPath().getDirectory(0)), "docs");
    int16_t y = 0, m = 0, d = 0;
    folder.getModificationDate().get(y, m, d);
    EXPECT_EQ((std::vector<int16_t> { y, m, d }), (std::vector<int16_t> { 2025, 12, 31 }));
    folder.getCreationTime().get(y, m, d);
    EXPECT_EQ((std::vector<int16_t> { y, m, d }), (std::vector<int16_t> { 8, 30, 0 }));

    // A second section is passed over.
    const Bytes longer = block("KDiskObjectReference",
        { section(1, Bytes(bytes.begin() + 24, bytes.end())), section(2, text("later")) });
    // The long 99 directly behind the block is read correctly only if the unknown second section
    // was passed over to its end.
    KDirectory again;
    readInto(again, cat({ longer, longBE(99) }), [](KFile& f) {
        int32_t after = 0;
        f.readLong(after);
        EXPECT_EQ(after, 99);
    });
    EXPECT_EQ(again.getKind(), 1);
}

TEST_F(PersistentForms, FileReferenceTypeStoredWinsOverItsExtension)
{
    // The type comes first, followed by a complete disk object block with its own header. After
    // the read 0x5A5A still stands, although the path has the extension txt.
    const Bytes bytes = block("KFileReference",
        { section(1, cat({ longBE(0x5A5A), diskObjectBlock(2, pathBlock("C", { "docs" }, "story", "txt")) })) });
    KFileReference ref;
    expectReadWriteSame(ref, bytes);
    EXPECT_EQ(ref.getFileTypeID(), 0x5A5A);
    EXPECT_EQ(ref.getKind(), 2);
    EXPECT_EQ(textOf(ref.getPath().getFileName()), "story");
}

TEST_F(PersistentForms, WideGeometryBlocks)
{
    // The rectangle stores no numbers of its own, only a point block (10, 20) and a size block
    // (30, 40) nested in its section.
    KWideRectangle r(10, 20, 30, 40);
    const Bytes bytes = block("KWideRectangle",
        { section(1, cat({ block("KWidePoint", { section(1, cat({ longBE(10), longBE(20) })) }),
                           block("KWideSize", { section(1, cat({ longBE(30), longBE(40) })) }) })) });
    EXPECT_EQ(hex(writtenBy(r)), hex(bytes));
    KWideRectangle read;
    readInto(read, bytes, [](KFile& f) { EXPECT_EQ(f.getError(), 0); });
    EXPECT_TRUE(read == r);

    KWideRectangle untouched;
    // Cutting 24 bytes removes the six header longs, which leaves the right payload under the
    // wrong tag 2. The rectangle must stay as constructed.
    readInto(untouched, block("KWideRectangle", { section(2, Bytes(bytes.begin() + 24, bytes.end())) }), [](KFile&) {});
    EXPECT_TRUE(untouched == KWideRectangle());

    KWidePoint p(-1, 7);
    EXPECT_EQ(hex(writtenBy(p)), hex(block("KWidePoint", { section(1, cat({ longBE(-1), longBE(7) })) })));
    KWideSize s;
    // A negative width is accepted as stored, so code that uses a size read from a file cannot
    // count on it being positive.
    readInto(s, block("KWideSize", { section(1, cat({ longBE(-5), longBE(6) })) }), [](KFile&) {});
    EXPECT_TRUE(s == KWideSize(-5, 6));
}

TEST_F(PersistentForms, NumberKeepsItsExactBits)
{
    KNumber one(1.0);
    EXPECT_EQ(hex(writtenBy(one)), hex(block("KNumber", { section(1, Bytes { 0x3F, 0xF0, 0, 0, 0, 0, 0, 0 }) })));
    // 1e-310 lies below the smallest normal double, about 2.2e-308, and would become 0 if such
    // values were flushed.
    for (double v : { -0.0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e-310 }) {
        KNumber read(5.0);
        readInto(read, numberBlock(v), [](KFile&) {});
        // Needed beside the comparison of values, because -0.0 == 0.0 is true and a lost sign
        // would go unnoticed.
        EXPECT_EQ(std::signbit(read.getValue()), std::signbit(v));
        EXPECT_EQ(read.getValue(), v);
    }
    KNumber kept(5.0);
    // Eight zero bytes would read as 0.0, so the 5.0 shows that section 3 was not taken for the
    // value.
    readInto(kept, block("KNumber", { section(3, Bytes(8, 0)) }), [](KFile&) {});
    EXPECT_EQ(kept.getValue(), 5.0);
}

// The payload is the size as a long and then the raw bytes, with no closing zero as a string has.
TEST_F(PersistentForms, MemoryBlockBytes)
{
    KMemoryBlock b;
    b.setSize(3);
    b.putData(0, "abc", 3);
    const Bytes bytes = block("KMemoryBlock", { section(1, cat({ longBE(3), text("abc") })) });
    EXPECT_EQ(hex(writtenBy(b)), hex(bytes));
    KMemoryBlock read;
    readInto(read, bytes, [](KFile& f) { EXPECT_EQ(f.getError(), 0); });
    ASSERT_EQ(read.getSize(), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read.getData(0)), 3), "abc");

    KMemoryBlock empty;
    EXPECT_EQ(hex(writtenBy(empty)), hex(block("KMemoryBlock", { section(1, longBE(0)) })));
    readInto(read, block("KMemoryBlock", { section(1, longBE(0)) }), [](KFile& f) { EXPECT_EQ(f.getError(), 0); });
    EXPECT_EQ(read.getSize(), 0);

    // 4 is just one more than the three bytes present, the nearest wrong size. In each case the
    // block ends with size 0, not with its former 2 bytes.
    for (int32_t bad : { -1, 0x7FFFFFFF, 4 }) {
        SCOPED_TRACE(bad);
        KMemoryBlock damaged;
        damaged.setSize(2);
        readInto(damaged, block("KMemoryBlock", { section(1, cat({ longBE(bad), text("abc") })) }), [](KFile& f) { EXPECT_NE(f.getError(), 0); });
        EXPECT_EQ(damaged.getSize(), 0);
    }
}

TEST_F(PersistentForms, MemoryBlockAsTheWholeFile)
{
    // Here the file holds the bare bytes without header or size, so the length comes from the file
    // itself. The zero in the middle shows that it does not end the data.
    KMemoryBlock b;
    b.setSize(4);
    b.putData(0, "\x01\x02\x00\x04", 4);
    KFileReference ref(scratch.path());
    EXPECT_TRUE(b.saveToFile(ref));
    EXPECT_EQ(scratch.get(), (Bytes { 1, 2, 0, 4 }));
    KMemoryBlock loaded;
    EXPECT_TRUE(loaded.loadFromFile(ref));
    ASSERT_EQ(loaded.getSize(), 4);
    EXPECT_EQ(*loaded.getData(3), 4);

    // An empty file loads successfully as a block of size 0, while an absent one below answers
    // false, so callers can tell the two apart.
    scratch.put({});
    EXPECT_TRUE(loaded.loadFromFile(ref));
    EXPECT_EQ(loaded.getSize(), 0);

    KPath missing = scratch.path();
    missing.setFileName(KString("absent"));
    EXPECT_FALSE(loaded.loadFromFile(KFileReference(missing)));
    EXPECT_TRUE(KMemoryBlock().saveToResource(ref, 5));
}

// Every byte of a nested structure overwritten in turn: each read ends,
// and whatever it built holds only what the checks let through.
TEST_F(PersistentForms, OverwrittenBytesNeverReadOutOfBounds)
{
    // Puts paths, nested bags, numbers, an empty slot and raw memory into one bag, so overwriting
    // reaches counts, lengths, tags and class identifiers at several depths.
    const Bytes whole = bagBlock(arrayBlock(4, false,
                                     { element("KPath", pathBlock("C", { "one" }, "f", "x", "srv")), element("KNumber", numberBlock(1.5)),
                                         longBE(0), element("KMemoryBlock", block("KMemoryBlock", { section(1, cat({ longBE(2), text("ab") })) })) }),
        3, 1, 0);
    for (size_t i = 0; i < whole.size(); ++i) {
        // As the top byte of a long, 0x7F makes it huge and 0x80 or 0xFF makes it negative, while
        // 0x00 clears small counts when it hits the lowest byte.
        for (uint8_t value : { uint8_t(0x00), uint8_t(0x7F), uint8_t(0x80), uint8_t(0xFF) }) {
            // Served from memory: thousands of reads need no disk.
            auto* damaged = static_cast<uint8_t*>(KMemory::allocate(static_cast<uint32_t>(whole.size()), false));
            ASSERT_NE(damaged, nullptr);
            std::memcpy(damaged, whole.data(), whole.size());
            damaged[i] = value;
            KFile f;
            f.setMode(kFileModeReadAll);
            f.openFromRAM(damaged, static_cast<int32_t>(whole.size()));
            KBag bag;
            bag.readFromFile(f);
            f.close();
            // The file error is not checked, since a changed letter or digit still gives a sound
            // form. What must hold in every case is that the bag never claims more than the four
            // slots stored.
            ASSERT_LE(bag.getSize(), 4) << "byte " << i;
        }
    }
}

}
