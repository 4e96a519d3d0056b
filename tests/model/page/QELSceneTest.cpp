/*
 * Exercises the page class and the free functions around it: naming, copying, lookups, page links,
 * the master page, deletion, reordering, output types and header code. A page enters two global
 * tables as it is constructed, one in storage order (GetAt) and one in page order (GetScene), so
 * most tests build pages with MakePages and then check what the tables and the page counter say.
 * Entry 0 is the scratch page, which puts the first real page at index 1. Tests share that global
 * state, so the fixture's teardown has to run between them. Header code goes through replaceable
 * hooks, which one test points at fake text objects.
 */
#include "model/page/QELScene.h"
#include "model/components/QELAction.h"
#include "model/components/QELAnchor.h"
#include "model/core/FontStyle.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Pages are made with plain new and never stored by the fixture: the constructor registers them in
// the global tables, and the tests reach them there or through the returned vector.
class QELSceneTest : public ModelTest {
protected:
    // The scratch page and `count` real pages; returns the real ones.
    std::vector<CQELScene*> MakePages(int count) {
        // The first page built in an empty table becomes the scratch page. A later call finds the
        // table filled and adds real pages only, so a test may call MakePages again for one more
        // page.
        if (CQELScene::GetCount() == 0)
            new CQELScene;
        // The vector is one off from the tables: on a fresh table pages[0] has storage index 1,
        // pages[1] has 2, and so on. Many expected numbers below rest on this.
        std::vector<CQELScene*> pages;
        for (int i = 0; i < count; ++i)
            pages.push_back(new CQELScene);
        return pages;
    }
    void TearDown() override {
        // Default hooks go back in before the base class tears down. The header code test has
        // deleted its FakeText objects by then, and a fake hook handed one of those old pointers
        // would read freed memory.
        InstallSceneContentHooks(SceneContentHooks());
        ModelTest::TearDown();
    }
};

// Lists names in storage order, not page order, and includes the scratch page.
std::vector<std::string> PageNames() {
    std::vector<std::string> names;
    for (int i = 0; i < CQELScene::GetCount(); ++i)
        names.push_back(CQELScene::GetAt(i)->GetName());
    return names;
}

// A text stand-in for the header-code hooks: the page only hands it on.
struct FakeText {
    // Identifies the fake: textOfGeometry searches for this pointer to get from a geometry back to
    // its text.
    CQELGeometry* geometry = nullptr;
    std::string text;
    int placement = 0;
};
// The hooks are lambdas without captures, so they share their state here. The list also counts how
// many texts were created, which is why a test must empty it when done.
std::vector<FakeText*> g_fakeTexts;

// The result is only a handle. It points at a FakeText, so nothing may use it as a real CQELText;
// the hooks turn it back with AsFake before touching it.
CQELText* AsText(FakeText* fake) {
    return reinterpret_cast<CQELText*>(fake);
}

FakeText* AsFake(CQELText* text) {
    return reinterpret_cast<FakeText*>(text);
}

// Gives a working set of text functions without the real text class. Install it before the first
// header code call of a test, or the page would reach whatever hooks were there before.
SceneContentHooks FakeTextHooks() {
    SceneContentHooks hooks;
    hooks.createHeaderCode = [] {
        auto* fake = new FakeText;
        fake->geometry = new CQELGeometry;
        // Registered before it is handed out, so textOfGeometry can already find it when the page
        // asks.
        g_fakeTexts.push_back(fake);
        return AsText(fake);
    };
    hooks.geometryOfText = [](CQELText* text) { return AsFake(text)->geometry; };
    hooks.textOfGeometry = [](CQELGeometry* geometry) -> CQELText* {
        for (FakeText* fake : g_fakeTexts)
            if (fake->geometry == geometry)
                return AsText(fake);
        // A geometry that belongs to no fake gives null, as for the plain `other` in the header
        // code test.
        return nullptr;
    };
    // The returned pointer lasts only until the text is next appended to, replaced or deleted.
    hooks.getText = [](const CQELText* text) {
        return reinterpret_cast<const FakeText*>(text)->text.c_str();
    };
    hooks.appendText = [](CQELText* text, const char* more) { AsFake(text)->text += more; };
    hooks.setText = [](CQELText* text, const char* replacement) {
        // A null replacement becomes an empty text, because a std::string must not be assigned
        // from a null pointer.
        AsFake(text)->text = replacement ? replacement : "";
    };
    hooks.setPlacement = [](CQELText* text, int placement) { AsFake(text)->placement = placement; };
    return hooks;
}

