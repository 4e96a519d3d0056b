/*
 * Draws shapes through HighRender onto small canvases and reads the pixels back to check place,
 * fill, blending, line and smoothing. The fixture switches on the thread's smoothing and sets the
 * rendering factor, and Render wraps a draw in the object's transform. Some tests compare the
 * result with the plain drawing, reached through DrawGeo or Draw, or with the same renderer while
 * the raster fast paths are off. Transform, smoothing and fast path switch live outside the
 * objects, so a test has to set them before it draws.
 */
#include "imaging/QELDibFastPaths.h"
#include "model/content/text/Text.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/ObjectDrawTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

class HighRenderTest : public ObjectDrawTest {
protected:
    void SetUp() override {
        ObjectDrawTest::SetUp();
        // Both values are kept outside the objects, so they are set again for every test. The
        // tests of Draw change the thread's smoothing to choose a road.
        CQELMain::Thread().antiAliasing = 1;
        CQELMain::SetRenderingFactor(2);
    }
    // Draws the object through the renderer onto a canvas of the colour.
    void Render(CQELObject* object, Canvas& canvas) {
        // Starts from a known transform, so nothing left by an earlier draw can move the object.
        CQELMain::ResetTransform();
        CQELGeometry* geometry = object->GetGeometry();
        CQELMain::PushObjectTransform(object->GetLayoutTransform(),
                                      geometry->GetTransformFlags() & ~kTransformFromIdentity);
        // Asked after the push, because the device box depends on the transform in force: a box of
        // -10 to 10 at position 32 becomes 22 to 42.
        const RECT box = geometry->GetDeviceBoundRect();
        // A result of 1 means that something was drawn. A shape without outline points gives 0, so
        // it cannot be tested through this method.
        EXPECT_EQ(object->HighRender(CDC::FromHandle(canvas.dc()), nullptr, box, box, nullptr), 1);
        CQELMain::PopTransform();
        // HighRender has to undo whatever it pushes itself; a count other than 0 would carry a
        // transform over into the next draw.
        EXPECT_EQ(CQELMain::GetPushCount(), 0);
    }
};

TEST_F(HighRenderTest, FlatSquareMatchesThePlainRoad) {
    // Square corners, no rotation: the renderer does not smooth them and
    // lands on the same pixels as the plain drawing.
    CQELObject* object = NewShape(CQELGeometry::kKindRect, RECT{-10, -10, 10, 10}, 32, 32);
    object->SetAttribute(NewShading(CQELAttribute::kFillFlat, kRed));
    Canvas high(64, 64);
    Render(object, high);
    // The square is drawn without smoothing, but the object's own setting must still read 1
    // afterwards.
    EXPECT_EQ(object->GetAntiAliasing(), 1u);

    Canvas plain(64, 64);
    // Position 32 with 10 to each side. Right and bottom are exclusive, so 41 is the last filled
    // column and row.
    const RECT box = {22, 22, 42, 42};
    CQELMain::PushObjectTransform(object->GetLayoutTransform(),
                                  object->GetGeometry()->GetTransformFlags());
    object->DrawGeo(CDC::FromHandle(plain.dc()), nullptr, box, box);
    CQELMain::PopTransform();

    // The inside points reach into the corners. The outside points on the right and below use 43,
    // not 42, because the two roads may differ in that one column and row.
    struct Probe {
        int x;
        int y;
        COLORREF colour;
    } probes[] = {{32, 32, kRed},   {22, 22, kRed},   {41, 41, kRed},   {22, 41, kRed},
                  {21, 32, kWhite}, {32, 21, kWhite}, {43, 32, kWhite}, {32, 43, kWhite}};
    for (const Probe& probe : probes) {
        SCOPED_TRACE(testing::Message() << probe.x << "," << probe.y);
        EXPECT_EQ(high.At(probe.x, probe.y), probe.colour);
        EXPECT_EQ(plain.At(probe.x, probe.y), probe.colour);
    }
    // A seam one pixel wide along two sides of a 21 pixel square is 21 + 21 - 1 = 41 pixels, so
    // the limit of 42 allows the seam but not a shift of the whole square.
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            differing += high.At(x, y) != plain.At(x, y);
    // At most the one-pixel seam at the right and bottom edges.
    EXPECT_LE(differing, 42);
}

