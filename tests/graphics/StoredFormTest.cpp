/*
 * Checks the binary form of strings, points, sizes, rectangles, colours and fonts against bytes
 * assembled by hand. The block functions build the expected layout, written captures what a writer
 * produces, and read puts given bytes in a file and runs readers over it. Classes must be
 * registered first, which the fixture does, and each test gets its own folder. Reading a block
 * that is foreign, oddly tagged or cut short leaves the value alone; after an intact block,
 * reading goes on at the next one.
 */
#include "core/KFile.h"
#include "core/KFlagSet.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "graphics/KColor.h"
#include "graphics/KFont.h"
#include "graphics/KGraphicRectangle.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace storedbytes;

// Parents come before their children, because each parent is looked up by name when the child is
// registered. Registrations last for the whole process, so classes already known are skipped when
// the next test calls this.
void registerValueClasses()
{
    auto reg = [](const char* name, auto registerProc, const char* parent) {
        if (!KClass::isRegistered(name))
            registerProc(name, parent ? KClass::findClass(parent) : nullptr, 1);
    };
    reg("KThing", &KThing::registerClass, nullptr);
    reg("KComparable", &KComparable::registerClass, "KThing");
    reg("KString", &KString::registerClass, "KComparable");
    reg("KFlagSet", &KFlagSet::registerClass, "KThing");
    reg("KGraphicPoint", &KGraphicPoint::registerClass, "KThing");
    reg("KGraphicSize", &KGraphicSize::registerClass, "KThing");
    reg("KGraphicRectangle", &KGraphicRectangle::registerClass, "KThing");
    reg("KColor", &KColor::registerClass, "KThing");
    reg("KFont", &KFont::registerClass, "KThing");
}

Bytes pointBlock(int16_t x, int16_t y)
{
    return block("KGraphicPoint", { section(1, cat({ shortBE(x), shortBE(y) })) });
}
Bytes sizeBlock(int16_t w, int16_t h)
{
    return block("KGraphicSize", { section(1, cat({ shortBE(w), shortBE(h) })) });
}
// The fields are complete blocks of their own, so a rectangle holds a point block followed by a
// size block inside its single section.
Bytes rectangleBlock(int16_t x, int16_t y, int16_t w, int16_t h)
{
    return block("KGraphicRectangle", { section(1, cat({ pointBlock(x, y), sizeBlock(w, h) })) });
}
// Kept apart from the block so that tests can put the same fields under other tags or add to them.
// The casts only reinterpret the bits: 0xFFFF becomes -1 and is still written as FF FF. The whole
// is 14 bytes, three shorts and a double.
Bytes colorPayload(uint16_t r, uint16_t g, uint16_t b, double t)
{
    return cat({ shortBE(int16_t(r)), shortBE(int16_t(g)), shortBE(int16_t(b)), doubleBE(t) });
}
Bytes colorBlock(uint16_t r, uint16_t g, uint16_t b, double t)
{
    return block("KColor", { section(1, colorPayload(r, g, b, t)) });
}
Bytes stringBlock(const std::string& s)
{
    // The length leaves out the terminating zero: "Arial" is written as length 5 followed by 6
    // bytes. An empty string has length 0 and nothing after it, not even the zero.
    Bytes payload = cat({ shortBE(1), longBE(int32_t(s.size())) });
    if (!s.empty()) {
        payload.insert(payload.end(), s.begin(), s.end());
        payload.push_back(0);
    }
    return block("KString", { section(1, payload) });
}
Bytes flagSetBlock(uint32_t flags) { return block("KFlagSet", { section(1, longBE(int32_t(flags))) }); }
// The name and the style are nested blocks, while the size and the platform are plain values
// between them. The platform takes only 16 bits here.
Bytes fontPayload(const std::string& name, double size, int16_t platform, uint32_t style)
{
    return cat({ stringBlock(name), doubleBE(size), shortBE(platform), flagSetBlock(style) });
}
Bytes fontBlock(const std::string& name, double size, int16_t platform, uint32_t style)
{
    return block("KFont", { section(1, fontPayload(name, size, platform, style)) });
}

