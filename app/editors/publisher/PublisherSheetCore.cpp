/*
 * Holds the publisher sheet's state between the current profile, the document and the pages. Open
 * picks a profile and LoadSettings copies its flags, port, retry and destination, along with the
 * document's export flags, into working members. Pages edit those members, and some edits also
 * reach the profile or document at once. ApplySettings writes the working values back, saves the
 * profiles and clears the edited marks. Switching profiles through SelectProfile therefore applies
 * first, moves the pointer, then loads again.
 */
#include "app/editors/publisher/PublisherSheetCore.h"

#include "document/QELDoc.h"
#include "model/core/FolderGlobals.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"
#include "publish/ExportProfiles.h"
#include "publish/Sink.h"

#include <algorithm>
#include <utility>

const char* const kProfilePageInformation =
    "The Publisher converts your project to HTML (or SVG) webpages and saves them to your "
    "computer.Your site can also be uploaded to your web host with the integrated FTP or FTPS, "
    "or published to a Haldora Zivir Hosting account.\n\nExport Destination: Choose where you "
    "want to publish your website to.\n\nPublish Format: Choose the file format for your "
    "webpages  \x96 standard HTML or SVG.\n\nLocal Publish Directory: Choose where on "
    "your computer your project should be published to.\n\nGather: collects image and media "
    "files, when publishing, and puts them into the selected Sub Folders.\n\nPress the 'Help' "
    "button for more information.";

namespace {

// Export-flag bits the sheet reads or writes.
constexpr DWORD kGatherCleared = 0x400;
constexpr DWORD kDoNotGather = 0x800;
constexpr DWORD kGatherAll = 0x1000;
constexpr DWORD kAutoClean = 0x4000;
constexpr DWORD kAutoBackup = 0x10000;
constexpr DWORD kHtmlBit = 0x400000;
constexpr DWORD kSvgBit = 0x800000;
// Both format bits together: 0x400000 | 0x800000 = 0xC00000. Clearing this mask before setting one
// bit keeps the two formats exclusive.
constexpr DWORD kFormatGroup = 0xC00000;

constexpr const char* kOtherAccountFolderQuestion =
    "You have changed the Local Publishing Directory for this\naccount to a directory that "
    "already contains another \nNexloXu sites's files.\n\nIf you continue, your project files "
    "will be added to the\nfiles in this directory and all will be sent to the web \nserver when "
    "you next publish with the NexloXu account.\n\nIt is recommended that you use a new or empty "
    "directory\nif changing the Local Publishing Directory for your profiles\nunless you "
    "specifically want to merge the published files.\n\nDo you still wish to change your local "
    "directory to this location?";
constexpr const char* kAccountFolderNotEmptyQuestion =
    "You have changed the Local Publishing Directory for an\nNexloXu account to a directory that "
    "already contains\nother files.\n\nIf you continue, your project files will be added to "
    "the\nfiles in this directory and all will be sent to the web\nserver when you next "
    "publish.\n\nIt is recommended that you use a new or empty \ndirectory if changing the Local "
    "Publishing Directory for\nnexloXu accounts.\n\nDo you still wish to change your NexloXu "
    "directory to \nthis location?";

bool IsHostingType(int type) {
    return type == kProfileTypePaidHosting || type == kProfileTypeFreeHosting;
}

// Case-insensitive "begins with".
bool BeginsWithNoCase(const CString& text, const CString& start) {
    // An empty start is refused, since zero characters would match every text and a profile
    // without a folder would then seem to contain any folder.
    return !start.IsEmpty() && text.GetLength() >= start.GetLength() &&
           text.Left(start.GetLength()).CompareNoCase(start) == 0;
}

} // namespace

CPublisherSheetCore::CPublisherSheetCore(CQELDoc& document, PublisherSheetHosting hosting)
    : m_document(document), m_hosting(std::move(hosting)) {}

// Takes back the open mark that Open sets on the document, however the sheet ends.
CPublisherSheetCore::~CPublisherSheetCore() {
    m_document.SetPublisherOpen(FALSE);
}

