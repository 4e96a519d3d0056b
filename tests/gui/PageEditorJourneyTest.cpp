// Users' journeys through the Page Editor: the Page bar's Page Background
// button opens it on its Background tab, where Solid, typed numbers and
// No-Scroll give the page a red fixed background that the view shows and
// the saved project holds; Object > Page Editor opens it where it was left
// and a title typed on its Title tab reaches the saved page on OK, while
// Cancel (Escape) leaves it alone.
#include "gui/JourneyFixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace gui {
namespace {

// The Page bar's strips and the Page Background button's slot in them.
constexpr int kPageSmallStrip = 1181;
constexpr int kPageLargeStrip = 22611;
constexpr int kPageBackgroundSlot = 8;
// Where the sheet's controls lie in its client area, as the pinned theme
// and font lay them out (the golden pictures of PageEditorWindowTest pin
// the layout).
const wxPoint kTitleTab(43, 25);
const wxPoint kBackgroundTab(128, 25);
const wxPoint kSolidButton(315, 274);
const wxPoint kGreenNumber(391, 129);
const wxPoint kBlueNumber(391, 167);
const wxPoint kNoScrollCheck(198, 238);
const wxPoint kTitleBox(260, 80);
const wxPoint kOkButton(530, 349);

struct DumpedPageBackground {
    std::string name;
    std::string title;
    long long pageFlags = -1;
    int kind = -1;
    std::vector<long long> colours;
};

// The first project page of a dump (the scratch page "<temp>" passed over).
DumpedPageBackground FirstPage(const std::string& dump) {
    static const std::regex page(
        "\\{\"name\":\"([^\"]*)\",\"title\":(?:\"([^\"]*)\"|null),[^{}]*?\"pageFlags\":(\\d+),"
        "[^{}]*?\"backgroundKind\":(-?\\d+),[^{}]*?\"backgroundColors\":\\[([^\\]]*)\\]");
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), page);
         it != std::sregex_iterator(); ++it) {
        if ((*it)[1] == "<temp>")
            continue;
        DumpedPageBackground found{
            (*it)[1], (*it)[2], std::stoll((*it)[3]), std::stoi((*it)[4]), {}};
        const std::string list = (*it)[5];
        static const std::regex number("\\d+");
        for (auto n = std::sregex_iterator(list.begin(), list.end(), number);
             n != std::sregex_iterator(); ++n)
            found.colours.push_back(std::stoll((*n)[0]));
        return found;
    }
    return {};
}

class PageEditorJourneyTest : public ProgramJourneyTest {
protected:
    wxPoint PageBackgroundButton() {
        const wxRect frame = m_journey->ScreenRect(m_journey->Frame());
        for (const auto& [strip, size] : {std::pair{kPageLargeStrip, 32}, {kPageSmallStrip, 16}}) {
            const wxPoint found =
                m_journey->FindPicture(ToolIcon(strip, kPageBackgroundSlot, size), frame);
            if (found.x >= 0)
                return found;
        }
        return wxPoint(-1, -1);
    }
    void TypeInto(WindowId sheet, const wxPoint& box, const std::string& text) {
        m_journey->Click(m_journey->Within(sheet, box));
        // The box takes the focus (and shows its cursor) before the keys.
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
        m_journey->Press("ctrl+a");
        m_journey->Type(text);
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    }
    void PressOk(WindowId sheet) {
        m_journey->Click(m_journey->Within(sheet, kOkButton));
        ASSERT_TRUE(m_journey->WaitForWindowClosed(sheet)) << "the sheet stayed";
        ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    }
    // A new project with its page current.
    void NewProject() {
        m_journey->Press("ctrl+n");
        ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    }
};

TEST_F(PageEditorJourneyTest, PageBackgroundGivesThePageAFixedRedBackgroundInTheViewAndTheProject) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    NewProject();
    const wxRect view = m_journey->ViewRect();
    ASSERT_FALSE(view.IsEmpty()) << "the editing view was not found";
    const wxPoint button = PageBackgroundButton();
    ASSERT_GE(button.x, 0) << "the Page bar's Page Background button is not on the screen";
    m_journey->Click(button);
    const WindowId sheet = m_journey->WaitForWindow("Page Editor");
    ASSERT_NE(sheet, 0u) << "no Page Editor";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    // It opens on Background: Solid, green and blue typed to 0, No-Scroll.
    m_journey->Click(m_journey->Within(sheet, kSolidButton));
    TypeInto(sheet, kGreenNumber, "0");
    TypeInto(sheet, kBlueNumber, "0");
    m_journey->Click(m_journey->Within(sheet, kNoScrollCheck));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    PressOk(sheet);

    // The new project's empty page fills the view's middle, red now.
    ASSERT_TRUE(m_journey->WaitForStill(view));
    const wxImage shown = m_journey->Capture(view);
    const wxPoint inside(view.width / 2, view.height / 2);
    ASSERT_TRUE(shown.IsOk());
    ASSERT_TRUE(wxRect(shown.GetSize()).Contains(inside));
    EXPECT_GT(shown.GetRed(inside.x, inside.y), 200);
    EXPECT_LT(shown.GetGreen(inside.x, inside.y), 40);
    EXPECT_LT(shown.GetBlue(inside.x, inside.y), 40);

    const std::string project = m_journey->WorkPath("red.qel");
    SaveAs(project);
    const DumpedPageBackground saved = FirstPage(QelToolDump(project));
    EXPECT_EQ(saved.kind, 2) << "a solid fill";
    ASSERT_FALSE(saved.colours.empty());
    EXPECT_EQ(saved.colours[0], 0x0000FF) << "red";
    EXPECT_EQ(saved.pageFlags & 0x8, 0x8) << "No-Scroll";
    EXPECT_EQ(m_journey->Close(), 0);
}

TEST_F(PageEditorJourneyTest, ObjectPageEditorTitlesThePageOnOkAndCancelLeavesTheTitle) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    NewProject();
    ASSERT_TRUE(m_journey->Menu('o', {"d"})) << m_journey->Failure();
    WindowId sheet = m_journey->WaitForWindow("Page Editor");
    ASSERT_NE(sheet, 0u) << "no Page Editor";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    // Nothing remembered: it opens on Title.
    TypeInto(sheet, kTitleBox, "Our first page");
    PressOk(sheet);

    // Opened again, a title typed and the sheet cancelled with Escape.
    ASSERT_TRUE(m_journey->Menu('o', {"d"})) << m_journey->Failure();
    sheet = m_journey->WaitForWindow("Page Editor");
    ASSERT_NE(sheet, 0u) << "no Page Editor the second time";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    TypeInto(sheet, kTitleBox, "Not this one");
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(sheet)) << "Escape left the sheet open";

    const std::string project = m_journey->WorkPath("titled.qel");
    SaveAs(project);
    EXPECT_EQ(FirstPage(QelToolDump(project)).title, "Our first page");
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace
} // namespace gui
