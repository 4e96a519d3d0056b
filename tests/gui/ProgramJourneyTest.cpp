// Users' journeys through the whole program: QELTobbinV2 started as a
// process under a window manager, driven only through its menus, bars,
// keys and the mouse, and what it did read back from the screen and from
// the files it wrote.
#include "gui/JourneyFixture.h"
#include "model/geometry/media/Import.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace gui {
namespace {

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

// A project given on the command line keeps its page when the program
// saves it: the page's size and origin are the file's, not the view's
// workspace.
TEST_F(ProgramJourneyTest, AProjectOpenedOnTheCommandLineIsSavedWithItsOwnPage) {
    const std::string project = m_journey->WorkPath("every-kind.qel");
    std::filesystem::create_directories(m_journey->WorkFolder());
    std::filesystem::copy_file(
        std::string(QEL_SOURCE_DIR) + "/tests/fixtures/shapes/every-kind.qel", project);
    const auto pageOf = [](const std::string& dump) {
        static const std::regex page("\"pageWidth\":(-?[0-9.]+),\"pageHeight\":(-?[0-9.]+),"
                                     "\"pageOriginX\":(-?[0-9.]+),\"pageOriginY\":(-?[0-9.]+)");
        std::smatch match;
        return std::regex_search(dump, match, page) ? match.str(0) : std::string();
    };
    const std::string before = pageOf(QelToolDump(project));
    ASSERT_FALSE(before.empty()) << "qeltool could not read " << project;
    ASSERT_TRUE(m_journey->Start(project)) << m_journey->Failure();
    const auto written = std::filesystem::last_write_time(project);
    m_journey->Press("ctrl+s");
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kJourneyWaitMilliseconds);
    while (std::filesystem::last_write_time(project) == written &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(std::filesystem::last_write_time(project), written) << "Ctrl+S wrote nothing";
    EXPECT_EQ(m_journey->Close(), 0);
    EXPECT_EQ(pageOf(QelToolDump(project)), before);
}

// A file manager starts the program with a project's own name: "Café.qel"
// opens like any other, and a name the program's 8-bit names cannot hold is
// refused with a box that says why, leaving the window with a new project.
TEST_F(ProgramJourneyTest, AProjectNamedInAnyLettersIsOpenedOrRefusedWithWhyFromTheCommandLine) {
    const struct {
        const char* name;
        bool held;
    } cases[] = {{"Caf\xc3\xa9.qel", true}, {"\xe6\x97\xa5\xe6\x9c\xac.qel", false}};
    std::filesystem::create_directories(m_journey->WorkFolder());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string project = m_journey->WorkPath(c.name);
        std::filesystem::copy_file(std::string(QEL_SOURCE_DIR) +
                                       "/tests/fixtures/shapes/every-kind.qel",
                                   project, std::filesystem::copy_options::overwrite_existing);
        if (c.held) {
            ASSERT_TRUE(m_journey->Start(project)) << m_journey->Failure();
            EXPECT_TRUE(m_journey->WaitForFrameTitle(c.name)) << m_journey->FrameTitle();
        } else {
            ASSERT_TRUE(m_journey->Launch(project)) << m_journey->Failure();
            // The box names the file and why; Return closes it.
            const WindowId box = m_journey->WaitForNewWindow({});
            ASSERT_NE(box, 0u) << "no box said why the project was not opened";
            m_journey->KeepScreen("refused-name");
            ASSERT_TRUE(m_journey->Activate(box));
            m_journey->Press("Return");
            EXPECT_TRUE(m_journey->WaitForWindowClosed(box));
            EXPECT_EQ(m_journey->FrameTitle().find(c.name), std::string::npos)
                << m_journey->FrameTitle();
        }
        EXPECT_EQ(m_journey->Close(), 0);
    }
}

