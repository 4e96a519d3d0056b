// Writes an 8-bit palette section, as rendered for an object, to a GIF file
// with a single image.
//
// The image data are coded without an LZW string table: a GIF decoder adds a
// table entry after every code it reads, so a run of one pixel value can be
// sent as codes standing for 1, 2, 3, ... pixels (the decoder builds each
// entry just as it is used). The coder picks between plain codes, such
// table codes and clear codes by a cost estimate. The stream is valid for
// every decoder; it is simply not as small as a dictionary coder's.
//
// The coder keeps its state in globals: one encoding at a time, on the
// user-interface thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <cstdio>

inline constexpr int kGifNoTransparency = -1;

// Writes the whole file to an open stream, which the caller closes. The
// bitmap holds 8-bit palette indices in bottom-up rows; its reported row
// width is rounded up to a multiple of 4 and stored back. The palette has
// 256 entries, of which the first 2^bits go into the colour table; the bits
// are taken in the range 1 to 8. A transparent index below 0 means none.
// When interlace is set the rows go out in the four-pass interlaced order.
// Pixel values at or above the clear code (2^minimum code size) are taken
// modulo it, so that a stray index cannot become a control code.
//
// Answers false, writing nothing, without a stream or palette or for a
// bitmap that is not an 8-bit section of 1 to 65535 pixels a side with rows
// at least as wide as the picture, and false when the stream reports an
// error after writing.
bool WriteGifFile(FILE* file, BOOL interlace, int background, int transparent, int bitsPerPixel,
                  const RGBQUAD* palette, BITMAP* bitmap);

// Writes the image data for the bitmap (the data sub-blocks, without the
// terminating zero-length block) with codes that start at initBits wide:
// the minimum code size plus 1, so 3 to 9. Answers false, writing nothing,
// for a bitmap or code size that WriteGifFile would refuse.
bool GifRunLengthEncode(FILE* file, BITMAP* bitmap, int initBits, BOOL interlace = FALSE);

// A 16-bit value as two bytes, low byte first.
void GifPutWord(int value, FILE* file);

// 2^(planes x bits per pixel) of the device context.
uint64_t DeviceColorCount(HDC dc);

// The low count bits of value (count taken in the range 0 to 32) as "1" and
// "0", most significant first, with a "." between groups of four counted
// from the least significant end: 0xA5 over 8 bits is "1010.0101". The text
// lives in one of eight buffers used in turn, so it stays valid until eight
// further calls.
const char* FormatBinaryDigits(int count, uint32_t value);

// The coder's cost estimate, open to its tests.
// Integer square root rounded down; 0 for values below 0.
int64_t GifIntSqrt(int64_t value);
// The number of codes that send count pixels as runs of 1, 2, 3, ... pixels
// when the table starts over after every codes codes.
int64_t GifTriangleCost(int64_t count, int64_t codes);
