// The editing view in the running program: a project opens into the
// scrolled page, the wheel scrolls view, rulers and the new-object centre
// together, tabs are added and dragged off the ruler with the mouse, and
// the printout prints the page into a page-sized memory DC as a preview
// would; a scroll under another window shows what a full repaint shows,
// as do scrolls that follow one another within a frame, and whatever part
// of the view is uncovered shows the raster.
#include "app/DocumentBridge.h"
#include "gui/GuiAppTest.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/project/ProjectFile.h"
#include "support/ProjectFiles.h"
#include "support/ProjectPages.h"
#include "ui/frame/Ruler.h"
#include "ui/frame/View.h"
#include "ui/frame/ViewMouse.h"
#include "ui/frame/ViewPrint.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

namespace gui {
namespace {

void AddBox(CQELScene* page, const RECT& box, COLORREF colour) {
    AddBoxObject(page, box, colour);
}

// Notches of the wheel through the X server, as a mouse gives them:
// button 5 turns it down, button 4 up.
void TurnWheel(unsigned button, int notches) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    for (int k = 0; k < notches; ++k) {
        XTestFakeButtonEvent(display, button, True, 0);
        XTestFakeButtonEvent(display, button, False, 0);
    }
    XFlush(display);
    XCloseDisplay(display);
}

void WheelDown(int notches) {
    TurnWheel(5, notches);
}

class EditingViewTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        m_project = SaveOnePageProject("view.qel", RECT{0, 0, 1000, 2000}, [](CQELScene* page) {
            AddBox(page, RECT{60, 40, 180, 120}, RGB(40, 120, 220));
            AddBox(page, RECT{140, 90, 260, 170}, RGB(240, 200, 40));
        });
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({m_project}));
        Frame()->SetSize(900, 700);
        RunFor(300);
        ASSERT_NE(View(), nullptr);
    }
    CQELView* View() { return Frame() ? Frame()->GetView() : nullptr; }
    CRulerBar* Ruler(bool vertical) {
        for (wxWindow* child : View()->GetParent()->GetChildren())
            if (auto* ruler = dynamic_cast<CRulerBar*>(child))
                if (ruler->Core().IsVertical() == vertical)
                    return ruler;
        return nullptr;
    }
    // 0x00RRGGBB of the view's raster at a client point.
    uint32_t RasterPixel(int x, int y) {
        CQELDib& raster = View()->Core().Raster();
        const BYTE* pixel =
            raster.GetBits() +
            (size_t(raster.GetHeight() - 1 - y) * size_t(raster.GetWidth()) + size_t(x)) * 4;
        return (uint32_t(pixel[2]) << 16) | (uint32_t(pixel[1]) << 8) | pixel[0];
    }
    std::string m_project;
};

TEST_F(EditingViewTest, AProjectOpensIntoTheScrolledPage) {
    CViewCore& core = View()->Core();
    // The scrollable area is the model's page.
    EXPECT_EQ(core.GetWorkspaceRect().right, LONG(CQELMain::Thread().pageWidth));
    EXPECT_EQ(core.GetWorkspaceRect().bottom, LONG(CQELMain::Thread().pageHeight));
    EXPECT_EQ(core.GetTotalDeviceSize().cy, View()->GetVirtualSize().y);
    EXPECT_TRUE(View()->HasScrollbar(wxVERTICAL));
    ASSERT_TRUE(core.Raster().HasPixels());
    const POINT inside = core.LogicalToDevice(POINT{100, 60});
    EXPECT_EQ(RasterPixel(inside.x, inside.y), 0x2878DCu);
    // The rulers are there, along the view.
    ASSERT_NE(Ruler(false), nullptr);
    ASSERT_NE(Ruler(true), nullptr);
    EXPECT_EQ(Ruler(true)->Core().GetLength(), View()->GetClientSize().y);
}

TEST_F(EditingViewTest, ClipboardFormatsAreRegisteredOnceByName) {
    const ViewClipboardFormats& formats = GetViewClipboardFormats();
    EXPECT_EQ(formats.url, formats.urlAgain) << "one name, one format";
    EXPECT_EQ(formats.qelObjects.GetId(), "QEL Objects");
    EXPECT_EQ(formats.richText.GetId(), "Rich Text Format");
    EXPECT_NE(formats.fileGroupDescriptor, formats.fileGroupDescriptorW);
}

