/*
 * Builds the archive that publishes a site folder, holding only what differs from the last
 * completed publish. CFilePreparation runs the steps: it loads the finished map into a
 * CPrepFileMap, scans the folder, compares sizes and then byte sums, saves the fresh map and the
 * delete list, and hands the unchanged files to CZipJob as exclusions. The state in each CFileMark
 * carries the result from step to step, so loading, scanning, checking, collecting and removing
 * must keep that order. CommitPackage then turns the prepared map into the finished one, which
 * makes it the base of the next comparison. Progress goes to an IWizardProgress window, whose
 * non-zero answer can stop the work.
 */
#include "hostwizard/SitePackaging.h"

#include "hostwizard/DeflateAhead.h"
#include "hostwizard/PellamData.h"
#include "hostwizard/PellamSocket.h"
#include "hostwizard/WizardPaths.h"
#include "hostwizard/WizardProgress.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileReplace.h"
#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

// The 1 here is the schema number of the mark class; kMapVersion is a separate number that covers
// the layout of the whole map file.
IMPLEMENT_SERIAL(CFileMark, CObject, 1)

namespace {

// Written first in a map file. Raise it when the layout changes: Load then treats older files as
// empty, and the next preparation takes each site file as new.
constexpr uint32_t kMapVersion = 1;
// Checksums read this much at a time and tick after this many bytes.
constexpr size_t kChecksumPiece = 16 * 1024;
constexpr DWORD kChecksumTick = 10000;
// Reserved names of the account's own files, never counted as site files.
constexpr const char* kReservedPrefix = "_a_c_c_t";
// libzip's texts longer than this are sent empty.
constexpr size_t kZipTextLimit = 255;
constexpr size_t kOwnTextLimit = 260;

bool StartsWithNoCase(const char* text, const char* prefix) {
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

CString Lowered(CString text) {
    text.MakeLower();
    return text;
}

CString AccountFile(CPellamData& data, const char* name) {
    return data.m_account.GetAccountFolder() + "\\" + name;
}

// Adds up the sums of the pieces in a DWORD, so the total wraps at 32 bits. The sum is stored even
// when reading fails, so callers must look at the answer before using it.
bool ReadFileSum(const std::string& nativePath, DWORD& sum, CSiteFileMap& map) {
    std::FILE* file = std::fopen(nativePath.c_str(), "rb");
    if (!file)
        return false;
    std::vector<unsigned char> piece(kChecksumPiece);
    DWORD total = 0;
    DWORD sinceTick = 0;
    size_t read = 0;
    while ((read = std::fread(piece.data(), 1, piece.size(), file)) > 0) {
        total += ByteSum32(piece.data(), read);
        sinceTick += DWORD(read);
        // A full piece of 16384 bytes already exceeds the tick limit, so each one ticks. A file of
        // 40000 bytes is read as 16384, 16384 and 7232 bytes and ticks twice, as the last piece
        // stays below 10000.
        if (sinceTick >= kChecksumTick) {
            map.Notify(nullptr);
            sinceTick = 0;
        }
    }
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and it must be asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    sum = total;
    return !failed;
}

} // namespace

// ---- CFileMark

void CFileMark::Serialize(CArchive& archive) {
    // The two branches must keep the same fields in the same order. The state is left out because
    // it describes one scan only, so a loaded mark starts as unseen.
    if (archive.IsStoring())
        archive << uint32_t(m_size) << uint32_t(m_checksum);
    else
        archive >> m_size >> m_checksum;
}

// A non-zero size is taken as given without touching the file. Only for 0 is the file's length
// asked for, and it is cut to 32 bits like the other sizes kept in marks.
BOOL CFileMark::SetSize(const char* path, DWORD size) {
    if (!path || !*path)
        return FALSE;
    m_size = size;
    if (size != 0)
        return TRUE;
    struct stat info {};
    if (::stat(ToNativePath(path).c_str(), &info) != 0) {
        m_size = 0;
        return FALSE;
    }
    m_size = DWORD(info.st_size);
    return TRUE;
}

// ---- CSiteFileMap

CSiteFileMap::~CSiteFileMap() {
    Clear();
}

// The map holds plain pointers and owns the marks, so they are deleted here before the entries go.
// Between the loop and RemoveAll the map holds dangling pointers, so nothing may look into it
// there.
void CSiteFileMap::Clear() {
    for (POSITION at = m_map.GetStartPosition(); at;) {
        CString key;
        CObject* mark = nullptr;
        m_map.GetNextAssoc(at, key, mark);
        delete mark;
    }
    m_map.RemoveAll();
    m_nativePaths.clear();
}

// Reads the version, the count, and then pairs of key and mark, as Save writes them. The old
// contents go first, so each early return leaves an empty map.
void CSiteFileMap::Load(const char* path) {
    Clear();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return;
    // The mark of a key met again gives way to the later one, but it is
    // deleted only once the archive is gone: a later entry could still
    // refer to it, which makes the map damaged rather than a dangling mark.
    std::vector<std::unique_ptr<CObject>> replaced;
    try {
        CArchive archive(&file, CArchive::load);
        uint32_t version = 0;
        archive >> version;
        if (version != kMapVersion)
            return;
        const DWORD count = archive.ReadCount();
        // Holds the address of each mark read so far. Replaced marks stay allocated until the
        // function ends, so no later mark can get the same address and be mistaken for a shared
        // one.
        std::set<CObject*> owned;
        for (DWORD i = 0; i < count; ++i) {
            CString key;
            archive >> key;
            CObject* object = archive.ReadObject(RUNTIME_CLASS(CFileMark));
            if (!object)
                continue;
            // A mark stored once and referred to again under a second key
            // would be owned twice: such a map is damaged.
            if (!owned.insert(object).second) {
                Clear();
                return;
            }
            CObject* previous = nullptr;
            if (m_map.Lookup(key, previous))
                replaced.emplace_back(previous); // stays in `owned`
            m_map.SetAt(key, object);
        }
    } catch (const CException&) {
        Clear(); // a damaged map counts as none: everything is sent again
    }
}

// Writes the marks with their sizes and sums but not their states. The file is created anew at
// once, so a failure part way leaves an incomplete map behind.
int CSiteFileMap::Save(const char* path) {
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return PackageResult::mapNotWritten;
    try {
        CArchive archive(&file, CArchive::store);
        archive << kMapVersion;
        archive.WriteCount(DWORD(m_map.GetCount()));
        for (POSITION at = m_map.GetStartPosition(); at;) {
            CString key;
            CObject* mark = nullptr;
            m_map.GetNextAssoc(at, key, mark);
            archive << key;
            archive.WriteObject(mark);
        }
        // Closed inside the try, the archive before the file it writes through, so that an
        // exception while the last data goes out is answered as mapNotWritten.
        archive.Close();
        file.Close();
    } catch (const CException&) {
        return PackageResult::mapNotWritten;
    }
    return PackageResult::done;
}

int CSiteFileMap::Scan() {
    const std::string native = ToNativePath(m_root);
    return Walk(m_root, native);
}

// Goes through one folder and calls itself for its sub-folders. The names are gathered and the
// directory closed before that, so deep trees do not hold one open handle per level. The native
// path is used to reach the file, the program's own path to build keys.
int CSiteFileMap::Walk(const CString& folder, const std::string& nativeFolder) {
    DIR* directory = nativeFolder.empty() ? nullptr : ::opendir(nativeFolder.c_str());
    if (!directory)
        return PackageResult::folderNotEntered;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(directory);
    // readdir gives no fixed order; sorting makes the order of visits the same from run to run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string nativePath = nativeFolder + "/" + name;
        struct stat info {};
        if (::lstat(nativePath.c_str(), &info) != 0 || S_ISLNK(info.st_mode))
            continue; // links could lead out of the site folder
        const bool isFolder = S_ISDIR(info.st_mode);
        if (!isFolder && !S_ISREG(info.st_mode))
            continue;
        const CString programName = FromNativePath(name);
        // A non-zero answer ends the whole walk, through all levels of the recursion, and becomes
        // the result of Scan.
        if (const int answer =
                Visit(folder, programName, nativePath, isFolder, ULONGLONG(info.st_size)))
            return answer;
        if (isFolder && !(m_flags & noDescent)) {
            const int answer = Walk(folder + "\\" + programName, nativePath);
            // A sub-folder that cannot be entered is passed over. Only a root that cannot be
            // entered reaches the caller as folderNotEntered.
            if (answer != 0 && answer != PackageResult::folderNotEntered)
                return answer;
        }
    }
    return 0;
}

