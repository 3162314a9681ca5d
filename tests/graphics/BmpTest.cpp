/*
 * Tests device-independent bitmaps on their way from a native bitmap or a .bmp file, through the
 * checks, to painting and writing. In memory a DIB is one packed block of header, colour table and
 * rows; the file form puts a 14-byte header before it. Rows are padded to a multiple of 4 bytes,
 * and the expected sizes follow from that. The helpers build blocks field by field, so a test can
 * make a single field lie and expect a refusal. Handles are given back with freeDIB.
 */
#include "ImageTestSupport.h"

#include "kernel/win32/KDIBWin32.h"
#include "platform/Bitmap.h"
#include "platform/GraphicDevice.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

using namespace imagetest;

namespace {

class BmpTest : public ImageTestBase { };

// A packed DIB: header fields as given, then the table and rows.
Bytes packedDIB(uint32_t headerSize, int32_t w, int32_t h, uint16_t planes, uint16_t bits,
    uint32_t compression, uint32_t colorsUsed, const Bytes& rest)
{
    // These fields always take 40 bytes, whatever headerSize claims, so a case can state a wrong
    // header size without moving the other fields.
    return cat({ le32(headerSize), le32(uint32_t(w)), le32(uint32_t(h)), le16(planes), le16(bits),
        le32(compression), le32(0), le32(0), le32(0), le32(colorsUsed), le32(0), rest });
}

// Copies the bytes into a block of its own, which the caller releases with freeDIB; the source may
// go away at once.
HDIB dibOf(const Bytes& bytes)
{
    auto* dib = new DIBMemoryWin32;
    dib->bytes = new uint8_t[bytes.size()];
    dib->size = uint32_t(bytes.size());
    std::memcpy(dib->bytes, bytes.data(), bytes.size());
    return dib;
}

TEST_F(BmpTest, WritesPicturesAsBMPFilesByteForByte)
{
    struct Case {
        int w, h;
    };
    for (Case c : { Case { 1, 1 }, Case { 100, 50 } }) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        KImage image;
        paint(image, c.w, c.h, gradient);
        HDIB dib = bitmapToDIB(image.getNativeImage()->bitmap);
        ASSERT_NE(dib, nullptr);
        int result = 0;
        const Bytes bytes = written([&](KFile& f) { result = writeDIB(dib, f); });
        freeDIB(dib);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(bytes, bmp24(c.w, c.h, gradient));
    }
    // The sizes the layout gives: 14 + 40 + rows.
    EXPECT_EQ(bmp24(1, 1, gradient).size(), 58u);
    // A row of 100 pixels is 300 bytes and needs no padding, so 50 rows add 15000 to the 54 of the
    // headers. The single pixel above takes 3 bytes, padded to 4.
    EXPECT_EQ(bmp24(100, 50, gradient).size(), 15054u);
}

TEST_F(BmpTest, MonochromeBitmapsBecomeOneBitDIBs)
{
    auto bitmap = platform::Bitmap::createMonochrome(9, 2);
    auto dc = platform::DeviceContext::createMemory();
    dc->selectBitmap(bitmap.get());
    dc->patBlt(0, 0, 9, 2, platform::kWhiteness);
    dc->setPixel(0, 0, 0); // top left black
    dc->selectBitmap(nullptr);
    HDIB dib = bitmapToDIB(bitmap.get());
    ASSERT_NE(dib, nullptr);
    // Two colours, rows of 4 bytes; the bottom row first, all white.
    const Bytes expected = cat({ packedDIB(40, 9, 2, 1, 1, 0, 0, {}), le32(0), le32(0x00FFFFFF),
        Bytes { 0xFF, 0x80, 0, 0 }, Bytes { 0x7F, 0x80, 0, 0 } });
    // Nine pixels fill one byte and the top bit of the next, hence 0xFF 0x80 and two bytes of
    // padding. The black pixel clears the leading bit of the top row, which makes 0x7F. The size
    // is checked first, as the copy below relies on it.
    ASSERT_EQ(dib->size, expected.size());
    Bytes got(dib->bytes, dib->bytes + dib->size);
    got[20] = got[21] = got[22] = got[23] = 0; // image size: not checked here
    EXPECT_EQ(got, expected);
    freeDIB(dib);
}

