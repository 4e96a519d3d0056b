#include "document/DocumentTestSupport.h"
#include "document/EditTestSupport.h"
#include "document/FilePickers.h"

#include "model/components/QELAction.h"
#include "model/components/QELSound.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/system/FileSystem.h"
#include "support/TestPaths.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

TEST_F(DocumentTest, TemplateOpensUntitledBesideThePreviousProject) {
    std::filesystem::create_directories(File("templates"));
    const std::string work = SaveAs("old.qel");
    const std::string site = File("templates/site.qel");
    ASSERT_TRUE(std::filesystem::copy_file(work, site));
    m_document->OpenAsTemplate(site.c_str());
    EXPECT_EQ(m_document->GetTitle(), "site (copy)");
    EXPECT_EQ(m_document->GetPathName(), File("site (copy).qel").c_str());
    EXPECT_TRUE(m_document->GetCurrentFilePath().IsEmpty());
    EXPECT_EQ(m_document->GetLastOpenMode(), 1);
    // The first Save asks for a name, proposing the title.
    m_ui->QueueFile(CString(File("mine.qel").c_str()));
    m_document->OnFileSave();
    ASSERT_FALSE(m_ui->FileRequests().empty());
    EXPECT_EQ(m_ui->FileRequests().back().open, FALSE);
    EXPECT_EQ(m_ui->FileRequests().back().fileName, "site (copy)");
    EXPECT_TRUE(FileExists(File("mine.qel").c_str()));
    EXPECT_EQ(m_document->GetCurrentFilePath(), File("mine.qel").c_str());
}

// Open Template picks from the templates' folder, with the page preview, and
// opens a copy; cancelled, nothing changes.
TEST_F(DocumentTest, OpenTemplatePicksWithThePagePreviewAndOpensACopy) {
    std::filesystem::create_directories(File("templates"));
    const std::string work = SaveAs("old.qel");
    const std::string site = File("templates/site.qel");
    ASSERT_TRUE(std::filesystem::copy_file(work, site));
    FolderGlobals().templatePath = File("templates/*.qel").c_str();

    m_ui->QueueFile(std::nullopt);
    m_document->OnFileOpenTemplate();
    EXPECT_EQ(m_document->GetTitle(), "old");
    EXPECT_EQ(m_document->GetCurrentFilePath(), work.c_str());

    m_ui->QueueFile(CString(site.c_str()));
    m_document->OnFileOpenTemplate();
    const FileDialogRequest& request = m_ui->FileRequests().back();
    EXPECT_TRUE(request.open);
    EXPECT_EQ(request.title, kOpenTemplateTitle);
    EXPECT_EQ(request.preview, FilePreview::Project);
    EXPECT_EQ(request.initialFolder, File("templates/").c_str());
    EXPECT_EQ(m_document->GetTitle(), "site (copy)");
    EXPECT_TRUE(m_document->GetCurrentFilePath().IsEmpty());
    EXPECT_EQ(FolderGlobals().templatePath, site.c_str());
}

