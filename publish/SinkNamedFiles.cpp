// What the site may carry: the project file the run hands on, and the files
// a project names from outside its own folder, which go into the site only
// once the user has agreed.
#include "publish/Sink.h"

#include "model/core/PathHelpers.h"
#include "model/project/ProjectFile.h"
#include "platform/base/NativePath.h"
#include "platform/system/KnownFolders.h"

#include <climits>
#include <cstdlib>
#include <string_view>

namespace {

constexpr const char* kOutsideLeftOutFormat =
    "--Left out of the site: %s lies outside the project's folder";
constexpr const char* kHiddenLeftOutFormat =
    "--Left out of the site: %s lies in a hidden folder of your home";

// The path with every link and "..", or empty when it names nothing.
std::string RealPath(const std::string& path) {
    if (path.empty())
        return std::string();
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Whether `path` lies inside `folder` (both real paths, the folder without
// its final '/').
bool Inside(const std::string& path, const std::string& folder) {
    if (folder.empty())
        return false;
    if (folder == "/")
        return true;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// Whether a component of `path` below `base` starts with '.'.
bool HiddenBelow(const std::string& path, const std::string& base) {
    const std::string_view rest = std::string_view(path).substr(base == "/" ? 1 : base.size() + 1);
    size_t start = 0;
    while (start < rest.size()) {
        if (rest[start] == '.')
            return true;
        const size_t slash = rest.find('/', start);
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return false;
}

std::string HomeFolder() {
    std::string home = RealPath(GetHomeFolder());
    return home == "/" ? std::string() : home;
}

} // namespace

void CPublishSink::SetPublishedProjectFile(const CString& path, bool leftOut) {
    m_projectFileSet = true;
    m_projectFileLeftOut = leftOut;
    m_projectFile = path;
}

const char* CPublishSink::PublishedProjectFile() {
    if (m_projectFileSet)
        return m_projectFileLeftOut ? nullptr : m_projectFile.GetString();
    if (!ProjectHoldsPagePasswords())
        return GetProjectPath();
    Log(kProjectFileLeftOutLine);
    return nullptr;
}

void CPublishSink::GuardNamedFiles(const std::vector<CString>& trustedFolders) {
    m_guarded = true;
    m_trustedFolders.clear();
    for (const CString& folder : trustedFolders) {
        std::string native = ToNativePath(folder);
        while (native.size() > 1 && native.back() == '/')
            native.pop_back();
        const std::string real = RealPath(native);
        if (!real.empty())
            m_trustedFolders.push_back(real);
    }
    m_heldBack.clear();
    m_heldBackPaths.clear();
    m_leftOut.clear();
}

void CPublishSink::LeaveOut(const char* format, const char* localPath) {
    CString line;
    line.Format(format, localPath);
    ++m_errorCount;
    Log(line);
    m_leftOut.emplace_back(localPath);
}

bool CPublishSink::MayGather(const char* localPath, const CString& fileName,
                             const CString& subFolder, int copyMarked) {
    // Only a file that would land in the site is asked about: one that is
    // only reported where it lies stays where it is.
    if (!m_guarded || (!m_destination.IsFTPDestination() && !CopiesFile(copyMarked)))
        return true;
    const std::string real = RealPath(ToNativePath(localPath));
    // A file that is not there goes on, to be reported as missing.
    if (real.empty())
        return true;
    const std::string* trusted = nullptr;
    for (const std::string& folder : m_trustedFolders)
        if (Inside(real, folder) && (!trusted || folder.size() > trusted->size()))
            trusted = &folder;
    const std::string home = HomeFolder();
    if (Inside(real, home)) {
        // Below the trusted folder that holds it when that lies in the home
        // too, else below the home itself.
        const std::string& base = trusted && Inside(*trusted, home) ? *trusted : home;
        if (HiddenBelow(real, base)) {
            LeaveOut(kHiddenLeftOutFormat, localPath);
            return false;
        }
    }
    if (trusted)
        return true;
    for (const CString& held : m_heldBackPaths)
        if (held == localPath)
            return false;
    m_heldBack.push_back({localPath, fileName, subFolder, copyMarked});
    m_heldBackPaths.emplace_back(localPath);
    return false;
}

void CPublishSink::GatherHeldBack(bool agreed) {
    std::vector<HeldFile> held;
    held.swap(m_heldBack);
    m_heldBackPaths.clear();
    for (const HeldFile& file : held) {
        if (m_stopped)
            break;
        if (!agreed) {
            LeaveOut(kOutsideLeftOutFormat, file.localPath);
            continue;
        }
        if (m_destination.IsFTPDestination())
            QueueUpload(file.localPath, file.fileName, file.subFolder);
        else
            CopyToFolder(file.localPath, file.fileName, file.subFolder, file.copyMarked);
    }
}
