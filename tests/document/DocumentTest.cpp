#include "document/DocUndo.h"
#include "document/DocumentTestSupport.h"
#include "document/EditCommands.h"

#include "imaging/Image.h"
#include "model/components/QELAction.h"
#include "model/components/QELAnchor.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/ModelRecords.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/system/Profile.h"
#include "support/TestPaths.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>

TEST_F(DocumentTest, NewProjectHasTwoPagesAndSixDefaultComponents) {
    ASSERT_EQ(CQELScene::GetCount(), 2);
    EXPECT_EQ(m_document->GetPageClipboard(), CQELScene::GetAt(0));
    EXPECT_STREQ(CQELScene::GetAt(1)->GetName(), "index");
    EXPECT_EQ(GetCurrentScene(), CQELScene::GetAt(1));
    EXPECT_STREQ(CQELObject::GetAt(0)->GetName(), "[no object]");
    EXPECT_STREQ(CQELGeometry::GetAt(0)->GetName(), "[no geometry]");
    EXPECT_STREQ(CQELAttribute::GetAt(0)->GetName(), "[no shading]");
    EXPECT_STREQ(CQELSound::GetAt(0)->GetName(), "[no sound]");
    EXPECT_STREQ(CQELEvent::GetAt(0)->GetName(), "[no behavior]");
    EXPECT_STREQ(CQELAction::GetAt(0)->GetName(), "[no action]");
    EXPECT_EQ(m_document->GetAttachSource(), CQELObject::GetAt(0));
    EXPECT_EQ(m_document->GetTitle(), "unnamed");
    EXPECT_FALSE(m_document->IsModified());
    // A second New starts over with the same two pages.
    m_document->OnFileNew();
    EXPECT_EQ(CQELScene::GetCount(), 2);
}

TEST_F(DocumentTest, EmptyPathNameEmptiesPathAndTitle) {
    m_document->SetPathName("/tmp/site.qel", FALSE);
    EXPECT_EQ(m_document->GetTitle(), "site");
    m_document->SetPathName("");
    EXPECT_TRUE(m_document->GetPathName().IsEmpty());
    EXPECT_TRUE(m_document->GetTitle().IsEmpty());
}

TEST_F(DocumentTest, ProjectNumbersFollowTheStoredNumber) {
    // None stored: the previous next number plus one.
    const int next = m_document->GetNextProjectNumber();
    m_document->OnNewDocument();
    EXPECT_EQ(m_document->GetLastSavedProjectNumber(), next + 1);
    EXPECT_EQ(m_document->GetNextProjectNumber(), next + 2);
    EXPECT_EQ(CQELMain::GetProjectNumber(), next + 2);

    WriteProfileInt("Document", "ProjectNo", 40);
    m_document->OnNewDocument();
    EXPECT_EQ(m_document->GetLastSavedProjectNumber(), 40);
    EXPECT_EQ(m_document->GetNextProjectNumber(), 41);
    // A new project writes nothing; a save does.
    EXPECT_EQ(GetProfileInt("Document", "ProjectNo", 0), 40U);
    SaveAs("numbered.qel");
    EXPECT_EQ(GetProfileInt("Document", "ProjectNo", 0), 41U);
}

TEST_F(DocumentTest, LinksListSwitchFollowsItsFlagsBit) {
    EXPECT_TRUE(m_frame.linksListChecked);
    m_document->SetFlags(m_document->GetFlags() & ~kFlagSaveLinksList);
    m_document->OnNewDocument();
    EXPECT_FALSE(m_frame.linksListChecked);
}

