/*
 * Runs the application object through start-up, project opening, the recent list and page name
 * messages, with the document and the user replaced by scripted ones. The fixture installs a
 * createDocument service that builds a FakeDocument and leaves a plain pointer to it in
 * g_fakeDocument. After Start, a test steers the application by setting fields of that document
 * and queuing answers, then reads the recorded calls. The installed services and the readsProjects
 * switch are shared by the whole process, so TearDown puts them back.
 */
#include "app/QELApp.h"
#include "app/AppServices.h"

#include "document/FilePickers.h"
#include "model/core/FolderGlobals.h"
#include "model/output/PublishServices.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A document that opens what the test lets it open and records the calls.
class FakeDocument : public CAppDocument {
public:
    const CString& GetPathName() const override { return path; }
    BOOL IsModified() const override { return modified; }
    void SetModifiedFlag(BOOL value) override { modified = value; }
    // The answer depends on cancelSave alone and the modified flag is left as it is. A TRUE answer
    // with the flag still set therefore plays a user who goes on without saving.
    BOOL SaveModified() override {
        ++saveQuestions;
        return !cancelSave;
    }
    // The attempt is recorded before the result is chosen, so failed opens show up in the list
    // too. The path changes only on success, and the modified flag is not touched either way: if
    // it is cleared afterwards, the caller did it.
    BOOL OpenProject(const char* file, int) override {
        opened.push_back(file);
        if (!openSucceeds)
            return FALSE;
        path = file;
        return TRUE;
    }

    CString path;
    BOOL modified = FALSE;
    bool cancelSave = false;
    // Whether the documents made from now on read the projects they open.
    static inline bool readsProjects = true;
    // Copied once, when the document is made. A test that needs the open inside InitInstance to
    // fail must change readsProjects beforehand, because no document exists yet whose field it
    // could set.
    bool openSucceeds = readsProjects;
    int saveQuestions = 0;
    std::vector<std::string> opened;
};

// Does not own the document: the unique_ptr goes to whoever calls createDocument, so this pointer
// must not be used after that owner has destroyed it.
FakeDocument* g_fakeDocument = nullptr;

class QELAppTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        AppServices services;
        services.createDocument = [] {
            auto document = std::make_unique<FakeDocument>();
            // The pointer has to be taken before the move below, which leaves the local unique_ptr
            // empty.
            g_fakeDocument = document.get();
            return std::unique_ptr<CAppDocument>(std::move(document));
        };
        InstallAppServices(services);
    }
    void TearDown() override {
        InstallAppServices(AppServices());
        // A static member outlives the test, so a test that turned it off would make the documents
        // of later tests fail to open.
        FakeDocument::readsProjects = true;
        g_fakeDocument = nullptr;
        AppTest::TearDown();
    }
    // A started application with no command-line words.
    void Start(CQELApp& app) {
        // Only the program name is passed, hence the count of 1. The ASSERT macros need a function
        // that returns void, so the document reaches the caller through g_fakeDocument.
        const char* argv[] = {"QELTobbinV2"};
        ASSERT_TRUE(app.InitInstance(1, argv));
        ASSERT_NE(g_fakeDocument, nullptr);
    }
};

TEST_F(QELAppTest, RecentFileCountIsClamped) {
    // Values from 0 to 16 are taken as they are. Anything outside falls back to the default of 4,
    // not to the nearest limit: 17 gives 4, not 16.
    struct Case {
        int stored; // -2: missing
        int size;
    } cases[] = {{-2, 4}, {17, 4}, {-1, 4}, {0, 0}, {16, 16}, {1, 1}};
    for (const Case& c : cases) {
        // The value -2 is a marker of this table and is never stored; writing a null string
        // removes the entry instead.
        if (c.stored == -2)
            WriteProfileString("Settings", "MRUMax", nullptr);
        else
            WriteProfileInt("Settings", "MRUMax", c.stored);
        CQELApp app;
        ASSERT_TRUE(app.InitSettingsAndFolders());
        EXPECT_EQ(app.GetRecentFileList()->GetSize(), c.size) << c.stored;
    }
}

TEST_F(QELAppTest, ReopeningTheOpenProjectAsksToReloadInstead) {
    CScriptedUserInterface ui;
    CQELApp app;
    Start(app);
    FakeDocument& document = *g_fakeDocument;
    // Setting the path directly makes the project count as open without an entry in the opened
    // list, which must still be empty after the cancelled reload.
    document.path = "/sites/a.qel";
    document.modified = TRUE;

    // Answers are queued first because the question is asked and answered inside the OpenProject
    // call.
    ui.QueueAnswer(IDCANCEL);
    EXPECT_EQ(app.OpenProject("/sites/a.qel", 0), nullptr);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text,
              "Would you like to reload the current project and lose any changes you have made "
              "since it was last saved?");
    EXPECT_EQ(ui.Questions()[0].type, MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_TRUE(document.opened.empty());

    ui.QueueAnswer(IDOK);
    EXPECT_EQ(app.OpenProject("/sites/a.qel", 0), &document);
    // The reload question already warns about losing changes, so the usual save question must not
    // follow, although the document is modified.
    EXPECT_EQ(document.saveQuestions, 0);
    EXPECT_EQ(document.opened, std::vector<std::string>{"/sites/a.qel"});
}

