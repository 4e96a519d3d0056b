// The Quick Properties Outline and Shading pages on the running frame: both
// pages as they look (the Shading page also for an image), a screen colour
// pick over a window painted a known colour, the Shading preview following
// the pick, Escape that first ends a pick and then hides the window, a
// transparency drag that repaints the view only when it ends, and the
// colour dialog answered from a timer with the document's custom colours.
#include "app/DocumentBridge.h"
#include "app/editors/quickedit/OutlinePage.h"
#include "app/editors/quickedit/ShadingPage.h"
#include "document/QELDoc.h"
#include "gui/ColorChooserAnswer.h"
#include "gui/GuiAppTest.h"
#include "model/components/QELAttribute.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/image/Sprite.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/system/Profile.h"
#include "support/ProjectPages.h"
#include "ui/dialogs/ColorDialog.h"
#include "ui/editors/quickedit/QuickEditPages.h"
#include "ui/editors/quickedit/QuickEditSheet.h"
#include "ui/frame/View.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/colordlg.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <vector>

namespace gui {
namespace {

// The colour the picks should find. Its three channels all differ, so a swap of red and blue would
// show.
const wxColour kPainted(30, 160, 90);

// Runs the Outline and Shading pages against a project whose first box has a linear fill and a
// black outline of width 3. Picks and drags go through wxUIActionSimulator as real pointer input,
// so windows must be on screen and steps need time between them. Results are read from the box's
// attribute and geometry, and paint counts tell when the preview or the view was redrawn.
class QuickOutlineShadingTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        const std::string project =
            SaveOnePageProject("pages.qel", RECT{0, 0, 800, 600}, [](CQELScene* page) {
                AddBoxObject(page, RECT{60, 60, 180, 140}, RGB(40, 120, 200));
                AddBoxObject(page, RECT{300, 200, 400, 280}, RGB(200, 80, 40));
            });
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({project}));
        RunFor(300);
        CQELScene* home = CQELScene::GetAt(1);
        ASSERT_NE(home, nullptr);
        Document().SetCurrentScene(home);
        m_boxes = ListedObjects(home);
        ASSERT_EQ(m_boxes.size(), 2u);
        CQELAttribute* shading = m_boxes[0]->GetAttribute();
        ASSERT_NE(shading, nullptr);
        shading->SetKind(CQELAttribute::kFillLinear);
        // A colour entry keeps red in its lowest byte and transparency in its highest, so this is
        // red 128, green 64, blue 32 with transparency 0.
        shading->SetColor(1, 0x00204080);
        // Known starting values: the page test expects the width 3 in its field, and the Escape
        // test expects exactly this black to be put back.
        m_boxes[0]->GetGeometry()->SetStrokeColor(RGB(0, 0, 0));
        m_boxes[0]->GetGeometry()->SetStrokeWidth(3);
        Document().SelectObject(m_boxes[0], 1);
        Document().SetModifiedFlag(FALSE);
        RunFor(100);
    }
    void TearDown() override {
        // The painted frame has no parent that would destroy it, so it goes here, before the
        // application is taken down. It is null in tests that never made one.
        if (m_painted)
            m_painted->Destroy();
        GuiAppTest::TearDown();
    }
    CQELDoc& Document() { return static_cast<CProgramDocument*>(m_app->GetDocument())->Document(); }
    COBJQuickEditSheet* Sheet() { return Frame()->QuickEdit(); }
    void ShowOn(int kind) {
        Frame()->ShowQuickEdit(true, kind, nullptr);
        RunFor(300);
    }
    // A window of its own painted one colour, beside the Quick Properties
    // window.
    wxWindow* PaintedWindow() {
        const wxRect sheet = Sheet()->GetScreenRect();
        // Placed 20 pixels to the right of the sheet, so that the sheet does not cover the spot
        // the pick reads.
        m_painted = new wxFrame(nullptr, wxID_ANY, "painted",
                                wxPoint(sheet.GetRight() + 20, sheet.y), wxSize(120, 90));
        auto* area = new wxPanel(m_painted);
        area->SetBackgroundColour(kPainted);
        m_painted->Show();
        RunFor(300);
        // The panel is returned rather than the frame, because the panel carries the colour and
        // the pick point is counted from its corner.
        return area;
    }
    // Press on the swatch, over the painted window, and let go.
    void PickFrom(wxWindow* swatch, wxWindow* area, const std::vector<Step>& during = {}) {
        wxUIActionSimulator simulator;
        // The steps hold references to the simulator and the arguments. That works because
        // RunSteps has run them all before this method returns. The two empty steps give the pick
        // time to read the colour under the pointer.
        std::vector<Step> steps = {[&] { simulator.MouseMove(ScreenPoint(swatch, wxPoint(8, 8))); },
                                   [&] { simulator.MouseDown(); },
                                   [&] { simulator.MouseMove(ScreenPoint(area, wxPoint(50, 40))); },
                                   [] {}, [] {}};
        // The caller's steps go in before the release, so they see the pick while the button is
        // still held.
        steps.insert(steps.end(), during.begin(), during.end());
        steps.push_back([&] { simulator.MouseUp(); });
        RunSteps(steps, 80);
        RunFor(100);
    }
    void Escape() {
        // Sent to the sheet as a char hook, so the result does not depend on which window has the
        // keyboard focus.
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        RunSteps({[&] { Sheet()->GetEventHandler()->ProcessEvent(escape); }});
        RunFor(150);
    }

    std::vector<CQELObject*> m_boxes;
    wxFrame* m_painted = nullptr;
};

