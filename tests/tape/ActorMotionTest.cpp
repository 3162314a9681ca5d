#include "tape/PageFixture.h"

#include "animation/KSpriteLayer.h"
#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/tape/ActorAction.h"
#include "app/tape/ActorMotion.h"
#include "app/tape/Stroke.h"
#include "core/KError.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

using namespace pagetest;
using namespace tapebytes;

namespace {

// The stored direct bag: at least 100 slots, grow and minimum sizes 100.
Bytes pointsBag(const std::vector<int32_t>& Values, int32_t Slots = -1)
{
    const int32_t slots = Slots >= 0 ? Slots : std::max<int32_t>(100, int32_t(Values.size()));
    Bytes payload = cat({ longBE(slots), Bytes { 1 } });
    for (int32_t i = 0; i < slots; ++i)
        payload = cat({ payload, longBE(i < int32_t(Values.size()) ? Values[size_t(i)] : 0) });
    const Bytes array = block("KArray", { section(1, payload) });
    return block("KBag", { section(1, cat({ array, longBE(int32_t(Values.size())), longBE(100), longBE(100) })) });
}

Bytes motionBlock(const std::vector<int32_t>& Values, const std::string& Actor)
{
    return block("ActorMotion",
        { section(1, cat({ tapeObjectBlock(12, true, ""), pointsBag(Values), stringBlock(Actor) })) });
}

ActorMotionPtr motionOf(const char* Actor, std::initializer_list<std::pair<int16_t, int16_t>> Points)
{
    ActorMotionPtr m(new ActorMotion());
    m->setActorName(KString(Actor));
    for (const auto& [x, y] : Points)
        m->addPoint(x, y);
    return m;
}

class ActorMotionTest : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        layer = new KSpriteLayer();
        tape->setActorLayer(*layer);
        for (const char* name : { "Cat", "Dog" }) {
            ActorPtr a(new Actor());
            a->setName(KString(name));
            a->setPosition(-1.0f, -1.0f);
            tape->getActorList().putNamedObject(KString(name), *a, true);
            actors.push_back(a);
        }
    }
    void TearDown() override
    {
        tape->clearActorLayer();
        tape->removeAllActors();
        actors.clear();
        layer.releaseObject();
        PageFixture::TearDown();
    }
    Actor& theCat() { return *actors[0]; }
    bool startAlone(ActorMotion& M)
    {
        M.setOwner(*tape);
        tape->setCurrentTapeObject(M);
        M.start();
        return tape->hasPlayingObject();
    }
    // Lets the motion's timer run out, then polls as the tape's tick would.
    void expire(ActorMotion& M)
    {
        tick(21);
        M.poll();
    }

    KSpriteLayerPtr layer;
    std::vector<ActorPtr> actors;
};

}

TEST_F(ActorMotionTest, StoresItsPathAsDirectValuesThenTheActorsName)
{
    ActorMotionPtr m = motionOf("Cat", { { 1, 2 }, { -3, 300 } });
    const Bytes expected = motionBlock({ 1, 2, -3, 300 }, "Cat");
    EXPECT_EQ(hex(written([&](KFile& f) { m->writeToFile(f, 1); })), hex(expected));

    ActorMotionPtr back(new ActorMotion());
    clearLastError();
    read(expected, [&](KFile& f) { back->readFromFile(f); });
    // The path read in is kept as it came, never reshaped in use.
    EXPECT_EQ(getLastError(), 0);
    EXPECT_EQ(back->getType(), TapeObject::kActorMotion);
    EXPECT_EQ(str(back->getActorName()), "Cat");
    ASSERT_EQ(back->getPointCount(), 2);
    EXPECT_EQ(back->getFirstPoint(), KGraphicPoint(1, 2));
    EXPECT_EQ(back->getLastPoint(), KGraphicPoint(-3, 300));
}

