// The Vertex Editor, Embed File or Media and Set Size windows in the running
// program: how each looks; the vertex editor opened and closed by the view's
// modes and its option, its controls driving the extrusion (moves, scales
// and turns per copy), the many-points warning once, and No on closing
// giving back the last Apply; the Set Size arrows and the range message that
// keeps the dialog open; the embed dialog's format switch and its values
// stored into the shape.
#include "app/view/DocumentEditCommands.h"
#include "document/QELDoc.h"
#include "gui/GuiAppTest.h"
#include "model/geometry/media/Import.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/object/QELObject.h"
#include "platform/system/Profile.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ProjectPages.h"
#include "ui/WxText.h"
#include "ui/dialogs/WarningDialogs.h"
#include "ui/editors/media/ImportObjectDialog.h"
#include "ui/editors/setsize/GeometrySizeDialog.h"
#include "ui/editors/vertex/VertexEditorDialog.h"
#include "ui/frame/View.h"
#include "ui/frame/ViewMouse.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace gui {
namespace {

using Dialog = COBJVertexEditorDialog;

// Runs the program on a saved one-page project holding the polygon "square" and the box "box". The
// tests drive the windows through the events a user's actions would send, then read the outcome
// from the shape itself, so a change that shows only in an edit field does not pass.
class ShapeDialogsTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        // The four points form a diamond around the origin, and both layout blocks place it at
        // 200, 200. Vertex 0 is (20, 0), the point from which the expected values of the copies
        // test are worked out.
        const std::string project =
            SaveOnePageProject("shapes.qel", RECT{0, 0, 800, 600}, [](CQELScene* page) {
                auto* geometry = new CQELPolygon();
                const POINT square[] = {{20, 0}, {0, 20}, {-20, 0}, {0, -20}};
                geometry->SetPoints(square, 4);
                geometry->SetOpen(FALSE);
                geometry->RecalcBounds();
                auto* polygon = new CQELObject();
                polygon->SetGeometry(geometry);
                polygon->SetName("square");
                for (CTransformBlock* block :
                     {&polygon->GetDesktopBlock(), &polygon->GetMobileBlock()}) {
                    block->pox = 200;
                    block->poy = 200;
                }
                page->AddObject(polygon);
                AddBoxObject(page, RECT{400, 100, 480, 160}, RGB(40, 120, 200))->SetName("box");
            });
        // A fatal check inside a helper returns only from that helper, so a failure while the
        // project was built has to be caught here before the program starts on it.
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({project}));
        Frame()->SetSize(900, 700);
        RunFor(300);
        // This must hold before the lines below: Document() and Window() go through View() without
        // checking it for null.
        ASSERT_NE(View(), nullptr);
        m_square = FindNamed("square");
        m_box = FindNamed("box");
        ASSERT_NE(m_square, nullptr);
        ASSERT_NE(m_box, nullptr);
        Document()->SelectObject(m_square, 1);
        // Made only after the program has started, so the counts of Questions() in the tests begin
        // with the test's own actions.
        m_ui = std::make_unique<CScriptedUserInterface>();
    }
    // The order matters. The editor is closed while the scripted answers still exist, the modified
    // flag is cleared before the frame closes, and m_ui goes last of the three. The null checks
    // are for a SetUp that stopped before there was a frame.
    void TearDown() override {
        if (View())
            View()->CloseVertexEditor();
        if (View() && Document())
            Document()->SetModifiedFlag(FALSE);
        CloseFrame();
        m_ui.reset();
        GuiAppTest::TearDown();
    }
    // Walks the program's object table from index 1 and skips empty entries. The first object of
    // that name wins; null means there is none, which SetUp checks for both shapes.
    static CQELObject* FindNamed(const char* name) {
        for (int index = 1; index < CQELObject::GetCount(); ++index)
            if (CQELObject* object = CQELObject::GetAt(index))
                if (std::string(object->GetName()) == name)
                    return object;
        return nullptr;
    }
    CQELView* View() { return Frame() ? Frame()->GetView() : nullptr; }
    CQELDoc* Document() { return View()->GetDocument(); }
    Dialog* Window() { return View()->GetVertexEditorWindow(); }
    // The handler runs inside ProcessEvent; the short run of the event loop afterwards lets work
    // it put off, such as opening or closing a window, take place before the test looks.
    void Command(int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        View()->GetEventHandler()->ProcessEvent(event);
        RunFor(60);
    }
    void Mode(int mode) {
        View()->SetEditMode(mode);
        RunFor(60);
    }
    // What a user's typing in an edit of the window gives.
    void Type(int id, const char* text) {
        auto* edit = wxDynamicCast(Window()->FindWindow(id), wxTextCtrl);
        ASSERT_NE(edit, nullptr) << id;
        // SetValue sends the text event that typing would, so the editor recalculates before this
        // returns. ChangeValue would alter the text silently.
        edit->SetValue(text);
    }
    // Setting a radio button or check box from code sends no event, so the state is set first and
    // the event sent by hand, in the order a real click gives. A check box is toggled, not set:
    // clicking it twice restores it.
    void Click(int id) {
        wxWindow* control = Window()->FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        if (auto* radio = wxDynamicCast(control, wxRadioButton)) {
            radio->SetValue(true);
            wxCommandEvent event(wxEVT_RADIOBUTTON, id);
            event.SetEventObject(radio);
            radio->GetEventHandler()->ProcessEvent(event);
        } else if (auto* box = wxDynamicCast(control, wxCheckBox)) {
            box->SetValue(!box->GetValue());
            wxCommandEvent event(wxEVT_CHECKBOX, id);
            event.SetInt(box->GetValue() ? 1 : 0);
            event.SetEventObject(box);
            box->GetEventHandler()->ProcessEvent(event);
        } else {
            wxCommandEvent event(wxEVT_BUTTON, id);
            event.SetEventObject(control);
            control->GetEventHandler()->ProcessEvent(event);
        }
        RunFor(30);
    }
    // Read from the polygon, not from the editor's fields, so it shows what the editor has put
    // into the shape so far, applied or not.
    POINT Vertex(int index) const { return m_square->GetGeometry()->GetCornerPoint(index); }
    int Count() const { return m_square->GetGeometry()->GetOutlinePointCount(); }

    CQELObject* m_square = nullptr;
    CQELObject* m_box = nullptr;
    // The editors' questions, answered by the test up to the program's end.
    std::unique_ptr<CScriptedUserInterface> m_ui;
};