// Has to run before the methods that use m_profile without a null check. It makes sure that the
// table has a profile to show, selects the document's one and loads the working copies.
void CPublisherSheetCore::Open() {
    m_document.SetPublisherOpen(TRUE);
    m_firstPage = 0;
    m_lastPage = 0;
    // Slot 0 is left out of the profile list, so the table needs at least two entries for slot 1
    // to exist. The loop ends only because constructing a profile adds it to the table.
    while (CQELExportProfiles::GetCount() < 2)
        new CQELExportProfiles(); // the table owns it
    const int count = CQELExportProfiles::GetCount();
    const int index = m_document.GetProfileIndex();
    // An index outside the table falls back to the last slot: with 3 profiles, an index of 7 or -1
    // selects slot 2.
    m_profile = CQELExportProfiles::GetAt(index >= 0 && index < count ? index : count - 1);
    LoadSettings();
    // The Profile page's initialisation: the gather bits agree with the
    // check box from the start.
    m_exportFlags &= ~(kGatherCleared | kDoNotGather | kGatherAll);
    // Exactly one of the two gather bits is set after this, matching m_gather, which LoadSettings
    // took from kGatherAll.
    m_exportFlags |= m_gather ? kGatherAll : kDoNotGather;
}

// Overwrites the working copies without saving them, so pending edits must be applied before this
// is called.
void CPublisherSheetCore::LoadSettings() {
    m_profileFlags = m_profile->flags;
    m_exportFlags = m_document.GetExportFlg();
    m_gather = (m_exportFlags & kGatherAll) != 0;
    // No page of the sheet narrows the range, so a run publishes the whole
    // project: a range of one page would leave the other pages unwritten.
    m_firstPage = 1;
    // The last page is one less than the scene count, but at least 1: 5 scenes give the range 1 to
    // 4, while 1 scene gives 1 to 1.
    m_lastPage = std::max(CQELScene::GetCount() - 1, 1);
    // A stored destination of 0 means none was chosen, and the sheet then works with disk.
    m_destination = m_profile->destination ? m_profile->destination : kDestinationDisk;
    m_port = m_profile->port;
    m_retry = m_profile->retry;
    m_anonymousLogin = (m_profileFlags & kProfileFlagAnonymous) ? 1 : 0;
    m_savePassword = (m_profileFlags & kProfileFlagSavePassword) ? 1 : 0;
    m_cancelText = false;
}

// Writes the working copies into the profile before SaveProfiles, so that the saved table contains
// them. The document then receives the profile's slot, the export flags and the page range, and is
// marked modified.
void CPublisherSheetCore::ApplySettings() {
    CQELExportProfiles& profile = *m_profile;
    // While hosting is available, a paid hosting profile keeps its own port and the sheet's
    // working port is not written to it.
    if (!(profile.type == kProfileTypePaidHosting && m_hosting.available))
        profile.port = m_port;
    profile.retry = m_retry;
    profile.flags = m_profileFlags;
    profile.destination = m_destination;
    SaveProfiles();
    SetPublishDir(profile.path);
    m_document.SetExportProfile(profile.tableIndex);
    m_document.SetExportFlg(m_exportFlags);
    // Compared as unsigned numbers: a range left at 0 becomes page 1.
    const unsigned pages = unsigned(std::max(CQELScene::GetCount() - 1, 0));
    // Each end is limited to 1..pages. With 5 scenes pages is 4, so a last page of 9 becomes 4 and
    // 0 becomes 1. A negative value turns into a huge unsigned number and ends at pages. With no
    // pages at all the outer max still gives 1.
    const unsigned last = std::max(1u, std::min(pages, unsigned(m_lastPage)));
    const unsigned first = std::max(1u, std::min(pages, unsigned(m_firstPage)));
    m_lastPage = int(last);
    m_firstPage = int(first);
    m_document.SetExpRange(m_firstPage, m_lastPage);
    m_modified = false;
    m_document.SetModifiedFlag(TRUE);
    m_cancelText = false;
}

// Changes the working flags only; the profile receives them in ApplySettings.
void CPublisherSheetCore::SetProfileFlagBits(DWORD bits, bool on) {
    m_profileFlags = on ? (m_profileFlags | bits) : (m_profileFlags & ~bits);
}

// Keeps three places in step: the login state, the working flags and the profile's own flags.
void CPublisherSheetCore::SetAnonymousLogin(bool on) {
    m_anonymousLogin = on ? 1 : 0;
    SetProfileFlagBits(kProfileFlagAnonymous, on);
    // The profile keeps the bit at once, as every page edit does.
    m_profile->flags = on ? (m_profile->flags | kProfileFlagAnonymous)
                          : (m_profile->flags & ~kProfileFlagAnonymous);
}

void CPublisherSheetCore::SetSavePassword(bool on) {
    m_savePassword = on ? 1 : 0;
    SetProfileFlagBits(kProfileFlagSavePassword, on);
}