TEST_F(ActorMotionTest, DamagedPathsAreReadAsPathsThePageCanHold)
{
    struct Case {
        const char* what;
        Bytes bag;
        std::vector<std::pair<int16_t, int16_t>> points;
    } cases[] = {
        { "empty", pointsBag({}), {} },
        { "a single value", pointsBag({ 5 }), {} },
        { "a trailing half point", pointsBag({ 1, 2, 3 }), { { 1, 2 } } },
        { "values beyond 16 bits", pointsBag({ INT32_MAX, INT32_MIN, 70000, -5 }), { { 32767, -32768 }, { 32767, -5 } } },
        { "objects instead of values",
            block("KBag", { section(1, cat({ block("KArray", { section(1, cat({ longBE(0), Bytes { 0 } })) }), longBE(0),
                                          longBE(1), longBE(0) })) }),
            {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = block("ActorMotion",
            { section(1, cat({ tapeObjectBlock(12, true, ""), c.bag, stringBlock("Cat") })) });
        ActorMotionPtr m(new ActorMotion());
        clearLastError();
        read(bytes, [&](KFile& f) { m->readFromFile(f); });
        EXPECT_EQ(getLastError(), 0);
        EXPECT_EQ(str(m->getActorName()), "Cat");
        ASSERT_EQ(m->getPointCount(), int32_t(c.points.size()));
        for (size_t i = 0; i < c.points.size(); ++i)
            EXPECT_EQ(m->getPoint(int32_t(i)), KGraphicPoint(c.points[i].first, c.points[i].second)) << i;
        // Each plays and ends.
        int32_t expiries = 0;
        if (startAlone(*m))
            while (tape->hasPlayingObject() && expiries < 10) {
                expire(*m);
                ++expiries;
            }
        EXPECT_FALSE(tape->hasPlayingObject());
        tape->clearCurrentTapeObject();
    }
}

TEST_F(ActorMotionTest, APathIsWalkedOneSegmentPerTimerExpiryAndShortOnesWaitToTheSixth)
{
    struct Case {
        std::vector<std::pair<int16_t, int16_t>> points;
        // Where the Cat stands after each expiry, the last when it ends.
        std::vector<std::pair<int16_t, int16_t>> after;
    } cases[] = {
        // Put there at start; over on the fifth expiry.
        { { { 7, 8 } }, { { 7, 8 }, { 7, 8 }, { 7, 8 }, { 7, 8 }, { 7, 8 } } },
        // The zero-length first segment moves nothing; the walk stops one
        // step short of the last point.
        { { { 0, 0 }, { 10, 0 } }, { { -1, -1 }, { 9, 0 }, { 9, 0 }, { 9, 0 }, { 9, 0 }, { 9, 0 } } },
        // A segment of length 1 sets only its start.
        { { { 0, 0 }, { 1, 0 } }, { { -1, -1 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } } },
        { { { 0, 0 }, { 0, 10 }, { 20, 9 }, { 20, 30 }, { 0, 30 } },
            { { -1, -1 }, { 0, 9 }, { 19, 9 }, { 20, 29 }, { 1, 30 }, { 1, 30 } } },
        // Six points or more end with their last segment.
        { { { 0, 0 }, { 0, 10 }, { 20, 9 }, { 20, 30 }, { 0, 30 }, { 0, 0 } },
            { { -1, -1 }, { 0, 9 }, { 19, 9 }, { 20, 29 }, { 1, 30 }, { 0, 1 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.size());
        theCat().setPosition(-1.0f, -1.0f);
        ActorMotionPtr m(new ActorMotion());
        m->setActorName(KString("cat"));
        for (const auto& [x, y] : c.points)
            m->addPoint(x, y);
        ASSERT_TRUE(startAlone(*m));
        if (c.points.size() == 1) {
            EXPECT_EQ(theCat().getPosition(), KAnimationPoint(7.0f, 8.0f));
        }
        // Before the timer has run out a poll does nothing.
        m->poll();
        EXPECT_EQ(theCat().getPosition().getX(), c.points.size() == 1 ? 7.0f : -1.0f);
        for (size_t i = 0; i < c.after.size(); ++i) {
            SCOPED_TRACE(i + 1);
            ASSERT_TRUE(tape->hasPlayingObject());
            expire(*m);
            EXPECT_EQ(theCat().getPosition(), KAnimationPoint(float(c.after[i].first), float(c.after[i].second)));
        }
        EXPECT_FALSE(tape->hasPlayingObject());
        EXPECT_FALSE(m->getTimer().isRunning());
        // Rendered, it stands exactly on the last point.
        m->render();
        const auto& last = c.points.back();
        EXPECT_EQ(theCat().getPosition(), KAnimationPoint(float(last.first), float(last.second)));
        // The Dog was never touched.
        EXPECT_EQ(actors[1]->getPosition(), KAnimationPoint(-1.0f, -1.0f));
    }
}

TEST_F(ActorMotionTest, AMotionWithoutItsActorOrWithoutPointsEndsAtOnce)
{
    struct Case {
        const char* what;
        ActorMotionPtr motion;
    } cases[] = {
        { "no such actor", motionOf("Emu", { { 1, 1 }, { 5, 5 } }) },
        { "no points", motionOf("Cat", {}) },
        { "a name that is no file name", motionOf("../Cat", { { 1, 1 }, { 5, 5 } }) },
        { "no name", motionOf("", { { 1, 1 }, { 5, 5 } }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(startAlone(*c.motion));
        EXPECT_FALSE(c.motion->getTimer().isRunning());
        c.motion->render();
        EXPECT_EQ(theCat().getPosition(), KAnimationPoint(-1.0f, -1.0f));
    }
    // An actor taken out of the list while its path plays is moved to the
    // end by the motion that holds it, then let go.
    ActorMotionPtr m = motionOf("Cat", { { 0, 0 }, { 10, 0 }, { 10, 10 } });
    const int32_t heldBefore = actors[0]->getReferenceCount();
    ASSERT_TRUE(startAlone(*m));
    expire(*m);
    ActorPtr gone = actors[0];
    tape->getActorList().removeNamedObject(KString("Cat"));
    actors[0].releaseObject();
    for (int i = 0; i < 8 && tape->hasPlayingObject(); ++i)
        expire(*m);
    EXPECT_FALSE(tape->hasPlayingObject());
    EXPECT_EQ(gone->getPosition(), KAnimationPoint(10.0f, 9.0f));
    // The list and the fixture let go of it, this test took it.
    EXPECT_EQ(gone->getReferenceCount(), heldBefore - 1);
    actors[0] = gone;
}

TEST_F(ActorMotionTest, PlayedOnTheTapeAndRebuiltOnThePage)
{
    ActorActionPtr enter(new ActorAction());
    enter->setActorName(KString("Cat"));
    tape->insertTapeObject(*enter);
    ActorMotionPtr m = motionOf("Cat", { { 0, 0 }, { 30, 0 }, { 30, 40 } });
    m->setBookmark(KString("path"));
    tape->insertTapeObject(*m);
    TapeObjectPtr after(new TapeObject());
    tape->insertTapeObject(*after);

    // Copies take the path and the name, never the playing state.
    TapePtr copy(new Tape(*tape));
    auto* copied = dynamic_cast<ActorMotion*>(&copy->getTapeObjectAt(1));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getPointCount(), 3);
    EXPECT_EQ(copied->getLastPoint(), KGraphicPoint(30, 40));
    EXPECT_EQ(str(copied->getActorName()), "Cat");
    EXPECT_EQ(str(copied->getBookmark()), "path");
    EXPECT_FALSE(copied->getTimer().isRunning());

    tape->start(0);
    now += 1;
    int32_t ticks = 0;
    while (tape->isPlaying() && tape->getPlayIndex() < 2 && ticks < 100) {
        tick();
        ++ticks;
    }
    EXPECT_EQ(tape->getPlayIndex(), 2);
    // One walk step short of the last point.
    EXPECT_EQ(theCat().getPosition(), KAnimationPoint(30.0f, 39.0f));
    // The three segments and the three waits each take a timer period.
    EXPECT_GE(ticks, 2 + 6);
    tape->stop();

    tape->goToPosition(2);
    tape->rebuildSceneAtPosition();
    EXPECT_EQ(theCat().getPosition(), KAnimationPoint(30.0f, 40.0f));
}

TEST_F(ActorMotionTest, AHugePathOfPageWideJumpsIsWalkedToItsEnd)
{
    // 150 points, each across the whole 16-bit page from the last.
    std::vector<int32_t> values;
    for (int32_t i = 0; i < 150; ++i) {
        values.push_back(i % 2 ? INT32_MIN : INT32_MAX);
        values.push_back(i % 2 ? INT32_MAX : INT32_MIN);
    }
    ActorMotionPtr m(new ActorMotion());
    read(motionBlock(values, "Cat"), [&](KFile& f) { m->readFromFile(f); });
    ASSERT_EQ(m->getPointCount(), 150);
    ASSERT_TRUE(startAlone(*m));
    int32_t expiries = 0;
    while (tape->hasPlayingObject() && expiries < 200) {
        expire(*m);
        ++expiries;
    }
    EXPECT_EQ(expiries, 150);
    // One step short of the last point, (-32768, 32767), coming from the
    // opposite corner.
    EXPECT_EQ(theCat().getPosition(), KAnimationPoint(-32767.0f, 32766.0f));
}
