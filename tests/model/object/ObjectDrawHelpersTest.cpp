/*
 * Pins the integer rules of the drawing helpers by comparing exact results. The outline tests hand
 * a flagged point list to Record, which lets DrawPathOutline draw into a GDI path and turns that
 * path back into steps that compare by value. The recipe tests call plain functions for fonts,
 * boxes and names and need no canvas. The last test draws order badges, steered by the shared
 * flags in GetObjectDrawState(), and reads a pixel back.
 */
#include "model/object/ObjectDrawRecipes.h"
#include "model/object/ObjectDrawTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One recorded path step: 'M' move, 'L' line, 'B' Bézier point.
struct Step {
    char kind;
    int x;
    int y;
    // Lets gtest compare whole step lists by value, so a missing, extra or reordered step fails a
    // case.
    bool operator==(const Step&) const = default;
};

// gtest knows no text form for Step, so failures print this instead, for example "M(0,0) L(4,0) ".
std::string Describe(const std::vector<Step>& steps) {
    std::string text;
    for (const Step& step : steps)
        text += std::string(1, step.kind) + "(" + std::to_string(step.x) + "," +
                std::to_string(step.y) + ") ";
    return text;
}

class PathOutlineTest : public ObjectDrawTest {
protected:
    // Draws the point list inside a path bracket and reads the path back.
    std::vector<Step> Record(const std::vector<POINT>& points, const std::vector<int>& flags,
                             bool open) {
        // The points travel as arguments, while the open state has no parameter and must be set on
        // the geometry before the call.
        CQELObject* object = NewShape(CQELGeometry::kKindPath, RECT{-5, -5, 5, 5}, 0, 0);
        object->GetGeometry()->SetOpen(open);
        Canvas canvas(8, 8);
        CDC* dc = CDC::FromHandle(canvas.dc());
        // Inside the bracket GDI records the calls and paints nothing, so points such as (50,50)
        // may lie outside the 8 x 8 canvas.
        dc->BeginPath();
        object->DrawPathOutline(dc, int(points.size()), points.data(), flags.data());
        dc->EndPath();
        // A size of 0 asks GDI for the point count alone. Failure gives -1, which the checks below
        // turn into an empty step list.
        const int count = dc->GetPath(nullptr, nullptr, 0);
        std::vector<POINT> got(size_t(count > 0 ? count : 0));
        std::vector<BYTE> types(got.size());
        if (count > 0)
            dc->GetPath(got.data(), types.data(), count);
        std::vector<Step> steps;
        for (size_t i = 0; i < got.size(); ++i) {
            // GDI may or the close bit into a line or curve type, which would break the
            // comparisons below. With the bit masked off, a closing line shows up here when it was
            // drawn as a step of its own.
            const BYTE type = BYTE(types[i] & ~PT_CLOSEFIGURE);
            const char kind = type == PT_MOVETO ? 'M' : type == PT_LINETO ? 'L' : 'B';
            steps.push_back(Step{kind, got[i].x, got[i].y});
        }
        return steps;
    }
};

