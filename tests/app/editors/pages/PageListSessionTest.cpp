// The page-list dialogs without their windows: the records, the drop of a
// selection, rename verdicts with their texts, the include marks and their
// stored value, and what OK does to the project's pages.
#include "app/editors/pages/PageListSession.h"

#include "model/geometry/group/Group.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/system/Profile.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PageListSessionTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        new CQELObject; // element 0
    }
    // Pages named as given, in page order.
    std::vector<CQELScene*> Pages(const std::vector<std::string>& names) {
        std::vector<CQELScene*> pages;
        for (const std::string& name : names)
            pages.push_back(AddProjectPage(name.c_str()));
        return pages;
    }
    static std::vector<std::string> PageOrder() {
        std::vector<std::string> names;
        for (int position = 1; position < CQELScene::GetCount(); ++position)
            names.push_back(GetScene(position) ? GetScene(position)->GetName() : "(none)");
        return names;
    }
    static CQELObject* Box() {
        auto* object = new CQELObject;
        object->SetGeometry(new CQELRect(10, 10));
        return object;
    }
};

std::vector<PageListItem> ItemsOf(const std::string& selection) {
    std::vector<PageListItem> items;
    for (size_t i = 0; i < selection.size(); ++i)
        items.push_back({int(i), selection[i] == 'x'});
    return items;
}

std::string RecordsOf(const std::vector<PageListItem>& items) {
    std::string order;
    for (const PageListItem& item : items)
        order += char('A' + item.record) + std::string(item.selected ? "*" : "");
    return order;
}