// A project can name any file of the user's. Publish > Publish to Web asks
// before a file from outside the project's folder goes into the site,
// naming it; No leaves it out, and the site is published without it.
TEST_F(ProgramJourneyTest, PublishingAsksBeforeAFileFromOutsideTheProjectGoesIntoTheSite) {
    namespace fs = std::filesystem;
    const std::string folder = m_journey->WorkPath("project");
    fs::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder, fs::copy_options::recursive);
    const std::string project = folder + "/site.qel";
    const std::string outside = m_journey->WorkPath("elsewhere/private-notes.txt");
    fs::create_directories(fs::path(outside).parent_path());
    std::ofstream(outside) << "the user's own notes";
    CQELMain::ResetModelForTests();
    ASSERT_EQ(LoadProjectFile(project.c_str()), 0);
    auto* media = new CQELImport;
    media->SetMediaType(0);
    media->SetPath(outside.c_str());
    auto* object = new CQELObject;
    object->SetGeometry(media);
    FindSceneByName("index")->AddObject(object);
    ASSERT_EQ(SaveProjectFile(project.c_str()), 0);
    CQELMain::ResetModelForTests();

    ASSERT_TRUE(m_journey->Start(project)) << m_journey->Failure();
    ASSERT_TRUE(m_journey->Menu('u', {"w"})) << m_journey->Failure();
    // The run shows its progress window first; the question comes over it.
    const WindowId progress = m_journey->WaitForWindow("Export Progress");
    ASSERT_NE(progress, 0u) << "the run showed no progress window";
    const WindowId question = m_journey->WaitForNewWindow({progress});
    ASSERT_NE(question, 0u) << "no question about the file from outside the project";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(question)));
    m_journey->KeepScreen("outside-file-question");
    ASSERT_TRUE(m_journey->Activate(question));
    m_journey->Press("alt+n");
    EXPECT_TRUE(m_journey->WaitForWindowClosed(question));
    // The finished run waits for the user to put its window away.
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(progress)));
    ASSERT_TRUE(m_journey->Activate(progress));
    m_journey->Press("Escape");
    EXPECT_TRUE(m_journey->WaitForWindowClosed(progress));
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    const std::string site = m_world->Path("documents/My QEL Projects/Mysite");
    ASSERT_TRUE(fs::exists(site + "/index.html")) << "the site was not published";
    for (const auto& entry : fs::recursive_directory_iterator(site))
        EXPECT_NE(entry.path().filename(), "private-notes.txt") << entry.path();
    EXPECT_EQ(m_journey->Close(), 0);
}

// A project opened through the File menu (by its key or by walking the
// menu) shows the first page of its page order, whichever page was current
// when it was saved, as `qeltool render` draws it.
struct OpenCase {
    const char* how;
    const char* folder; // copied whole into the work folder, pictures and all
    const char* file;
    bool byMenu;
    const char* shownPage;         // the first page of its page order
    const char* renamed = nullptr; // the file's name in the work folder (UTF-8)
};

class ProgramJourneyOpenTest : public ProgramJourneyTest,
                               public ::testing::WithParamInterface<OpenCase> {};

TEST_P(ProgramJourneyOpenTest, AnOpenedProjectShowsItsFirstPageAsTheRendererDraws) {
    const OpenCase& open = GetParam();
    const std::string folder = m_journey->WorkPath("project");
    std::filesystem::copy(std::string(QEL_SOURCE_DIR) + "/" + open.folder, folder,
                          std::filesystem::copy_options::recursive);
    std::string project = folder + "/" + open.file;
    if (open.renamed) {
        const std::string renamed = folder + "/" + open.renamed;
        std::filesystem::rename(project, renamed);
        project = renamed;
    }
    const std::string shownFile = open.renamed ? open.renamed : open.file;
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();

    if (open.byMenu)
        ASSERT_TRUE(m_journey->Menu('f', {"o"})) << m_journey->Failure();
    else
        m_journey->Press("ctrl+o");
    const WindowId dialog = m_journey->WaitForNewWindow({});
    ASSERT_NE(dialog, 0u) << "no open dialog";
    ASSERT_TRUE(m_journey->AnswerFileDialog(dialog, project)) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForFrameTitle(shownFile)) << m_journey->FrameTitle();
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    const wxRect view = m_journey->ViewRect();
    ASSERT_FALSE(view.IsEmpty()) << "the editing view was not found";
    ASSERT_TRUE(m_journey->WaitForStill(view));

    // The page the program shows is the first of the page order (the sample
    // was saved on another), named in the frame's title.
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
        const std::string name = std::string("open-") + shownFile;
        ProgramJourney::KeepPicture(page, name + "-rendered");
        ProgramJourney::KeepPicture(shown, name + "-shown");
    }
    EXPECT_EQ(m_journey->Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Projects, ProgramJourneyOpenTest,
                         ::testing::Values(OpenCase{"every kind by Ctrl+O", "tests/fixtures/shapes",
                                                    "every-kind.qel", false, "page"},
                                           OpenCase{"the sample site by File > Open",
                                                    "samples/site", "site.qel", true, "index"},
                                           OpenCase{"the sample site named Cafe by File > Open",
                                                    "samples/site", "site.qel", true, "index",
                                                    "Caf\xc3\xa9.qel"}),
                         [](const ::testing::TestParamInfo<OpenCase>& info) {
                             std::string name;
                             for (const char* c = info.param.how; *c; ++c)
                                 name += std::isalnum((unsigned char)*c) ? *c : '_';
                             return name;
                         });

} // namespace
} // namespace gui
