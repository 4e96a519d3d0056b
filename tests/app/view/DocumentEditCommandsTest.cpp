// The edit modes over the program's document: shapes made by the mouse
// through the document's shape command, polygons and curves drawn by
// clicks and freehand, the end-path commands, the vertex modes, the rubber
// band's selection and its outline in the view's raster.
#include "app/view/DocumentEditCommands.h"
#include "app/view/EditModes.h"
#include "app/view/RubberBand.h"
#include "app/view/ViewTestSupport.h"
#include "document/EditCommands.h"
#include "model/content/table/Table.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/media/Import.h"
#include "model/geometry/path/Path.h"
#include "model/object/QELObject.h"
#include "support/ProjectPages.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

namespace view_test {
namespace {

// The document's view: its mode changes reach the mode machine.
class ModesView : public RecordingView {
public:
    // The base class records the mode first, then it goes on to the mode machine. Outside the span
    // between SetUp and TearDown modes is null and the change is only recorded.
    void SetEditMode(int mode) override {
        RecordingView::SetEditMode(mode);
        if (modes)
            modes->SetEditMode(mode);
    }
    // Starting to draw takes the same path as a mode change, so a shape command of the document
    // puts the mode machine into the shape's own mode. Shape() below relies on this.
    void BeginDrawing(int type) override { SetEditMode(type); }
    // Not owned. The fixture's m_modes is declared after the view and so destroyed before it,
    // which is why TearDown clears this pointer.
    CEditModes* modes = nullptr;
};

// A host without a vertex editor: it reports the editor as closed and refuses to open one. Only
// the two path palette calls leave a trace for the tests to read.
class BandHost : public CEditModeHost {
public:
    bool IsVertexEditorOpen() const override { return false; }
    VertexEditorOpening OpenVertexEditor() override { return VertexEditorOpening::kWindowFailed; }
    void CloseVertexEditor() override {}
    void ShowPathMode(int pathMode) override { shownPathMode = pathMode; }
    void ClosePathPalette() override { paletteClosed = true; }
    int shownPathMode = -2;
    // Stays true once set, so a test has to clear it just before the step it wants to observe.
    bool paletteClosed = false;
};

class DocumentEditTest : public ViewTest {
protected:
    // Scale 1 and a scroll position of zero let the tests compare logical mouse points with object
    // coordinates to within a unit. The view gets its mode machine before any test creates a
    // shape, because that is how the shape's mode arrives.
    void SetUp() override {
        ViewTest::SetUp();
        // The width matters beyond the window size: the raster test finds a pixel at y * 1000 + x.
        Start(1000, 800);
        m_core.SetScale(1.0);
        m_core.ScrollToPosition(POINT{0, 0});
        m_document.SetView(&m_view);
        m_view.modes = &m_modes;
        m_modes.SetEditMode(kModeObjectEdit);
    }
    // The link to the mode machine is cut first, so a mode change raised while the document lets
    // go of its view or the base class shuts down no longer reaches m_modes.
    void TearDown() override {
        m_view.modes = nullptr;
        m_document.SetView(nullptr);
        ViewTest::TearDown();
    }
    // Takes logical coordinates and converts them to the client coordinates the mode machine
    // expects. left tells whether the button is held during a move; the presses and releases in
    // these tests leave it false.
    ViewMouse At(int x, int y, bool left = false) {
        ViewMouse mouse;
        mouse.client = m_core.LogicalToDevice(POINT{x, y});
        mouse.left = left;
        return mouse;
    }
    // Lets three ticks of the click timer pass, so that the next press is taken as a new click and
    // not as the second half of a double click.
    void ExpireClick() {
        for (int tick = 0; tick < 3; ++tick)
            m_modes.OnTimer(kClickTimerId);
    }
    // A click whose double-click test has run out before the next.
    void Click(int x, int y, bool ctrl = false) {
        // The same mouse state serves for press and release, so Ctrl is held through both and
        // there is no travel that could turn the click into a drag.
        ViewMouse mouse = At(x, y);
        mouse.ctrl = ctrl;
        m_modes.OnLeftDown(mouse);
        m_modes.OnLeftUp(mouse);
        for (int tick = 0; tick < 3; ++tick)
            m_modes.OnTimer(kClickTimerId);
    }
    // Creates the shape through the document and checks that its mode came back through the view
    // to the mode machine. The check does not stop the test, so the object is returned either way.
    CQELObject* Shape(int type) {
        CQELObject* object = m_document.CreateShapeObject(type);
        EXPECT_EQ(m_modes.GetEditMode(), type);
        return object;
    }
    // Reads the points through the object, so they can be compared directly with the mouse
    // positions used. The result is a copy: a test has to call this again after each step that may
    // change the path.
    std::vector<POINT> Vertices(CQELObject* object) {
        std::vector<POINT> points;
        const int count = object->GetGeometry()->GetHandleCount();
        for (int i = 0; i < count; ++i)
            points.push_back(object->GetHandlePoint(i));
        return points;
    }
    // Searches by address only and never reads through the pointer passed in. Position 0 is
    // skipped, and the used count is one past the last position looked at.
    bool OnPage(CQELObject* object) {
        for (int position = 1; position < m_page->GetUsedCount(); ++position) {
            // GetObjectAt gets a copy, so the loop counter stays as it is whatever the call does
            // with its argument.
            int at = position;
            if (m_page->GetObjectAt(at) == object)
                return true;
        }
        return false;
    }

