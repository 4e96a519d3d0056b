// A user's journeys to the shape dialogs: a rectangle made by a click asks
// its size in Set Size and takes 150 x 80, one whose Set Size is cancelled
// is gone; a vertex moved in the Vertex Editor; a medium embedded with its
// path typed. What the project holds is read back from the saved file.
#include "gui/JourneyFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace gui {
namespace {

// Where the controls lie in the windows' client areas, as the pinned theme
// and font lay them out (the golden pictures of ShapeDialogsTest pin them).
const wxPoint kSizeWidth(110, 49);
const wxPoint kSizeHeight(110, 87);
const wxPoint kVertexX(185, 27);
const wxPoint kVertexApply(50, 350);
const wxPoint kEmbedPath(290, 97);
const wxPoint kEmbedOk(220, 388);
constexpr int kPolygonKind = 64;
constexpr int kMediaKind = 0x20000;

// The geometries of one kind in a dump (compact JSON), as the text of each
// up to its motion list or the next record.
std::vector<std::string> DumpedGeometries(const std::string& dump, int kind) {
    std::vector<std::string> found;
    const std::string key = ",\"kind\":" + std::to_string(kind) + ",";
    for (size_t at = dump.find(key); at != std::string::npos; at = dump.find(key, at + 1)) {
        const size_t begin = dump.rfind("{\"name\":", at);
        const size_t end = std::min(dump.find("\"motion\"", at), dump.find("{\"name\":", at));
        found.push_back(
            dump.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    }
    return found;
}

// A number field of a dumped geometry.
int Field(const std::string& geometry, const std::string& name) {
    const size_t at = geometry.find("\"" + name + "\":");
    return at == std::string::npos ? -99999 : std::stoi(geometry.substr(at + name.size() + 3));
}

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
    // Ctrl+S while the Vertex Editor is open: Settle's About window cannot
    // be told from the editor (both are windows beside the frame), so the
    // saved file itself is waited for.
    void SaveBesideTheEditor(const std::string& project) {
        const auto before = std::filesystem::last_write_time(project);
        ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
        m_journey->Press("ctrl+s");
        for (int wait = 0; wait < 100; ++wait) {
            if (std::filesystem::last_write_time(project) != before &&
                !QelToolDump(project).empty())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "Ctrl+S beside the Vertex Editor wrote nothing";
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

// A triangle's vertex moved through the Vertex Editor and applied: the
// project saved while the editor is open and again once it is put away
// holds the one polygon, wider.
TEST_F(ShapeDialogsJourneyTest, AVertexMovedInTheVertexEditorIsSavedWithoutTheEditorsCopies) {
    const std::string project = CopySite();
    const size_t before = DumpedGeometries(QelToolDump(project), kPolygonKind).size();
    Start(project);

    // A triangle drawn with Insert > Polygon, closed on its first vertex.
    ASSERT_TRUE(m_journey->Menu('i', {"p"})) << m_journey->Failure();
    for (const wxPoint& corner : {Empty(), Empty(80, 0), Empty(40, 50), Empty()}) {
        m_journey->Click(corner);
        ASSERT_TRUE(m_journey->Settle()) << m_journey->Failure();
    }
    Save(project);
    const std::vector<std::string> drawn = DumpedGeometries(QelToolDump(project), kPolygonKind);
    ASSERT_EQ(drawn.size(), before + 1);
    const int width = Field(drawn.back(), "right") - Field(drawn.back(), "left");

    ASSERT_TRUE(m_journey->Menu('v', {"v"})) << m_journey->Failure();
    ASSERT_TRUE(m_journey->Menu('o', {"v"})) << m_journey->Failure();
    const WindowId editor = WaitFor("Vertex Editor");
    ASSERT_NE(editor, 0u);
    TypeInto(editor, kVertexX, "900");
    m_journey->Click(m_journey->Within(editor, kVertexApply));
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(editor)));
    // Saved while the editor is still open: its working copies stay out.
    SaveBesideTheEditor(project);
    std::vector<std::string> saved = DumpedGeometries(QelToolDump(project), kPolygonKind);
    ASSERT_EQ(saved.size(), before + 1);
    EXPECT_GT(Field(saved.back(), "right") - Field(saved.back(), "left"), width + 200);

    // The editor lives while the view edits vertices and the option is on
    // (its Close button gives way to the next repaint): the option off puts
    // it away.
    ASSERT_TRUE(m_journey->Menu('v', {"v"})) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForWindowClosed(editor));
    Save(project);
    saved = DumpedGeometries(QelToolDump(project), kPolygonKind);
    ASSERT_EQ(saved.size(), before + 1);
    EXPECT_GT(Field(saved.back(), "right") - Field(saved.back(), "left"), width + 200);
    EXPECT_EQ(m_journey->Close(), 0);
}

// A medium embedded through Insert > Embed a File or Media with its path
// typed: the saved project holds it, its path kept relative to the
// project's folder.
TEST_F(ShapeDialogsJourneyTest, AnEmbeddedMediumKeepsTheTypedPathInTheSavedProject) {
    const std::string project = CopySite();
    const std::string clip =
        std::filesystem::path(project).parent_path().string() + "/media/boats.mp4";
    Start(project);

    ASSERT_TRUE(m_journey->Menu('i', {"b"})) << m_journey->Failure();
    const WindowId embed = WaitFor("Embed File or Media");
    ASSERT_NE(embed, 0u);
    TypeInto(embed, kEmbedPath, clip);
    m_journey->Click(m_journey->Within(embed, kEmbedOk));
    ASSERT_TRUE(m_journey->WaitForWindowClosed(embed));
    Save(project);
    const std::vector<std::string> media = DumpedGeometries(QelToolDump(project), kMediaKind);
    ASSERT_EQ(media.size(), 1u);
    // Stored relative to the project's folder, as the project keeps media.
    EXPECT_NE(media[0].find(R"("path":".\\media\\boats.mp4")"), std::string::npos) << media[0];
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace
} // namespace gui
