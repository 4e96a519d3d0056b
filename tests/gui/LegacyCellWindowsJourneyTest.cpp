// The table cell window and the navigation bar entry window reached as
// their user reaches them: no command of the program opens them, so
// `qel-legacy` starts the program's core on a project built here, shows
// the window over it and clicks, drags and types what each case's script
// says, answering the move dialog with the mouse; the saved project is
// then read through `qeltool dump`. Golden pictures of the grid, the cells'
// objects, the table object, a selection, the tracker mid-drag and the
// bar's mark.
#include "gui/GuiAppTest.h"
#include "gui/LegacyJourneySupport.h"
#include "model/content/navigation/Navigation.h"
#include "model/content/table/Table.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ProcessRun.h"
#include "support/ProjectPages.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace gui {
namespace {

// The table window's grid: 3 x 3 cells of 80 x 60 pixels from its corner.
POINT CellMiddle(int cell) {
    // The remainder gives the column and the quotient the row; 40 and 30 are half a cell. Cell 5
    // is column 2, row 1: x = 40 + 160 = 200, y = 30 + 60 = 90.
    return POINT{40 + 80 * (cell % 3), 30 + 60 * (cell / 3)};
}
// Gives the point as the script commands take it: At(5) is 200 90, ready to follow click, press or
// drag.
std::string At(int cell) {
    const POINT point = CellMiddle(cell);
    return std::to_string(point.x) + " " + std::to_string(point.y);
}
// Inside the window, off its grid.
constexpr const char* kOffGrid = "243 183";

// Both windows share this fixture. The table cases build their project with TableFixture and read
// the result with Cells, while the bar cases start from a stored project and use BarState. Harness
// runs either one and saves to a separate file, so the project it is given can be used for several
// runs.
class LegacyCellWindowsJourneyTest : public GuiAppTest {
protected:
    // A page with a 3 x 3 table (object 1): A in cell 0, B in 1, C in 4
    // and D in 5, which spans down over 8; E beside the table.
    std::string TableFixture() {
        return SaveOnePageProject("table.qel", RECT{0, 0, 500, 400}, [](CQELScene* page) {
            auto* table = new CQELTable;
            table->SetName("grid");
            table->SetGridSize(3, 3, false);
            auto* object = new CQELObject;
            object->SetName("table");
            object->SetGeometry(table);
            // 240 x 180 is 3 cells of 80 by 3 of 60, the grid CellMiddle counts on; a change here
            // has to be made there too.
            table->SetSize(240, 180);
            object->SetPositionPoint(DoublePoint{200, 150});
            page->AddObject(object);
            const std::vector<std::pair<const char*, COLORREF>> boxes = {
                {"A", RGB(200, 40, 40)},
                {"B", RGB(40, 160, 40)},
                {"C", RGB(40, 40, 200)},
                {"D", RGB(200, 160, 0)},
            };
            // Runs parallel to the boxes above: A goes to cell 0, B to 1, C to 4 and D to 5.
            const int cells[] = {0, 1, 4, 5};
            for (size_t i = 0; i < boxes.size(); ++i) {
                CQELObject* box = AddBoxObject(page, RECT{0, 0, 30, 20}, boxes[i].second);
                box->SetName(boxes[i].first);
                table->SetCell(cells[i], box, true);
            }
            // No further column and one further row: cell 5 reaches down over 5 + 3 = 8.
            table->SetCellSpan(5, 0, 1);
            table->SetCurrentCell(0);
            // Not put in a cell, so it stays a free object of the page whatever happens to the
            // table.
            AddBoxObject(page, RECT{400, 300, 420, 320}, RGB(90, 90, 90))->SetName("E");
        });
    }
    ProcessRun Harness(const std::string& editor, const std::string& project,
                       const std::vector<std::string>& script,
                       const std::vector<std::string>& more = {}) {
        const std::string scriptPath = m_world->Path("steps.txt");
        // The unnamed stream is closed at the end of the statement, so the script is complete on
        // disk before the program starts.
        std::ofstream(scriptPath) << ScriptLines(script);
        m_saved = m_world->Path("saved.qel");
        std::vector<std::string> arguments{QEL_LEGACY_PATH, editor,     project,  "--object", "1",
                                           "--script",      scriptPath, "--save", m_saved};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunProcess(arguments);
    }
    // The table's cells as "name" or "-" each, and their spans as S for a
    // cell that spans, c for a covered one and . for the others.
    static std::string Cells(const std::string& dump) {
        std::string text;
        // Group 3 is the name and group 4 the flags. The name part is optional, because a cell
        // without an object has none in the dump. The pattern relies on the order in which the
        // fields are written.
        const std::regex cell("\\{\"object\":(\\d+)(,\"name\":\"([^\"]*)\")?,\"color\":\\d+,"
                              "\"flags\":(\\d+)");
        const size_t from = dump.find("\"cells\":[");
        // Ends at the first closing brace followed by a bracket, so the pattern sees nothing but
        // this table's cells.
        const std::string cells = dump.substr(from, dump.find("}]", from) - from);
        std::string spans;
        for (std::sregex_iterator it(cells.begin(), cells.end(), cell), end; it != end; ++it) {
            text += std::string(text.empty() ? "" : " ") +
                    ((*it)[3].matched ? (*it)[3].str() : std::string("-"));
            const unsigned long flags = std::stoul((*it)[4].str());
            // Covered is tested first, so a cell with both flags counts as covered. The fixture
            // reads .....S..c: cell 5 spans and cell 8 lies under it.
            spans += (flags & CQELTable::kCellCovered)    ? 'c'
                     : (flags & CQELTable::kCellCovering) ? 'S'
                                                          : '.';
        }
        return text + " / " + spans;
    }
    // Where two dumps part, with some text of each around it.
    static std::string Difference(const std::string& a, const std::string& b) {
        size_t at = 0;
        // Stops at the first difference, or at the end of the shorter text when one is the
        // beginning of the other.
        while (at < a.size() && at < b.size() && a[at] == b[at])
            ++at;
        // Starts 60 characters before that place, or at 0 when it is nearer to the start, since an
        // unsigned subtraction would wrap. A difference at 100 shows characters 40 to 199 of each
        // dump.
        const size_t from = at > 60 ? at - 60 : 0;
        return "saved: ..." + a.substr(from, 160) + "\nfixture: ..." + b.substr(from, 160);
    }
    static void ExpectPicture(const std::string& shot, const std::string& golden) {
        wxImage picture;
        // A picture that does not load ends only this helper, and the calling case goes on with
        // its next one.
        ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << shot;
        EXPECT_TRUE(MatchesScreenshot(picture, golden)) << golden;
    }