    CQELDoc m_document;
    ModesView m_view;
    // The document is looked up through the lambda each time it is needed. This member has to stay
    // ahead of m_modes, which takes a reference to it and to m_modeHost.
    CDocumentEditCommands m_commands{m_core, [this] { return &m_document; }, nullptr};
    BandHost m_modeHost;
    CEditModes m_modes{m_core, m_commands, m_modeHost};
};

// Allows one unit of rounding on each axis. The do/while makes it one statement, as the loop
// without braces in the origin test needs. The point argument is evaluated twice, so it must not
// have side effects; a call such as Vertices(polygon) merely runs twice.
#define EXPECT_POINT_NEAR(point, px, py)                                                           \
    do {                                                                                           \
        EXPECT_NEAR((point).x, (px), 1);                                                           \
        EXPECT_NEAR((point).y, (py), 1);                                                           \
    } while (0)

TEST_F(DocumentEditTest, DraggedRectangleAndEllipseTakeTheDraggedCorners) {
    for (int type : {kModeNewRectangle, kModeNewEllipse}) {
        // The second round presses at the very spot used by the first, so the first round's click
        // must have run out before it.
        ExpireClick();
        CQELObject* shape = Shape(type);
        m_modes.OnMouseMove(At(90, 90));
        // The press alone fixes the first corner, ends the construction state and moves on to the
        // drag mode. The earlier move without a button has no say in the corner.
        m_modes.OnLeftDown(At(100, 120));
        EXPECT_EQ(m_modes.GetEditMode(), kModeDragNewShape) << type;
        EXPECT_FALSE(shape->IsUnderConstruction());
        m_modes.OnMouseMove(At(250, 180, true));
        // The release point decides the opposite corner, not the last move: the bounds must end at
        // (300, 220) although the mouse was last seen at (250, 180).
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
        // Ends the rectangle tool chosen just above, so the next round does not start in the
        // middle of a drawing.
        m_document.EndDrawing();
    }
}

// A press and release without travel does not give a shape its size, so the command layer asks for
// one through askSize and the click point becomes the top left corner. With 40 x 70 the bounds run
// from (400, 300) to (440, 370). A refusal takes the new object off the page again.
TEST_F(DocumentEditTest, ClickedShapeTakesTheAskedSizeOrGoesOnCancel) {
    struct Case {
        bool ok;
        int width, height;
    } cases[] = {{true, 100, 100}, {true, 40, 70}, {false, 100, 100}};
    for (const Case& c : cases) {
        int askedWidth = 0;
        int askedHeight = 0;
        // Both arguments come in holding the proposed size and go out holding the answer. The
        // proposal is noted before it is overwritten; the return value says whether the answer
        // counts, so the 100 x 100 of the last case must have no effect.
        m_commands.askSize = [&](int& width, int& height) {
            askedWidth = width;
            askedHeight = height;
            width = c.width;
            height = c.height;
            return c.ok;
        };
        CQELObject* shape = Shape(kModeNewRectangle);
        // Counted after the shape was created, so the new object is included and a cancel has to
        // bring the number below this.
        const int before = m_page->GetUsedCount();
        // Cleared after the creation, so the flag checked below can only come from the click. It
        // is expected on a cancel too, since the page has changed there as well.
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
            // On this path the shape has left the page, so the test looks at the selection and the
            // count and does not touch the pointer.
            EXPECT_EQ(CQELDoc::CurrentObject(), nullptr);
            EXPECT_LT(m_page->GetUsedCount(), before);
        }
    }
}

// Each round places three vertices and leaves a fourth one hanging on the mouse; the three ways of
// ending differ in what becomes of it. A double click and a click on the first vertex drop it,
// leaving three, while a Ctrl click keeps it, leaving four. Only the click on the first vertex
// closes the outline.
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
        // The move stops short of the click on purpose: the vertex must land at the click's (200,
        // 200) and not at the last move's (180, 190).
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
            // Two units off the first vertex on each axis, so this also shows that hitting it does
            // not take an exact click.
            Click(102, 98);
            break;
        case End::Ctrl:
            // Brings the hanging vertex onto the third one before the Ctrl click, so the path ends
            // with four vertices although two of them were set at the same place.
            m_modes.OnMouseMove(At(200, 200));
            Click(200, 200, true);
            break;
        }
        EXPECT_EQ(m_modes.GetEditMode(), kModeObjectEdit) << int(c.end);
        const std::vector<POINT> vertices = Vertices(polygon);
        // Stops the test on a wrong count, because the lines below index the first three vertices
        // without a check.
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
    // Taken after the press, so the steps count only what the moves add, whatever number of
    // vertices the press itself creates.
    const size_t start = Vertices(polygon).size();
    // The distance is |dx| + |dy| from the last fixed point and has to exceed 25. From (100, 100)
    // the point (113, 113) gives 26 and is added, and it becomes the new anchor. From there (120,
    // 120) gives 7 + 7 = 14 and adds nothing, while (139, 120) gives 26 + 7 = 33 and adds the
    // second point. The added column is a running total.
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
        // The last vertex follows the mouse on every move, also on those that add nothing.
        EXPECT_POINT_NEAR(Vertices(polygon).back(), step.x, step.y);
    }
    m_modes.OnLeftUp(At(139, 120));
}

