/*
 * Plays page transitions against a page held in memory and checks, pixel by pixel, what each poll
 * has covered. Most tests follow one path: the page is painted red, a blue transition goes on the
 * tape, start() begins it, and each poll() draws one step until isUncovering() turns false. Time
 * is the fixture's counter, which the tests move by hand, so step counts and fades come out the
 * same on every run. The later tests let the tape do the polling, compare the stored record byte
 * for byte, feed in damaged records and check what a copy keeps.
 */
#include "tape/PageFixture.h"

#include "app/document/TumbalActions.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/WipeOut.h"

using namespace pagetest;
using namespace tapebytes;

namespace {

// Page and overlay share no colour channel, so one pixel tells which of them shows, and a blend
// can be read channel by channel.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

class PageTransitionTest : public PageFixture {
protected:
    // A blue transition with the effect, on the tape, over a red page.
    WipeOutPtr transitionOf(int32_t Effect)
    {
        // Repainting first removes what an earlier transition left, so a test that runs several in
        // a row begins each on a red page.
        paintPage(kRed);
        WipeOutPtr t(new WipeOut());
        t->setEffect(Effect);
        t->setColor(colorOf(kBlue));
        tape->insertTapeObject(*t);
        return t;
    }
    // Polls until the transition has finished; how many it took.
    int32_t pollsToEnd(WipeOut& T, uint32_t MillisecondsPerPoll = 20)
    {
        int32_t polls = 0;
        // The limit ends the loop for a transition that does not finish; the count of 10000 then
        // fails the caller's comparison instead of hanging the run.
        while (T.isUncovering() && polls < 10000) {
            // The clock moves before the poll, so the poll already sees the new time. With 0 per
            // poll the clock stands still and the number of polls alone can end the transition.
            now += MillisecondsPerPoll;
            T.poll();
            ++polls;
        }
        return polls;
    }
    // Rows or columns of the page that show the overlay.
    bool columnCovered(int x, int y0 = 0) { return pixel(x, y0) == kBlue; }
    Bytes colorBytes(uint32_t rgb)
    {
        // Each 8-bit channel goes into the high byte of a short, followed by a double of 0. For
        // 0x102030 the shorts are 0x1000, 0x2000 and 0x3000.
        return cat({ shortBE(int16_t(((rgb >> 16) & 0xFF) << 8)), shortBE(int16_t(((rgb >> 8) & 0xFF) << 8)),
            shortBE(int16_t((rgb & 0xFF) << 8)), doubleBE(0) });
    }
    Bytes referenceBytes(const KFileReference& R)
    {
        // The cast lets writeToFile() be called through the const reference.
        return written([&](KFile& f) { const_cast<KFileReference&>(R).writeToFile(f, 1); });
    }
};

}

TEST_F(PageTransitionTest, EachEffectTakesItsPollsAndCoversThePageOnAnySize)
{
    struct Case {
        int32_t effect;
        int32_t polls640x480;
        int32_t polls200x100;
    };
    // Zooms and wipes run steps 0 to 120, hence 121 polls whatever the page size. The checkerboard
    // takes one poll for each of its 10 x 10 cells. The blinds depend on the height: 480 / 4 + 1 =
    // 121 and one more is 122, while 100 / 4 + 1 = 26 and one more is 27.
    const Case cases[] = {
        { WipeOut::kZoomIn, 121, 121 },
        { WipeOut::kZoomOut, 121, 121 },
        { WipeOut::kWipeLeft, 121, 121 },
        { WipeOut::kWipeRight, 121, 121 },
        { WipeOut::kWipeUp, 121, 121 },
        { WipeOut::kWipeDown, 121, 121 },
        { WipeOut::kCheckerBoard, 100, 100 },
        // Page height / 4 + 1 steps, and one more poll.
        { WipeOut::kVenetianBlinds, 122, 27 },
        // An unknown code steps 100 times and draws nothing but the end.
        { 42, 101, 101 },
    };
    // The large page has to come first: showPage() replaces it and nothing in this test brings it
    // back.
    for (const bool small : { false, true }) {
        if (small)
            showPage(200, 100);
        for (const Case& c : cases) {
            WipeOutPtr t = transitionOf(c.effect);
            t->start();
            ASSERT_TRUE(t->isUncovering()) << c.effect;
            EXPECT_EQ(pollsToEnd(*t), small ? c.polls200x100 : c.polls640x480) << c.effect;
            const int w = small ? 200 : 640, h = small ? 100 : 480;
            // The four corners and the centre stand for the whole page; a last step that missed an
            // edge would leave one of them red.
            for (const auto& [x, y] : { std::pair { 0, 0 }, { w - 1, 0 }, { 0, h - 1 }, { w - 1, h - 1 }, { w / 2, h / 2 } })
                EXPECT_EQ(pixel(x, y), kBlue) << c.effect << " at " << x << "," << y;
        }
    }
}

