// The edit modes over the program's document: shapes made by the mouse
// through the document's shape command, polygons and curves drawn by
// clicks and freehand, the end-path commands, the vertex modes, the rubber
// band's selection and its outline in the view's raster.
#include "app/view/DocumentEditCommands.h"
#include "app/view/EditModes.h"
#include "app/view/RubberBand.h"
#include "app/view/ViewTestSupport.h"
#include "document/EditCommands.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/path/Path.h"
#include "model/object/QELObject.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace view_test {
namespace {

// The document's view: its mode changes reach the mode machine.
class ModesView : public RecordingView {
public:
    void SetEditMode(int mode) override {
        RecordingView::SetEditMode(mode);
        if (modes)
            modes->SetEditMode(mode);
    }
    void BeginDrawing(int type) override { SetEditMode(type); }
    CEditModes* modes = nullptr;
};

class BandHost : public CEditModeHost {};

class DocumentEditTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        Start(1000, 800);
        m_core.SetScale(1.0);
        m_core.ScrollToPosition(POINT{0, 0});
        m_document.SetView(&m_view);
        m_view.modes = &m_modes;
        m_modes.SetEditMode(kModeObjectEdit);
    }
    void TearDown() override {
        m_view.modes = nullptr;
        m_document.SetView(nullptr);
        ViewTest::TearDown();
    }
    ViewMouse At(int x, int y, bool left = false) {
        ViewMouse mouse;
        mouse.client = m_core.LogicalToDevice(POINT{x, y});
        mouse.left = left;
        return mouse;
    }
    void ExpireClick() {
        for (int tick = 0; tick < 3; ++tick)
            m_modes.OnTimer(kClickTimerId);
    }
    // A click whose double-click test has run out before the next.
    void Click(int x, int y, bool ctrl = false) {
        ViewMouse mouse = At(x, y);
        mouse.ctrl = ctrl;
        m_modes.OnLeftDown(mouse);
        m_modes.OnLeftUp(mouse);
        for (int tick = 0; tick < 3; ++tick)
            m_modes.OnTimer(kClickTimerId);
    }
    CQELObject* Shape(int type) {
        CQELObject* object = m_document.CreateShapeObject(type);
        EXPECT_EQ(m_modes.GetEditMode(), type);
        return object;
    }
    std::vector<POINT> Vertices(CQELObject* object) {
        std::vector<POINT> points;
        const int count = object->GetGeometry()->GetHandleCount();
        for (int i = 0; i < count; ++i)
            points.push_back(object->GetHandlePoint(i));
        return points;
    }
    bool OnPage(CQELObject* object) {
        for (int position = 1; position < m_page->GetUsedCount(); ++position) {
            int at = position;
            if (m_page->GetObjectAt(at) == object)
                return true;
        }
        return false;
    }

    CQELDoc m_document;
    ModesView m_view;
    CDocumentEditCommands m_commands{m_core, [this] { return &m_document; }, nullptr};
    BandHost m_modeHost;
    CEditModes m_modes{m_core, m_commands, m_modeHost};
};

#define EXPECT_POINT_NEAR(point, px, py)                                                           \
    do {                                                                                           \
        EXPECT_NEAR((point).x, (px), 1);                                                           \
        EXPECT_NEAR((point).y, (py), 1);                                                           \
    } while (0)

