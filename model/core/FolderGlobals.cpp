/*
 * Holds the program's remembered folders, file names and addresses in one shared object and hands
 * them out as plain text pointers into it. Most getters only read, but those built on
 * WithSeparator may first write the separator into the stored text. The preview folder takes its
 * own path: SetPreviewDir asks EnsurePreviewFolder to accept a choice and otherwise falls back to
 * the place GetTempPreviewDir works out. The rest deletes, inspects and validates folders through
 * POSIX calls, so program paths go through ToNativePath first.
 */
#include "model/core/FolderGlobals.h"

#include "model/core/PathHelpers.h"
#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/Path.h"
#include "platform/ui/UserInterface.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two levels deep, so a first run may have to make both folders.
constexpr const char* kPreviewSubFolder = "Plenwick V2/Preview";
constexpr const char* kSiteFolderName = "Mysite";

// The characters a sub-folder name may not hold; '\' has rules of its own.
constexpr const char* kInvalidFolderCharacters = "/\":*?<>)|";
constexpr const char* kInvalidCharacterMessage =
    "The folder name \"%s\" contains an invalid character.Please make sure none of these (%s) "
    "appear in the directory name.";
constexpr const char* kLeadingBackslashMessage =
    "The folder name \"%s\" begins with a backslash.\n\nIt can only begin with '.\\'  or '..\\' "
    "or a regular character.";
constexpr const char* kDoubleBackslashMessage =
    "The folder name \"%s\" contains double back slashes (two '' together).";
constexpr const char* kFolderFormatHint =
    "\n\nPlease use the format '..\\..\\my\\sub\\folder', '.\\sub\\folder' or just 'myfolder' .";
// ShowPreviewError fills this in the order title, code, system text, page name, folder; format and
// argument list must change together, as printf-style arguments are matched by position.
constexpr const char* kPreviewErrorFormat =
    "%s (%d)\n\nError: %s\nPage Filename: '%s'\nPreview Folder: '%s'";

// The folder with a separator of the kind it already uses ('/' for the
// folders of this system, a backslash for a stored Windows path).
const char* WithSeparator(CString& folder) {
    // Works on the caller's string itself, so the returned pointer stays good after the call. An
    // unset folder stays empty and can still be told from a real one.
    if (!folder.IsEmpty())
        folder = AppendSeparator(folder);
    return folder;
}

// A ')' that closes an earlier '(' is part of a numbered name such as
// "site(1)"; any other listed character is refused.
bool HasInvalidFolderCharacter(const char* name) {
    // Counts the '(' still open: "site(1)" goes to 1 and back to 0 and passes, while "a)(" is
    // refused at its ')' because nothing is open yet.
    int open = 0;
    for (const char* p = name; *p; ++p) {
        if (*p == '(') {
            ++open;
        } else if (*p == ')' && open > 0) {
            // This branch must come before the list test, since ')' is in the list and would be
            // refused there.
            --open;
        } else if (std::strchr(kInvalidFolderCharacters, *p)) {
            return true;
        }
    }
    return false;
}

// Deletes the matching entries below the open folder `descriptor` (which it
// closes). Names are the file system's; nothing is looked up by path, so a
// folder swapped for a link part way leads nowhere else.
bool DeleteEntriesAt(int descriptor, const char* pattern, bool recurse, bool& matched) {
    // On success the stream owns the descriptor and closedir closes it; on failure it is still
    // ours, hence the explicit close.
    DIR* folder = ::fdopendir(descriptor);
    if (!folder) {
        ::close(descriptor);
        return false;
    }
    std::string wildcard = std::string("*.") + pattern;
    bool complete = true;
    errno = 0;
    while (dirent* entry = ::readdir(folder)) {
        std::string name = entry->d_name;
        if (!MatchesWildcard(FromNativePath(name), wildcard.c_str()))
            continue;
        // Set before the dot entries are skipped, so a pattern that covers them counts an empty
        // folder as matched and DeleteFolderTree can go on to remove it.
        matched = true;
        if (name == "." || name == "..")
            continue;
        struct stat status {};
        // AT_SYMLINK_NOFOLLOW describes a link as a link, so a link to a folder is unlinked below
        // and never entered.
        if (::fstatat(::dirfd(folder), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(status.st_mode)) {
            ::unlinkat(::dirfd(folder), name.c_str(), 0);
            continue;
        }
        if (!recurse)
            continue;
        // The entry may have changed since fstatat; O_DIRECTORY and O_NOFOLLOW make the open fail
        // if it is now a file or a link, and it is then skipped.
        int child = ::openat(::dirfd(folder), name.c_str(),
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0)
            continue;
        bool childMatched = false;
        // AT_REMOVEDIR succeeds only on an empty folder, so a sub-folder that keeps unmatched
        // entries stays. childMatched is not consulted: a sub-folder without a match is tried as
        // well.
        if (DeleteEntriesAt(child, pattern, true, childMatched))
            ::unlinkat(::dirfd(folder), name.c_str(), AT_REMOVEDIR);
        errno = 0;
    }
    if (errno != 0)
        complete = false;
    ::closedir(folder);
    return complete;
}

} // namespace

