/*
 * Holds the preview settings while they are edited and moves them between the profile, the shared
 * browser table and a working copy. Edits to the shown entry collect in `m_working` and reach the
 * table through WriteBack, which runs when another entry is selected and at Apply. Clearing
 * `m_working` beforehand suppresses that write, and the code does so whenever the old entry no
 * longer belongs in the table.
 */
#include "app/editors/legacy/options/PreviewOptions.h"

#include "app/editors/legacy/options/PreviewFolder.h"
#include "model/core/FolderGlobals.h"
#include "platform/system/Profile.h"

#include <algorithm>

namespace {

CString DefaultFolder() {
    CString folder;
    GetTempPreviewDir(folder);
    return WithTrailingSeparator(folder);
}

} // namespace

void CPreviewOptions::Initialise() {
    m_folder = GetPreviewDir();
    m_operaStandAlone =
        GetProfileInt(kPreviewSettingsSection, kOperaStandAloneValue, 0) != 0 ? 1 : 0;
    m_internetZone = GetProfileInt(kPreviewSettingsSection, kInternetZoneValue, 1) != 0 ? 1 : 0;
    m_lastProgramPath =
        GetProfileString(kPreviewSettingsSection, kLastProgramPathValue, kDefaultProgramPath);
    // A table that already holds entries is not read again, so changes made to it in memory
    // survive.
    if (GetPreviewBrowserCount() == 0)
        LoadBrowserList(false);
    CheckFolder();
    // With an empty working copy, SelectBrowser has nothing left over from an earlier session to
    // write back.
    m_working.Clear();
    SelectBrowser(GetCurrentPreviewBrowser());
    m_initialised = true;
    m_modified = false;
}

void CPreviewOptions::CheckFolder() {
    m_folder = WithTrailingSeparator(m_folder);
    m_isDefault = IsSamePreviewFolder(m_folder, DefaultFolder());
}

void CPreviewOptions::TakeFolder(const char* folder) {
    const CString before = m_folder;
    m_folder = folder ? folder : "";
    CheckFolder();
    // The comparison follows CheckFolder, so typing "/tmp/p" over "/tmp/p/" is no change.
    if (m_folder != before)
        m_modified = true;
}

void CPreviewOptions::ResetFolder() {
    TakeFolder(DefaultFolder());
}

void CPreviewOptions::WriteBack() {
    if (m_working.IsEmpty())
        return;
    const int index = m_working.index;
    // The slot must still exist and carry its own index; otherwise the working copy would land on
    // an entry it did not come from.
    if (index >= 0 && index < GetPreviewBrowserCount() && GetPreviewBrowser(index).index == index) {
        SetPreviewBrowser(index, m_working);
        GetPreviewBrowser(index).index = index;
    }
}

void CPreviewOptions::SelectBrowser(const CPreviewBrowser& record) {
    // The record may be a table slot that the write-back changes: a copy.
    const CPreviewBrowser chosen = [&record] {
        CPreviewBrowser copy;
        copy.CopyWithIndex(record);
        return copy;
    }();
    WriteBack();
    m_working.CopyWithIndex(chosen);
}

void CPreviewOptions::SelectBrowserByIndex(int index) {
    if (index < 0 || index >= kPreviewBrowserSlots)
        return;
    const int count = GetPreviewBrowserCount();
    // An index past the end is held to the last entry: 7 in a list of 5 selects entry 4.
    const CPreviewBrowser* record = &GetPreviewBrowser(std::min(index, count - 1));
    if (record->IsEmpty())
        record = &GetPreviewBrowser(0);
    SelectBrowser(*record);
}

bool CPreviewOptions::RenameBrowser(const char* text) {
    const int index = m_working.index;
    // A nameless entry would end the list for every reader.
    if (!text || !*text || index < 0 || index >= GetPreviewBrowserCount())
        return false;
    CPreviewBrowser& entry = GetPreviewBrowser(index);
    if (entry.name == text)
        return false;
    // Both the table and the working copy take the name; otherwise the next WriteBack would put
    // the old one back.
    entry.name = text;
    m_working.name = text;
    m_modified = true;
    return true;
}

bool CPreviewOptions::AddBrowser() {
    const int expected = GetPreviewBrowserCount();
    const int added = InsertPreviewBrowser(-1);
    // The new entry must land directly behind the previous last one; any other index counts as
    // failure.
    if (added < 0 || added != expected)
        return false;
    SelectBrowser(GetPreviewBrowser(added));
    m_modified = true;
    return true;
}

CPreviewOptions::Removal CPreviewOptions::RemoveBrowser() {
    const int index = m_working.index;
    if (index == 0)
        return Removal::kDefaultKept;
    if (index < 0 || RemovePreviewBrowser(index) == -1)
        return Removal::kNothing;
    // Cleared before selecting, or WriteBack could put the removed entry over the one now at its
    // index.
    m_working.Clear();
    SelectBrowserByIndex(index);
    m_modified = true;
    return Removal::kRemoved;
}

void CPreviewOptions::RestoreDefaultList() {
    LoadBrowserList(true);
    // The entries shown before are gone: nothing to write back.
    m_working.Clear();
    SelectBrowser(GetCurrentPreviewBrowser());
    m_modified = true;
}

void CPreviewOptions::TakeProgram(const char* path) {
    if (!path || !*path)
        return;
    m_lastProgramPath = path;
    // Only the working copy changes here; the table receives the program at the next WriteBack.
    m_working.Exe = path;
    m_modified = true;
}

bool CPreviewOptions::Apply(const std::function<bool(const CString&)>& ensureFolder) {
    if (!m_initialised)
        return true;
    // The picker's starting path is saved even when nothing else was modified.
    WriteProfileString(kPreviewSettingsSection, kLastProgramPathValue, m_lastProgramPath);
    if (!m_modified)
        return true;
    WriteBack();
    // A refusal leaves `m_modified` set, so a later Apply tries again; the table already has the
    // working copy by then.
    if (!m_folder.IsEmpty() && !ensureFolder(m_folder))
        return false;
    SetPreviewDir(m_folder);
    // Read back so that the page shows the folder the setter actually left in force.
    m_folder = GetPreviewDir();
    CheckFolder();
    WriteProfileInt(kPreviewSettingsSection, kOperaStandAloneValue, m_operaStandAlone ? 1 : 0);
    WriteProfileInt(kPreviewSettingsSection, kInternetZoneValue, m_internetZone ? 1 : 0);
    SetCurrentPreviewBrowser(m_working);
    SaveBrowserList();
    m_modified = false;
    return true;
}

void CPreviewOptions::Cancel() {
    if (m_initialised)
        LoadBrowserList(false);
}
