// The raster on a device context: stretched, fitted, tiled and block
// transfers of its bits, reading a device bitmap into it, and the 1-bit
// bitmap over its memory.
#include "imaging/QELDib.h"

#include "platform/gdi/Gdi.h"

#include <algorithm>

namespace {

// Rows of a 1-bit bitmap over the pixel memory are whole 32-bit words.
constexpr int kMonochromeRowBits = 32;

HDC HandleOf(CDC* dc) {
    return dc ? dc->GetSafeHdc() : nullptr;
}

} // namespace

int CQELDib::DrawStretched(CDC* dc, int x, int y, int width, int height) {
    return DrawStretchedRop(dc, x, y, width, height, SRCCOPY);
}

int CQELDib::DrawStretchedRop(CDC* dc, int x, int y, int width, int height, DWORD rop) {
    HDC handle = HandleOf(dc);
    if (!handle || !m_bits)
        return 1;
    StretchDIBits(handle, x, y, width, height, 0, 0, m_width, m_height, m_bits, &m_header,
                  DIB_RGB_COLORS, rop);
    return 1;
}

int CQELDib::DrawMasked(CDC* dc, int x, int y, int width, int height) {
    return DrawStretchedRop(dc, x, y, width, height, SRCAND);
}

void CQELDib::DrawFit(CDC* dc, int x, int y, int width, int height) {
    if (!m_bits)
        return;
    double scale = std::min(double(width) / m_width, double(height) / m_height);
    int drawnWidth = int(m_width * scale);
    int drawnHeight = int(m_height * scale);
    int left = int((width - drawnWidth) * 0.5 + x);
    int top = int((height - drawnHeight) * 0.5 + y);
    DrawStretched(dc, left, top, drawnWidth, drawnHeight);
}

void CQELDib::DrawNatural(CDC* dc, int x, int y) {
    DrawStretched(dc, x, y, m_width, m_height);
}

void CQELDib::DrawTiled(CDC* dc, int left, int top, int bottom, int right) {
    // Without pixels there is no step to advance by.
    if (!m_bits)
        return;
    for (int64_t y = top; y < bottom; y += m_height)
        for (int64_t x = left; x < right; x += m_width)
            DrawNatural(dc, int(x), int(y));
}

void CQELDib::DrawAtOrigin(CDC* dc, int width, int height) {
    HDC handle = HandleOf(dc);
    if (!handle || !m_bits || width <= 0 || height <= 0)
        return;
    // The block never reaches past the raster's own rows and columns.
    DWORD columns = DWORD(std::min(width, m_width));
    UINT lines = UINT(std::min(height, m_height));
    SetDIBitsToDevice(handle, 0, 0, columns, lines, 0, 0, 0, lines, m_bits, &m_header,
                      DIB_RGB_COLORS);
}

int CQELDib::LoadFromBitmap(CDC* dc, HBITMAP bitmap) {
    if (!m_bits || !bitmap)
        return 0;
    // The call may write the header it is given; the raster keeps its own.
    BITMAPINFO header = m_header;
    return GetDIBits(HandleOf(dc), bitmap, 0, UINT(m_height), m_bits, &header, DIB_RGB_COLORS);
}

int CQELDib::MakeMonochromeBitmap() {
    if (!m_section)
        return 0;
    if (m_monochrome)
        DeleteObject(m_monochrome);
    int rowWidth = (m_width + kMonochromeRowBits - 1) / kMonochromeRowBits * kMonochromeRowBits;
    m_monochrome = CreateBitmap(rowWidth, m_height, 1, 1, m_bits);
    return m_monochrome ? 1 : 0;
}