    // The path of the last run's result, set by Harness before the program starts.
    std::string m_saved;
};

// ---- The table cell window --------------------------------------------------------------

TEST_F(LegacyCellWindowsJourneyTest, DraggingACellMovesSwapsOrSpansItsObjectInTheSavedTable) {
    const std::string project = TableFixture();
    // Checks the starting state in the notation the cases below use; if it were different, their
    // expected texts would mean nothing.
    ASSERT_EQ(Cells(DumpOfProject(project)), "A B - - C D - - - / .....S..c");
    // The answer holds the commands for the move dialog, and cells is the whole table expected
    // afterwards, in the notation of Cells.
    struct Case {
        const char* what;
        int from;
        int to;
        std::vector<std::string> answer;
        const char* cells;
    };
    // In the first case A goes into cell 4 and pushes C to 5 and D to 6, while the span stays with
    // cell 5 and does not follow D. In the last, C moves to cell 0 and spans the block 0, 1, 3, 4;
    // B remains listed in cell 1, though it is now covered.
    const Case cases[] = {
        {"Move and Insert, as the dialog starts", 0, 4, {"ok"}, "- B - - A C D - - / .....S..c"},
        {"Move and Replace", 0, 1, {"choose 1885", "ok"}, "- A - - C D - - - / .....S..c"},
        {"Swap", 0, 4, {"choose 1888", "ok"}, "C B - - A D - - - / .....S..c"},
        {"Span onto a cell above and left",
         4,
         0,
         {"choose 1889", "ok"},
         "C B - - - D - - - / Sc.ccS..c"},
    };
    // Every case starts from the same unchanged project, as the runs save elsewhere, so their
    // order does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The selection is made by a click first; the drag then starts on it.
        std::vector<std::string> script{"click " + At(c.from), "wait 200",
                                        "drag " + At(c.from) + " " + At(c.to), "wait 400"};
        // The drop opens the dialog, so its answer has to come after the drag and its wait, and
        // before the report.
        script.insert(script.end(), c.answer.begin(), c.answer.end());
        script.insert(script.end(), {"wait 300", "report"});
        const ProcessRun run = Harness("table", project, script);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("modified: yes"), std::string::npos) << run.output;
        const std::string saved = DumpOfProject(m_saved);
        EXPECT_EQ(Cells(saved), c.cells);
        // The displaced object stands free on the page again.
        EXPECT_NE(saved.find("\"name\":\"E\""), std::string::npos);
    }
}

