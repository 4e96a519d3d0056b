// The sign-up pages on the sheet: the name-and-address page (countries and
// their masks, the free layout, the control of a failing field), the card
// page (card checks, the promotion code against the local peer), the
// verification page (summary, bill, the legal agreement and the account
// made by the peer) and the payment-method page, which no mode's list holds:
// it is put on the sheet here and driven directly.
#include "gui/GuiHarness.h"
#include "hostwizard/AccountChecks.h"
#include "hostwizard/StoredValue.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/pages/ContactPageRules.h"
#include "hostwizard/ui/CreditCardPage.h"
#include "hostwizard/ui/PaymentPage.h"
#include "hostwizard/ui/PicEdit.h"
#include "hostwizard/ui/UserInfoPage.h"
#include "hostwizard/ui/VerifyInfoPage.h"
#include "hostwizard/ui/WizardControls.h"
#include "platform/base/NativePath.h"
#include "support/HostPeerProcess.h"
#include "wizardui/WizardUiFixture.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

using gui::RunFor;
using gui::RunUntil;
using wizardui::ButtonOf;
using namespace ContactRules;

// Rows of the country choice, counted from 0. SelectCountry hands them straight to SetSelection,
// so they hold just as long as the list keeps its order. Row 0 stands for no country and turns the
// page's fields off.
constexpr int kCountryNone = 0;
constexpr int kUnitedStates = 1;
constexpr int kCanada = 2;
constexpr int kGermany = 5;

// Binary mode keeps the bytes as they are on disk, so the forms and logs compare exactly. A file
// that cannot be opened gives an empty string and no error. A search that expects to find nothing
// would pass on it, so a test needs a positive search beside it.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SignUpPagesTest : public wizardui::WizardWindowTest {
protected:
    // The page of a role made active on a sheet of the mode.
    template <typename Page> Page& ShowPage(int mode, PageRole role, bool free = false) {
        // The free flag is set before the sheet builds and activates its pages, so it is in place
        // whichever of those steps reads it.
        CAcctWizard& wizard = MakeWizard(mode);
        wizard.m_freeAccount = free ? TRUE : FALSE;
        EXPECT_TRUE(wizard.CreateSheet(m_owner, "NexloXu Publish Wizard"));
        EXPECT_TRUE(wizard.BuildPages(FALSE, mode, FALSE));
        wizard.CentreOnParent();
        wizard.Show();
        wizard.SetActivePage(wizard.GetRoleIndex(role));
        RunFor(150);
        // The page is taken from the active index, not from the role's index. A page that refuses
        // activation leaves another one active, and the cast to Page then gives null, which the
        // check reports.
        auto* page = dynamic_cast<Page*>(wizard.GetPage(wizard.GetActiveIndex()));
        EXPECT_NE(page, nullptr);
        return *page;
    }

    // The peer answers as the script says; the wizard's user settings point at it.
    void StartPeer(const std::string& script) {
        // The order matters: the script must exist before the process that is given its path, and
        // the port in the settings is known only once the peer has been started. Tests call this
        // before they make the wizard, so the settings are on disk when it starts.
        WriteTextFile(m_folder.Path("script.txt"), script);
        HostPeerProcess::Options options;
        options.log = m_folder.Path("peer.log");
        m_peer.emplace(HOSTPEER_PATH, QEL_WIZARD_SECRETS_FILE, m_folder.Path("script.txt"),
                       options);
        const std::string user = m_folder.Path("data/NexloXuCloud/pellamdata/");
        std::filesystem::create_directories(user);
        // The settings list one address, the loopback one, and no server names, so the local peer
        // is the one server they offer. The port comes from the running peer and may differ from
        // run to run.
        WriteTextFile(user + "pellam.ini",
                      "[Socket]\nPort Number=" + std::to_string(m_peer->Port()) +
                          "\nRetries=1\n[Server Addr]\nTotal Addr=1\n"
                          "Add0=127.0.0.1\n[Server Name]\nTotal Name=0\n");
    }
    std::string PeerLog() const { return ReadAll(m_folder.Path("peer.log")); }

    void SelectCountry(CUserInfo& page, int index) {
        // SetSelection sends no event in wxWidgets, so the page would not notice the new row. The
        // handler is called by hand, as a user's choice would call it.
        dynamic_cast<wxChoice*>(page.FindWindow(Control::country))->SetSelection(index);
        page.OnCountryChanged();
        RunFor(50);
    }
    // The cast gives null for an id that is missing or belongs to another kind of control. The
    // returned control belongs to the page and is gone when the page is.
    static wxTextCtrl* Edit(wxWindow& page, int id) {
        return dynamic_cast<wxTextCtrl*>(page.FindWindow(id));
    }
    static CPicEdit* Masked(wxWindow& page, int id) {
        return dynamic_cast<CPicEdit*>(page.FindWindow(id));
    }
    // What a masked field holds: its input positions, trailing blanks trimmed.
    static std::string Entered(wxWindow& page, int id) {
        // TRUE leaves the mask's literals out: a field showing "(555) 123-4567" gives
        // "5551234567". Expected values in the tests are therefore written without brackets,
        // blanks or dashes.
        CString text;
        Masked(page, id)->GetData(text, TRUE);
        return std::string(text);
    }
    // Puts valid values into every field that the failing cases touch, so it also repairs what the
    // previous case broke. The country goes first because changing it changes the masks and can
    // empty the zip, as the country test shows; a zip set before it could be lost.
    void FillContact(CUserInfo& page) {
        SelectCountry(page, kUnitedStates);
        Edit(page, Control::firstName)->ChangeValue("Pat");
        Edit(page, Control::lastName)->ChangeValue("Example");
        Edit(page, Control::email)->ChangeValue("pat@example.com");
        Edit(page, Control::street)->ChangeValue("12 Elm Street");
        Edit(page, Control::city)->ChangeValue("Springfield");
        dynamic_cast<wxChoice*>(page.FindWindow(Control::stateList))->SetStringSelection("IL");
        Masked(page, Control::zip)->SetData("62701");
        Masked(page, Control::phone)->SetData("5551234567");
        // The fax is emptied explicitly because one case leaves "5551234" in it, and the cases
        // after it would otherwise start with a second wrong field.
        Masked(page, Control::fax)->SetData("");
    }

    // Empty until StartPeer fills it; tests that do not call StartPeer run without a server. The
    // process object lives as long as the fixture, so the peer still answers while the test body
    // runs.
    std::optional<HostPeerProcess> m_peer;
};

