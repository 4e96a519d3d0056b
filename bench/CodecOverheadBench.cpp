// What our codec layer costs over the libraries beneath it: a 2000 x 2000
// colour picture written and read as PNG and JPEG through our codecs, and
// the same work done with bare libpng and libjpeg calls beside them. The bare
// versions keep the libraries' natural layout (top row first, red first) and
// their default settings; ours turn bottom-up blue-first rows around, and our
// JPEG reader uses the floating-point inverse DCT, which the "FloatDct" bare
// read repeats so that the layer's own share can be told apart.
#include "bench/BenchFolder.h"
#include "imaging/ImageJPG.h"
#include "imaging/ImagePNG.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
// The library's header needs size_t and FILE declared first.
#include <jpeglib.h>

namespace {

// PictureRows builds one deterministic picture on first use, and every benchmark starts from it:
// the bare writers take its rows as they are, while FillCodec first rearranges them into a codec's
// raster. The encode benchmarks time repeated writes to one path and then report the file's size;
// the decode benchmarks write their input once before the clock starts and time the reads. A bare
// function returns false after a library error has jumped back to its setjmp, and the benchmark
// then stops with SkipWithError.
constexpr int kSide = 2000;
constexpr int kChannels = 3;
constexpr int kJpegQuality = kDefaultJpegQuality;

// Keeps the low four bits, so the texture adds 0 to 15 to a channel. For x = 3, y = 2 the sum is
// 47, the product 6, their exclusive or 41, and the result 9.
BYTE Texture(int x, int y) {
    return BYTE(((x * 7 + y * 13) ^ (x * y)) & 15);
}

// Smooth gradients with some texture, as photographs and rendered pages have,
// as top-down red, green, blue rows.
const std::vector<BYTE>& PictureRows() {
    static const std::vector<BYTE> rows = [] {
        std::vector<BYTE> pixels(size_t(kSide) * kSide * kChannels);
        BYTE* pixel = pixels.data();
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x, pixel += kChannels) {
                // Each gradient stays below 256 on its own, but the texture can push it over, and
                // the mask then wraps it: at x = 1999 the red gradient is 254, and with a texture
                // of 15 the sum 269 becomes 13.
                pixel[0] = BYTE((x * 255 / kSide + Texture(x, y)) & 0xFF);
                pixel[1] = BYTE((y * 255 / kSide + Texture(x, y)) & 0xFF);
                pixel[2] = BYTE(((x + y) * 127 / kSide + Texture(x, y)) & 0xFF);
            }
        }
        return pixels;
    }();
    return rows;
}

// The same picture in a codec's raster: bottom row first, blue first.
template <class Codec> void FillCodec(Codec& codec) {
    codec.Create(kSide, kSide, 24, -1);
    const std::vector<BYTE>& rows = PictureRows();
    for (int y = 0; y < kSide; ++y) {
        const BYTE* source = rows.data() + size_t(y) * kSide * kChannels;
        // Picture row 0 lands in raster row 1999, the last one in memory. The offset uses the
        // codec's own line length because a raster line may be longer than the 6000 bytes of its
        // pixels.
        BYTE* target = codec.GetBits() + size_t(kSide - 1 - y) * size_t(codec.GetBytesPerLine());
        for (int x = 0; x < kSide; ++x, source += kChannels, target += kChannels) {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
        }
    }
}

const BenchFolder& Folder() {
    static const BenchFolder folder("qel-codec-bench");
    return folder;
}

// ---- Bare libpng ----

[[noreturn]] void PngFailed(png_structp png, png_const_charp) {
    // libpng requires that an error handler does not return. The jump lands in the setjmp of the
    // bare function that made the struct, where it yields 1.
    png_longjmp(png, 1);
}

bool BarePngWrite(const std::string& path, const std::vector<BYTE>& rows) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The test of info comes first so that png_jmpbuf is never applied to a null png. file, png
    // and info are set before setjmp and stay unchanged while a jump can still happen, so their
    // values hold in this branch; a local changed after setjmp would be indeterminate here.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kSide; ++y)
        png_write_row(png, rows.data() + size_t(y) * kSide * kChannels);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // fclose writes out what stdio still buffers, so a full disk may show only here; its result
    // decides whether the write succeeded.
    return std::fclose(file) == 0;
}

bool BarePngRead(const std::string& path, std::vector<BYTE>& rows) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    rows.assign(rowBytes * height, 0);
    // One pass over the rows is enough because BarePngWrite stores the picture without
    // interlacing; an interlaced file would need several.
    for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, rows.data() + size_t(y) * rowBytes, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

// ---- Bare libjpeg ----

