// The editing view shows the project as it stands, in the running program:
// after a page chosen in the Page combo, after the document's arrange, lock,
// cut, group and undo commands, while a polygon or curve is clicked in at
// several zooms, and after another project is opened (the rulers follow
// its page); the Edit bar's object list holds a shape as soon as it is
// drawn; the document's other requests (a posted command, scrolling to an
// object) reach the view. Each check compares the view's raster with a
// full drawing of the same state, so that a missed repaint shows.
#include "app/BandLayout.h"
#include "document/EditCommands.h"
#include "document/QELDoc.h"
#include "gui/GuiAppTest.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ProjectPages.h"
#include "ui/frame/Ruler.h"
#include "ui/frame/View.h"
#include "ui/frame/ViewMouse.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

namespace gui {
namespace {

constexpr COLORREF kBlue = RGB(40, 120, 220);
constexpr COLORREF kYellow = RGB(240, 200, 40);
constexpr COLORREF kRed = RGB(220, 30, 30);

class ViewStateTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        // A second project of another page size, opened by one test.
        m_smallProject = SaveOnePageProject("small.qel", RECT{0, 0, 500, 300}, [](CQELScene* page) {
            AddBoxObject(page, RECT{20, 20, 120, 80}, kRed);
        });
        CQELMain::ResetModelForTests();
        m_project = SaveOnePageProject("state.qel", RECT{0, 0, 1000, 2000}, [](CQELScene* page) {
            AddBoxObject(page, RECT{60, 40, 180, 120}, kBlue);
            AddBoxObject(page, RECT{140, 90, 260, 170}, kYellow);
            CQELScene* second = AddProjectPage("Second");
            second->SetPageRect(RECT{0, 0, 1000, 2000});
            SetPlainBackground(second, RGB(255, 255, 255));
            AddBoxObject(second, RECT{300, 200, 420, 300}, kRed);
            // The project opens on its first page.
            page->MakeCurrent();
        });
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({m_project}));
        Frame()->SetSize(900, 700);
        RunFor(300);
        ASSERT_NE(View(), nullptr);
        ASSERT_NE(Document(), nullptr);
        View()->Core().SetDisplayFlags(kViewShowBorder);
        RunFor(100);
    }
    void TearDown() override {
        if (View() && View()->GetDocument())
            View()->GetDocument()->SetModifiedFlag(FALSE);
        GuiAppTest::TearDown();
    }
    CQELView* View() { return Frame() ? Frame()->GetView() : nullptr; }
    CQELDoc* Document() { return View()->GetDocument(); }
    CEditModes& Modes() { return View()->Mouse().Modes(); }
    CRulerBar* Ruler(int which) { return View()->GetRuler(which); }
    CQELObject* ObjectAt(CQELScene* page, int position) { return page->GetObjectAt(position); }
    wxPoint Screen(POINT page) {
        const POINT device = View()->Core().LogicalToDevice(page);
        return ScreenPoint(View(), wxPoint(device.x, device.y));
    }
    void Command(int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        View()->GetEventHandler()->ProcessEvent(event);
        RunFor(80);
    }
    void Zoom(double scale) {
        View()->Core().SetScale(scale);
        View()->UpdateScrollSizesOnly();
        RunFor(150);
    }
    uint32_t RasterPixel(POINT page) {
        const POINT device = View()->Core().LogicalToDevice(page);
        CQELDib& raster = View()->Core().Raster();
        const BYTE* pixel = raster.GetBits() +
                            (size_t(raster.GetHeight() - 1 - device.y) * size_t(raster.GetWidth()) +
                             size_t(device.x)) *
                                4;
        return (uint32_t(pixel[2]) << 16) | (uint32_t(pixel[1]) << 8) | pixel[0];
    }
    // How many pixels of the raster the window last painted differ from a
    // full drawing of the view as it stands (the drawing then stays in the
    // raster, so that the next check starts from the true picture).
    int DifferenceFromFullDrawing() {
        CViewCore& core = View()->Core();
        CQELDib& raster = core.Raster();
        const size_t count = size_t(raster.GetWidth()) * size_t(raster.GetHeight());
        const std::vector<uint32_t> shown(reinterpret_cast<const uint32_t*>(raster.GetBits()),
                                          reinterpret_cast<const uint32_t*>(raster.GetBits()) +
                                              count);
        const SIZE client = core.GetClientSize();
        core.Draw(RECT{0, 0, client.cx, client.cy});
        const auto* fresh = reinterpret_cast<const uint32_t*>(raster.GetBits());
        int differing = 0;
        for (size_t k = 0; k < count; ++k)
            differing += (shown[k] & 0xFFFFFF) != (fresh[k] & 0xFFFFFF);
        return differing;
    }

    std::string m_project;
    std::string m_smallProject;
    wxUIActionSimulator m_simulator;
};

