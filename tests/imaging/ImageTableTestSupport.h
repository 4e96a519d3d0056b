// Shared set-up of the image-table tests: an empty model and table, a
// temporary folder for picture files, a scripted user interface for the
// writers' messages, byte builders for hand-made files, and a 32-bit canvas
// to draw into.
#pragma once

#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "model/core/PathHelpers.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace ImageTableTesting {

using Bytes = std::vector<BYTE>;

// Low byte first, as bitmap files store numbers: 24 becomes 18 00 in hexadecimal.
inline void Append16(Bytes& out, int value) {
    out.push_back(BYTE(value));
    out.push_back(BYTE(value >> 8));
}
// Low byte first; 40 becomes 28 00 00 00. The wide parameter takes sizes and signed values alike,
// and a negative one is stored as its two's complement, so -1 gives four FF bytes.
inline void Append32(Bytes& out, int64_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(BYTE(uint32_t(value) >> shift));
}
// The two vectors must be different objects, because a vector may not insert a range of its own
// elements.
inline void AppendBytes(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}
inline void AppendText(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

// A bitmap file: file header, 40-byte information header, colour table
// (blue, green, red, 0 each), pixel rows as stored.
inline Bytes BitmapFile(int width, int height, int bitCount, const Bytes& table, const Bytes& rows,
                        uint32_t compression = 0, uint32_t colorsUsed = 0) {
    Bytes out = {'B', 'M'};
    // The size covers both headers, table and rows: the 2 x 2 24-bit picture of the pixel test has
    // 54 + 0 + 16 = 70 bytes, and its pixels start at offset 54. Rows are copied as given, so the
    // caller adds their padding.
    Append32(out, int64_t(14 + 40 + table.size() + rows.size()));
    Append32(out, 0);
    Append32(out, int64_t(14 + 40 + table.size()));
    Append32(out, 40);
    Append32(out, width);
    Append32(out, height);
    Append16(out, 1);
    Append16(out, bitCount);
    Append32(out, compression);
    Append32(out, int64_t(rows.size()));
    Append32(out, 0);
    Append32(out, 0);
    // Taken from the argument, not from the table's size, so a test can state any count.
    Append32(out, colorsUsed);
    Append32(out, 0);
    AppendBytes(out, table);
    AppendBytes(out, rows);
    return out;
}

// High byte first, the order PNG uses, in contrast to Append32.
inline void AppendBe32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(BYTE(value >> shift));
}

// The length counts the data alone, while the checksum covers type and data together; that is why
// both are joined in body first. The type must have at least four characters.
inline Bytes PngChunk(const char* type, const Bytes& data) {
    Bytes out;
    AppendBe32(out, uint32_t(data.size()));
    Bytes body(type, type + 4);
    AppendBytes(body, data);
    AppendBytes(out, body);
    AppendBe32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
    return out;
}

// A PNG made chunk by chunk: header, the extra chunks (palette, transparency),
// one data chunk with every row behind filter byte 0, end.
inline Bytes PngFile(int width, int height, int bitDepth, int colorType,
                     const std::vector<Bytes>& rows, const std::vector<Bytes>& extraChunks = {}) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    AppendBe32(header, uint32_t(width));
    AppendBe32(header, uint32_t(height));
    // The three zeros are compression, filter method and interlacing, so rows are stored in plain
    // order from top to bottom.
    header.insert(header.end(), {BYTE(bitDepth), BYTE(colorType), 0, 0, 0});
    AppendBytes(out, PngChunk("IHDR", header));
    for (const Bytes& chunk : extraChunks)
        AppendBytes(out, chunk);
    Bytes raw;
    for (const Bytes& row : rows) {
        raw.push_back(0);
        AppendBytes(raw, row);
    }
    Bytes packed(compressBound(uLong(raw.size())));
    uLongf packedSize = uLongf(packed.size());
    // packedSize goes in as the room available and comes back as the length used. Without the
    // resize below, the unused tail of the buffer would end up in the data chunk.
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);
    AppendBytes(out, PngChunk("IDAT", packed));
    AppendBytes(out, PngChunk("IEND", {}));
    return out;
}

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

inline void PrintTo(const Rgb& colour, std::ostream* out) {
    *out << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}

// A pixel that cannot be read gives -1 in all parts, which no real colour equals because bytes run
// from 0 to 255.
inline Rgb ColourAt(const CImage& image, int x, int y) {
    BYTE red = 0, green = 0, blue = 0;
    if (!image.GetPixelRGB(x, y, &red, &green, &blue))
        return {-1, -1, -1};
    return {red, green, blue};
}

class ImageTableTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Saved after the base class has set up the model and put back before it is torn down, so
        // a test may change the project path freely.
        m_savedProjectPath = GetProjectPath();
    }
    void TearDown() override {
        SetProjectPath(m_savedProjectPath.c_str());
        ModelTest::TearDown();
    }

    std::string WriteFile(const std::string& name, const Bytes& bytes) {
        std::string path = m_folder.Path(name);
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the path is returned. Binary mode keeps line-feed bytes unchanged.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    Bytes ReadFile(const std::string& path) {
        std::string text = ReadTextFile(path);
        return Bytes(text.begin(), text.end());
    }
    std::string PathOf(const std::string& name) { return m_folder.Path(name); }

    TemporaryFolder m_folder;
    CScriptedUserInterface m_userInterface;
    std::string m_savedProjectPath;
};

// A 32-bit memory canvas; device row 0 at the top.
class Canvas {
public:
    Canvas(int width, int height, COLORREF fill) : m_width(width), m_height(height) {
        m_dc.CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        // A positive height makes the rows run from the bottom up, and 32 bits a pixel leave no
        // padding, so a row takes exactly width * 4 bytes.
        info.bmiHeader = {40, width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        m_section = ::CreateDIBSection(m_dc.GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<BYTE*>(bits);
        // Drawing reaches the section only while it is selected; the former object is kept because
        // the destructor has to select it again.
        m_previous = ::SelectObject(m_dc.GetSafeHdc(), m_section);
        for (int n = 0; n < width * height; ++n) {
            m_bits[n * 4] = GetBValue(fill);
            m_bits[n * 4 + 1] = GetGValue(fill);
            m_bits[n * 4 + 2] = GetRValue(fill);
        }
    }
    // A bitmap cannot be deleted while a device context holds it, so the former object is selected
    // back first.
    ~Canvas() {
        ::SelectObject(m_dc.GetSafeHdc(), m_previous);
        ::DeleteObject(m_section);
        m_dc.DeleteDC();
    }
    // A copy would release the same section and device context twice.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    CDC* Dc() { return &m_dc; }
    Rgb At(int x, int y) const {
        // Turns the device row into a stored one: at height 10, row 0 is the last stored row, 9.
        // Bytes lie blue, green, red, and the coordinates are not checked, so they must be inside
        // the canvas.
        const BYTE* pixel = m_bits + (size_t(m_height - 1 - y) * size_t(m_width) + size_t(x)) * 4;
        return {pixel[2], pixel[1], pixel[0]};
    }

private:
    CDC m_dc;
    int m_width;
    int m_height;
    HBITMAP m_section = nullptr;
    HGDIOBJ m_previous = nullptr;
    // Points into the memory of m_section and is valid just as long; it is not freed on its own.
    BYTE* m_bits = nullptr;
};

} // namespace ImageTableTesting
