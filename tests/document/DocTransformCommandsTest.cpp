/*
 * Checks the document's operations on the current object: position, scale, skew, rotation, origin
 * and single vertices. A change goes to the transform block of the current layout, marks the
 * document as modified and refreshes the frame's quick edit, unless the view holds that back.
 * Vertex operations also pass the new vertex and its coordinates on to an open vertex editor,
 * which the fixture's view owns. With nothing selected, the operations return a neutral value and
 * leave the page as it was.
 */
#include "document/EditTestSupport.h"
#include "document/VertexEditor.h"

#include "model/content/table/Table.h"
#include "model/geometry/polygon/Polygon.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

// A view that holds a vertex editor and may hold back quick-edit refreshes.
class VertexView : public RecordingView {
public:
    // Null while no editor is open; the view owns the editor and hands out a plain pointer.
    CVertexEditor* GetVertexEditor() const override { return editor.get(); }
    CQELObject* GetVertexEditorObject() const override {
        return editor ? editor->GetObject() : nullptr;
    }
    void CloseVertexEditor() override { editor.reset(); }
    BOOL SuppressesQuickEdit() const override { return suppress; }
    std::unique_ptr<CVertexEditor> editor;
    BOOL suppress = FALSE;
};

struct DocTransformCommandsTest : EditTest {
    void SetUp() override {
        EditTest::SetUp();
        m_document->SetView(&m_vertexView);
    }
    void TearDown() override {
        // The editor was built on the document, so it goes while the document is still there.
        // After that the base view is put back, because m_vertexView does not outlive this
        // fixture.
        m_vertexView.editor.reset();
        m_document->SetView(&m_view);
        EditTest::TearDown();
    }
    // A polygon through the points, placed at (x, y) in both layouts.
    CQELObject* Polygon(const char* name, std::initializer_list<POINT> points, int x = 200,
                        int y = 200) {
        auto* geometry = new CQELPolygon();
        std::vector<POINT> list(points);
        geometry->SetPoints(list.data(), int(list.size()));
        geometry->SetOpen(FALSE);
        // The bounds are taken from the points, so this comes after SetPoints and before the
        // object is placed.
        geometry->RecalcBounds();
        return Place(geometry, name, x, y);
    }
    // With the default position, vertices 0 to 3 lie on the page at (180, 180), (220, 180), (220,
    // 220) and (180, 220).
    CQELObject* Square() { return Polygon("square", {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}); }

    VertexView m_vertexView;
};

} // namespace