// A spline segment takes three points, so whenever the freehand drawing changes the number of
// vertices the total must again be a multiple of three.
TEST_F(DocumentEditTest, FreehandSplineKeepsVerticesInThrees) {
    m_core.SetFreehandResolution(25);
    CQELObject* curve = Shape(kModeNewCurve);
    m_modes.OnLeftDown(At(100, 100));
    int adding = 0;
    size_t last = Vertices(curve).size();
    for (int step = 1; step <= 12; ++step) {
        // Every move goes 20 to the side and 15 up or down, which makes 35 from the previous mouse
        // point and is past the spacing of 25. The zigzag keeps the points from lying on one line.
        m_modes.OnMouseMove(At(100 + step * 20, 100 + (step % 2) * 15, true));
        const size_t count = Vertices(curve).size();
        if (count != last) {
            ++adding;
            EXPECT_EQ(count % 3, 0u) << step;
        }
        last = count;
    }
    // A lower bound for the twelve moves. Without it the check inside the loop could pass by never
    // running.
    EXPECT_GE(adding, 4);
    // The place of the twelfth move, 100 + 12 * 20 = 340 with y back at 100, so the release brings
    // no further travel.
    m_modes.OnLeftUp(At(340, 100));
}

// Three clicks and a move leave a fourth vertex on the mouse. Each of the commands ends the
// drawing and drops that vertex; they differ in the open flag, which is set, cleared or left as
// the drawing had it.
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
        // The context menu is asked for in device coordinates. The polygon gets the path popup
        // here, a curve its own popup in the next test.
        EXPECT_EQ(m_modes.OnContextRequest(m_core.LogicalToDevice(POINT{130, 250})),
                  ContextAction::PathPopup);
        EXPECT_TRUE(m_modes.IsPathCommandEnabled(c.command));
        // Read before the command runs, as the value that plain kCmdEndDrawing must leave
        // unchanged.
        const BOOL drawnOpen = polygon->GetGeometry()->IsOpen();
        EXPECT_TRUE(m_modes.OnPathCommand(c.command));
        EXPECT_EQ(m_modes.GetEditMode(), kModeObjectEdit);
        EXPECT_EQ(Vertices(polygon).size(), 3u) << c.command;
        const BOOL open = polygon->GetGeometry()->IsOpen();
        EXPECT_EQ(open, c.open < 0 ? drawnOpen : BOOL(c.open)) << c.command;
        // With the drawing over, the same command must be both disabled and refused, so a late
        // menu choice cannot act on the finished shape.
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
    // Unlike the end-path commands these leave the drawing running. The last row repeats the
    // first, so the flag is switched in both directions, and the two menu checks must be opposite
    // each time.
    for (const Case& c : cases) {
        EXPECT_TRUE(m_modes.OnPathCommand(c.command));
        EXPECT_EQ(CQELDoc::CurrentObject()->GetGeometry()->IsOpen() != FALSE, c.open);
        EXPECT_EQ(m_modes.IsPathCommandChecked(kCmdNoCloseLine), c.open);
        EXPECT_EQ(m_modes.IsPathCommandChecked(kCmdCloseLine), !c.open);
        EXPECT_EQ(m_modes.GetEditMode(), kModeNewCurve);
    }
    // The sub-mode commands set the path's segment mode (a move only
    // starts the next figure: the path keeps drawing as before) and show
    // the path palette the mode just set.
    struct SubMode {
        int command;
        int mode;
        int segmentMode;
    } subModes[] = {{kCmdPathLines, kPathModeLines, kPathModeLines},
                    {kCmdPathSpline, kPathModeSpline, kPathModeSpline},
                    {kCmdPathRectangle, kPathModeRectangle, kPathModeRectangle},
                    {kCmdPathEllipse, kPathModeEllipse, kPathModeEllipse},
                    {kCmdPathMove, kPathModeMove, kPathModeLines}};
    // The rows run one after the other on the same curve. For the move command the two values
    // part: the palette is shown kPathModeMove while the segment mode must be kPathModeLines, even
    // though the ellipse row ran just before.
    for (const SubMode& c : subModes) {
        EXPECT_TRUE(m_modes.OnPathCommand(c.command));
        EXPECT_EQ(m_commands.GetPathMode(), c.segmentMode) << c.command;
        EXPECT_EQ(m_modeHost.shownPathMode, c.mode) << c.command;
    }
}