TEST_F(PageTransitionTest, CutCoversThePageAndEndsWithinTheStart)
{
    WipeOutPtr t = transitionOf(WipeOut::kCut);
    tape->setCurrentTapeObject(*t);
    // A cut runs to its end inside start(), so no poll is needed before the page is blue and the
    // tape has no playing object.
    t->start();
    EXPECT_FALSE(t->isUncovering());
    EXPECT_FALSE(tape->hasPlayingObject());
    EXPECT_EQ(pixel(0, 0), kBlue);
    EXPECT_EQ(pixel(639, 479), kBlue);
}

TEST_F(PageTransitionTest, WipesUncoverTheirStripsStepByStep)
{
    WipeOutPtr left = transitionOf(WipeOut::kWipeLeft);
    left->start();
    left->poll();
    // 640 / 120 + 1 = 6 pixels at x = 0.
    EXPECT_TRUE(columnCovered(5, 240));
    // Strips are one pixel wider than their spacing, so neighbours overlap instead of leaving red
    // lines: the first covers x = 0 to 5, the second x = 5 to 10.
    EXPECT_FALSE(columnCovered(6, 240));
    left->poll();
    // Step 1 at x = 5.
    EXPECT_TRUE(columnCovered(10, 240));
    EXPECT_FALSE(columnCovered(11, 240));
    left->end();

    WipeOutPtr right = transitionOf(WipeOut::kWipeRight);
    right->start();
    right->poll();
    // The first strip lies at x = 640, just outside the page.
    EXPECT_FALSE(columnCovered(639, 240));
    right->poll();
    // The second strip starts 5 pixels further left, at 640 - 5 = 635, so 634 is the first column
    // still red.
    EXPECT_TRUE(columnCovered(635, 240));
    EXPECT_FALSE(columnCovered(634, 240));
    right->end();

    WipeOutPtr zoom = transitionOf(WipeOut::kZoomIn);
    zoom->start();
    zoom->poll();
    // Bands 3 pixels thick at the top and the left; the others lie outside.
    EXPECT_EQ(pixel(320, 2), kBlue);
    EXPECT_EQ(pixel(320, 3), kRed);
    EXPECT_EQ(pixel(2, 240), kBlue);
    EXPECT_EQ(pixel(3, 240), kRed);
    EXPECT_EQ(pixel(320, 479), kRed);
    // One poll is already done as step 0; these 120 bring the total to 121.
    for (int s = 1; s <= 120; ++s)
        zoom->poll();
    // Step 120: the full-width bands meet in the middle; the side bands have
    // reached x = 240 and x = 400 only, and the last poll covers the rest.
    EXPECT_FALSE(zoom->isUncovering());
    EXPECT_EQ(pixel(320, 240), kBlue);
}