TEST_F(BmpTest, WriteFailuresAreReported)
{
    // A core header is not written.
    HDIB core = dibOf(cat({ le32(12), le16(1), le16(1), le16(1), le16(24), Bytes(4, 0) }));
    int result = 1;
    EXPECT_TRUE(written([&](KFile& f) { result = writeDIB(core, f); }).empty());
    EXPECT_EQ(result, 0);
    freeDIB(core);

    // A header that claims more rows than the block holds.
    HDIB shortDIB = dibOf(packedDIB(40, 4, 4, 1, 24, 0, 0, Bytes(10, 0)));
    // Four rows of 12 bytes would need 48, and only 10 are there. The refusal comes before the
    // first byte is written, so no partial file is left.
    EXPECT_TRUE(written([&](KFile& f) { result = writeDIB(shortDIB, f); }).empty());
    EXPECT_EQ(result, 0);
    freeDIB(shortDIB);

    // A file that takes no bytes, as on a full disk.
    {
        const std::filesystem::path path
            = std::filesystem::temp_directory_path() / ("kelvaro-bmp-full-" + std::to_string(::getpid()));
        std::ofstream(path).close();
        HDIB dib = createDIB(2, 2, 24);
        KPath full;
        full.setFromNativeString(KString(path.string().c_str()));
        KFile f(full);
        f.open();
        ASSERT_TRUE(f.isOpen());
        // Without this, a write beyond the size limit would end the process with SIGXFSZ; ignored,
        // the write just fails.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit none = saved;
        // Only the soft limit is lowered; the hard one stays, so that the saved value can be set
        // again without privileges.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
        const int result = writeDIB(dib, f);
        // Closed while the limit still holds, so that nothing buffered can reach the file later.
        // Limit and signal handling belong to the whole process and are restored before the result
        // is checked.
        f.close();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_DFL);
        EXPECT_EQ(result, 0);
        freeDIB(dib);
        std::filesystem::remove(path);
    }
    KFile closed;
    EXPECT_EQ(writeDIB(nullptr, closed), 0);
}

TEST_F(BmpTest, ColourCountsAndCreatedFormats)
{
    const Bytes eight = packedDIB(40, 1, 1, 1, 8, 0, 20, {});
    // The header says 20 colours, and a table entry takes 4 bytes, so the table has 80. A count of
    // 0 means the full table of the depth: 256 at 8 bits, none at 24.
    EXPECT_EQ(getDIBColorCount(eight.data()), 20u);
    EXPECT_EQ(getDIBPaletteSize(eight.data()), 80);
    EXPECT_EQ(getDIBColorCount(packedDIB(40, 1, 1, 1, 8, 0, 0, {}).data()), 256u);
    EXPECT_EQ(getDIBColorCount(packedDIB(40, 1, 1, 1, 24, 0, 0, {}).data()), 0u);
    const Bytes core = cat({ le32(12), le16(3), le16(2), le16(1), le16(4) });
    // A core header has no colour count and uses 3-byte entries: 4 bits give 16 colours and 48
    // bytes, and the rows start right after them.
    EXPECT_EQ(getDIBPaletteSize(core.data()), 48);
    EXPECT_EQ(findDIBBits(core.data()), core.data() + 12 + 48);

    struct Case {
        uint16_t asked, made;
    };
    // A depth in between goes up to the next of 1, 4, 8 and 24, so 3 becomes 4 and 16 becomes 24;
    // 32 lies above them all and gives 4.
    for (Case c :
        { Case { 0, 1 }, Case { 3, 4 }, Case { 8, 8 }, Case { 16, 24 }, Case { 24, 24 }, Case { 32, 4 } }) {
        HDIB dib = createDIB(3, 2, c.asked);
        ASSERT_NE(dib, nullptr);
        // The bit count follows the size, width, height and planes fields: 4 + 4 + 4 + 2 = 14.
        EXPECT_EQ(dib->bytes[14], c.made) << c.asked;
        int32_t w = 0, h = 0;
        EXPECT_TRUE(getDIBSize(dib, w, h));
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
        freeDIB(dib);
    }
}

TEST_F(BmpTest, ReadsOnlyWholeFilesWithAnInformationHeader)
{
    const Bytes good = bmp24(3, 2, gradient);
    save("good.bmp", good);
    HDIB dib = readDIBFile(file("good.bmp").c_str());
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(Bytes(dib->bytes, dib->bytes + dib->size), Bytes(good.begin() + 14, good.end()));
    freeDIB(dib);

    Bytes notBM = good;
    notBM[0] = 'X';
    // Keeps the file header and the rows but puts a 12-byte core header between them.
    // checkPackedDIB accepts such headers in memory, while reading from a file does not.
    Bytes core = cat({ Bytes(good.begin(), good.begin() + 14), le32(12), le16(3), le16(2), le16(1), le16(24),
        Bytes(good.begin() + 54, good.end()) });
    Bytes truncated(good.begin(), good.end() - 1);
    Bytes hugeTable = good;
    // The colour count sits at offset 32 of the information header, so at 14 + 32 = 46 in the
    // file.
    hugeTable[46] = 0xFF; // colours used: far more than the file holds
    hugeTable[47] = 0xFF;
    hugeTable[48] = 0xFF;
    for (const Bytes& bad : { notBM, core, truncated, hugeTable, Bytes(good.begin(), good.begin() + 20) }) {
        save("bad.bmp", bad);
        EXPECT_EQ(readDIBFile(file("bad.bmp").c_str()), nullptr);
    }
}

