// What goes into the site archive: a map of every file of the site folder
// with its size and byte sum, compared with the map of the last completed
// publish; the list of deleted files; the fresh map; and the archive of the
// new and changed files, packed with libzip, compressed by the configured
// factor and encrypted with the archive password.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Collections.h"
#include "platform/base/WinTypes.h"

#include <map>
#include <string>
#include <vector>

class CPellamData;
class IWizardProgress;

// The zip job parameters the preparation runs with.
struct CZipJobParameters {
    int compressionFactor = 9;
    CString siteFolder;
    CString archivePassword;
};

// The files of the account folder.
inline constexpr const char* kPackageArchiveName = "_a_c_c_t.zip";
inline constexpr const char* kPreparedMapName = "_a_c_c_t.tin";
inline constexpr const char* kFinishedMapName = "_a_c_c_t.fin";
inline constexpr const char* kDeleteListName = "_a_c_c_t.del";

// Result codes of the preparation steps; any other value is libzip's.
namespace PackageResult {
inline constexpr int done = 0;
inline constexpr int nothingToSend = 100;
inline constexpr int notDeleted = 102;
inline constexpr int notCommitted = 103;
inline constexpr int mapNotWritten = 104;
inline constexpr int folderNotEntered = 105;
inline constexpr int cancelled = 106;
inline constexpr int tooLarge = 107;
} // namespace PackageResult

// Limits of one site.
inline constexpr int kMaximumSiteFiles = 10000;
inline constexpr long long kMaximumSiteBytes = 2000000000LL;

class CFileMark : public CObject {
    DECLARE_SERIAL(CFileMark)
public:
    // Not archived: 0 not seen in this scan, 1 new, 2 changed, 3 unchanged.
    enum State { unseen = 0, added = 1, changed = 2, unchanged = 3 };

    void Serialize(CArchive& archive) override;
    // The size given, or the file's own length when that is 0; FALSE for an
    // empty path or a file that cannot be opened (size 0).
    BOOL SetSize(const char* path, DWORD size);

    DWORD m_size = 0;
    DWORD m_checksum = 0;
    int m_state = unseen;
};

class CSiteFileMap {
public:
    // Flag bits.
    static constexpr int noDescent = 0x1;
    static constexpr int fullPathKeys = 0x8;

    CSiteFileMap() = default;
    virtual ~CSiteFileMap();
    CSiteFileMap(const CSiteFileMap&) = delete;
    CSiteFileMap& operator=(const CSiteFileMap&) = delete;

    // A missing or damaged file, or another version, loads as an empty map.
    void Load(const char* path);
    // 0, or 104 when the file cannot be written.
    int Save(const char* path);
    // Walks the root; 105 when it cannot be entered, else what a visit answered.
    int Scan();
    BOOL CheckContents(BOOL nameOnly);
    // Every mark with the state.
    int Count(int state) const;
    void Clear();

    // For each entry the walk finds; non-zero stops the walk. The size is
    // the file's whole size: the map's own mark keeps only its low 32 bits,
    // but the site's limits must see a file of 4 GiB and more as it is.
    virtual int Visit(const CString& folder, const char* name, const std::string& nativePath,
                      bool isFolder, ULONGLONG size);
    // A file whose contents changed, or null for a progress tick.
    virtual void Notify(const char* name) {}

    CString m_root;
    int m_flags = 0;
    CMapStringToOb m_map;
    // The file each key was found at, to open it by.
    std::map<CString, std::string> m_nativePaths;

private:
    int Walk(const CString& folder, const std::string& nativeFolder);
};

class CFilePreparation;

class CPrepFileMap : public CSiteFileMap {
public:
    explicit CPrepFileMap(CFilePreparation& preparation) : m_preparation(preparation) {}

    void LoadPrevious(const char* path);
    // Keys of new and changed files.
    std::vector<CString> BuildItemList() const;
    // Keys of unchanged files relative to the root.
    std::vector<CString> BuildExclusionList() const;
    // Writes the delete list: one key per line.
    void CollectDeleted(const char* path) const;
    void RemoveDeleted();
    void CountChanged(int& count, long long& size) const;

    int Visit(const CString& folder, const char* name, const std::string& nativePath, bool isFolder,
              ULONGLONG size) override;
    void Notify(const char* name) override;

    int m_fileCount = 0;
    ULONGLONG m_totalSize = 0;

private:
    CFilePreparation& m_preparation;
};

// One run of the archive builder.
class CZipJob {
public:
    struct Item {
        // A folder whose files are all packed (with `descend`, its
        // sub-folders' too) under paths relative to it, or a single file
        // packed at the archive's root.
        std::string nativePath;
        bool folder = false;
    };

    CZipJob(const char* archivePath, std::vector<CString> exclusions, const char* password,
            IWizardProgress* window, bool descend, int compressionFactor);
    // Deletes the archive, then packs the items: 0, or libzip's error code.
    int Run(const std::vector<Item>& items);

private:
    bool IsExcluded(const CString& relativePath) const;
    void AddFolder(struct zip* archive, const std::string& nativeFolder, const std::string& prefix,
                   int& failure);
    void AddEntry(struct zip* archive, const std::string& nativePath, const std::string& entryName,
                  const CString& shownName, int& failure);

    std::string m_archivePath;
    std::vector<CString> m_exclusions;
    std::string m_password;
    IWizardProgress* m_window;
    bool m_descend;
    int m_compressionFactor;
    bool m_cancelled = false;
    // Deflates the files ahead of libzip during one Run.
    class CDeflateAhead* m_ahead = nullptr;
    friend int ZipCancelled(struct zip*, void*);
    friend void ZipProgress(struct zip*, double, void*);
};

class CFilePreparation {
public:
    explicit CFilePreparation(IWizardProgress* window);

    int ResetPackage(CPellamData& data);
    int PrepareFiles(CPellamData& data);
    int CommitPackage(CPellamData& data);
    // The window's answer; without a window 1 (the zip routines answer 0
    // on their own).
    int ReportProgress(DWORD code, WORD value, DWORD secondValue, const char* text);

    CZipJobParameters m_parameters;

private:
    IWizardProgress* m_window;
};
