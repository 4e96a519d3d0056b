// The decisions of the account-management pages, without a window: the
// site selection's texts and checks, the update options' upload kind, the
// operation choice's mode, the password page's order of questions, the
// trial page's texts and the close page's reasons and outcomes.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CAccountData;

namespace AccountPages {

// ---- the site selection page

struct SelectionTexts {
    const char* heading = nullptr;
    const char* instruction = nullptr;
    bool deleteProfile = false;
};
// FALSE for a mode the page does not serve.
BOOL SelectionPageTexts(int mode, SelectionTexts& texts);
// The help page of the mode; empty for a mode the page does not serve.
const char* SelectionHelpPage(int mode);

inline constexpr int kSelectionShowMask = 59;
inline constexpr int kSelectionEnableMask = 58;
// Without stored sites Next is off and Back on.
inline constexpr int kNoSitesEnableMask = 57;
inline constexpr const char* kNoSitesFolderText = "No Sites Published";
inline constexpr const char* kForgotPasswordText = "&Forgot your password?";
inline constexpr const char* kWheresMySiteText = "Where's my website?";

// The publisher page's topic of the help button.
const char* PasswordHelpTopic(bool hasSites);
// The folder a stored entry shows: its own, else the account's current
// one, else nothing.
CString SiteFolderOf(const char* entryFolder, const char* currentFolder);
// Update runs start the root box from the wizard's root choice for a site
// published before, checked for any other.
BOOL RootBoxState(int sitePublished, BOOL wizardRoot);
// The string of the password's format fault; 0 for a password that passes.
UINT PasswordFormatMessage(const char* password);
// Deleting a profile asks for the stored password when there is one.
bool DeleteProfileAllowed(const char* storedPassword, const char* typed);
inline constexpr const char* kProfilePasswordMismatchText =
    "The password does not match the one stored for this web site. The profile was not "
    "removed.";

// ---- the update options page

// The buttons (shown and enabled alike) of the mode and site type; -1
// leaves them as they are.
int UploadOptionsButtons(int mode, int siteType);
// Site types 1 and 2 are published through a generated home page.
bool HasGeneratedHomePage(int siteType);
// The full-upload flag the page starts with.
BOOL StartingFullUpload(BOOL fullUpload, BOOL fixedKind, BOOL changesOnly);
// What the page's choice writes back: the full-upload flag, and the
// caller's changes-only flag when the caller fixed the kind.
void StoreUploadChoice(bool fullChecked, BOOL fixedKind, BOOL& fullUpload, BOOL& changesOnly);
enum class UploadBack { previous, toSelection, stay };
UploadBack UploadOptionsBack(int mode, int siteType);
// Next warns (224) when the last active site was never published and the
// folder has no home page.
bool WarnsNoHomePage(const char* lastActive, int lastActivePublished, bool hasHomePage);

// ---- the operation page

struct Operation {
    int control;
    int mode;
    // The trial and the new site publish at the site's root.
    bool rootChoice;
};
inline constexpr Operation kOperations[] = {
    {1040, 5, true}, {1041, 6, true}, {1042, 4, false}, {1043, 2, false}, {1044, 3, false},
};
// The operation's entry; null for another control.
const Operation* OperationOf(int control);
// The operation the page starts on.
int DefaultOperation(int accountCount);
CString OperationDescription(int control, const char* serverName);
// The page list is rebuilt only for another mode or when asked.
bool NeedsRebuild(int newMode, int builtMode, bool rebuildAsked);
inline constexpr int kOperationShowMask = 59;
inline constexpr int kOperationEnableMask = 58;

// ---- the password page

inline constexpr int kPasswordMask = 27;
inline constexpr int kPasswordLimit = 31;
inline constexpr size_t kAdvisedPasswordLength = 6;
bool PasswordPageServes(int mode);
const char* PasswordHelpPage(int mode);
// The minimum-length question (6040, No the default): TRUE when both
// texts are long enough or the user answered Yes.
BOOL AskShortPassword(const char* password, const char* repeated);
// The question, then the pair's check (104 before the format test).
BOOL CheckPasswordEntry(CAccountData& account, const char* password, const char* repeated);

// ---- the trial page

CString TrialHeading(const char* serverName);
extern const char* const kTrialExplanation;
inline constexpr const char* kTrialFolderError = "Error: Unable to create pellam data directory";

// ---- the close page

inline constexpr int kCloseMask = 29;
struct CloseReasons {
    bool expensive = false;
    bool missingFeature = false;
    bool unhappy = false;
    bool unreliable = false;
    bool other = false;
    CString comments;
};
CString BuildCloseReasonsText(const CloseReasons& reasons);
CString CloseSupportText(const char* phone);
inline constexpr const char* kClosingStatus =
    "Closing your account... This may take several minutes";
inline constexpr const char* kMightBeClosed = "Warning, account might be closed.";
// What the page does after the close request answered.
struct CloseOutcome {
    int result;
    // 0 for no message.
    UINT messageId;
    const char* message;
    bool controlsOn;
};
CloseOutcome AfterCloseRequest(int socketResult);

} // namespace AccountPages
