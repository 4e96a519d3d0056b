// The fast paths (whole-row blits and stretches, row fills, shapes painted
// code by code) against the general road: one mixed scene drawn both ways
// must leave the same bytes, on every pixel format.
#include "GdiTestSupport.h"
#include "platform/gdi/DcInternal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 72;

// Sets whether the fast paths run, and puts them back on when done.
class FastPaths {
public:
    explicit FastPaths(bool enabled) { SetFastPathsEnabled(enabled); }
    ~FastPaths() { SetFastPathsEnabled(true); }
    FastPaths(const FastPaths&) = delete;
    FastPaths& operator=(const FastPaths&) = delete;
};

// A DIB section of any depth in its own memory DC, its pixels (and for
// 32 bpp the fourth byte too) filled with a fixed noise.
class Raster {
public:
    Raster(int width, int height, int bitsPerPixel, bool topDown, uint32_t seed) {
        int colours = bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
        m_info.resize(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * size_t(colours));
        auto* info = reinterpret_cast<BITMAPINFO*>(m_info.data());
        info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info->bmiHeader.biWidth = width;
        info->bmiHeader.biHeight = topDown ? -height : height;
        info->bmiHeader.biPlanes = 1;
        info->bmiHeader.biBitCount = WORD(bitsPerPixel);
        for (int index = 0; index < colours; ++index) {
            // A spread of colours that includes black and white.
            int level = index * 255 / (colours - 1);
            info->bmiColors[index] =
                RGBQUAD{BYTE(level), BYTE((level * 7) & 0xFF), BYTE(255 - level), 0};
        }
        m_bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        m_bytes = size_t((width * bitsPerPixel + 31) / 32 * 4) * size_t(height);
        auto* bytes = static_cast<BYTE*>(m_bits);
        for (size_t k = 0; k < m_bytes; ++k) {
            seed = seed * 1103515245u + 12345u;
            bytes[k] = BYTE(seed >> 16);
        }
    }
    ~Raster() {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    HDC dc() const { return m_dc; }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(m_info.data()); }
    void* bits() const { return m_bits; }
    std::vector<BYTE> Bytes() const {
        const auto* bytes = static_cast<const BYTE*>(m_bits);
        return std::vector<BYTE>(bytes, bytes + m_bytes);
    }

private:
    std::vector<BYTE> m_info;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
    void* m_bits = nullptr;
    size_t m_bytes = 0;
};

std::vector<POINT> Star(int centreX, int centreY, int outer, int inner, int points) {
    std::vector<POINT> star;
    for (int k = 0; k < points * 2; ++k) {
        double radius = k % 2 == 0 ? outer : inner;
        double angle = M_PI * k / points;
        star.push_back(POINT{LONG(std::lround(centreX + radius * std::cos(angle))),
                             LONG(std::lround(centreY + radius * std::sin(angle)))});
    }
    return star;
}

// One drawing call of the scene, made the same way on either road.
using Step = std::function<void(HDC dc, const Raster& target, HDC source)>;

