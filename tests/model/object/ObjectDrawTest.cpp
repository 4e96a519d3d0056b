/*
 * Draws objects on small in-memory canvases and checks return values, pixels and shared drawing
 * state. A typical test builds an object with the fixture's helpers, gives it a fill or stroke,
 * calls Draw with the canvas's device context and probes pixels just inside and just outside an
 * edge. Draw also depends on state outside the object, such as the stop flag, the transform stack,
 * the edit mode and the smoothing switch, so tests set or reset what they rely on. Others ask
 * NeedsEffects and NeedsHighRender for their decision without painting, and the last one converts
 * titles into paths.
 */
#include "model/content/text/Text.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/media/Import.h"
#include "model/geometry/path/Path.h"
#include "model/object/ObjectDrawTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Fixture for tests that compare exact colours: smoothed edges would blend with the white
// background and make the probes fail.
class PlainDrawTest : public ObjectDrawTest {
protected:
    void SetUp() override {
        // The base setup runs first so that the smoothing switch set afterwards has the last word.
        ObjectDrawTest::SetUp();
        // The plain road: no smoothing anywhere.
        CQELMain::Thread().antiAliasing = 0;
    }
    // A red square of 20 x 20 centred at (32, 32) with a flat opaque fill.
    CQELObject* RedSquare() {
        // The box lands on 22 to 42 on both axes. Right and bottom are exclusive, so without a
        // line the fill covers pixels 22 to 41.
        CQELObject* object = NewShape(CQELGeometry::kKindRect, RECT{-10, -10, 10, 10}, 32, 32);
        object->SetAttribute(NewShading(CQELAttribute::kFillFlat, kRed));
        return object;
    }
};

// Four squares sit at x = 5, 15, 25 and 35, and the third is named as the stop object. Draw
// returns 0 for it without painting it and sets the shared stopped flag, which then refuses the
// fourth as well.
TEST_F(PlainDrawTest, StopObjectEndsThePageDrawUntilTheNextOne) {
    std::vector<CQELObject*> objects;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(NewShape(CQELGeometry::kKindRect, RECT{-2, -2, 2, 2}, 5 + 10 * i, 5));
        objects.back()->SetAttribute(NewShading(CQELAttribute::kFillFlat, kRed));
    }
    Canvas canvas(64, 16);
    CDC* dc = CDC::FromHandle(canvas.dc());
    BeginObjectDraws(objects[2]);
    std::vector<int> results;
    for (CQELObject* object : objects)
        results.push_back(object->Draw(dc, nullptr, nullptr));
    EXPECT_EQ(results, (std::vector<int>{1, 1, 0, 0}));
    EXPECT_TRUE(GetObjectDrawState().stopped);
    EXPECT_EQ(canvas.At(5, 5), kRed);
    EXPECT_EQ(canvas.At(15, 5), kRed);
    EXPECT_EQ(canvas.At(25, 5), kWhite);
    // While the flag is set, even an object drawn earlier in the same pass is refused.
    EXPECT_EQ(objects[0]->Draw(dc, nullptr, nullptr), 0);

    // Starting a new pass without a stop object clears the flag, so the fourth square can be drawn
    // at last.
    BeginObjectDraws(nullptr);
    EXPECT_EQ(objects[3]->Draw(dc, nullptr, nullptr), 1);
    EXPECT_EQ(canvas.At(35, 5), kRed);
}

// Draw accepts 13 pushes in the current level and refuses 14, and the refusal stops the whole pass
// just as a stop object does.
TEST_F(PlainDrawTest, FourteenPushesInTheCurrentLevelStopTheDraw) {
    struct Case {
        int pushes;
        int result;
        bool stopped;
    } cases[] = {{0, 1, false}, {13, 1, false}, {14, 0, true}, {15, 0, true}};
    CQELObject* object = RedSquare();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pushes);
        Canvas canvas(64, 64);
        // The case with 14 pushes leaves the pass stopped. Without a new start the 15 case would
        // return 0 for that reason and prove nothing about the limit.
        BeginObjectDraws(nullptr);
        // The count must start from an empty level, or pushes left by other code would shift the
        // limit.
        CQELMain::ResetTransform();
        for (int i = 0; i < c.pushes; ++i)
            CQELMain::PushTransform();
        // Taken after the pushes, so the later comparison shows whether Draw balanced its own
        // pushes and pops, also when it refuses to draw.
        const int depth = CQELMain::GetPushCount();
        EXPECT_EQ(object->Draw(CDC::FromHandle(canvas.dc()), nullptr, nullptr), c.result);
        EXPECT_EQ(GetObjectDrawState().stopped, c.stopped);
        // The transform stack leaves as it came.
        EXPECT_EQ(CQELMain::GetPushCount(), depth);
        CQELMain::ResetTransform();
    }
}

