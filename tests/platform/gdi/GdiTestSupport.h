// A memory DC over a 32-bpp DIB section, and pixel helpers for the tests.
#pragma once

#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

class Canvas {
public:
    // The new bitmap has to be selected into the DC before anything can be drawn on it, and the
    // object it displaces is kept in m_old for the destructor. A negative biHeight asks for rows
    // stored from the top down, a positive one for rows stored from the bottom up.
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255), bool topDown = true)
        : m_width(width), m_height(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = topDown ? -height : height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<uint32_t*>(bits);
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        Fill(fill);
    }
    ~Canvas() {
        // A bitmap cannot be deleted while a DC holds it, so the old one goes back first.
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // The raw 32-bit word of device pixel (x, y), whatever the row order.
    uint32_t& Raw(int x, int y) {
        // In a bottom-up section the lowest row is stored first: with height 48, y 0 is found in
        // row 47. Rows of 32-bit pixels need no padding, so each takes exactly m_width words.
        int row = TopDown() ? y : m_height - 1 - y;
        return m_bits[size_t(row) * size_t(m_width) + size_t(x)];
    }
    COLORREF At(int x, int y) {
        // The word is 0x00RRGGBB but a COLORREF is 0x00BBGGRR, so red comes from bits 16 to 23.
        // The top byte is dropped here; a check on it has to go through Raw.
        uint32_t raw = Raw(x, y);
        return RGB(BYTE(raw >> 16), BYTE(raw >> 8), BYTE(raw));
    }
    void Fill(COLORREF colour) {
        uint32_t raw = (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) |
                       GetBValue(colour);
        for (int k = 0; k < m_width * m_height; ++k)
            m_bits[k] = raw;
    }
    // The pixels not of `background`.
    std::set<std::pair<int, int>> Marked(COLORREF background = RGB(255, 255, 255)) {
        std::set<std::pair<int, int>> marked;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                if (At(x, y) != background)
                    marked.insert({x, y});
            }
        }
        return marked;
    }
    std::vector<uint32_t> Snapshot() const {
        return std::vector<uint32_t>(m_bits, m_bits + size_t(m_width) * size_t(m_height));
    }

private:
    bool TopDown() const {
        DIBSECTION section{};
        GetObject(m_bitmap, sizeof section, &section);
        return section.dsBmih.biHeight < 0;
    }
    int m_width;
    int m_height;
    HBITMAP m_bitmap = nullptr;
    uint32_t* m_bits = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

// The right and bottom edges are left out, as in GDI rectangles: RectPixels(2, 5, 10, 6) gives the
// 8 pixels with x from 2 to 9 in row 5.
inline std::set<std::pair<int, int>> RectPixels(int left, int top, int right, int bottom) {
    std::set<std::pair<int, int>> pixels;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x)
            pixels.insert({x, y});
    }
    return pixels;
}