TEST_F(HighRenderTest, TranslucentFillBlendsOverTheBackdrop) {
    // The transparency goes into the top byte of the fill colour: 0 hides the backdrop and 255
    // leaves it untouched. At 128, red keeps 255 - 128 = 127 and blue shows through with 128.
    struct Case {
        BYTE transparency;
        COLORREF expected;
    } cases[] = {
        {0, kRed},
        {255, kBlue},
        // Half transparent red over blue.
        {128, RGB(127, 0, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.transparency));
        CQELObject* object = NewShape(CQELGeometry::kKindRect, RECT{-10, -10, 10, 10}, 32, 32);
        object->SetAttribute(
            NewShading(CQELAttribute::kFillFlat, (DWORD(c.transparency) << 24) | kRed));
        Canvas canvas(64, 64, kBlue);
        Render(object, canvas);
        EXPECT_TRUE(Near(canvas.At(32, 32), c.expected, 2)) << std::hex << canvas.At(32, 32);
        EXPECT_TRUE(Near(canvas.At(24, 39), c.expected, 2));
        // Outside the box the backdrop must be exact, without the tolerance allowed to the blend.
        EXPECT_EQ(canvas.At(10, 10), kBlue);
        EXPECT_EQ(canvas.At(50, 32), kBlue);
    }
}

TEST_F(HighRenderTest, HorizontalGradientRunsAcrossTheBox) {
    CQELObject* object = NewShape(CQELGeometry::kKindRect, RECT{-20, -10, 20, 10}, 32, 32);
    CQELAttribute* shading = NewShading(CQELAttribute::kFillLinear, kRed, kBlue);
    shading->SetGradientPoint(0, POINT{0, 0});
    shading->SetGradientPoint(1, POINT{0, 0});
    object->SetAttribute(shading);
    Canvas canvas(64, 64);
    Render(object, canvas);
    // The box runs from 12 to 52 across, so 13 and 50 lie just inside its two sides and 32 is the
    // middle.
    const COLORREF left = canvas.At(13, 32);
    const COLORREF middle = canvas.At(32, 32);
    const COLORREF right = canvas.At(50, 32);
    // The fill changes colour from one side to the other, the same along a column.
    EXPECT_NE(left, right);
    EXPECT_NE(middle, left);
    EXPECT_NE(middle, right);
    // Other rows of the same columns must match exactly, since the colour may change across the
    // box but not down it.
    EXPECT_EQ(canvas.At(13, 25), left);
    EXPECT_EQ(canvas.At(50, 38), right);
    const int redLeft = GetRValue(left);
    const int redMiddle = GetRValue(middle);
    const int redRight = GetRValue(right);
    // Either direction passes. What counts is that red changes steadily, with the middle strictly
    // between the two sides.
    EXPECT_TRUE((redLeft > redMiddle && redMiddle > redRight) ||
                (redLeft < redMiddle && redMiddle < redRight))
        << redLeft << " " << redMiddle << " " << redRight;
    EXPECT_EQ(canvas.At(32, 20), kWhite);
}

TEST_F(HighRenderTest, SmoothedShapeLandsAtItsPlaceWithSoftEdges) {
    // A polygon whose box is not centred on its position: the raster origin
    // places it by its own corner.
    CQELObject* object = NewShape(CQELGeometry::kKindPolygon, RECT{0, 0, 20, 10}, 10, 30);
    object->SetAttribute(NewShading(CQELAttribute::kFillFlat, kRed));
    CQELMain::Thread().antiAliasing = 1;
    Canvas canvas(64, 64);
    Render(object, canvas);
    // The box covers 10 to 30 across and 30 to 40 down. If it were centred on its position it
    // would cover 0 to 20 and 25 to 35, and the point (28, 38) would stay white. The white points
    // keep at least three pixels away from the edges, clear of any softening.
    EXPECT_EQ(canvas.At(20, 35), kRed);
    EXPECT_EQ(canvas.At(11, 31), kRed);
    EXPECT_EQ(canvas.At(28, 38), kRed);
    EXPECT_EQ(canvas.At(20, 27), kWhite);
    EXPECT_EQ(canvas.At(20, 43), kWhite);
    EXPECT_EQ(canvas.At(7, 35), kWhite);
    EXPECT_EQ(canvas.At(33, 35), kWhite);
}

