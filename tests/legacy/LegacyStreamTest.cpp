// The old-version reader's root, registry and file: class IDs, class
// records, typed reads, texts, lines, error codes and file references.
#include "LegacyFixture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace legacytest;

namespace {

class LegacyStreamTest : public LegacyFixture { };

// Takes the length from the string, so a zero byte inside a text would not cut it short.
std::string textOf(const ZString& S) { return std::string(S.getBytes(), size_t(S.getLength())); }

TEST_F(LegacyStreamTest, ClassIDsAreTheProductOfTheNamesSignedBytes)
{
    struct Case {
        const char* name;
        int32_t id;
    };
    // The product is kept in 32 bits and may be negative. Signedness decides the accented rows:
    // (-23) x 116 x (-23) is 61364, while 233 x 116 x 233 would be 6297524.
    const Case cases[] = {
        { "Tape", 0x057E67C0 }, // 84 x 97 x 112 x 101
        { "A", 65 },
        // 0xE9 is -23 as a signed byte: (-23) x 116 x (-23), not 233 x 116 x 233.
        { "\xE9t\xE9", 61364 },
        { "\xE9", -23 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZClass::classIDOfName(c.name), c.id) << c.name;
    // Every registered name has its own ID, and it is its name's product.
    std::vector<int32_t> seen;
    for (const char* name : { "ZArray", "ZBag", "ZColor", "ZThing", "ZFile", "ZStyleInfo", "ZStyledText", "ZPoint",
             "ZRectangle", "ZSize", "ZString", "Tape", "TapeObject", "Stroke", "WipeOut", "TumbalSound",
             "TumbalSpeech", "TumbalPause", "WaitMouseClick", "TumbalText", "QTMovie", "Image" }) {
        ZClass* r = ZClass::findClass(name);
        ASSERT_NE(r, nullptr) << name;
        EXPECT_EQ(r->getClassID(), idOf(name)) << name;
        // The ID is looked for among those already seen before it is added, so two names with one
        // product would fail at the second.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), r->getClassID()), 0) << name;
        seen.push_back(r->getClassID());
    }
    EXPECT_EQ(ZClass::getClassCount(), 22);
}

TEST_F(LegacyStreamTest, AnIDCollisionEndsTheRegistration)
{
    // "ab" and "ba" have one product; "@@@@@@" is 2^36, 0 in 32 bits, the
    // ID the new record has while the search runs.
    for (const char* second : { "ba", "@@@@@@" }) {
        // Both registrations happen in the child process, so "ab" is not left in the registry for
        // the second pass. The null create procedures do no harm, as no object is made.
        EXPECT_EXIT(
            {
                MessageBoxAnswerer quiet;
                tellBoxes(quiet);
                ZClass::registerClass("ab", nullptr, 1);
                ZClass::registerClass(second, nullptr, 1);
            },
            ::testing::ExitedWithCode(1), "ZClass::generateClassID: Class ID Collision!")
            << second;
    }
}

TEST_F(LegacyStreamTest, AClassRecordIsCheckedAgainstTheExpectedClass)
{
    struct Case {
        const char* what;
        Bytes bytes;
        bool accepted;
        const char* alert;
    };
    // Only the class ID is compared: version 7 passes although ZArray is registered with 2, and it
    // is handed back to the caller. A record that ends after its ID fails as a short read, without
    // an alert.
    const Case cases[] = {
        { "the expected class, any version", cat({ longBE(idOf("ZArray")), longBE(7) }), true, nullptr },
        { "another registered class", record("ZBag"), false, "ZClass::readClassInfo: Wrong Class." },
        { "no registered class", cat({ longBE(12345), longBE(1) }), false, "ZClass::readClassInfo: Invalid Class." },
        { "a record cut short", longBE(idOf("ZArray")), false, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        ZFile f;
        openOn(f, c.bytes);
        int32_t version = -1;
        EXPECT_EQ(ZClass::readClassInfo(ZClass::findClass("ZArray"), f, &version), c.accepted);
        // A refused record also fails the stream, so a caller that overlooks the return value
        // still reads nothing more.
        EXPECT_EQ(f.isGood(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(version, 7);
        }
        EXPECT_EQ(alerts(), c.alert ? std::vector<std::string> { c.alert } : std::vector<std::string> {});
    }
}

TEST_F(LegacyStreamTest, TypedReadsAreBigEndianAndWritesMirrorThem)
{
    // The fraction is 9/16, which a double holds exactly, so the value can be compared without a
    // tolerance.
    const double d = -1234.5625;
    const Bytes bytes = cat({ longBE(-2), shortBE(-300), byte(0xAB), storedbytes::doubleBE(d), text("Hi") });
    ZFile f;
    openOn(f, bytes);
    int32_t l = 0;
    int16_t s = 0;
    uint8_t b = 0;
    double x = 0;
    ZString t;
    f.readLong(l);
    f.readShort(s);
    f.readByte(b);
    f.readDouble(x);
    f.readString(t);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(s, -300);
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(x, d);
    EXPECT_EQ(textOf(t), "Hi");
    EXPECT_EQ(f.getError(), 0);
    // All the bytes are used up: 4 + 2 + 1 + 8 for the numbers, then 2 for the length and 2 for
    // "Hi", 19 in all.
    EXPECT_EQ(f.getPosition(), int32_t(bytes.size()));

    ZFile w(ZString((folder + "/written.bin").c_str()));
    w.create();
    w.writeLong(-2);
    w.writeShort(-300);
    w.writeByte(0xAB);
    w.writeDouble(d);
    w.writeString(ZString("Hi"));
    w.close();
    std::ifstream in(folder + "/written.bin", std::ios::binary);
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(storedbytes::hex(written), storedbytes::hex(bytes));
}

TEST_F(LegacyStreamTest, TextsTakeTheirLengthAndEndLinesWithCRLF)
{
    struct Case {
        const char* what;
        Bytes bytes;
        std::string read;
        int32_t position;
    };
    // The position counts the bytes taken from the file, not the length of the result. "one", CR,
    // "two", CR LF, "three" is 14 bytes behind a 2-byte length, so 16, although the text read has
    // 15 characters after the lone CR gained its LF. A length of 0 or below gives an empty text
    // and takes the length alone.
    const Case cases[] = {
        { "length 0", cat({ shortBE(0), text("x") }), "", 2 },
        { "length -5", cat({ shortBE(-5), Bytes(8, 'x') }), "", 2 },
        { "a lone CR, then CR LF", text("one\rtwo\r\nthree"), "one\r\ntwo\r\nthree", 16 },
        { "a lone LF stays", text("a\nb"), "a\nb", 5 },
        { "a CR at the end", text("end\r"), "end\r\n", 6 },
        { "bytes above 0x7F unchanged", text("\xE9t\xE9"), "\xE9t\xE9", 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZFile f;
        openOn(f, c.bytes);
        ZString t("old");
        f.readString(t);
        EXPECT_EQ(textOf(t), c.read);
        EXPECT_EQ(f.getPosition(), c.position);
        EXPECT_TRUE(f.isGood());
    }
    // A length past the end of the file reads nothing and fails the stream.
    ZFile f;
    // The length asks for 10 bytes but only 5 follow it. The old content is still dropped, so the
    // caller gets an empty text and not a stale one.
    openOn(f, cat({ shortBE(10), text("abc") }));
    ZString t("old");
    f.readString(t);
    EXPECT_TRUE(t.isEmpty());
    EXPECT_FALSE(f.isGood());
}

TEST_F(LegacyStreamTest, LinesEndAtCRAndTakeAFollowingLF)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string line;
        int32_t position;
        int32_t error;
    };
    // The byte after a CR is looked at and taken only if it is an LF, so the first row stops at 4
    // and the second at 5. A line takes at most 255 bytes and leaves the rest for the next call,
    // without an error. When the CR is the file's last byte, looking for the LF runs into the end:
    // the line is delivered, but the error is set.
    const Case cases[] = {
        { "CR and another byte", "abc\rd", "abc", 4, 0 },
        { "CR LF", "abc\r\nd", "abc", 5, 0 },
        { "300 bytes without CR", std::string(300, 'x'), std::string(255, 'x'), 255, 0 },
        { "CR at the end of the file", "ab\r", "ab", 3, ZFile::kReadError },
        { "no CR before the end", "ab", "ab", 2, ZFile::kReadError },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZFile f;
        openOn(f, Bytes(c.bytes.begin(), c.bytes.end()));
        ZString line;
        f.readLine(line);
        EXPECT_EQ(textOf(line), c.line);
        EXPECT_EQ(f.getPosition(), c.position);
        EXPECT_EQ(f.getError(), c.error);
    }
    ZFile f;
    const std::string lines = "one\r\n\rthree\rlast";
    openOn(f, Bytes(lines.begin(), lines.end()));
    f.setPosition(2);
    // Lines are counted by their CR: "one", an empty one and "three". The closing "last" has none
    // and does not count. Counting runs to the end of the file, yet the position and the error are
    // as before afterwards.
    EXPECT_EQ(f.countLines(), 3);
    EXPECT_EQ(f.countNonEmptyLines(), 2);
    EXPECT_EQ(f.getPosition(), 2);
    EXPECT_EQ(f.getError(), 0);
}

TEST_F(LegacyStreamTest, AFailedReadIsStickyUntilTheFileIsOpenedAgain)
{
    ZFile f;
    // Six bytes in all: the first readLong takes the short and half of the 9, which leaves two
    // bytes for the second.
    openOn(f, cat({ shortBE(7), longBE(9) }));
    int32_t l = 0;
    f.readLong(l);
    // Two of its four bytes are there.
    f.readLong(l);
    EXPECT_EQ(f.getError(), ZFile::kReadError);
    int16_t s = 55;
    uint8_t b = 66;
    ZString t("kept");
    // Moving back to valid data does not clear the error, so the reads that follow must leave
    // their variables as they are.
    f.setPosition(0);
    f.readShort(s);
    f.readByte(b);
    f.readLine(t);
    EXPECT_EQ(s, 55);
    EXPECT_EQ(b, 66);
    EXPECT_EQ(f.getError(), ZFile::kReadError);
    f.close();
    f.open();
    f.readShort(s);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(f.getError(), 0);
}

TEST_F(LegacyStreamTest, ReadsThroughTheBufferMatchSingleReadsAtAnyPosition)
{
    // Values across the buffer's edges, after moves back and forth.
    Bytes bytes(9000);
    // i * 7 alone repeats every 256 bytes. Adding i >> 8 makes the blocks differ, so data from the
    // wrong block cannot pass for the right data.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + (i >> 8));
    auto longAt = [&](size_t p) {
        return int32_t((uint32_t(bytes[p]) << 24) | (uint32_t(bytes[p + 1]) << 16) | (uint32_t(bytes[p + 2]) << 8) | bytes[p + 3]);
    };
    ZFile f;
    openOn(f, bytes);
    EXPECT_EQ(f.getSize(), 9000);
    // 4093 to 4095 put a long across offset 4096, and 8191 puts one across 8192. 8996 is the last
    // place where four bytes fit into 9000, and the jumps to 1 and 4093 go back to data that was
    // passed before.
    for (int32_t p : { 0, 4093, 4094, 4095, 4096, 8191, 1, 8996, 4093 }) {
        f.setPosition(p);
        int32_t l = 0;
        f.readLong(l);
        EXPECT_EQ(l, longAt(size_t(p))) << p;
        EXPECT_EQ(f.getPosition(), p + 4);
    }
    Bytes block(5000);
    // One read over both sides of offset 4096, ending at 8000.
    f.setPosition(3000);
    f.readBytes(block.data(), 5000);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), bytes.begin() + 3000));
    // A write between reads is seen by the next read.
    f.setPosition(4096);
    f.writeLong(0x01020304);
    f.setPosition(4094);
    int32_t l = 0;
    f.readLong(l);
    // Two bytes from before the write and the first two of the written long, 01 and 02. A stale
    // buffer would give the old pattern in the lower half.
    EXPECT_EQ(l, int32_t((uint32_t(bytes[4094]) << 24) | (uint32_t(bytes[4095]) << 16) | 0x0102));
    // Past the end: the error, and the value left alone.
    f.setPosition(8998);
    // Only bytes 8998 and 8999 are left of the four, and a partial read must not reach the
    // variable.
    l = 77;
    f.readLong(l);
    EXPECT_EQ(l, 77);
    EXPECT_EQ(f.getError(), ZFile::kReadError);
}

