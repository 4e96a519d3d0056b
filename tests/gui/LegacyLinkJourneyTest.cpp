// The object link dialog reached as its user reaches it: no command of the
// program opens it, so `qel-legacy link` starts the program's core on a
// project built here with the box selected, and types into the dialog what
// each case's script says; the saved project is read back through
// `qeltool dump`. Also the dialog against its golden picture.
#include "gui/GuiAppTest.h"
#include "gui/LegacyJourneySupport.h"
#include "model/geometry/QELGeometry.h"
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

struct DumpedLink {
    std::string link;
    std::string title;
    int kind = -1;
    long flags = -1;
};

// The link of the object named "linked".
DumpedLink LinkOf(const std::string& dump) {
    static const std::regex object(
        "\\{\"name\":\"linked\",[^{}]*?\"link\":\"([^\"]*)\",\"linkTitle\":(?:\"([^\"]*)\"|null),"
        "\"linkKind\":(-?\\d+),\"linkFlags\":(\\d+)");
    std::smatch match;
    DumpedLink found;
    if (std::regex_search(dump, match, object)) {
        found.link = match[1];
        found.title = match[2];
        found.kind = std::stoi(match[3]);
        found.flags = std::stol(match[4]);
    }
    return found;
}

class LegacyLinkJourneyTest : public GuiAppTest {
protected:
    // A page with one box (object 1) without a link.
    std::string Fixture() {
        return SaveOnePageProject("link.qel", RECT{0, 0, 400, 300}, [](CQELScene* page) {
            CQELObject* box = AddBoxObject(page, RECT{100, 80, 220, 160}, RGB(40, 120, 200));
            box->SetName("linked");
        });
    }
    ProcessRun Harness(const std::string& project, const std::vector<std::string>& script) {
        const std::string scriptPath = m_world->Path("steps.txt");
        std::ofstream steps(scriptPath);
        for (const std::string& line : script)
            steps << line << "\n";
        steps.close();
        m_saved = m_world->Path("saved.qel");
        return RunProcess({QEL_LEGACY_PATH, "link", project, "--select", "1", "--script",
                           scriptPath, "--save", m_saved});
    }

    std::string m_saved;
};

TEST_F(LegacyLinkJourneyTest, ATypedURLAndTitleAreSavedWithOkAsAnOnURLLinkWithItsTitle) {
    const std::string project = Fixture();
    const ProcessRun run = Harness(project, {"wait 200", "type 1629 http://typed.example",
                                             "type 1194 Typed", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const DumpedLink link = LinkOf(DumpOfProject(m_saved));
    EXPECT_EQ(link.link, "http://typed.example");
    EXPECT_EQ(link.title, "Typed");
    EXPECT_EQ(link.kind, 2);
    EXPECT_EQ(link.flags & (CQELObject::kLinkOn | CQELObject::kLinkWriteTitle),
              long(CQELObject::kLinkOn | CQELObject::kLinkWriteTitle))
        << link.flags;
}

TEST_F(LegacyLinkJourneyTest, TheSameTypingThenCancelLeavesTheProjectAsItWas) {
    const std::string project = Fixture();
    const ProcessRun run = Harness(project, {"wait 200", "type 1629 http://typed.example",
                                             "type 1194 Typed", "wait 200", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: cancel"), std::string::npos) << run.output;
    EXPECT_TRUE(DumpOfProject(m_saved) == DumpOfProject(project));
}

TEST_F(LegacyLinkJourneyTest, TheDialogLooksAsItShould) {
    const std::string project = Fixture();
    const std::string shot = m_world->Path("link.png");
    const ProcessRun run =
        Harness(project, {"wait 200", "type 1629 http://typed.example", "shot " + shot, "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << shot;
    EXPECT_TRUE(MatchesScreenshot(picture, "legacy-object-link.png"));
}

} // namespace
} // namespace gui