TEST_F(BmpTest, PackedDIBsAreCheckedAgainstTheirBytes)
{
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
    };
    const Bytes twoRows(16, 0); // 2 x 2 at 24 bits: two rows of 8 bytes
    // Several cases have enough bytes and fail for one field alone: 40000 pixels at 1 bit need a
    // table of 8 and a row of 5000, exactly the 5008 given, so only the width is refused. In
    // others the arithmetic is the trap: INT32_MIN has no positive counterpart, and 32767 * 4 *
    // 32767 = 4294705156 does not fit a signed 32-bit number. "Table past the end" states 0
    // colours, which means 256 and thus 1024 bytes.
    const Case cases[] = {
        { "whole", packedDIB(40, 2, 2, 1, 24, 0, 0, twoRows), true },
        { "top-down", packedDIB(40, 2, -2, 1, 24, 0, 0, twoRows), true },
        { "one byte short", packedDIB(40, 2, 2, 1, 24, 0, 0, Bytes(15, 0)), false },
        { "header past the end", packedDIB(400, 2, 2, 1, 24, 0, 0, twoRows), false },
        { "header of 20 bytes", packedDIB(20, 2, 2, 1, 24, 0, 0, twoRows), false },
        { "two planes", packedDIB(40, 2, 2, 2, 24, 0, 0, twoRows), false },
        { "three bits", packedDIB(40, 2, 2, 1, 3, 0, 0, twoRows), false },
        { "run-length", packedDIB(40, 2, 2, 1, 8, 1, 0, Bytes(2000, 0)), false },
        { "zero width", packedDIB(40, 0, 2, 1, 24, 0, 0, twoRows), false },
        { "negative width", packedDIB(40, -2, 2, 1, 24, 0, 0, twoRows), false },
        { "zero height", packedDIB(40, 2, 0, 1, 24, 0, 0, twoRows), false },
        { "too wide", packedDIB(40, 40000, 1, 1, 1, 0, 0, Bytes(5008, 0)), false },
        { "lowest height", packedDIB(40, 1, INT32_MIN, 1, 1, 0, 0, Bytes(64, 0)), false },
        { "table past the end", packedDIB(40, 2, 2, 1, 8, 0, 0, Bytes(16, 0)), false },
        { "table and rows", packedDIB(40, 2, 2, 1, 8, 0, 2, Bytes(8 + 8, 0)), true },
        { "huge width times rows", packedDIB(40, 32767, 32767, 1, 32, 0, 0, Bytes(64, 0)), false },
        { "core header", cat({ le32(12), le16(2), le16(2), le16(1), le16(1), Bytes(6 + 8, 0) }), true },
        { "too short for a header", Bytes(8, 0), false },
    };
    for (const Case& c : cases) {
        CheckedDIBWin32 checked;
        EXPECT_EQ(checkPackedDIB(c.bytes.data(), uint32_t(c.bytes.size()), checked), c.ok) << c.what;
    }
}

TEST_F(BmpTest, PaintsCheckedDIBsAndConvertsThemBack)
{
    const Bytes file = bmp24(5, 4, gradient, true);
    // Dropping the 14-byte file header leaves the packed form that dibOf and the functions under
    // test work on.
    HDIB dib = dibOf(Bytes(file.begin() + 14, file.end()));
    auto bitmap = dibToBitmap(dib);
    ASSERT_TRUE(bitmap);
    KImage image;
    image.create(KGraphicSize(5, 4));
    platform::DeviceContext* dc = image.getNativeImage()->dc;
    EXPECT_EQ(paintDIB(dib, dc, { 0, 0, 5, 4 }, { 0, 0, 5, 4 }), 4);
    expectPixels(image, 5, 4, gradient);
    image.create(KGraphicSize(5, 4));
    // Fetched again because create() was called again; the earlier context belonged to the image
    // as it was before.
    dc = image.getNativeImage()->dc;
    EXPECT_GT(drawBitmap(dc, { 0, 0, 5, 4 }, bitmap.get(), { 0, 0, 5, 4 }), 0);
    expectPixels(image, 5, 4, gradient);

    // Four rows of 16 bytes are needed. The byte taken away is only padding after 15 bytes of
    // pixels, but the block still counts as too short, and both painting and converting refuse it.
    dib->size -= 1; // the last row is no longer whole
    EXPECT_EQ(paintDIB(dib, dc, { 0, 0, 5, 4 }, { 0, 0, 5, 4 }), 0);
    EXPECT_FALSE(dibToBitmap(dib));
    freeDIB(dib);
    EXPECT_EQ(paintDIB(nullptr, dc, { 0, 0, 1, 1 }, { 0, 0, 1, 1 }), 0);
}

}
