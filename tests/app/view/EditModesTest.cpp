// The edit-mode machine driven by injected mouse events, with the
// document's part recorded by a fake.
#include "app/view/EditModes.h"
#include "app/view/ViewTestSupport.h"

#include <gtest/gtest.h>

#include "model/geometry/polygon/Polygon.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace view_test {
namespace {

// All four edges count as inside, unlike the Win32 PtInRect, which leaves out right and bottom.
// The point (300, 200) therefore lies in the box {100, 100, 300, 200}.
bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top &&
           point.y <= rect.bottom;
}

// Stands in for the document. Most commands are written to calls as text with their arguments,
// while hit tests and selection are answered from the bounds of the objects really on the page.
class RecordingCommands : public CEditCommands {
public:
    // Holds the page pointer by reference, because the fixture constructs this member before SetUp
    // runs. A page assigned later is still seen here.
    explicit RecordingCommands(CQELScene*& page) : m_page(page) {}
    CQELObject* CurrentObject() const override { return current; }
    int HitTestCurrentHandles(POINT page, int style, int* handle) override {
        *handle = scriptedHandle;
        // A scripted kind of zero or more overrides the geometry. With the default -1 the answer
        // is body or nothing, so a handle or origin hit has to be scripted.
        if (scriptedKind >= 0)
            return scriptedKind;
        return current && Contains(current->GetBoundRect(), page) ? kHitBody : kHitNothing;
    }
    CQELObject* SelectObjectAtPoint(POINT page, int depth) override {
        calls.push_back("SelectObjectAtPoint " + std::to_string(depth));
        CQELObject* found = nullptr;
        // The loop does not stop at a match, so where boxes overlap the object at the highest
        // position wins.
        for (CQELObject* object : Objects())
            if (Contains(object->GetBoundRect(), page))
                found = object;
        // A miss at depth 0 clears the current object, while a miss at any other depth keeps it.
        if (depth == 0 || found)
            current = found;
        return found;
    }
    // Keeps the rectangle as received so that a test can check its normalised edges. The current
    // object is left alone; the caller gets the first object found, or null when none is inside.
    CQELObject* SelectObjectsInRect(const RECT& page) override {
        band = page;
        selected.clear();
        for (CQELObject* object : Objects())
            if (object->IsInsideRect(page))
                selected.push_back(object);
        return selected.empty() ? nullptr : selected.front();
    }
    void AddUndoRecord() override { calls.push_back("AddUndoRecord"); }
    void SetModified() override { calls.push_back("SetModified"); }
    // Only the first corner goes into the text, so a test can check where the shape starts but not
    // the second point.
    void SetNewShapeCorners(POINT first, POINT) override {
        calls.push_back("SetNewShapeCorners " + std::to_string(first.x) + " " +
                        std::to_string(first.y));
    }
    void MoveCurrentVertex(POINT page, bool) override {
        calls.push_back("MoveCurrentVertex " + std::to_string(page.x) + " " +
                        std::to_string(page.y));
    }
    void CenterOrigin() override {}
    void RecenterLayoutGeometry() override {}
    // Leaves width and height as they came in, so an accepted answer hands the proposed size on
    // unchanged. The return value plays the OK or Cancel of the question.
    bool AskGeometrySize(int& width, int& height) override {
        calls.push_back("AskGeometrySize " + std::to_string(width) + " " + std::to_string(height));
        return answerOk;
    }
    void SetGeometrySizeAt(int width, int height, POINT topLeft) override {
        calls.push_back("SetGeometrySizeAt " + std::to_string(width) + " " +
                        std::to_string(height) + " " + std::to_string(topLeft.x) + " " +
                        std::to_string(topLeft.y));
    }
    // Drops the pointer without removing the object from the page, so a test can make the same
    // object current again afterwards.
    void DeleteCurrentObject() override {
        calls.push_back("DeleteCurrentObject");
        current = nullptr;
    }
    void RunCommand(int command) override {
        calls.push_back("RunCommand " + std::to_string(command));
    }
    // Compares the whole text, arguments included. It says nothing about order or repetition, so
    // tests clear calls before the step they want to judge.
    bool Called(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    CQELObject* current = nullptr;
    int scriptedKind = -1;
    int scriptedHandle = 0;
    bool answerOk = true;
    RECT band = {0, 0, 0, 0};
    std::vector<CQELObject*> selected;
    std::vector<std::string> calls;

private:
    std::vector<CQELObject*> Objects() const {
        std::vector<CQELObject*> objects;
        // Position 0 is skipped and empty positions are left out. The index is passed as a copy,
        // so the loop counter stays put whatever the call does with its argument.
        for (int position = 1; position < m_page->GetUsedCount(); ++position) {
            int at = position;
            if (CQELObject* object = m_page->GetObjectAt(at))
                objects.push_back(object);
        }
        return objects;
    }
    CQELScene*& m_page;
};

// Keeps the latest state of what the mode machine asks of its window: capture, one running timer
// and the vertex editor, plus counts of zooms and editor openings.
class RecordingModeHost : public CEditModeHost {
public:
    void CaptureMouse(bool on) override { captured = on; }
    void StartTimer(int id, int milliseconds) override {
        timer = id;
        interval = milliseconds;
    }
    void StopTimer(int id) override {
        // Stopping some other timer must not hide the running one, so the id is cleared only on a
        // match. Zero means that no timer runs.
        if (timer == id)
            timer = 0;
    }
    void ZoomIn(POINT) override { ++zoomIns; }
    void ZoomOut(POINT) override { ++zoomOuts; }
    bool IsVertexEditorOpen() const override { return vertexEditorOpen; }
    VertexEditorOpening OpenVertexEditor() override {
        // Attempts are counted before the outcome is known, so a failed opening counts too. The
        // editor is marked open only for kOpened.
        ++vertexEditorOpenings;
        vertexEditorOpen = opening == VertexEditorOpening::kOpened;
        return opening;
    }
    void CloseVertexEditor() override { vertexEditorOpen = false; }
    void ShowPathMode(int) override {}
    void ClosePathPalette() override {}
    bool vertexEditorOpen = false;
    int vertexEditorOpenings = 0;
    VertexEditorOpening opening = VertexEditorOpening::kOpened;
    bool captured = false;
    int timer = 0;
    int interval = 0;
    int zoomIns = 0;
    int zoomOuts = 0;
    RECT band = {0, 0, 0, 0};
};

class EditModesTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        Start(1000, 800);
        // Scale 1.0 lets the tests write pixel distances, such as the double-click tolerance,
        // directly in logical coordinates.
        m_core.SetScale(1.0);
        m_core.ScrollToPosition(POINT{0, 0});
    }
    // Takes logical coordinates and converts them, since the mode machine receives client
    // positions. The left flag says that the button is held, which a drag needs on its mouse
    // moves.
    ViewMouse At(int x, int y, bool left = false) {
        ViewMouse mouse;
        mouse.client = m_core.LogicalToDevice(POINT{x, y});
        mouse.left = left;
        return mouse;
    }
    // A click on (x, y) after the click timer has run out.
    void Press(const ViewMouse& mouse) {
        m_modes.OnLeftDown(mouse);
        ExpireClick();
    }
    // Three ticks take the click state from 1 through 2 and 3 back to 0. Without this, the next
    // press close by would be taken as the second half of a double click.
    void ExpireClick() {
        for (int tick = 0; tick < 3; ++tick)
            m_modes.OnTimer(kClickTimerId);
    }
    POINT TopLeft(CQELObject* object) {
        POINT corners[4];
        object->GetCornerPoints(corners);
        return corners[0];
    }
    // The commands and the host are declared before the mode machine because it is constructed
    // with references to both. Members are built in this order and destroyed in reverse.
    RecordingCommands m_commands{m_page};
    RecordingModeHost m_modeHost;
    CEditModes m_modes{m_core, m_commands, m_modeHost};
};

