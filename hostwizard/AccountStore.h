// The hosting accounts kept on this computer: one folder per account under
// the wizard's data root (an account is a folder that holds the account
// file), the index rebuilt from those folders, the per-account values in
// each folder's settings file, and the registry key through which the main
// program reads each account's FTP parameters.
#pragma once

#include "hostwizard/IniSettings.h"
#include "hostwizard/RegistryKey.h"
#include "hostwizard/WizardPaths.h"
#include "platform/base/CString.h"

#include <memory>
#include <vector>

// The registry key HKEY_CURRENT_USER\SOFTWARE\Fernhall\KTRX\<server>, where
// <server> is [App Strings] Server Name of the wizard's settings.
class CPublisherKey : public CRegistryKey {
public:
    CPublisherKey();
    // The path of a sub-key below this one.
    CString SubKeyPath(const char* subKey) const { return GetPath() + "\\" + subKey; }
};

// The plain text of a stored FtpInfo Password value: the protected form
// (sealed for this user) or the stored-value encoding that accounts made
// before carry. A protected value that does not open under the user's key
// is read as the older encoding; with no key kept at all it cannot be read
// (FALSE). The empty value reads as the empty password.
BOOL ReadStoredPasswordValue(const char* value, CString& password);
// The protected form of a password; empty when no key can be had.
CString ProtectStoredPassword(const char* password);

class CAccountEntry {
public:
    explicit CAccountEntry(const char* siteName) : m_siteName(siteName) {}

    // Derives the folder's file paths and binds the entry's settings file.
    void BindFolder(const char* folder);
    void ReadSettings();
    // The FTP parameters into the entry's settings file and the registry.
    void SaveFtpInfo(BOOL freeAccount, const char* siteUrl);
    BOOL GetStoredPassword(CString& password, BOOL useRegistry);
    void ClearStoredPassword();
    // Whether the account file holds a password.
    BOOL IsPasswordSaved();

    const CString& GetSiteName() const { return m_siteName; }
    const CString& GetFolder() const { return m_folder; }
    CIniSettings& GetIni() { return m_ini; }
    CString GetFilePath(const char* extension) const;

    CString m_ftpRoot;
    CString m_ftpPublishRoot;
    CString m_ftpHost;
    CString m_ftpUser;
    CString m_ftpPort;
    CString m_ftpPassive;
    CString m_ftpPassword; // filled only for saving
    int m_siteType = 0;
    CString m_siteFolder;
    CString m_defaultPackagePath;
    CString m_homePagePath;
    CString m_indexFilePath;
    BOOL m_freeAccount = FALSE;
    BOOL m_bound = FALSE;

private:
    CString m_siteName;
    CString m_folder;
    CPathName m_accountFile;
    CPathName m_deleteList;
    CPathName m_finishedMap;
    CPathName m_preparedMap;
    CPathName m_iniFile;
    CIniSettings m_ini;
};

// What the account list needs of a combo box; the pages supply one.
class IAccountComboBox {
public:
    virtual ~IAccountComboBox() = default;
    virtual void ResetContent() = 0;
    virtual int AddString(const char* text) = 0;
    virtual void SetCurSel(int index) = 0;
    virtual int GetCurSel() const = 0;
    virtual int GetCount() const = 0;
    virtual CString GetLBText(int index) const = 0;
};

class CAccountIndex {
public:
    // Rebuilds the index from the data root's folders; the number of accounts.
    int Load(const char* dataRoot);
    CAccountEntry* Find(const char* siteName);
    CAccountEntry* FindByPath(const char* siteFolder);
    int FindIndex(const char* text, BOOL doPath) const;
    // The existing entry, or a new one with its folder made; null when the
    // name may not name a folder (with the account-information error) or
    // the folder cannot be made.
    CAccountEntry* AddAccount(const char* siteName);
    // Whether the account folder was removed. Files are deleted only in a
    // real folder directly inside the data root, reached without following
    // a symbolic link.
    BOOL Remove(const char* siteName, BOOL deleteFiles);
    int FillComboBox(IAccountComboBox& box, const char* siteName);
    CAccountEntry* GetComboSelection(const IAccountComboBox& box);
    int IsSitePublished(const char* siteName);
    void SetSitePublished(const char* siteName, int value);

    int GetCount() const { return int(m_entries.size()); }
    CAccountEntry* GetAt(int index) { return m_entries[size_t(index)].get(); }
    const CString& GetDataRoot() const { return m_dataRoot; }

private:
    void Sort();

    CString m_dataRoot;
    std::vector<std::unique_ptr<CAccountEntry>> m_entries;
};

// Points an account at another local site folder and drops its record of
// uploaded files, so that the next publish sends everything.
BOOL ChangeSiteFolder(CAccountEntry* entry, const char* folder);
