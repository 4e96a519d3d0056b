/*
 * Checks how the document keeps its export settings and which warnings and tips it shows before
 * publishing. The tests drive one document and read results from three places: its getters, the
 * profile store that GetProfileInt reads, and the scripted dialogs, which record each box shown
 * and give the answer set beforehand. Publishing profiles come from a fake table, where the
 * document's profile index picks the entry. Many tests build on their own earlier steps, so stored
 * switches are put back between steps to leave one possible cause for each result.
 */
#include "document/DocumentTestSupport.h"
#include "document/RePublishingWarning.h"

#include "platform/system/Profile.h"
#include "platform/system/Registry.h"
#include "support/SystemTestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The word held before the call, the word passed to SetOutputMode, and the word the document must
// hold afterwards.
struct OutputModeCase {
    DWORD start;
    DWORD given;
    DWORD expected;
};

} // namespace

TEST_F(DocumentTest, OutputModeAlwaysHoldsOneModeAndBothKinds) {
    // The mask 0xC000BF covers the mode bits 0x400000 and 0x800000 and two kind groups, 0x0F and
    // 0xB0. Each result has one bit from each of the three. Missing kinds become 0x8 and 0x10;
    // without a mode, 0x20 brings 0x800000, while 0x0 and 0x1 bring 0x400000. In the first row
    // 0x4417518 is cut to 0x4017500, and adding 0x400018 gives 0x4417518 again.
    const OutputModeCase cases[] = {
        {0x4417518, 0x0, 0x4417518 & ~0xC000BFu | 0x400018},
        {0x4417518, 0x20, 0x4417518 & ~0xC000BFu | 0x800028},
        {0x4417518, 0xC00000, 0x4417518 & ~0xC000BFu | 0x400018},
        {0x4417518, 0x400002, 0x4417518 & ~0xC000BFu | 0x400012},
        {0x4417518, 0x800081, 0x4417518 & ~0xC000BFu | 0x800081},
        // Bits outside the groups stay as they were.
        {0x40, 0x1, 0x40 | 0x400011},
    };
    for (const OutputModeCase& test : cases) {
        m_document->SetExportFlg(test.start);
        m_document->SetOutputMode(test.given, FALSE);
        EXPECT_EQ(m_document->GetExportFlg(), test.expected) << std::hex << test.given;
    }
}

TEST_F(DocumentTest, OutputTypeOfAnHtmlWordWithoutKindIsEight) {
    m_document->SetExportFlg(0x400000);
    // The getter also changes the word: it stores the 0x8 it falls back on, which the next line
    // relies on.
    EXPECT_EQ(m_document->GetOutputType(), 8u);
    EXPECT_EQ(m_document->GetExportFlg() & 0x400008, 0x400008u);
    // The mode picks the group that is read. With 0x800000, 0x80 and 0x20 each win over 0x10; with
    // 0x400000, 0x2 wins over 0x1 and 0x4, and 0x1 wins over 0x4.
    const struct {
        DWORD word;
        DWORD type;
    } cases[] = {{0x800090, 0x80}, {0x800030, 0x20}, {0x800010, 0x10},
                 {0x400007, 0x2},  {0x400005, 0x1},  {0x400004, 0x4}};
    for (const auto& test : cases) {
        m_document->SetExportFlg(test.word);
        EXPECT_EQ(m_document->GetOutputType(), test.type) << std::hex << test.word;
    }
}

TEST_F(DocumentTest, SettingsRoundTripButAnUnattendedRunWritesNone) {
    m_document->SetExportOpt(7);
    m_document->SetExportFlg(0x800020);
    m_document->SetTipFlags(0x8);
    m_document->SaveSettings();
    EXPECT_EQ(GetProfileInt("Document", "ExportOpt", 0), 7U);
    EXPECT_EQ(GetProfileInt("Document", "ExportFlg", 0), 0x800020U);
    EXPECT_EQ(GetProfileInt("Document", "Color15", 0), 15U * 0x100000);
    CQELDoc other;
    // No load is called here: a new document already starts with the stored values.
    EXPECT_EQ(other.GetExportOpt(), 7U);
    EXPECT_EQ(other.GetTipFlags(), 0x8U);

    SetDocumentAutomatedRun(true);
    m_document->SetExportOpt(9);
    m_document->SaveSettings();
    // The switch is not part of the document, so it is turned off again before anything else
    // saves.
    SetDocumentAutomatedRun(false);
    EXPECT_EQ(GetProfileInt("Document", "ExportOpt", 0), 7U);
}

