// The account-management pages' decisions: the selection page's texts and
// password checks, the upload kind, the operation choice, the password
// page's order of questions and the close page's reasons and outcomes.
#include "hostwizard/pages/AccountPageRules.h"

#include "hostwizard/AccountData.h"
#include "hostwizard/WizardSheetRules.h"
#include "hostwizard/WizardStrings.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "platform/ui/UserInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace AccountPages;

// The rows for modes 1, 5 and 7 fix what a refusal looks like: FALSE, a null heading, no
// instruction, no profile deletion and an empty help page. Among the three served modes, the
// profile can be deleted in mode 2 alone.
TEST(AccountPageRules, TheSelectionPageSpeaksToItsThreeModesOnly) {
    const struct {
        int mode;
        BOOL served;
        const char* heading;
        bool deleteProfile;
        const char* help;
    } cases[] = {
        {2, TRUE, "Managing your web site account.", true, "info_select.htm"},
        {3, TRUE, "Closing your web site account.", false, "close_site.htm"},
        {4, TRUE, "Updating your web site.", false, "update_select.htm"},
        {1, FALSE, nullptr, false, ""},
        {5, FALSE, nullptr, false, ""},
        {7, FALSE, nullptr, false, ""},
    };
    for (const auto& c : cases) {
        // Built anew for each mode, so no text from the row before can satisfy or spoil a
        // comparison.
        SelectionTexts texts;
        EXPECT_EQ(SelectionPageTexts(c.mode, texts), c.served) << c.mode;
        // EXPECT_STREQ treats two null pointers as equal but tells null from an empty string. A
        // refused mode must therefore leave the heading null, while its help page below must be ""
        // and not null.
        EXPECT_STREQ(texts.heading, c.heading) << c.mode;
        // The wording of the instruction is left open; it has to be present exactly when the mode
        // is served.
        EXPECT_EQ(texts.instruction != nullptr, c.served != FALSE) << c.mode;
        EXPECT_EQ(texts.deleteProfile, c.deleteProfile) << c.mode;
        EXPECT_STREQ(SelectionHelpPage(c.mode), c.help) << c.mode;
    }
}

// Rows sit on both sides of each limit: three characters fail and four pass, ten pass and eleven
// fail. A result of 0 means no objection. An empty password gets its own message instead of the
// length one, and "abc defghi" is ten characters long, so the blank alone refuses it.
TEST(AccountPageRules, PasswordsOfFourToTenCharactersWithoutBlanksPass) {
    const struct {
        const char* password;
        UINT message;
    } cases[] = {
        {"", WizardString::enterPassword},
        {"abc", WizardString::passwordLength},
        {"abcd", 0},
        {"abcde", 0},
        {"abcdefghij", 0},
        {"abcdefghijk", WizardString::passwordLength},
        {"ab cd", WizardString::passwordSpaces},
        {"abc defghi", WizardString::passwordSpaces},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordFormatMessage(c.password), c.message) << '"' << c.password << '"';
    // The length message names the rule the check applies.
    EXPECT_STREQ(GetWizardString(WizardString::passwordLength),
                 "Your password must be 4 to 10 characters long.");
}

