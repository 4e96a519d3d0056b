// The projects and the read-me that come with the program, reached as a
// user reaches them: the tutorials from the File menu (and the introduction
// at a new user's first start), a template through File > Open as
// Template... and through the start screen's "Browse For a Template", the
// read-me from Help > Readme File. Each journey's installation holds what the
// build put into its own installation folder (Tutorials, Templates, Bin).
#include "gui/JourneyFixture.h"
#include "support/DumpedPages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gui {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStartScreenTitle = "What Would You Like To Do?";
constexpr const char* kTemplateDialogTitle = "Open as Template";
constexpr int kScrollBarSlack = 12;

std::string FileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ShippedProjectsJourneyTest : public ProgramJourneyTest {
protected:
    // The build folder is laid out as an installation; the journey's own
    // installation gets its tutorials, templates and read-me.
    void InstallShippedFiles() {
        const fs::path build = fs::path(QELTOBBIN_PATH).parent_path();
        const fs::path install = m_world->Path("install");
        for (const char* folder : {"Tutorials", "Templates"}) {
            ASSERT_TRUE(fs::is_directory(build / folder)) << "the build has no " << folder;
            fs::copy(build / folder, install / folder, fs::copy_options::recursive);
        }
        ASSERT_TRUE(fs::exists(build / "Bin/zkreadme.txt")) << "the build has no read-me";
        fs::copy_file(build / "Bin/zkreadme.txt", install / "Bin/zkreadme.txt");
    }
    std::string Installed(const std::string& relative) const {
        return m_world->Path("install/" + relative);
    }

    // The frame's title begins with `title`, and the view shows `page` of
    // `project` as `qeltool render` draws it.
    void ExpectShown(const std::string& title, const std::string& project,
                     const std::string& page) {
        ASSERT_TRUE(m_journey->WaitForFrameTitle(title)) << m_journey->FrameTitle();
        ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
        EXPECT_EQ(m_journey->ShownPageName(), page) << m_journey->FrameTitle();
        const wxRect view = m_journey->ViewRect();
        ASSERT_FALSE(view.IsEmpty()) << "the editing view was not found";
        ASSERT_TRUE(m_journey->WaitForStill(view));
        const std::string name = fs::path(project).stem().string();
        const wxImage rendered = QelToolRender(project, page, m_journey->WorkPath(name + ".png"));
        ASSERT_TRUE(rendered.IsOk()) << "qeltool could not render " << project;
        // The view's right and bottom edges may hold its scroll bars when
        // the page is larger than the view.
        const wxImage shown = m_journey->Capture(view).GetSubImage(
            wxRect(0, 0, view.width - kScrollBarSlack, view.height - kScrollBarSlack));
        wxPoint offset;
        const PictureComparison comparison = BestPlacement(
            rendered, shown, ProgramJourney::PageOffset(view, rendered.GetSize()), 4, 24, offset);
        EXPECT_GT(comparison.compared, long(rendered.GetWidth()) * rendered.GetHeight() / 4);
        EXPECT_LE(comparison.StrayShare(), 0.01)
            << comparison.strayed << " of " << comparison.compared
            << " pixels differ from the rendered page, the first at " << comparison.firstStray.x
            << "," << comparison.firstStray.y;
        if (HasFailure()) {
            ProgramJourney::KeepPicture(rendered, name + "-rendered");
            ProgramJourney::KeepPicture(shown, name + "-shown");
        }
    }

    // Ctrl+S on a copy asks for a name; the project saved as `name` in the
    // work folder holds the pages of `original`.
    void ExpectSavedUnderANewName(const std::string& name, const std::string& original) {
        m_journey->Press("ctrl+s");
        const WindowId dialog = m_journey->WaitForNewWindow({});
        ASSERT_NE(dialog, 0u) << "Save on a copy showed no save dialog";
        const std::string project = m_journey->WorkPath(name);
        ASSERT_TRUE(m_journey->AnswerFileDialog(dialog, project)) << m_journey->Failure();
        ASSERT_TRUE(m_journey->WaitForFrameTitle(name)) << m_journey->FrameTitle();
        const std::vector<std::string> pages = DumpedPageNames(QelToolDump(original));
        ASSERT_FALSE(pages.empty()) << "qeltool could not read " << original;
        EXPECT_EQ(DumpedPageNames(QelToolDump(project)), pages);
        EXPECT_TRUE(fs::exists(original)) << "the copy's save touched the original";
    }
};

