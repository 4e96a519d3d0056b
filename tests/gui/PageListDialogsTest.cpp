// The Page Selection and Page Order dialogs as windows over a project of
// their own: how each looks, the buttons that follow the selection, labels
// edited in place through the name check (names passed round among three
// pages all reach the saved project), a deletion that Cancel takes back,
// and a picture click that marks every selected page.
#include "ui/editors/pages/PageOrderDialog.h"
#include "ui/editors/pages/PageSelectionDialog.h"

#include "gui/GuiAppTest.h"
#include "gui/ProgramJourney.h"
#include "support/DumpedPages.h"
#include "ui/WxText.h"
#include "ui/dialogs/WarningDialogs.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace gui {
namespace {

// The names of a dump's pages by their order positions.
std::vector<std::string> DumpedPageOrder(const std::string& dump) {
    static const std::regex page(
        "\\{\"name\":\"([^\"]*)\",\"title\":[^{}]*?\"orderPosition\":(\\d+)");
    std::map<int, std::string> byPosition;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), page);
         it != std::sregex_iterator(); ++it)
        if ((*it)[1] != "<temp>")
            byPosition[std::stoi((*it)[2])] = (*it)[1];
    std::vector<std::string> names;
    for (const auto& [position, name] : byPosition)
        names.push_back(name);
    return names;
}

class PageListDialogsTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        AddFirstElements();
        CQELMain::SetLayoutWord(DWORD(kLayoutDesktopOnly));
        for (const char* name : {"index", "menu", "contact", "about", "map"})
            m_pages.push_back(AddProjectPage(name));
        m_box = AddBoxObject(m_pages[0], RECT{10, 10, 60, 60}, RGB(40, 120, 200));
        m_box->SetName("logo");
        m_pages[2]->AddObject(m_box);
    }
    static void Select(wxListCtrl* list, std::vector<long> items) {
        for (long item = 0; item < list->GetItemCount(); ++item)
            list->SetItemState(item, 0, wxLIST_STATE_SELECTED);
        for (long item : items)
            list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // Types `name` into the item's label editor and ends the edit as Return
    // does; the refusal's box, when one comes, is answered.
    static void Rename(CPageListDialog& dialog, long item, const char* name) {
        Select(dialog.List(), {item});
        wxTextCtrl* editor = dialog.List()->EditLabel(item);
        ASSERT_NE(editor, nullptr);
        editor->SetValue(name);
        dialog.List()->EndEditLabel(false);
        RunFor(100);
    }
    static void Press(wxDialog& dialog, int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog.FindWindow(id));
        dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(event);
    }
    std::string SavedDump() {
        const std::string project = m_world->Path("pages.qel");
        EXPECT_EQ(SaveProjectFile(project.c_str()), 0);
        return QelToolDump(project);
    }

    std::vector<CQELScene*> m_pages;
    CQELObject* m_box = nullptr;
};

TEST_F(PageListDialogsTest, ThePageOrderLooksAsItDidAndItsButtonsFollowTheSelection) {
    BOOL changed = TRUE;
    ModalAnswerer answer([&](wxDialog& shown) {
        auto& dialog = static_cast<CPageSorting&>(shown);
        RunFor(150);
        EXPECT_EQ(FromWx(dialog.GetTitle()), std::string(" Page Order  -  5 pages"));
        EXPECT_FALSE(dialog.FindWindow(CPageSorting::kIdRename)->IsEnabled());
        EXPECT_FALSE(dialog.FindWindow(CPageSorting::kIdDelete)->IsEnabled());
        EXPECT_TRUE(MatchesScreenshot(CaptureWindow(&dialog), "page-order.png"));
        Select(dialog.List(), {1});
        RunFor(60);
        EXPECT_TRUE(dialog.FindWindow(CPageSorting::kIdRename)->IsEnabled());
        EXPECT_TRUE(dialog.FindWindow(CPageSorting::kIdDelete)->IsEnabled());
        // Deleted, then Cancel: the page stays.
        dialog.DeleteSelected();
        EXPECT_EQ(dialog.List()->GetItemCount(), 4);
        EXPECT_FALSE(dialog.FindWindow(CPageSorting::kIdDelete)->IsEnabled());
        Press(dialog, wxID_CANCEL);
    });
    CWxDocumentDialogs dialogs(nullptr);
    EXPECT_EQ(dialogs.SortPages(nullptr, "PagesSorting", 1, changed), IDCANCEL);
    EXPECT_FALSE(changed);
    EXPECT_EQ(CQELScene::GetCount(), 6);
    EXPECT_STREQ(GetScene(2)->GetName(), "menu");
}

