// The publisher sheet's rules: the profile it opens on, what an apply and a
// profile switch write, the questions a changed folder asks, the Profile
// page's radios, gather bits and format, and the profile list.
#include "app/editors/publisher/PublisherSheetCore.h"
#include "app/DocumentBridge.h"
#include "document/QELDoc.h"
#include "model/core/OutputFlags.h"
#include "platform/base/NativePath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "publish/ExportProfiles.h"
#include "support/ProjectPages.h"
#include "support/RecordingWindows.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

// Checks the publisher sheet's core on a real document and the global profile table, without a
// window. A test fills the table with MakeProfiles, sets the document's profile index, builds a
// core with a chosen hosting state and calls Open, which loads the current profile. Some choices
// reach the profile or document at once, while others wait in working copies for ApplySettings or
// a profile switch. CancelText tells whether button 2 reads Cancel, which the tests use as the
// sign of a change. The table outlives each core, so looping tests rebuild it where a row needs a
// clean start.
class PublisherSheetCoreTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        m_ui = std::make_unique<CScriptedUserInterface>();
        FolderGlobals().publishDir = FromNativePath(m_world->Path("documents/publish/"));
        InstallProgramDocumentServices(nullptr);
        // The table is global, so it is emptied before the document is made and again at the end;
        // no test sees another's profiles.
        CQELExportProfiles::DeleteAll();
        m_document = std::make_unique<CQELDoc>();
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
    }
    void TearDown() override {
        // The document goes first, while the profiles, the services and the scripted interface it
        // may use are still there.
        m_document.reset();
        CQELExportProfiles::DeleteAll();
        InstallDocumentServices(DocumentServices());
        m_ui.reset();
        AppTest::TearDown();
    }
    // A table of `count` profiles named P0, P1, ...
    static void MakeProfiles(int count) {
        // Emptying first makes the loop index equal to the table slot: MakeProfiles(3) gives P0,
        // P1 and P2 at slots 0 to 2. Pointers from an earlier GetAt are dead after this.
        CQELExportProfiles::DeleteAll();
        for (int index = 0; index < count; ++index) {
            // The constructor enters the profile in the table, which owns it from then on.
            auto* profile = new CQELExportProfiles();
            profile->name.Format("P%d", index);
        }
    }
    static PublisherSheetHosting Hosting(bool available, int accounts) {
        PublisherSheetHosting hosting;
        hosting.available = available;
        // The count is captured by value because the function outlives this call.
        hosting.accountCount = [accounts] { return accounts; };
        return hosting;
    }
    std::string ProfileFile() const { return GetExportProfilesFilePath().GetString(); }

    std::unique_ptr<CScriptedUserInterface> m_ui;
    std::unique_ptr<CQELDoc> m_document;
    RecordingView m_view;
};

TEST_F(PublisherSheetCoreTest, OpensOnTheDocumentsProfileOrTheLast) {
    struct Case {
        int profiles;
        int documentIndex;
        int expectedCount;
        int expectedCurrent;
    } cases[] = {
        {1, 0, 2, 0},                // only profile 0: profile 1 is made
        {0, -1, 2, 1},               // none at all: two are made, the last opens
        {3, 1, 3, 1},  {3, 7, 3, 2}, // beyond the table: the last
        {3, -1, 3, 2},               // below it too
    };
    // An index outside the table falls back to the last slot, count less one: with 3 profiles, 7
    // and -1 both give slot 2. The table is first filled up to two profiles, so an empty one opens
    // on slot 1.
    for (const Case& c : cases) {
        MakeProfiles(c.profiles);
        m_document->SetProfileIndex(c.documentIndex);
        // Lives for one pass only. Its destructor has run before the check after the loop, which
        // expects the open flag to be cleared.
        CPublisherSheetCore core(*m_document, Hosting(false, 0));
        core.Open();
        EXPECT_TRUE(m_document->IsPublisherOpen());
        EXPECT_EQ(CQELExportProfiles::GetCount(), c.expectedCount) << c.profiles;
        ASSERT_NE(core.Profile(), nullptr);
        // Index 0 is valid and kept: the first row makes profile 1 but still opens on profile 0.
        EXPECT_EQ(core.Profile()->tableIndex, c.expectedCurrent)
            << c.profiles << " " << c.documentIndex;
        EXPECT_FALSE(core.CancelText()) << "button 2 reads Close after the load";
    }
    EXPECT_FALSE(m_document->IsPublisherOpen()) << "the sheet's end clears the flag";
}