// Gives a file its state from its size alone; CheckContents refines it later by the byte sum.
// Folders get no mark.
int CSiteFileMap::Visit(const CString& folder, const char* name, const std::string& nativePath,
                        bool isFolder, ULONGLONG wholeSize) {
    if (isFolder)
        return 0;
    const DWORD size = DWORD(wholeSize);
    // Keys are full paths in lower case: with the root C:\Site, the file Img\A.PNG gets the key
    // c:\site\img\a.png. Maps of two publishes match only if they are built in this same way.
    const CString key = Lowered(folder + "\\" + name);
    // The key has lost the letter case of the real name, so the path needed to open the file is
    // kept beside it for CheckContents.
    m_nativePaths[key] = nativePath;
    CObject* found = nullptr;
    if (!m_map.Lookup(key, found)) {
        auto* mark = new CFileMark;
        mark->m_size = size;
        if (size == 0)
            mark->SetSize(FromNativePath(nativePath), 0);
        mark->m_state = CFileMark::added;
        m_map.SetAt(key, mark);
        return 0;
    }
    auto* mark = static_cast<CFileMark*>(found);
    if (mark->m_size == size) {
        mark->m_state = CFileMark::unchanged;
    } else {
        mark->m_size = size;
        mark->m_state = CFileMark::changed;
    }
    return 0;
}

