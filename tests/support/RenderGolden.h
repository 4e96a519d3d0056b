// Rendered pages compared with small golden PNG files under
// tests/fixtures/render/. Pixels may differ by a few levels per channel
// between builds of the drawing libraries, so each comparison states its
// tolerance. On a mismatch the actual picture is written into the test
// output folder (see MismatchOutputFile) as `render/<name>.actual.png` and
// the failure names the worst pixel. Setting
// QEL_UPDATE_GOLDEN=1 rewrites the golden files instead (review them by eye).
#pragma once

#include "imaging/Image.h"
#include "platform/gdi/Gdi.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace render_golden {

inline std::string FixturePath(const std::string& name) {
    return FixtureFile("render/" + name);
}

// A 32-bit device-independent raster with a memory device context, the
// target of one render.
class RenderTarget {
public:
    RenderTarget(int width, int height) : m_width(width), m_height(height) {
        BITMAPINFO info{};
        info.bmiHeader =
            BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        m_bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_dc.Attach(::CreateCompatibleDC(nullptr));
        m_previous = ::SelectObject(m_dc.GetSafeHdc(), m_bitmap);
    }
    ~RenderTarget() {
        ::SelectObject(m_dc.GetSafeHdc(), m_previous);
        ::DeleteDC(m_dc.Detach());
        ::DeleteObject(m_bitmap);
    }
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    CDC* dc() { return &m_dc; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // 0x00RRGGBB of the pixel at (x, y), y counted from the top.
    uint32_t Pixel(int x, int y) const {
        const auto* rows = static_cast<const uint32_t*>(m_bits);
        return rows[size_t(m_height - 1 - y) * size_t(m_width) + size_t(x)] & 0xFFFFFF;
    }
    bool Save(const std::string& path) const {
        return ::SaveBitmapPng(m_bitmap, path.c_str()) != FALSE;
    }

private:
    int m_width;
    int m_height;
    HBITMAP m_bitmap = nullptr;
    void* m_bits = nullptr;
    CDC m_dc;
    HGDIOBJ m_previous = nullptr;
};

// Compares the render with the golden file `name`; every channel of every
// pixel may differ by at most `tolerance` levels.
inline ::testing::AssertionResult MatchesGolden(const RenderTarget& actual, const std::string& name,
                                                int tolerance) {
    const std::string path = FixturePath(name);
    const char* update = std::getenv("QEL_UPDATE_GOLDEN");
    if (update && update[0] == '1') {
        if (!actual.Save(path))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    const std::string actualPath = MismatchOutputFile(path, ".actual.png");
    if (!std::filesystem::exists(path)) {
        actual.Save(actualPath);
        return ::testing::AssertionFailure()
               << "no golden picture " << path << "; the render is in " << actualPath
               << " (QEL_UPDATE_GOLDEN=1 makes it the golden one)";
    }
    CTempImage golden(path.c_str(), -1, FALSE);
    if (!golden.IsLoaded())
        return ::testing::AssertionFailure() << "cannot read " << path;
    if (golden.GetWidth() != actual.width() || golden.GetHeight() != actual.height()) {
        actual.Save(actualPath);
        return ::testing::AssertionFailure()
               << name << ": golden " << golden.GetWidth() << "x" << golden.GetHeight()
               << ", render " << actual.width() << "x" << actual.height();
    }
    int worst = 0;
    int worstX = 0;
    int worstY = 0;
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            BYTE red = 0, green = 0, blue = 0;
            golden.GetPixelRGB(x, golden.GetHeight() - 1 - y, &red, &green, &blue);
            const uint32_t pixel = actual.Pixel(x, y);
            const int channels[3][2] = {{int(pixel >> 16) & 0xFF, red},
                                        {int(pixel >> 8) & 0xFF, green},
                                        {int(pixel) & 0xFF, blue}};
            int difference = 0;
            for (const auto& channel : channels)
                difference = std::max(difference, std::abs(channel[0] - channel[1]));
            if (difference > tolerance)
                ++differing;
            if (difference > worst) {
                worst = difference;
                worstX = x;
                worstY = y;
            }
        }
    }
    if (differing == 0) {
        std::filesystem::remove(actualPath);
        return ::testing::AssertionSuccess();
    }
    actual.Save(actualPath);
    return ::testing::AssertionFailure()
           << name << ": " << differing << " pixels differ by more than " << tolerance
           << " levels; the worst by " << worst << " at (" << worstX << ", " << worstY
           << "), render 0x" << std::hex << actual.Pixel(worstX, worstY) << std::dec
           << "; the render is in " << actualPath;
}

} // namespace render_golden
