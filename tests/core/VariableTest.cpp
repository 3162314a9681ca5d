/*
 * Checks a value that keeps a type code, the bytes of a plain value and, separately, an attached
 * object, first in memory and then in its stored form. The memory tests set one kind and ask for
 * others: plain getters read the bytes whatever the type, while strings and objects are handed out
 * only under their own type code. The file tests compose the expected bytes, compare them with
 * what is written, and read them into variables, often filled beforehand so that leftovers show.
 * The read tolerance mode is global, so the file fixture saves it before each test and puts it
 * back afterwards.
 */
#include "StoredBlockBytes.h"
#include "core/KClassReader.h"
#include "core/KError.h"
#include "core/KString.h"
#include "core/KVariable.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Registration outlasts a single test, so later calls for the same name do nothing.
template <class T> void registerOnce(const char* name, KClass* parent)
{
    if (!KClass::isRegistered(name))
        T::registerClass(name, parent, 1);
}

// The order matters: a parent's static class is read when the derived class is registered.
void registerClasses()
{
    registerOnce<KThing>("KThing", nullptr);
    registerOnce<KComparable>("KComparable", KThing::getStaticClass());
    registerOnce<KString>("KString", KComparable::getStaticClass());
    registerOnce<KVariable>("KVariable", KThing::getStaticClass());
}

// The text may be null, from which a std::string must not be built; the empty literal stands in
// for it. Taking the length from the string keeps zero bytes inside the text.
std::string textOf(const KString& s)
{
    return std::string(s.getText() ? s.getText() : "", static_cast<size_t>(s.getLength()));
}

// There is no check for errors at the end of a test here, so each test has to look at the recorder
// itself.
class VariableTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerClasses();
        errors.clear();
    }

    ErrorRecorder errors;
};

TEST_F(VariableTest, ADefaultVariableIsTheLongZero)
{
    KVariable v;
    EXPECT_EQ(v.getType(), KVariable::Long);
    EXPECT_EQ(v.getLong(), 0);
    EXPECT_TRUE(v.getString().isEmpty());
    EXPECT_EQ(v.getObject(), nullptr);
    EXPECT_FALSE(v.hasAttachedObject());
    EXPECT_TRUE(errors.empty());
}

TEST_F(VariableTest, EachSetterStoresItsKindAndItsTypeCode)
{
    struct Case {
        const char* name;
        std::function<void(KVariable&)> set;
        int32_t type;
        std::function<bool(const KVariable&)> check;
    };
    // The codes are written as numbers because the same numbers go into stored files, so
    // renumbering the enumeration must fail here. Types 6 and 7, string and object, have tests of
    // their own. The unsigned samples lie above the signed range of their width, so a getter that
    // went through a signed type would be noticed.
    const Case cases[] = {
        { "char", [](KVariable& v) { v.setChar('x'); }, 0,
            [](const KVariable& v) { return v.getChar() == 'x'; } },
        { "bool", [](KVariable& v) { v.setBool(true); }, 1, [](const KVariable& v) { return v.getBool(); } },
        { "short", [](KVariable& v) { v.setShort(-1234); }, 2,
            [](const KVariable& v) { return v.getShort() == -1234; } },
        { "long", [](KVariable& v) { v.setLong(-70000); }, 3,
            [](const KVariable& v) { return v.getLong() == -70000; } },
        { "float", [](KVariable& v) { v.setFloat(1.5f); }, 4,
            [](const KVariable& v) { return v.getFloat() == 1.5f; } },
        { "double", [](KVariable& v) { v.setDouble(-2.25); }, 5,
            [](const KVariable& v) { return v.getDouble() == -2.25; } },
        { "unsigned char", [](KVariable& v) { v.setUChar(200); }, 8,
            [](const KVariable& v) { return v.getUChar() == 200; } },
        { "unsigned short", [](KVariable& v) { v.setUShort(65000); }, 9,
            [](const KVariable& v) { return v.getUShort() == 65000; } },
        { "unsigned long", [](KVariable& v) { v.setULong(4000000000u); }, 10,
            [](const KVariable& v) { return v.getULong() == 4000000000u; } },
    };
    for (const Case& c : cases) {
        KVariable v;
        c.set(v);
        EXPECT_EQ(v.getType(), c.type) << c.name;
        EXPECT_TRUE(c.check(v)) << c.name;
    }

    // The constructors go through the same setters.
    EXPECT_EQ(KVariable(static_cast<int16_t>(3)).getType(), KVariable::Short);
    // The cast picks the constructor, and with it the type code.
    EXPECT_EQ(KVariable(static_cast<uint32_t>(3)).getType(), KVariable::ULong);
    EXPECT_EQ(KVariable(true).getType(), KVariable::Bool);
    EXPECT_EQ(KVariable(KString("abc")).getType(), KVariable::String);
    EXPECT_TRUE(errors.empty());
}