TEST_F(DocumentEditTest, DraggedRectangleAndEllipseTakeTheDraggedCorners) {
    for (int type : {kModeNewRectangle, kModeNewEllipse}) {
        ExpireClick();
        CQELObject* shape = Shape(type);
        m_modes.OnMouseMove(At(90, 90));
        m_modes.OnLeftDown(At(100, 120));
        EXPECT_EQ(m_modes.GetEditMode(), kModeDragNewShape) << type;
        EXPECT_FALSE(shape->IsUnderConstruction());
        m_modes.OnMouseMove(At(250, 180, true));
        m_modes.OnLeftUp(At(300, 220));
        EXPECT_EQ(m_modes.GetEditMode(), kModeObjectEdit) << type;
        const RECT bounds = shape->GetBoundRect();
        EXPECT_NEAR(bounds.left, 100, 1) << type;
        EXPECT_NEAR(bounds.top, 120, 1) << type;
        EXPECT_NEAR(bounds.right, 300, 1) << type;
        EXPECT_NEAR(bounds.bottom, 220, 1) << type;
        // A finished shape stays when the next tool is chosen.
        m_document.OnEditCommand(kCmdRectangle);
        EXPECT_TRUE(OnPage(shape)) << type;
        m_document.EndDrawing();
    }
}

TEST_F(DocumentEditTest, ClickedShapeTakesTheAskedSizeOrGoesOnCancel) {
    struct Case {
        bool ok;
        int width, height;
    } cases[] = {{true, 100, 100}, {true, 40, 70}, {false, 100, 100}};
    for (const Case& c : cases) {
        int askedWidth = 0;
        int askedHeight = 0;
        m_commands.askSize = [&](int& width, int& height) {
            askedWidth = width;
            askedHeight = height;
            width = c.width;
            height = c.height;
            return c.ok;
        };
        CQELObject* shape = Shape(kModeNewRectangle);
        const int before = m_page->GetUsedCount();
        m_document.SetModifiedFlag(FALSE);
        Click(400, 300);
        EXPECT_EQ(askedWidth, 100);
        EXPECT_EQ(askedHeight, 100);
        EXPECT_EQ(m_modes.GetEditMode(), kModeObjectEdit);
        EXPECT_TRUE(m_document.IsModified());
        if (c.ok) {
            const RECT bounds = shape->GetBoundRect();
            EXPECT_NEAR(bounds.left, 400, 1) << c.width;
            EXPECT_NEAR(bounds.top, 300, 1) << c.width;
            EXPECT_NEAR(bounds.right - bounds.left, c.width, 1);
            EXPECT_NEAR(bounds.bottom - bounds.top, c.height, 1);
        } else {
            EXPECT_EQ(CQELDoc::CurrentObject(), nullptr);
            EXPECT_LT(m_page->GetUsedCount(), before);
        }
    }
}

TEST_F(DocumentEditTest, PolygonClicksEndByDoubleClickFirstVertexOrCtrl) {
    enum class End { DoubleClick, FirstVertex, Ctrl };
    struct Case {
        End end;
        bool open;
    } cases[] = {{End::DoubleClick, true}, {End::FirstVertex, false}, {End::Ctrl, true}};
    for (const Case& c : cases) {
        CQELObject* polygon = Shape(kModeNewPolygon);
        Click(100, 100);
        m_modes.OnMouseMove(At(200, 100));
        Click(200, 100);
        m_modes.OnMouseMove(At(180, 190));
        Click(200, 200);
        m_modes.OnMouseMove(At(150, 260));
        // While drawing the last vertex follows the mouse.
        EXPECT_POINT_NEAR(Vertices(polygon).back(), 150, 260);
        switch (c.end) {
        case End::DoubleClick:
            m_modes.OnLeftDoubleClick(At(150, 260));
            break;
        case End::FirstVertex:
            Click(102, 98);
            break;
        case End::Ctrl:
            m_modes.OnMouseMove(At(200, 200));
            Click(200, 200, true);
            break;
        }
        EXPECT_EQ(m_modes.GetEditMode(), kModeObjectEdit) << int(c.end);
        const std::vector<POINT> vertices = Vertices(polygon);
        ASSERT_EQ(vertices.size(), c.end == End::Ctrl ? 4u : 3u) << int(c.end);
        EXPECT_POINT_NEAR(vertices[0], 100, 100);
        EXPECT_POINT_NEAR(vertices[1], 200, 100);
        EXPECT_POINT_NEAR(vertices[2], 200, 200);
        EXPECT_EQ(polygon->GetGeometry()->IsOpen() != FALSE, c.open) << int(c.end);
        EXPECT_FALSE(polygon->IsUnderConstruction());
        EXPECT_TRUE(OnPage(polygon));
    }
}