// Ends the life of the handles as well: any CQELText pointer obtained from createHeaderCode
// dangles after this.
void ClearFakeTexts() {
    for (FakeText* fake : g_fakeTexts)
        delete fake;
    g_fakeTexts.clear();
}

} // namespace

// ---- Table and construction ---------------------------------------------------

TEST_F(QELSceneTest, FirstPagesAreTheScratchPageIndexThenNumberedPages) {
    MakePages(3);
    // The first real page is called "index" rather than "page1". Later ones carry their storage
    // index, so with four entries the next number is 4.
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"<temp>", "index", "page2", "page3"}));
    EXPECT_EQ(GetNextPageNumber(), 4);
    // Index and position agree as long as nothing has been moved; MoveInPageTable later makes them
    // differ.
    for (int i = 0; i < CQELScene::GetCount(); ++i) {
        EXPECT_EQ(CQELScene::GetAt(i)->GetStorageIndex(), i);
        EXPECT_EQ(CQELScene::GetAt(i)->GetOrderPosition(), i);
        EXPECT_EQ(GetScene(i), CQELScene::GetAt(i));
    }
    EXPECT_EQ(CQELScene::GetAt(-1), nullptr);
    EXPECT_EQ(CQELScene::GetAt(4), nullptr);
    // The last page built is current.
    EXPECT_EQ(GetCurrentScene(), CQELScene::GetAt(3));
}

// Builds its pages directly, so the first one is the scratch page at 0, `moved` stands at 2 and
// `last` at 3. Deletion has to find the entry by the pointer: trusting the claimed position 7
// would leave a dangling pointer at 2.
TEST_F(QELSceneTest, DeletedPageLeavesTheOrderTableWhereverItStands) {
    new CQELScene;
    new CQELScene;
    auto* moved = new CQELScene;
    auto* last = new CQELScene;
    // As a load that stops half-way leaves a page: the position read from
    // the file is not the entry that holds it.
    moved->SetOrderPosition(7);
    // Keeps the address for comparison; it is not dereferenced after the delete.
    const CQELScene* gone = moved;
    delete moved;
    // Asks for each position up to the table size, not just up to the page count, so that a
    // leftover beyond the last page would be noticed too.
    for (int position = 0; position < CQELScene::kTableSize; ++position)
        EXPECT_NE(GetScene(position), gone) << position;
    EXPECT_EQ(GetScene(2), last);
    EXPECT_EQ(last->GetOrderPosition(), 2);
}

TEST_F(QELSceneTest, NewPageHasTheDefaultsOfItsFields) {
    CQELScene* page = MakePages(1)[0];
    EXPECT_STREQ(page->GetHtmlExtension(), ".html");
    EXPECT_STREQ(page->GetSvgExtension(), ".svg");
    EXPECT_STREQ(page->GetRefreshURL(), "www.");
    EXPECT_EQ(page->GetDescription(), nullptr);
    EXPECT_STREQ(page->GetKeywords(), "");
    EXPECT_STREQ(page->GetCopyright(), "");
    EXPECT_STREQ(page->GetPassword(), "");
    EXPECT_STREQ(page->GetPasswordFailLink(), "");
    EXPECT_EQ(page->GetPageFlags(), 0xC0010u);
    EXPECT_EQ(page->GetRefreshDelay(), 10);
    EXPECT_EQ(page->GetFramesPerSecond(), 30);
    EXPECT_EQ(page->GetHoverColor(), 0xFFu);
    // Slots are set aside ahead of use: the capacity is 50 while the used count is still 0.
    EXPECT_EQ(page->GetSlotCount(), 50);
    EXPECT_EQ(page->GetUsedCount(), 0);
    // The title anchor is a page target named like the page.
    ASSERT_NE(page->GetAnchor(), nullptr);
    EXPECT_EQ(page->GetAnchor()->GetPage(), page);
    EXPECT_STREQ(page->GetTitle(), "index");
    EXPECT_STREQ(page->GetAnchor()->GetPageName(), "index");
    const RECT view = CQELMain::GetViewRect();
    EXPECT_EQ(page->GetPageRect().right, view.right);
    EXPECT_EQ(page->GetPageRect().bottom, view.bottom);
}