// Hands the base title to the sink, which describes the target from the working export flags and
// page range, so the call follows edits not yet applied. Without a profile the base title is
// answered alone.
CString CPublisherSheetCore::Title() const {
    CString title = kPublisherTitle;
    if (m_profile) {
        CPublishSink describer(MakePublishDestination(*m_profile));
        describer.DescribePublishTarget(m_exportFlags, m_firstPage, m_lastPage, title, FALSE);
    }
    return title;
}

// Answers true without asking when hosting is unavailable, the folder is the same, or no conflict
// is found. A paid hosting profile is questioned about a folder that holds files; other profiles
// are questioned about a folder that begins with a paid profile's path.
bool CPublisherSheetCore::ConfirmLocalDirChange(const char* newFolder,
                                                const char* currentFolder) const {
    if (!m_hosting.available)
        return true;
    CString folder = newFolder ? newFolder : "";
    folder.Trim();
    // Only the local copy is trimmed, so a new folder that differs from the current one just by
    // letter case or outer blanks needs no question.
    if (folder.CompareNoCase(currentFolder ? currentFolder : "") == 0)
        return true;
    const bool holdsFiles = !IsFolderEmpty(folder);
    const char* question = nullptr;
    if (m_profile->type != kProfileTypePaidHosting) {
        for (int index = 1; index < CQELExportProfiles::GetCount(); ++index) {
            const CQELExportProfiles* other = CQELExportProfiles::GetAt(index);
            if (other && other->type == kProfileTypePaidHosting &&
                BeginsWithNoCase(folder, other->path)) {
                question = kOtherAccountFolderQuestion;
                break;
            }
        }
    } else if (holdsFiles) {
        question = kAccountFolderNotEmptyQuestion;
    }
    if (!question)
        return true;
    // No is the default button, so pressing Enter straight away refuses the change.
    return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDNO;
}

void CPublisherSheetCore::MarkEdited() {
    m_cancelText = true;
    m_modified = true;
}

// Sets the working copy and the profile together, so DestinationRadio and code reading the profile
// agree before an apply.
void CPublisherSheetCore::SetDestination(int destination) {
    m_destination = destination;
    m_profile->destination = destination;
}

int CPublisherSheetCore::DestinationRadio() const {
    // Works on a local copy: the radio shown may differ from the stored destination, which stays
    // as it is. A free hosting profile set to FTP shows the hosting radio, and hosting that is
    // unavailable shows disk.
    int destination = m_destination;
    if (destination == kDestinationFtp && m_profile->type == kProfileTypeFreeHosting)
        destination = kDestinationHosting;
    switch (destination) {
    case kDestinationFtp:
        return kDestinationRadioFtp;
    case kDestinationHosting:
        return m_hosting.available ? kDestinationRadioHosting : kDestinationRadioDisk;
    default:
        return kDestinationRadioDisk;
    }
}

void CPublisherSheetCore::ChooseDestinationRadio(int radio) {
    switch (radio) {
    case kDestinationRadioFtp:
        SetDestination(kDestinationFtp);
        break;
    case kDestinationRadioHosting:
        SetDestination(kDestinationHosting);
        break;
    default:
        SetDestination(kDestinationDisk);
        break;
    }
    MarkEdited();
}

// Sets the format in the document at once, because FormatRadio reads it from there, and in the
// working flags, because ApplySettings later writes those over the document's. A value that is
// neither radio is ignored.
void CPublisherSheetCore::SetPublishFormat(int format) {
    if (format != kFormatRadioHtml && format != kFormatRadioSvg)
        return;
    const DWORD bit = format == kFormatRadioHtml ? kHtmlBit : kSvgBit;
    m_document.SetExportFlags(bit);
    m_exportFlags = (m_exportFlags & ~kFormatGroup) | bit;
    MarkEdited();
}

// SVG is answered only when its bit stands alone in the group; neither bit or both bits give HTML.
int CPublisherSheetCore::FormatRadio() const {
    return (m_document.GetExportFlg() & kFormatGroup) == kSvgBit ? kFormatRadioSvg
                                                                 : kFormatRadioHtml;
}

// Flips the choice and keeps the two gather bits opposite: gathering on sets 0x1000 and clears
// 0x800, off does the reverse.
void CPublisherSheetCore::ToggleGather() {
    m_gather = !m_gather;
    m_exportFlags &= ~kGatherCleared;
    if (m_gather)
        m_exportFlags = (m_exportFlags & ~kDoNotGather) | kGatherAll;
    else
        m_exportFlags = (m_exportFlags | kDoNotGather) & ~kGatherAll;
}

