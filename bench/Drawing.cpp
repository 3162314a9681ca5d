// Full-page pixel work on a 1024 by 768 page between graphic devices: a
// copy, a stretched copy, a constant-alpha blend and the blends of twenty
// per-pixel-alpha sprite frames, each beside a plain memcpy of the page and
// beside the same work done by QPainter on QImages (premultiplied ARGB, the
// form of our pixels), in the same run. Each runs in repetitions; the table
// at the end gives the minimum, median and worst repetition and the medians
// against memcpy's and QPainter's.
#include "graphics/KGraphicDevice.h"
#include "graphics/NativeDeviceWin32.h"
#include "platform/GraphicDevice.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int16_t kWidth = 1024;
constexpr int16_t kHeight = 768;
constexpr size_t kPageBytes = size_t(kWidth) * kHeight * 4;
constexpr int kSprites = 20;
constexpr int kSpriteSide = 100;

// A graphic device over a memory bitmap of its own.
struct Page {
    // Members are destroyed in reverse order, so the context goes before the bitmap selected into
    // it. Keep the bitmap declared first.
    std::unique_ptr<platform::Bitmap> bitmap;
    std::unique_ptr<platform::DeviceContext> dc;
    KGraphicDevice device { kGraphicDeviceImage };

    Page(int16_t w, int16_t h)
        : bitmap(platform::Bitmap::createCompatible(w, h))
        , dc(platform::DeviceContext::createMemory())
    {
        // The bitmap has to be in the context before the stripes are painted, since they are drawn
        // through it.
        dc->selectBitmap(bitmap.get());
        device.setNativeDevice(createAndInitNativeDeviceWin32(dc.get()));
        device.setBounds(KGraphicRectangle(0, 0, w, h));
        // Something other than one colour, so nothing can take a short cut.
        for (int16_t y = 0; y < h; y += 16)
            device.paintRectangle(KGraphicRectangle(0, y, w, 8), KColor(uint16_t(y * 80), 0x8000, 0x4000));
    }
    // Runs before the members are destroyed, so the native device is disposed of while the context
    // it was made from still exists.
    ~Page() { device.disposeNativeDevice(); }
};

// The same stripes on a QImage.
QImage qtPage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    // KColor above takes 16-bit channels and QColor 8-bit ones, hence the shift: the last stripe,
    // y 752, has red 60160 there and 235 here.
    for (int y = 0; y < h; y += 16)
        p.fillRect(0, y, w, 8, QColor((y * 80) >> 8 & 0xFF, 0x80, 0x40));
    return image;
}

// A sprite frame's premultiplied pixel: clear outside, a soft edge, opaque inside.
uint32_t framePixel(int i, int x, int y)
{
    // The distance to the nearest edge, 0 on the border itself.
    const int ring = std::min(std::min(x, y), std::min(kSpriteSide - 1 - x, kSpriteSide - 1 - y));
    // Ten clear pixels, then six steps of 35, then opaque: ring 10 gives 35, ring 15 gives 210,
    // ring 16 gives 255.
    const uint32_t a = ring < 10 ? 0 : ring < 16 ? uint32_t(ring - 9) * 35 : 255;
    // Each channel is scaled by alpha, as premultiplied pixels require, so none exceeds it. Frame
    // 19 at ring 10 has alpha 35, red 31, green 8 and blue 3.
    const uint32_t r = uint32_t(i * 12) * a / 255, g = 0x40 * a / 255, b = uint32_t(255 - i * 12) * a / 255;
    return a << 24 | r << 16 | g << 8 | b;
}

// Where the sprites go: spread over the page, some overlapping.
int spriteX(int i) { return 40 + (i % 7) * 130 + (i / 7) * 20; }
// Seven sprites to a row. The last, i 19, lands at 730, 540, and no sprite reaches beyond x 940 or
// y 640, so none is clipped by the page and all their pixels are blended.
int spriteY(int i) { return 60 + (i / 7) * 220 + (i % 2) * 40; }

// The bytes are those written in one iteration, multiplied here by the iterations. The sprite
// benchmarks pass their own 800,000 in place of a page.
void setBytes(benchmark::State& state, size_t bytes = kPageBytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint8_t> from(kPageBytes, 0x5A), to(kPageBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kPageBytes);
        // This and the clobber make the compiler treat the copied bytes as read, so it cannot
        // remove the memcpy.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    setBytes(state);
}

