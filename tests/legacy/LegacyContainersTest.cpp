// The old-version reader's arrays and bags: their stream parts, the
// growth of bags, and the checks of counts and sizes a stream can trip.
#include "LegacyFixture.h"

using namespace legacytest;

namespace {

class LegacyContainersTest : public LegacyFixture { };

std::string textOf(const ZThing* T)
{
    const auto* s = dynamic_cast<const ZString*>(T);
    return s ? std::string(s->getBytes(), size_t(s->getLength())) : std::string("<none>");
}

TEST_F(LegacyContainersTest, AnIndirectArrayCreatesEachSlotsObjectByItsTag)
{
    // Version 1 has no swapped byte: the first slot tag follows the direct
    // flag at once. A tag of 0 leaves its slot empty.
    for (int32_t version : { 1, 2 }) {
        SCOPED_TRACE(version);
        const Bytes slots = cat({ longBE(idOf("ZString")), stringObject("one"), longBE(0), longBE(idOf("ZString")),
            stringObject("three") });
        ZFile f;
        openOn(f, cat({ arrayPart(3, false, slots, version), longBE(0x7A7A7A7A) }));
        ZArray a;
        a.read(f);
        ASSERT_TRUE(f.isGood());
        ASSERT_EQ(a.getCount(), 3);
        EXPECT_EQ(textOf(a[0]), "one");
        EXPECT_EQ(a[1], nullptr);
        EXPECT_EQ(textOf(a.getAt(2)), "three");
        // Each object is held by its slot alone.
        EXPECT_EQ(a[0]->getReferenceCount(), 2);
        // The marker value stands right behind the array, so reading it intact proves that the
        // array took exactly its own bytes, in version 1 as well as in version 2.
        int32_t after = 0;
        f.readLong(after);
        EXPECT_EQ(after, 0x7A7A7A7A);
    }
}

TEST_F(LegacyContainersTest, ADirectArraysValuesAreSwappedOnlyWhenTheStreamSaysSo)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Each row must give the same two values. -7 is FF FF FF F9 in big-endian order and F9 FF FF
    // FF in little-endian order; 0x01020304 taken in the wrong order would come out as 0x04030201.
    // Version 1 has no swapped flag, so its values are read as memory held them.
    const Case cases[] = {
        { "swapped: big-endian values", arrayPart(2, true, cat({ longBE(-7), longBE(0x01020304) }), 2, true) },
        { "not swapped: as little-endian memory held them",
            arrayPart(2, true, cat({ longLE(-7), longLE(0x01020304) }), 2, false) },
        { "version 1, not swapped", arrayPart(2, true, cat({ longLE(-7), longLE(0x01020304) }), 1) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZFile f;
        openOn(f, c.bytes);
        ZArray a;
        a.read(f);
        ASSERT_TRUE(f.isGood());
        ASSERT_TRUE(a.isDirect());
        EXPECT_EQ(a.getDirectDataAt(0), -7);
        EXPECT_EQ(a.getDirectDataAt(1), 0x01020304);
        EXPECT_EQ(f.getRemaining(), 0);
    }
}

TEST_F(LegacyContainersTest, TheWritersProduceTheLayoutsTheReadersTake)
{
    ZFile w(ZString((folder + "/w.bin").c_str()));
    w.create();
    ZBag direct;
    // The kind has to be chosen while the bag is empty; changing it once there are slots ends the
    // program.
    direct.setIsDirect(true);
    direct.setSwapped(true);
    direct.appendDirectData(5);
    direct.appendDirectData(-1);
    direct.write(w);
    ZBag objects;
    objects.append(new ZString("a"));
    objects.write(w);
    // Closed before the file is read back, so that the comparison sees everything that was
    // written.
    w.close();
    std::ifstream in(folder + "/w.bin", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A bag nobody has configured writes a grow size of 1 and a minimum of 0.
    const Bytes expected = cat({ arrayPart(2, true, cat({ longBE(5), longBE(-1) }), 2, true), bagPart(2, 1, 0),
        arrayPart(1, false, cat({ longBE(idOf("ZString")), stringObject("a") })), bagPart(1, 1, 0) });
    EXPECT_EQ(storedbytes::hex(written), storedbytes::hex(expected));
}

TEST_F(LegacyContainersTest, ABagGrowsAndShrinksByItsGrowSize)
{
    ZBag b;
    b.setIsDirect(true);
    for (int32_t v : { 1, 2, 3 })
        b.appendDirectData(v);
    EXPECT_EQ(b.getSize(), 3);
    b.appendDirectData(4);
    EXPECT_EQ(b.getSize(), 4);
    // With the default grow size of 1 the size follows the count in both directions: 3, 4, then 3
    // again.
    b.removeAt(0);
    EXPECT_EQ(b.getSize(), 3);
    EXPECT_EQ(b.getCount(), 3);
    EXPECT_EQ(b.getDirectDataAt(0), 2);
    // At the in-use count it appends; at 0 every entry moves up.
    b.insertDirectDataAt(9, b.getCount());
    b.insertDirectDataAt(8, 0);
    std::vector<int32_t> held;
    for (int32_t i = 0; i < b.getCount(); ++i)
        held.push_back(b.getDirectDataAt(i));
    EXPECT_EQ(held, (std::vector<int32_t> { 8, 2, 3, 4, 9 }));

    ZBag one;
    auto* s = new ZString("x");
    one.append(s);
    EXPECT_EQ(s->getReferenceCount(), 2);
    ZString stray("not held");
    // Removing an object the bag does not hold is ignored, without an alert.
    one.remove(&stray);
    EXPECT_EQ(one.getCount(), 1);
    // The new string counted 1 and the bag made it 2. The bag was the only holder, so s must not
    // be used after this.
    one.remove(s);
    EXPECT_EQ(one.getCount(), 0);
    EXPECT_EQ(one.getSize(), 0);

    ZBag sized;
    sized.setGrowSize(4);
    sized.setMinSize(2);
    EXPECT_EQ(sized.getSize(), 2);
    sized.append(new ZString("a"));
    sized.append(new ZString("b"));
    sized.append(new ZString("c"));
    // The minimum of 2 takes the first two strings. The third finds no free slot and adds a whole
    // step of 4, giving 6.
    EXPECT_EQ(sized.getSize(), 6);
    sized.setGrowSize(1);
    sized.setMinSize(0);
    // In use is checked before the value: this 0 draws the same alert as the 1 above, and the
    // message about positive sizes appears only after removeAll.
    sized.setGrowSize(0);
    EXPECT_EQ(sized.getGrowSize(), 4);
    EXPECT_EQ(alerts(), (std::vector<std::string> { "ZBag::setGrowSize: Cannot change GrowSize while Bag is in use.",
                            "ZBag::setMinSize: Cannot change MinSize while Bag is in use.",
                            "ZBag::setGrowSize: Cannot change GrowSize while Bag is in use." }));
    sized.removeAll();
    // An emptied bag falls back to its minimum size, not to 0.
    EXPECT_EQ(sized.getSize(), 2);
    boxes.clear();
    sized.setGrowSize(0);
    sized.setMinSize(-1);
    EXPECT_EQ(alerts(), (std::vector<std::string> { "ZBag::setGrowSize: GrowSize Must Be Positive!.",
                            "ZBag::setMinSize: MinSize Must Be Positive!." }));
}

TEST_F(LegacyContainersTest, ABagTakesItsSizesFromTheStream)
{
    ZFile f;
    // Three slots with two in use: the third is spare room, kept because the minimum is 3 as well.
    openOn(f, cat({ arrayPart(3, true, cat({ longBE(1), longBE(2), longBE(0) }), 2, true), bagPart(2, 5, 3) }));
    ZBag b;
    b.read(f);
    ASSERT_TRUE(f.isGood());
    EXPECT_EQ(b.getCount(), 2);
    EXPECT_EQ(b.getSize(), 3);
    EXPECT_EQ(b.getGrowSize(), 5);
    EXPECT_EQ(b.getMinSize(), 3);
}

TEST_F(LegacyContainersTest, CountsAndSizesThatDoNotFitFailTheStream)
{
    const Bytes oneString = cat({ longBE(idOf("ZString")), stringObject("s") });
    struct Case {
        const char* what;
        Bytes bytes;
        std::vector<std::string> alerts;
    };
    // An empty alert list means the stream fails without a message box. The large numbers are
    // chosen for their size in bytes at four bytes a slot: 0x3FFFFFFF slots come to 0xFFFFFFFC,
    // which is -4 as a signed 32-bit number, and 0x40000000 slots come to 2^32, which is 0 in 32
    // bits. A check done in 32 bits would let them through.
    const Case cases[] = {
        { "in use above the count", cat({ arrayPart(1, false, oneString), bagPart(2, 1, 0) }), {} },
        { "in use negative", cat({ arrayPart(1, false, oneString), bagPart(-1, 1, 0) }), {} },
        { "grow size 0", cat({ arrayPart(1, false, oneString), bagPart(1, 0, 0) }),
            { "ZBag::setGrowSize: GrowSize Must Be Positive!." } },
        { "minimum size negative", cat({ arrayPart(1, false, oneString), bagPart(1, 1, -1) }),
            { "ZBag::setMinSize: MinSize Must Be Positive!." } },
        { "minimum above the count", cat({ arrayPart(1, false, oneString), bagPart(1, 1, 0x40000000) }), {} },
        // Told of the grow size alone; the minimum is never applied.
        { "grow size 0 beside a huge minimum", cat({ arrayPart(1, false, oneString), bagPart(1, 0, 0x40000000) }),
            { "ZBag::setGrowSize: GrowSize Must Be Positive!." } },
        { "grow size past the file", cat({ arrayPart(1, false, oneString), bagPart(1, 0x7FFFFFFF, 0) }), {} },
        { "a count past the file", cat({ arrayPart(0x3FFFFFFF, true, longBE(1)), bagPart(0, 1, 0) }), {} },
        { "a negative count", cat({ arrayPart(-1, false, Bytes {}), bagPart(0, 1, 0) }), {} },
        { "an unregistered tag", cat({ arrayPart(1, false, cat({ longBE(4242), stringObject("s") })), bagPart(1, 1, 0) }),
            { "ZClass::findClass: Class Was Not Registered." } },
        // Containers never nest in a stream.
        { "a bag in a slot",
            cat({ arrayPart(1, false, cat({ longBE(idOf("ZBag")), arrayPart(0, false, {}), bagPart(0, 1, 0) })),
                bagPart(1, 1, 0) }),
            {} },
        { "an array in a slot",
            cat({ arrayPart(1, false, cat({ longBE(idOf("ZArray")), arrayPart(0, false, {}) })), bagPart(1, 1, 0) }),
            {} },
        { "the wrong class first", cat({ bagPart(0, 1, 0), arrayPart(0, false, {}) }),
            { "ZClass::readClassInfo: Wrong Class." } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The answerer serves the whole test, so the boxes of the row before have to go.
        boxes.clear();
        ZFile f;
        openOn(f, c.bytes);
        ZBag b;
        b.read(f);
        EXPECT_FALSE(f.isGood());
        EXPECT_TRUE(f.isDamaged());
        // The in-use count stays within the slots even after a failed read, so the bag can still
        // be walked and destroyed.
        EXPECT_LE(b.getCount(), b.getSize());
        // No slots beyond what the stream's own array held.
        EXPECT_LE(b.getSize(), 1);
        EXPECT_EQ(alerts(), c.alerts);
        // A damaged stream reads nothing more.
        int32_t l = 99;
        f.readLong(l);
        EXPECT_EQ(l, 99);
    }
}

TEST_F(LegacyContainersTest, WrongCallsOnSlotsEndTheProgram)
{
    struct Case {
        const char* what;
        void (*call)();
        const char* text;
    };
    // Each call is just outside what is allowed: with two slots the last index is 1, and an empty
    // bag takes an insertion only at 0.
    const Case cases[] = {
        { "an index past the count", [] { ZArray a; a.setSize(2); (void)a[2]; }, "Index Out Of Range" },
        { "a value of an indirect array", [] { ZArray a; a.setSize(1); (void)a.getDirectDataAt(0); }, "Array Is Not Direct" },
        { "an object of a direct array", [] { ZArray a; a.setIsDirect(true); a.setSize(1); (void)a.getAt(0); }, "Array Is Direct" },
        { "a kind change while in use", [] { ZArray a; a.setSize(1); a.setIsDirect(true); }, "Array Is In Use" },
        { "an object not on the heap", [] { ZArray a; a.setSize(1); ZString s; a.putAt(&s, 0); }, "Object Not On Heap" },
        { "an insertion past the in-use count", [] { ZBag b; b.insertAt(new ZString("x"), 1); }, "Index Out Of Range" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The statement runs in a child process, so ending the program there leaves this one
        // running. The answerer has to be made inside it: it prints each box on the error stream,
        // which is where the expected text is looked for.
        EXPECT_EXIT(
            {
                MessageBoxAnswerer quiet;
                tellBoxes(quiet);
                c.call();
            },
            ::testing::ExitedWithCode(1), c.text);
    }
}

}