// Allows each channel to be off by 2, since a colour read back from the screen may be rounded. For
// a green of 160 that accepts 158 to 162. The channels are subtracted as ints, so a smaller value
// does not wrap round.
bool Close(COLORREF colour, const wxColour& expected) {
    return std::abs(GetRValue(colour) - expected.Red()) <= 2 &&
           std::abs(GetGValue(colour) - expected.Green()) <= 2 &&
           std::abs(GetBValue(colour) - expected.Blue()) <= 2;
}

TEST_F(QuickOutlineShadingTest, TheOutlineAndShadingPagesLookAsTheyDid) {
    ShowOn(kQuickPageOutline);
    ASSERT_EQ(Sheet()->Notebook()->GetSelection(), kQuickPageOutline - 1);
    // Despite the variable's name this is the thickness field, which shows the stroke width of 3
    // from SetUp.
    auto* red = static_cast<wxTextCtrl*>(Sheet()->OutlinePage()->Control(kIdOutlineEditThick));
    EXPECT_EQ(red->GetValue(), "3");
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(Sheet()), "quickedit-outline.png"));
    ShowOn(kQuickPageShading);
    EXPECT_EQ(Sheet()->Notebook()->GetSelection(), kQuickPageShading - 1);
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(Sheet()), "quickedit-shading.png"));

    // An image object: the page edits its brightness and contrast.
    auto* picture = new CQELObject();
    picture->SetGeometry(new CQELSprite());
    CQELScene::GetAt(1)->AddObject(picture);
    RunSteps({[&] { Document().SelectObject(picture, 1); }});
    RunFor(200);
    // With a sprite selected the same controls take on other labels, so the page must have
    // switched its mode with the selection.
    EXPECT_EQ(Sheet()->ShadingPage()->Control(kIdFirstColor)->GetLabel(), "Brt");
    EXPECT_EQ(Sheet()->ShadingPage()->Control(kIdPickOrLock)->GetLabel(), "Lock");
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(Sheet()), "quickedit-shading-image.png"));
}

