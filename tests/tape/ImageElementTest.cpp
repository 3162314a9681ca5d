/*
 * Drives an image element against a real page and reads the result back as pixels, then checks its
 * stored record byte by byte. A drawing test writes a small bitmap, wraps a reference to it in an
 * element with chosen bounds, paints the page a known colour and draws, so untouched page and
 * picture can be told apart. Two tests go through the tape instead, one starting the element and
 * one rendering it. The record tests build the expected bytes by hand and read them into fresh
 * elements, including short, extended and cut-off records.
 */
#include "tape/PageFixture.h"

#include "app/tape/TumbalImage.h"

using namespace pagetest;
using namespace tapebytes;

namespace {

// Colours are 0xRRGGBB, so shifting right by 16 leaves the red channel. Red serves as the page
// colour where black and white are what the element itself draws.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

class ImageElementTest : public PageFixture {
protected:
    // Transparency, flips, blur and threshold keep the constructor's values; a test that depends
    // on one sets it afterwards.
    TumbalImagePtr imageOf(const std::filesystem::path& File, const KGraphicRectangle& Bounds)
    {
        TumbalImagePtr image(new TumbalImage());
        image->setFileReference(referenceTo(File));
        image->setBounds(Bounds);
        return image;
    }
    // Source and destination are the same rectangle, so the bounds are page coordinates here and
    // nothing is shifted. Only the 640 x 480 area is covered; a larger page needs render().
    void drawOnPage(TumbalImage& Image)
    {
        const KGraphicRectangle r(0, 0, 640, 480);
        Image.draw(pageImage().getGraphicDevice(), r, r);
    }
    // The cast lets a const reference be handed to writeToFile. The bytes come from the
    // reference's own writer, so the record tests pin where it sits in the record, not how it is
    // laid out.
    Bytes referenceBytes(const KFileReference& R)
    {
        return written([&](KFile& f) { const_cast<KFileReference&>(R).writeToFile(f, 1); });
    }
};

}

// On a 640 x 480 page, half the size is 320 x 240, and the margins are (640 - 320) / 2 = 160 and
// (480 - 240) / 2 = 120.
TEST_F(ImageElementTest, ANewImageIsCentredOnThePageAtHalfItsSize)
{
    TumbalImage image;
    EXPECT_EQ(image.getType(), TapeObject::kImage);
    EXPECT_EQ(image.getBounds(), KGraphicRectangle(160, 120, 320, 240));
    EXPECT_FALSE(image.isTransparentWhite());
    EXPECT_TRUE(image.hasBlurFilter());
    EXPECT_EQ(image.getThreshold(), 65024);
}

// Light pixels: the sums 765, 764, 762 and 761 of the three channels.
TEST_F(ImageElementTest, TransparentWhiteLetsThePageThroughAtAndAboveTheThreshold)
{
    const uint32_t shades[] = { 0xFFFFFF, 0xFFFFFE, 0xFEFEFE, 0xFEFEFD };
    const auto file = writePicture("shades.bmp", 4, 1, [&](int x, int) { return shades[x]; });
    struct Case {
        int32_t threshold;
        bool through[4];
    };
    // The expected values fit the threshold's high byte taken per channel: 65024 / 256 = 254, and
    // 3 * 254 = 762, so the sums 765, 764 and 762 pass and 761 does not. 65535 gives 255 and 765,
    // which pure white alone reaches.
    const Case cases[] = {
        { 65535, { true, false, false, false } },
        { 65024, { true, true, true, false } },
    };
    for (const Case& c : cases) {
        paintPage(kRed);
        TumbalImagePtr image = imageOf(file, KGraphicRectangle(10, 10, 4, 1));
        image->setTransparentWhite(true);
        // Blur is on by default and would soften the border between neighbouring pixels, so the
        // exact colours below need it off.
        image->setBlurFilter(false);
        image->setThreshold(c.threshold);
        drawOnPage(*image);
        for (int x = 0; x < 4; ++x) {
            const uint32_t shown = pixel(10 + x, 10);
            if (c.through[x]) {
                // The page, at most combined with the light pixel.
                EXPECT_EQ(shown & 0x00FFFF, 0u) << c.threshold << " x " << x;
                // Red may lose its lowest bit: 0xFF0000 combined by AND with 0xFEFEFE is 0xFE0000.
                // Green and blue must stay zero, as the page has none.
                EXPECT_GE(shown >> 16, 0xFEu) << c.threshold << " x " << x;
            } else {
                EXPECT_EQ(shown, shades[x]) << c.threshold << " x " << x;
            }
        }
    }
    // Without the option the picture covers everything.
    paintPage(kRed);
    // Transparent white is left at its default, off, so even the pure white pixel must replace the
    // red page.
    TumbalImagePtr opaque = imageOf(file, KGraphicRectangle(10, 10, 4, 1));
    drawOnPage(*opaque);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(pixel(10 + x, 10), shades[x]);
}