TEST_F(DocumentEditTest, OnlyCurveDrawingAndTheRepaintBracketsKeepThePathPaletteOpen) {
    struct Case {
        int mode;
        bool closes;
    } cases[] = {{kModeNewCurve, false},  {kModeDrawing, false}, {kModeRestore, false},
                 {kModeObjectEdit, true}, {kModeVertices, true}, {kModeBaseTool, true},
                 {kModeNewPolygon, true}};
    for (const Case& c : cases) {
        m_modes.SetEditMode(kModeNewCurve);
        // Cleared only after curve mode has been entered, because the switch back to object edit
        // at the end of the previous round closes the palette and would leave the flag set.
        m_modeHost.paletteClosed = false;
        m_modes.SetEditMode(c.mode);
        EXPECT_EQ(m_modeHost.paletteClosed, c.closes) << c.mode;
        m_modes.SetEditMode(kModeObjectEdit);
    }
}

TEST_F(DocumentEditTest, VertexModesMoveAVertexTheOriginAndTheAttachPoint) {
    CQELObject* polygon = Shape(kModeNewPolygon);
    Click(100, 100);
    Click(300, 100);
    Click(300, 300);
    // The double click falls on the last vertex clicked and ends the polygon, which must keep just
    // its three clicked vertices. The steps below address them by index.
    m_modes.OnLeftDoubleClick(At(300, 300));
    ASSERT_EQ(Vertices(polygon).size(), 3u);
    m_modes.SetEditMode(kModeVertices);
    EXPECT_EQ(m_modes.GetStatusText(), "Edit Geometry");

    // A vertex: mode 11 while the button is held.
    m_modes.OnLeftDown(At(300, 100));
    EXPECT_EQ(m_modes.GetEditMode(), kModeMovePoint);
    EXPECT_TRUE(m_modes.IsCaptured());
    m_modes.OnMouseMove(At(320, 80, true));
    // The release drops the vertex and returns to kModeVertices. Vertex 1 stays the current one,
    // so the keys that follow act on it without another click.
    m_modes.OnLeftUp(At(320, 80));
    EXPECT_EQ(m_modes.GetEditMode(), kModeVertices);
    EXPECT_POINT_NEAR(Vertices(polygon)[1], 320, 80);

    // Arrow keys, Insert and D on the current vertex.
    CString status;
    // The second argument is the step: 4 to the right takes x from 320 to 324, and the status text
    // gives the position after the move.
    EXPECT_TRUE(m_modes.OnVertexKey(EditKey::Right, 4, false, &status));
    EXPECT_POINT_NEAR(Vertices(polygon)[1], 324, 80);
    EXPECT_EQ(status, "Point position x: 324  y: 80");
    // Insert and D are checked as a pair, from three vertices to four and back to three, so the
    // outline taken below has three points again.
    EXPECT_TRUE(m_modes.OnVertexKey(EditKey::Insert, 1, false, &status));
    EXPECT_EQ(Vertices(polygon).size(), 4u);
    EXPECT_TRUE(m_modes.OnVertexKey(EditKey::D, 1, false, &status));
    EXPECT_EQ(Vertices(polygon).size(), 3u);

    // The origin: mode 12, the outline stays where it is.
    const POINT origin = m_commands.GetOriginPoint();
    // Kept as a copy from before the drag. Moving the origin changes the object's own reference
    // point, and the vertices must come out at the same places on the page.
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
    // After an origin drag the mode is kModeVerticesAfterOrigin, and there the arrow keys move the
    // origin instead of a vertex: 2 up from y + 20 gives y + 18.
    EXPECT_TRUE(m_modes.OnVertexKey(EditKey::Up, 2, false, &status));
    EXPECT_POINT_NEAR(m_commands.GetOriginPoint(), origin.x - 30, origin.y + 18);

    // A locked object keeps its vertices.
    polygon->SetLock(1);
    m_modes.SetEditMode(kModeVertices);
    // Vertex 0 has not been moved in this test, so the press does hit a vertex. On the unlocked
    // polygon such a press entered kModeMovePoint.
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
    // The release point sets the band, here (90, 90) to (400, 260). The last move's (200, 200)
    // would have left the second box out. The third box begins at x = 380 and reaches 600, so it
    // is only touched and must stay out of the group.
    m_modes.OnLeftUp(At(400, 260));
    CQELObject* group = CQELDoc::CurrentObject();
    // Selecting several objects makes a temporary group the current object. Both pointers are
    // checked before they are followed.
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->GetGeometry(), nullptr);
    EXPECT_EQ(group->GetGeometry()->GetMemberCount(), 2);
    EXPECT_EQ(m_modes.GetObjectText().Left(17), "Temporary Group: ");
    // The members refer to the geometry of the group object and not to the object itself.
    EXPECT_EQ(first->GetEnclosingGroup(), group->GetGeometry());
    EXPECT_EQ(second->GetEnclosingGroup(), group->GetGeometry());
}

