/*
 * Drives a sprite system that draws into an ordinary image serving as the screen, and checks both
 * which rectangles it copies there and which pixels end up on it. A recording subclass logs a copy
 * and then lets it happen, while the fixture works out the expected picture on its own from the
 * paper colour and the layer's sprites. Most tests build the scene, change something, run a tick
 * and compare the log or the pixels. Tests that compare exact logs first settle the page, because
 * the first ticks after a full redraw still copy everything. The resting test goes through the
 * timer manager with fake ticks instead of calling redraw and step itself.
 */
#include "AnimationTestSupport.h"

#include "animation/KSprite.h"
#include "animation/KSpriteLayer.h"
#include "animation/KSpriteSystem.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Source is in scene coordinates and target in device coordinates, so without stretching the two
// differ only by the destination's offset.
struct Copy {
    KGraphicRectangle source;
    KGraphicRectangle target;
    bool operator==(const Copy& o) const { return source == o.source && target == o.target; }
};

std::ostream& operator<<(std::ostream& out, const KGraphicRectangle& r)
{
    return out << "(" << r.getX() << "," << r.getY() << " " << r.getWidth() << "x" << r.getHeight() << ")";
}
std::ostream& operator<<(std::ostream& out, const Copy& c) { return out << c.source << "->" << c.target; }

// Logs every copy to the device, then makes it.
class RecordingSpriteSystem : public KSpriteSystem {
public:
    std::vector<Copy> copies;

protected:
    // The log keeps the order of the copies, which tests compare along with the rectangles. The
    // base call must stay, because the screen's pixels are checked too.
    void copyToDevice(const KGraphicRectangle& Source, const KGraphicRectangle& Target) override
    {
        copies.push_back({ Source, Target });
        KSpriteSystem::copyToDevice(Source, Target);
    }
};

// The three channel bytes differ, so a picture with exchanged channels would not compare equal to
// the paper.
constexpr uint32_t kPaper = 0x20A040;
constexpr int16_t kSceneW = 100, kSceneH = 80;
// The offset is not zero and differs between x and y, so mixing up scene and device coordinates
// changes the compared rectangles.
constexpr int16_t kDestX = 10, kDestY = 20;

// Gives the device rectangle of a scene rectangle at scale one: (30,30 10x10) becomes (40,50
// 10x10). It does not hold where the destination stretches the scene. The argument is a copy, so
// the caller's rectangle stays as it was.
KGraphicRectangle moved(KGraphicRectangle r)
{
    r.offset(kDestX, kDestY);
    return r;
}

class SpriteSystemTest : public testing::Test, public AnimationFixture {
protected:
    SpriteSystemTest()
        : screen(solidImage(300, 200, 0xFFFFFF))
        , system(new RecordingSpriteSystem())
        , layer(new KSpriteLayer())
    {
    }
    // The cast is valid only while system holds a RecordingSpriteSystem or a class derived from
    // it, so a test that replaces the system must keep to that.
    RecordingSpriteSystem& sys() { return static_cast<RecordingSpriteSystem&>(*system); }
    // The background comes after the scene rectangle and the device, since setting either of those
    // blanks it. The scene size stays fixed; a test passes another destination size to see whether
    // a mode stretches.
    void setUpScene(int32_t mode, int16_t destW = kSceneW, int16_t destH = kSceneH)
    {
        system->setDrawingMode(mode);
        system->setSceneRectangle(KGraphicRectangle(0, 0, kSceneW, kSceneH));
        system->setRectangle(KGraphicRectangle(kDestX, kDestY, destW, destH));
        system->setDevice(&screen->getGraphicDevice());
        // The 20x20 picture has to fill the whole 100x80 page, as expectedAt counts on paper
        // wherever no sprite stands.
        system->setBackground(*solidImage(20, 20, kPaper));
        system->addLayer(*layer);
    }
    // The local handle ends here, so the returned reference relies on the layer holding the
    // sprite. A test that looks at a sprite after its removal needs a handle of its own.
    KSprite& add(int16_t w, int16_t h, uint32_t rgb, float x, float y)
    {
        KSpritePtr s = solidSprite(w, h, rgb, x, y);
        layer->addSprite(*s);
        return *s;
    }
    // One tick of the clock: redraw, then step.
    void tick()
    {
        // With the redraw first, a change made during the step reaches the device at the next tick
        // at the earliest.
        system->redraw();
        system->step(0.0f);
    }
    // Shown whole, then the tick that repairs everything once more: from
    // then on only changes are copied.
    void settle()
    {
        system->redrawAll();
        tick();
        sys().copies.clear();
    }
    // The scene composed by the test: paper, then the sprites in order.
    uint32_t expectedAt(int x, int y)
    {
        // Later sprites overwrite the colour of earlier ones, so the last visible sprite over the
        // point wins, as in back to front drawing. One pixel stands for the whole frame, which
        // holds only for frames of a single colour.
        uint32_t c = kPaper;
        for (int32_t i = 0; i < layer->getSpriteCount(); ++i) {
            KSprite& s = layer->getSprite(i);
            // The bounds are tested before the frame is fetched. A sprite whose frame index is out
            // of range has empty bounds, so the images are not indexed with it.
            if (s.isVisible() && s.getBounds().contains(KGraphicPoint(int16_t(x), int16_t(y))))
                c = pixelAt(static_cast<KImage&>(s.getImages()[s.getCurrentFrame()]).getGraphicDevice(), 0, 0);
        }
        return c;
    }
    void expectScreenShowsScene()
    {
        KGraphicDevice& d = screen->getGraphicDevice();
        // The assertion leaves this helper at the first wrong pixel instead of reporting up to
        // 8000 of them, but the calling test goes on. The comparison is pixel for pixel and so
        // fits only an unstretched scene.
        for (int y = 0; y < kSceneH; ++y)
            for (int x = 0; x < kSceneW; ++x)
                ASSERT_EQ(pixelAt(d, kDestX + x, kDestY + y), expectedAt(x, y)) << x << "," << y;
    }