// Transfers: unscaled with and without a source pixel under each
// destination pixel, several ternary operations, a bitmap into itself in
// every direction, stretches both ways and mirrored, and a DIB view over
// the target's own bits.
std::vector<Step> Transfers() {
    std::vector<Step> steps;
    auto blit = [&](int x, int y, int width, int height, bool self, int sourceX, int sourceY,
                    DWORD rop) {
        steps.push_back([=](HDC dc, const Raster&, HDC source) {
            BitBlt(dc, x, y, width, height, self ? dc : source, sourceX, sourceY, rop);
        });
    };
    auto stretch = [&](int x, int y, int width, int height, bool self, int sourceX, int sourceY,
                       int sourceWidth, int sourceHeight, DWORD rop, int mode) {
        steps.push_back([=](HDC dc, const Raster&, HDC source) {
            SetStretchBltMode(dc, mode);
            StretchBlt(dc, x, y, width, height, self ? dc : source, sourceX, sourceY, sourceWidth,
                       sourceHeight, rop);
        });
    };
    blit(3, 4, 50, 40, true, 0, 0, SRCCOPY);
    blit(0, 0, 50, 40, true, 3, 4, SRCCOPY);
    blit(2, 10, 60, 5, true, 0, 10, SRCCOPY);
    blit(0, 20, 60, 5, true, 2, 20, SRCCOPY);
    blit(3, 45, 60, 6, true, 0, 45, SRCINVERT);
    blit(0, 30, 60, 9, true, 4, 28, SRCINVERT);
    blit(5, 7, 40, 30, false, 3, 2, SRCCOPY);
    blit(-10, -5, 60, 50, false, 60, 40, SRCCOPY);
    blit(70, 50, 40, 30, false, -6, -4, SRCCOPY);
    // The brush, black and white over areas reaching past the raster's edges.
    steps.push_back([](HDC dc, const Raster&, HDC) { PatBlt(dc, -7, 9, 90, 33, PATCOPY); });
    steps.push_back([](HDC dc, const Raster&, HDC) { PatBlt(dc, 60, -4, 50, 20, BLACKNESS); });
    steps.push_back([](HDC dc, const Raster&, HDC) { PatBlt(dc, -3, 50, 40, 30, WHITENESS); });
    for (DWORD rop : {SRCAND, SRCPAINT, SRCINVERT, NOTSRCCOPY, SRCERASE, MERGECOPY, PATINVERT,
                      DSTINVERT, DWORD(0x00B8074A)})
        blit(20, 12, 33, 21, false, 7, 9, rop);
    stretch(1, 2, 57, 41, false, 4, 4, 20, 15, SRCCOPY, COLORONCOLOR);
    stretch(40, 30, 23, 17, false, 0, 0, 80, 60, SRCCOPY, COLORONCOLOR);
    stretch(90, 5, -37, 29, false, 10, 10, 30, 20, SRCCOPY, COLORONCOLOR);
    stretch(10, 60, 45, -33, false, 50, 30, -25, 40, SRCCOPY, COLORONCOLOR);
    stretch(8, 8, 31, 23, true, 30, 20, 62, 46, SRCCOPY, COLORONCOLOR);
    stretch(30, 30, 40, 30, false, 0, 0, 20, 15, SRCINVERT, COLORONCOLOR);
    stretch(50, 2, 21, 17, false, 0, 0, 63, 50, SRCCOPY, HALFTONE);
    stretch(-20, -8, 130, 90, false, 0, 0, 96, 72, SRCCOPY, COLORONCOLOR);
    steps.push_back([](HDC dc, const Raster& target, HDC) {
        StretchDIBits(dc, 6, 3, 30, 20, 0, 0, 30, 20, target.bits(), target.info(), DIB_RGB_COLORS,
                      SRCCOPY);
    });
    steps.push_back([](HDC dc, const Raster& target, HDC) {
        StretchDIBits(dc, 6, 3, 45, 31, 2, 2, 30, 20, target.bits(), target.info(), DIB_RGB_COLORS,
                      SRCCOPY);
    });
    // The DIB's own rows onto themselves, moved right and widened: each row
    // reads pixels that the same row's writes reach.
    steps.push_back([](HDC dc, const Raster& target, HDC) {
        int row = target.info()->bmiHeader.biHeight < 0 ? 0 : kHeight - 20;
        StretchDIBits(dc, 5, row, 30, 20, 0, 0, 30, 20, target.bits(), target.info(),
                      DIB_RGB_COLORS, SRCINVERT);
        StretchDIBits(dc, 5, row, 30, 20, 0, 0, 30, 20, target.bits(), target.info(),
                      DIB_RGB_COLORS, SRCCOPY);
        StretchDIBits(dc, 0, row, 60, 20, 0, 0, 30, 20, target.bits(), target.info(),
                      DIB_RGB_COLORS, SRCCOPY);
    });
    return steps;
}

