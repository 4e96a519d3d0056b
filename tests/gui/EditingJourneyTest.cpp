// Users' journeys that edit a page: objects drawn, moved, selected with a
// rubber band and aligned, each reached only through the program's menus,
// bars, keys and the mouse. What the view shows afterwards is held against a
// fresh draw of the project the program saved, and the file against what
// the user did.
#include "gui/JourneyFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace gui {
namespace {

// How far the view may stray from the renderer's page: the renderer and the
// view smooth edges alike, so only a handful of pixels may differ, far fewer
// than a selection handle or a rectangle's outline covers.
constexpr int kMatchLevels = 24;
constexpr long kMatchStrayPixels = 12;

// An object as `qeltool dump` lists it.
struct DumpedObject {
    std::string name;
    int geometry = -1;
    int group = -1;
    double x = 0;
    double y = 0;
};

std::vector<DumpedObject> DumpedObjects(const std::string& dump) {
    static const std::regex object(
        "\\{\"name\":\"([^\"]*)\",\"geometry\":(-?\\d+),[^{}]*?\"group\":(-?\\d+),[^{}]*?"
        "\"x\":(-?[0-9.eE+-]+),\"y\":(-?[0-9.eE+-]+),\"scaleX\"");
    std::vector<DumpedObject> found;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), object);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        found.push_back({match[1], std::stoi(match[2]), std::stoi(match[3]), std::stod(match[4]),
                         std::stod(match[5])});
    }
    return found;
}

// The kinds of the geometries the dump lists, in their order.
std::vector<int> DumpedGeometryKinds(const std::string& dump) {
    static const std::regex geometry("\\{\"name\":\"[^\"]*\",\"kind\":(-?\\d+),\"left\"");
    std::vector<int> kinds;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), geometry);
         it != std::sregex_iterator(); ++it)
        kinds.push_back(std::stoi((*it)[1]));
    return kinds;
}

// The objects that stand on a page by a rectangle geometry, with the
// rectangle's bounds about the object's place: where they are on the page.
struct PlacedBox {
    std::string name;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

std::vector<PlacedBox> DumpedBoxes(const std::string& dump) {
    const std::vector<DumpedRectangle> rectangles = DumpedRectangles(dump);
    const std::vector<int> kinds = DumpedGeometryKinds(dump);
    std::vector<PlacedBox> boxes;
    for (const DumpedObject& object : DumpedObjects(dump)) {
        if (object.geometry < 0 || object.geometry >= int(kinds.size()) ||
            kinds[object.geometry] != kRectangleKind)
            continue;
        // The rectangles are listed in the geometries' order.
        int rectangle = 0;
        for (int i = 0; i < object.geometry; ++i)
            rectangle += kinds[i] == kRectangleKind;
        const DumpedRectangle& box = rectangles[rectangle];
        boxes.push_back({object.name, object.x + box.left, object.y + box.top,
                         double(box.right - box.left), double(box.bottom - box.top)});
    }
    return boxes;
}

// The page of the two-box projects and their boxes, in page pixels.
constexpr RECT kPage{0, 0, 520, 400};
constexpr RECT kUpperBox{60, 60, 160, 140};
// Clear of the view's guides at 400 and 300, which a box would hide.
constexpr RECT kLowerBox{240, 200, 380, 280};
constexpr COLORREF kUpperColour = RGB(40, 120, 200);
constexpr COLORREF kLowerColour = RGB(200, 80, 40);

bool Near(const wxImage& picture, int x, int y, unsigned char red, unsigned char green,
          unsigned char blue, int levels) {
    return std::abs(int(picture.GetRed(x, y)) - red) <= levels &&
           std::abs(int(picture.GetGreen(x, y)) - green) <= levels &&
           std::abs(int(picture.GetBlue(x, y)) - blue) <= levels;
}

// The top left corner of the pixels of `colour` in `picture`; (-1, -1) when
// none has it.
wxPoint CornerOf(const wxImage& picture, COLORREF colour) {
    wxPoint corner(-1, -1);
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            if (!Near(picture, x, y, GetRValue(colour), GetGValue(colour), GetBValue(colour), 8))
                continue;
            if (corner.x < 0 || x < corner.x)
                corner.x = x;
            if (corner.y < 0)
                corner.y = y;
        }
    }
    return corner;
}

// What the view showed of the page before the journey changed it, and the
// page as it was then: where the two differed the view draws its own marks
// (the page's edge, the guides), which no render holds.
struct ViewMarks {
    wxImage shown;
    wxImage page;
    bool At(const wxPoint& inView, const wxPoint& onPage) const {
        if (!shown.IsOk() || inView.x < 0 || inView.y < 0 || inView.x >= shown.GetWidth() ||
            inView.y >= shown.GetHeight())
            return false;
        if (!page.IsOk())
            return false;
        // Beyond the page drawn then lay its background.
        const wxPoint at =
            onPage.x < page.GetWidth() && onPage.y < page.GetHeight() ? onPage : wxPoint(0, 0);
        return !Near(shown, inView.x, inView.y, page.GetRed(at.x, at.y), page.GetGreen(at.x, at.y),
                     page.GetBlue(at.x, at.y), kMatchLevels);
    }
};