TEST_F(ShapeDialogsTest, TheVertexEditorFollowsItsOptionAndTheModesAndLooksAsItDid) {
    // Mode 7 is vertex editing. The mode alone opens nothing: the window also needs the option,
    // which the next command turns on, and a polygon as the current object.
    Mode(7);
    EXPECT_EQ(Window(), nullptr) << "the option starts off";
    Command(kCmdShowVertexEditor);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(FromWx(Window()->GetTitle()), std::string("Vertex Editor"));
    EXPECT_EQ(View()->GetVertexEditorObject(), m_square);
    RunFor(200);
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(Window()), "vertex-editor.png"));
    // With the option on throughout, each step changes the mode or the current object so that the
    // window's state flips from the step before. In "another shape" the mode stays 7 and only the
    // selection closes the window.
    struct Step {
        const char* what;
        int mode;
        CQELObject* current;
        bool open;
    } steps[] = {
        {"select", 3, m_square, false},      {"vertices", 7, m_square, true},
        {"page layout", 2, m_square, false}, {"vertices again", 7, m_square, true},
        {"another shape", 7, m_box, false},  {"the polygon", 7, m_square, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Document()->SelectObject(step.current, 1);
        Mode(step.mode);
        EXPECT_EQ(Window() != nullptr, step.open);
    }
    // The same command again turns the option off, while mode and selection would still allow the
    // window.
    Command(kCmdShowVertexEditor);
    EXPECT_EQ(Window(), nullptr) << "the option off closes it";
    // The window's place is kept for the next opening.
    EXPECT_FALSE(GetProfileString("Settings", Dialog::kPlacementValue, "").IsEmpty());
}

