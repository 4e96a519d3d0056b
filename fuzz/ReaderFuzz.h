// What the reader fuzzers share: the input becomes an anonymous in-memory
// file that the codec opens through its /proc name (the readers take only a
// path), and the pixels of a picture that was read are fetched, so that a
// raster smaller than its header claims shows up as a read past the block.
#pragma once

#include "imaging/ImageImpl.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

class FuzzInputFile {
public:
    FuzzInputFile() {
        m_descriptor = ::memfd_create("qel-fuzz-input", 0);
        if (m_descriptor < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        m_path = "/proc/self/fd/" + std::to_string(m_descriptor);
    }
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;

    // Replaces the file's contents; the path to open.
    const char* Hold(const uint8_t* data, size_t size) {
        if (::ftruncate(m_descriptor, 0) != 0)
            std::abort();
        size_t done = 0;
        while (done < size) {
            ssize_t written = ::pwrite(m_descriptor, data + done, size - done, off_t(done));
            if (written <= 0)
                std::abort();
            done += size_t(written);
        }
        return m_path.c_str();
    }

private:
    int m_descriptor = -1;
    std::string m_path;
};

// Fetching a pixel costs a call and, for palette pictures, a palette look-up:
// pictures larger than this (a few header bytes can ask for hundreds of
// millions of pixels) get their border bands fetched instead, where a raster
// that is too short or too narrow gives itself away, besides the block check.
inline constexpr uint64_t kTouchAllPixelsUpTo = uint64_t(1) << 20;
inline constexpr int kBorderBand = 2;

inline void TouchPixels(const CImageImpl& image) {
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const BYTE* bits = image.GetBits();
    const BITMAPINFO* info = image.GetBitmapInfo();
    if (!bits || !info)
        return;
    // The rows the accessors walk must lie inside the block that holds them,
    // whatever the allocator rounded the block up to.
    const BYTE* block = reinterpret_cast<const BYTE*>(info);
    const uint64_t rowsEnd =
        uint64_t(bits - block) + uint64_t(image.GetBytesPerLine()) * uint64_t(height);
    if (width <= 0 || height <= 0 || rowsEnd > image.GetRasterBlockSize()) {
        std::fprintf(stderr, "raster of %dx%d at %d bits overruns its %zu-byte block\n", width,
                     height, image.GetBitCount(), image.GetRasterBlockSize());
        std::abort();
    }
    const bool everyPixel = uint64_t(width) * uint64_t(height) <= kTouchAllPixelsUpTo;
    auto inBorder = [&](int x, int y) {
        return x < kBorderBand || y < kBorderBand || x >= width - kBorderBand ||
               y >= height - kBorderBand;
    };
    unsigned sum = 0;
    for (int y = 0; y < height; ++y) {
        const bool wholeRow = everyPixel || y < kBorderBand || y >= height - kBorderBand;
        for (int x = 0; x < width; ++x) {
            if (!wholeRow && !inBorder(x, y)) {
                x = width - kBorderBand - 1;
                continue;
            }
            BYTE red = 0, green = 0, blue = 0;
            if (image.GetPixelRGB(x, y, &red, &green, &blue))
                sum += unsigned(red) + green + blue;
        }
    }
    static volatile unsigned sink;
    sink = sum;
}

template <class Codec> int FuzzReader(const uint8_t* data, size_t size) {
    static FuzzInputFile input;
    const char* path = input.Hold(data, size);
    Codec codec;
    int alphaMode = kAlphaModeUndetermined;
    if (codec.ReadFile(path, alphaMode))
        TouchPixels(codec);
    return 0;
}