void BM_CopyBits(benchmark::State& state)
{
    // Both pages are built and painted before the loop, so only the copying is timed.
    Page from(kWidth, kHeight), to(kWidth, kHeight);
    for (auto _ : state)
        from.device.copyBits(to.device, KGraphicPoint(0, 0));
    setBytes(state);
}

void BM_QtCopy(benchmark::State& state)
{
    const QImage from = qtPage(kWidth, kHeight);
    QImage to(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The painter is made anew in each iteration, so its set-up and its ending count in the
        // time, and the drawing is complete when the iteration ends.
        QPainter p(&to);
        // Source mode replaces the target's pixels; the default mode would blend them. This is
        // also why the target may start out uninitialised.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, from);
    }
    setBytes(state);
}

// A half-size page stretched over the whole page (halftone stretching).
void BM_StretchedCopy(benchmark::State& state)
{
    // The source is 512 by 384, so each of its pixels covers four of the target. The bytes counted
    // are the target's.
    Page from(kWidth / 2, kHeight / 2), to(kWidth, kHeight);
    for (auto _ : state)
        from.device.copyBits(to.device, KGraphicRectangle(0, 0, kWidth, kHeight));
    setBytes(state);
}

void BM_QtStretchedCopy(benchmark::State& state)
{
    const QImage from = qtPage(kWidth / 2, kHeight / 2);
    QImage to(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&to);
        // Asks for filtered scaling; without the hint QPainter takes the nearest pixel, which is
        // less work.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QRect(0, 0, kWidth, kHeight), from);
    }
    setBytes(state);
}

void BM_AlphaBlend(benchmark::State& state)
{
    Page from(kWidth, kHeight), to(kWidth, kHeight);
    // The blend is called on the contexts beneath the graphic devices, so the time holds no work
    // of KGraphicDevice itself.
    platform::DeviceContext* source = getHDCWin32(from.device);
    platform::DeviceContext* target = getHDCWin32(to.device);
    for (auto _ : state)
        target->alphaBlend(
            0, 0, kWidth, kHeight, *source, 0, 0, kWidth, kHeight, platform::BlendFunction { 128, false });
    setBytes(state);
}

void BM_QtAlphaBlend(benchmark::State& state)
{
    const QImage from = qtPage(kWidth, kHeight);
    // Blending reads the target as well, so unlike in the copies it has to start with defined
    // pixels.
    QImage to = qtPage(kWidth, kHeight);
    for (auto _ : state) {
        QPainter p(&to);
        // The same strength as the constant alpha of 128 in BM_AlphaBlend, given as a fraction,
        // about 0.502.
        p.setOpacity(128 / 255.0);
        p.drawImage(0, 0, from);
    }
    setBytes(state);
}

// Twenty 100 by 100 premultiplied frames blended over the page.
void BM_SpriteBlends(benchmark::State& state)
{
    Page to(kWidth, kHeight);
    platform::DeviceContext* target = getHDCWin32(to.device);
    std::vector<std::unique_ptr<platform::Bitmap>> frames;
    std::vector<std::unique_ptr<platform::DeviceContext>> dcs;
    for (int i = 0; i < kSprites; ++i) {
        platform::BitmapInfoHeader header;
        header.width = kSpriteSide;
        // A negative height makes the bitmap top-down, so row 0 comes first in memory and y *
        // kSpriteSide + x finds the pixel.
        header.height = -kSpriteSide;
        header.bitCount = 32;
        void* bits = nullptr;
        frames.push_back(platform::Bitmap::createDIBSection(header, &bits));
        auto* px = static_cast<uint32_t*>(bits);
        for (int y = 0; y < kSpriteSide; ++y)
            for (int x = 0; x < kSpriteSide; ++x)
                px[y * kSpriteSide + x] = framePixel(i, x, y);
        dcs.push_back(platform::DeviceContext::createMemory());
        dcs.back()->selectBitmap(frames.back().get());
    }
    for (auto _ : state)
        for (int i = 0; i < kSprites; ++i)
            target->alphaBlend(spriteX(i), spriteY(i), kSpriteSide, kSpriteSide, *dcs[size_t(i)], 0, 0,
                kSpriteSide, kSpriteSide, platform::BlendFunction { 255, true });
    // Takes each frame out of its context before both are destroyed, so no context is left with a
    // bitmap selected.
    for (auto& dc : dcs)
        dc->selectBitmap(nullptr);
    setBytes(state, size_t(kSprites) * kSpriteSide * kSpriteSide * 4);
}

