/*
 * Backs the publisher's FTP tab: Load turns the current profile and the sheet's settings into
 * control values, and the Change methods write accepted input back and mark the sheet edited.
 * Host, user, password and folders live in the profile, while port, retry count, anonymous login
 * and password saving go through the sheet. PrepareBrowse therefore copies port and retry into the
 * profile before browsing. The sheet's profile is used without a null check, so one has to be
 * present before these methods are called.
 */
#include "app/editors/publisher/FtpPageCore.h"

#include "app/editors/publisher/PublisherSheetCore.h"
#include "publish/ExportProfiles.h"

#include <cstdlib>
#include <cstring>

const char* const kFtpPageInformation =
    "If you already have a web hosting account, contact your hosting provider for your FTP or "
    "FTPS publishing details.\r\n\r\nRemote Publish Directory: The folder at your web host where "
    "your webpages are published to.\r\n\r\nBrowse: View your website's folders, change "
    "directories, rename or delete files.\r\n\r\nHost Name (or IP address): This is the server "
    "name or number that your project is published to.\r\n\r\nUser Name/Password: This "
    "information should be supplied to you by your web host.\r\n\r\nConnection Type: The "
    "default is 'FTP'. If the FTP connections fails, or you need encryption, try "
    "'FTPS'.\r\n\r\nClick 'Show Advanced' to show or hide more options\r\n\r\nRemote Port: The "
    "default FTP Port is 21. Other ports can be used if your FTP server requires them.\r\n\r\n"
    "Retry Attempts: The default is 1. If a file transfer fails it will be re-tried this many "
    "times.\r\n\r\nConnection Mode: The default is 'Passive Mode' (PASV). Use Extended (EPSV) "
    "or Active Mode if your server requires it.\r\n\r\nCWD Method: The default is 'Default "
    "CWD'. CWD (change working directory) method defines how directories are selected on the "
    "FTP server.\r\n\r\nAnonymous Login: This is used for FTP servers that don't require user "
    "names. By convention the password is your email address.\r\n";
const char* const kFtpNotAvailableInformation =
    "\r\n\r\n\r\n\r\nFTP service is not available for Free Zivir Hosting accounts.\r\n\r\nUse "
    "the Export Destination 'Zivir Hosting', in the Profile tab, to publish you project to the "
    "free account.\r\n\r\nYou can also upgrade to a Paid Zivir Hosting account which does "
    "include FTP service.";
// ChangeConnectionMode stores an index bounded by this table's size, so the order of the names has
// to stay in line with the ftppasv values in saved profiles.
const char* const kConnectionModeNames[kConnectionModeCount] = {"Active Mode", "Passive Mode",
                                                                "Extended (EPSV)"};
// The same holds for these names and the ftpcwd value that ChangeCwdMethod stores.
const char* const kCwdMethodNames[kCwdMethodCount] = {"Default CWD", "Multiple CWD", "No CWD",
                                                      "Single CWD"};

namespace {

constexpr const char* kFtpPrefix = "ftp://";
constexpr const char* kExampleHost = "ftp.example.com";
constexpr const char* kAnonymousUser = "anonymous";
constexpr const char* kPrefixMessageFormat =
    "The prefix '%s' is not required and will be removed now. Only your host name or IP "
    "address is needed.\r\n\r\n e.g. use '%s' not '%s%s' ";
constexpr const char* kCredentialsInHostMessage =
    "A user name or password is not part of the host name and was removed. Only your host name "
    "or IP address is needed.\r\n\r\nPlease use the 'User Name' and 'Password' fields.";
constexpr const char* kRangeMessageFormat = "Please enter an integer between %d and %d.";
// The characters a remote folder may not hold for browsing.
constexpr const char* kBadFolderCharacters = "|\\*?:<>\"";

// atoi takes the leading number and gives 0 when there is none, so "21x" counts as 21 and an empty
// box as 0.
int NumberOf(const char* text) {
    return text ? std::atoi(text) : 0;
}

} // namespace

bool CFtpPageCore::FtpAvailable() const {
    return m_sheet.Profile()->type != kProfileTypeFreeHosting;
}