// Catches edits that left the size as it was, and fills in the sums that the next publish compares
// with. It needs a finished Scan, and must run before the map is saved. The answer is FALSE when
// some file could not be read.
BOOL CSiteFileMap::CheckContents(BOOL nameOnly) {
    BOOL all = TRUE;
    for (POSITION at = m_map.GetStartPosition(); at;) {
        CString key;
        CObject* object = nullptr;
        m_map.GetNextAssoc(at, key, object);
        auto* mark = static_cast<CFileMark*>(object);
        // Unseen marks belong to files the scan did not find, so there is nothing to read.
        if (mark->m_state == CFileMark::unseen)
            continue;
        DWORD sum = 0;
        const auto native = m_nativePaths.find(key);
        // A file that cannot be read counts as changed and keeps its old sum, so it is not left
        // out of the package as unchanged.
        if (native == m_nativePaths.end() || !ReadFileSum(native->second, sum, *this)) {
            mark->m_state = CFileMark::changed;
            all = FALSE;
            continue;
        }
        // An equal sum leaves the state alone: a file whose size differs stays changed even if its
        // sum happens to match.
        if (sum == mark->m_checksum)
            continue;
        // A new mark still has the sum 0, so a new file with any other sum moves from added to
        // changed here. Later steps treat both states alike.
        mark->m_checksum = sum;
        mark->m_state = CFileMark::changed;
        const int slash = key.ReverseFind('\\');
        Notify(nameOnly && slash >= 0 ? key.Mid(slash + 1) : key);
    }
    return all;
}

int CSiteFileMap::Count(int state) const {
    int count = 0;
    for (POSITION at = m_map.GetStartPosition(); at;) {
        CString key;
        CObject* object = nullptr;
        m_map.GetNextAssoc(at, key, object);
        count += static_cast<CFileMark*>(object)->m_state == state ? 1 : 0;
    }
    return count;
}

// ---- CPrepFileMap

void CPrepFileMap::LoadPrevious(const char* path) {
    Load(path);
    for (POSITION at = m_map.GetStartPosition(); at;) {
        CString key;
        CObject* object = nullptr;
        m_map.GetNextAssoc(at, key, object);
        static_cast<CFileMark*>(object)->m_state = CFileMark::unseen;
    }
}

