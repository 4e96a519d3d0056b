// Users' journeys through the program's files and pages: saving over a file
// that is there, adding and deleting a page, previewing a page in the
// browser and looking at a project before opening it. The program is
// reached only through its menus, bars, keys and the mouse; what it did is
// read back from the screen, the files it wrote and the opener's log.
#include "gui/JourneyFixture.h"
#include "support/DumpedPages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace gui {
namespace {

// The Page bar's strips (small and large) and the Page Background button's
// slot in them; the page combo sits just before that button.
constexpr int kPageSmallStrip = 1181;
constexpr int kPageLargeStrip = 22611;
constexpr int kPageBackgroundSlot = 8;
// How long a file dialog may take to show what a key asked before the key
// is given again.
constexpr int kRetryMilliseconds = 3000;
// The sample site's pages in their order.
const std::vector<std::string> kSitePages{"index", "menu", "contact"};

bool Eventually(const std::function<bool()>& done, int milliseconds = kJourneyWaitMilliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
}

std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A copied folder of the sources (a sample with its pictures) in the work
// folder; answers the copy's path.
std::string CopySources(ProgramJourney& journey, const std::string& from, const std::string& to) {
    const std::string folder = journey.WorkPath(to);
    std::filesystem::copy(std::string(QEL_SOURCE_DIR) + "/" + from, folder,
                          std::filesystem::copy_options::recursive);
    return folder;
}

long ChangedPixels(const wxImage& before, const wxImage& after) {
    long changed = 0;
    for (int y = 0; y < after.GetHeight(); ++y) {
        for (int x = 0; x < after.GetWidth(); ++x)
            changed += before.GetRed(x, y) != after.GetRed(x, y) ||
                       before.GetGreen(x, y) != after.GetGreen(x, y) ||
                       before.GetBlue(x, y) != after.GetBlue(x, y);
    }
    return changed;
}

// The share of a picture's pixels each colour has, the colours rounded to
// 16 levels a channel so that scaling's blends fall together.
std::map<int, double> ColourShares(const wxImage& picture) {
    std::map<int, long> counts;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x)
            ++counts[(picture.GetRed(x, y) >> 4) << 8 | (picture.GetGreen(x, y) >> 4) << 4 |
                     (picture.GetBlue(x, y) >> 4)];
    }
    std::map<int, double> shares;
    const double pixels = double(picture.GetWidth()) * picture.GetHeight();
    for (const auto& [colour, count] : counts)
        shares[colour] = double(count) / pixels;
    return shares;
}

// The colour ColourShares gives white.
constexpr int kWhite = 0xFFF;
// The share of a pane's pixels that near-black text drawn unscaled covers
// at least, beyond what the page's own dark pixels cover.
constexpr double kLeastFullSizeText = 0.005;

double DarkShare(const wxImage& picture) {
    long dark = 0;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x)
            dark += std::max(
                        {picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y)}) < 60;
    }
    return double(dark) / (double(picture.GetWidth()) * picture.GetHeight());
}

// The white pane at the left of a capture: the rows whose white run starts
// near the left edge and is long; its rectangle within the capture.
wxRect WhiteCanvas(const wxImage& picture) {
    constexpr int kNearLeft = 40;
    constexpr int kLeastRun = 150;
    int top = -1, bottom = -1, left = 0, right = 0;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        int start = -1;
        for (int x = 0; x <= picture.GetWidth(); ++x) {
            const bool white = x < picture.GetWidth() && picture.GetRed(x, y) == 255 &&
                               picture.GetGreen(x, y) == 255 && picture.GetBlue(x, y) == 255;
            if (white && start < 0)
                start = x;
            if (white || start < 0)
                continue;
            if (start < kNearLeft && x - start >= kLeastRun) {
                if (top < 0)
                    top = y, left = start, right = x;
                bottom = y;
                break;
            }
            start = -1;
        }
    }
    return top < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right - 1, bottom));
}