TEST_F(QELAppTest, ADeclinedSaveStaysModifiedWhenTheOpenFails) {
    CQELApp app;
    Start(app);
    FakeDocument& document = *g_fakeDocument;
    document.path = "/sites/a.qel";
    document.modified = TRUE;
    document.openSucceeds = false;
    // The document is returned even though the open failed, so the result alone does not show the
    // failure; LastOpenOutcome does. The flag must stay set, because the unsaved changes are still
    // in the document.
    EXPECT_EQ(app.OpenProject("/sites/b.qel", 0), &document);
    EXPECT_EQ(app.LastOpenOutcome(), OpenOutcome::failed);
    EXPECT_TRUE(document.modified);
    document.openSucceeds = true;
    EXPECT_EQ(app.OpenProject("/sites/b.qel", 0), &document);
    EXPECT_FALSE(document.modified);
    EXPECT_EQ(app.GetRecentFileList()->operator[](0), "/sites/b.qel");
}

// Cancelling the save question keeps the recent entry; a file that does
// not open leaves the list.
TEST_F(QELAppTest, RecentEntryIsDroppedOnlyWhenItsOpenFails) {
    CQELApp app;
    Start(app);
    FakeDocument& document = *g_fakeDocument;
    CRecentFileList& recent = *app.GetRecentFileList();
    // The entry added last comes first: new.qel gets index 0 and old.qel index 1, so
    // kCmdRecentFileFirst + 1 below means old.qel.
    recent.Add("/sites/old.qel");
    recent.Add("/sites/new.qel");

    document.modified = TRUE;
    document.cancelSave = true;
    // TRUE is returned for a cancelled open, a failed open and an index outside the list alike, so
    // the tests look at the outcome and the count instead.
    EXPECT_TRUE(app.OnOpenRecentFile(kCmdRecentFileFirst + 1));
    EXPECT_EQ(app.LastOpenOutcome(), OpenOutcome::cancelled);
    EXPECT_EQ(recent.GetCount(), 2);

    document.cancelSave = false;
    document.openSucceeds = false;
    EXPECT_TRUE(app.OnOpenRecentFile(kCmdRecentFileFirst + 1));
    EXPECT_EQ(recent.GetCount(), 1);
    EXPECT_EQ(recent[0], "/sites/new.qel");

    // Outside the list: nothing happens.
    EXPECT_TRUE(app.OnOpenRecentFile(kCmdRecentFileFirst + 5));
    EXPECT_EQ(recent.GetCount(), 1);

    char first[MAX_PATH] = "";
    EXPECT_TRUE(app.GetMostRecentFile(first));
    EXPECT_STREQ(first, "/sites/new.qel");
}

// A project on the command line that the document cannot read was reported
// by the document, which holds an empty project then: the program starts
// with it instead of ending.
TEST_F(QELAppTest, ADamagedProjectOnTheCommandLineLeavesTheProgramOpenWithAnEmptyProject) {
    const std::string damaged = m_world->Path("damaged.qel");
    WriteTextFile(damaged, "not a project");
    // Has to come before InitInstance, which creates the document and opens the project in one go.
    FakeDocument::readsProjects = false;
    CQELApp app;
    const char* argv[] = {"QELTobbinV2", damaged.c_str()};
    EXPECT_TRUE(app.InitInstance(2, argv));
    // The command line itself was understood; only the reading of the project failed, and that is
    // reported separately as the open outcome.
    EXPECT_EQ(app.CommandLine().errorCode, 0);
    ASSERT_NE(g_fakeDocument, nullptr);
    EXPECT_EQ(g_fakeDocument->opened, std::vector<std::string>{damaged});
    EXPECT_EQ(app.LastOpenOutcome(), OpenOutcome::failed);
}

