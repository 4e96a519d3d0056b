// Users' journeys through the whole program: QELTobbinV2 started as a
// process under a window manager, driven only through its menus, bars,
// keys and the mouse, and what it did read back from the screen and from
// the files it wrote.
#include "gui/ProgramJourney.h"
#include "gui/GuiAppTest.h"
#include "ui/frame/BarArtwork.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace gui {
namespace {

// The Tools bar's strips (small and large) and the rectangle button's slot
// in them.
constexpr int kToolsSmallStrip = 22603;
constexpr int kToolsLargeStrip = 22602;
constexpr int kRectangleSlot = 4;
// The geometry kind a rectangle is stored with.
constexpr int kRectangleKind = 16;

// A rectangle geometry as `qeltool dump` lists it.
struct DumpedRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int strokeWidth = 0;
};

std::vector<DumpedRectangle> DumpedRectangles(const std::string& dump) {
    static const std::regex geometry(
        "\\{\"name\":\"[^\"]*\",\"kind\":" + std::to_string(kRectangleKind) +
        ",\"left\":(-?\\d+),\"top\":(-?\\d+),\"right\":(-?\\d+),\"bottom\":(-?\\d+),"
        "\"strokeWidth\":(-?\\d+)");
    std::vector<DumpedRectangle> found;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), geometry);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        found.push_back({std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]),
                         std::stoi(match[4]), std::stoi(match[5])});
    }
    return found;
}

// The button's picture as the bar draws it, its mask colour transparent.
wxImage ToolIcon(int strip, int slot, int size) {
    const wxBitmap pictures = LoadToolbarStrip(strip, slot + 1, size);
    if (!pictures.IsOk())
        return wxImage();
    wxImage icon = pictures.ConvertToImage().GetSubImage(wxRect(slot * size, 0, size, size));
    icon.SetMaskColour(255, 0, 128);
    return icon;
}

class ProgramJourneyTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        // Installed and never started: the journey is a new user's first run.
        AppWorld::StampInstallation("03/07/2014 18:05:09");
        // The world's own configuration folder gets the theme and font the
        // runner pins for every GUI test.
        const std::filesystem::path gtk = m_world->Path("config/gtk-3.0");
        std::filesystem::create_directories(gtk);
        std::ofstream(gtk / "settings.ini") << "[Settings]\n"
                                               "gtk-font-name=DejaVu Sans 10\n"
                                               "gtk-theme-name=Adwaita\n"
                                               "gtk-enable-animations=false\n"
                                               "gtk-cursor-blink=false\n";
        m_journey = std::make_unique<ProgramJourney>(m_world->Path("work"));
    }
    void TearDown() override {
        // What the screen showed when the journey went wrong.
        if (HasFailure())
            m_journey->KeepScreen(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_journey.reset();
        GuiAppTest::TearDown();
    }

    // The rectangle button of the Tools bar, found on the screen by its
    // picture in either size.
    wxPoint RectangleButton() {
        const wxRect frame = m_journey->ScreenRect(m_journey->Frame());
        for (const auto& [strip, size] :
             {std::pair{kToolsLargeStrip, 32}, {kToolsSmallStrip, 16}}) {
            const wxPoint found =
                m_journey->FindPicture(ToolIcon(strip, kRectangleSlot, size), frame);
            if (found.x >= 0)
                return found;
        }
        return wxPoint(-1, -1);
    }

    // A new project (File > New by its key), the rectangle tool chosen on
    // the Tools bar and a rectangle dragged in the view from a third of its
    // width and height, `size` large; answers the drag's start.
    wxPoint DrawRectangle(const wxRect& view, const wxSize& size) {
        m_journey->Press("ctrl+n");
        EXPECT_TRUE(m_journey->Settle()) << m_journey->Failure();
        const wxPoint button = RectangleButton();
        EXPECT_GE(button.x, 0) << "the Tools bar's rectangle button is not on the screen";
        m_journey->Click(button);
        // The bar hands its command on through the program's queue: the
        // drag waits until the tool is taken.
        EXPECT_TRUE(m_journey->Settle()) << m_journey->Failure();
        const wxPoint from = view.GetTopLeft() + wxPoint(view.width / 3, view.height / 3);
        m_journey->Drag(from, from + size);
        EXPECT_TRUE(m_journey->Settle()) << m_journey->Failure();
        return from;
    }
    // Saves by Ctrl+S, the save dialog answered with `project`.
    void SaveAs(const std::string& project) {
        m_journey->Press("ctrl+s");
        const WindowId dialog = m_journey->WaitForNewWindow({});
        ASSERT_NE(dialog, 0u) << "no save dialog";
        ASSERT_TRUE(m_journey->AnswerFileDialog(dialog, project)) << m_journey->Failure();
        const std::string name = std::filesystem::path(project).filename().string();
        EXPECT_TRUE(m_journey->WaitForFrameTitle(name)) << m_journey->FrameTitle();
    }

    std::unique_ptr<ProgramJourney> m_journey;
};

