#include "platform/system/Path.h"

#include "platform/system/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

bool IsSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

bool IsAsciiLetter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

char UpperAscii(char ch) {
    return ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
}

bool HasDriveLetter(std::string_view path) {
    return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

// The separator a path already uses, so that additions match it.
char SeparatorOf(std::string_view path) {
    size_t last = path.find_last_of("\\/");
    return last == std::string_view::npos ? '/' : path[last];
}

bool NamesEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    }
    return true;
}

// A stored path taken apart for comparison.
struct ParsedPath {
    char drive = 0; // upper-case letter, or 0
    bool network = false;
    bool absolute = false;
    std::vector<std::string_view> components; // "." and ".." resolved
};

ParsedPath ParseStoredPath(std::string_view path) {
    ParsedPath parsed;
    if (HasDriveLetter(path)) {
        parsed.drive = UpperAscii(path[0]);
        path.remove_prefix(2);
    }
    parsed.absolute = !path.empty() && IsSeparator(path[0]);
    parsed.network =
        !parsed.drive && path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
    while (!path.empty()) {
        size_t separator = path.find_first_of("\\/");
        std::string_view component = path.substr(0, separator);
        path.remove_prefix(separator == std::string_view::npos ? path.size() : separator + 1);
        if (component.empty() || component == ".")
            continue;
        if (component == "..") {
            if (!parsed.components.empty())
                parsed.components.pop_back();
            continue;
        }
        parsed.components.push_back(component);
    }
    return parsed;
}

void SplitNative(std::string_view path, std::vector<std::string>& components) {
    components.clear();
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view component = path.substr(0, slash);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        if (!component.empty())
            components.emplace_back(component);
    }
}

std::string JoinNative(const std::vector<std::string>& components) {
    std::string path;
    for (const std::string& component : components)
        path += "/" + component;
    return path.empty() ? std::string("/") : path;
}

// The absolute, resolved form of a native path as components. Links are
// followed while the path exists, as the kernel would follow them when the file
// is opened; ".." after a link leaves the link's target. False when a link is
// broken (opening for writing would create its target wherever it points) or
// a part cannot be examined.
bool ResolveNativePath(const std::string& nativePath, std::vector<std::string>& resolved) {
    std::string absolute = nativePath;
    if (absolute[0] != '/') {
        char* workingFolder = ::getcwd(nullptr, 0);
        if (!workingFolder)
            return false;
        absolute = std::string(workingFolder) + "/" + absolute;
        std::free(workingFolder);
    }
    std::vector<std::string> components;
    SplitNative(absolute, components);
    resolved.clear();
    bool exists = true;
    for (const std::string& component : components) {
        if (component == ".")
            continue;
        if (component == "..") {
            if (!resolved.empty())
                resolved.pop_back();
            continue;
        }
        resolved.push_back(component);
        if (!exists)
            continue;
        std::string soFar = JoinNative(resolved);
        struct stat status {};
        if (::lstat(soFar.c_str(), &status) != 0) {
            if (errno != ENOENT && errno != ENOTDIR)
                return false;
            exists = false;
            continue;
        }
        if (!S_ISLNK(status.st_mode))
            continue;
        char* target = ::realpath(soFar.c_str(), nullptr);
        if (!target)
            return false;
        SplitNative(target, resolved);
        std::free(target);
    }
    return true;
}

} // namespace

void SplitPath(const char* path, CString* drive, CString* folder, CString* name,
               CString* extension) {
    std::string_view rest(path ? path : "");
    std::string_view driveText;
    if (HasDriveLetter(rest)) {
        driveText = rest.substr(0, 2);
        rest.remove_prefix(2);
    }
    size_t lastSeparator = rest.find_last_of("\\/");
    std::string_view folderText;
    if (lastSeparator != std::string_view::npos) {
        folderText = rest.substr(0, lastSeparator + 1);
        rest.remove_prefix(lastSeparator + 1);
    }
    size_t dot = rest.rfind('.');
    std::string_view nameText = rest.substr(0, dot);
    std::string_view extensionText =
        dot == std::string_view::npos ? std::string_view() : rest.substr(dot);
    if (drive)
        *drive = CString(driveText);
    if (folder)
        *folder = CString(folderText);
    if (name)
        *name = CString(nameText);
    if (extension)
        *extension = CString(extensionText);
}

