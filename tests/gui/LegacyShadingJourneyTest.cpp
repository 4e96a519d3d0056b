// The shading editor reached as its user reaches it: no command of the
// program opens it, so `qel-legacy` starts the program's core on a project
// built here, opens the sheet over the hidden main window and clicks and
// types what each case's script says; the saved project is then compared
// with the fixture through `qeltool dump`. Also the Selection page and its
// open list against golden pictures.
#include "gui/GuiAppTest.h"
#include "gui/LegacyJourneySupport.h"
#include "model/components/QELAttribute.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ProcessRun.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace gui {
namespace {

// Runs `qel-legacy` as a child process and judges it by what it prints and by the project it
// saves. A case gets a project from Fixture and passes it with a script to Harness, which writes
// the script to a file, runs the program and notes in m_saved where the result goes. The checks
// then search the text dump without parsing it: ObjectShading gives the index an object refers to,
// ShadingRecord cuts out the record at that index, and Numbers and Field read values from it.
// SavedShading joins these steps and therefore needs a Harness run before it.
class LegacyShadingJourneyTest : public GuiAppTest {
protected:
    // A page with one box (object 1) with its own shading "boxfill", or
    // with none, and one more shading "spare".
    std::string Fixture(bool withShading,
                        const std::function<void(CQELAttribute&)>& prepare = nullptr) {
        // The lambda holds `prepare` by reference, so it has to run before Fixture returns.
        return SaveOnePageProject(
            "legacy.qel", RECT{0, 0, 400, 300}, [withShading, &prepare](CQELScene* page) {
                // The Linear case later expects this same fill as colour 1, so a change here has
                // to be made there too.
                CQELObject* box = AddBoxObject(page, RECT{100, 80, 220, 160}, RGB(40, 120, 200));
                box->GetAttribute()->SetName("boxfill");
                // An empty std::function tests false, so a case that passes nullptr gets the plain
                // box.
                if (prepare)
                    prepare(*box->GetAttribute());
                // Detaching comes last because the naming and `prepare` above both reach the
                // shading through the box.
                if (!withShading)
                    box->SetAttribute(nullptr);
                (new CQELAttribute())->SetName("spare");
            });
    }
    // The numbers of the dump's record after `"key":[`, flattened.
    static std::vector<long> Numbers(const std::string& record, const std::string& key) {
        // A missing key gives an empty list, which is why callers check the size before they
        // index.
        std::vector<long> numbers;
        const size_t at = record.find("\"" + key + "\":[");
        if (at == std::string::npos)
            return numbers;
        // The depth lets nested lists run into one: `[[0,0],[25,-10]]` gives 0, 0, 25, -10, and
        // the scan stops when the outermost bracket closes. It is meant for whole numbers, as 1.5
        // would come out as 1 and 5.
        int depth = 0;
        for (size_t i = record.find('[', at); i < record.size(); ++i) {
            const char c = record[i];
            if (c == '[')
                ++depth;
            else if (c == ']' && --depth == 0)
                break;
            else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
                char* end = nullptr;
                numbers.push_back(std::strtol(record.c_str() + i, &end, 10));
                // strtol leaves `end` just past the number and the loop adds one, so `i` goes back
                // to the last digit. For "-10," starting at 5, `end` is at 8, `i` becomes 7 and
                // the scan goes on at the comma.
                i = size_t(end - record.c_str()) - 1;
            }
        }
        return numbers;
    }
    // Reads a single number after `"key":`. The 3 covers the two quotes and the colon, so for
    // `"kind":10` the reading starts 7 characters in, at the 1. A missing key gives -999, which
    // shows up as such in a failed comparison.
    static long Field(const std::string& record, const std::string& key) {
        const size_t at = record.find("\"" + key + "\":");
        return at == std::string::npos ? -999 : std::atol(record.c_str() + at + key.size() + 3);
    }
    // The object's shading record in a dump of the saved project.
    std::string SavedShading() {
        // Object 1 is the box that Fixture adds, and the index is looked up in the same dump the
        // record is cut from, since the sheet may have given the box another shading.
        const std::string dump = DumpOfProject(m_saved);
        return ShadingRecord(dump, ObjectShading(dump, 1));
    }
    // Writes the steps and the answers into the test's own directory and runs the program on
    // object 1, with `more` added after the fixed arguments. Output and exit status come back to
    // the caller, which checks the status first because the saved file means little after a failed
    // run.
    ProcessRun Harness(const std::string& project, const std::vector<std::string>& script,
                       const std::vector<std::string>& answers = {},
                       const std::vector<std::string>& more = {}) {
        const std::string scriptPath = m_world->Path("steps.txt");
        const std::string answersPath = m_world->Path("answers.txt");
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the child process opens it.
        std::ofstream(scriptPath) << ScriptLines(script);
        std::ofstream(answersPath) << ScriptLines(answers);
        m_saved = m_world->Path("saved.qel");
        std::vector<std::string> arguments{
            QEL_LEGACY_PATH, "shading",   project,     "--object", "1",    "--script",
            scriptPath,      "--answers", answersPath, "--save",   m_saved};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunProcess(arguments);
    }
    // The dump's record of shading `index` (the shadings list's entries in order).
    static std::string ShadingRecord(const std::string& dump, int index) {
        // The search is held between the two list headings. Records are taken as flat, each ending
        // at its first closing brace; a nested object in a record would put the count off.
        const size_t list = dump.find("\"shadings\":[");
        const size_t end = dump.find("\"behaviours\":[", list);
        size_t at = dump.find('{', list);
        // Every round jumps from one record's closing brace to the next opening one, so index 2
        // takes two jumps from the first record.
        for (int i = 0; i < index && at < end; ++i)
            at = dump.find('{', dump.find('}', at));
        // An index past the last shading lands behind the list's end, or on npos, and gives an
        // empty string. The Create case relies on that to show that a shading is new.
        return at >= end ? "" : dump.substr(at, dump.find('}', at) - at + 1);
    }
    // ASSERT_TRUE returns from this helper and not from the calling test, so a caller goes on
    // after a picture that can't be loaded. Loading needs wxImage's PNG handler to be registered
    // beforehand.
    static void ExpectShot(const std::string& shot, const char* golden) {
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << shot;
        EXPECT_TRUE(MatchesScreenshot(picture, golden));
    }
    static int ObjectShading(const std::string& dump, int object) {
        const size_t list = dump.find("\"objects\":[");
        // Objects count from 0, so object 1 takes two hops over `"shading"` keys, one key to an
        // object. The closing quote in the pattern keeps the `"shadings"` heading from matching.
        // If the list or the object is missing, the position ends as npos and the result is -2.
        size_t at = list;
        for (int i = 0; i <= object && at != std::string::npos; ++i)
            at = dump.find("\"shading\"", at + 1);
        if (at == std::string::npos)
            return -2;
        return std::atoi(dump.c_str() + dump.find(':', at) + 1);
    }