TEST_F(HighRenderTest, UnshadedShapeShowsOnlyItsLine) {
    // No attribute is set, so there is no fill and the middle must keep the canvas colour.
    CQELObject* object = NewShape(CQELGeometry::kKindRect, RECT{-10, -10, 10, 10}, 32, 32);
    object->GetGeometry()->SetStrokeWidth(2);
    object->GetGeometry()->SetStrokeColor(kBlue);
    Canvas canvas(64, 64);
    Render(object, canvas);
    EXPECT_EQ(canvas.At(32, 32), kWhite);
    // The left edge lies at 22. Counting blue pixels from 18 to 26 checks that the line is there
    // in its width without fixing the exact columns it covers.
    int blue = 0;
    for (int x = 18; x < 27; ++x)
        blue += canvas.At(x, 32) == kBlue;
    EXPECT_GE(blue, 2);
}

TEST_F(HighRenderTest, ExportRenderingCopiesTransparencyInsteadOfBlending) {
    CQELObject* object = NewShape(CQELGeometry::kKindRect, RECT{-10, -10, 10, 10}, 32, 32);
    object->SetAttribute(NewShading(CQELAttribute::kFillFlat, (DWORD(128) << 24) | kRed));
    // The same fill and backdrop as in the blending test, where the result is about (127, 0, 128);
    // with this flag on, the blue must not come through.
    object->SetExportRendering(1);
    Canvas canvas(64, 64, kBlue);
    Render(object, canvas);
    // The pixel takes the fill's colour and transparency byte as they are.
    EXPECT_TRUE(Near(canvas.At(32, 32), kRed, 1));
    // The colour comparison ignores the fourth byte, so it is read from the raw pixel.
    EXPECT_EQ(canvas.Raw(32, 32) >> 24, 128u);
}

TEST_F(HighRenderTest, RotatedSquareIsSupersampledAndUprightOneIsNot) {
    struct Case {
        double angle;
        bool softEdges;
    } cases[] = {{0.0, false}, {0.5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        CQELObject* object = NewShape(CQELGeometry::kKindRect, RECT{-10, -10, 10, 10}, 32, 32);
        object->SetAttribute(NewShading(CQELAttribute::kFillFlat, kRed));
        object->SetRotation(c.angle);
        Canvas canvas(64, 64);
        Render(object, canvas);
        // The renderer puts the object's own flag back.
        EXPECT_EQ(object->GetAntiAliasing(), 1u);
        // Pure red pixels and mixed ones are counted apart, so one pass gives both the area and
        // whether any edge was softened.
        int red = 0;
        int between = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const COLORREF pixel = canvas.At(x, y);
                red += pixel == kRed;
                between += pixel != kRed && pixel != kWhite;
            }
        }
        // About the square's 400 pixels, whatever the angle.
        EXPECT_NEAR(red + between / 2, 400, 40);
        // The upright square may not have a single mixed pixel, and the turned one must have some.
        EXPECT_EQ(between > 0, c.softEdges) << between;
    }
}

TEST_F(HighRenderTest, PictureObjectLandsInItsBox) {
    struct Case {
        bool withPicture;
        COLORREF centre;
    } cases[] = {{true, RGB(0, 160, 0)}, {false, kWhite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withPicture);
        // Without a picture the geometry returns a null image. Render still expects a result of 1,
        // so the object counts as drawn although the canvas stays white.
        CQELObject* object =
            NewPicture(RECT{-10, -10, 10, 10}, 32, 32, RGB(0, 160, 0), c.withPicture);
        Canvas canvas(64, 64);
        Render(object, canvas);
        EXPECT_TRUE(Near(canvas.At(32, 32), c.centre, 2)) << std::hex << canvas.At(32, 32);
        // A second point close to the corner at (22, 22) shows that the picture fills its box and
        // not just the middle.
        EXPECT_TRUE(Near(canvas.At(24, 24), c.centre, 2));
        EXPECT_EQ(canvas.At(10, 32), kWhite);
        EXPECT_EQ(canvas.At(54, 32), kWhite);
    }
}

TEST_F(HighRenderTest, NothingToDrawWithoutOutlinePoints) {
    // A geometry that reports no outline points, which the renderer has to notice before it makes
    // any use of the empty boxes passed below.
    class Empty : public CQELGeometry {
    public:
        int GetOutlinePointCount() const override { return 0; }
    };
    CQELObject* object = new CQELObject();
    object->SetGeometry(new Empty());
    Canvas canvas(8, 8);
    EXPECT_EQ(object->HighRender(CDC::FromHandle(canvas.dc()), nullptr, RECT{}, RECT{}, nullptr),
              0);
}

} // namespace