struct JpegFailure {
    // Must stay the first member: JpegFailed receives a pointer to the manager and casts it to the
    // whole JpegFailure to reach jump.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

extern "C" void JpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

bool BareJpegWrite(const std::string& path, const std::vector<BYTE>& rows) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info{};
    JpegFailure failure{};
    // jpeg_std_error fills in every handler and returns the manager's address, so our own
    // error_exit has to be set after it.
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegFailed;
    // Set before jpeg_create_compress because that call can fail too. info starts zeroed, so
    // jpeg_destroy_compress finds nothing to release if the jump comes that early.
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(file);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = kChannels;
    // jpeg_set_defaults derives the file's colour space from this, so it must be set first; the
    // quality comes afterwards because the defaults include one.
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<BYTE*>(rows.data()) + size_t(info.next_scanline) * kSide * kChannels;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

bool BareJpegRead(const std::string& path, J_DCT_METHOD method, std::vector<BYTE>& rows) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    jpeg_decompress_struct info{};
    JpegFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegFailed;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // jpeg_read_header resets the decoding parameters to their defaults, so the method is chosen
    // after it and before decompression starts.
    info.dct_method = method;
    jpeg_start_decompress(&info);
    const size_t rowBytes = size_t(info.output_width) * size_t(info.output_components);
    rows.assign(rowBytes * info.output_height, 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rows.data() + size_t(info.output_scanline) * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return true;
}

// ---- Benchmarks ----

template <class Codec> void OurEncode(benchmark::State& state, const char* name) {
    Codec codec;
    FillCodec(codec);
    const std::string path = Folder().File(name);
    for (auto _ : state) {
        if (!codec.WriteFile(path.c_str(), ImageSaveOptions{})) {
            state.SkipWithError("could not write the picture");
            return;
        }
    }
    // Read after the loop, from the file the last iteration left; comparing it with the bare
    // benchmark's counter shows whether both sides compress to a similar size.
    state.counters["bytes"] = double(std::filesystem::file_size(path));
}

using BareWrite = bool (*)(const std::string&, const std::vector<BYTE>&);

// Every read, ours or bare, decodes the file the bare writer made, so that
// both sides decode the same bytes.
template <class Codec> void OurDecode(benchmark::State& state, const char* name, BareWrite write) {
    const std::string path = Folder().File(name);
    if (!write(path, PictureRows())) {
        state.SkipWithError("could not write the picture");
        return;
    }
    for (auto _ : state) {
        // Made inside the loop, so that constructing and destroying the codec count as part of a
        // read, and no raster is left over from the iteration before.
        Codec codec;
        int alphaMode = kAlphaModeAsStored;
        if (!codec.ReadFile(path.c_str(), alphaMode)) {
            state.SkipWithError("could not read the picture");
            return;
        }
        benchmark::DoNotOptimize(codec.GetBits());
    }
}

void BareEncode(benchmark::State& state, const char* name, BareWrite write) {
    const std::string path = Folder().File(name);
    for (auto _ : state) {
        if (!write(path, PictureRows())) {
            state.SkipWithError("could not write the picture");
            return;
        }
    }
    state.counters["bytes"] = double(std::filesystem::file_size(path));
}

// Read is a template parameter so that it can be a plain function or a lambda; the JPEG benchmarks
// use lambdas to fix the DCT method that BareJpegRead takes as an extra argument.
template <class Read>
void BareDecode(benchmark::State& state, const char* name, BareWrite write, Read read) {
    const std::string path = Folder().File(name);
    if (!write(path, PictureRows())) {
        state.SkipWithError("could not write the picture");
        return;
    }
    std::vector<BYTE> rows;
    for (auto _ : state) {
        // A fresh buffer each time, as each of our reads makes a fresh raster.
        std::vector<BYTE>().swap(rows);
        if (!read(path, rows)) {
            state.SkipWithError("could not read the picture");
            return;
        }
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_CodecPngEncode(benchmark::State& state) {
    OurEncode<CImagePNG>(state, "codec-encode.png");
}
void BM_BarePngEncode(benchmark::State& state) {
    BareEncode(state, "bare-encode.png", BarePngWrite);
}
void BM_CodecPngDecode(benchmark::State& state) {
    OurDecode<CImagePNG>(state, "codec-decode.png", BarePngWrite);
}
void BM_BarePngDecode(benchmark::State& state) {
    BareDecode(state, "bare-decode.png", BarePngWrite, BarePngRead);
}
void BM_CodecJpegEncode(benchmark::State& state) {
    OurEncode<CImageJPG>(state, "codec-encode.jpg");
}
void BM_BareJpegEncode(benchmark::State& state) {
    BareEncode(state, "bare-encode.jpg", BareJpegWrite);
}
void BM_CodecJpegDecode(benchmark::State& state) {
    OurDecode<CImageJPG>(state, "codec-decode.jpg", BareJpegWrite);
}
// JDCT_ISLOW is libjpeg's usual default, the accurate integer method, named here because
// BareJpegRead always sets one.
void BM_BareJpegDecode(benchmark::State& state) {
    BareDecode(state, "bare-decode.jpg", BareJpegWrite,
               [](const std::string& path, std::vector<BYTE>& rows) {
                   return BareJpegRead(path, JDCT_ISLOW, rows);
               });
}
void BM_BareJpegDecodeFloatDct(benchmark::State& state) {
    BareDecode(state, "bare-decode-float.jpg", BareJpegWrite,
               [](const std::string& path, std::vector<BYTE>& rows) {
                   return BareJpegRead(path, JDCT_FLOAT, rows);
               });
}

BENCHMARK(BM_CodecPngEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePngEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodecPngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodecJpegEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJpegEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodecJpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJpegDecodeFloatDct)->Unit(benchmark::kMillisecond);

} // namespace