int CPrepFileMap::Visit(const CString& folder, const char* name, const std::string& nativePath,
                        bool isFolder, ULONGLONG size) {
    if (isFolder)
        return 0;
    // Reserved names are dropped before the counting, so the account's own files neither use up
    // the limits nor get a mark.
    if (StartsWithNoCase(name, kReservedPrefix))
        return 0;
    // Exactly 10000 files pass; the 10001st stops the scan with tooLarge.
    if (++m_fileCount > kMaximumSiteFiles)
        return PackageResult::tooLarge;
    // Added in 64 bits from the whole file size, so a file of 5 GiB exceeds the limit instead of
    // passing as its low 32 bits.
    m_totalSize += size;
    if (m_totalSize > ULONGLONG(kMaximumSiteBytes))
        return PackageResult::tooLarge;
    return CSiteFileMap::Visit(folder, name, nativePath, isFolder, size);
}

// The window's answer is not used here, so the check of contents runs on to its end; PrepareFiles
// looks at the answer to its next size report instead.
void CPrepFileMap::Notify(const char* name) {
    m_preparation.ReportProgress(4, 0, 0, name ? name : "");
}

std::vector<CString> CPrepFileMap::BuildItemList() const {
    std::vector<CString> items;
    for (POSITION at = m_map.GetStartPosition(); at;) {
        CString key;
        CObject* object = nullptr;
        m_map.GetNextAssoc(at, key, object);
        const int state = static_cast<CFileMark*>(object)->m_state;
        if (state == CFileMark::added || state == CFileMark::changed)
            items.push_back(key);
    }
    return items;
}

std::vector<CString> CPrepFileMap::BuildExclusionList() const {
    std::vector<CString> items;
    // One more than the root's length, to skip the separator too. With the root C:\Site this is 8,
    // and c:\site\img\a.png becomes img\a.png, the form IsExcluded compares with. Unchanged marks
    // were met in this scan, so their keys do begin with the root.
    const int rootLength = m_root.GetLength() + 1;
    for (POSITION at = m_map.GetStartPosition(); at;) {
        CString key;
        CObject* object = nullptr;
        m_map.GetNextAssoc(at, key, object);
        if (static_cast<CFileMark*>(object)->m_state == CFileMark::unchanged)
            items.push_back(key.Mid(rootLength));
    }
    return items;
}

// Must run after Scan and before RemoveDeleted, which drops the marks it lists. The file is
// created even when nothing was deleted, so there is an empty list to pack. If it cannot be
// created, the function returns without a sign.
void CPrepFileMap::CollectDeleted(const char* path) const {
    std::FILE* file = std::fopen(ToNativePath(path).c_str(), "wb");
    if (!file)
        return;
    for (POSITION at = m_map.GetStartPosition(); at;) {
        CString key;
        CObject* object = nullptr;
        m_map.GetNextAssoc(at, key, object);
        if (static_cast<CFileMark*>(object)->m_state != CFileMark::unseen)
            continue;
        // The list has one name per line: a name holding a line break would
        // read as two names.
        if (key.Find('\n') >= 0 || key.Find('\r') >= 0)
            continue;
        if (std::fprintf(file, "%s\n", (const char*)key) < 0)
            break;
    }
    std::fclose(file);
}

// Takes the deleted files out of the map so that the saved one holds only files that exist;
// otherwise they would be reported as deleted again next time.
void CPrepFileMap::RemoveDeleted() {
    std::vector<CString> gone;
    for (POSITION at = m_map.GetStartPosition(); at;) {
        CString key;
        CObject* object = nullptr;
        m_map.GetNextAssoc(at, key, object);
        if (static_cast<CFileMark*>(object)->m_state == CFileMark::unseen) {
            // Keys are gathered first and removed after the loop, because removing an entry while
            // stepping through the map could spoil the position.
            gone.push_back(key);
            delete object;
        }
    }
    for (const CString& key : gone)
        m_map.RemoveKey(key);
}

void CPrepFileMap::CountChanged(int& count, long long& size) const {
    count = 0;
    size = 0;
    for (POSITION at = m_map.GetStartPosition(); at;) {
        CString key;
        CObject* object = nullptr;
        m_map.GetNextAssoc(at, key, object);
        const auto* mark = static_cast<CFileMark*>(object);
        if (mark->m_state == CFileMark::added || mark->m_state == CFileMark::changed) {
            ++count;
            size += mark->m_size;
        }
    }
}

// ---- CZipJob

int ZipCancelled(zip_t*, void* state) {
    return static_cast<CZipJob*>(state)->m_cancelled ? 1 : 0;
}