TEST_F(EditModesTest, EnteringAModeSetsStatusCaptureMaskAndCursor) {
    struct Case {
        int mode;
        // Differs from mode for kModeBaseTool and kModeAttachReturn, which both end in object edit
        // here because that is the tool in force when they are set.
        int expectedMode;
        // An empty text means that the mode leaves the status line as it was, not that it blanks
        // it.
        const char* status;
        bool captured;
        DWORD mask; // 0: not checked
        int cursor;
    } cases[] = {
        {kModePageLayout, kModePageLayout, "Select Object", false, 0, kCursorArrow},
        {kModeObjectEdit, kModeObjectEdit, "Select Object", false, 0, kCursorArrow},
        {kModeBaseTool, kModeObjectEdit, "Select Object", false, 0, kCursorArrow},
        {kModeAttachReturn, kModeObjectEdit, "Select Object", false, 0, kCursorArrow},
        {kModeZoom, kModeZoom, "Zoom Page", false, 0, kCursorZoomIn},
        {kModeMovePoint, kModeMovePoint, "Move Point", true, 0x38, kCursorCross},
        {kModeMoveOrigin, kModeMoveOrigin, "Move Origin", true, 0x38, kCursorCross},
        {kModeMoveAttach, kModeMoveAttach, "Move Attach Point", true, 0x38, kCursorCross},
        {kModeDragNewShape, kModeDragNewShape, "", false, 0x28, kCursorCross},
        {kModeNewRectangle, kModeNewRectangle, "", false, 0x20, kCursorCross},
        {kModeNewEllipse, kModeNewEllipse, "", false, 0x20, kCursorCross},
        {kModeNewPolygon, kModeNewPolygon, "", false, 0x20, kCursorCross},
        {kModeNewCurve, kModeNewCurve, "", false, 0x20, kCursorCross},
        {kModeDragObject, kModeDragObject, "Edit Object", true, 0x28, kCursorArrow},
        {kModeVertices, kModeVertices, "Edit Geometry", false, 0x39, kCursorVertex},
        {kModeNone, kModeNone, "", false, 0, kCursorArrow},
    };
    for (const Case& c : cases) {
        // Each case starts from the same state: a mode that captures the mouse has been entered
        // and left again, and object edit is the base tool. A capture that was never released
        // would show up in the cases that expect none.
        m_modes.SetEditMode(kModeObjectEdit);
        m_modes.SetEditMode(kModeMoveAttach); // captured before
        m_modes.SetEditMode(kModeBaseTool);
        m_modes.SetEditMode(kModeZoom);
        m_modes.SetEditMode(kModeObjectEdit);
        const CString before = m_modes.GetStatusText();
        m_modes.SetEditMode(c.mode);
        EXPECT_EQ(m_modes.GetEditMode(), c.expectedMode) << c.mode;
        // Modes without a status text of their own are compared with the text read just before the
        // switch.
        const CString expected = *c.status ? CString(c.status) : before;
        EXPECT_EQ(m_modes.GetStatusText(), expected) << c.mode;
        EXPECT_EQ(m_modeHost.captured, c.captured) << c.mode;
        if (c.mask) {
            EXPECT_EQ(m_core.GetHandleMask(), c.mask) << c.mode;
        }
        EXPECT_EQ(m_modes.GetCursor(), c.cursor) << c.mode;
    }
    // The vertex tool becomes the base tool that mode 1 returns to.
    m_modes.SetEditMode(kModeVertices);
    // The same request led to object edit in the table above. Now it leads to the vertex tool, so
    // the result depends on the last base tool chosen.
    m_modes.SetEditMode(kModeBaseTool);
    EXPECT_EQ(m_modes.GetEditMode(), kModeVertices);
    // 27 and 28 bracket a repaint.
    m_modes.SetEditMode(kModeNewRectangle);
    m_modes.SetEditMode(kModeDrawing);
    // The cross belongs to the rectangle mode. The drawing mode leaves the cursor alone, and the
    // restore then brings back the mode that was interrupted.
    EXPECT_EQ(m_modes.GetCursor(), kCursorCross);
    m_modes.SetEditMode(kModeRestore);
    EXPECT_EQ(m_modes.GetEditMode(), kModeNewRectangle);
}