namespace {

// The shape classes themselves through both roads.
TEST_F(HighRenderTest, RealShapesFillTheirOutlineOnBothRoads) {
    struct Case {
        const char* name;
        // A function instead of a finished geometry, because each shape is drawn once per road and
        // every object needs a geometry of its own. The casts in the lambdas give them this exact
        // return type, without which they would not convert to the pointer.
        CQELGeometry* (*make)();
        // Chosen to tell the outline from its bounding box, which runs from 12 to 52. For the
        // ellipse of radius 20 around (32, 32), the point (32, 14) is 18 away and inside, while
        // (14, 14) is about 25 away and outside.
        POINT inside[2];
        POINT outside[2];
    } cases[] = {
        {"rounded rectangle",
         [] {
             CQELRect* rect = new CQELRect(40, 40);
             rect->SetRadii(12, 12);
             return static_cast<CQELGeometry*>(rect);
         },
         {{32, 32}, {13, 32}},
         {{13, 13}, {51, 51}}},
        {"ellipse",
         [] {
             CQELEllipse* ellipse = new CQELEllipse(40, 40);
             ellipse->SetSize(40, 40);
             return static_cast<CQELGeometry*>(ellipse);
         },
         {{32, 32}, {32, 14}},
         {{14, 14}, {50, 50}}},
        {"triangle",
         [] {
             CQELPolygon* polygon = new CQELPolygon();
             const POINT points[] = {{-20, 20}, {20, 20}, {0, -20}};
             polygon->SetPoints(points, 3);
             return static_cast<CQELGeometry*>(polygon);
         },
         {{32, 45}, {20, 50}},
         {{14, 14}, {50, 14}}},
    };
    for (const Case& c : cases) {
        for (bool high : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (high ? " high" : " plain"));
            CQELObject* object = new CQELObject();
            CQELGeometry* geometry = c.make();
            geometry->SetStrokeWidth(0);
            object->SetGeometry(geometry);
            object->GetLayoutTransform().pox = 32;
            object->GetLayoutTransform().poy = 32;
            object->SetAttribute(NewShading(CQELAttribute::kFillFlat, kRed));
            object->SetAntiAliasing(high ? 1 : 0);
            object->SetReRender(0);
            // The object's smoothing and the thread's are switched together to select the road,
            // and the next check confirms the choice before anything is drawn.
            CQELMain::Thread().antiAliasing = high ? 1 : 0;
            EXPECT_EQ(object->NeedsHighRender(), high);
            GetObjectDrawState().editingAids = 0;
            BeginObjectDraws(nullptr);
            Canvas canvas(64, 64);
            // Nothing is pushed here, unlike in Render: Draw has to place the object from its
            // layout transform by itself.
            EXPECT_EQ(object->Draw(CDC::FromHandle(canvas.dc()), nullptr, nullptr), 1);
            for (POINT point : c.inside)
                EXPECT_EQ(canvas.At(point.x, point.y), kRed) << point.x << "," << point.y;
            for (POINT point : c.outside)
                EXPECT_EQ(canvas.At(point.x, point.y), kWhite) << point.x << "," << point.y;
            // Counts pixels that are neither fill nor canvas. On the plain road there must be none
            // at all.
            int between = 0;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    between += canvas.At(x, y) != kRed && canvas.At(x, y) != kWhite;
            // Smoothing leaves partly covered pixels along curved and slanted edges.
            EXPECT_EQ(between > 0, high) << between;
        }
    }
}

} // namespace

namespace {

TEST_F(HighRenderTest, OutlinePixelsTakeTheLineColourAndTheInteriorTheFill) {
    for (DWORD antiAliasing : {0u, 1u}) {
        SCOPED_TRACE(antiAliasing);
        CQELEllipse* ellipse = new CQELEllipse(40, 40);
        ellipse->SetSize(40, 40);
        ellipse->SetStrokeWidth(3);
        ellipse->SetStrokeColor(kBlue);
        CQELObject* object = new CQELObject();
        object->SetGeometry(ellipse);
        object->GetLayoutTransform().pox = 32;
        object->GetLayoutTransform().poy = 32;
        object->SetAttribute(NewShading(CQELAttribute::kFillFlat, kRed));
        // The object's own setting varies while the thread's stays at 1. Render calls HighRender
        // directly, so both turns go through the renderer, one unsmoothed and one smoothed.
        object->SetAntiAliasing(antiAliasing);
        object->SetReRender(0);
        Canvas canvas(64, 64);
        Render(object, canvas);
        EXPECT_EQ(canvas.At(32, 32), kRed);
        // Along the middle row: white, the blue line, then the red interior.
        int blue = 0;
        for (int x = 8; x < 20; ++x)
            blue += Near(canvas.At(x, 32), kBlue, 8);
        // The ellipse's left end is at 12 and the line is 3 wide, so the scan from 8 to 19 takes
        // in the whole line. Two matching pixels are enough, as smoothing may mix the outer ones
        // with their neighbours.
        EXPECT_GE(blue, 2);
        EXPECT_EQ(canvas.At(5, 32), kWhite);
        EXPECT_EQ(canvas.At(20, 32), kRed);
    }
}

} // namespace

