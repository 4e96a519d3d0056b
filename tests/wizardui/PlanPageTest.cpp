// The plan page and its tab strip on the screen, and the masked edit typed
// into as the user types.
#include "hostwizard/PellamData.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/pages/PlanPageRules.h"
#include "hostwizard/ui/PicEdit.h"
#include "hostwizard/ui/PlanTabStrip.h"
#include "hostwizard/ui/SelectPlan.h"
#include "hostwizard/ui/WizardControls.h"
#include "wizardui/WizardUiFixture.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using gui::RunFor;
using gui::RunSteps;
using wizardui::ButtonOf;
using wizardui::ClickOn;

class PlanPageTest : public wizardui::WizardWindowTest {
protected:
    // The wizard of the mode with the application id, on its plan page.
    CSelectPlan* ShowPlanPage(int mode, int applicationId, const std::string& extra = "") {
        // The shipped settings name the build's application id once.
        const std::string shipped = m_shippedSettings;
        const size_t at = m_shippedSettings.find("AppId=12\n");
        EXPECT_NE(at, std::string::npos);
        m_shippedSettings.replace(at, 9, "AppId=" + std::to_string(applicationId) + "\n");
        WriteSettings(extra);
        m_shippedSettings = shipped;
        CAcctWizard& wizard = ShowWizard(mode);
        const int index = wizard.GetRoleIndex(PageRole::plan);
        EXPECT_GE(index, 0);
        wizard.SetActivePage(index);
        RunFor(150);
        return dynamic_cast<CSelectPlan*>(wizard.GetPage(index));
    }
    CPlanTabButton* Tab(CSelectPlan* page, int id) {
        return dynamic_cast<CPlanTabButton*>(page->FindWindow(id));
    }
};

// Each set shows its own tabs with their bitmaps; clicking a tab selects it,
// shows its plan's picture at the area's corner at the picture's own size,
// and gives it the focus.
TEST_F(PlanPageTest, TheTabsOfTheSetSwitchThePlansPicture) {
    const struct {
        int applicationId;
        int tabs;
        const char* bitmap; // the first tab's
        int pictures[5];
    } cases[] = {{12, 5, "TAB_0", {270, 269, 268, 271, 267}},
                 {22, 4, "WEB_TAB_0", {281, 282, 283, 284, 0}},
                 {18, 5, "B2B_TAB_0", {218, 219, 220, 221, 217}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applicationId);
        CSelectPlan* page = ShowPlanPage(SENDRA_MODE_OPEN_ACCOUNT, c.applicationId);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(m_wizard->GetShowMask(), PlanRules::kButtonMask);
        EXPECT_EQ(Tab(page, 1099)->GetBitmapName(), CString(c.bitmap));
        EXPECT_TRUE(Tab(page, 1099)->HasBitmap());
        EXPECT_TRUE(Tab(page, 1099)->IsSelected()) << "the stored plan 0";
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            CPlanTabButton* tab = Tab(page, 1099 + i);
            EXPECT_EQ(tab->IsShownOnScreen(), i < c.tabs);
            if (i >= c.tabs)
                continue;
            ClickOn(tab);
            EXPECT_TRUE(tab->IsSelected());
            EXPECT_EQ(page->GetStrip()->GetSelectedId(), DWORD(1099 + i));
            EXPECT_EQ(page->GetShownPicture(), c.pictures[i]);
            EXPECT_EQ(page->GetPicture()->GetPosition(), wxPoint(160, 82));
            EXPECT_EQ(page->GetPicture()->GetSize(), page->GetPicture()->GetPictureSize());
            EXPECT_TRUE(tab->HasFocus());
            EXPECT_EQ(m_wizard->GetData()->m_lastPlanTab, i);
        }
        EXPECT_FALSE(page->GetStrip()->SelectTab(1200));
        EXPECT_EQ(page->GetStrip()->GetSelectedId(), DWORD(1099 + c.tabs - 1));
        m_wizard.reset();
        RunFor(50);
    }
}

