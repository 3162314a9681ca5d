// Figures of the page compositor: one drawing-mode 2 tick of a 1024 by 768
// page with 20 moving sprites of 100 by 100 per-pixel-alpha frames, copied
// into a window, against the 20 ms tick and against one plain memcpy of the
// page in the same run; a mode 0 tick beside it. Prints them; not a test.
#include "animation/KAnimationClassBinding.h"
#include "animation/KSprite.h"
#include "animation/KSpriteLayer.h"
#include "animation/KSpriteSystem.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KColor.h"
#include "graphics/KImage.h"
#include "kernel/KApplication.h"
#include "multimedia/KMediaClassRegistration.h"
#include "ui/KWindow.h"
#include "widgets/KFrameworkBinding.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int16_t kPageW = 1024;
constexpr int16_t kPageH = 768;
constexpr int kSprites = 20;
constexpr int kTicks = 500;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A cut-out frame as actors have them: clear outside, a soft edge of
// partly transparent greys, opaque inside: per-pixel alpha.
KImagePtr alphaFrame(int i)
{
    KAlphaImage* frame = new KAlphaImage();
    KImagePtr held(frame);
    frame->create(KGraphicSize(100, 100));
    frame->getGraphicDevice().paintRectangle(
        KGraphicRectangle(0, 0, 100, 100), KColor(uint16_t(i * 3000), 0x4000, uint16_t(0xFFFF - i * 3000)));
    KImagePtr mask(new KImage());
    mask->create(KGraphicSize(100, 100));
    mask->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 100, 100), KColor(kColorWhite));
    for (int16_t ring = 10; ring < 16; ++ring) {
        const uint16_t grey = uint16_t(0xFFFF - (ring - 9) * 9000);
        mask->getGraphicDevice().paintRectangle(
            KGraphicRectangle(ring, ring, int16_t(100 - 2 * ring), int16_t(100 - 2 * ring)), KColor(grey, grey, grey));
    }
    mask->getGraphicDevice().paintRectangle(KGraphicRectangle(16, 16, 68, 68), KColor(kColorBlack));
    frame->setMaskImage(*mask);
    frame->setAlphaMode(2);
    return held;
}

class BenchApplication : public KApplication {
public:
    void startUp() override
    {
        onStartUp();
        requestQuit();
    }
    std::function<void()> onStartUp = [] {};
};

struct Figures {
    double median = 0;
    double worst = 0;
};

Figures measure(KSpriteSystem& system, std::vector<KSpritePtr>& sprites, int ticks)
{
    std::vector<double> times;
    float clock = 0;
    for (int t = 0; t < ticks; ++t) {
        // A few pixels each, back and forth; sprites 0-9 overlap in pairs.
        for (int i = 0; i < kSprites; ++i) {
            const float dx = ((t / 40 + i) % 2 == 0 ? 1.0f : -1.0f) * float(1 + i % 3);
            sprites[size_t(i)]->getPosition() += KAnimationVector(dx, (i % 2) ? 1.0f : -1.0f) * KAnimationVector(1, float((t / 30) % 2 ? 1 : -1));
        }
        const Clock::time_point start = Clock::now();
        system.redraw();
        system.step(clock += 0.02f);
        times.push_back(ms(Clock::now() - start));
    }
    return { median(times), *std::max_element(times.begin(), times.end()) };
}

double memcpyPage()
{
    const size_t bytes = size_t(kPageW) * kPageH * 4;
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
    std::vector<double> times;
    for (int i = 0; i < 50; ++i) {
        const Clock::time_point start = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        times.push_back(ms(Clock::now() - start));
        if (to[bytes / 2] != 0x5A)
            std::abort();
    }
    return median(times);
}

void run(KWindow& window)
{
    window.setFrameRectangle(KGraphicRectangle(0, 0, kPageW, kPageH));
    window.show(true);
    KSpriteSystemPtr system(new KSpriteSystem());
    // Ticks are made by hand here, never by the clock's own timer.
    system->pause();
    system->setDrawingMode(2);
    system->setSceneRectangle(KGraphicRectangle(0, 0, kPageW, kPageH));
    system->setDevice(&window);
    system->setRectangle(KGraphicRectangle(0, 0, kPageW, kPageH));
    system->getBackground().getGraphicDevice().paintRectangle(
        KGraphicRectangle(0, 0, kPageW, kPageH), KColor(kColorWhite));
    KSpriteLayerPtr layer(new KSpriteLayer());
    system->addLayer(*layer);
    std::vector<KSpritePtr> sprites;
    for (int i = 0; i < kSprites; ++i) {
        KSpritePtr s(new KSprite());
        s->addImage(*alphaFrame(i));
        // Pairs 0-9 overlap by half a sprite; the rest stand apart.
        const float x = i < 10 ? 60.0f + float(i / 2) * 180.0f + float(i % 2) * 50.0f : 60.0f + float(i - 10) * 95.0f;
        const float y = i < 10 ? 120.0f + float(i % 2) * 40.0f : 500.0f;
        s->setPosition(x, y);
        layer->addSprite(*s);
        sprites.push_back(s);
    }
    system->redrawAll();
    measure(*system, sprites, 20);

    const double copy = memcpyPage();
    const Figures mode2 = measure(*system, sprites, kTicks);
    system->setDrawingMode(0);
    const Figures mode0 = measure(*system, sprites, kTicks / 5);
    const double tick = 20.0;
    std::printf("one full-page memcpy (%d x %d x 4 bytes): %.3f ms\n", kPageW, kPageH, copy);
    std::printf("mode 2 tick, %d sprites of 100 x 100 alpha frames, %d ticks: median %.3f ms (%.1f%% of the "
                "20 ms tick, %.1f memcpys), worst %.3f ms (%.1f%%, %.1f memcpys); target under 10%%\n",
        kSprites, kTicks, mode2.median, mode2.median / tick * 100, mode2.median / copy, mode2.worst,
        mode2.worst / tick * 100, mode2.worst / copy);
    std::printf("mode 0 tick for comparison, %d ticks: median %.3f ms (%.1f%%, %.1f memcpys), worst %.3f ms\n",
        kTicks / 5, mode0.median, mode0.median / tick * 100, mode0.median / copy, mode0.worst);
    layer->removeAllSprites();
    system->removeAllLayers();
    system->resetDevice();
}

}

int main()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    bindFrameworkLayers();
    bindMultimediaClasses();
    bindAnimationClasses();
    auto* application = new BenchApplication();
    registerMediaClasses();
    application->onStartUp = [application] {
        if (KWindow* window = application->hasMainWindow() ? dynamic_cast<KWindow*>(&application->getMainWindow()) : nullptr)
            run(*window);
        else
            std::printf("no main window\n");
    };
    application->run("KWindow");
    KApplication::releaseApplication();
    return 0;
}