TEST_F(PageListDialogsTest, NamesPassedRoundAmongThreePagesAllReachTheSavedProject) {
    for (bool order : {true, false}) {
        SCOPED_TRACE(order ? "page order" : "page selection");
        ModalAnswerer answer([&](wxDialog& shown) {
            auto& dialog = static_cast<CPageListDialog&>(shown);
            // index -> menu, menu -> contact, contact -> index, by way of
            // a name no page has; a clash on the way is refused (the
            // refusal's text is the session's, tested without windows).
            Rename(dialog, 0, "spare");
            Rename(dialog, 2, "index");
            Rename(dialog, 1, "index");
            Rename(dialog, 1, "contact");
            Rename(dialog, 0, "menu");
            Press(dialog, wxID_OK);
        });
        CWxDocumentDialogs dialogs(nullptr);
        if (order) {
            BOOL changed = FALSE;
            EXPECT_EQ(dialogs.SortPages(nullptr, "PagesSorting", 1, changed), IDOK);
            EXPECT_TRUE(changed);
        } else {
            std::vector<CQELScene*> add, remove;
            EXPECT_EQ(dialogs.SelectIncludePages(m_box, FALSE, "IncludeOnPages", 1, add, remove),
                      IDOK);
        }
        EXPECT_EQ(DumpedPageOrder(SavedDump()),
                  (std::vector<std::string>{"menu", "contact", "index", "about", "map"}));
        // Back for the other dialog.
        m_pages[2]->SetName("t2", -1);
        m_pages[1]->SetName("t1", -1);
        m_pages[0]->SetName("index", -1);
        m_pages[1]->SetName("menu", -1);
        m_pages[2]->SetName("contact", -1);
    }
}

TEST_F(PageListDialogsTest, ThePageSelectionLooksAsItDidAndAPictureClickMarksTheSelection) {
    std::vector<int> marks;
    bool currentAtOpening = false;
    bool currentAfterClick = true;
    ModalAnswerer answer([&](wxDialog& shown) {
        auto& dialog = static_cast<CPageIncludeSelection&>(shown);
        RunFor(150);
        EXPECT_EQ(FromWx(dialog.GetTitle()), std::string(" Page Selection  - Include 'logo'"));
        EXPECT_TRUE(MatchesScreenshot(CaptureWindow(&dialog), "page-selection.png"));
        currentAtOpening = dialog.CurrentIncludes()->GetValue();
        Select(dialog.List(), {3, 4});
        dialog.ClickPicture(3);
        currentAfterClick = dialog.CurrentIncludes()->GetValue();
        for (const SceneFlags& record : dialog.Selection().Records())
            marks.push_back(record.flag);
        Press(dialog, wxID_OK);
    });
    CWxDocumentDialogs dialogs(nullptr);
    std::vector<CQELScene*> add, remove;
    EXPECT_EQ(dialogs.SelectIncludePages(m_box, FALSE, "IncludeOnPages", 1, add, remove), IDOK);
    EXPECT_TRUE(currentAtOpening);
    EXPECT_FALSE(currentAfterClick);
    EXPECT_EQ(marks, (std::vector<int>{1, 0, 1, 1, 1}));
    EXPECT_EQ(add, (std::vector<CQELScene*>{m_pages[0], m_pages[2], m_pages[3], m_pages[4]}));
    EXPECT_TRUE(remove.empty());
    EXPECT_EQ(std::string(GetProfileString("Settings", "IncludeOnPages", "").GetString()),
              "0,5,1d,");
}

} // namespace
} // namespace gui