// `page` against the view's picture with the page's corner at `corner`,
// the view's own marks left out.
PictureComparison CompareWithMarks(const wxImage& page, const wxRect& part, const wxImage& shown,
                                   const wxPoint& corner, const ViewMarks& marks) {
    PictureComparison comparison;
    for (int y = part.y; y <= part.GetBottom(); ++y) {
        for (int x = part.x; x <= part.GetRight(); ++x) {
            const wxPoint at = corner + wxPoint(x, y);
            if (at.x < 0 || at.y < 0 || at.x >= shown.GetWidth() || at.y >= shown.GetHeight())
                continue;
            if (marks.At(at, wxPoint(x, y)))
                continue;
            ++comparison.compared;
            if (!Near(shown, at.x, at.y, page.GetRed(x, y), page.GetGreen(x, y), page.GetBlue(x, y),
                      kMatchLevels) &&
                comparison.strayed++ == 0)
                comparison.firstStray = wxPoint(x, y);
        }
    }
    return comparison;
}

class EditingJourneyTest : public ProgramJourneyTest {
protected:
    // The program started with a project of the page `kPage` and the two
    // boxes: the view, what it shows and where the page's corner shows in
    // it, found by the upper box.
    struct TwoBoxes {
        std::string project;
        wxRect view;
        ViewMarks marks;
        wxPoint corner;
    };
    TwoBoxes StartWithTwoBoxes(const char* name) {
        TwoBoxes start;
        start.project = SaveOnePageProject(name, kPage, [](CQELScene* page) {
            AddBoxObject(page, kUpperBox, kUpperColour);
            AddBoxObject(page, kLowerBox, kLowerColour);
        });
        EXPECT_TRUE(m_journey->Start(start.project)) << m_journey->Failure();
        EXPECT_TRUE(m_journey->Settle()) << m_journey->Failure();
        start.view = m_journey->ViewRect();
        EXPECT_FALSE(start.view.IsEmpty()) << "the editing view was not found";
        if (start.view.IsEmpty())
            return start;
        EXPECT_TRUE(m_journey->WaitForStill(start.view));
        start.marks.shown = m_journey->Capture(start.view);
        start.marks.page = Render(start.project, "opened");
        const wxPoint upper = CornerOf(start.marks.shown, kUpperColour);
        EXPECT_GE(upper.x, 0) << "the upper box does not show";
        start.corner = upper - wxPoint(kUpperBox.left, kUpperBox.top);
        return start;
    }
    // A point of the page on the screen.
    static wxPoint OnScreen(const TwoBoxes& start, int x, int y) {
        return start.view.GetTopLeft() + start.corner + wxPoint(x, y);
    }
    // A rubber band from the empty page around both boxes, in the select
    // tool an opened project starts in.
    void RubberBandBothBoxes(const TwoBoxes& start) {
        m_journey->Drag(OnScreen(start, kUpperBox.left - 30, kUpperBox.top - 30),
                        OnScreen(start, kLowerBox.right + 30, kLowerBox.bottom + 30), 16);
    }

    // Saves by Ctrl+S to the path the project already has: no dialog comes,
    // and the file is written anew.
    void SaveInPlace(const std::string& project) {
        const auto before = std::filesystem::last_write_time(project);
        m_journey->Press("ctrl+s");
        ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kJourneyWaitMilliseconds);
        while (std::filesystem::last_write_time(project) == before &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_NE(std::filesystem::last_write_time(project), before)
            << "Ctrl+S did not write " << project;
    }

    // A click on the page where nothing stands takes the selection away;
    // answers once the view has painted what it had to.
    void Deselect(const wxRect& view, const wxPoint& emptyPoint) {
        m_journey->Click(emptyPoint);
        ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
        ASSERT_TRUE(m_journey->WaitForStill(view));
    }

    wxImage Render(const std::string& project, const std::string& label) {
        std::string pageName = m_journey->ShownPageName();
        if (pageName.empty())
            pageName = "1";
        const wxImage page =
            QelToolRender(project, pageName, m_journey->WorkPath(label + "-rendered.png"));
        EXPECT_TRUE(page.IsOk()) << "qeltool could not render the page " << pageName;
        return page;
    }

