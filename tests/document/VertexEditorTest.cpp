/*
 * Drives the vertex editor through the calls its controls would make and checks the selected shape
 * after each step. The fixture puts a polygon on the page and selects it, and an editor built
 * afterwards works on that selection. Edits and extrusions change the shape at once; Apply makes
 * the result the state to go back to, and Restore or closing with "no" returns to it. Tests
 * therefore end an editor's work with Apply, Restore or an answered question before the editor is
 * destroyed.
 */
#include "document/VertexEditor.h"
#include "document/EditTestSupport.h"

#include "model/geometry/path/Path.h"
#include "model/geometry/polygon/Polygon.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Shapes are built before the editor, because its constructor takes only the document and finds
// the shape through the selection.
struct VertexEditorTest : EditTest {
    // A polygon around the page point (200, 200), its origin there.
    CQELObject* Polygon(const std::vector<POINT>& points) {
        auto* geometry = new CQELPolygon();
        geometry->SetPoints(points.data(), int(points.size()));
        // Starts closed, so that one ToggleOpenEnd makes the shape open.
        geometry->SetOpen(FALSE);
        geometry->RecalcBounds();
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        object->SetName("shape");
        // Both blocks get the same origin, so expected page positions do not depend on which of
        // them is in use.
        for (CTransformBlock* block : {&object->GetDesktopBlock(), &object->GetMobileBlock()}) {
            block->pox = 200;
            block->poy = 200;
        }
        m_page->AddObject(object);
        m_document->SelectObject(object, 1);
        return object;
    }
    // Vertex 0 is (20, 0) and vertex 1 is (0, 20), which on the page is (200, 220).
    CQELObject* Square() { return Polygon({{20, 0}, {0, 20}, {-20, 0}, {0, -20}}); }
    // Gives the point relative to the shape's origin, unlike GetHandlePoint, which the tests below
    // compare with page positions.
    static POINT Vertex(const CQELObject* object, int index) {
        return object->GetGeometry()->GetCornerPoint(index);
    }
    static int Count(const CQELObject* object) {
        return object->GetGeometry()->GetOutlinePointCount();
    }
    // Runs an extrusion of the square: mode, values, copies, linear.
    void Extrude(CVertexEditor& editor, int mode, int first, int second, int copies, bool linear) {
        // The mode comes first because values belong to the mode that is current when they are
        // typed. The values are typed rather than set by slider, so the slider range does not
        // limit them.
        editor.SelectExtrudeMode(mode);
        editor.SetLinear(linear ? TRUE : FALSE);
        editor.OnFirstValueEdited(std::to_string(first).c_str());
        editor.OnSecondValueEdited(std::to_string(second).c_str());
        editor.OnCopiesEdited(std::to_string(copies).c_str());
    }
    size_t Questions() const { return m_ui->Questions().size(); }
};

} // namespace

TEST_F(VertexEditorTest, OpensOnlyOnPathsAndPolygons) {
    Box("box", 100, 100);
    m_document->SelectObject(FindObjectByName("box"), 1);
    // This editor is a temporary that is gone at the end of the statement, before Square changes
    // the selection.
    EXPECT_FALSE(CVertexEditor(*m_document).IsOpen());
    Square();
    CVertexEditor editor(*m_document);
    ASSERT_TRUE(editor.IsOpen());
    EXPECT_EQ(editor.GetMode(), CVertexEditor::kRotate);
    EXPECT_STREQ(editor.GetFirstLabel(), "Angle");
    EXPECT_FALSE(editor.IsSecondValueEnabled());
    EXPECT_EQ(editor.GetSliderMin(), -360);
    EXPECT_FALSE(editor.IsChanged());
    EXPECT_TRUE(editor.IsSaved());
}