CString MakePath(const char* drive, const char* folder, const char* name, const char* extension) {
    CString path;
    if (drive && *drive) {
        path += drive;
        if (drive[1] == '\0')
            path += ':';
    }
    if (folder && *folder) {
        path += folder;
        if (!IsSeparator(path[path.GetLength() - 1]))
            path += SeparatorOf(path.view());
    }
    if (name)
        path += name;
    if (extension && *extension) {
        if (extension[0] != '.')
            path += '.';
        path += extension;
    }
    return path;
}

CString GetFileName(const char* path) {
    CString name;
    CString extension;
    SplitPath(path, nullptr, nullptr, &name, &extension);
    return name + extension;
}

CString GetFileTitle(const char* path) {
    CString name;
    SplitPath(path, nullptr, nullptr, &name, nullptr);
    return name;
}

CString GetExtension(const char* path) {
    CString extension;
    SplitPath(path, nullptr, nullptr, nullptr, &extension);
    return extension;
}

CString GetFolder(const char* path) {
    CString drive;
    CString folder;
    SplitPath(path, &drive, &folder, nullptr, nullptr);
    return drive + folder;
}

CString AppendSeparator(const char* folder) {
    CString result(folder);
    if (result.IsEmpty() || IsSeparator(result[result.GetLength() - 1]))
        return result;
    result += SeparatorOf(result.view());
    return result;
}

CString JoinPath(const char* folder, const char* name) {
    std::string_view nameText(name ? name : "");
    if (!folder || !*folder)
        return CString(nameText);
    while (!nameText.empty() && IsSeparator(nameText.front()))
        nameText.remove_prefix(1);
    return AppendSeparator(folder) + CString(nameText);
}

CString RelativePath(const char* fromFolder, const char* toFile) {
    ParsedPath from = ParseStoredPath(fromFolder ? fromFolder : "");
    ParsedPath to = ParseStoredPath(toFile ? toFile : "");
    if (!from.absolute || !to.absolute || from.drive != to.drive || from.network != to.network)
        return CString(toFile);
    size_t common = 0;
    while (common < from.components.size() && common < to.components.size() &&
           NamesEqualNoCase(from.components[common], to.components[common]))
        ++common;
    CString relative;
    for (size_t i = common; i < from.components.size(); ++i)
        relative += "../";
    for (size_t i = common; i < to.components.size(); ++i) {
        if (i > common)
            relative += '/';
        relative += CString(to.components[i]);
    }
    std::string_view target(toFile);
    bool targetIsFolder = IsSeparator(target.back());
    if (relative.IsEmpty())
        return CString(targetIsFolder ? "./" : ".");
    if (targetIsFolder && relative[relative.GetLength() - 1] != '/')
        relative += '/';
    return relative;
}

namespace {

// Names with a type each. The names and the table live in blocks of their
// own: a folder a run fills with tens of thousands of pictures is let go in
// a few frees, not one for each name.
class NameTypes {
public:
    size_t size() const { return m_types.size(); }

    // The type of `name`; null when it is not there.
    const unsigned char* Find(std::string_view name) const {
        auto found = m_types.find(name);
        return found == m_types.end() ? nullptr : &found->second;
    }

    // The type of `name`, made `type` when the name was not there yet; and
    // whether it was made.
    std::pair<unsigned char*, bool> Add(std::string_view name, unsigned char type) {
        if (auto found = m_types.find(name); found != m_types.end())
            return {&found->second, false};
        char* copy = static_cast<char*>(m_blocks->allocate(name.size(), 1));
        std::memcpy(copy, name.data(), name.size());
        auto made = m_types.emplace(std::string_view(copy, name.size()), type).first;
        return {&made->second, true};
    }

    void clear() {
        {
            std::pmr::unordered_map<std::string_view, unsigned char> emptied(m_blocks.get());
            m_types.swap(emptied);
        }
        m_blocks->release();
    }

private:
    std::unique_ptr<std::pmr::monotonic_buffer_resource> m_blocks =
        std::make_unique<std::pmr::monotonic_buffer_resource>();
    std::pmr::unordered_map<std::string_view, unsigned char> m_types{m_blocks.get()};
};

// Folders resolved while a ResolvedFolderScope is alive on this thread, by
// their absolute native text without trailing slashes: their resolved
// components, and the folder held open so that a file's own name is
// examined without walking the folder's path again.
struct KeptFolder {
    std::vector<std::string> components;
    int descriptor = -1;
    // The names it held when it was first kept, with their types; without
    // a listing every name is examined.
    bool listed = false;
    NameTypes names;
};

struct ResolvedFolders {
    std::unordered_map<std::string, KeptFolder> folders;
    // The working folder, read once for the scope's relative paths.
    std::string workingFolder;
    bool workingFolderRead = false;