void ZipProgress(zip_t*, double done, void* state) {
    auto* job = static_cast<CZipJob*>(state);
    if (!job->m_window)
        return;
    CWizardProgressRecord record;
    record.code = 2;
    // libzip gives the progress as a fraction from 0 to 1, sent on as whole percent: 0.374 becomes
    // 37.
    record.value = WORD(done * 100);
    if (job->m_window->CopyData(record) != 0)
        job->m_cancelled = true;
}

// A null password becomes an empty one, which AddEntry takes as no encryption.
CZipJob::CZipJob(const char* archivePath, std::vector<CString> exclusions, const char* password,
                 IWizardProgress* window, bool descend, int compressionFactor)
    : m_archivePath(ToNativePath(archivePath)), m_exclusions(std::move(exclusions)),
      m_password(password ? password : ""), m_window(window), m_descend(descend),
      m_compressionFactor(compressionFactor) {}

// Letter case is ignored because the exclusions come from lower-case keys, while the path tested
// has the case found on disk: Img\A.PNG matches img\a.png.
bool CZipJob::IsExcluded(const CString& relativePath) const {
    const int slash = relativePath.ReverseFind('\\');
    const CString name = slash >= 0 ? relativePath.Mid(slash + 1) : relativePath;
    // The account's own files are never site files, wherever they lie.
    if (StartsWithNoCase(name, kReservedPrefix))
        return true;
    for (const CString& excluded : m_exclusions) {
        if (excluded.CompareNoCase(relativePath) == 0)
            return true;
    }
    return false;
}

// Packs the files of one folder; failure is shared by all levels of the recursion and stops them.
// Folders get no entry of their own, and one that cannot be opened is skipped.
void CZipJob::AddFolder(zip_t* archive, const std::string& nativeFolder, const std::string& prefix,
                        int& failure) {
    DIR* directory = ::opendir(nativeFolder.c_str());
    if (!directory)
        return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (failure || m_cancelled)
            return;
        const std::string nativePath = nativeFolder + "/" + name;
        struct stat info {};
        if (::lstat(nativePath.c_str(), &info) != 0 || S_ISLNK(info.st_mode))
            continue;
        const std::string entryName = prefix + name;
        if (S_ISDIR(info.st_mode)) {
            if (m_descend)
                AddFolder(archive, nativePath, entryName + "/", failure);
            continue;
        }
        // Entry names use forward slashes, as the zip format asks, but exclusions use backslashes,
        // so a converted copy is made for the comparison and for display.
        CString relative = FromNativePath(entryName);
        relative.Replace('/', '\\');
        if (!S_ISREG(info.st_mode) || IsExcluded(relative))
            continue;
        AddEntry(archive, nativePath, entryName, relative, failure);
    }
}

// Registers one file with its compression and encryption. libzip reads files added by path only in
// zip_close, so they must stay in place until then.
void CZipJob::AddEntry(zip_t* archive, const std::string& nativePath, const std::string& entryName,
                       const CString& shownName, int& failure) {
    struct stat info {};
    const bool ahead = m_ahead && ::stat(nativePath.c_str(), &info) == 0 &&
                       uint64_t(info.st_size) <= CDeflateAhead::largestFile;
    // A file deflated ahead comes with its compression done; libzip
    // compresses the others itself.
    zip_source_t* source = ahead ? m_ahead->Add(archive, nativePath)
                                 : zip_source_file(archive, nativePath.c_str(), 0, -1);
    const zip_int64_t index =
        source ? zip_file_add(archive, entryName.c_str(), source, ZIP_FL_ENC_GUESS) : -1;
    if (index < 0) {
        // libzip takes over the source only when zip_file_add succeeds; after a failure it still
        // belongs to the caller and must be freed here.
        if (source)
            zip_source_free(source);
        failure = zip_error_code_zip(zip_get_error(archive));
        return;
    }
    // A factor of 0 or less stores files as they are; a higher one is capped at libzip's top
    // level, so 12 works as 9. Run creates no CDeflateAhead for a factor of 0 or less, so a stored
    // entry is never one deflated ahead.
    if (m_compressionFactor <= 0)
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    else if (!ahead)
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE,
                                 zip_uint32_t(std::min(m_compressionFactor, 9)));
    // An entry deflated ahead is encrypted already: libzip only marks it so.
    if (!m_password.empty() &&
        zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE,
                                ahead ? nullptr : m_password.c_str()) != 0) {
        failure = zip_error_code_zip(zip_get_error(archive));
        return;
    }
    if (m_window) {
        CWizardProgressRecord record;
        record.code = 3;
        if (shownName.GetLength() < int(kZipTextLimit))
            std::strncpy(record.text, shownName, sizeof record.text - 1);
        if (m_window->CopyData(record) != 0)
            m_cancelled = true;
    }
}