TEST_F(DocumentTest, SaveOnAReadOnlyFileAsksForAName) {
    const std::string path = SaveAs("site.qel");
    const FileBytes before = ReadFileBytes(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read);
    new CQELScene;
    const size_t requests = m_ui->FileRequests().size();
    m_ui->QueueFile(std::nullopt);
    m_document->OnFileSave();
    EXPECT_EQ(m_ui->FileRequests().size(), requests + 1);
    EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(DocumentTest, AppendIsRefusedAtTheLastPage) {
    while (CQELScene::GetCount() < 999)
        new CQELScene;
    m_document->OnFileAppend();
    ASSERT_FALSE(m_ui->Questions().empty());
    EXPECT_EQ(m_ui->Questions().back().text,
              "Sorry, you cannot add more than 998 pages in one project.");
    EXPECT_TRUE(m_ui->FileRequests().empty());
}

TEST_F(DocumentTest, AppendKeepsTitlePathAndRecentFiles) {
    const std::string other = SaveAs("other.qel");
    m_document->OnFileNew();
    const std::string site = SaveAs("site.qel");
    Fakes().recentFiles.clear();
    const int pages = CQELScene::GetCount();
    m_ui->QueueFile(CString(other.c_str()));
    m_document->OnFileAppend();
    EXPECT_EQ(m_ui->FileRequests().back().title, "Append File to Current Project");
    EXPECT_EQ(m_ui->FileRequests().back().preview, FilePreview::Project);
    EXPECT_GT(CQELScene::GetCount(), pages);
    EXPECT_EQ(m_document->GetPathName(), site.c_str());
    EXPECT_EQ(m_document->GetTitle(), "site");
    EXPECT_EQ(m_document->GetCurrentFilePath(), site.c_str());
    EXPECT_STREQ(GetProjectPath(), site.c_str());
    EXPECT_TRUE(Fakes().recentFiles.empty());
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(m_document->GetOpenModeFlags() & kDocumentAppend, 0u);
}

TEST_F(DocumentTest, BackupFollowsOpenAndSaveAndRecoversUntitled) {
    const std::string site = SaveAs("site.qel");
    m_document->FinishBackupCopy();
    EXPECT_EQ(ReadFileBytes(File("webackup.qel")), ReadFileBytes(site));
    const FileBytes firstSave = ReadFileBytes(site);
    new CQELScene;
    m_document->OnFileSave();
    m_ui->QueueAnswer(IDOK);
    m_document->OnRecoverPrevious();
    EXPECT_EQ(CQELScene::GetCount(), 3);
    // The backup never becomes the project's file, nor a recent one.
    EXPECT_TRUE(m_document->GetCurrentFilePath().IsEmpty());
    EXPECT_TRUE(m_document->GetPathName().IsEmpty());
    for (const std::string& recent : Fakes().recentFiles)
        EXPECT_EQ(recent.find("webackup"), std::string::npos);
    // Restore Last without a file has nothing to restore.
    m_document->OnRestoreLast();
    EXPECT_EQ(m_ui->Questions().back().text, "There is nothing to Restore");
    (void)firstSave;
}

// The recovery copy is made beside the work that follows an open or a save;
// each step that needs the copy or writes what it reads waits for it, so the
// copy is whole and of the last file opened or saved, however soon the step
// comes after it.
TEST_F(DocumentTest, EachStepRightAfterAnOpenFindsTheRecoveryCopyWhole) {
    // A project of many pages, so that its copy takes a while.
    for (int page = 0; page < 300; ++page)
        new CQELScene;
    const std::string big = SaveAs("big.qel");
    m_document->OnFileNew();
    const std::string small = SaveAs("small.qel");
    const int smallPages = CQELScene::GetCount();
    const std::string backup = File("webackup.qel");
    struct Case {
        const char* step;
        // Done right after big.qel opens; the file the copy must equal.
        std::string (*run)(CQELDoc& document, CScriptedUserInterface& ui, const std::string& small);
    } cases[] = {
        {"nothing",
         [](CQELDoc&, CScriptedUserInterface&, const std::string&) { return std::string(); }},
        {"a save over the file being copied",
         [](CQELDoc& document, CScriptedUserInterface&, const std::string&) {
             new CQELScene;
             document.OnFileSave();
             return std::string(document.GetCurrentFilePath().GetString());
         }},
        {"opening another project",
         [](CQELDoc& document, CScriptedUserInterface&, const std::string& other) {
             EXPECT_TRUE(document.OpenProject(other.c_str(), kOpenProject));
             return other;
         }},
        {"recovering the previous save",
         [](CQELDoc& document, CScriptedUserInterface& ui, const std::string&) {
             ui.QueueAnswer(IDOK);
             document.OnRecoverPrevious();
             EXPECT_EQ(document.LastLoadResult(), 0);
             return std::string();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const std::string copy = File(std::string("copy of ") + c.step + ".qel");
        std::filesystem::copy_file(big, copy, std::filesystem::copy_options::overwrite_existing);
        const FileBytes opened = ReadFileBytes(copy);
        ASSERT_TRUE(m_document->OpenProject(copy.c_str(), kOpenProject));
        const std::string expected = c.run(*m_document, *m_ui, small);
        m_document->FinishBackupCopy();
        EXPECT_EQ(ReadFileBytes(backup), expected.empty() ? opened : ReadFileBytes(expected));
        if (std::string(c.step) == "opening another project")
            EXPECT_EQ(CQELScene::GetCount(), smallPages);
    }
    // The document's end waits for the copy it started.
    ASSERT_TRUE(m_document->OpenProject(big.c_str(), kOpenProject));
    m_document.reset();
    EXPECT_EQ(ReadFileBytes(backup), ReadFileBytes(big));
}

TEST_F(DocumentTest, ProjectWithoutTrailerOpens) {
    const std::string fixture = FixtureFile("shapes/every-kind.qel");
    ASSERT_TRUE(m_document->OpenProject(fixture.c_str(), kOpenProject));
    EXPECT_EQ(m_document->LastLoadResult(), 0);
    EXPECT_GT(CQELScene::GetCount(), 1);
    EXPECT_EQ(m_document->GetPathName(), fixture.c_str());
    EXPECT_EQ(Fakes().recentFiles.back(), fixture);
}

// With CTRL held the command asks first; on Yes it cleans, then makes the
// object names valid and lower case and says how many it changed.
TEST_F(DocumentTest, CleanComponentsWithControlHeldAlsoNormalisesTheNames) {
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        m_document->OnNewDocument();
        CQELScene* page = CQELScene::GetAt(1);
        ASSERT_NE(page, nullptr);
        std::vector<CQELObject*> objects;
        for (const char* name : {"Harbour", "boat", "Sea View"}) {
            CQELObject* object = new CQELObject();
            object->SetGeometry(new CQELRect(20, 10));
            ASSERT_EQ(object->SetName(name), 0);
            page->AddObject(object);
            objects.push_back(object);
        }
        new CQELAction; // unused, so there is something to clean
        m_ui->SetKeyDown(VK_CONTROL, true);
        const size_t asked = m_ui->Questions().size();
        m_ui->QueueAnswer(answer);
        m_ui->QueueAnswer(IDYES); // the unused action's question
        m_document->OnCleanComponents();
        m_ui->SetKeyDown(VK_CONTROL, false);
        const auto& questions = m_ui->Questions();
        ASSERT_GT(questions.size(), asked);
        EXPECT_EQ(questions[asked].text.Find("Warning!\n\nBecause you have held down the CTRL key"),
                  0);
        if (answer == IDNO) {
            EXPECT_EQ(questions.size(), asked + 1);
            EXPECT_STREQ(objects[0]->GetName(), "Harbour");
            EXPECT_EQ(CQELAction::GetCount(), 2);
            continue;
        }
        EXPECT_EQ(questions.back().text, "2 object names were changed.");
        EXPECT_STREQ(objects[0]->GetName(), "harbour");
        EXPECT_STREQ(objects[1]->GetName(), "boat");
        EXPECT_STREQ(objects[2]->GetName(), "seaview");
        EXPECT_EQ(CQELAction::GetCount(), 1);
    }
}

TEST_F(DocumentTest, CleanComponentsReports) {
    const struct {
        int actions;
        int sounds;
        BOOL quiet;
        int answer;
        const char* report;
        bool modified;
    } cases[] = {
        {0, 0, FALSE, IDYES,
         "There is nothing in this project that requires cleaning.\n\nThis project uses 0 images "
         "(maximum is 2500 per project).",
         false},
        {1, 0, FALSE, IDYES, "1 Action component was deleted.\n", true},
        {2, 3, FALSE, IDYES,
         "3 Sound components were deleted.\n2 Action components were deleted.\n", true},
        {2, 0, FALSE, IDNO, "", true},
        {2, 0, TRUE, IDNO, nullptr, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.actions << " " << test.sounds);
        m_document->OnNewDocument();
        for (int i = 0; i < test.actions; ++i)
            new CQELAction;
        for (int i = 0; i < test.sounds; ++i)
            new CQELSound;
        const size_t asked = m_ui->Questions().size();
        if (!test.quiet)
            for (int i = 0; i < (test.actions > 0) + (test.sounds > 0); ++i)
                m_ui->QueueAnswer(test.answer);
        const int deleted = m_document->CleanComponents(test.quiet);
        EXPECT_EQ(deleted, test.answer == IDYES || test.quiet ? test.actions + test.sounds : 0);
        EXPECT_EQ(m_document->IsModified() ? true : false, test.modified);
        const auto& questions = m_ui->Questions();
        if (test.quiet) {
            EXPECT_EQ(questions.size(), asked);
        } else if (test.report[0]) {
            EXPECT_EQ(questions.back().text, test.report);
        }
        if (test.actions > 1 && !test.quiet)
            EXPECT_EQ(questions[asked].text.Find(
                          test.sounds
                              ? "2 Action Components are not being used\n OK to delete them?"
                              : "2 Action Components are not being used"),
                      0);
    }
}

// New on a modified project asks first. Only No, or Yes with a save that
// took place, start the new project; Cancel, and Yes whose file dialog is
// cancelled, keep the project and its objects as they were, unsaved.
TEST_F(DocumentTest, NewOnAModifiedProjectStartsOnlyWhenTheProjectIsLetGoOrSaved) {
    const struct {
        const char* name;
        int answer;
        bool named;
        bool started;
    } cases[] = {
        {"No", IDNO, false, true},
        {"Yes, saved under a name", IDYES, true, true},
        {"Yes, the file dialog cancelled", IDYES, false, false},
        {"Cancel", IDCANCEL, false, false},
        // As a run without a user has it: the question takes its default
        // button, Yes, and the file dialog is cancelled.
        {"unanswered", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_document->OnNewDocument();
        const int fresh = CQELObject::GetCount();
        auto* box = new CQELObject;
        box->SetGeometry(new CQELRect(20, 10));
        GetCurrentScene()->AddObject(box);
        m_document->SetModifiedFlag(TRUE);
        const std::string saved = File(std::string(c.name) + ".qel");
        if (c.answer)
            m_ui->QueueAnswer(c.answer);
        if (c.answer == IDYES)
            m_ui->QueueFile(c.named ? std::optional<CString>(saved.c_str()) : std::nullopt);
        const size_t asked = m_ui->Questions().size();
        m_document->OnFileNew();
        ASSERT_EQ(m_ui->Questions().size(), asked + 1);
        EXPECT_EQ(m_ui->Questions().back().text, "Save changes to unnamed?");
        EXPECT_EQ(CQELObject::GetCount(), c.started ? fresh : fresh + 1);
        EXPECT_EQ(m_document->IsModified() ? true : false, !c.started);
        EXPECT_EQ(FileExists(saved.c_str()) ? true : false, c.named);
    }
}

// A multi-selection is dissolved before a command writes or reads the project:
// its members go back to the page as they were, and no group of them is left
// in memory, in the saved file or in the pages written.
TEST_F(EditTest, FileAndPreviewCommandsDissolveTheSelection) {
    struct Case {
        const char* command;
        std::function<void()> run;
        bool saves;
    };
    const Case cases[] = {
        {"Save As",
         [this] {
             m_ui->QueueFile(CString(File("saved-as.qel").c_str()));
             m_document->OnFileSaveAs();
         },
         true},
        {"Save", [this] { m_document->OnFileSave(); }, true},
        {"Append",
         [this] {
             m_ui->QueueFile(CString(File("other.qel").c_str()));
             m_document->OnFileAppend();
         },
         false},
        {"Publish", [this] { m_document->PublishProject(nullptr); }, false},
        {"Preview HTML page", [this] { m_document->OnPreviewHtmlPage(); }, false},
        {"Preview HTML project", [this] { m_document->OnPreviewHtmlProject(); }, false},
        {"Preview SVG page", [this] { m_document->OnPreviewSvgPage(); }, false},
        {"Preview SVG project", [this] { m_document->OnPreviewSvgProject(); }, false},
        {"Preview all in browser", [this] { m_document->OnPreviewAllInBrowser(); }, false},
        {"Preview page in browser", [this] { m_document->OnPreviewPageInBrowser(); }, false},
    };
    SaveAs("other.qel");
    // The previews stop at a preview folder that cannot be made, after the
    // point where they let the selection go.
    WriteTextFile(File("blocker"), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        m_document->SetModifiedFlag(FALSE);
        Restart();
        SaveAs(std::string(c.command) + ".qel");
        FolderGlobals().previewDir = File("blocker/preview/").c_str();
        CQELObject* a = Box("a", 100, 100);
        CQELObject* b = Box("b", 200, 100);
        m_document->SelectObject(a, 1);
        m_document->ToggleObjectInSelection(POINT{200, 100});
        CQELObject* group = m_document->GetTemporaryGroup();
        ASSERT_NE(group, nullptr);

        c.run();

        EXPECT_EQ(m_document->GetTemporaryGroup(), nullptr);
        EXPECT_EQ(a->GetEnclosingGroup(), nullptr);
        EXPECT_EQ(b->GetEnclosingGroup(), nullptr);
        EXPECT_TRUE(Listed(a));
        EXPECT_TRUE(Listed(b));
        EXPECT_FALSE(Listed(group));
        if (!c.saves)
            continue;
        const std::string written = m_document->GetCurrentFilePath().GetString();
        ASSERT_TRUE(m_document->OpenProject(written.c_str(), kOpenProject));
        CQELScene* page = GetScene(1);
        ASSERT_NE(page, nullptr);
        int objects = 0;
        for (int position = 1; position < page->GetUsedCount(); ++position) {
            int at = position;
            CQELObject* object = page->GetObjectAt(at);
            ASSERT_NE(object, nullptr);
            EXPECT_FALSE(IsGroup(object->GetGeometry())) << object->GetName();
            ++objects;
        }
        EXPECT_EQ(objects, 2);
    }
}

// Save As is the project save picker: its title and path choice, its
// question on a web extension, and the question before an existing file is
// replaced, where No keeps that file as it was.
TEST_F(DocumentTest, SaveAsGoesThroughTheProjectSavePickerAndAsksBeforeReplacing) {
    const std::string existing = SaveAs("site.qel");
    const FileBytes before = ReadFileBytes(existing);
    new CQELScene;
    m_document->SetModifiedFlag(TRUE);

    m_ui->QueueFile(CString(existing.c_str()));
    m_ui->QueueAnswer(IDNO);
    m_document->OnFileSaveAs();
    const FileDialogRequest& request = m_ui->FileRequests().back();
    EXPECT_EQ(request.title, kSaveProjectAsTitle);
    EXPECT_EQ(request.pathChoice, 1);
    EXPECT_NE(request.flags & OFN_OVERWRITEPROMPT, 0u);
    ASSERT_FALSE(m_ui->Questions().empty());
    CString replace;
    replace.Format(kReplaceFileQuestion, existing.c_str());
    EXPECT_EQ(m_ui->Questions().back().text, replace);
    EXPECT_EQ(ReadFileBytes(existing), before);
    EXPECT_TRUE(m_document->IsModified());

    // A web extension is questioned; going back, the user names a new file.
    m_ui->QueueFile(CString(File("site.html").c_str()));
    m_ui->QueueAnswer(IDYES);
    m_ui->QueueFile(CString(File("other.qel").c_str()));
    m_document->OnFileSaveAs();
    EXPECT_EQ(m_ui->Questions().back().text, kWebExtensionQuestion);
    EXPECT_FALSE(FileExists(File("site.html").c_str()));
    EXPECT_TRUE(FileExists(File("other.qel").c_str()));
    EXPECT_EQ(m_document->GetCurrentFilePath(), File("other.qel").c_str());

    // Yes replaces the file.
    m_ui->QueueFile(CString(existing.c_str()));
    m_ui->QueueAnswer(IDYES);
    m_document->OnFileSaveAs();
    EXPECT_NE(ReadFileBytes(existing), before);
    EXPECT_EQ(m_document->GetCurrentFilePath(), existing.c_str());
}
