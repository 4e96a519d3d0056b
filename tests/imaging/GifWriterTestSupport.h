// Pictures for the rendered-object GIF writer: 8-bit sections laid out as
// the platform lays them out, a test palette, and the writer's output
// caught in memory.
#pragma once

#include "imaging/GifRunWriter.h"
#include "platform/gdi/DeviceContext.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace gif_fixture {

using Bytes = std::vector<BYTE>;

struct Picture {
    int width = 0;
    int height = 0;
    Bytes pixels; // top row first
};

// An 8-bit section as the platform lays it out: bottom-up rows, each padded
// to its stride with filler bytes that must never reach the file.
struct Section {
    Section(const Picture& picture, int reportedStride) {
        const int stride = (reportedStride + 3) & ~3;
        memory.assign(size_t(stride) * size_t(picture.height), 0xEE);
        for (int row = 0; row < picture.height; ++row) {
            const int memoryRow = picture.height - 1 - row;
            std::memcpy(&memory[size_t(memoryRow) * stride],
                        &picture.pixels[size_t(row) * picture.width], size_t(picture.width));
        }
        bitmap.bmWidth = picture.width;
        bitmap.bmHeight = picture.height;
        bitmap.bmWidthBytes = reportedStride;
        bitmap.bmPlanes = 1;
        bitmap.bmBitsPixel = 8;
        bitmap.bmBits = memory.data();
    }
    explicit Section(const Picture& picture) : Section(picture, (picture.width + 3) & ~3) {}

    Bytes memory;
    BITMAP bitmap{};
};

inline std::array<RGBQUAD, 256> TestPalette() {
    std::array<RGBQUAD, 256> palette;
    for (int index = 0; index < 256; ++index)
        palette[index] = RGBQUAD{BYTE(index), BYTE(255 - index), BYTE(index * 7), 0x99};
    return palette;
}

template <typename Write> inline Bytes WriteToMemory(Write write) {
    const std::string written = CapturedOutput(write);
    return Bytes(written.begin(), written.end());
}

inline Bytes WriteGif(const Picture& picture, int bits, int transparent = kGifNoTransparency,
                      BOOL interlace = FALSE, int background = 0) {
    Section section(picture);
    const std::array<RGBQUAD, 256> palette = TestPalette();
    return WriteToMemory([&](FILE* stream) {
        EXPECT_TRUE(WriteGifFile(stream, interlace, background, transparent, bits, palette.data(),
                                 &section.bitmap));
    });
}

} // namespace gif_fixture