TEST_F(PageTransitionTest, CheckerBoardDrawsEveryCellOnceInARandomOrder)
{
    // On this size the cells are 200 / 10 + 1 = 21 wide and 100 / 10 + 1 = 11 high. The last one
    // begins at (189, 99), still on the page, so the top left pixel of every cell can be sampled.
    showPage(200, 100);
    WipeOutPtr t = transitionOf(WipeOut::kCheckerBoard);
    t->start();
    // Cells of 21 x 11 pixels, the last row and column cut by the edge;
    // each poll adds exactly one.
    std::vector<std::pair<int, int>> seen;
    for (int step = 0; step < 99; ++step) {
        t->poll();
        int count = 0;
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 10; ++column)
                count += pixel(column * 21, row * 11) == kBlue;
        // A cell drawn twice would leave the count one short, so this holds for any order without
        // repeats.
        EXPECT_EQ(count, step + 1);
    }
    // The 100th poll draws the last cell and also ends the transition, with no extra poll as the
    // blinds need.
    t->poll();
    EXPECT_FALSE(t->isUncovering());
}

TEST_F(PageTransitionTest, VenetianBlindsSweepFromBothEdges)
{
    showPage(200, 100);
    WipeOutPtr t = transitionOf(WipeOut::kVenetianBlinds);
    t->start();
    // 100 / 4 + 1 = 26 steps; the poll that ends the transition is not among them.
    EXPECT_EQ(t->getStepCount(), 26);
    t->poll();
    // Rows 0 and 1 from the top, 102 and 103 (outside) from the bottom.
    EXPECT_EQ(pixel(50, 0), kBlue);
    EXPECT_EQ(pixel(50, 1), kBlue);
    EXPECT_EQ(pixel(50, 2), kRed);
    t->poll();
    // Step 1 moves both pairs of rows by 4: the upper from 0 down to 4, the lower from 102 up to
    // 98, which brings it onto the page.
    EXPECT_EQ(pixel(50, 4), kBlue);
    EXPECT_EQ(pixel(50, 98), kBlue);
    EXPECT_EQ(pixel(50, 99), kBlue);
    EXPECT_EQ(pixel(50, 97), kRed);
    t->end();
}

TEST_F(PageTransitionTest, FadeBlendsWithTimeAndEndsAfterItsDuration)
{
    WipeOutPtr t = transitionOf(WipeOut::kFade);
    t->start();
    now += 1000;
    t->poll();
    // Half way through 2000 ms: half the saved red page, half blue.
    const uint32_t mid = pixel(320, 240);
    // Red and blue are 255 at full strength, so half of either is about 127; the tolerance of 3
    // leaves room for rounding in the blend.
    EXPECT_NEAR(double(mid >> 16), 127.0, 3.0);
    EXPECT_NEAR(double(mid & 0xFF), 128.0, 3.0);
    now += 1000;
    t->poll();
    EXPECT_FALSE(t->isUncovering());
    EXPECT_EQ(pixel(320, 240), kBlue);

    // A longer interval makes a longer fade; a stopped clock ends at the
    // 101st poll.
    tape->setTimerInterval(40);
    WipeOutPtr slow = transitionOf(WipeOut::kFade);
    slow->start();
    // 2000 ms ended the first fade, but at the longer interval it must not end this one.
    now += 2000;
    slow->poll();
    EXPECT_TRUE(slow->isUncovering());
    // One poll has been made already, so 100 more reach the 101st.
    EXPECT_EQ(pollsToEnd(*slow, 0), 100);
}

TEST_F(PageTransitionTest, APictureIsStretchedOverThePage)
{
    showPage(200, 100);
    // Stretched from 2 x 1 to 200 x 100, the left half is red and the right half green. The
    // samples at x = 10 and x = 190 keep well away from the seam.
    const auto file = writePicture("halves.bmp", 2, 1, [](int x, int) { return x == 0 ? 0xFF0000u : 0x00FF00u; });
    struct Case {
        std::filesystem::path file;
        uint32_t left, right;
    };
    // A missing picture leaves the overlay black.
    for (const Case& c : { Case { file, 0xFF0000, 0x00FF00 }, Case { folder / "gone.bmp", 0, 0 } }) {
        // Blue is none of the expected colours, so a page left uncovered cannot pass for a drawn
        // picture.
        paintPage(kBlue);
        WipeOutPtr t(new WipeOut());
        t->setWithKind(WipeOut::kWithImage);
        t->setImageFile(referenceTo(c.file));
        tape->insertTapeObject(*t);
        // No effect was set, so the element keeps code 0, the cut, and the page can be checked
        // without a poll.
        t->start();
        EXPECT_EQ(pixel(10, 50), c.left);
        EXPECT_EQ(pixel(190, 50), c.right);
    }
}

