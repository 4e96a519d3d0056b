// What a save does to the file on disk around the codec: its mode, a
// symbolic link in its place and the temporaries an interrupted save left.
#include "support/ModelTestSupport.h"

#include "model/page/QELScene.h"
#include "model/project/ProjectCodec.h"
#include "model/project/ProjectFile.h"
#include "support/DeadProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ProjectFileSaveTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        m_savedMask = ::umask(022);
        new CQELScene; // the scratch page
    }
    void TearDown() override {
        ::umask(m_savedMask);
        ModelTest::TearDown();
    }

    static void AddPage(const char* password) {
        auto* page = new CQELScene;
        page->SetPassword(password);
    }

    static mode_t ModeOf(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }

    TemporaryFolder m_folder;
    mode_t m_savedMask = 0;
};

} // namespace

TEST_F(ProjectFileSaveTest, KeepsTheModeAndKeepsPasswordsToTheOwner) {
    constexpr int kNoFile = -1;
    struct Case {
        const char* what;
        int existingMode;
        const char* password;
        mode_t saved;
    };
    const std::vector<Case> cases = {
        {"new, no password: as the umask allows", kNoFile, "", 0644},
        {"new, with a password", kNoFile, "secret", 0600},
        {"private file stays private", 0600, "", 0600},
        {"group-readable file stays so", 0640, "", 0640},
        {"password: group and others lose access", 0664, "secret", 0600},
        {"password: the owner's bits stay", 0755, "secret", 0700},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELMain::ResetModelForTests();
        new CQELScene;
        AddPage("");
        AddPage(c.password);
        const std::string path = m_folder.Path("project" + std::to_string(number++) + ".qel");
        if (c.existingMode != kNoFile) {
            ASSERT_EQ(SaveProjectFile(path.c_str()), kResultOk);
            ASSERT_EQ(::chmod(path.c_str(), mode_t(c.existingMode)), 0);
        }
        ASSERT_EQ(SaveProjectFile(path.c_str()), kResultOk);
        EXPECT_EQ(ModeOf(path), c.saved);
    }
}

TEST_F(ProjectFileSaveTest, SavesThroughASymbolicLinkToItsTarget) {
    AddPage("");
    fs::create_directory(m_folder.Path("store"));
    const std::string target = m_folder.Path("store/real.qel");
    ASSERT_EQ(SaveProjectFile(target.c_str()), kResultOk);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const std::string link = m_folder.Path("project.qel");
    fs::create_symlink("store/real.qel", link);
    const auto before = fs::last_write_time(target);

    AddPage("");
    ASSERT_EQ(SaveProjectFile(link.c_str()), kResultOk);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_GE(fs::last_write_time(target), before);
    CQELMain::ResetModelForTests();
    ASSERT_EQ(LoadProjectFile(link.c_str()), kResultOk);
    EXPECT_EQ(CQELScene::GetCount(), 3);
    for (const auto& entry : fs::directory_iterator(m_folder.Path("store")))
        EXPECT_EQ(entry.path().filename(), "real.qel");
}

TEST_F(ProjectFileSaveTest, RemovesOnlyTheTemporariesDeadSavesOfThisFileLeft) {
    AddPage("");
    const std::string path = m_folder.Path("site.qel");
    const std::string dead = std::to_string(DeadProcessId());
    const std::string alive = std::to_string(getppid());
    struct Case {
        std::string name;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"site.qel." + dead + ".tmp", true},
        {"site.qel." + alive + ".tmp", false},  // a save still running
        {"site.qel." + dead + ".1.tmp", false}, // not a project save's name
        {"other.qel." + dead + ".tmp", false},
        {"site.qel.backup.tmp", false},
    };
    for (const Case& c : cases)
        WriteTextFile(m_folder.Path(c.name), "left behind");
    ASSERT_EQ(SaveProjectFile(path.c_str()), kResultOk);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(m_folder.Path(c.name)), !c.removed) << c.name;
}
