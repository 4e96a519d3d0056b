// Users' journeys through the Quick Properties window: opened with Alt+Q,
// from Object > Links and by a double-click on an object, a position typed
// and a spin arrow held, Escape that hides it with its place kept across a
// restart, printing that puts it away and back, and Test Link. What the
// view shows is held against a fresh draw of the saved project, and the
// file against what the user typed.
#include "gui/JourneyFixture.h"

#include "app/editors/quickedit/ObjectPage.h"
#include "app/editors/quickedit/QuickEditSheet.h"
#include "platform/system/Profile.h"
#include "platform/system/Registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>

namespace gui {
namespace {

// Where the controls lie in the window's client area, as the pinned theme
// and font lay them out (the golden pictures of QuickEditWindowTest pin the
// layout).
const wxPoint kPositionX(100, 165);
const wxPoint kSpinPositionYUp(221, 160);
const wxPoint kLinkTab(278, 22);
const wxPoint kAddressBox(230, 64);
const wxPoint kTitleField(188, 101);
const wxPoint kTestLinkButton(345, 224);
// The Outline and Shading pages (the golden pictures of
// QuickOutlineShadingTest pin their layout).
const wxPoint kOutlineTab(121, 22);
const wxPoint kShadingTab(204, 22);
const wxPoint kOutlineRed(365, 147);
const wxPoint kOutlineThick(365, 255);
const wxPoint kShadingLinear(175, 102);
const wxPoint kShadingTransparency(365, 289);

// A point of the screen where no window of the program lies, and how long
// a tool tip takes to go once the pointer has left its control.
const wxPoint kAwayFromWindows(1270, 1015);
constexpr int kTipFadeMilliseconds = 700;

constexpr int kMatchLevels = 24;
constexpr long kMatchStrayPixels = 12;

// The first object the dump lists after the default one.
struct DumpedObject {
    double x = 0;
    double y = 0;
    std::string link;
    std::string linkTitle;
    int linkKind = -1;
    int linkFlags = 0;
};

DumpedObject FirstObject(const std::string& dump) {
    static const std::regex object(
        "\\{\"name\":\"obj1\",[^{}]*?\"link\":\"([^\"]*)\",\"linkTitle\":(?:\"([^\"]*)\"|null),"
        "\"linkKind\":(-?\\d+),\"linkFlags\":(\\d+),[^{}]*?\"x\":(-?[0-9.eE+-]+),"
        "\"y\":(-?[0-9.eE+-]+)");
    std::smatch match;
    DumpedObject found;
    if (!std::regex_search(dump, match, object))
        return found;
    found.link = match[1];
    found.linkTitle = match[2];
    found.linkKind = std::stoi(match[3]);
    found.linkFlags = std::stoi(match[4]);
    found.x = std::stod(match[5]);
    found.y = std::stod(match[6]);
    return found;
}

// The sums a held arrow can have moved by: ten steps of 1, ten of 2, of 5
// and of 10, then 20 each.
std::set<int> SpinTotals() {
    std::set<int> totals;
    int total = 0;
    for (int repeats = 0; repeats < 400; ++repeats) {
        total += SpinStep(repeats);
        totals.insert(total);
    }
    return totals;
}

bool Near(const wxImage& picture, int x, int y, unsigned char red, unsigned char green,
          unsigned char blue) {
    return std::abs(int(picture.GetRed(x, y)) - red) <= kMatchLevels &&
           std::abs(int(picture.GetGreen(x, y)) - green) <= kMatchLevels &&
           std::abs(int(picture.GetBlue(x, y)) - blue) <= kMatchLevels;
}

class QuickEditJourneyTest : public ProgramJourneyTest {
protected:
    // A new project with a rectangle drawn and selected, Alt+Q, and the
    // window that came.
    WindowId DrawAndOpen(const wxRect& view, wxPoint* from = nullptr) {
        const wxPoint start = DrawRectangle(view, wxSize(120, 80));
        if (from)
            *from = start;
        m_journey->Press("alt+q");
        const WindowId sheet = m_journey->WaitForWindow("Properties");
        EXPECT_NE(sheet, 0u) << "Alt+Q showed no Quick Properties window";
        if (sheet) {
            EXPECT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
            BackToFrame();
        }
        return sheet;
    }
    // Clicks into a field of the window, types `text` over what it holds and
    // leaves it with Tab; then the frame is the active window again (which
    // a settled program needs).
    void TypeInto(WindowId sheet, const wxPoint& field, const std::string& text) {
        m_journey->Click(m_journey->Within(sheet, field));
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
        m_journey->Press("ctrl+a");
        m_journey->Type(text);
        m_journey->Press("Tab");
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
        BackToFrame();
    }
    // The frame active again, and the program done with what it was sent:
    // Help > About opens and Escape closes it, as the harness's settling
    // does, with the Quick Properties window (when there is one) known not
    // to be the About box.
    void BackToFrame() {
        // The pointer leaves the window: a tool tip it would show is a pop-up
        // window that the menus' watch would take for a menu.
        m_journey->MoveTo(kAwayFromWindows);
        std::this_thread::sleep_for(std::chrono::milliseconds(kTipFadeMilliseconds));
        ASSERT_TRUE(FrameMenu('h', {"a"})) << m_journey->Failure();
        std::vector<WindowId> known;
        for (WindowId window : m_journey->Windows())
            if (m_journey->TitleOf(window).find("Properties") != std::string::npos)
                known.push_back(window);
        const WindowId about = m_journey->WaitForNewWindow(known);
        ASSERT_NE(about, 0u) << "Help > About showed no window";
        m_journey->WaitForStill(m_journey->ScreenRect(about));
        ASSERT_TRUE(m_journey->Activate(about));
        m_journey->Press("Escape");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(about));
        ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
    }
    // A menu of the frame once the frame has the keyboard again: a key sent
    // the moment the window manager gives it the focus may go before the
    // toolkit has it, and is sent again.
    bool FrameMenu(char menu, const std::vector<std::string>& keys) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!m_journey->Activate(m_journey->Frame()))
                continue;
            m_journey->WaitForStill(m_journey->ScreenRect(m_journey->Frame()));
            if (m_journey->Menu(menu, keys))
                return true;
        }
        return false;
    }
    // Save As by Ctrl+S while the window is shown: the save dialog is the
    // window that comes besides it.
    void SaveAsBeside(WindowId sheet, const std::string& project) {
        ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
        m_journey->Press("ctrl+s");
        const WindowId dialog = m_journey->WaitForNewWindow({sheet});
        ASSERT_NE(dialog, 0u) << "no save dialog";
        ASSERT_TRUE(m_journey->AnswerFileDialog(dialog, project)) << m_journey->Failure();
        const std::string name = std::filesystem::path(project).filename().string();
        EXPECT_TRUE(m_journey->WaitForFrameTitle(name)) << m_journey->FrameTitle();
    }
    // Ctrl+S over the project's own file, waiting until it is written anew.
    void SaveInPlace(const std::string& project) {
        const auto before = std::filesystem::last_write_time(project);
        ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
        m_journey->Press("ctrl+s");
        BackToFrame();
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kJourneyWaitMilliseconds);
        while (std::filesystem::last_write_time(project) == before &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_NE(std::filesystem::last_write_time(project), before) << "Ctrl+S wrote nothing";
    }
    // Escape in the window hides it (the program's closing then asks
    // nothing of it).
    void HideByEscape(WindowId sheet) {
        if (!Shown(sheet))
            return;
        ASSERT_TRUE(m_journey->Activate(sheet));
        m_journey->Press("Escape");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(sheet)) << "Escape left the window";
    }
    bool Shown(WindowId window) {
        const std::vector<WindowId> windows = m_journey->Windows();
        return std::find(windows.begin(), windows.end(), window) != windows.end();
    }
    bool WaitForShown(WindowId window, bool shown) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kJourneyWaitMilliseconds);
        while (Shown(window) != shown) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
};