std::string FromFileUri(const std::string& uri) {
    std::string path;
    for (size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size()) {
            path += char(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path;
}

class FileJourneyTest : public ProgramJourneyTest {
protected:
    // Types `path` into the save dialog's name field, which holds the
    // proposed name with its base selected, and gives Return once the
    // dialog has caught up. Return is given again only while the dialog
    // shows nothing new: a second Return on the overwrite question would
    // answer it. Answers the question's window, 0 when none came.
    WindowId SaveOver(WindowId dialog, const std::string& path) {
        if (!m_journey->Activate(dialog))
            return 0;
        m_journey->Press("ctrl+a");
        m_journey->Type(path);
        // A completion offered after the caret is taken away again.
        m_journey->Press("Delete");
        for (int tries = 0; tries < 3; ++tries) {
            m_journey->WaitForStill(m_journey->ScreenRect(dialog), kRetryMilliseconds);
            if (!m_journey->Activate(dialog))
                return 0;
            m_journey->Press("Return");
            if (const WindowId question = m_journey->WaitForNewWindow({dialog}, kRetryMilliseconds))
                return question;
        }
        return m_journey->WaitForNewWindow({dialog});
    }

    // The Page bar's page combo: its drop-down arrow, the first dark
    // pixels left of the Page Background button on the button's row.
    wxPoint PageComboArrow() {
        const wxRect frame = m_journey->ScreenRect(m_journey->Frame());
        for (const auto& [strip, size] : {std::pair{kPageLargeStrip, 32}, {kPageSmallStrip, 16}}) {
            // The button is greyed while its command cannot be run.
            const wxImage icon = ToolIcon(strip, kPageBackgroundSlot, size);
            wxPoint button = m_journey->FindPicture(icon, frame);
            if (button.x < 0)
                button = m_journey->FindPicture(icon.ConvertToDisabled(), frame);
            if (button.x < 0)
                continue;
            const wxRect row(frame.x, button.y, button.x - size / 2 - frame.x, 1);
            const wxImage line = m_journey->Capture(row);
            for (int x = line.GetWidth() - 1; x >= 0; --x) {
                if (line.GetRed(x, 0) < 100 && line.GetGreen(x, 0) < 100 &&
                    line.GetBlue(x, 0) < 100)
                    return wxPoint(row.x + x, button.y);
            }
        }
        return wxPoint(-1, -1);
    }

    // Opens the page combo's list by its arrow and chooses with `key`
    // ("Home" the first page, "End" the last) and Return; waits until the
    // frame's title names `page`.
    void ChoosePageInCombo(const std::string& key, const std::string& page) {
        const wxPoint arrow = PageComboArrow();
        ASSERT_GE(arrow.x, 0) << "the Page bar's page combo is not on the screen";
        // The list opens over and under the combo.
        const wxRect around(arrow - wxPoint(150, 150), wxSize(300, 300));
        const wxImage before = m_journey->Capture(around);
        m_journey->Click(arrow);
        ASSERT_TRUE(m_journey->WaitForChange(around, before)) << "the page list did not open";
        m_journey->WaitForStill(around);
        m_journey->Press(key);
        m_journey->Press("Return");
        EXPECT_TRUE(Eventually([&] { return m_journey->ShownPageName() == page; }))
            << m_journey->FrameTitle();
        ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    }

    // The editing view shows `page` of `project` as `qeltool render` draws it.
    void ExpectViewShows(const std::string& project, const std::string& page) {
        // The view is looked for once the frame has painted all it had to.
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(m_journey->Frame())));
        const wxRect view = m_journey->ViewRect();
        ASSERT_FALSE(view.IsEmpty()) << "the editing view was not found";
        const wxImage rendered = QelToolRender(project, page, m_journey->WorkPath(page + ".png"));
        ASSERT_TRUE(rendered.IsOk()) << "qeltool could not render the page " << page;
        const wxImage shown = m_journey->Capture(view);
        wxPoint offset;
        const PictureComparison comparison = BestPlacement(
            rendered, shown, ProgramJourney::PageOffset(view, rendered.GetSize()), 4, 24, offset);
        EXPECT_GT(comparison.compared, long(rendered.GetWidth()) * rendered.GetHeight() / 4);
        EXPECT_LE(comparison.StrayShare(), 0.01)
            << "the view does not show the page " << page << ": " << comparison.strayed << " of "
            << comparison.compared << " pixels differ, the first at " << comparison.firstStray.x
            << "," << comparison.firstStray.y;
        if (HasFailure()) {
            ProgramJourney::KeepPicture(rendered, "page-" + page + "-rendered");
            ProgramJourney::KeepPicture(shown, "page-" + page + "-shown");
        }
    }
};