    // Members are destroyed in reverse order, so the layer and system handles go before the
    // screen, whose device the system was given by address.
    KImagePtr screen;
    KSpriteSystemPtr system;
    KSpriteLayerPtr layer;
};

TEST_F(SpriteSystemTest, AFrameChangeInPlaceIsCopiedOnce)
{
    setUpScene(2);
    KSprite& s = add(10, 10, 0xFF0000, 30, 30);
    s.addImage(*solidImage(10, 10, 0x0000FF));
    settle();
    s.setCurrentFrame(1);
    tick();
    // Old and new bounds are the same here, so one rectangle covers both erasing and drawing.
    const KGraphicRectangle r(30, 30, 10, 10);
    EXPECT_EQ(sys().copies, (std::vector<Copy> { { r, moved(r) } }));
    expectScreenShowsScene();
    // The log is not cleared before this tick: a size still at one shows that the first redraw
    // used up the change.
    tick();
    EXPECT_EQ(sys().copies.size(), 1u);
}

TEST_F(SpriteSystemTest, ASmallMoveCopiesTheUnionAndAFarJumpBothAreas)
{
    setUpScene(2);
    KSprite& s = add(10, 10, 0xFF0000, 30, 30);
    settle();
    s.setPosition(33, 31);
    tick();
    // The old area spans 30 to 40 both ways, the new one 33 to 43 across and 31 to 41 down.
    // Together they span 30 to 43 and 30 to 41, hence 13x11.
    const KGraphicRectangle u(30, 30, 13, 11);
    EXPECT_EQ(sys().copies, (std::vector<Copy> { { u, moved(u) } }));
    expectScreenShowsScene();
    sys().copies.clear();
    s.setPosition(80, 60);
    tick();
    // The two areas do not touch, so each is copied by itself, the one left behind first.
    const KGraphicRectangle from(33, 31, 10, 10), to(80, 60, 10, 10);
    EXPECT_EQ(sys().copies, (std::vector<Copy> { { from, moved(from) }, { to, moved(to) } }));
    expectScreenShowsScene();
}

TEST_F(SpriteSystemTest, ChainsOfOverlappingNeighboursAreRedrawnBackToFront)
{
    setUpScene(2);
    KSprite& a = add(10, 10, 0xFF0000, 10, 10);
    add(10, 10, 0x00FF00, 15, 15); // overlaps a
    add(10, 10, 0x0000FF, 22, 22); // overlaps b only
    add(10, 10, 0xFFFF00, 60, 60); // apart
    settle();
    a.setPosition(11, 10);
    tick();
    // The first sprite's old and new areas join to 11x10, ending at x 21 and y 20. The third
    // sprite at 22,22 lies outside that, and is redrawn only because the second one, reaching to
    // 25, is. The sprite at 60,60 touches none of them and is not copied.
    EXPECT_EQ(sys().copies,
        (std::vector<Copy> { { KGraphicRectangle(10, 10, 11, 10), moved(KGraphicRectangle(10, 10, 11, 10)) },
            { KGraphicRectangle(15, 15, 10, 10), moved(KGraphicRectangle(15, 15, 10, 10)) },
            { KGraphicRectangle(22, 22, 10, 10), moved(KGraphicRectangle(22, 22, 10, 10)) } }));
    expectScreenShowsScene();
}

