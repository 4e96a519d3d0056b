/*
 * Keeps the list of hosting accounts found under one data root and the settings, FTP parameters
 * and passwords that belong to each. CAccountIndex scans the root, owns one CAccountEntry per
 * account folder and looks entries up by name or site folder. An entry has to be bound to its
 * folder before its settings are read, because binding picks the settings file. Saving FTP data
 * writes the settings file first and then the registry, where the password goes through
 * ProtectStoredPassword and comes back through ReadStoredPasswordValue.
 */
#include "hostwizard/AccountStore.h"

#include "hostwizard/AccountData.h"
#include "hostwizard/StoredValue.h"
#include "hostwizard/WizardMessages.h"
#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"
#include "platform/system/SecretProtection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Ends in a separator because the CPublisherKey constructor appends the server name directly to
// it.
constexpr const char* kPublisherRoot = "SOFTWARE\\Fernhall\\KTRX\\";
// The main program reads each value into 360 bytes.
constexpr int kMaximumPasswordValueLength = 359;

bool IsSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

// Takes off one separator at most, so "C:\Web\" becomes "C:\Web" while a doubled one keeps its
// first. Null reads as the empty string, which lets BindFolder and FindIndex pass their argument
// on unchecked.
CString WithoutTrailingSeparator(const char* text) {
    CString result(text ? text : "");
    if (!result.IsEmpty() && IsSeparator(result[result.GetLength() - 1]))
        result = result.Left(result.GetLength() - 1);
    return result;
}

// The site name becomes part of the key path as it stands, so a separator in it would lead to
// another key. Callers therefore check it with IsSafeSiteName first.
CString AccountKeyPath(const CPublisherKey& publisher, const CString& siteName) {
    return publisher.SubKeyPath("Accounts\\" + siteName);
}