TEST_F(VariableTest, GettersReadTheirOwnBytesWithoutConverting)
{
    KVariable v;
    v.setLong(70000);
    // 70000 is 0x11170; the short takes the low 16 bits, 0x1170, which is 4464. A converting
    // getter would have to do something else with a value that does not fit.
    EXPECT_EQ(v.getShort(), 4464);
    EXPECT_EQ(v.getType(), KVariable::Long);

    v.setShort(0x1241);
    EXPECT_EQ(v.getChar(), 0x41) << "the low byte of the short";

    v.setFloat(1.0f);
    EXPECT_EQ(v.getLong(), std::bit_cast<int32_t>(1.0f)) << "the float's bit pattern";

    // A long overwrites the low four bytes of a double and keeps the rest.
    v.setDouble(std::bit_cast<double>(0x1122334455667788ull));
    // Of 0x1122334455667788 the low half 55667788 becomes 00000001 and the high half stays, so a
    // setter must not clear the bytes it does not need.
    v.setLong(1);
    EXPECT_EQ(std::bit_cast<uint64_t>(v.getDouble()), 0x1122334400000001ull);
    EXPECT_TRUE(v.getString().isEmpty()) << "only type 6 hands out a string";
    EXPECT_TRUE(errors.empty());
}

TEST_F(VariableTest, AHeapStringIsSharedAndAnyOtherIsCopied)
{
    KStringPtr heap(new KString("first"));
    KVariable shared;
    shared.setString(*heap);
    *heap = "changed";
    EXPECT_EQ(textOf(shared.getString()), "changed");
    // The starting count of 1, the pointer heap, and the variable.
    EXPECT_EQ(heap->getReferenceCount(), 3);

    KString local("mine");
    KVariable copied;
    // A string on the stack ends with its scope whatever its reference count, so the variable
    // cannot share it and keeps a heap copy, which the later change to local does not reach.
    copied.setString(local);
    local = "other";
    EXPECT_EQ(textOf(copied.getString()), "mine");
    EXPECT_EQ(copied.getType(), KVariable::String);
}

TEST_F(VariableTest, APlainValueAfterAStringHidesItButKeepsItAttached)
{
    KStringPtr heap(new KString("held"));
    KVariable v;
    v.setString(*heap);
    v.setLong(5);
    EXPECT_TRUE(v.getString().isEmpty());
    EXPECT_EQ(v.getLong(), 5);
    EXPECT_TRUE(v.hasAttachedObject());
    // Still 3, although getString no longer shows the string: setting a plain value changes type
    // and bytes but leaves the attachment alone.
    EXPECT_EQ(heap->getReferenceCount(), 3);
    // There is room for one attached object, so the new one pushes out the old, hidden or not.
    v.setObject(*new KString("next"));
    EXPECT_EQ(heap->getReferenceCount(), 2) << "attaching another releases it";
}

TEST_F(VariableTest, ObjectsMustBeOnTheHeap)
{
    KVariable v;
    v.setShort(9);
    KString member("not on the heap");
    // Refused as a whole: the error is reported, nothing is attached, and type and value stay
    // those of the short.
    v.setObject(member);
    EXPECT_EQ(errors.reports(), (std::vector<ErrorRecorder::Report> { { 3, "Object not on heap!" } }));
    EXPECT_EQ(v.getType(), KVariable::Short);
    EXPECT_FALSE(v.hasAttachedObject());
    // Cleared so that the check at the end sees only what the heap object causes.
    errors.clear();

    KThingPtr object(new KString("on the heap"));
    v.setObject(*object);
    EXPECT_EQ(v.getType(), KVariable::Object);
    EXPECT_EQ(v.getObject(), object.getObjectPointer());
    KThingPtr out;
    EXPECT_TRUE(v.getObject(out));
    EXPECT_EQ(out.getObjectPointer(), object.getObjectPointer());
    v.setChar('a');
    EXPECT_EQ(v.getObject(), nullptr) << "only type 7 hands out the object";
    EXPECT_TRUE(errors.empty());
}

