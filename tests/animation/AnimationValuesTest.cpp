/*
 * Checks how KAnimationPoint and KAnimationVector are stored in files, their arithmetic, and the
 * integer points KBresenham steps through. Expected blocks are assembled by hand from big-endian
 * pieces, and the fixture passes bytes through a real temporary file. Writing and reading are thus
 * each compared with the stored layout, so a mistake made alike in both directions still shows.
 * The line tests use no file: they set a line and call next() until it reports the end.
 */
#include "AnimationTestSupport.h"
#include "support/StoredBytes.h"

#include "animation/KAnimationPoint.h"
#include "animation/KAnimationVector.h"
#include "animation/KBresenham.h"
#include "core/KClassReader.h"
#include "core/KFile.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "graphics/KGraphicPoint.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace storedbytes;

namespace {

// memcpy takes the float's bits without breaking the aliasing rules, so 12.5f goes to longBE as
// 0x41480000 and not as the number 12.
Bytes floatBE(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return longBE(static_cast<int32_t>(bits));
}

// Comparing bits separates what == cannot: 0.0f equals -0.0f, and a NaN equals nothing.
uint32_t bitsOf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// Builds the expected block without the classes under test: one section whose payload is x, then
// y. Passing another tag gives a well-formed block with a section the reader does not look for.
Bytes pairBlock(const char* name, Bytes x, Bytes y, int32_t tag = 1)
{
    return block(idOf(name), 1, { section(tag, cat({ std::move(x), std::move(y) })) });
}

class AnimationValuesTest : public testing::Test, public AnimationFixture {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the name, so they rely on running one after another.
        file = std::filesystem::temp_directory_path() / ("kelvaro-animation-" + std::to_string(::getpid()) + ".bin");
    }
    void TearDown() override
    {
        // With an error code, remove() does not throw, and a test that never made the file ends
        // normally.
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    KPath path() const
    {
        KPath p;
        p.setFromNativeString(KString(file.string().c_str()));
        return p;
    }
    Bytes written(const std::function<void(KFile&)>& write) const
    {
        {
            // The inner scope ends the KFile before the stream below opens the same path.
            KFile f(path());
            f.create();
            f.open();
            write(f);
            f.close();
        }
        std::ifstream in(file, std::ios::binary);
        // Stream buffer iterators take every byte; formatted extraction would drop those that look
        // like white space.
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Returns the position the reader left the file at, so a test can tell whether a block was
    // passed as a whole even when its values were refused.
    int64_t read(const Bytes& bytes, const std::function<void(KFile&)>& readFrom) const
    {
        {
            // Truncating matters because one test reads many blocks through the same file: a
            // shorter one must not keep the tail of the one before. The scope flushes the stream
            // before the KFile opens.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        KFile f(path());
        f.open();
        readFrom(f);
        const int64_t at = f.getPosition();
        f.close();
        return at;
    }
    std::filesystem::path file;
};

TEST_F(AnimationValuesTest, PointsAndVectorsWriteTheThirtyTwoByteBlock)
{
    // 12.5f is exact in binary while -0.1f is not, so the low bits of the mantissa are compared
    // too.
    const float x = 12.5f, y = -0.1f;
    const Bytes point = written([&](KFile& f) { KAnimationPoint(x, y).writeToFile(f, 7); });
    const Bytes vector = written([&](KFile& f) { KAnimationVector(x, y).writeToFile(f, 7); });
    EXPECT_EQ(point, pairBlock("KAnimationPoint", floatBE(x), floatBE(y)));
    EXPECT_EQ(vector, pairBlock("KAnimationVector", floatBE(x), floatBE(y)));
    ASSERT_EQ(point.size(), 32u);
    // Bytes 8 to 23 hold the block length 16, a one, the tag 1 and the section length 16. That
    // last length counts the section's own eight leading bytes plus the two floats.
    EXPECT_EQ(Bytes(point.begin() + 8, point.begin() + 24), cat({ longBE(16), longBE(1), longBE(1), longBE(16) }));
}

TEST_F(AnimationValuesTest, ExactFloatBitsComeBack)
{
    // Each value loses something if reading goes through arithmetic or text: the sign of zero, the
    // smallest denormal, a number near the top of the range, infinity. Storing v and -v together
    // also reveals swapped coordinates.
    const float values[] = { 0.1f, -0.0f, std::numeric_limits<float>::denorm_min(), 3.4e38f,
        std::numeric_limits<float>::infinity() };
    for (float v : values) {
        KAnimationPoint p;
        KAnimationVector w;
        read(pairBlock("KAnimationPoint", floatBE(v), floatBE(-v)), [&](KFile& f) { p.readFromFile(f); });
        read(pairBlock("KAnimationVector", floatBE(-v), floatBE(v)), [&](KFile& f) { w.readFromFile(f); });
        EXPECT_EQ(bitsOf(p.getX()), bitsOf(v));
        EXPECT_EQ(bitsOf(p.getY()), bitsOf(-v));
        EXPECT_EQ(bitsOf(w.getX()), bitsOf(-v));
        EXPECT_EQ(bitsOf(w.getY()), bitsOf(v));
    }
    // A NaN keeps its bits but is never equal, not even to itself.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    KAnimationPoint p;
    read(pairBlock("KAnimationPoint", floatBE(nan), floatBE(1.0f)), [&](KFile& f) { p.readFromFile(f); });
    EXPECT_EQ(bitsOf(p.getX()), bitsOf(nan));
    EXPECT_FALSE(p == p);
}

TEST_F(AnimationValuesTest, AFirstSectionWithAnotherTagReadsNothingAndTheBlockIsPassed)
{
    Bytes bytes = pairBlock("KAnimationPoint", floatBE(5.0f), floatBE(6.0f), 2);
    // Four bytes of a following object, so that position 32 means the reader stopped at the
    // block's end and not at the file's.
    const Bytes after = longBE(0x12345678);
    const Bytes both = cat({ bytes, after });
    KAnimationPoint p(1.0f, 2.0f);
    const int64_t at = read(both, [&](KFile& f) { p.readFromFile(f); });
    EXPECT_EQ(p, KAnimationPoint(1.0f, 2.0f));
    EXPECT_EQ(at, 32);
}

TEST_F(AnimationValuesTest, WrongClassIDsFollowTheToleranceMode)
{
    // The mode is shared by the whole program, so it is put back at the end. The checks are
    // EXPECT, which lets a failing test still reach that line.
    const int32_t saved = KReadTolerance::mode;
    for (int32_t mode : { 0, 1, 2 }) {
        SCOPED_TRACE(mode);
        KReadTolerance::mode = mode;
        ErrorRecorder errors;
        KAnimationVector v(1.0f, 2.0f);
        const int64_t at = read(pairBlock("KAnimationPoint", floatBE(5.0f), floatBE(6.0f)), [&](KFile& f) { v.readFromFile(f); });
        EXPECT_EQ(at, 32);
        // Mode 2 reports code 31 and takes the values all the same; modes 0 and 1 keep the old
        // values silently. The block is passed in each mode.
        if (mode == 2) {
            EXPECT_TRUE(errors.hasCode(31));
            EXPECT_EQ(v, KAnimationVector(5.0f, 6.0f));
        } else {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(v, KAnimationVector(1.0f, 2.0f));
        }
    }
    KReadTolerance::mode = saved;
}

TEST_F(AnimationValuesTest, TruncatedAndLyingBlocksNeverReadPastTheBlock)
{
    const Bytes whole = pairBlock("KAnimationPoint", floatBE(5.0f), floatBE(6.0f));
    // Tries every length from 0 to 31. From 28 on, x is complete and only y is cut, yet x must
    // stay 1.0 as well: both coordinates change or neither does.
    for (size_t keep = 0; keep < whole.size(); ++keep) {
        SCOPED_TRACE(keep);
        KAnimationPoint p(1.0f, 2.0f);
        read(Bytes(whole.begin(), whole.begin() + long(keep)), [&](KFile& f) { p.readFromFile(f); });
        EXPECT_EQ(p, KAnimationPoint(1.0f, 2.0f));
    }
    // A section of four payload bytes followed by bytes of the next object:
    // the file counts as damaged and nothing beyond the section is taken.
    const Bytes shortSection = cat({ block(idOf("KAnimationPoint"), 1, { section(1, floatBE(5.0f)) }), floatBE(6.0f) });
    KAnimationPoint p(1.0f, 2.0f);
    read(shortSection, [&](KFile& f) { p.readFromFile(f); });
    EXPECT_EQ(p, KAnimationPoint(1.0f, 2.0f));
    // A block length that claims more than the file holds.
    const Bytes lying = cat({ longBE(idOf("KAnimationVector")), longBE(1), longBE(4000), longBE(1), section(1, cat({ floatBE(5.0f), floatBE(6.0f) })) });
    KAnimationVector v(1.0f, 2.0f);
    const int64_t at = read(lying, [&](KFile& f) { v.readFromFile(f); });
    EXPECT_EQ(v, KAnimationVector(1.0f, 2.0f));
    EXPECT_LE(at, int64_t(lying.size()));
}

TEST_F(AnimationValuesTest, PointsConvertAndAdd)
{
    KAnimationPoint p(KGraphicPoint(-3, 7));
    EXPECT_EQ(p, KAnimationPoint(-3.0f, 7.0f));
    p += KAnimationVector(0.5f, -1.0f);
    EXPECT_EQ(p, KAnimationPoint(-2.5f, 6.0f));
    p = KGraphicPoint(2, 4);
    float x = 0, y = 0;
    p.getPoint(x, y);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(y, 4.0f);
    const KAnimationVector a(1.0f, 2.0f), b(3.0f, -4.0f);
    EXPECT_EQ(a + b, KAnimationVector(4.0f, -2.0f));
    // The product goes by component, 1 * 3 and 2 * -4; it is not a dot product.
    EXPECT_EQ(a * b, KAnimationVector(3.0f, -8.0f));
    EXPECT_EQ(b.getLength(), 5.0f);
}

TEST_F(AnimationValuesTest, NormalsAreUnitVectorsAtRightAnglesAndZeroStaysZero)
{
    // The normal is (-y, x) divided by the length: (3, 4) has length 5 and gives (-0.8, 0.6).
    const KAnimationVector n = KAnimationVector(3.0f, 4.0f).getNormal();
    EXPECT_NEAR(n.getX(), -0.8f, 1e-6);
    EXPECT_NEAR(n.getY(), 0.6f, 1e-6);
    // Dividing by a zero length would give NaN, which would fail this comparison.
    EXPECT_EQ(KAnimationVector(0.0f, 0.0f).getNormal(), KAnimationVector(0.0f, 0.0f));
    const KAnimationVector vertical = KAnimationVector(0.0f, -2.0f).getNormal();
    EXPECT_EQ(vertical.getX(), 1.0f);
    EXPECT_EQ(vertical.getY(), 0.0f);
    KAnimationVector zero;
    zero.normalize();
    EXPECT_EQ(zero, KAnimationVector(0.0f, 0.0f));
}

using Walk = std::vector<std::pair<int32_t, int32_t>>;

// Collects points up to and including the one for which next() returns true, then checks that
// further calls keep returning that end point. The guard stops a line that never reports its end
// from hanging the test.
Walk walk(KBresenham& line, int extraCalls = 2)
{
    Walk points;
    for (int guard = 0; guard < 100000; ++guard) {
        int32_t x = 0, y = 0;
        const bool last = line.next(x, y);
        points.emplace_back(x, y);
        if (last)
            break;
    }
    for (int i = 0; i < extraCalls; ++i) {
        int32_t x = 0, y = 0;
        EXPECT_TRUE(line.next(x, y));
        EXPECT_EQ(std::make_pair(x, y), points.back());
    }
    return points;
}

TEST_F(AnimationValuesTest, LinesStepInEveryDirectionWithTiesKeepingTheMinorAxis)
{
    // The first eight lines cover the eight octants. From (0, 0) to (5, 2) the exact y at x = 1 to
    // 4 is 0.4, 0.8, 1.2 and 1.6, which rounds to 0, 1, 1, 2. A line without length yields its
    // single point, already marked as last.
    struct Case {
        int32_t x0, y0, x1, y1;
        Walk points;
    } cases[] = {
        { 0, 0, 5, 2, { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 1 }, { 4, 2 }, { 5, 2 } } },
        { 0, 0, 2, 5, { { 0, 0 }, { 0, 1 }, { 1, 2 }, { 1, 3 }, { 2, 4 }, { 2, 5 } } },
        { 0, 0, -3, -1, { { 0, 0 }, { -1, 0 }, { -2, -1 }, { -3, -1 } } },
        { 1, 1, 4, -1, { { 1, 1 }, { 2, 0 }, { 3, 0 }, { 4, -1 } } },
        { 0, 0, -5, 2, { { 0, 0 }, { -1, 0 }, { -2, 1 }, { -3, 1 }, { -4, 2 }, { -5, 2 } } },
        { 0, 0, 2, -5, { { 0, 0 }, { 0, -1 }, { 1, -2 }, { 1, -3 }, { 2, -4 }, { 2, -5 } } },
        { 0, 0, -2, 5, { { 0, 0 }, { 0, 1 }, { -1, 2 }, { -1, 3 }, { -2, 4 }, { -2, 5 } } },
        { 0, 0, -2, -5, { { 0, 0 }, { 0, -1 }, { -1, -2 }, { -1, -3 }, { -2, -4 }, { -2, -5 } } },
        // A tie (error exactly 0) keeps the minor coordinate.
        { 0, 0, 2, 1, { { 0, 0 }, { 1, 0 }, { 2, 1 } } },
        { 0, 0, 4, 4, { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 } } },
        { 7, -3, 7, -3, { { 7, -3 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
        KBresenham line;
        line.setLine(c.x0, c.y0, c.x1, c.y1);
        // Before the first next() the position is already the start, and next() then returns that
        // start instead of skipping it.
        EXPECT_EQ(line.getX(), c.x0);
        EXPECT_EQ(line.getY(), c.y0);
        EXPECT_EQ(walk(line), c.points);
    }
}

TEST_F(AnimationValuesTest, FloatEndsAreTruncatedTowardZero)
{
    KBresenham line;
    // Rounding would start at (3, -2) and flooring at (2, -2); only truncation gives (2, -1).
    line.setLine(KAnimationPoint(2.9f, -1.7f), KAnimationPoint(0.0f, 0.0f));
    const Walk points = walk(line);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front(), std::make_pair(2, -1));
    EXPECT_EQ(points.back(), std::make_pair(0, 0));
    KAnimationPoint filled;
    line.setLine(KAnimationPoint(-0.9f, 0.5f), KAnimationPoint(1.0f, 0.0f));
    EXPECT_FALSE(line.next(filled));
    EXPECT_EQ(filled, KAnimationPoint(0.0f, 0.0f));
    EXPECT_TRUE(line.next(filled));
    EXPECT_EQ(filled, KAnimationPoint(1.0f, 0.0f));
}

TEST_F(AnimationValuesTest, HostileEndsNeitherOverflowNorHang)
{
    KBresenham line;
    // Converting a NaN or an out-of-range float to an integer is undefined in C++, so the ends
    // must be handled first: NaN becomes 0 and -1e30 the lowest integer.
    line.setLine(KAnimationPoint(std::numeric_limits<float>::quiet_NaN(), -1e30f), KAnimationPoint(1e30f, 0.0f));
    int32_t x = 0, y = 0;
    line.next(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, INT32_MIN);
    // Each extent is 2^32 - 1, too large for 32 signed bits. Two steps show the direction is still
    // right; walking the whole line would take over four billion.
    line.setLine(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    EXPECT_FALSE(line.next(x, y));
    EXPECT_EQ(x, INT32_MIN);
    EXPECT_FALSE(line.next(x, y));
    EXPECT_EQ(x, INT32_MIN + 1);
}

}
