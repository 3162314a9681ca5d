// The old-version reader's values: rectangles, colours, text styles with
// their Windows records, and styled texts.
#include "LegacyFixture.h"

#include "platform/WindowsRecords.h"

using namespace legacytest;

namespace {

// The three platform globals outlive a test, so clearing them here keeps one test's style from
// leaving its findings to the next.
class LegacyValuesTest : public LegacyFixture {
protected:
    void SetUp() override
    {
        LegacyFixture::SetUp();
        legacyPlatformMatters = legacyPlatformKnown = legacyFromMacintosh = false;
    }
};

std::string textOf(const ZString& S) { return std::string(S.getBytes(), size_t(S.getLength())); }

// A LOGFONTA as Windows lays it out: five little-endian longs, eight bytes,
// a face of 32 bytes.
Bytes logFont(int32_t height, const std::string& face, int32_t weight = 400)
{
    // Five longs and eight bytes make 28, and the face brings the record to 60, the block length
    // the styles below announce for a font record alone.
    Bytes out = cat({ longLE(height), longLE(0), longLE(0), longLE(0), longLE(weight), Bytes(8, 0) });
    Bytes name(32, 0);
    // The copy does not check its target's size, so a face must fit in 32 bytes. A shorter one is
    // followed by the zeros already there.
    std::copy(face.begin(), face.end(), name.begin());
    return cat({ out, name });
}

// A CHARFORMATA: six little-endian longs, two bytes, a face of 32 bytes and
// two bytes of padding.
Bytes charFormat(uint32_t colorRef, const std::string& face)
{
    // The first long is the record's own length, 24 + 2 + 34 = 60. The second is the mask with the
    // bit that marks the colour as valid, and the sixth is the colour. With a font record after it
    // the block is 120 bytes long.
    Bytes out = cat({ longLE(60), longLE(0x40000000), longLE(0), longLE(200), longLE(0), longLE(int32_t(colorRef)),
        Bytes { 0, 0 } });
    Bytes name(34, 0);
    std::copy(face.begin(), face.end(), name.begin());
    return cat({ out, name });
}

Bytes colorObject(uint16_t r, uint16_t g, uint16_t b)
{
    // Components are big-endian, unlike the Windows records above. The casts keep the bit pattern:
    // 0xFFFF becomes -1 and is written as two FF bytes.
    return cat({ record("ZColor"), shortBE(int16_t(r)), shortBE(int16_t(g)), shortBE(int16_t(b)) });
}

TEST_F(LegacyValuesTest, RectanglesKeepTheirSizeWithTheirEdges)
{
    ZFile f;
    openOn(f, cat({ record("ZRectangle"), shortBE(10), shortBE(20), shortBE(30), shortBE(40) }));
    ZRectangle r;
    r.read(f);
    // The file holds left, top, width and height, so the right edge is 10 + 30 and the bottom 20 +
    // 40.
    EXPECT_EQ(r.getRight(), 40);
    EXPECT_EQ(r.getBottom(), 60);
    EXPECT_EQ(r.getSize(), ZSize(30, 40));

    struct Case {
        const char* what;
        ZRectangle got;
        ZRectangle want;
    };
    // Takes its rectangle by value, so an operation changes a copy and the shared a, b and empty
    // stay the same from row to row.
    auto after = [](ZRectangle r, auto op) {
        op(r);
        return r;
    };
    const ZRectangle a(0, 0, 10, 10), b(5, 5, 10, 10), empty(3, 3, 0, 5);
    // The centred row expects each size to be halved on its own: x is -1 + 5 - 2 = 2, where
    // halving the difference of the widths would give -1 + 2 = 1. One zero side makes a rectangle
    // empty, and a union then ignores its corner: empty joined with b is b itself, not a rectangle
    // that begins at 3,3.
    const Case cases[] = {
        { "centred, halves cut toward zero", after(ZRectangle(0, 0, 5, 3), [](ZRectangle& r) { r.centerIn(ZRectangle(-1, 0, 10, 7)); }),
            ZRectangle(2, 2, 5, 3) },
        { "union", after(a, [&](ZRectangle& r) { r.unionWith(b); }), ZRectangle(0, 0, 15, 15) },
        { "union with an empty one", after(a, [&](ZRectangle& r) { r.unionWith(empty); }), a },
        { "union of an empty one", after(empty, [&](ZRectangle& r) { r.unionWith(b); }), b },
        { "intersection", after(a, [&](ZRectangle& r) { r.intersectWith(b); }), ZRectangle(5, 5, 5, 5) },
        { "no intersection", after(a, [](ZRectangle& r) { r.intersectWith(ZRectangle(20, 20, 2, 2)); }), ZRectangle() },
        { "inset", after(a, [](ZRectangle& r) { r.inset(2, 3); }), ZRectangle(2, 3, 6, 4) },
        { "outset", after(a, [](ZRectangle& r) { r.outset(1, 1); }), ZRectangle(-1, -1, 12, 12) },
        { "offset", after(a, [](ZRectangle& r) { r.offset(-4, 6); }), ZRectangle(-4, 6, 10, 10) },
    };
    for (const Case& c : cases) {
        int16_t x, y, w, h;
        c.got.get(x, y, w, h);
        EXPECT_EQ(c.got, c.want) << c.what << ": " << x << "," << y << " " << w << "x" << h;
    }
    // The right and bottom edges lie outside: with a width of 10, x = 9 would be in and x = 10 is
    // out. Rectangles that merely touch at x = 10 therefore do not intersect.
    EXPECT_TRUE(a.contains(ZPoint(0, 9)));
    EXPECT_FALSE(a.contains(ZPoint(10, 0)));
    EXPECT_TRUE(a.intersects(b));
    EXPECT_FALSE(a.intersects(ZRectangle(10, 0, 5, 5)));
}

TEST_F(LegacyValuesTest, ColoursReadTheirComponentsAndMapWindowsColours)
{
    ZFile f;
    openOn(f, colorObject(0xFFFF, 0x8000, 0x0102));
    ZColor c;
    c.read(f);
    uint16_t r, g, b;
    c.getRGB(r, g, b);
    EXPECT_EQ(r, 0xFFFF);
    EXPECT_EQ(g, 0x8000);
    EXPECT_EQ(b, 0x0102);
    // A Windows colour keeps the high byte of each component, with red lowest: FF, 80 and 01 give
    // 0x0180FF, and the 02 of blue is lost.
    EXPECT_EQ(c.getColorRef(), 0x0180FFu);
    c.setFromColorRef(0x00FF8000); // red 0, green 0x80, blue 0xFF
    c.getRGB(r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 0x8000);
    // A byte comes back as the high byte with zeros below it, so full blue is 0xFF00 and not
    // 0xFFFF.
    EXPECT_EQ(b, 0xFF00);
}

TEST_F(LegacyValuesTest, MulDivRoundsHalvesAwayFromZero)
{
    struct Case {
        int32_t a, b, c, want;
    };
    // 1*3/2 is 1.5 and gives 2, and -1.5 gives -2. 0x40000000*4 is past 32 bits, so the product
    // needs a wider type before the division. A divisor of 0 gives -1 instead of a trap.
    for (const Case& k : { Case { -16, 72, 96, -12 }, Case { 12, 96, 72, 16 }, Case { 1, 3, 2, 2 }, Case { -1, 3, 2, -2 },
             Case { 1, 1, 3, 0 }, Case { 0x40000000, 4, 8, 0x20000000 }, Case { 5, 5, 0, -1 }, Case { 7, 1, -2, -4 } })
        EXPECT_EQ(platform::mulDiv(k.a, k.b, k.c), k.want) << k.a << "*" << k.b << "/" << k.c;
}

TEST_F(LegacyValuesTest, TextStylesOfBothVersionsAndPlatforms)
{
    struct Case {
        const char* what;
        Bytes bytes;
        std::string name;
        int16_t size;
        uint16_t red, green, blue;
        ZFontStyleSet style;
        bool known, fromMacintosh;
    };
    // Version 1 has the Windows block alone, so size and colour are derived from it: a height of
    // -16 is 16*72/96 = 12 points. Version 2 puts a platform tag before the block and the colour,
    // size, style and name after it, and those override the block: the third row's Arial in red
    // ends as Verdana 18 in green.
    const Case cases[] = {
        { "version 1 with a font record alone", cat({ record("ZStyleInfo", 1), longBE(60), logFont(-16, "Times New Roman") }),
            "Times New Roman", 12, 0, 0, 0, 0, false, false },
        { "version 1 with both records", cat({ record("ZStyleInfo", 1), longBE(120), charFormat(0x0000FF, "x"), logFont(-32, "Arial") }),
            "Arial", 24, 0xFF00, 0, 0, 0, false, false },
        { "version 2 from Windows: the colour object wins",
            cat({ record("ZStyleInfo", 2), storedbytes::text("PCDT"), longBE(120),
                charFormat(0x0000FF, "x"), logFont(-16, "Arial"), colorObject(0, 0x1200, 0), shortBE(18), shortBE(3),
                text("Verdana") }),
            "Verdana", 18, 0, 0x1200, 0, 3, true, false },
        { "version 2 from a Macintosh: the block is passed over",
            cat({ record("ZStyleInfo", 2), storedbytes::text("MACD"), longBE(120), Bytes(120, 0xEE),
                colorObject(1, 2, 3), shortBE(14), shortBE(1), text("Geneva") }),
            "Geneva", 14, 1, 2, 3, 1, true, true },
        { "a block of another length is passed over by its length",
            cat({ record("ZStyleInfo", 2), storedbytes::text("PCDT"), longBE(7), Bytes(7, 0xEE),
                colorObject(4, 5, 6), shortBE(9), shortBE(0), text("Chicago") }),
            "Chicago", 9, 4, 5, 6, 0, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A read sets these flags, so they are cleared for each row, not just for the test.
        legacyPlatformMatters = legacyPlatformKnown = legacyFromMacintosh = false;
        ZFile f;
        // A known long follows the style. Reading it back intact shows that the style consumed its
        // own bytes and no more, even where the block was skipped.
        openOn(f, cat({ c.bytes, longBE(0x600DF00D) }));
        ZStyleInfo s;
        s.read(f);
        ASSERT_TRUE(f.isGood());
        EXPECT_EQ(textOf(s.getFont().getFontName()), c.name);
        EXPECT_EQ(s.getFont().getFontSize(), c.size);
        EXPECT_EQ(s.getFont().getFontStyle(), c.style);
        uint16_t r, g, b;
        s.getColor().getRGB(r, g, b);
        EXPECT_EQ(r, c.red);
        EXPECT_EQ(g, c.green);
        EXPECT_EQ(b, c.blue);
        // The record follows the size, and the format takes the colour.
        ASSERT_NE(s.getFont().getNativeFont(), nullptr);
        // Points become a negative pixel height at 96 to the inch: 18 gives -24, and 14 gives
        // 18.67, rounded to -19.
        EXPECT_EQ(s.getFont().getNativeFont()->getHeight(), -platform::mulDiv(c.size, 96, 72));
        EXPECT_EQ(s.getFont().getNativeFont()->getFaceName(), c.name);
        ASSERT_NE(s.getCharFormat(), nullptr);
        EXPECT_EQ(s.getCharFormat()->getTextColor(), s.getColor().getColorRef());
        EXPECT_TRUE(s.getCharFormat()->getMask() & 0x40000000u);
        EXPECT_TRUE(legacyPlatformMatters);
        EXPECT_EQ(legacyPlatformKnown, c.known);
        EXPECT_EQ(legacyFromMacintosh, c.fromMacintosh);
        int32_t after = 0;
        f.readLong(after);
        EXPECT_EQ(after, 0x600DF00D);
    }
}

TEST_F(LegacyValuesTest, StyleBlocksThatDoNotFitFailTheStream)
{
    // Both lengths stand before a valid font record of 60 bytes: one is negative, the other
    // reaches past the end of the file.
    for (int32_t length : { -1, 500 }) {
        SCOPED_TRACE(length);
        ZFile f;
        openOn(f, cat({ record("ZStyleInfo", 1), longBE(length), logFont(-16, "Arial") }));
        ZStyleInfo s;
        s.read(f);
        EXPECT_TRUE(f.isDamaged());
    }
    ZFile f;
    // The body is a valid version 1 style, so the unknown version number alone must damage the
    // stream.
    openOn(f, cat({ record("ZStyleInfo", 3), longBE(60), logFont(-16, "Arial") }));
    ZStyleInfo s;
    s.read(f);
    EXPECT_TRUE(f.isDamaged());
}

TEST_F(LegacyValuesTest, AStyleWrittenReadsBackTheSame)
{
    ZStyleInfo s;
    ZFont font;
    font.setFontName(ZString("Courier New"));
    font.setFontSize(20);
    font.setFontStyle(kZFontBold | kZFontItalic);
    s.setFont(font);
    s.setColor(ZColor(0x1100, 0x2200, 0x3300));
    ZFile w(ZString((folder + "/style.bin").c_str()));
    w.create();
    s.write(w);
    w.close();
    ZFile f(ZString((folder + "/style.bin").c_str()));
    f.open();
    ZStyleInfo back;
    back.read(f);
    ASSERT_TRUE(f.isGood());
    // Nothing left over means that write and read agree on the length of the record.
    EXPECT_EQ(f.getRemaining(), 0);
    EXPECT_EQ(textOf(back.getFont().getFontName()), "Courier New");
    EXPECT_EQ(back.getFont().getFontSize(), 20);
    EXPECT_EQ(back.getFont().getFontStyle(), kZFontBold | kZFontItalic);
    // The native record is derived from the style flags: bold becomes a weight of 700.
    EXPECT_EQ(back.getFont().getNativeFont()->getWeight(), 700);
    EXPECT_TRUE(back.getFont().getNativeFont()->getItalic());
    EXPECT_EQ(back.getColor(), ZColor(0x1100, 0x2200, 0x3300));
    EXPECT_TRUE(back.getFont() == s.getFont());
}

TEST_F(LegacyValuesTest, AStyledTextReadsItsTextStyleJustificationAndBackground)
{
    struct Case {
        int16_t stored;
        int32_t justification;
    };
    // The justification is a signed 16-bit value widened to 32 bits, so 0xFFFF must arrive as -1
    // and not as 65535.
    for (const Case& c : { Case { int16_t(0xFFFF), -1 }, Case { -2, -2 }, Case { 1, 1 } }) {
        ZFile f;
        openOn(f, cat({ record("ZStyledText"), text("one\rtwo"), record("ZStyleInfo", 1), longBE(60), logFont(-16, "Arial"),
            shortBE(c.stored), colorObject(0xFFFF, 0, 0) }));
        ZStyledText t;
        // The defaults are checked before the read, so that the values found afterwards can be
        // told from them.
        EXPECT_EQ(t.getJustification(), -2);
        EXPECT_EQ(t.getBackgroundColor(), ZColor(0xFFFF, 0xFFFF, 0xFFFF));
        t.read(f);
        ASSERT_TRUE(f.isGood());
        // A lone carriage return in the file becomes a Windows line end in memory.
        EXPECT_EQ(textOf(t.getText()), "one\r\ntwo");
        EXPECT_EQ(textOf(t.getStyle().getFont().getFontName()), "Arial");
        EXPECT_EQ(t.getJustification(), c.justification);
        EXPECT_EQ(t.getBackgroundColor(), ZColor(0xFFFF, 0, 0));
        EXPECT_EQ(f.getRemaining(), 0);
    }
}

}