TEST_F(VariableTest, AssignmentCopiesTypeAndBytesAndFollowsTheAttachedObject)
{
    KStringPtr heap(new KString("text"));
    KVariable target;
    target.setString(*heap);
    KVariable seven(static_cast<int32_t>(7));
    // Assigning from a variable without an attachment must also drop the target's own, unlike
    // setLong, which would keep it.
    target = seven;
    EXPECT_EQ(target.getType(), KVariable::Long);
    EXPECT_EQ(target.getLong(), 7);
    EXPECT_FALSE(target.hasAttachedObject());
    EXPECT_EQ(heap->getReferenceCount(), 2) << "the string is released";

    KVariable source;
    source.setString(*heap);
    KVariable copy(source);
    target = source;
    // The starting count of 1, the pointer heap, and one each for source, copy and target. The
    // object is shared, not duplicated.
    EXPECT_EQ(heap->getReferenceCount(), 5) << "source, copy and target share it";
    EXPECT_EQ(textOf(copy.getString()), "text");
    EXPECT_TRUE(errors.empty());
}

TEST_F(VariableTest, AskingForAMissingAttachedObjectReportsError18)
{
    KVariable v;
    (void)v.getAttachedObject();
    // The report names the pointer's getter because the variable passes the request on to it.
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> { { 18, "KThing& KThingPtr::getObject() const" } }));
}

using namespace stored;

// Wraps a payload as section 1, the only section these tests expect the reader to take values
// from. A payload starts with the type code in two bytes, high byte first.
Bytes variableBlock(const Bytes& payload) { return block(kVariableID, 1, { section(1, payload) }); }

class VariableFileTest : public StoredFileTest {
protected:
    void SetUp() override
    {
        StoredFileTest::SetUp();
        registerClasses();
        savedMode = KReadTolerance::mode;
        KReadTolerance::resetCounters();
        errors.clear();
    }
    void TearDown() override
    {
        // Runs even when a fatal assertion ends the test early, so a changed mode does not leak
        // into other tests.
        KReadTolerance::mode = savedMode;
        StoredFileTest::TearDown();
    }

    ErrorRecorder errors;
    int32_t savedMode = 1;
};

