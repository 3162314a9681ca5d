// A page composed from sprites of every drawing kind (plain, masked, constant
// and per-pixel alpha, stretched, cut by the scene's edges) over a patterned
// background, compared with checksums of the pages the compositor made before
// its pixel loops were rewritten: any change of rounding or of a covered
// pixel shows.
#include "AnimationTestSupport.h"

#include "animation/KSprite.h"
#include "animation/KSpriteLayer.h"
#include "animation/KSpriteSystem.h"
#include "graphics/KAlphaImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int16_t kSceneW = 160, kSceneH = 120;
constexpr int16_t kDestX = 7, kDestY = 5;

// Gradients that differ between seeds, with a little noise so that every
// channel takes many values.
KColor patternAt(int x, int y, int seed)
{
    const unsigned noise
        = (unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ unsigned(seed) * 83492791u) >> 8;
    const unsigned r = (unsigned(x) * 3 + unsigned(seed) * 50 + (noise & 31)) & 0xFF;
    const unsigned g = (unsigned(y) * 4 + unsigned(seed) * 90 + ((noise >> 5) & 31)) & 0xFF;
    const unsigned b = (unsigned(x + y) * 2 + unsigned(seed) * 130 + ((noise >> 10) & 31)) & 0xFF;
    return KColor(uint16_t(r * 0x101), uint16_t(g * 0x101), uint16_t(b * 0x101));
}

void paintPattern(KImage& image, int16_t w, int16_t h, int seed)
{
    image.create(KGraphicSize(w, h));
    KGraphicDevice& d = image.getGraphicDevice();
    for (int16_t y = 0; y < h; ++y)
        for (int16_t x = 0; x < w; ++x)
            d.setPixel(x, y, patternAt(x, y, seed));
}

// Greys from clear to opaque, every level somewhere, with solid blocks of
// each end as cut-out frames have them.
KImage& greyMask(int16_t w, int16_t h)
{
    auto* mask = new KImage();
    mask->create(KGraphicSize(w, h));
    KGraphicDevice& d = mask->getGraphicDevice();
    for (int16_t y = 0; y < h; ++y)
        for (int16_t x = 0; x < w; ++x) {
            const int block = (x / 8 + y / 8) % 3;
            const uint16_t grey = block == 0 ? 0
                : block == 1                 ? 0xFFFF
                                             : uint16_t(((x * 7 + y * 13) & 0xFF) * 0x101);
            d.setPixel(x, y, KColor(grey, grey, grey));
        }
    return *mask;
}

struct SpriteCase {
    int kind; // 0 a plain image, else an alpha image of mode kind - 1
    bool masked;
    double transparency;
    float x, y, scaleX, scaleY;
};

KSpritePtr makeSprite(const SpriteCase& c, int seed)
{
    const int16_t w = 40, h = 30;
    KImagePtr frame;
    if (c.kind == 0) {
        frame = KImagePtr(new KImage());
        paintPattern(*frame, w, h, seed);
    } else {
        auto* alpha = new KAlphaImage();
        frame = KImagePtr(alpha);
        paintPattern(*alpha, w, h, seed);
        if (c.masked)
            alpha->setMaskImage(greyMask(w, h));
        alpha->setAlphaMode(c.kind - 1);
        alpha->setTransparency(c.transparency);
    }
    KSpritePtr sprite(new KSprite());
    sprite->addImage(*frame);
    sprite->setPosition(c.x, c.y);
    sprite->setScale(c.scaleX, c.scaleY);
    return sprite;
}

uint64_t checksum(const KGraphicDevice& device, int w, int h)
{
    uint64_t sum = 14695981039346656037ull;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            sum ^= pixelAt(device, x, y);
            sum *= 1099511628211ull;
        }
    return sum;
}

class ComposedPageTest : public testing::Test, public AnimationFixture { };

TEST_F(ComposedPageTest, PagesKeepTheirPixels)
{
    const std::vector<SpriteCase> cases = {
        { 0, false, 0.0, -10, 5, 1, 1 }, // cut by the left edge
        { 3, true, 0.0, 20, 20, 1, 1 }, // per-pixel alpha
        { 3, true, 0.4, 40, 30, 1, 1 }, // and a constant opacity, overlapping
        { 3, true, 0.0, 80, 10, 1.5f, 0.75f }, // stretched
        { 2, true, 0.3, 100, 60, 0.6f, 0.6f }, // masked constant opacity, shrunk
        { 2, false, 0.5, 140, 100, 1, 1 }, // constant opacity, cut right and bottom
        { 1, true, 0.0, 10, 80, 2, 1 }, // mask through raster operations, stretched
        { 1, true, 0.0, 60, 90, 1, 1 }, { 3, true, 0.2, 70, -12, 1, 1 }, // cut by the top edge
        { 1, false, 0.0, 120, 15, 1, 1 }, // a plain copy in an alpha image
    };
    KImagePtr screen(solidImage(kSceneW + 2 * kDestX, kSceneH + 2 * kDestY, 0xFFFFFF));
    KSpriteSystemPtr system(new KSpriteSystem());
    system->setDrawingMode(2);
    system->setSceneRectangle(KGraphicRectangle(0, 0, kSceneW, kSceneH));
    system->setRectangle(KGraphicRectangle(kDestX, kDestY, kSceneW, kSceneH));
    system->setDevice(&screen->getGraphicDevice());
    KImagePtr paper(new KImage());
    paintPattern(*paper, kSceneW, kSceneH, 1);
    system->setBackground(*paper);
    KSpriteLayerPtr layer(new KSpriteLayer());
    system->addLayer(*layer);
    std::vector<KSpritePtr> sprites;
    for (size_t i = 0; i < cases.size(); ++i) {
        sprites.push_back(makeSprite(cases[i], int(i) + 2));
        layer->addSprite(*sprites.back());
    }

    const uint64_t expected[]
        = { 0x4b771f34b5805647ull, 0xfa9c67616922f5d9ull, 0x2e7db2623e35343full, 0x5dfe1eb93ef9656dull };
    const int w = kSceneW + 2 * kDestX, h = kSceneH + 2 * kDestY;
    system->redrawAll();
    std::vector<uint64_t> got { checksum(screen->getGraphicDevice(), w, h) };
    // Moves that uncover, overlap and leave the scene.
    for (int t = 0; t < 3; ++t) {
        for (size_t i = 0; i < sprites.size(); ++i)
            sprites[i]->getPosition() += KAnimationVector(float(int(i % 3) - 1) * 7, float(t + 1) * 3);
        system->redraw();
        system->step(0.0f);
        got.push_back(checksum(screen->getGraphicDevice(), w, h));
    }
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << "page " << i << ": 0x" << std::hex << got[i];
    layer->removeAllSprites();
    system->removeAllLayers();
    system->resetDevice();
}

}