TEST_F(VertexEditorTest, ExtrusionStepsCopyByCopy) {
    struct Case {
        const char* name;
        int mode;
        int first;
        int second;
        int copies;
        bool linear;
        // The first vertex (20, 0) of each copy, 1 .. copies.
        std::vector<POINT> firstVertex;
    };
    // Divided values are shared among the copies: 100 over 4 copies moves each by 25, so x runs
    // 45, 70, 95, 120, while linear moves each by the full 100. Scale works in percent on the
    // previous copy: 50 over 2 copies is +25, a factor of 1.25, giving 20, 25, 31.25. A negative
    // share is itself the factor: -25 means 0.25, giving 20, 5, 1.25. Zero collapses the copy onto
    // the origin.
    const Case cases[] = {
        {"move by a quarter",
         CVertexEditor::kMove,
         100,
         0,
         4,
         false,
         {{45, 0}, {70, 0}, {95, 0}, {120, 0}}},
        {"move linear",
         CVertexEditor::kMove,
         100,
         0,
         4,
         true,
         {{120, 0}, {220, 0}, {320, 0}, {420, 0}}},
        {"scale up by 1.25", CVertexEditor::kScale, 50, 50, 2, false, {{25, 0}, {31, 0}}},
        {"scale down by 0.25", CVertexEditor::kScale, -50, -50, 2, false, {{5, 0}, {1, 0}}},
        {"scale by 0", CVertexEditor::kScale, 0, 0, 1, false, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        CQELObject* shape = Square();
        CVertexEditor editor(*m_document);
        Extrude(editor, c.mode, c.first, c.second, c.copies, c.linear);
        // The original four vertices stay in front and each copy appends four more, so copy n
        // starts at index 4 * n.
        ASSERT_EQ(Count(shape), 4 * (c.copies + 1));
        for (int copy = 1; copy <= c.copies; ++copy) {
            const POINT point = Vertex(shape, 4 * copy);
            // A tolerance of one unit allows for rounding to whole-number points.
            EXPECT_NEAR(point.x, c.firstVertex[copy - 1].x, 1) << "copy " << copy;
            EXPECT_NEAR(point.y, c.firstVertex[copy - 1].y, 1) << "copy " << copy;
        }
        EXPECT_TRUE(editor.IsChanged());
        EXPECT_FALSE(editor.IsSaved());
        // Leaves nothing unsaved when the editor is destroyed at the end of this pass.
        editor.Apply();
    }
}

TEST_F(VertexEditorTest, RotationTurnsEachCopyAboutTheOrigin) {
    for (const bool linear : {false, true}) {
        SCOPED_TRACE(linear ? "linear" : "divided");
        Restart();
        CQELObject* shape = Polygon({{100, 0}, {0, 100}, {-100, 0}});
        CVertexEditor editor(*m_document);
        Extrude(editor, CVertexEditor::kRotate, 90, 0, 3, linear);
        ASSERT_EQ(Count(shape), 12);
        // 90 degrees over 3 copies is 30 each when divided; linear turns every copy by the full
        // 90.
        const double step = linear ? 90 : 30;
        for (int copy = 1; copy <= 3; ++copy) {
            const POINT point = Vertex(shape, 3 * copy);
            const double angle = std::atan2(double(point.y), double(point.x)) * 180 / M_PI;
            // The first vertex starts at angle 0, and a positive value turns it towards negative
            // atan2 angles. Folding into -180 to 180 makes the third linear copy's -270 into 90.
            const double expected = std::remainder(-step * copy, 360.0);
            // The difference is folded as well, because -180 and 180 are the same direction: the
            // second linear copy is expected at -180 where atan2 may give 180.
            EXPECT_NEAR(std::remainder(angle - expected, 360.0), 0, 1.5) << "copy " << copy;
            // Each copy is made from the previous one's whole-number points.
            EXPECT_NEAR(std::hypot(point.x, point.y), 100, 4);
        }
        editor.Apply();
    }
}

TEST_F(VertexEditorTest, ManyPointsWarnOnceUntilRestore) {
    std::vector<POINT> points;
    for (int i = 0; i < 2000; ++i)
        points.push_back(POINT{i % 100, i / 100});
    Polygon(points);
    CVertexEditor editor(*m_document);
    editor.SelectExtrudeMode(CVertexEditor::kMove);
    editor.OnCopiesEdited("6");
    ASSERT_EQ(Questions(), 1u);
    // The announced number is points times copies, 2000 * 6.
    EXPECT_NE(std::string(m_ui->Questions()[0].text).find("will have 12000 Points"),
              std::string::npos);
    // More points than before, yet no new question, since the warning was already given.
    editor.OnCopiesEdited("7");
    EXPECT_EQ(Questions(), 1u);
    EXPECT_TRUE(editor.WasWarned());
    editor.Restore();
    EXPECT_FALSE(editor.WasWarned());
    editor.OnCopiesEdited("6");
    EXPECT_EQ(Questions(), 2u);
    editor.Restore();
}

TEST_F(VertexEditorTest, ModesKeepTheirValues) {
    Square();
    CVertexEditor editor(*m_document);
    editor.SelectExtrudeMode(CVertexEditor::kMove);
    EXPECT_STREQ(editor.GetFirstLabel(), "Move X");
    EXPECT_STREQ(editor.GetSecondLabel(), "Move Y");
    editor.MoveFirstSlider(10);
    editor.MoveSecondSlider(20);
    editor.SelectExtrudeMode(CVertexEditor::kRotate);
    // Rotate still has its own starting value of 120; the 10 set in Move did not reach it.
    EXPECT_EQ(editor.GetFirstValue(), 120);
    editor.MoveFirstSlider(30);
    editor.SelectExtrudeMode(CVertexEditor::kMove);
    EXPECT_EQ(editor.GetFirstValue(), 10);
    EXPECT_EQ(editor.GetSecondValue(), 20);
    // Scale keeps the first value the mode before had.
    editor.SelectExtrudeMode(CVertexEditor::kScale);
    EXPECT_EQ(editor.GetFirstValue(), 10);
    EXPECT_EQ(editor.GetSecondValue(), 120);
    // In Scale the first slider drags the second along, within the range.
    editor.MoveFirstSlider(400);
    // 500 is the end of the range. The second value is not simply set to the first slider's 400.
    EXPECT_EQ(editor.GetSecondValue(), 500);
    // Typed values are not held to the range; empty text changes nothing.
    editor.OnFirstValueEdited("900");
    EXPECT_EQ(editor.GetFirstValue(), 900);
    editor.OnFirstValueEdited("");
    EXPECT_EQ(editor.GetFirstValue(), 900);
    editor.Restore();
}

TEST_F(VertexEditorTest, VertexEditsAndClosingWithoutSavingGiveBackTheLastApply) {
    CQELObject* shape = Square();
    // On the heap, so that the test decides when the destructor runs and can check the shape
    // afterwards.
    CVertexEditor* editor = new CVertexEditor(*m_document);
    editor->OnPointEdited("1");
    EXPECT_EQ(editor->GetX(), 200);
    EXPECT_EQ(editor->GetY(), 220);
    EXPECT_EQ(CQELDoc::CurrentVertexIndex(), 1);
    // The square's vertices are 0 to 3. Both this number and text that is not a number leave
    // vertex 1 chosen.
    editor->OnPointEdited("9"); // no such vertex
    editor->OnPointEdited("one");
    EXPECT_EQ(editor->GetPoint(), 1);

    editor->OnXEdited("230");
    EXPECT_EQ(shape->GetHandlePoint(1).x, 230);
    EXPECT_EQ(shape->GetHandlePoint(1).y, 220);
    EXPECT_TRUE(editor->IsChanged());

    editor->Insert();
    EXPECT_EQ(Count(shape), 5);
    editor->ToggleOpenEnd();
    EXPECT_TRUE(shape->GetGeometry()->IsOpen());
    // Cleared so that the check after Apply shows that Apply itself marks the document as
    // modified.
    m_document->SetModifiedFlag(FALSE);
    editor->Apply();
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_FALSE(editor->IsChanged());
    // Read back after Insert and Apply, so the final comparison holds for whatever vertex index 1
    // now names.
    const POINT applied = shape->GetHandlePoint(1);

    editor->OnYEdited("260");
    editor->Delete();
    EXPECT_EQ(Count(shape), 4);
    // The answer has to be queued before the close command asks its question.
    m_ui->QueueAnswer(IDNO);
    editor->OnCloseCommand();
    EXPECT_EQ(m_ui->Questions().back().text,
              CString("Would you like to save your Vertex Editor changes?"));
    delete editor; // saved now: no second question
    // Five points and an open end are the applied state: the later move and deletion are undone,
    // while the earlier insertion and toggle stay.
    EXPECT_EQ(Count(shape), 5);
    EXPECT_EQ(shape->GetHandlePoint(1).x, applied.x);
    EXPECT_EQ(shape->GetHandlePoint(1).y, applied.y);
    EXPECT_TRUE(shape->GetGeometry()->IsOpen());
    EXPECT_EQ(m_ui->Questions().size(), 1u);
}

// The editor's copies to go back to are its own: they join none of the
// project's tables, so a project saved while it is open holds the shape,
// extruded as applied, and nothing more.
TEST_F(VertexEditorTest, AProjectSavedWhileTheEditorIsOpenHoldsOnlyTheShape) {
    const struct {
        const char* what;
        bool path;
    } cases[] = {{"polygon", false}, {"path", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        CQELObject* shape = nullptr;
        if (c.path) {
            auto* path = new CQELPath();
            // Emptied first, so that the path holds just the same four corners as the square.
            path->RemoveAllPoints();
            path->AddPoint(POINT{20, 0}, CQELPath::kFlagFigureStart);
            for (const POINT point : {POINT{0, 20}, POINT{-20, 0}, POINT{0, -20}})
                path->AddPoint(point, CQELPath::kFlagLine);
            path->RecalcBounds();
            shape = Place(path, "shape", 200, 200);
            m_document->SelectObject(shape, 1);
        } else {
            shape = Square();
        }
        // Taken with the shape in place but before the editor exists, so anything the editor
        // registered would show as a difference.
        const int geometries = CQELGeometry::GetCount();
        const int objects = CQELObject::GetCount();
        const int points = Count(shape);

        auto editor = std::make_unique<CVertexEditor>(*m_document);
        ASSERT_TRUE(editor->IsOpen());
        EXPECT_EQ(CQELGeometry::GetCount(), geometries);
        EXPECT_EQ(CQELObject::GetCount(), objects);
        Extrude(*editor, CVertexEditor::kMove, 100, 0, 3, false);
        editor->Apply();
        const int applied = Count(shape);
        // Only growth is checked, which lets polygon and path share the same expectations.
        EXPECT_GT(applied, points);
        const std::string project = SaveAs(std::string(c.what) + ".qel");
        // The editor still works on its copies after the save: the applied
        // shape extruded again, and back.
        Extrude(*editor, CVertexEditor::kMove, 100, 0, 2, false);
        EXPECT_GT(Count(shape), applied);
        editor->Restore();
        EXPECT_EQ(Count(shape), applied);
        // The editor goes before the load replaces the shape it works on. Restore has already
        // brought back the applied state.
        editor.reset();

        ASSERT_TRUE(m_document->OpenProject(project.c_str(), kOpenProject));
        EXPECT_EQ(CQELGeometry::GetCount(), geometries);
        EXPECT_EQ(CQELObject::GetCount(), objects);
        // Looked up by name because the old pointer belongs to the project that the load replaced.
        CQELObject* saved = FindObjectByName("shape");
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(Count(saved), applied);
    }
}