TEST_F(PageTransitionTest, RenderingCoversThePageAndPrintedBooksMayDropTheColour)
{
    showPage(300, 200);
    WipeOutPtr t = transitionOf(WipeOut::kWipeLeft);
    // render() covers the page at once, with neither start() nor poll(), although the effect is a
    // wipe.
    t->render();
    EXPECT_EQ(pixel(299, 199), kBlue);
    // The point lies outside the 300 x 200 page and still counts as hit.
    EXPECT_TRUE(t->containsPoint(KGraphicPoint(-5, 5000)));

    TumbalActions::createTumbalActions();
    // Only the first argument differs between the two calls: true leaves the sheet white, false
    // lets the same draw() paint it blue. White is checked first because both draws share one
    // sheet.
    TumbalActions::getTumbalActions().setPrintingBook(true, false, true);
    KImagePtr sheet(new KImage());
    sheet->create(KGraphicSize(10, 10));
    t->draw(sheet->getGraphicDevice(), KGraphicRectangle(0, 0, 10, 10), KGraphicRectangle(0, 0, 10, 10));
    EXPECT_EQ(rgbOf(sheet->getGraphicDevice().getPixel(5, 5)), 0xFFFFFFu);
    TumbalActions::getTumbalActions().setPrintingBook(false, false, true);
    t->draw(sheet->getGraphicDevice(), KGraphicRectangle(0, 0, 10, 10), KGraphicRectangle(0, 0, 10, 10));
    EXPECT_EQ(rgbOf(sheet->getGraphicDevice().getPixel(5, 5)), kBlue);
    // The shared instance is removed again so that it does not outlast this test.
    TumbalActions::destroyTumbalActions();
}

TEST_F(PageTransitionTest, PlayedOnTheTapeOneStepPerTick)
{
    WipeOutPtr t = transitionOf(WipeOut::kWipeDown);
    tape->start(0);
    // The tape needs some ticks before it starts its first element; the limit of 5 keeps a tape
    // that starts nothing from looping forever.
    for (int n = 0; n < 5 && !tape->hasPlayingObject(); ++n)
        tick();
    ASSERT_TRUE(t->isUncovering());
    int ticks = 0;
    // The tick that started the element is not counted, so the total matches the polls made by
    // hand in the first test.
    while (ticks < 1000 && tape->isPlaying()) {
        tick();
        ++ticks;
    }
    // Started on one tick, then one step per tick: 121 polls.
    EXPECT_EQ(ticks, 121);
    EXPECT_EQ(pixel(320, 0), kBlue);
}

TEST_F(PageTransitionTest, RecordAsLaidOut)
{
    WipeOutPtr t(new WipeOut());
    const KFileReference ref = referenceTo(folder / "Media" / "Cover.BMP");
    t->setEffect(WipeOut::kCheckerBoard);
    t->setWithKind(WipeOut::kWithImage);
    // The three channels differ, so a swapped order would show in the bytes.
    t->setColor(colorOf(0x102030));
    t->setImageFile(ref);
    t->setStartsNewPage(false);
    t->setBookmark(KString("Chapter"));
    // Section 1 holds, in this order, the base object's block, the colour, the file reference, the
    // effect, the with-kind and one byte for the new page flag.
    const Bytes expected = block("WipeOut",
        { section(1, cat({ graphicObjectBlock(7, true, "Chapter", 0, 0, 0, 0),
                             block("KColor", { section(1, colorBytes(0x102030)) }), referenceBytes(ref), shortBE(8),
                             shortBE(1), Bytes { 0 } })) });
    EXPECT_EQ(hex(written([&](KFile& f) { t->writeToFile(f, 1); })), hex(expected));

    WipeOutPtr back(new WipeOut());
    // Read from the expected bytes rather than from the written ones, so reading and writing are
    // each held to the layout and cannot share a mistake unnoticed.
    read(expected, [&](KFile& f) { back->readFromFile(f); });
    EXPECT_EQ(back->getType(), TapeObject::kWipeOut);
    EXPECT_EQ(back->getEffect(), 8);
    EXPECT_EQ(back->getWithKind(), 1);
    EXPECT_EQ(rgbOf(back->getColor()), 0x102030u);
    EXPECT_EQ(back->getImageFile().getPath(), ref.getPath());
    EXPECT_FALSE(back->startsNewPage());
    EXPECT_EQ(str(back->getBookmark()), "Chapter");
}