TEST_F(SpriteSystemTest, InvalidatedRectanglesAreRepairedAndCopiedAfterTheSprites)
{
    setUpScene(2);
    add(10, 10, 0xFF0000, 40, 40);
    settle();
    // The page is drawn on, then the area invalidated.
    system->getBackground().getGraphicDevice().paintRectangle(KGraphicRectangle(35, 0, 30, 80), KColor(kColorWhite));
    const KGraphicRectangle r(35, 0, 30, 80);
    system->invalidateRectangle(r);
    tick();
    // The sprite did not change, but it stands inside the invalidated strip, x 35 to 65, and so is
    // drawn again and copied before the strip itself.
    const KGraphicRectangle s(40, 40, 10, 10);
    EXPECT_EQ(sys().copies, (std::vector<Copy> { { s, moved(s) }, { r, moved(r) } }));
    KGraphicDevice& d = screen->getGraphicDevice();
    // One point in the strip beside the sprite, one on the sprite, and one outside the strip,
    // where the old paper must remain.
    EXPECT_EQ(pixelAt(d, kDestX + 36, kDestY + 5), 0xFFFFFFu);
    EXPECT_EQ(pixelAt(d, kDestX + 45, kDestY + 45), 0xFF0000u);
    EXPECT_EQ(pixelAt(d, kDestX + 10, kDestY + 5), kPaper);
    sys().copies.clear();
    // An invalidated rectangle is repaired once; the next tick has nothing left to copy.
    tick();
    EXPECT_TRUE(sys().copies.empty());
}

// A cursor or a blinking sign goes and comes back where it stands: the
// redraw erases it from the screen and draws it again, with what overlaps
// it, and copies only its area.
TEST_F(SpriteSystemTest, ASpriteHiddenOrShownInPlaceIsErasedOrDrawn)
{
    setUpScene(2);
    KSprite& s = add(10, 10, 0xFF0000, 30, 30);
    add(10, 10, 0x00FF00, 35, 35); // in front of s, overlapping it
    settle();
    KGraphicDevice& d = screen->getGraphicDevice();
    const KGraphicRectangle r(30, 30, 10, 10);
    // Hiding comes twice, so it is also tried on a sprite that was shown again and not only on a
    // freshly settled one.
    for (bool visible : { false, true, false }) {
        SCOPED_TRACE(visible ? "shown" : "hidden");
        if (visible)
            s.show();
        else
            s.hide();
        tick();
        EXPECT_EQ(pixelAt(d, kDestX + 31, kDestY + 31), visible ? 0xFF0000u : kPaper);
        // This point belongs to the sprite in front, which covers 35 to 45, and must stay green
        // whether the one behind is hidden or shown.
        EXPECT_EQ(pixelAt(d, kDestX + 36, kDestY + 36), 0x00FF00u);
        ASSERT_FALSE(sys().copies.empty());
        // Only the first entry is compared, as the overlapping sprite may be copied after it.
        EXPECT_EQ(sys().copies.front(), (Copy { r, moved(r) }));
        expectScreenShowsScene();
        sys().copies.clear();
        // Showing what is shown, or hiding what is hidden, changes nothing.
        if (visible)
            s.show();
        else
            s.hide();
        tick();
        EXPECT_TRUE(sys().copies.empty());
    }
}

TEST_F(SpriteSystemTest, RemovalTakesTwoRedraws)
{
    setUpScene(2);
    KSprite& s = add(10, 10, 0xFF0000, 40, 40);
    settle();
    // Keeps the sprite alive past its removal from the layer, because its state is still read
    // below.
    KSpritePtr hold(s);
    layer->removeSpriteLater(s);
    // The first redraw hides the sprite and erases it while it is still listed; the second takes
    // it out of the layer and out of the system's objects.
    tick();
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(layer->contains(s));
    expectScreenShowsScene();
    tick();
    EXPECT_FALSE(layer->contains(s));
    EXPECT_FALSE(s.hasLayer());
    EXPECT_FALSE(system->getObjects().has(s));
}