TEST_F(QuickOutlineShadingTest, APickedColourBecomesTheOutline) {
    ShowOn(kQuickPageOutline);
    wxWindow* area = PaintedWindow();
    PickFrom(Sheet()->OutlinePage()->Control(kIdOutlineSwatch), area);
    // The release of the button has to end the pick, not just leave the last colour in place.
    EXPECT_FALSE(Sheet()->OutlinePage()->Pick().Running());
    EXPECT_TRUE(Close(m_boxes[0]->GetGeometry()->GetStrokeColor(), kPainted))
        << std::hex << m_boxes[0]->GetGeometry()->GetStrokeColor();
    auto* green = static_cast<wxTextCtrl*>(Sheet()->OutlinePage()->Control(kIdOutlineEditGreen));
    // Compared with the stored colour and not with kPainted, because the pick may be off by up to
    // 2 while the field must match the model exactly.
    EXPECT_EQ(green->GetValue(),
              wxString::Format("%d", GetGValue(m_boxes[0]->GetGeometry()->GetStrokeColor())));
    EXPECT_TRUE(Document().IsModified());
}

TEST_F(QuickOutlineShadingTest, TheShadingPreviewFollowsThePick) {
    ShowOn(kQuickPageShading);
    wxWindow* area = PaintedWindow();
    COBJQuickShadeDialog* page = Sheet()->ShadingPage();
    int paintsBefore = 0;
    COLORREF during = 0;
    // These steps run with the button held and the pointer already over the panel. The paint count
    // taken first therefore leaves out the paints from opening the page, and the colour is read
    // before any release. The mask drops the transparency byte.
    PickFrom(page->Control(kIdShadingSwatch), area,
             {[&] { paintsBefore = page->Preview()->PaintCount(); }, [] {},
              [&] { during = COLORREF(m_boxes[0]->GetAttribute()->GetColor(0) & 0xFFFFFF); }});
    EXPECT_TRUE(Close(during, kPainted)) << "the entry follows before the release";
    EXPECT_GT(page->Preview()->PaintCount(), paintsBefore) << "the preview repaints during it";
    EXPECT_TRUE(Close(COLORREF(m_boxes[0]->GetAttribute()->GetColor(0) & 0xFFFFFF), kPainted));
}

TEST_F(QuickOutlineShadingTest, EscapeFirstEndsAPickRestoringThenHidesTheWindow) {
    ShowOn(kQuickPageOutline);
    wxWindow* area = PaintedWindow();
    COBJQuickGeoDialog* page = Sheet()->OutlinePage();
    // PickFrom is not used here because it releases the button, and the Escape has to arrive while
    // the button is down.
    wxUIActionSimulator simulator;
    RunSteps({[&] {
                  simulator.MouseMove(ScreenPoint(page->Control(kIdOutlineSwatch), {8, 8}));
              },
              [&] { simulator.MouseDown(); },
              [&] { simulator.MouseMove(ScreenPoint(area, wxPoint(50, 40))); }, [] {}, [] {}},
             80);
    // Without a running pick the first Escape would hide the window, and the checks after it would
    // mean nothing.
    ASSERT_TRUE(page->Pick().Running());
    EXPECT_TRUE(Close(m_boxes[0]->GetGeometry()->GetStrokeColor(), kPainted));
    Escape();
    EXPECT_FALSE(page->Pick().Running());
    // An exact comparison, unlike those for picked colours: the old value is put back and not read
    // from the screen.
    EXPECT_EQ(m_boxes[0]->GetGeometry()->GetStrokeColor(), RGB(0, 0, 0)) << "put back";
    EXPECT_TRUE(Sheet()->IsShown()) << "the first Escape only ends the pick";
    // The pick is over but the simulated button is still down. It is let go before the second
    // Escape, so that no press is carried into what follows.
    RunSteps({[&] { simulator.MouseUp(); }});
    Escape();
    EXPECT_FALSE(Sheet()->IsShown());
}