TEST_F(PlainDrawTest, ObjectOutsideThePageIsSkippedButCounted) {
    CQELObject* object = RedSquare();
    // The page is 20 wide. At 40 the square spans 30 to 50 and misses it; at 15 it spans 5 to 25
    // and crosses its right edge.
    CQELMain::SetDrawFrame(0, 0, 20, 64);
    object->GetLayoutTransform().pox = 40;
    Canvas canvas(64, 64);
    CDC* dc = CDC::FromHandle(canvas.dc());
    // A result of 1 means the pass goes on, not that something was painted: an object off the page
    // is passed over without a mark.
    EXPECT_EQ(object->Draw(dc, nullptr, nullptr), 1);
    EXPECT_TRUE(canvas.Marked().empty());

    // Partly inside: drawn, the clip only decides whether to draw.
    object->GetLayoutTransform().pox = 15;
    EXPECT_EQ(object->Draw(dc, nullptr, nullptr), 1);
    EXPECT_EQ(canvas.At(10, 32), kRed);
}

// Here Draw returns 0, unlike for an object off the page, which is counted with 1.
TEST_F(PlainDrawTest, HiddenOrGeometryLessObjectsAreNotDrawn) {
    CQELObject* object = RedSquare();
    Canvas canvas(64, 64);
    CDC* dc = CDC::FromHandle(canvas.dc());
    object->SetOutputFlags(CQELObject::kHiddenDesktop);
    EXPECT_EQ(object->Draw(dc, nullptr, nullptr), 0);
    // The always-drawn setting outranks the hidden flag, which is still set at this point.
    object->SetAlwaysDrawn(1);
    EXPECT_EQ(object->Draw(dc, nullptr, nullptr), 1);
    EXPECT_EQ(canvas.At(32, 32), kRed);

    // An object without a geometry is a valid state, so Draw has to check for it before asking for
    // a box or points.
    CQELObject* empty = new CQELObject();
    EXPECT_EQ(empty->Draw(dc, nullptr, nullptr), 0);
}

TEST_F(PlainDrawTest, FlatFillCoversTheSquareAndALineGrowsItByOne) {
    struct Case {
        int strokeWidth;
        // With a line the rectangle grows by one to the right and bottom, from 41 to 42 as the
        // last pixel, while left and top stay at 22.
        int lastFilled; // right and bottom pixel of the fill
    } cases[] = {{0, 41}, {1, 42}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strokeWidth);
        CQELObject* object = RedSquare();
        object->GetGeometry()->SetStrokeWidth(c.strokeWidth);
        // The stroke has the fill's colour, so the probe at the grown edge is red whichever of the
        // two painted it.
        object->GetGeometry()->SetStrokeColor(kRed);
        Canvas canvas(64, 64);
        ASSERT_EQ(object->Draw(CDC::FromHandle(canvas.dc()), nullptr, nullptr), 1);
        EXPECT_EQ(canvas.At(22, 22), kRed);
        EXPECT_EQ(canvas.At(32, 32), kRed);
        EXPECT_EQ(canvas.At(c.lastFilled, c.lastFilled), kRed);
        EXPECT_EQ(canvas.At(c.lastFilled + 1, c.lastFilled + 1), kWhite);
        EXPECT_EQ(canvas.At(21, 32), kWhite);
    }
}