TEST_F(SpriteSystemTest, ModesZeroAndOneStretchToTheDestinationAndModeTwoDoesNot)
{
    struct Case {
        int32_t mode;
        KGraphicRectangle target;
    } cases[] = {
        { 0, KGraphicRectangle(kDestX, kDestY, 200, 160) },
        { 1, KGraphicRectangle(kDestX, kDestY, 200, 160) },
        { 2, KGraphicRectangle(kDestX, kDestY, kSceneW, kSceneH) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        screen = solidImage(300, 200, 0xFFFFFF);
        // The same layer is added again by setUpScene, so it has to leave the system first.
        system->removeAllLayers();
        setUpScene(c.mode, 200, 160);
        add(10, 10, 0xFF0000, 50, 40);
        system->redrawAll();
        ASSERT_EQ(sys().copies.size(), 1u);
        EXPECT_EQ(sys().copies[0].source, KGraphicRectangle(0, 0, kSceneW, kSceneH));
        EXPECT_EQ(sys().copies[0].target, c.target);
        KGraphicDevice& d = screen->getGraphicDevice();
        const bool stretched = c.mode != 2;
        // The 200x160 destination doubles the scene, so offset 150,100 shows scene point 75,50,
        // which is paper, and offset 105,85 shows 52,42, inside the sprite. Unstretched, both lie
        // beyond the scene's width of 100, where the screen stays white.
        EXPECT_EQ(pixelAt(d, kDestX + 150, kDestY + 100), stretched ? kPaper : 0xFFFFFFu);
        EXPECT_EQ(pixelAt(d, kDestX + 105, kDestY + 85), stretched ? 0xFF0000u : 0xFFFFFFu);
        sys().copies.clear();
        // A repairing tick: mode 0 recomposes, mode 1 copies the whole buffer.
        tick();
        if (c.mode != 2) {
            ASSERT_EQ(sys().copies.size(), 1u);
            EXPECT_EQ(sys().copies[0].target, c.target);
        }
        sys().copies.clear();
    }
}

TEST_F(SpriteSystemTest, ComposedPixelsMatchThePageTheTestComposes)
{
    setUpScene(2);
    add(30, 20, 0xFF0000, 10, 10);
    add(30, 20, 0x0000FF, 25, 20);
    KSprite& top = add(15, 15, 0xFFFF00, 70, 50);
    // The hot spot is scaled with the sprite: x is 70 - 5 * 2 = 60 and y is 50 - 5 = 45, giving
    // bounds of 30x15 at 60,45.
    top.setHotSpot(5, 5);
    top.setScale(2, 1);
    KSprite& hidden = add(10, 10, 0x00FFFF, 0, 0);
    hidden.hide();
    system->redrawAll();
    expectScreenShowsScene();
    for (int i = 0; i < 5; ++i) {
        // The position is changed through the returned reference and not through setPosition, and
        // the redraw still has to erase the old place. Five steps bring the sprite to 35,35, over
        // the blue one.
        top.getPosition() += KAnimationVector(-7, -3);
        tick();
        expectScreenShowsScene();
    }
}

TEST_F(SpriteSystemTest, WithoutABackgroundErasedAreasAreBlack)
{
    setUpScene(2);
    system->resetBackground();
    KSprite& s = add(10, 10, 0xFF0000, 40, 40);
    system->redrawAll();
    KGraphicDevice& d = screen->getGraphicDevice();
    EXPECT_EQ(pixelAt(d, kDestX + 5, kDestY + 5), 0u);
    tick();
    // The sprite moves from 40 to 60 across, so x 45 is now uncovered and must be erased to black.
    s.setPosition(60, 40);
    tick();
    EXPECT_EQ(pixelAt(d, kDestX + 45, kDestY + 45), 0u);
    EXPECT_EQ(pixelAt(d, kDestX + 65, kDestY + 45), 0xFF0000u);
}

TEST_F(SpriteSystemTest, ANewSceneRectangleOrDeviceGivesABlankBackground)
{
    setUpScene(2);
    EXPECT_EQ(pixelAt(system->getBackground().getGraphicDevice(), 3, 3), kPaper);
    // The background and the buffer both take the new scene size, and the old picture is dropped
    // rather than cropped, which the black pixel shows.
    system->setSceneRectangle(KGraphicRectangle(0, 0, 50, 40));
    EXPECT_EQ(system->getBackground().getSize(), KGraphicSize(50, 40));
    EXPECT_EQ(system->getBuffer().getSize(), KGraphicSize(50, 40));
    EXPECT_EQ(pixelAt(system->getBackground().getGraphicDevice(), 3, 3), 0u);
    // The background is set again so that the blank page found after setDevice comes from the
    // device and not from the earlier scene change.
    system->setBackground(*solidImage(5, 5, kPaper));
    KImagePtr other(solidImage(60, 60, 0xFFFFFF));
    system->setDevice(&other->getGraphicDevice());
    EXPECT_EQ(pixelAt(system->getBackground().getGraphicDevice(), 3, 3), 0u);
    // A device with empty rectangles lends its bounds to both.
    KSpriteSystemPtr fresh(new KSpriteSystem());
    fresh->setDevice(&other->getGraphicDevice());
    EXPECT_EQ(fresh->getSceneRectangle(), other->getGraphicDevice().getBounds());
    EXPECT_EQ(fresh->getRectangle(), other->getGraphicDevice().getBounds());
}

TEST_F(SpriteSystemTest, BackgroundsWithoutADeviceReportErrorSixtySix)
{
    ErrorRecorder errors;
    KImagePtr picture(solidImage(5, 5, kPaper));
    // The scene is not set up in this test, so the system has no device. The call without an
    // argument is reported under the name of the one that takes an image.
    system->setBackground();
    system->setBackground(*picture);
    system->updateBackground(*picture);
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> { { 66, "KSpriteSystem::setBackground(KImage& Img)" },
            { 66, "KSpriteSystem::setBackground(KImage& Img)" },
            { 66, "KSpriteSystem::updateBackground(KImage& Img)" } }));
    EXPECT_FALSE(system->hasBackground());
    // Nothing is drawn, but nothing fails either.
    system->redrawAll();
    tick();
    system->invalidateRectangle(KGraphicRectangle(0, 0, 5, 5));
}

