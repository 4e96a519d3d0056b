// The quick layout page reached as its user reaches it: no command of the
// program shows it, so `qel-legacy` starts the program's core on a project
// with a group of two boxes and shows the page on a stand-in of the
// quick-edit window over the group, then clicks its boxes. The saved
// project is read back through `qeltool dump`.
#include "gui/GuiAppTest.h"
#include "model/geometry/group/Group.h"
#include "support/ProcessRun.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <fstream>
#include <string>
#include <vector>

namespace gui {
namespace {

constexpr unsigned long kHiddenDesktop = 0x8000000;
constexpr unsigned long kHiddenMobile = 0x10000000;

class LegacyLayoutJourneyTest : public GuiAppTest {
protected:
    // Two boxes "left" and "right" grouped as "both" in a project with both
    // layouts; answers the group's
    // object index.
    int Fixture() {
        // Each case's project from a fresh model.
        CQELMain::ResetModelForTests();
        int index = -1;
        m_project = SaveOnePageProject("layout.qel", RECT{0, 0, 400, 300}, [&](CQELScene* page) {
            // A project with both layouts.
            CQELMain::SetLayoutWord(DWORD(kLayoutBoth));
            CQELObject* left = AddBoxObject(page, RECT{20, 20, 120, 100}, RGB(200, 0, 0));
            CQELObject* right = AddBoxObject(page, RECT{160, 20, 260, 100}, RGB(0, 0, 200));
            left->SetName("left");
            right->SetName("right");
            auto* group = new CQELGroup;
            auto* both = new CQELObject();
            both->SetGeometry(group);
            both->SetName("both");
            group->AddMember(left, true);
            group->AddMember(right, true);
            group->RecalcBounds();
            page->AddObject(both);
            index = CQELObject::GetCount() - 1;
        });
        return index;
    }
    ProcessRun Harness(int object, const std::vector<std::string>& script,
                       const std::vector<std::string>& extra = {}) {
        const std::string scriptPath = m_world->Path("steps.txt");
        std::ofstream file(scriptPath);
        for (const std::string& line : script)
            file << line << "\n";
        file.close();
        m_saved = m_world->Path("saved.qel");
        std::vector<std::string> words{
            QEL_LEGACY_PATH, "layout",   m_project, "--object", std::to_string(object),
            "--script",      scriptPath, "--save",  m_saved};
        words.insert(words.end(), extra.begin(), extra.end());
        return RunProcess(words);
    }
    // The named object's output flags in the saved project's dump.
    unsigned long Flags(const std::string& name) {
        const ProcessRun run = RunProcess({QELTOOL_PATH, "dump", m_saved});
        EXPECT_EQ(run.status, 0);
        const size_t at = run.output.find("{\"name\":\"" + name + "\"");
        if (at == std::string::npos)
            return ~0ul;
        const std::string key = "\"outputFlags\":";
        const size_t flags = run.output.find(key, at);
        return flags == std::string::npos ? ~0ul
                                          : std::stoul(run.output.substr(flags + key.size()));
    }

    std::string m_project;
    std::string m_saved;
};

TEST_F(LegacyLayoutJourneyTest, UntickingALayoutHidesTheGroupAndItsMembersThere) {
    struct Case {
        const char* box;
        unsigned long bit;
    } cases[] = {{"1976", kHiddenMobile}, {"1975", kHiddenDesktop}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        const int group = Fixture();
        const ProcessRun run =
            Harness(group, {"wait 300", std::string("click ") + c.box, "wait 300", "ok"});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("modified: yes"), std::string::npos) << run.output;
        for (const char* name : {"both", "left", "right"})
            EXPECT_EQ(Flags(name) & (kHiddenDesktop | kHiddenMobile), c.bit) << name;
    }
}

TEST_F(LegacyLayoutJourneyTest, UntickedAndTickedAgainLeavesTheObjectsShown) {
    const int group = Fixture();
    const ProcessRun run =
        Harness(group, {"wait 300", "click 1976", "wait 200", "click 1976", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* name : {"both", "left", "right"})
        EXPECT_EQ(Flags(name) & (kHiddenDesktop | kHiddenMobile), 0ul) << name;
}

TEST_F(LegacyLayoutJourneyTest, ThePageLooksAsItShould) {
    const int group = Fixture();
    const std::string shot = m_world->Path("layout.png");
    const ProcessRun run = Harness(group, {"wait 300", "shot " + shot, "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << run.output;
    EXPECT_TRUE(MatchesScreenshot(picture, "legacy-quick-layout.png"));
}

} // namespace
} // namespace gui