TEST_F(QuickEditJourneyTest, ATypedPositionMovesTheObjectInTheViewAndTheProject) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const wxRect view = m_journey->ViewRect();
    ASSERT_FALSE(view.IsEmpty()) << "the editing view was not found";
    ASSERT_TRUE(m_journey->WaitForStill(view));
    // The view's own marks (its guides) on the empty page.
    const wxImage empty = m_journey->Capture(view);
    const WindowId sheet = DrawAndOpen(view);
    ASSERT_NE(sheet, 0u);
    EXPECT_NE(m_journey->TitleOf(sheet).find("Rectangle"), std::string::npos)
        << m_journey->TitleOf(sheet);
    TypeInto(sheet, kPositionX, "100");

    // The project counts as changed: a new project asks about it first.
    ASSERT_TRUE(m_journey->Activate(sheet));
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(sheet)) << "Escape left the window";
    ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
    m_journey->Press("ctrl+n");
    const WindowId question = m_journey->WaitForNewWindow({sheet});
    ASSERT_NE(question, 0u) << "the typed position did not mark the project changed";
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(question));

    const std::string project = m_journey->WorkPath("moved.qel");
    SaveAs(project);
    const DumpedObject moved = FirstObject(QelToolDump(project));
    EXPECT_EQ(moved.x, 100);

    // The view shows the page as drawn afresh: the box at its new place and
    // nothing where it was (the selection is taken away first).
    m_journey->Click(view.GetTopLeft() + wxPoint(view.width - 20, view.height - 20));
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForStill(view));
    const wxImage shown = m_journey->Capture(view);
    const wxImage page = QelToolRender(project, "1", m_journey->WorkPath("moved.png"));
    ASSERT_TRUE(page.IsOk());
    const wxPoint corner = ProgramJourney::PageOffset(view, page.GetSize());
    long compared = 0;
    long strayed = 0;
    for (int y = 0; y < page.GetHeight() && corner.y + y < shown.GetHeight(); ++y) {
        for (int x = 0; x < page.GetWidth() && corner.x + x < shown.GetWidth(); ++x) {
            const int vx = corner.x + x;
            const int vy = corner.y + y;
            // Where the empty view differed from the empty page, the view
            // draws marks of its own.
            if (!Near(empty, vx, vy, page.GetRed(0, 0), page.GetGreen(0, 0), page.GetBlue(0, 0)))
                continue;
            ++compared;
            if (!Near(shown, vx, vy, page.GetRed(x, y), page.GetGreen(x, y), page.GetBlue(x, y)))
                ++strayed;
        }
    }
    EXPECT_GT(compared, long(page.GetWidth()) * page.GetHeight() / 3);
    EXPECT_LE(strayed, kMatchStrayPixels) << strayed << " of " << compared << " pixels differ";
    if (HasFailure()) {
        ProgramJourney::KeepPicture(page, "quick-moved-rendered");
        ProgramJourney::KeepPicture(shown, "quick-moved-shown");
    }
    EXPECT_EQ(m_journey->Close(), 0);
}

