// The Page Editor sheet and its Title tab without windows: the tab it opens
// on and when that tab is remembered, the copy into the scratch page and
// back, Cancel that leaves page, project and settings alone, and the
// character set written only after the Title tab was shown.
#include "model/core/QELMain.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "platform/system/Profile.h"
#include "tests/app/editors/pageeditor/PageEditorTestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace page_editor_test {
namespace {

// Serves as the default when reading, so it has to differ from every tab value a row may store,
// the damaged 7 and -3 included.
constexpr int kNoStoredTab = -100;

// The profile function returns an unsigned number; the cast turns it back, so that a negative
// value such as kNoStoredTab compares correctly.
int StoredTab() {
    return int(GetProfileInt(kPageSettingsSection, kPageTabEntry, kNoStoredTab));
}

// Read in binary so that no line end is converted. A file that cannot be opened gives an empty
// string, so the caller first asserts that the save worked.
std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<CQELObject*> ObjectsOf(const CQELScene* page) {
    std::vector<CQELObject*> objects;
    // Positions start at 1 and end before the used count. The call gets its own variable, so it
    // cannot disturb the loop counter.
    for (int position = 1; position < page->GetUsedCount(); ++position) {
        int at = position;
        objects.push_back(page->GetObjectAt(at));
    }
    return objects;
}

class PageEditSheetTest : public PageEditorTest {
protected:
    // The geometry goes to the object and the object to the page; nothing here deletes either. The
    // returned pointer serves to compare identity.
    CQELObject* AddBox() {
        auto* geometry = new CQELRect(20, 10);
        geometry->RecalcBounds();
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        m_page->AddObject(object);
        return object;
    }
};

TEST_F(PageEditSheetTest, OpensOnTheStartOrRememberedTabAndRemembersItOnlyWhenItShould) {
    struct Case {
        const char* what;
        int startTab;
        int stored; // kNoStoredTab: nothing stored
        int expectedFirst;
        int activeAtClose;
        int expectedStored;
    };
    // A sheet opened directly on Background stores nothing when closed there, so the first row
    // keeps Title, but it does store a switch to Title. A sheet opened on the remembered tab
    // stores whichever tab is active at the end. Stored values outside the known tabs, 7 and -3,
    // open Title.
    const Case cases[] = {
        {"Page Background closed on Background", kPageTabBackground, kPageTabTitle,
         kPageTabBackground, kPageTabBackground, kPageTabTitle},
        {"Page Background switched to Title", kPageTabBackground, kPageTabBackground,
         kPageTabBackground, kPageTabTitle, kPageTabTitle},
        {"Page Editor after a close on Background", kRememberedPageTab, kPageTabBackground,
         kPageTabBackground, kPageTabBackground, kPageTabBackground},
        {"Page Editor with nothing stored", kRememberedPageTab, kNoStoredTab, kPageTabTitle,
         kPageTabTitle, kPageTabTitle},
        {"a damaged stored tab", kRememberedPageTab, 7, kPageTabTitle, kPageTabTitle,
         kPageTabTitle},
        {"a negative stored tab", kRememberedPageTab, -3, kPageTabTitle, kPageTabBackground,
         kPageTabBackground},
    };
    for (const Case& c : cases) {
        ResetRegistryCache();
        WriteProfileInt(kPageSettingsSection, kPageTabEntry, c.stored);
        // A null string deletes the entry, which also removes the placeholder number just written,
        // so the row really starts with nothing stored.
        if (c.stored == kNoStoredTab)
            WriteProfileString(kPageSettingsSection, kPageTabEntry, nullptr);
        CPageEditSession sheet(m_page, c.startTab);
        EXPECT_EQ(sheet.InitialTab(), c.expectedFirst) << c.what;
        sheet.RememberTab(c.activeAtClose);
        EXPECT_EQ(StoredTab(), c.expectedStored) << c.what;
    }
}

TEST_F(PageEditSheetTest, OkPutsBackTheSameObjectsInTheSameOrderAndKeepsNameAndMasterFlag) {
    const std::vector<CQELObject*> before = {AddBox(), AddBox(), AddBox()};
    // Set on the page only, so that the scratch page's 0 and the page's 1 after OK can be told
    // apart.
    m_page->SetMaster(1);
    // Copied into a string, because a kept pointer could end up being compared with itself.
    const std::string name = m_page->GetName();
    CPageEditSession sheet(m_page, kRememberedPageTab);
    sheet.LoadFromScene();
    // The vectors hold pointers, so equality means the same objects in the same order, not merely
    // equal ones.
    EXPECT_EQ(ObjectsOf(sheet.Scratch()), before) << "the scratch page holds the objects";
    EXPECT_EQ(sheet.Scratch()->IsMaster(), 0) << "the master flag is not copied";
    CPageTitleSession title(sheet);
    sheet.ApplyToScene(title);
    EXPECT_EQ(ObjectsOf(m_page), before);
    EXPECT_EQ(m_page->IsMaster(), 1);
    EXPECT_EQ(name, m_page->GetName());
    // The three boxes are part of this count, so a copy of even one of them would raise it.
    EXPECT_EQ(CQELObject::GetCount(), 4) << "no object was copied";
}

TEST_F(PageEditSheetTest, ACopiedPageIsStillThePageClipboardAfterThePageEditorEditedAnother) {
    AddBox();
    m_page->SetTitle("Copied");
    m_document->OnPageCopy();
    // Adding a page makes the new one current, which is how the test gets a second page to edit
    // after the copy was taken.
    m_document->OnPageAdd();
    CQELScene* other = GetCurrentScene();
    ASSERT_NE(other, m_page);
    const int pages = CQELScene::GetCount();
    {
        // The sheet lives in its own block, so the whole edit, including its destruction, is over
        // before the paste.
        CPageEditSession sheet(other, kRememberedPageTab);
        sheet.LoadFromScene();
        EXPECT_EQ(CQELScene::GetCount(), pages) << "the working page is in no table";
        EXPECT_EQ(GetCurrentScene(), other);
        CPageTitleSession title(sheet);
        title.Activate();
        title.TitleFocusLost("Edited");
        // ReadBack returns an optional error, so false here means that the fields were accepted.
        EXPECT_FALSE(title.ReadBack(title.Choice(), title.OtherText()));
        sheet.ApplyToScene(title);
    }
    EXPECT_STREQ(other->GetTitle(), "Edited");
    EXPECT_EQ(GetCurrentScene(), other);
    EXPECT_EQ(CQELScene::GetCount(), pages);
    m_document->OnPagePaste();
    CQELScene* pasted = GetCurrentScene();
    ASSERT_NE(pasted, other);
    // If the editor's working page shared storage with the page clipboard, the paste would bring
    // back "Edited".
    EXPECT_STREQ(pasted->GetTitle(), "Copied")
        << "the paste is the copied page, not the edited one";
    EXPECT_EQ(pasted->GetUsedCount(), m_page->GetUsedCount());
}

TEST_F(PageEditSheetTest, CancelLeavesPageProjectCharacterSetAndSettingsAsTheyWere) {
    m_page->SetTitle("Before");
    CQELMain::SetCharsetFlag(kCharsetAnsi);
    CQELMain::SetCharsetText("utf-8");
    // Stored now so that there are real settings that the cancelled edit could damage.
    CQELMain::SaveCharsetSettings();
    const std::filesystem::path folder = m_folder->Path();
    const std::string before = (folder / "before.qel").string();
    ASSERT_TRUE(m_document->OnSaveDocument(before.c_str()));
    const UINT storedFlag = GetProfileInt("Settings", "CharsetFlag", 99);
    const CString storedText = GetProfileString("Settings", "CharsetString", "(none)");
    // 99 is the default for an absent entry, so this shows that the later comparison is made
    // against a value that was really stored.
    ASSERT_EQ(storedFlag, UINT(kCharsetAnsi));

    {
        CPageEditSession sheet(m_page, kRememberedPageTab);
        sheet.LoadFromScene();
        CPageTitleSession title(sheet);
        title.Activate();
        // Both tabs are changed in every way they offer here: title, character set, fill, colour
        // and No-Scroll. Each change has to stay in the sessions or on the scratch page.
        title.TitleFocusLost("After");
        EXPECT_FALSE(title.ReadBack(kCharsetOther, "koi8-r"));
        CPageBackgroundSession background(sheet);
        background.Initialize(RECT{0, 0, 102, 102}, RECT{}, RECT{}, RECT{});
        background.ChooseFillButton(kIdFillLinear);
        background.SetSelectedColor(RGB(10, 20, 30));
        background.SetNoScroll(true);
        // Cancel: the sheet goes without ApplyToScene.
    }
    EXPECT_STREQ(m_page->GetTitle(), "Before");
    EXPECT_EQ(CQELMain::GetCharsetFlag(), kCharsetAnsi);
    EXPECT_EQ(CString(CQELMain::GetCharsetText()), CString("utf-8"));
    const std::string after = (folder / "after.qel").string();
    ASSERT_TRUE(m_document->OnSaveDocument(after.c_str()));
    // Comparing the whole file also catches changes that the getters above do not ask about.
    EXPECT_EQ(FileBytes(before), FileBytes(after)) << "the saved project differs";
    ResetRegistryCache();
    EXPECT_EQ(GetProfileInt("Settings", "CharsetFlag", 99), storedFlag);
    EXPECT_EQ(GetProfileString("Settings", "CharsetString", "(none)"), storedText);
}

TEST_F(PageEditSheetTest, TheCharacterSetIsWrittenOnlyAfterTheTitleTabWasShown) {
    struct Case {
        const char* what;
        bool shown;
        int choice;
        const char* other;
        int expectedFlag;
        const char* expectedText;
        bool expectStored;
    };
    // Only Activate counts as showing the tab. Once shown, the set is stored even when unchanged,
    // and an empty Other name is stored as empty. In the first row the choice and text are never
    // handed over, so neither the program's values nor the settings may change.
    const Case cases[] = {
        {"opened on Background and never shown", false, kCharsetOther, "x", kCharsetAnsi, "latin9",
         false},
        {"shown and left as it was", true, kCharsetAnsi, "latin9", kCharsetAnsi, "latin9", true},
        {"Other with an empty name", true, kCharsetOther, "", kCharsetOther, "", true},
        {"UTF8 chosen", true, kCharsetUtf8, "latin9", kCharsetUtf8, "latin9", true},
    };
    for (const Case& c : cases) {
        ResetRegistryCache();
        // Both entries are deleted for each row, so an entry found afterwards was written by that
        // row's ApplyToScene.
        WriteProfileString("Settings", "CharsetFlag", nullptr);
        WriteProfileString("Settings", "CharsetString", nullptr);
        CQELMain::SetCharsetFlag(kCharsetAnsi);
        CQELMain::SetCharsetText("latin9");
        CPageEditSession sheet(m_page, kPageTabBackground);
        sheet.LoadFromScene();
        CPageTitleSession title(sheet);
        if (c.shown) {
            title.Activate();
            EXPECT_FALSE(title.ReadBack(c.choice, c.other)) << c.what;
        }
        sheet.ApplyToScene(title);
        EXPECT_EQ(CQELMain::GetCharsetFlag(), c.expectedFlag) << c.what;
        EXPECT_EQ(CString(CQELMain::GetCharsetText()), CString(c.expectedText)) << c.what;
        // The default -1 comes back as the largest unsigned number when nothing is stored, hence
        // the casts on the expected side.
        EXPECT_EQ(GetProfileInt("Settings", "CharsetFlag", -1),
                  c.expectStored ? UINT(c.expectedFlag) : UINT(-1))
            << c.what;
        EXPECT_EQ(GetProfileString("Settings", "CharsetString", "(none)"),
                  CString(c.expectStored ? c.expectedText : "(none)"))
            << c.what;
    }
}

TEST_F(PageEditSheetTest, WithoutAPageOkAppliesNothingNotEvenTheCharacterSet) {
    CQELMain::SetCharsetFlag(kCharsetAnsi);
    // Element 0 of the scene table is the scratch page. The title put on it here would be lost if
    // loading without a page cleared or refilled it.
    CQELScene* scratch = CQELScene::GetAt(0);
    scratch->SetTitle("kept");
    CPageEditSession sheet(nullptr, kRememberedPageTab);
    sheet.LoadFromScene();
    EXPECT_STREQ(scratch->GetTitle(), "kept") << "the scratch page keeps what it held";
    CPageTitleSession title(sheet);
    title.Activate();
    EXPECT_FALSE(title.ReadBack(kCharsetUtf8, ""));
    // The Title tab was shown and its fields accepted, which would normally write the character
    // set; the null page alone has to prevent it.
    sheet.ApplyToScene(title);
    EXPECT_EQ(CQELMain::GetCharsetFlag(), kCharsetAnsi);
    EXPECT_EQ(GetProfileInt("Settings", "CharsetFlag", 99), 99u);
}

// ---- The Title tab ----------------------------------------------------------------

TEST_F(PageEditSheetTest, TheTitleIsShownCutAndReadBackOneShorterIntoTheScratchPageOnly) {
    struct Case {
        const char* what;
        size_t stored;
        size_t shown;
        size_t readBack;
    };
    // The display is cut at 1000 characters and reading back at 999, so a title of exactly 1000 is
    // shown whole and still loses one. Shorter titles pass unchanged.
    const Case cases[] = {
        {"a long title", 1200, 1000, 999},
        {"exactly 1000", 1000, 1000, 999},
        {"a short title", 12, 12, 12},
        {"an empty title", 0, 0, 0},
    };
    for (const Case& c : cases) {
        m_page->SetTitle(std::string(c.stored, 't').c_str());
        CPageEditSession sheet(m_page, kRememberedPageTab);
        sheet.LoadFromScene();
        CPageTitleSession title(sheet);
        title.Activate();
        EXPECT_EQ(size_t(title.Title().GetLength()), c.shown) << c.what;
        // Hands back exactly the text shown, as when the user leaves the box without typing, so
        // the lost character does not depend on an edit.
        title.TitleFocusLost(title.Title());
        // Asserted before strlen, which must not get a null pointer; for the empty title it also
        // shows that the result is an empty string.
        ASSERT_NE(sheet.Scratch()->GetTitle(), nullptr) << c.what;
        EXPECT_EQ(std::strlen(sheet.Scratch()->GetTitle()), c.readBack) << c.what;
        EXPECT_EQ(std::strlen(m_page->GetTitle()), c.stored) << "before OK: " << c.what;
        sheet.ApplyToScene(title);
        EXPECT_EQ(std::strlen(m_page->GetTitle()), c.readBack) << "after OK: " << c.what;
    }
}

TEST_F(PageEditSheetTest, ALongerStoredOtherNameIsRefusedWithTheLimitAndTheChoiceKept) {
    CQELMain::SetCharsetFlag(kCharsetOther);
    CQELMain::SetCharsetText("a-character-set-name-too-long");
    // The sheet is not loaded from the page here: the character set comes from CQELMain, so the
    // Title tab can be tried without it.
    CPageEditSession sheet(m_page, kRememberedPageTab);
    CPageTitleSession title(sheet);
    title.Activate();
    EXPECT_TRUE(title.OtherBoxEnabled());
    EXPECT_EQ(title.OtherText(), CString("a-character-set-name-too-long"));
    // The name has 29 characters against a limit of 19. It is refused although UTF8 is the choice
    // passed in, so the length is checked whatever the radio buttons say.
    const std::optional<PageFieldError> refused = title.ReadBack(kCharsetUtf8, title.OtherText());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->control, kIdCharsetOtherText);
    EXPECT_EQ(refused->text, CString("Please enter no more than 19 characters."));
    // A refusal is all or nothing: the valid new choice is not taken either, and the later call
    // with an 11-character name takes it.
    EXPECT_EQ(title.Choice(), kCharsetOther) << "nothing read back";
    EXPECT_FALSE(title.ReadBack(kCharsetUtf8, "iso-8859-15"));
    EXPECT_EQ(title.Choice(), kCharsetUtf8);
}

TEST_F(PageEditSheetTest, AChoiceMadeOnTheTitleTabSurvivesAVisitToTheOtherTab) {
    CQELMain::SetCharsetFlag(kCharsetAnsi);
    CPageEditSession sheet(m_page, kRememberedPageTab);
    CPageTitleSession title(sheet);
    title.Activate();
    EXPECT_EQ(title.Choice(), kCharsetAnsi);
    EXPECT_FALSE(title.OtherBoxEnabled());
    title.RadioClicked(kCharsetOther);
    EXPECT_TRUE(title.OtherBoxEnabled());
    EXPECT_FALSE(title.ReadBack(kCharsetOther, "koi8-r"));
    // CQELMain still says ANSI, because nothing was applied. The second Activate must therefore
    // show what ReadBack kept in the session instead of loading the program's values again.
    title.Activate();
    EXPECT_EQ(title.Choice(), kCharsetOther);
    EXPECT_EQ(title.OtherText(), CString("koi8-r"));
    EXPECT_TRUE(title.OtherBoxEnabled());
}

} // namespace
} // namespace page_editor_test