// The settings are written in their fixed order, and read back each with
// the document's current value as its default; the profile index is not
// read back with them.
TEST_F(DocumentTest, SettingsAreWrittenInOrderAndReadOverTheCurrentValues) {
    m_document->SaveSettings();
    const std::string text = ReadTextFile(m_folder->Path("user.reg"));
    std::vector<std::string> names;
    // Walks the lines that start with a quote, from the Document header to the next section. A
    // match is two characters before the name, so with a match at 10 and the closing quote at 21
    // the name has 21 - 10 - 2 = 9 characters. In the last section both searches end at npos, and
    // npos < npos stops the loop.
    for (size_t at = text.find("\\Document]"), end = text.find("\n[", at + 1);
         at != std::string::npos && (at = text.find("\n\"", at)) < end;) {
        const size_t close = text.find('"', at + 2);
        names.push_back(text.substr(at + 2, close - at - 2));
        at = close;
    }
    std::vector<std::string> expected = {"ExportOpt", "ExportFlg", "ExportFlgEx", "ExpImgOpt",
                                         "ExpFrom",   "ExpTo",     "ExpProfile",  "Flags",
                                         "TipFlags",  "Color"};
    for (int slot = 0; slot < 16; ++slot)
        expected.push_back("Color" + std::to_string(slot));
    expected.push_back("Labels");
    EXPECT_EQ(names, expected) << text;

    // A store holding only some of them: the others keep what the document has.
    ResetRegistryCache();
    std::filesystem::remove(m_folder->Path("user.reg"));
    // Dropped again after the removal, so that the two values written next are the only ones
    // found.
    ResetRegistryCache();
    WriteProfileInt("Document", "ExportFlg", 0x800020);
    WriteProfileInt("Document", "ExpProfile", 5);
    m_document->SetExportOpt(3);
    m_document->SetTipFlags(0x4);
    const int profile = m_document->GetProfileIndex();
    m_document->LoadSettings();
    EXPECT_EQ(m_document->GetExportFlg(), 0x800020U);
    EXPECT_EQ(m_document->GetExportOpt(), 3U);
    EXPECT_EQ(m_document->GetTipFlags(), 0x4U);
    EXPECT_EQ(m_document->GetProfileIndex(), profile);
}

TEST_F(DocumentTest, NewProjectCreatesTheDefaultProfileWhenAtMostOneExists) {
    Fakes().table = {DocumentProfile{"Preview"}};
    // Zeroed so that the count below covers just this new project.
    Fakes().saves = 0;
    FolderGlobals().publishDir = "/site/";
    m_document->OnNewDocument();
    ASSERT_EQ(Fakes().table.size(), 2u);
    EXPECT_EQ(Fakes().table[1].name, "Default");
    EXPECT_EQ(Fakes().table[1].destination, 1);
    EXPECT_EQ(Fakes().saves, 1);
    EXPECT_EQ(m_document->GetProfileIndex(), 1);
    EXPECT_EQ(m_document->GetProfileName(), "Default");
    // With two profiles nothing more is made.
    m_document->OnNewDocument();
    EXPECT_EQ(Fakes().table.size(), 2u);
}

