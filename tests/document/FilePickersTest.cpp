/*
 * Drives the document's file and folder pickers without real dialogs. A test queues the answer a
 * dialog will give, calls a picker, and then inspects both the request the scripted user interface
 * recorded and the values left in the folder globals. Those globals are the state the pickers
 * share: they supply the starting folder, proposed name and default extension, and take up the new
 * choice afterwards. An answer must be queued before the picker call it serves, with std::nullopt
 * standing for a cancelled dialog. The folder browser test is the one that works on real
 * directories.
 */
#include "document/FilePickers.h"

#include "model/core/FolderGlobals.h"
#include "model/core/PathHelpers.h"
#include "model/core/ProjectFormat.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Resets the folder globals on both sides of a test, because a picker leaves its choice in them
// and the next test would otherwise start from that folder.
class FilePickersTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ResetFolderGlobals();
        // Process id and test name together keep the folder apart from those of other tests and of
        // parallel runs of the same binary.
        m_folder = std::filesystem::temp_directory_path() /
                   ("pickers-" + std::to_string(getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override {
        // Deletes recursively, so tests may leave files behind. The base class is torn down last,
        // in the reverse order of SetUp.
        std::filesystem::remove_all(m_folder);
        ResetFolderGlobals();
        ModelTest::TearDown();
    }
    // A trailing slash in the name survives the join, so Path("empty/") ends in a slash and can be
    // compared directly with the folders the browser returns.
    CString Path(const char* name) const { return (m_folder / name).string().c_str(); }
    // Needs at least one recorded request, since back() on an empty list is undefined. Call it
    // again after another dialog to see the newer request.
    const FileDialogRequest& Last() const { return m_ui.FileRequests().back(); }

    std::filesystem::path m_folder;
    CScriptedUserInterface m_ui;
};

// Each kind remembers its own folder, name and extension and shows its own
// filter.
struct PickerRow {
    const char* name;
    // The argument is the default extension. Null makes the picker derive it from the remembered
    // file.
    std::function<const char*(const char*)> pick;
    // Pointers to members let one loop body read and write a different field of the globals for
    // each kind.
    CString CFolderGlobals::*path;
    CString CFolderGlobals::*fileName;
    CString CFolderGlobals::*extension; // null when the kind keeps none
    CString filter;
    // FALSE for the text picker, which opens without proposing the remembered name.
    BOOL showsName;
    FilePreview preview;
};

// Runs each kind through one accepted and one cancelled dialog. The ASSERT inside the loop ends
// the whole test, so a null result also skips the remaining rows.
TEST_F(FilePickersTest, EachKindOpensInItsFolderWithItsFilterAndRemembersTheChoice) {
    const PickerRow rows[] = {
        {"image", PickImageFile, &CFolderGlobals::imagePath, &CFolderGlobals::imageFileName,
         &CFolderGlobals::imageExt, kImageFilter, TRUE, FilePreview::Image},
        {"midi", PickMidiFile, &CFolderGlobals::midiPath, &CFolderGlobals::midiFileName, nullptr,
         kSoundFilter, TRUE, FilePreview::None},
        {"wave", PickWaveFile, &CFolderGlobals::wavePath, &CFolderGlobals::waveFileName, nullptr,
         kSoundFilter, TRUE, FilePreview::None},
        {"html", PickHTMLFile, &CFolderGlobals::htmlPath, &CFolderGlobals::htmlFileName,
         &CFolderGlobals::htmlExt, kHTMLFilter, TRUE, FilePreview::None},
        {"text", PickTextFile, &CFolderGlobals::textPath, &CFolderGlobals::textFileName,
         &CFolderGlobals::textExt, kTextFilter, FALSE, FilePreview::None},
    };
    for (const PickerRow& row : rows) {
        SCOPED_TRACE(row.name);
        CFolderGlobals& g = FolderGlobals();
        // The picker must split this path: the folder part becomes "/old/place/", and ".rtf" is
        // the default extension expected when null is passed.
        g.*row.path = "/old/place/last.rtf";
        g.*row.fileName = "last.rtf";
        m_ui.QueueFile(CString("/new/place/Chosen.Htm"));
        const char* result = row.pick(nullptr);
        ASSERT_NE(result, nullptr);
        EXPECT_STREQ(result, "/new/place/Chosen.Htm");
        const FileDialogRequest& request = Last();
        EXPECT_TRUE(request.open);
        EXPECT_EQ(request.initialFolder, "/old/place/");
        EXPECT_EQ(request.filter, row.filter);
        EXPECT_EQ(request.defaultExtension, ".rtf");
        EXPECT_EQ(request.fileName, row.showsName ? "last.rtf" : "");
        EXPECT_EQ(request.preview, row.preview);
        EXPECT_EQ(g.*row.path, "/new/place/Chosen.Htm");
        EXPECT_EQ(g.*row.fileName, "Chosen.Htm");
        if (row.extension) {
            // The extension is stored without its dot and with its case kept, "Htm" here. The
            // guard is needed because the midi and wave rows hold a null member pointer, which
            // must not be applied.
            EXPECT_EQ(g.*row.extension, "Htm");
        }

        // Cancel returns null and changes nothing.
        m_ui.QueueFile(std::nullopt);
        // The remembered file now ends in ".Htm", so seeing ".gif" in the request proves that a
        // passed extension wins over the remembered one.
        EXPECT_EQ(row.pick(".gif"), nullptr);
        EXPECT_EQ(Last().defaultExtension, ".gif");
        EXPECT_EQ(g.*row.path, "/new/place/Chosen.Htm");
    }
}

// The image picker may return a file that does not exist as long as its folder does, so callers
// can't assume the file is there. The midi picker insists on an existing file. Cancelled dialogs
// are enough here, since the request is recorded either way.
TEST_F(FilePickersTest, OpenFlagsLetTheImagePickerNameAFileThatIsNotThere) {
    m_ui.QueueFile(std::nullopt);
    PickImageFile(nullptr);
    EXPECT_EQ(Last().flags & OFN_FILEMUSTEXIST, 0u);
    EXPECT_NE(Last().flags & OFN_PATHMUSTEXIST, 0u);
    m_ui.QueueFile(std::nullopt);
    PickMidiFile(nullptr);
    EXPECT_NE(Last().flags & OFN_FILEMUSTEXIST, 0u);
    m_ui.QueueFile(std::nullopt);
    PickTextFileToSave(".txt");
    // Comparing the masked value with both flags demands both. A test for non-zero would pass with
    // just one of them set.
    EXPECT_EQ(Last().flags & (OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN),
              OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN);
    EXPECT_FALSE(Last().open);
}

// A default type the text filter lacks is put in front of it, so ".doc" yields "(*.doc)|*.doc|"
// followed by the usual list. For ".rtf" the list stays as it is, with no duplicate entry. The
// picker is then checked to use the same function's result.
TEST_F(FilePickersTest, TextFilterListsAnUnknownDefaultTypeFirst) {
    EXPECT_EQ(TextFilterFor(".doc"), CString("(*.doc)|*.doc|") + kTextFilter);
    EXPECT_EQ(TextFilterFor(".rtf"), kTextFilter);
    EXPECT_EQ(TextFilterFor(""), kTextFilter);
    m_ui.QueueFile(std::nullopt);
    PickTextFile(".doc");
    EXPECT_EQ(Last().filter, CString("(*.doc)|*.doc|") + kTextFilter);
    m_ui.QueueFile(std::nullopt);
    PickTextFile(".rtf");
    EXPECT_EQ(Last().filter, kTextFilter);
}

// The save picker differs from the open one: it proposes the remembered name and folds the stored
// extension to lower case.
TEST_F(FilePickersTest, TextSaverProposesTheRememberedBaseNameAndStoresALowerCaseExtension) {
    FolderGlobals().textPath = "/docs/notes.txt";
    FolderGlobals().textFileName = "notes.txt";
    m_ui.QueueFile(CString("/docs/Report.RTF"));
    ASSERT_NE(PickTextFileToSave(nullptr), nullptr);
    EXPECT_EQ(Last().fileName, "notes.txt");
    EXPECT_EQ(Last().defaultExtension, ".txt");
    // Only the extension is folded, "RTF" to "rtf". The file name keeps the user's spelling.
    EXPECT_EQ(FolderGlobals().textExt, "rtf");
    EXPECT_EQ(FolderGlobals().textFileName, "Report.RTF");

    FolderGlobals().textPath = "";
    m_ui.QueueFile(std::nullopt);
    PickTextFileToSave(".htm");
    // The proposal is now a pattern built from the passed ".htm", although textFileName still
    // holds "Report.RTF". So textPath decides whether the remembered name is offered.
    EXPECT_EQ(Last().fileName, "*.htm");
}

TEST_F(FilePickersTest, PickFileDropsTrailingSlashesAndBoundsTheResult) {
    // The buffer is both input and output: it holds the starting path on entry and the chosen file
    // on return. Both trailing slashes must go before it is proposed as the file name.
    char path[MAX_PATH] = "/srv/files//";
    m_ui.QueueFile(CString("/srv/files/a.PNG"));
    const char* extension = PickFile(path, nullptr);
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(m_ui.FileRequests().back().fileName, "/srv/files");
    EXPECT_EQ(m_ui.FileRequests().back().filter, kAllFilesFilter);
    EXPECT_STREQ(path, "/srv/files/a.PNG");
    EXPECT_STREQ(extension, "PNG");

    // This is 1 + 400 + 4 = 405 characters, more than the buffer holds. The copy must stop at
    // MAX_PATH - 1 to leave room for the terminator. The cut loses the ".txt", yet the result is
    // still not null, so a non-null return does not promise a complete path.
    const std::string longPath = "/" + std::string(400, 'x') + ".txt";
    m_ui.QueueFile(CString(longPath.c_str()));
    ASSERT_NE(PickFile(path, "(*.txt)|*.txt||"), nullptr);
    EXPECT_EQ(strlen(path), size_t(MAX_PATH - 1));

    strcpy(path, "/keep/me");
    m_ui.QueueFile(std::nullopt);
    EXPECT_EQ(PickFile(path, nullptr), nullptr);
    EXPECT_STREQ(path, "/keep/me");
}

// The filter is built from the path's own extension, with all files as the second entry, and the
// path is split into folder and name for the dialog. The current directory must not follow the
// user's browsing, hence the check for OFN_NOCHANGEDIR.
TEST_F(FilePickersTest, ViewFileLocationListsTheFilesOwnTypeFirst) {
    CString path = "/site/images/logo.gif";
    m_ui.QueueFile(CString("/site/images/logo.gif"));
    EXPECT_TRUE(ViewFileLocation(path, TRUE));
    EXPECT_EQ(Last().title, kViewLocationTitle);
    EXPECT_EQ(Last().filter, "(*.gif)|*.gif|All Files (*.*)|*.*|");
    EXPECT_EQ(Last().initialFolder, "/site/images/");
    EXPECT_EQ(Last().fileName, "logo.gif");
    EXPECT_NE(Last().flags & OFN_NOCHANGEDIR, 0u);
    m_ui.QueueFile(CString(""));
    EXPECT_FALSE(ViewFileLocation(path, FALSE));
    EXPECT_EQ(path, "/site/images/logo.gif");
}

// The pattern lets the dialog list sibling versions of a script. One trailing digit of the base
// name gives way to the star, so "xuhtm25" becomes "xuhtm2*". A three-character name such as "ab1"
// keeps its digit, and a name without one just gains the star.
TEST_F(FilePickersTest, ScriptLocatorsListEveryVersionOfTheLibrary) {
    EXPECT_EQ(ScriptFilePattern("/bin/xuhtm25.js"), "xuhtm2*.js");
    EXPECT_EQ(ScriptFilePattern("abc1.js"), "abc*.js");
    EXPECT_EQ(ScriptFilePattern("ab1.js"), "ab1*.js");
    EXPECT_EQ(ScriptFilePattern("lib.js"), "lib*.js");
    FolderGlobals().svgScriptFile = "xusvg25.js";
    CString chosen;
    m_ui.QueueFile(CString("/x/xusvg26.js"));
    // With null as the path the locator falls back on the remembered svgScriptFile, so
    // "xusvg25.js" leads to the pattern "xusvg2*.js", which also matches the newer file chosen
    // here.
    EXPECT_TRUE(LocateSVGScriptFile(nullptr, chosen));
    EXPECT_EQ(chosen, "/x/xusvg26.js");
    EXPECT_EQ(Last().fileName, "xusvg2*.js");
    EXPECT_EQ(Last().title, kLocateSVGScriptTitle);
    EXPECT_EQ(Last().filter, kScriptFilter);
    EXPECT_EQ(Last().defaultExtension, "js");
    m_ui.QueueFile(std::nullopt);
    // A passed path supplies the starting folder in place of the remembered script.
    EXPECT_FALSE(LocateHTMLScriptFile("/lib/xuhtm25.js", chosen));
    EXPECT_EQ(Last().initialFolder, "/lib/");
    EXPECT_EQ(Last().title, kLocateHTMLScriptTitle);
}

TEST_F(FilePickersTest, ProjectSaveOffersRelativePathsFromTheOptionWord) {
    SetProjectPath("/projects/site.qel");
    FolderGlobals().projectFileName = "site.qel";
    // The option word goes in and out through a pointer. The 0x20 is an unrelated bit that must
    // survive the save, as the last check on options confirms.
    DWORD options = kProjectRelativePathsBit | 0x20;
    m_ui.QueueFile(CString("/projects/other.qel"));
    ASSERT_NE(PickProjectFileToSave(nullptr, &options), nullptr);
    // pathChoice is 0 for relative paths, 1 for absolute ones and -1 when the dialog offers no
    // choice, which is the case when the options pointer is null.
    EXPECT_EQ(Last().pathChoice, 0);
    EXPECT_EQ(Last().title, kSaveProjectAsTitle);
    EXPECT_EQ(Last().initialFolder, "/projects/");
    EXPECT_EQ(Last().defaultExtension, "qel");
    EXPECT_EQ(Last().filter, kProjectFileFilter);
    EXPECT_STREQ(GetProjectPath(), "/projects/other.qel");
    EXPECT_EQ(FolderGlobals().projectFileName, "other.qel");
    EXPECT_EQ(FolderGlobals().projectExt, "qel");
    EXPECT_EQ(options, kProjectRelativePathsBit | 0x20);

    // Without the bit the dialog shows absolute paths, and the user's choice
    // of relative paths sets it. A plain save dialog offers no choice.
    options = 0x20;
    m_ui.QueueFile(CString("/projects/third.qel"));
    PickProjectFileToSave(nullptr, &options);
    EXPECT_EQ(Last().pathChoice, 1);
    m_ui.QueueFile(std::nullopt);
    EXPECT_EQ(PickProjectFileToSave(".qel", nullptr), nullptr);
    EXPECT_EQ(Last().pathChoice, -1);
    EXPECT_TRUE(Last().title.IsEmpty());
    // The last save was cancelled, so the path is still the one from the save before it.
    EXPECT_STREQ(GetProjectPath(), "/projects/third.qel");
}

TEST_F(FilePickersTest, ProjectSaveQuestionsAWebExtension) {
    FolderGlobals().projectExt = "qel";
    DWORD options = 0;
    // Yes goes back to the dialog with ".qel" as the default.
    m_ui.QueueFile(CString("/p/page.html"));
    // Yes rejects the name, so a second file answer is needed for the dialog that opens again.
    m_ui.QueueAnswer(IDYES);
    m_ui.QueueFile(CString("/p/page.qel"));
    EXPECT_STREQ(PickProjectFileToSave(nullptr, &options), "/p/page.qel");
    ASSERT_EQ(m_ui.FileRequests().size(), 2u);
    EXPECT_EQ(Last().defaultExtension, ".qel");
    // The reopened dialog starts from the rejected choice, name and folder included, so the user
    // corrects it instead of starting over.
    EXPECT_EQ(Last().fileName, "page.html");
    EXPECT_EQ(Last().initialFolder, "/p/");
    ASSERT_EQ(m_ui.Questions().size(), 1u);
    EXPECT_EQ(m_ui.Questions()[0].text, kWebExtensionQuestion);
    // The mask strips icon and default-button bits, so those may change without breaking this
    // check.
    EXPECT_EQ(m_ui.Questions()[0].type & MB_TYPEMASK, MB_YESNO);
    // No saves under the web extension.
    m_ui.QueueFile(CString("/p/page.SVG"));
    m_ui.QueueAnswer(IDNO);
    // The upper-case "SVG" is questioned too, so the extension check ignores case.
    EXPECT_STREQ(PickProjectFileToSave(nullptr, &options), "/p/page.SVG");
    EXPECT_EQ(m_ui.Questions().size(), 2u);
    // Other extensions are not questioned.
    m_ui.QueueFile(CString("/p/page.txt"));
    EXPECT_STREQ(PickProjectFileToSave(nullptr, &options), "/p/page.txt");
    // Questions accumulate over the whole test: one from the html name, one from the SVG name, and
    // none added by the txt name.
    EXPECT_EQ(m_ui.Questions().size(), 2u);
}

// The project open pickers show the page preview; each opens in its own
// folder with its title and keeps what was chosen.
TEST_F(FilePickersTest, ProjectOpenPickersPreviewThePagesAndRememberTheChoice) {
    struct Row {
        const char* name;
        // The lambdas fix the second argument of PickProjectFile. With kDocumentAppend set in it,
        // the title is all that changes from the plain open row, and the extra 0x20 must have no
        // effect.
        std::function<const char*(const char*)> pick;
        const char* title;
        const char* initialFolder;
        const char* fileName; // proposed
        DWORD flags;
        bool keepsProjectPath; // else the template path
    } rows[] = {
        {"open", [](const char* extension) { return PickProjectFile(extension, 0); },
         kOpenProjectTitle, "/projects/", "site.qel", OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, true},
        {"append",
         [](const char* extension) { return PickProjectFile(extension, 0x20 | kDocumentAppend); },
         kAppendProjectTitle, "/projects/", "site.qel", OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, true},
        {"template", PickTemplateProject, kOpenTemplateTitle, "/install/Templates/", "",
         OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CFolderGlobals& g = FolderGlobals();
        // Seeded again for every row, because the previous row has replaced these values with its
        // own choice.
        SetProjectPath("/projects/site.qel");
        g.projectFileName = "site.qel";
        g.projectExt = "qel";
        // The remembered template path is a pattern, so the picker has to take just its folder
        // part as the starting folder.
        g.templatePath = "/install/Templates/*.qel";
        m_ui.QueueFile(CString("/elsewhere/Cafe.QEL"));
        const char* result = row.pick(nullptr);
        ASSERT_NE(result, nullptr);
        EXPECT_STREQ(result, "/elsewhere/Cafe.QEL");
        const FileDialogRequest& request = Last();
        EXPECT_TRUE(request.open);
        EXPECT_EQ(request.title, row.title);
        EXPECT_EQ(request.preview, FilePreview::Project);
        EXPECT_EQ(request.filter, kProjectFileFilter);
        EXPECT_EQ(request.defaultExtension, "qel");
        EXPECT_EQ(request.initialFolder, row.initialFolder);
        EXPECT_EQ(request.fileName, row.fileName);
        // Sizing is masked out, so the rows do not fix whether a picker asks for a resizable
        // dialog.
        EXPECT_EQ(request.flags & ~OFN_ENABLESIZING, row.flags);
        if (row.keepsProjectPath) {
            EXPECT_STREQ(GetProjectPath(), "/elsewhere/Cafe.QEL");
            EXPECT_EQ(g.projectFileName, "Cafe.QEL");
            EXPECT_EQ(g.projectExt, "QEL");
        } else {
            EXPECT_EQ(g.templatePath, "/elsewhere/Cafe.QEL");
            // Choosing a template must not touch the project path, or the current project would
            // from then on point at the template file.
            EXPECT_STREQ(GetProjectPath(), "/projects/site.qel");
        }

        // Cancel returns null and changes nothing.
        m_ui.QueueFile(std::nullopt);
        EXPECT_EQ(row.pick(".qel"), nullptr);
        EXPECT_EQ(Last().defaultExtension, ".qel");
        EXPECT_STREQ(row.keepsProjectPath ? GetProjectPath() : g.templatePath.GetString(),
                     "/elsewhere/Cafe.QEL");
    }
}

TEST_F(FilePickersTest, FolderBrowserGivesAFilesFolderAndPickFolderAsksAboutFullFolders) {
    const CString empty = Path("empty/");
    const CString full = Path("full/");
    std::filesystem::create_directories(m_folder / "empty");
    std::filesystem::create_directories(m_folder / "full");
    // One file is enough to make a folder count as full.
    std::ofstream(std::string(full) + "page.html") << "x";

    CString folder = "/start/";
    // The browser answers with a file inside the folder. BrowseForFolder must reduce it to the
    // containing folder, trailing slash included.
    m_ui.QueueFolder(std::string(full).append("page.html").c_str());
    EXPECT_TRUE(BrowseForFolder("Title", folder, nullptr, nullptr, 0));
    EXPECT_EQ(folder, full);
    EXPECT_EQ(FolderGlobals().browseStartFolder, "/start/");

    // The same folder again is no change; a full one is questioned and No
    // browses again.
    m_ui.QueueFolder(CString(" ") + full + " ");
    // The padding blanks are trimmed before the comparison, so this equals the current folder and
    // returns FALSE. No question is asked, although the folder is full, as the count of one
    // further down shows.
    EXPECT_FALSE(PickFolder(nullptr, folder, "t", TRUE, 0, FALSE));
    // Moves away from the full folder, since picking it again would count as no change and skip
    // the question.
    folder = "/start/";
    m_ui.QueueFolder(full);
    m_ui.QueueAnswer(IDNO);
    m_ui.QueueFolder(empty);
    EXPECT_TRUE(PickFolder(nullptr, folder, "t", TRUE, 0, FALSE));
    EXPECT_EQ(folder, empty);
    // One question for two picks: the full folder was questioned and the empty one accepted at
    // once.
    ASSERT_EQ(m_ui.Questions().size(), 1u);
    EXPECT_EQ(m_ui.Questions()[0].text, kFolderNotEmptyQuestion);
    EXPECT_EQ(m_ui.Questions()[0].caption, full);
    // Yes takes the full folder; cancel keeps the folder.
    m_ui.QueueFolder(full);
    m_ui.QueueAnswer(IDYES);
    EXPECT_TRUE(PickFolder(nullptr, folder, "t", TRUE, 0, FALSE));
    EXPECT_EQ(folder, full);
    m_ui.QueueFolder(std::nullopt);
    EXPECT_FALSE(PickFolder(nullptr, folder, "t", TRUE, 0, FALSE));
    EXPECT_EQ(folder, full);
}

} // namespace