// Saving as a file that is there asks first: Cancel keeps the file as it
// was and the project under its own name; Replace writes the project there.
TEST_F(FileJourneyTest, SaveAsOverAnExistingFileAsksAndOnlyReplaceWritesIt) {
    const std::string existing = m_journey->WorkPath("existing.qel");
    std::filesystem::copy_file(std::string(QEL_SOURCE_DIR) + "/samples/site/site.qel", existing);
    const std::string before = FileBytes(existing);
    const std::string folder = CopySources(*m_journey, "tests/fixtures/shapes", "shapes");
    const std::string project = folder + "/every-kind.qel";
    ASSERT_TRUE(m_journey->Start(project)) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForFrameTitle("every-kind.qel - ")) << m_journey->FrameTitle();

    m_journey->Press("ctrl+shift+s");
    WindowId dialog = m_journey->WaitForWindow("Save Current Project As");
    ASSERT_NE(dialog, 0u) << "no save dialog";
    WindowId question = SaveOver(dialog, existing);
    ASSERT_NE(question, 0u) << "saving over " << existing << " asked nothing";
    ASSERT_TRUE(m_journey->Activate(question));
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(question)) << "the question stayed";
    // Cancel leads back to the save dialog, which is cancelled in turn.
    ASSERT_TRUE(m_journey->Activate(dialog)) << "the save dialog went with the question";
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(dialog)) << "the save dialog stayed";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_TRUE(FileBytes(existing) == before) << "the file was written though Cancel was chosen";
    EXPECT_EQ(m_journey->FrameTitle().rfind("every-kind.qel - ", 0), 0u) << m_journey->FrameTitle();

    ASSERT_TRUE(m_journey->Menu('f', {"a"})) << m_journey->Failure();
    dialog = m_journey->WaitForWindow("Save Current Project As");
    ASSERT_NE(dialog, 0u) << "no save dialog by File > Save As";
    question = SaveOver(dialog, existing);
    ASSERT_NE(question, 0u) << "saving over " << existing << " asked nothing the second time";
    ASSERT_TRUE(m_journey->Activate(question));
    m_journey->Press("alt+r");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(dialog)) << "Replace left the save dialog open";
    EXPECT_TRUE(m_journey->WaitForFrameTitle("existing.qel - ")) << m_journey->FrameTitle();
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(DumpedPageNames(QelToolDump(existing)), DumpedPageNames(QelToolDump(project)))
        << "the file does not hold the project saved over it";
    EXPECT_EQ(m_journey->Close(), 0);
}

