/*
 * Keeps the recent paths in memory, newest first; the settings are touched only by ReadList and
 * WriteList, so a change outlives the program only after WriteList.
 */
#include "app/RecentFiles.h"

#include "platform/system/Profile.h"

#include <algorithm>

namespace {

constexpr const char* kSection = "Recent File List";
constexpr const char* kEntryFormat = "File%d";

CString EntryName(int index) {
    CString name;
    name.Format(kEntryFormat, index + 1);
    return name;
}

} // namespace

CString CRecentFileList::operator[](int index) const {
    if (index < 0 || index >= GetCount())
        return CString();
    return m_entries[size_t(index)];
}

void CRecentFileList::Add(const char* path) {
    if (m_size == 0 || !path || !*path)
        return;
    CString entry(path);
    // With size 3 and A, B, C listed, adding B gives B, A, C; adding D then gives D, B, A.
    auto found = std::find(m_entries.begin(), m_entries.end(), entry);
    if (found != m_entries.end())
        m_entries.erase(found);
    m_entries.insert(m_entries.begin(), entry);
    if (GetCount() > m_size)
        m_entries.resize(size_t(m_size));
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < GetCount())
        m_entries.erase(m_entries.begin() + index);
}

void CRecentFileList::ReadList() {
    m_entries.clear();
    // Empty entries are skipped, so File1 and File3 alone are written back as File1 and File2.
    for (int i = 0; i < m_size; ++i) {
        CString path = GetProfileString(kSection, EntryName(i));
        if (!path.IsEmpty())
            m_entries.push_back(path);
    }
}

void CRecentFileList::WriteList() const {
    // Clearing the section first keeps the tail of a longer, earlier list from being read again.
    WriteProfileString(kSection, nullptr, nullptr);
    for (int i = 0; i < GetCount(); ++i)
        WriteProfileString(kSection, EntryName(i), m_entries[size_t(i)]);
}
