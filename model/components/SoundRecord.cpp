#include "model/components/QELSound.h"

#include "model/components/ComponentList.h"
#include "model/core/PathHelpers.h"
#include "model/core/ProjectFormat.h"
#include "model/core/RecordIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

#include <cstring>
#include <string>

namespace {

// Files of this version and earlier also store element 0.
// The shortest record: the name bytes and seven 32-bit fields.
constexpr ULONGLONG kSmallestRecord = CQELSound::kStoredNameLength + 7 * sizeof(int32_t);
// Longest stored path taken: the longest path the systems that write project
// files allow.
constexpr int32_t kMaxPathLength = 32767;

// Paths the writer made relative start with ".\" or "..\".
bool IsProjectRelative(const std::string& path) {
    return path.starts_with(".\\") || path.starts_with("..\\");
}

int ReadList(CArchive& archive, int version) {
    if (version < kSoundSectionFrom) {
        if (CQELSound::GetCount() == 0)
            new CQELSound;
        return kResultOk;
    }
    DWORD marker = 0;
    archive >> marker;
    if (marker != kSectionSounds)
        return kResultBadSection;
    int32_t count = 0;
    DWORD tableWord = 0;
    archive >> count >> tableWord;
    if (count < 0)
        return kResultReadFailure;

    // Every new sound must find an entry, element 0 included when the table
    // is empty, and every record must be in the data.
    bool readsElementZero = version <= kLastVersionWithElementZero && count > 0;
    int newSounds = count > 0 ? count - 1 : 0;
    int existing = CQELSound::GetCount();
    int room = CQELSound::kTableSize - existing - (existing == 0 ? 1 : 0);
    if (newSounds > room)
        return kResultReadFailure;
    ULONGLONG records = ULONGLONG(newSounds) + (readsElementZero ? 1 : 0);
    if (records > archive.GetBytesLeft() / kSmallestRecord)
        return kResultReadFailure;

    CQELSound::SetStoredTableWord(tableWord);
    if (existing == 0)
        new CQELSound;
    if (readsElementZero && CQELSound::GetAt(0)->Read(archive, version) != 0)
        return kResultReadFailure;
    for (int i = 0; i < newSounds; ++i) {
        auto* sound = new CQELSound;
        if (sound->Read(archive, version) != 0)
            return kResultReadFailure;
    }
    return kResultOk;
}

int WriteList(CArchive& archive, int version, DWORD documentFlags) {
    if (version < kSoundSectionFrom)
        return kResultOk;
    int count = CQELSound::GetCount();
    archive << kSectionSounds << int32_t(count) << CQELSound::GetStoredTableWord();
    for (int i = 1; i < count; ++i) {
        if (CQELSound::GetAt(i)->Write(archive, version, documentFlags) != 0)
            return kResultWriteFailure;
    }
    return kResultOk;
}

} // namespace

int CQELSound::Write(CArchive& archive, int version, DWORD documentFlags) {
    archive.Write(m_name, kStoredNameLength);
    archive << m_index << m_storedWord1;
    CString path = m_path ? m_path : "";
    // A path too long for the helper's buffer is kept whole rather than cut.
    if (!path.IsEmpty() && (documentFlags & kDocumentRelativePaths) &&
        path.GetLength() < MAX_PATH) {
        char relative[MAX_PATH];
        MakeProjectRelativePath(path, relative, TRUE);
        path = relative;
    }
    archive << int32_t(path.GetLength());
    archive.Write(path.GetString(), UINT(path.GetLength()));
    archive << m_storedWord2 << m_secondRepeat << m_repeatPlays << m_storedWord3;
    return 0;
}

int CQELSound::Read(CArchive& archive, int version) {
    char name[kNameSize] = {};
    ReadExact(archive, name, kStoredNameLength);
    std::memcpy(m_name, name, sizeof m_name);
    // An appended project's names must not clash with the sounds already here.
    if (GetAppendOffset(kRegistrySounds) > 1)
        MakeUniqueName(name);

    int32_t storedIndex = 0;
    archive >> storedIndex >> m_storedWord1;

    int32_t length = 0;
    archive >> length;
    if (length > kMaxPathLength || (length > 0 && ULONGLONG(length) > archive.GetBytesLeft()))
        ThrowDamaged(archive);
    if (length > 0) {
        std::string path(size_t(length), '\0');
        ReadExact(archive, path.data(), UINT(length));
        path.resize(std::strlen(path.c_str()));
        char absolute[MAX_PATH];
        // A path that cannot be resolved stays as read.
        if (IsProjectRelative(path) && MakeProjectAbsolutePath(path.c_str(), absolute))
            path = absolute;
        SetPath(path.c_str());
    }

    archive >> m_storedWord2 >> m_secondRepeat >> m_repeatPlays >> m_storedWord3;
    return 0;
}

int CQELSound::SerializeList(CArchive& archive, BOOL storing, int version, DWORD documentFlags) {
    if (storing)
        return WriteList(archive, version, documentFlags);
    try {
        return ReadList(archive, version);
    } catch (const CArchiveException&) {
        // Damaged or cut-short records.
        return kResultReadFailure;
    }
}
