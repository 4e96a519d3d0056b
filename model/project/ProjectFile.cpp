#include "model/project/ProjectFile.h"

#include "model/core/PathHelpers.h"
#include "model/core/QELMain.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/NativePath.h"

#include <cstdio>
#include <new>
#include <unistd.h>

namespace {

// The archive hands the file, and takes from it, this much at a time: few
// enough calls that a project moves at the speed of the disk.
constexpr int kArchiveBufferSize = 1 << 16;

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
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return kResultReadFailure;
    ProjectPathScope projectPath(path);
    int version = kCurrentFileVersion;
    char productLabel[kProductLabelReadSize] = {};
    char buildLabel[kBuildLabelReadSize] = {};
    int result = kResultReadFailure;
    try {
        CArchive archive(&file, CArchive::load, kArchiveBufferSize);
        archive.m_strFileName = path;
        result = CQELMain::SerializeProject(path, archive, &version, productLabel, buildLabel,
                                            &documentFlags);
    } catch (const CException&) {
        result = kResultReadFailure;
    } catch (const std::bad_alloc&) {
        result = kResultNoMemory;
    }
    if (fileVersion)
        *fileVersion = version;
    if (flagsAfterLoad)
        *flagsAfterLoad = documentFlags;
    if (result != kResultOk && result != kResultAppendOldFile)
        StartEmptyProject();
    // An appended project keeps the file it came from.
    if (result == kResultOk && !(documentFlags & kDocumentAppend))
        projectPath.Keep();
    return result;
}

int SaveProjectFile(const char* path, int version, DWORD documentFlags, const char* buildLabel) {
    std::string target = ToNativePath(path);
    if (target.empty())
        return kResultWriteFailure;
    CString temporary;
    temporary.Format("%s.%d.tmp", path, int(getpid()));
    CFile file;
    if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return kResultWriteFailure;
    ProjectPathScope projectPath(path);
    int result = kResultWriteFailure;
    try {
        CArchive archive(&file, CArchive::store, kArchiveBufferSize);
        archive.m_strFileName = path;
        CString product(kProductLabel);
        CString build(buildLabel ? buildLabel : "");
        result = CQELMain::SerializeProject(path, archive, &version, product.GetBuffer(),
                                            build.GetBuffer(), &documentFlags);
        archive.Close();
        file.Close();
    } catch (const CException&) {
        result = kResultWriteFailure;
    } catch (const std::bad_alloc&) {
        result = kResultNoMemory;
    }
    std::string native = ToNativePath(temporary);
    if (result != kResultOk) {
        file.Abort();
        std::remove(native.c_str());
        return result;
    }
    if (std::rename(native.c_str(), target.c_str()) != 0) {
        std::remove(native.c_str());
        return kResultWriteFailure;
    }
    projectPath.Keep();
    return kResultOk;
}
