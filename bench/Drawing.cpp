// Full-page pixel work on a 1024 by 768 page between graphic devices: a
// copy, a stretched copy and a constant-alpha blend, each beside a plain
// memcpy of the same bytes. Each row reports bytes per second of the page.
#include "graphics/KGraphicDevice.h"
#include "graphics/NativeDeviceWin32.h"
#include "platform/GraphicDevice.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int16_t kWidth = 1024;
constexpr int16_t kHeight = 768;
constexpr size_t kPageBytes = size_t(kWidth) * kHeight * 4;

// A graphic device over a memory bitmap of its own.
struct Page {
    std::unique_ptr<platform::Bitmap> bitmap;
    std::unique_ptr<platform::DeviceContext> dc;
    KGraphicDevice device { kGraphicDeviceImage };

    Page(int16_t w, int16_t h)
        : bitmap(platform::Bitmap::createCompatible(w, h))
        , dc(platform::DeviceContext::createMemory())
    {
        dc->selectBitmap(bitmap.get());
        device.setNativeDevice(createAndInitNativeDeviceWin32(dc.get()));
        device.setBounds(KGraphicRectangle(0, 0, w, h));
        // Something other than one colour, so nothing can take a short cut.
        for (int16_t y = 0; y < h; y += 16)
            device.paintRectangle(KGraphicRectangle(0, y, w, 8), KColor(uint16_t(y * 80), 0x8000, 0x4000));
    }
    ~Page() { device.disposeNativeDevice(); }
};

void setBytes(benchmark::State& state) { state.SetBytesProcessed(int64_t(state.iterations()) * kPageBytes); }

void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint8_t> from(kPageBytes, 0x5A), to(kPageBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kPageBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    setBytes(state);
}

void BM_CopyBits(benchmark::State& state)
{
    Page from(kWidth, kHeight), to(kWidth, kHeight);
    for (auto _ : state)
        from.device.copyBits(to.device, KGraphicPoint(0, 0));
    setBytes(state);
}

// A half-size page stretched over the whole page (halftone stretching).
void BM_StretchedCopy(benchmark::State& state)
{
    Page from(kWidth / 2, kHeight / 2), to(kWidth, kHeight);
    for (auto _ : state)
        from.device.copyBits(to.device, KGraphicRectangle(0, 0, kWidth, kHeight));
    setBytes(state);
}

void BM_AlphaBlend(benchmark::State& state)
{
    Page from(kWidth, kHeight), to(kWidth, kHeight);
    platform::DeviceContext* source = getHDCWin32(from.device);
    platform::DeviceContext* target = getHDCWin32(to.device);
    for (auto _ : state)
        target->alphaBlend(
            0, 0, kWidth, kHeight, *source, 0, 0, kWidth, kHeight, platform::BlendFunction { 128, false });
    setBytes(state);
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_CopyBits);
BENCHMARK(BM_StretchedCopy);
BENCHMARK(BM_AlphaBlend);

}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
