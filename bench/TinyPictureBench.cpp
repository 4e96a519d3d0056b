// Tiny files that declare huge pictures: each reader should turn them down in
// about the time it takes to open the file, whatever size they claim.
#include "imaging/ImageGIF.h"
#include "imaging/ImageJPG.h"
#include "tests/imaging/TinyPictures.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string WritePicture(const char* name, const std::vector<uint8_t>& bytes) {
    static const std::string folder = [] {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/qel-tiny-bench-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern + "/";
    }();
    const std::string path = folder + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

template <class Codec>
void ReadTinyPicture(benchmark::State& state, const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = WritePicture(name, bytes);
    for (auto _ : state) {
        Codec codec;
        int alphaMode = kAlphaModeAsStored;
        benchmark::DoNotOptimize(codec.ReadFile(path.c_str(), alphaMode));
    }
}

void BM_TinyJpegDeclaring31742x16393(benchmark::State& state) {
    ReadTinyPicture<CImageJPG>(state, "tiny.jpg", tiny_pictures::TinyJpeg());
}
// Arithmetic coding has no least size per block: this one fails when its
// data ends, on the first row.
void BM_TinyArithmeticJpegDeclaring31742x16393(benchmark::State& state) {
    ReadTinyPicture<CImageJPG>(state, "tiny-arithmetic.jpg",
                               tiny_pictures::TinyJpeg(31742, 16393, true));
}
void BM_TinyGifWholeScreenFrame17160x28672(benchmark::State& state) {
    ReadTinyPicture<CImageGIF>(state, "tiny-screen.gif", tiny_pictures::TinyGif(17160, 28672));
}
void BM_TinyGifSmallFrameOnScreen24832x14091(benchmark::State& state) {
    ReadTinyPicture<CImageGIF>(state, "tiny-frame.gif", tiny_pictures::TinyGif(24832, 14091, 1, 1));
}

} // namespace

BENCHMARK(BM_TinyJpegDeclaring31742x16393)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinyArithmeticJpegDeclaring31742x16393)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinyGifWholeScreenFrame17160x28672)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinyGifSmallFrameOnScreen24832x14091)->Unit(benchmark::kMillisecond);