// ---- the name-and-address page ---------------------------------------------------------

TEST_F(SignUpPagesTest, TheFirstCountryTurnsTheFieldsOffAndAnotherCarriesWhatWasTyped) {
    CUserInfo& page = ShowPage<CUserInfo>(SENDRA_MODE_OPEN_ACCOUNT, PageRole::nameAndAddress);
    CAcctWizard& wizard = *page.GetSheet();
    // A new account without a country opens on the first row: nothing to type, no Next.
    EXPECT_EQ(dynamic_cast<wxChoice*>(page.FindWindow(Control::country))->GetSelection(), 0);
    EXPECT_FALSE(ButtonOf(wizard, WizardControl::next)->IsEnabled());
    for (int id : {Control::firstName, Control::email, Control::phone, Control::city})
        EXPECT_FALSE(page.FindWindow(id)->IsEnabled()) << id;

    SelectCountry(page, kUnitedStates);
    EXPECT_TRUE(ButtonOf(wizard, WizardControl::next)->IsEnabled());
    EXPECT_TRUE(page.FindWindow(Control::stateList)->IsShown());
    EXPECT_FALSE(page.FindWindow(Control::stateEdit)->IsShown());
    // "CA" is a row of the United States list and also two letters that fit Canada's state field,
    // so the same value can be followed through the change from list to edit and back.
    dynamic_cast<wxChoice*>(page.FindWindow(Control::stateList))->SetStringSelection("CA");
    // The typed number's literals are not the mask's input: skipped.
    Masked(page, Control::phone)->SetData("(555) 123-4567", 0, FALSE, TRUE);
    Masked(page, Control::zip)->SetData("90210");
    EXPECT_EQ(Entered(page, Control::phone), "5551234567");

    // The steps run in order on one page, each starting from what the one before left. The zip
    // 90210 is gone after the change to Canada and does not come back with United States in the
    // last step, while the state "CA" and the ten phone digits survive all three changes.
    const struct {
        int country;
        bool list;
        const char* state;
        const char* zip;
        const char* phone;
    } steps[] = {
        // The state leaves the list for the edit through Canada's mask.
        {kCanada, false, "CA", "", "5551234567"},
        {kGermany, false, "CA", "", "5551234567"},
        {kUnitedStates, true, "CA", "", "5551234567"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.country);
        SelectCountry(page, step.country);
        EXPECT_EQ(page.FindWindow(Control::stateList)->IsShown(), step.list);
        EXPECT_EQ(page.FindWindow(Control::stateEdit)->IsShown(), !step.list);
        // The state is read from the control that is on show for this country. The hidden one may
        // hold anything, so its content is not compared.
        if (step.list)
            EXPECT_EQ(
                dynamic_cast<wxChoice*>(page.FindWindow(Control::stateList))->GetStringSelection(),
                step.state);
        else
            EXPECT_EQ(Entered(page, Control::stateEdit), step.state);
        EXPECT_EQ(Entered(page, Control::zip), step.zip);
        EXPECT_EQ(Entered(page, Control::phone), step.phone);
        EXPECT_TRUE(page.FindWindow(Control::firstName)->IsEnabled());
    }
    // Going back to the first row must turn the page off again although the fields now hold data:
    // the row decides, not what was typed.
    SelectCountry(page, kCountryNone);
    EXPECT_FALSE(ButtonOf(wizard, WizardControl::next)->IsEnabled());
    EXPECT_FALSE(page.FindWindow(Control::email)->IsEnabled());
}

