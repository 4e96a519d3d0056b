// The Page Editor's windows built directly over the running program: both
// tabs against golden pictures, a gradient handle dragged one step per
// timer tick (out of the preview and back with the button held), and the
// eyedropper over a window painted a known colour, kept on release and
// given back by Escape while the sheet stays.
#include "app/DocumentBridge.h"
#include "document/QELDoc.h"
#include "gui/GuiAppTest.h"
#include "model/components/QELAttribute.h"
#include "model/page/QELScene.h"
#include "support/ProjectPages.h"
#include "ui/editors/pageeditor/PageEditorSheet.h"

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <vector>

namespace gui {
namespace {

// Three different channel values, so that a colour with red and blue swapped would not match.
const wxColour kPainted(30, 160, 90);

// Counts pixels, not channels: a pixel that differs in two channels counts once. Images that are
// invalid or unequal in size give -1, which also fails a check for more than some number of
// pixels.
long DifferingPixels(const wxImage& one, const wxImage& two) {
    if (!one.IsOk() || !two.IsOk() || one.GetSize() != two.GetSize())
        return -1;
    long differing = 0;
    const unsigned char* a = one.GetData();
    const unsigned char* b = two.GetData();
    for (long i = 0; i < long(one.GetWidth()) * one.GetHeight() * 3; i += 3)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2])
            ++differing;
    return differing;
}

class PageEditorWindowTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        const std::string project =
            SaveOnePageProject("page.qel", RECT{0, 0, 800, 600}, [](CQELScene* page) {
                SetPlainBackground(page, RGB(240, 240, 200));
            });
        // A failure recorded inside the helper does not leave this function by itself, so it is
        // checked before the program starts on the file.
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({project}));
        RunFor(300);
        CQELScene* home = CQELScene::GetAt(1);
        ASSERT_NE(home, nullptr);
        // Open() builds the sheet on the current scene, so this call decides which page the tests
        // edit.
        Document().SetCurrentScene(home);
        RunFor(100);
    }
    void TearDown() override {
        // TearDown runs even when SetUp stopped at an assertion, so either window may be null.
        // Destroy() on a top-level window only marks it for deletion; the RunFor below lets that
        // happen before the base class takes the program down.
        if (m_sheet)
            m_sheet->Destroy();
        if (m_painted)
            m_painted->Destroy();
        RunFor(100);
        GuiAppTest::TearDown();
    }
    CQELDoc& Document() { return static_cast<CProgramDocument*>(m_app->GetDocument())->Document(); }
    // The sheet shown beside the program on `tab`.
    void Open(int tab) {
        // Shown without a modal loop, so the test goes on and can drive the sheet itself.
        m_sheet = new COBJSceneEditSheet(Frame(), GetCurrentScene(), tab);
        m_sheet->Move(40, 40);
        m_sheet->Show();
        RunFor(400);
    }
    COBJSceneBackgroundDialog* Background() { return m_sheet->BackgroundPage(); }
    CPageBackgroundSession& Session() { return Background()->Session(); }
    // Needs the sheet open, because the frame is placed 20 pixels to its right, where the sheet
    // does not cover it. The panel is the frame's only child and so fills its client area; it is
    // returned so that callers aim at the colour and not at the border.
    wxWindow* Painted() {
        const wxRect sheet = m_sheet->GetScreenRect();
        m_painted = new wxFrame(nullptr, wxID_ANY, "painted",
                                wxPoint(sheet.GetRight() + 20, sheet.y), wxSize(120, 90));
        auto* area = new wxPanel(m_painted);
        area->SetBackgroundColour(kPainted);
        m_painted->Show();
        RunFor(300);
        return area;
    }
    void Escape() {
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        RunSteps({[&] { m_sheet->GetEventHandler()->ProcessEvent(escape); }});
        RunFor(150);
    }
    // The session's points are client coordinates of the Background page, not of the preview
    // control.
    wxPoint OnPage(POINT point) { return ScreenPoint(Background(), wxPoint(point.x, point.y)); }

    COBJSceneEditSheet* m_sheet = nullptr;
    wxFrame* m_painted = nullptr;
};

TEST_F(PageEditorWindowTest, BothTabsShowThePagesValues) {
    Open(kPageTabBackground);
    ASSERT_TRUE(Background()->IsInitialized());
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(m_sheet), "pageeditor-background.png"));
    m_sheet->GetBookCtrl()->SetSelection(kPageTabTitle);
    RunFor(300);
    ASSERT_TRUE(m_sheet->TitlePage()->WasShown());
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(m_sheet), "pageeditor-title.png"));
}