TEST_F(PathOutlineTest, FlagsBecomeMovesLinesAndCurves) {
    struct Case {
        const char* name;
        std::vector<POINT> points;
        // One flag per point. In the flag 6 row the first 6 has nothing before it and moves, the
        // second follows a line and draws one to (3,3), flag 2 leaves no step, and the last 6
        // therefore moves to (2,2).
        std::vector<int> flags;
        // A closed figure gets a line back to its start, both at the end of the list and where
        // flag 7 begins a new figure: there (3,3) goes back to (0,0) before the move to (6,6).
        bool open;
        std::vector<Step> expected;
    } cases[] = {
        {"closed square closes back to its start",
         {{0, 0}, {4, 0}, {4, 4}, {0, 4}},
         {0, 1, 1, 1},
         false,
         {{'M', 0, 0}, {'L', 4, 0}, {'L', 4, 4}, {'L', 0, 4}, {'L', 0, 0}}},
        {"open square draws no closing line",
         {{0, 0}, {4, 0}, {4, 4}, {0, 4}},
         {0, 1, 1, 1},
         true,
         {{'M', 0, 0}, {'L', 4, 0}, {'L', 4, 4}, {'L', 0, 4}}},
        {"a line back to the point before the last is skipped, and no closing line follows",
         {{1, 1}, {5, 1}, {1, 1}},
         {0, 1, 1},
         false,
         {{'M', 1, 1}, {'L', 5, 1}}},
        {"a new figure closes the one before",
         {{0, 0}, {3, 0}, {3, 3}, {6, 6}, {7, 6}},
         {0, 1, 1, 7, 1},
         false,
         {{'M', 0, 0},
          {'L', 3, 0},
          {'L', 3, 3},
          {'L', 0, 0},
          {'M', 6, 6},
          {'L', 7, 6},
          {'L', 6, 6}}},
        {"a rectangle point pair is a closed loop",
         {{1, 2}, {5, 6}},
         {5, 0},
         false,
         {{'M', 1, 2}, {'L', 5, 2}, {'L', 5, 6}, {'L', 1, 6}, {'L', 1, 2}}},
        {"a rectangle flag on the last point draws nothing",
         {{0, 0}, {4, 0}, {4, 4}},
         {0, 1, 5},
         true,
         {{'M', 0, 0}, {'L', 4, 0}}},
        {"a curve with one point after it draws nothing and skips two",
         {{0, 0}, {4, 0}, {4, 4}, {0, 4}},
         {0, 1, 16, 16},
         true,
         {{'M', 0, 0}, {'L', 4, 0}}},
        {"flag 6 lines after a move or line, moves after anything else",
         {{0, 0}, {2, 0}, {3, 3}, {1, 1}, {2, 2}, {4, 4}},
         {6, 1, 6, 2, 6, 1},
         true,
         {{'M', 0, 0}, {'L', 2, 0}, {'L', 3, 3}, {'M', 2, 2}, {'L', 4, 4}}},
        {"unknown flags consume one point each",
         {{0, 0}, {9, 9}, {5, 0}},
         {0, 12, 1},
         true,
         {{'M', 0, 0}, {'L', 5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Step> steps = Record(c.points, c.flags, c.open);
        EXPECT_EQ(steps, c.expected) << Describe(steps);
    }
}

// Three points flagged 16 make one curve: two controls and the end. Its start is the current
// position (0,0), which GDI doesn't repeat in the path, so three 'B' steps follow the move.
TEST_F(PathOutlineTest, CurveFlagDrawsOneBezierFromTheCurrentPosition) {
    std::vector<Step> steps =
        Record({{0, 0}, {1, 3}, {3, 3}, {4, 0}}, {0, 16, 16, 16}, /*open=*/true);
    std::vector<Step> expected = {{'M', 0, 0}, {'B', 1, 3}, {'B', 3, 3}, {'B', 4, 0}};
    EXPECT_EQ(steps, expected) << Describe(steps);
}

TEST_F(PathOutlineTest, EllipseFlagIsAClosedLoopOfFortyFiveSegments) {
    std::vector<Step> steps = Record({{0, 0}, {41, 21}, {50, 50}}, {3, 0, 1}, /*open=*/true);
    // One move, 45 loop lines and the line to (50,50) make 47. The check must abort the test,
    // since the steps up to index 46 are read below.
    ASSERT_EQ(steps.size(), 47u) << Describe(steps);
    // rx = trunc(20.5) = 20, ry = trunc(10.5) = 10; 0 degrees lies at the bottom.
    EXPECT_EQ(steps[0], (Step{'M', 20, 20}));
    // Segments of 8 degrees reach 45 * 8 = 360, so the last one ends on the start point and the
    // loop is closed although the geometry is open.
    EXPECT_EQ(steps[45], (Step{'L', 20, 20}));
    // 8 degrees: 20 + trunc(20 sin 8°) = 22, 10 + trunc(10 cos 8°) = 19.
    EXPECT_EQ(steps[1], (Step{'L', 22, 19}));
    // 90 degrees: the right end.
    EXPECT_EQ(PathEllipsePoint(POINT{0, 0}, POINT{41, 21}, 90), (POINT{40, 10}));
    // The flag 0 after the pair starts the next figure; its line follows.
    EXPECT_EQ(steps[46], (Step{'L', 50, 50}));
}

// The heights are 20 and 12 times the scale, rounded to nearest and held at 1 or more. At 0.66 the
// small one is 7.92 and gives 8, where truncation would give 7; at 0.01 both round to 0 and are
// lifted to 1.
TEST(ObjectDrawRecipes, PlaceholderFontHeightsFollowTheViewScale) {
    struct Case {
        double scale;
        int big;
        int small;
    } cases[] = {{1.0, 20, 12}, {2.0, 40, 24}, {0.5, 10, 6}, {0.01, 1, 1}, {0.66, 13, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        int big = 0;
        int small = 0;
        PlaceholderFontHeights(c.scale, big, small);
        EXPECT_EQ(big, c.big);
        EXPECT_EQ(small, c.small);
    }
}

// Each side moves in by one, then right and bottom are kept at least one beyond left and top.
// {10,20,12,21} would shrink to {11,21,11,20}, so right becomes 12 and bottom 22.
TEST(ObjectDrawRecipes, PlaceholderFrameShrinksByOneButKeepsTwoPixels) {
    struct Case {
        RECT box;
        RECT frame;
    } cases[] = {
        {{10, 20, 110, 70}, {11, 21, 109, 69}},
        {{10, 20, 12, 21}, {11, 21, 12, 22}},
        {{5, 5, 5, 5}, {6, 6, 7, 7}},
    };
    for (const Case& c : cases) {
        RECT frame = PlaceholderFrame(c.box);
        EXPECT_EQ(frame, c.frame);
    }
}

// The badge reaches 15 to each side of left + width / 2 and top + height / 2. For width -41 the
// centre is 51 - 20 = 31, giving 16 to 46; rounding down would give 30 and shift the badge by one.
TEST(ObjectDrawRecipes, OrderBadgeIsCentredByTruncatedHalves) {
    struct Case {
        RECT box;
        RECT badge;
    } cases[] = {
        {{0, 0, 100, 60}, {35, 15, 65, 45}},
        // Odd width 41: half 20.
        {{10, 10, 51, 50}, {15, 15, 45, 45}},
        // Negative extents: -41 / 2 truncates to -20.
        {{51, 50, 10, 9}, {16, 15, 46, 45}},
    };
    for (const Case& c : cases) {
        RECT badge = OrderBadgeRect(c.box);
        EXPECT_EQ(badge, c.badge);
    }
}

// Takes the larger left and top and the smaller right and bottom, and leaves a miss inverted, as
// in {110,10,100,30}, where the Windows IntersectRect would zero it. IsEmptyBox must therefore
// accept both inverted boxes and those of zero height.
TEST(ObjectDrawRecipes, ClipToPageIntersects) {
    struct Case {
        RECT box;
        RECT page;
        RECT clipped;
        bool empty;
    } cases[] = {
        {{10, 10, 30, 30}, {0, 0, 100, 100}, {10, 10, 30, 30}, false},
        {{-10, 90, 30, 130}, {0, 0, 100, 100}, {0, 90, 30, 100}, false},
        {{110, 10, 130, 30}, {0, 0, 100, 100}, {110, 10, 100, 30}, true},
        {{10, 100, 30, 120}, {0, 0, 100, 100}, {10, 100, 30, 100}, true},
    };
    for (const Case& c : cases) {
        RECT clipped = ClipToPage(c.box, c.page);
        EXPECT_EQ(clipped, c.clipped);
        EXPECT_EQ(IsEmptyBox(clipped), c.empty);
    }
}

TEST(ObjectDrawRecipes, SquareRectangleGrowsByOneOnlyWithALine) {
    const POINT corners[] = {{2, 3}, {12, 3}, {12, 9}, {2, 9}};
    EXPECT_EQ(SquareRectFromDrawPoints(corners, false), (RECT{2, 3, 12, 9}));
    EXPECT_EQ(SquareRectFromDrawPoints(corners, true), (RECT{2, 3, 13, 10}));
}

TEST(ObjectDrawRecipes, MediaTypeNamesInDialogOrder) {
    struct Case {
        unsigned type;
        const char* name;
    } cases[] = {
        {0, "Publish File"}, {2, "HTML (IFrame)"}, {10, "Sound/Music"}, {11, "Other File Type"}};
    for (const Case& c : cases)
        EXPECT_STREQ(MediaTypeName(c.type), c.name);
    // 12 is the first value past the table. A negative type cast to unsigned becomes huge and
    // meets the same upper bound, so callers must expect null for both.
    EXPECT_EQ(MediaTypeName(12), nullptr);
    EXPECT_EQ(MediaTypeName(unsigned(-1)), nullptr);
}

TEST_F(ObjectDrawTest, GroupMemberShowsItsMemberNumberNotItsPageNumber) {
    struct Case {
        DWORD flags;
        int member;
        int page;
        bool memberDrawn;
        bool pageDrawn;
    } cases[] = {
        {kShowMemberOrder | kShowPageOrder, 3, 7, true, false},
        {kShowMemberOrder | kShowPageOrder, 0, 7, false, true},
        {kShowPageOrder, 3, 7, false, true},
        {kShowMemberOrder, 0, 7, false, false},
        {0, 3, 7, false, false},
    };
    CQELObject* object = NewShape(CQELGeometry::kKindRect, RECT{-10, -10, 10, 10}, 32, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Canvas canvas(64, 64);
        CDC* dc = CDC::FromHandle(canvas.dc());
        // The flags are shared state rather than the object's own, so each case sets them anew
        // before drawing.
        GetObjectDrawState().orderNumberFlags = c.flags;
        object->SetMemberOrderLabel(c.member);
        object->SetPageOrderLabel(c.page);
        const RECT box = {22, 22, 42, 42};
        const bool member = object->DrawMemberOrderBadge(dc, box);
        // The page badge is asked for once the member badge has declined, which a member number of
        // 0 or a cleared flag makes it do.
        const bool page = !member && object->DrawPageOrderBadge(dc, box);
        EXPECT_EQ(member, c.memberDrawn);
        EXPECT_EQ(page, c.pageDrawn);
        // The badge square is filled with the caption colour.
        const bool drawn = member || page;
        // The box centre is (32,32), so the badge spans 17 to 47. The probe lies inside the badge
        // but outside the box of 22 to 42.
        EXPECT_EQ(canvas.At(20, 19) == GetSysColor(COLOR_ACTIVECAPTION), drawn);
    }
}

} // namespace