// The pens, brushes and pattern tile the shapes are drawn with.
class Tools {
public:
    Tools() {
        const BYTE rows[16] = {0x81, 0, 0x42, 0, 0x24, 0, 0x18, 0,
                               0x18, 0, 0x24, 0, 0x42, 0, 0x81, 0};
        m_tile = CreateBitmap(8, 8, 1, 1, nullptr);
        SetBitmapBits(m_tile, sizeof rows, rows);
        LOGBRUSH wide{BS_SOLID, RGB(20, 200, 90), 0};
        pens = {CreatePen(PS_SOLID, 1, RGB(200, 30, 40)),
                CreatePen(PS_DASH, 1, RGB(10, 10, 250)),
                ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 5, &wide, 0,
                             nullptr),
                CreatePen(PS_INSIDEFRAME, 3, RGB(120, 60, 0)),
                CreatePen(PS_NULL, 1, 0),
                CreatePen(PS_DOT, 1, RGB(240, 120, 10)),
                CreatePen(PS_DASHDOTDOT, 0, RGB(0, 90, 60))};
        brushes = {CreateSolidBrush(RGB(50, 100, 230)),
                   CreateHatchBrush(HS_DIAGCROSS, RGB(250, 250, 0)), CreatePatternBrush(m_tile),
                   static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))};
    }
    ~Tools() {
        for (HPEN pen : pens)
            DeleteObject(pen);
        for (HBRUSH brush : brushes)
            DeleteObject(brush);
        DeleteObject(m_tile);
    }
    Tools(const Tools&) = delete;
    Tools& operator=(const Tools&) = delete;

    std::vector<HPEN> pens;
    std::vector<HBRUSH> brushes;

private:
    HBITMAP m_tile = nullptr;
};