TEST_F(DocumentEditTest, RubberBandIsDrawnIntoTheRasterAndGoesWithoutATrace) {
    AddBox(RECT{100, 100, 300, 200}, RGB(0, 0, 255));
    PaintAll();
    // A copy of the raster without the band, used first to work out the inverted colours and at
    // the end to show that nothing of the band is left.
    const std::vector<uint32_t> fresh = Pixels();
    CRubberBandTracker tracker(m_core);
    tracker.Begin(POINT{50, 60});
    tracker.Move(POINT{400, 250}, false);
    PaintAll();
    // The band's dots invert what lies under them; inside it stays.
    int inverted = 0;
    // Walks along the band's top edge, 351 pixels from x = 50 to 400. The edge is dotted, so only
    // a part of them is inverted and the test asks for more than 100. The mask limits the
    // comparison to the 24 colour bits.
    for (int x = 50; x <= 400; ++x)
        if (Pixel(x, 60) == (~fresh[size_t(60) * 1000 + size_t(x)] & 0xFFFFFF))
            ++inverted;
    EXPECT_GT(inverted, 100);
    // This point lies inside both the band and the blue box, well away from the band's edges.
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
    // The travel is 100 across and 40 down, so the sides differ unless Shift evens them out.
    tracker.Move(POINT{110, 50}, true);
    EXPECT_EQ(tracker.Band().right - tracker.Band().left,
              tracker.Band().bottom - tracker.Band().top);
    // Cancel drops the band without asking for its rectangle, and the view core must no longer
    // hold one.
    tracker.Cancel();
    EXPECT_FALSE(m_core.HasRubberBand());
}

