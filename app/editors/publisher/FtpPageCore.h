// The FTP/FTPS page's rules without its window: what the page shows for
// the sheet's current profile and what each of its edits writes. Every
// edit goes into the profile at once (port and retry into the sheet's
// working copies) and marks the sheet edited. A free hosting profile has no
// FTP: the page is shown disabled with its explanation.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CPublisherSheetCore;

// The connection-type list's entries and their item data.
inline constexpr int kConnectionTypeFtp = 2;
inline constexpr int kConnectionTypeFtps = 0;
inline constexpr int kConnectionModeCount = 3;
inline constexpr int kCwdMethodCount = 4;
inline constexpr int kTimeoutMinimum = 5;
inline constexpr int kTimeoutMaximum = 600;
// How far Show Advanced scrolls the information text, each way.
inline constexpr int kAdvancedScrollLines = 22;

inline constexpr const char* kFtpNotAvailableFolder = "FTP Not Available for Free NexloXu";
extern const char* const kFtpPageInformation;
extern const char* const kFtpNotAvailableInformation;
// The connection mode and working-folder method lists, in index order.
extern const char* const kConnectionModeNames[kConnectionModeCount];
extern const char* const kCwdMethodNames[kCwdMethodCount];

// The page's values as its controls show them.
struct FtpPageValues {
    CString host;
    CString user;
    CString password;
    CString folder;
    CString siteAddress;
    CString portText;
    CString retryText;
    bool anonymous = false;
    bool savePassword = false;
    bool showAdvanced = false;
    int connectionType = kConnectionTypeFtp;
    int connectionMode = 1;
    int cwdMethod = 0;
    int timeout = 30;
};

class CFtpPageCore {
public:
    explicit CFtpPageCore(CPublisherSheetCore& sheet) : m_sheet(sheet) {}

    // The page's activation: everything reloaded from the profile and the
    // sheet's working copies.
    FtpPageValues Load() const;
    // FTP is offered for every profile but a free hosting one.
    bool FtpAvailable() const;
    const char* InformationText() const;
    bool UserEnabled() const;
    bool SavePasswordEnabled() const;

    // A host typed: an "ftp://" prefix (any case) is removed; answers the
    // text the host edit shows and, in `message`, what the user is told
    // (empty for nothing).
    CString ChangeHost(const char* text, CString& message);
    // The host edit left (and before an apply): a user name or password
    // written into the host is removed, told in `message`. Answers the host.
    CString CommitHost(CString& message);
    void ChangeUser(const char* text);
    void ChangePassword(const char* text);
    void ChangeFolder(const char* text);
    void ChangeSiteAddress(const char* text);
    void ChangePort(const char* text);
    void ChangeRetry(const char* text);
    // Answers the user edit's text: "anonymous" when on, the profile's
    // stored user when off.
    CString ChangeAnonymous(bool on);
    void ChangeSavePassword(bool on);
    void ChangeShowAdvanced(bool on);
    // The list choices; an entry outside the list changes nothing.
    void ChangeConnectionType(int itemData);
    void ChangeConnectionMode(int index);
    void ChangeCwdMethod(int index);
    // False, with the range message, for a time-out outside 5..600.
    bool ChangeTimeout(const char* text, CString& message);

    // Empty when the remote folder may be browsed, else the message why not.
    CString BrowseRefusal() const;
    // Browse's preparation: the sheet's retry, port and destination go into
    // the profile.
    void PrepareBrowse();
    // The browser ended with OK on `folder` and the hide-files choice.
    // Answers whether anything changed.
    bool BrowseChose(const char* folder, bool hideFiles);
    bool HideServerFiles() const;

private:
    void Edited();

    CPublisherSheetCore& m_sheet;
};