    // The view shows the page the program saved as `qeltool render` draws
    // it afresh: nothing more (no handles, no old outline), nothing less.
    // `corner` is about where the page's corner shows in the view; with
    // `part` (page pixels) only that part of the page is held against it.
    void ExpectViewShowsSavedPage(const wxRect& view, const std::string& project,
                                  const std::string& label, const wxPoint& corner,
                                  const ViewMarks& marks, wxRect part = wxRect()) {
        ASSERT_TRUE(m_journey->WaitForStill(view));
        const wxImage page = Render(project, label);
        ASSERT_TRUE(page.IsOk());
        if (part.IsEmpty())
            part = wxRect(page.GetSize());
        const wxImage shown = m_journey->Capture(view);
        // The corner found may be a pixel or two off where a line smooths.
        PictureComparison best;
        best.strayed = -1;
        wxPoint offset;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const PictureComparison comparison =
                    CompareWithMarks(page, part, shown, corner + wxPoint(dx, dy), marks);
                if (best.strayed < 0 || comparison.strayed < best.strayed) {
                    best = comparison;
                    offset = corner + wxPoint(dx, dy);
                }
            }
        }
        const wxRect inSight =
            wxRect(part.GetTopLeft() + offset, part.GetSize()).Intersect(wxRect(view.GetSize()));
        EXPECT_GT(best.compared, long(inSight.width) * inSight.height / 2);
        EXPECT_LE(best.strayed, kMatchStrayPixels)
            << best.strayed << " of " << best.compared
            << " pixels differ from the rendered page, the first at " << best.firstStray.x << ","
            << best.firstStray.y << " of the page shown at " << offset.x << "," << offset.y
            << " in the view";
        if (HasFailure()) {
            ProgramJourney::KeepPicture(page, label + "-rendered");
            ProgramJourney::KeepPicture(shown, label + "-shown");
        }
    }
};

// The view's marks on a new project's empty page, whose background is the
// rendered page's corner.
ViewMarks EmptyPageMarks(const wxImage& shown, const wxImage& rendered) {
    ViewMarks marks{shown, wxImage(rendered.GetSize())};
    marks.page.SetRGB(wxRect(rendered.GetSize()), rendered.GetRed(0, 0), rendered.GetGreen(0, 0),
                      rendered.GetBlue(0, 0));
    return marks;
}

TEST_F(EditingJourneyTest, ADrawnRectangleHasTheDefaultStrokeAndShowsAsRendered) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const wxRect view = m_journey->ViewRect();
    ASSERT_FALSE(view.IsEmpty()) << "the editing view was not found";
    ASSERT_TRUE(m_journey->WaitForStill(view));
    const wxImage empty = m_journey->Capture(view);
    const wxSize size(120, 80);
    const wxPoint from = DrawRectangle(view, size);
    Deselect(view, from + wxPoint(size.x / 2, size.y + 60));
    const std::string project = m_journey->WorkPath("drawn.qel");
    SaveAs(project);
    const std::string dump = QelToolDump(project);
    const std::vector<DumpedRectangle> rectangles = DumpedRectangles(dump);
    ASSERT_EQ(rectangles.size(), 1u) << dump;
    // The shape's default line: the rectangle shows without a fill.
    EXPECT_EQ(rectangles[0].strokeWidth, 1);
    const std::vector<PlacedBox> boxes = DumpedBoxes(dump);
    ASSERT_EQ(boxes.size(), 1u) << dump;
    const wxPoint corner =
        from - view.GetTopLeft() - wxPoint(int(boxes[0].left), int(boxes[0].top));
    ExpectViewShowsSavedPage(view, project, "drawn", corner,
                             EmptyPageMarks(empty, Render(project, "drawn")));
    EXPECT_EQ(m_journey->Close(), 0);
}

TEST_F(EditingJourneyTest, ARectangleDraggedByItsOutlineMovesAndLeavesNothingBehind) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const wxRect view = m_journey->ViewRect();
    ASSERT_FALSE(view.IsEmpty()) << "the editing view was not found";
    ASSERT_TRUE(m_journey->WaitForStill(view));
    const wxImage empty = m_journey->Capture(view);
    const wxSize size(120, 80);
    const wxPoint from = DrawRectangle(view, size);
    const std::string project = m_journey->WorkPath("moved.qel");
    SaveAs(project);
    const std::vector<PlacedBox> drawn = DumpedBoxes(QelToolDump(project));
    ASSERT_EQ(drawn.size(), 1u);

    // An unfilled rectangle is taken by its outline: a quarter along its
    // top edge, clear of the handles at the corners and the middle.
    const wxPoint grip = from + wxPoint(size.x / 4, 0);
    const wxPoint shift(60, 40);
    m_journey->Drag(grip, grip + shift);
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    // Below the old and the new place both.
    Deselect(view, from + wxPoint(size.x / 2, size.y + shift.y + 60));
    SaveInPlace(project);
    const std::vector<PlacedBox> moved = DumpedBoxes(QelToolDump(project));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NEAR(moved[0].left - drawn[0].left, shift.x, 1);
    EXPECT_NEAR(moved[0].top - drawn[0].top, shift.y, 1);
    EXPECT_EQ(moved[0].width, drawn[0].width);
    EXPECT_EQ(moved[0].height, drawn[0].height);
    const wxPoint corner =
        from - view.GetTopLeft() - wxPoint(int(drawn[0].left), int(drawn[0].top));
    ExpectViewShowsSavedPage(view, project, "moved", corner,
                             EmptyPageMarks(empty, Render(project, "moved")));
    EXPECT_EQ(m_journey->Close(), 0);
}

