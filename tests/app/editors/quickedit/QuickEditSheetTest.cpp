// The Quick Properties sheet without its window: where it goes, which page
// it shows, its caption, the refresh it refuses while edits are held, the
// Link page's commit before another object is shown, Escape's questions,
// and the frame's steps that show and hide it.
#include "app/editors/quickedit/QuickEditShow.h"
#include "tests/app/editors/quickedit/QuickEditTestSupport.h"

#include "platform/system/Profile.h"

#include <optional>

namespace quick_test {
namespace {

// A sheet 300 x 200 whose Object page frame is 280 x 150, over a view of
// 800 x 600 at (100, 100), on a 1280 x 1024 screen.
QuickEditMeasures Measures() {
    // The view's centre works out at (500, 400). Placement mixes two sizes around it: half the
    // page frame's width, (286 - 6) / 2 = 140, and half the window's height, 200 / 2 = 100, so an
    // unsaved sheet lands at (360, 300). Changing any rectangle here moves the numbers the
    // placement cases expect.
    QuickEditMeasures measures;
    measures.window = RECT{0, 0, 300, 200};
    measures.view = RECT{100, 100, 900, 700};
    measures.frame = RECT{6, 30, 286, 180};
    measures.screen = SIZE{1280, 1024};
    return measures;
}

using QuickEditSheetTest = QuickEditTest;

// The unsaved case has to run first: the later rows write the profile and nothing in the loop
// removes those entries again. A saved place is limited so that 40 units of the sheet stay on the
// screen. At the far left and top that gives 40 - 280 = -240 and 40 - 200 = -160, at the far right
// and bottom 1280 - 40 = 1240 and 1024 - 40 = 984. The point (20, 700) lies inside these limits
// and is kept.
TEST_F(QuickEditSheetTest, PlacementKeepsTheSavedPlaceReachable) {
    const struct {
        const char* what;
        std::optional<POINT> saved;
        POINT placed;
    } cases[] = {
        // Centred over the view by the frame's width and the window's height.
        {"nothing saved", std::nullopt, {100 + 400 - 140, 100 + 300 - 100}},
        {"far above and left", POINT{-5000, -5000}, {40 - 280, 40 - 200}},
        {"far below and right", POINT{10000, 10000}, {1280 - 40, 1024 - 40}},
        {"on the screen", POINT{20, 700}, {20, 700}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.saved) {
            WriteProfileInt(kQuickEditSection, kQuickEditLeft, int(c.saved->x));
            WriteProfileInt(kQuickEditSection, kQuickEditTop, int(c.saved->y));
        }
        const std::optional<POINT> placed = m_sheet.PlaceWindow(Measures());
        ASSERT_TRUE(placed.has_value());
        EXPECT_EQ(placed->x, c.placed.x);
        EXPECT_EQ(placed->y, c.placed.y);
        // The sheet must remember the limited place, not the one read from the profile, as a later
        // SavePosition works from the noted position.
        EXPECT_EQ(m_sheet.Position().x, c.placed.x);
    }
}

TEST_F(QuickEditSheetTest, TheSavedPlaceIsReadBackAndNothingIsPlacedWithoutADocument) {
    m_sheet.NotePosition(POINT{333, 222});
    m_sheet.SavePosition();
    EXPECT_EQ(int(GetProfileInt(kQuickEditSection, kQuickEditLeft, 0)), 333);
    // Overwrites the position held in memory, so the 333 and 222 expected next can only have come
    // back from the profile.
    m_sheet.NotePosition(POINT{0, 0});
    const std::optional<POINT> placed = m_sheet.PlaceWindow(Measures());
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(placed->x, 333);
    EXPECT_EQ(placed->y, 222);

    // This core never receives a document, while the profile still holds the place saved above.
    // The empty result therefore comes from the lacking document and not from a lacking position.
    CQuickEditSheetCore alone(m_window);
    EXPECT_FALSE(alone.PlaceWindow(Measures()).has_value());
}

TEST_F(QuickEditSheetTest, PlacementTakesTheDocumentsObjectAndWritesTheCaption) {
    CQELObject* box = Box("obj3", 100, 100);
    // Only the document is told of the selection; the test makes no SetCurrent call, so
    // PlaceWindow has to fetch the object itself before it can compose the caption.
    m_document->SelectObject(box, 1);
    m_window.caption = kQuickEditFirstTitle;
    m_sheet.PlaceWindow(Measures());
    EXPECT_EQ(m_sheet.Current(), box);
    EXPECT_EQ(m_window.caption, "Properties  -  obj3  -  Rectangle");
}

// A page kind is its index plus one: kind 4 activates index 3 and kind 1 index 0. The result is
// the index that was active before the call, so the rows depend on their order: the first 4
// returns 0, the second returns 3 and activates nothing because that page is already up. Kinds 0,
// 5 and kQuickPageKeep leave the page alone.
TEST_F(QuickEditSheetTest, SelectPageByKindActivatesOnlyTheKindsOfThePages) {
    m_window.active = 0;
    const struct {
        int kind;
        int returned;
        int activeAfter;
        bool activates;
    } cases[] = {
        {0, 0, 0, false}, {5, 0, 0, false}, {kQuickPageKeep, 0, 0, false},
        {4, 0, 3, true},  {4, 3, 3, false}, {1, 3, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        m_window.activations.clear();
        EXPECT_EQ(m_sheet.SelectPageByKind(c.kind), c.returned);
        EXPECT_EQ(m_window.active, c.activeAfter);
        EXPECT_EQ(m_window.activations.empty(), !c.activates);
    }
}

TEST_F(QuickEditSheetTest, TitleNamesTheObjectAndItsShapeOrTheSelection) {
    CQELObject* first = Box("obj3", 100, 100);
    CQELObject* second = Box("other", 300, 300);
    EXPECT_EQ(m_sheet.Title(), CString("Properties  -  No Selection"));
    m_sheet.SetCurrent(first);
    EXPECT_EQ(m_sheet.Title(), CString("Properties  -  obj3  -  Rectangle"));
    // An object with neither name nor geometry leaves just the prefix. It lives on the stack while
    // the sheet belongs to the fixture, so the sheet is moved on to the group before this object
    // goes out of scope.
    CQELObject without;
    m_sheet.SetCurrent(&without);
    EXPECT_EQ(m_sheet.Title(), CString("Properties  -  "));

    // The rectangle spans both boxes, centred on (100, 100) and (300, 300), so the document
    // answers with a temporary group. Its title gives a count in place of a name and shape.
    CQELObject* group = m_document->SelectObjects(RECT{0, 0, 2000, 2000}, kCriterionAll, {0, 0});
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(m_document->IsTemporaryGroup(group));
    m_sheet.SetCurrent(group);
    EXPECT_EQ(m_sheet.Title(), CString("Properties  -  Selection  -  2 items"));
    (void)second;
}

class QuickEditPagesTest : public QuickEditTest {
protected:
    void SetUp() override {
        QuickEditTest::SetUp();
        for (int index = 0; index < kQuickPageCount; ++index)
            m_sheet.SetPage(index, &m_pages[size_t(index)]);
    }
    // Declared ahead of m_pages because the four pages keep a reference to it; it must be built
    // before them and destroyed after them. Sharing one log is what lets a test check the order of
    // calls across pages.
    std::vector<std::string> m_log;
    // The position in this array is the page index used by SetPage and by m_window.active: 0
    // object, 1 outline, 2 shading, 3 link.
    std::array<RecordingPage, kQuickPageCount> m_pages{
        RecordingPage(m_log, "object"), RecordingPage(m_log, "outline"),
        RecordingPage(m_log, "shading"), RecordingPage(m_log, "link")};
};

TEST_F(QuickEditPagesTest, RefreshRebuildsTheActivePageOnlyWhileEditsAreOn) {
    CQELObject* box = Box("box", 100, 100);
    m_document->SelectObject(box, 1);
    m_window.active = 0;
    {
        // The hold lasts for the inner block. Leaving the block releases it, after which the same
        // refresh returns 1 and EditsEnabled reads 1 again.
        CQuickEditSheetCore::EditsHeld held(m_sheet);
        EXPECT_EQ(m_sheet.RefreshActivePage(), 0);
    }
    EXPECT_TRUE(m_log.empty()) << "a page applying an edit is not refreshed under it";
    EXPECT_EQ(m_sheet.RefreshActivePage(), 1);
    EXPECT_EQ(m_log, (std::vector<std::string>{"object refill"}));
    EXPECT_EQ(m_sheet.Current(), box);
    EXPECT_EQ(m_sheet.EditsEnabled(), 1);

    m_sheet.SetDocument(nullptr);
    EXPECT_EQ(m_sheet.RefreshActivePage(), 0);
}

TEST_F(QuickEditPagesTest, SelectionCommitsTheLinkPageBeforeShowingTheNewObject) {
    CQELObject* first = Box("first", 100, 100);
    CQELObject* second = Box("second", 300, 300);
    const struct {
        int active;
        std::vector<std::string> log;
    } cases[] = {
        {-1, {}},
        {0, {"object show"}},
        {3, {"link commit", "link show"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active);
        m_log.clear();
        m_window.active = c.active;
        // Puts the first object back in every round, so that SetSelection makes a real change. It
        // adds nothing to the log, which was cleared before it. With no active page (-1) no page
        // is called, yet the caption still follows the object.
        m_sheet.SetCurrent(first);
        m_sheet.SetSelection(second);
        EXPECT_EQ(m_log, c.log);
        EXPECT_EQ(m_sheet.Current(), second);
        EXPECT_EQ(m_window.caption, "Properties  -  second  -  Rectangle");
    }
}

TEST_F(QuickEditPagesTest, EscapeAsksShadingThenOutline) {
    EXPECT_TRUE(m_sheet.QueryClose());
    EXPECT_EQ(m_log, (std::vector<std::string>{"shading cancel?", "outline cancel?"}));
    m_log.clear();
    // Index 2 is the shading page. Its refusal ends the questioning, so the outline page is not
    // asked at all.
    m_pages[2].letsClose = false;
    EXPECT_FALSE(m_sheet.QueryClose());
    EXPECT_EQ(m_log, (std::vector<std::string>{"shading cancel?"}));
}

// Showing and hiding change `visible` as well as adding a step, so later queries see the new
// state. The document and visibility queries add no step and cannot be noticed in the list.
class RecordingFrameSide : public CQuickEditFrameSide {
public:
    bool GiveSheetDocument() override { return document; }
    bool IsSheetVisible() const override { return visible; }
    void ClearSheetSelection() override { steps.push_back("clear"); }
    void HideSheet() override {
        steps.push_back("hide");
        visible = false;
    }
    void CheckQuickEditCommand(bool checked) override {
        steps.push_back(checked ? "check" : "uncheck");
    }
    void AttachQuickEdit() override { steps.push_back("attach"); }
    void SelectPageByKind(int kind) override { steps.push_back("page " + std::to_string(kind)); }
    void MoveSheetNear(POINT point) override {
        steps.push_back("move " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    void ShowSheet() override {
        steps.push_back("show");
        visible = true;
    }
    void RefreshSheet() override { steps.push_back("refresh"); }
    void FlashSheet() override { steps.push_back("flash"); }
    bool document = true;
    bool visible = false;
    std::vector<std::string> steps;
};

// The result tells whether the sheet was visible before the call, which is why `returned` equals
// `visible` in each row. Attaching happens only when a hidden sheet is shown, flashing only when
// it was up already, and a null point leaves out the move. kQuickPageKeep is passed on unchanged
// and appears as "page -1".
TEST(QuickEditShow, TheFrameShowsAndHidesTheSheetInItsSteps) {
    const POINT at{700, 40};
    const struct {
        const char* what;
        bool document;
        bool visible;
        bool show;
        int kind;
        const POINT* point;
        bool returned;
        std::vector<std::string> steps;
    } cases[] = {
        {"no document", false, false, true, 1, nullptr, false, {}},
        {"first showing",
         true,
         false,
         true,
         kQuickPageKeep,
         nullptr,
         false,
         {"attach", "page -1", "show", "refresh", "check"}},
        {"link page at a point",
         true,
         false,
         true,
         4,
         &at,
         false,
         {"attach", "page 4", "move 700,40", "show", "refresh", "check"}},
        {"shown already",
         true,
         true,
         true,
         1,
         nullptr,
         true,
         {"page 1", "show", "refresh", "check", "flash"}},
        {"hidden", true, true, false, kQuickPageKeep, nullptr, true, {"clear", "hide", "uncheck"}},
        {"hidden already", true, false, false, kQuickPageKeep, nullptr, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFrameSide frame;
        frame.document = c.document;
        frame.visible = c.visible;
        EXPECT_EQ(ShowQuickEdit(frame, c.show, c.kind, c.point), c.returned);
        EXPECT_EQ(frame.steps, c.steps);
    }
}

} // namespace
} // namespace quick_test