namespace {

// How many of each thing the model holds, and what the undo ring offers:
// what a new or opened project must start from, however many came before it.
std::map<std::string, int> ModelTables() {
    return {
        {"objects", CQELObject::GetCount()},
        {"geometries", CQELGeometry::GetCount()},
        {"shadings", CQELAttribute::GetCount()},
        {"sounds", CQELSound::GetCount()},
        {"behaviours", CQELEvent::GetCount()},
        {"animation paths", CQELAction::GetCount()},
        {"pages", CQELScene::GetCount()},
        {"images", CImage::GetCount()},
        {"link targets", CQELAnchor::GetCount()},
        {"object capacity", CQELObject::Registry().GetCapacity()},
        {"geometry capacity", CQELGeometry::Registry().GetCapacity()},
        {"shading capacity", CQELAttribute::Registry().GetCapacity()},
        {"behaviour capacity", CQELEvent::Registry().GetCapacity()},
        {"animation path capacity", CQELAction::Registry().GetCapacity()},
        {"pooled records", int(ModelRecordPool().GetLiveCount())},
        {"pooled bytes", int(ModelRecordPool().GetBlockBytes())},
        {"on the current page", GetCurrentScene() ? GetCurrentScene()->GetUsedCount() : -1},
        {"undo", CanUndo() ? 1 : 0},
        {"redo", CanRedo() ? 1 : 0},
    };
}

// What a short session leaves behind: everything on the current page
// selected and moved as one, a copy on the clipboard, one object deleted and
// the deletion undone, the project modified.
void EditCurrentPage(CQELDoc& document) {
    document.SetCurrentScene(GetCurrentScene());
    document.OnEditCommand(kCmdSelectAll);
    CQELObject* selection = CQELDoc::CurrentObject();
    if (!selection)
        return;
    document.RecordUndoCurrentObject();
    selection->MoveBy(15, 10);
    document.NotifyObjectChanged(selection);
    document.OnEditCommand(kCmdCopy);
    int first = 1;
    document.SelectObject(GetCurrentScene()->GetObjectAt(first), 1);
    document.OnEditCommand(kCmdDelete);
    document.OnEditCommand(kCmdUndo);
}

// A page of boxes in both layouts, each with a shading of its own, edited.
void BuildProject(CQELDoc& document) {
    CQELMain::SetLayoutWord((CQELMain::GetLayoutWord() & ~DWORD(0x7)) | DWORD(kLayoutBoth));
    CQELScene* page = GetCurrentScene();
    for (int i = 0; i < 6; ++i) {
        auto* box = new CQELRect(30 + i, 20);
        box->RecalcBounds();
        auto* shading = new CQELAttribute;
        shading->SetKind(CQELAttribute::kFillFlat);
        shading->SetColor(0, RGB(40 * i, 90, 160));
        auto* object = new CQELObject;
        object->SetGeometry(box);
        object->SetAttribute(shading);
        for (CTransformBlock* block : {&object->GetDesktopBlock(), &object->GetMobileBlock()}) {
            block->pox = 50 + 60 * i;
            block->poy = 80;
        }
        page->AddObject(object);
    }
    EditCurrentPage(document);
}

// Empty when the two files hold the same bytes; else where they part.
std::string DifferenceOf(const FileBytes& got, const FileBytes& expected) {
    if (got == expected)
        return "";
    const auto parting = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    return std::to_string(got.size()) + " bytes against " + std::to_string(expected.size()) +
           ", first apart at byte " + std::to_string(parting.first - got.begin());
}

// The project-wide values a project file stores, each away from what a new
// project has.
void GiveTheProjectSettingsOfItsOwn() {
    for (int which = 0; which < CQELMain::kMediaStringCount; ++which)
        CQELMain::SetMediaString(
            CQELMain::MediaString(which),
            ("screen and (min-width: " + std::to_string(100 + which) + "px)").c_str());
    CQELMain::SetReservedText(0, "kept by the file");
    CQELMain::SetReservedText(1, "and this too");
    CQELMain::SetViewState(RECT{10, 20, 1210, 920}, 2.0, 2.0, 5.0, 6.0);
    CQELMain::SetCharsetFlag(2);
    CQELMain::SetCharsetText("iso-8859-2");
    CQELMain::SetViewportTagSwitch(1);
    CQELMain::SetViewportTagText("width=device-width");
    CQELMain::SetTargetWidth(1024);
    CQELMain::SetTargetHeight(700);
    CQELMain::SetMobileTargetWidth(360);
    CQELMain::SetMobileTargetHeight(640);
    CQELMain::SetUserWidth(900);
    CQELMain::SetUserHeight(650);
    CQELMain::SetCompression(40);
    CQELMain::SetPositionMode(1);
    CQELMain::SetReservedProjectWord(7);
    CQELMain::SetPreservedSettings({1, 2, 3, 4});
}

} // namespace