CFolderGlobals& FolderGlobals() {
    // Built on the first call, so other start-up code can use it whatever the initialisation
    // order. The reference stays the same for the whole run.
    static CFolderGlobals globals;
    return globals;
}

void ResetFolderGlobals() {
    // Assigns new contents to the same object: references to the globals stay valid, but text
    // pointers taken from the getters do not.
    FolderGlobals() = CFolderGlobals();
}

int IsFirstRun() {
    return FolderGlobals().firstRun;
}

void SetFirstRun(int firstRun) {
    FolderGlobals().firstRun = firstRun;
}

const char* GetInstallDir() {
    return FolderGlobals().installDir;
}
// The separator is written back into the global, so this read can itself change the text an
// earlier pointer refers to.
const char* GetAppDir() {
    return WithSeparator(FolderGlobals().programFolder);
}
const char* GetPreviewDir() {
    return WithSeparator(FolderGlobals().previewDir);
}
const char* GetPublishDir() {
    return WithSeparator(FolderGlobals().publishDir);
}
const char* GetPublishFile() {
    return FolderGlobals().publishFile;
}
const char* GetPublishFilePath() {
    return FolderGlobals().publishFilePath;
}
// Returned as stored; unlike GetPreviewDir, no separator is added here.
const char* GetTempDir() {
    return FolderGlobals().tempDir;
}
const char* GetImagePath() {
    return FolderGlobals().imagePath;
}
const char* GetWordTempFile() {
    return FolderGlobals().wordTempFile;
}
const char* GetTextExt() {
    return FolderGlobals().textExt;
}
const char* GetHTMLScriptPath() {
    return FolderGlobals().htmlScriptPath;
}
const char* GetHTMLScriptFile() {
    return FolderGlobals().htmlScriptFile;
}
const char* GetSVGScriptPath() {
    return FolderGlobals().svgScriptPath;
}
const char* GetSVGScriptFile() {
    return FolderGlobals().svgScriptFile;
}
const char* GetEffectsScriptPath() {
    return FolderGlobals().effectsScriptPath;
}
const char* GetEffectsScriptFile() {
    return FolderGlobals().effectsScriptFile;
}
const char* GetReadMePath() {
    return FolderGlobals().readMePath;
}
const char* GetTutorialPagePath() {
    return FolderGlobals().tutorialPagePath;
}
const char* GetWavePath() {
    return FolderGlobals().wavePath;
}
const char* GetMidiPath() {
    return FolderGlobals().midiPath;
}
const char* GetTextPath() {
    return FolderGlobals().textPath;
}
const char* GetHTMLPath() {
    return FolderGlobals().htmlPath;
}
const char* GetProjectExt() {
    return FolderGlobals().projectExt;
}
const char* GetImageExt() {
    return FolderGlobals().imageExt;
}
const char* GetWaveExt() {
    return FolderGlobals().waveExt;
}
const char* GetMidiExt() {
    return FolderGlobals().midiExt;
}
const char* GetHTMLExt() {
    return FolderGlobals().htmlExt;
}
const char* GetLastImageFileName() {
    return FolderGlobals().imageFileName;
}
const char* GetHomePageURL() {
    return FolderGlobals().homePageURL;
}
CString GetHomeSiteRoot() {
    const std::string home = GetHomePageURL();
    const size_t scheme = home.find("://");
    // Text without "://", or with nothing before it, has no scheme and gives an empty result.
    if (scheme == std::string::npos || scheme == 0)
        return CString();
    // The search starts after the three characters of "://", so their slashes are not taken for
    // the path. When nothing is found, substr keeps the whole text, and an address without a path
    // still gets its closing slash.
    const size_t path = home.find_first_of("/?#", scheme + 3);
    // A path, query or fragment right after the scheme means there is no host.
    if (path == scheme + 3)
        return CString();
    return CString((home.substr(0, path) + "/").c_str());
}
const char* GetSupportPageURL() {
    return FolderGlobals().supportPageURL;
}
const char* GetForumPageURL() {
    return FolderGlobals().forumPageURL;
}
const char* GetNewsletterPageURL() {
    return FolderGlobals().newsletterPageURL;
}
const char* GetContactPageURL() {
    return FolderGlobals().contactPageURL;
}
const char* GetStorePageURL() {
    return FolderGlobals().storePageURL;
}
const char* GetProductsPageURL() {
    return FolderGlobals().productsPageURL;
}
const char* GetPurchasePageURL() {
    return FolderGlobals().purchasePageURL;
}