TEST_F(EditModesTest, CursorFollowsTheHitKindOverTheCurrentObject) {
    CQELObject* box = AddBox(RECT{100, 100, 300, 200}, RGB(0, 0, 255));
    m_commands.current = box;
    m_modes.SetEditMode(kModeObjectEdit);
    struct Case {
        // Corner handles 0 and 2 lie on one diagonal and share a cursor, as do 1 and 3 on the
        // other.
        int kind, handle;
        int cursor;
    } cases[] = {
        {kHitNothing, 0, kCursorArrow},  {kHitBody, 0, kCursorSizeAll},
        {kHitScale, 0, kCursorSizeNWSE}, {kHitScale, 2, kCursorSizeNWSE},
        {kHitScale, 1, kCursorSizeNESW}, {kHitScale, 3, kCursorSizeNESW},
        {kHitOrigin, 0, kCursorOrigin},
    };
    for (const Case& c : cases) {
        m_commands.scriptedKind = c.kind;
        m_commands.scriptedHandle = c.handle;
        // The mouse position is the same in each case, so a change of cursor comes from the
        // scripted hit alone.
        m_modes.OnMouseMove(At(200, 150));
        EXPECT_EQ(m_modes.GetCursor(), c.cursor) << c.kind << " " << c.handle;
    }
    // The table ends on the origin hit, so the body hit is set again. The lock is then the one
    // difference from the case that gave the size-all cursor.
    m_commands.scriptedKind = kHitBody;
    box->SetLock(1);
    m_modes.OnMouseMove(At(200, 150));
    EXPECT_EQ(m_modes.GetCursor(), kCursorLocked);
}