TEST_F(ViewStateTest, APageChosenInThePageComboIsDrawnAtOnce) {
    wxComboBox* pages = Frame()->PageCombo();
    ASSERT_NE(pages, nullptr);
    CQELScene* second = nullptr;
    int entry = wxNOT_FOUND;
    for (unsigned index = 0; index < pages->GetCount(); ++index) {
        auto* page = static_cast<CQELScene*>(pages->GetClientData(index));
        if (page && page != GetCurrentScene()) {
            second = page;
            entry = int(index);
        }
    }
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(DifferenceFromFullDrawing(), 0);
    pages->SetSelection(entry);
    wxCommandEvent chosen(wxEVT_COMBOBOX, pages->GetId());
    chosen.SetEventObject(pages);
    chosen.SetInt(entry);
    pages->GetEventHandler()->ProcessEvent(chosen);
    RunFor(200);
    ASSERT_EQ(GetCurrentScene(), second);
    EXPECT_EQ(RasterPixel(POINT{360, 250}), 0xDC1E1Eu) << "the second page's box";
    EXPECT_EQ(DifferenceFromFullDrawing(), 0);
}

TEST_F(ViewStateTest, TheDocumentsEditingCommandsRepaintTheView) {
    CQELDoc* document = Document();
    CQELScene* page = GetCurrentScene();
    CQELObject* blue = ObjectAt(page, 1);
    CQELObject* yellow = ObjectAt(page, 2);
    ASSERT_NE(blue, nullptr);
    ASSERT_NE(yellow, nullptr);
    auto run = [document](UINT command) {
        return [document, command] { document->OnEditCommand(command); };
    };
    const struct Case {
        const char* name;
        std::function<void()> step;
    } cases[] = {
        {"select", [&] { document->SelectObject(yellow, 1); }},
        {"align left", run(kCmdAlignLeft)},
        {"undo", run(kCmdUndo)},
        {"redo", run(kCmdRedo)},
        {"to back", run(kCmdToBack)},
        {"to front", run(kCmdToFront)},
        {"lock", run(kCmdLockUnlock)},
        {"unlock", run(kCmdLockUnlock)},
        {"select both",
         [&] {
             document->SelectObjects(RECT{0, 0, 400, 400}, kCriterionInRect, {});
         }},
        {"group", run(kCmdGroup)},
        {"ungroup", run(kCmdUngroup)},
        {"select blue", [&] { document->SelectObject(blue, 1); }},
        {"cut", run(kCmdCut)},
        {"undo the cut", run(kCmdUndo)},
    };
    // The one-time tips (locking, ungrouping) are answered as they open.
    ModalAnswerer tips([](wxDialog& dialog) { dialog.EndModal(wxID_OK); });
    EXPECT_EQ(DifferenceFromFullDrawing(), 0);
    for (const Case& c : cases) {
        c.step();
        RunFor(150);
        EXPECT_EQ(DifferenceFromFullDrawing(), 0) << c.name;
    }
}

// A polygon (17) and a curve (19) clicked in: between the clicks the edges
// already fixed and the one that follows the mouse are on the screen.
TEST_F(ViewStateTest, APolygonsAndACurvesEdgesShowWhileTheyAreClickedIn) {
    const struct Case {
        const char* name;
        int command;
        double scale;
    } cases[] = {
        {"polygon at 1", 22821, 1.0}, {"polygon at 1.25", 22821, 1.25},
        {"polygon at 2", 22821, 2.0}, {"polygon at 0.8", 22821, 0.8},
        {"curve at 1", 22823, 1.0},   {"curve at 1.5625", 22823, 1.5625},
    };
    for (const Case& c : cases) {
        Zoom(c.scale);
        Command(c.command);
        ASSERT_TRUE(Modes().GetEditMode() == 17 || Modes().GetEditMode() == 19) << c.name;
        // Clear of the boxes, and inside the client area at every zoom.
        const POINT clicks[] = {{230, 200}, {330, 206}};
        const POINT mouse = {320, 240};
        for (const POINT& click : clicks) {
            m_simulator.MouseMove(Screen(click));
            RunFor(60);
            m_simulator.MouseClick();
            RunFor(200);
        }
        m_simulator.MouseMove(Screen(mouse));
        RunFor(200);
        // Along the polygon's fixed edge, and along the curve from its
        // first point to the mouse, the white page shows the outline.
        const POINT from = clicks[0];
        const POINT to = c.command == 22821 ? clicks[1] : mouse;
        int dark = 0;
        constexpr int kSamples = 20;
        for (int k = 1; k < kSamples; ++k) {
            const POINT at = {from.x + (to.x - from.x) * k / kSamples,
                              from.y + (to.y - from.y) * k / kSamples};
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const uint32_t pixel = RasterPixel(POINT{at.x + dx, at.y + dy});
                    found = ((pixel >> 16) & 0xFF) < 128 && ((pixel >> 8) & 0xFF) < 128 &&
                            (pixel & 0xFF) < 128;
                }
            dark += found;
        }
        EXPECT_GE(dark, kSamples * 2 / 3) << c.name;
        // The select tool ends the unfinished shape.
        Command(22839);
        RunFor(100);
        if (CQELDoc::CurrentObject())
            Document()->SelectObject(nullptr, 1);
        RunFor(100);
    }
}