// A file descriptor that closes itself.
class Descriptor {
public:
    // Takes ownership of the descriptor. A negative number, as a failed open returns, is accepted
    // and never closed, so the result of an open can be passed in directly and tested through Get.
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor() {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    // A copy would close the same number twice, and by then the number could belong to another
    // open file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_descriptor; }

private:
    int m_descriptor;
};

// Deletes the plain files of `name` inside the open data root and then the
// folder itself; symbolic links are never followed, and the working folder
// stays as it is.
bool RemoveAccountFolder(int rootDescriptor, const std::string& name) {
    // O_NOFOLLOW together with O_DIRECTORY makes the open fail when the name is a symbolic link or
    // a plain file. Later steps work relative to this descriptor, so they stay in the folder
    // opened here even if its path is renamed meanwhile.
    Descriptor folder(
        ::openat(rootDescriptor, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.Get() < 0)
        return false;
    // closedir also closes the descriptor that the listing was built on. The listing gets a
    // duplicate, so that folder stays usable for fstatat and unlinkat and is closed just once, by
    // its destructor.
    const int listDescriptor = ::dup(folder.Get());
    DIR* listing = listDescriptor < 0 ? nullptr : ::fdopendir(listDescriptor);
    if (!listing) {
        // A failed fdopendir does not take the descriptor over, so the duplicate has to be closed
        // here.
        if (listDescriptor >= 0)
            ::close(listDescriptor);
        return false;
    }
    while (const dirent* entry = ::readdir(listing)) {
        struct stat status {};
        // A link is reported as a link here, not as its target, so it fails the regular-file test
        // and is left in place, as are subfolders.
        if (::fstatat(folder.Get(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode))
            ::unlinkat(folder.Get(), entry->d_name, 0);
    }
    ::closedir(listing);
    // A folder can be removed only when empty. If a subfolder or a link was left behind, this
    // fails and the answer is false, although the plain files are already gone.
    return ::unlinkat(rootDescriptor, name.c_str(), AT_REMOVEDIR) == 0;
}

} // namespace

// The server name is read from the settings at each construction, with "DefaultServer" as the
// fallback, so an object built earlier keeps the path of the name it saw.
CPublisherKey::CPublisherKey() {
    SetKey(HKEY_CURRENT_USER,
           CString(kPublisherRoot) +
               GetIniSettings().GetString("App Strings", "Server Name", "DefaultServer"));
}

BOOL ReadStoredPasswordValue(const char* value, CString& password) {
    // Cleared before anything can fail, so the missing-key return below does not leave the
    // caller's earlier text in place.
    password.Empty();
    if (!value || !*value)
        return TRUE;
    if (IsProtectedSecret(value)) {
        // Asking to open a value would make a key when none is kept; a value
        // sealed under a key that is gone cannot be read.
        if (!HasSecretKey())
            return FALSE;
        std::string secret;
        if (UnprotectSecret(value, secret)) {
            password = CString(std::move(secret));
            return TRUE;
        }
    }
    return DecodeStoredValue(value, password);
}

// An empty result has two causes: no protected form was produced, or it is longer than the
// reader's limit. A form of 359 characters is returned, one of 360 is not, since a cut-off value
// could not be opened again. Null is treated as the empty password.
CString ProtectStoredPassword(const char* password) {
    const std::string text = ProtectSecret(password ? password : "");
    if (text.size() > size_t(kMaximumPasswordValueLength))
        return CString();
    return CString(text);
}

// Works out the file paths from one base: for the folder "D:\Acc\shop" the settings file is
// "D:\Acc\shop\_a_c_c_t.ini". Call it before ReadSettings, which reads through the m_ini set up
// here.
void CAccountEntry::BindFolder(const char* folder) {
    m_folder = WithoutTrailingSeparator(folder);
    const CString base = m_folder + "\\_a_c_c_t";
    m_accountFile.SetPath(base + ".dat");
    m_deleteList.SetPath(base + ".del");
    m_finishedMap.SetPath(base + ".fin");
    m_preparedMap.SetPath(base + ".tin");
    m_iniFile.SetPath(base + ".ini");
    // Starting from a fresh object keeps settings of a previously bound folder from carrying over
    // when an entry is bound again.
    m_ini = CIniSettings();
    m_ini.SetFile(m_iniFile.GetFullPath());
    m_bound = TRUE;
}

// The extension comes without its dot: "fin" gives the same path that BindFolder put into
// m_finishedMap.
CString CAccountEntry::GetFilePath(const char* extension) const {
    return m_folder + "\\_a_c_c_t." + (extension ? extension : "");
}

// Overwrites the public fields with what the settings file holds, so unsaved changes in them are
// lost. m_ftpPassword is not among them. The port and passive values stay text and can be written
// back unchanged.
void CAccountEntry::ReadSettings() {
    m_siteType = m_ini.GetInt("Directory", "Site Type", 0);
    m_siteFolder = m_ini.GetString("Directory", "Path");
    m_defaultPackagePath = m_ini.GetString("Directory", "Default Package File Path");
    m_homePagePath = m_ini.GetString("Directory", "Home Page File Path");
    m_indexFilePath = m_ini.GetString("Directory", "Index File Path");
    m_ftpRoot = m_ini.GetString("FTP", "FtpRoot");
    m_ftpPublishRoot = m_ini.GetString("FTP", "FtpPubRoot");
    m_ftpHost = m_ini.GetString("FTP", "FtpHost");
    m_ftpUser = m_ini.GetString("FTP", "FtpUser");
    m_ftpPort = m_ini.GetString("FTP", "FtpPort");
    m_ftpPassive = m_ini.GetString("FTP", "FtpPassive");
    m_freeAccount = m_ini.GetInt("Account", "FreeAccount", 0) != 0;
}

void CAccountEntry::SaveFtpInfo(BOOL freeAccount, const char* siteUrl) {
    m_ini.WriteString("FTP", "FtpRoot", m_ftpRoot);
    m_ini.WriteString("FTP", "FtpPubRoot", m_ftpPublishRoot);
    m_ini.WriteString("FTP", "FtpHost", m_ftpHost);
    m_ini.WriteString("FTP", "FtpUser", m_ftpUser);
    m_ini.WriteString("FTP", "FtpPort", m_ftpPort);
    m_ini.WriteString("FTP", "FtpPassive", m_ftpPassive);
    m_ini.WriteString("Account", "FreeAccount", freeAccount ? "1" : "0");
    // The settings file is already written at this point. An entry without a name skips just the
    // registry part, silently, while an unsuitable name also shows the error.
    if (m_siteName.IsEmpty())
        return;
    if (!IsSafeSiteName(m_siteName)) {
        ShowAccountInformationError();
        return;
    }

    const CPublisherKey publisher;
    CRegistryKey account;
    account.SetKey(HKEY_CURRENT_USER, AccountKeyPath(publisher, m_siteName));
    account.WriteDword("XuIType", freeAccount ? 1 : 0);
    // A URL of three characters or fewer is treated as none and leaves the stored value as it was;
    // four characters are enough to replace it.
    if (siteUrl && std::strlen(siteUrl) > 3)
        account.WriteString("XuISiteUrl", siteUrl);
    CRegistryKey ftpInfo;
    ftpInfo.SetKey(HKEY_CURRENT_USER, account.GetPath() + "\\FtpInfo");
    ftpInfo.WriteString("RootPath", m_ftpRoot);
    ftpInfo.WriteString("PubrootPath", m_ftpPublishRoot);
    ftpInfo.WriteString("Host", m_ftpHost);
    ftpInfo.WriteString("User", m_ftpUser);
    ftpInfo.WriteString("Port", m_ftpPort);
    ftpInfo.WriteString("Passive", m_ftpPassive);
    // An empty m_ftpPassword erases the stored password rather than keeping it, so a caller that
    // wants it kept must fill the field before saving.
    if (m_ftpPassword.IsEmpty()) {
        ftpInfo.WriteString("Password", "");
        return;
    }
    // Without a key the password cannot be kept safely: the stored value
    // stays as it was rather than be lost or written in the clear.
    const CString protectedPassword = ProtectStoredPassword(m_ftpPassword);
    if (!protectedPassword.IsEmpty())
        ftpInfo.WriteString("Password", protectedPassword);
}

// The account file comes first, and the registry is asked only when the file holds no password and
// the caller allows it. TRUE means that the account file could be read; the password may still be
// empty, for instance when the registry value cannot be decoded.
BOOL CAccountEntry::GetStoredPassword(CString& password, BOOL useRegistry) {
    CAccountData account;
    BYTE block[Identity::size] = {};
    if (account.ReadAccountFile(m_folder, block, FALSE, FALSE) != 2)
        return FALSE;
    password = reinterpret_cast<const char*>(block + Identity::passwordOffset);
    if (password.IsEmpty() && useRegistry && IsSafeSiteName(m_siteName)) {
        const CPublisherKey publisher;
        CRegistryKey ftpInfo;
        ftpInfo.SetKey(HKEY_CURRENT_USER, AccountKeyPath(publisher, m_siteName) + "\\FtpInfo");
        CString value;
        // Decoding goes into its own string, so a failed attempt leaves password empty instead of
        // half filled.
        CString decoded;
        if (ftpInfo.ReadString("Password", value) && ReadStoredPasswordValue(value, decoded))
            password = decoded;
    }
    return TRUE;
}

// Clears the registry copy alone. A password in the account file stays, and GetStoredPassword and
// IsPasswordSaved still find it.
void CAccountEntry::ClearStoredPassword() {
    if (m_siteName.IsEmpty() || !IsSafeSiteName(m_siteName))
        return;
    const CPublisherKey publisher;
    CRegistryKey ftpInfo;
    ftpInfo.SetKey(HKEY_CURRENT_USER, AccountKeyPath(publisher, m_siteName) + "\\FtpInfo");
    ftpInfo.WriteString("Password", "");
}

BOOL CAccountEntry::IsPasswordSaved() {
    CAccountData account;
    BYTE block[Identity::size] = {};
    return account.ReadAccountFile(m_folder, block, FALSE, FALSE) == 2 &&
           block[Identity::passwordOffset] != 0;
}

// Dropping the old entries makes every pointer handed out earlier invalid. If the root cannot be
// opened the list stays empty, but m_dataRoot is already set, and AddAccount builds its folders
// from it.
int CAccountIndex::Load(const char* dataRoot) {
    m_entries.clear();
    m_dataRoot = dataRoot ? dataRoot : "";
    AddTrailingBackslash(m_dataRoot);
    const std::string nativeRoot = ToNativePath(m_dataRoot);
    DIR* listing = nativeRoot.empty() ? nullptr : ::opendir(nativeRoot.c_str());
    if (!listing)
        return 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || ::strcasecmp(name.c_str(), kTrialFolderName) == 0)
            continue;
        // Only real folders are accounts; a link to a folder elsewhere is not.
        struct stat status {};
        if (::fstatat(::dirfd(listing), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(status.st_mode))
            continue;
        const CString siteName = FromNativePath(name);
        const CString folder = m_dataRoot + siteName;
        // A folder without the account file is not listed, so one just made by AddAccount appears
        // after a reload only once that file exists.
        if (!FileExists(folder + "\\" + kAccountFileName))
            continue;
        auto account = std::make_unique<CAccountEntry>(siteName);
        account->BindFolder(folder);
        account->ReadSettings();
        m_entries.push_back(std::move(account));
    }
    ::closedir(listing);
    Sort();
    return GetCount();
}

// Compares byte by byte, so upper case sorts before lower case: "Zoo" comes before "apple". Only
// the owning pointers move, so CAccountEntry pointers stay valid while indexes may change.
void CAccountIndex::Sort() {
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
        return std::strcmp(a->GetSiteName(), b->GetSiteName()) < 0;
    });
}