// The shape has no fill, so its outline is all that could show. The guide is an editing aid and
// must vanish when aids are off.
TEST_F(PlainDrawTest, InvisibleShapeGetsADashedGuideOnlyWithEditingAids) {
    CQELObject* object = NewShape(CQELGeometry::kKindRect, RECT{-10, -10, 10, 10}, 32, 32);
    object->GetGeometry()->SetStrokeColor(RGB(0, 0, 255));
    for (int aids : {1, 0}) {
        SCOPED_TRACE(aids);
        GetObjectDrawState().editingAids = aids;
        Canvas canvas(64, 64);
        object->Draw(CDC::FromHandle(canvas.dc()), nullptr, nullptr);
        // Dashes run along the top edge: some pixels blue, some left white.
        int blue = 0;
        for (int x = 22; x < 42; ++x)
            blue += canvas.At(x, 22) == RGB(0, 0, 255);
        if (aids) {
            // The top edge has 20 pixels, 22 to 41. A count strictly between 0 and 20 proves a
            // broken line without fixing the dash pattern, which is left to GDI.
            EXPECT_GT(blue, 0);
            EXPECT_LT(blue, 20);
        } else {
            EXPECT_EQ(blue, 0);
        }
        EXPECT_EQ(canvas.At(32, 32), kWhite);
    }
}

TEST_F(PlainDrawTest, ImageGeometryWithoutPictureShowsThePlaceholderAndSurvives) {
    CQELObject* object = NewPicture(RECT{-20, -15, 20, 15}, 32, 32, 0, false);
    CQELGeometry* geometry = object->GetGeometry();
    // The second pass draws the same object again, so a first pass that dropped or replaced the
    // geometry would be noticed.
    for (int pass = 0; pass < 2; ++pass) {
        Canvas canvas(64, 64);
        EXPECT_EQ(object->Draw(CDC::FromHandle(canvas.dc()), nullptr, nullptr), 1);
        EXPECT_EQ(object->GetGeometry(), geometry);
        // The frame is one pixel inside the box, in the dark-shadow colour.
        EXPECT_EQ(canvas.At(13, 32), GetSysColor(COLOR_3DDKSHADOW));
        // The box starts at 32 - 20 = 12 and the frame is drawn one pixel further in, so column 12
        // stays white and column 13 carries the frame.
        EXPECT_EQ(canvas.At(12, 32), kWhite);
    }
    // While publishing nothing stands in for it.
    SetPageTypeWord(0x2);
    Canvas canvas(64, 64);
    // Draw still reports 1 although nothing is painted, so a missing picture doesn't end the page.
    EXPECT_EQ(object->Draw(CDC::FromHandle(canvas.dc()), nullptr, nullptr), 1);
    EXPECT_TRUE(canvas.Marked().empty());
}