TEST_F(PublisherSheetCoreTest, ApplyWritesTheWorkingCopiesAndTheProfileFileForItsOwner) {
    MakeProfiles(2);
    m_document->SetProfileIndex(1);
    CPublisherSheetCore core(*m_document, Hosting(false, 0));
    core.Open();
    // Unlike the port and the retry count set below, the destination goes into the profile at
    // once.
    core.ChooseDestinationRadio(kDestinationRadioFtp);
    core.SetPort(2121);
    core.SetRetry(3);
    EXPECT_TRUE(core.CancelText());
    EXPECT_EQ(core.Profile()->port, 21) << "the port is a working copy until applied";
    core.ApplySettings();
    const CQELExportProfiles& profile = *CQELExportProfiles::GetAt(1);
    EXPECT_EQ(profile.destination, kDestinationFtp);
    EXPECT_EQ(profile.port, 2121);
    EXPECT_EQ(profile.retry, 3);
    EXPECT_EQ(m_document->GetProfileIndex(), 1);
    // The new project has one page, so the whole range is 1 to 1.
    EXPECT_EQ(m_document->GetExpFrom(), 1);
    EXPECT_EQ(m_document->GetExpTo(), 1);
    // The profile index and the page range belong to the document, so applying them marks the
    // project as changed.
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_FALSE(core.CancelText());
    struct stat info;
    ASSERT_EQ(::stat(ProfileFile().c_str(), &info), 0) << "the apply saved the profile file";
    // The mask keeps the permission bits together with the set-id and sticky bits, so the file
    // must have exactly read and write for its owner and nothing else.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(PublisherSheetCoreTest, ARunPublishesEveryPageOfTheProject) {
    MakeProfiles(2);
    m_document->SetProfileIndex(1);
    // Pages added to the new project's one page.
    struct Case {
        int addedPages;
        int expectedLast;
    } cases[] = {{0, 1}, {1, 2}, {3, 5}};
    // The document is shared by the rows, so pages add up: 1 + 0 = 1, then 1 + 1 = 2, then 2 + 3 =
    // 5.
    for (const Case& c : cases) {
        for (int page = 0; page < c.addedPages; ++page)
            AddProjectPage();
        // Puts back a range of one page, so the range read after the apply must have been written
        // by it and is not left from the row before.
        m_document->SetExpRange(1, 1);
        CPublisherSheetCore core(*m_document, Hosting(false, 0));
        core.Open();
        EXPECT_EQ(core.LastPage(), c.expectedLast) << c.addedPages;
        core.ApplySettings();
        EXPECT_EQ(m_document->GetExpFrom(), 1) << c.addedPages;
        EXPECT_EQ(m_document->GetExpTo(), c.expectedLast) << c.addedPages;
    }
}