// Shapes under several raster operations, pens and brushes; then filled
// and framed rectangles, a flood fill and a stroked and filled path.
std::vector<Step> Shapes(const Tools& tools) {
    const int rops[] = {R2_COPYPEN, R2_XORPEN, R2_NOTCOPYPEN, R2_BLACK,
                        R2_WHITE,   R2_NOT,    R2_MERGEPEN,   R2_MASKNOTPEN};
    const std::vector<POINT> star = Star(48, 36, 34, 12, 9);
    const std::vector<std::function<void(HDC, int)>> shapes = {
        [](HDC dc, int shift) { Ellipse(dc, 4 + shift, 3, 70 - shift, 60); },
        [star](HDC dc, int) { Polygon(dc, star.data(), int(star.size())); },
        [](HDC dc, int shift) { Rectangle(dc, 10 + shift, 40, 90, 70 - shift); },
        // Boxes across each edge of the raster, and of one, two and three
        // pixels across.
        [](HDC dc, int shift) {
            const RECT boxes[] = {
                {-6, 10, 20 + shift, 30}, {80 - shift, 5, 101, 25}, {-3, 50, 100, 60},
                {30, -4, 50, 8 + shift},  {60, 66, 75, 80},         {40, 30, 41, 45},
                {44, 30, 46, 45 + shift}, {50, 30, 53, 45},         {95, 40, 98, 50},
                {-2, 40, 1, 50},          {-30, 20, -10, 30},       {97, 20, 120, 30}};
            for (const RECT& box : boxes)
                Rectangle(dc, box.left, box.top, box.right, box.bottom);
        },
        [](HDC dc, int shift) { RoundRect(dc, -5, 20 + shift, 40, 75, 12, 9); },
        [](HDC dc, int) { Pie(dc, 50, 0, 100, 40, 90, 0, 50, 30); },
        [](HDC dc, int shift) { Chord(dc, 0, 0, 40, 30 + shift, 0, 15, 40, 5); },
        [](HDC dc, int shift) {
            MoveToEx(dc, 0, shift, nullptr);
            LineTo(dc, 95, 71 - shift);
        },
        [](HDC dc, int) {
            POINT line[] = {{5, 70}, {30, 2}, {60, 65}, {94, 1}};
            Polyline(dc, line, 4);
        },
        // Short segments handed over together: turned copies of a zigzag
        // crossing each other, and some past the raster's edges.
        [](HDC dc, int shift) {
            std::vector<POINT> points;
            for (int copy = 0; copy < 6; ++copy)
                for (int k = 0; k <= 40; ++k) {
                    const double angle = 6.283185307179586 * k / 40 + 0.09 * (copy + shift);
                    const double radius = k % 2 ? 22 : 40 + copy * 3;
                    points.push_back(POINT{LONG(std::lround(48 + radius * std::cos(angle))),
                                           LONG(std::lround(36 + radius * std::sin(angle)))});
                }
            MoveToEx(dc, points[0].x, points[0].y, nullptr);
            LineSegmentsTo(dc, points.data() + 1, int(points.size() - 1));
        },
        // Along rows and columns, both ways, into and past the raster's
        // edges, and one wholly outside it.
        [](HDC dc, int shift) {
            const POINT lines[][2] = {{{-7, 20 + shift}, {120, 20 + shift}},
                                      {{90 - shift, 50}, {-30, 50}},
                                      {{30 + shift, -9}, {30 + shift, 100}},
                                      {{70, 80 - shift}, {70, 3}},
                                      {{12, 33}, {12, 34}},
                                      {{5, -3}, {60, -3}}};
            for (const auto& line : lines) {
                MoveToEx(dc, line[0].x, line[0].y, nullptr);
                LineTo(dc, line[1].x, line[1].y);
            }
        },
        // Columns handed over together: down and up, into and past the
        // raster's edges, one a single pixel, one outside on the left and
        // one on the right, one of no length; then the same with two in one
        // column, and with one that is not upright.
        [](HDC dc, int shift) {
            const POINT columns[] = {{3, -9},          {3, 100},         {17, 80 - shift}, {17, 2},
                                     {40 + shift, 30}, {40 + shift, 31}, {-4, 0},          {-4, 50},
                                     {96, 0},          {96, 50},         {60, 20},         {60, 20},
                                     {95, 71 - shift}, {95, -200},       {1, 7 + shift},   {1, 60}};
            const DWORD counts[] = {2, 2, 2, 2, 2, 2, 2, 2};
            PolyPolyline(dc, columns, counts, 8);
            const POINT shared[] = {{25, 0}, {25, 40}, {25, 70}, {25, 30 + shift}};
            PolyPolyline(dc, shared, counts, 2);
            const POINT slanted[] = {{50, 5}, {50, 60}, {70, 5}, {72, 60}};
            PolyPolyline(dc, slanted, counts, 2);
        }};
    std::vector<Step> steps;
    int count = 0;
    for (int rop : rops) {
        for (HPEN pen : tools.pens) {
            HBRUSH brush = tools.brushes[size_t(count % 4)];
            int mode = count % 3 == 0 ? TRANSPARENT : OPAQUE;
            int fillMode = count % 2 == 0 ? WINDING : ALTERNATE;
            int shift = count % 7;
            for (const auto& shape : shapes) {
                steps.push_back([=](HDC dc, const Raster&, HDC) {
                    SetROP2(dc, rop);
                    SetBkMode(dc, mode);
                    SetPolyFillMode(dc, fillMode);
                    SelectObject(dc, pen);
                    SelectObject(dc, brush);
                    shape(dc, shift);
                });
            }
            ++count;
        }
    }
    HBRUSH solid = tools.brushes[0];
    HBRUSH hatch = tools.brushes[1];
    HBRUSH pattern = tools.brushes[2];
    steps.push_back([=](HDC dc, const Raster&, HDC) {
        SetROP2(dc, R2_COPYPEN);
        RECT fill{12, 14, 80, 30};
        FillRect(dc, &fill, solid);
        FillRect(dc, &fill, hatch);
        RECT frame{3, 5, 60, 66};
        FrameRect(dc, &frame, pattern);
    });
    steps.push_back([=](HDC dc, const Raster&, HDC) {
        SelectObject(dc, solid);
        ExtFloodFill(dc, 40, 20, GetPixel(dc, 40, 20), FLOODFILLSURFACE);
    });
    HPEN dashed = tools.pens[1];
    steps.push_back([=](HDC dc, const Raster&, HDC) {
        SelectObject(dc, dashed);
        SelectObject(dc, hatch);
        BeginPath(dc);
        Ellipse(dc, 20, 10, 80, 60);
        Polygon(dc, star.data(), int(star.size()));
        EndPath(dc);
        StrokeAndFillPath(dc);
    });
    steps.push_back([](HDC dc, const Raster&, HDC) {
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
    });
    return steps;
}