TEST_F(PlainDrawTest, PlaceholdersOfImageAndMediaGeometries) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas must capture nothing and return exactly
        // CQELGeometry*, which is why both cast their result. Every case thus gets a new geometry
        // of its own.
        CQELGeometry* (*make)();
        bool framed; // image geometries get the dark frame
    } cases[] = {
        {"image without picture", [] { return static_cast<CQELGeometry*>(new CQELSprite()); },
         true},
        {"embedded medium",
         [] {
             CQELImport* media = new CQELImport();
             media->SetMediaType(CQELImport::kMediaFlash);
             media->SetPath("clips/intro.swf");
             return static_cast<CQELGeometry*>(media);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELObject* object = new CQELObject();
        CQELGeometry* geometry = c.make();
        geometry->SetBoundRect(RECT{-30, -30, 30, 30});
        geometry->SetStrokeWidth(0);
        object->SetGeometry(geometry);
        object->GetLayoutTransform().pox = 32;
        object->GetLayoutTransform().poy = 32;
        object->SetAntiAliasing(0);
        object->SetReRender(0);
        // With the aids off no dashed guide is drawn, so the marks counted below can't come from
        // one.
        GetObjectDrawState().editingAids = 0;
        Canvas canvas(64, 64);
        EXPECT_EQ(object->Draw(CDC::FromHandle(canvas.dc()), nullptr, nullptr), 1);
        EXPECT_EQ(object->GetGeometry(), geometry);
        // The box spans 2 to 62, which puts the frame's left edge at column 3.
        EXPECT_EQ(canvas.At(3, 32) == GetSysColor(COLOR_3DDKSHADOW), c.framed);
        // Caption and "Not Found" or "Placeholder" in light grey inside.
        int grey = 0;
        // Columns and rows 4 to 59 lie inside the frame at 3 and 60, so its pixels aren't counted
        // and the marks must come from the caption text. The limit of 20 is loose because glyph
        // shapes depend on the font.
        for (int y = 4; y < 60; ++y)
            for (int x = 4; x < 60; ++x)
                grey += canvas.At(x, y) != kWhite;
        EXPECT_GT(grey, 20);
    }
}

TEST_F(PlainDrawTest, PictureIsStretchedIntoTheBox) {
    CQELObject* object = NewPicture(RECT{-10, -10, 10, 10}, 32, 32, RGB(0, 160, 0), true);
    // The object carries smoothing and re-render settings of its own beside the thread's switch.
    // Both are cleared so that the stretched colour can be compared exactly.
    object->SetAntiAliasing(0);
    object->SetReRender(0);
    Canvas canvas(64, 64);
    EXPECT_EQ(object->Draw(CDC::FromHandle(canvas.dc()), nullptr, nullptr), 1);
    // The corners (22,22) and (41,41) must hold the picture's colour and columns 21 and 42 must
    // stay white, so a stretch one pixel too small or too large fails.
    EXPECT_EQ(canvas.At(22, 22), RGB(0, 160, 0));
    EXPECT_EQ(canvas.At(41, 41), RGB(0, 160, 0));
    EXPECT_EQ(canvas.At(21, 32), kWhite);
    EXPECT_EQ(canvas.At(42, 32), kWhite);
}

TEST_F(PlainDrawTest, DragOutlineErasesThePreviousOutline) {
    CQELObject* object = NewShape(CQELGeometry::kKindRect, RECT{-10, -10, 10, 10}, 32, 32);
    Canvas canvas(64, 64);
    CDC* dc = CDC::FromHandle(canvas.dc());
    // With this raster operation a black pen inverts what lies beneath it. Drawing the same
    // outline a second time restores the pixels, which is how the old outline is erased without
    // saving the background.
    dc->SetROP2(R2_NOTXORPEN);
    // In this mode Draw traces the outline and keeps its points, so the next call can erase them
    // before drawing the new ones.
    CQELMain::SetEditMode(3);
    const auto blank = canvas.Snapshot();
    EXPECT_EQ(object->Draw(dc, nullptr, nullptr), 1);
    const auto first = canvas.Snapshot();
    EXPECT_NE(first, blank);
    EXPECT_EQ(canvas.At(22, 32), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(32, 32), kWhite);

    // Moved by 5: the old outline goes, the new one comes.
    object->GetLayoutTransform().pox = 37;
    // The left edge moves from 22 to 27. Column 22 turns white again because this call first
    // repeats the stored outline over itself.
    object->Draw(dc, nullptr, nullptr);
    EXPECT_EQ(canvas.At(22, 32), kWhite);
    EXPECT_EQ(canvas.At(27, 32), RGB(0, 0, 0));
    // Five points describe a closed rectangle: four corners and the first one again.
    EXPECT_EQ(CQELMain::OutlinePoints(0).size(), 5u);

    // A change of mode forgets the outline.
    CQELMain::SetEditMode(0);
    // A stored outline that outlived the mode would be inverted onto a picture that doesn't
    // contain it and so leave a mark instead of removing one.
    EXPECT_TRUE(CQELMain::OutlinePoints(0).empty());
}

TEST_F(PlainDrawTest, DragHandlesShowWhilePointsAreMoved) {
    struct Case {
        // This is the view's mode, kept in the draw state. It is separate from the mode set
        // through SetEditMode, which stays at 3 in both cases.
        int viewMode;
        bool handles;
    } cases[] = {{kEditModeMovePoints, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewMode);
        CQELMain::SetEditMode(3);
        GetObjectDrawState().viewEditMode = c.viewMode;
        CQELObject* object = NewShape(CQELGeometry::kKindRect, RECT{-10, -10, 10, 10}, 32, 32);
        Canvas canvas(64, 64);
        CDC* dc = CDC::FromHandle(canvas.dc());
        dc->SetROP2(R2_NOTXORPEN);
        object->Draw(dc, nullptr, nullptr);
        // The two handles are 4 x 4 squares from 2 before the box corners,
        // inverted; the outline's own pixels there are inverted twice.
        EXPECT_EQ(canvas.At(20, 20) == RGB(0, 0, 0), c.handles);
        // The box corners are (22,22) and (42,42), so the handles cover 20 to 23 and 40 to 43. The
        // probes take their outermost pixels, which the outline doesn't touch.
        EXPECT_EQ(canvas.At(43, 43) == RGB(0, 0, 0), c.handles);
        // The middle of the top edge is black in both cases, so the outline itself doesn't depend
        // on the handles.
        EXPECT_EQ(canvas.At(32, 22), RGB(0, 0, 0));
    }
}

TEST_F(PlainDrawTest, DragOutlineOfAPathShowsCurveControls) {
    // A path geometry's draw points as the path class gives them.
    class CurvePath : public CQELGeometry {
    public:
        CurvePath() { SetKind(kKindPath); }
        int GetDrawPointCount() const override { return 4; }
        // Fills both arrays in step and returns the number written. The caller must supply room
        // for GetDrawPointCount() entries in each.
        int GetDrawPoints(POINT* points, int* flags) const override {
            // The curve runs from (10,40) to (50,40), pulled upwards by controls at (10,10) and
            // (50,10). The first control is straight above the start, so its control line is
            // vertical and easy to probe.
            const POINT curve[] = {{10, 40}, {10, 10}, {50, 10}, {50, 40}};
            const int kinds[] = {0, 16, 16, 16};
            for (int i = 0; i < 4; ++i) {
                points[i] = curve[i];
                flags[i] = kinds[i];
            }
            return 4;
        }
        // No handles, so their squares can't add marks to the pixels counted below.
        int GetHandleCount() const override { return 0; }
    };
    struct Case {
        int viewMode;
        bool controls;
    } cases[] = {
        {kEditModeMovePoints, true},
        // Drawing curves shows the last four points' controls: all of them here.
        {kEditModeDrawCurves, true},
        {1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewMode);
        CQELMain::SetEditMode(3);
        GetObjectDrawState().viewEditMode = c.viewMode;
        CQELObject* object = new CQELObject();
        CurvePath* path = new CurvePath();
        path->SetOpen(TRUE);
        object->SetGeometry(path);
        Canvas canvas(64, 64);
        CDC* dc = CDC::FromHandle(canvas.dc());
        dc->SetROP2(R2_NOTXORPEN);
        object->Draw(dc, nullptr, nullptr);
        // The control line from the start to the first control point runs
        // down x = 10 and is dotted; the curve leaves it well below y = 24.
        int marked = 0;
        // The curve has already moved half a pixel to the right at about y = 34.5, so in these 12
        // rows column 10 belongs to the control line alone.
        for (int y = 12; y < 24; ++y)
            marked += canvas.At(10, y) != RGB(255, 255, 255);
        if (c.controls) {
            // More than 2 but fewer than 12 marks show a line that is there and has gaps.
            EXPECT_GT(marked, 2);
            EXPECT_LT(marked, 12);
        } else {
            EXPECT_EQ(marked, 0);
        }
    }
}

// The 40 units are added before the fraction is cut: 20.2 + 40 = 60.2 gives 60, and -60.5 + 40 =
// -20.5 gives -20. Rounding down would give -21, and -11 for x.
TEST_F(ObjectDrawTest, JointPointTruncatesTowardZero) {
    struct Case {
        double x;
        double y;
        POINT expected;
    } cases[] = {{10.7, 20.2, {10, 60}}, {-10.7, -60.5, {-10, -20}}};
    for (const Case& c : cases) {
        CQELObject* object = NewShape(CQELGeometry::kKindRect, RECT{-10, -10, 10, 10}, c.x, c.y);
        POINT point = {};
        // The result comes back twice, in the argument and as the return value, and both are
        // checked.
        const POINT returned = object->GetJointPointInt(point);
        // The joint lies 40 units below the position by default.
        EXPECT_EQ(point, c.expected);
        EXPECT_EQ(returned, c.expected);
    }
}

TEST_F(ObjectDrawTest, ContainsPointIsTheBoxTestWithoutTolerance) {
    CQELObject* object = NewShape(CQELGeometry::kKindRect, RECT{-10, -10, 10, 10}, 32, 32);
    // (22,22) is the box corner and (43,32) lies just past the right edge at 42. For these the
    // test asks that both methods agree, without fixing the answer itself.
    for (POINT point : {POINT{32, 32}, POINT{22, 22}, POINT{10, 10}, POINT{43, 32}})
        EXPECT_EQ(object->ContainsPoint(point) != 0, object->IsPointInBox(point, 0));
    EXPECT_TRUE(object->ContainsPoint(POINT{32, 32}));
    EXPECT_FALSE(object->ContainsPoint(POINT{10, 10}));
}

// The top byte of the colour holds transparency: 0x01 there is enough to need effects, while 0x00
// is opaque. The transparency map flag also asks for them, the fill rule flag doesn't, and every
// fill kind listed other than flat does.
TEST_F(ObjectDrawTest, NeedsEffectsUnlessAnOpaqueFlatFill) {
    struct Case {
        int32_t kind;
        DWORD colour0;
        DWORD flags;
        bool needs;
    } cases[] = {
        {CQELAttribute::kFillFlat, 0x00123456, 0, false},
        {CQELAttribute::kFillFlat, 0x01123456, 0, true},
        {CQELAttribute::kFillFlat, 0x00123456, CQELAttribute::kFlagTransparencyMapped, true},
        {CQELAttribute::kFillFlat, 0x00123456, CQELAttribute::kFlagNonZeroFill, false},
        {CQELAttribute::kFillLinear, 0x00123456, 0, true},
        {CQELAttribute::kFillNone, 0x00123456, 0, true},
    };
    for (const Case& c : cases) {
        CQELAttribute* shading = NewShading(c.kind, c.colour0);
        shading->SetFlags(c.flags);
        EXPECT_EQ(shading->NeedsEffects() != FALSE, c.needs) << c.kind << " " << c.flags;
    }
}

TEST_F(ObjectDrawTest, NeedsHighRenderDecisionForShapesAndGroups) {
    // Opaque and translucent differ below in the colour's top byte, 0x00 against 0x40, both on a
    // flat fill.
    enum Shading { kNoShading, kOpaque, kTranslucent };
    struct Case {
        int32_t kind;
        // The thread's smoothing switch. The object's own smoothing or re-render setting counts
        // once this is on, and then a stroke or fill must be there to smooth.
        int switchOn;
        DWORD antiAliasing;
        DWORD reRender;
        int strokeWidth;
        Shading shading;
        bool rotated;
        bool expected;
    } cases[] = {
        // Smoothing asks for the renderer when something shows.
        {CQELGeometry::kKindEllipse, 1, 1, 0, 1, kNoShading, false, true},
        {CQELGeometry::kKindEllipse, 1, 1, 0, 0, kNoShading, false, false},
        {CQELGeometry::kKindPath, 1, 0, 1, 0, kOpaque, false, true},
        {CQELGeometry::kKindPolygon, 1, 0, 0, 3, kOpaque, false, false},
        {CQELGeometry::kKindPolygon, 0, 1, 1, 3, kOpaque, false, false},
        // Effects always do.
        {CQELGeometry::kKindPolygon, 0, 0, 0, 0, kTranslucent, false, true},
        {CQELGeometry::kKindNavigation, 0, 0, 0, 0, kTranslucent, false, true},
        // A rectangle also under rotation.
        {CQELGeometry::kKindRect, 0, 0, 0, 0, kNoShading, true, true},
        {CQELGeometry::kKindRect, 0, 0, 0, 0, kNoShading, false, false},
        // Groups: the switch and re-rendering.
        {CQELGeometry::kKindGroup, 1, 0, 1, 0, kNoShading, false, true},
        {CQELGeometry::kKindGroup, 1, 1, 0, 0, kOpaque, false, false},
        {CQELGeometry::kKindGroup, 0, 1, 1, 0, kOpaque, false, false},
        // Never.
        {CQELGeometry::kKindTable, 1, 1, 1, 2, kTranslucent, true, false},
        {CQELGeometry::kKindMedia, 1, 1, 1, 2, kTranslucent, true, false},
        {CQELGeometry::kKindPlain, 1, 1, 1, 2, kTranslucent, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " switch " << c.switchOn << " aa "
                                        << c.antiAliasing << " re " << c.reRender);
        CQELObject* object = NewShape(c.kind, RECT{-10, -10, 10, 10}, 0, 0);
        object->GetGeometry()->SetStrokeWidth(c.strokeWidth);
        if (c.shading != kNoShading)
            object->SetAttribute(NewShading(CQELAttribute::kFillFlat,
                                            c.shading == kOpaque ? 0x00FF0000 : 0x40FF0000));
        object->SetAntiAliasing(c.antiAliasing);
        object->SetReRender(c.reRender);
        // The switch belongs to the thread rather than the object, so each case writes it before
        // asking.
        CQELMain::Thread().antiAliasing = c.switchOn;
        // The decision for a rectangle reads the current transform, so a rotation left on it would
        // turn an expected false into true.
        CQELMain::ResetTransform();
        if (c.rotated)
            CQELMain::Rotate(0.3);
        EXPECT_EQ(object->NeedsHighRender(), c.expected);
        CQELMain::ResetTransform();
    }
}

// A linear fill needs effects and would ask for the renderer on a shape, but the missing geometry
// decides first.
TEST_F(ObjectDrawTest, NeedsHighRenderIsNeverTrueWithoutAGeometry) {
    CQELObject* object = new CQELObject();
    object->SetAttribute(NewShading(CQELAttribute::kFillLinear, 0));
    EXPECT_FALSE(object->NeedsHighRender());
}

} // namespace