    // Where two dumps part, with some text of each around it.
    static std::string Difference(const std::string& a, const std::string& b) {
        // Stops at the first differing character or at the end of the shorter text, so `from`
        // can't lie beyond either string and substr won't throw. With a difference at 100, both
        // excerpts run from 40 to 199.
        size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at])
            ++at;
        const size_t from = at > 60 ? at - 60 : 0;
        return "saved: ..." + a.substr(from, 160) + "\nfixture: ..." + b.substr(from, 160);
    }

    // Path of the project the last Harness run was told to save; empty until then.
    std::string m_saved;
};

TEST_F(LegacyShadingJourneyTest, AnObjectWithoutShadingOpensOnFillSettingsAndCancelChangesNothing) {
    const std::string project = Fixture(false);
    // The script names no page, so the `page: 1` checked below is the one the sheet chose by
    // itself.
    const ProcessRun run = Harness(project, {"wait 200", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("page: 1"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("result: cancel"), std::string::npos) << run.output;
    // The project is saved after Cancel too, so the whole dump can be held against the fixture's.
    const std::string saved = DumpOfProject(m_saved), fixture = DumpOfProject(project);
    // EXPECT_TRUE on the comparison keeps two complete dumps out of the failure message;
    // Difference shows just the place where they part.
    EXPECT_TRUE(saved == fixture) << "the created shading went again\n"
                                  << Difference(saved, fixture);
}

TEST_F(LegacyShadingJourneyTest, ATypedNameAndWindingAreAllThatOkChanges) {
    const std::string project = Fixture(true);
    // Taken from the untouched fixture, so that the expected record can be made from it by two
    // replacements.
    const std::string before = DumpOfProject(project);
    const ProcessRun run =
        Harness(project, {"page 0", "type 1447 renamed", "click 2376", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string after = DumpOfProject(m_saved);
    const int index = ObjectShading(before, 1);
    // ShadingRecord takes no step for a negative index and would return the first record, so the
    // case stops here unless the box refers to a real entry.
    ASSERT_GT(index, 0);
    std::string expected = ShadingRecord(before, index);
    expected = std::regex_replace(expected, std::regex("\"boxfill\""), "\"renamed\"");
    // The click on 2376 is expected to turn flags 0 into 8. Should the fixture start with other
    // flags, nothing is replaced and the comparison fails.
    expected = std::regex_replace(expected, std::regex("\"flags\":0"), "\"flags\":8");
    EXPECT_EQ(ShadingRecord(after, index), expected);
    // Everything else as it was.
    std::string rest = after;
    // Puts the old record back in place of the changed one. What is left must equal the old dump,
    // which catches a change to another shading, an object or the page.
    rest.replace(after.find(ShadingRecord(after, index)), ShadingRecord(after, index).size(),
                 ShadingRecord(before, index));
    EXPECT_TRUE(rest == before) << Difference(rest, before);
}

TEST_F(LegacyShadingJourneyTest, CreateAndOkGiveTheObjectTheNewShading) {
    const std::string project = Fixture(true);
    const std::string before = DumpOfProject(project);
    const ProcessRun run = Harness(project, {"page 0", "click 1456", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string after = DumpOfProject(m_saved);
    // The index is read from the new dump, as the box should now refer to another entry than
    // before.
    const int created = ObjectShading(after, 1);
    EXPECT_NE(created, ObjectShading(before, 1));
    // The leading quote ties the match to the start of a value, here a generated name beginning
    // with "shd".
    EXPECT_NE(ShadingRecord(after, created).find("\"shd"), std::string::npos)
        << ShadingRecord(after, created);
    // Looks up the new index in the old dump: it has to lie past the end of the old list, so that
    // the box didn't just move to "spare".
    EXPECT_EQ(ShadingRecord(before, created), "") << "a shading the fixture did not have";
}

TEST_F(LegacyShadingJourneyTest, TheSelectionPageAndItsOpenListLookAsTheyShould) {
    const std::string project = Fixture(true);
    const std::string page = m_world->Path("selection.png");
    const std::string list = m_world->Path("list.png");
    // Both pictures come from one run. The list is shot while it is open and closed again before
    // Cancel ends the sheet.
    const ProcessRun run = Harness(project, {"page 0", "wait 300", "shot " + page, "open 1447",
                                             "wait 300", "shot " + list, "close 1447", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The first entry spells out std::pair to give the list its element type, to which the bare
    // braces of the second convert.
    for (const auto& [shot, golden] :
         {std::pair{page, "legacy-shading-selection.png"}, {list, "legacy-shading-list.png"}}) {
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << shot;
        EXPECT_TRUE(MatchesScreenshot(picture, golden));
    }
}

// The Fill Settings page: the preview is 100 x 100 pixels, so a handle
// dragged by 25 pixels stores 25 fiftieths. A new shading's end handle
// stands 45 to the right of the centre.
TEST_F(LegacyShadingJourneyTest, LinearWithADraggedEndHandleAndATypedRedIsSaved) {
    const std::string project = Fixture(true);
    const ProcessRun run =
        Harness(project, {"page 1", "wait 200", "click 2092", "drag 2089 -20 -10 45 0",
                          "type 1429 200", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string record = SavedShading();
    EXPECT_EQ(Field(record, "kind"), 10) << record;
    const std::vector<long> colours = Numbers(record, "colors");
    ASSERT_GE(colours.size(), 2u) << record;
    // A colour has red in its lowest byte, so the mask leaves the typed 200.
    EXPECT_EQ(colours[1] & 0xFF, 200) << "colour 2's red: Linear edits colour 2";
    // The mask drops the top byte, which holds the transparency, and compares red, green and blue
    // alone.
    EXPECT_EQ(colours[0] & 0xFFFFFF, RGB(40, 120, 200)) << "colour 1 untouched";
    const std::vector<long> points = Numbers(record, "points");
    ASSERT_GE(points.size(), 4u) << record;
    // The points are flattened x, y pairs, so 2 and 3 are the second point, the end handle.
    EXPECT_EQ(points[2], 25) << record;
    EXPECT_EQ(points[3], -10) << record;
}

// The screen's own pixels: a red window is shown, the pick's pointer
// moves over it and the button comes up there.
TEST_F(LegacyShadingJourneyTest, AScreenPickOverARedWindowMakesTheSlotRedKeepingItsTransparency) {
    // Blue with 0x40 in the top byte is 0x40FF0000. The pick has to turn it into 0x400000FF: the
    // colour bytes change and the top byte stays.
    const std::string project = Fixture(
        true, [](CQELAttribute& shading) { shading.SetColor(0, 0x40000000u | RGB(0, 0, 255)); });
    const ProcessRun run = Harness(
        project, {"page 1", "redbox 1000 800 200 150", "wait 300", "press 2096", "moveto 1050 850",
                  "wait 300", "moveto 1100 870", "wait 400", "release", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<long> colours = Numbers(SavedShading(), "colors");
    ASSERT_GE(colours.size(), 1u);
    // The cast compares the 32 bits, whether the dump wrote the colour as a signed or an unsigned
    // number.
    EXPECT_EQ(uint32_t(colours[0]), 0x40000000u | RGB(255, 0, 0)) << std::hex << colours[0];
}

TEST_F(LegacyShadingJourneyTest, EscapeDuringAPickRestoresTheColourAndTheSheetStays) {
    const std::string project = Fixture(
        true, [](CQELAttribute& shading) { shading.SetColor(0, 0x40000000u | RGB(0, 0, 255)); });
    const ProcessRun run =
        Harness(project, {"page 1", "redbox 1000 800 200 150", "wait 300", "press 2096",
                          "moveto 1050 850", "wait 300", "moveto 1100 870", "wait 400", "escape",
                          "wait 200", "release", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << "Esc did not close it\n"
                                                                << run.output;
    const std::vector<long> colours = Numbers(SavedShading(), "colors");
    ASSERT_GE(colours.size(), 1u);
    EXPECT_EQ(uint32_t(colours[0]), 0x40000000u | RGB(0, 0, 255)) << std::hex << colours[0] << "\n"
                                                                  << run.output;
}

TEST_F(LegacyShadingJourneyTest, AValueThatIsNoNumberKeepsTheFillSettingsPage) {
    const std::string project = Fixture(true);
    const ProcessRun run =
        Harness(project, {"page 1", "wait 200", "type 1430 abc", "page 0", "wait 300", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("asked: Please enter an integer."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("page: 1"), std::string::npos) << run.output;
}

TEST_F(LegacyShadingJourneyTest, TheFillSettingsPageLooksAsItShould) {
    struct Case {
        const char* what;
        // Runs on the box's shading before the project is saved, so the page opens on that state;
        // `steps` in contrast act on the open page.
        std::function<void(CQELAttribute&)> prepare;
        std::vector<std::string> steps;
        const char* golden;
    } cases[] = {
        {"RGB", nullptr, {}, "legacy-fill-rgb.png"},
        {"HSV", nullptr, {"click 2098"}, "legacy-fill-hsv.png"},
        {"lock mode",
         [](CQELAttribute& shading) {
             // The kind has to be in the project before the sheet opens. Both slots get the same
             // middle grey, 127 in red, green and blue.
             shading.SetKind(CQELAttribute::kFillTransparency);
             shading.SetColor(0, 0x7F7F7F);
             shading.SetColor(1, 0x7F7F7F);
         },
         {},
         "legacy-fill-lock.png"},
        {"a gradient with its handles",
         nullptr,
         {"click 2093", "drag 2089 -15 20 45 0"},
         "legacy-fill-gradient.png"},
    };
    for (const Case& c : cases) {
        const std::string project = Fixture(true, c.prepare);
        const std::string shot = m_world->Path("fill.png");
        // The page is opened first, the case's own steps follow, and the shot waits for them to be
        // drawn.
        std::vector<std::string> script{"page 1", "wait 200"};
        script.insert(script.end(), c.steps.begin(), c.steps.end());
        script.insert(script.end(), {"wait 300", "shot " + shot, "cancel"});
        const ProcessRun run = Harness(project, script);
        ASSERT_EQ(run.status, 0) << c.what << "\n" << run.output;
        // A missing picture ends just the helper, so the remaining cases still run.
        ExpectShot(shot, c.golden);
        // The next case's project starts from an empty model.
        TearDown();
        // Ending on SetUp leaves a live fixture for the next round and, after the last one, for
        // the TearDown that googletest calls itself.
        SetUp();
    }
}

} // namespace
} // namespace gui
