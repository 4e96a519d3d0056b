// Encoding a rendered 1000 x 1000 8-bit section as GIF: the coder is meant to
// cost one comparison per pixel and a little work per run.
#include "imaging/GifRunWriter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kSide = 1000;

enum PictureKind { kShapes = 0, kNoise = 1 };

// Shapes: flat areas with a two-shade edge, as an object renders; noise: a
// new value nearly every pixel, the coder's worst case.
std::vector<BYTE> MakePixels(PictureKind kind) {
    std::vector<BYTE> pixels(size_t(kSide) * kSide);
    std::mt19937 random(7);
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            BYTE value;
            if (kind == kNoise) {
                value = BYTE(random());
            } else {
                const double distance = std::hypot(column - 500.0, row - 420.0);
                if (distance < 300)
                    value = 40;
                else if (distance < 301.5)
                    value = BYTE(41 + (column & 1));
                else
                    value = BYTE(((column / 125 + row / 125) & 1) ? 200 : 201);
            }
            pixels[size_t(row) * kSide + column] = value;
        }
    }
    return pixels;
}

void EncodeSection(benchmark::State& state) {
    std::vector<BYTE> pixels = MakePixels(PictureKind(state.range(0)));
    std::array<RGBQUAD, 256> palette{};
    for (int index = 0; index < 256; ++index)
        palette[index] = RGBQUAD{BYTE(index), BYTE(index), BYTE(index), 0};
    size_t fileSize = 0;
    for (auto _ : state) {
        BITMAP bitmap{0, kSide, kSide, kSide, 1, 8, pixels.data()};
        char* buffer = nullptr;
        size_t size = 0;
        FILE* stream = open_memstream(&buffer, &size);
        WriteGifFile(stream, FALSE, 0, kGifNoTransparency, 8, palette.data(), &bitmap);
        std::fclose(stream);
        fileSize = size;
        std::free(buffer);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
    state.counters["file_bytes"] = double(fileSize);
}
BENCHMARK(EncodeSection)->Arg(kShapes)->Arg(kNoise)->Unit(benchmark::kMillisecond);

} // namespace