TEST(PageListDrop, TheSelectionGoesBeforeTheInsertionIndexNeverPastTheLastItem) {
    struct Case {
        const char* selection; // one letter per item, x selected
        PageDropPoint at;
        bool dropped;
        const char* order;
    } cases[] = {
        // Two pages onto the lower half of the first: after the first.
        {"..xx.", {0, true}, true, "AC*D*BE"},
        // Onto the first's upper half: at the top.
        {"..xx.", {0, false}, true, "C*D*ABE"},
        // Onto the last item, either half: before the last.
        {"xx...", {4, false}, true, "CDA*B*E"},
        {"xx...", {4, true}, true, "CDA*B*E"},
        // The lower half of the last item when it is not selected.
        {".x...", {4, true}, true, "ACDB*E"},
        // Onto a selected item.
        {".xx..", {1, true}, true, "AB*C*DE"},
        // Onto nothing.
        {"..xx.", {-1, false}, false, "ABC*D*E"},
        {"..xx.", {5, false}, false, "ABC*D*E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selection) + " at " + std::to_string(c.at.item));
        std::vector<PageListItem> items = ItemsOf(c.selection);
        EXPECT_EQ(DropSelectedItems(items, c.at), c.dropped);
        EXPECT_EQ(RecordsOf(items), c.order);
    }
}

TEST_F(PageListSessionTest, RenameVerdictsCarryTheProgramsTexts) {
    Pages({"index", "About", "Menu"});
    const std::string warned = "The new Page name you selected, 'Our menu', has one of the "
                               "following characterers:  ~!@'#$%^&{}[]() , or a space.\n\nUsing "
                               "one of these in your page name may cause problems on your web "
                               "server. Unless you are sure it will not we suggest you don't use "
                               "them.";
    struct Case {
        const char* typed;
        bool accepted;
        std::string message;
        const char* stored; // record 2's name afterwards
    } cases[] = {
        {"Menu", true, "", "Menu"},
        {"Dishes", true, "", "Dishes"},
        {"Our menu", true, warned, "Our menu"},
        {"Fish&Chips", true,
         "The new Page name you selected, 'Fish&Chips', has one of the following characterers: "
         " ~!@'#$%^&{}[]() , or a space.\n\nUsing one of these in your page name may cause "
         "problems on your web server. Unless you are sure it will not we suggest you don't use "
         "them.",
         "Fish&Chips"},
        {"a:b", false,
         "The new Page name you selected, 'a:b', has one of the following characters: "
         "/\\|:*?\"<>  \n These cannot be used in file name.",
         "Menu"},
        {"About", false,
         "The new Page name you selected, 'About', is already in use.\nPlease try a different "
         "name.",
         "Menu"},
        // Case counts.
        {"about", true, "", "about"},
        {"", false, "", "Menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CPageOrderSession session;
        session.LoadPages();
        const PageRenameVerdict verdict = session.RenameRecord(2, c.typed);
        EXPECT_EQ(verdict.accepted, c.accepted);
        EXPECT_EQ(std::string(verdict.message.GetString()), c.message);
        EXPECT_STREQ(session.Records()[2].name, c.stored);
    }
}

TEST_F(PageListSessionTest, ANameOfAPageMarkedForDeletionIsFreeOnlyInThePageOrder) {
    Pages({"index", "About", "Menu"});
    CPageOrderSession order;
    order.LoadPages();
    order.DeleteItems(ItemsOf(".x."));
    EXPECT_TRUE(order.RenameRecord(2, "About").accepted);

    CPageSelectionSession selection(nullptr, false, "");
    selection.LoadPages();
    selection.MarkRecord(1, 1);
    EXPECT_FALSE(selection.RenameRecord(2, "About").accepted) << "marked or not, it is in use";
    selection.MarkRecord(1, 0);
    EXPECT_FALSE(selection.RenameRecord(2, "About").accepted);
}

TEST_F(PageListSessionTest, IncludeSettingHasOneWordPerGroupOf32UpToWhereTheRecordsEnd) {
    struct Case {
        int records;
        std::vector<int> marked;
        int remove;
        std::string stored;
    } cases[] = {
        {3, {0, 2}, 1, "1,3,5,"},
        {31, {30}, 0, "0,1f,40000000,"},
        {32, {31}, 1, "1,20,80000000,0,"},
        {33, {32}, 0, "0,21,0,1,"},
        // No word for record 1024 or later.
        {1025,
         {0, 1023, 1024},
         0,
         "0,401,1," +
             [] {
                 std::string words;
                 for (int word = 1; word < 31; ++word)
                     words += "0,";
                 return words + "80000000,";
             }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        std::vector<SceneFlags> records(size_t(c.records));
        for (int index : c.marked)
            records[size_t(index)].flag = 1;
        EXPECT_EQ(std::string(FormatIncludeSetting(c.remove, records).GetString()), c.stored);
    }
    EXPECT_EQ(ReadIncludeRemoveOption("1,3,5,"), 1);
    EXPECT_EQ(ReadIncludeRemoveOption("0,3,5,"), 0);
    EXPECT_EQ(ReadIncludeRemoveOption(""), 0);
}

TEST_F(PageListSessionTest, CurrentIncludesMarksThePagesThatHoldTheObjectOrTheWholeGroup) {
    const std::vector<CQELScene*> pages = Pages({"index", "About", "Menu", "Contact"});
    CQELObject* box = Box();
    CQELObject* other = Box();
    pages[0]->AddObject(box);
    pages[2]->AddObject(box);
    // The temporary group of a multiple selection of both boxes.
    auto* group = new CQELGroup;
    group->AddMember(box);
    group->AddMember(other);
    auto* temporary = new CQELObject;
    temporary->SetGeometry(group);
    pages[2]->AddObject(other);
    pages[3]->AddObject(other);

    struct Case {
        CQELObject* object;
        bool temporaryGroup;
        std::vector<int> marks;
        bool applied;
    } cases[] = {
        {box, false, {1, 0, 1, 0}, true},
        {temporary, true, {0, 0, 1, 0}, true},
        // Element 0: the marks stay as they were.
        {CQELObject::GetAt(0), false, {1, 1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        CPageSelectionSession session(c.object, c.temporaryGroup, "");
        session.Open();
        session.MarkAll(1);
        EXPECT_EQ(session.MarkCurrentIncludes(), c.applied);
        std::vector<int> marks;
        for (const SceneFlags& record : session.Records())
            marks.push_back(record.flag);
        EXPECT_EQ(marks, c.marks);
    }
    CPageSelectionSession group2(temporary, true, "");
    EXPECT_EQ(std::string(group2.Title().GetString()),
              " Page Selection  -  Include selection: 2 items");
    box->SetName("Logo");
    CPageSelectionSession single(box, false, "");
    EXPECT_EQ(std::string(single.Title().GetString()), " Page Selection  - Include 'Logo'");
}

TEST_F(PageListSessionTest, OkStoresTheChoiceAndGivesThePagesToAddAndRemove) {
    const std::vector<CQELScene*> pages = Pages({"index", "About", "Menu"});
    CQELObject* box = Box();
    pages[0]->AddObject(box);
    WriteProfileString("Settings", "IncludeOnPages", "1,2,3,");
    CPageSelectionSession session(box, false, "IncludeOnPages");
    session.Open();
    EXPECT_EQ(session.RemoveOption(), 1) << "the remove option of the last OK";
    session.MarkCurrentIncludes();
    session.MarkRecord(2, 1);
    session.Commit();
    EXPECT_EQ(std::string(GetProfileString("Settings", "IncludeOnPages", "").GetString()),
              "1,3,5,");
    std::vector<CQELScene*> add, remove;
    session.Results(add, remove);
    EXPECT_EQ(add, (std::vector<CQELScene*>{pages[0], pages[2]}));
    EXPECT_EQ(remove, std::vector<CQELScene*>{pages[1]});
    session.SetRemoveOption(0);
    session.Results(add, remove);
    EXPECT_TRUE(remove.empty());
}

TEST_F(PageListSessionTest, NamesPassedRoundAmongPagesAreAllCommittedInBothDialogs) {
    for (bool order : {false, true}) {
        SCOPED_TRACE(order ? "page order" : "page selection");
        CQELMain::ResetModelForTests();
        new CQELObject;
        const std::vector<CQELScene*> pages = Pages({"A", "B", "C"});
        pages[1]->SetTitle("B");
        CPageOrderSession sorting;
        CPageSelectionSession selection(nullptr, false, "");
        CPageListSession& session = order ? static_cast<CPageListSession&>(sorting)
                                          : static_cast<CPageListSession&>(selection);
        session.LoadPages();
        // A to C, B to A, C to B, each through the list's own check.
        ASSERT_TRUE(session.RenameRecord(0, "D").accepted);
        ASSERT_TRUE(session.RenameRecord(1, "E").accepted);
        ASSERT_TRUE(session.RenameRecord(2, "B").accepted);
        ASSERT_TRUE(session.RenameRecord(1, "A").accepted);
        ASSERT_TRUE(session.RenameRecord(0, "C").accepted);
        if (order)
            EXPECT_TRUE(sorting.Apply());
        else
            selection.Commit();
        EXPECT_EQ(PageOrder(), (std::vector<std::string>{"C", "A", "B"}));
        EXPECT_STREQ(pages[1]->GetTitle(), "A") << "the title followed the name";
    }
}

TEST_F(PageListSessionTest, ThePageOrderAppliesDeletionsNamesAndOrderOnlyOnOk) {
    const std::vector<CQELScene*> pages = Pages({"index", "About", "Menu", "Contact", "Map"});
    struct Case {
        const char* what;
        const char* selectionToDelete;
        std::vector<int> order; // the remaining records in list order
        bool changed;
        std::vector<std::string> pages;
    } cases[] = {
        {"unchanged",
         ".....",
         {0, 1, 2, 3, 4},
         false,
         {"index", "About", "Menu", "Contact", "Map"}},
        {"reordered", ".....", {0, 3, 1, 2, 4}, true, {"index", "Contact", "About", "Menu", "Map"}},
        {"one deleted", "..x..", {0, 1, 3, 4}, true, {"index", "About", "Contact", "Map"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELMain::ResetModelForTests();
        new CQELObject;
        Pages({"index", "About", "Menu", "Contact", "Map"});
        CPageOrderSession session;
        session.LoadPages();
        EXPECT_EQ(std::string(session.Caption().GetString()), " Page Order  -  5 pages");
        session.DeleteItems(ItemsOf(c.selectionToDelete));
        session.SetListOrder(c.order);
        EXPECT_EQ(PageOrder().size(), 5u) << "nothing changes before OK";
        EXPECT_EQ(session.Apply(), c.changed);
        EXPECT_EQ(PageOrder(), c.pages);
        for (int position = 1; position < CQELScene::GetCount(); ++position)
            EXPECT_EQ(GetScene(position)->GetOrderPosition(), position);
    }
    (void)pages;
}

TEST_F(PageListSessionTest, DeletingEveryPageLeavesOneNewPageAndTheNamesCountAgain) {
    Pages({"index", "page1", "page2"});
    SetNextPageNumber(7);
    CPageOrderSession one;
    one.LoadPages();
    one.DeleteItems(ItemsOf("xxx"));
    EXPECT_TRUE(one.Apply());
    ASSERT_EQ(CQELScene::GetCount(), 2) << "the scratch page and one new page";
    CQELScene* left = GetScene(1);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetUsedCount(), 1) << "the default object in slot 0";
    EXPECT_EQ(GetNextPageNumber(), 1);
    CPageOrderSession caption;
    caption.LoadPages();
    EXPECT_EQ(std::string(caption.Caption().GetString()), " Page Order  -  1 page ");
    // The next page added takes the first default number again.
    auto* added = new CQELScene;
    EXPECT_STREQ(added->GetName(), "page1");
}

} // namespace