TEST_F(DocumentEditTest, FreehandLineAddsAPointOnlyPastTheSpacing) {
    m_core.SetFreehandResolution(25);
    CQELObject* polygon = Shape(kModeNewPolygon);
    m_modes.OnLeftDown(At(100, 100));
    const size_t start = Vertices(polygon).size();
    struct Step {
        int x, y;
        size_t added;
    } steps[] = {
        {110, 110, 0}, // |dx| + |dy| = 20
        {112, 113, 0}, // 25: not past the spacing
        {113, 113, 1}, // 26
        {120, 120, 1}, // 14 from the new anchor
        {139, 120, 2}, // 26
    };
    for (const Step& step : steps) {
        m_modes.OnMouseMove(At(step.x, step.y, true));
        EXPECT_EQ(Vertices(polygon).size(), start + step.added) << step.x << "," << step.y;
        EXPECT_POINT_NEAR(Vertices(polygon).back(), step.x, step.y);
    }
    m_modes.OnLeftUp(At(139, 120));
}

TEST_F(DocumentEditTest, FreehandSplineKeepsVerticesInThrees) {
    m_core.SetFreehandResolution(25);
    CQELObject* curve = Shape(kModeNewCurve);
    m_modes.OnLeftDown(At(100, 100));
    int adding = 0;
    size_t last = Vertices(curve).size();
    for (int step = 1; step <= 12; ++step) {
        m_modes.OnMouseMove(At(100 + step * 20, 100 + (step % 2) * 15, true));
        const size_t count = Vertices(curve).size();
        if (count != last) {
            ++adding;
            EXPECT_EQ(count % 3, 0u) << step;
        }
        last = count;
    }
    EXPECT_GE(adding, 4);
    m_modes.OnLeftUp(At(340, 100));
}

TEST_F(DocumentEditTest, EndPathCommandsSetTheOpenFlagAndFill) {
    struct Case {
        int command;
        int open; // -1: as drawn
    } cases[] = {{kCmdEndDrawingOpen, 1}, {kCmdEndDrawingClosed, 0}, {kCmdEndDrawing, -1}};
    for (const Case& c : cases) {
        CQELObject* polygon = Shape(kModeNewPolygon);
        Click(100, 100);
        Click(200, 120);
        Click(160, 220);
        m_modes.OnMouseMove(At(130, 250));
        EXPECT_EQ(m_modes.OnContextRequest(m_core.LogicalToDevice(POINT{130, 250})),
                  ContextAction::PathPopup);
        EXPECT_TRUE(m_modes.IsPathCommandEnabled(c.command));
        const BOOL drawnOpen = polygon->GetGeometry()->IsOpen();
        EXPECT_TRUE(m_modes.OnPathCommand(c.command));
        EXPECT_EQ(m_modes.GetEditMode(), kModeObjectEdit);
        EXPECT_EQ(Vertices(polygon).size(), 3u) << c.command;
        const BOOL open = polygon->GetGeometry()->IsOpen();
        EXPECT_EQ(open, c.open < 0 ? drawnOpen : BOOL(c.open)) << c.command;
        EXPECT_FALSE(m_modes.IsPathCommandEnabled(c.command));
        EXPECT_FALSE(m_modes.OnPathCommand(c.command));
    }
}

