// The Preview options' folder rules: the trailing separator, the default
// folder known as the same place on disk (letter case counting on this
// system), and Delete Files: its messages and questions in order, a No or
// Cancel stopping it, the harder question for another folder, the trash
// unless Shift was held, and the folders it refuses.
#include "app/editors/legacy/options/PreviewFolder.h"

#include "platform/system/FolderEmptying.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The tests work on real folders below a temporary one, with the home, documents and data
// locations redirected into it. The refusal of the home folder and the move to the trash can then
// be tried without touching the user's own files.
class PreviewFolderTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, not of this list. m_folder has to
    // stay declared first, because the paths of the other three are built from it; on destruction
    // they also go before it.
    PreviewFolderTest()
        : m_data("XDG_DATA_HOME", m_folder.Path("data")), m_home("HOME", m_folder.Path("home")),
          m_documents("XDG_DOCUMENTS_DIR", m_folder.Path("home/Documents")) {
        fs::create_directories(m_folder.Path("home/Documents"));
        // Two folders whose names differ only in case. They are separate places only on a file
        // system that tells case apart, and the comparison test below relies on that.
        fs::create_directories(m_folder.Path("Preview"));
        fs::create_directories(m_folder.Path("preview"));
        fs::create_directories(m_folder.Path("empty"));
    }
    // Creates the single file whose presence or absence tells whether a deletion happened.
    void Fill() { std::ofstream(m_folder.Path("preview/page.htm")) << "<p>"; }
    bool Filled() const { return fs::exists(m_folder.Path("preview/page.htm")); }

    TemporaryFolder m_folder;
    ScopedEnvironment m_data;
    ScopedEnvironment m_home;
    ScopedEnvironment m_documents;
};

TEST_F(PreviewFolderTest, TheFolderEndsWithASeparator) {
    EXPECT_EQ(std::string(WithTrailingSeparator("/tmp/x")), "/tmp/x/");
    EXPECT_EQ(std::string(WithTrailingSeparator("/tmp/x/")), "/tmp/x/");
    // Empty text also gets the separator and so becomes the root path.
    EXPECT_EQ(std::string(WithTrailingSeparator("")), "/");
}

TEST_F(PreviewFolderTest, TheDefaultFolderIsTheSamePlaceWithItsOwnCase) {
    // The link has a different name but leads to the same folder, so comparing texts alone would
    // miss it.
    fs::create_directory_symlink(m_folder.Path("preview"), m_folder.Path("link"));
    const std::string preview = m_folder.Path("preview");
    struct Case {
        std::string folder;
        bool same;
    } cases[] = {
        {preview, true},
        {preview + "/", true},
        {m_folder.Path("./preview/../preview"), true},
        {m_folder.Path("link"), true},
        // Two folders on this system, whatever a case-blind compare says.
        {m_folder.Path("Preview"), false},
        {m_folder.Path("empty"), false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSamePreviewFolder(c.folder.c_str(), preview.c_str()), c.same) << c.folder;
    // Not made yet: the texts decide.
    EXPECT_TRUE(IsSamePreviewFolder("/no/such/place", "/no/such/place/"));
    // With no folder on disk to compare, a final slash makes no difference but a capital letter
    // does.
    EXPECT_FALSE(IsSamePreviewFolder("/no/such/Place", "/no/such/place/"));
}

TEST_F(PreviewFolderTest, DeleteFilesAsksInOrderAndStopsAtAnythingButYes) {
    // ok is the answer to the first question and yes the answer to the harder one, which is asked
    // for a folder that is not the default. The expected texts are listed in the order shown, so
    // they also prove that a refused or stopped run asks nothing more.
    struct Case {
        const char* name;
        std::string folder;
        bool isDefault;
        bool shift;
        bool ok;
        bool yes;
        DeleteFilesOutcome outcome;
        std::vector<std::string> asked; // first words of each text shown
        bool left;                      // the file still in the folder
        bool trashed;
    } cases[] = {
        {"an empty folder",
         m_folder.Path("empty"),
         true,
         false,
         true,
         true,
         DeleteFilesOutcome::kNothing,
         {"Nothing to delete"},
         true,
         false},
        {"the home folder",
         m_folder.Path("home"),
         false,
         false,
         true,
         true,
         DeleteFilesOutcome::kRefused,
         {"You cannot delete"},
         true,
         false},
        {"the root",
         "/",
         false,
         false,
         true,
         true,
         DeleteFilesOutcome::kRefused,
         {"You cannot delete"},
         true,
         false},
        {"cancelled",
         m_folder.Path("preview"),
         true,
         false,
         false,
         true,
         DeleteFilesOutcome::kStopped,
         {"You are about"},
         true,
         false},
        {"another folder, No",
         m_folder.Path("preview"),
         false,
         false,
         true,
         false,
         DeleteFilesOutcome::kStopped,
         {"You are about", "IMPORTANT!!"},
         true,
         false},
        {"another folder, Yes",
         m_folder.Path("preview"),
         false,
         false,
         true,
         true,
         DeleteFilesOutcome::kDeleted,
         {"You are about", "IMPORTANT!!"},
         false,
         true},
        {"the default folder",
         m_folder.Path("preview"),
         true,
         false,
         true,
         true,
         DeleteFilesOutcome::kDeleted,
         {"You are about"},
         false,
         true},
        {"with Shift",
         m_folder.Path("preview"),
         true,
         true,
         true,
         true,
         DeleteFilesOutcome::kDeleted,
         {"You are about"},
         false,
         false},
    };
    for (const Case& c : cases) {
        // Some cases delete the file, so it is made again before each one.
        Fill();
        std::error_code ignored;
        // Removes a page.htm that an earlier case put in the trash, which would otherwise count
        // for this case. The overload with an error code keeps a missing trash folder from
        // throwing.
        fs::remove_all(GetTrashFolder(), ignored);
        std::vector<std::string> asked;
        // One recorder serves all three callbacks, so messages and questions land in a single list
        // in the order they came.
        auto note = [&asked](const CString& text) {
            const std::string shown = text.GetString();
            asked.push_back(shown);
        };
        DeleteFilesAsk ask;
        ask.tell = note;
        // A confirmation is recorded before it is answered, so the question that stops the
        // deletion is listed too.
        ask.confirm = [&](const CString& text) {
            note(text);
            return c.ok;
        };
        ask.yes = [&](const CString& text) {
            note(text);
            return c.yes;
        };
        EXPECT_EQ(DeletePreviewFiles(c.folder.c_str(), c.isDefault, c.shift, ask), c.outcome)
            << c.name;
        // An assertion, because the loop below uses one index for both lists and would run past
        // the shorter one.
        ASSERT_EQ(asked.size(), c.asked.size()) << c.name;
        // rfind with position 0 can match only at the start, so a result of 0 means the text
        // begins with the expected words.
        for (size_t i = 0; i < asked.size(); ++i)
            EXPECT_EQ(asked[i].rfind(c.asked[i], 0), 0u) << c.name << ": " << asked[i];
        // The file lies only in this folder. For the empty folder, the home folder and the root,
        // the last two columns of the table are not compared.
        if (c.folder == m_folder.Path("preview")) {
            EXPECT_EQ(Filled(), c.left) << c.name;
            // With Shift the file is in neither place: gone from the folder and not in the trash.
            EXPECT_EQ(fs::exists(GetTrashFolder() + "/files/page.htm"), c.trashed) << c.name;
        }
    }
}

} // namespace
