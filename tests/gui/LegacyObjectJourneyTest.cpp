// The object editor reached as its user reaches it: no command of the
// program opens it, so `qel-legacy object` starts the program's core on a
// project built here, opens the sheet over object N and clicks and types
// what each case's script says; the saved project is read back through
// `qeltool dump`. Also the Options page against its golden picture.
#include "gui/GuiAppTest.h"
#include "model/core/QELMain.h"
#include "model/geometry/group/Group.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ProcessRun.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace gui {
namespace {

// Runs the object editor in a separate process and judges it by its exit status, the lines it
// prints, the project it saves and, in places, a picture. Fixture writes the starting project;
// Harness puts a case's steps and answers into files, runs the program on them and leaves the
// result's path in m_saved; the static helpers read values out of a dump's text or build the dump
// expected. The starting project and the saved one are different files, so the first can still be
// dumped as the "before" after a run. Each run saves to the same path, so m_saved has to be dumped
// before the next Harness call.
class LegacyObjectJourneyTest : public GuiAppTest {
protected:
    // Object 1 a box "single" turned by half a radian; objects 2 and 3
    // boxes in the group of
    // object 4, "owner".
    // `linkType` above 0 gives "single" a link of that type.
    std::string Fixture(int linkType = 0) {
        // Each project from an empty model, not added to the last one.
        CQELMain::ResetModelForTests();
        return SaveOnePageProject("objects.qel", RECT{0, 0, 400, 300}, [linkType](CQELScene* page) {
            // The order in which the objects are added gives the indices the cases pass to
            // Harness: "single" is 1, "first" 2, "second" 3 and "owner" 4. An object added in
            // between would make those numbers name other objects.
            CQELObject* single = AddBoxObject(page, RECT{20, 20, 80, 60}, RGB(40, 120, 200));
            single->SetName("single");
            // Half a radian is about 28.65 degrees, so it has no whole-degree form; an editor that
            // wrote back the rounded angle it shows would change the saved project.
            single->SetRotation(0.5);
            if (linkType > 0) {
                single->SetLinkKind(linkType);
                // Type 1 takes a page as its target, here the fixture's only page; the other types
                // get a text target.
                if (linkType == 1)
                    single->SetLinkPage(page);
                else
                    single->SetLink("host.example/path");
                single->SetLinkFlags(CQELObject::kLinkOn);
            }
            CQELObject* first = AddBoxObject(page, RECT{150, 100, 200, 140}, RGB(200, 40, 40));
            CQELObject* second = AddBoxObject(page, RECT{220, 100, 270, 140}, RGB(40, 200, 40));
            first->SetName("first");
            second->SetName("second");
            auto* group = new CQELGroup();
            auto* owner = new CQELObject();
            owner->SetGeometry(group);
            owner->SetName("owner");
            page->AddObject(owner);
            // The members join after "owner" has its group and is on the page, and the bounds are
            // computed only once both are in, so that they cover both boxes.
            group->AddMember(first, true);
            group->AddMember(second, true);
            group->RecalcBounds();
            owner->RecenterLayoutGeometry();
        });
    }
    // `answers`: the message boxes' answers, in turn; `extra`: more words
    // for the harness.
    ProcessRun Harness(const std::string& project, int object,
                       const std::vector<std::string>& script,
                       const std::vector<std::string>& answers = {},
                       const std::vector<std::string>& extra = {}) {
        // Both files have fixed names and are written anew by each call, so a second run in the
        // same test does not see the first one's steps or answers.
        const std::string scriptPath = m_world->Path("steps.txt");
        std::ofstream steps(scriptPath);
        for (const std::string& line : script)
            steps << line << "\n";
        // Closed before the program starts, so that the buffered lines are in the file when the
        // other process reads it. The same holds for the answers.
        steps.close();
        const std::string answersPath = m_world->Path("answers.txt");
        std::ofstream answerFile(answersPath);
        for (const std::string& line : answers)
            answerFile << line << "\n";
        answerFile.close();
        m_saved = m_world->Path("saved.qel");
        // The answers file is passed even when there are no answers; it is then empty. The extra
        // words go after all of these.
        std::vector<std::string> words{
            QEL_LEGACY_PATH, "object",   project,     "--object",  std::to_string(object),
            "--script",      scriptPath, "--answers", answersPath, "--save",
            m_saved};
        words.insert(words.end(), extra.begin(), extra.end());
        return RunProcess(words);
    }
    // A text of the named object's entry.
    static std::string Text(const std::string& dump, const std::string& object,
                            const std::string& field) {
        // The name has to be the first key of the entry, and [^{}] keeps the match from running
        // past a brace into a nested block or the next object. A field that is null or missing
        // gives "(none)", since the pattern needs a quoted value. The object and field names go
        // into the pattern as they are, so they must hold no regex characters.
        const std::regex entry("\\{\"name\":\"" + object + "\",[^{}]*?\"" + field +
                               "\":\"([^\"]*)\"");
        std::smatch match;
        return std::regex_search(dump, match, entry) ? std::string(match[1]) : "(none)";
    }
    // The named object's entry up to its first nested block.
    static std::string Entry(const std::string& dump, const std::string& object) {
        // Stops before the first brace after the name, be it a nested block's or the entry's own
        // end, so comparing two entries covers just the fields ahead of it.
        const std::regex entry("\\{\"name\":\"" + object + "\",[^{}]*");
        std::smatch match;
        return std::regex_search(dump, match, entry) ? std::string(match[0]) : "(none)";
    }
    static std::string Dump(const std::string& project) {
        const ProcessRun run = RunProcess({QELTOOL_PATH, "dump", project});
        EXPECT_EQ(run.status, 0) << project;
        return run.output;
    }
    // A number of the named object's entry; -1 without it.
    static long Field(const std::string& dump, const std::string& object,
                      const std::string& field) {
        // Takes the digits of a whole number only: a value of 0.5 would come back as 0. Cases that
        // need a fraction use a pattern of their own. The quotes around the field name keep "x"
        // from matching inside "scaleX".
        const std::regex entry("\\{\"name\":\"" + object + "\",[^{}]*?\"" + field +
                               "\":(-?[0-9]+)");
        std::smatch match;
        return std::regex_search(dump, match, entry) ? std::stol(match[1]) : -1;
    }
    // The dump with the named object's fields given other values, as the
    // edits should have made them.
    static std::string WithFields(std::string dump, const std::string& object,
                                  const std::vector<std::pair<std::string, long>>& fields) {
        for (const auto& [field, value] : fields) {
            const std::regex entry("(\\{\"name\":\"" + object + "\",[^{}]*?\"" + field +
                                   "\":)-?[0-9]+");
            // The group is written as $01 with two digits because the new value follows at once:
            // "$1" and 5 would read as group 15, while "$015" is group 1 and then a 5. Only the
            // first match is replaced, and a field that is not found leaves the dump as it was.
            dump = std::regex_replace(dump, entry, "$01" + std::to_string(value),
                                      std::regex_constants::format_first_only);
        }
        return dump;
    }