TEST_F(QuickOutlineShadingTest, ATransparencyDragRepaintsTheViewOnlyWhenItEnds) {
    ShowOn(kQuickPageShading);
    auto* slider = static_cast<wxSlider*>(Sheet()->ShadingPage()->Control(kIdShadingSliderTrans));
    CQELView* view = Frame()->GetView();
    const wxSize size = slider->GetClientSize();
    const int y = size.y / 2;
    // The thumb stands at the left end (transparency 0).
    wxUIActionSimulator simulator;
    int paintsAtPress = 0;
    int paintsBeforeRelease = 0;
    int previewPaints = 0;
    // The drag goes from the left end by way of a quarter to half of the width. The view's paints
    // are counted in the same step as the press, before it, and again in a step of their own
    // before the release, so paints from hovering or from the release stay out of the comparison.
    RunSteps({[&] { simulator.MouseMove(ScreenPoint(slider, wxPoint(6, y))); },
              [&] {
                  paintsAtPress = view->PaintCount();
                  previewPaints = Sheet()->ShadingPage()->Preview()->PaintCount();
                  simulator.MouseDown();
              },
              [&] { simulator.MouseMove(ScreenPoint(slider, wxPoint(size.x / 4, y))); },
              [&] { simulator.MouseMove(ScreenPoint(slider, wxPoint(size.x / 2, y))); },
              [&] { paintsBeforeRelease = view->PaintCount(); }, [&] { simulator.MouseUp(); }},
             100);
    RunFor(200);
    // The top byte of a colour entry is its transparency: 0x80204080 would give 128. It started at
    // 0, so any value above that came from the drag.
    const DWORD transparency = m_boxes[0]->GetAttribute()->GetColor(0) >> 24;
    EXPECT_GT(transparency, 0u) << "the drag moved the slider";
    EXPECT_GT(Sheet()->ShadingPage()->Preview()->PaintCount(), previewPaints);
    EXPECT_EQ(paintsBeforeRelease, paintsAtPress) << "no view repaint while dragging";
    EXPECT_GT(view->PaintCount(), paintsBeforeRelease) << "the view repaints at the release";
}

TEST_F(QuickOutlineShadingTest, TheColourDialogAnswersOkAndCancelWithTheCustomColours) {
    // Each slot gets its own shade of red. Slot 1 becomes RGB(10, 0, 0), the #0A0000 looked for in
    // the chooser's palette below.
    for (int slot = 0; slot < kColorSlots; ++slot)
        Document().SetCustomColor(slot, RGB(slot * 10, 0, 0));
    const struct {
        int answer;
        BOOL chosen;
        COLORREF expected;
    } cases[] = {{wxID_OK, TRUE, RGB(10, 200, 30)}, {wxID_CANCEL, FALSE, RGB(5, 6, 7)}};
    for (const auto& c : cases) {
        // Both the starting colour and the place for the answer. On Cancel it must come back
        // unchanged.
        COLORREF colour = RGB(5, 6, 7);
        wxColour offered;
        wxColour firstCustom;
        BOOL result = FALSE;
        {
            // The toolkit runs GTK's own dialog loop: the chooser is found
            // among GTK's windows and answered through GTK.
            ChooserAnswer answer{c.answer == wxID_OK};
            // Set up before PickColor, which does not return until the dialog is closed. The timer
            // works on the local answer, so it must not outlive this block.
            const guint source = g_timeout_add(80, AnswerChooser, &answer);
            RunSteps({[&] { result = PickColor(Frame(), colour); }});
            // A timer that never answered is removed here, or it would later write to an answer
            // that is gone. One that has answered is left alone.
            if (!answer.answered)
                g_source_remove(source);
            offered = answer.offered;
            // If the shade is missing, the colour stays an invalid wxColour, which fails the
            // comparison below.
            firstCustom = answer.palette.find("#0A0000") != std::string::npos ? wxColour(10, 0, 0)
                                                                              : wxColour();
        }
        EXPECT_EQ(result, c.chosen);
        EXPECT_EQ(colour, c.expected);
        EXPECT_EQ(offered, wxColour(5, 6, 7)) << "starts from the colour given";
        EXPECT_EQ(firstCustom, wxColour(10, 0, 0)) << "the document's custom colours";
        EXPECT_TRUE(Frame()->IsEnabled());
    }
    // The custom colours go with the document's settings.
    Document().SetCustomColor(3, RGB(1, 2, 3));
    // Slot 3 is stored under Color3 as the plain number 0x00030201, which is 197121. The fallback
    // of 0 cannot pass for it.
    Document().SaveSettings();
    EXPECT_EQ(COLORREF(GetProfileInt("Document", "Color3", 0)), RGB(1, 2, 3));
}

} // namespace
} // namespace gui