TEST_F(EditModesTest, ClickSelectsDragMovesAndButtonUpRecordsUndo) {
    CQELObject* box = AddBox(RECT{100, 100, 300, 200}, RGB(0, 0, 255));
    // Taken before the press, so that the distance covers the whole drag including the step made
    // on release.
    const POINT start = TopLeft(box);
    Press(At(150, 150));
    EXPECT_TRUE(m_commands.Called("SelectObjectAtPoint 0"));
    EXPECT_EQ(m_commands.current, box);
    EXPECT_EQ(m_modes.GetEditMode(), kModeDragObject);
    EXPECT_TRUE(m_modeHost.captured);
    EXPECT_EQ(m_modes.GetCursor(), kCursorSizeAll);
    m_modes.OnMouseMove(At(170, 140, true));
    // The release lies beyond the last move. The move gives (20, -10) and the button up has to add
    // the rest, for (40, -20) in all; without that last step the checks below fail.
    m_modes.OnLeftUp(At(190, 130));
    const POINT end = TopLeft(box);
    // One unit of tolerance leaves room for rounding in the conversions between coordinates.
    EXPECT_NEAR(end.x - start.x, 40, 1);
    EXPECT_NEAR(end.y - start.y, -20, 1);
    EXPECT_TRUE(m_commands.Called("AddUndoRecord"));
    EXPECT_EQ(m_modes.GetEditMode(), kModeObjectEdit);
    EXPECT_FALSE(m_modeHost.captured);
}

TEST_F(EditModesTest, LockedObjectDoesNotMove) {
    CQELObject* box = AddBox(RECT{100, 100, 300, 200}, RGB(0, 0, 255));
    box->SetLock(1);
    const POINT start = TopLeft(box);
    Press(At(150, 150));
    // The drag covers 100 units each way, far more than rounding could hide. The lock has to stop
    // both the movement and the mark that the document has changed.
    m_modes.OnMouseMove(At(250, 250, true));
    m_modes.OnLeftUp(At(250, 250));
    EXPECT_EQ(TopLeft(box).x, start.x);
    EXPECT_EQ(TopLeft(box).y, start.y);
    EXPECT_FALSE(m_commands.Called("SetModified"));
}

TEST_F(EditModesTest, SecondClickWithinFourPixelsDoesNothing) {
    AddBox(RECT{100, 100, 300, 200}, RGB(0, 0, 255));
    m_modes.OnLeftDown(At(150, 150));
    EXPECT_EQ(m_modeHost.timer, kClickTimerId);
    m_modes.OnLeftUp(At(150, 150));
    // Removes what the first click recorded, so that an empty list proves the second press did
    // nothing.
    m_commands.calls.clear();
    // The press is 3 units off in x and 4 in y, which still counts as the same place although the
    // straight line between the points is 5 long. The timer stops and the click state returns to
    // 0.
    m_modes.OnLeftDown(At(153, 146));
    EXPECT_TRUE(m_commands.calls.empty());
    EXPECT_EQ(m_modeHost.timer, 0);
    EXPECT_EQ(m_modes.GetClickState(), 0);
    // A first click far from the next: both count.
    m_modes.OnLeftDown(At(150, 150));
    m_modes.OnLeftUp(At(150, 150));
    m_commands.calls.clear();
    // Six units off in x is too far for a double click, so this press acts as a click of its own
    // even though the timer is still running.
    m_modes.OnLeftDown(At(156, 150));
    EXPECT_FALSE(m_commands.calls.empty());
}

TEST_F(EditModesTest, ClickTimerCountsThreeTicksThenStops) {
    m_modes.OnLeftDown(At(500, 500));
    m_modes.OnLeftUp(At(500, 500));
    EXPECT_EQ(m_modes.GetClickState(), 1);
    // At 500 milliseconds a tick, the three ticks that end the wait take about a second and a
    // half.
    EXPECT_EQ(m_modeHost.interval, 500);
    m_modes.OnTimer(kClickTimerId);
    EXPECT_EQ(m_modes.GetClickState(), 2);
    m_modes.OnTimer(kClickTimerId);
    EXPECT_EQ(m_modes.GetClickState(), 3);
    EXPECT_EQ(m_modeHost.timer, kClickTimerId);
    m_modes.OnTimer(kClickTimerId);
    EXPECT_EQ(m_modes.GetClickState(), 0);
    EXPECT_EQ(m_modeHost.timer, 0);
}