TEST_F(ProgramJourneyTest, ARectangleDrawnWithTheToolIsSavedIntoTheProject) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const wxRect view = m_journey->ViewRect();
    ASSERT_FALSE(view.IsEmpty()) << "the editing view was not found";
    const wxSize size(120, 80);
    DrawRectangle(view, size);
    const std::string project = m_journey->WorkPath("drawn.qel");
    SaveAs(project);
    EXPECT_EQ(m_journey->Close(), 0);

    const std::string dump = QelToolDump(project);
    ASSERT_FALSE(dump.empty()) << "qeltool could not read " << project;
    const std::vector<DumpedRectangle> rectangles = DumpedRectangles(dump);
    ASSERT_EQ(rectangles.size(), 1u) << dump;
    // The drag's size at zoom 1, give or take the ends of the drag.
    EXPECT_NEAR(rectangles[0].right - rectangles[0].left, size.x, 2);
    EXPECT_NEAR(rectangles[0].bottom - rectangles[0].top, size.y, 2);
}

TEST_F(ProgramJourneyTest, ARectangleDrawnWithTheToolStaysInTheViewOnceDeselected) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const wxRect view = m_journey->ViewRect();
    ASSERT_FALSE(view.IsEmpty()) << "the editing view was not found";
    const wxImage before = m_journey->Capture(view);
    const wxSize size(120, 80);
    const wxPoint from = DrawRectangle(view, size);
    // A click on the empty page below it takes the selection away: what
    // stays is the rectangle itself.
    m_journey->Click(from + wxPoint(size.x / 2, size.y + 60));
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForStill(view));
    const wxImage after = m_journey->Capture(view);
    // Its outline: the pixels changed on the band around its edges.
    const wxRect drawn(from - view.GetTopLeft(), size);
    long changed = 0;
    for (int y = drawn.y - 3; y <= drawn.GetBottom() + 3; ++y) {
        for (int x = drawn.x - 3; x <= drawn.GetRight() + 3; ++x) {
            const bool inside = x > drawn.x + 3 && x < drawn.GetRight() - 3 && y > drawn.y + 3 &&
                                y < drawn.GetBottom() - 3;
            if (!inside && (before.GetRed(x, y) != after.GetRed(x, y) ||
                            before.GetGreen(x, y) != after.GetGreen(x, y) ||
                            before.GetBlue(x, y) != after.GetBlue(x, y)))
                ++changed;
        }
    }
    // Most of the perimeter at least one pixel wide.
    EXPECT_GT(changed, (size.x + size.y) * 2 * 3 / 4)
        << "the rectangle drawn does not show in the view once it is not selected";
    EXPECT_EQ(m_journey->Close(), 0);
}

TEST_F(ProgramJourneyTest, ARectangleDrawnWithTheToolShowsOnThePageAsRendered) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const wxRect view = m_journey->ViewRect();
    ASSERT_FALSE(view.IsEmpty()) << "the editing view was not found";
    const wxSize size(120, 80);
    DrawRectangle(view, size);
    const std::string project = m_journey->WorkPath("drawn.qel");
    SaveAs(project);
    EXPECT_EQ(m_journey->Close(), 0);

    // The page as published: the rectangle's outline (or fill) stands out
    // from the page's background, which fills its corner.
    const wxImage page = QelToolRender(project, "1", m_journey->WorkPath("page1.png"));
    ASSERT_TRUE(page.IsOk()) << "qeltool could not render the page";
    long drawn = 0;
    for (int y = 0; y < page.GetHeight(); ++y) {
        for (int x = 0; x < page.GetWidth(); ++x) {
            if (page.GetRed(x, y) != page.GetRed(0, 0) ||
                page.GetGreen(x, y) != page.GetGreen(0, 0) ||
                page.GetBlue(x, y) != page.GetBlue(0, 0))
                ++drawn;
        }
    }
    const std::vector<DumpedRectangle> rectangles = DumpedRectangles(QelToolDump(project));
    EXPECT_GT(drawn, (size.x + size.y) * 2 * 3 / 4)
        << "the rectangle does not show on the rendered page (stroke width "
        << (rectangles.empty() ? -1 : rectangles[0].strokeWidth) << ")";
}

