/*
 * Keeps the document's export choices: it loads and stores them as settings, edits the output
 * flags, picks the publishing profile and asks the warning questions before a publish. The flag
 * setters change m_exportFlg, pass it through CQELMain and then refresh the document if needed.
 * Profiles are reached through the installed services, whose entries may be null and are tested
 * before each call. The selection is held as an index and a name, and the index may lie outside
 * the table, so readers go through ProfileIndexOrLast.
 */
#include "document/DocumentServices.h"
#include "document/QELDoc.h"
#include "document/RePublishingWarning.h"
#include "model/core/FolderGlobals.h"
#include "model/core/QELMain.h"
#include "platform/system/Profile.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr const char* kSection = "Document";
constexpr const char* kWarnAboutBaseUrl = "WarnAboutBaseUrl";
constexpr int kDefaultProfileIndex = 1;
// Flags words keep the bits they had outside the groups a setter names.
constexpr DWORD kKeptByOutputMode = 0xFF3FFF40;
// Named by bit position: 0x2000000 is bit 25 and 0x4000000 is bit 26.
constexpr DWORD kExportFlag25 = 0x2000000;
constexpr DWORD kExportFlag26 = 0x4000000;

constexpr const char* kBaseUrlCaption = "Base Url Is In Use!";
constexpr const char* kBaseUrlSecondCheck = "Turn off 'Add Base:'";
constexpr const char* kBaseUrlWarning =
    "Warning! You have turned on the 'Add Base:' Publishing option. \n\nIf you have not yet "
    "published linked files to the base location ('%s'), your linked images, etc. will be "
    "missing from these pages.\n\nBe sure your url ends with a \"/\" if it is a directory "
    "name.\n\nIf you do not wish to use this option at this time, check the '%s' checkbox "
    "below.";

// The member's present value serves as the default, so a missing entry leaves the member as it
// was.
int ReadNumber(const char* name, DWORD current) {
    return int(GetProfileInt(kSection, name, int(current)));
}

// Without the service the table counts as empty, which makes ReadProfile answer FALSE for any
// index.
int ProfileCount() {
    const DocumentServices& services = InstalledDocumentServices();
    return services.profileCount ? services.profileCount() : 0;
}

// The range is checked here before the service is asked, so callers may pass -1 from
// ProfileIndexOrLast.
BOOL ReadProfile(int index, DocumentProfile& profile) {
    const DocumentServices& services = InstalledDocumentServices();
    return services.getProfile && index >= 0 && index < ProfileCount()
               ? services.getProfile(index, profile)
               : FALSE;
}

} // namespace

// The stored profile index is not read here; ChooseDefaultProfile does that.
void CQELDoc::LoadSettings() {
    m_exportOpt = ReadNumber("ExportOpt", m_exportOpt);
    m_exportFlg = ReadNumber("ExportFlg", m_exportFlg);
    m_exportFlgEx = ReadNumber("ExportFlgEx", m_exportFlgEx);
    m_expImgOpt = ReadNumber("ExpImgOpt", m_expImgOpt);
    m_expFrom = ReadNumber("ExpFrom", DWORD(m_expFrom));
    m_expTo = ReadNumber("ExpTo", DWORD(m_expTo));
    m_flags = ReadNumber("Flags", m_flags);
    m_tipFlags = ReadNumber("TipFlags", m_tipFlags);
    m_color = ReadNumber("Color", m_color);
    for (int slot = 0; slot < kColorSlots; ++slot) {
        CString name;
        name.Format("Color%d", slot);
        m_colors[slot] = ReadNumber(name, m_colors[slot]);
    }
    // Unlike the entries above, a missing one resets the member to 0.
    m_labels = ReadNumber("Labels", 0);
}