TEST_F(EditingViewTest, ClosingTheWindowWritesTheViewSettings) {
    View()->Core().SetZoomFactor(2.7);
    View()->Core().SetGridSpacing(20);
    CloseFrame();
    EXPECT_EQ(GetProfileInt("ViewWindow", "Zoom", -1), 2u);
    EXPECT_EQ(GetProfileInt("ViewWindow", "SNAPR", -1), 20u);
    EXPECT_EQ(GetProfileInt("Document", "SelBorders", -1), 432u);
}

TEST_F(EditingViewTest, WheelScrollsViewRulersAndNewObjectCentreTogether) {
    wxUIActionSimulator simulator;
    simulator.MouseMove(ScreenPoint(View(), wxPoint(200, 200)));
    RunFor(100);
    WheelDown(3);
    ASSERT_TRUE(RunUntil([this] { return View()->Core().GetScrollPosition().y > 0; }));
    RunFor(100);
    const POINT scroll = View()->Core().GetScrollPosition();
    EXPECT_EQ(scroll.y % kScrollLineStep, 0);
    EXPECT_EQ(Ruler(true)->Core().GetScroll(), scroll.y);
    EXPECT_EQ(Ruler(false)->Core().GetScroll(), scroll.x);
    EXPECT_EQ(View()->NewObjectCentre().y, scroll.y + 300.0);
    EXPECT_EQ(View()->Core().GetTargetWindowRect().top, scroll.y);
    EXPECT_EQ(View()->GetViewStart().y * kScrollLineStep, scroll.y);
}

TEST_F(EditingViewTest, TabsAreAddedAndDraggedOffWithTheMouse) {
    CRulerBar* ruler = Ruler(false);
    ASSERT_NE(ruler, nullptr);
    CQELDoc* document = View()->GetDocument();
    ASSERT_NE(document, nullptr);
    wxUIActionSimulator simulator;
    const int origin = ruler->Core().GetOrigin();
    simulator.MouseMove(ScreenPoint(ruler, wxPoint(origin + 150, 10)));
    RunFor(80);
    simulator.MouseClick();
    RunFor(150);
    EXPECT_EQ(ruler->Core().GetTabPosition(0), 150);
    EXPECT_EQ(document->GetRulerTabs(0)[0], 150);

    // Dragged off the ruler's strip into the view: removed, the document's
    // list follows.
    simulator.MouseMove(ScreenPoint(ruler, wxPoint(origin + 151, 10)));
    RunFor(80);
    simulator.MouseDown();
    RunFor(80);
    simulator.MouseMove(ScreenPoint(ruler, wxPoint(origin + 200, 12)));
    RunFor(80);
    EXPECT_EQ(ruler->Core().GetTabPosition(0), 200);
    simulator.MouseMove(ScreenPoint(ruler, wxPoint(origin + 220, 80)));
    RunFor(80);
    simulator.MouseUp();
    RunFor(150);
    EXPECT_EQ(ruler->Core().GetTabPosition(0), 0);
    EXPECT_EQ(document->GetRulerTabs(0)[0], 0);
}

