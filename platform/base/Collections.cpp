/*
 * Stores a string array as a count followed by the strings, and replaces the old contents on
 * loading.
 */
#include "platform/base/Collections.h"

#include "platform/base/CArchive.h"

void CStringArray::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive.WriteCount(DWORD(GetSize()));
        for (const CString& text : m_items)
            archive << text;
        return;
    }
    DWORD count = archive.ReadCount();
    // Every stored string takes at least its one-byte length prefix.
    if (count > archive.GetBytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile, archive.m_strFileName);
    // Comes after the count check, so a refused count leaves the old strings in place.
    RemoveAll();
    SetSize(INT_PTR(count));
    for (CString& text : m_items)
        archive >> text;
}