TEST_F(ImageElementTest, TheBlurFilterGivesTheTransparentPartsASoftEdge)
{
    // A white left half, a black right half.
    const auto file = writePicture("half.bmp", 8, 8, [](int x, int) { return x < 4 ? kWhite : kBlack; });
    paintPage(kRed);
    TumbalImagePtr image = imageOf(file, KGraphicRectangle(0, 0, 8, 8));
    image->setTransparentWhite(true);
    image->setBlurFilter(true);
    drawOnPage(*image);
    // Three columns from the black half, the white is fully transparent and the page shows
    // unchanged.
    EXPECT_EQ(pixel(1, 4), kRed);
    // The last column is never smoothed.
    EXPECT_EQ(pixel(7, 4), kBlack);
    // At the edge, partly the page and partly the picture.
    const uint32_t edge = pixel(4, 4);
    EXPECT_GT(edge >> 16, 0u);
    EXPECT_LT(edge >> 16, 0xFFu);
}

TEST_F(ImageElementTest, FlipsMirrorThePictureAndTwoFlipsUndoOne)
{
    // Four different colours, indexed as [y][x], so a flip along the wrong axis cannot pass. With
    // both flips, the pixel at (20, 30) must be corners[1][1], 0xA0B0C0.
    const uint32_t corners[2][2] = { { 0x102030, 0x405060 }, { 0x708090, 0xA0B0C0 } };
    const auto file = writePicture("corners.bmp", 2, 2, [&](int x, int y) { return corners[y][x]; });
    struct Case {
        bool horizontal, vertical;
    };
    for (const Case& c : { Case { false, false }, Case { true, false }, Case { false, true }, Case { true, true } }) {
        TumbalImagePtr image = imageOf(file, KGraphicRectangle(20, 30, 2, 2));
        image->setFlipHorizontal(c.horizontal);
        image->setFlipVertical(c.vertical);
        drawOnPage(*image);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(pixel(20 + x, 30 + y), corners[c.vertical ? 1 - y : y][c.horizontal ? 1 - x : x])
                    << c.horizontal << c.vertical << " at " << x << "," << y;
    }
    TumbalImage image;
    // 320 is the middle of the default bounds, 160 + 320 / 2. Flipping twice there must restore
    // the bounds as well as the flag.
    image.flip(true, 320);
    image.flip(true, 320);
    EXPECT_FALSE(image.isFlippedHorizontally());
    EXPECT_EQ(image.getBounds(), KGraphicRectangle(160, 120, 320, 240));
    image.flip(false, 0);
    EXPECT_TRUE(image.isFlippedVertically());
}

TEST_F(ImageElementTest, MissingAndUnreadablePicturesDrawTheirBoxes)
{
    // A picture of the old Macintosh kind cannot be read here.
    const auto pict = folder / "old.PCT";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(pict) << std::string(600, '\0') << "not a picture";
    struct Case {
        const char* label;
        std::filesystem::path file;
        uint32_t border, inside;
    };
    const Case cases[] = {
        { "missing", folder / "gone.bmp", kWhite, kBlack },
        { "unreadable", pict, kBlack, kWhite },
    };
    for (const Case& c : cases) {
        paintPage(kRed);
        TumbalImagePtr image = imageOf(c.file, KGraphicRectangle(100, 100, 40, 30));
        drawOnPage(*image);
        EXPECT_EQ(pixel(100, 100), c.border) << c.label;
        // The last pixel inside the box: 100 + 40 - 1 and 100 + 30 - 1. Together with the red at
        // (99, 99), it pins the box to the bounds.
        EXPECT_EQ(pixel(139, 129), c.border) << c.label;
        EXPECT_EQ(pixel(103, 103), c.inside) << c.label;
        EXPECT_EQ(pixel(120, 115), c.inside) << c.label;
        EXPECT_EQ(pixel(99, 99), kRed) << c.label;
    }
    // The unreadable box's border is 2 pixels wide, the missing one's outline 1.
    paintPage(kRed);
    drawOnPage(*imageOf(pict, KGraphicRectangle(100, 100, 40, 30)));
    EXPECT_EQ(pixel(101, 101), kBlack);
    EXPECT_EQ(pixel(102, 102), kWhite);
    paintPage(kRed);
    drawOnPage(*imageOf(folder / "gone.bmp", KGraphicRectangle(100, 100, 40, 30)));
    EXPECT_EQ(pixel(101, 101), kBlack);
}