// Each way of leaving a project for a new one, many times over: every new
// project holds what the first new project of the session held, and the same
// project built in it saves to the bytes the first one saved to.
TEST_F(DocumentTest, EveryNewProjectStartsFromWhatTheFirstStartedFrom) {
    constexpr int kRounds = 4;
    // New projects take the stored number plus one, so that the saves compared
    // below carry the same number.
    constexpr int kStoredProjectNumber = 40;
    WriteProfileInt("Document", "ProjectNo", kStoredProjectNumber);
    m_document->OnFileNew();
    const std::map<std::string, int> fresh = ModelTables();
    BuildProject(*m_document);
    const FileBytes firstSave = ReadFileBytes(SaveAs("compared.qel"));
    GiveTheProjectSettingsOfItsOwn();
    const std::string ownSettings = SaveAs("own-settings.qel");
    ASSERT_NE(ReadFileBytes(ownSettings).size(), firstSave.size());
    EditCurrentPage(*m_document);

    const struct {
        const char* name;
        std::function<void()> leave;
    } ways[] = {
        {"New after a save",
         [&] {
             SaveAs("left.qel");
             m_document->OnFileNew();
         }},
        {"New, not saving the changes",
         [&] {
             m_ui->QueueAnswer(IDNO);
             m_document->OnFileNew();
         }},
        {"New, saving the changes first",
         [&] {
             m_ui->QueueAnswer(IDYES);
             m_document->OnFileNew();
         }},
        {"New after opening a project with settings of its own",
         [&] {
             m_document->OpenProject(ownSettings.c_str(), kOpenProject);
             EditCurrentPage(*m_document);
             m_ui->QueueAnswer(IDNO);
             m_document->OnFileNew();
         }},
        {"New after opening a project of every kind",
         [&] {
             m_document->OpenProject(FixtureFile("shapes/every-kind.qel").c_str(), kOpenProject);
             EditCurrentPage(*m_document);
             m_ui->QueueAnswer(IDNO);
             m_document->OnFileNew();
         }},
    };
    for (const auto& way : ways) {
        for (int round = 1; round <= kRounds; ++round) {
            SCOPED_TRACE(std::string(way.name) + ", round " + std::to_string(round));
            ASSERT_TRUE(m_document->IsModified());
            WriteProfileInt("Document", "ProjectNo", kStoredProjectNumber);
            way.leave();
            EXPECT_FALSE(m_document->IsModified());
            EXPECT_EQ(m_document->GetTitle(), "unnamed");
            EXPECT_EQ(ModelTables(), fresh);
            BuildProject(*m_document);
            EXPECT_EQ(DifferenceOf(ReadFileBytes(SaveAs("compared.qel")), firstSave), "");
            EditCurrentPage(*m_document);
        }
    }
}

// Opening projects one after another: a project opened again holds what it
// held when it was first opened, and the same edit saves to the same bytes.
TEST_F(DocumentTest, AProjectOpenedAgainHoldsWhatItHeldAtTheFirstOpen) {
    const std::string projects[] = {
        FixtureFile("../../samples/site/site.qel"),
        FixtureFile("shapes/every-kind.qel"),
        FixtureFile("pages/richtext.qel"),
        FixtureFile("pages/table.qel"),
    };
    std::map<std::string, std::map<std::string, int>> opened;
    std::map<std::string, FileBytes> saved;
    for (int round = 1; round <= 3; ++round) {
        for (const std::string& project : projects) {
            SCOPED_TRACE(project + ", round " + std::to_string(round));
            ASSERT_TRUE(m_document->OpenProject(project.c_str(), kOpenProject));
            ASSERT_EQ(m_document->LastLoadResult(), 0);
            const std::map<std::string, int> tables = ModelTables();
            EditCurrentPage(*m_document);
            const FileBytes bytes = ReadFileBytes(SaveAs("reopened.qel"));
            if (round == 1) {
                opened[project] = tables;
                saved[project] = bytes;
                continue;
            }
            EXPECT_EQ(tables, opened[project]);
            EXPECT_EQ(DifferenceOf(bytes, saved[project]), "");
        }
    }
}
