// The document's publish command: the current profile, the export flags and
// page range of the run, the warnings of an interactive run and the hand-over
// to the publisher the program installed.
#include "document/DocumentServices.h"
#include "document/QELDoc.h"
#include "model/core/FolderGlobals.h"
#include "model/core/OutputFlags.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>

namespace {

constexpr const char* kNoProfileText = "Unable to open Publishing Profile.";
constexpr const char* kNoProfileSelectedText = "Warning: No profile selected";
// The document's clean-up before publishing, and publishing the project file.
constexpr DWORD kExportCleanUp = 0x4000;
// Destination bits of a profile: FTP, and the hosting trial site.
constexpr int kFtpDestination = 0x2;
constexpr int kTrialDestination = 0x8;
// The output-mode bits of the export flags a publish keeps.
constexpr DWORD kOutputModeBits = 0xC000BF;

// `page` within 1 .. `count` (1 for an empty project).
int ClampPage(int page, int count) {
    return std::max(std::min(page, count), 1);
}

} // namespace

int CQELDoc::PublishProject(const char* password) {
    const DocumentAutomatedPublish* automated = m_automatedPublish;
    const bool asks = !automated || automated->showInterface;
    ReleaseTemporaryGroup(TRUE);
    const int profileIndex = ProfileIndexOrLast();
    if (profileIndex < 0) {
        if (asks)
            AfxMessageBox(kNoProfileText);
        return kPublishNoProfile;
    }
    if (automated && automated->codeType >= 0)
        SetOutputMode(automated->codeType == 1 ? kOutputSvg : kOutputHtml, FALSE);

    if (m_exportFlg & kExportCleanUp)
        CleanComponents(TRUE);
    if ((m_exportFlg & kOutputPublishProjectFile) && IsModified())
        OnFileSave();

    const int pageCount = std::max(CQELScene::GetCount() - 1, 1);
    int first = m_expFrom;
    int last = m_expTo;
    if (automated && automated->firstPage > 0) {
        first = automated->firstPage;
        last = automated->lastPage < 0    ? pageCount
               : automated->lastPage == 0 ? first
                                          : automated->lastPage;
    }
    last = ClampPage(last, pageCount);
    first = ClampPage(std::min(first, last), pageCount);

    // An unattended run asks nothing: its command line is its answer.
    if (asks && (!WarnBaseUrl() || !WarnRePublishing()))
        return kPublishDone;

    const DocumentServices& services = InstalledDocumentServices();
    // A trial site needs its index page among the pages published.
    DocumentProfile target;
    if (services.hostingAvailable && services.getProfile &&
        services.getProfile(profileIndex, target) && (target.destination & kTrialDestination) &&
        services.hostingAvailable() && !CheckTrialIndexPage(first, last))
        return kPublishDone;
    if (!services.publishProject) {
        if (asks)
            AfxMessageBox(kNoProfileText);
        return kPublishNoProfile;
    }
    DocumentPublishRequest request;
    request.profileIndex = profileIndex;
    request.password = password ? password : "";
    request.exportFlags = m_exportFlg;
    request.imageOptions = m_expImgOpt;
    request.firstPage = first;
    request.lastPage = last;
    request.publishFolder = GetPublishDir();
    request.automated = automated;
    request.hasView = m_view != nullptr;
    bool wizardDone = false;
    request.wizardDone = &wizardDone;
    request.saveProjectCopy = [this](const char* path) { return SaveCopyWithoutPasswords(path); };
    const int result = services.publishProject(request);

    // The record of the last publish is a setting, which an unattended run
    // leaves as it found it.
    DocumentProfile profile;
    if (!automated && (wizardDone || (result == kPublishDone && services.getProfile &&
                                      services.getProfile(profileIndex, profile) &&
                                      (profile.destination & kFtpDestination) &&
                                      !(profile.destination & kTrialDestination))))
        RecordLastPublish();
    // The wizard may have changed the account the profile follows.
    if (wizardDone && services.readProfiles)
        services.readProfiles();
    return result;
}

int CQELDoc::PublishWithProfile() {
    const int profileIndex = ProfileIndexOrLast();
    CString folder;
    const DocumentServices& services = InstalledDocumentServices();
    if (profileIndex < 0 || !services.getProfileFolder ||
        !services.getProfileFolder(profileIndex, folder)) {
        AfxMessageBox(kNoProfileSelectedText);
        return kPublishNoProfile;
    }
    SetPublishDir(folder);
    // A site is all of its pages: element 0 of the page table is the
    // editors' scratch page, never published.
    SetExpRange(1, std::max(CQELScene::GetCount() - 1, 1));
    SetOutputMode(m_exportFlg & kOutputModeBits, FALSE);
    const int result = PublishProject(nullptr);
    Refresh();
    return result;
}