TEST_F(DocumentTest, BaseUrlWarningAsksOnlyForAnHtmlProfileThatAddsABase) {
    DocumentProfile base{"Site"};
    base.baseUrlOn = 1;
    base.baseUrl = "http://example.org/";
    Fakes().table = {DocumentProfile{"Preview"}, base};
    m_document->SetProfileIndex(1);
    m_document->SetExportFlg(0x400008);

    // The two ticks act apart: the second turns the profile's base off, the first stores that the
    // warning is not to come again.
    m_dialogs.warnSecondCheck = 1;
    m_dialogs.warnCheck = 1;
    EXPECT_TRUE(m_document->WarnBaseUrl());
    ASSERT_EQ(m_dialogs.warnings.size(), 1u);
    EXPECT_EQ(m_dialogs.warnings[0].caption, "Base Url Is In Use!");
    EXPECT_EQ(m_dialogs.warnings[0].secondCheckText, "Turn off 'Add Base:'");
    EXPECT_EQ(m_dialogs.warnings[0].message,
              "Warning! You have turned on the 'Add Base:' Publishing option. \n\nIf you have not "
              "yet published linked files to the base location ('http://example.org/'), your "
              "linked images, etc. will be missing from these pages.\n\nBe sure your url ends "
              "with a \"/\" if it is a directory name.\n\nIf you do not wish to use this option "
              "at this time, check the 'Turn off 'Add Base:'' checkbox below.");
    EXPECT_EQ(Fakes().turnedOff, 1);
    // Despite its name, a stored 1 silences the warning and 0 lets it ask.
    EXPECT_EQ(GetProfileInt("Document", "WarnAboutBaseUrl", 0), 1U);
    // "Don't tell me again" holds from now on.
    Fakes().table[1].baseUrlOn = 1;
    // The base is on again, so the stored 1 is what keeps the box away.
    EXPECT_TRUE(m_document->WarnBaseUrl());
    EXPECT_EQ(m_dialogs.warnings.size(), 1u);

    WriteProfileInt("Document", "WarnAboutBaseUrl", 0);
    m_dialogs.warnAnswer = IDCANCEL;
    EXPECT_FALSE(m_document->WarnBaseUrl());
    // SVG output never asks.
    m_document->SetExportFlg(0x800010);
    // The scripted answer is still Cancel, so TRUE means that no box was asked.
    EXPECT_TRUE(m_document->WarnBaseUrl());
    EXPECT_EQ(m_dialogs.warnings.size(), 2u);
}

TEST_F(DocumentTest, RePublishingWarningDecisionsAndTexts) {
    DocumentProfile ftp{"Web"};
    ftp.destination = 2;
    ftp.address = "ftp.example.org";
    ftp.ftpdir = "/www";
    Fakes().table = {DocumentProfile{"Preview"}, ftp};
    m_document->SetExportProfile(1);

    // A new, unsaved project that nobody published to this site before.
    CWarnRePublishing fresh;
    // TRUE means there is something to warn about, and the texts are then filled in. The target
    // joins the profile's address and folder.
    ASSERT_TRUE(fresh.PrepareWarning(m_document.get()));
    EXPECT_EQ(fresh.texts.summary, "You are about to publish web pages from a NEW, UN-SAVED "
                                   "PROJECT to:\r\n\r\nftp://ftp.example.org/www\r\n\r\n");
    EXPECT_EQ(fresh.texts.details,
              "This is the first time you are publishing to this website from this Windows "
              "account. You may have published to it from another location.\r\n\r\n");
    EXPECT_EQ(fresh.texts.closing,
              "Any pages on your website with the same file names will be updated.\r\n\r\n");

    // A saved project, another one published there last.
    const std::string path = SaveAs("cafe.qel");
    // The last project published is stored under the profile's name, here Web, and compared with
    // the open project's path.
    WriteProfileString("LastQTMPublish", "Web", "/old/bakery.qel");
    CWarnRePublishing other;
    ASSERT_TRUE(other.PrepareWarning(m_document.get()));
    EXPECT_EQ(
        other.texts.summary,
        "You are about to publish web pages from 'cafe' to:\r\n\r\nftp://ftp.example.org/www");
    EXPECT_EQ(other.texts.details,
              "The last time you published to this website from this Windows account you used "
              "this project:\r\n\r\n\t'/old/bakery.qel'\r\n\r\nYou are now about to write to "
              "your website with pages from:\r\n\r\n\t'" +
                  CString(path.c_str()) + "'\r\n");

    // The same project again: no warning; nor when switched off.
    m_document->RecordLastPublish();
    EXPECT_FALSE(CWarnRePublishing().PrepareWarning(m_document.get()));
    // Another project is put back as the last one, so that DontUse alone accounts for the silence.
    WriteProfileString("LastQTMPublish", "Web", "/old/bakery.qel");
    WriteProfileInt("LastQTMPublish", "DontUse", 1);
    EXPECT_FALSE(CWarnRePublishing().PrepareWarning(m_document.get()));

    // Cancel with "Don't tell me again" ticked stores nothing.
    WriteProfileInt("LastQTMPublish", "DontUse", 0);
    m_dialogs.dontTell = 1;
    m_dialogs.republishAnswer = IDCANCEL;
    EXPECT_FALSE(m_document->WarnRePublishing());
    EXPECT_EQ(GetProfileInt("LastQTMPublish", "DontUse", 0), 0U);
    // The box is still ticked; with OK the choice is stored and publishing goes on.
    m_dialogs.republishAnswer = IDOK;
    EXPECT_TRUE(m_document->WarnRePublishing());
    EXPECT_EQ(GetProfileInt("LastQTMPublish", "DontUse", 0), 1U);
    // A disk profile is never warned about.
    Fakes().table[1].destination = 1;
    // DontUse is cleared so that the destination is what suppresses the box.
    WriteProfileInt("LastQTMPublish", "DontUse", 0);
    const size_t shown = m_dialogs.republishing.size();
    EXPECT_TRUE(m_document->WarnRePublishing());
    EXPECT_EQ(m_dialogs.republishing.size(), shown);
}

