// LZW coding of GIF image data: codes of 3 to 12 bits, least significant bit
// first, in data sub-blocks of a count byte and that many bytes.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <functional>
#include <vector>

inline constexpr int kGifMaxCodeBits = 12;
inline constexpr int kGifMaxCodes = 1 << kGifMaxCodeBits;

// Receives one decoded line of pixels; count is below the width only for a
// last line that the data ended in.
using GifLineSink = std::function<void(const BYTE* pixels, int count)>;

// Decodes the image data that starts at data[position] (the code size byte,
// then sub-blocks) into lines of `width` pixels, at most `lines` of them.
// position moves past what was read. FALSE when the code size is outside
// 2..9 or the data ends, or overflows the string stack, before the end code.
BOOL GIFDecodeImage(const BYTE* data, size_t size, size_t& position, int width, int lines,
                    const GifLineSink& storeLine);

// The rows of a raster of 1, 2, 4 or 8 bits per pixel, bottom row first in
// memory, as the encoder walks them: top row first, left to right.
struct GifPixelRows {
    const BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 8;
    int bytesPerRow = 0;
};

// Appends the coded pixels as data sub-blocks of at most 254 bytes, without
// the block terminator; initialBits is the code size + 1.
void GIFCompress(int initialBits, const GifPixelRows& rows, std::vector<BYTE>& output);