// Writes the entries LoadSettings reads, under the same names, and the profile index besides. A
// new setting has to be added to both.
void CQELDoc::SaveSettings() {
    if (IsDocumentAutomatedRun())
        return;
    WriteProfileInt(kSection, "ExportOpt", int(m_exportOpt));
    WriteProfileInt(kSection, "ExportFlg", int(m_exportFlg));
    WriteProfileInt(kSection, "ExportFlgEx", int(m_exportFlgEx));
    WriteProfileInt(kSection, "ExpImgOpt", int(m_expImgOpt));
    WriteProfileInt(kSection, "ExpFrom", m_expFrom);
    WriteProfileInt(kSection, "ExpTo", m_expTo);
    WriteProfileInt(kSection, "ExpProfile", m_profileIndex);
    WriteProfileInt(kSection, "Flags", int(m_flags));
    WriteProfileInt(kSection, "TipFlags", int(m_tipFlags));
    WriteProfileInt(kSection, "Color", int(m_color));
    for (int slot = 0; slot < kColorSlots; ++slot) {
        CString name;
        name.Format("Color%d", slot);
        WriteProfileInt(kSection, name, int(m_colors[slot]));
    }
    WriteProfileInt(kSection, "Labels", int(m_labels));
}

void CQELDoc::ChooseDefaultProfile() {
    const int stored = int(GetProfileInt(kSection, "ExpProfile", kDefaultProfileIndex));
    // Zero and negative values count as nothing stored. An index beyond the table is kept here and
    // dealt with when it is used.
    m_profileIndex = stored <= 0 ? kDefaultProfileIndex : stored;
    const DocumentServices& services = InstalledDocumentServices();
    if (services.readProfiles)
        services.readProfiles();
    // Hosting accounts are taken off the count, so they do not stand in for an ordinary profile: 4
    // entries with 3 accounts leave 1 and a default is created, while 3 entries with 1 account
    // leave 2 and nothing is added.
    int count = ProfileCount();
    if (services.hostingAccountCount)
        count -= services.hostingAccountCount();
    if (count > 1 || !services.createDefaultProfile)
        return;
    // The new profile takes the document's present flags, so stored settings must be loaded before
    // this for them to reach it.
    services.createDefaultProfile(m_exportFlg, m_exportFlgEx, GetPublishDir());
    if (services.saveProfiles)
        services.saveProfiles();
    // Comes after the creation because the profile's name is read from the table.
    SetExportProfile(kDefaultProfileIndex);
}

// The first matching kind wins, so the order of the tests decides when several bits of a group are
// set.
DWORD CQELDoc::GetOutputType() {
    if (m_exportFlg & kOutputSvg) {
        if (m_exportFlg & kPageKindSvgScripted)
            return kPageKindSvgScripted;
        if (m_exportFlg & kPageKindSvgStatic)
            return kPageKindSvgStatic;
        return kPageKindAutomaticSvg;
    }
    if (m_exportFlg & kPageKindHtmlStatic)
        return kPageKindHtmlStatic;
    if (m_exportFlg & kPageKindHtmlPlain)
        return kPageKindHtmlPlain;
    if (m_exportFlg & kPageKindHtmlScripted)
        return kPageKindHtmlScripted;
    // With no HTML kind set, the query itself writes HTML mode and the automatic kind into the
    // flags, without a refresh.
    if (!(m_exportFlg & kPageKindAutomaticHtml))
        m_exportFlg |= kOutputHtml | kPageKindAutomaticHtml;
    return kPageKindAutomaticHtml;
}

// A group is replaced only when the argument has a bit in it. Passing just an SVG page kind
// therefore replaces that kind and leaves the mode and the HTML kind to the normalizing step.
void CQELDoc::SetExportFlags(DWORD flags) {
    const DWORD before = m_exportFlg;
    for (DWORD group : {kOutputModeMask, kPageKindSvgMask, kPageKindHtmlMask})
        if (flags & group)
            m_exportFlg = (m_exportFlg & ~group) | (flags & group);
    CQELMain::NormalizeOutputFlags(m_exportFlg);
    // Compared after normalizing, so a change that normalizing undoes causes no refresh.
    if (m_exportFlg != before)
        Refresh();
}

