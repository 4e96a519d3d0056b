// Rendered pages compared with small golden PNG files under
// tests/fixtures/render/. Pixels may differ by a few levels per channel
// between builds of the drawing libraries, so each comparison states its
// tolerance (screenshots also a share of pixels that may exceed it). On a
// mismatch the actual picture is written into the test output folder (see
// MismatchOutputFile) as `render/<name>.actual.png` and the failure names the
// worst pixel. Setting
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

// What a comparison allows: every channel of a pixel may differ by
// `tolerance` levels; for screenshots, whose text and theme edges may move a
// little between toolkit builds, also a share of pixels (0.005 is 0.5 %)
// that may differ by more.
struct GoldenLimits {
    int tolerance = 0;
    double share = 0.0;
};

// Compares a picture given pixel by pixel (`pixelAt(x, y)` gives
// 0x00RRGGBB, y from the top) with the golden PNG at `path`; `save(path)`
// writes the picture for review or as the new golden file.
template <class PixelAt, class Save>
::testing::AssertionResult MatchesGoldenPicture(int width, int height, PixelAt pixelAt, Save save,
                                                const std::string& path, GoldenLimits limits) {
    const std::string name = std::filesystem::path(path).filename().string();
    const char* update = std::getenv("QEL_UPDATE_GOLDEN");
    if (update && update[0] == '1') {
        if (!save(path))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    const std::string actualPath = MismatchOutputFile(path, ".actual.png");
    if (!std::filesystem::exists(path)) {
        save(actualPath);
        return ::testing::AssertionFailure()
               << "no golden picture " << path << "; the picture is in " << actualPath
               << " (QEL_UPDATE_GOLDEN=1 makes it the golden one)";
    }
    CTempImage golden(path.c_str(), -1, FALSE);
    if (!golden.IsLoaded())
        return ::testing::AssertionFailure() << "cannot read " << path;
    if (golden.GetWidth() != width || golden.GetHeight() != height) {
        save(actualPath);
        return ::testing::AssertionFailure()
               << name << ": golden " << golden.GetWidth() << "x" << golden.GetHeight()
               << ", picture " << width << "x" << height << "; the picture is in " << actualPath;
    }
    int worst = 0;
    int worstX = 0;
    int worstY = 0;
    long long differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            BYTE red = 0, green = 0, blue = 0;
            golden.GetPixelRGB(x, golden.GetHeight() - 1 - y, &red, &green, &blue);
            const uint32_t pixel = pixelAt(x, y);
            const int channels[3][2] = {{int(pixel >> 16) & 0xFF, red},
                                        {int(pixel >> 8) & 0xFF, green},
                                        {int(pixel) & 0xFF, blue}};
            int difference = 0;
            for (const auto& channel : channels)
                difference = std::max(difference, std::abs(channel[0] - channel[1]));
            if (difference > limits.tolerance)
                ++differing;
            if (difference > worst) {
                worst = difference;
                worstX = x;
                worstY = y;
            }
        }
    }
    const long long allowed = (long long)(limits.share * double(width) * double(height));
    if (differing <= allowed) {
        std::filesystem::remove(actualPath);
        return ::testing::AssertionSuccess();
    }
    save(actualPath);
    return ::testing::AssertionFailure()
           << name << ": " << differing << " pixels differ by more than " << limits.tolerance
           << " levels (" << allowed << " allowed); the worst by " << worst << " at (" << worstX
           << ", " << worstY << "), picture 0x" << std::hex << pixelAt(worstX, worstY) << std::dec
           << "; the picture is in " << actualPath;
}

// Compares the render with the golden file `name`; every channel of every
// pixel may differ by at most `tolerance` levels.
inline ::testing::AssertionResult MatchesGolden(const RenderTarget& actual, const std::string& name,
                                                int tolerance) {
    return MatchesGoldenPicture(
        actual.width(), actual.height(), [&actual](int x, int y) { return actual.Pixel(x, y); },
        [&actual](const std::string& file) { return actual.Save(file); }, FixturePath(name),
        GoldenLimits{tolerance, 0.0});
}

} // namespace render_golden