TEST_F(ImageElementTest, DrawingMovesTheBoundsByDestinationLessSource)
{
    const auto file = writePicture("dot.bmp", 2, 2, [](int, int) { return 0x00FF00; });
    TumbalImagePtr image = imageOf(file, KGraphicRectangle(50, 50, 2, 2));
    // The first rectangle is the source, the second the destination: 50 + (0 - 10) = 40, so the 2
    // x 2 picture lands on 40 and 41, and (50, 50) keeps the black of an unpainted page.
    image->draw(pageImage().getGraphicDevice(), KGraphicRectangle(10, 10, 100, 100), KGraphicRectangle(0, 0, 100, 100));
    EXPECT_EQ(pixel(40, 40), 0x00FF00u);
    EXPECT_EQ(pixel(41, 41), 0x00FF00u);
    EXPECT_EQ(pixel(50, 50), kBlack);
}

TEST_F(ImageElementTest, PlayingDrawsAtTheBoundsAndEndsWithinTheStart)
{
    const auto file = writePicture("blue.bmp", 4, 4, [](int, int) { return 0x0000FF; });
    struct Case {
        std::filesystem::path file;
        uint32_t drawn;
    };
    for (const Case& c : { Case { file, 0x0000FF }, Case { folder / "gone.bmp", kBlack } }) {
        paintPage(kBlack);
        TumbalImagePtr image = imageOf(c.file, KGraphicRectangle(200, 100, 8, 8));
        tape->insertTapeObject(*image);
        tape->setCurrentTapeObject(*image);
        image->start();
        // Checked straight after start(), without running the loop or polling: an image must
        // already have let go of the tape, even when its file is missing.
        EXPECT_FALSE(tape->hasPlayingObject());
        EXPECT_EQ(pixel(203, 103), c.drawn);
        EXPECT_EQ(pixel(199, 103), kBlack);
    }
}

// The page is redrawn over its whole size: an image beyond 640 x 480 on a
// larger page reaches it.
TEST_F(ImageElementTest, RenderingCoversALargerPageWhole)
{
    showPage(1024, 768);
    const auto file = writePicture("far.bmp", 4, 4, [](int, int) { return 0x00FFFF; });
    TumbalImagePtr image = imageOf(file, KGraphicRectangle(900, 700, 4, 4));
    tape->insertTapeObject(*image);
    // render() finds the page through the tape, so the element must be inserted first. drawOnPage
    // would not do, as its rectangles end at 640 x 480.
    image->render();
    EXPECT_EQ(pixel(901, 701), 0x00FFFFu);
}

TEST_F(ImageElementTest, TheHighlightFramesTheBoundsAndInvertsThePicture)
{
    const auto file = writePicture("grey.bmp", 10, 10, [](int, int) { return 0x204060; });
    paintPage(kRed);
    TumbalImagePtr image = imageOf(file, KGraphicRectangle(100, 100, 10, 10));
    const KGraphicRectangle r(0, 0, 640, 480);
    image->drawHighlight(pageImage().getGraphicDevice(), r, r);
    // The frame lies outside the bounds, which begin at 100: white 4 pixels out, black 2 pixels
    // out, page untouched 6 pixels out.
    EXPECT_EQ(pixel(96, 96), kWhite);
    EXPECT_EQ(pixel(98, 98), kBlack);
    // Each channel is subtracted from 0xFF: 0x20, 0x40 and 0x60 become 0xDF, 0xBF and 0x9F.
    EXPECT_EQ(pixel(105, 105), 0xDFBF9Fu);
    EXPECT_EQ(pixel(94, 94), kRed);
}