TEST_F(EditingViewTest, ABoxIsSelectedAndDraggedAndTheMiddleButtonZooms) {
    CViewCore& core = View()->Core();
    CQELView* view = View();
    auto client = [&core](int x, int y) {
        const POINT device = core.LogicalToDevice(POINT{x, y});
        return wxPoint(device.x, device.y);
    };
    wxUIActionSimulator simulator;
    simulator.MouseMove(ScreenPoint(view, client(80, 60)));
    RunFor(80);
    simulator.MouseDown();
    ASSERT_TRUE(RunUntil([] { return CQELDoc::CurrentObject() != nullptr; }));
    CQELObject* box = CQELDoc::CurrentObject();
    POINT before[4];
    box->GetCornerPoints(before);
    EXPECT_EQ(view->Mouse().Modes().GetEditMode(), kModeDragObject);
    for (int step = 1; step <= 4; ++step) {
        simulator.MouseMove(ScreenPoint(view, client(80 + 10 * step, 60 + 5 * step)));
        RunFor(40);
    }
    simulator.MouseUp();
    ASSERT_TRUE(
        RunUntil([view] { return view->Mouse().Modes().GetEditMode() == kModeObjectEdit; }));
    POINT after[4];
    box->GetCornerPoints(after);
    EXPECT_NEAR(after[0].x - before[0].x, 40, 1);
    EXPECT_NEAR(after[0].y - before[0].y, 20, 1);
    EXPECT_TRUE(view->GetDocument()->IsModified());

    // The middle button enters the zoom mode; a click there zooms in.
    RunFor(700); // past the click timer
    simulator.MouseMove(ScreenPoint(view, client(500, 500)));
    RunFor(80);
    simulator.MouseClick(wxMOUSE_BTN_MIDDLE);
    ASSERT_TRUE(RunUntil([view] { return view->Mouse().Modes().GetEditMode() == kModeZoom; }));
    simulator.MouseClick();
    ASSERT_TRUE(RunUntil([&core] { return core.GetScale() > 1.0; }));
    EXPECT_DOUBLE_EQ(core.GetScale(), 1.25);
}

TEST_F(EditingViewTest, ZoomedPageAndOutlineCommandsRunThroughTheView) {
    CQELView* view = View();
    CViewCore& core = view->Core();
    core.SetZoomFactor(1.0);
    wxCommandEvent zoomed(wxEVT_MENU, kCmdZoomedPage);
    view->GetEventHandler()->ProcessEvent(zoomed);
    EXPECT_TRUE(core.IsZoomed());
    EXPECT_DOUBLE_EQ(core.GetScale(), 1.5);
    // The document's post after a new page applies the zoom again.
    view->PostZoomedPage();
    RunFor(100);
    EXPECT_DOUBLE_EQ(core.GetScale(), 1.5);
    view->GetEventHandler()->ProcessEvent(zoomed);
    EXPECT_FALSE(core.IsZoomed());
    EXPECT_DOUBLE_EQ(core.GetScale(), 1.0);

    core.SetOutlineStyle(0x1B0);
    wxCommandEvent outline(wxEVT_MENU, 23859);
    view->GetEventHandler()->ProcessEvent(outline);
    EXPECT_EQ(core.GetOutlineStyle(), DWORD(0x110));
    wxUpdateUIEvent update(23860);
    update.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(update);
    EXPECT_TRUE(update.GetEnabled());
}

TEST_F(EditingViewTest, ACornerHandleScalesKeepingTheAspect) {
    CQELView* view = View();
    CViewCore& core = view->Core();
    int position = 1;
    CQELObject* box = GetCurrentScene()->GetObjectAt(position);
    ASSERT_NE(box, nullptr);
    CQELDoc::SetCurrentObject(box);
    view->Mouse().Modes().SetEditMode(kModeObjectEdit);
    POINT corners[4];
    box->GetCornerPoints(corners);
    auto client = [&core](POINT page) {
        const POINT device = core.LogicalToDevice(page);
        return wxPoint(device.x, device.y);
    };
    wxUIActionSimulator simulator;
    simulator.MouseMove(ScreenPoint(view, client(corners[2])));
    RunFor(80);
    simulator.MouseDown();
    RunFor(80);
    ASSERT_EQ(view->Mouse().Modes().GetHitKind(), kHitScale);
    // Right by the box's width, down by a quarter of its height: the
    // larger change wins on both axes.
    const LONG width = corners[2].x - corners[0].x;
    const LONG height = corners[2].y - corners[0].y;
    for (int step = 1; step <= 4; ++step) {
        simulator.MouseMove(ScreenPoint(view, client(POINT{corners[2].x + width * step / 4,
                                                           corners[2].y + height / 16 * step})));
        RunFor(40);
    }
    simulator.MouseUp();
    RunFor(150);
    double sx = 0, sy = 0;
    box->GetScale(sx, sy);
    EXPECT_NEAR(sx, 2.0, 0.03);
    EXPECT_NEAR(sy, 2.0, 0.03);
    POINT after[4];
    box->GetCornerPoints(after);
    EXPECT_NEAR(after[0].x, corners[0].x, 1);
    EXPECT_NEAR(after[0].y, corners[0].y, 1);
}