TEST_F(SpriteSystemTest, UpdateBackgroundStretchesAndInvalidatesTheWholePage)
{
    setUpScene(2);
    settle();
    system->updateBackground(*solidImage(10, 10, 0x808080));
    tick();
    EXPECT_EQ(sys().copies, (std::vector<Copy> { { KGraphicRectangle(0, 0, kSceneW, kSceneH), moved(KGraphicRectangle(0, 0, kSceneW, kSceneH)) } }));
    // The page's last pixel is grey only if the 10x10 picture was stretched over all of it.
    EXPECT_EQ(pixelAt(screen->getGraphicDevice(), kDestX + 99, kDestY + 79), 0x808080u);
}

TEST_F(SpriteSystemTest, ModeZeroIgnoresInvalidationUntilTheNextRecomposition)
{
    setUpScene(0);
    system->redrawAll();
    system->getBackground().getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 10, 10), KColor(kColorWhite));
    system->invalidateRectangle(KGraphicRectangle(0, 0, 10, 10));
    // The buffer still shows paper although the background has changed and the area was
    // invalidated; the tick then recomposes the scene and brings the white to the screen.
    EXPECT_EQ(pixelAt(system->getBuffer().getGraphicDevice(), 5, 5), kPaper);
    tick();
    EXPECT_EQ(pixelAt(screen->getGraphicDevice(), kDestX + 5, kDestY + 5), 0xFFFFFFu);
}

TEST_F(SpriteSystemTest, TheSceneDrawsIntoAnotherDevice)
{
    setUpScene(2);
    add(50, 40, 0xFF0000, 50, 40);
    system->redrawAll();
    // The device is half the scene's size, so the scene shrinks to fit: pixel 45,35 shows scene
    // point 90,70, inside the sprite, and 5,5 shows 10,10, which is paper.
    KImagePtr print(solidImage(50, 40, 0xFFFFFF));
    system->drawScene(print->getGraphicDevice());
    EXPECT_EQ(pixelAt(print->getGraphicDevice(), 5, 5), kPaper);
    EXPECT_EQ(pixelAt(print->getGraphicDevice(), 45, 35), 0xFF0000u);
    KImagePtr part(solidImage(300, 300, 0xFFFFFF));
    system->drawScene(part->getGraphicDevice(), KGraphicRectangle(100, 100, 200, 160));
    // This pixel lies just outside the target rectangle and must be untouched. Pixel 290,250 is
    // 190,150 into the doubled scene, so it shows point 95,75, on the sprite.
    EXPECT_EQ(pixelAt(part->getGraphicDevice(), 99, 99), 0xFFFFFFu);
    EXPECT_EQ(pixelAt(part->getGraphicDevice(), 290, 250), 0xFF0000u);
}