    void Forget() {
        for (auto& entry : folders)
            if (entry.second.descriptor >= 0)
                ::close(entry.second.descriptor);
        folders.clear();
        workingFolder.clear();
        workingFolderRead = false;
    }
    ~ResolvedFolders() { Forget(); }
};
thread_local ResolvedFolders t_resolvedFolders;
// The scopes alive on this thread, apart from the folders: a thread outside
// every scope asks only this, and its first question never registers the
// folders' destructor (which waits while another thread opens a library).
thread_local int t_resolvedScopes = 0;

// A relative native path made absolute against the scope's working folder;
// false when that cannot be read.
bool MakeAbsoluteInScope(std::string& nativePath) {
    if (nativePath[0] == '/')
        return true;
    ResolvedFolders& scope = t_resolvedFolders;
    if (!scope.workingFolderRead) {
        scope.workingFolderRead = true;
        if (char* workingFolder = ::getcwd(nullptr, 0)) {
            scope.workingFolder = workingFolder;
            std::free(workingFolder);
        }
    }
    if (scope.workingFolder.empty())
        return false;
    nativePath = scope.workingFolder + "/" + nativePath;
    return true;
}

// Past this many names a folder is not listed: each thread of a run would
// hold a copy of a listing that large, and its names are examined instead.
constexpr size_t kMaxListedNames = 50000;

// A listing of the folder open as `folderDescriptor`, from a descriptor of
// its own read from the start; null when it cannot be read.
DIR* OpenListing(int folderDescriptor) {
    if (folderDescriptor < 0)
        return nullptr;
    const int descriptor = ::openat(folderDescriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = descriptor >= 0 ? ::fdopendir(descriptor) : nullptr;
    if (!listing && descriptor >= 0)
        ::close(descriptor);
    return listing;
}

// The names a folder holds and their types, read through its descriptor.
void ListKeptFolder(KeptFolder& folder) {
    DIR* listing = OpenListing(folder.descriptor);
    if (!listing)
        return;
    bool whole = true;
    while (const dirent* entry = ::readdir(listing)) {
        if (folder.names.size() >= kMaxListedNames) {
            whole = false;
            break;
        }
        folder.names.Add(entry->d_name, entry->d_type);
    }
    ::closedir(listing);
    if (!whole)
        folder.names.clear();
    folder.listed = whole;
}

std::string_view WithoutTrailingSlashes(std::string_view path) {
    size_t end = path.find_last_not_of('/');
    return end == std::string_view::npos ? std::string_view("/") : path.substr(0, end + 1);
}

// The folder kept for the scope; null when it does not exist as a folder
// (it is then not kept).
KeptFolder* FindKeptFolder(std::string_view folder) {
    const std::string key(folder);
    auto found = t_resolvedFolders.folders.find(key);
    if (found != t_resolvedFolders.folders.end())
        return &found->second;
    KeptFolder kept;
    if (!ResolveNativePath(key, kept.components))
        return nullptr;
    const std::string resolved = JoinNative(kept.components);
    struct stat status {};
    if (::stat(resolved.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return nullptr;
    // The folder as it was resolved: a link put in its place later does not
    // redirect the checks (the scope's stated limit).
    kept.descriptor = ::open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    // Publishing puts thousands of new names into a few folders: asking the
    // file system about each name that is not there would queue every
    // writer behind the folder's lock. The listing answers for them.
    ListKeptFolder(kept);
    return &t_resolvedFolders.folders.emplace(key, std::move(kept)).first->second;
}

// ResolveNativePath for a folder, through the kept folders in a scope.
bool ResolveFolder(std::string nativeFolder, std::vector<std::string>& resolved) {
    if (t_resolvedScopes > 0 && MakeAbsoluteInScope(nativeFolder)) {
        if (const KeptFolder* kept = FindKeptFolder(WithoutTrailingSlashes(nativeFolder))) {
            resolved = kept->components;
            return true;
        }
    }
    return ResolveNativePath(nativeFolder, resolved);
}

// ResolveNativePath for a file: in a scope, its folder comes from the kept
// folders and only its own name is examined, and followed when it is a link.
bool ResolveFile(std::string nativePath, std::vector<std::string>& resolved) {
    if (t_resolvedScopes <= 0 || !MakeAbsoluteInScope(nativePath))
        return ResolveNativePath(nativePath, resolved);
    const std::string_view path = WithoutTrailingSlashes(nativePath);
    if (auto found = t_resolvedFolders.folders.find(std::string(path));
        found != t_resolvedFolders.folders.end()) {
        resolved = found->second.components;
        return true;
    }
    const size_t slash = path.rfind('/');
    const std::string name(path.substr(slash + 1));
    if (name.empty() || name == "." || name == "..")
        return ResolveNativePath(nativePath, resolved);
    KeptFolder* folder = FindKeptFolder(slash == 0 ? std::string_view("/") : path.substr(0, slash));
    if (!folder)
        return ResolveNativePath(nativePath, resolved);
    if (folder->listed) {
        // A name the folder did not hold is not a link the first time it is
        // asked about, nor is one listed with a type other than a link's.
        // Asked about again, it is examined: it may have become one since.
        const auto [type, unlisted] = folder->names.Add(name, DT_UNKNOWN);
        if (unlisted || (*type != DT_LNK && *type != DT_UNKNOWN)) {
            *type = DT_UNKNOWN;
            resolved.reserve(folder->components.size() + 1);
            resolved = folder->components;
            resolved.push_back(name);
            return true;
        }
    }
    struct stat status {};
    int examined = -1;
    if (folder->descriptor >= 0) {
        examined = ::fstatat(folder->descriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW);
    } else {
        const std::string full =
            folder->components.empty() ? "/" + name : JoinNative(folder->components) + "/" + name;
        examined = ::lstat(full.c_str(), &status);
    }
    if (examined != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return false;
    } else if (S_ISLNK(status.st_mode)) {
        return ResolveNativePath(nativePath, resolved);
    }
    resolved.reserve(folder->components.size() + 1);
    resolved = folder->components;
    resolved.push_back(name);
    return true;
}

// -1 when a name cannot be resolved, else whether the path's components
// start with the folder's; `extra` tells how many more the path has.
int ResolvedPrefix(const char* path, const char* folder, size_t& extra) {
    std::string nativePath = ToNativePath(path);
    std::string nativeFolder = ToNativePath(folder);
    if (nativePath.empty() || nativeFolder.empty())
        return -1;
    std::vector<std::string> pathComponents;
    std::vector<std::string> folderComponents;
    if (!ResolveFile(std::move(nativePath), pathComponents) ||
        !ResolveFolder(std::move(nativeFolder), folderComponents))
        return -1;
    if (pathComponents.size() < folderComponents.size())
        return 0;
    for (size_t i = 0; i < folderComponents.size(); ++i) {
        if (pathComponents[i] != folderComponents[i])
            return 0;
    }
    extra = pathComponents.size() - folderComponents.size();
    return 1;
}

// The kept folder of a native path's folder part, and the path's own name;
// null when the scope keeps no such folder.
const KeptFolder* KeptFolderOf(std::string nativePath, std::string& name) {
    if (t_resolvedScopes <= 0 || nativePath.empty() || !MakeAbsoluteInScope(nativePath))
        return nullptr;
    const std::string_view path = WithoutTrailingSlashes(nativePath);
    const size_t slash = path.rfind('/');
    name = std::string(path.substr(slash + 1));
    if (name.empty() || name == "." || name == "..")
        return nullptr;
    const std::string folder(slash == 0 ? std::string_view("/") : path.substr(0, slash));
    auto found = t_resolvedFolders.folders.find(folder);
    if (found == t_resolvedFolders.folders.end() || found->second.descriptor < 0)
        return nullptr;
    return &found->second;
}

} // namespace

int FileExistsInKeptFolder(const char* path) {
    std::string name;
    const KeptFolder* folder = KeptFolderOf(ToNativePath(path), name);
    if (!folder)
        return -1;
    struct stat status {};
    return ::fstatat(folder->descriptor, name.c_str(), &status, 0) == 0 && !S_ISDIR(status.st_mode)
               ? 1
               : 0;
}

std::vector<int> FilesExistInKeptFolders(const std::vector<const char*>& paths) {
    // Below this many names a folder's own listing costs more than the names.
    constexpr size_t kListedFrom = 16;
    std::vector<int> answers(paths.size(), -1);
    std::vector<std::string> names(paths.size());
    std::unordered_map<const KeptFolder*, std::vector<size_t>> byFolder;
    // A run's files come folder by folder: a path whose folder part is the
    // last path's, ending in a plain name, lies in the folder that one did.
    std::string lastPrefix; // up to and with the last slash; empty: none
    const KeptFolder* lastFolder = nullptr;
    for (size_t i = 0; i < paths.size(); ++i) {
        std::string native = ToNativePath(paths[i]);
        const size_t slash = native.rfind('/');
        const bool plainName = slash != std::string::npos && slash + 1 < native.size();
        const KeptFolder* folder = nullptr;
        if (plainName && !lastPrefix.empty() && slash + 1 == lastPrefix.size() &&
            native.compare(0, lastPrefix.size(), lastPrefix) == 0) {
            names[i].assign(native, slash + 1);
            folder = lastFolder;
        } else {
            folder = KeptFolderOf(native, names[i]);
            lastPrefix.assign(native, 0, plainName ? slash + 1 : 0);
            lastFolder = folder;
        }
        // "." and ".." name no file of the folder, and a folder found for
        // one would not be one to pass on.
        if (names[i] == "." || names[i] == "..") {
            folder = nullptr;
            lastPrefix.clear();
        }
        if (folder)
            byFolder[folder].push_back(i);
    }
    for (const auto& entry : byFolder) {
        const KeptFolder* folder = entry.first;
        const std::vector<size_t>& asked = entry.second;
        auto examine = [&](size_t i) {
            struct stat status {};
            answers[i] = ::fstatat(folder->descriptor, names[i].c_str(), &status, 0) == 0 &&
                                 !S_ISDIR(status.st_mode)
                             ? 1
                             : 0;
        };
        DIR* listing = asked.size() >= kListedFrom ? OpenListing(folder->descriptor) : nullptr;
        if (!listing) {
            for (size_t i : asked)
                examine(i);
            continue;
        }
        NameTypes listed;
        while (const dirent* entry = ::readdir(listing))
            listed.Add(entry->d_name, entry->d_type);
        ::closedir(listing);
        for (size_t i : asked) {
            const unsigned char* type = listed.Find(names[i]);
            if (!type || *type == DT_DIR)
                answers[i] = 0;
            else if (*type == DT_LNK || *type == DT_UNKNOWN)
                examine(i);
            else
                answers[i] = 1;
        }
    }
    return answers;
}

bool IsKeptFolder(const char* folder) {
    if (t_resolvedScopes <= 0)
        return false;
    std::string native = ToNativePath(folder);
    if (native.empty() || !MakeAbsoluteInScope(native))
        return false;
    return t_resolvedFolders.folders.count(std::string(WithoutTrailingSlashes(native))) != 0;
}

ResolvedFolderScope::ResolvedFolderScope() {
    ++t_resolvedScopes;
}

ResolvedFolderScope::~ResolvedFolderScope() {
    if (--t_resolvedScopes == 0)
        t_resolvedFolders.Forget();
}

bool IsPathUnder(const char* path, const char* folder) {
    size_t extra = 0;
    return ResolvedPrefix(path, folder, extra) == 1;
}

bool IsPathStrictlyUnder(const char* path, const char* folder) {
    // Each side's components start with the other's only when they are equal.
    size_t extra = 0;
    return ResolvedPrefix(path, folder, extra) == 1 && extra > 0;
}

CString MakeSafeFileComponent(const char* name) {
    CString safe;
    for (const char* p = name ? name : ""; *p; ++p) {
        unsigned char ch = static_cast<unsigned char>(*p);
        bool forbidden = ch < 0x20 || ch == 0x7F || std::strchr("/\\:*?\"<>|", ch) != nullptr;
        safe += forbidden ? '_' : char(ch);
    }
    if (safe.IsEmpty() || safe == ".")
        return CString("_");
    if (safe == "..")
        return CString("__");
    // A leading dot would hide the file (and "..." names no file at all on
    // some systems): it becomes '_', which keeps a safe name safe.
    if (safe[0] == '.')
        safe.SetAt(0, '_');
    return safe;
}