TEST_F(EditingViewTest, ArrowKeysNudgeTheCurrentObject) {
    CQELView* view = View();
    wxUIActionSimulator simulator;
    simulator.MouseMove(ScreenPoint(view, wxPoint(600, 500)));
    RunFor(80);
    view->SetFocus();
    RunFor(80);
    int position = 1;
    CQELObject* box = GetCurrentScene()->GetObjectAt(position);
    ASSERT_NE(box, nullptr);
    CQELDoc::SetCurrentObject(box);
    double x0 = 0, y0 = 0;
    box->GetViewPosition(x0, y0);
    simulator.Char(WXK_RIGHT);
    ASSERT_TRUE(RunUntil([box, x0] {
        double x = 0, y = 0;
        box->GetViewPosition(x, y);
        return x != x0;
    }));
    double x = 0, y = 0;
    box->GetViewPosition(x, y);
    EXPECT_DOUBLE_EQ(x, x0 + 1);
    EXPECT_DOUBLE_EQ(y, y0);
}

TEST_F(EditingViewTest, TheContextMenuPicksAGuideSize) {
    CRulerBar* ruler = Ruler(false);
    int hitTab = -1;
    std::unique_ptr<wxMenu> menu(ruler->BuildContextMenu(POINT{100, 10}, hitTab));
    EXPECT_EQ(hitTab, -1);
    EXPECT_TRUE(menu->IsEnabled(ID_RULER_INSERT_TAB));
    EXPECT_FALSE(menu->IsEnabled(ID_RULER_DELETE_TAB));
    EXPECT_NE(menu->FindItem(kGuideSizeFirstCommand + 2), nullptr);
    const int width = CQELMain::GetTargetWidth(kTargetCurrent);
    ruler->HandleMenuCommand(kGuideSizeFirstCommand + 2, POINT{100, 10}, hitTab);
    EXPECT_EQ(CQELMain::GetTargetWidth(kTargetCurrent), 1024);
    EXPECT_NE(width, 1024);
}

