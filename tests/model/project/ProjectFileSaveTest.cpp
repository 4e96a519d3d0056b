// What a save does to the file on disk around the codec: its mode, a
// symbolic link in its place, the temporaries an interrupted save left and
// the one durable replace that every replaced file goes through.
#include "support/ModelTestSupport.h"

#include "model/page/QELScene.h"
#include "model/project/ProjectCodec.h"
#include "model/project/ProjectFile.h"
#include "platform/base/FileReplace.h"
#include "platform/base/IniFile.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Profile.h"
#include "platform/system/Registry.h"
#include "support/DeadProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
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

namespace {

// Every replace the test sees: the target, and whether the temporary was
// complete (on the disk under its own name) when it was about to take the
// target's place.
std::vector<std::string> g_replaced;
std::vector<std::string> g_replacedWith;

void RecordReplace(const std::string& temporary, const std::string& target) {
    g_replaced.push_back(target);
    g_replacedWith.push_back(ReadTextFile(temporary));
}

// The child of a kill test dies just before its temporary takes the file's
// place: the latest moment a power cut or a kill can meet a save.
void DieBeforeRename(const std::string&, const std::string&) {
    ::raise(SIGKILL);
}

} // namespace

TEST_F(ProjectFileSaveTest, EveryReplacedFileGoesThroughTheOneDurableReplace) {
    AddPage("secret");
    const ScopedEnvironment settings("QEL_SETTINGS_DIR", m_folder.Path("settings"));
    ResetRegistryCache();
    const struct {
        const char* what;
        std::string target;
        std::function<bool(const std::string&)> save;
    } savers[] = {
        {"a project save", m_folder.Path("site.qel"),
         [](const std::string& path) { return SaveProjectFile(path.c_str()) == kResultOk; }},
        {"the project's copy for a site", m_folder.Path("copy.qel"),
         [](const std::string& path) {
             return SaveProjectCopyWithoutPasswords(path.c_str()) == kResultOk;
         }},
        {"an ini file (the profile file)", m_folder.Path("duvuri.ini"),
         [](const std::string& path) {
             CIniFile ini;
             ini.WriteString("Status", "count", "1");
             return ini.SaveOwnerOnly(path.c_str()) != FALSE;
         }},
        {"a file copied over another", m_folder.Path("copied.txt"),
         [this](const std::string& path) {
             WriteTextFile(m_folder.Path("source.txt"), "new text");
             return CopyFile(m_folder.Path("source.txt").c_str(), path.c_str(), FALSE) != FALSE;
         }},
        {"the settings store", m_folder.Path("settings/user.reg"),
         [](const std::string&) { return WriteProfileString("Settings", "Saved", "1") != FALSE; }},
    };
    for (const auto& saver : savers) {
        SCOPED_TRACE(saver.what);
        g_replaced.clear();
        g_replacedWith.clear();
        SetFileReplaceObserver(RecordReplace);
        const bool saved = saver.save(saver.target);
        SetFileReplaceObserver(nullptr);
        ASSERT_TRUE(saved);
        // The file was replaced, each time through the helper, and what
        // took its place last was whole before it did.
        ASSERT_FALSE(g_replaced.empty());
        for (const std::string& target : g_replaced)
            EXPECT_EQ(target, saver.target);
        EXPECT_EQ(g_replacedWith.back(), ReadTextFile(saver.target));
        EXPECT_FALSE(g_replacedWith.back().empty());
    }
    ResetRegistryCache();
}

TEST_F(ProjectFileSaveTest, AKillDuringASaveLeavesTheOldFileByteIdentical) {
    AddPage("");
    const std::string path = m_folder.Path("site.qel");
    ASSERT_EQ(SaveProjectFile(path.c_str()), kResultOk);
    const std::string before = ReadTextFile(path);
    // A bigger project, saved by a child that dies when its new file is
    // complete but has not yet taken the old one's place.
    for (int page = 0; page < 50; ++page)
        AddPage("");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SetFileReplaceObserver(DieBeforeRename);
        SaveProjectFile(path.c_str());
        ::_exit(0); // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadTextFile(path), before);
    // Kills at any moment of the save leave one whole file or the other.
    const std::string after = [&] {
        EXPECT_EQ(SaveProjectFile(m_folder.Path("after.qel").c_str()), kResultOk);
        return ReadTextFile(m_folder.Path("after.qel"));
    }();
    for (int round = 0; round < 20; ++round) {
        WriteTextFile(path, before);
        const pid_t saver = ::fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            for (;;)
                SaveProjectFile(path.c_str());
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200 * round));
        ::kill(saver, SIGKILL);
        ASSERT_EQ(::waitpid(saver, &status, 0), saver);
        const std::string left = ReadTextFile(path);
        EXPECT_TRUE(left == before || left == after) << "round " << round;
    }
    // The next save clears what the killed ones left.
    ASSERT_EQ(SaveProjectFile(path.c_str()), kResultOk);
    for (const auto& entry : fs::directory_iterator(m_folder.Path("")))
        EXPECT_EQ(entry.path().extension(), ".qel") << entry.path();
}