TEST_F(DocumentEditTest, PageKeysMoveTheTargetWindowWithinThePage) {
    // Starts again with a smaller view: at a height of 400 one page step is 390, so 10 units of
    // the old view stay visible.
    Start(600, 400);
    const SIZE step = m_core.GetPageScrollStep();
    ASSERT_EQ(step.cy, 390);
    struct Case {
        bool down;
        LONG top;
    } cases[] = {{true, 390}, {false, 0}, {false, 0}, {true, 390}, {true, 780}, {true, 780}};
    // The rows build on each other: 390, back to 0, held at 0, then 390 and 780, where a further
    // step down is held instead of going on to 1170.
    for (const Case& c : cases) {
        m_core.ScrollTargetByPage(c.down);
        EXPECT_EQ(m_core.GetTargetWindowRect().top, c.top) << c.down;
    }
}

// ---- Tables and page links ---------------------------------------------------

class TableEditTest : public DocumentEditTest {
protected:
    // A 2 x 2 table around (200, 200).
    CQELObject* AddTable(int x = 200, int y = 200) {
        auto* grid = new CQELTable;
        // The grid gets its cells before it becomes the object's geometry, and the bounds are
        // computed once the position is set. The table joins the page last, when it is complete.
        // The test does not delete either pointer.
        grid->SetGridSize(2, 2, false);
        auto* object = new CQELObject();
        object->SetGeometry(grid);
        object->SetName("table");
        object->GetLayoutTransform().pox = x;
        object->GetLayoutTransform().poy = y;
        grid->RecalcBounds();
        m_page->AddObject(object);
        return object;
    }
    // The cast is unchecked, so this may only be given objects made by AddTable.
    static CQELTable* Grid(CQELObject* object) {
        return static_cast<CQELTable*>(object->GetGeometry());
    }
    // Maps a cell's index to a point in that cell. The points hold only until the table changes
    // size, so they are read again after an object has been dropped in.
    static std::map<int, POINT> CellPoints(CQELObject* table) { return TableCellPoints(table); }
    static POINT Centre(CQELObject* object) {
        const RECT box = object->GetBoundRect();
        return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    }
    // A press at `from`, a drag through `to` and the release there.
    void Drag(POINT from, POINT to, bool alt = false) {
        // Waiting both before and after keeps the press from pairing with an earlier click, and a
        // later press from pairing with this one.
        ExpireClick();
        ViewMouse press = At(from.x, from.y);
        press.alt = alt;
        m_modes.OnLeftDown(press);
        // The first move stops halfway, so the drag is under way before the mouse reaches its
        // target, as with a real mouse.
        ViewMouse move = At((from.x + to.x) / 2, (from.y + to.y) / 2, true);
        move.alt = alt;
        m_modes.OnMouseMove(move);
        move = At(to.x, to.y, true);
        move.alt = alt;
        m_modes.OnMouseMove(move);
        ViewMouse release = At(to.x, to.y);
        release.alt = alt;
        m_modes.OnLeftUp(release);
        ExpireClick();
    }
};

