/*
 * Edits a private, sorted list of links and exchanges it with the shared URL history in
 * CQELAnchor. FillList copies the history into the list and StoreList replaces the history with
 * it; both drop the selection. Adding, replacing and deleting touch just the list and set
 * m_modified, and Apply then stores and saves it. Import and Export work through the shared
 * history, so they store the list first and fill it again afterwards.
 */
#include "app/editors/legacy/options/LinkManagerOptions.h"

#include "document/UrlHistorySetting.h"
#include "model/components/QELAnchor.h"
#include "model/core/FolderGlobals.h"
#include "model/object/ObjectLookups.h"

#include <algorithm>
#include <cctype>

namespace {

// The list's order: letters compared without their case, then as bytes.
bool IsWebAddress(const CString& text) {
    const CString lower = CString(text).MakeLower();
    return lower.Find("http://") == 0 || lower.Find("https://") == 0;
}

bool Before(const CString& a, const CString& b) {
    // Case decides only between otherwise equal texts, so "a" comes before "B", while "A" and "a"
    // still have a fixed order.
    const int folded = a.CompareNoCase(b);
    return folded != 0 ? folded < 0 : a.Compare(b) < 0;
}

} // namespace

void CLinkManagerOptions::Initialise() {
    m_current = -1;
    CQELAnchor::GetLastLink(m_url, m_title);
    m_autoAdd = GetAddURLsToHistory() ? 1 : 0;
    FillList();
    m_initialised = true;
    m_modified = false;
}

void CLinkManagerOptions::FillList() {
    m_list.clear();
    for (int i = 0; i < CQELAnchor::GetURLHistoryCount(); ++i) {
        const char* url = CQELAnchor::GetURLAt(i);
        const char* title = CQELAnchor::GetTitleAt(i);
        Insert(url ? url : "", title ? title : "");
    }
    m_current = -1;
}

void CLinkManagerOptions::StoreList() {
    CQELAnchor::ClearURLHistory();
    // Room is made before the entries are added; the capacity is raised when too small and not
    // lowered.
    if (CQELAnchor::GetURLHistoryCapacity() < int(m_list.size()))
        CQELAnchor::SetURLHistoryCapacity(int(m_list.size()));
    for (const Entry& entry : m_list)
        CQELAnchor::AddToURLHistory(entry.url, entry.title, 0);
    m_current = -1;
}

int CLinkManagerOptions::Insert(const CString& url, const CString& title) {
    // The search relies on the list being sorted by Before, so entries must enter through here.
    // One with an equal address goes after those already there.
    const auto at = std::upper_bound(
        m_list.begin(), m_list.end(), url,
        [](const CString& text, const Entry& entry) { return Before(text, entry.url); });
    const int index = int(at - m_list.begin());
    m_list.insert(at, Entry{url, title});
    return index;
}

int CLinkManagerOptions::Find(const CString& url) const {
    for (size_t i = 0; i < m_list.size(); ++i)
        if (m_list[i].url.CompareNoCase(url) == 0)
            return int(i);
    return -1;
}

void CLinkManagerOptions::Select(int index) {
    if (index < 0 || index >= int(m_list.size()))
        return;
    m_current = index;
    m_url = m_list[size_t(index)].url;
    m_title = m_list[size_t(index)].title;
}

bool CLinkManagerOptions::Add(const Question& replace) {
    if (m_url.IsEmpty() && m_title.IsEmpty())
        return false;
    // A refused question leaves list and selection untouched. Otherwise the old entry goes before
    // the insertion, so the index from Insert stays right.
    const int existing = Find(m_url);
    if (existing >= 0) {
        CString question;
        question.Format(kLinkExistsQuestion, m_url.GetString());
        if (!replace(question))
            return false;
        m_list.erase(m_list.begin() + existing);
    }
    m_current = Insert(m_url, m_title);
    m_modified = true;
    return true;
}

bool CLinkManagerOptions::Replace() {
    if (m_current < 0 || m_current >= int(m_list.size()))
        return false;
    m_list.erase(m_list.begin() + m_current);
    // With both fields empty the selected entry is removed and nothing takes its place.
    if (!m_url.IsEmpty() || !m_title.IsEmpty())
        m_current = Insert(m_url, m_title);
    m_modified = true;
    return true;
}

bool CLinkManagerOptions::Delete() {
    if (m_current < 0 || m_current >= int(m_list.size()))
        return false;
    m_list.erase(m_list.begin() + m_current);
    m_url.Empty();
    m_title.Empty();
    if (m_list.empty())
        m_current = -1;
    else
        m_current = std::max(0, m_current - 1);
    m_modified = true;
    return true;
}

bool CLinkManagerOptions::DeleteAll(const Question& confirm) {
    if (!confirm(kLinkDeleteAllQuestion))
        return false;
    m_list.clear();
    m_url.Empty();
    m_title.Empty();
    m_current = -1;
    m_modified = true;
    return true;
}

bool CLinkManagerOptions::Import(const char* path) {
    // FillList rebuilds the list from the history alone, so entries not stored first would be
    // lost.
    StoreList();
    const bool read = CQELAnchor::ReadBookmarkFile(path) != 0;
    FillList();
    m_modified = true;
    return read;
}

bool CLinkManagerOptions::Export(const char* path) {
    StoreList();
    const bool written = CQELAnchor::WriteBookmarkFile(path) != 0;
    FillList();
    return written;
}

void CLinkManagerOptions::Apply() {
    if (!m_initialised)
        return;
    // The last link and the auto-add switch are written even when the list is unmodified.
    CQELAnchor::SetLastLink(m_url, m_title);
    SetAddURLsToHistory(m_autoAdd ? TRUE : FALSE);
    if (m_modified) {
        StoreList();
        CQELAnchor::SaveURLHistory();
        m_modified = false;
    }
}

void CLinkManagerOptions::Cancel() {
    // An earlier Import or Export may have put unsaved entries into the shared history, so it is
    // loaded again.
    CQELAnchor::LoadURLHistory();
}

CString CLinkManagerOptions::AddressToOpen() const {
    CString address;
    switch (GetURLKind(m_url)) {
    case kUrlKindOther:
        address = GetHomePageURL();
        break;
    case kUrlKindWww:
        address = "http://" + m_url;
        break;
    default:
        address = m_url;
        break;
    }
    // The checks follow the switch, so the home page address has to pass them too.
    address.Trim();
    // One word for the opener: no blank, no option, http or https only.
    if (!IsWebAddress(address) || address.FindOneOf(" \t\r\n") >= 0)
        return CString();
    return address;
}