namespace {

// Outlined shapes with flat, half transparent, gradient and no fills, a
// rounded box, turned, skewed and scaled objects: each drawn onto a canvas
// of noise (fourth bytes included) with the raster fast paths on and off
// must leave the same bytes. The fast road works on the canvas's own rows
// where it holds the whole object unclipped, so the canvas comes in both
// row orders, with a moved viewport, with the object reaching past its
// edge or cut by a clip rectangle, and rendering for export.
TEST_F(HighRenderTest, FastPathsLeaveTheSameBytesAsTheGeneralRoad) {
    // How the canvas is set up and where the object lies. Most positions end in a half, so edges
    // do not fall on whole pixels. At 9 the box, which starts at -17, reaches to -8 and so leaves
    // the canvas.
    struct Setting {
        const char* name;
        bool topDown;
        double x;
        POINT viewport;
        bool clipped;
        bool exporting;
    } settings[] = {
        {"top-down canvas", true, 31.5, {0, 0}, false, false},
        {"bottom-up canvas", false, 31.5, {0, 0}, false, false},
        {"moved viewport", false, 31.5, {5, -3}, false, false},
        {"past the left edge", true, 9, {0, 0}, false, false},
        {"under a clip rectangle", false, 31.5, {0, 0}, true, false},
        {"rendering for export", true, 31.5, {0, 0}, false, true},
    };
    struct Case {
        // One shape with its fill, line and transform; every shape is drawn under every setting.
        const char* name;
        int32_t kind;
        int32_t fill; // 0: no shading
        DWORD colour;
        int lineWidth;
        double angle;
        double skew;
        double scale;
    } cases[] = {
        {"outlined ellipse", CQELGeometry::kKindEllipse, CQELAttribute::kFillFlat, kRed, 2, 0, 0,
         1},
        {"half transparent polygon", CQELGeometry::kKindPolygon, CQELAttribute::kFillFlat,
         (DWORD(128) << 24) | kBlue, 3, 0, 0, 1},
        {"unshaded ellipse", CQELGeometry::kKindEllipse, 0, 0, 1, 0, 0, 1},
        {"gradient ellipse", CQELGeometry::kKindEllipse, CQELAttribute::kFillRadial, kRed, 2, 0, 0,
         1},
        {"turned box", CQELGeometry::kKindRect, CQELAttribute::kFillFlat, kBlue, 2, 0.5, 0, 1},
        {"skewed polygon", CQELGeometry::kKindPolygon, CQELAttribute::kFillFlat, kRed, 1, 0, 0.3,
         1},
        {"scaled ellipse", CQELGeometry::kKindEllipse, CQELAttribute::kFillFlat, kBlue, 2, 0, 0,
         1.37},
        {"ellipse without line", CQELGeometry::kKindEllipse, CQELAttribute::kFillFlat, kRed, 0, 0,
         0, 1},
    };
    for (const Setting& setting : settings)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + setting.name);
            std::vector<uint32_t> results[2];
            // The flag also picks the slot: results[0] comes from the general road and results[1]
            // from the fast one.
            for (bool fast : {false, true}) {
                // The switch applies to the whole program, not to one object, so it is turned back
                // on after both draws.
                SetDibFastPathsEnabled(fast);
                // The object is built again for each road, so nothing that the first draw leaves
                // in it can influence the second. The box has odd sides, 35 by 23.
                CQELObject* object = NewShape(c.kind, RECT{-17, -11, 18, 12}, setting.x, 30);
                if (c.fill != 0) {
                    CQELAttribute* shading = NewShading(c.fill, c.colour, kBlue);
                    shading->SetGradientPoint(0, POINT{10, -20});
                    shading->SetGradientPoint(1, POINT{0, 0});
                    object->SetAttribute(shading);
                }
                object->GetGeometry()->SetStrokeWidth(c.lineWidth);
                object->GetGeometry()->SetStrokeColor(RGB(20, 200, 90));
                object->SetRotation(c.angle);
                object->SetSkew(c.skew, 0);
                object->SetScale(c.scale, c.scale);
                object->SetExportRendering(setting.exporting ? 1 : 0);
                Canvas canvas(64, 64, kWhite, setting.topDown);
                // Gives direct access to the canvas's pixel memory, so that all four bytes of a
                // pixel can be filled, including the fourth, which drawing calls do not set
                // freely.
                DIBSECTION section{};
                ASSERT_NE(GetObject(canvas.bitmap(), sizeof section, &section), 0);
                auto* pixels = static_cast<uint32_t*>(section.dsBm.bmBits);
                ASSERT_NE(pixels, nullptr);
                // The same start value for both roads gives both canvases the same noise;
                // otherwise the results could not be compared. The multiplication wraps around,
                // which is well defined for unsigned numbers.
                uint32_t seed = 5;
                for (int k = 0; k < 64 * 64; ++k) {
                    seed = seed * 1103515245u + 12345u;
                    // The fourth byte mostly 0, as drawing leaves it.
                    pixels[k] = seed % 3 == 0 ? seed : (seed >> 8) & 0x00FFFFFF;
                }
                // Set after the noise, which is written straight to memory and is not moved by the
                // viewport.
                SetViewportOrgEx(canvas.dc(), setting.viewport.x, setting.viewport.y, nullptr);
                if (setting.clipped)
                    IntersectClipRect(canvas.dc(), 20, 0, 64, 64);
                Render(object, canvas);
                // Takes the whole canvas, so a stray write outside the shape or a changed fourth
                // byte counts as a difference too.
                results[fast] = canvas.Snapshot();
            }
            SetDibFastPathsEnabled(true);
            EXPECT_TRUE(results[1] == results[0]);
        }
}

} // namespace

