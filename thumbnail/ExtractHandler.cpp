/*
 * Exposes the project drawing as a COM-style component and registers it with the desktop.
 * DllGetClassObject hands out one shared factory, which creates extractors; an extractor is given
 * a path by Load and a size by GetLocation, and Extract turns both into a raster through the
 * application object. Extractors and server locks share one module counter, which DllCanUnloadNow
 * reads. Registration is a separate path: it writes a MIME package and a thumbnailer entry that
 * runs the program beside this library, and unregistration removes both files.
 */
#include "thumbnail/ExtractHandler.h"

#include "model/core/QELMain.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileReplace.h"
#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/Launcher.h"
#include "thumbnail/ExtractApp.h"
#include "thumbnail/ExtractRaster.h"
#include "thumbnail/MimePackage.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Raised by each extractor's constructor and by LockServer, lowered by the destructor and the
// unlock. The module may be unloaded only at zero, or live objects would lose their code.
std::atomic<LONG> g_moduleLocks{0};

// This system's answers to the shell-version and operating-system probes:
// the registration conditions below hold on every system it runs on.
constexpr DWORD kShellVersion = 0x60000;
constexpr DWORD kOsVersionCode = 0x2000000;
constexpr DWORD kFirstThumbnailShell = 0x00040046;
constexpr DWORD kOldConsumerSystems = 0x1E0000;

// With the constants above, 0x60000 is at least 0x40046, and 0x2000000 shares no bit with
// 0x1E0000, so the result is true.
bool RegistrationApplies() {
    return kShellVersion >= kFirstThumbnailShell && (kOsVersionCode & kOldConsumerSystems) == 0;
}

// Seconds between 1601-01-01 and 1970-01-01, the two clocks' origins.
constexpr long long kFileTimeEpochOffset = 11644473600LL;

void ReportNotImplemented(const char* method) {
    std::fprintf(stderr, "QELExtract: %s\n", method);
}

class CExtractorFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            // No AddRef is needed before returning, because this class does not count references.
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The factory lives as long as the module.
    ULONG AddRef() override { return 2; }
    // The fixed results of AddRef and Release only say that the object is still alive; no number
    // of Release calls destroys the shared factory.
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // The count starts at 0, and AddRef makes it 1 for the duration of the query. On success
        // the query makes it 2 and Release leaves the caller's 1; on failure Release reaches 0 and
        // deletes the object.
        auto* extractor = new CQELExtractExtractor;
        extractor->AddRef();
        const HRESULT result = extractor->QueryInterface(iid, object);
        extractor->Release();
        return result;
    }
    HRESULT LockServer(BOOL lock) override {
        if (lock)
            ++g_moduleLocks;
        else
            --g_moduleLocks;
        return S_OK;
    }
};

// The mutex keeps two first callers from each making a factory. It is never deleted, so pointers
// given out stay valid.
CExtractorFactory& Factory() {
    static std::mutex creation;
    static CExtractorFactory* factory = nullptr;
    std::lock_guard<std::mutex> lock(creation);
    if (!factory)
        factory = new CExtractorFactory;
    return *factory;
}

// The folder this library was loaded from, ending in '/'.
std::string ModuleFolder() {
    // The address of a function in this library lets dladdr name the file it was loaded from.
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) || !info.dli_fname)
        return std::string();
    char resolved[PATH_MAX];
    // Links are resolved first, so the result is the folder of the real file: `/opt/q/lib.so`
    // gives `/opt/q/`. Failure gives an empty string, which stops registration.
    if (!::realpath(info.dli_fname, resolved))
        return std::string();
    std::string path(resolved);
    return path.substr(0, path.rfind('/') + 1);
}

// Steps up from the application's own data folder to its parent: `/a/share/App/` becomes
// `/a/share/`. The trailing slash has to go first, or the search would find that one and strip
// nothing.
std::string DataHome() {
    std::string folder = GetApplicationDataFolder();
    if (folder.empty())
        return folder;
    if (folder.back() == '/')
        folder.pop_back();
    return folder.substr(0, folder.rfind('/') + 1);
}

// The text goes to a temporary name beside the target and then replaces it, so a failed write
// leaves an earlier file as it was.
bool WriteWholeFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first so the file is closed even after a short write. Its result counts too,
    // since buffered data may fail only when flushed.
    if (std::fclose(file) != 0 || !written || !ReplaceFileDurably(temporary, path)) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Exec lines split at spaces, so a folder holding one is quoted.