// Each case fills the whole page correctly, spoils one field and calls OnWizardNext directly. A
// refusal must return -1, ask exactly one question and put the focus in the spoiled field. The
// passing case stands last because the stored account and the screenshot after the loop are those
// it leaves.
TEST_F(SignUpPagesTest, AFailingFieldGivesItsMessageAndTheFocus) {
    CUserInfo& page = ShowPage<CUserInfo>(SENDRA_MODE_OPEN_ACCOUNT, PageRole::nameAndAddress);
    const struct {
        const char* name;
        std::function<void(SignUpPagesTest&, CUserInfo&)> change;
        UINT message; // 0: passes
        int focus;
    } cases[] = {
        {"no city", [](SignUpPagesTest&, CUserInfo& p) { Edit(p, Control::city)->ChangeValue(""); },
         WizardString::requiredFields, Control::city},
        {"no state: the list, not the hidden edit",
         [](SignUpPagesTest&, CUserInfo& p) {
             // wxNOT_FOUND takes the selection off the list, so no state is chosen. FillContact
             // selects "IL" again for the next case.
             dynamic_cast<wxChoice*>(p.FindWindow(Control::stateList))->SetSelection(wxNOT_FOUND);
         },
         WizardString::requiredFields, Control::stateList},
        {"a phone one digit short",
         [](SignUpPagesTest&, CUserInfo& p) { Masked(p, Control::phone)->SetData("555123456"); },
         WizardString::homePhoneInvalid, Control::phone},
        // The fax's unfilled positions are no digits.
        {"a fax three digits short",
         [](SignUpPagesTest&, CUserInfo& p) { Masked(p, Control::fax)->SetData("5551234"); },
         WizardString::faxInvalid, Control::fax},
        {"a short zip",
         [](SignUpPagesTest&, CUserInfo& p) { Masked(p, Control::zip)->SetData("6270"); },
         WizardString::zipFormat, Control::zip},
        {"a bad e-mail",
         [](SignUpPagesTest&, CUserInfo& p) { Edit(p, Control::email)->ChangeValue("pat@"); },
         WizardString::emailNotInternet, Control::email},
        {"the phone with exactly its digits", [](SignUpPagesTest&, CUserInfo&) {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillContact(page);
        c.change(*this, page);
        // The number of questions before the call is kept, so the check after it sees what this
        // case asked and not what earlier cases did.
        const size_t asked = m_ui.Questions().size();
        const int result = page.OnWizardNext();
        // The event loop gets time to carry out the focus change before FindFocus is read.
        RunFor(80);
        if (c.message == 0) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(m_ui.Questions().size(), asked);
            continue;
        }
        EXPECT_EQ(result, -1);
        ASSERT_EQ(m_ui.Questions().size(), asked + 1);
        EXPECT_EQ(std::string(m_ui.Questions().back().text), GetWizardString(c.message));
        EXPECT_EQ(wxWindow::FindFocus(), page.FindWindow(c.focus));
    }
    // These are the values stored by the last case, which passes. The phone and zip are stored as
    // bare digits without the mask's literals, and an empty fax is stored as an empty string, not
    // as the blanks its mask shows.
    const CAccountData& account = page.GetSheet()->GetData()->m_account;
    EXPECT_STREQ(account.m_state, "IL");
    EXPECT_STREQ(account.m_contactPhone, "5551234567");
    EXPECT_STREQ(account.m_fax, "") << "the empty fax's placeholders were stored";
    EXPECT_STREQ(account.m_zip, "62701");
    EXPECT_STREQ(account.m_country, "United States");
    EXPECT_TRUE(
        gui::MatchesScreenshot(gui::CaptureWindow(page.GetSheet()), "wizard-contact-page.png"));
}

TEST_F(SignUpPagesTest, AFreeAccountGivesOnlyTheCountryTheNamesAndTheEmail) {
    CUserInfo& page = ShowPage<CUserInfo>(SENDRA_MODE_OPEN_ACCOUNT, PageRole::nameAndAddress, true);
    SelectCountry(page, kUnitedStates);
    for (int id : {Control::country, Control::firstName, Control::lastName, Control::email})
        EXPECT_TRUE(page.FindWindow(id)->IsShownOnScreen()) << id;
    // United States would show the state list for a paid account. The country is chosen before
    // this check, so it also proves that the country change does not bring back fields the free
    // layout hides.
    for (int id : {Control::street, Control::street2, Control::city, Control::zip, Control::phone,
                   Control::fax, Control::stateList, Control::stateEdit})
        EXPECT_FALSE(page.FindWindow(id)->IsShownOnScreen()) << id;
    EXPECT_EQ(page.GetShownSideImage(), kSideImageFree);
}

// ---- the card page -------------------------------------------------------------------------

class CardPageTest : public SignUpPagesTest {
protected:
    CPmtCreditCard& ShowCardPage() {
        CPmtCreditCard& page =
            ShowPage<CPmtCreditCard>(SENDRA_MODE_OPEN_ACCOUNT, PageRole::payment);
        CAccountData& account = page.GetSheet()->GetData()->m_account;
        account.m_firstName = "Pat";
        account.m_lastName = "Example";
        return page;
    }
    // Fills the card page with an expiry that holds in each case, so the type, number and code
    // decide the result. Month row 2 is March and year row 1 is the year after the current one,
    // which with today set to 2027-03 gives "03/2028".
    void Enter(CPmtCreditCard& page, int type, const char* number, const char* code) {
        dynamic_cast<wxChoice*>(page.FindWindow(CardControl::type))->SetSelection(type);
        // SetSelection sends no event, so the card id field is switched by hand to suit the type,
        // before the code is put into it.
        EnableCardIdForType(&page);
        Edit(page, CardControl::name)->ChangeValue("Pat Example");
        // SetValue sends a text event where ChangeValue sends none, so a handler for a typed
        // number gets its chance to run here, unlike for the other text fields.
        Edit(page, CardControl::number)->SetValue(number);
        Edit(page, CardControl::code)->ChangeValue(code);
        dynamic_cast<wxChoice*>(page.FindWindow(CardControl::month))->SetSelection(2);
        dynamic_cast<wxChoice*>(page.FindWindow(CardControl::year))->SetSelection(1);
    }
    // Set for the whole life of the fixture, before any wizard is made. It fixes the year list, so
    // that row 1 means 2028 on whatever day the test runs.
    ScopedEnvironment m_today{"QEL_WIZARD_TODAY", "2027-03"};
};

TEST_F(CardPageTest, TheCardTypeDecidesTheNumberAndTheCardId) {
    CPmtCreditCard& page = ShowCardPage();
    // The first three cases share one number: it passes as American Express, fails as Visa, and as
    // American Express fails again when the card id has three digits instead of four. The last
    // case passes with blanks and a dash in the number, and the account checks after the loop read
    // what it stored.
    const struct {
        const char* name;
        int type;
        const char* number;
        const char* code;
        int result;
        UINT message;
    } cases[] = {
        {"American Express with four digits", CardType::americanExpress, "378282246310005", "1234",
         0, 0},
        {"the same number as Visa", CardType::visa, "378282246310005", "123", -1,
         WizardString::cardNumberInvalid},
        {"American Express with three digits", CardType::americanExpress, "378282246310005", "123",
         -1, WizardString::cardIdLength},
        {"Visa with three digits", CardType::visa, "4111 1111-1111 1111", "123", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(page, c.type, c.number, c.code);
        const size_t asked = m_ui.Questions().size();
        // The page's method is called directly and the sheet is not asked to move, so after a 0
        // the next case can enter its card on the same page.
        EXPECT_EQ(page.OnWizardNext(), c.result);
        RunFor(50);
        if (c.message) {
            ASSERT_EQ(m_ui.Questions().size(), asked + 1);
            EXPECT_EQ(std::string(m_ui.Questions().back().text), GetWizardString(c.message));
        } else {
            EXPECT_EQ(m_ui.Questions().size(), asked);
        }
    }
    // Discover asks no card id: its field is off.
    dynamic_cast<wxChoice*>(page.FindWindow(CardControl::type))->SetSelection(CardType::discover);
    EnableCardIdForType(&page);
    EXPECT_FALSE(page.FindWindow(CardControl::code)->IsEnabled());
    const CAccountData& account = page.GetSheet()->GetData()->m_account;
    EXPECT_EQ(account.m_paymentMethod, PaymentMethod::card);
    // Month row 2 counts from January at 0 and gives 03; year row 1 counts from 2027 at 0 and
    // gives 2028. The number below is kept as it was typed, blanks and dash included.
    EXPECT_STREQ(account.m_cardExpiry, "03/2028");
    EXPECT_STREQ(account.m_cardNumber, "4111 1111-1111 1111");
}

// The card id takes digits only; what else is typed beeps, and Alt chords
// (the buttons' mnemonics) are left to the page.
TEST_F(CardPageTest, TheCardIdTakesDigitsAndLeavesAltChords) {
    CPmtCreditCard& page = ShowCardPage();
    int beeps = 0;
    // The hook refers to a local counter, so it must be taken away before the test returns. Keep
    // the checks in between as EXPECT: an ASSERT would leave early and skip the reset at the end.
    SetWizardBeep([&beeps] { ++beeps; });
    wxTextCtrl* code = Edit(page, CardControl::code);
    code->SetFocus();
    RunFor(100);
    // The beep counts run on from key to key. The letter makes 1, the digit 2 leaves it at 1,
    // Alt+g adds nothing, the dash makes 2 and the digit 3 leaves it there. The three digits are
    // all that remains in the field.
    const struct {
        int key;
        int modifiers;
        int beeps; // after the key
    } keys[] = {{'1', wxMOD_NONE, 0}, {'a', wxMOD_NONE, 1}, {'2', wxMOD_NONE, 1},
                {'g', wxMOD_ALT, 1},  {'-', wxMOD_NONE, 2}, {'3', wxMOD_NONE, 2}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        // The simulator sends a real key press to whichever window has the focus, so the field
        // must have been focused first. The wait after it lets the key arrive before the count is
        // read.
        gui::RunSteps({[&] { wxUIActionSimulator().Char(k.key, k.modifiers); }});
        RunFor(60);
        EXPECT_EQ(beeps, k.beeps);
    }
    EXPECT_EQ(code->GetValue(), "123");
    SetWizardBeep(nullptr);
}

// The summary has no field to take the focus: it leaves the card id, now
// hidden, for the sheet's Finish, where Escape and the mnemonics work.
TEST_F(CardPageTest, TheFocusLeavesTheHiddenPageForTheSummarysFinish) {
    CPmtCreditCard& page = ShowCardPage();
    CAcctWizard& wizard = *page.GetSheet();
    Edit(page, CardControl::code)->SetFocus();
    RunFor(50);
    // SetActivePage turns the page without asking the card page to check its empty fields, which
    // Next would refuse.
    wizard.SetActivePage(wizard.GetRoleIndex(PageRole::verify));
    RunFor(100);
    wxWindow* focus = wxWindow::FindFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus->IsShownOnScreen());
    EXPECT_EQ(focus, ButtonOf(wizard, WizardControl::finish));
}

TEST_F(CardPageTest, ThePromotionCodeIsCheckedHereThenByThePeer) {
    // The two answers to command 48 serve one request each, in this order. Of the three codes
    // typed below, the first is refused on the page and must not use up an answer: if it were
    // sent, "SPRING" would get the expired message meant for "OLD".
    StartPeer("41 config 127.0.0.1 ^cnv_StrPromo=2&StrCollectPromoCode=ENABLED&"
              "StrPromoCodeDefault=WELCOME&\n"
              "48 times=1 params 0 0 0 ^cnv_StrPromoValidate=2&StrPromoValidateVirtRC=0&"
              "StrPromoValidateMonthlyDiscount=2.5&StrPromoValidateInfoMsg=Spring offer&\n"
              "48 times=1 params 0 0 0 ^cnv_StrPromoValidate=2&StrPromoValidateVirtRC=4&"
              "StrPromoValidateErrMsg=This code has expired.&\n");
    CPmtCreditCard& page = ShowCardPage();
    CWizardShared& shared = GetWizardShared();
    CAcctWizard& wizard = *page.GetSheet();
    // The page is already active when the shared values are set, so OnSetActive is called again to
    // make it take up the default code.
    shared.collectPromoCode = true;
    shared.promoCodeDefault = "WELCOME";
    page.OnSetActive();
    EXPECT_EQ(Edit(page, CardControl::promoCode)->GetValue(), "WELCOME");
    const CAccountData& account = wizard.GetData()->m_account;
    // The order shows that a discount does not outlive its code. "SPR ING" is refused for its
    // inner blank with the discount at 0, "SPRING" is trimmed and brings 2.5, and the refusal of
    // "OLD" must put the discount back to 0.
    const struct {
        const char* typed;
        int result;
        const char* message; // null: none
        float monthly;
    } cases[] = {
        {"SPR ING", -1, "Invalid Promo Code.\r\n\r\nPlease re-enter and try again!", 0},
        {"  SPRING  ", 0, nullptr, 2.5f},
        {"OLD", -1, "This code has expired.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Enter(page, CardType::visa, "4111111111111111", "123");
        Edit(page, CardControl::promoCode)->ChangeValue(c.typed);
        const size_t asked = m_ui.Questions().size();
        int result = 0;
        // The call runs as a step inside the event loop, as a click would, because the page talks
        // to the peer before it returns.
        gui::RunSteps({[&] { result = page.OnWizardNext(); }});
        EXPECT_EQ(result, c.result);
        if (c.message) {
            // The first question asked by this call is compared, at the index the count had before
            // it, and not the last one.
            ASSERT_GT(m_ui.Questions().size(), asked);
            EXPECT_EQ(std::string(m_ui.Questions()[asked].text), c.message);
        }
        EXPECT_FLOAT_EQ(account.m_promoMonthlyDiscount, c.monthly);
        // The wait for the peer must be undone after a refusal as well as after success: the
        // wizard is no longer busy and the fields can be edited again.
        EXPECT_FALSE(wizard.IsBusy());
        EXPECT_TRUE(page.FindWindow(CardControl::number)->IsEnabled());
    }
    // The accepted code brought "Spring offer"; the refusal after it must have removed that text
    // together with the discount.
    EXPECT_EQ(std::string(account.m_promoInformation), "");
    const std::string log = PeerLog();
    EXPECT_NE(log.find("command=48"), std::string::npos) << log;
    // The code with the blank never went out; the trimmed one did.
    // The log holds the payload in hexadecimal: "SPR ING" and "SPRING".
    EXPECT_EQ(log.find("53505220494E47"), std::string::npos);
    // This search also gives the one above its meaning, since an empty log would pass a test for
    // absence.
    EXPECT_NE(log.find("535052494E47"), std::string::npos);
    // The shared values outlive this test, so they are put back to their defaults for the tests
    // that follow.
    shared = CWizardShared();
}

// ---- the verification page -------------------------------------------------------------------

class VerifyPageTest : public SignUpPagesTest {
protected:
    CVerifyInfo& ShowVerifyPage() {
        // ShowPage would activate the page before the account could be filled. Here the data goes
        // in after the pages are built and before the summary is activated, so the summary comes
        // up with it.
        CAcctWizard& wizard = MakeWizard(SENDRA_MODE_OPEN_ACCOUNT);
        EXPECT_TRUE(wizard.CreateSheet(m_owner, "NexloXu Publish Wizard"));
        EXPECT_TRUE(wizard.BuildPages(FALSE, SENDRA_MODE_OPEN_ACCOUNT, FALSE));
        CAccountData& account = wizard.GetData()->m_account;
        account.LoadCountryInfo();
        account.m_firstName = "Pat";
        account.m_lastName = "Example";
        account.m_street = "12 Elm Street";
        account.m_city = "Springfield";
        account.m_state = "IL";
        account.m_zip = "62701";
        account.m_country = "United States";
        account.m_email = "pat@example.com";
        // The stored form keeps the extension in square brackets after the number. This one is
        // shown as "(555) 123-4567  Ext: 12", and the bare "[]" of the fax counts as no number and
        // is shown as "None".
        account.m_contactPhone = "5551234567[12]";
        account.m_fax = "[]";
        account.m_paymentMethod = PaymentMethod::card;
        account.m_cardType = CardType::visa;
        account.m_cardHolderName = "Pat Example";
        account.m_cardNumber = "4111111111111111";
        account.m_cardSecurityCode = "123";
        account.m_cardExpiry = "03/2028";
        account.m_displayName = "www.pat-example.com";
        account.m_domainTotal = 15;
        account.m_planIndex = 0;
        wizard.CentreOnParent();
        wizard.Show();
        wizard.SetActivePage(wizard.GetRoleIndex(PageRole::verify));
        RunFor(150);
        return *dynamic_cast<CVerifyInfo*>(wizard.GetPage(wizard.GetActiveIndex()));
    }
    static wxString Shown(wxWindow& page, int id) {
        return dynamic_cast<wxStaticText*>(page.FindWindow(id))->GetLabel();
    }
    ScopedEnvironment m_today{"QEL_WIZARD_TODAY", "2027-03"};
    // Temporary files go into the test's own folder, so the search for card digits at the end of
    // the account test covers them too. m_folder belongs to a base class and is therefore already
    // built when this initializer runs.
    ScopedEnvironment m_temporary{"TMPDIR", m_folder.Path("")};
};

TEST_F(VerifyPageTest, TheSummaryShowsTheBillAndOnlyTheCardsLastDigits) {
    CVerifyInfo& page = ShowVerifyPage();
    EXPECT_EQ(Shown(page, VerifyControl::phone), "(555) 123-4567  Ext: 12");
    EXPECT_EQ(Shown(page, VerifyControl::fax), "None");
    // Sixteen digits are shown as twelve stars and the last four.
    EXPECT_EQ(Shown(page, VerifyControl::cardNumber), "************1111");
    EXPECT_EQ(Shown(page, VerifyControl::cityLine), "Springfield, IL 62701");
    EXPECT_EQ(Shown(page, VerifyControl::domainFee), "$15.00");
    const CPellamData& data = *page.GetSheet()->GetData();
    ASSERT_FALSE(data.m_plans.empty());
    // The account was given plan index 0, so the fee must be the price of the first plan, whatever
    // the loaded plan data says it is.
    EXPECT_EQ(Shown(page, VerifyControl::fee), wxString("$") + data.m_plans[0].price.GetString());
    EXPECT_EQ(std::string(page.GetBillText()), std::string(Shown(page, VerifyControl::total)));
    EXPECT_FALSE(page.FindWindow(VerifyControl::uploadNow)->IsShown()) << "mode 6 uploads nothing";
    EXPECT_FALSE(page.FindWindow(VerifyControl::discount)->IsShown());
    // Every label is shown whole ("City, State, Zip Code:" and
    // "Domain(s) Annual Fee:" were cut in the font the page is shown in).
    for (wxWindow* child : page.GetChildren()) {
        auto* label = dynamic_cast<wxStaticText*>(child);
        if (label && label->IsShown() && label->GetLabel().EndsWith(":"))
            EXPECT_GE(label->GetSize().GetWidth(), label->GetBestSize().GetWidth())
                << label->GetLabel();
    }
    EXPECT_TRUE(
        gui::MatchesScreenshot(gui::CaptureWindow(page.GetSheet()), "wizard-verify-page.png"));
}

// The legal agreement answered from a timer: Disagree keeps the page, Agree
// makes the account on the peer, whose answers send the user on; the final
// page asks the peer the posting state.
TEST_F(VerifyPageTest, FinishAsksForTheAgreementAndTheServersAnswerLeadsOn) {
    // The two refusals serve one request each and the last answer serves those after them.
    // Disagree sends no request, so the three cases that agree get result codes 11, 12 and 0 in
    // turn, which lead to the card page, the name-and-address page and the final page.
    StartPeer("41 config 127.0.0.1\n"
              "46 times=1 params 1 0 0 ^cnv_AcctAdd5=2&VirtRC=11&UserMessage=The card was "
              "declined.&\n"
              "46 times=1 params 1 0 0 ^cnv_AcctAdd5=2&VirtRC=12&UserMessage=Check the "
              "address.&\n"
              "46 params 1 0 0 ^cnv_AcctAdd5=3&VirtRC=0&UserMessage=Welcome&"
              "FullSiteUrl=http://www.pat-example.com&\n"
              "35 status 1\n");
    CVerifyInfo& page = ShowVerifyPage();
    CAcctWizard& wizard = *page.GetSheet();
    // The site name and its folder, as the site-name step leaves them.
    ASSERT_TRUE(wizard.GetData()->m_account.SetSiteName("patexample"));
    std::filesystem::create_directories(
        ToNativePath(wizard.GetData()->m_account.GetAccountFolder()));
    // The result is 1 only when the account was made; Disagree and both refusals give 0. The page
    // tells these apart, as it is where the sheet must stand afterwards.
    const struct {
        const char* name;
        int answer;
        int result;
        PageRole page;
        const char* message;
    } cases[] = {
        {"Disagree", wxID_CANCEL, 0, PageRole::verify, nullptr},
        {"card refused", wxID_OK, 0, PageRole::payment, "The card was declined."},
        {"address refused", wxID_OK, 0, PageRole::nameAndAddress, "Check the address."},
        {"made", wxID_OK, 1, PageRole::final, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal leaves the sheet on the page that can correct it, so each case first goes back
        // to the summary.
        wizard.SetActivePage(wizard.GetRoleIndex(PageRole::verify));
        RunFor(50);
        // Once the user has agreed, the account's card number is emptied even when the peer
        // refuses, so it is put back for the next case.
        wizard.GetData()->m_account.m_cardNumber = "4111111111111111";
        // CommitAccount does not return while the agreement is open, so the answer has to come
        // from inside the dialog's own event loop. The timer repeats until it finds the modal
        // dialog by its title, ends it with the case's answer and stops itself. The wizard is a
        // top-level window too and is passed over.
        wxTimer answer;
        bool answered = false;
        answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<wxDialog*>(window);
                if (dialog && dialog->IsModal() && dialog != &wizard &&
                    dialog->GetTitle() == "Terms of Service") {
                    dialog->EndModal(c.answer);
                    answered = true;
                    answer.Stop();
                }
            }
        });
        answer.Start(200);
        const size_t asked = m_ui.Questions().size();
        // Starts at -1, which no case expects, so a call that never finished is not taken for a 0.
        int result = -1;
        gui::RunSteps({[&] { result = page.CommitAccount(); }});
        RunFor(100);
        EXPECT_TRUE(answered);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(wizard.GetActiveIndex(), wizard.GetRoleIndex(c.page));
        if (c.message) {
            ASSERT_GT(m_ui.Questions().size(), asked);
            EXPECT_EQ(std::string(m_ui.Questions().back().text), c.message);
        }
        EXPECT_FALSE(wizard.IsBusy());
        // The page that fixes the refusal takes the user on again.
        if (c.page == PageRole::payment || c.page == PageRole::nameAndAddress)
            for (int id : {WizardControl::next, WizardControl::back})
                EXPECT_TRUE(ButtonOf(wizard, id)->IsEnabled()) << id;
        // The card went inside the request only.
        EXPECT_TRUE(wizard.GetData()->m_account.m_cardNumber.IsEmpty() || c.answer != wxID_OK);
    }
    EXPECT_EQ(wizard.GetData()->m_finalMessage, WizardString::accountMadeNoUpload);
    EXPECT_TRUE(wizard.GetData()->m_accountCreated);
    // The final page sends its question after it is shown, so the log is polled until the command
    // turns up instead of being read once.
    EXPECT_TRUE(RunUntil([&] { return PeerLog().find("command=35") != std::string::npos; }))
        << "the final page did not ask the posting state";
    // No card digits anywhere but in the peer's decoded log: not in the
    // wizard's data, settings or temporary files.
    EXPECT_NE(PeerLog().find("34313131313131313131313131313131"), std::string::npos)
        << "the card did not reach the peer";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder.Path(""))) {
        if (!entry.is_regular_file() || entry.path().filename() == "peer.log")
            continue;
        const std::string text = ReadAll(entry.path().string());
        EXPECT_EQ(text.find("4111111111111111"), std::string::npos) << entry.path();
        // The masked form from the summary must not be written to a file either.
        EXPECT_EQ(text.find("************1111"), std::string::npos) << entry.path();
    }
}

