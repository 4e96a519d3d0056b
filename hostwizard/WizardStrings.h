// The wizard library's own string table: the texts its message boxes show,
// by the ids its callers name. The library carries these texts itself, as a
// library's resources travel with it.
#pragma once

#include "platform/base/WinTypes.h"

namespace WizardString {
// These numbers are the lookup keys of GetWizardString, so each must be unique and have a row in
// the table. The constants need not be in numeric order here; only the rows must be.
inline constexpr UINT socketsFailed = 101;
inline constexpr UINT passwordsDiffer = 104;
inline constexpr UINT requiredFields = 105;
inline constexpr UINT cardDetailsMissing = 107;
inline constexpr UINT cardNumberInvalid = 108;
inline constexpr UINT domainRegistered = 120;
inline constexpr UINT accountInformation = 126;
inline constexpr UINT lowDiskSpace = 133;
inline constexpr UINT domainNameTooLong = 143;
inline constexpr UINT passwordIncorrect = 146;
inline constexpr UINT enterSiteName = 183;
inline constexpr UINT siteNameInvalid = 184;
inline constexpr UINT enterPassword = 185;
// PasswordFormatMessage falls back to this text for a result that is neither acceptable, empty nor
// badly formatted.
inline constexpr UINT passwordLength = 186;
inline constexpr UINT passwordSpaces = 187;
inline constexpr UINT faxExplanation = 194;
inline constexpr UINT faxBilling = 195;
inline constexpr UINT stateFormat = 198;
inline constexpr UINT zipFormat = 200;
inline constexpr UINT paymentMissing = 201;
inline constexpr UINT faxInvalid = 203;
inline constexpr UINT homePhoneInvalid = 204;
inline constexpr UINT workPhoneInvalid = 205;
inline constexpr UINT cardExpiryMissing = 206;
inline constexpr UINT cardExpiryFormat = 207;
inline constexpr UINT cardExpired = 208;
inline constexpr UINT accountUpdated = 214;
inline constexpr UINT accountUnchanged = 222;
inline constexpr UINT noValidSite = 224;
inline constexpr UINT optionsAbout = 231;
// Stands before 241 and 239 here, while its row in the table comes after both.
inline constexpr UINT accountMadeNoUpload = 251;
inline constexpr UINT closeFailed = 241;
inline constexpr UINT siteNameTaken = 239;
inline constexpr UINT trialEmptyFolder = 268;
inline constexpr UINT trialPublished = 271;
inline constexpr UINT trialRemoved = 272;
// Takes the limit and the required size as two %s, so a caller must turn both numbers into text
// first.
inline constexpr UINT planLimit = 274;
inline constexpr UINT applicationError = 275;
inline constexpr UINT communicationError = 276;
inline constexpr UINT folderTooBig = 279;
inline constexpr UINT selectSite = 281;
inline constexpr UINT planWithoutDomains = 282;
inline constexpr UINT accountClosed = 283;
inline constexpr UINT emailConfirm = 286;
inline constexpr UINT selectCountry = 295;
inline constexpr UINT oneFreeSite = 296;
inline constexpr UINT oneFreeSiteUpgrade = 297;
// First half of a message that 303 completes. This half takes two %s; the other takes one %s and
// four %ld.
inline constexpr UINT createdNotUploaded = 302;
inline constexpr UINT createdNotUploadedSteps = 303;
inline constexpr UINT resumeUpload = 305;
inline constexpr UINT cardSafety = 321;
inline constexpr UINT cardExpiredChoose = 323;
// Ends in the middle of a sentence, after the phone number, and 327 finishes it. CloseSupportText
// joins the two.
inline constexpr UINT closeSupportStart = 326;
inline constexpr UINT closeSupportEnd = 327;
inline constexpr UINT fullUploadText = 328;
inline constexpr UINT siteNameTooLong = 319;
inline constexpr UINT domainSiteHint = 324;
inline constexpr UINT domainCharges = 325;
inline constexpr UINT domainNameInvalid = 332;
inline constexpr UINT emailNotInternet = 333;
inline constexpr UINT closeAccountQuestion = 337;
inline constexpr UINT freeSiteLimit = 355;
inline constexpr UINT freeSiteNameTaken = 356;
inline constexpr UINT noDomainExtension = 5021;
// Takes two %s in this order: the web site, then the phone number to call.
inline constexpr UINT siteClosed = 5022;
inline constexpr UINT cardIdLength = 6022;
// Worded for Yes and No buttons, where No means typing a new password. AskShortPassword depends on
// that meaning, so the text and the buttons must change together.
inline constexpr UINT passwordMinimum = 6040;
inline constexpr UINT deleteProfileQuestion = 6041;
inline constexpr UINT profileRemoved = 6042;
inline constexpr UINT noHomePageWarning = 6052;
// Its value, 6025, puts its row between cardIdLength (6022) and passwordMinimum (6040).
inline constexpr UINT shortSiteName = 6025;
} // namespace WizardString

// The text of an id; the empty text for an id the library does not carry.
const char* GetWizardString(UINT id);