void BM_QtSpriteBlends(benchmark::State& state)
{
    QImage to = qtPage(kWidth, kHeight);
    std::vector<QImage> frames;
    for (int i = 0; i < kSprites; ++i) {
        QImage frame(kSpriteSide, kSpriteSide, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < kSpriteSide; ++y)
            for (int x = 0; x < kSpriteSide; ++x)
                frame.setPixel(x, y, framePixel(i, x, y));
        frames.push_back(frame);
    }
    for (auto _ : state) {
        QPainter p(&to);
        for (int i = 0; i < kSprites; ++i)
            p.drawImage(spriteX(i), spriteY(i), frames[size_t(i)]);
    }
    setBytes(state, size_t(kSprites) * kSpriteSide * kSpriteSide * 4);
}

// Given to the library as a statistic: it receives one value for each repetition and returns one
// aggregate.
double minOf(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double maxOf(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// The library adds the median by itself when there are repetitions; the smallest and largest have
// to be asked for. The names "min" and "max" are the keys main looks up in the table.
#define PAGE_BENCHMARK(name)                                                                                 \
    BENCHMARK(name)                                                                                          \
        ->Repetitions(25)                                                                                    \
        ->MinTime(0.05)                                                                                      \
        ->ComputeStatistics("min", minOf)                                                                    \
        ->ComputeStatistics("max", maxOf)
PAGE_BENCHMARK(BM_Memcpy);
PAGE_BENCHMARK(BM_CopyBits);
PAGE_BENCHMARK(BM_QtCopy);
PAGE_BENCHMARK(BM_StretchedCopy);
PAGE_BENCHMARK(BM_QtStretchedCopy);
PAGE_BENCHMARK(BM_AlphaBlend);
PAGE_BENCHMARK(BM_QtAlphaBlend);
PAGE_BENCHMARK(BM_SpriteBlends);
PAGE_BENCHMARK(BM_QtSpriteBlends);

// Keeps the aggregates of each benchmark for the table at the end.
class TableReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::map<std::string, double>> figures; // name, aggregate: ms
    // The map sorts by name, so the order in which the benchmarks ran is kept here for the table.
    std::vector<std::string> order;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Single repetitions are passed over; the table needs only the aggregates.
            if (run.run_type != Run::RT_Aggregate)
                continue;
            // The bare function name, without the suffixes for repetitions and minimum time that
            // the full name carries, so main can look up "BM_Memcpy" as written.
            const std::string name = run.run_name.function_name;
            if (!figures.count(name))
                order.push_back(name);
            // The time is per iteration and in nanoseconds, the library's default unit: 2,500,000
            // becomes 2.5 ms.
            figures[name][run.aggregate_name] = run.GetAdjustedRealTime() / 1e6;
        }
    }
};

}

int main(int argc, char** argv)
{
    // The final 0 leaves a value already set in the environment alone.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    TableReporter table;
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    // A filter on the command line may leave memcpy out. The median is then 0, and the column
    // below prints 0.00 instead of dividing by it.
    const double memcpyMedian = table.figures.count("BM_Memcpy") ? table.figures["BM_Memcpy"]["median"] : 0;
    std::printf("\n%-20s %9s %9s %9s %12s %12s\n", "per repetition, ms", "min", "median", "max", "x memcpy",
        "x QPainter");
    for (const std::string& name : table.order) {
        auto& f = table.figures[name];
        std::printf("%-20s %9.3f %9.3f %9.3f", name.c_str(), f["min"], f["median"], f["max"]);
        std::printf(" %12.2f", memcpyMedian > 0 ? f["median"] / memcpyMedian : 0.0);
        const std::string peer = "BM_Qt" + name.substr(3);
        if (name.rfind("BM_Qt", 0) != 0 && table.figures.count(peer))
            std::printf(" %12.2f", f["median"] / table.figures[peer]["median"]);
        std::printf("\n");
    }
    return 0;
}