TEST_F(LegacyStreamTest, SystemErrorsMapOntoTheFilesCodes)
{
    struct Case {
        int errnoValue;
        ZFile::Operation op;
        int32_t code;
    };
    // The operation matters as well as the system's error: EIO is 5 for a write and 6 for a read.
    const Case cases[] = {
        { 0, ZFile::Operation::Read, 0 },
        { ENOENT, ZFile::Operation::Open, 1 },
        { ENOTDIR, ZFile::Operation::Open, 1 },
        { ENOSPC, ZFile::Operation::Write, 4 },
        { EDQUOT, ZFile::Operation::Write, 4 },
        { EIO, ZFile::Operation::Write, 5 },
        { EIO, ZFile::Operation::Read, 6 },
        { EACCES, ZFile::Operation::Open, 7 },
        { EBADF, ZFile::Operation::Other, 9 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZFile::mapSystemError(c.errnoValue, c.op), c.code) << c.errnoValue;

    // From real files: a missing one, one below a file, one read only.
    ZFile missing(ZString((folder + "/none.TUO").c_str()));
    missing.open();
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.getError(), ZFile::kNotFound);
    EXPECT_EQ(missing.getPosition(), -1);
    EXPECT_EQ(missing.getSize(), 0);
    EXPECT_FALSE(missing.exists());
    const std::string plain = put("plain.bin", Bytes(4, 1));
    // A path that goes on below a plain file fails with ENOTDIR, which counts as not found just
    // like a missing file.
    ZFile below(ZString((plain + "/inside").c_str()));
    below.open();
    EXPECT_EQ(below.getError(), ZFile::kNotFound);
    // A file opened read only takes the failed write's code (the
    // superuser opens it for writing all the same).
    if (::geteuid() == 0)
        return;
    ::chmod(plain.c_str(), 0444);
    // Opening falls back to reading only and reports no trouble; the missing permission shows at
    // the first write.
    ZFile readOnly(ZString(plain.c_str()));
    readOnly.open();
    ASSERT_TRUE(readOnly.isOpen());
    int32_t l = 0;
    readOnly.readLong(l);
    EXPECT_EQ(l, 0x01010101);
    readOnly.writeLong(5);
    EXPECT_EQ(readOnly.getError(), ZFile::kWriteError);
}