TEST_F(ShapeDialogsTest, TheControlsMoveScaleAndTurnTheCopies) {
    Command(kCmdShowVertexEditor);
    Mode(7);
    ASSERT_NE(Window(), nullptr);
    // Without Linear the value is shared among the copies: 100 over 4 moves each by 25, so x goes
    // 20, 45, 70, 95, 120. With Linear each copy takes the full 100. For scaling, 50 over 2 is 25
    // and gives a factor of 1.25 (20, 25, 31), while -25 gives 0.25 (20, 5, 1) and 0 collapses the
    // copy onto the origin.
    struct Case {
        const char* what;
        int modeButton;
        const char* first;
        const char* second;
        const char* copies;
        bool linear;
        // The first vertex (20, 0) of each copy from 1 on, view coordinates
        // relative to the origin.
        std::vector<POINT> firstVertex;
    } cases[] = {
        {"move, 25 a step",
         Dialog::kIdMove,
         "100",
         "0",
         "4",
         false,
         {{45, 0}, {70, 0}, {95, 0}, {120, 0}}},
        {"move linear", Dialog::kIdMove, "100", "0", "2", true, {{120, 0}, {220, 0}}},
        {"scale by 1.25", Dialog::kIdScale, "50", "50", "2", false, {{25, 0}, {31, 0}}},
        {"scale by 0.25", Dialog::kIdScale, "-50", "-50", "2", false, {{5, 0}, {1, 0}}},
        {"scale by 0", Dialog::kIdScale, "0", "0", "1", false, {{0, 0}}},
        // 90 degrees over three copies: -30 degrees in radians a step.
        {"rotate", Dialog::kIdRotate, "90", "0", "3", false, {{17, -10}, {10, -17}, {0, -20}}},
    };
    // Taken once before the loop: the original's points come first in the outline and Restore ends
    // each case, so this stays the reference for all of them.
    const POINT first = Vertex(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Click(c.modeButton);
        // The box keeps its state from the case before and a click toggles it, so it is clicked
        // only when it differs from what the case wants.
        auto* linear = wxDynamicCast(Window()->FindWindow(Dialog::kIdLinear), wxCheckBox);
        if (linear->GetValue() != c.linear)
            Click(Dialog::kIdLinear);
        Type(Dialog::kIdFirstValue, c.first);
        // Rotate takes a single angle and its second field is disabled, so nothing is typed there.
        if (c.modeButton != Dialog::kIdRotate)
            Type(Dialog::kIdSecondValue, c.second);
        Type(Dialog::kIdCopies, c.copies);
        // The outline holds the original four points, then four for each copy: 4 copies give 20. A
        // wrong count stops the test before Vertex is asked for a point that is not there.
        ASSERT_EQ(Count(), 4 * (int(c.firstVertex.size()) + 1));
        for (size_t copy = 1; copy <= c.firstVertex.size(); ++copy) {
            // Copy 3, for example, starts at index 12. Subtracting the first vertex and adding its
            // own 20 turns view coordinates into distances from the origin; its y is 0 and needs
            // no such correction.
            const POINT point = Vertex(int(4 * copy));
            // Each copy is made from the previous one's whole-number points.
            EXPECT_NEAR(point.x - first.x + 20, c.firstVertex[copy - 1].x, 2) << "copy " << copy;
            EXPECT_NEAR(point.y - first.y, c.firstVertex[copy - 1].y, 2) << "copy " << copy;
        }
        EXPECT_TRUE(Window()->FindWindow(Dialog::kIdApply)->IsEnabled());
        EXPECT_TRUE(Window()->FindWindow(Dialog::kIdRestore)->IsEnabled());
        Click(Dialog::kIdRestore);
        EXPECT_EQ(Count(), 4);
        EXPECT_FALSE(Window()->FindWindow(Dialog::kIdApply)->IsEnabled());
    }
    // The second value is Rotate's no more.
    Click(Dialog::kIdRotate);
    EXPECT_FALSE(Window()->FindWindow(Dialog::kIdSecondValue)->IsEnabled());
    EXPECT_EQ(
        FromWx(static_cast<wxWindow*>(Window()->FindWindow(Dialog::kIdFirstLabel))->GetLabel()),
        std::string("Angle"));
    EXPECT_TRUE(m_ui->Questions().empty());
}

