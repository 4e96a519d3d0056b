/*
 * Turns what an account page knows, such as its mode, site type, flags and typed text, into the
 * texts, button masks and outcomes it should use. The mode links the pages: OperationOf maps the
 * chosen control to an entry of kOperations, and that entry's mode selects the answers of the
 * later pages. Control 1042, for example, gives mode 4, for which SelectionPageTexts returns the
 * update texts and UploadOptionsButtons returns 27. The functions keep no state between calls. The
 * password entry check goes further than computing an answer, since it may show a message box and
 * then calls the account object.
 */
#include "hostwizard/pages/AccountPageRules.h"

#include "hostwizard/AccountChecks.h"
#include "hostwizard/AccountData.h"
#include "hostwizard/PellamSocket.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardStrings.h"
#include "platform/ui/UserInterface.h"

#include <cstring>

namespace AccountPages {

namespace {

// Counts null as an empty text, so the callers below need no null test of their own.
size_t Length(const char* text) {
    return text ? std::strlen(text) : 0;
}

bool IsGivenFolder(const char* folder) {
    return folder && *folder && std::strcmp(folder, kNoFolderText) != 0;
}

} // namespace

// ---- the site selection page

BOOL SelectionPageTexts(int mode, SelectionTexts& texts) {
    switch (mode) {
    case 2:
        texts = {"Managing your web site account.",
                 "To manage your web site account, choose your web site, type in your password and "
                 "click the Next button.",
                 true};
        return TRUE;
    case 3:
        texts = {"Closing your web site account.",
                 "To close your web site account, choose your web site, type in your password and "
                 "click the Next button.",
                 false};
        return TRUE;
    case 4:
        texts = {"Updating your web site.",
                 "Updating your web site is easy.  Just select your web site, type in your "
                 "password and click the Next button.",
                 false};
        return TRUE;
    default:
        // Clears the caller's structure, so texts from an earlier mode are not left in it when the
        // answer is FALSE.
        texts = SelectionTexts();
        return FALSE;
    }
}

const char* SelectionHelpPage(int mode) {
    switch (mode) {
    case 2:
        return "info_select.htm";
    case 3:
        return "close_site.htm";
    case 4:
        return "update_select.htm";
    default:
        return "";
    }
}

const char* PasswordHelpTopic(bool hasSites) {
    return hasSites ? "passwordlookup" : "wheresmysite";
}

CString SiteFolderOf(const char* entryFolder, const char* currentFolder) {
    // Only null or the placeholder text falls through to the current folder; an empty stored
    // folder is returned as it is.
    if (entryFolder && std::strcmp(entryFolder, kNoFolderText) != 0)
        return entryFolder;
    return IsGivenFolder(currentFolder) ? CString(currentFolder) : CString();
}

BOOL RootBoxState(int sitePublished, BOOL wizardRoot) {
    return sitePublished ? wizardRoot : TRUE;
}

UINT PasswordFormatMessage(const char* password) {
    switch (CheckPassword(password)) {
    case CheckResult::acceptable:
        return 0;
    case CheckResult::empty:
        return WizardString::enterPassword;
    case CheckResult::badFormat:
        return WizardString::passwordSpaces;
    // Any other result of CheckPassword is reported as a length fault, so a new kind of fault
    // needs its own case above.
    default:
        return WizardString::passwordLength;
    }
}

bool DeleteProfileAllowed(const char* storedPassword, const char* typed) {
    if (Length(storedPassword) == 0)
        return true;
    // The comparison is exact, including case. A null typed text counts as empty and cannot match,
    // because the stored password is not empty here.
    return std::strcmp(storedPassword, typed ? typed : "") == 0;
}

// ---- the update options page

bool HasGeneratedHomePage(int siteType) {
    return siteType == 1 || siteType == 2;
}

int UploadOptionsButtons(int mode, int siteType) {
    // 26 is 27 without its lowest bit. It is used for the same mode 2 and site types for which
    // UploadOptionsBack answers stay.
    if (mode == 2)
        return HasGeneratedHomePage(siteType) ? 26 : 27;
    if (mode == 4)
        return 27;
    return -1;
}

BOOL StartingFullUpload(BOOL fullUpload, BOOL fixedKind, BOOL changesOnly) {
    // With a fixed kind the caller's changesOnly decides and fullUpload is ignored: changesOnly
    // TRUE starts the page with FALSE. StoreUploadChoice writes the pair back as opposites, so the
    // two functions must stay in step.
    if (fixedKind)
        return changesOnly ? FALSE : TRUE;
    return fullUpload;
}

void StoreUploadChoice(bool fullChecked, BOOL fixedKind, BOOL& fullUpload, BOOL& changesOnly) {
    fullUpload = fullChecked ? TRUE : FALSE;
    if (fixedKind)
        changesOnly = fullUpload ? FALSE : TRUE;
}

UploadBack UploadOptionsBack(int mode, int siteType) {
    if (!HasGeneratedHomePage(siteType))
        return UploadBack::previous;
    return mode == 4 ? UploadBack::toSelection : UploadBack::stay;
}

bool WarnsNoHomePage(const char* lastActive, int lastActivePublished, bool hasHomePage) {
    // Both a name and a published flag are needed. A flag of 1 with an empty name still counts as
    // not published.
    const bool published = Length(lastActive) != 0 && lastActivePublished != 0;
    return !published && !hasHomePage;
}

// ---- the operation page

const Operation* OperationOf(int control) {
    for (const Operation& operation : kOperations)
        if (operation.control == control)
            return &operation;
    // A caller must test for null before reading the mode; control 1039, for example, has no
    // entry.
    return nullptr;
}

// With at least one account the page starts on updating (mode 4), otherwise on opening a new site
// (mode 6).
int DefaultOperation(int accountCount) {
    return accountCount > 0 ? 1042 : 1041;
}

CString OperationDescription(int control, const char* serverName) {
    CString text;
    switch (control) {
    case 1040:
        text.Format("Use \"Try %s for free\" to publish your web site to the Internet for 24 hours "
                    "free of charge.",
                    serverName ? serverName : "");
        break;
    case 1041:
        text = "Use \"Open a new web site\" to create your site on the Internet and copy your web "
               "pages to the new site.";
        break;
    case 1042:
        text = "Use \"Update an existing web site\" to copy the changes you've made to your web "
               "site to the Internet.";
        break;
    case 1043:
        text = "Use \"Manage your account\" to update your address and billing information.";
        break;
    case 1044:
        text.Format("Use \"Close your account\" to close your account at %s and to turn off your "
                    "web site on the Internet.",
                    serverName ? serverName : "");
        break;
    default:
        break;
    }
    return text;
}

bool NeedsRebuild(int newMode, int builtMode, bool rebuildAsked) {
    return newMode != builtMode || rebuildAsked;
}

// ---- the password page

bool PasswordPageServes(int mode) {
    // The same three modes get a help page from PasswordHelpPage; a mode added here needs one
    // there too.
    return mode == 1 || mode == 2 || mode == 6;
}

const char* PasswordHelpPage(int mode) {
    if (mode == 1 || mode == 6)
        return "new_password.htm";
    return mode == 2 ? "info_pass.htm" : "";
}

BOOL AskShortPassword(const char* password, const char* repeated) {
    // Both texts must reach six characters to skip the question. A five-character or null entry in
    // either field brings it up.
    if (Length(password) >= kAdvisedPasswordLength && Length(repeated) >= kAdvisedPasswordLength)
        return TRUE;
    const int answer = ShowMessageBoxId(WizardString::passwordMinimum,
                                        MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION, 0);
    // Anything but Yes counts as a refusal, and the caller then stops.
    return answer == IDYES ? TRUE : FALSE;
}

BOOL CheckPasswordEntry(CAccountData& account, const char* password, const char* repeated) {
    // The question comes first, so after a No the account object is not called at all.
    if (!AskShortPassword(password, repeated))
        return FALSE;
    return account.CheckPasswordPair(password, repeated);
}

// ---- the trial page

CString TrialHeading(const char* serverName) {
    CString text;
    text.Format("Try %s for free!", serverName ? serverName : "");
    return text;
}

const char* const kTrialExplanation =
    "Your web site will be published for a free trial period of 24 hours.\nAfter 24 hours, the "
    "site will be removed and you will be encouraged to establish a regular account with "
    "us.\n\nAfter your web site files have been transferred, you will see a location where your "
    "site is published.  Remember this location to visit your trial web site.";

// ---- the close page

CString BuildCloseReasonsText(const CloseReasons& reasons) {
    // Each reason ends with a space so that the parts join cleanly, and the comments come last.
    // Expensive and other with the comment "moved" give "Too expensive. Other. moved"; with
    // nothing chosen or typed the text is empty.
    CString text;
    if (reasons.expensive)
        text += "Too expensive. ";
    if (reasons.unhappy)
        text += "Unhappy. ";
    if (reasons.unreliable)
        text += "Unreliable. ";
    if (reasons.missingFeature)
        text += "Missing Feature. ";
    if (reasons.other)
        text += "Other. ";
    text += reasons.comments;
    return text;
}

CString CloseSupportText(const char* phone) {
    CString text;
    // Only the first half is used as a format. The second is appended afterwards, so a percent
    // sign in it would stay plain text.
    text.Format(GetWizardString(WizardString::closeSupportStart), phone ? phone : "");
    text += GetWizardString(WizardString::closeSupportEnd);
    return text;
}

CloseOutcome AfterCloseRequest(int socketResult) {
    switch (socketResult) {
    case Conversation::done:
        return {Conversation::done, 0, nullptr, false};
    case Conversation::stay:
        // Replaces the socket's result with -1 and supplies a literal text, where the default case
        // supplies a string id. No outcome sets both.
        return {-1, 0, kMightBeClosed, false};
    case Conversation::failed:
        return {Conversation::failed, 0, nullptr, false};
    default:
        // Passes the unlisted result through unchanged, and is the only outcome that turns the
        // controls back on.
        return {socketResult, WizardString::closeFailed, nullptr, true};
    }
}

} // namespace AccountPages