// Both modes ignore case and return the first match, or -1. In path mode one trailing separator is
// dropped on each side, so "C:\Web\" finds an entry stored as "c:\web". The index holds only until
// the list is next sorted, reloaded or shortened.
int CAccountIndex::FindIndex(const char* text, BOOL doPath) const {
    const CString wanted = doPath ? WithoutTrailingSeparator(text) : CString(text ? text : "");
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const CString candidate = doPath ? WithoutTrailingSeparator(m_entries[i]->m_siteFolder)
                                         : m_entries[i]->GetSiteName();
        if (candidate.CompareNoCase(wanted) == 0)
            return int(i);
    }
    return -1;
}

CAccountEntry* CAccountIndex::Find(const char* siteName) {
    const int index = FindIndex(siteName, FALSE);
    return index < 0 ? nullptr : m_entries[size_t(index)].get();
}

CAccountEntry* CAccountIndex::FindByPath(const char* siteFolder) {
    const int index = FindIndex(siteFolder, TRUE);
    return index < 0 ? nullptr : m_entries[size_t(index)].get();
}

CAccountEntry* CAccountIndex::AddAccount(const char* siteName) {
    // Looked up before the name is checked, so an account already in the list is returned as it
    // is, without becoming the last active one.
    if (CAccountEntry* existing = Find(siteName))
        return existing;
    if (!IsSafeSiteName(siteName)) {
        ShowAccountInformationError();
        return nullptr;
    }
    CString folder = m_dataRoot;
    AddTrailingBackslash(folder);
    folder += siteName;
    if (!DirectoryExists(folder) && !CreateFolderPath(folder, TRUE))
        return nullptr;
    auto account = std::make_unique<CAccountEntry>(siteName);
    account->BindFolder(folder);
    // Appended without sorting, so the new entry stays last until FillComboBox sorts again. Its
    // settings have not been read, and its fields still have their initial values.
    m_entries.push_back(std::move(account));
    SetLastActiveAccount(siteName);
    return m_entries.back().get();
}