// Text in groups of four bytes, so a failed comparison shows where the layouts part.
std::string hex(const Bytes& b)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i)
            out += (i % 4 == 0) ? " | " : " ";
        out += digits[b[i] >> 4];
        out += digits[b[i] & 15];
    }
    return out;
}

// A file of its own for each test, removed afterwards.
class StoredFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerValueClasses();
        // The test's name becomes a folder name, so everything but letters and digits turns into
        // an underscore.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        // The process id keeps runs that happen at the same time apart.
        folder = std::filesystem::temp_directory_path() / ("kelvaro-graphics-" + std::to_string(::getpid()))
            / name;
        // Clears whatever an earlier run with the same id may have left.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        file = folder / "value.bin";
    }
    void TearDown() override
    {
        // With an error code the removals report failure instead of throwing. The plain remove
        // refuses a folder that is not empty, so the shared parent stays while another test's
        // folder is in it.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        // The per-run folder goes with its last test.
        std::filesystem::remove(folder.parent_path(), ignored);
    }

    KPath path() const
    {
        KPath p;
        p.setFromNativeString(KString(file.string().c_str()));
        return p;
    }

    // Runs the writer on a new file and returns everything in it. The file is closed before it is
    // read back, so no bytes are still buffered.
    Bytes written(const std::function<void(KFile&)>& write) const
    {
        KFile f(path());
        f.create();
        f.open();
        EXPECT_TRUE(f.isOpen());
        write(f);
        f.close();
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Reads from the bytes; also gives the position reading stopped at.
    void read(
        const Bytes& bytes, const std::function<void(KFile&)>& readFrom, int32_t* stoppedAt = nullptr) const
    {
        {
            // The inner scope closes the stream, and so flushes it, before the file is opened for
            // reading.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        KFile f(path());
        f.open();
        // A failed assertion returns from this method only; the calling test goes on with its
        // values unread.
        ASSERT_TRUE(f.isOpen());
        readFrom(f);
        // The position is taken while the file is still open.
        if (stoppedAt)
            *stoppedAt = f.getPosition();
        f.close();
    }

    std::filesystem::path folder;
    std::filesystem::path file;
};

// The constructor takes no style, so the flags are set afterwards.
KFont styledFont(const char* name, double size, int32_t platform, uint32_t style)
{
    KFont f(KString(name), size, platform);
    f.getStyle().set(style);
    return f;
}

TEST_F(StoredFormTest, RegisteredClassesMakeDefaultValues)
{
    // Looks the class up by name and creates an object through it, as code that knows only a
    // stored class name would. The pointer returned takes hold of the new object.
    auto make = [](const char* name) {
        KClass* c = KClass::findClass(name);
        EXPECT_NE(c, nullptr) << name;
        EXPECT_EQ(c->getVersion(), 1);
        return KThingPtr(c->createObject());
    };
    KThingPtr colour = make("KColor");
    EXPECT_EQ(static_cast<KColor&>(*colour), KColor(kColorBlack));
    KThingPtr rect = make("KGraphicRectangle");
    EXPECT_EQ(static_cast<KGraphicRectangle&>(*rect), KGraphicRectangle());
    EXPECT_EQ(static_cast<KGraphicRectangle&>(*rect).getClass(), KGraphicRectangle::getStaticClass());
    KThingPtr point = make("KGraphicPoint");
    EXPECT_EQ(static_cast<KGraphicPoint&>(*point), KGraphicPoint());
    KThingPtr size = make("KGraphicSize");
    EXPECT_EQ(static_cast<KGraphicSize&>(*size), KGraphicSize());
    KThingPtr font = make("KFont");
    EXPECT_EQ(std::string(static_cast<KFont&>(*font).getName().getText()), "Arial");
}

TEST_F(StoredFormTest, WritersProduceTheLayoutByteForByte)
{
    // The second argument of writeToFile differs from case to case, 7, 0, 3 and 1, and leaves no
    // trace in the expected bytes.
    struct Case {
        const char* what;
        std::function<void(KFile&)> write;
        Bytes want;
    } cases[] = {
        { "point", [](KFile& f) { KGraphicPoint(-2, 300).writeToFile(f, 7); }, pointBlock(-2, 300) },
        { "size", [](KFile& f) { KGraphicSize(640, -1).writeToFile(f, 0); }, sizeBlock(640, -1) },
        { "rectangle", [](KFile& f) { KGraphicRectangle(1, -2, 30, 40).writeToFile(f, 3); },
            rectangleBlock(1, -2, 30, 40) },
        { "colour", [](KFile& f) { KColor(0x1234, 0xFFFF, 0x8000, 0.5).writeToFile(f, 1); },
            colorBlock(0x1234, 0xFFFF, 0x8000, 0.5) },
        { "font", [](KFile& f) { styledFont("Times New Roman", 14.5, 1, 5).writeToFile(f, 1); },
            fontBlock("Times New Roman", 14.5, 1, 5) },
        { "font with an empty name", [](KFile& f) { styledFont("", 9.0, 2, 0).writeToFile(f, 1); },
            fontBlock("", 9.0, 2, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compared as text so that a mismatch prints readable bytes.
        EXPECT_EQ(hex(written(c.write)), hex(c.want));
    }
    // The colour's transparency is a big-endian IEEE double.
    const Bytes colour = written([](KFile& f) { KColor(0, 0, 0, 0.5).writeToFile(f, 1); });
    // Transparency is the last field, so it fills the final eight bytes.
    EXPECT_EQ(hex(Bytes(colour.end() - 8, colour.end())), "3F E0 00 00 | 00 00 00 00");
}

TEST_F(StoredFormTest, ReadersTakeTheFieldsFromTheLayout)
{
    KGraphicRectangle r;
    KColor c;
    KFont font;
    KGraphicPoint p;
    int32_t end = 0;
    // Four blocks lie back to back, so a reader that stopped too early or too late would spoil the
    // next value. The negative height must come back as it is.
    const Bytes bytes = cat({ rectangleBlock(-7, 8, 900, -3), colorBlock(65535, 1, 0x8900, 1.0),
        fontBlock("Courier New", 10.5, 1, 6), pointBlock(5, 6) });
    read(
        bytes,
        [&](KFile& f) {
            r.readFromFile(f);
            c.readFromFile(f);
            font.readFromFile(f);
            p.readFromFile(f);
        },
        &end);
    EXPECT_EQ(r, KGraphicRectangle(-7, 8, 900, -3));
    EXPECT_EQ(c, KColor(65535, 1, 0x8900, 1.0));
    EXPECT_EQ(std::string(font.getName().getText()), "Courier New");
    EXPECT_EQ(font.getSize(1), 10.5);
    EXPECT_EQ(font.getPlatform(), 1);
    EXPECT_EQ(font.getStyle().getFlags(), 6u);
    EXPECT_EQ(p, KGraphicPoint(5, 6));
    // Ending exactly at the last byte shows that the readers together took all the blocks and no
    // more.
    EXPECT_EQ(end, int32_t(bytes.size()));
}

TEST_F(StoredFormTest, ValuesComeBackEqualFromTheirOwnBlocks)
{
    // The extremes of a 16-bit value, along with -1 and 0.
    const KGraphicRectangle rect(32767, -32768, -1, 0);
    const KColor colour(kColorTransparent);
    const KFont font = styledFont("Arial", 11.0, 2, 1);
    const Bytes bytes = written([&](KFile& f) {
        // The originals are const, so a temporary copy of each is written.
        KGraphicRectangle(rect).writeToFile(f, 1);
        KColor(colour).writeToFile(f, 1);
        KFont(font).writeToFile(f, 1);
    });
    KGraphicRectangle r;
    KColor c;
    // Starts with a name, size and platform that differ from the stored ones, so equality
    // afterwards can only come from reading.
    KFont back(KString("x"), 1.0, 1);
    read(bytes, [&](KFile& f) {
        r.readFromFile(f);
        c.readFromFile(f);
        back.readFromFile(f);
    });
    EXPECT_EQ(r, rect);
    EXPECT_EQ(c, colour);
    EXPECT_EQ(c.getTransparency(), 1.0);
    EXPECT_EQ(back.getName(), font.getName());
    EXPECT_EQ(back.getSize(2), 11.0);
    EXPECT_EQ(back.getPlatform(), 2);
    EXPECT_EQ(back.getStyle(), font.getStyle());
}

TEST_F(StoredFormTest, FontPlatformIsSixteenBitsWidenedWithTheSign)
{
    KFont f(KString("Arial"), 8.0, 0x12345);
    const Bytes bytes = written([&](KFile& file) { f.writeToFile(file, 1); });
    // Only the low 16 bits are stored, so 0x12345 becomes 0x2345.
    EXPECT_EQ(hex(bytes), hex(fontBlock("Arial", 8.0, 0x2345, 0)));
    KFont back;
    read(fontBlock("Arial", 8.0, -2, 0), [&](KFile& file) { back.readFromFile(file); });
    // The stored FF FE is widened with its sign and gives -2, not 65534.
    EXPECT_EQ(back.getPlatform(), -2);
}

TEST_F(StoredFormTest, OtherFirstTagsLeaveValuesAndLaterSectionsAreSkipped)
{
    // None of these starting values matches the blocks below, so a field read by mistake would
    // show.
    KGraphicRectangle r(1, 2, 3, 4);
    KColor c(kColorRed);
    KFont font(kStandardFontSystem);
    KGraphicPoint after;
    int32_t end = 0;
    // Only a first section tagged 1 is read. The colour block does hold a section 1, but it comes
    // second, after tag 0, so the colour stays red.
    const Bytes bytes = cat({
        block("KGraphicRectangle", { section(2, cat({ pointBlock(9, 9), sizeBlock(9, 9) })) }),
        block("KColor", { section(0, colorPayload(1, 2, 3, 0.0)), section(1, colorPayload(1, 2, 3, 0.0)) }),
        block("KFont", { section(3, fontPayload("Arial", 20.0, 1, 1)) }),
        pointBlock(7, 8),
    });
    read(
        bytes,
        [&](KFile& f) {
            r.readFromFile(f);
            c.readFromFile(f);
            font.readFromFile(f);
            after.readFromFile(f);
        },
        &end);
    EXPECT_EQ(r, KGraphicRectangle(1, 2, 3, 4));
    EXPECT_EQ(c, KColor(kColorRed));
    EXPECT_EQ(std::string(font.getName().getText()), "System");
    // The point behind the three skipped blocks is read correctly, so each was passed over by its
    // full length.
    EXPECT_EQ(after, KGraphicPoint(7, 8));
    EXPECT_EQ(end, int32_t(bytes.size()));

    // Sections after the first are passed over; the version is not checked.
    KColor second;
    KGraphicPoint next;
    // The 9 is the block's version, which differs from the registered 1 and is accepted. The
    // section tagged 5 follows the fields and is skipped.
    read(cat({ block("KColor", { section(1, colorPayload(10, 20, 30, 0.25)), section(5, longBE(99)) }, 9),
             pointBlock(-1, -1) }),
        [&](KFile& f) {
            second.readFromFile(f);
            next.readFromFile(f);
        });
    EXPECT_EQ(second, KColor(10, 20, 30, 0.25));
    EXPECT_EQ(next, KGraphicPoint(-1, -1));

    // A lone section holding more than the fields is passed over whole.
    KColor longer;
    KGraphicRectangle wider;
    KGraphicPoint last;
    // Each section carries extra bytes behind its known fields: four for the colour, two for the
    // rectangle. The fields are taken, and the next block still starts in the right place.
    read(cat({ block("KColor", { section(1, cat({ colorPayload(1, 2, 3, 0.0), longBE(-1) })) }),
             block(
                 "KGraphicRectangle", { section(1, cat({ pointBlock(4, 5), sizeBlock(6, 7), shortBE(8) })) }),
             pointBlock(9, 10) }),
        [&](KFile& f) {
            longer.readFromFile(f);
            wider.readFromFile(f);
            last.readFromFile(f);
        });
    EXPECT_EQ(longer, KColor(1, 2, 3));
    EXPECT_EQ(wider, KGraphicRectangle(4, 5, 6, 7));
    EXPECT_EQ(last, KGraphicPoint(9, 10));

    // A block of another class leaves the value and is passed over.
    KGraphicSize size(5, 5);
    KGraphicPoint behind;
    // The size reader meets a point block, keeps 5 by 5 and moves past it, so the next reader gets
    // the second point.
    read(cat({ pointBlock(1, 1), pointBlock(2, 3) }), [&](KFile& f) {
        size.readFromFile(f);
        behind.readFromFile(f);
    });
    EXPECT_EQ(size, KGraphicSize(5, 5));
    EXPECT_EQ(behind, KGraphicPoint(2, 3));
}

TEST_F(StoredFormTest, DamagedBlocksLeaveValuesUnchanged)
{
    struct Case {
        const char* what;
        Bytes bytes;
    } blocks[] = {
        { "rectangle", rectangleBlock(9, 9, 9, 9) },
        { "colour", colorBlock(9, 9, 9, 0.75) },
        { "font", fontBlock("Helvetica", 33.0, 1, 7) },
    };
    for (const Case& c : blocks) {
        // Every cut of the block, inside its header and inside its fields.
        for (size_t keep = 0; keep < c.bytes.size(); ++keep) {
            SCOPED_TRACE(std::string(c.what) + " cut to " + std::to_string(keep));
            KGraphicRectangle r(1, 2, 3, 4);
            KColor colour(kColorBlue);
            KFont font(kStandardFontSystem);
            const Bytes cut(c.bytes.begin(), c.bytes.begin() + long(keep));
            // Every reader gets every cut, including cuts of blocks that belong to another class.
            // Each call writes the file again, so each reader starts at the first byte.
            read(cut, [&](KFile& f) { r.readFromFile(f); });
            read(cut, [&](KFile& f) { colour.readFromFile(f); });
            read(cut, [&](KFile& f) { font.readFromFile(f); });
            // A reader must not store some fields and then fail: a cut in the last byte still
            // leaves all the old values.
            EXPECT_EQ(r, KGraphicRectangle(1, 2, 3, 4));
            EXPECT_EQ(colour, KColor(kColorBlue));
            EXPECT_EQ(std::string(font.getName().getText()), "System");
            EXPECT_EQ(font.getSize(2), 11.0);
        }
    }

    // Sections too short for their fields, and lengths that lie.
    struct Short {
        const char* what;
        Bytes bytes;
    } shortOnes[] = {
        { "colour of 6 bytes", block("KColor", { section(1, cat({ shortBE(1), shortBE(2), shortBE(3) })) }) },
        { "point of 2 bytes", block("KGraphicPoint", { section(1, shortBE(4)) }) },
        { "font without style",
            block("KFont", { section(1, cat({ stringBlock("Arial"), doubleBE(8.0) })) }) },
        { "section longer than its block",
            cat({ longBE(idOf("KColor")), longBE(1), longBE(22), longBE(1), longBE(1), longBE(4000),
                colorPayload(1, 2, 3, 0.0) }) },
        { "negative block length", cat({ longBE(idOf("KColor")), longBE(1), longBE(-30), longBE(1) }) },
    };
    for (const Short& s : shortOnes) {
        SCOPED_TRACE(s.what);
        KColor colour(kColorBlue);
        KGraphicPoint point(1, 1);
        KFont font(kStandardFontSystem);
        read(s.bytes, [&](KFile& f) { colour.readFromFile(f); });
        read(s.bytes, [&](KFile& f) { point.readFromFile(f); });
        read(s.bytes, [&](KFile& f) { font.readFromFile(f); });
        EXPECT_EQ(colour, KColor(kColorBlue));
        EXPECT_EQ(point, KGraphicPoint(1, 1));
        EXPECT_EQ(font.getSize(2), 11.0);
        // The font without a style has a complete name and size in front of the gap, and even
        // those must not be taken over.
        EXPECT_EQ(font.getStyle().getFlags(), 0u);
    }
}

}