FtpPageValues CFtpPageCore::Load() const {
    const CQELExportProfiles& profile = *m_sheet.Profile();
    FtpPageValues values;
    values.host = profile.address;
    values.user = profile.user;
    values.folder = profile.ftpdir;
    values.siteAddress = profile.ftpurl;
    values.password = profile.password;
    values.anonymous = m_sheet.AnonymousLogin();
    values.savePassword = m_sheet.SavePassword();
    values.retryText.Format("%d", m_sheet.Retry());
    values.portText.Format("%d", m_sheet.Port());
    values.connectionType = profile.sslchoice;
    values.connectionMode = profile.ftppasv;
    values.cwdMethod = profile.ftpcwd;
    values.timeout = profile.ftptimeout;
    values.showAdvanced = profile.showadvanced != 0;
    // Replaces only the name shown; the profile keeps its own user for when anonymous login is
    // switched off.
    if (values.anonymous)
        values.user = kAnonymousUser;
    // Again only the shown value: the profile's ftpdir is not overwritten by the notice.
    if (!FtpAvailable())
        values.folder = kFtpNotAvailableFolder;
    return values;
}

const char* CFtpPageCore::InformationText() const {
    return FtpAvailable() ? kFtpPageInformation : kFtpNotAvailableInformation;
}

bool CFtpPageCore::UserEnabled() const {
    // Anonymous login fixes the user name, so the box is closed while it is on.
    return FtpAvailable() && !m_sheet.AnonymousLogin();
}

bool CFtpPageCore::SavePasswordEnabled() const {
    if (!FtpAvailable())
        return false;
    // Both conditions are needed to close the option: a paid hosting profile keeps it open when
    // the sheet reports no hosting available.
    return !(m_sheet.HostingAvailable() && m_sheet.Profile()->type == kProfileTypePaidHosting);
}

// The Change methods, CommitHost and BrowseChose mark the sheet through here once the new value is
// stored; input they refuse never gets this far.
void CFtpPageCore::Edited() {
    m_sheet.MarkEdited();
}

CString CFtpPageCore::ChangeHost(const char* text, CString& message) {
    message.Empty();
    CString host = text ? text : "";
    const int prefix = int(std::strlen(kFtpPrefix));
    if (host.GetLength() >= prefix && host.Left(prefix).CompareNoCase(kFtpPrefix) == 0) {
        host = host.Mid(prefix);
        message.Format(kPrefixMessageFormat, kFtpPrefix, kExampleHost, kFtpPrefix, kExampleHost);
    }
    // The shortened host is what gets stored, and it is returned so that the box can show the same
    // text. An '@' is left in place here and dealt with by CommitHost.
    m_sheet.Profile()->address = host;
    Edited();
    return host;
}

CString CFtpPageCore::CommitHost(CString& message) {
    message.Empty();
    CString host = m_sheet.Profile()->address;
    // "user:password@host" would carry the login in the address: only the
    // host is kept, and the user is sent to the fields made for the login.
    const int at = host.ReverseFind('@');
    if (at >= 0) {
        host = host.Mid(at + 1);
        message = kCredentialsInHostMessage;
        m_sheet.Profile()->address = host;
        Edited();
    }
    return host;
}

void CFtpPageCore::ChangeUser(const char* text) {
    m_sheet.Profile()->user = text ? text : "";
    Edited();
}

void CFtpPageCore::ChangePassword(const char* text) {
    m_sheet.Profile()->password = text ? text : "";
    Edited();
}

void CFtpPageCore::ChangeFolder(const char* text) {
    m_sheet.Profile()->ftpdir = text ? text : "";
    Edited();
}

void CFtpPageCore::ChangeSiteAddress(const char* text) {
    m_sheet.Profile()->ftpurl = text ? text : "";
    Edited();
}

void CFtpPageCore::ChangePort(const char* text) {
    m_sheet.SetPort(NumberOf(text));
    Edited();
}