TEST_F(PlanPageTest, NextTakesAPlanAndRefusesTheSummary) {
    CSelectPlan* page = ShowPlanPage(SENDRA_MODE_OPEN_ACCOUNT, 22);
    ASSERT_NE(page, nullptr);
    CAcctWizard& wizard = *m_wizard;
    const int planIndex = wizard.GetRoleIndex(PageRole::plan);
    // The fourth tab of four is the summary.
    ClickOn(Tab(page, 1102));
    ClickOn(ButtonOf(wizard, WizardControl::next));
    EXPECT_EQ(wizard.GetActiveIndex(), planIndex);
    ASSERT_FALSE(m_ui.Questions().empty());
    EXPECT_STREQ(m_ui.Questions().back().text, PlanRules::kSelectPlanText);
    ClickOn(Tab(page, 1101));
    ClickOn(ButtonOf(wizard, WizardControl::next));
    EXPECT_EQ(wizard.GetActiveIndex(), planIndex + 1);
    EXPECT_EQ(wizard.GetData()->m_account.m_planIndex, 2);
    // Back from the untouched password page: it says that no password was
    // given, and still goes back to the plan, which stays chosen.
    const size_t asked = m_ui.Questions().size();
    ClickOn(ButtonOf(wizard, WizardControl::back));
    ASSERT_EQ(m_ui.Questions().size(), asked + 1);
    EXPECT_STREQ(m_ui.Questions().back().text, GetWizardString(WizardString::enterPassword));
    EXPECT_EQ(wizard.GetActiveIndex(), planIndex);
    EXPECT_TRUE(Tab(page, 1101)->IsSelected());
    EXPECT_EQ(page->GetShownPicture(), 283);
}

TEST_F(PlanPageTest, AStoredIndexOfFourSelectsTheSummaryAndOutsideIsRefused) {
    CSelectPlan* page = ShowPlanPage(SENDRA_MODE_OPEN_ACCOUNT, 12);
    ASSERT_NE(page, nullptr);
    CAcctWizard& wizard = *m_wizard;
    const int planIndex = wizard.GetRoleIndex(PageRole::plan);
    wizard.SetActivePage(planIndex - 1);
    wizard.GetData()->m_account.m_planIndex = 4;
    wizard.SetActivePage(planIndex);
    RunFor(100);
    EXPECT_EQ(wizard.GetActiveIndex(), planIndex);
    EXPECT_TRUE(Tab(page, 1103)->IsSelected());
    EXPECT_EQ(page->GetShownPicture(), 267);
    EXPECT_EQ(page->OnWizardNext(), -1);
    EXPECT_STREQ(m_ui.Questions().back().text, PlanRules::kSelectPlanText);

    wizard.SetActivePage(planIndex - 1);
    wizard.GetData()->m_account.m_planIndex = 5;
    const size_t before = m_ui.Questions().size();
    wizard.SetActivePage(planIndex);
    EXPECT_EQ(wizard.GetActiveIndex(), planIndex - 1) << "the page refused activation";
    ASSERT_EQ(m_ui.Questions().size(), before + 1);
    EXPECT_NE(std::string(m_ui.Questions().back().text).find("2056 - 2"), std::string::npos)
        << m_ui.Questions().back().text.GetString();
}

TEST_F(PlanPageTest, AnUnknownApplicationIdHidesEveryTab) {
    CSelectPlan* page = ShowPlanPage(SENDRA_MODE_OPEN_ACCOUNT, 999);
    ASSERT_NE(page, nullptr);
    for (int id = 1099; id <= 1103; ++id)
        EXPECT_FALSE(Tab(page, id)->IsShownOnScreen()) << id;
    EXPECT_EQ(page->GetShownPicture(), 0);
    EXPECT_FALSE(page->GetPicture()->HasPicture());
    EXPECT_EQ(page->OnWizardNext(), -1);
    EXPECT_STREQ(m_ui.Questions().back().text, PlanRules::kSelectPlanText);
}