TEST_F(EditingViewTest, ThePrintoutPrintsThePageIntoAMemoryDc) {
    constexpr int kWidth = 400;
    constexpr int kHeight = 301;
    wxBitmap bitmap(kWidth, kHeight, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    CQELPrintout printout(*View());
    printout.SetDC(&dc);
    printout.SetPageSizePixels(kWidth, kHeight);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(96, 96);
    printout.OnPreparePrinting();
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(maxPage, 1);
    ASSERT_TRUE(printout.OnBeginDocument(1, 1));
    EXPECT_TRUE(printout.OnPrintPage(1));
    printout.OnEndDocument();
    EXPECT_EQ(printout.LastBandCount(), 3);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_TRUE(render_golden::MatchesGoldenPicture(
        kWidth, kHeight,
        [&image](int x, int y) {
            return (uint32_t(image.GetRed(x, y)) << 16) | (uint32_t(image.GetGreen(x, y)) << 8) |
                   image.GetBlue(x, y);
        },
        [&image](const std::string& file) { return image.SaveFile(file, wxBITMAP_TYPE_PNG); },
        render_golden::FixturePath("view-printout-page-1.png"), render_golden::GoldenLimits{0, 0}));

    // A tall printable area takes one band per 100 pixels and the rest.
    wxBitmap tall(300, 1051, 24);
    wxMemoryDC tallDc(tall);
    CQELPrintout tallPrintout(*View());
    tallPrintout.SetDC(&tallDc);
    tallPrintout.SetPageSizePixels(300, 1051);
    tallPrintout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_TRUE(tallPrintout.OnPrintPage(1));
    EXPECT_EQ(tallPrintout.LastBandCount(), 11);
}

// The view scrolled while another window lies over part of it: the window
// must show what a full repaint at the new position shows, in the part
// whose pixels came from under the other window as everywhere else, and
// again once that window has gone.
class ViewScrollUnderWindowTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        m_project = SaveOnePageProject("boxes.qel", RECT{0, 0, 1000, 3000}, [](CQELScene* page) {
            for (int k = 0; k < 160; ++k) {
                const LONG x = 20 + (k % 8) * 110;
                const LONG y = 20 + (k / 8) * 140;
                AddBoxObject(page, RECT{x, y, x + 90 + k % 3 * 7, y + 100 + k % 5 * 6},
                             RGB(40 + k * 13 % 200, 220 - k * 7 % 150, 90 + k * 11 % 160));
            }
        });
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({m_project}));
        Frame()->SetSize(900, 700);
        RunFor(300);
        ASSERT_NE(View(), nullptr);
    }
    void TearDown() override {
        if (m_cover)
            m_cover->Destroy();
        GuiAppTest::TearDown();
    }
    CQELView* View() { return Frame() ? Frame()->GetView() : nullptr; }
    // The view's client area on the screen, less the strips where the
    // scroll bars' indicators come and go.
    wxRect ClientOnScreen() {
        constexpr int kScrollBarStrip = 16;
        const wxSize size = View()->GetClientSize();
        return wxRect(ScreenPoint(View(), wxPoint(0, 0)),
                      wxSize(size.x - kScrollBarStrip, size.y - kScrollBarStrip));
    }
    // A plain window of its own over `client` (view client pixels).
    void Cover(const wxRect& client) {
        m_cover = new wxFrame(nullptr, wxID_ANY, "cover", ScreenPoint(View(), client.GetPosition()),
                              client.GetSize(), wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP);
        m_cover->SetBackgroundColour(wxColour(255, 0, 255));
        m_cover->Show();
        ASSERT_TRUE(RunUntil([this] { return m_cover->IsShownOnScreen(); }));
        RunFor(300);
    }
    void Uncover() {
        m_cover->Destroy();
        m_cover = nullptr;
        RunFor(300);
    }
    // The screen now against the screen after the view is drawn whole.
    void ExpectSameAsFullRepaint(const char* when) {
        const wxImage shown = CaptureScreen(ClientOnScreen());
        View()->Refresh(false);
        View()->Update();
        RunFor(200);
        const wxImage repainted = CaptureScreen(ClientOnScreen());
        ASSERT_TRUE(shown.IsOk() && repainted.IsOk()) << when;
        ASSERT_EQ(shown.GetSize(), repainted.GetSize()) << when;

        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x)
                if (shown.GetRed(x, y) != repainted.GetRed(x, y) ||
                    shown.GetGreen(x, y) != repainted.GetGreen(x, y) ||
                    shown.GetBlue(x, y) != repainted.GetBlue(x, y)) {
                    ADD_FAILURE() << when << ": client pixel " << x << ", " << y << " shows "
                                  << int(shown.GetRed(x, y)) << "/" << int(shown.GetGreen(x, y))
                                  << "/" << int(shown.GetBlue(x, y)) << ", a full repaint "
                                  << int(repainted.GetRed(x, y)) << "/"
                                  << int(repainted.GetGreen(x, y)) << "/"
                                  << int(repainted.GetBlue(x, y));
                    return;
                }
    }
    // The screen now against the view's raster turned into a bitmap the
    // general way, pixel by pixel.
    void ExpectScreenShowsRaster(const char* when) {
        const wxImage shown = CaptureScreen(ClientOnScreen());
        CQELDib& raster = View()->Core().Raster();
        ASSERT_TRUE(raster.HasPixels()) << when;
        const wxImage expected =
            RasterToBitmap(raster, RECT{0, 0, raster.GetWidth(), raster.GetHeight()})
                .ConvertToImage();
        ASSERT_TRUE(shown.IsOk() && expected.IsOk()) << when;
        ASSERT_LE(shown.GetWidth(), expected.GetWidth()) << when;
        ASSERT_LE(shown.GetHeight(), expected.GetHeight()) << when;
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x)
                if (shown.GetRed(x, y) != expected.GetRed(x, y) ||
                    shown.GetGreen(x, y) != expected.GetGreen(x, y) ||
                    shown.GetBlue(x, y) != expected.GetBlue(x, y)) {
                    ADD_FAILURE() << when << ": client pixel " << x << ", " << y << " shows "
                                  << int(shown.GetRed(x, y)) << "/" << int(shown.GetGreen(x, y))
                                  << "/" << int(shown.GetBlue(x, y)) << ", the raster holds "
                                  << int(expected.GetRed(x, y)) << "/"
                                  << int(expected.GetGreen(x, y)) << "/"
                                  << int(expected.GetBlue(x, y));
                    return;
                }
    }
    std::string m_project;
    wxFrame* m_cover = nullptr;
};