// A project opened through the File menu (by its key or by walking the
// menu) shows the page it was saved on as `qeltool render` draws it.
struct OpenCase {
    const char* how;
    const char* folder; // copied whole into the work folder, pictures and all
    const char* file;
    bool byMenu;
    const char* shownPage; // the page the project was saved on
};

class ProgramJourneyOpenTest : public ProgramJourneyTest,
                               public ::testing::WithParamInterface<OpenCase> {};

TEST_P(ProgramJourneyOpenTest, AnOpenedProjectShowsThePageItWasSavedOnAsTheRendererDraws) {
    const OpenCase& open = GetParam();
    const std::string folder = m_journey->WorkPath("project");
    std::filesystem::copy(std::string(QEL_SOURCE_DIR) + "/" + open.folder, folder,
                          std::filesystem::copy_options::recursive);
    const std::string project = folder + "/" + open.file;
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();

    if (open.byMenu)
        ASSERT_TRUE(m_journey->Menu('f', {"o"})) << m_journey->Failure();
    else
        m_journey->Press("ctrl+o");
    const WindowId dialog = m_journey->WaitForNewWindow({});
    ASSERT_NE(dialog, 0u) << "no open dialog";
    ASSERT_TRUE(m_journey->AnswerFileDialog(dialog, project)) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForFrameTitle(open.file)) << m_journey->FrameTitle();
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    const wxRect view = m_journey->ViewRect();
    ASSERT_FALSE(view.IsEmpty()) << "the editing view was not found";
    ASSERT_TRUE(m_journey->WaitForStill(view));

    // The page the program shows is the one the project was saved on, named
    // in the frame's title.
    const std::string pageName = m_journey->ShownPageName();
    ASSERT_FALSE(pageName.empty()) << m_journey->FrameTitle();
    EXPECT_EQ(pageName, open.shownPage);
    const wxImage page = QelToolRender(project, pageName, m_journey->WorkPath("shown.png"));
    ASSERT_TRUE(page.IsOk()) << "qeltool could not render the page " << pageName;
    const wxImage shown = m_journey->Capture(view);
    // The view's edge may hold the scroll bars, which shift the centred
    // page by half their width: the page is looked for a few pixels about
    // where the mapping puts it.
    wxPoint offset;
    const PictureComparison comparison =
        BestPlacement(page, shown, ProgramJourney::PageOffset(view, page.GetSize()), 4, 24, offset);
    // Most of the page is in sight, and it matches.
    EXPECT_GT(comparison.compared, long(page.GetWidth()) * page.GetHeight() / 4);
    EXPECT_LE(comparison.StrayShare(), 0.01)
        << comparison.strayed << " of " << comparison.compared << " pixels differ, the first at "
        << comparison.firstStray.x << "," << comparison.firstStray.y << " of the page shown at "
        << offset.x << "," << offset.y << " in the view";
    if (HasFailure()) {
        const std::string name = std::string("open-") + GetParam().file;
        ProgramJourney::KeepPicture(page, name + "-rendered");
        ProgramJourney::KeepPicture(shown, name + "-shown");
    }
    EXPECT_EQ(m_journey->Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Projects, ProgramJourneyOpenTest,
                         ::testing::Values(OpenCase{"every kind by Ctrl+O", "tests/fixtures/shapes",
                                                    "every-kind.qel", false, "page"},
                                           OpenCase{"the sample site by File > Open",
                                                    "samples/site", "site.qel", true, "contact"}),
                         [](const ::testing::TestParamInfo<OpenCase>& info) {
                             std::string name;
                             for (const char* c = info.param.how; *c; ++c)
                                 name += std::isalnum((unsigned char)*c) ? *c : '_';
                             return name;
                         });

} // namespace
} // namespace gui