TEST_F(SpriteSystemTest, HostileSpritesAreCopiedOnlyInsideTheScene)
{
    setUpScene(2);
    // Half of the sprite's width and height hangs over the right and bottom edges; the later move
    // to -5,-5 does the same at the left and top.
    KSprite& s = add(10, 10, 0xFF0000, 95, 75);
    KSprite& wild = add(10, 10, 0x00FF00, 30000, -30000);
    wild.setScale(1e30f, -1e30f);
    settle();
    s.setPosition(-5, -5);
    // With a single frame, index 99 leaves the sprite with empty bounds, so from here on it adds
    // nothing to the picture.
    wild.setCurrentFrame(99);
    tick();
    for (const Copy& c : sys().copies) {
        EXPECT_GE(c.source.getX(), 0);
        EXPECT_GE(c.source.getY(), 0);
        EXPECT_LE(c.source.getX() + c.source.getWidth(), kSceneW);
        EXPECT_LE(c.source.getY() + c.source.getHeight(), kSceneH);
    }
    expectScreenShowsScene();
}

TEST_F(SpriteSystemTest, AReleasedSystemStopsDrawing)
{
    setUpScene(2);
    const int32_t timers = KTimerManager::getTimerManager().getTimerCount();
    layer.releaseObject();
    system.releaseObject();
    // The timer count falls by two once both handles have let go. The idle pass after it must find
    // nothing that still calls into the released system.
    EXPECT_EQ(KTimerManager::getTimerManager().getTimerCount(), timers - 2);
    KTimerManager::getTimerManager().idle();
}

// A page whose own steps may move a sprite, as a controller would.
class SteppingSpriteSystem : public RecordingSpriteSystem {
public:
    // The countdown moves the sprite once, in the step that brings it to zero: a value of 2 moves
    // it in the second step, and 0 never does. The move follows the base step.
    void step(float Time) override
    {
        KSpriteSystem::step(Time);
        if (moveAtStep > 0 && --moveAtStep == 0)
            mover->setPosition(70, 20);
    }
    // Not owned. It has to be set before moveAtStep becomes positive, since step uses it without a
    // check.
    KSprite* mover = nullptr;
    int moveAtStep = 0;
};

// The page rests only once what changed has reached the device, however
// the change came: from the program (which is activity) or from one of the
// clock's own steps after it.
TEST_F(SpriteSystemTest, APageRestsOnlyOnceWhatChangedIsOnTheDevice)
{
    struct Case {
        const char* name;
        int moveAtStep; // 0: the program moves the sprite
    };
    for (const Case& c : { Case { "moved by the program", 0 }, Case { "moved by the first step", 1 },
             Case { "moved by the step of a tick that found nothing to do", 2 } }) {
        SCOPED_TRACE(c.name);
        FakeTicks ticks;
        system = new SteppingSpriteSystem();
        layer = new KSpriteLayer();
        SteppingSpriteSystem& page = static_cast<SteppingSpriteSystem&>(*system);
        setUpScene(2);
        KSprite& s = add(10, 10, 0xFF0000, 40, 40);
        system->redrawAll();
        KTimerManager& manager = KTimerManager::getTimerManager();
        // Runs timer passes until the page rests. The limit ends the loop if it never does, so a
        // result of 100 means failure.
        auto passesUntilResting = [&] {
            int passes = 0;
            while (!system->isResting() && passes < 100) {
                ticks.advance(21);
                manager.idle();
                ++passes;
            }
            return passes;
        };
        // The page has to be at rest before the change, or the passes counted later could belong
        // to the first drawing.
        passesUntilResting();
        ASSERT_TRUE(system->isResting());
        page.mover = &s;
        page.moveAtStep = c.moveAtStep;
        if (c.moveAtStep == 0)
            s.setPosition(70, 20);
        manager.noteActivity();
        manager.idle();
        EXPECT_LT(passesUntilResting(), 100);
        // Shows that the move did take place; a page that rested without moving the sprite would
        // otherwise look the same as one that drew it.
        EXPECT_EQ(s.getBounds(), KGraphicRectangle(70, 20, 10, 10));
        expectScreenShowsScene();
        layer->removeAllSprites();
        system->removeAllLayers();
    }
}

}