TEST_F(ShippedProjectsJourneyTest, TheFileMenuOpensTheTutorialsAsCopies) {
    FinishFirstRun();
    ASSERT_NO_FATAL_FAILURE(InstallShippedFiles());
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    struct Case {
        const char* command;
        const char* key; // its mnemonic in the File menu
        const char* file;
        const char* title;
        const char* firstPage;
    };
    const Case cases[] = {
        {"File > Load Introduction", "i", "Tutorials/zkstart.qel", "zkstart (copy)", "welcome"},
        {"File > Load Tutorials", "l", "Tutorials/zktut.qel", "zktut (copy)", "contents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(m_journey->Menu('f', {c.key})) << m_journey->Failure();
        ASSERT_NO_FATAL_FAILURE(ExpectShown(c.title, Installed(c.file), c.firstPage));
    }
    ExpectSavedUnderANewName("my tutorial.qel", Installed("Tutorials/zktut.qel"));
    EXPECT_EQ(m_journey->Close(), 0);
}

// The first start after an installation opens the introduction.
TEST_F(ShippedProjectsJourneyTest, ANewUsersFirstStartShowsTheIntroduction) {
    ASSERT_NO_FATAL_FAILURE(InstallShippedFiles());
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    ASSERT_NO_FATAL_FAILURE(
        ExpectShown("zkstart (copy)", Installed("Tutorials/zkstart.qel"), "welcome"));
    EXPECT_EQ(m_journey->Close(), 0);
}

TEST_F(ShippedProjectsJourneyTest, OpenAsTemplateOpensACopyOfTheChosenTemplate) {
    FinishFirstRun();
    ASSERT_NO_FATAL_FAILURE(InstallShippedFiles());
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    ASSERT_TRUE(m_journey->Menu('f', {"t"})) << m_journey->Failure();
    const WindowId dialog = m_journey->WaitForNewWindow({});
    ASSERT_NE(dialog, 0u) << "no template dialog";
    EXPECT_NE(m_journey->TitleOf(dialog).find(kTemplateDialogTitle), std::string::npos)
        << m_journey->TitleOf(dialog);
    const std::string chosen = Installed("Templates/Small Business.qel");
    ASSERT_TRUE(m_journey->AnswerFileDialog(dialog, chosen)) << m_journey->Failure();
    ASSERT_NO_FATAL_FAILURE(ExpectShown("Small Business (copy)", chosen, "home"));
    ExpectSavedUnderANewName("my business.qel", chosen);
    EXPECT_EQ(m_journey->Close(), 0);
}

// The start screen's button opens the template dialog in the installation's
// Templates folder: a template's bare name, typed as a user types it, is
// found there.
TEST_F(ShippedProjectsJourneyTest, BrowseForATemplateOpensTheTemplateDialogInTheTemplatesFolder) {
    FinishFirstRun(true);
    ASSERT_NO_FATAL_FAILURE(InstallShippedFiles());
    ASSERT_TRUE(m_journey->Launch()) << m_journey->Failure();
    WindowId startScreen = m_journey->WaitForNewWindow({}, kJourneyStartMilliseconds);
    ASSERT_NE(startScreen, 0u) << "the start showed nothing in front of the frame";
    // The clock lets the offer in at some starts, before the start screen.
    if (m_journey->TitleOf(startScreen).find(kStartScreenTitle) == std::string::npos) {
        m_journey->Press("Escape");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(startScreen)) << "the offer stayed";
        startScreen = m_journey->WaitForWindow(kStartScreenTitle);
        ASSERT_NE(startScreen, 0u) << "no start screen";
    }
    ASSERT_TRUE(m_journey->Activate(startScreen));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(startScreen)));
    // Without a last project the focus is on "Start a New, Blank Project";
    // "Browse For a Template" is the next button.
    m_journey->Press("Tab");
    m_journey->Press("space");
    const WindowId dialog = m_journey->WaitForWindow(kTemplateDialogTitle);
    ASSERT_NE(dialog, 0u) << "no template dialog";
    EXPECT_TRUE(m_journey->WaitForWindowClosed(startScreen)) << "the start screen stayed";
    ASSERT_TRUE(m_journey->AnswerFileDialog(dialog, "Photo Album.qel")) << m_journey->Failure();
    ASSERT_NO_FATAL_FAILURE(
        ExpectShown("Photo Album (copy)", Installed("Templates/Photo Album.qel"), "cover"));
    EXPECT_EQ(m_journey->Close(), 0);
}

TEST_F(ShippedProjectsJourneyTest, HelpReadmeFileOpensTheReadMe) {
    FinishFirstRun();
    ASSERT_NO_FATAL_FAILURE(InstallShippedFiles());
    ClearOpenerLog();
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    ASSERT_TRUE(m_journey->Menu('h', {"r"})) << m_journey->Failure();
    const std::string readMe = Installed("Bin/zkreadme.txt");
    EXPECT_TRUE(WaitForOpener(readMe, kJourneyWaitMilliseconds)) << OpenerLog();
    EXPECT_EQ(FileText(readMe), FileText(std::string(QEL_SOURCE_DIR) + "/resources/zkreadme.txt"));
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace
} // namespace gui