TEST_F(DocTransformCommandsTest, WithoutCurrentObjectEveryOperationIsNeutral) {
    CQELObject* square = Square();
    // A copy, not a reference, so it keeps the old values for the comparison at the end.
    const CTransformBlock before = square->GetLayoutTransform();
    m_document->SelectObject(nullptr, 2);
    struct Case {
        const char* name;
        // One signature for all operations: those without a result return 0 from their lambda, so
        // for them the modified flag and the final look at the square are the real check.
        std::function<long long(CQELDoc&)> run;
        long long neutral;
        // True for SetCurrentObjectJoint alone, which marks the document even when no object is
        // current.
        bool marksModified;
    };
    // This is the position of the square, so the hit tests would find it if they looked beyond the
    // current object.
    const POINT p{200, 200};
    const Case cases[] = {
        {"HitTestCurrentHandles",
         [&](CQELDoc& d) { return d.HitTestCurrentHandles(p, ~0u, nullptr); }, 0, false},
        {"HitTestCurrentHandle", [&](CQELDoc& d) { return d.HitTestCurrentHandle(p); }, -1, false},
        {"PickCurrentVertex", [&](CQELDoc& d) { return d.PickCurrentVertex(p); }, -1, false},
        {"HitTestCurrentOrigin", [&](CQELDoc& d) { return d.HitTestCurrentOrigin(p); }, 0, false},
        {"HitTestCurrentObject", [&](CQELDoc& d) { return d.HitTestCurrentObject(p); }, 0, false},
        {"SetCurrentObjectPosition",
         [](CQELDoc& d) {
             d.SetCurrentObjectPosition(5, 5);
             return 0;
         },
         0, false},
        {"MoveCurrentObjectBy",
         [](CQELDoc& d) {
             d.MoveCurrentObjectBy(5, 5);
             return 0;
         },
         0, false},
        {"SetCurrentObjectScale",
         [](CQELDoc& d) {
             d.SetCurrentObjectScale(2, 2);
             return 0;
         },
         0, false},
        {"SetCurrentObjectSkew",
         [](CQELDoc& d) {
             d.SetCurrentObjectSkew(1, 1);
             return 0;
         },
         0, false},
        {"SetCurrentObjectRotation",
         [](CQELDoc& d) {
             d.SetCurrentObjectRotation(1);
             return 0;
         },
         0, false},
        {"RecenterCurrentObject", [](CQELDoc& d) { return d.RecenterCurrentObject(); }, 0, false},
        {"SetCurrentObjectOrigin",
         [&](CQELDoc& d) {
             d.SetCurrentObjectOrigin(p);
             return 0;
         },
         0, false},
        {"GetCurrentVertexPoint",
         [](CQELDoc& d) {
             POINT q = d.GetCurrentVertexPoint();
             // Packs both coordinates into one number for the table; the neutral point (0, 0)
             // gives 0, while (1, 0) would give 1000.
             return q.x * 1000 + q.y;
         },
         0, false},
        {"MoveVertex",
         [&](CQELDoc& d) {
             d.MoveVertex(1, p, 0);
             return 0;
         },
         0, false},
        {"InsertCurveSegment", [&](CQELDoc& d) { return d.InsertCurveSegment(p, p, p); }, -1,
         false},
        {"DeleteCurrentVertex", [](CQELDoc& d) { return d.DeleteCurrentVertex(); }, -1, false},
        {"SetCurrentPathMode", [](CQELDoc& d) { return d.SetCurrentPathMode(6, FALSE); }, -1,
         false},
        {"GetCurrentPathMode", [](CQELDoc& d) { return d.GetCurrentPathMode(); }, -1, false},
        {"SetCurrentObjectJoint",
         [&](CQELDoc& d) {
             d.SetCurrentObjectJoint(p);
             return 0;
         },
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_document->SetModifiedFlag(FALSE);
        EXPECT_EQ(c.run(*m_document), c.neutral);
        EXPECT_EQ(m_document->IsModified() != FALSE, c.marksModified);
    }
    EXPECT_EQ(square->GetLayoutTransform().pox, before.pox);
    EXPECT_EQ(square->GetLayoutTransform().scx, before.scx);
    // Still four points, so neither the insertion nor the deletion reached the square.
    EXPECT_EQ(square->GetGeometry()->GetOutlinePointCount(), 4);
    const POINT none = CQELDoc::GetObjectOriginPoint(nullptr);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(CQELDoc::GetObjectJointPoint(nullptr).y, 0);
}

TEST_F(DocTransformCommandsTest, SettersChangeTheCurrentLayoutBlockAndRefreshQuickEdit) {
    struct Case {
        const char* name;
        std::function<void(CQELDoc&)> run;
        std::function<bool(const CTransformBlock&)> holds;
    };
    // The expected values start from the square's position (200, 200) and a scale of 1: moving by
    // (5, -5) gives (205, 195).
    const Case cases[] = {
        {"position", [](CQELDoc& d) { d.SetCurrentObjectPosition(50, 60); },
         [](const CTransformBlock& b) { return b.pox == 50 && b.poy == 60; }},
        {"move by", [](CQELDoc& d) { d.MoveCurrentObjectBy(5, -5); },
         [](const CTransformBlock& b) { return b.pox == 205 && b.poy == 195; }},
        {"move by point",
         [](CQELDoc& d) {
             d.MoveCurrentObjectByPoint(DoublePoint{1, 2});
         },
         [](const CTransformBlock& b) { return b.pox == 201 && b.poy == 202; }},
        {"scale", [](CQELDoc& d) { d.SetCurrentObjectScale(2, 3); },
         [](const CTransformBlock& b) { return b.scx == 2 && b.scy == 3; }},
        {"scale by twice",
         [](CQELDoc& d) {
             // Called twice to show that the factors multiply: 2 * 2 = 4 and 0.5 * 0.5 = 0.25.
             // Setting them instead would leave 2 and 0.5. These values are exact in binary, so ==
             // is enough.
             d.ScaleCurrentObjectBy(DoublePoint{2, 0.5});
             d.ScaleCurrentObjectBy(DoublePoint{2, 0.5});
         },
         [](const CTransformBlock& b) { return b.scx == 4 && b.scy == 0.25; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        CQELObject* square = Square();
        m_document->SelectObject(square, 1);
        m_document->SetModifiedFlag(FALSE);
        m_frame.quickEditRefreshes = 0;
        c.run(*m_document);
        EXPECT_TRUE(c.holds(square->GetLayoutTransform()));
        EXPECT_TRUE(m_document->IsModified());
        // At least one, because an operation may refresh more than once; scaling twice makes two
        // calls in one case.
        EXPECT_GE(m_frame.quickEditRefreshes, 1);
    }

    // A view switch holds the refresh back; the change still marks.
    Restart();
    m_document->SelectObject(Square(), 1);
    m_vertexView.suppress = TRUE;
    m_frame.quickEditRefreshes = 0;
    m_document->SetCurrentObjectSkew(0.1, 0.2);
    EXPECT_EQ(m_frame.quickEditRefreshes, 0);
    EXPECT_TRUE(m_document->IsModified());
    m_vertexView.suppress = FALSE;

    // A locked object ignores the change.
    CQELObject* locked = Square();
    m_document->SelectObject(locked, 1);
    // Works on the current object, so it has to follow the selection. The position set next is
    // ignored and pox keeps its 200.
    m_document->SetCurrentObjectLock(1);
    m_document->SetCurrentObjectPosition(10, 10);
    EXPECT_EQ(locked->GetLayoutTransform().pox, 200);
}

TEST_F(DocTransformCommandsTest, RotationOnlyForShapesThatCanRotate) {
    CQELObject* square = Square();
    m_document->SelectObject(square, 1);
    m_document->SetModifiedFlag(FALSE);
    m_document->SetCurrentObjectRotation(0.5);
    EXPECT_NEAR(square->GetRotation(), 0.5, 1e-9);
    EXPECT_TRUE(m_document->IsModified());

    auto* table = new CQELObject();
    auto* grid = new CQELTable;
    grid->SetGridSize(2, 2, false);
    table->SetGeometry(grid);
    table->SetName("table");
    m_page->AddObject(table);
    m_document->SelectObject(table, 1);
    m_document->SetModifiedFlag(FALSE);
    // A table cannot rotate: the angle stays exactly 0 and the document is not marked.
    m_document->SetCurrentObjectRotation(0.5);
    EXPECT_EQ(table->GetRotation(), 0.0);
    EXPECT_FALSE(m_document->IsModified());
}

TEST_F(DocTransformCommandsTest, MovingTheOriginOfARotatedObjectKeepsItsOutline) {
    // Twice as tall as wide, so a turn changes its bounding box and a wrong shift would show.
    CQELObject* square = Polygon("tall", {{-20, -40}, {20, -40}, {20, 40}, {-20, 40}});
    m_document->SelectObject(square, 1);
    m_document->SetCurrentObjectRotation(0.7);
    const RECT before = square->GetBoundRect();
    const POINT oldOrigin = CQELDoc::GetObjectOriginPoint(square);
    const POINT newOrigin{225, 190};
    // The origin is also the centre of rotation. Moving it on a turned object would shift the
    // outline unless the position is corrected along with it.
    m_document->SetCurrentObjectOrigin(newOrigin);
    const RECT after = square->GetBoundRect();
    // The bounds are whole numbers, so rounding may move an edge by one.
    EXPECT_NEAR(after.left, before.left, 1);
    EXPECT_NEAR(after.top, before.top, 1);
    EXPECT_NEAR(after.right, before.right, 1);
    EXPECT_NEAR(after.bottom, before.bottom, 1);
    const POINT origin = CQELDoc::GetObjectOriginPoint(square);
    // Shows that the origin really moved; without this, a call that did nothing would pass the
    // checks on the bounds.
    EXPECT_NE(origin.x, oldOrigin.x);
    EXPECT_TRUE(m_document->HitTestCurrentOrigin(origin));
    EXPECT_FALSE(m_document->HitTestCurrentOrigin(POINT{origin.x + 30, origin.y}));
}

TEST_F(DocTransformCommandsTest, VertexCommandsMoveAppendDeleteAndKeepTheEditorInStep) {
    CQELObject* square = Square();
    m_document->SelectObject(square, 1);
    // The editor takes its object from the document, so the square must be current before it is
    // made.
    m_vertexView.editor = std::make_unique<CVertexEditor>(*m_document);
    ASSERT_TRUE(m_vertexView.editor->IsOpen());
    CVertexEditor& editor = *m_vertexView.editor;

    // The page point of vertex 2 is (220, 220); a pick there makes it current.
    EXPECT_EQ(m_document->PickCurrentVertex(POINT{221, 219}), 2);
    EXPECT_EQ(CQELDoc::CurrentVertexIndex(), 2);
    EXPECT_EQ(m_document->HitTestCurrentHandle(POINT{400, 400}), -1);
    EXPECT_TRUE(m_document->HitTestCurrentObject(POINT{205, 205}));
    EXPECT_FALSE(m_document->HitTestCurrentObject(POINT{400, 400}));

    // Moves vertex 1 from (220, 180) to (240, 170) and returns its index. The vertex also becomes
    // current, which is why the point read next and the editor both show it.
    EXPECT_EQ(m_document->MoveVertex(1, POINT{240, 170}, 0), 1);
    EXPECT_EQ(m_document->GetCurrentVertexPoint().x, 240);
    EXPECT_EQ(m_document->GetCurrentVertexPoint().y, 170);
    EXPECT_EQ(editor.GetPoint(), 1);
    EXPECT_EQ(editor.GetX(), 240);
    EXPECT_EQ(editor.GetY(), 170);
    EXPECT_TRUE(editor.IsChanged());

    const int appended = m_document->AppendVertex(square, POINT{150, 210});
    // The square had vertices 0 to 3, so the appended one gets index 4 and becomes current.
    EXPECT_EQ(appended, 4);
    EXPECT_EQ(CQELDoc::CurrentVertexIndex(), 4);
    EXPECT_EQ(editor.GetPoint(), 4);
    EXPECT_EQ(square->GetHandlePoint(4).x, 150);

    // Also makes vertex 0 the editor's point, although the object is passed in and not taken from
    // the selection.
    EXPECT_EQ(m_document->SetVertexPoint(square, 0, POINT{170, 170}), 0);
    EXPECT_EQ(square->GetHandlePoint(0).x, 170);
    EXPECT_EQ(editor.GetPoint(), 0);

    // Deleting stops at three vertices.
    EXPECT_GE(m_document->DeleteCurrentVertex(), 0);
    EXPECT_GE(m_document->DeleteCurrentVertex(), 0);
    EXPECT_EQ(square->GetGeometry()->GetOutlinePointCount(), 3);
    EXPECT_LT(m_document->DeleteCurrentVertex(), 0);
    EXPECT_EQ(square->GetGeometry()->GetOutlinePointCount(), 3);

    EXPECT_EQ(m_document->GetCurrentPathMode(), 1); // a polygon
    m_vertexView.editor->Apply();
}