TEST_F(PublisherSheetCoreTest, AProfileSwitchSavesTheOldProfileAndLoadsTheChosenOne) {
    MakeProfiles(4);
    CQELExportProfiles::GetAt(2)->type = kProfileTypePaidHosting;
    CQELExportProfiles::GetAt(3)->type = kProfileTypeFreeHosting;
    CQELExportProfiles::GetAt(3)->destination = kDestinationHosting;
    m_document->SetProfileIndex(1);
    CPublisherSheetCore core(*m_document, Hosting(true, 2));
    core.Open();
    core.ChooseDestinationRadio(kDestinationRadioFtp);
    // Removed so that its presence after the first switch proves that the switch itself writes it,
    // without ApplySettings. A file that is not there yet is no error for this call.
    std::filesystem::remove(ProfileFile());
    struct Case {
        int itemData;
        int expected;
    } cases[] = {{3, 3}, {2, 2}, {40, 3}, {1, 1}};
    // Each pass starts from the profile the last one chose. Item data is a table slot, and 40 lies
    // beyond the four profiles, so the last slot, 3, is taken.
    for (const Case& c : cases) {
        core.SelectProfile(c.itemData);
        EXPECT_EQ(core.Profile()->tableIndex, c.expected) << c.itemData;
        // A stored destination of 0 means none was chosen, and the sheet then works with disk.
        EXPECT_EQ(core.Destination(),
                  core.Profile()->destination ? core.Profile()->destination : kDestinationDisk);
        EXPECT_TRUE(std::filesystem::exists(ProfileFile())) << "the switch wrote the file";
        struct stat info;
        ASSERT_EQ(::stat(ProfileFile().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_TRUE(core.CancelText());
    }
    // Profile 1 was left once and chosen again at the end, so the FTP choice must have survived
    // both the save and the reload.
    EXPECT_EQ(CQELExportProfiles::GetAt(1)->destination, kDestinationFtp)
        << "the first switch kept profile 1's choice";
}

// An account's profile asks when the new folder already holds files; a plain profile asks when the
// folder lies inside another account's folder, even an empty one. Folders that differ only in case
// or outer blanks count as the same and ask nothing.
TEST_F(PublisherSheetCoreTest, AChangedFolderAsksOnlyWhenItMixesAHostingSitesFiles) {
    const std::string full = m_world->Path("documents/full");
    const std::string site = m_world->Path("documents/site");
    std::filesystem::create_directories(full);
    std::filesystem::create_directories(site + "/inner");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so the folder is no longer empty when the core looks at it.
    std::ofstream(full + "/page.htm") << "x";
    struct Case {
        const char* what;
        bool hosting;
        int currentType;
        const char* current;
        std::string typed;
        int answer; // queued answer, 0 for none
        bool asks;
        bool accepted;
    } cases[] = {
        {"no hosting asks nothing", false, kProfileTypePaidHosting, "/a/one", full, 0, false, true},
        {"the same folder in other case and blanks", true, kProfileTypePaidHosting, "/a/Site/",
         "  /A/site/ ", 0, false, true},
        {"an account's folder that holds files, No", true, kProfileTypePaidHosting, "/a/one", full,
         IDNO, true, false},
        {"an account's folder that holds files, Yes", true, kProfileTypePaidHosting, "/a/one", full,
         IDYES, true, true},
        {"an account's empty folder", true, kProfileTypePaidHosting, "/a/one",
         m_world->Path("documents/none"), 0, false, true},
        {"a plain profile into another account's folder", true, kProfileTypePlain, "/a/one",
         site + "/inner", IDNO, true, false},
        {"a plain profile elsewhere", true, kProfileTypePlain, "/a/one", full, 0, false, true},
    };
    for (const Case& c : cases) {
        MakeProfiles(3);
        CQELExportProfiles::GetAt(2)->type = kProfileTypePaidHosting;
        // Slot 2 is the other account whose folder the plain profile at slot 1 must not enter
        // unasked.
        CQELExportProfiles::GetAt(2)->path = site.c_str();
        CQELExportProfiles::GetAt(1)->type = c.currentType;
        CQELExportProfiles::GetAt(1)->path = c.current;
        m_document->SetProfileIndex(1);
        CPublisherSheetCore core(*m_document, Hosting(c.hosting, 1));
        core.Open();
        // The interface keeps the questions of earlier rows, so the check below compares with this
        // count and not with 0.
        const size_t asked = m_ui->Questions().size();
        // Queued only where a question is expected; an unused answer would stay in the queue and
        // be taken by a later row.
        if (c.answer)
            m_ui->QueueAnswer(c.answer);
        EXPECT_EQ(core.ConfirmLocalDirChange(c.typed.c_str(), c.current), c.accepted) << c.what;
        ASSERT_EQ(m_ui->Questions().size(), asked + (c.asks ? 1 : 0)) << c.what;
        if (c.asks) {
            // MB_DEFMASK leaves just the default-button bits of the box type. In a Yes/No box the
            // second button is No, so pressing Enter by habit does not mix the files.
            EXPECT_EQ(m_ui->Questions().back().type & MB_DEFMASK, MB_DEFBUTTON2)
                << "No is the default: " << c.what;
        }
    }
}

TEST_F(PublisherSheetCoreTest, ARejectedFolderLeavesTheOldOneInTheProfile) {
    const std::string full = m_world->Path("documents/full");
    std::filesystem::create_directories(full);
    std::ofstream(full + "/page.htm") << "x";
    MakeProfiles(2);
    CQELExportProfiles::GetAt(1)->type = kProfileTypePaidHosting;
    CQELExportProfiles::GetAt(1)->path = "/a/old";
    m_document->SetProfileIndex(1);
    CPublisherSheetCore core(*m_document, Hosting(true, 1));
    core.Open();
    m_ui->QueueAnswer(IDNO);
    // Returns the folder that stands after the question, so the caller can put it back into the
    // edit field. After a No that is the old one, and button 2 does not change either.
    EXPECT_EQ(core.ChangeLocalFolder(full.c_str()), "/a/old");
    EXPECT_EQ(CQELExportProfiles::GetAt(1)->path, "/a/old");
    EXPECT_FALSE(core.CancelText());
    m_ui->QueueAnswer(IDYES);
    EXPECT_EQ(core.ChangeLocalFolder(full.c_str()), full.c_str());
    // An accepted folder is written to the profile at once and does not wait for ApplySettings.
    EXPECT_EQ(CQELExportProfiles::GetAt(1)->path, full.c_str());
    EXPECT_TRUE(core.CancelText());
}

TEST_F(PublisherSheetCoreTest, DestinationRadiosFollowTheProfileType) {
    struct Case {
        bool hosting;
        int type;
        int chosenRadio;
        int storedDestination;
        int shownRadio;
    } cases[] = {
        {false, kProfileTypePlain, kDestinationRadioFtp, kDestinationFtp, kDestinationRadioFtp},
        {false, kProfileTypePlain, kDestinationRadioDisk, kDestinationDisk, kDestinationRadioDisk},
        {false, kProfileTypePaidHosting, kDestinationRadioHosting, kDestinationHosting,
         kDestinationRadioDisk},
        {true, kProfileTypePaidHosting, kDestinationRadioHosting, kDestinationHosting,
         kDestinationRadioHosting},
        // A free site has no FTP: the choice is stored, the radio shows hosting.
        {true, kProfileTypeFreeHosting, kDestinationRadioFtp, kDestinationFtp,
         kDestinationRadioHosting},
    };
    // What is stored and what is shown are checked apart. Without hosting, a stored hosting
    // destination shows as disk; on a free site, a stored FTP destination shows as hosting. In
    // both rows the stored value stays as chosen.
    for (const Case& c : cases) {
        MakeProfiles(2);
        CQELExportProfiles::GetAt(1)->type = c.type;
        m_document->SetProfileIndex(1);
        CPublisherSheetCore core(*m_document, Hosting(c.hosting, 1));
        core.Open();
        core.ChooseDestinationRadio(c.chosenRadio);
        EXPECT_EQ(CQELExportProfiles::GetAt(1)->destination, c.storedDestination);
        EXPECT_EQ(core.Destination(), c.storedDestination);
        EXPECT_EQ(core.DestinationRadio(), c.shownRadio) << c.type << " " << c.chosenRadio;
        // The radio is disabled only for a plain profile while hosting is available.
        EXPECT_EQ(core.HostingRadioEnabled(), !c.hosting || c.type != kProfileTypePlain);
    }
}

TEST_F(PublisherSheetCoreTest, GatherAndFormatSetTheirBits) {
    MakeProfiles(2);
    // Starts with 0x400 and 0x1000 set and 0x800 clear, so that Open has a bit to remove and
    // gathering is known to be on.
    m_document->SetExportFlg((m_document->GetExportFlg() | 0x400 | 0x1000) & ~0x800);
    CPublisherSheetCore core(*m_document, Hosting(false, 0));
    core.Open();
    EXPECT_TRUE(core.Gather());
    // The mask 0x1C00 covers 0x400, 0x800 and 0x1000. Gathering on is 0x1000 and off is 0x800;
    // each toggle swaps the two, so exactly one of them is set.
    EXPECT_EQ(core.ExportFlags() & 0x1C00, 0x1000u) << "opening clears 0x400";
    core.ToggleGather();
    EXPECT_EQ(core.ExportFlags() & 0x1C00, 0x800u);
    EXPECT_FALSE(core.CancelText()) << "gathering leaves button 2 alone";
    core.ToggleGather();
    EXPECT_EQ(core.ExportFlags() & 0x1C00, 0x1000u);

    core.SetPublishFormat(kFormatRadioSvg);
    // The format goes straight into the document's flags as well as into the core's, with no apply
    // between.
    EXPECT_EQ(m_document->GetExportFlg() & kOutputModeMask, kOutputSvg) << "at once";
    EXPECT_EQ(core.ExportFlags() & kOutputModeMask, kOutputSvg);
    EXPECT_EQ(core.FormatRadio(), kFormatRadioSvg);
    EXPECT_TRUE(core.CancelText());
    // 7 is neither of the two format radios, so the earlier choice must stay.
    core.SetPublishFormat(7);
    EXPECT_EQ(core.FormatRadio(), kFormatRadioSvg) << "another value does nothing";
    core.SetPublishFormat(kFormatRadioHtml);
    EXPECT_EQ(m_document->GetExportFlg() & kOutputModeMask, kOutputHtml);
    EXPECT_EQ(core.FormatRadio(), kFormatRadioHtml);
}

TEST_F(PublisherSheetCoreTest, TheListHoldsProfileOneAndTheHostingProfiles) {
    MakeProfiles(6);
    CQELExportProfiles::GetAt(2)->type = kProfileTypePaidHosting;
    CQELExportProfiles::GetAt(2)->name = "site";
    CQELExportProfiles::GetAt(3)->name = "plain";
    CQELExportProfiles::GetAt(4)->type = kProfileTypePaidHosting;
    // Differs from slot 2 only in case, so the selection must go by the slot or by an exact
    // comparison; ignoring case could pick the wrong account.
    CQELExportProfiles::GetAt(4)->name = "Site";
    CQELExportProfiles::GetAt(5)->type = kProfileTypeFreeHosting;
    CQELExportProfiles::GetAt(5)->name = "free";
    struct Case {
        int current;
        const char* selectedText;
    } cases[] = {{1, "P1"}, {2, "site (Zivir)"}, {4, "Site (Zivir)"}, {5, "free (Zivir - free)"}};
    for (const Case& c : cases) {
        m_document->SetProfileIndex(c.current);
        CPublisherSheetCore core(*m_document, Hosting(true, 2));
        core.Open();
        const std::vector<ProfileListEntry> entries = core.ProfileList();
        // Of the six profiles, slot 0 and the plain slot 3 are left out, which leaves 1, 2, 4 and
        // 5.
        ASSERT_EQ(entries.size(), 4u) << "profile 0 and plain profiles beyond 1 stay out";
        const int selected = core.SelectedEntry();
        // Guards the cast below: a selection of -1 would turn into a huge index.
        ASSERT_GE(selected, 0);
        EXPECT_EQ(entries[size_t(selected)].text, c.selectedText);
        EXPECT_EQ(entries[size_t(selected)].itemData, c.current);
        EXPECT_EQ(core.SelectedItemData(), c.current);
    }
}

TEST_F(PublisherSheetCoreTest, AProfileOutsideTheListSelectsByTheIndexLessOne) {
    MakeProfiles(4);
    CQELExportProfiles::GetAt(2)->type = kProfileTypePaidHosting;
    m_document->SetProfileIndex(3); // a plain profile the list leaves out
    CPublisherSheetCore core(*m_document, Hosting(true, 1));
    core.Open();
    const std::vector<ProfileListEntry> entries = core.ProfileList();
    const int selected = core.SelectedEntry();
    ASSERT_GE(selected, 0);
    // The list holds slots 1 and 2 only. The current slot 3 is missing, so the entry for 3 - 1 = 2
    // is selected.
    EXPECT_EQ(entries[size_t(selected)].itemData, 2);
    EXPECT_EQ(core.SelectedItemData(), 2);
}

TEST_F(PublisherSheetCoreTest, TheListShowsWithoutHostingOrWithAStoredAccount) {
    struct Case {
        bool hosting;
        int accounts;
        bool shown;
    } cases[] = {{false, 0, true}, {true, 0, false}, {true, 1, true}, {true, 3, true}};
    // The list is hidden in one situation only: hosting is available but no account is stored.
    for (const Case& c : cases) {
        MakeProfiles(2);
        CPublisherSheetCore core(*m_document, Hosting(c.hosting, c.accounts));
        core.Open();
        EXPECT_EQ(core.ProfileListShown(), c.shown) << c.hosting << " " << c.accounts;
    }
}

TEST_F(PublisherSheetCoreTest, TheTitleNamesAHostingTarget) {
    MakeProfiles(2);
    CQELExportProfiles::GetAt(1)->type = kProfileTypePaidHosting;
    CQELExportProfiles::GetAt(1)->name = "mysite";
    CQELExportProfiles::GetAt(1)->destination = kDestinationDisk;
    m_document->SetProfileIndex(1);
    CPublisherSheetCore core(*m_document, Hosting(true, 1));
    core.Open();
    const CString title = core.Title();
    EXPECT_EQ(title.Left(9), "Publisher");
    // Find gives -1 when the text is missing, so both parts must be there, wherever they stand in
    // the title.
    EXPECT_NE(title.Find(" - mysite"), -1) << title.GetString();
    EXPECT_NE(title.Find(" - To Disk"), -1) << title.GetString();

    // The title is built on each call, so a type changed behind the open sheet shows at once, and
    // a plain profile leaves the bare word.
    CQELExportProfiles::GetAt(1)->type = kProfileTypePlain;
    EXPECT_EQ(core.Title(), "Publisher");
}

} // namespace