// ---- the payment-method page --------------------------------------------------------------------

class PaymentMethodPageTest : public SignUpPagesTest {
protected:
    // Puts a page on the sheet that has no role there. The sheet does not activate or show it, so
    // this does both by hand, after hiding the pages the sheet built, which would otherwise share
    // the same space. Check works on the page stored here and must come after it.
    CPayment& ShowPaymentPage() {
        CAcctWizard& wizard = MakeWizard(SENDRA_MODE_OPEN_ACCOUNT);
        EXPECT_TRUE(wizard.CreateSheet(m_owner, "NexloXu Publish Wizard"));
        EXPECT_TRUE(wizard.BuildPages(FALSE, SENDRA_MODE_OPEN_ACCOUNT, FALSE));
        m_page = new CPayment;
        EXPECT_TRUE(m_page->CreatePage(&wizard));
        wizard.SetActivePage(0);
        wizard.CentreOnParent();
        wizard.Show();
        for (int n = 0; n < wizard.GetPageCount(); ++n)
            wizard.GetPage(n)->Hide();
        m_page->OnSetActive();
        m_page->Show();
        RunFor(150);
        return *m_page;
    }
    void Check(int radio) {
        // All four buttons are set one by one, so 0, which is none of their ids, clears them all.
        // SetValue sends no event, and the page is told to update its controls by a direct call.
        for (int id :
             {CardControl::internet, CardControl::fax, CardControl::check, CardControl::current})
            dynamic_cast<wxRadioButton*>(m_page->FindWindow(id))->SetValue(id == radio);
        m_page->UpdatePaymentControls();
        RunFor(50);
    }
    CPayment* m_page = nullptr;
};