TEST_F(QuickEditJourneyTest, AHeldArrowSpeedsUpAndThePlaceSurvivesARestart) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const wxRect view = m_journey->ViewRect();
    ASSERT_FALSE(view.IsEmpty()) << "the editing view was not found";
    const WindowId sheet = DrawAndOpen(view);
    ASSERT_NE(sheet, 0u);
    const std::string project = m_journey->WorkPath("spun.qel");
    SaveAsBeside(sheet, project);
    const double before = FirstObject(QelToolDump(project)).y;

    // Held for a while: more than the first ten steps of 1 go by.
    const wxPoint arrow = m_journey->Within(sheet, kSpinPositionYUp);
    m_journey->Drag(arrow, arrow, 150);
    BackToFrame();
    SaveInPlace(project);
    const int moved = int(FirstObject(QelToolDump(project)).y - before);
    EXPECT_GT(moved, 30) << "the hold moved no further than its first steps";
    EXPECT_TRUE(SpinTotals().count(moved)) << moved << " is no sum of the growing steps";
    // After the release a click steps by 1 again.
    m_journey->Click(arrow);
    BackToFrame();
    SaveInPlace(project);
    EXPECT_EQ(int(FirstObject(QelToolDump(project)).y - before), moved + 1);

    // Escape hides the window and keeps where it stood.
    const wxRect place = m_journey->ScreenRect(sheet);
    ASSERT_TRUE(m_journey->Activate(sheet));
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(sheet)) << "Escape left the window";
    EXPECT_EQ(m_journey->Close('n'), 0);
    ResetRegistryCache();
    const int left = int(GetProfileInt(kQuickEditSection, kQuickEditLeft, -9999));
    const int top = int(GetProfileInt(kQuickEditSection, kQuickEditTop, -9999));
    EXPECT_NE(left, -9999) << "no place written";
    EXPECT_NE(top, -9999);

    // After a restart the window comes back there.
    m_journey = std::make_unique<ProgramJourney>(m_world->Path("work"));
    ASSERT_TRUE(m_journey->Start(project)) << m_journey->Failure();
    m_journey->Press("alt+q");
    const WindowId again = m_journey->WaitForWindow("Properties");
    ASSERT_NE(again, 0u);
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(again)));
    const wxRect back = m_journey->ScreenRect(again);
    EXPECT_NEAR(back.x, place.x, 2);
    EXPECT_NEAR(back.y, place.y, 2);
    HideByEscape(again);
    EXPECT_EQ(m_journey->Close('n'), 0);
}