TEST_F(PageEditorWindowTest, AHandleFollowsTheDragOnlyInsideThePreview) {
    Open(kPageTabBackground);
    Session().ChooseFillButton(kIdFillLinear);
    RunFor(200);
    wxWindow* preview = Background()->Control(kIdBackgroundPreview);
    ASSERT_NE(preview, nullptr);
    const POINT start = Session().Handle(2);
    const RECT area = Session().PreviewArea();
    // Both points lie inside the preview but differ in x and y, so a handle stuck at the first
    // cannot pass for one that reached the second.
    const POINT inside{(area.left + area.right) / 2 - 30, area.top + 15};
    const POINT back{(area.left + area.right) / 2 + 10, area.bottom - 15};
    const wxImage before = CaptureWindow(preview);
    wxUIActionSimulator simulator;
    POINT whileOutside{};
    // Reading the handle is a step of its own, so it falls between the move out of the preview and
    // the move back. Outside, the handle must keep its last inside position.
    RunSteps({[&] { simulator.MouseMove(OnPage(start)); }, [&] { simulator.MouseDown(); },
              [&] { simulator.MouseMove(OnPage(inside)); },
              [&] {
                  simulator.MouseMove(OnPage(POINT{area.right + 60, area.top - 40}));
              },
              [&] { whileOutside = Session().Handle(2); },
              [&] { simulator.MouseMove(OnPage(back)); },
              [&] {
                  simulator.MouseMove(OnPage(POINT{area.right + 80, area.bottom + 60}));
              },
              [&] { simulator.MouseUp(); }},
             60);
    RunFor(200);
    EXPECT_EQ(whileOutside.x, inside.x) << "the handle left the preview";
    EXPECT_EQ(whileOutside.y, inside.y);
    EXPECT_EQ(Session().Handle(2).x, back.x) << "the handle did not follow back inside";
    EXPECT_EQ(Session().DraggedHandle(), 0) << "the release outside did not end the drag";
    // The session counts its handles from 1 and the shading its points from 0, so handle 2 is
    // point 1.
    const POINT stored = Session().Shading()->GetPoint(1);
    const POINT centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    // Points are stored relative to the preview's centre, with 50 at the edge. In a preview 200
    // wide, back.x lies 10 right of the centre, so 10 / 100 * 50 stores 5.
    EXPECT_EQ(stored.x, int((back.x - centre.x) / ((area.right - area.left) * 0.5) * 50));
    EXPECT_GT(DifferingPixels(before, CaptureWindow(preview)), 50) << "the preview did not change";
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(preview), "pageeditor-dragged.png"));
}

TEST_F(PageEditorWindowTest, TheEyedropperTakesThePaintedColourAndEscapeGivesTheOldOneBack) {
    Open(kPageTabBackground);
    wxWindow* area = Painted();
    wxWindow* pick = Background()->Control(kIdBackgroundColorPick);
    ASSERT_NE(pick, nullptr);
    const COLORREF before = Session().SelectedColor();
    const COLORREF painted = RGB(kPainted.Red(), kPainted.Green(), kPainted.Blue());
    wxUIActionSimulator simulator;
    std::vector<Step> steps = {[&] { simulator.MouseMove(ScreenPoint(pick, wxPoint(8, 8))); },
                               [&] { simulator.MouseDown(); },
                               [&] { simulator.MouseMove(ScreenPoint(area, wxPoint(50, 40))); }};
    // Empty steps keep the button held over the painted area for 20 more ticks, so the pick can
    // sample there before the release.
    for (int tick = 0; tick < 20; ++tick)
        steps.push_back([] {});
    steps.push_back([&] { simulator.MouseUp(); });
    RunSteps(steps, 20);
    RunFor(150);
    EXPECT_FALSE(Session().IsPicking());
    EXPECT_EQ(Session().SelectedColor(), painted);
    EXPECT_EQ(Session().Values().green, kPainted.Green());
    // The picked colour must also reach the sheet's scratch page, not just the session's own
    // values.
    EXPECT_EQ(*m_sheet->Session().Scratch()->GetGradientColor(0), painted);

    // Again, and Escape before the release.
    Session().SetSelectedColor(before);
    // The old colour was put back first, or finding the painted one again would prove nothing.
    // These steps end without a release, so the pick is still running when Escape arrives.
    RunSteps({[&] { simulator.MouseMove(ScreenPoint(pick, wxPoint(8, 8))); },
              [&] { simulator.MouseDown(); },
              [&] { simulator.MouseMove(ScreenPoint(area, wxPoint(50, 40))); }, [] {}, [] {},
              [] {}},
             20);
    EXPECT_TRUE(Session().IsPicking());
    EXPECT_EQ(Session().SelectedColor(), painted) << "the pick samples as it goes";
    Escape();
    EXPECT_FALSE(Session().IsPicking());
    EXPECT_EQ(Session().SelectedColor(), before);
    EXPECT_TRUE(m_sheet->IsShown()) << "the first Escape closed the sheet";
    // Escape ended the pick, but the simulated button is still down and would stay so for whatever
    // runs next.
    RunSteps({[&] { simulator.MouseUp(); }});
    // With no pick left to cancel, the page now lets the sheet close.
    EXPECT_TRUE(Background()->OnQueryCancel()) << "a second Escape would not close";
}

} // namespace
} // namespace gui