TEST_F(EditModesTest, CreateClickWithoutDragAsksForTheSize) {
    // Both answers run the same click: accepting sizes the shape and records undo, refusing
    // deletes the shape and records nothing.
    for (bool ok : {true, false}) {
        m_commands.calls.clear();
        m_commands.answerOk = ok;
        // The fake creates no shape when a create mode begins, so a small box takes the place of
        // the new object.
        m_commands.current = AddBox(RECT{0, 0, 1, 1}, RGB(0, 0, 0));
        m_modes.SetEditMode(kModeNewRectangle);
        Press(At(400, 300));
        EXPECT_EQ(m_modes.GetEditMode(), kModeDragNewShape);
        EXPECT_TRUE(m_commands.Called("SetNewShapeCorners 400 300"));
        // The release is 1 and 2 units from the press, which still counts as a click without a
        // drag, so the size is asked for with 100 by 100 proposed.
        m_modes.OnLeftUp(At(401, 302));
        EXPECT_TRUE(m_commands.Called("AskGeometrySize 100 100"));
        // The shape is placed at the press point (400, 300), not at the release point (401, 302).
        EXPECT_EQ(m_commands.Called("SetGeometrySizeAt 100 100 400 300"), ok);
        EXPECT_EQ(m_commands.Called("DeleteCurrentObject"), !ok);
        EXPECT_EQ(m_commands.Called("AddUndoRecord"), ok);
        EXPECT_EQ(m_modes.GetEditMode(), kModeObjectEdit);
    }
    // A drag makes the shape without the question.
    m_commands.calls.clear();
    m_commands.current = AddBox(RECT{0, 0, 1, 1}, RGB(0, 0, 0));
    m_modes.SetEditMode(kModeNewEllipse);
    Press(At(400, 300));
    m_modes.OnMouseMove(At(500, 380, true));
    m_modes.OnLeftUp(At(520, 390));
    // The move and the release each pass their own point on, so the final corner is where the
    // button came up rather than where the last move was seen.
    EXPECT_TRUE(m_commands.Called("MoveCurrentVertex 500 380"));
    EXPECT_TRUE(m_commands.Called("MoveCurrentVertex 520 390"));
    EXPECT_FALSE(m_commands.Called("AskGeometrySize 100 100"));
    EXPECT_TRUE(m_commands.Called("AddUndoRecord"));
}