TEST_F(QELAppTest, FileOpenAsksTheUserInterfaceForTheProject) {
    CScriptedUserInterface ui;
    CQELApp app;
    Start(app);
    // An empty optional plays a cancelled dialog. It still counts as a request, so the picked file
    // belongs to request 1 below.
    ui.QueueFile(std::nullopt);
    app.OnFileOpen();
    EXPECT_TRUE(g_fakeDocument->opened.empty());
    ui.QueueFile(CString("/sites/picked.qel"));
    app.OnFileOpen();
    EXPECT_EQ(g_fakeDocument->opened, std::vector<std::string>{"/sites/picked.qel"});
    ASSERT_EQ(ui.FileRequests().size(), 2u);
    EXPECT_TRUE(ui.FileRequests()[0].open);
    // The project picker, whose dialog previews the pages of the project.
    EXPECT_EQ(ui.FileRequests()[1].title, kOpenProjectTitle);
    EXPECT_EQ(ui.FileRequests()[1].filter, kProjectFileFilter);
    EXPECT_EQ(ui.FileRequests()[1].preview, FilePreview::Project);
    // Only the file name is kept here, without its folder.
    EXPECT_EQ(FolderGlobals().projectFileName, "picked.qel");
}

TEST_F(QELAppTest, PageNameErrorTexts) {
    // The result tells whether the name may be used, not whether there is a message: -5 gives a
    // warning text and still TRUE. Zero and positive codes mean a name in use, while -1 and -9
    // leave the text alone.
    struct Case {
        int code;
        BOOL usable;
        const char* text; // null: untouched
    } cases[] = {
        {-3, FALSE, "The new Page name cannot be blank.\nPlease try a different name."},
        {-4, FALSE,
         "The new Page name you selected, 'a/b', has one of the following characters: "
         "/\\|:*?\"<>  \n These cannot be used in file name."},
        {-5, TRUE,
         "The new Page name you selected, 'a/b', has one of the following characterers:  "
         "~!@'#$%^&{}[]() , or a space.\n\nUsing one of these in your page name may cause "
         "problems on your web server. Unless you are sure it will not we suggest you don't use "
         "them."},
        {0, FALSE,
         "The new Page name you selected, 'a/b', is already in use.\nPlease try a different name."},
        {7, FALSE,
         "The new Page name you selected, 'a/b', is already in use.\nPlease try a different name."},
        {-1, TRUE, nullptr},
        {-9, TRUE, nullptr},
    };
    for (const Case& c : cases) {
        CString text = "untouched";
        EXPECT_EQ(CQELApp::FormatPageNameError(c.code, "a/b", text), c.usable) << c.code;
        EXPECT_EQ(text, c.text ? c.text : "untouched") << c.code;
    }
}

TEST_F(QELAppTest, StartUpInstallsTheScriptLibraryPathsAndTheStartHooks) {
    // Static so that the lambdas can count without capturing. They keep their values if the test
    // is repeated in one process, hence the reset below.
    static int profileLoads;
    static int browserLoads;
    profileLoads = 0;
    browserLoads = 0;
    // Starting from the installed services keeps the createDocument hook of SetUp, without which
    // Start would find no fake document.
    AppServices services = InstalledAppServices();
    services.loadPublishProfiles = [] { ++profileLoads; };
    services.loadPreviewBrowsers = [] { ++browserLoads; };
    InstallAppServices(services);
    // The fixture's TearDown resets only the application services itself, so this test saves the
    // publish services and puts them back at its end.
    const PublishServices saved = InstalledPublishServices();
    CQELApp app;
    Start(app);
    EXPECT_EQ(profileLoads, 1);
    EXPECT_EQ(browserLoads, 1);
    const std::string bin = m_world->Path("install/Bin/");
    EXPECT_EQ(std::string(GetHTMLScriptLibraryPath()), bin + "xuhtm25.js");
    EXPECT_EQ(std::string(GetSVGScriptLibraryPath()), bin + "xusvg25.js");
    EXPECT_EQ(std::string(GetEffectsScriptPath()), bin + "xuhtmfx25.js");
    InstallPublishServices(saved);
}

TEST_F(QELAppTest, StartUpOffersTheOlderHostingServicesAccounts) {
    // The first key names an account, oldsite; the second is an account store with nothing in it.
    // Only oldsite may appear in the question.
    for (const char* store : {"Software\\Fernhall\\KTRX\\NexloXu\\Accounts\\oldsite",
                              "Software\\Fernhall\\KTRX\\NexloXuCloud\\Accounts"}) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, store, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                 &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // The account's data folder is made before the start, since the search for older accounts runs
    // during start-up.
    std::filesystem::create_directories(m_world->Path("data/NexloXu/pellamdata/oldsite"));
    CScriptedUserInterface ui;
    ui.QueueAnswer(IDNO);
    CQELApp app;
    Start(app);
    ASSERT_FALSE(ui.Questions().empty());
    EXPECT_EQ(ui.Questions()[0].text,
              "Found this NexloXu account from a previous installation:\r\n\r\noldsite\r\n\r\n"
              "Would you like to add it for use by this program?");
}

} // namespace