// Updating a domain account: a plan without domains is refused on Next and
// on Finish with the plan's name; Back lets the user leave.
TEST_F(PlanPageTest, ADomainAccountRefusesAPlanWithoutDomains) {
    CSelectPlan* page = ShowPlanPage(SENDRA_MODE_UPDATE_ACCOUNT, 18);
    ASSERT_NE(page, nullptr);
    CAcctWizard& wizard = *m_wizard;
    wizard.GetData()->m_account.m_byUrl = 0;
    const CString refusal = PlanRules::PlanWithoutDomainsText("Basic Plan");
    page->ClickTab(1099);
    RunFor(60);
    const struct {
        const char* label;
        std::function<bool()> act;
        bool passes;
    } steps[] = {{"Next", [&] { return page->OnWizardNext() == 0; }, false},
                 {"Finish", [&] { return page->OnFinishButton() != FALSE; }, false},
                 {"Back", [&] { return page->OnWizardBack() == 0; }, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        const size_t before = m_ui.Questions().size();
        EXPECT_EQ(step.act(), step.passes);
        if (step.passes) {
            EXPECT_EQ(m_ui.Questions().size(), before);
            continue;
        }
        ASSERT_EQ(m_ui.Questions().size(), before + 1);
        EXPECT_STREQ(m_ui.Questions().back().text, refusal);
    }
    // A plan with domains passes all three.
    page->ClickTab(1100);
    RunFor(60);
    const size_t before = m_ui.Questions().size();
    EXPECT_TRUE(page->OnFinishButton());
    EXPECT_EQ(page->OnWizardBack(), 0);
    EXPECT_EQ(m_ui.Questions().size(), before);
    EXPECT_EQ(wizard.GetData()->m_account.m_planIndex, 1);
}

// A promotion list from the server names positions: 1 promotes the second
// tab (set 7's summary has no promotion picture), 7 only the summary.
TEST_F(PlanPageTest, PromotionPicturesFollowTheServersList) {
    const struct {
        const char* list;
        int applicationId;
        int pictures[5];
    } cases[] = {{"1", 29, {253, 350, 251, 254, 250}}, {"7", 3, {341, 342, 343, 344, 348}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        SetPromoFlags(c.list);
        CSelectPlan* page = ShowPlanPage(SENDRA_MODE_OPEN_ACCOUNT, c.applicationId);
        ASSERT_NE(page, nullptr);
        for (int i = 0; i < 5; ++i) {
            page->ClickTab(1099 + i);
            RunFor(40);
            EXPECT_EQ(page->GetShownPicture(), c.pictures[i]) << i;
        }
        m_wizard.reset();
        RunFor(50);
    }
    SetPromoFlags("");
}

// A tab without a bitmap name takes the bitmap its caption names; a name
// with no picture leaves its face empty.
TEST_F(PlanPageTest, AnEmptyBitmapNameLoadsTheCaptionsBitmap) {
    std::filesystem::copy_file(m_folder.Path("install/wizard-pictures/TAB_4.png"),
                               m_folder.Path("install/wizard-pictures/Summary.png"));
    CSelectPlan* page = ShowPlanPage(SENDRA_MODE_OPEN_ACCOUNT, 12);
    ASSERT_NE(page, nullptr);
    CPlanTabButton* tab = Tab(page, 1103);
    EXPECT_TRUE(tab->LoadBitmap(""));
    EXPECT_STREQ(tab->GetBitmapName(), "Summary");
    EXPECT_TRUE(tab->HasBitmap());
    EXPECT_FALSE(tab->LoadBitmap("NO_SUCH_TAB"));
    EXPECT_FALSE(tab->HasBitmap());
}

// The frame under the tabs, open between the tabs' ends, and the selected
// tab raised above the others.
TEST_F(PlanPageTest, TheStripLooksAsItShould) {
    CSelectPlan* page = ShowPlanPage(SENDRA_MODE_OPEN_ACCOUNT, 12);
    ASSERT_NE(page, nullptr);
    // The clicked tab takes the focus: its dotted rectangle shows.
    page->ClickTab(1100);
    RunFor(200);
    ASSERT_TRUE(Tab(page, 1100)->HasFocus());
    const PlanRules::TabFrame& frame = page->GetStrip()->GetFrame();
    EXPECT_EQ(frame.openingLeft, 160);
    EXPECT_EQ(frame.openingRight, 160 + 4 * 88 + 86);
    EXPECT_EQ(frame.frame.top, 48 + 26 - 2);
    const wxImage whole = gui::CaptureWindow(page);
    const wxImage strip =
        whole.GetSubImage(wxRect(frame.frame.left - 2, 40, frame.frame.right - frame.frame.left + 4,
                                 frame.frame.top - 40 + 16));
    EXPECT_TRUE(gui::MatchesScreenshot(strip, "wizard-plan-tabs.png"));
}

class PicEditTest : public ::testing::Test {
protected:
    PicEditTest() {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Masked", wxPoint(60, 60), wxSize(360, 120));
        m_edit = new CPicEdit();
        m_edit->Create(m_frame, 1201, wxPoint(10, 10), wxSize(200, -1));
        m_after = new wxTextCtrl(m_frame, 1202, "", wxPoint(10, 50), wxSize(200, -1));
        m_frame->Show();
        SetWizardBeep([this] { ++m_beeps; });
        RunFor(150);
    }
    ~PicEditTest() override {
        SetWizardBeep(nullptr);
        m_frame->Destroy();
        RunFor(50);
    }
    // One key per timer tick, as typed.
    void TypeKeys(const std::vector<int>& keys, int modifiers = wxMOD_NONE) {
        std::vector<gui::Step> steps;
        for (int key : keys)
            steps.push_back([key, modifiers] { wxUIActionSimulator().Char(key, modifiers); });
        RunSteps(steps);
        RunFor(80);
    }
    std::vector<int> Keys(const std::string& text) { return {text.begin(), text.end()}; }

    wxFrame* m_frame = nullptr;
    CPicEdit* m_edit = nullptr;
    wxTextCtrl* m_after = nullptr;
    int m_beeps = 0;
};

TEST_F(PicEditTest, TypedDigitsFillThePhoneMaskAroundItsLiterals) {
    m_edit->SetMask("(999) 999-9999");
    m_edit->Mask().m_selectAllOnFocus = false;
    m_edit->SetFocus();
    RunFor(100);
    EXPECT_EQ(m_edit->GetValue(), "(   )    -    ");
    TypeKeys(Keys("55x5"));
    EXPECT_EQ(m_beeps, 1) << "the letter beeps";
    TypeKeys(Keys("1234567"));
    EXPECT_EQ(m_edit->GetValue(), "(555) 123-4567");
    CString data;
    m_edit->GetData(data, TRUE);
    EXPECT_STREQ(data, "5551234567");
    EXPECT_TRUE(m_edit->IsModified());
    // Two Backspaces are one undo step.
    TypeKeys({WXK_BACK, WXK_BACK});
    // The caret stayed on the last position: the first Backspace takes the
    // digit before it.
    EXPECT_EQ(m_edit->GetValue(), "(555) 123-47  ");
    TypeKeys({'z'}, wxMOD_CONTROL);
    EXPECT_EQ(m_edit->GetValue(), "(555) 123-4567");
    // Home and a letter-case mask.
    m_edit->SetMask("LU-99");
    m_edit->SetFocus();
    RunFor(60);
    TypeKeys(Keys("Ab12"));
    EXPECT_EQ(m_edit->GetValue(), "aB-12");
    EXPECT_EQ(m_edit->GetInsertionPoint(), 4);
    TypeKeys({WXK_HOME});
    EXPECT_EQ(m_edit->GetInsertionPoint(), 0);
}

// An Alt chord is a button's mnemonic, not a character for the mask: the
// field neither takes nor refuses it.
TEST_F(PicEditTest, AltChordsAreNotTyped) {
    for (const char* mask : {"AAAAA", "99999"}) {
        SCOPED_TRACE(mask);
        m_edit->SetMask(mask);
        m_edit->SetFocus();
        RunFor(100);
        TypeKeys({'g'}, wxMOD_ALT);
        EXPECT_EQ(m_beeps, 0);
        EXPECT_EQ(m_edit->GetValue(), "     ");
    }
}

TEST_F(PicEditTest, AutomaticMoveTakesTheFocusOnAndPasteKeepsOnlyDigits) {
    m_edit->SetMask("9999");
    m_edit->Mask().m_autoMove = true;
    m_edit->SetFocus();
    RunFor(100);
    TypeKeys(Keys("2024"));
    EXPECT_EQ(m_edit->GetValue(), "2024");
    EXPECT_TRUE(m_after->HasFocus()) << "the focus stayed in the full field";

    m_edit->SetMask("9999");
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject("a1b2c3d4e5"));
        wxTheClipboard->Close();
    }
    m_edit->SetFocus();
    RunFor(100);
    m_edit->SetInsertionPoint(0);
    TypeKeys({'v'}, wxMOD_CONTROL);
    EXPECT_EQ(m_edit->GetValue(), "1234");
}

} // namespace