// The reset values are not the constructor's: the refresh delay becomes 1000 instead of 10 and the
// frame rate 15 instead of 30. Name and stored refresh target survive.
TEST_F(QELSceneTest, ResetContentRestoresTheResetValuesAndKeepsTheName) {
    CQELScene* page = MakePages(1)[0];
    page->SetCopyright("(c)");
    page->SetMetaName("author");
    page->SetMusicFile("a.mid");
    page->SetRefreshURL("http://x");
    page->SetStoredRefreshTarget(3);
    // The new page becomes current, so the last check proves that ResetContent makes its own page
    // current again.
    MakePages(1);
    EXPECT_EQ(page->ResetContent(), 1);
    EXPECT_STREQ(page->GetName(), "index");
    EXPECT_EQ(page->GetCopyright(), nullptr);
    EXPECT_EQ(page->GetMetaName(), nullptr);
    EXPECT_EQ(page->GetMusicFile(), nullptr);
    EXPECT_STREQ(page->GetDescription(), "");
    EXPECT_STREQ(page->GetRefreshURL(), "www.");
    EXPECT_EQ(page->GetRefreshDelay(), 1000);
    EXPECT_EQ(page->GetFramesPerSecond(), 15);
    EXPECT_EQ(page->GetStoredRefreshTarget(), 3);
    EXPECT_EQ(GetCurrentScene(), page);
}

// The scratch page goes too and the counter returns to 0. That is why MakePages(2) yields three
// names again, starting with "<temp>".
TEST_F(QELSceneTest, DeleteAllScenesStartsNamingAgain) {
    MakePages(3);
    DeleteAllScenes();
    EXPECT_EQ(CQELScene::GetCount(), 0);
    EXPECT_EQ(GetNextPageNumber(), 0);
    MakePages(2);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"<temp>", "index", "page2"}));
}

// ---- Names -------------------------------------------------------------------------

