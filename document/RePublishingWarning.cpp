/*
 * Decides whether publishing a document should first raise a warning, and composes the texts for
 * it. PrepareWarning compares the document's path with the project recorded in the profile for the
 * chosen destination, and a match means no warning. Otherwise it works out a readable destination
 * address and fills the summary, details and closing texts, with separate wording for saved and
 * un-saved projects.
 */
#include "document/RePublishingWarning.h"

#include "document/DocumentServices.h"
#include "document/QELDoc.h"
#include "model/core/PathHelpers.h"
#include "platform/system/Profile.h"

namespace {

constexpr const char* kLastProjectIntro =
    "The last time you published to this website from this Windows account you used this "
    "project:\r\n\r\n\t'%s'\r\n\r\n";
constexpr const char* kNeverPublishedIntro =
    "\r\nYou have not published from this Windows account before.\r\n\r\n";
// Shares one Format call with kSavedSummary, so both must take the same two strings in the same
// order: project name, then destination.
constexpr const char* kTemplateSummary =
    "You are about to publish web pages from an un-saved template project '%s' to:\r\n\r\n%s";
constexpr const char* kSavedSummary = "You are about to publish web pages from '%s' to:\r\n\r\n%s";
constexpr const char* kSavedDetails =
    "%sYou are now about to write to your website with pages from:\r\n\r\n\t'%s'\r\n";
constexpr const char* kFirstTimeDetails =
    "This is the first time you are publishing to this website from this Windows account. You "
    "may have published to it from another location.\r\n\r\n";
constexpr const char* kUnsavedSummary =
    "You are about to publish web pages from a NEW, UN-SAVED PROJECT to:\r\n\r\n%s\r\n\r\n";
constexpr const char* kClosing =
    "Any pages on your website with the same file names will be updated.\r\n\r\n";
constexpr const char* kFtpScheme = "ftp://";
constexpr const char* kHttpScheme = "http://";
// The site address is looked for from its fifth character on.
constexpr int kSiteSearchStart = 4;

} // namespace

BOOL CWarnRePublishing::PrepareWarning(const CQELDoc* document) {
    if (!document || GetProfileInt(kLastPublishSection, kLastPublishDontUse, 0) != 0)
        return FALSE;
    const DocumentServices& services = InstalledDocumentServices();
    const int count = services.profileCount ? services.profileCount() : 0;
    if (count <= 0 || !services.getProfile)
        return FALSE;
    int index = document->GetProfileIndex();
    // An index outside the list falls back to the last profile: with three profiles, -1 or 3
    // becomes 2.
    if (index < 0 || index >= count)
        index = count - 1;
    DocumentProfile profile;
    if (!services.getProfile(index, profile))
        return FALSE;

    lastProject = GetProfileString(kLastPublishSection, profile.name, "");
    const CString& path = document->GetPathName();
    // An un-saved document has an empty path, and a destination without a record gives an empty
    // lastProject. Without the IsEmpty test the two would match and suppress the warning.
    if (!path.IsEmpty() && path.CompareNoCase(lastProject) == 0)
        return FALSE;

    const bool hosting = profile.type != 0;
    // Bit 0x8 overrides bit 0x2: a destination of 0x2 counts as FTP, 0xA does not.
    const bool uploadsByFtp = (profile.destination & 0x2) && !(profile.destination & 0x8);
    if (!hosting || uploadsByFtp) {
        destination = CString(kFtpScheme) + profile.address + profile.ftpdir;
    } else {
        // A scheme at position 0 is passed over, so only one further inside the URL is found, and
        // the text from there on is kept. With none, destination is left empty.
        const int found = profile.hostingSiteUrl.Find(kHttpScheme, kSiteSearchStart);
        destination = found >= 0 ? profile.hostingSiteUrl.Mid(found) : CString();
    }

    CString intro;
    if (!lastProject.IsEmpty())
        intro.Format(kLastProjectIntro, lastProject.GetString());
    if (!path.IsEmpty()) {
        if (destination.IsEmpty())
            destination = profile.name;
        if (lastProject.IsEmpty())
            intro = kNeverPublishedIntro;
        char baseName[MAX_PATH];
        GetFileBaseName(path, baseName);
        const bool untitledTemplate =
            document->GetLastOpenMode() == 1 && document->GetCurrentFilePath().IsEmpty();
        texts.summary.Format(untitledTemplate ? kTemplateSummary : kSavedSummary, baseName,
                             destination.GetString());
        texts.details.Format(kSavedDetails, intro.GetString(), path.GetString());
    } else {
        texts.details = lastProject.IsEmpty() ? CString(kFirstTimeDetails) : intro;
        texts.summary.Format(kUnsavedSummary, destination.GetString());
    }
    texts.closing = kClosing;
    return TRUE;
}