TEST_F(EditingJourneyTest, ARubberBandSelectionIsNotSavedAsAGroup) {
    const TwoBoxes start = StartWithTwoBoxes("two-boxes.qel");
    ASSERT_FALSE(HasFailure());
    RubberBandBothBoxes(start);
    // The selection shows its handles.
    ASSERT_TRUE(m_journey->WaitForChange(start.view, start.marks.shown))
        << "the rubber band selected nothing";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    SaveInPlace(start.project);
    EXPECT_EQ(m_journey->Close(), 0);

    const std::string dump = QelToolDump(start.project);
    ASSERT_FALSE(dump.empty()) << "qeltool could not read " << start.project;
    // The released selection's group object is kept for undo, as every
    // object taken away is, and so is written too, without members and on
    // no page; no group holds the boxes and the page lists them alone.
    static const std::regex members("\"memberCount\":(\\d+)");
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), members);
         it != std::sregex_iterator(); ++it)
        EXPECT_EQ((*it)[1], "0") << "the selection was saved as a group: " << dump;
    for (const DumpedObject& object : DumpedObjects(dump))
        EXPECT_EQ(object.group, -1) << object.name << " was saved inside a group";
    static const std::regex pageObjects("\"refreshTarget\":-?\\d+,\"objects\":\\[([^\\]]*)\\]");
    std::vector<std::string> listed;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), pageObjects);
         it != std::sregex_iterator(); ++it)
        if (!(*it)[1].str().empty())
            listed.push_back((*it)[1]);
    ASSERT_EQ(listed.size(), 1u) << "one page holds objects: " << dump;
    EXPECT_EQ(std::count(listed[0].begin(), listed[0].end(), ',') + 1, 2)
        << "the page lists the two boxes alone: " << listed[0];
    const std::vector<PlacedBox> boxes = DumpedBoxes(dump);
    ASSERT_EQ(boxes.size(), 2u) << dump;
    for (const auto& [box, placed] :
         {std::pair{kUpperBox, boxes[0]}, std::pair{kLowerBox, boxes[1]}}) {
        EXPECT_NEAR(placed.left, box.left, 1);
        EXPECT_NEAR(placed.top, box.top, 1);
        EXPECT_NEAR(placed.width, box.right - box.left, 1);
        EXPECT_NEAR(placed.height, box.bottom - box.top, 1);
    }
}

TEST_F(EditingJourneyTest, AlignLeftFromTheMenuRepaintsTheView) {
    const TwoBoxes start = StartWithTwoBoxes("align.qel");
    ASSERT_FALSE(HasFailure());
    RubberBandBothBoxes(start);
    ASSERT_TRUE(m_journey->WaitForChange(start.view, start.marks.shown))
        << "the rubber band selected nothing";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForStill(start.view));
    const wxImage selected = m_journey->Capture(start.view);

    // Object > Align > Left.
    ASSERT_TRUE(m_journey->Menu('o', {"a", "l"})) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForChange(start.view, selected))
        << "Align Left did not repaint the view";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    SaveInPlace(start.project);
    const std::vector<PlacedBox> boxes = DumpedBoxes(QelToolDump(start.project));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NEAR(boxes[0].left, kUpperBox.left, 1);
    EXPECT_NEAR(boxes[1].left, kUpperBox.left, 1);
    // Their heights stay where they were.
    EXPECT_NEAR(boxes[0].top, kUpperBox.top, 1);
    EXPECT_NEAR(boxes[1].top, kLowerBox.top, 1);

    // Still selected, the boxes carry their handles; where the lower box
    // stood before, right of them and their handles, the page shows as
    // drawn afresh.
    const int alignedRight =
        std::max(kUpperBox.right, kUpperBox.left + (kLowerBox.right - kLowerBox.left));
    ExpectViewShowsSavedPage(
        start.view, start.project, "aligned-selected", start.corner, start.marks,
        wxRect(wxPoint(alignedRight + 12, 0), wxPoint(kPage.right - 1, kPage.bottom - 1)));
    // Right of both boxes, on the page.
    Deselect(start.view, OnScreen(start, kLowerBox.right + 60, kUpperBox.top));
    ExpectViewShowsSavedPage(start.view, start.project, "aligned", start.corner, start.marks);
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace
} // namespace gui