TEST_F(DocumentTest, TipBitsFollowTheBoxAndItsCheckBox) {
    // OK with the box unticked sets the bit again, even when cleared meanwhile.
    m_document->SetFlags(m_document->GetFlags() & ~0x4000u);
    // A set bit means the tip is still to be shown; OK with the box ticked clears it.
    m_document->SetFlags(m_document->GetFlags() | 0x4000u);
    m_dialogs.tipTicked = TRUE;
    m_document->ShowTipOlderVersion();
    EXPECT_EQ(m_document->GetFlags() & 0x4000u, 0u);
    // The tip tests its own bit: a cleared one shows nothing.
    m_document->ShowTipOlderVersion();
    EXPECT_EQ(m_dialogs.tips.size(), 1u);
    // The caller tests the lock tip's bit; OK without the tick sets it.
    m_dialogs.tipTicked = FALSE;
    m_document->SetFlags(m_document->GetFlags() & ~0x10u);
    // Shown although its bit is clear, since this method leaves the test to its caller.
    m_document->ShowTipLock();
    EXPECT_EQ(m_document->GetFlags() & 0x10u, 0x10u);
    // Closed in another way nothing changes.
    m_dialogs.tipAnswer = IDCANCEL;
    m_dialogs.tipTicked = TRUE;
    m_document->ShowTipWebSafeFonts();
    // This tip keeps its bit in the separate tip flags. The box did appear, as the next line
    // shows, but Cancel ignores the tick.
    EXPECT_EQ(m_document->GetTipFlags() & 0x8u, 0x8u);
    EXPECT_TRUE(m_dialogs.tips.back().Find("Web Safe fonts") >= 0);

    m_document->SetFlags(0);
    m_document->SetTipFlags(0);
    WriteProfileInt("Settings", "ShowDeleteMsg", 1);
    m_document->OnEnableAllTips();
    EXPECT_EQ(m_document->GetFlags(), 0xFFFFu); // the links-list switch stays off
    EXPECT_EQ(m_document->GetTipFlags(), 0xFFFFFFFFu);
    // Here 0 is the value that brings the message back. The default of 1 makes a missing entry
    // fail the check.
    EXPECT_EQ(GetProfileInt("Settings", "ShowDeleteMsg", 1), 0U);
}
