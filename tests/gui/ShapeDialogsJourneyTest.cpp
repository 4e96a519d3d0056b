// A user's journey to the Set Size dialog: a rectangle made by a click asks
// its size and takes 150 x 80, and one whose Set Size is cancelled is gone.
// What the project holds is read back from the saved file.
#include "gui/JourneyFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace gui {
namespace {

// Where the controls lie in the windows' client areas, as the pinned theme
// and font lay them out (the golden pictures of ShapeDialogsTest pin them).
const wxPoint kSizeWidth(110, 49);
const wxPoint kSizeHeight(110, 87);

class ShapeDialogsJourneyTest : public ProgramJourneyTest {
protected:
    std::string CopySite() {
        const std::string folder = m_journey->WorkPath("site");
        std::filesystem::copy(std::string(QEL_SOURCE_DIR) + "/samples/site", folder,
                              std::filesystem::copy_options::recursive);
        return folder + "/site.qel";
    }
    void Start(const std::string& project) {
        ASSERT_TRUE(m_journey->Start(project)) << m_journey->Failure();
        ASSERT_TRUE(m_journey->WaitForFrameTitle("site.qel - index - ")) << m_journey->FrameTitle();
    }
    // An empty spot of the index page, below its text.
    wxPoint Empty(int dx = 0, int dy = 0) {
        return m_journey->ViewRect().GetTopLeft() + wxPoint(60 + dx, 330 + dy);
    }
    void Save(const std::string& project) {
        const auto before = std::filesystem::last_write_time(project);
        ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
        m_journey->Press("ctrl+s");
        ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
        EXPECT_NE(std::filesystem::last_write_time(project), before) << "Ctrl+S wrote nothing";
    }
    WindowId WaitFor(const char* title) {
        const WindowId window = m_journey->WaitForWindow(title);
        EXPECT_NE(window, 0u) << "no " << title << " window";
        if (window)
            EXPECT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(window)));
        return window;
    }
    void TypeInto(WindowId window, const wxPoint& at, const std::string& text) {
        m_journey->Click(m_journey->Within(window, at));
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(window)));
        m_journey->Press("ctrl+a");
        m_journey->Type(text);
    }
};

TEST_F(ShapeDialogsJourneyTest, ARectangleMadeByAClickTakesItsSizeFromSetSizeOrGoesOnCancel) {
    const std::string project = CopySite();
    const size_t before = DumpedRectangles(QelToolDump(project)).size();
    Start(project);

    ASSERT_TRUE(m_journey->Menu('i', {"r"})) << m_journey->Failure();
    m_journey->Click(Empty());
    const WindowId size = WaitFor("Set Size");
    ASSERT_NE(size, 0u);
    TypeInto(size, kSizeWidth, "150");
    TypeInto(size, kSizeHeight, "80");
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(size));
    Save(project);
    std::vector<DumpedRectangle> rectangles = DumpedRectangles(QelToolDump(project));
    ASSERT_EQ(rectangles.size(), before + 1);
    const DumpedRectangle& made = rectangles.back();
    EXPECT_EQ(made.right - made.left, 150);
    EXPECT_EQ(made.bottom - made.top, 80);

    // Another click, its Set Size cancelled: no rectangle more.
    ASSERT_TRUE(m_journey->Menu('i', {"r"})) << m_journey->Failure();
    m_journey->Click(Empty(200, 40));
    const WindowId again = WaitFor("Set Size");
    ASSERT_NE(again, 0u);
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(again));
    Save(project);
    EXPECT_EQ(DumpedRectangles(QelToolDump(project)).size(), before + 1);
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace
} // namespace gui
