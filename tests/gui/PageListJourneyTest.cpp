// Users' journeys through the page lists: Page > Page List Order with two
// pages dragged to the top, one renamed by F2, the dialog moved and found
// where it was left when it opens again; Page > Include on Selected Pages
// for everything on the home page, put on one more page by a click on its
// picture. What the project holds is read back from the saved file.
#include "gui/JourneyFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace gui {
namespace {

// Where the lists' rows and buttons lie in the dialogs' client areas, as
// the pinned theme and font lay them out (the golden pictures of
// PageListDialogsTest pin the layout).
constexpr int kRowPitch = 23;
const wxPoint kFirstLabel(35, 48);
const wxPoint kFirstPicture(26, 48);
const wxPoint kOrderOK(335, 207);
const wxPoint kSelectionOK(215, 316);

wxPoint Row(const wxPoint& first, int row, int below = 0) {
    return first + wxPoint(0, row * kRowPitch + below);
}

struct DumpedPage {
    std::string name;
    std::set<int> objects;
};

// The dump's pages by their order positions.
std::vector<DumpedPage> PagesInOrder(const std::string& dump) {
    static const std::regex page(
        "\\{\"name\":\"([^\"]*)\",\"title\":[^{}]*?\"orderPosition\":(\\d+)"
        "[^{}]*?\"objects\":\\[([^\\]]*)\\]");
    std::map<int, DumpedPage> byPosition;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), page);
         it != std::sregex_iterator(); ++it) {
        if ((*it)[1] == "<temp>")
            continue;
        DumpedPage found{(*it)[1], {}};
        const std::string list = (*it)[3];
        static const std::regex number("\\d+");
        for (auto n = std::sregex_iterator(list.begin(), list.end(), number);
             n != std::sregex_iterator(); ++n)
            found.objects.insert(std::stoi((*n)[0]));
        byPosition[std::stoi((*it)[2])] = found;
    }
    std::vector<DumpedPage> pages;
    for (const auto& [position, each] : byPosition)
        pages.push_back(each);
    return pages;
}

std::vector<std::string> Names(const std::vector<DumpedPage>& pages) {
    std::vector<std::string> names;
    for (const DumpedPage& page : pages)
        names.push_back(page.name);
    return names;
}

class PageListJourneyTest : public ProgramJourneyTest {
protected:
    std::string CopySite() {
        const std::string folder = m_journey->WorkPath("site");
        std::filesystem::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder,
                              std::filesystem::copy_options::recursive);
        return folder + "/site.qel";
    }
    WindowId Open(char mnemonic, const char* title) {
        EXPECT_TRUE(m_journey->Activate(m_journey->Frame()));
        EXPECT_TRUE(m_journey->Menu('p', {std::string(1, mnemonic)})) << m_journey->Failure();
        const WindowId dialog = m_journey->WaitForWindow(title);
        EXPECT_NE(dialog, 0u) << "no " << title << " window";
        if (dialog)
            EXPECT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(dialog)));
        return dialog;
    }
    void SaveInPlace(const std::string& project) {
        const auto before = std::filesystem::last_write_time(project);
        ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
        m_journey->Press("ctrl+s");
        ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
        EXPECT_NE(std::filesystem::last_write_time(project), before) << "Ctrl+S wrote nothing";
    }
};

TEST_F(PageListJourneyTest, PagesDraggedAndRenamedInThePageOrderAreSavedInTheirNewOrder) {
    const std::string project = CopySite();
    ASSERT_EQ(Names(PagesInOrder(QelToolDump(project))),
              (std::vector<std::string>{"index", "menu", "contact"}));
    ASSERT_TRUE(m_journey->Start(project)) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForFrameTitle("site.qel - index - ")) << m_journey->FrameTitle();

    const WindowId dialog = Open('o', "Page Order");
    ASSERT_NE(dialog, 0u);
    EXPECT_NE(m_journey->TitleOf(dialog).find("Page Order  -  3 pages"), std::string::npos)
        << m_journey->TitleOf(dialog);
    // menu and contact selected, dragged onto the upper half of index.
    m_journey->Click(m_journey->Within(dialog, Row(kFirstLabel, 1)));
    // The list has the click (and the keyboard) before the key comes.
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(dialog)));
    m_journey->Press("shift+Down");
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(dialog)));
    const wxImage before = m_journey->Capture(m_journey->ScreenRect(dialog));
    m_journey->Drag(m_journey->Within(dialog, Row(kFirstLabel, 1)),
                    m_journey->Within(dialog, Row(kFirstLabel, 0, -6)));
    ASSERT_TRUE(m_journey->WaitForChange(m_journey->ScreenRect(dialog), before))
        << "the drop left the list as it was";
    // The first selected page (menu, now first) renamed by F2.
    m_journey->Press("F2");
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(dialog)));
    m_journey->Press("ctrl+a");
    m_journey->Type("home");
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(dialog)));
    // The window moved by its title bar before OK.
    const wxRect first = m_journey->ScreenRect(dialog);
    const wxPoint grip = first.GetTopLeft() + wxPoint(first.width / 2, -10);
    m_journey->Drag(grip, grip + wxPoint(90, 70));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(dialog)));
    const wxRect moved = m_journey->ScreenRect(dialog);
    EXPECT_NE(moved.GetTopLeft(), first.GetTopLeft()) << "the window manager did not move it";
    m_journey->Click(m_journey->Within(dialog, kOrderOK));
    ASSERT_TRUE(m_journey->WaitForWindowClosed(dialog));

    SaveInPlace(project);
    EXPECT_EQ(Names(PagesInOrder(QelToolDump(project))),
              (std::vector<std::string>{"home", "contact", "index"}));

    // Opened again, the dialog is where it was left.
    const WindowId again = Open('o', "Page Order");
    ASSERT_NE(again, 0u);
    EXPECT_EQ(m_journey->ScreenRect(again), moved);
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(again));
    EXPECT_EQ(m_journey->Close(), 0);
}

TEST_F(PageListJourneyTest, EverythingOnThePageIsIncludedOnAPageMarkedByItsPicture) {
    const std::string project = CopySite();
    const std::vector<DumpedPage> saved = PagesInOrder(QelToolDump(project));
    ASSERT_EQ(saved.size(), 3u);
    ASSERT_TRUE(m_journey->Start(project)) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForFrameTitle("site.qel - index - ")) << m_journey->FrameTitle();
    m_journey->Click(m_journey->ViewRect().GetTopLeft() + wxPoint(40, 40));
    m_journey->Press("ctrl+a");
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();

    const WindowId dialog = Open('s', "Page Selection");
    ASSERT_NE(dialog, 0u);
    EXPECT_NE(m_journey->TitleOf(dialog).find("Include selection: "), std::string::npos)
        << m_journey->TitleOf(dialog);
    m_journey->Click(m_journey->Within(dialog, Row(kFirstPicture, 2)));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(dialog)));
    m_journey->Click(m_journey->Within(dialog, kSelectionOK));
    ASSERT_TRUE(m_journey->WaitForWindowClosed(dialog));

    SaveInPlace(project);
    const std::vector<DumpedPage> pages = PagesInOrder(QelToolDump(project));
    ASSERT_EQ(Names(pages), (std::vector<std::string>{"index", "menu", "contact"}));
    for (int object : saved[0].objects)
        EXPECT_EQ(pages[2].objects.count(object), 1u) << "object " << object << " not on contact";
    EXPECT_EQ(pages[1].objects, saved[1].objects) << "the unmarked page changed";
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace
} // namespace gui