// The scene: transfers and shapes without a clip, through a clip region of
// several bands, and under a scaling mapping mode.
std::vector<Step> Scene(const Tools& tools) {
    std::vector<Step> steps;
    auto append = [&](std::vector<Step> more) {
        steps.insert(steps.end(), more.begin(), more.end());
    };
    steps.push_back([](HDC dc, const Raster&, HDC) {
        SetTextColor(dc, RGB(90, 0, 160));
        SetBkColor(dc, RGB(255, 230, 200));
    });
    append(Transfers());
    append(Shapes(tools));
    steps.push_back([](HDC dc, const Raster&, HDC) {
        HRGN ellipse = CreateEllipticRgn(8, 4, 80, 66);
        HRGN hole = CreateRectRgn(30, 25, 50, 40);
        CombineRgn(ellipse, ellipse, hole, RGN_DIFF);
        SelectClipRgn(dc, ellipse);
        DeleteObject(ellipse);
        DeleteObject(hole);
    });
    append(Transfers());
    append(Shapes(tools));
    steps.push_back([](HDC dc, const Raster&, HDC) {
        SelectClipRgn(dc, nullptr);
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 3, 2, nullptr);
        SetViewportExtEx(dc, 2, 3, nullptr);
        SetWindowOrgEx(dc, 5, -4, nullptr);
    });
    append(Transfers());
    append(Shapes(tools));
    return steps;
}

// Where two byte strings first differ; their size when they are equal.
size_t FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    size_t first = 0;
    while (first < a.size() && first < b.size() && a[first] == b[first])
        ++first;
    return first;
}

struct Format {
    int bitsPerPixel;
    bool topDown;
};

class FastPathScene : public ::testing::TestWithParam<Format> {};