TEST_F(PaymentMethodPageTest, EachWayOfPayingShowsItsControls) {
    CPayment& page = ShowPaymentPage();
    const int card[] = {CardControl::type,    CardControl::name,  CardControl::number,
                        CardControl::code,    CardControl::month, CardControl::year,
                        CardControl::codeHelp};
    // Paying with the current method still shows the card fields but turns them off; fax and check
    // hide them and show the print button, whose caption names the form.
    const struct {
        int radio; // 0: none
        bool cardShown;
        bool cardEnabled;
        bool printShown;
        const char* caption;
    } cases[] = {
        {0, false, false, false, nullptr},
        {CardControl::internet, true, true, false, nullptr},
        {CardControl::current, true, false, false, nullptr},
        {CardControl::fax, false, false, true, "&Print Fax Form"},
        {CardControl::check, false, false, true, "&Print Pay by Check Form"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        Check(c.radio);
        for (int id : card) {
            EXPECT_EQ(page.FindWindow(id)->IsShown(), c.cardShown) << id;
            // The card id is left out here because its state depends on the card type as well as
            // on the way of paying; the loop at the end checks it.
            if (c.cardShown && id != CardControl::code)
                EXPECT_EQ(page.FindWindow(id)->IsEnabled(), c.cardEnabled) << id;
        }
        EXPECT_EQ(page.FindWindow(PaymentControl::print)->IsShown(), c.printShown);
        EXPECT_EQ(page.FindWindow(PaymentControl::explanation)->IsShown(), c.printShown);
        if (c.caption)
            EXPECT_EQ(page.FindWindow(PaymentControl::print)->GetLabel(), c.caption);
        if (c.radio == CardControl::fax)
            EXPECT_TRUE(gui::MatchesScreenshot(gui::CaptureWindow(page.GetSheet()),
                                               "wizard-payment-fax.png"));
        if (c.radio == CardControl::check)
            EXPECT_TRUE(gui::MatchesScreenshot(gui::CaptureWindow(page.GetSheet()),
                                               "wizard-payment-check.png"));
    }
    // The card id follows the card type.
    Check(CardControl::internet);
    const struct {
        int type;
        bool enabled;
    } types[] = {
        {CardType::visa, true}, {CardType::discover, false}, {CardType::americanExpress, true}};
    for (const auto& t : types) {
        dynamic_cast<wxChoice*>(page.FindWindow(CardControl::type))->SetSelection(t.type);
        // SetSelection sends no event, so one is made and given to the control. It travels up to
        // the page as a user's choice would, which tests the page's own handling instead of
        // calling EnableCardIdForType.
        wxCommandEvent change(wxEVT_CHOICE, CardControl::type);
        change.SetEventObject(page.FindWindow(CardControl::type));
        page.FindWindow(CardControl::type)->GetEventHandler()->ProcessEvent(change);
        EXPECT_EQ(page.FindWindow(CardControl::code)->IsEnabled(), t.enabled) << t.type;
    }
}

// Printing through a stand-in `lp` first on PATH: the spooled bytes are the
// filled template, and a missing template names itself.
TEST_F(PaymentMethodPageTest, ThePrintButtonPrintsTheFilledFormOfItsRadio) {
    namespace fs = std::filesystem;
    fs::create_directories(m_folder.Path("bin"));
    fs::create_directories(m_folder.Path("tmp"));
    const std::string lp = m_folder.Path("bin/lp");
    // The script copies the file it is given instead of printing it, so the test can read what
    // would have gone to the printer. /usr/bin and /bin stay on PATH below for its cat.
    WriteTextFile(lp, "#!/bin/sh\ncat \"$1\" > '" + m_folder.Path("spooled") + "'\n");
    fs::permissions(lp, fs::perms::owner_all);
    ScopedEnvironment path("PATH", m_folder.Path("bin") + ":/usr/bin:/bin");
    ScopedEnvironment temporary("TMPDIR", m_folder.Path("tmp"));
    // The name is 11 characters where its mark has 10, and the star is dropped from the output.
    // Before the bar there are 10 + 7 + 1 = 18 characters in the template and 11 + 7 = 18 in the
    // print, so the bar keeps its column.
    WriteTextFile(m_folder.Path("install/faxform.wri"), "Name: <<flname>>       *|");
    CPayment& page = ShowPaymentPage();
    CAccountData& account = page.GetSheet()->GetData()->m_account;
    account.m_firstName = "Pat";
    account.m_lastName = "Example";

    Check(CardControl::fax);
    EXPECT_TRUE(page.PrintFaxForm());
    // The spooled file is read as soon as PrintFaxForm returns, so the method must wait for the
    // print command to finish. The empty temporary folder below shows that it also removes the
    // filled copy.
    EXPECT_EQ(ReadAll(m_folder.Path("spooled")), "Name: Pat Example       |");
    EXPECT_TRUE(fs::is_empty(m_folder.Path("tmp")));

    Check(CardControl::check);
    const size_t asked = m_ui.Questions().size();
    // No check template was written to the install folder, so this print has to fail with one
    // message that names the file.
    EXPECT_FALSE(page.PrintCheckForm());
    ASSERT_EQ(m_ui.Questions().size(), asked + 1);
    EXPECT_NE(std::string(m_ui.Questions().back().text).find("Chckform.wri"), std::string::npos);
}

} // namespace

