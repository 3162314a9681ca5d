// Figures of the page compositor: one drawing-mode 2 tick of a 1024 by 768
// page with 20 moving sprites of 100 by 100 per-pixel-alpha frames, copied
// into a window, against the 20 ms tick, against one plain memcpy of the page
// and against the same tick done by QPainter on QImages, in the same run; a
// mode 0 tick beside it. Each as minimum, median and worst of its ticks, in
// wall time and in the thread's own processor time (which leaves out the
// time others' work takes the processor away). Prints them; not a test.
#include "Measure.h"
#include "animation/KAnimationClassBinding.h"
#include "animation/KSprite.h"
#include "animation/KSpriteLayer.h"
#include "animation/KSpriteSystem.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KColor.h"
#include "graphics/KImage.h"
#include "kernel/KApplication.h"
#include "kernel/KKernel.h"
#include "multimedia/KMediaClassRegistration.h"
#include "ui/KWindow.h"
#include "widgets/KFrameworkBinding.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

using namespace benchmeasure;

namespace {

constexpr int16_t kPageW = 1024;
constexpr int16_t kPageH = 768;
constexpr int kSprites = 20;
constexpr int kTicks = 500;

double threadMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread spread(const std::vector<double>& v)
{
    return { *std::min_element(v.begin(), v.end()), median(v), *std::max_element(v.begin(), v.end()) };
}

// Times of each run of work, in wall and in processor time.
struct Ticks {
    std::vector<double> wall, cpu;
    template <class F> void time(F f)
    {
        const double c = threadMs();
        const Clock::time_point start = Clock::now();
        f();
        wall.push_back(ms(Clock::now() - start));
        cpu.push_back(threadMs() - c);
    }
};

// The sprites' motion: a few pixels each, back and forth; sprites 0-9
// overlap in pairs.
constexpr float startX(int i)
{
    return i < 10 ? 60.0f + float(i / 2) * 180.0f + float(i % 2) * 50.0f : 60.0f + float(i - 10) * 95.0f;
}
constexpr float startY(int i) { return i < 10 ? 120.0f + float(i % 2) * 40.0f : 500.0f; }
float stepX(int t, int i) { return ((t / 40 + i) % 2 == 0 ? 1.0f : -1.0f) * float(1 + i % 3); }
float stepY(int t, int i) { return ((i % 2) ? 1.0f : -1.0f) * float((t / 30) % 2 ? 1 : -1); }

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

Ticks measure(KSpriteSystem& system, std::vector<KSpritePtr>& sprites, int ticks)
{
    Ticks times;
    float clock = 0;
    for (int t = 0; t < ticks; ++t) {
        for (int i = 0; i < kSprites; ++i)
            sprites[size_t(i)]->getPosition() += KAnimationVector(stepX(t, i), stepY(t, i));
        times.time([&] {
            system.redraw();
            system.step(clock += 0.02f);
        });
    }
    return times;
}

// The same frames as premultiplied QImages: clear outside, the soft edge,
// opaque inside.
QImage qtFrame(int i)
{
    QImage frame(100, 100, QImage::Format_ARGB32_Premultiplied);
    const QColor colour((i * 3000) >> 8, 0x40, (0xFFFF - i * 3000) >> 8);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const int ring = std::min(std::min(x, y), std::min(99 - x, 99 - y));
            const int alpha = ring < 10 ? 0 : ring < 16 ? ((ring - 9) * 9000) >> 8 : 255;
            frame.setPixel(x, y, qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), alpha)));
        }
    return frame;
}