// The scene is drawn step by step into two rasters, one on each road, and
// the rasters are compared after every step.
TEST_P(FastPathScene, FastAndGeneralRoadsLeaveTheSameBytes) {
    Format format = GetParam();
    Tools tools;
    Raster fast(kWidth, kHeight, format.bitsPerPixel, format.topDown, 7);
    Raster general(kWidth, kHeight, format.bitsPerPixel, format.topDown, 7);
    Raster source(kWidth, kHeight, format.bitsPerPixel, !format.topDown, 11);
    std::vector<BYTE> before = fast.Bytes();
    std::vector<Step> steps = Scene(tools);
    for (size_t index = 0; index < steps.size(); ++index) {
        {
            FastPaths paths(true);
            steps[index](fast.dc(), fast, source.dc());
        }
        {
            FastPaths paths(false);
            steps[index](general.dc(), general, source.dc());
        }
        std::vector<BYTE> fastBytes = fast.Bytes();
        std::vector<BYTE> generalBytes = general.Bytes();
        ASSERT_EQ(FirstDifference(fastBytes, generalBytes), fastBytes.size())
            << "step " << index << " of " << steps.size();
    }
    EXPECT_NE(fast.Bytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Formats, FastPathScene,
                         ::testing::Values(Format{32, true}, Format{32, false}, Format{24, true},
                                           Format{24, false}, Format{8, false}, Format{4, true},
                                           Format{1, false}),
                         [](const ::testing::TestParamInfo<Format>& info) {
                             return std::to_string(info.param.bitsPerPixel) + "bpp" +
                                    (info.param.topDown ? "TopDown" : "BottomUp");
                         });

// Shapes of a thousand pixels across, scaled so that their outlines fall
// between pixels, with and without a clip region.
TEST(FastPaths, LargeShapesMatchTheGeneralRoad) {
    constexpr int kLargeWidth = 1100;
    constexpr int kLargeHeight = 800;
    Tools tools;
    Raster fast(kLargeWidth, kLargeHeight, 32, false, 5);
    Raster general(kLargeWidth, kLargeHeight, 32, false, 5);
    std::vector<Step> steps;
    steps.push_back([](HDC dc, const Raster&, HDC) {
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 8, 8, nullptr);
        SetViewportExtEx(dc, 91, 87, nullptr);
        SetWindowOrgEx(dc, -2, -1, nullptr);
    });
    std::vector<Step> shapes = Shapes(tools);
    // Every shape kind with several pens, brushes and operations.
    for (size_t index = 0; index < shapes.size(); index += 7)
        steps.push_back(shapes[index]);
    steps.push_back([](HDC dc, const Raster&, HDC) {
        HRGN clip = CreateEllipticRgn(100, 50, 1000, 760);
        SelectClipRgn(dc, clip);
        DeleteObject(clip);
    });
    for (size_t index = 3; index < shapes.size(); index += 11)
        steps.push_back(shapes[index]);
    for (const Step& step : steps) {
        {
            FastPaths paths(true);
            step(fast.dc(), fast, nullptr);
        }
        {
            FastPaths paths(false);
            step(general.dc(), general, nullptr);
        }
    }
    std::vector<BYTE> fastBytes = fast.Bytes();
    EXPECT_EQ(FirstDifference(fastBytes, general.Bytes()), fastBytes.size());
}

// A 32-bpp source into a target of another depth takes the general road
// for its conversion; the result is the same either way.
TEST(FastPaths, ConvertingTransfersMatchTheGeneralRoad) {
    std::vector<BYTE> roads[2];
    for (bool fast : {true, false}) {
        FastPaths paths(fast);
        Raster target(kWidth, kHeight, 8, false, 3);
        Raster source(kWidth, kHeight, 32, true, 5);
        for (const Step& step : Transfers())
            step(target.dc(), target, source.dc());
        roads[fast ? 0 : 1] = target.Bytes();
    }
    EXPECT_EQ(FirstDifference(roads[0], roads[1]), roads[0].size());
}

// The coverage mask is kept from one shape to the next; nothing of a large
// shape may show in a small one drawn after it.
TEST(FastPaths, ShapeDrawnAfterALargerOneCoversOnlyItsOwnPixels) {
    Canvas large(300, 200);
    SelectObject(large.dc(), GetStockObject(NULL_PEN));
    SelectObject(large.dc(), GetStockObject(BLACK_BRUSH));
    POINT block[] = {{-5, -5}, {305, -5}, {305, 205}, {-5, 205}};
    Polygon(large.dc(), block, 4);
    std::vector<POINT> star = Star(150, 100, 99, 40, 12);
    Polygon(large.dc(), star.data(), int(star.size()));

    Canvas small(40, 30);
    SelectObject(small.dc(), GetStockObject(NULL_PEN));
    SelectObject(small.dc(), GetStockObject(BLACK_BRUSH));
    POINT square[] = {{10, 10}, {30, 10}, {30, 20}, {10, 20}};
    Polygon(small.dc(), square, 4);
    EXPECT_EQ(small.Marked(), RectPixels(10, 10, 30, 20));
}

} // namespace