TEST_F(ShapeDialogsTest, ManyPointsWarnOnceAndNoOnTheCloseBoxGivesBackTheLastApply) {
    Command(kCmdShowVertexEditor);
    Mode(7);
    ASSERT_NE(Window(), nullptr);
    Click(Dialog::kIdMove);
    Type(Dialog::kIdFirstValue, "1");
    Type(Dialog::kIdCopies, "3000");
    // The text arrives as one change, not digit by digit, so there is one question: 3000 copies of
    // 4 points make 12000.
    ASSERT_EQ(m_ui->Questions().size(), 1u);
    EXPECT_NE(std::string(m_ui->Questions()[0].text).find("This Shape will have 12000 Points"),
              std::string::npos);
    Type(Dialog::kIdCopies, "3001");
    EXPECT_EQ(m_ui->Questions().size(), 1u) << "warned once";
    Type(Dialog::kIdCopies, "1");
    Click(Dialog::kIdApply);
    ASSERT_EQ(Count(), 8);
    // One copy was applied, so vertex 4 is the copy's first point. Its place is noted after Apply
    // because this is the state that No must bring back.
    const POINT applied = Vertex(4);
    // A further change, then the close box and No: the last Apply stays.
    Type(Dialog::kIdPoint, "4");
    Type(Dialog::kIdX, std::to_string(m_square->GetHandlePoint(4).x + 50).c_str());
    // Proves that the edit reached the shape; otherwise the comparison after closing would pass
    // without anything having been given back.
    EXPECT_NE(Vertex(4).x, applied.x);
    // Queued before Close, since the question is asked while the window is closing.
    m_ui->QueueAnswer(IDNO);
    Window()->Close();
    RunFor(100);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(m_ui->Questions().back().text,
              CString("Would you like to save your Vertex Editor changes?"));
    EXPECT_EQ(Count(), 8);
    EXPECT_EQ(Vertex(4).x, applied.x);
    EXPECT_EQ(Vertex(4).y, applied.y);
    EXPECT_NE(Document()->GetFlags() & 0x4000000u, 0u);
}

TEST_F(ShapeDialogsTest, TheSetSizeArrowsStepAndTheRangeMessageKeepsItOpen) {
    int width = 100;
    int height = 100;
    bool asked = false;
    // The callback runs while askSize below is blocked in the modal dialog, so it has to be in
    // place before that call.
    ModalAnswerer answer([&](wxDialog& shown) {
        auto& dialog = static_cast<COBJGeometrySizeDialog&>(shown);
        RunFor(150);
        EXPECT_EQ(FromWx(dialog.GetTitle()), std::string("Set Size"));
        EXPECT_TRUE(MatchesScreenshot(CaptureWindow(&dialog), "set-size.png"));
        wxTextCtrl* widthEdit = dialog.Edit(GeometrySizeField::kWidth);
        wxTextCtrl* heightEdit = dialog.Edit(GeometrySizeField::kHeight);
        // The down arrow stops at 1, but the up arrow goes past 32000 to 32001 without a message:
        // the upper limit is checked only on OK.
        struct Arrow {
            GeometrySizeField field;
            const char* before;
            int direction;
            const char* after;
        } arrows[] = {
            {GeometrySizeField::kWidth, "1", -1, "1"},
            {GeometrySizeField::kWidth, "32000", 1, "32001"},
            {GeometrySizeField::kHeight, "80", 1, "81"},
            {GeometrySizeField::kHeight, "81", -1, "80"},
        };
        for (const Arrow& arrow : arrows) {
            widthEdit->ChangeValue(arrow.field == GeometrySizeField::kWidth ? arrow.before : "5");
            heightEdit->ChangeValue(arrow.field == GeometrySizeField::kHeight ? arrow.before : "5");
            dialog.ClickArrow(arrow.field, arrow.direction);
            EXPECT_EQ(FromWx(dialog.Edit(arrow.field)->GetValue()), std::string(arrow.after));
        }
        EXPECT_TRUE(m_ui->Questions().empty());
        // 32001 shown: OK refuses it with the range message.
        widthEdit->ChangeValue("32001");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        RunFor(60);
        ASSERT_EQ(m_ui->Questions().size(), 1u);
        EXPECT_EQ(m_ui->Questions()[0].text,
                  CString("Please enter an integer between 1 and 32000."));
        EXPECT_TRUE(dialog.IsShown());
        widthEdit->ChangeValue("150");
        heightEdit->ChangeValue("80");
        dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        // Shows that the callback ran to its end, since a failed ASSERT inside it would leave only
        // the callback.
        asked = true;
    });
    ASSERT_TRUE(View()->Mouse().Commands().askSize);
    EXPECT_TRUE(View()->Mouse().Commands().askSize(width, height));
    EXPECT_TRUE(asked);
    EXPECT_EQ(width, 150);
    EXPECT_EQ(height, 80);
}