// A title turned into a path: the path takes the text's place in the
// object, holds its letters' outline and gets a box of its own; a title
// shrunk on both axes keeps its scale, any other is drawn into the path at
// its scale and set back to 1 by 1. The text geometry stays, and what is no
// text is left alone.
TEST_F(ObjectDrawTest, TitleConvertedToAPathTakesItsOutlineAndScale) {
    struct Case {
        const char* what;
        double scaleX;
        double scaleY;
        double keptX;
        double keptY;
        // Multiplied by 20 pixels below. The title widened by 2 must give a path wider than 40,
        // which shows that the scale went into the points before it was set back to 1.
        int widthFactor; // the path's width over the unscaled title's, at least
    };
    const Case kCases[] = {
        {"shrunk on both axes", 0.5, 0.5, 0.5, 0.5, 1},
        {"widened and lowered", 2, 0.5, 1, 1, 2},
        {"as it is", 1, 1, 1, 1, 1},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.what);
        auto* title = new CQELText(CQELText::kKindTitle);
        title->SetFontFace("Arial");
        title->SetFontSize(24);
        // The flag is added to the title's present ones, so its other settings stay as the
        // constructor left them.
        title->SetFlags(title->GetFlags() | CQELText::kFlagSizeInPixels);
        title->SetText("Go");
        title->SetBoxFromRect(RECT{0, 0, 60, 30});
        auto* object = new CQELObject;
        object->SetGeometry(title);
        object->SetScale(test.scaleX, test.scaleY);
        // Another object still shows the text.
        (new CQELObject)->SetGeometry(title);

        ASSERT_EQ(object->ConvertTextToPath(), 1);
        // The conversion swaps the object's geometry, so it has to be fetched again; the title
        // pointer still means the old text.
        auto* path = dynamic_cast<CQELPath*>(object->GetGeometry());
        ASSERT_NE(path, nullptr);
        // More than 8 points rules out a mere box around the text and asks for real letter
        // outlines.
        EXPECT_GT(path->GetPointCount(), 8);
        const RECT box = path->GetBoundRect();
        EXPECT_GT(box.bottom - box.top, 5);
        EXPECT_GT(box.right - box.left, 20 * test.widthFactor);
        double x = 0;
        double y = 0;
        object->GetScale(x, y);
        // Exact comparison of doubles works here because 0.5 and 1 have exact binary forms.
        EXPECT_EQ(x, test.keptX);
        EXPECT_EQ(y, test.keptY);
        // Looking the title up by its registry index shows that it's still registered and wasn't
        // deleted with the swap.
        EXPECT_EQ(CQELGeometry::GetAt(title->GetRegistryIndex()), title) << "the text stays";
    }

    CQELObject* code = new CQELObject;
    // This is a CQELText too, so the class alone doesn't make a geometry convertible; its kind has
    // to be looked at.
    auto* block = new CQELText(CQELText::kKindGenericCode);
    block->SetText("<b>x</b>");
    code->SetGeometry(block);
    CQELObject* square = NewShape(CQELGeometry::kKindRect, RECT{-5, -5, 5, 5}, 10, 10);
    CQELGeometry* shape = square->GetGeometry();
    // Counted after all geometries of this part exist, so a path created and then abandoned by a
    // refused conversion would raise the number.
    const int geometries = CQELGeometry::GetCount();
    EXPECT_EQ(code->ConvertTextToPath(), 0);
    EXPECT_EQ(square->ConvertTextToPath(), 0);
    EXPECT_EQ((new CQELObject)->ConvertTextToPath(), 0);
    EXPECT_EQ(code->GetGeometry(), block);
    EXPECT_EQ(square->GetGeometry(), shape);
    EXPECT_EQ(CQELGeometry::GetCount(), geometries) << "no path is left behind";
}
