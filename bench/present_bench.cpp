// The window's share of a present, without a window: the scaling loop into
// a window-sized buffer at whole scales 1 to 3, and the row comparison that
// decides what is scaled at all (a frame alike in every row, as the second
// present of an update is, and one changed in every row). A frame copy of
// the same size is the floor to read them against. The window's rows are
// streamed past the cache, which a buffer the benchmark keeps hot makes look
// slower than they are beside the display; bench/window_cpu.sh measures the
// share a real window takes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "scale.h"

namespace {
constexpr int kW = 640, kH = 480;
constexpr std::size_t kPixels = std::size_t(kW) * kH;

std::vector<std::uint32_t> picture() {
    std::vector<std::uint32_t> p(kPixels);
    for (std::size_t i = 0; i < kPixels; ++i) p[i] = std::uint32_t(i * 2654435761u) | 0xFF;
    return p;
}

void FrameCopy(benchmark::State& state) {
    const std::vector<std::uint32_t> from = picture();
    std::vector<std::uint32_t> to(kPixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kPixels * 4);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kPixels * 4));
}
BENCHMARK(FrameCopy)->Unit(benchmark::kMicrosecond);

// Bytes written into the window: the scale squared times the frame.
void ScaleWholeFrame(benchmark::State& state) {
    const int scale = int(state.range(0));
    const std::vector<std::uint32_t> from = picture();
    const Letterbox box = letterbox_in(kW * scale, kH * scale, kW, kH);
    const std::size_t pitch = std::size_t(kW) * scale * 4;
    std::vector<std::uint8_t> window(pitch * kH * scale);
    for (auto _ : state) {
        scale_span(from.data(), kW, kH, 0, kH, 0, kW, box, window.data(), pitch, PixelLayout{});
        benchmark::DoNotOptimize(window.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(window.size()));
}
BENCHMARK(ScaleWholeFrame)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

// 0: the same frame again; 1: every row changed.
void RowComparison(benchmark::State& state) {
    std::vector<std::uint32_t> a = picture(), b = a;
    for (int y = 0; y < kH; ++y) b[std::size_t(y) * kW + kW / 2] ^= 0x100;
    ShownPicture shown(kW, kH);
    shown.take(a.data());
    const bool changing = state.range(0) != 0;
    bool flip = false;
    for (auto _ : state) {
        const auto& rows = shown.take(changing && (flip = !flip) ? b.data() : a.data());
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kPixels * 4));
}
BENCHMARK(RowComparison)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace
