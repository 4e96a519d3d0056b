#include "model/project/ProjectFile.h"

#include "model/core/PathHelpers.h"
#include "model/core/QELMain.h"
#include "model/page/QELScene.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileReplace.h"
#include "platform/base/NativePath.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The archive hands the file, and takes from it, this much at a time: few
// enough calls that a project moves at the speed of the disk.
constexpr int kArchiveBufferSize = 1 << 16;

// A new project file may be read by whoever the user's umask allows; one
// that holds page passwords by its owner only.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPrivateFileMode = 0600;
constexpr mode_t kGroupAndOtherBits = 0077;
// The temporary file keeps the mode it was created with.
constexpr mode_t kKeepCreatedMode = mode_t(-1);

// Whether any page of the project has a password: its file then holds
// secrets that only its owner may read.
bool HoldsPagePasswords() {
    for (int index = 0; index < CQELScene::GetCount(); ++index) {
        const CQELScene* page = CQELScene::GetAt(index);
        if (page && page->GetPassword() && page->GetPassword()[0])
            return true;
    }
    return false;
}

// The mode the saved file gets: an existing file keeps its own, less the
// group and other bits when the project holds passwords.
mode_t SavedFileMode(const std::string& target, bool holdsPasswords) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode))
        return kKeepCreatedMode;
    mode_t mode = existing.st_mode & 07777;
    if (holdsPasswords)
        mode &= ~kGroupAndOtherBits;
    return mode;
}

void StartEmptyProject() {
    CQELMain::ResetProject(1);
}

// Paths inside the file are relative to the project file being read or
// written, so the project path the path helpers use moves to it for the
// codec; a failed load or save puts the previous one back.
class ProjectPathScope {
public:
    explicit ProjectPathScope(const char* path) : m_previous(GetProjectPath()) {
        SetProjectPath(path);
    }
    ~ProjectPathScope() {
        if (!m_kept)
            SetProjectPath(m_previous);
    }
    void Keep() { m_kept = true; }

private:
    CString m_previous;
    bool m_kept = false;
};

} // namespace

int LoadProjectFile(const char* path, DWORD documentFlags, int* fileVersion,
                    DWORD* flagsAfterLoad) {
    ProjectFileLoad load;
    load.documentFlags = documentFlags;
    const int result = LoadProjectFile(path, load);
    if (!load.opened)
        return result;
    if (fileVersion)
        *fileVersion = load.fileVersion;
    if (flagsAfterLoad)
        *flagsAfterLoad = load.documentFlags;
    return result;
}

int LoadProjectFile(const char* path, ProjectFileLoad& load) {
    CFile file;
    load.opened = file.Open(path, CFile::modeRead | CFile::typeBinary) != FALSE;
    if (!load.opened)
        return kResultReadFailure;
    ProjectPathScope projectPath(path);
    int version = kCurrentFileVersion;
    char productLabel[kProductLabelReadSize + 1] = {};
    char buildLabel[kBuildLabelReadSize + 1] = {};
    DWORD documentFlags = load.documentFlags;
    int result = kResultReadFailure;
    load.trailerDamaged = false;
    try {
        CArchive archive(&file, CArchive::load, kArchiveBufferSize);
        archive.m_strFileName = path;
        result = CQELMain::SerializeProject(path, archive, &version, productLabel, buildLabel,
                                            &documentFlags);
        if (result == kResultOk && load.trailer) {
            // Every page is read and fixed up by now: a tail cut short or
            // spoiled costs the trailer's settings, not the project.
            try {
                load.trailer->Load(archive, version, documentFlags);
            } catch (const CException&) {
                load.trailerDamaged = true;
            } catch (const std::bad_alloc&) {
                load.trailerDamaged = true;
            }
        }
    } catch (const CException&) {
        result = kResultReadFailure;
    } catch (const std::bad_alloc&) {
        result = kResultNoMemory;
    }
    load.fileVersion = version;
    load.documentFlags = documentFlags;
    load.productLabel = productLabel;
    load.buildLabel = buildLabel;
    if (result != kResultOk && result != kResultAppendOldFile)
        StartEmptyProject();
    // An appended project keeps the file it came from.
    if (result == kResultOk && !(documentFlags & kDocumentAppend))
        projectPath.Keep();
    return result;
}

namespace {

// Writes the project to `path` through a temporary beside it. The codec is
// handed `projectPath`: paths inside the file are relative to it, and it is
// the project path once the save succeeded (`keepProjectPath`), else the
// previous one comes back.
int SaveProject(const char* path, const char* projectPath, bool keepProjectPath, int version,
                DWORD documentFlags, const char* buildLabel, CProjectTrailer* trailer,
                bool holdsPasswords) {
    // A link is written through: its target is replaced and the link stays.
    const std::string target = FollowSymbolicLinks(ToNativePath(path));
    if (target.empty())
        return kResultWriteFailure;
    RemoveStaleTemporaries(target, TemporaryNaming::processId);
    const std::string temporary = target + "." + std::to_string(int(getpid())) + ".tmp";
    const mode_t mode = SavedFileMode(target, holdsPasswords);
    // Made before anything is written into it, with no more access than the
    // saved file will have.
    ::unlink(temporary.c_str());
    const int created = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                               holdsPasswords ? kPrivateFileMode : kNewFileMode);
    if (created < 0)
        return kResultWriteFailure;
    ::close(created);
    CFile file;
    if (!file.Open(temporary.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
        ::unlink(temporary.c_str());
        return kResultWriteFailure;
    }
    ProjectPathScope scope(projectPath);
    int result = kResultWriteFailure;
    try {
        CArchive archive(&file, CArchive::store, kArchiveBufferSize);
        archive.m_strFileName = path;
        CString product(kProductLabel);
        CString build(buildLabel ? buildLabel : "");
        result = CQELMain::SerializeProject(projectPath, archive, &version, product.GetBuffer(),
                                            build.GetBuffer(), &documentFlags);
        if (result == kResultOk && trailer)
            trailer->Store(archive, version);
        archive.Close();
        file.Close();
    } catch (const CException&) {
        result = kResultWriteFailure;
    } catch (const std::bad_alloc&) {
        result = kResultNoMemory;
    }
    if (result != kResultOk) {
        file.Abort();
        ::unlink(temporary.c_str());
        return result;
    }
    if ((mode != kKeepCreatedMode && ::chmod(temporary.c_str(), mode) != 0) ||
        !ReplaceFileDurably(temporary, target)) {
        ::unlink(temporary.c_str());
        return kResultWriteFailure;
    }
    if (keepProjectPath)
        scope.Keep();
    return kResultOk;
}

// Empties every page's password for its lifetime and then puts them back.
class PasswordsLeftOut {
public:
    PasswordsLeftOut() {
        for (int index = 0; index < CQELScene::GetCount(); ++index) {
            CQELScene* page = CQELScene::GetAt(index);
            if (!page || !page->GetPassword() || !page->GetPassword()[0])
                continue;
            m_kept.push_back({page, CString(page->GetPassword())});
            page->SetPassword(nullptr);
        }
    }
    ~PasswordsLeftOut() {
        for (Kept& kept : m_kept) {
            kept.page->SetPassword(kept.password);
            std::memset(kept.password.GetBuffer(kept.password.GetLength()), 0,
                        size_t(kept.password.GetLength()));
        }
    }
    PasswordsLeftOut(const PasswordsLeftOut&) = delete;
    PasswordsLeftOut& operator=(const PasswordsLeftOut&) = delete;

private:
    struct Kept {
        CQELScene* page;
        CString password;
    };
    std::vector<Kept> m_kept;
};

} // namespace

bool ProjectHoldsPagePasswords() {
    return HoldsPagePasswords();
}

int SaveProjectFile(const char* path, int version, DWORD documentFlags, const char* buildLabel,
                    CProjectTrailer* trailer) {
    return SaveProject(path, path, true, version, documentFlags, buildLabel, trailer,
                       HoldsPagePasswords());
}

int SaveProjectCopyWithoutPasswords(const char* path, int version, DWORD documentFlags,
                                    const char* buildLabel, CProjectTrailer* trailer) {
    const CString projectPath = GetProjectPath();
    const PasswordsLeftOut leftOut;
    return SaveProject(path, projectPath, false, version, documentFlags, buildLabel, trailer,
                       false);
}