    std::string m_saved;
};

// Clicks three boxes and types one value, then builds the whole expected dump from the fixture's.
// Comparing the full texts is what shows that no other field, and no other object, was touched.
TEST_F(LegacyObjectJourneyTest, OptionsEditsAreSavedWithOkAndNothingElseChanges) {
    const std::string project = Fixture();
    const std::string fixture = Dump(project);
    // Read before the run because the click toggles a bit: the expected value is whatever the
    // fixture had with 0x40 flipped, not a fixed number.
    const long behaviour = Field(fixture, "single", "behaviourFlags");
    const ProcessRun run = Harness(project, 1,
                                   {"page 3", "wait 300", "click 1977", "click 1488", "click 2292",
                                    "type 1572 5", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string saved = Dump(m_saved);
    // 0xB0 is the three bits 0x80, 0x20 and 0x10, and all three have to be set.
    EXPECT_EQ(Field(saved, "single", "outputFlags") & 0xB0, 0xB0);
    EXPECT_EQ(Field(saved, "single", "initialValue"), 5);
    const std::string expected =
        WithFields(fixture, "single",
                   {{"behaviourFlags", behaviour ^ 0x40},
                    {"outputFlags", Field(fixture, "single", "outputFlags") | 0xB0},
                    {"antiAliasing", Field(fixture, "single", "antiAliasing") ? 0 : 1},
                    {"initialValue", 5}});
    EXPECT_TRUE(saved == expected) << saved << "\n" << expected;
}

// The same click is closed both ways, each time on a fresh project. Object 4 is the group's owner,
// and the click is made on it alone, so the bit 0x2 on "first" and "second" can only have come
// through the group.
TEST_F(LegacyObjectJourneyTest, AGroupsExclusionReachesItsMembersWithOkAndNoneWithCancel) {
    for (const char* closing : {"cancel", "ok"}) {
        SCOPED_TRACE(closing);
        const std::string project = Fixture();
        const ProcessRun run =
            Harness(project, 4, {"page 3", "wait 300", "click 1974", "wait 200", closing});
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string saved = Dump(m_saved);
        if (std::string(closing) == "cancel") {
            EXPECT_TRUE(saved == Dump(project)) << saved;
            continue;
        }
        for (const char* name : {"owner", "first", "second"})
            EXPECT_EQ(Field(saved, name, "outputFlags") & 0x2, 0x2) << name;
        // "single" is not in the group, so the bit must stay clear there.
        EXPECT_EQ(Field(saved, "single", "outputFlags") & 0x2, 0);
    }
}

TEST_F(LegacyObjectJourneyTest, EveryPageShownThenOkLeavesTheProjectAsItWas) {
    const std::string project = Fixture();
    // Each page shown, nothing edited: a half-radian turn is shown as 29
    // degrees and stays half a radian.
    const ProcessRun run = Harness(project, 1,
                                   {"page 0", "wait 300", "page 1", "wait 300", "page 2",
                                    "wait 300", "page 3", "wait 300", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    // Whole dumps are compared, so a rotation written back from the shown 29 degrees would be
    // caught: it would be saved as about 0.506 instead of 0.5.
    EXPECT_TRUE(Dump(m_saved) == Dump(project)) << Dump(m_saved);
}

TEST_F(LegacyObjectJourneyTest, ATypedPositionAndTheMirrorAreSavedWithOk) {
    const std::string project = Fixture();
    const ProcessRun run = Harness(
        project, 1, {"page 1", "wait 300", "type 2257 150", "click 2262", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string saved = Dump(m_saved);
    EXPECT_EQ(Field(saved, "single", "x"), 150) << saved;
    // Field would drop the decimals, so the scale and the rotation are read with patterns that
    // accept a point. The mirror shows as a horizontal scale of -1.
    const std::regex scale("\\{\"name\":\"single\",[^{}]*?\"scaleX\":(-?[0-9.]+)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(saved, match, scale)) << saved;
    EXPECT_EQ(std::stod(match[1]), -1.0);
    // The rest of the object's transform is as it was.
    const std::regex rotation("\\{\"name\":\"single\",[^{}]*?\"rotation\":(-?[0-9.]+)");
    ASSERT_TRUE(std::regex_search(saved, match, rotation)) << saved;
    EXPECT_DOUBLE_EQ(std::stod(match[1]), 0.5);
}

TEST_F(LegacyObjectJourneyTest, OnAZoomedPageAnUntouchedObjectStaysAndATypedPlaceIsKept) {
    struct Case {
        const char* name;
        std::vector<std::string> edits;
        long x; // -1: as the fixture has it
    };
    // One case edits nothing and must give back the same dump; the other types 150 and must find
    // 150 in the project, not a value scaled by the view's zoom.
    const Case cases[] = {
        {"untouched", {}, -1},
        {"typed", {"type 2257 150", "wait 200"}, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string project = Fixture();
        std::vector<std::string> script{"page 1", "wait 300"};
        script.insert(script.end(), c.edits.begin(), c.edits.end());
        script.emplace_back("ok");
        const ProcessRun run = Harness(project, 1, script, {}, {"--view", "zoomed"});
        ASSERT_EQ(run.status, 0) << run.output;
        // The program itself reports that the view was zoomed; without this check the case could
        // pass on an unzoomed page and prove nothing.
        EXPECT_NE(run.output.find("view zoomed: yes"), std::string::npos) << run.output;
        const std::string fixture = Dump(project);
        const std::string saved = Dump(m_saved);
        if (c.x < 0) {
            EXPECT_TRUE(saved == fixture) << saved;
            continue;
        }
        EXPECT_EQ(Field(saved, "single", "x"), c.x) << saved;
        // Only x was typed, so y must still be the fixture's.
        EXPECT_EQ(Field(saved, "single", "y"), Field(fixture, "single", "y"));
    }
}

TEST_F(LegacyObjectJourneyTest, TestOpensTheTypedAddressAndFindFileMakesAFileLink) {
    const std::string project = Fixture();
    // The log is emptied first, so that the address found later can only come from this run's
    // click.
    ClearOpenerLog();
    ProcessRun run =
        Harness(project, 1,
                {"page 2", "wait 300", "choose 2162 2", "wait 200", "type 1942 example.org",
                 "wait 200", "click 2409", "wait 400", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(OpenerLog().find("http://example.org"), std::string::npos) << OpenerLog();
    EXPECT_TRUE(Dump(m_saved) == Dump(project)) << "Cancel keeps what was typed out";

    const std::string file = m_world->Path("site/page.htm");
    // The second run starts from the same project, which the first did not write to. The path
    // reaches the file chooser through the answers file as a "file" line, not through a step.
    run = Harness(project, 1, {"page 2", "wait 300", "click 2574", "wait 400", "ok"},
                  {"file " + file});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string saved = Dump(m_saved);
    EXPECT_EQ(Text(saved, "single", "link"), file) << saved;
    EXPECT_EQ(Field(saved, "single", "linkKind"), 6);
    EXPECT_EQ(Field(saved, "single", "linkFlags") & 0x4, 0x4);
}

// The click opens a second editor over the sheet, and the steps after it go to that editor until
// the first "ok" closes it. The last "ok" closes the sheet, which is what saves the change.
TEST_F(LegacyObjectJourneyTest, TheShadingEditorOpensOverTheCopyAndItsOkIsSaved) {
    const std::string project = Fixture();
    const std::string fixture = Dump(project);
    const ProcessRun run =
        Harness(project, 1,
                {"page 0", "wait 300", "click 1654", "wait 500", "page 0", "wait 200",
                 "type 1447 renamed", "wait 200", "ok", "wait 400", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string saved = Dump(m_saved);
    // The object's own shading took the name; the object still has it.
    const long shading = Field(fixture, "single", "shading");
    EXPECT_EQ(Field(saved, "single", "shading"), shading);
    const std::regex names("\\{\"name\":\"([^\"]*)\",\"kind\"");
    std::vector<std::string> before, after;
    // Cuts the dump down to the text between the shadings and the behaviours, so that named
    // entries of other lists are not collected as shadings.
    const auto shadingList = [](const std::string& dump) {
        const size_t start = dump.find("\"shadings\":[");
        return dump.substr(start, dump.find("\"behaviours\":[") - start);
    };
    // Kept in named strings because the regex iterators below point into them; a temporary would
    // be gone while they still read it.
    const std::string shadings[2] = {shadingList(fixture), shadingList(saved)};
    for (int i = 0; i < 2; ++i)
        for (auto it = std::sregex_iterator(shadings[i].begin(), shadings[i].end(), names);
             it != std::sregex_iterator(); ++it)
            (i == 0 ? before : after).push_back((*it)[1]);
    // The object's shading number is used as an index into the list. If the field were missing,
    // Field's -1 would turn into a huge size_t and the test would stop here instead of writing
    // outside the vector.
    ASSERT_GT(before.size(), size_t(shading));
    before[size_t(shading)] = "renamed";
    // Equal lists mean the one shading was renamed in place: no copy was added, none was lost and
    // the order held.
    EXPECT_EQ(after, before) << saved;
}

TEST_F(LegacyObjectJourneyTest, ThePagesLookAsTheyShould) {
    const std::string project = Fixture();
    const std::string components = m_world->Path("components.png");
    const std::string transforms = m_world->Path("transforms.png");
    const std::string link = m_world->Path("link.png");
    const std::string shot = m_world->Path("options.png");
    // One run takes all four pictures, each after its page was shown and given time to draw.
    const ProcessRun run = Harness(
        project, 1,
        {"page 0", "wait 300", "shot " + components, "page 1", "wait 300", "shot " + transforms,
         "page 2", "wait 300", "shot " + link, "page 3", "wait 300", "shot " + shot, "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The first pair spells out its type; the braced ones after it take theirs from it.
    for (const auto& [file, golden] : {std::pair{components, "legacy-object-components.png"},
                                       {transforms, "legacy-object-transformations.png"},
                                       {link, "legacy-object-link-page.png"},
                                       {shot, "legacy-object-options.png"}}) {
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(file, wxBITMAP_TYPE_PNG)) << file;
        EXPECT_TRUE(MatchesScreenshot(picture, golden));
    }
}

TEST_F(LegacyObjectJourneyTest, ComponentsEditsAreSavedWithOkAndNothingElseChanges) {
    const std::string project = Fixture();
    const std::string fixture = Dump(project);
    // A new name, the page-copy option Include, unique images per page
    // off (its tip answered with OK first), the geometry of "first".
    const ProcessRun run =
        Harness(project, 1,
                {"page 0", "wait 300", "type 1374 renamed", "wait 200", "choose 2162 2",
                 "click 1975", "wait 400", "ok", "wait 300", "choose 1446 2", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string saved = Dump(m_saved);
    const long naming = Field(fixture, "single", "imageNamingFlags");
    const long firstGeometry = Field(fixture, "first", "geometry");
    // If both objects shared a geometry from the start, choosing that of "first" would change
    // nothing and the check would be empty.
    ASSERT_NE(firstGeometry, Field(fixture, "single", "geometry"));
    // The low byte is replaced by 2, the bit 0x100 is set and the higher bits are kept: 0x1 would
    // become 0x102.
    std::string expected = WithFields(
        fixture, "single",
        {{"imageNamingFlags", (naming & ~0xFFL) | 0x100 | 2}, {"geometry", firstGeometry}});
    // The rename comes last because WithFields finds the entry by its old name. From here on the
    // saved object has to be looked up as "renamed".
    expected = std::regex_replace(expected, std::regex("\\{\"name\":\"single\","),
                                  "{\"name\":\"renamed\",");
    EXPECT_EQ(Field(saved, "renamed", "imageNamingFlags"), (naming & ~0xFFL) | 0x100 | 2) << saved;
    EXPECT_TRUE(saved == expected) << saved << "\n" << expected;
}

TEST_F(LegacyObjectJourneyTest, LinkPageEditsAreSavedWithOk) {
    const std::string project = Fixture();
    const std::string fixture = Dump(project);
    const ProcessRun run =
        Harness(project, 1,
                {"page 2", "wait 300", "choose 2162 2", "wait 200", "type 1942 example.org",
                 "wait 200", "type 1943 Example", "type 1945 e", "click 1959", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string saved = Dump(m_saved);
    EXPECT_EQ(Text(saved, "single", "link"), "example.org") << saved;
    EXPECT_EQ(Text(saved, "single", "linkTitle"), "Example");
    EXPECT_EQ(Text(saved, "single", "accessKey"), "e");
    EXPECT_EQ(Field(saved, "single", "linkKind"), 2);
    // The three bits are added to whatever flags the fixture had, together 0x64.
    EXPECT_EQ(Field(saved, "single", "linkFlags"),
              Field(fixture, "single", "linkFlags") | 0x4 | 0x20 | 0x40);
    // Nothing else of any object changed.
    for (const char* name : {"first", "second", "owner"})
        EXPECT_EQ(Entry(saved, name), Entry(fixture, name)) << name;
}

TEST_F(LegacyObjectJourneyTest, ASwitchWithAPendingLinkEditAsksAndCancelDropsIt) {
    // The program prints a line break inside a question as a backslash and an n, so that is what
    // is searched for.
    const std::string question = "asked: Press OK to confirm changes to the current Object.\\n";
    struct Case {
        const char* name;
        std::vector<std::string> edits;
        bool asked;
    };
    // A title typed on the Link page, then another object chosen: asked
    // first; Cancel drops the title and the other object is edited. A
    // pick alone is no edit: nothing to ask.
    const Case cases[] = {
        {"pending title", {"page 2", "wait 300", "type 1943 pending", "wait 200"}, true},
        {"no edit", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string project = Fixture();
        std::vector<std::string> script = c.edits;
        // Choosing an entry in 1374 switches to another object, while typing into the same box
        // renames the current one, as the Components case does.
        for (const char* step : {"page 0", "wait 300", "choose 1374 2", "wait 300", "ok"})
            script.emplace_back(step);
        // The answer is supplied in both cases; where nothing is asked it simply goes unused.
        const ProcessRun run = Harness(project, 1, script, {"cancel"});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find(question) != std::string::npos, c.asked) << run.output;
        // Holds for both cases: the typed title is dropped, and the final "ok" closes the sheet
        // over an object that was not edited.
        EXPECT_TRUE(Dump(m_saved) == Dump(project)) << Dump(m_saved);
    }
}

// Goes through link types 1 to 6, each in a project of its own. Filling the page's controls and
// reading them back on OK must neither turn one type into another nor alter its target or flags.
TEST_F(LegacyObjectJourneyTest, ShowingTheLinkPageThenOkKeepsEveryLinkType) {
    for (int type = 1; type <= 6; ++type) {
        SCOPED_TRACE(type);
        const std::string project = Fixture(type);
        const ProcessRun run = Harness(project, 1, {"page 2", "wait 300", "ok"});
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string saved = Dump(m_saved);
        EXPECT_EQ(Field(saved, "single", "linkKind"), type) << saved;
        EXPECT_TRUE(saved == Dump(project)) << saved;
    }
}

// The sheet is closed with "ok" in both rounds, so the difference in the saved project comes from
// the answer to the question alone.
TEST_F(LegacyObjectJourneyTest, DeleteAsksThenTheObjectIsGoneFromTheSavedProject) {
    for (const char* answer : {"cancel", "ok"}) {
        SCOPED_TRACE(answer);
        const std::string project = Fixture();
        const ProcessRun run =
            Harness(project, 1, {"page 0", "wait 300", "click 1225", "wait 300", "ok"}, {answer});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("asked: Press OK to confirm deleting this Object.\\n"),
                  std::string::npos)
            << run.output;
        const std::string saved = Dump(m_saved);
        if (std::string(answer) == "cancel") {
            EXPECT_TRUE(saved == Dump(project)) << saved;
            continue;
        }
        // Searched for in the whole dump, not just among the objects.
        EXPECT_EQ(saved.find("\"name\":\"single\""), std::string::npos) << saved;
        // The remaining objects are found by name, so the check does not depend on the index they
        // have after the deletion.
        for (const char* name : {"first", "second", "owner"})
            EXPECT_EQ(Entry(saved, name), Entry(Dump(project), name)) << name;
    }
}

TEST_F(LegacyObjectJourneyTest, TheStatisticsShowTheObjectAndKeepNothingTyped) {
    const std::string project = Fixture();
    const std::string shot = m_world->Path("statistics.png");
    // The click opens the statistics over the sheet, so the picture, the typing and the first "ok"
    // belong to them; the second "ok" closes the sheet itself. What was typed must not reach the
    // project even though both were confirmed.
    const ProcessRun run = Harness(project, 1,
                                   {"page 0", "wait 300", "click 1986", "wait 400", "shot " + shot,
                                    "type 1985 typed", "wait 200", "ok", "wait 300", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    EXPECT_TRUE(Dump(m_saved) == Dump(project)) << Dump(m_saved);
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << shot;
    EXPECT_TRUE(MatchesScreenshot(picture, "legacy-object-statistics.png"));
}

TEST_F(LegacyObjectJourneyTest, TheGeometryEditorOpensOverTheCopyAndItsOkIsSaved) {
    const std::string project = Fixture();
    const ProcessRun run = Harness(project, 1,
                                   {"page 0", "wait 300", "click 1653", "wait 500", "click 2138",
                                    "type 2514 40", "wait 200", "ok", "wait 400", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string saved = Dump(m_saved);
    // The comma ends the number, so that 400 would not pass for 40.
    EXPECT_NE(saved.find("\"quality\":40,"), std::string::npos) << saved;
    // The object keeps its geometry number: the edit went into the geometry it had, not into
    // another one assigned to it.
    EXPECT_EQ(Field(saved, "single", "geometry"), Field(Dump(project), "single", "geometry"));
}

// Three runs in a fixed order, tied together by the page the program remembers from one process to
// the next. The later two start without a "page" step, unlike the other scripts here, so that the
// sheet opens where it was left.
TEST_F(LegacyObjectJourneyTest, TheCloseBoxKeepsTheProjectAndThePageToOpen) {
    const std::string project = Fixture();
    // Cancel on the Link page remembers it: the next sheet opens there.
    ProcessRun run = Harness(project, 1, {"page 2", "wait 300", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    run =
        Harness(project, 1, {"wait 300", "page 3", "wait 300", "type 1572 7", "wait 200", "close"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The close box is reported as a cancel, and the typed 7 must not be saved.
    EXPECT_NE(run.output.find("result: cancel"), std::string::npos) << run.output;
    EXPECT_TRUE(Dump(m_saved) == Dump(project)) << Dump(m_saved);
    // The close box wrote no page: the Link page is still the one to open.
    run = Harness(project, 1, {"wait 300", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("page: 2"), std::string::npos) << run.output;
}

} // namespace
} // namespace gui