TEST_F(ShapeDialogsTest, TheEmbedDialogSwitchesFormatsAndStoresTheShape) {
    auto* shape = new CQELImport();
    shape->SetName("clip");
    // Starting as a plugin with its own class id lets the test see that id come back after the
    // switch to Flash has replaced it in the field.
    shape->SetMediaType(CQELImport::kMediaPlugin);
    shape->SetClassId("clsid:1234");
    ModalAnswerer answer([&](wxDialog& shown) {
        auto& dialog = static_cast<COBJImportObjectDialog&>(shown);
        RunFor(150);
        EXPECT_EQ(FromWx(dialog.GetTitle()), std::string("Embed File or Media"));
        EXPECT_TRUE(MatchesScreenshot(CaptureWindow(&dialog), "embed-media.png"));
        auto* format =
            wxDynamicCast(dialog.FindWindow(COBJImportObjectDialog::kIdFormat), wxChoice);
        auto* classId =
            wxDynamicCast(dialog.FindWindow(COBJImportObjectDialog::kIdClassId), wxTextCtrl);
        // SetSelection sends no event, so the choice event is sent by hand. The media type
        // constants serve directly as entry indexes.
        auto choose = [&](int entry) {
            format->SetSelection(entry);
            wxCommandEvent event(wxEVT_CHOICE, COBJImportObjectDialog::kIdFormat);
            event.SetInt(entry);
            event.SetEventObject(format);
            format->GetEventHandler()->ProcessEvent(event);
        };
        choose(CQELImport::kMediaFlash);
        EXPECT_EQ(FromWx(classId->GetValue()), std::string(kFlashClassId));
        EXPECT_FALSE(dialog.FindWindow(COBJImportObjectDialog::kIdPageList)->IsShown());
        choose(CQELImport::kMediaPlugin);
        EXPECT_EQ(FromWx(classId->GetValue()), std::string("clsid:1234"));
        choose(CQELImport::kMediaIFrame);
        EXPECT_FALSE(classId->IsShown());
        EXPECT_TRUE(dialog.FindWindow(COBJImportObjectDialog::kIdPageList)->IsShown());
        EXPECT_FALSE(dialog.FindWindow(COBJImportObjectDialog::kIdAutoStart)->IsEnabled());
        EXPECT_EQ(FromWx(dialog.FindWindow(COBJImportObjectDialog::kIdContinuousPlay)->GetLabel()),
                  std::string("Use Scroll Bar"));
        choose(CQELImport::kMediaVideo);
        // A colon in the sub folder is refused with the folder check's text.
        classId->SetValue("c:clips");
        // For video the same field holds the sub folder. The refused text is replaced by what
        // stood there before, not cleared.
        ASSERT_EQ(m_ui->Questions().size(), 1u);
        EXPECT_EQ(FromWx(classId->GetValue()), std::string("clsid:1234"));
        classId->SetValue("clips");
        wxDynamicCast(dialog.FindWindow(COBJImportObjectDialog::kIdPath), wxTextCtrl)
            ->SetValue("  /media/boats.mp4 ");
        // The dialog counts parameters from 0 and the shape from 1, so this row is read back as
        // parameter 1. The flag picks the name (false) or the value (true); the spaces around the
        // value and the path are gone once stored.
        dialog.Parameter(0, false)->SetValue("loop");
        dialog.Parameter(0, true)->SetValue(" true ");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    CWxDocumentDialogs dialogs(Frame());
    // Returns only after the callback has pressed OK; the shape is checked afterwards, when the
    // dialog's values have been stored in it.
    EXPECT_EQ(dialogs.EditImport(shape), IDOK);
    EXPECT_EQ(shape->GetMediaType(), CQELImport::kMediaVideo);
    EXPECT_STREQ(shape->GetPath(), "/media/boats.mp4");
    EXPECT_STREQ(shape->GetClassId(), "clips");
    EXPECT_STREQ(shape->GetParamName(1), "loop");
    EXPECT_STREQ(shape->GetParamValue(1), "true");
    EXPECT_STREQ(shape->GetName(), "clip");
}

} // namespace
} // namespace gui