CString CPublisherSheetCore::LocalFolder() const {
    return m_profile->path;
}

// Answers the folder the edit should show, which is the old one if the user refused the change.
CString CPublisherSheetCore::ChangeLocalFolder(const char* newFolder) {
    CString shown = m_profile->path;
    if (ConfirmLocalDirChange(newFolder, m_profile->path)) {
        CString folder = newFolder ? newFolder : "";
        // This comparison regards case, unlike the one in ConfirmLocalDirChange. A change from
        // "Site" to "site" therefore raises no question but is still stored and marks the sheet
        // edited.
        if (folder != shown) {
            shown = folder;
            MarkEdited();
        }
    }
    // The profile's folder keeps at most what its buffer holds.
    m_profile->path = shown.Left(CQELExportProfiles::kPathSize - 1);
    return m_profile->path;
}

// Slot 0 is left out and slot 1 is listed whatever its type; later slots appear only if they are
// hosting profiles.
std::vector<ProfileListEntry> CPublisherSheetCore::ProfileList() const {
    std::vector<ProfileListEntry> entries;
    for (int index = 1; index < CQELExportProfiles::GetCount(); ++index) {
        const CQELExportProfiles* profile = CQELExportProfiles::GetAt(index);
        if (!profile || (index != 1 && !IsHostingType(profile->type)))
            continue;
        ProfileListEntry entry;
        profile->GetDisplayName(entry.text);
        // The table slot travels with the text, since sorting breaks the link between an entry's
        // position and its slot.
        entry.itemData = index;
        entries.push_back(entry);
    }
    // The list sorts its entries as a sorted drop-down list does: letters
    // without regard to case, equal texts in the order they came.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ProfileListEntry& a, const ProfileListEntry& b) {
                         return a.text.CompareNoCase(b.text) < 0;
                     });
    return entries;
}

// Finds the current profile by its display name and records the matching entry's slot in
// m_selectedItemData, even though the method is const. If two entries share the name, the first in
// sorted order wins.
int CPublisherSheetCore::SelectCurrentProfile() const {
    const std::vector<ProfileListEntry> entries = ProfileList();
    CString name;
    m_profile->GetDisplayName(name);
    for (size_t entry = 0; entry < entries.size(); ++entry) {
        if (entries[entry].text == name) {
            m_selectedItemData = entries[entry].itemData;
            return int(entry);
        }
    }
    // No entry has the name: the one whose item data is the index less
    // one, else the first.
    m_selectedItemData = m_profile->tableIndex - 1;
    for (size_t entry = 0; entry < entries.size(); ++entry)
        if (entries[entry].itemData == m_selectedItemData)
            return int(entry);
    // -1 tells the caller that the list is empty and nothing can be selected.
    return entries.empty() ? -1 : 0;
}

int CPublisherSheetCore::SelectedEntry() const {
    return SelectCurrentProfile();
}

// Moves only the profile pointer. The working flags, port, retry and destination stay as they
// were, since LoadSettings is not run here.
void CPublisherSheetCore::SetCurrentProfile(int index) {
    const int count = CQELExportProfiles::GetCount();
    m_profile = CQELExportProfiles::GetAt(index >= 0 && index < count ? index : count - 1);
}

void CPublisherSheetCore::SelectProfile(int itemData) {
    // Must come before the pointer moves, as ApplySettings writes into m_profile and would
    // otherwise put the old profile's values into the new one.
    ApplySettings();
    const int count = CQELExportProfiles::GetCount();
    m_profile = CQELExportProfiles::GetAt(itemData >= 0 && itemData < count ? itemData : count - 1);
    LoadSettings();
    SelectCurrentProfile();
    // Comes last because ApplySettings clears both edited marks and LoadSettings clears
    // m_cancelText.
    MarkEdited();
}

// With hosting unavailable the radio stays enabled for any profile; otherwise only a paid or free
// hosting profile enables it.
bool CPublisherSheetCore::HostingRadioEnabled() const {
    if (!m_hosting.available)
        return true;
    return IsHostingType(m_profile->type);
}

bool CPublisherSheetCore::ProfileListShown() const {
    if (!m_hosting.available)
        return true;
    // The callback is tested before it is called, so a sheet built without one answers false here.
    return m_hosting.accountCount && m_hosting.accountCount() > 0;
}
