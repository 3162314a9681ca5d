/*
 * Checks strokes in three ways: as stored records, as geometry, and as elements played on a tape.
 * Record tests build the expected bytes with the block helpers and compare or read them back.
 * Playing tests run on a clock that moves only when a test changes the shared tick value, and
 * ticksToEnd counts the player ticks a stroke lasts. The fixture supplies the tape and a sprite
 * system with a page image, which rendering needs.
 */
#include "tape/TapeTestSupport.h"

#include "app/tape/Stroke.h"
#include "graphics/KImage.h"
#include "kernel/KTimerManager.h"
#include "platform/Clock.h"

using namespace tapebytes;

namespace {

// Read through ticks() by the platform clock; a test makes time pass by adding milliseconds here
// and then letting the timer manager run.
uint32_t now = 0;
uint32_t ticks() { return now; }

// The points' bag: direct 32-bit values in slots of at least 100.
Bytes pointsBag(const std::vector<int32_t>& values, int32_t slots = 100)
{
    // The slot count and one byte come first, then the slots themselves, with zeros after the last
    // value. The bag around it states the real number of values, so four values still fill 100
    // slots. Keep the values within the slot count, or the bag would count more than the array
    // holds.
    Bytes payload = cat({ longBE(slots), Bytes { 1 } });
    for (int32_t i = 0; i < slots; ++i)
        payload = cat({ payload, longBE(i < int32_t(values.size()) ? values[size_t(i)] : 0) });
    const Bytes array = block("KArray", { section(1, payload) });
    return block("KBag", { section(1, cat({ array, longBE(int32_t(values.size())), longBE(100), longBE(100) })) });
}

Bytes colorBlock(uint16_t r, uint16_t g, uint16_t b)
{
    // The casts keep the bit pattern, so a component such as 0xF000 is written as the same two
    // bytes although it is -4096 as a signed number.
    return block("KColor", { section(1, cat({ shortBE(int16_t(r)), shortBE(int16_t(g)), shortBE(int16_t(b)), doubleBE(0) })) });
}

Bytes strokeBlock(const std::vector<int32_t>& values, int16_t pen, const Bytes& colour)
{
    // The nested graphic block carries type 2 and empty bounds. The pen is written twice, as width
    // and as height, because setPenSize gives both the same value.
    return block("Stroke", { section(1, cat({ graphicObjectBlock(2, true, "", 0, 0, 0, 0), pointsBag(values),
                                        shortBE(pen), shortBE(pen), colour })) });
}

class StrokeTest : public TapeFixture {
protected:
    void SetUp() override
    {
        // The tick source is in place before the timer manager and the tape exist, so no timer
        // sees the real clock. The fixed starting time makes runs repeatable.
        TapeFixture::SetUp();
        now = 100000;
        platform::setTickSource(&ticks);
        KTimerManager::createTimerManager();
        tape = new Tape();
        system = new KSpriteSystem();
        KImage* image = new KImage();
        image->create(KGraphicSize(640, 480));
        system->setBackgroundImage(image);
        tape->setSpriteSystem(*system);
    }
    void TearDown() override
    {
        // Undoes SetUp from the inside out: the tape is stopped and released while the timer
        // manager and the test clock are still there.
        tape->stop();
        tape->clearSpriteSystem();
        tape.releaseObject();
        system.releaseObject();
        KTimerManager::destroyTimerManager();
        platform::setTickSource(nullptr);
        TapeFixture::TearDown();
    }
    StrokePtr strokeOf(int32_t points)
    {
        StrokePtr s(new Stroke());
        // Points lie on a straight slope: one point gives (100, 50), and the fifth is (140, 70).
        for (int32_t k = 0; k < points; ++k)
            s->addPoint(int16_t(100 + 10 * k), int16_t(50 + 5 * k));
        return s;
    }
    // Player ticks until the stroke is no longer current; how many.
    int ticksToEnd(Stroke& s)
    {
        tape->insertTapeObject(s);
        // Starting at the last index leaves strokes from earlier calls on the same tape unplayed.
        tape->start(tape->getSize() - 1);
        // A tick falls due strictly after its period, so this extra millisecond makes the steps of
        // 20 below hit one tick apiece.
        now += 1;
        for (int n = 1; n < 200; ++n) {
            now += 20;
            KTimerManager::getTimerManager().idle();
            // The first tick is the one that starts the stroke, so the shortest possible answer is
            // 2. A stroke still current after 199 ticks gives -1.
            if (n > 1 && !tape->hasPlayingObject())
                return n;
        }
        return -1;
    }
    TapePtr tape;
    KSpriteSystemPtr system;
};

TEST_F(StrokeTest, RecordAsLaidOut)
{
    StrokePtr s(new Stroke());
    // Points are stored as one flat list of x and y in turn, hence the expected values 10, -20,
    // 300, 7.
    s->addPoint(10, -20);
    s->addPoint(300, 7);
    s->setPenSize(5);
    s->setColor(KColor(0x1000, 0x2000, 0x3000, 0));
    const Bytes want = strokeBlock({ 10, -20, 300, 7 }, 5, colorBlock(0x1000, 0x2000, 0x3000));
    EXPECT_EQ(hex(written([&](KFile& f) { s->writeToFile(f, 1); })), hex(want));

    StrokePtr back(new Stroke());
    read(want, [&](KFile& f) { back->readFromFile(f); });
    ASSERT_EQ(back->getPointCount(), 2);
    EXPECT_EQ(back->getPoint(1), KGraphicPoint(300, 7));
    EXPECT_EQ(back->getPenWidth(), 5);
    EXPECT_EQ(back->getType(), 2);
}

// An odd number of values is no list of points: the stroke is read empty
// and plays as nothing instead of reading past its list.
TEST_F(StrokeTest, OddValueCountReadsAsAnEmptyStrokeThatEndsAtOnce)
{
    StrokePtr back(new Stroke());
    read(strokeBlock({ 1, 2, 3 }, 16, colorBlock(0, 0, 0)), [&](KFile& f) { back->readFromFile(f); });
    EXPECT_EQ(back->getPointCount(), 0);
    EXPECT_TRUE(back->getBounds().isEmpty());
    EXPECT_FALSE(back->containsPoint(KGraphicPoint(1, 2)));
    // One tick starts the empty stroke and the next one ends it.
    EXPECT_EQ(ticksToEnd(*back), 2);
}

// Stored coordinates beyond 16 bits saturate, and so do the bounds.
TEST_F(StrokeTest, HugeCoordinatesSaturate)
{
    StrokePtr back(new Stroke());
    read(strokeBlock({ 0x7FFFFFFF, INT32_MIN, 10, 20 }, 16, colorBlock(0, 0, 0)),
        [&](KFile& f) { back->readFromFile(f); });
    ASSERT_EQ(back->getPointCount(), 2);
    EXPECT_EQ(back->getPoint(0), KGraphicPoint(32767, -32768));
    // The pen of 16 reaches 8 beyond the points. Left is 10 - 8 = 2, and top and right stop at the
    // 16-bit limits, which makes the width 32767 - 2 = 32765. The height would be 28 + 32768 =
    // 32796 and is held at 32767.
    const KGraphicRectangle bounds = back->getBounds();
    EXPECT_EQ(bounds.getX(), 2);
    EXPECT_EQ(bounds.getY(), -32768);
    EXPECT_EQ(bounds.getWidth(), 32765);
    EXPECT_EQ(bounds.getHeight(), 32767);
    back->moveBy(100, 100);
    // The x coordinate is already at its limit and stays there, while y has room and moves from
    // -32768 to -32668.
    EXPECT_EQ(back->getPoint(0), KGraphicPoint(32767, -32668));
}

TEST_F(StrokeTest, FirstSectionOtherThanOneLeavesTheStrokeEmpty)
{
    StrokePtr back(new Stroke());
    // The section is skipped, so what remains are the values of a new stroke: pen 16, type 2 and
    // no points.
    read(block("Stroke", { section(2, longBE(5)) }), [&](KFile& f) { back->readFromFile(f); });
    EXPECT_EQ(back->getPointCount(), 0);
    EXPECT_EQ(back->getPenWidth(), 16);
    EXPECT_EQ(back->getType(), 2);
}

// The stroke draws a segment each time its timer runs out; short strokes
// then count down so that they end the sixth expiry, one point the fifth.
// A 20 ms timer polled on 20 ms player ticks runs out every third tick,
// after the tick that started the stroke.
TEST_F(StrokeTest, PacingByPointCount)
{
    struct Case {
        int32_t points;
        int expiries;
    } cases[] = { { 1, 5 }, { 5, 6 }, { 6, 6 }, { 12, 12 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        StrokePtr s = strokeOf(c.points);
        // The 1 is the starting tick. One point ends after 1 + 3 * 5 = 16 ticks, five points after
        // 19 and twelve after 37.
        EXPECT_EQ(ticksToEnd(*s), 1 + 3 * c.expiries);
        // ticksToEnd returns as soon as the stroke is gone and leaves the tape as it is, so play
        // is stopped before the next case starts it again.
        tape->stop();
    }
}

TEST_F(StrokeTest, BoundsHitTestAndGeometry)
{
    StrokePtr one = strokeOf(1);
    KGraphicRectangle b = one->getBounds();
    int16_t l, t, r, bo;
    b.getBounds(l, t, r, bo);
    // Half the default pen of 16 on either side of the point (100, 50).
    EXPECT_EQ((std::vector<int16_t> { l, t, r, bo }), (std::vector<int16_t> { 92, 42, 108, 58 }));

    StrokePtr line(new Stroke());
    line->setPenSize(4);
    line->addPoint(0, 0);
    line->addPoint(100, 0);
    // A pen of 4 covers 2 on either side of the line, so y = 1 hits and y = 3 misses. Past the end
    // at x = 100 the reach is no longer, so 103 misses too.
    EXPECT_TRUE(line->containsPoint(KGraphicPoint(50, 1)));
    EXPECT_FALSE(line->containsPoint(KGraphicPoint(50, 3)));
    EXPECT_FALSE(line->containsPoint(KGraphicPoint(103, 0)));

    const KGraphicRectangle before = line->getBounds();
    line->moveBy(0, 0);
    line->scale(1, 1);
    EXPECT_EQ(line->getBounds(), before);
    EXPECT_EQ(line->getPenWidth(), 4);
    // 4 * 0.01 would round to nothing; the pen is kept at 1 at least.
    line->scale(0.01, 0.01);
    EXPECT_EQ(line->getPenWidth(), 1);
    EXPECT_EQ(line->getPenHeight(), 1);

    StrokePtr wide(new Stroke());
    wide->setPenSize(10);
    wide->addPoint(10, 10);
    wide->addPoint(30, 10);
    // Scaling works from the middle of the points, here x = 20: the distance of 10 to either side
    // becomes 20, which gives 0 and 40. The pen grows by the same factor.
    wide->scale(2, 2);
    EXPECT_EQ(wide->getPoint(0), KGraphicPoint(0, 10));
    EXPECT_EQ(wide->getPoint(1), KGraphicPoint(40, 10));
    EXPECT_EQ(wide->getPenWidth(), 20);
    // Mirrors x about 50, so 0 becomes 100 and y is left alone.
    wide->flip(true, 50);
    EXPECT_EQ(wide->getPoint(0), KGraphicPoint(100, 10));
}

TEST_F(StrokeTest, RenderDrawsThePointsInTheStrokesColour)
{
    StrokePtr s(new Stroke());
    s->setPenSize(6);
    s->setColor(KColor(kColorRed));
    s->addPoint(20, 20);
    s->addPoint(60, 20);
    // render takes no target; it reaches the page through the owning tape's sprite system, so the
    // stroke has to be on the tape first.
    tape->insertTapeObject(*s);
    KImage& page = system->getBackground();
    // White all over gives the pixel outside the stroke a known colour. The pen of 6 covers about
    // y 17 to 23, so (40, 20) is on the line and (40, 30) is clear of it.
    page.getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 640, 480), KColor(kColorWhite));
    s->render();
    EXPECT_EQ(page.getGraphicDevice().getPixel(40, 20).getNativeColor(), KColor(kColorRed).getNativeColor());
    EXPECT_EQ(page.getGraphicDevice().getPixel(40, 30).getNativeColor(), KColor(kColorWhite).getNativeColor());
}

}