TEST_F(ImageElementTest, RecordAsLaidOut)
{
    TumbalImagePtr image(new TumbalImage());
    const KFileReference ref = referenceTo(folder / "Media" / "Pic.BMP");
    image->setFileReference(ref);
    image->setBounds(KGraphicRectangle(1, 2, 30, 40));
    image->setTransparentWhite(true);
    image->setFlipVertical(true);
    image->setBlurFilter(false);
    image->setThreshold(60000);
    // Section 1 holds the common object block, the file reference and the transparent white flag;
    // section 2 the horizontal, then the vertical flip; section 3 the blur flag, then the
    // threshold. The flips differ, so swapping them would show.
    const Bytes expected = block("TumbalImage",
        { section(1, cat({ graphicObjectBlock(10, true, "", 1, 2, 30, 40), referenceBytes(ref), Bytes { 1 } })),
            section(2, Bytes { 0, 1 }), section(3, cat({ Bytes { 0 }, longBE(60000) })) });
    EXPECT_EQ(hex(written([&](KFile& f) { image->writeToFile(f, 1); })), hex(expected));

    TumbalImagePtr back(new TumbalImage());
    // Reads the handmade bytes rather than the written ones, so reader and writer are each held to
    // the layout and cannot drift together.
    read(expected, [&](KFile& f) { back->readFromFile(f); });
    EXPECT_EQ(back->getBounds(), KGraphicRectangle(1, 2, 30, 40));
    EXPECT_EQ(back->getFileReference().getPath(), ref.getPath());
    EXPECT_TRUE(back->isTransparentWhite());
    EXPECT_FALSE(back->isFlippedHorizontally());
    EXPECT_TRUE(back->isFlippedVertically());
    EXPECT_FALSE(back->hasBlurFilter());
    EXPECT_EQ(back->getThreshold(), 60000);
}

TEST_F(ImageElementTest, OlderAndNewerRecordsRead)
{
    const KFileReference ref = referenceTo(folder / "Pic.BMP");
    const Bytes first = section(1, cat({ graphicObjectBlock(10, false, "mark", 5, 6, 7, 8), referenceBytes(ref),
                                      Bytes { 1 } }));
    struct Case {
        const char* label;
        Bytes record;
        bool flipped, blur;
        int32_t threshold;
    };
    // What a record lacks must be set by the reader: a new element has blur on and threshold
    // 65024, while a record without section 3 must give blur off and 65535.
    const Case cases[] = {
        // Before the flips and the blur option: a hard edge at pure white.
        { "section 1 only", block("TumbalImage", { first }), false, false, 65535 },
        { "a later section", block("TumbalImage", { first, section(2, Bytes { 1, 0 }),
                                                      section(3, cat({ Bytes { 1 }, longBE(1234) })),
                                                      section(4, Bytes { 9, 9, 9 }) }),
            true, true, 1234 },
        // A byte other than 1 is false.
        { "flag byte 2", block("TumbalImage", { first, section(2, Bytes { 2, 2 }) }), false, false, 65535 },
    };
    for (const Case& c : cases) {
        TumbalImagePtr back(new TumbalImage());
        int32_t stopped = 0;
        read(c.record, [&](KFile& f) { back->readFromFile(f); }, &stopped);
        // Reading must end exactly at the record's end, even past the unknown section 4; otherwise
        // whatever follows in the file would be read from the wrong place.
        EXPECT_EQ(stopped, int32_t(c.record.size())) << c.label;
        EXPECT_EQ(back->getType(), TapeObject::kImage) << c.label;
        EXPECT_FALSE(back->isEnabled()) << c.label;
        EXPECT_EQ(str(back->getBookmark()), "mark") << c.label;
        EXPECT_EQ(back->getFileReference().getPath(), ref.getPath()) << c.label;
        EXPECT_EQ(back->isFlippedHorizontally(), c.flipped) << c.label;
        EXPECT_EQ(back->hasBlurFilter(), c.blur) << c.label;
        EXPECT_EQ(back->getThreshold(), c.threshold) << c.label;
    }
}

TEST_F(ImageElementTest, DamagedRecordsReadCleanly)
{
    const KFileReference ref = referenceTo(folder / "Pic.BMP");
    // Section 3 carries the blur flag but no threshold, and section 2 is absent, so even the uncut
    // record is incomplete.
    const Bytes whole = block("TumbalImage",
        { section(1, cat({ graphicObjectBlock(10, true, "", 5, 6, 7, 8), referenceBytes(ref), Bytes { 1 } })),
            section(3, Bytes { 1 }) });
    // The cuts fall near the start, in the middle and one byte before the end. No values are
    // expected of these; reading must return and the element must still be drawable.
    for (size_t cut : { size_t(10), whole.size() / 2, whole.size() - 1 }) {
        const Bytes damaged(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
        TumbalImagePtr back(new TumbalImage());
        read(damaged, [&](KFile& f) { back->readFromFile(f); });
        // Drawn, it is at worst a box.
        drawOnPage(*back);
    }
    // A short third section leaves the defaults of an old record.
    TumbalImagePtr back(new TumbalImage());
    read(whole, [&](KFile& f) { back->readFromFile(f); });
    // 65535 rather than the constructor's 65024 shows that the old record's default was applied
    // and the missing threshold did not overwrite it.
    EXPECT_EQ(back->getThreshold(), 65535);
}