void SetPublishDir(CString folder) {
    FolderGlobals().publishDir = folder;
    WithSeparator(FolderGlobals().publishDir);
}

void SetPublishFile(const char* path) {
    // One buffer serves both calls, so the folder must be stored in its global before the file
    // name is split off. The separator of publishDir is left to GetPublishDir.
    char part[MAX_PATH];
    CFolderGlobals& globals = FolderGlobals();
    globals.publishFilePath = path;
    globals.publishDir = GetFileDir(path, part);
    globals.publishFile = GetFileNameExt(path, part);
}

void SetHTMLScriptPath(const char* path) {
    FolderGlobals().htmlScriptPath = path;
}
void SetHTMLScriptFile(const char* name) {
    FolderGlobals().htmlScriptFile = name;
}
void SetSVGScriptPath(const char* path) {
    FolderGlobals().svgScriptPath = path;
}
void SetSVGScriptFile(const char* name) {
    FolderGlobals().svgScriptFile = name;
}
void SetEffectsScriptPath(const char* path) {
    FolderGlobals().effectsScriptPath = path;
}
void SetEffectsScriptFile(const char* name) {
    FolderGlobals().effectsScriptFile = name;
}

void GetDefaultSiteDir(CString& folder) {
    // A personal folder "/home/u/P" gives "/home/u/P/Mysite/". The folder is only named here, not
    // created.
    folder = AppendSeparator(FolderGlobals().personalDir) + kSiteFolderName;
    folder = AppendSeparator(folder);
}

namespace {

// The session's runtime folder when it is set and is what it must be: a
// folder of this user's alone.
std::string UsableRuntimeFolder() {
    const std::string folder = GetRuntimeFolder();
    struct stat status {};
    // The order matters: status holds an answer only once lstat has succeeded. lstat also makes a
    // link fail the folder test. The mask 077 picks the group and other bits, so mode 0700 passes
    // and 0750 is refused.
    if (folder.empty() || ::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid() || (status.st_mode & 077))
        return std::string();
    return folder;
}

bool IsDefaultPreviewFolder(const char* path) {
    CString fallback;
    GetTempPreviewDir(fallback);
    // Both sides get a separator, so a closing one makes no difference. The match is by text:
    // another spelling of the same folder counts as a chosen one.
    return AppendSeparator(path) == AppendSeparator(fallback);
}

} // namespace

void GetTempPreviewDir(CString& folder) {
    std::string root = UsableRuntimeFolder();
    if (root.empty())
        root = GetUserCacheFolder();
    CString base = FromNativePath(root);
    // personalDir is the last resort, used when neither system folder is known or the path is too
    // long. The length is checked before the sub-folder is added.
    if (root.empty() || base.GetLength() >= MAX_PATH)
        base = FolderGlobals().personalDir;
    folder = AppendSeparator(base) + kPreviewSubFolder;
}