TEST_F(ViewScrollUnderWindowTest, TheScrolledViewMatchesAFullRepaintWhereAWindowCoveredIt) {
    static constexpr struct {
        const char* name;
        // Where the other window lies, as fractions of the view's client
        // area: the edge the scroll brings pixels from.
        double top;
        double bottom;
        unsigned button;
    } kCases[] = {
        {"covered below, wheel down", 0.55, 0.9, 5},
        // Scrolled down by the row before, the view can go up again.
        {"covered above, wheel up", 0.1, 0.45, 4},
    };
    wxUIActionSimulator simulator;
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        const wxSize size = View()->GetClientSize();
        // The pointer over the part of the view no window covers.
        simulator.MouseMove(ScreenPoint(View(), wxPoint(size.x * 3 / 4, size.y / 2)));
        RunFor(100);
        Cover(wxRect(40, int(size.y * row.top), size.x / 2, int(size.y * (row.bottom - row.top))));
        const POINT before = View()->Core().GetScrollPosition();
        TurnWheel(row.button, 2);
        ASSERT_TRUE(RunUntil([&] { return View()->Core().GetScrollPosition().y != before.y; }));
        RunFor(300);
        ExpectSameAsFullRepaint("with the window over the view");
        Uncover();
        ExpectSameAsFullRepaint("after the window went");
    }
}

// Whatever part of the view the server asks for again, the window shows
// the raster's pixels there: the rows turned top-down, at their place, the
// parts of the window's image left from earlier paints brought up to date.
TEST_F(ViewScrollUnderWindowTest, TheWindowShowsTheRasterWhereverItIsUncovered) {
    static constexpr struct {
        const char* name;
        // The other window, as fractions of the view's client area.
        double left;
        double top;
        double right;
        double bottom;
    } kCases[] = {
        {"the whole view", 0, 0, 1, 1},
        {"a box in the middle", 0.3, 0.35, 0.6, 0.55},
        {"a strip along the left edge", 0, 0, 0.05, 1},
        {"the bottom right corner", 0.7, 0.75, 1, 1},
        {"a band across the top", 0, 0, 1, 0.02},
    };
    const wxSize size = View()->GetClientSize();
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        // A scroll first, so that what the window showed before differs
        // from the raster wherever it is not brought up to date.
        const POINT before = View()->Core().GetScrollPosition();
        TurnWheel(5, 1);
        ASSERT_TRUE(RunUntil([&] { return View()->Core().GetScrollPosition().y != before.y; }));
        RunFor(200);
        const wxPoint corner(int(size.x * row.left), int(size.y * row.top));
        Cover(wxRect(corner, wxSize(std::max(1, int(size.x * row.right) - corner.x),
                                    std::max(1, int(size.y * row.bottom) - corner.y))));
        Uncover();
        ExpectScreenShowsRaster("after the window went");
    }
}

// Scrolls that follow one another before the window's next frame: each
// moves the pixels the one before uncovered and has not yet drawn.
TEST_F(ViewScrollUnderWindowTest, ScrollsWithinOneFrameShowWhatAFullRepaintShows) {
    static constexpr struct {
        const char* name;
        // Steps in lines, taken back to back.
        int steps[3][2];
    } kCases[] = {
        {"down twice", {{0, 1}, {0, 1}, {0, 0}}},
        {"down three times", {{0, 1}, {0, 1}, {0, 1}}},
        {"down three lines and up one", {{0, 3}, {0, -1}, {0, 0}}},
        {"right and down", {{1, 0}, {0, 1}, {0, 0}}},
        {"down and left", {{0, 2}, {-1, 0}, {0, 0}}},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        for (const auto& step : row.steps) {
            const wxPoint start = View()->GetViewStart();
            View()->Scroll(start.x + step[0], start.y + step[1]);
        }
        RunFor(300);
        ExpectScreenShowsRaster("after the scrolls");
        ExpectSameAsFullRepaint("after the scrolls");
    }
}

} // namespace
} // namespace gui
