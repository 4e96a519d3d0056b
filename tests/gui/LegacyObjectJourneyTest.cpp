// The object editor reached as its user reaches it: no command of the
// program opens it, so `qel-legacy object` starts the program's core on a
// project built here, opens the sheet over object N and clicks and types
// what each case's script says; the saved project is read back through
// `qeltool dump`. Also the Options page against its golden picture.
#include "gui/GuiAppTest.h"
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

class LegacyObjectJourneyTest : public GuiAppTest {
protected:
    // Object 1 a box "single" turned by half a radian; objects 2 and 3
    // boxes in the group of
    // object 4, "owner".
    std::string Fixture() {
        return SaveOnePageProject("objects.qel", RECT{0, 0, 400, 300}, [](CQELScene* page) {
            CQELObject* single = AddBoxObject(page, RECT{20, 20, 80, 60}, RGB(40, 120, 200));
            single->SetName("single");
            single->SetRotation(0.5);
            CQELObject* first = AddBoxObject(page, RECT{150, 100, 200, 140}, RGB(200, 40, 40));
            CQELObject* second = AddBoxObject(page, RECT{220, 100, 270, 140}, RGB(40, 200, 40));
            first->SetName("first");
            second->SetName("second");
            auto* group = new CQELGroup();
            auto* owner = new CQELObject();
            owner->SetGeometry(group);
            owner->SetName("owner");
            page->AddObject(owner);
            group->AddMember(first, true);
            group->AddMember(second, true);
            group->RecalcBounds();
            owner->RecenterLayoutGeometry();
        });
    }
    ProcessRun Harness(const std::string& project, int object,
                       const std::vector<std::string>& script) {
        const std::string scriptPath = m_world->Path("steps.txt");
        std::ofstream steps(scriptPath);
        for (const std::string& line : script)
            steps << line << "\n";
        steps.close();
        m_saved = m_world->Path("saved.qel");
        return RunProcess({QEL_LEGACY_PATH, "object", project, "--object", std::to_string(object),
                           "--script", scriptPath, "--save", m_saved});
    }
    static std::string Dump(const std::string& project) {
        const ProcessRun run = RunProcess({QELTOOL_PATH, "dump", project});
        EXPECT_EQ(run.status, 0) << project;
        return run.output;
    }
    // A number of the named object's entry; -1 without it.
    static long Field(const std::string& dump, const std::string& object,
                      const std::string& field) {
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
            dump = std::regex_replace(dump, entry, "$01" + std::to_string(value),
                                      std::regex_constants::format_first_only);
        }
        return dump;
    }

    std::string m_saved;
};

TEST_F(LegacyObjectJourneyTest, OptionsEditsAreSavedWithOkAndNothingElseChanges) {
    const std::string project = Fixture();
    const std::string fixture = Dump(project);
    const long behaviour = Field(fixture, "single", "behaviourFlags");
    const ProcessRun run = Harness(project, 1,
                                   {"page 1", "wait 300", "click 1977", "click 1488", "click 2292",
                                    "type 1572 5", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string saved = Dump(m_saved);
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

TEST_F(LegacyObjectJourneyTest, AGroupsExclusionReachesItsMembersWithOkAndNoneWithCancel) {
    for (const char* closing : {"cancel", "ok"}) {
        SCOPED_TRACE(closing);
        const std::string project = Fixture();
        const ProcessRun run =
            Harness(project, 4, {"page 1", "wait 300", "click 1974", "wait 200", closing});
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string saved = Dump(m_saved);
        if (std::string(closing) == "cancel") {
            EXPECT_TRUE(saved == Dump(project)) << saved;
            continue;
        }
        for (const char* name : {"owner", "first", "second"})
            EXPECT_EQ(Field(saved, name, "outputFlags") & 0x2, 0x2) << name;
        EXPECT_EQ(Field(saved, "single", "outputFlags") & 0x2, 0);
    }
}

TEST_F(LegacyObjectJourneyTest, EveryPageShownThenOkLeavesTheProjectAsItWas) {
    const std::string project = Fixture();
    // Each page shown, nothing edited: a half-radian turn is shown as 29
    // degrees and stays half a radian.
    const ProcessRun run = Harness(project, 1, {"page 0", "wait 300", "page 1", "wait 300", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    EXPECT_TRUE(Dump(m_saved) == Dump(project)) << Dump(m_saved);
}

TEST_F(LegacyObjectJourneyTest, ATypedPositionAndTheMirrorAreSavedWithOk) {
    const std::string project = Fixture();
    const ProcessRun run = Harness(
        project, 1, {"page 0", "wait 300", "type 2257 150", "click 2262", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string saved = Dump(m_saved);
    EXPECT_EQ(Field(saved, "single", "x"), 150) << saved;
    const std::regex scale("\\{\"name\":\"single\",[^{}]*?\"scaleX\":(-?[0-9.]+)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(saved, match, scale)) << saved;
    EXPECT_EQ(std::stod(match[1]), -1.0);
    // The rest of the object's transform is as it was.
    const std::regex rotation("\\{\"name\":\"single\",[^{}]*?\"rotation\":(-?[0-9.]+)");
    ASSERT_TRUE(std::regex_search(saved, match, rotation)) << saved;
    EXPECT_DOUBLE_EQ(std::stod(match[1]), 0.5);
}

TEST_F(LegacyObjectJourneyTest, ThePagesLookAsTheyShould) {
    const std::string project = Fixture();
    const std::string shot = m_world->Path("options.png");
    const std::string transforms = m_world->Path("transforms.png");
    const ProcessRun run = Harness(project, 1,
                                   {"page 0", "wait 300", "shot " + transforms, "page 1",
                                    "wait 300", "shot " + shot, "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    for (const auto& [file, golden] : {std::pair{shot, "legacy-object-options.png"},
                                       {transforms, "legacy-object-transformations.png"}}) {
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(file, wxBITMAP_TYPE_PNG)) << file;
        EXPECT_TRUE(MatchesScreenshot(picture, golden));
    }
}

} // namespace
} // namespace gui