void CFtpPageCore::ChangeRetry(const char* text) {
    m_sheet.SetRetry(NumberOf(text));
    Edited();
}

CString CFtpPageCore::ChangeAnonymous(bool on) {
    m_sheet.SetAnonymousLogin(on);
    Edited();
    // This is the text for the user box. The profile's user was not changed by switching on, so
    // switching off brings the earlier name back.
    return on ? CString(kAnonymousUser) : m_sheet.Profile()->user;
}

void CFtpPageCore::ChangeSavePassword(bool on) {
    m_sheet.SetSavePassword(on);
    Edited();
}

void CFtpPageCore::ChangeShowAdvanced(bool on) {
    m_sheet.Profile()->showadvanced = on ? 1 : 0;
    Edited();
}

void CFtpPageCore::ChangeConnectionType(int itemData) {
    // Unlike the two methods below, this one takes the item's data and not its index. A value
    // other than the two known types leaves the profile and the edited mark alone.
    if (itemData != kConnectionTypeFtp && itemData != kConnectionTypeFtps)
        return;
    m_sheet.Profile()->sslchoice = itemData;
    Edited();
}

void CFtpPageCore::ChangeConnectionMode(int index) {
    // An index outside the table, -1 included, changes nothing and does not mark the sheet.
    if (index < 0 || index >= kConnectionModeCount)
        return;
    m_sheet.Profile()->ftppasv = index;
    Edited();
}

void CFtpPageCore::ChangeCwdMethod(int index) {
    if (index < 0 || index >= kCwdMethodCount)
        return;
    m_sheet.Profile()->ftpcwd = index;
    Edited();
}

bool CFtpPageCore::ChangeTimeout(const char* text, CString& message) {
    message.Empty();
    char* end = nullptr;
    const long value = std::strtol(text ? text : "", &end, 10);
    // The whole text has to be a number: "30s" fails because strtol stops at the s, and an empty
    // box because nothing was read. On overflow strtol gives the largest or smallest long, which
    // the range test turns away.
    if (!text || end == text || *end != '\0' || value < kTimeoutMinimum ||
        value > kTimeoutMaximum) {
        message.Format(kRangeMessageFormat, kTimeoutMinimum, kTimeoutMaximum);
        // The profile keeps its earlier timeout, and the message tells the user the accepted
        // range.
        return false;
    }
    m_sheet.Profile()->ftptimeout = int(value);
    Edited();
    return true;
}

CString CFtpPageCore::BrowseRefusal() const {
    CString refusal;
    // FindOneOf gives the index of the first hit and -1 for none, so a hit at index 0 counts too.
    // The forward slash is not in the set: "/site/news" passes, while "site?old" is refused.
    if (m_sheet.Profile()->ftpdir.FindOneOf(kBadFolderCharacters) >= 0)
        refusal.Format("There are invalid characters (%s) in the 'Remote Publish "
                       "Directory'.\r\n\r\nPlease change your 'Remote Publish Directory' before "
                       "browsing.\r\n\r\n",
                       kBadFolderCharacters);
    return refusal;
}

void CFtpPageCore::PrepareBrowse() {
    CQELExportProfiles& profile = *m_sheet.Profile();
    // Edited is not called here: port and retry were already marked when ChangePort or ChangeRetry
    // set them.
    profile.retry = m_sheet.Retry();
    profile.port = m_sheet.Port();
    profile.destination = m_sheet.Destination();
}

bool CFtpPageCore::HideServerFiles() const {
    return (m_sheet.ProfileFlags() & kProfileFlagHideServerFiles) != 0;
}

bool CFtpPageCore::BrowseChose(const char* folder, bool hideFiles) {
    const CString chosen = folder ? folder : "";
    // Both have to match for the choice to count as no change; the same folder with the other hide
    // setting is still stored and marks the sheet.
    if (chosen == m_sheet.Profile()->ftpdir && hideFiles == HideServerFiles())
        return false;
    m_sheet.Profile()->ftpdir = chosen;
    m_sheet.SetProfileFlagBits(kProfileFlagHideServerFiles, hideFiles);
    Edited();
    return true;
}
