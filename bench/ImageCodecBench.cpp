// Reading and writing a 1000 x 1000 picture in each file format, and the
// reduction of a true-colour picture of that size to 256 colours.
#include "imaging/ColorQuantizer.h"
#include "imaging/ImageBMP.h"
#include "imaging/ImageGIF.h"
#include "imaging/ImageJPG.h"
#include "imaging/ImagePNG.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Side of the square pictures in pixels. It is also the divisor that spreads the gradients over a
// row or column, and the row count in the quantizer benchmark's copy size.
constexpr int kSide = 1000;

// Smooth gradients with some texture, as photographs and rendered pages have.
void PaintTrueColour(CImageImpl& image, int bitsPerPixel) {
    image.Create(kSide, kSide, bitsPerPixel, -1);
    const int step = bitsPerPixel / 8;
    for (int y = 0; y < kSide; ++y) {
        // Each row's start comes from the image's own line length, not from kSide * step, because
        // a line may be padded beyond its last pixel.
        BYTE* pixel = image.GetBits() + size_t(y) * size_t(image.GetBytesPerLine());
        for (int x = 0; x < kSide; ++x, pixel += step) {
            // Texture is 0 to 15 and can push a channel past 255. The mask then wraps it: at x =
            // 999 the gradient gives 254, and with texture 15 the sum 269 is stored as 13.
            const int texture = ((x * 7 + y * 13) ^ (x * y)) & 15;
            pixel[0] = BYTE((x * 255 / kSide + texture) & 0xFF);
            pixel[1] = BYTE((y * 255 / kSide + texture) & 0xFF);
            pixel[2] = BYTE(((x + y) * 127 / kSide + texture) & 0xFF);
            if (step == 4)
                pixel[3] = 255;
        }
    }
}

// The folder is made on the first call and shared by every later one. The trailing slash lets
// callers append a bare file name.
const std::string& BenchFolder() {
    static const std::string folder = [] {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/qel-bench-XXXXXX";
        // mkdtemp overwrites the X's in place, so afterwards pattern holds the real folder name.
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern + "/";
    }();
    return folder;
}

// Codec must derive from CImageImpl, since painting and quantizing work on that base. Callers run
// this outside their timed loops.
template <class Codec> std::unique_ptr<Codec> MakePicture(bool palette) {
    auto codec = std::make_unique<Codec>();
    PaintTrueColour(*codec, 24);
    if (palette)
        QuantizeImageColors(*codec, nullptr, kNoTransparencyThreshold, TRUE);
    return codec;
}

// Only WriteFile is timed. Each pass writes the same path, so passes after the first replace an
// existing file.
template <class Codec> void Encode(benchmark::State& state, const char* name, bool palette) {
    auto picture = MakePicture<Codec>(palette);
    const std::string path = BenchFolder() + name;
    for (auto _ : state)
        benchmark::DoNotOptimize(picture->WriteFile(path.c_str(), ImageSaveOptions{}));
}

// Writes its own input first, so it does not depend on an encode benchmark having run.
template <class Codec> void Decode(benchmark::State& state, const char* name, bool palette) {
    const std::string path = BenchFolder() + name;
    if (!MakePicture<Codec>(palette)->WriteFile(path.c_str(), ImageSaveOptions{})) {
        state.SkipWithError("could not write the picture");
        return;
    }
    for (auto _ : state) {
        // A new codec and mode per pass keep one read's results out of the next; constructing and
        // destroying the codec counts in the time.
        Codec codec;
        int alphaMode = kAlphaModeAsStored;
        benchmark::DoNotOptimize(codec.ReadFile(path.c_str(), alphaMode));
    }
}

void BM_EncodeBMP(benchmark::State& state) {
    Encode<CImageBMP>(state, "encode.bmp", false);
}
void BM_DecodeBMP(benchmark::State& state) {
    Decode<CImageBMP>(state, "decode.bmp", false);
}
void BM_EncodeGIF(benchmark::State& state) {
    // GIF holds at most 256 colours per image, hence the palette picture.
    Encode<CImageGIF>(state, "encode.gif", true);
}
void BM_DecodeGIF(benchmark::State& state) {
    Decode<CImageGIF>(state, "decode.gif", true);
}
void BM_EncodeJPG(benchmark::State& state) {
    Encode<CImageJPG>(state, "encode.jpg", false);
}
void BM_DecodeJPG(benchmark::State& state) {
    Decode<CImageJPG>(state, "decode.jpg", false);
}
void BM_EncodePNG(benchmark::State& state) {
    Encode<CImagePNG>(state, "encode.png", false);
}
void BM_DecodePNG(benchmark::State& state) {
    Decode<CImagePNG>(state, "decode.png", false);
}

void BM_QuantizeTo256Colours(benchmark::State& state) {
    CImageImpl original;
    PaintTrueColour(original, 24);
    const size_t pixelBytes = size_t(original.GetBytesPerLine()) * kSide;
    CImageImpl picture;
    for (auto _ : state) {
        // Quantizing changes the picture itself, so each pass restores the 24-bit original with
        // the clock stopped. The flat copy relies on both images having the same size and depth,
        // and so the same line length.
        state.PauseTiming();
        picture.Create(kSide, kSide, 24, -1);
        std::copy(original.GetBits(), original.GetBits() + pixelBytes, picture.GetBits());
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            QuantizeImageColors(picture, nullptr, kNoTransparencyThreshold, TRUE));
    }
}

// No iteration count is fixed, so the library repeats each benchmark until its timing is long
// enough.
BENCHMARK(BM_EncodeBMP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBMP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeGIF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeGIF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeJPG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJPG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuantizeTo256Colours)->Unit(benchmark::kMillisecond);

} // namespace