BOOL CAccountIndex::Remove(const char* siteName, BOOL deleteFiles) {
    const int index = FindIndex(siteName, FALSE);
    if (index < 0)
        return FALSE;
    BOOL removed = FALSE;
    // Uses the name as stored, not the argument: the lookup ignores case, but the file system may
    // not.
    const CString name = m_entries[size_t(index)]->GetSiteName();
    const bool directChild =
        !name.IsEmpty() && name != "." && name != ".." && name.FindOneOf("\\/") < 0;
    if (deleteFiles && directChild) {
        const std::string nativeRoot = ToNativePath(m_dataRoot);
        const std::string nativeName = ToNativePath(name);
        Descriptor root(nativeRoot.empty()
                            ? -1
                            : ::open(nativeRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        removed =
            root.Get() >= 0 && !nativeName.empty() && RemoveAccountFolder(root.Get(), nativeName);
    }
    // The entry goes even when its folder could not be removed or was not meant to be. If the
    // account file is still there, the next Load lists the account again.
    m_entries.erase(m_entries.begin() + index);
    return removed;
}

// Sorts first, because the position in m_entries is used as the row to select. The selection is
// the requested name, else the first name that begins with the last active account, else the first
// row.
int CAccountIndex::FillComboBox(IAccountComboBox& box, const char* siteName) {
    Sort();
    box.ResetContent();
    for (const auto& entry : m_entries)
        box.AddString(entry->GetSiteName());
    int selection = -1;
    for (size_t i = 0; i < m_entries.size() && selection < 0; ++i) {
        if (m_entries[i]->GetSiteName().CompareNoCase(siteName ? siteName : "") == 0)
            selection = int(i);
    }
    if (selection < 0) {
        const CString lastActive = GetLastActiveAccount();
        for (size_t i = 0; i < m_entries.size() && selection < 0; ++i) {
            // A prefix test: a last active "shop" also selects "shop2" when "shop" itself is gone.
            // An empty last active name matches the first entry.
            if (m_entries[i]->GetSiteName().Left(lastActive.GetLength()) == lastActive)
                selection = int(i);
        }
    }
    if (selection < 0 && !m_entries.empty())
        selection = 0;
    if (selection >= 0)
        box.SetCurSel(selection);
    return box.GetCount();
}

CAccountEntry* CAccountIndex::GetComboSelection(const IAccountComboBox& box) {
    const int selection = box.GetCurSel();
    if (box.GetCount() == 0 || selection < 0)
        return nullptr;
    // Goes by the row's text, not its number, so it finds the right entry even if the list has
    // been reordered since the box was filled.
    return Find(box.GetLBText(selection));
}

// An unknown account gives 0, the same as one whose value was never set.
int CAccountIndex::IsSitePublished(const char* siteName) {
    CAccountEntry* entry = Find(siteName);
    return entry ? entry->GetIni().GetInt("General", "SitePublished", 0) : 0;
}

void CAccountIndex::SetSitePublished(const char* siteName, int value) {
    if (CAccountEntry* entry = Find(siteName))
        entry->GetIni().WriteInt("General", "SitePublished", value);
}

BOOL ChangeSiteFolder(CAccountEntry* entry, const char* folder) {
    if (!entry || !folder || !*folder || !DirectoryExists(folder))
        return FALSE;
    CPathName wanted;
    wanted.SetPath(folder);
    CPathName current;
    current.SetPath(entry->m_siteFolder);
    // Choosing the folder already in use counts as no change, which keeps the record of uploaded
    // files and avoids a needless full upload.
    if (wanted == current)
        return FALSE;
    entry->GetIni().WriteString("Directory", "Path", folder);
    entry->m_siteFolder = folder;
    DeleteFileIfPresent(entry->GetFilePath("fin"));
    return TRUE;
}