BOOL EnsurePreviewFolder(const char* path, DWORD* error) {
    // Returns before `error` is written, so the caller's value stays as it was.
    if (!path || !*path)
        return FALSE;
    // The default folder and the parents it lacks are made private from the
    // start; a folder the user chose is made as any other.
    const bool isDefault = IsDefaultPreviewFolder(path);
    // Only a chosen folder is created here. The default one skips this step so that
    // EnsureOwnFolder makes it, with private access from the beginning.
    if (!isDefault && !EnsureFolderExists(path, "", TRUE, error))
        return FALSE;
    const std::string native = ToNativePath(path);
    // Both kinds of folder must pass this ownership check, even one that EnsureFolderExists has
    // just made.
    if (!native.empty() && EnsureOwnFolder(native, isDefault))
        return TRUE;
    if (error)
        *error = DWORD(errno);
    return FALSE;
}

BOOL SetPreviewDir(const char* path) {
    if (path && *path && EnsurePreviewFolder(path, nullptr)) {
        FolderGlobals().previewDir = path;
        return TRUE;
    }
    // FALSE still leaves previewDir set, but the default folder is only named: it is not created
    // until EnsurePreviewFolder is called for it.
    GetTempPreviewDir(FolderGlobals().previewDir);
    return FALSE;
}

BOOL DeleteFolderTree(const char* folder, const char* pattern, BOOL recurse) {
    std::string native = ToNativePath(folder);
    // A null pattern must stop here, as DeleteEntriesAt builds a string from it.
    if (native.empty() || !pattern)
        return FALSE;
    int descriptor = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return FALSE;
    bool matched = false;
    // The descriptor now belongs to DeleteEntriesAt, which closes it even when it fails, so it
    // must not be closed again here.
    bool complete = DeleteEntriesAt(descriptor, pattern, recurse, matched);
    if (!matched)
        return FALSE;
    if (!recurse)
        return complete ? TRUE : FALSE;
    if (!complete)
        return FALSE;
    // rmdir refuses a folder that still holds something. With pattern "tmp", a folder of a.tmp and
    // b.txt loses a.tmp, stays in place and gives FALSE.
    return ::rmdir(native.c_str()) == 0 ? TRUE : FALSE;
}

BOOL IsFolderEmpty(const char* folder) {
    std::string native = ToNativePath(folder);
    DIR* stream = native.empty() ? nullptr : ::opendir(native.c_str());
    // A folder that cannot be opened for whatever reason also counts as empty, so TRUE does not
    // prove that it exists.
    if (!stream)
        return TRUE;
    bool empty = true;
    while (dirent* entry = ::readdir(stream)) {
        // readdir also reports the folder itself and its parent, which don't count; the first
        // other entry settles the answer.
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(stream);
    return empty ? TRUE : FALSE;
}

BOOL CheckSubFolderName(const char* name, CString& message) {
    // A null name is checked as an empty one, and an empty name passes.
    const char* text = name ? name : "";
    CString reason;
    // The first rule broken gives the reason: a name starting with two backslashes is reported for
    // its beginning, not for the pair. Single backslashes further on pass, as in "..\my".
    if (HasInvalidFolderCharacter(text))
        reason.Format(kInvalidCharacterMessage, text, kInvalidFolderCharacters);
    else if (text[0] == '\\')
        reason.Format(kLeadingBackslashMessage, text);
    else if (std::strstr(text, "\\\\"))
        reason.Format(kDoubleBackslashMessage, text);
    else
        return TRUE;
    message = reason + kFolderFormatHint;
    return FALSE;
}

void ShowPreviewError(int code, const char* title, const char* pagePath, const char* folder) {
    char name[MAX_PATH];
    CString text;
    // Null texts are replaced before formatting, since "%s" needs a real string; `code` must be an
    // errno value for strerror to describe it.
    text.Format(kPreviewErrorFormat, title ? title : "", code, std::strerror(code),
                GetFileNameExt(pagePath ? pagePath : "", name), folder ? folder : "NULL");
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
}