// Only kNoFolderText in the entry leads on to the current folder. An empty entry is not that
// marker, so it stays empty even though "/sites/b" is at hand. When both arguments hold the marker
// the result is empty, which keeps the marker itself from being shown.
TEST(AccountPageRules, TheFolderOfAStoredSiteFallsBackToTheCurrentOneThenNothing) {
    const struct {
        const char* entry;
        const char* current;
        const char* shown;
    } cases[] = {
        {"/sites/a", "/sites/b", "/sites/a"},
        {kNoFolderText, "/sites/b", "/sites/b"},
        {kNoFolderText, kNoFolderText, ""},
        {kNoFolderText, "", ""},
        {"", "/sites/b", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(SiteFolderOf(c.entry, c.current).GetString()), c.shown)
            << c.entry << " / " << c.current;
}

// All four combinations are listed. A first argument of 1 hands the second one back; with 0 the
// answer is TRUE, and the pair (0, FALSE) is the one that shows the second argument being
// overruled.
TEST(AccountPageRules, TheRootBoxFollowsTheWizardOnlyForAPublishedSite) {
    EXPECT_EQ(RootBoxState(1, FALSE), FALSE);
    EXPECT_EQ(RootBoxState(1, TRUE), TRUE);
    EXPECT_EQ(RootBoxState(0, FALSE), TRUE);
    EXPECT_EQ(RootBoxState(0, TRUE), TRUE);
}

TEST(AccountPageRules, WithoutStoredSitesTheHelpButtonFindsTheSite) {
    EXPECT_STREQ(PasswordHelpTopic(true), "passwordlookup");
    EXPECT_STREQ(PasswordHelpTopic(false), "wheresmysite");
    // The masks are sets of button bits, so a zero result means the button is off. Without stored
    // sites the user can go back but not on, while the selection mask leaves back off.
    EXPECT_EQ(kNoSitesEnableMask & WizardButton::next, 0);
    EXPECT_NE(kNoSitesEnableMask & WizardButton::back, 0);
    EXPECT_EQ(kSelectionEnableMask & WizardButton::back, 0);
}

// A null or empty stored password means there is nothing to compare, so whatever is typed is
// accepted. Otherwise the match is exact: "PW1234" fails against "pw1234" on case alone, and an
// empty entry does not count as a match.
TEST(AccountPageRules, DeletingAProfileWantsTheStoredPassword) {
    const struct {
        const char* stored;
        const char* typed;
        bool allowed;
    } cases[] = {
        {"", "anything", true},      {nullptr, "", true},   {"pw1234", "pw1234", true},
        {"pw1234", "pw1235", false}, {"pw1234", "", false}, {"pw1234", "PW1234", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeleteProfileAllowed(c.stored, c.typed), c.allowed)
            << (c.stored ? c.stored : "(none)") << " / " << c.typed;
}

// In mode 2 site types 1 and 2 keep the user on the page and type 3 goes to the previous one. In
// mode 4 types 1 and 2 return to the selection, while type 0 goes to the previous page. Mode 1
// gets -1 for the buttons and stays.
TEST(AccountPageRules, TheUploadOptionsButtonsAndBackFollowModeAndSiteType) {
    const struct {
        int mode;
        int siteType;
        int buttons;
        UploadBack back;
    } cases[] = {
        {2, 1, 26, UploadBack::stay},        {2, 2, 26, UploadBack::stay},
        {2, 3, 27, UploadBack::previous},    {4, 1, 27, UploadBack::toSelection},
        {4, 2, 27, UploadBack::toSelection}, {4, 0, 27, UploadBack::previous},
        {1, 1, -1, UploadBack::stay},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UploadOptionsButtons(c.mode, c.siteType), c.buttons)
            << c.mode << "/" << c.siteType;
        EXPECT_EQ(UploadOptionsBack(c.mode, c.siteType), c.back) << c.mode << "/" << c.siteType;
    }
}

// With a fixed kind the starting choice is the opposite of changesOnly and fullBefore is ignored.
// In the first row changesOnly is TRUE, so the page starts on FALSE although fullBefore is TRUE;
// the user then picks full, and the two flags come back as TRUE and FALSE. Without a fixed kind
// the page starts on fullBefore.
TEST(AccountPageRules, AFixedUploadKindForcesTheChoiceAndTakesItBack) {
    const struct {
        BOOL fixed;
        BOOL changesOnly;
        BOOL fullBefore;
        BOOL shownFull;
        bool userPicksFull;
        BOOL storedFull;
        BOOL storedChangesOnly;
    } cases[] = {
        {TRUE, TRUE, TRUE, FALSE, true, TRUE, FALSE},
        {TRUE, TRUE, TRUE, FALSE, false, FALSE, TRUE},
        {TRUE, FALSE, FALSE, TRUE, false, FALSE, TRUE},
        {TRUE, FALSE, FALSE, TRUE, true, TRUE, FALSE},
        // Without a fixed kind the caller's flag is left alone.
        {FALSE, TRUE, TRUE, TRUE, false, FALSE, TRUE},
        {FALSE, FALSE, FALSE, FALSE, true, TRUE, FALSE},
    };
    for (const auto& c : cases) {
        // The three flags are joined as digits, so a failure in the first row is traced as "111"
        // and one in the third as "100".
        SCOPED_TRACE(std::to_string(c.fixed) + std::to_string(c.changesOnly) +
                     std::to_string(c.userPicksFull));
        EXPECT_EQ(StartingFullUpload(c.fullBefore, c.fixed, c.changesOnly), c.shownFull);
        // StoreUploadChoice writes through its last two arguments, so it gets copies, set to what
        // the page holds before the user's choice is stored.
        BOOL full = c.shownFull;
        BOOL changesOnly = c.changesOnly;
        StoreUploadChoice(c.userPicksFull, c.fixed, full, changesOnly);
        EXPECT_EQ(full, c.storedFull);
        EXPECT_EQ(changesOnly, c.storedChangesOnly);
    }
}

// A home page silences the warning in each row that has one. Without it, the published flag counts
// only together with a site name: ("mysite", 1) is quiet, but ("", 1) still warns.
TEST(AccountPageRules, OnlyAnUnpublishedSiteWithoutHomePageIsWarnedAbout) {
    const struct {
        const char* lastActive;
        int published;
        bool hasHomePage;
        bool warns;
    } cases[] = {
        {"", 0, false, true},       {"mysite", 0, false, true}, {"mysite", 1, false, false},
        {"mysite", 0, true, false}, {"", 1, false, true},       {"", 0, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WarnsNoHomePage(c.lastActive, c.published, c.hasHomePage), c.warns)
            << c.lastActive << "/" << c.published << "/" << c.hasHomePage;
}

// The rows for 1041 and 1043 take their expected pages from BuildPageRoleList, so a change to
// those lists needs no edit here. The other three spell their pages out and must be changed along
// with the list.
TEST(AccountPageRules, EachOperationLeadsIntoItsModesPages) {
    const struct {
        int control;
        int mode;
        bool root;
        std::vector<PageRole> pages;
    } cases[] = {
        {1040, 5, true, {PageRole::trial, PageRole::progress, PageRole::final}},
        {1041, 6, true, BuildPageRoleList(6, PageListConditions())},
        {1042,
         4,
         false,
         {PageRole::accountSelection, PageRole::uploadOptions, PageRole::progress,
          PageRole::final}},
        {1043, 2, false, BuildPageRoleList(2, PageListConditions())},
        {1044, 3, false, {PageRole::accountSelection, PageRole::closeReasons, PageRole::final}},
    };
    for (const auto& c : cases) {
        const Operation* operation = OperationOf(c.control);
        // Stops the test before a null operation is dereferenced in the lines below.
        ASSERT_NE(operation, nullptr) << c.control;
        EXPECT_EQ(operation->mode, c.mode) << c.control;
        EXPECT_EQ(operation->rootChoice, c.root) << c.control;
        EXPECT_EQ(BuildPageRoleList(operation->mode, PageListConditions()), c.pages) << c.control;
    }
    // A new web site opens the account only: no site folder to pick.
    for (PageRole role : BuildPageRoleList(OperationOf(1041)->mode, PageListConditions()))
        EXPECT_NE(role, PageRole::siteFolder);
    // An id that belongs to no operation gives null, not a default entry, so a caller has to check
    // the result before using it.
    EXPECT_EQ(OperationOf(1253), nullptr);
}

// Any stored account is enough: a count of 3 gives the same start as 1.
TEST(AccountPageRules, TheOperationPageStartsOnUpdateOnceAnAccountIsStored) {
    EXPECT_EQ(DefaultOperation(0), 1041);
    EXPECT_EQ(DefaultOperation(1), 1042);
    EXPECT_EQ(DefaultOperation(3), 1042);
}

// The name passed in appears in the texts of 1040 and 1044; the other descriptions do not mention
// it. An id that is no operation gets an empty text.
TEST(AccountPageRules, TheOperationsDescribeThemselvesWithTheServerName) {
    const struct {
        int control;
        const char* text;
    } cases[] = {
        {1040, "Use \"Try Server for free\" to publish your web site to the Internet for 24 "
               "hours free of charge."},
        {1041, "Use \"Open a new web site\" to create your site on the Internet and copy your "
               "web pages to the new site."},
        {1042, "Use \"Update an existing web site\" to copy the changes you've made to your web "
               "site to the Internet."},
        {1043, "Use \"Manage your account\" to update your address and billing information."},
        {1044, "Use \"Close your account\" to close your account at Server and to turn off your "
               "web site on the Internet."},
        {1253, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(OperationDescription(c.control, "Server").GetString()), c.text);
}

// The list is kept when the new mode equals the built one, unless a rebuild is asked for, as the
// last row does with 4 and 4. A built mode of 0 differs from every mode in the operation table, so
// the first choice builds the list.
TEST(AccountPageRules, ThePageListIsRebuiltOnlyForAnotherModeOrWhenAsked) {
    const struct {
        int newMode;
        int builtMode;
        bool asked;
        bool rebuilds;
    } cases[] = {
        {4, 0, false, true},
        {4, 4, false, false},
        {3, 4, false, true},
        {4, 4, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NeedsRebuild(c.newMode, c.builtMode, c.asked), c.rebuilds);
}

// Modes 1 and 6 share one help page and mode 2 has its own. A mode the page does not serve gets an
// empty help name, not null.
TEST(AccountPageRules, ThePasswordPageServesTheModesThatSetAPassword) {
    const struct {
        int mode;
        bool serves;
        const char* help;
    } cases[] = {{1, true, "new_password.htm"},
                 {2, true, "info_pass.htm"},
                 {6, true, "new_password.htm"},
                 {3, false, ""},
                 {4, false, ""},
                 {5, false, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(PasswordPageServes(c.mode), c.serves) << c.mode;
        EXPECT_STREQ(PasswordHelpPage(c.mode), c.help) << c.mode;
    }
}

// The questions the password page asks, in order, as the user answers them.
class PasswordEntry : public ::testing::Test {
protected:
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& question : m_ui.Questions())
            texts.emplace_back(question.text.GetString());
        return texts;
    }
    // The password functions take no user interface argument; the scripted one receives their
    // questions by being alive during the call.
    CScriptedUserInterface m_ui;
    CAccountData m_account;
};

// The short password question comes first, then the comparison of the two texts, then the format
// check. Answering No ends the check at once. For "abc" typed twice, Yes leads past the question,
// the texts agree, and three characters then fail the length rule. Five characters satisfy the
// format but still raise the question.
TEST_F(PasswordEntry, TheQuestionsComeInTheirOrderAndOnlyTheAnswersDecide) {
    // The expected texts come from the wizard's own string table, so rewording a message does not
    // break this test, while asking in another order does.
    const std::string shortQuestion = GetWizardString(WizardString::passwordMinimum);
    const std::string differ = GetWizardString(WizardString::passwordsDiffer);
    const std::string length = GetWizardString(WizardString::passwordLength);
    const std::string spaces = GetWizardString(WizardString::passwordSpaces);
    const std::string empty = GetWizardString(WizardString::enterPassword);
    const struct {
        const char* password;
        const char* repeated;
        // One answer for each message box the row expects, in the same order: Yes or No for the
        // question, OK for a message.
        std::vector<int> answers;
        BOOL passes;
        std::vector<std::string> asked;
    } cases[] = {
        {"abc", "abc", {IDYES, IDOK}, FALSE, {shortQuestion, length}},
        {"abcd", "abcd", {IDYES}, TRUE, {shortQuestion}},
        {"abcde", "abcde", {IDYES}, TRUE, {shortQuestion}},
        {"abcde", "abcde", {IDNO}, FALSE, {shortQuestion}},
        {"abcdefghij", "abcdefghij", {}, TRUE, {}},
        {"abcdefghijk", "abcdefghijk", {IDOK}, FALSE, {length}},
        {"abc defg", "abc defg", {IDOK}, FALSE, {spaces}},
        {"", "", {IDYES, IDOK}, FALSE, {shortQuestion, empty}},
        // Texts that differ are refused before their format is looked at.
        {"abcdefg", "abcdefh", {IDOK}, FALSE, {differ}},
        {"ab", "abcdefh", {IDYES, IDOK}, FALSE, {shortQuestion, differ}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.password) + " / " + c.repeated);
        // Each row gets its own interface with an empty queue and record. It is created while the
        // fixture's is still alive, and the questions go to this newer one.
        CScriptedUserInterface ui;
        for (int answer : c.answers)
            ui.QueueAnswer(answer);
        EXPECT_EQ(CheckPasswordEntry(m_account, c.password, c.repeated), c.passes);
        std::vector<std::string> asked;
        for (const auto& question : ui.Questions())
            asked.emplace_back(question.text.GetString());
        // Comparing whole lists checks wording, order and number together, so one box too many
        // fails as well.
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(PasswordEntry, TheShortPasswordQuestionOffersYesAndNoWithNoFirst) {
    m_ui.QueueAnswer(IDNO);
    EXPECT_EQ(AskShortPassword("abcde", "abcdef"), FALSE);
    // An assertion, because the next line reads the first question and needs it to exist.
    ASSERT_EQ(m_ui.Questions().size(), 1u);
    const UINT style = m_ui.Questions()[0].type;
    // The low four bits of a message box type hold the button set and the bits under 0xF00 the
    // default button. Masking keeps other style bits, such as an icon, out of the comparison. The
    // second button of a Yes/No box is No, so pressing Enter does not accept the short password.
    EXPECT_EQ(style & 0xF, MB_YESNO);
    EXPECT_EQ(style & 0xF00, MB_DEFBUTTON2);
}

// The phrases do not follow the order of the structure's members: "Unhappy" belongs to the third
// flag but is written second. That is why the last row, with the second and fourth flags set,
// gives "Unreliable. Missing Feature." Each phrase brings its own point and blank, so an empty
// free text leaves a trailing blank, and a typed line break is kept.
TEST(AccountPageRules, TheReasonsTextKeepsItsOwnOrder) {
    const struct {
        CloseReasons reasons;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{true, false, false, false, true, "Moving"}, "Too expensive. Other. Moving"},
        {{true, true, true, true, true, ""},
         "Too expensive. Unhappy. Unreliable. Missing Feature. Other. "},
        {{false, true, false, true, false, "x\r\ny"}, "Unreliable. Missing Feature. x\r\ny"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(BuildCloseReasonsText(c.reasons).GetString()), c.text);
}

TEST(AccountPageRules, TheSupportTextCarriesThePhoneNumber) {
    const std::string text = CloseSupportText("1-800-555-0100").GetString();
    // The number is searched for together with the words around it, so a number placed elsewhere
    // in the text does not pass.
    EXPECT_EQ(text.find("toll free number 1-800-555-0100, we will make every effort"),
              text.find("toll free number"));
    EXPECT_NE(text.find("(Closing an account may take several minutes)"), std::string::npos);
}

// Answer 10 is the one row whose result differs from the answer: it becomes -1 and brings a ready
// text instead of a string id. Answers 1 and 11 pass through silently. The failures, 9 and 0, keep
// their value, name closeFailed and are the only rows that turn the controls back on.
TEST(AccountPageRules, TheCloseRequestsAnswerDecidesWhatThePageDoes) {
    const struct {
        int answer;
        int result;
        UINT messageId;
        const char* message;
        bool controlsOn;
    } cases[] = {
        {1, 1, 0, nullptr, false},
        {10, -1, 0, "Warning, account might be closed.", false},
        {11, 11, 0, nullptr, false},
        {9, 9, WizardString::closeFailed, nullptr, true},
        {0, 0, WizardString::closeFailed, nullptr, true},
    };
    for (const auto& c : cases) {
        const CloseOutcome outcome = AfterCloseRequest(c.answer);
        EXPECT_EQ(outcome.result, c.result) << c.answer;
        EXPECT_EQ(outcome.messageId, c.messageId) << c.answer;
        EXPECT_STREQ(outcome.message, c.message) << c.answer;
        EXPECT_EQ(outcome.controlsOn, c.controlsOn) << c.answer;
    }
}

// The service name is put in as given, with its capitals unchanged.
TEST(AccountPageRules, TheTrialHeadingNamesTheService) {
    EXPECT_EQ(std::string(TrialHeading("NexloXuCloud").GetString()), "Try NexloXuCloud for free!");
}

} // namespace