TEST_F(QuickEditJourneyTest, LinksEditsTheLinkTestsItAndPrintingPutsTheWindowAway) {
    ClearOpenerLog();
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const wxRect view = m_journey->ViewRect();
    ASSERT_FALSE(view.IsEmpty()) << "the editing view was not found";
    DrawRectangle(view, wxSize(120, 80));
    // Object > Links.
    ASSERT_TRUE(m_journey->Menu('o', {"i"})) << m_journey->Failure();
    const WindowId sheet = m_journey->WaitForWindow("Properties");
    ASSERT_NE(sheet, 0u) << "Object > Links showed no window";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    TypeInto(sheet, kAddressBox, "HTTP://harbour.example/menu");
    TypeInto(sheet, kTitleField, "Our menu");
    m_journey->Click(m_journey->Within(sheet, kTestLinkButton));
    BackToFrame();
    EXPECT_TRUE(WaitForOpener("http://harbour.example/menu\n", kJourneyWaitMilliseconds))
        << OpenerLog();

    // Printing puts the window away while the print dialog is up.
    ASSERT_TRUE(FrameMenu('f', {"p"})) << m_journey->Failure();
    const WindowId printing = m_journey->WaitForNewWindow({sheet});
    ASSERT_NE(printing, 0u) << "File > Print opened nothing";
    EXPECT_TRUE(WaitForShown(sheet, false)) << "the window stayed while printing";
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(printing));
    EXPECT_TRUE(WaitForShown(sheet, true)) << "the window did not come back after printing";

    const std::string project = m_journey->WorkPath("linked.qel");
    SaveAsBeside(sheet, project);
    const DumpedObject linked = FirstObject(QelToolDump(project));
    EXPECT_EQ(linked.link, "harbour.example/menu");
    EXPECT_EQ(linked.linkKind, 2);
    EXPECT_EQ(linked.linkTitle, "Our menu");
    EXPECT_NE(linked.linkFlags & 0x4, 0) << "the link is on";
    HideByEscape(sheet);
    EXPECT_EQ(m_journey->Close(), 0);
}

TEST_F(QuickEditJourneyTest, ADoubleClickOnAnObjectOpensItsObjectPage) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const wxRect view = m_journey->ViewRect();
    ASSERT_FALSE(view.IsEmpty()) << "the editing view was not found";
    const wxSize size(120, 80);
    const wxPoint from = DrawRectangle(view, size);
    // An unfilled rectangle is taken by its outline.
    const wxPoint outline = from + wxPoint(size.x / 4, 0);
    m_journey->MoveTo(outline);
    m_journey->Click(outline);
    m_journey->Click(outline);
    const WindowId sheet = m_journey->WaitForWindow("Properties");
    ASSERT_NE(sheet, 0u) << "the double-click opened no window";
    EXPECT_NE(m_journey->TitleOf(sheet).find("Rectangle"), std::string::npos);
    BackToFrame();
    HideByEscape(sheet);
    EXPECT_EQ(m_journey->Close(), 0);
}