TEST_F(DocumentEditTest, ClosingLineCommandsOfACurveAndItsChecks) {
    Shape(kModeNewCurve);
    Click(100, 100);
    Click(200, 100);
    m_modes.OnMouseMove(At(220, 200));
    EXPECT_EQ(m_modes.OnContextRequest(m_core.LogicalToDevice(POINT{220, 200})),
              ContextAction::CurvePopup);
    struct Case {
        int command;
        bool open;
    } cases[] = {{kCmdCloseLine, false}, {kCmdNoCloseLine, true}, {kCmdCloseLine, false}};
    for (const Case& c : cases) {
        EXPECT_TRUE(m_modes.OnPathCommand(c.command));
        EXPECT_EQ(CQELDoc::CurrentObject()->GetGeometry()->IsOpen() != FALSE, c.open);
        EXPECT_EQ(m_modes.IsPathCommandChecked(kCmdNoCloseLine), c.open);
        EXPECT_EQ(m_modes.IsPathCommandChecked(kCmdCloseLine), !c.open);
        EXPECT_EQ(m_modes.GetEditMode(), kModeNewCurve);
    }
    // The sub-mode commands set the path's segment mode.
    EXPECT_TRUE(m_modes.OnPathCommand(kCmdPathLines));
    EXPECT_EQ(m_commands.GetPathMode(), kPathModeLines);
    EXPECT_TRUE(m_modes.OnPathCommand(kCmdPathSpline));
    EXPECT_EQ(m_commands.GetPathMode(), kPathModeSpline);
}

TEST_F(DocumentEditTest, VertexModesMoveAVertexTheOriginAndTheAttachPoint) {
    CQELObject* polygon = Shape(kModeNewPolygon);
    Click(100, 100);
    Click(300, 100);
    Click(300, 300);
    m_modes.OnLeftDoubleClick(At(300, 300));
    ASSERT_EQ(Vertices(polygon).size(), 3u);
    m_modes.SetEditMode(kModeVertices);
    EXPECT_EQ(m_modes.GetStatusText(), "Edit Geometry");

    // A vertex: mode 11 while the button is held.
    m_modes.OnLeftDown(At(300, 100));
    EXPECT_EQ(m_modes.GetEditMode(), kModeMovePoint);
    EXPECT_TRUE(m_modes.IsCaptured());
    m_modes.OnMouseMove(At(320, 80, true));
    m_modes.OnLeftUp(At(320, 80));
    EXPECT_EQ(m_modes.GetEditMode(), kModeVertices);
    EXPECT_POINT_NEAR(Vertices(polygon)[1], 320, 80);

    // Arrow keys, Insert and D on the current vertex.
    CString status;
    EXPECT_TRUE(m_modes.OnVertexKey(EditKey::Right, 4, false, &status));
    EXPECT_POINT_NEAR(Vertices(polygon)[1], 324, 80);
    EXPECT_EQ(status, "Point position x: 324  y: 80");
    EXPECT_TRUE(m_modes.OnVertexKey(EditKey::Insert, 1, false, &status));
    EXPECT_EQ(Vertices(polygon).size(), 4u);
    EXPECT_TRUE(m_modes.OnVertexKey(EditKey::D, 1, false, &status));
    EXPECT_EQ(Vertices(polygon).size(), 3u);

    // The origin: mode 12, the outline stays where it is.
    const POINT origin = m_commands.GetOriginPoint();
    const std::vector<POINT> outline = Vertices(polygon);
    m_modes.OnLeftDown(At(origin.x, origin.y));
    EXPECT_EQ(m_modes.GetEditMode(), kModeMoveOrigin);
    EXPECT_EQ(m_modes.GetStatusText(), "Move Origin");
    m_modes.OnMouseMove(At(origin.x - 30, origin.y + 20, true));
    m_modes.OnLeftUp(At(origin.x - 30, origin.y + 20));
    EXPECT_EQ(m_modes.GetEditMode(), kModeVerticesAfterOrigin);
    EXPECT_POINT_NEAR(m_commands.GetOriginPoint(), origin.x - 30, origin.y + 20);
    for (size_t i = 0; i < outline.size(); ++i)
        EXPECT_POINT_NEAR(Vertices(polygon)[i], outline[i].x, outline[i].y);
    EXPECT_TRUE(m_modes.OnVertexKey(EditKey::Up, 2, false, &status));
    EXPECT_POINT_NEAR(m_commands.GetOriginPoint(), origin.x - 30, origin.y + 18);

    // A locked object keeps its vertices.
    polygon->SetLock(1);
    m_modes.SetEditMode(kModeVertices);
    m_modes.OnLeftDown(At(100, 100));
    EXPECT_NE(m_modes.GetEditMode(), kModeMovePoint);
    m_modes.OnLeftUp(At(100, 100));
}

