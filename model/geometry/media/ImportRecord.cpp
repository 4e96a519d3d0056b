#include "model/geometry/media/Import.h"

#include "model/core/PathHelpers.h"
#include "model/core/ProjectFormat.h"
#include "model/core/RecordIO.h"
#include "model/core/TextHelpers.h"
#include "platform/base/CArchive.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A text as its length and its characters without terminator; 0 for none.
void WriteMediaText(CArchive& archive, const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    archive << int32_t(length);
    if (length > 0)
        archive.Write(text, UINT(length));
}

// Null for none; at most `keep` characters are kept, the rest skipped.
char* ReadMediaText(CArchive& archive, ULONGLONG keep) {
    const int32_t length = ReadInt(archive);
    if (length < 0 || ULONGLONG(length) > archive.GetBytesLeft())
        ThrowDamaged(archive);
    if (length == 0)
        return nullptr;
    const ULONGLONG kept = std::min<ULONGLONG>(ULONGLONG(length), keep);
    std::vector<char> text(size_t(kept) + 1, '\0');
    ReadExact(archive, text.data(), kept);
    SkipBytes(archive, ULONGLONG(length) - kept);
    return CopyText(text.data());
}

// A path the writer made relative to the project folder.
bool IsProjectRelative(const char* path) {
    return path && (std::strncmp(path, ".\\", 2) == 0 || std::strncmp(path, "..\\", 3) == 0);
}

} // namespace

int CQELImport::WriteRecord(CArchive& archive, int version, DWORD saveFlags) {
    if (Write(archive, version) != 0)
        return 1;
    archive << m_mediaType << m_playFlags;
    // A path too long for the helper's buffer is kept whole rather than cut.
    if ((saveFlags & kDocumentRelativePaths) && m_path && std::strlen(m_path) < size_t(MAX_PATH)) {
        char relative[MAX_PATH];
        WriteMediaText(archive, MakeProjectRelativePath(m_path, relative, TRUE));
    } else {
        WriteMediaText(archive, m_path);
    }
    WriteMediaText(archive, m_codebase);
    WriteMediaText(archive, m_classId);
    for (const char* name : m_paramNames)
        WriteMediaText(archive, name);
    for (const char* value : m_paramValues)
        WriteMediaText(archive, value);
    return 0;
}

int CQELImport::ReadRecord(CArchive& archive, int version, DWORD) {
    if (Read(archive, version) != 0)
        return 1;
    FreeTexts();
    archive >> m_mediaType >> m_playFlags;
    m_path = ReadMediaText(archive, kMaxStoredPath);
    const ULONGLONG whole = archive.GetBytesLeft();
    m_codebase = ReadMediaText(archive, whole);
    m_classId = ReadMediaText(archive, whole);
    for (char*& name : m_paramNames)
        name = ReadMediaText(archive, whole);
    for (char*& value : m_paramValues)
        value = ReadMediaText(archive, whole);
    // An IFrame's path is an address, never a file of the project.
    if (m_mediaType != kMediaIFrame && IsProjectRelative(m_path)) {
        char absolute[MAX_PATH];
        if (MakeProjectAbsolutePath(m_path, absolute))
            ReplaceText(m_path, absolute);
    }
    ReplaceText(m_linkText, m_path);
    return 0;
}