TEST_F(EditModesTest, TheVertexModesOpenTheEditorForAPathOrPolygonWhileTheOptionIsOn) {
    auto* geometry = new CQELPolygon();
    const POINT points[] = {{0, 0}, {40, 0}, {20, 30}};
    geometry->SetPoints(points, 3);
    // The bounds are worked out after the points are set and before the polygon goes onto the
    // page.
    geometry->RecalcBounds();
    auto* polygon = new CQELObject();
    polygon->SetGeometry(geometry);
    m_page->AddObject(polygon);
    CQELObject* box = AddBox(RECT{100, 100, 150, 150}, RGB(0, 0, 0));
    // The steps build on one another: each starts with the mode, the option and the editor as the
    // previous one left them, so they cannot be reordered or run singly. The openings are a
    // running total.
    struct Step {
        const char* what;
        CQELObject* current;
        std::function<void()> run;
        bool open;
        int openings;
    } steps[] = {
        // The option starts off: the vertex mode opens nothing.
        {"vertices, option off", polygon, [&] { m_modes.SetEditMode(kModeVertices); }, false, 0},
        // Switched on over a polygon: the editor opens at once.
        {"option on", polygon, [&] { m_modes.ToggleVertexEditorOption(); }, true, 1},
        // An open editor stays on the next vertex mode.
        {"after the origin", polygon, [&] { m_modes.SetEditMode(kModeVerticesAfterOrigin); }, true,
         1},
        // The select modes close it, a vertex mode opens it again.
        {"object edit", polygon, [&] { m_modes.SetEditMode(kModeObjectEdit); }, false, 1},
        {"vertices again", polygon, [&] { m_modes.SetEditMode(kModeVertices); }, true, 2},
        {"page layout", polygon, [&] { m_modes.SetEditMode(kModePageLayout); }, false, 2},
        {"vertices", polygon, [&] { m_modes.SetEditMode(kModeVertices); }, true, 3},
        // Another shape in a vertex mode closes it and opens nothing.
        {"a box", box, [&] { m_modes.SetEditMode(kModeVertices); }, false, 3},
        {"polygon", polygon, [&] { m_modes.SetEditMode(kModeVertices); }, true, 4},
        // Switched off, it closes; the vertex mode then leaves it closed.
        {"option off", polygon, [&] { m_modes.ToggleVertexEditorOption(); }, false, 4},
        {"vertices, off", polygon, [&] { m_modes.SetEditMode(kModeVertices); }, false, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Set before the step runs, because the mode switch and the option both look at the
        // current object to decide whether the editor applies.
        m_commands.current = step.current;
        step.run();
        EXPECT_EQ(m_modeHost.vertexEditorOpen, step.open);
        EXPECT_EQ(m_modeHost.vertexEditorOpenings, step.openings);
    }
    // The option was switched twice, so it ends off as it began.
    EXPECT_FALSE(m_modes.ShowsVertexEditor());
}

TEST_F(EditModesTest, AVertexEditorThatCannotBeMadeIsReportedAndEditingGoesOn) {
    auto* geometry = new CQELPolygon();
    const POINT points[] = {{0, 0}, {40, 0}, {20, 30}};
    geometry->SetPoints(points, 3);
    geometry->RecalcBounds();
    m_commands.current = new CQELObject();
    m_commands.current->SetGeometry(geometry);
    m_page->AddObject(m_commands.current);
    // Collects the messages shown from here on, which the end of the test reads back in order.
    CScriptedUserInterface ui;
    // Switching on and off again leaves one opening counted and the option off, which is where the
    // next part needs to start.
    m_modes.ToggleVertexEditorOption();
    ASSERT_TRUE(m_modeHost.vertexEditorOpen);
    m_modes.ToggleVertexEditorOption();
    ASSERT_FALSE(m_modeHost.vertexEditorOpen);
    // Switched on while one is open all the same: reported as the
    // allocation failure.
    m_modeHost.vertexEditorOpen = true;
    m_modes.ToggleVertexEditorOption();
    // The count stays at 1, so the host was not asked to open a second editor; the message came
    // from the check for an open one.
    EXPECT_EQ(m_modeHost.vertexEditorOpenings, 1);
    m_modeHost.CloseVertexEditor();
    // The option is still on from the last toggle, so each switch to the vertex mode tries to open
    // the editor, even when that mode is already set.
    for (VertexEditorOpening failure :
         {VertexEditorOpening::kWindowFailed, VertexEditorOpening::kAllocationFailed}) {
        m_modeHost.opening = failure;
        m_modes.SetEditMode(kModeVertices);
        // A failed editor does not undo the mode change; the vertices can still be edited without
        // it.
        EXPECT_EQ(m_modes.GetEditMode(), kModeVertices);
        EXPECT_FALSE(m_modeHost.vertexEditorOpen);
    }
    // One message comes from the editor that was already open and two from the loop. This has to
    // be an assertion because the lines below index the list.
    ASSERT_EQ(ui.Questions().size(), 3u);
    EXPECT_STREQ(ui.Questions()[0].text, kVertexEditorAllocationFailed);
    EXPECT_STREQ(ui.Questions()[1].text, kVertexEditorWindowFailed);
    EXPECT_STREQ(ui.Questions()[2].text, kVertexEditorAllocationFailed);
}

TEST_F(EditModesTest, RubberBandSelectsTheObjectsFullyInside) {
    AddBox(RECT{100, 100, 200, 200}, RGB(255, 0, 0));
    AddBox(RECT{300, 100, 400, 200}, RGB(0, 255, 0));
    AddBox(RECT{450, 100, 650, 200}, RGB(0, 0, 255));
    // Dragged up and left.
    m_modes.OnLeftDown(At(500, 250));
    EXPECT_TRUE(m_modes.IsTrackingBand());
    EXPECT_TRUE(m_modeHost.captured);
    m_modes.OnMouseMove(At(200, 150, true));
    EXPECT_TRUE(m_core.HasRubberBand());
    m_modes.OnLeftUp(At(50, 50));
    EXPECT_FALSE(m_modes.IsTrackingBand());
    EXPECT_FALSE(m_core.HasRubberBand());
    EXPECT_FALSE(m_modeHost.captured);
    // The left edge comes from the release and the bottom from the press, so the band reached the
    // document with its edges in order although it was drawn backwards.
    EXPECT_EQ(m_commands.band.left, 50);
    EXPECT_EQ(m_commands.band.bottom, 250);
    // The band spans 50 to 500 in x. The third box starts inside it at 450 but runs on to 650, so
    // it is left out.
    EXPECT_EQ(m_commands.selected.size(), 2u);
    // The first 16 characters are exactly the heading; what follows it is not checked.
    EXPECT_EQ(m_modes.GetObjectText().Left(16), CString("Temporary Group:"));
    EXPECT_EQ(m_modes.GetEditMode(), kModeObjectEdit);
}

TEST_F(EditModesTest, MiddleButtonTogglesZoomAndShiftZoomsOut) {
    m_modes.OnMiddleDown(At(10, 10));
    EXPECT_EQ(m_modes.GetEditMode(), kModeZoom);
    EXPECT_EQ(m_modes.GetWheelState(), 1);
    EXPECT_EQ(m_modes.GetCursor(), kCursorZoomIn);
    Press(At(300, 300));
    EXPECT_EQ(m_modeHost.zoomIns, 1);
    ViewMouse shifted = At(300, 300);
    shifted.shift = true;
    // The same point can be pressed again because Press ran the click timer out after the first
    // zoom.
    Press(shifted);
    EXPECT_EQ(m_modeHost.zoomOuts, 1);
    EXPECT_EQ(m_modes.GetWheelState(), 2);
    EXPECT_EQ(m_modes.GetCursor(), kCursorZoomOut);
    // The fake host counts zooms without changing the scale, so the factor is still the 1.0 set by
    // the fixture.
    EXPECT_EQ(m_modes.GetObjectText(), CString("Zoom Factor: 1.00"));
    // One press of the middle button leaves the zoom mode from wheel state 2 as well, without
    // passing through state 1.
    m_modes.OnMiddleDown(At(10, 10));
    EXPECT_EQ(m_modes.GetEditMode(), kModeObjectEdit);
    EXPECT_EQ(m_modes.GetWheelState(), 0);
}

TEST_F(EditModesTest, DoubleClickOpensTheObjectOrThePageEditor) {
    AddBox(RECT{100, 100, 300, 200}, RGB(0, 0, 255));
    m_modes.OnLeftDoubleClick(At(150, 150));
    EXPECT_TRUE(m_commands.Called("RunCommand 23628"));
    // This point is outside the box, so a different command runs. The recorded text holds the
    // command number in decimal.
    m_modes.OnLeftDoubleClick(At(600, 600));
    EXPECT_TRUE(m_commands.Called("RunCommand 22902"));
}

TEST_F(EditModesTest, ContextRequestByMode) {
    CQELObject* box = AddBox(RECT{100, 100, 300, 200}, RGB(0, 0, 255));
    struct Case {
        int mode;
        ContextAction action;
        // A refused new shape leaves its create mode on, whereas an ended drag falls back to
        // object edit.
        int modeAfter;
        bool deletes;
    } cases[] = {
        {kModeZoom, ContextAction::Nothing, kModeZoom, false},
        {kModeDragObject, ContextAction::EndedDrag, kModeObjectEdit, false},
        {kModeNewRectangle, ContextAction::DeletedNewObject, kModeNewRectangle, true},
        {kModeNewEllipse, ContextAction::DeletedNewObject, kModeNewEllipse, true},
        {kModeNewPolygon, ContextAction::PathPopup, kModeNewPolygon, false},
        {kModeNewCurve, ContextAction::CurvePopup, kModeNewCurve, false},
        {kModeObjectEdit, ContextAction::RanEditor, kModeObjectEdit, false},
    };
    for (const Case& c : cases) {
        m_commands.calls.clear();
        // Set again in each round, because the cases that delete the new object leave the fake
        // without a current one.
        m_commands.current = box;
        m_modes.SetEditMode(c.mode);
        m_core.SetLastMousePoint(POINT{150, 150});
        const POINT client = m_core.LogicalToDevice(POINT{150, 150});
        EXPECT_EQ(m_modes.OnContextRequest(client), c.action) << c.mode;
        EXPECT_EQ(m_modes.GetEditMode(), c.modeAfter) << c.mode;
        EXPECT_EQ(m_commands.Called("DeleteCurrentObject"), c.deletes) << c.mode;
    }
    // The calls are cleared at the start of each round, so these checks see the last case alone,
    // the request in object edit.
    EXPECT_TRUE(m_commands.Called("SelectObjectAtPoint 0"));
    EXPECT_TRUE(m_commands.Called("RunCommand 23083"));
    EXPECT_EQ(m_commands.current, box);
    // Neither the last mouse point nor the client point lies in the box, so the request runs the
    // same command as a double click on the empty page.
    m_core.SetLastMousePoint(POINT{700, 700});
    m_commands.calls.clear();
    m_modes.OnContextRequest(POINT{0, 0});
    EXPECT_TRUE(m_commands.Called("RunCommand 22902"));
}

// The mouse's host as the program's view is: a repaint of the current
// object goes to the view's immediate repaint request.
class RepaintingModeHost : public RecordingModeHost {
public:
    explicit RepaintingModeHost(CViewCore& core) : m_core(core) {}
    void RepaintCurrentObject() override {
        m_core.InvalidateCurrentObject(true, kInvalidateImmediate);
    }

private:
    CViewCore& m_core;
};

// A drag run by the mode machine, as the program's mouse runs it, with
// each step's repaint requests painted as the window would: after the
// button is up the view shows what a full drawing shows, with no handle or
// outline left where the object started or along its way.
TEST_F(EditModesTest, ADragLeavesNoHandlesOrOutlineBehind) {
    struct Case {
        // The far drag moves the box by (300, 250), clear of its old place. The overlapping one
        // moves it by (20, 10), so old and new areas share most of their pixels.
        const char* name;
        POINT press;
        POINT release;
    } cases[] = {
        {"far", {150, 150}, {450, 400}},
        {"overlapping", {150, 150}, {170, 160}},
    };
    for (const Case& c : cases) {
        CQELObject* box = AddBox(RECT{100, 100, 300, 200}, RGB(0, 0, 255));
        RepaintingModeHost host(m_core);
        // A machine of its own is needed, since the fixture's is tied to a host that does not pass
        // repaints on to the view core.
        CEditModes modes(m_core, m_commands, host);
        m_commands.current = box;
        // The fake's current object and the document's static one are separate, so both are set
        // here and both are cleared at the end.
        CQELDoc::SetCurrentObject(box);
        modes.SetEditMode(kModeObjectEdit);
        PaintAll();
        // The drag starts from a complete picture with no requests pending, so later painting
        // comes from what the drag itself asks for.
        m_host.repaints.clear();
        auto paintRequests = [this] {
            if (m_host.repaints.empty())
                return;
            // The requests are joined into one bounding rectangle and painted once. The early
            // return guards the access to the first element.
            RECT all = m_host.repaints[0];
            for (const RECT& rect : m_host.repaints)
                UnionRect(&all, &all, &rect);
            m_host.repaints.clear();
            m_core.Paint(all);
        };
        modes.OnLeftDown(At(c.press.x, c.press.y, true));
        for (int tick = 0; tick < 3; ++tick)
            modes.OnTimer(kClickTimerId);
        paintRequests();
        ASSERT_EQ(modes.GetEditMode(), kModeDragObject) << c.name;
        // Whole-number division gives the stops (225, 212), (300, 275), (375, 337) and (450, 400)
        // for the far case. The last step lands exactly on the release point.
        for (int step = 1; step <= 4; ++step) {
            modes.OnMouseMove(At(c.press.x + (c.release.x - c.press.x) * step / 4,
                                 c.press.y + (c.release.y - c.press.y) * step / 4, true));
            paintRequests();
        }
        modes.OnLeftUp(At(c.release.x, c.release.y));
        paintRequests();
        ASSERT_EQ(modes.GetEditMode(), kModeObjectEdit) << c.name;
        // Guards against a drag that moved nothing, which would pass the pixel comparison without
        // testing anything.
        EXPECT_NE(TopLeft(box).x, 100) << c.name;

        // Read before the full drawing below, which overwrites the same picture. Each differing
        // pixel then adds one to the count.
        const std::vector<uint32_t> shown = Pixels();
        const SIZE client = m_core.GetClientSize();
        m_core.Draw(RECT{0, 0, client.cx, client.cy});
        const std::vector<uint32_t> fresh = Pixels();
        int differing = 0;
        for (size_t k = 0; k < shown.size(); ++k)
            differing += shown[k] != fresh[k];
        EXPECT_EQ(differing, 0) << c.name;

        // Both pointers to the box are dropped before it is taken off the page and deleted, so
        // nothing dangles and the next case begins without it.
        CQELDoc::SetCurrentObject(nullptr);
        m_commands.current = nullptr;
        m_page->RemoveObject(box);
        delete box;
    }
}

} // namespace
} // namespace view_test
