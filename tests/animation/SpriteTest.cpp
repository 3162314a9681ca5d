/*
 * Checks sprites and layers, mostly without a system to draw them. One part covers how position,
 * hot spot, scale and frame index become 16-bit bounds, with values that overflow or are not
 * numbers. Another follows the changed bit, which setters and order operations raise and which
 * tests clear first to see who raised it. The rest follows membership: a sprite knows its layer, a
 * layer its system, and adding or removing at one level has to keep the others in step.
 */
#include "AnimationTestSupport.h"

#include "animation/KSprite.h"
#include "animation/KSpriteLayer.h"
#include "animation/KSpriteSystem.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

class SpriteTest : public testing::Test, public AnimationFixture { };

TEST_F(SpriteTest, BoundsFollowPositionHotSpotScaleAndTheCurrentFrame)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float px, py, hx, hy, sx, sy;
        int frames;
        int32_t current;
        KGraphicRectangle bounds;
    } cases[] = {
        { "scaled over its hot spot", 100, 50, 10, 20, 2, 0.5f, 1, 0, { 80, 40, 80, 15 } },
        { "negative fractions truncate toward zero", -2.7f, -0.5f, 0, 0, 1, 1, 1, 0, { -2, 0, 40, 30 } },
        { "fractional size truncates", 0, 0, 0, 0, 0.99f, 1.01f, 1, 0, { 0, 0, 39, 30 } },
        { "no frames", 500, 500, 0, 0, 1, 1, 0, 0, { 0, 0, 0, 0 } },
        { "index past the frames", 500, 500, 0, 0, 1, 1, 2, 2, { 0, 0, 0, 0 } },
        { "negative index", 500, 500, 0, 0, 1, 1, 2, -1, { 0, 0, 0, 0 } },
        { "position beyond 16 bits wraps", 40000, 0, 0, 0, 1, 1, 1, 0, { -25536, 0, 40, 30 } },
        { "huge scale is held, then kept in 16 bits", 0, 0, 0, 0, 1e30f, 1, 1, 0, { 0, 0, -1, 30 } },
        { "not a number gives zero", nan, 0, 0, 0, 1, nan, 1, 0, { 0, 0, 40, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KSpritePtr sprite(new KSprite());
        for (int i = 0; i < c.frames; ++i)
            sprite->addImage(*solidImage(40, 30, 0xFF0000));
        sprite->setPosition(c.px, c.py);
        sprite->setHotSpot(c.hx, c.hy);
        sprite->setScale(c.sx, c.sy);
        sprite->setCurrentFrame(c.current);
        EXPECT_EQ(sprite->getBounds(), c.bounds);
    }
}

TEST_F(SpriteTest, HostileValuesDrawNothingOrAClippedPicture)
{
    KImagePtr canvas(solidImage(50, 50, 0xFFFFFF));
    KGraphicDevice& device = canvas->getGraphicDevice();
    struct Case {
        float px, py, sx, sy;
        int32_t frame;
    } nothing[] = {
        { 10, 10, -1, 1, 0 }, { 10, 10, 1e30f, 1e30f, 0 }, { 10, 10, 1, 1, 5 }, { 10, 10, 1, 1, -3 },
        { 40000, 40000, 1, 1, 0 }, { 10, 10, 0, 0, 0 },
    };
    // All six sprites draw on the same canvas, which is checked once afterwards, so a single mark
    // from any of them fails the test. The sprite at 40000 wraps to -25536 and is far off the
    // canvas.
    for (const Case& c : nothing) {
        KSpritePtr s = solidSprite(20, 20, 0x000000, c.px, c.py);
        s->setScale(c.sx, c.sy);
        s->setCurrentFrame(c.frame);
        s->draw(device);
    }
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(pixelAt(device, x, y), 0xFFFFFFu) << x << "," << y;
    // Twenty columns and 25 rows lie off the canvas, leaving 20x15 in the corner. Pixel 19,14 is
    // the last black one, and its neighbours at x 20 and y 15 stay white.
    KSpritePtr corner = solidSprite(40, 40, 0x000000, -20, -25);
    corner->draw(device);
    EXPECT_EQ(pixelAt(device, 0, 0), 0u);
    EXPECT_EQ(pixelAt(device, 19, 14), 0u);
    EXPECT_EQ(pixelAt(device, 20, 0), 0xFFFFFFu);
    EXPECT_EQ(pixelAt(device, 0, 15), 0xFFFFFFu);
}

TEST_F(SpriteTest, FramesSizeAndTheChangedBit)
{
    KSpritePtr sprite(new KSprite());
    EXPECT_EQ(sprite->getSize(), KGraphicSize(0, 0));
    sprite->addImage(*solidImage(40, 30, 0));
    sprite->addImage(*solidImage(10, 5, 0));
    sprite->setCurrentFrame(1);
    // The size is that of the first frame even while the second is current; the bounds follow the
    // current frame.
    EXPECT_EQ(sprite->getSize(), KGraphicSize(40, 30));
    EXPECT_EQ(sprite->getBounds(), KGraphicRectangle(0, 0, 10, 5));
    sprite->getSpriteFlags().resetAll();
    // Frame 1 is already current, yet the bit is set: the setter marks the sprite without
    // comparing old and new.
    sprite->setCurrentFrame(1);
    EXPECT_TRUE(sprite->getSpriteFlags().isSet(KSprite::ChangedFlag));
    ErrorRecorder errors;
    sprite->setImageAt(5, *solidImage(1, 1, 0));
    EXPECT_TRUE(errors.hasCode(7));
    EXPECT_FALSE(sprite->hasLayer());
    // Called only for the report that asking for a missing layer gives; hasLayer is the way to ask
    // without one.
    sprite->getLayer();
    EXPECT_TRUE(errors.hasCode(18));
    // Order operations without a layer do nothing.
    sprite->bringToFront();
    sprite->sendToBack();
}

TEST_F(SpriteTest, ACopySharesTheFramesAndTheLayerButIsNotListed)
{
    KSpriteLayerPtr layer(new KSpriteLayer());
    KSpritePtr a = solidSprite(10, 10, 0, 5, 6);
    a->setUserValue(3);
    layer->addSprite(*a);
    // The copy points to the layer, but the layer does not list it, so the count stays at one.
    KSpritePtr b(new KSprite(*a));
    EXPECT_EQ(&b->getLayer(), &*layer);
    EXPECT_EQ(layer->getSpriteCount(), 1);
    // Addresses are compared, not pixels: both sprites refer to the same image object.
    EXPECT_EQ(&b->getImages()[0], &a->getImages()[0]);
    EXPECT_EQ(b->getUserValue(), 3);
    EXPECT_EQ(b->getPosition(), KAnimationPoint(5, 6));
    // The layer does not list the copy, so the link is taken back on the sprite itself.
    b->resetLayer();
}

using Order = std::vector<KSprite*>;

TEST_F(SpriteTest, OrderOperationsExchangeNeighboursAndMarkThem)
{
    struct Case {
        const char* what;
        int sprite;
        // A pointer to the member function lets each row name the operation that the loop applies.
        void (KSpriteLayer::*op)(KSprite&);
        // The order lists original sprite numbers by their new place, while marked goes by
        // original number. Sending the third to the back exchanges it with 1 and then with 0,
        // giving 2, 0, 1, 3 with sprite 3 unmarked.
        std::vector<int> order;
        std::vector<bool> marked;
    } cases[] = {
        { "first to front", 0, &KSpriteLayer::bringToFront, { 1, 2, 3, 0 }, { true, true, true, true } },
        { "last to front", 3, &KSpriteLayer::bringToFront, { 0, 1, 2, 3 }, { false, false, false, false } },
        { "first to back", 0, &KSpriteLayer::sendToBack, { 0, 1, 2, 3 }, { false, false, false, false } },
        { "third to back", 2, &KSpriteLayer::sendToBack, { 2, 0, 1, 3 }, { true, true, true, false } },
        { "second forward", 1, &KSpriteLayer::bringForward, { 0, 2, 1, 3 }, { false, true, true, false } },
        { "last forward", 3, &KSpriteLayer::bringForward, { 0, 1, 2, 3 }, { false, false, false, false } },
        { "second backward", 1, &KSpriteLayer::sendBackward, { 1, 0, 2, 3 }, { true, true, false, false } },
        { "first backward", 0, &KSpriteLayer::sendBackward, { 0, 1, 2, 3 }, { false, false, false, false } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KSpriteLayerPtr layer(new KSpriteLayer());
        std::vector<KSpritePtr> sprites;
        for (int i = 0; i < 4; ++i) {
            sprites.push_back(solidSprite(10, 10, 0, 0, 0));
            layer->addSprite(*sprites.back());
            // Cleared after adding, so that any mark found later comes from the operation under
            // test.
            sprites.back()->getSpriteFlags().resetAll();
        }
        ((*layer).*c.op)(*sprites[c.sprite]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(&layer->getSprite(i), &*sprites[c.order[i]]) << i;
            EXPECT_EQ(sprites[i]->getSpriteFlags().isSet(KSprite::ChangedFlag), c.marked[i]) << i;
        }
        // A sprite the layer does not list must come through the operation unmarked.
        KSpritePtr stranger = solidSprite(10, 10, 0, 0, 0);
        ((*layer).*c.op)(*stranger);
        EXPECT_FALSE(stranger->getSpriteFlags().isSet(KSprite::ChangedFlag));
    }
}

TEST_F(SpriteTest, HitTestsFindTheTopmostSpriteVisibleOrNot)
{
    KSpriteLayerPtr layer(new KSpriteLayer());
    KSpritePtr low = solidSprite(20, 20, 0, 0, 0);
    KSpritePtr high = solidSprite(20, 20, 0, 10, 10);
    KSpritePtr empty(new KSprite());
    layer->addSprite(*low);
    layer->addSprite(*high);
    layer->addSprite(*empty);
    KSpritePtr found;
    // Both sprites cover 15,15, and the one added later is found.
    ASSERT_TRUE(layer->getSpriteAt(KGraphicPoint(15, 15), found));
    EXPECT_EQ(&*found, &*high);
    // Hiding does not take a sprite out of hit testing, so the same one is found again.
    high->hide();
    ASSERT_TRUE(layer->getSpriteAt(KGraphicPoint(15, 15), found));
    EXPECT_EQ(&*found, &*high);
    ASSERT_TRUE(layer->getSpriteAt(KGraphicPoint(5, 5), found));
    EXPECT_EQ(&*found, &*low);
    // The frameless sprite's empty bounds at the origin are never hit.
    EXPECT_FALSE(layer->hasSpriteAt(KGraphicPoint(35, 35)));
    // Only the frameless sprite is left, so the question at the origin falls exactly where its
    // empty bounds lie.
    layer->removeSprite(*low);
    layer->removeSprite(*high);
    EXPECT_FALSE(layer->hasSpriteAt(KGraphicPoint(0, 0)));
}

TEST_F(SpriteTest, LayersListSpritesWithTheirSystemsClock)
{
    KSpriteSystemPtr system(new KSpriteSystem());
    KSpriteLayerPtr layer(new KSpriteLayer());
    KSpritePtr early = solidSprite(10, 10, 0, 0, 0);
    KSpritePtr late = solidSprite(10, 10, 0, 0, 0);
    layer->addSprite(*early);
    EXPECT_FALSE(early->getSpriteFlags().isSet(KSprite::RemovalRequestedFlag));
    // Without a system the request is not recorded, as the check after it shows.
    layer->removeSpriteLater(*early);
    EXPECT_FALSE(early->getSpriteFlags().isSet(KSprite::RemovalRequestedFlag));
    // Sprites already in the layer join the system's objects along with it; those added later join
    // at once.
    system->addLayer(*layer);
    EXPECT_TRUE(system->getObjects().has(*early));
    EXPECT_EQ(&layer->getSpriteSystem(), &*system);
    layer->addSprite(*late);
    EXPECT_TRUE(system->getObjects().has(*late));
    // Added twice, listed twice; taken out once per removal.
    layer->addSprite(*late);
    EXPECT_EQ(layer->getSpriteCount(), 3);
    layer->removeSpriteLater(*late);
    EXPECT_TRUE(late->getSpriteFlags().isSet(KSprite::RemovalRequestedFlag));
    // Adding a sprite again withdraws a pending removal and lists it once more, so the count is
    // now four.
    layer->addSprite(*late);
    EXPECT_FALSE(late->getSpriteFlags().isSet(KSprite::RemovalRequestedFlag));
    // One listing goes, leaving three. The sprite leaves the system's objects at the same time,
    // although it is still listed twice.
    layer->removeSprite(*late);
    EXPECT_FALSE(system->getObjects().has(*late));
    EXPECT_EQ(layer->getSpriteCount(), 3);
    // A layer of another system is not taken.
    KSpriteSystemPtr other(new KSpriteSystem());
    // The layer stays with its first system; it has to be removed there before another can take
    // it.
    other->addLayer(*layer);
    EXPECT_EQ(other->getLayers().getSize(), 0);
    // The layer keeps its sprites when it leaves the system, while the system's objects lose them.
    system->removeLayer(*layer);
    EXPECT_FALSE(layer->hasSpriteSystem());
    EXPECT_FALSE(system->getObjects().has(*early));
    EXPECT_EQ(layer->getSpriteCount(), 3);
    // The system has let go of the layer, so releasing this handle must destroy it. The sprite
    // outlives it through its own handle and must no longer point to it.
    const int32_t layers = KSpriteLayer::getLiveCount();
    layer.releaseObject();
    EXPECT_EQ(KSpriteLayer::getLiveCount(), layers - 1);
    EXPECT_FALSE(early->hasLayer());
}

TEST_F(SpriteTest, DepthSortingPutsLowerSpritesLater)
{
    KSpriteLayerPtr layer(new KSpriteLayer());
    KSpritePtr a = solidSprite(5, 5, 0, 0, 30);
    KSpritePtr b = solidSprite(5, 5, 0, 0, 10);
    KSpritePtr c = solidSprite(5, 5, 0, 0, 20);
    layer->addSprite(*a);
    layer->addSprite(*b);
    layer->addSprite(*c);
    // The y positions are 30, 10 and 20, so the order becomes b, c, a. Later sprites are drawn
    // over earlier ones, which puts the lower on the screen in front.
    layer->sortSprites();
    EXPECT_EQ(&layer->getSprite(0), &*b);
    EXPECT_EQ(&layer->getSprite(1), &*c);
    EXPECT_EQ(&layer->getSprite(2), &*a);
}

}