TEST_F(QELSceneTest, SetNameResultsInTheirOrder) {
    std::vector<CQELScene*> pages = MakePages(3); // index, page2, page3
    CQELScene* page = pages[0];
    struct Case {
        const char* what;
        std::string name;
        // Storage index of a page to leave out of the clash check; -1 leaves out none.
        int skipIndex;
        int result;
        std::string nameAfter;
    };
    // The cases run in turn on one page, so each starts from the name the previous one left. A
    // clash returns the storage index of the page that has the name, here 3 for "page3". A warning
    // still sets the name, and 60 characters are cut to 49 without an error.
    const Case cases[] = {
        {"unchanged", "index", -1, CQELScene::kNameUnchanged, "index"},
        {"empty", "", -1, CQELScene::kNameEmpty, "index"},
        {"colon", "a:b", -1, CQELScene::kNameRefused, "index"},
        {"asterisk before a clash", "page3*", -1, CQELScene::kNameRefused, "index"},
        {"name of storage page 3", "page3", -1, 3, "index"},
        {"clash with the skipped page", "page3", 3, CQELScene::kNameSet, "page3"},
        {"blank", "my page", -1, CQELScene::kNameSetWithWarning, "my page"},
        {"plain", "news", -1, CQELScene::kNameSet, "news"},
        {"60 characters", std::string(60, 'n'), -1, CQELScene::kNameSet, std::string(49, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(page->SetName(c.name.c_str(), c.skipIndex), c.result);
        EXPECT_EQ(std::string(page->GetName()), c.nameAfter);
    }
}

// The title follows when it equals the old name: "index" becomes "home" in both. Once the title is
// "Welcome" it stays, whatever the page is called.
TEST_F(QELSceneTest, RenameTakesTheTitleAlongOnlyWhenItWasTheName) {
    std::vector<CQELScene*> pages = MakePages(2);
    EXPECT_EQ(pages[0]->Rename("home", -1), CQELScene::kNameSet);
    EXPECT_STREQ(pages[0]->GetTitle(), "home");
    pages[1]->SetTitle("Welcome");
    EXPECT_EQ(pages[1]->Rename("about", -1), CQELScene::kNameSet);
    EXPECT_STREQ(pages[1]->GetTitle(), "Welcome");
    // A refused name leaves both.
    EXPECT_EQ(pages[0]->Rename("home", -1), CQELScene::kNameUnchanged);
    // 2 is the storage index of pages[1], which now holds "about".
    EXPECT_EQ(pages[0]->Rename("about", -1), 2);
    EXPECT_STREQ(pages[0]->GetTitle(), "home");
}

// Checks a proposed name against a list of entries instead of the page table, so a clash returns a
// position in that list, counted from 0. Nothing is renamed; kNameSet means the name is
// acceptable.
TEST_F(QELSceneTest, ValidatePageNameChecksInItsOrder) {
    CArray<PageNameEntry> entries;
    for (const char* name : {"index", "news", "shop"}) {
        PageNameEntry entry;
        entry.name = name;
        entries.Add(entry);
    }
    // A removed entry no longer reserves its name, which makes "shop" available again.
    entries[2].removed = true;
    struct Case {
        const char* what;
        std::string name;
        int skipIndex;
        int result;
    };
    // Length is tested before characters: 49 letters and a colon make 50 characters and give
    // kNameTooLong, not kNameRefused. Unlike SetName, which cuts a long name, this reports it.
    const Case cases[] = {
        {"unchanged", "old", -1, CQELScene::kNameUnchanged},
        {"empty", "", -1, CQELScene::kNameEmpty},
        {"50 characters with a colon", std::string(49, 'x') + ":", -1, CQELScene::kNameTooLong},
        {"49 characters", std::string(49, 'x'), -1, CQELScene::kNameSet},
        {"question mark", "news?", -1, CQELScene::kNameRefused},
        {"entry 1", "news", -1, 1},
        {"entry 1 skipped", "news", 1, CQELScene::kNameSet},
        {"removed entry", "shop", -1, CQELScene::kNameSet},
        {"brace", "news{2}", -1, CQELScene::kNameSetWithWarning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ValidatePageName("old", c.name.c_str(), entries, c.skipIndex), c.result);
    }
}

// A source with a name of its own gets a number appended, the next one if that is taken: "news1",
// then "news2". A source still named in the "page3" style takes its copy's name from the page
// counter instead.
TEST_F(QELSceneTest, CopiesAreNamedFromTheSourceOrFromThePageCounter) {
    std::vector<CQELScene*> pages = MakePages(3); // index, page2, page3
    pages[1]->SetName("news", -1);
    auto* newsCopy = new CQELScene(*pages[1]);
    EXPECT_STREQ(newsCopy->GetName(), "news1");
    auto* secondCopy = new CQELScene(*pages[1]);
    EXPECT_STREQ(secondCopy->GetName(), "news2");
    // Read just before the copy is built, because the expected name uses the counter as it stands
    // at that moment.
    const int next = GetNextPageNumber();
    auto* pageCopy = new CQELScene(*pages[2]);
    EXPECT_EQ(std::string(pageCopy->GetName()), "page" + std::to_string(next));

    CQELScene* target = MakePages(1)[0];
    target->CopyFrom(*pages[0], false, false);
    // rfind with start 0 tests for the prefix alone; the number after "page" is left open.
    EXPECT_EQ(std::string(target->GetName()).rfind("page", 0), 0u);
    EXPECT_STRNE(target->GetName(), "index");
    // The source's title was its name, so the copy's title is the copy's name.
    EXPECT_STREQ(target->GetTitle(), target->GetName());
}

TEST_F(QELSceneTest, CopyContentTakesSettingsButNotNameOrMasterUnlessAsked) {
    std::vector<CQELScene*> pages = MakePages(2);
    CQELScene* source = pages[0];
    CQELScene* target = pages[1];
    source->SetDescription("about us");
    source->SetKeywords("a, b");
    source->SetPassword("secret");
    source->SetMusicFile("tune.mid");
    source->SetPageFlags(0x44);
    source->SetMaster(1);
    source->SetTitle("Home page");
    source->GetCharacterStyle().size = 17;
    // The first flag decides whether objects that opt out of page copies come along, the second
    // whether the master mark does. With the second false, the target stays an ordinary page.
    target->CopyContentFrom(*source, true, false);
    EXPECT_STREQ(target->GetName(), "page2");
    EXPECT_STREQ(target->GetDescription(), "about us");
    // The text must be a copy of its own. If both pages held one buffer, changing or deleting one
    // page would break the other.
    EXPECT_NE(target->GetDescription(), source->GetDescription());
    EXPECT_STREQ(target->GetKeywords(), "a, b");
    EXPECT_STREQ(target->GetPassword(), "secret");
    EXPECT_STREQ(target->GetMusicFile(), "tune.mid");
    EXPECT_EQ(target->GetPageFlags(), 0x44u);
    EXPECT_EQ(target->IsMaster(), 0);
    // This title differs from the source's name, so it is copied as it is. A title equal to the
    // name would follow the target's name, as the CopyFrom test shows.
    EXPECT_STREQ(target->GetTitle(), "Home page");
    EXPECT_EQ(target->GetCharacterStyle().size, 17);
    // The title anchor keeps naming its own page.
    EXPECT_EQ(target->GetAnchor()->GetPage(), target);
    target->CopyContentFrom(*source, true, true);
    EXPECT_EQ(target->IsMaster(), 1);
}

TEST_F(QELSceneTest, CopyContentBringsObjectsByTheirPageCopyOption) {
    auto* defaultObject = new CQELObject;
    std::vector<CQELScene*> pages = MakePages(2);
    CQELScene* source = pages[0];
    source->SetSlot(0, defaultObject);
    // Slot 0 is filled by hand and counted as used, so the objects added next take slots 1 to 4.
    source->SetUsedCount(1);
    auto* same = new CQELObject;
    same->SetImageNamingFlags(CQELObject::kPageCopySame);
    auto* shared = new CQELObject;
    shared->SetImageNamingFlags(CQELObject::kPageCopyShared);
    auto* deep = new CQELObject;
    deep->SetImageNamingFlags(CQELObject::kPageCopyDeep);
    auto* left = new CQELObject;
    left->SetImageNamingFlags(3);
    for (CQELObject* object : {same, shared, deep, left})
        source->AddObject(object);

    CQELScene* target = pages[1];
    const int objectsBefore = CQELObject::GetCount();
    target->CopyContentFrom(*source, false, false);
    // Four are slot 0 and the objects marked same, shared and deep; `left`, with option 3, stays
    // behind. The first is the very same object, the other two are new ones, hence two more
    // objects in total.
    ASSERT_EQ(target->GetUsedCount(), 4);
    int position = 1;
    EXPECT_EQ(target->GetObjectAt(position), same);
    position = 2;
    EXPECT_NE(target->GetObjectAt(position), shared);
    position = 3;
    EXPECT_NE(target->GetObjectAt(position), deep);
    EXPECT_EQ(CQELObject::GetCount(), objectsBefore + 2);
    EXPECT_EQ(target->GetCurrentObjectIndex(), 0);

    // The second copy replaces the result of the first: 5 used slots, not 9. With the flag true
    // `left` comes along too, as the same object and not a duplicate.
    target->CopyContentFrom(*source, true, false);
    ASSERT_EQ(target->GetUsedCount(), 5);
    position = 4;
    EXPECT_EQ(target->GetObjectAt(position), left);
}

// Copying a page onto itself must stop early, since a copy that first cleared the target would
// wipe its own source. The result is still the page's storage index.
TEST_F(QELSceneTest, CopyOntoItselfChangesNothing) {
    CQELScene* page = MakePages(1)[0];
    page->SetDescription("kept");
    EXPECT_EQ(page->CopyContentFrom(*page, true, true), page->GetStorageIndex());
    EXPECT_STREQ(page->GetDescription(), "kept");
}

TEST_F(QELSceneTest, TextSettersCopyAndNullClearsExceptTheFailLink) {
    CQELScene* page = MakePages(1)[0];
    char text[] = "first";
    page->SetMetaContent(text);
    // Changing the caller's buffer afterwards must not show in the page.
    text[0] = 'F';
    EXPECT_STREQ(page->GetMetaContent(), "first");
    page->SetMetaContent(nullptr);
    EXPECT_EQ(page->GetMetaContent(), nullptr);
    page->SetPasswordFailLink("sorry.html");
    page->SetPasswordFailLink(nullptr);
    EXPECT_STREQ(page->GetPasswordFailLink(), "sorry.html");
}

// ---- Lookups ---------------------------------------------------------------------

TEST_F(QELSceneTest, OrderLookupsStayInsideTheOrder) {
    std::vector<CQELScene*> pages = MakePages(3);
    EXPECT_EQ(GetScene(0), CQELScene::GetAt(0));
    EXPECT_EQ(GetScene(-1), nullptr);
    EXPECT_EQ(GetScene(4), nullptr);
    // Next and previous are held within the real pages, positions 1 to 3 here. Next of 3 stays at
    // the last page, previous of 1 does not fall back to the scratch page, and -5 or 40 land on
    // the nearest end.
    EXPECT_EQ(GetNextScene(3), pages[2]);
    EXPECT_EQ(GetNextScene(1), pages[1]);
    EXPECT_EQ(GetNextScene(-5), pages[0]);
    EXPECT_EQ(GetPrevScene(1), pages[0]);
    EXPECT_EQ(GetPrevScene(3), pages[1]);
    EXPECT_EQ(GetPrevScene(40), pages[2]);
}

TEST_F(QELSceneTest, FindSceneByNameSkipsTheScratchPage) {
    MakePages(2);
    EXPECT_EQ(FindSceneByName("<temp>"), nullptr);
    EXPECT_EQ(FindSceneByName("page2"), CQELScene::GetAt(2));
    EXPECT_EQ(FindSceneByName("Page2"), nullptr);
}

// The index is passed by reference and corrected. Index 4 with "news" finds the page at 2 and
// writes 2 back. An unknown name falls back to the index, and if that lies outside the table as
// well, as 9 does with five entries, the result is null.
TEST_F(QELSceneTest, FindSceneTakesTheNameOverAWrongIndex) {
    std::vector<CQELScene*> pages = MakePages(4);
    pages[1]->SetName("news", -1);
    int index = 4;
    EXPECT_EQ(FindScene(index, "news"), pages[1]);
    EXPECT_EQ(index, 2);
    index = 3;
    EXPECT_EQ(FindScene(index, "page3"), pages[2]);
    EXPECT_EQ(index, 3);
    index = 3;
    EXPECT_EQ(FindScene(index, "nothing"), pages[2]);
    EXPECT_EQ(index, 3);
    index = 9;
    EXPECT_EQ(FindScene(index, "nothing"), nullptr);
}

// With pages[1] current, -1 and -2 both give pages[0], at once the first page and the one before
// the current. -3 gives the following page and -4 the last. The index is not rewritten here, so a
// stored pseudo-index keeps its meaning.
TEST_F(QELSceneTest, FindScenePseudoIndicesFollowTheCurrentPageInThePageOrder) {
    std::vector<CQELScene*> pages = MakePages(4);
    pages[1]->MakeCurrent();
    struct Case {
        int index;
        CQELScene* page;
    };
    for (const Case& c : {Case{-1, pages[0]}, Case{-2, pages[0]}, Case{-3, pages[2]},
                          Case{-4, pages[3]}, Case{-5, nullptr}}) {
        int index = c.index;
        EXPECT_EQ(FindScene(index, nullptr), c.page) << c.index;
        EXPECT_EQ(index, c.index);
    }
}

TEST_F(QELSceneTest, PageLinkFindsThePageAndRewritesItsNumber) {
    std::vector<CQELScene*> pages = MakePages(5);
    pages[4]->SetName("news", -1); // storage index 5
    // A writable array, because the link is rewritten in place. The name wins over the wrong
    // number 7; passing true leaves the text alone, false puts in the storage index as four
    // digits, 0005.
    char link[] = "page://0007:news";
    EXPECT_EQ(FindSceneByPageLink(link, true), pages[4]);
    EXPECT_STREQ(link, "page://0007:news");
    EXPECT_EQ(FindSceneByPageLink(link, false), pages[4]);
    EXPECT_STREQ(link, "page://0005:news");

    // Number 0, which is the scratch page, a number of five digits and another scheme are each
    // refused although a page "news" exists, and the text stays untouched.
    for (const char* text : {"page://0000:news", "page://10000:news", "http://0005:news"}) {
        std::string copy = text;
        EXPECT_EQ(FindSceneByPageLink(copy.data(), false), nullptr) << text;
        EXPECT_EQ(copy, text);
    }
    // A link cut short finds the page by its number and stays as it is.
    char shortLink[] = "page://0003";
    EXPECT_EQ(FindSceneByPageLink(shortLink, false), pages[2]);
    EXPECT_STREQ(shortLink, "page://0003");
}

// ---- Master page, deletion, moves ----------------------------------------------------

TEST_F(QELSceneTest, SetMasterSceneAsksBeforeReplacingTheMaster) {
    std::vector<CQELScene*> pages = MakePages(3);
    CScriptedUserInterface ui;
    // No page is master yet, so there is nothing to replace and no question appears.
    SetMasterScene(pages[1]);
    EXPECT_TRUE(ui.Questions().empty());
    EXPECT_EQ(pages[1]->IsMaster(), 1);

    // Answers must be queued before the call that asks. After a cancel the old master stays.
    ui.QueueAnswer(IDCANCEL);
    SetMasterScene(nullptr);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_STREQ(ui.Questions()[0].text,
                 "'page2' is currently the master page. Would you like to have no master page "
                 "now?");
    // Masked so that just the button set is compared, not other bits of the type such as an icon.
    EXPECT_EQ(ui.Questions()[0].type & MB_TYPEMASK, MB_OKCANCEL);
    EXPECT_EQ(pages[1]->IsMaster(), 1);

    ui.QueueAnswer(IDOK);
    SetMasterScene(pages[2]);
    EXPECT_STREQ(ui.Questions()[1].text, "'page2' is currently the master page. Would you like "
                                         "to make 'page3' the master now?");
    EXPECT_EQ(pages[1]->IsMaster(), 0);
    EXPECT_EQ(pages[2]->IsMaster(), 1);

    ui.QueueAnswer(IDOK);
    SetMasterScene(nullptr);
    EXPECT_EQ(pages[2]->IsMaster(), 0);
    SetMasterScene(nullptr);
    // Three questions in all: the cancelled one and the two confirmed ones. The last call finds no
    // master to give up and asks nothing.
    EXPECT_EQ(ui.Questions().size(), 3u);
}

// Removing the page at index 2 moves pages[2] from 3 to 2 and pages[3] from 4 to 3. The current
// index must follow from 4 to 3, or it would point past the table instead of at the same page.
// Only the refresh target that named the deleted page is cleared.
TEST_F(QELSceneTest, DeletingAPageRenumbersBothTablesAndClearsRefreshTargets) {
    std::vector<CQELScene*> pages = MakePages(4);
    pages[3]->SetRefreshTarget(pages[1]);
    pages[0]->SetRefreshTarget(pages[2]);
    pages[3]->MakeCurrent();
    delete pages[1];
    EXPECT_EQ(CQELScene::GetCount(), 4);
    EXPECT_EQ(pages[3]->GetRefreshTarget(), nullptr);
    EXPECT_EQ(pages[0]->GetRefreshTarget(), pages[2]);
    for (int i = 0; i < CQELScene::GetCount(); ++i) {
        EXPECT_EQ(CQELScene::GetAt(i)->GetStorageIndex(), i);
        EXPECT_EQ(GetScene(i)->GetOrderPosition(), i);
    }
    EXPECT_EQ(GetScene(2), pages[2]);
    EXPECT_EQ(GetScene(4), nullptr);
    EXPECT_EQ(GetCurrentSceneIndex(), 3);
    EXPECT_EQ(GetCurrentScene(), pages[3]);
}

// The object is on no page, so clearing its link cannot depend on walking through the slots of
// pages.
TEST_F(QELSceneTest, DeletingAPageLinkTargetClearsObjectLinks) {
    std::vector<CQELScene*> pages = MakePages(2);
    auto* object = new CQELObject;
    object->SetLinkPage(pages[1]);
    object->SetLinkFlags(CQELObject::kLinkOn);
    delete pages[1];
    EXPECT_EQ(object->GetLinkPage(), nullptr);
}

TEST_F(QELSceneTest, InsertingInFrontOfTheCurrentPageKeepsIndicesEqualToPositions) {
    std::vector<CQELScene*> pages = MakePages(3);
    auto* inserted = new CQELScene;
    // Called on the page to insert in front of, with the newer page as argument. The inserted page
    // goes from storage index 4 to 2, and pages[1] and pages[2] move up to 3 and 4.
    pages[1]->MoveInPageTable(inserted);
    EXPECT_EQ(CQELScene::GetAt(2), inserted);
    EXPECT_EQ(CQELScene::GetAt(3), pages[1]);
    for (int i = 0; i < CQELScene::GetCount(); ++i)
        EXPECT_EQ(CQELScene::GetAt(i)->GetStorageIndex(), i);
    // The page order is untouched: the new page stays last.
    EXPECT_EQ(GetScene(4), inserted);
    EXPECT_EQ(inserted->GetOrderPosition(), 4);
    // A page that is not newer moves nothing.
    pages[2]->MoveInPageTable(inserted);
    EXPECT_EQ(CQELScene::GetAt(2), inserted);
    EXPECT_EQ(CQELScene::GetAt(4), pages[2]);
}

// ---- Output -----------------------------------------------------------------------

TEST_F(QELSceneTest, OutputTypeFollowsTheFlagsAndTheScriptLevel) {
    // Becomes object 0, which the loop below puts into slot 0 of each page; the object that
    // decides the output type follows in slot 1.
    new CQELObject;
    std::vector<CQELScene*> pages = MakePages(3);
    CQELScene* plain = pages[0];
    CQELScene* linked = pages[1];
    CQELScene* animated = pages[2];
    for (CQELScene* page : pages) {
        page->SetSlot(0, CQELObject::GetAt(0));
        page->SetUsedCount(1);
        page->AddObject(new CQELObject);
    }
    int position = 1;
    linked->GetObjectAt(position)->SetLinkFlags(CQELObject::kLinkPopup);
    animated->GetObjectAt(position)->SetAction(new CQELAction);

    struct Case {
        int flags;
        int plain;
        int linked;
        int animated;
    };
    // Flags 0x800000 | 0x10 and 0x8 let the contents choose: the plain page gets 0x20 or 2, the
    // page with a popup link 0x80 or 1, the one with an action 0x80 or 4. The other rows give all
    // three pages the same type.
    const Case cases[] = {
        {0x800000 | 0x10, 0x20, 0x80, 0x80},
        {0x800000 | 0x20, 0x20, 0x20, 0x20},
        {0x800000, 0x80, 0x80, 0x80},
        {0x8, 2, 1, 4},
        {0x4, 4, 4, 4},
        {0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(plain->GetOutputType(c.flags), c.plain);
        EXPECT_EQ(linked->GetOutputType(c.flags), c.linked);
        EXPECT_EQ(animated->GetOutputType(c.flags), c.animated);
    }
}

TEST_F(QELSceneTest, FileNamesTakeTheExtensionOfTheOutputKind) {
    std::vector<CQELScene*> pages = MakePages(2);
    pages[1]->SetName("news", -1);
    // Large enough for a name at its limit: 49 characters, ".html" and the terminator take 55.
    char buffer[80];
    pages[1]->GetFileName(0x20, buffer);
    EXPECT_STREQ(buffer, "news.svg");
    pages[1]->GetFileName(2, buffer);
    EXPECT_STREQ(buffer, "news.html");

    const char* first = CQELScene::GetHTMLFileName(pages[0]);
    EXPECT_STREQ(first, "index.html");
    const char* second = CQELScene::GetSVGFileName(pages[1]);
    // Both functions return the same shared buffer, so the second call overwrites the first result
    // and `first` now reads "news.svg". A caller has to copy the name before asking for another.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "news.svg");
}

// ---- Header code ---------------------------------------------------------------------

TEST_F(QELSceneTest, HeaderCodeIsMadeOnFirstUseAndFoundAmongThePages) {
    InstallSceneContentHooks(FakeTextHooks());
    std::vector<CQELScene*> pages = MakePages(2);
    // Asking for the text creates nothing; the first append or set does.
    EXPECT_EQ(pages[0]->GetHeaderCodeText(), nullptr);
    pages[0]->AppendHeaderCode("<meta a>");
    pages[0]->AppendHeaderCode("<meta b>");
    EXPECT_STREQ(pages[0]->GetHeaderCodeText(), "<meta a><meta b>");
    pages[1]->SetHeaderCodeText("<style/>");
    EXPECT_STREQ(pages[1]->GetHeaderCodeText(), "<style/>");
    pages[1]->SetHeaderCodeText("<link/>");
    EXPECT_STREQ(pages[1]->GetHeaderCodeText(), "<link/>");
    // Four writes on two pages made two texts, so later writes reuse the one the page already has.
    EXPECT_EQ(g_fakeTexts.size(), 2u);
    EXPECT_TRUE(IsPageHeaderCode(g_fakeTexts[0]->geometry));
    CQELGeometry other;
    EXPECT_FALSE(IsPageHeaderCode(&other));
    ClearFakeTexts();
}