// The mode 2 tick with QPainter: each moved sprite's old place restored
// from the background, the sprites drawn over, the changed places copied
// into the window's image.
Ticks qtTicks(int ticks)
{
    QImage background(kPageW, kPageH, QImage::Format_ARGB32_Premultiplied);
    background.fill(Qt::white);
    QImage page = background.copy(), window = background.copy();
    std::vector<QImage> frames;
    std::vector<QPointF> at;
    std::vector<QRect> old;
    for (int i = 0; i < kSprites; ++i) {
        frames.push_back(qtFrame(i));
        at.emplace_back(startX(i), startY(i));
    }
    auto bounds = [&](int i) {
        return QRect(int(std::trunc(at[size_t(i)].x())), int(std::trunc(at[size_t(i)].y())), 100, 100);
    };
    for (int i = 0; i < kSprites; ++i)
        old.push_back(bounds(i));
    Ticks times;
    for (int t = 0; t < ticks; ++t) {
        for (int i = 0; i < kSprites; ++i)
            at[size_t(i)] += QPointF(stepX(t, i), stepY(t, i));
        times.time([&] {
            {
                QPainter p(&page);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                for (const QRect& r : old)
                    p.drawImage(r.topLeft(), background, r);
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                for (int i = 0; i < kSprites; ++i)
                    p.drawImage(bounds(i).topLeft(), frames[size_t(i)]);
            }
            QPainter w(&window);
            w.setCompositionMode(QPainter::CompositionMode_Source);
            for (int i = 0; i < kSprites; ++i) {
                const QRect changed = old[size_t(i)].united(bounds(i)).intersected(page.rect());
                w.drawImage(changed.topLeft(), page, changed);
                old[size_t(i)] = bounds(i);
            }
        });
    }
    if (window.pixel(0, 0) != page.pixel(0, 0))
        std::abort();
    return times;
}

Spread memcpyPage()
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
    return spread(times);
}

void run(KWindow& window)
{
    window.setFrame(KGraphicRectangle(0, 0, kPageW, kPageH));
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
        s->setPosition(startX(i), startY(i));
        layer->addSprite(*s);
        sprites.push_back(s);
    }
    system->redrawAll();
    // The memcpy's 6 MB would push the page out of the caches between the
    // warming ticks and the measured ones.
    const Spread copy = memcpyPage();
    measure(*system, sprites, 20);
    const Ticks mode2 = measure(*system, sprites, kTicks);
    const Ticks qt = qtTicks(kTicks);
    system->setDrawingMode(0);
    const Ticks mode0 = measure(*system, sprites, kTicks / 5);
    std::printf("one full-page memcpy (%d x %d x 4 bytes): min %.3f  median %.3f  max %.3f ms\n", kPageW,
        kPageH, copy.min, copy.median, copy.max);
    auto line = [&](const char* what, const std::vector<double>& v, double against) {
        const Spread f = spread(v);
        std::printf("  %-6s min %.3f  median %.3f  max %.3f ms  (median %.1f%% of the 20 ms tick, %.2f of "
                    "QPainter's; "
                    "max %.2f times the median)\n",
            what, f.min, f.median, f.max, f.median / 20.0 * 100, f.median / against, f.max / f.median);
    };
    const double qtWall = median(qt.wall), qtCpu = median(qt.cpu);
    std::printf("mode 2 tick, %d sprites of 100 x 100 per-pixel alpha frames, %d ticks:\n", kSprites, kTicks);
    line("wall", mode2.wall, qtWall);
    line("cpu", mode2.cpu, qtCpu);
    std::printf("QPainter on QImage (ARGB32 premultiplied, source-over), the same tick:\n");
    line("wall", qt.wall, qtWall);
    line("cpu", qt.cpu, qtCpu);
    std::printf("mode 0 tick (all recomposed), %d ticks:\n", kTicks / 5);
    line("wall", mode0.wall, qtWall);
    line("cpu", mode0.cpu, qtCpu);
    layer->removeAllSprites();
    system->removeAllLayers();
    system->resetDevice();
}

}

int main()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Without the kernel's window classes the main window never opens and
    // the copies into it draw nothing.
    knsEnterKernel();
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
    knsExitKernel();
    return 0;
}