// Works as SetExportFlags does but leaves out the output-mode group, so mode bits in the argument
// are ignored.
void CQELDoc::SetOutputTypes(DWORD flags) {
    const DWORD before = m_exportFlg;
    for (DWORD group : {kPageKindSvgMask, kPageKindHtmlMask})
        if (flags & group)
            m_exportFlg = (m_exportFlg & ~group) | (flags & group);
    CQELMain::NormalizeOutputFlags(m_exportFlg);
    if (m_exportFlg != before)
        Refresh();
}

// Builds a complete choice of mode and page kinds, then puts it in place of the old one. An
// argument of 0 ends as HTML mode with the automatic HTML and automatic SVG kinds.
void CQELDoc::SetOutputMode(DWORD flags, BOOL forceRefresh) {
    DWORD value = flags & (kOutputModeMask | kPageKindMask);
    const DWORD mode = value & kOutputModeMask;
    // No mode was given, so the page kind decides: an SVG kind implies SVG, anything else HTML.
    if (mode == 0) {
        if (value & kPageKindSvgMask) {
            value |= kOutputSvg;
        } else {
            value |= kOutputHtml | kPageKindAutomaticSvg;
        }
    } else if (mode == kOutputModeMask) {
        // When the whole mode mask is asked for, SVG gives way.
        value &= ~kOutputSvg;
    }
    // The old kinds are not carried over, so a group left empty gets its automatic kind here.
    if (!(value & kPageKindHtmlMask))
        value |= kPageKindAutomaticHtml;
    if (!(value & kPageKindSvgMask))
        value |= kPageKindAutomaticSvg;
    const DWORD before = m_exportFlg;
    // The mask clears the bits of 0x00C000BF; the other bits survive unless the new value sets
    // them.
    m_exportFlg = (m_exportFlg & kKeptByOutputMode) | value;
    CQELMain::NormalizeOutputFlags(m_exportFlg);
    if (forceRefresh || m_exportFlg != before)
        Refresh();
}

void CQELDoc::SetDocType(int type, BOOL refresh) {
    const bool changed = CQELMain::SetDocTypeFlags(m_exportFlg, type);
    // The flags are handed on even when no refresh is wanted; `refresh` governs the redraw alone.
    CQELMain::SetOutputFlags(m_exportFlg);
    if (refresh && changed)
        Refresh();
}

void CQELDoc::SetExportFlag25(BOOL on, BOOL refresh) {
    const DWORD before = m_exportFlg;
    m_exportFlg = on ? (m_exportFlg | kExportFlag25) : (m_exportFlg & ~kExportFlag25);
    CQELMain::SetOutputFlags(m_exportFlg);
    if (refresh && m_exportFlg != before)
        Refresh();
}

void CQELDoc::SetExportFlag26(BOOL on, BOOL refresh) {
    m_exportFlg = on ? (m_exportFlg | kExportFlag26) : (m_exportFlg & ~kExportFlag26);
    CQELMain::SetOutputFlags(m_exportFlg);
    // Turning the flag on refreshes even if it was already set, and turning it off does not,
    // unlike flag 25.
    if (refresh && on)
        Refresh();
}

// A non-negative index is kept even when the table has no such profile; only the name is then
// empty. A negative one selects the default profile.
void CQELDoc::SetExportProfile(int profileIndex) {
    DocumentProfile profile;
    if (profileIndex >= 0) {
        m_profileIndex = profileIndex;
        m_profileName = ReadProfile(profileIndex, profile) ? profile.name : CString();
        return;
    }
    m_profileIndex = kDefaultProfileIndex;
    m_profileName =
        ProfileCount() > 1 && ReadProfile(kDefaultProfileIndex, profile) ? profile.name : CString();
}

// Only answers an index and leaves the selection alone: with 3 profiles, a selected index of 7
// gives 2. An empty table gives -1.
int CQELDoc::ProfileIndexOrLast() const {
    const int count = ProfileCount();
    if (count <= 0)
        return -1;
    return m_profileIndex >= 0 && m_profileIndex < count ? m_profileIndex : count - 1;
}