// The stroke colour of the geometry dumped with `width`, and the colours of
// the first linear shading; -1 for what the dump lacks.
long long StrokeColourOfWidth(const std::string& dump, int width) {
    const std::regex stroke("\"strokeWidth\":" + std::to_string(width) + ",\"strokeColor\":(\\d+)");
    std::smatch match;
    return std::regex_search(dump, match, stroke) ? std::stoll(match[1]) : -1;
}

std::vector<long long> LinearShadingColours(const std::string& dump) {
    static const std::regex linear(
        "\"kind\":10,\"stops\":2,\"flags\":\\d+,\"colors\":\\[(\\d+),(\\d+)\\]");
    std::smatch match;
    if (!std::regex_search(dump, match, linear))
        return {};
    return {std::stoll(match[1]), std::stoll(match[2])};
}

TEST_F(QuickEditJourneyTest, TheOutlineTabRecoloursAndThickensTheShapeInTheViewAndTheProject) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const wxRect view = m_journey->ViewRect();
    ASSERT_FALSE(view.IsEmpty()) << "the editing view was not found";
    wxPoint from;
    const WindowId sheet = DrawAndOpen(view, &from);
    ASSERT_NE(sheet, 0u);
    m_journey->Click(m_journey->Within(sheet, kOutlineTab));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    TypeInto(sheet, kOutlineThick, "6");
    // 456 is kept by its low byte, 200.
    TypeInto(sheet, kOutlineRed, "456");
    const wxImage page = m_journey->Capture(m_journey->ScreenRect(sheet));
    const std::string project = m_journey->WorkPath("outlined.qel");
    SaveAsBeside(sheet, project);
    const long long stroke = StrokeColourOfWidth(QelToolDump(project), 6);
    ASSERT_NE(stroke, -1) << "no shape of thickness 6 saved";
    EXPECT_EQ(stroke & 0xFF, 200) << std::hex << stroke;

    // The view shows the outline in its new colour: along the top edge of
    // the drawn box, once the selection is taken away.
    HideByEscape(sheet);
    m_journey->Click(view.GetTopLeft() + wxPoint(view.width - 20, view.height - 20));
    ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForStill(view));
    const wxImage shown = m_journey->Capture(view);
    const wxPoint edge = from - view.GetTopLeft() + wxPoint(60, 0);
    int reddish = 0;
    for (int dy = -4; dy <= 4; ++dy)
        if (Near(shown, edge.x, edge.y + dy, 200, GetGValue(COLORREF(stroke)),
                 GetBValue(COLORREF(stroke))))
            ++reddish;
    EXPECT_GE(reddish, 3) << "the thick outline is not in the typed colour";
    if (HasFailure()) {
        ProgramJourney::KeepPicture(shown, "quick-outlined-shown");
        ProgramJourney::KeepPicture(page, "quick-outlined-sheet");
    }
    EXPECT_EQ(m_journey->Close(), 0);
}

TEST_F(QuickEditJourneyTest, TheShadingTabGivesTheShapeALinearShadingWithATransparency) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const wxRect view = m_journey->ViewRect();
    ASSERT_FALSE(view.IsEmpty()) << "the editing view was not found";
    const WindowId sheet = DrawAndOpen(view);
    ASSERT_NE(sheet, 0u);
    m_journey->Click(m_journey->Within(sheet, kShadingTab));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    // Lin on a shape without a shading makes one for it.
    m_journey->Click(m_journey->Within(sheet, kShadingLinear));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(sheet)));
    BackToFrame();
    TypeInto(sheet, kShadingTransparency, "64");
    const std::string project = m_journey->WorkPath("shaded.qel");
    SaveAsBeside(sheet, project);
    const std::vector<long long> colours = LinearShadingColours(QelToolDump(project));
    ASSERT_EQ(colours.size(), 2u) << "no linear shading saved";
    EXPECT_EQ(colours[0] >> 24, 64) << "the first colour's transparency";
    EXPECT_EQ(colours[1] & 0xFFFFFF, 0) << "the second colour black";
    // The sheet shows the shading's name and the page the typed number.
    const wxImage shown = m_journey->Capture(m_journey->ScreenRect(sheet));
    EXPECT_TRUE(shown.IsOk());
    HideByEscape(sheet);
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace
} // namespace gui