// A page added from the Page menu becomes current; the Page bar's combo
// switches to another page and back, and the added page deleted again
// leaves the project with its own pages once saved.
TEST_F(FileJourneyTest, APageAddedFromThePageMenuIsSwitchedWithThePageBarAndDeleted) {
    const std::string folder = CopySources(*m_journey, "samples/site", "site");
    const std::string project = folder + "/site.qel";
    ASSERT_EQ(DumpedPageNames(QelToolDump(project)), kSitePages);
    ASSERT_TRUE(m_journey->Start(project)) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForFrameTitle("site.qel - index - ")) << m_journey->FrameTitle();

    ASSERT_TRUE(m_journey->Menu('p', {"a"})) << m_journey->Failure();
    ASSERT_TRUE(Eventually([&] { return m_journey->ShownPageName() != "index"; }))
        << "the added page is not current: " << m_journey->FrameTitle();
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    const std::string added = m_journey->ShownPageName();
    ASSERT_FALSE(added.empty()) << m_journey->FrameTitle();
    EXPECT_EQ(std::count(kSitePages.begin(), kSitePages.end(), added), 0) << added;

    ASSERT_NO_FATAL_FAILURE(ChoosePageInCombo("Home", "index"));
    ASSERT_NO_FATAL_FAILURE(ExpectViewShows(project, "index"));
    ASSERT_NO_FATAL_FAILURE(ChoosePageInCombo("End", added));

    ASSERT_TRUE(m_journey->Menu('p', {"d"})) << m_journey->Failure();
    const WindowId question = m_journey->WaitForNewWindow({});
    ASSERT_NE(question, 0u) << "Delete Page asked nothing";
    ASSERT_TRUE(m_journey->Activate(question));
    m_journey->Press("alt+y");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(question)) << "the question stayed";
    EXPECT_TRUE(Eventually([&] {
        const std::string shown = m_journey->ShownPageName();
        return !shown.empty() && shown != added;
    })) << "the deleted page is still shown: "
        << m_journey->FrameTitle();
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();

    const auto written = std::filesystem::last_write_time(project);
    m_journey->Press("ctrl+s");
    ASSERT_TRUE(Eventually([&] { return std::filesystem::last_write_time(project) != written; }))
        << "Ctrl+S did not save the project";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(DumpedPageNames(QelToolDump(project)), kSitePages);
    EXPECT_EQ(m_journey->Close(), 0);
}

// Publish > Preview HTML writes the current page into the user's private
// preview folder and hands its address to the opener.
TEST_F(FileJourneyTest, PreviewHtmlHandsTheOpenerAPageInThePrivatePreviewFolder) {
    const std::string folder = CopySources(*m_journey, "samples/site", "site");
    ClearOpenerLog();
    ASSERT_TRUE(m_journey->Start(folder + "/site.qel")) << m_journey->Failure();

    m_journey->Press("F7");
    ASSERT_TRUE(WaitForOpener("file://", kJourneyWaitMilliseconds))
        << "Preview HTML started no opener";
    // The opener may take a moment to write its whole line.
    ASSERT_TRUE(Eventually([] { return OpenerLog().find('\n') != std::string::npos; }));
    std::vector<std::string> arguments;
    std::istringstream lines(OpenerLog());
    for (std::string line; std::getline(lines, line);)
        arguments.push_back(line);
    ASSERT_EQ(arguments.size(), 1u) << OpenerLog();
    ASSERT_EQ(arguments[0].rfind("file://", 0), 0u) << arguments[0];
    const std::filesystem::path page = FromFileUri(arguments[0].substr(7));

    const std::filesystem::path runtime =
        std::filesystem::canonical(std::getenv("XDG_RUNTIME_DIR"));
    const std::filesystem::path preview = runtime / "Plenwick V2" / "Preview";
    EXPECT_EQ(page.parent_path(), preview) << page;
    // The page shown when the project opens.
    EXPECT_EQ(page.filename(), "index.html");
    struct stat status {};
    ASSERT_EQ(::lstat(preview.c_str(), &status), 0) << preview;
    EXPECT_TRUE(S_ISDIR(status.st_mode)) << preview << " is no folder of its own";
    EXPECT_EQ(status.st_mode & 07777, 0700u) << std::oct << (status.st_mode & 07777);
    EXPECT_EQ(status.st_uid, ::geteuid());
    const std::string html = FileBytes(page.string());
    EXPECT_NE(html.find("<html"), std::string::npos) << page << " holds no HTML";
    EXPECT_EQ(m_journey->Close(), 0);
}