TEST_F(LegacyCellWindowsJourneyTest, CancelAnOffGridDropOrAnEmptySourceLeaveTheProjectAsItWas) {
    const std::string project = TableFixture();
    // Dumped once, as the measure for all the cases.
    const std::string fixture = DumpOfProject(project);
    struct Case {
        const char* what;
        std::vector<std::string> script;
    };
    // The first and the last script answer the move dialog. The two in the middle have no answer,
    // since a drop off the grid or on its own source must not ask at all.
    const Case cases[] = {
        {"Cancel", {"drag " + At(0) + " " + At(4), "wait 400", "cancel"}},
        {"a drop off the grid", {"drag " + At(0) + " " + kOffGrid}},
        {"a drop on the source", {"drag " + At(4) + " " + At(4)}},
        {"an empty cell moved and inserted",
         {"click " + At(2), "wait 200", "drag " + At(2) + " " + At(0), "wait 400", "ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> script = c.script;
        script.insert(script.end(), {"wait 300", "report"});
        const ProcessRun run = Harness("table", project, script);
        ASSERT_EQ(run.status, 0) << run.output;
        // The modified mark is checked besides the contents: a project can be marked as changed
        // although its dump is the same.
        EXPECT_NE(run.output.find("modified: no"), std::string::npos) << run.output;
        const std::string saved = DumpOfProject(m_saved);
        // On failure the message shows only the stretch around the first difference instead of
        // both dumps.
        EXPECT_TRUE(saved == fixture) << Difference(saved, fixture);
    }
}

TEST_F(LegacyCellWindowsJourneyTest, AClickOffTheGridSelectsNothingAndTheNextClickOnlySelects) {
    const std::string project = TableFixture();
    // Three reports, one after each mouse action. The drag at the end comes while nothing is
    // selected, so its press can do no more than select.
    const ProcessRun run = Harness("table", project,
                                   {"click " + At(4), "wait 200", "report",
                                    "click " + std::string(kOffGrid), "wait 200", "report",
                                    // No drag now: pressed on 7, released on 8.
                                    "drag " + At(7) + " " + At(8), "wait 300", "report"});
    ASSERT_EQ(run.status, 0) << run.output;
    // Searched as one text, so the three reports have to follow one another directly and in this
    // order. -1 is no selection, and the last line names 7, where the button went down, not 8,
    // where it was released.
    EXPECT_NE(run.output.find("selection: 4 state 0\nselection: -1 state 6\nselection: 7 state 0"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("modified: no"), std::string::npos) << run.output;
}

TEST_F(LegacyCellWindowsJourneyTest, TheTableWindowLooksAsItShould) {
    const std::string project = TableFixture();
    const std::string grid = m_world->Path("grid.png"), selected = m_world->Path("selected.png"),
                      dragged = m_world->Path("dragged.png");
    // The tracker exists only while the button is held, so its picture is taken between press and
    // release. The press is at 120 90, the middle of cell 4, and the pointer then goes to 100 80
    // and 90 70. Escape gives the drag up before the release, which could otherwise drop the
    // object.
    ProcessRun run =
        Harness("table", project,
                {"wait 200", "shot " + grid, "click " + At(4), "wait 200", "shot " + selected,
                 "press " + At(4), "move 100 80", "move 90 70", "wait 200", "shot " + dragged,
                 "escape", "release", "wait 200", "report"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("modified: no"), std::string::npos) << run.output;
    ExpectPicture(grid, "legacy-table-grid.png");
    ExpectPicture(selected, "legacy-table-selected.png");
    ExpectPicture(dragged, "legacy-table-dragged.png");

    const std::string content = m_world->Path("content.png"), object = m_world->Path("object.png");
    // The other two modes are chosen on the command line, so each needs a run of its own;
    // steps.txt is written anew every time.
    run = Harness("table", project, {"wait 200", "shot " + content}, {"--mode", "content"});
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectPicture(content, "legacy-table-content.png");
    run = Harness("table", project, {"wait 200", "shot " + object}, {"--mode", "object"});
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectPicture(object, "legacy-table-object.png");
}

// ---- The navigation bar entry window ---------------------------------------------------

// Where the window shows the bar of tests/fixtures/shapes/navigation.qel:
// its labels Home, Products and Contact, and Products' open lines
// Catalogue and Write to us.
constexpr const char* kHome = "click 20 8";
constexpr const char* kProducts = "click 80 8";
constexpr const char* kContact = "click 150 8";
// A line of the open entry, below the labels at y 8. It is there to be clicked because the project
// starts with Products open.
constexpr const char* kCatalogue = "click 90 30";
constexpr const char* kOffBar = "click 250 110";

// The bar's open entry and its items' texts, from the dump.
std::string BarState(const std::string& dump) {
    // The first openEntry in the dump is the one used; the optional minus sign allows for a
    // negative number.
    std::smatch open;
    std::regex_search(dump, open, std::regex("\"openEntry\":(-?\\d+)"));
    std::string texts;
    const std::regex text("\\{\"text\":\"([^\"]*)\"");
    // Each text gets a bar in front, so an emptied item still shows its place: with Catalogue
    // emptied the result reads Products||Write to us.
    for (std::sregex_iterator it(dump.begin(), dump.end(), text), end; it != end; ++it)
        texts += "|" + (*it)[1].str();
    return "open " + open[1].str() + " " + texts;
}

TEST_F(LegacyCellWindowsJourneyTest, BarKeysEmptyThePickedItemAndEnterMakesItCurrent) {
    const std::string project = FixtureFile("shapes/navigation.qel");
    const char* all = "|Home|Products|Catalogue|Write to us|Contact";
    // Entry 1, Products, is open at the start, which the cases that pick nothing rely on.
    ASSERT_EQ(BarState(DumpOfProject(project)), std::string("open 1 ") + all);
    // Here more carries the options that set a pick before the window opens, state is the expected
    // BarState, and parent is searched for in the output.
    struct Case {
        const char* what;
        std::vector<std::string> script;
        std::vector<std::string> more;
        const char* state;
        const char* parent; // what the parent was told, in order
    };
    // A click on a label already opens its entry, hence open 2 after Contact and open 0 after
    // Home. A character or Delete empties the picked item and is not typed into it; modifiers and
    // arrows change nothing. The pick 2,1 is item 2 of entry 1, so Write to us is emptied. The
    // parent is told of keys without a pick as well, and Enter reaches it as key 0 with repeat 0.
    const Case cases[] = {
        {"a character on a label",
         {kContact, "key x"},
         {},
         "open 2 |Home|Products|Catalogue|Write to us|",
         "parent: key 88 repeat 1\n"},
        {"Delete on a line",
         {kCatalogue, "key Delete"},
         {},
         "open 1 |Home|Products||Write to us|Contact",
         "parent: key 127 repeat 1\n"},
        {"modifiers and an arrow",
         {kHome, "key Shift", "key Left", "key ctrl+a"},
         {},
         "open 0 |Home|Products|Catalogue|Write to us|Contact",
         // Ctrl goes down before its A, and is told too.
         "parent: key 306 repeat 1\nparent: key 314 repeat 1\nparent: key 308 repeat 1\n"
         "parent: key 65 repeat 1\n"},
        {"Enter",
         {kHome, "key Return"},
         {},
         "open 0 |Home|Products|Catalogue|Write to us|Contact",
         "parent: key 0 repeat 0\n"},
        {"no pick",
         {"key x", "key Return"},
         {},
         "open 1 |Home|Products|Catalogue|Write to us|Contact",
         "parent: key 88 repeat 1\nparent: key 0 repeat 0\n"},
        {"a click off the bar",
         {kOffBar, "key Back"},
         {},
         "open 1 |Home|Products|Catalogue|Write to us|Contact",
         "parent: key 8 repeat 1\n"},
        {"the creator's pick, item first",
         {"key Back"},
         {"--pick", "2,1"},
         "open 1 |Home|Products|Catalogue||Contact",
         "parent: key 8 repeat 1\n"},
        {"a pick past the bar",
         {"key x", "key Return"},
         {"--pick", "0,7"},
         "open 1 |Home|Products|Catalogue|Write to us|Contact",
         "parent: key 88 repeat 1\nparent: key 0 repeat 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> script = c.script;
        script.insert(script.end(), {"wait 200", "report"});
        const ProcessRun run = Harness("navbar", project, script, c.more);
        ASSERT_EQ(run.status, 0) << run.output;
        // Expected texts of more than one line are found only if the calls came directly one after
        // another in that order.
        EXPECT_NE(run.output.find(c.parent), std::string::npos) << run.output;
        EXPECT_EQ(BarState(DumpOfProject(m_saved)), c.state) << run.output;
    }
}

TEST_F(LegacyCellWindowsJourneyTest, TheBarsMarkLooksAsItShould) {
    const std::string project = FixtureFile("shapes/navigation.qel");
    const std::string label = m_world->Path("label.png"), line = m_world->Path("line.png");
    // The label is photographed before the click on the line, because the second pick moves the
    // mark.
    const ProcessRun run = Harness(
        "navbar", project,
        {kProducts, "wait 200", "shot " + label, kCatalogue, "wait 200", "shot " + line, "report"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The report comes last and so shows the second pick, Catalogue, the first line under
    // Products.
    EXPECT_NE(run.output.find("pick: entry 1 item 1"), std::string::npos) << run.output;
    ExpectPicture(label, "legacy-bar-label.png");
    ExpectPicture(line, "legacy-bar-line.png");
}

} // namespace
} // namespace gui