// Adding entries only queues them; the archive is written in zip_close, where the two callbacks
// run. The old archive goes first, so an empty or failed run does not leave it to be taken for a
// new one.
int CZipJob::Run(const std::vector<Item>& items) {
    ::unlink(m_archivePath.c_str());
    if (items.empty())
        return 0;
    // Declared before the archive: libzip reads from it until the archive
    // is closed or discarded.
    std::unique_ptr<CDeflateAhead> ahead;
    if (m_compressionFactor > 0)
        ahead = std::make_unique<CDeflateAhead>(std::min(m_compressionFactor, 9), m_password);
    m_ahead = ahead && ahead->HasWorkers() ? ahead.get() : nullptr;
    // Clears m_ahead on each way out, since the object it points to dies with this function. Being
    // declared later, it runs before that object is destroyed.
    struct Forget {
        CDeflateAhead*& ahead;
        ~Forget() { ahead = nullptr; }
    } forget{m_ahead};
    int error = 0;
    zip_t* archive = zip_open(m_archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A missing error code is replaced, because 0 would tell the caller that the run succeeded.
    if (!archive)
        return error ? error : ZIP_ER_OPEN;
    zip_register_progress_callback_with_state(archive, 0.01, ZipProgress, nullptr, this);
    zip_register_cancel_callback_with_state(archive, ZipCancelled, nullptr, this);
    int failure = 0;
    for (const Item& item : items) {
        if (item.folder) {
            AddFolder(archive, item.nativePath, "", failure);
            continue;
        }
        // A single file lies at the archive's root under its own name.
        const size_t slash = item.nativePath.rfind('/');
        const std::string name =
            slash == std::string::npos ? item.nativePath : item.nativePath.substr(slash + 1);
        // Single files do not pass through IsExcluded. That is how the prepared map and the delete
        // list get in although their names carry the reserved prefix.
        AddEntry(archive, item.nativePath, name, FromNativePath(name), failure);
        if (failure)
            break;
    }
    if (m_cancelled && !failure)
        failure = ZIP_ER_CANCELLED;
    if (failure) {
        zip_discard(archive);
        return failure;
    }
    if (zip_close(archive) != 0) {
        // The code is read before zip_discard, which frees the archive and its error with it. The
        // discard is needed because a failed zip_close leaves the archive open.
        const int code = zip_error_code_zip(zip_get_error(archive));
        zip_discard(archive);
        return m_cancelled ? ZIP_ER_CANCELLED : (code ? code : ZIP_ER_WRITE);
    }
    return 0;
}

// ---- CFilePreparation

CFilePreparation::CFilePreparation(IWizardProgress* window) : m_window(window) {}

// Callers that check the answer take any non-zero value as a wish to stop, and this includes the 1
// given without a window. Text too long for the limit is not copied at all rather than cut.
int CFilePreparation::ReportProgress(DWORD code, WORD value, DWORD secondValue, const char* text) {
    if (!m_window)
        return 1;
    CWizardProgressRecord record;
    record.code = code;
    record.value = value;
    record.secondValue = secondValue;
    if (text && std::strlen(text) < kOwnTextLimit)
        std::strncpy(record.text, text, sizeof record.text - 1);
    return m_window->CopyData(record);
}

// Removes the finished maps along with the prepared files, so the next PrepareFiles has nothing to
// compare with and packs the whole site.
int CFilePreparation::ResetPackage(CPellamData& data) {
    const CString folder = data.m_account.GetAccountFolder();
    bool gone = true;
    // The deletion stands before the && so that it is still tried after an earlier one failed.
    for (const CString& name : ListFiles(folder, "*.fin"))
        gone = DeleteFileIfPresent(folder + "\\" + name) && gone;
    for (const char* name : {kPreparedMapName, kDeleteListName, kPackageArchiveName})
        gone = DeleteFileIfPresent(AccountFile(data, name)) && gone;
    if (gone)
        return PackageResult::done;
    ReportProgress(0, 0, PackageResult::notDeleted, "File Preparation Failed!");
    return PackageResult::notDeleted;
}

int CFilePreparation::PrepareFiles(CPellamData& data) {
    CPrepFileMap map(*this);
    const int siteType = data.m_account.m_siteType;
    // The steps run in a lambda so that each early return still reaches the closing report below,
    // which carries the result.
    const int result = [&]() -> int {
        map.m_root = m_parameters.siteFolder;
        while (map.m_root.GetLength() > 1 &&
               (map.m_root.Right(1) == "\\" || map.m_root.Right(1) == "/"))
            map.m_root = map.m_root.Left(map.m_root.GetLength() - 1);
        map.m_flags = CSiteFileMap::fullPathKeys | (siteType == 2 ? CSiteFileMap::noDescent : 0);
        map.LoadPrevious(AccountFile(data, kFinishedMapName));
        if (const int scanned = map.Scan())
            return scanned;
        // The casts lose nothing: a scan that succeeded has at most 10000 files and 2000000000
        // bytes, which fit in a WORD and a DWORD.
        if (ReportProgress(6, WORD(map.m_fileCount), DWORD(map.m_totalSize), "Total File Size"))
            return PackageResult::cancelled;
        map.CheckContents(data.m_account.m_freeAccount);
        ReportProgress(4, 100, 0, nullptr);
        // Must be asked before RemoveDeleted, after which no unseen mark is left.
        const bool anyDeleted = map.Count(CFileMark::unseen) > 0;
        map.CollectDeleted(AccountFile(data, kDeleteListName));
        map.RemoveDeleted();
        // Saved under the prepared name, so the finished map stays as it was until CommitPackage,
        // and a publish broken off is compared with the old state again.
        if (map.Save(AccountFile(data, kPreparedMapName)) != 0)
            return PackageResult::mapNotWritten;
        const bool unchanged = map.BuildItemList().empty();
        int count = 0;
        long long size = 0;
        map.CountChanged(count, size);
        if (ReportProgress(7, WORD(count), DWORD(size), "Send File Size"))
            return PackageResult::cancelled;
        const std::string preparedMap = ToNativePath(AccountFile(data, kPreparedMapName));
        const CString archive = AccountFile(data, kPackageArchiveName);
        if (anyDeleted && unchanged) {
            CZipJob job(archive, {}, m_parameters.archivePassword, m_window, false,
                        m_parameters.compressionFactor);
            return job.Run({{preparedMap, false}});
        }
        std::vector<CString> exclusions = map.BuildExclusionList();
        CZipJob job(archive, exclusions, m_parameters.archivePassword, m_window, siteType == 1,
                    m_parameters.compressionFactor);
        std::vector<CZipJob::Item> items = {{ToNativePath(map.m_root), true}};
        if (!unchanged) {
            items.push_back({preparedMap, false});
            items.push_back({ToNativePath(AccountFile(data, kDeleteListName)), false});
        }
        const int packed = job.Run(items);
        // With no new or changed file the answer is nothingToSend, whatever the zip job returned.
        // libzip writes no file for an archive without entries.
        return unchanged ? PackageResult::nothingToSend : packed;
    }();
    ReportProgress(1, 100, DWORD(result), "File Preparation Complete!");
    return result;
}

// To be called once the package has been delivered, as it makes the prepared map the base of the
// next comparison. If the old map is deleted but the replacement fails, a missing finished map
// loads as empty, and the next publish sends everything.
int CFilePreparation::CommitPackage(CPellamData& data) {
    const CString finished = AccountFile(data, kFinishedMapName);
    int result = PackageResult::done;
    if (!DeleteFileIfPresent(finished))
        result = PackageResult::notDeleted;
    else if (!ReplaceFileDurably(ToNativePath(AccountFile(data, kPreparedMapName)),
                                 ToNativePath(finished)))
        result = PackageResult::notCommitted;
    ReportProgress(5, 100, DWORD(result), "File Preparation Commit Done!");
    return result;
}