TEST_F(DocumentEditTest, RubberBandSelectsTheTwoObjectsFullyInside) {
    CQELObject* first = AddBox(RECT{100, 100, 200, 200}, RGB(255, 0, 0));
    CQELObject* second = AddBox(RECT{250, 120, 350, 220}, RGB(0, 255, 0));
    AddBox(RECT{380, 100, 600, 200}, RGB(0, 0, 255));
    m_modes.OnLeftDown(At(90, 90));
    m_modes.OnMouseMove(At(200, 200, true));
    m_modes.OnLeftUp(At(400, 260));
    CQELObject* group = CQELDoc::CurrentObject();
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->GetGeometry(), nullptr);
    EXPECT_EQ(group->GetGeometry()->GetMemberCount(), 2);
    EXPECT_EQ(m_modes.GetObjectText().Left(17), "Temporary Group: ");
    EXPECT_EQ(first->GetEnclosingGroup(), group->GetGeometry());
    EXPECT_EQ(second->GetEnclosingGroup(), group->GetGeometry());
}

TEST_F(DocumentEditTest, RubberBandIsDrawnIntoTheRasterAndGoesWithoutATrace) {
    AddBox(RECT{100, 100, 300, 200}, RGB(0, 0, 255));
    PaintAll();
    const std::vector<uint32_t> fresh = Pixels();
    CRubberBandTracker tracker(m_core);
    tracker.Begin(POINT{50, 60});
    tracker.Move(POINT{400, 250}, false);
    PaintAll();
    // The band's dots invert what lies under them; inside it stays.
    int inverted = 0;
    for (int x = 50; x <= 400; ++x)
        if (Pixel(x, 60) == (~fresh[size_t(60) * 1000 + size_t(x)] & 0xFFFFFF))
            ++inverted;
    EXPECT_GT(inverted, 100);
    EXPECT_EQ(Pixel(200, 150), fresh[size_t(150) * 1000 + 200]);
    const RECT band = tracker.End();
    EXPECT_EQ(band.left, 50);
    EXPECT_EQ(band.top, 60);
    EXPECT_EQ(band.right, 400);
    EXPECT_EQ(band.bottom, 250);
    PaintAll();
    EXPECT_EQ(Pixels(), fresh);
    // With Shift and snapping off the band is a square of its larger side.
    tracker.Begin(POINT{10, 10});
    tracker.Move(POINT{110, 50}, true);
    EXPECT_EQ(tracker.Band().right - tracker.Band().left,
              tracker.Band().bottom - tracker.Band().top);
    tracker.Cancel();
    EXPECT_FALSE(m_core.HasRubberBand());
}

TEST_F(DocumentEditTest, PageKeysMoveTheTargetWindowWithinThePage) {
    Start(600, 400);
    const SIZE step = m_core.GetPageScrollStep();
    ASSERT_EQ(step.cy, 390);
    struct Case {
        bool down;
        LONG top;
    } cases[] = {{true, 390}, {false, 0}, {false, 0}, {true, 390}, {true, 780}, {true, 780}};
    for (const Case& c : cases) {
        m_core.ScrollTargetByPage(c.down);
        EXPECT_EQ(m_core.GetTargetWindowRect().top, c.top) << c.down;
    }
}

} // namespace
} // namespace view_test