namespace {

// The manage-account run: the summary's Finish sends one update (not a
// second one from the sheet) and shows the final page, which asks the
// posting state; the run sends no files.
TEST_F(VerifyPageTest, ManagingAnAccountSendsOneUpdateAndEndsOnTheFinalPage) {
    // The answer to command 50 has no limit on its uses. A second update would be answered like
    // the first and show up in the count, not as a failed request.
    StartPeer("41 config 127.0.0.1\n"
              "50 ok\n"
              "35 status 1\n");
    // ShowVerifyPage builds the sheet for opening an account, so the sheet for the update mode is
    // built here by the same steps, again with the data in place before the summary is activated.
    CAcctWizard& wizard = MakeWizard(SENDRA_MODE_UPDATE_ACCOUNT);
    ASSERT_TRUE(wizard.CreateSheet(m_owner, "NexloXu Publish Wizard"));
    ASSERT_TRUE(wizard.BuildPages(FALSE, SENDRA_MODE_UPDATE_ACCOUNT, FALSE));
    ASSERT_GE(wizard.GetRoleIndex(PageRole::verify), 0);
    CAccountData& account = wizard.GetData()->m_account;
    account.LoadCountryInfo();
    ASSERT_TRUE(account.SetSiteName("patexample"));
    std::filesystem::create_directories(ToNativePath(account.GetAccountFolder()));
    account.m_password = "pw1234";
    account.m_firstName = "Pat";
    account.m_lastName = "Example";
    account.m_street = "12 Elm Street";
    account.m_city = "Springfield";
    account.m_state = "IL";
    account.m_zip = "62701";
    account.m_country = "United States";
    account.m_email = "pat@example.com";
    account.m_contactPhone = "5551234567";
    account.m_paymentMethod = PaymentMethod::current;
    wizard.CentreOnParent();
    wizard.Show();
    wizard.SetActivePage(wizard.GetRoleIndex(PageRole::verify));
    RunFor(150);
    // The summary shows no Next: Finish is the way on.
    EXPECT_FALSE(ButtonOf(wizard, WizardControl::next)->IsShown());
    wxButton* finish = ButtonOf(wizard, WizardControl::finish);
    ASSERT_TRUE(finish->IsShown());
    // Sends the button's event to the button itself from inside the event loop, so the sheet
    // handles it as a click. The wait afterwards gives a wrongly sent second update time to reach
    // the log before it is counted.
    const auto pressFinish = [&] {
        gui::RunSteps({[&] {
            wxCommandEvent click(wxEVT_BUTTON, WizardControl::finish);
            click.SetEventObject(finish);
            finish->GetEventHandler()->ProcessEvent(click);
        }});
        RunFor(100);
    };
    // Reads the log afresh on each call and counts every place where the update command stands, so
    // it can be used again after the second press.
    const auto updates = [&] {
        const std::string log = PeerLog();
        size_t sent = 0;
        for (size_t at = log.find("command=50"); at != std::string::npos;
             at = log.find("command=50", at + 1))
            ++sent;
        return sent;
    };
    pressFinish();
    // This copy is taken before the second press, so the two searches in it below speak of the
    // first Finish alone.
    const std::string log = PeerLog();
    EXPECT_EQ(updates(), 1u) << log;
    EXPECT_EQ(wizard.GetActiveIndex(), wizard.GetRoleIndex(PageRole::final));
    EXPECT_FALSE(wizard.IsBusy());
    EXPECT_EQ(log.find("command=23"), std::string::npos) << "the manage run sent files";
    EXPECT_NE(log.find("command=35"), std::string::npos) << "the final page asked nothing";
    // Finish on the final page ends the run without updating again.
    pressFinish();
    EXPECT_EQ(updates(), 1u) << PeerLog();
    EXPECT_EQ(wizard.RunEnd().endCode, kEndCodeFinish);
}

} // namespace