// One table goes through all the rows, with a new box for each. The first two drops fill cells 0
// and 3; holding Alt or locking the table turns the drop off, and then the box stays outside,
// remains selected and no cell is marked.
TEST_F(TableEditTest, BodyDragOverATableShowsTheCellAndTheDropFillsIt) {
    CQELObject* table = AddTable();
    struct Case {
        int cell;
        bool alt;
        bool locked;
        bool dropped;
    } cases[] = {
        {0, false, false, true},
        {3, false, false, true},
        {2, true, false, false},
        {2, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // Set in every round, so a lock from one row does not carry over to the next.
        table->SetLock(c.locked ? 1 : 0);
        CQELObject* box = AddBox(RECT{600, 500, 640, 530}, RGB(255, 0, 0));
        // A filled cell grows the table: its cells are measured afresh.
        const std::map<int, POINT> cells = CellPoints(table);
        ASSERT_EQ(cells.size(), 4u);
        const POINT to = cells.at(c.cell);
        ExpireClick();
        ViewMouse press = At(Centre(box).x, Centre(box).y);
        press.alt = c.alt;
        m_modes.OnLeftDown(press);
        // The press already selects the box and starts a body drag; the moves below mean nothing
        // unless this holds, so the test stops here otherwise.
        ASSERT_EQ(CQELDoc::CurrentObject(), box);
        ASSERT_EQ(m_modes.GetEditMode(), kModeDragObject);
        ASSERT_EQ(m_modes.GetHitKind(), kHitBody);
        ViewMouse move = At(to.x, to.y, true);
        move.alt = c.alt;
        m_modes.OnMouseMove(move);
        // While the box is over it, the table marks the cell that would
        // take it.
        EXPECT_EQ(m_document.GetDropTargetTable(), c.dropped ? table : nullptr);
        EXPECT_EQ(Grid(table)->GetCurrentCell(), c.dropped ? c.cell : CQELTable::kNoCell);
        ViewMouse release = At(to.x, to.y);
        release.alt = c.alt;
        m_modes.OnLeftUp(release);
        EXPECT_EQ(Grid(table)->FindCellObject(box), c.dropped ? c.cell : CQELTable::kNoCell);
        // After a drop the selection passes from the box to the table that took it.
        EXPECT_EQ(CQELDoc::CurrentObject(), c.dropped ? table : box);
        EXPECT_EQ(m_modes.GetEditMode(), kModeObjectEdit);
        ExpireClick();
    }
}

TEST_F(TableEditTest, DragAwayFromATableLeavesNoHighlight) {
    CQELObject* table = AddTable();
    CQELObject* box = AddBox(RECT{600, 500, 640, 530}, RGB(255, 0, 0));
    const POINT over = CellPoints(table).at(1);
    ExpireClick();
    m_modes.OnLeftDown(At(Centre(box).x, Centre(box).y));
    m_modes.OnMouseMove(At(over.x, over.y, true));
    // Makes sure the highlight was there at first, since otherwise the checks for its absence
    // would prove nothing.
    ASSERT_EQ(m_document.GetDropTargetTable(), table);
    m_modes.OnMouseMove(At(700, 600, true));
    m_modes.OnLeftUp(At(700, 600));
    EXPECT_EQ(m_document.GetDropTargetTable(), nullptr);
    EXPECT_EQ(Grid(table)->GetCurrentCell(), CQELTable::kNoCell);
    EXPECT_EQ(Grid(table)->FindCellObject(box), CQELTable::kNoCell);
    EXPECT_EQ(CQELDoc::CurrentObject(), box);
}

TEST_F(TableEditTest, ClicksOnATableChooseTheCellAndWhatItHolds) {
    CQELObject* table = AddTable();
    CQELObject* content = AddBox(RECT{600, 500, 640, 530}, RGB(0, 0, 255));
    int cell = -2;
    // Fills cell 1 directly through the document, without a drag. The call returns the table that
    // took the object and writes the cell's index, which starts at -2 so that an unwritten value
    // cannot pass for 1.
    ASSERT_EQ(m_document.DropObjectIntoTableCell(CellPoints(table).at(1), 0, content, &cell),
              table);
    ASSERT_EQ(cell, 1);
    const std::map<int, POINT> cells = CellPoints(table);
    struct Case {
        int cell;
        CQELObject* selected;
        int marker;
    } cases[] = {
        // An empty cell becomes the table's current one; the table stays
        // selected.
        {0, table, 0},
        // A cell with an object: the object is selected.
        {1, content, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // Puts the selection and the current cell back before each row, so the result comes from
        // this click and not from the row before.
        m_document.SelectObject(table, 1);
        Grid(table)->SetCurrentCell(CQELTable::kNoCell);
        Click(cells.at(c.cell).x, cells.at(c.cell).y);
        EXPECT_EQ(Grid(table)->GetCurrentCell(), c.cell);
        EXPECT_EQ(m_modes.GetCellMarker(), c.marker);
        EXPECT_EQ(CQELDoc::CurrentObject(), c.selected);
        EXPECT_EQ(m_modes.GetEditMode(), kModeObjectEdit);
    }
    // The selected cell object dragged onto another cell moves there and
    // leaves its old cell empty.
    ASSERT_EQ(CQELDoc::CurrentObject(), content);
    // The rows end with the content of cell 1 selected, which the drag needs: a press on the cell
    // then takes hold of the object in it.
    Drag(cells.at(1), cells.at(0));
    EXPECT_EQ(Grid(table)->FindCellObject(content), 0);
    EXPECT_EQ(Grid(table)->GetCellObjectAt(1), nullptr);
    EXPECT_EQ(CQELDoc::CurrentObject(), table);
}

TEST_F(TableEditTest, ACellObjectDroppedIntoAnotherTableLeavesTheFirst) {
    CQELObject* first = AddTable(200, 200);
    CQELObject* second = AddTable(600, 500);
    CQELObject* content = AddBox(RECT{800, 100, 840, 130}, RGB(0, 0, 255));
    ASSERT_EQ(m_document.DropObjectIntoTableCell(CellPoints(first).at(2), 0, content, nullptr),
              first);
    // A click on the cell takes its object; a drag from there moves it.
    const POINT from = CellPoints(first).at(2);
    Click(from.x, from.y);
    ASSERT_EQ(CQELDoc::CurrentObject(), content);
    Drag(from, CellPoints(second).at(1));
    EXPECT_EQ(Grid(second)->FindCellObject(content), 1);
    EXPECT_EQ(Grid(first)->FindCellObject(content), CQELTable::kNoCell);
    // The object now belongs to the second table's geometry, so it has a single owner group and no
    // entry left in the first table.
    EXPECT_EQ(content->GetEnclosingGroup(), second->GetGeometry());
    EXPECT_EQ(CQELDoc::CurrentObject(), second);
}

TEST_F(TableEditTest, LinkUnderTheMouseShowsItsPageAndAClickGoesThere) {
    CQELScene* linked = AddProjectPage("Contact");
    // Brings the fixture's page back as the current one after the project page has been added, so
    // the mouse works on m_page.
    m_page->MakeCurrent();
    CQELObject* button = AddBox(RECT{100, 100, 200, 150}, RGB(0, 255, 0));
    button->SetLinkPage(linked);
    button->SetLinkFlags(CQELObject::kLinkOption8);
    CQELObject* plain = AddBox(RECT{400, 100, 500, 150}, RGB(255, 0, 0));
    struct Case {
        POINT at;
        CQELScene* link;
        int cursor;
    } cases[] = {{Centre(button), linked, kCursorLink}, {POINT{700, 700}, nullptr, kCursorArrow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x);
        m_modes.OnMouseMove(At(c.at.x, c.at.y));
        EXPECT_EQ(m_modes.GetHoverLink(), c.link);
        EXPECT_EQ(m_modes.GetCursor(), c.cursor);
        if (c.link)
            EXPECT_EQ(m_modes.GetStatusText(), "Link: Contact");
    }
    // A click selects the linked object; a click on it once it is the
    // current object takes hold of it as of any other.
    m_document.SelectObject(plain, 1);
    Click(Centre(button).x, Centre(button).y);
    EXPECT_EQ(CQELDoc::CurrentObject(), button);
    EXPECT_EQ(GetCurrentScene(), m_page);
}

TEST_F(TableEditTest, ClickOnALinkInsideAnEmbeddedPageShowsTheLinkedPageThere) {
    CQELScene* linked = AddProjectPage("Contact");
    CQELScene* shown = AddProjectPage("News");
    CQELObject* button = AddBoxObject(shown, RECT{50, 50, 150, 100}, RGB(0, 255, 0));
    button->SetLinkPage(linked);
    button->SetLinkFlags(CQELObject::kLinkOption8);
    m_page->MakeCurrent();
    auto* media = new CQELImport;
    media->SetMediaType(CQELImport::kMediaIFrame);
    media->SetBoundRect(RECT{0, 0, 400, 400});
    auto* frame = new CQELObject;
    frame->SetGeometry(media);
    frame->SetName("frame");
    frame->GetLayoutTransform().pox = 0;
    frame->GetLayoutTransform().poy = 0;
    m_page->AddObject(frame);
    media->SetTargetPage(shown);
    const RECT box = frame->GetBoundRect();
    // The button lies at (50, 50) to (150, 100) on the embedded page, so its centre is (100, 75).
    // Added to the frame's top left corner this gives the place on the outer page where the button
    // shows.
    const POINT over = {box.left + 100, box.top + 75};

    m_modes.OnMouseMove(At(over.x, over.y));
    EXPECT_EQ(m_modes.GetHoverLink(), linked);
    // For a link inside a frame the status text adds the name of the frame object after the page's
    // name.
    EXPECT_EQ(m_modes.GetStatusText(), "Link: Contact-frame");
    Click(over.x, over.y);
    // The click changes the page shown in the frame, while the current page of the editor stays
    // the outer one.
    EXPECT_EQ(media->GetTargetPage(), linked);
    CString expected;
    expected.Format("page://%04d:Contact", linked->GetRegistryIndex());
    EXPECT_STREQ(media->GetLinkText(), expected.GetString());
    EXPECT_EQ(GetCurrentScene(), m_page);
    EXPECT_EQ(m_modes.GetEditMode(), kModeObjectEdit);
}

} // namespace
} // namespace view_test