// A title with a line gets its frame from the renderer, in the line colour
// around its letters, smoothed or not; the letters keep their own colour
// and nothing lands outside the frame.
TEST_F(HighRenderTest, TitleWithALineIsFramedAroundItsLetters) {
    for (int smooth : {0, 1}) {
        SCOPED_TRACE(smooth ? "smoothed" : "plain");
        auto* title = new CQELText(CQELText::kKindTitle);
        title->SetFontFace("Arial");
        title->SetFontSize(20);
        // Adds to the title's existing flags, so that the font size of 20 is taken in pixels and
        // the letters fit a box 30 high.
        title->SetFlags(title->GetFlags() | CQELText::kFlagSizeInPixels);
        title->SetText("HH");
        title->SetTextColor(kBlue);
        title->SetBoxFromRect(RECT{0, 0, 60, 30});
        title->SetStrokeWidth(2);
        title->SetStrokeColor(kRed);
        auto* object = new CQELObject;
        object->SetGeometry(title);
        object->SetAntiAliasing(DWORD(smooth));
        object->GetLayoutTransform().pox = 40;
        object->GetLayoutTransform().poy = 32;
        Canvas canvas(80, 64);
        Render(object, canvas);

        // Tells whether any pixel in the range has exactly the line colour; both ends of the range
        // are included.
        auto redIn = [&](int x0, int x1, int y0, int y1) {
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (canvas.At(x, y) == kRed)
                        return true;
            return false;
        };
        // The box runs from (10, 17) to (70, 47); the frame lies on its edges.
        EXPECT_TRUE(redIn(7, 13, 32, 32)) << "left edge";
        // Looks three pixels to either side of the edge at 70, so the test does not depend on how
        // the line of width 2 is split across it.
        EXPECT_TRUE(redIn(67, 73, 32, 32)) << "right edge";
        EXPECT_TRUE(redIn(40, 40, 14, 20)) << "top edge";
        EXPECT_TRUE(redIn(40, 40, 44, 50)) << "bottom edge";
        EXPECT_FALSE(redIn(0, 79, 0, 10)) << "nothing above the frame";
        // This range lies well inside the frame and holds the letters, so red here would mean that
        // they were outlined or filled with the line colour.
        EXPECT_FALSE(redIn(16, 64, 24, 40)) << "the letters are not in the line colour";
        // Counts pure blue alone. The strokes of the letters must be solid enough to leave such
        // pixels even when their edges are smoothed.
        int blue = 0;
        for (int y = 20; y < 45; ++y)
            for (int x = 14; x < 66; ++x)
                blue += canvas.At(x, y) == kBlue;
        EXPECT_GT(blue, 20) << "the letters";
    }
}