TEST_F(LegacyStreamTest, AFileReferenceKeepsOnlyTheNameAfterAMacintoshRecord)
{
    struct Case {
        const char* what;
        Bytes bytes;
        std::string path;
        int32_t macValue;
        bool good;
    };
    // A Macintosh reference holds a length, that many bytes to skip, a long and a path, of which
    // only the part after the last colon is kept. A length that is negative or runs past the file
    // fails the stream and leaves the path empty and the value 0.
    const Case cases[] = {
        { "a Windows reference", cat({ record("ZFile"), byte(0), text("C:\\Sounds\\bell.wav") }),
            "C:\\Sounds\\bell.wav", 0, true },
        { "a Macintosh reference two folders deep",
            cat({ record("ZFile"), byte(1), longBE(3), Bytes { 9, 9, 9 }, longBE(0x12345678), text("Disk:Folder:bell") }),
            "bell", 0x12345678, true },
        { "a Macintosh record longer than the file",
            cat({ record("ZFile"), byte(1), longBE(1000), Bytes { 9, 9, 9 } }), "", 0, false },
        { "a negative Macintosh record", cat({ record("ZFile"), byte(1), longBE(-4), text("x") }), "", 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZFile f;
        openOn(f, c.bytes);
        ZFile reference;
        reference.read(f);
        EXPECT_EQ(textOf(reference.getPathName()), c.path);
        EXPECT_EQ(reference.getMacValue(), c.macValue);
        EXPECT_EQ(f.isGood(), c.good);
    }
    // Written back as a Windows reference.
    ZFile w(ZString((folder + "/ref.bin").c_str()));
    w.create();
    ZFile reference(ZString("C:\\a.wav"));
    reference.write(w);
    w.close();
    std::ifstream in(folder + "/ref.bin", std::ios::binary);
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(storedbytes::hex(written), storedbytes::hex(cat({ record("ZFile"), byte(0), text("C:\\a.wav") })));
}

TEST_F(LegacyStreamTest, TheFileNameIsWhatFollowsTheLastBackslash)
{
    struct Case {
        const char* path;
        const char* name;
    };
    // A path whose only backslash is its first character gives no name, and neither does one that
    // ends in a backslash.
    for (const Case& c : { Case { "C:\\A\\b.wav", "b.wav" }, Case { "b.wav", "b.wav" }, Case { "\\b.wav", "" },
             Case { "A\\", "" } }) {
        ZFile f(ZString(c.path));
        EXPECT_EQ(textOf(f.getFileName()), c.name) << c.path;
    }
}

TEST_F(LegacyStreamTest, HeldObjectsAreCountedAndOnlyHeapObjectsMayBeHeld)
{
    struct Counted : ZThing {
        explicit Counted(int& Gone)
            : gone(Gone)
        {
        }
        // Counts into a variable of the test, which can still be read when the object is gone.
        ~Counted() override { ++gone; }
        int& gone;
    };
    // Made (1), held twice (3), let go twice: gone when no holder is left.
    int gone = 0;
    auto* s = new Counted(gone);
    EXPECT_TRUE(s->isOnHeap());
    EXPECT_EQ(s->getReferenceCount(), 1);
    ZThing::assign(s);
    ZThing::assign(s);
    // Making the object counts 1 that belongs to no holder, so the drop from 2 to 1 is the last
    // holder leaving, and the object goes then.
    EXPECT_EQ(s->getReferenceCount(), 3);
    // The result is null even though the object still lives, so a holder can clear its pointer
    // with the same statement.
    EXPECT_EQ(ZThing::unassign(s), nullptr);
    EXPECT_EQ(gone, 0);
    ZThing::unassign(s);
    EXPECT_EQ(gone, 1);
    // A new object nobody holds goes with one delete.
    delete new Counted(gone);
    EXPECT_EQ(gone, 2);

    ZString local("y");
    EXPECT_FALSE(local.isOnHeap());
    ZThing* asThing = &local;
    delete asThing; // refused: not on the heap
    EXPECT_EQ(alerts(), std::vector<std::string> { "ZThing::operator delete: Warning! Object Not On Heap!" });
    EXPECT_EXIT(
        {
            MessageBoxAnswerer quiet;
                tellBoxes(quiet);
            ZThing::assign(&local);
        },
        ::testing::ExitedWithCode(1), "ZThing::assign: Source Not On Heap.");
    // Drops the warning from the refused delete, so that only the two copies are compared. Copying
    // raises a box and goes on, while holding an object that is not on the heap ends the program.
    boxes.clear();
    ZThing a;
    ZThing b(a);
    b = a;
    EXPECT_EQ(alerts(), (std::vector<std::string> { "ZThing::ZThing (const ZThing&): Invalid Copy Constructor!",
                            "ZThing::operator= (const ZThing&): Invalid Assignment Operator!" }));
}

}