std::string DesktopExecQuoted(const std::string& path) {
    std::string quoted = "\"";
    for (char c : path) {
        // These characters keep a special meaning inside double quotes, so each gets a backslash:
        // `a$b` becomes `"a\$b"`.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

// ---- Extractor ---------------------------------------------------------------

CQELExtractExtractor::CQELExtractExtractor() {
    ++g_moduleLocks;
}

CQELExtractExtractor::~CQELExtractExtractor() {
    --g_moduleLocks;
}

HRESULT CQELExtractExtractor::QueryInterface(const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    // IUnknown always goes through the IPersistFile base. The class has two bases with an IUnknown
    // each, and callers compare that pointer to tell whether two interfaces belong to one object.
    if (iid == IID_IUnknown || iid == IID_IPersistFile)
        *object = static_cast<IPersistFile*>(this);
    else if (iid == IID_IExtractImage || iid == IID_IExtractImage2)
        *object = static_cast<IExtractImage2*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CQELExtractExtractor::AddRef() {
    return ++m_references;
}

ULONG CQELExtractExtractor::Release() {
    // The count is copied because the member is gone once the object deletes itself.
    const ULONG remaining = --m_references;
    if (remaining == 0)
        delete this;
    return remaining;
}

HRESULT CQELExtractExtractor::GetClassID(CLSID*) {
    ReportNotImplemented("GetClassID");
    return E_NOTIMPL;
}

HRESULT CQELExtractExtractor::IsDirty() {
    ReportNotImplemented("IsDirty");
    return E_NOTIMPL;
}

HRESULT CQELExtractExtractor::Save(const WCHAR*, BOOL) {
    ReportNotImplemented("Save");
    return E_NOTIMPL;
}

HRESULT CQELExtractExtractor::SaveCompleted(const WCHAR*) {
    ReportNotImplemented("SaveCompleted");
    return E_NOTIMPL;
}

HRESULT CQELExtractExtractor::GetCurFile(WCHAR**) {
    ReportNotImplemented("GetCurFile");
    return E_NOTIMPL;
}

// Only converts and stores the name; the file is not opened until Extract or GetDateStamp. Any
// refusal leaves the previous path in place.
HRESULT CQELExtractExtractor::Load(const WCHAR* fileName, DWORD) {
    if (!fileName)
        return E_INVALIDARG;
    const int length = int(std::char_traits<char16_t>::length(fileName));
    char converted[kPathSize];
    BOOL lossy = FALSE;
    // An empty name skips the conversion, whose result of 0 would otherwise look like a failure.
    // The size passed is one less than the buffer, leaving room for the terminator after at most
    // 499 bytes.
    const int bytes = length == 0
                          ? 0
                          : ::WideCharToMultiByte(CP_ACP, 0, fileName, length, converted,
                                                  int(sizeof converted) - 1, nullptr, &lossy);
    // A lossy conversion is refused because the replaced characters would name a different file.
    if (lossy || (length > 0 && bytes <= 0) || bytes >= int(kPathSize))
        return E_INVALIDARG;
    converted[bytes] = '\0';
    std::memcpy(m_path, converted, size_t(bytes) + 1);
    return S_OK;
}

HRESULT CQELExtractExtractor::GetLocation(WCHAR*, DWORD, DWORD*, const SIZE* size, DWORD,
                                          DWORD* flags) {
    // Without a size the last one requested stays in force, which is 0 x 0 on a new object.
    if (size)
        m_requestedSize = *size;
    if (!flags)
        return S_OK;
    *flags |= IEIFLAG_CACHE;
    return (*flags & IEIFLAG_ASYNC) ? E_PENDING : S_OK;
}

// A failed load is not returned as an error: RenderPage paints the matching message, and the
// caller receives that as the picture.
HRESULT CQELExtractExtractor::Extract(QELRaster** raster) {
    if (!raster)
        return E_POINTER;
    std::lock_guard<std::recursive_mutex> lock(CExtractImageApp::Lock());
    CExtractImageApp& app = TheExtractApp();
    app.LoadProject(m_path);
    // Saved after the load, so the restore below puts back the word as the load left it, without
    // the target chosen only for this drawing.
    const DWORD savedMode = CQELMain::GetLayoutWord();
    CExtractImageApp::ChooseTargetByProject();
    m_lastRaster = MakeRaster(app.RenderPage(m_requestedSize.cx, m_requestedSize.cy));
    CQELMain::SetLayoutWord(savedMode);
    *raster = m_lastRaster;
    return S_OK;
}

// Opening the file, not just asking for its status, makes the call fail for a file that can't be
// read. A null `stamp` makes it a plain check of that.
HRESULT CQELExtractExtractor::GetDateStamp(FILETIME* stamp) {
    const int file = ::open(ToNativePath(m_path).c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return E_FAIL;
    struct stat info {};
    const bool known = ::fstat(file, &info) == 0;
    ::close(file);
    if (!known)
        return E_FAIL;
    if (stamp) {
        // FILETIME counts 100 ns steps from 1601. A file time of 0 s and 250 ns gives
        // 116444736000000000 + 2, the remaining 50 ns being dropped.
        const unsigned long long ticks =
            (unsigned long long)(info.st_mtim.tv_sec + kFileTimeEpochOffset) * 10000000ULL +
            (unsigned long long)info.st_mtim.tv_nsec / 100;
        // The cast keeps the low 32 bits and the shift supplies the high ones: 0x100000005 is
        // stored as low 5, high 1.
        stamp->dwLowDateTime = DWORD(ticks);
        stamp->dwHighDateTime = DWORD(ticks >> 32);
    }
    return S_OK;
}

LONG ModuleLockCount() {
    return g_moduleLocks.load();
}

ThumbnailerEntryPaths GetThumbnailerEntryPaths() {
    const std::string home = DataHome();
    // Both paths stay empty without a data folder, so registration fails and unregistration
    // deletes nothing.
    if (home.empty())
        return {};
    return {home + "mime/packages/qeltobbin.xml", home + "thumbnailers/qeltobbin.thumbnailer"};
}

// ---- Module exports ----------------------------------------------------------

extern "C" {

HRESULT DllCanUnloadNow(void) {
    return g_moduleLocks.load() == 0 ? S_OK : S_FALSE;
}

HRESULT DllGetClassObject(const CLSID* classId, const IID* iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // `*object` is already null here, so a caller never keeps an old pointer after a refusal.
    if (!classId || !iid || !(*classId == CLSID_QELExtractExtractor))
        return CLASS_E_CLASSNOTAVAILABLE;
    return Factory().QueryInterface(*iid, object);
}

HRESULT DllRegisterServer(void) {
    if (!RegistrationApplies())
        return S_OK;
    const ThumbnailerEntryPaths paths = GetThumbnailerEntryPaths();
    const std::string folder = ModuleFolder();
    if (paths.thumbnailer.empty() || folder.empty())
        return E_FAIL;
    const std::string command = folder + "qel-thumbnailer";
    // TryExec takes the bare path of the program, while Exec is a command line and needs the
    // quoting. The file manager fills in the size, input and output for `%s`, `%i` and `%o`.
    const std::string entry = "[Thumbnailer Entry]\nTryExec=" + command +
                              "\nExec=" + DesktopExecQuoted(command) +
                              " -s %s %i %o\nMimeType=application/x-qeltobbin-project;"
                              "application/x-qeltobbin-objects;\n";
    const std::string mimeFolder = paths.mimePackage.substr(0, paths.mimePackage.rfind('/') + 1);
    const std::string entryFolder = paths.thumbnailer.substr(0, paths.thumbnailer.rfind('/') + 1);
    // The steps run in order and stop at the first failure. Nothing is rolled back, so a MIME
    // package already written stays when the entry after it fails; registering again replaces it.
    if (!EnsureNativeFolderExists(mimeFolder, 0755) ||
        !EnsureNativeFolderExists(entryFolder, 0755) ||
        !WriteWholeFile(paths.mimePackage, kMimePackage) ||
        !WriteWholeFile(paths.thumbnailer, entry))
        return E_FAIL;
    // File managers learn the new types from the rebuilt database; without
    // the tool the entries still take effect at the next rebuild.
    RunProgram({"update-mime-database", DataHome() + "mime"});
    return S_OK;
}

HRESULT DllUnregisterServer(void) {
    if (!RegistrationApplies())
        return S_OK;
    const ThumbnailerEntryPaths paths = GetThumbnailerEntryPaths();
    if (!paths.thumbnailer.empty()) {
        // The results are not looked at, so removing files that are already gone still succeeds.
        std::remove(paths.thumbnailer.c_str());
        std::remove(paths.mimePackage.c_str());
    }
    return S_OK;
}

} // extern "C"