TEST_F(VariableFileTest, EachKindIsStoredAsItsTypeAndItsBigEndianValue)
{
    struct Case {
        const char* name;
        std::function<void(KVariable&)> set;
        Bytes payload;
        std::function<bool(const KVariable&)> check;
    };
    // After the type code comes the value at its own width, high byte first: the long 300 is 00 00
    // 01 2C, the short -2 is FF FE. For a code outside the known kinds only the code is stored, so
    // -3 gives FF FD and no value bytes.
    const Case cases[] = {
        { "char", [](KVariable& v) { v.setChar('x'); }, { 0x00, 0x00, 'x' },
            [](const KVariable& v) { return v.getChar() == 'x'; } },
        { "bool", [](KVariable& v) { v.setBool(true); }, { 0x00, 0x01, 0x01 },
            [](const KVariable& v) { return v.getBool(); } },
        { "short", [](KVariable& v) { v.setShort(-2); }, { 0x00, 0x02, 0xFF, 0xFE },
            [](const KVariable& v) { return v.getShort() == -2; } },
        { "long", [](KVariable& v) { v.setLong(300); }, { 0x00, 0x03, 0x00, 0x00, 0x01, 0x2C },
            [](const KVariable& v) { return v.getLong() == 300; } },
        { "float", [](KVariable& v) { v.setFloat(1.0f); }, { 0x00, 0x04, 0x3F, 0x80, 0x00, 0x00 },
            [](const KVariable& v) { return v.getFloat() == 1.0f; } },
        { "double", [](KVariable& v) { v.setDouble(-2.0); },
            { 0x00, 0x05, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 },
            [](const KVariable& v) { return v.getDouble() == -2.0; } },
        { "unsigned char", [](KVariable& v) { v.setUChar(0xC8); }, { 0x00, 0x08, 0xC8 },
            [](const KVariable& v) { return v.getUChar() == 0xC8; } },
        { "unsigned short", [](KVariable& v) { v.setUShort(0xFDE8); }, { 0x00, 0x09, 0xFD, 0xE8 },
            [](const KVariable& v) { return v.getUShort() == 0xFDE8; } },
        { "unsigned long", [](KVariable& v) { v.setULong(0x80000001u); },
            { 0x00, 0x0A, 0x80, 0x00, 0x00, 0x01 },
            [](const KVariable& v) { return v.getULong() == 0x80000001u; } },
        { "unknown type", [](KVariable& v) { v.setType(11); }, { 0x00, 0x0B },
            [](const KVariable& v) { return v.getLong() == 1234; } },
        { "negative type", [](KVariable& v) { v.setType(-3); }, { 0xFF, 0xFD },
            [](const KVariable& v) { return v.getLong() == 1234; } },
    };
    for (const Case& c : cases) {
        KVariable out;
        // Set before the case's own setter, so the two unknown types have a value in memory that
        // must not turn up in the file.
        out.setLong(1234);
        c.set(out);
        const Bytes expected = variableBlock(c.payload);
        EXPECT_EQ(written(out), expected) << c.name;

        KVariable in;
        // For the unknown types this value has to survive the read, since the file carries none;
        // for the others it has to be replaced.
        in.setLong(1234);
        int32_t position = 0;
        EXPECT_EQ(readInto(in, expected, &position), 0) << c.name;
        // The reader must stop exactly at the end of the block, or whatever follows in a file
        // would be read out of step.
        EXPECT_EQ(position, static_cast<int32_t>(expected.size())) << c.name;
        EXPECT_EQ(in.getType(), out.getType()) << c.name;
        EXPECT_TRUE(c.check(in)) << c.name;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(VariableFileTest, ABoolByteOtherThanOneReadsAsFalse)
{
    KVariable v;
    // Starts as true, so the false below can only come from the byte 2 that was read.
    v.setBool(true);
    EXPECT_EQ(readInto(v, variableBlock({ 0x00, 0x01, 0x02 })), 0);
    EXPECT_EQ(v.getType(), KVariable::Bool);
    EXPECT_FALSE(v.getBool());
}

TEST_F(VariableFileTest, AStringIsStoredAsItsOwnBlockAndReadIntoACopy)
{
    KVariable out;
    out.setString(KString("abc"));
    // The string follows the type code as a complete block with a header of its own, nested inside
    // the variable's section.
    const Bytes expected = variableBlock(cat({ Bytes { 0x00, 0x06 }, stringBlock("abc") }));
    EXPECT_EQ(written(out), expected);

    KVariable in;
    in.setLong(9);
    EXPECT_EQ(readInto(in, expected), 0);
    EXPECT_EQ(in.getType(), KVariable::String);
    EXPECT_EQ(textOf(in.getString()), "abc");
    // The starting count of 1 and the variable's hold; nothing else may still hold the string
    // after reading.
    EXPECT_EQ(in.getAttachedObject().getReferenceCount(), 2) << "the copy belongs to the variable alone";

    // A string type with no string attached stores the type alone, and
    // reads back as a string type without a string.
    KVariable bare;
    bare.setType(KVariable::String);
    EXPECT_EQ(written(bare), variableBlock({ 0x00, 0x06 }));
    // in still has "abc" attached from the read above, so this also shows that reading a string
    // type without a string drops the old one.
    EXPECT_EQ(readInto(in, variableBlock({ 0x00, 0x06 })), 0);
    EXPECT_EQ(in.getType(), KVariable::String);
    EXPECT_FALSE(in.hasAttachedObject());
    EXPECT_TRUE(errors.empty());
}

TEST_F(VariableFileTest, AnObjectIsStoredAsItsClassIDAndItsBlock)
{
    KVariable out;
    out.setObject(*new KString("obj"));
    // Unlike a string, an object is preceded by its class ID, from which the reader learns what to
    // create.
    const Bytes expected
        = variableBlock(cat({ Bytes { 0x00, 0x07 }, element(kStringID, stringBlock("obj")) }));
    EXPECT_EQ(written(out), expected);

    KVariable in;
    EXPECT_EQ(readInto(in, expected), 0);
    EXPECT_EQ(in.getType(), KVariable::Object);
    ASSERT_NE(in.getObject(), nullptr);
    // Reading makes an object of its own and does not hand back the one that was written.
    EXPECT_NE(in.getObject(), out.getObject());
    EXPECT_EQ(textOf(*static_cast<KString*>(in.getObject())), "obj");
    EXPECT_TRUE(errors.empty());
}

// Regression: an object of a class this program does not have used to be a
// fatal class look-up.
TEST_F(VariableFileTest, AnObjectOfAnUnknownClassIsPassedOverInEveryMode)
{
    const Bytes foreign = block(0x12345678, 1, { section(1, { 1, 2, 3, 4 }) });
    // Two variables in a row: the second, the long 0x2A or 42, comes out right only if the reader
    // skips the foreign object by exactly its length.
    const Bytes bytes = cat({ variableBlock(cat({ Bytes { 0x00, 0x07 }, element(0x12345678, foreign) })),
        variableBlock({ 0x00, 0x03, 0x00, 0x00, 0x00, 0x2A }) });
    for (int32_t mode : { 0, 1, 2 }) {
        KReadTolerance::mode = mode;
        // Reset for each mode, since the counter would otherwise reach 2 and 3 in the later
        // rounds.
        KReadTolerance::resetCounters();
        writeBytes("in.bin", bytes);
        KFile f(pathOf("in.bin"));
        f.open();
        KVariable unknown;
        // An object from before the read, which must not remain as if it had come from the file.
        unknown.setObject(*new KString("before"));
        unknown.readFromFile(f);
        KVariable next;
        next.readFromFile(f);
        EXPECT_EQ(f.getError(), 0) << "mode " << mode;
        f.close();

        EXPECT_EQ(unknown.getType(), KVariable::Object) << "mode " << mode;
        EXPECT_FALSE(unknown.hasAttachedObject()) << "mode " << mode;
        EXPECT_EQ(KReadTolerance::mismatchedBlocks, 1) << "mode " << mode;
        EXPECT_EQ(next.getLong(), 42) << "mode " << mode << ": what follows is read in step";
        EXPECT_TRUE(errors.empty()) << "mode " << mode;
    }
}

TEST_F(VariableFileTest, ASectionOtherThanOneLeavesTheVariableAsItWas)
{
    KVariable v;
    v.setShort(77);
    // Section 2 carries what would be the long 1 in section 1. It is skipped without an error, and
    // the short 77 stays.
    EXPECT_EQ(readInto(v, block(kVariableID, 1, { section(2, { 0x00, 0x03, 0, 0, 0, 1 }) })), 0);
    EXPECT_EQ(v.getType(), KVariable::Short);
    EXPECT_EQ(v.getShort(), 77);
}

// Regression: lengths taken from a damaged file were trusted.
TEST_F(VariableFileTest, DamagedBlocksFailAsUnreadableFiles)
{
    const Bytes good = variableBlock(cat({ Bytes { 0x00, 0x07 }, element(kStringID, stringBlock("abc")) }));
    // Cuts at each length from the empty file to one byte short. The full length is left out
    // because it reads correctly.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        KVariable v;
        EXPECT_NE(readInto(v, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))), 0)
            << "cut at " << cut;
    }

    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The damage goes to fixed offsets, so a change to the headers' layout moves them: byte 8
    // belongs to the block's length, and 0xFF in byte 20 sets the sign bit of the section's
    // length.
    Bytes hugeString = stringBlock("abc");
    hugeString[26] = 0x7F; // the text length's high byte
    Bytes blockTooLong = variableBlock({ 0x00, 0x03, 0, 0, 0, 1 });
    blockTooLong[8] = 0x40;
    Bytes negativeSection = variableBlock({ 0x00, 0x03, 0, 0, 0, 1 });
    negativeSection[20] = 0xFF;
    // In the last two cases the lengths agree with the bytes that are there, but the contents need
    // more. The long has two of its four bytes, and the object's section ends after the class ID
    // with a valid string block right behind the variable; the reader must not go on into it.
    const Case cases[] = {
        { "string length past the end", variableBlock(cat({ Bytes { 0x00, 0x06 }, hugeString })) },
        { "block length past the end", blockTooLong },
        { "negative section length", negativeSection },
        { "long cut inside its section", variableBlock({ 0x00, 0x03, 0x00, 0x00 }) },
        { "object block past its section",
            cat({ block(kVariableID, 1, { section(1, cat({ Bytes { 0x00, 0x07 }, long32(kStringID) })) }),
                stringBlock("outside") }) },
    };
    for (const Case& c : cases) {
        KVariable v;
        EXPECT_NE(readInto(v, c.bytes), 0) << c.name;
    }
    // Damage shows in the file's own error code and is not reported as a program error.
    EXPECT_TRUE(errors.empty());
}

} // namespace