// Re-reads the profiles first, so indices obtained earlier may no longer fit. A name selects the
// profile found and returns its index; without a name the selection stays and its usable index is
// returned.
int CQELDoc::GetExportProfile(const char* name) {
    const DocumentServices& services = InstalledDocumentServices();
    if (services.readProfiles)
        services.readProfiles();
    if (name && *name && services.findProfile) {
        const int index = services.findProfile(name);
        if (index >= 0)
            SetExportProfile(index);
        return index;
    }
    return ProfileIndexOrLast();
}

// The profile's name is the entry's key, so each publish through a profile replaces the project
// recorded for it before.
BOOL CQELDoc::RecordLastPublish() {
    WriteProfileString(kLastPublishSection, m_profileName,
                       m_pathName.IsEmpty() ? kUnsavedProjectRecord : m_pathName.GetString());
    return TRUE;
}

// TRUE means the publish may go on, also when there was nothing to ask: no profile, no base
// address in use, or SVG output.
BOOL CQELDoc::WarnBaseUrl() {
    DocumentProfile profile;
    const int index = ProfileIndexOrLast();
    if (!ReadProfile(index, profile) || !profile.baseUrlOn || (m_exportFlg & kOutputSvg) ||
        profile.baseUrl.IsEmpty())
        return TRUE;
    const int stored = int(GetProfileInt(kSection, kWarnAboutBaseUrl, 0));
    if (stored == 1)
        return TRUE;
    WarnAboutRequest request;
    request.caption = kBaseUrlCaption;
    request.secondCheckText = kBaseUrlSecondCheck;
    request.checkValue = stored;
    // The message has two placeholders, filled in this order: the base address, then the check
    // box's text.
    request.message.Format(kBaseUrlWarning, profile.baseUrl.GetString(), kBaseUrlSecondCheck);
    // The plain message box has no check boxes, so on that path both values stay as set above:
    // nothing is turned off and the stored answer is written back unchanged.
    const int answer = m_dialogs ? m_dialogs->WarnAbout(request)
                                 : GetUserInterface().MessageBox(request.message, request.caption,
                                                                 MB_OKCANCEL | MB_ICONEXCLAMATION);
    // Cancel leaves before anything is written, so check marks made in the box are dropped.
    if (answer != IDOK)
        return FALSE;
    const DocumentServices& services = InstalledDocumentServices();
    if (request.secondCheckValue && services.turnOffBaseUrl) {
        services.turnOffBaseUrl(index);
        if (services.saveProfiles)
            services.saveProfiles();
    }
    WriteProfileInt(kSection, kWarnAboutBaseUrl, request.checkValue);
    return TRUE;
}

BOOL CQELDoc::WarnRePublishing() {
    DocumentProfile profile;
    if (!ReadProfile(ProfileIndexOrLast(), profile))
        return TRUE;
    // Bits of the destination decide: 0x2 alone asks, 0xA does not because 0x8 rules the upload
    // out, and 0xC does since 0x4 counts whatever 0x8 says.
    const bool uploadsByFtp = (profile.destination & 0x2) && !(profile.destination & 0x8);
    const bool toHosting = (profile.destination & 0x4) != 0;
    if (!uploadsByFtp && !toHosting)
        return TRUE;
    CWarnRePublishing warning;
    // PrepareWarning supplies the texts shown below; when it answers false the publish goes on
    // without a question.
    if (!warning.PrepareWarning(this))
        return TRUE;
    // The plain box shows the summary and the closing but not the details, and leaves dontTell as
    // it was prepared.
    const int answer =
        m_dialogs
            ? m_dialogs->WarnRePublishing(warning.texts)
            : GetUserInterface().MessageBox(warning.texts.summary + warning.texts.closing,
                                            AfxGetAppName(), MB_OKCANCEL | MB_ICONEXCLAMATION);
    if (answer != IDOK)
        return FALSE;
    // Stored on OK only, so cancelling does not silence later warnings.
    WriteProfileInt(kLastPublishSection, kLastPublishDontUse, warning.texts.dontTell);
    return TRUE;
}