TEST_F(ViewStateTest, ADrawnShapeIsInTheObjectListAtOnce) {
    Command(22819);
    ASSERT_EQ(Modes().GetEditMode(), 15);
    CQELObject* shape = CQELDoc::CurrentObject();
    ASSERT_NE(shape, nullptr);
    m_simulator.MouseMove(Screen(POINT{400, 300}));
    RunFor(60);
    m_simulator.MouseDown();
    RunFor(60);
    for (int step = 1; step <= 4; ++step) {
        m_simulator.MouseMove(Screen(POINT{400 + 25 * step, 300 + 15 * step}));
        RunFor(40);
    }
    m_simulator.MouseUp();
    RunFor(200);
    wxComboBox* objects = Frame()->ObjectCombo();
    ASSERT_NE(objects, nullptr);
    int entry = wxNOT_FOUND;
    for (unsigned index = 0; index < objects->GetCount(); ++index)
        if (objects->GetClientData(index) == shape)
            entry = int(index);
    ASSERT_NE(entry, wxNOT_FOUND) << "the drawn shape is listed";
    EXPECT_EQ(objects->GetSelection(), entry) << "and shown as the selection";
}

// After another project opens, each ruler's scale runs with the page: the
// ruler's scroll is where the view puts page coordinate 0, at the view's
// scale, whatever the first project's scroll was.
TEST_F(ViewStateTest, TheRulersFollowTheViewAfterAnotherProjectOpens) {
    CViewCore& core = View()->Core();
    core.ScrollToPosition(POINT{0, 640});
    RunFor(150);
    ASSERT_GT(core.GetScrollPosition().y, 0);
    auto aligned = [&](const char* when) {
        const POINT origin = core.LogicalToDevice(POINT{0, 0});
        EXPECT_EQ(Ruler(0)->Core().GetScroll(), -origin.x) << when;
        EXPECT_EQ(Ruler(1)->Core().GetScroll(), -origin.y) << when;
        EXPECT_FLOAT_EQ(Ruler(0)->Core().GetZoom(), float(core.GetScale())) << when;
        EXPECT_EQ(Ruler(1)->Core().GetLength(), View()->GetClientSize().y) << when;
    };
    aligned("scrolled");
    ASSERT_NE(m_app->OpenProject(m_smallProject.c_str(), kOpenProject), nullptr);
    RunFor(400);
    ASSERT_EQ(CQELMain::Thread().pageWidth, 500);
    aligned("opened");
    EXPECT_EQ(DifferenceFromFullDrawing(), 0);
}

// What the document asks of the view beyond repaints: a posted command runs
// once the current one is over, an object far down the page is scrolled
// into sight, and Quick Properties waits while the mouse drags.
TEST_F(ViewStateTest, TheViewCarriesOutTheDocumentsOtherRequests) {
    CQELView* view = View();
    ASSERT_NE(Modes().GetEditMode(), kModeZoom);
    view->PostCommand(kCmdZoomTool);
    EXPECT_NE(Modes().GetEditMode(), kModeZoom) << "not before the current command ends";
    ASSERT_TRUE(RunUntil([this] { return Modes().GetEditMode() == kModeZoom; }));
    Modes().SetEditMode(kModeBaseTool);

    CQELObject* low = AddBoxObject(GetCurrentScene(), RECT{100, 1800, 200, 1900}, kRed);
    ASSERT_EQ(View()->Core().GetScrollPosition().y, 0);
    view->EnsureObjectVisible(low);
    RunFor(150);
    EXPECT_GT(View()->Core().GetScrollPosition().y, 0);
    EXPECT_TRUE(view->IsPagePointVisible(POINT{150, 1850}));
    EXPECT_EQ(DifferenceFromFullDrawing(), 0);

    EXPECT_FALSE(view->SuppressesQuickEdit());
    View()->Core().SetLeftButton(true);
    EXPECT_TRUE(view->SuppressesQuickEdit());
    View()->Core().SetLeftButton(false);
}

} // namespace
} // namespace gui
