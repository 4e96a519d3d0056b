// The recent-file list: the most recent first, at most `size` entries, kept
// in the settings' "Recent File List" section as File1, File2 ...
#pragma once

#include "platform/base/CString.h"

#include <vector>

class CRecentFileList {
public:
    explicit CRecentFileList(int size) : m_size(size < 0 ? 0 : size) {}

    int GetSize() const { return m_size; }
    int GetCount() const { return int(m_entries.size()); }
    // Empty past the entries.
    CString operator[](int index) const;
    // Puts the path first (moving it when it is listed already).
    void Add(const char* path);
    void Remove(int index);
    void ReadList();
    void WriteList() const;

private:
    int m_size;
    std::vector<CString> m_entries;
};