TEST_F(PageTransitionTest, OtherAndDamagedRecordsReadCleanly)
{
    const Bytes body = cat({ graphicObjectBlock(7, false, "", 0, 0, 0, 0), block("KColor", { section(1, colorBytes(0)) }),
        referenceBytes(KFileReference()), shortBE(-1), shortBE(0), Bytes { 2 } });
    {
        // A negative effect widens with its sign; a flag byte of 2 is false;
        // a first section not numbered 1 is not read.
        WipeOutPtr back(new WipeOut());
        // The three bytes of section 2 follow the known section and must not disturb what was read
        // from it.
        read(block("WipeOut", { section(1, body), section(2, Bytes { 1, 2, 3 }) }),
            [&](KFile& f) { back->readFromFile(f); });
        EXPECT_EQ(back->getEffect(), -1);
        EXPECT_FALSE(back->startsNewPage());
        EXPECT_FALSE(back->isEnabled());
        WipeOutPtr other(new WipeOut());
        // The same body under number 2 leaves the element at its defaults: effect 0 and enabled,
        // although the body says -1 and disabled.
        read(block("WipeOut", { section(2, body) }), [&](KFile& f) { other->readFromFile(f); });
        EXPECT_EQ(other->getEffect(), 0);
        EXPECT_TRUE(other->isEnabled());
    }
    const Bytes whole = block("WipeOut", { section(1, body) });
    // Cut off early, in the middle and just before the end. Whatever fields were read by then, the
    // element must still start on a tape and come to an end.
    for (size_t cut : { size_t(12), whole.size() / 2, whole.size() - 2 }) {
        WipeOutPtr back(new WipeOut());
        read(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(cut)), [&](KFile& f) { back->readFromFile(f); });
        tape->insertTapeObject(*back);
        back->start();
        EXPECT_LE(pollsToEnd(*back), 121);
    }
}

// A copied tape plays what the author switched on, and nothing else.
TEST_F(PageTransitionTest, CopiesKeepTheirEnabledFlags)
{
    WipeOutPtr t(new WipeOut());
    t->setEffect(WipeOut::kFade);
    t->disable();
    TumbalImagePtr image(new TumbalImage());
    image->disable();
    tape->insertTapeObject(*t);
    tape->insertTapeObject(*image);
    // The tape's copy has to carry the flag over itself, since copyFrom(), checked below, leaves
    // it alone.
    TapePtr copy(new Tape(*tape));
    ASSERT_EQ(copy->getSize(), 2);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_FALSE(copy->getTapeObjectAt(i).isEnabled()) << i;
    EXPECT_EQ(static_cast<WipeOut&>(copy->getTapeObjectAt(0)).getEffect(), WipeOut::kFade);

    // Its own copy takes only the transition's fields.
    WipeOutPtr other(new WipeOut());
    other->copyFrom(*t);
    EXPECT_TRUE(other->isEnabled());
    EXPECT_EQ(other->getEffect(), WipeOut::kFade);
}

TEST_F(PageTransitionTest, TheTenEffectNamesInCodeOrder)
{
    KBagPtr names(WipeOut::getEffectNames());
    ASSERT_EQ(names->getSize(), 10);
    EXPECT_EQ(str(static_cast<KString&>(names->getAt(0))), "Cut");
    // The place in the bag is the effect code: the record test stores the checkerboard as 8, and
    // its name stands at 8.
    EXPECT_EQ(str(static_cast<KString&>(names->getAt(8))), "CheckerBoard");
    EXPECT_EQ(str(static_cast<KString&>(names->getAt(9))), "Venetian Blinds");
}
