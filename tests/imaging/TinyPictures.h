// Tiny files that declare huge pictures: a few header bytes and almost no
// pixel data. Readers must turn them down quickly, without allocating or
// decoding the picture they claim. Shared by the reader tests and the
// benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tiny_pictures {

inline void PutBe16(std::vector<uint8_t>& out, int value) {
    out.push_back(uint8_t((value >> 8) & 0xFF));
    out.push_back(uint8_t(value & 0xFF));
}

inline void PutLe16(std::vector<uint8_t>& out, int value) {
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t((value >> 8) & 0xFF));
}

inline void PutBe32(std::vector<uint8_t>& out, uint32_t value) {
    PutBe16(out, int(value >> 16));
    PutBe16(out, int(value & 0xFFFF));
}

// A grey JPEG of width x height: one quantisation table, the frame header
// and the scan header (a Huffman-coded file gets the standard tables from the
// decoder), then a few bytes of entropy-coded data and no end marker.
inline std::vector<uint8_t> TinyJpeg(int width = 31742, int height = 16393,
                                     bool arithmeticCoding = false) {
    std::vector<uint8_t> out = {0xFF, 0xD8};
    out.insert(out.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});
    out.insert(out.end(), 64, uint8_t(1));
    out.insert(out.end(), {0xFF, uint8_t(arithmeticCoding ? 0xC9 : 0xC0), 0x00, 0x0B, 0x08});
    PutBe16(out, height);
    PutBe16(out, width);
    out.insert(out.end(), {0x01, 0x01, 0x11, 0x00});
    out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});
    out.insert(out.end(), {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC});
    return out;
}

// A 23-byte GIF: the screen descriptor without a colour table and an image
// descriptor, with no image data after it. `frameWidth` and `frameHeight`
// of 0 stand for the whole screen.
inline std::vector<uint8_t> TinyGif(int screenWidth, int screenHeight, int frameWidth = 0,
                                    int frameHeight = 0) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    PutLe16(out, screenWidth);
    PutLe16(out, screenHeight);
    out.insert(out.end(), {0x00, 0x00, 0x00, ','});
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, frameWidth ? frameWidth : screenWidth);
    PutLe16(out, frameHeight ? frameHeight : screenHeight);
    out.push_back(0x00);
    return out;
}

// A GIF whose frame (the whole screen unless given) has image data of one
// sub-block of `dataBytes` bytes: far too little for a large frame or screen.
inline std::vector<uint8_t> TinyGifWithData(int screenWidth, int screenHeight, int dataBytes,
                                            int frameWidth = 0, int frameHeight = 0) {
    std::vector<uint8_t> out = TinyGif(screenWidth, screenHeight, frameWidth, frameHeight);
    out.push_back(0x08); // code size
    out.push_back(uint8_t(dataBytes));
    for (int i = 0; i < dataBytes; ++i)
        out.push_back(uint8_t(i == 0 ? 0x00 : 0xFF)); // clear code, then codes
    out.push_back(0x00);
    out.push_back(';');
    return out;
}

inline uint32_t Crc32(const uint8_t* bytes, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

inline void PutPngChunk(std::vector<uint8_t>& out, const char* type,
                        const std::vector<uint8_t>& data) {
    PutBe32(out, uint32_t(data.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBe32(out, Crc32(typed.data(), typed.size()));
}

// An 8-bit colour PNG of width x height whose image data is a few bytes of a
// zlib stream that stops early.
inline std::vector<uint8_t> TinyPng(uint32_t width = 16384, uint32_t height = 8192) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBe32(header, width);
    PutBe32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // depth, colour, compression, filter, interlace
    PutPngChunk(out, "IHDR", header);
    PutPngChunk(out, "IDAT", {0x78, 0x9C, 0x62, 0x60, 0x18});
    PutPngChunk(out, "IEND", {});
    return out;
}

} // namespace tiny_pictures
