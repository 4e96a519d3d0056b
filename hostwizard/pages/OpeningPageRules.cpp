/*
 * Decides what two wizard pages say and where they lead, as free functions that keep no state and
 * leave the acting to the caller. The folder test looks at the disk through DirectoryExists,
 * FileExists and FindHomePage; the others compute from their arguments alone.
 */
#include "hostwizard/pages/OpeningPageRules.h"

#include "hostwizard/HomePage.h"
#include "hostwizard/WizardPaths.h"
#include "platform/system/FileSystem.h"

namespace OpeningRules {

namespace {

constexpr const char* kNamesAFile =
    "You entered a file name\n\nPlease enter the folder name of your website";
constexpr const char* kNoSuchFolder =
    "This folder doesn't exist\n\nPlease enter the folder name of your website";
constexpr const char* kReady =
    "Click the Next button below and your web page(s) will be uploaded to the server.";
// String 6052 of the library.
constexpr const char* kNoHomePage =
    "Warning! This folder does not contain a file called \"index.html\" or \"index.htm\". You "
    "will need a file of this name for a typical internet user to see your site. If you "
    "intended to publish without one of these files, please click the Next button below. If "
    "you wanted an index file as part of your site, please cancel this wizard and create an "
    "index file using the editor.";

// Applications whose hosting comes without the offers.
bool HidesOffers(int applicationId) {
    return applicationId == 19 || applicationId == 20 || applicationId == 29;
}

} // namespace

bool ShowsOffers(const char* enableOffers, int applicationId) {
    CString setting(enableOffers ? enableOffers : "");
    setting.Trim();
    // Any text other than "1" and "2", such as "0" or "yes", hides the offers whatever the
    // application id is. " 1 " is trimmed first and shows them.
    if (!setting.IsEmpty() && setting != "2")
        return setting == "1";
    return !HidesOffers(applicationId);
}

FolderVerdict TestSiteFolder(const char* folder) {
    FolderVerdict verdict;
    if (!DirectoryExists(folder)) {
        verdict.description = FileExists(folder) ? kNamesAFile : kNoSuchFolder;
        return verdict;
    }
    // A folder without a home page still passes; the warning text and the empty homePage are what
    // tell the two cases apart.
    verdict.passes = true;
    CString homePage;
    if (FindHomePage(folder, homePage)) {
        verdict.homePage = homePage;
        verdict.description = kReady;
    } else {
        verdict.description = kNoHomePage;
    }
    return verdict;
}

Contact AfterFirstContact(int result) {
    switch (result) {
    case 1:
        return Contact::moveOn;
    case 10:
        return Contact::stay;
    case 11:
        return Contact::endWizard;
    default:
        // Results other than 1, 10 and 11 end here, so an unknown code keeps the user on the page.
        return Contact::stayFocusNext;
    }
}

bool FolderNextConnects(int mode) {
    return mode == 1 || mode == 4 || mode == 6;
}

} // namespace OpeningRules