// The open dialog draws the selected project's first page in its preview
// pane; cancelling leaves the program as it was.
TEST_F(FileJourneyTest, TheOpenDialogPreviewsTheSelectedProjectsPage) {
    const std::string folder = CopySources(*m_journey, "samples/site", "site");
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const std::string title = m_journey->FrameTitle();
    const wxRect view = m_journey->ViewRect();
    ASSERT_FALSE(view.IsEmpty()) << "the editing view was not found";
    const wxImage viewBefore = m_journey->Capture(view);

    m_journey->Press("ctrl+o");
    const WindowId dialog = m_journey->WaitForWindow("Open Project");
    ASSERT_NE(dialog, 0u) << "no open dialog";
    ASSERT_TRUE(m_journey->Activate(dialog));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(dialog)));
    // The preview pane: the dialog's bottom left corner, left of the pane's
    // check box and page number. The dialog opens on the documents folder,
    // with nothing selected.
    const wxRect dialogRect = m_journey->ScreenRect(dialog);
    const wxRect pane(dialogRect.x, dialogRect.GetBottom() - 260, 218, 230);
    const wxImage empty = m_journey->Capture(pane);

    m_journey->Press("ctrl+l");
    m_journey->Type(folder + "/");
    // The field completes the folder's one project after the caret, which
    // Return would open: the completion is taken away first.
    m_journey->WaitForStill(m_journey->ScreenRect(dialog));
    m_journey->Press("Delete");
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(dialog)));
    ASSERT_TRUE(m_journey->Activate(dialog)) << "the open dialog went: " << m_journey->FrameTitle();
    // The dialog may select the folder's first file by itself; Down selects
    // it either way.
    m_journey->Press("Down");
    ASSERT_TRUE(m_journey->WaitForChange(pane, empty, 2000)) << "the preview pane did not change";
    ASSERT_TRUE(m_journey->WaitForStill(pane));
    const wxImage drawn = m_journey->Capture(pane);
    const wxRect canvas = WhiteCanvas(empty);
    ASSERT_GE(canvas.width, 150) << "the preview pane was not found";
    ASSERT_GE(canvas.height, 100) << "the preview pane was not found";
    // The sample's first page covers about a quarter of the pane with its
    // bar, title, text and picture, the rest is the page's white.
    EXPECT_GT(ChangedPixels(empty.GetSubImage(canvas), drawn.GetSubImage(canvas)),
              long(canvas.width) * canvas.height / 8)
        << "the preview pane shows no page";
    const std::map<int, double> before = ColourShares(empty.GetSubImage(canvas));
    const std::map<int, double> after = ColourShares(drawn.GetSubImage(canvas));
    EXPECT_GE(before.count(kWhite) ? before.at(kWhite) : 0.0, 0.9)
        << "the pane was not empty before the selection";

    // The page's own colours, as the renderer draws it scaled to the pane's
    // width, show there.
    const wxImage page =
        QelToolRender(folder + "/site.qel", "index", m_journey->WorkPath("index.png"), "plain");
    ASSERT_TRUE(page.IsOk()) << "qeltool could not render the page";
    const double scale = double(canvas.width) / page.GetWidth();
    const wxImage small =
        page.Scale(canvas.width, int(page.GetHeight() * scale), wxIMAGE_QUALITY_BOX_AVERAGE);
    for (const auto& [colour, share] : ColourShares(small)) {
        if (share < 0.03)
            continue;
        const auto found = after.find(colour);
        EXPECT_TRUE(found != after.end() && found->second >= share / 4)
            << "the page's colour " << std::hex << colour << std::dec << " (" << share * 100
            << " % of the page) has " << (found == after.end() ? 0.0 : found->second * 100)
            << " % of the pane";
    }
    // Text drawn at the page's scale is a grey blur at this size: text
    // black enough to read is text drawn at its full size over the page.
    const double fullSizeText = DarkShare(drawn.GetSubImage(canvas)) - DarkShare(small);
    EXPECT_LE(fullSizeText, kLeastFullSizeText)
        << "the preview draws the page's text at its full size over the shrunk page: "
        << fullSizeText * 100 << " % of the pane is text-black";
    if (HasFailure()) {
        ProgramJourney::KeepPicture(small, "open-preview-rendered");
        ProgramJourney::KeepPicture(empty, "open-preview-empty");
        ProgramJourney::KeepPicture(drawn, "open-preview-shown");
    }

    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(dialog)) << "Escape did not close the open dialog";
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    EXPECT_EQ(m_journey->FrameTitle(), title);
    ASSERT_TRUE(m_journey->WaitForStill(view));
    EXPECT_EQ(ComparePictures(viewBefore, m_journey->Capture(view), wxPoint(0, 0), 0).strayed, 0)
        << "the view changed";
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace
} // namespace gui
