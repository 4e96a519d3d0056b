/*
 * Describes the application's settings in one constant table and reads and writes them by id.
 * AppKey turns an id into its row, which gives the section, entry, default and range for the
 * number and text calls, and a member pointer through which other code reaches the matching folder
 * global. The calls with "Machine" in their names work on the machine-wide registry branch, the
 * others on the user's profile, and the two ending in Ex try the user first and then the machine.
 * Readers that fill a reference leave it unchanged when they fail, so callers can set a default
 * beforehand.
 */
#include "app/AppSettings.h"

#include "platform/system/Profile.h"
#include "platform/system/Registry.h"

#include <cstring>
#include <iterator>
#include <vector>

namespace {

constexpr const char* kSettings = "Settings";
constexpr const char* kDocument = "Document";
constexpr const char* kSetup = "Setup";
constexpr const char* kDirectories = "Directories";
// The affiliate value sits in the product's version sub-key, "2.00".
constexpr const char* kAffiliateSection = "2.00";

// Used for both ends of a range. ReadAppNumber takes equal ends to mean that any number is
// allowed.
constexpr int kNoRange = 0;
constexpr int kDefaultRecentFiles = 4;
constexpr int kMaximumRecentFiles = 16;
// Machine-wide texts longer than a path buffer are refused.
constexpr size_t kMaximumMachineText = MAX_PATH;

using G = CFolderGlobals;

// The rows must stand in the order of the AppSetting values, because AppKey uses the id as an
// index and does not compare it with the row's own id. A row marked as saved at exit needs a
// global, except DOCPATH, which SaveDirectories handles by itself.
constexpr AppSettingKey kKeys[] = {
    {kSettingMRUMax, kSettings, "MRUMax", nullptr, kDefaultRecentFiles, 0, kMaximumRecentFiles,
     nullptr, false},
    {kSettingGeometry, kSettings, "Geometry", "0 1 10", 0, kNoRange, kNoRange, nullptr, false},
    {kSettingStartTips, kDocument, "StartTips", nullptr, 1, kNoRange, kNoRange, nullptr, false},
    {kSettingTips, kDocument, "Tips", nullptr, 0, kNoRange, kNoRange, nullptr, false},
    {kSettingStartup, kSetup, "Startup", nullptr, 0, kNoRange, kNoRange, nullptr, false},
    {kSettingInstallVer, kSetup, "InstallVer", "", 0, kNoRange, kNoRange, nullptr, false},
    {kSettingInstallData, kSetup, "InstallData", "", 0, kNoRange, kNoRange, nullptr, false},
    {kSettingUserData, kSetup, "UserData", "", 0, kNoRange, kNoRange, nullptr, false},
    {kSettingInstallStamp, kSetup, "Setup", "", 0, kNoRange, kNoRange, nullptr, false},
    {kSettingAffiliate, kAffiliateSection, "Affiliate", "", 0, kNoRange, kNoRange, nullptr, false},
    // A stored page outside a sheet's pages is the sheet's to judge.
    {kSettingActionDlgTab, kSettings, "ActionDlgTab", nullptr, 0, kNoRange, kNoRange, nullptr,
     false},
    {kSettingEventDlgTab, kSettings, "EventDlgTab", nullptr, 0, kNoRange, kNoRange, nullptr, false},
    {kSettingShadeDlgTab, kSettings, "ShadeDlgTab", nullptr, 0, kNoRange, kNoRange, nullptr, false},
    {kSettingSoundDlgTab, kSettings, "SoundDlgTab", nullptr, 0, kNoRange, kNoRange, nullptr, false},
    {kSettingGeoDlgTab, kSettings, "GeoDlgTab", nullptr, 0, kNoRange, kNoRange, nullptr, false},
    {kSettingObjDlgTab, kSettings, "ObjDlgTab", nullptr, 0, kNoRange, kNoRange, nullptr, false},
    {kSettingGlobalOptionsDlgTab, kSettings, "GlobalOptionsDlgTab", nullptr, 0, kNoRange, kNoRange,
     nullptr, false},
    {kSettingProjOptionsDlgTab, kSettings, "ProjOptionsDlgTab", nullptr, 0, kNoRange, kNoRange,
     nullptr, false},
    {kDirInstallDir, kDirectories, "InstallDir", nullptr, 0, kNoRange, kNoRange, &G::installDir,
     false},
    {kDirPersonalDir, kDirectories, "PersonalDir", nullptr, 0, kNoRange, kNoRange, &G::personalDir,
     false},
    {kDirAppDataDir, kDirectories, "AppDataDir", nullptr, 0, kNoRange, kNoRange, &G::appDataDir,
     false},
    {kDirCommAppDataDir, kDirectories, "CommAppDataDir", nullptr, 0, kNoRange, kNoRange,
     &G::commonAppDataDir, false},
    {kDirCommAppDir, kDirectories, "CommAppDir", nullptr, 0, kNoRange, kNoRange, &G::commonAppDir,
     false},
    {kDirREGPATH, kDirectories, "REGPATH", nullptr, 0, kNoRange, kNoRange, &G::purchasePageURL,
     false},
    {kDirPUBDIR, kDirectories, "PUBDIR", nullptr, 0, kNoRange, kNoRange, &G::publishDir, true},
    {kDirPUBFILE, kDirectories, "PUBFILE", nullptr, 0, kNoRange, kNoRange, &G::publishFile, true},
    {kDirPreviewDir, kDirectories, "PreviewDir", nullptr, 0, kNoRange, kNoRange, &G::previewDir,
     true},
    // The project path lives with the path helpers; the loads and saves
    // reach it through GetProjectPath and SetProjectPath.
    {kDirDOCPATH, kDirectories, "DOCPATH", nullptr, 0, kNoRange, kNoRange, nullptr, true},
    {kDirDOCEXT, kDirectories, "DOCEXT", "qel", 0, kNoRange, kNoRange, &G::projectExt, true},
    {kDirIMGPATH, kDirectories, "IMGPATH", nullptr, 0, kNoRange, kNoRange, &G::imagePath, true},
    {kDirIMGEXT, kDirectories, "IMGEXT", "png", 0, kNoRange, kNoRange, &G::imageExt, true},
    {kDirIMGSAVEPATH, kDirectories, "IMGSAVEPATH", nullptr, 0, kNoRange, kNoRange,
     &G::imageSaveFolder, true},
    {kDirMIDPATH, kDirectories, "MIDPATH", nullptr, 0, kNoRange, kNoRange, &G::midiPath, true},
    {kDirMIDEXT, kDirectories, "MIDEXT", "mid", 0, kNoRange, kNoRange, &G::midiExt, true},
    {kDirWAVPATH, kDirectories, "WAVPATH", nullptr, 0, kNoRange, kNoRange, &G::wavePath, true},
    {kDirWAVEXT, kDirectories, "WAVEXT", "wav", 0, kNoRange, kNoRange, &G::waveExt, true},
    {kDirTXTPATH, kDirectories, "TXTPATH", nullptr, 0, kNoRange, kNoRange, &G::textPath, true},
    {kDirTXTEXT, kDirectories, "TXTEXT", "txt", 0, kNoRange, kNoRange, &G::textExt, true},
    {kDirHTM20PA, kDirectories, "HTM20PA", nullptr, 0, kNoRange, kNoRange, &G::htmlPath, true},
    {kDirHTMEXT, kDirectories, "HTMEXT", "html", 0, kNoRange, kNoRange, &G::htmlExt, true},
    {kDirSCRPATH, kDirectories, "SCRPATH", nullptr, 0, kNoRange, kNoRange, &G::htmlScriptPath,
     true},
    {kDirSCRFILE, kDirectories, "SCRFILE", "xuhtm25.js", 0, kNoRange, kNoRange, &G::htmlScriptFile,
     true},
    {kDirSCS19PA, kDirectories, "SCS19PA", nullptr, 0, kNoRange, kNoRange, &G::svgScriptPath, true},
    {kDirSCS19FL, kDirectories, "SCS19FL", "xusvg25.js", 0, kNoRange, kNoRange, &G::svgScriptFile,
     true},
    {kDirTMPDIR, kDirectories, "TMPDIR", nullptr, 0, kNoRange, kNoRange, &G::tempDir, true},
    {kDirWRDFILE, kDirectories, "WRDFILE", nullptr, 0, kNoRange, kNoRange, &G::wordTempFile, true},
};
// Catches a missing or extra row, but not two rows that have changed places.
static_assert(std::size(kKeys) == kAppSettingCount, "one key per setting");

// The section becomes the last sub-key, so the affiliate section "2.00" is read from a key of that
// name.
CString MachineKeyPath(const char* section) {
    return "Software\\Corvatek\\Plenwick V2\\" + CString(section);
}

// Asks for the size first and then for the data. Only REG_SZ values are taken, and `text` is set
// only after the second query has succeeded.
bool ReadStoredText(HKEY root, const CString& keyPath, const char* entry, CString& text,
                    size_t limit) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    bool found = false;
    // `limit` counts characters and `size` counts bytes with the closing zero, hence the 1. With a
    // limit of 10, a size of 11 passes and 12 is refused.
    if (RegQueryValueEx(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_SZ && size <= limit + 1) {
        // The extra zero byte ends the text even when the value was stored without a closing zero
        // of its own.
        std::vector<BYTE> data(size + 1, 0);
        if (RegQueryValueEx(key, entry, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
            text = reinterpret_cast<const char*>(data.data());
            found = true;
        }
    }
    RegCloseKey(key);
    return found;
}

} // namespace

// The id is not checked, so it must be one of the table's settings. The reference stays valid for
// the whole run, as the table is static.
const AppSettingKey& AppKey(AppSetting id) {
    return kKeys[id];
}

const AppSettingKey* AppKeys(int& count) {
    count = int(std::size(kKeys));
    return kKeys;
}

int ReadAppNumber(AppSetting id) {
    const AppSettingKey& key = AppKey(id);
    int value = int(GetProfileInt(key.section, key.entry, key.defaultNumber));
    // A number outside the range gives the default, not the nearest end: for MRUMax, with 0 to 16
    // and a default of 4, a stored 20 reads as 4, while 16 stays 16.
    if (key.minimum != key.maximum && (value < key.minimum || value > key.maximum))
        return key.defaultNumber;
    return value;
}

// Stores the number without a range check. The range is applied when ReadAppNumber reads it back.
void WriteAppNumber(AppSetting id, int value) {
    const AppSettingKey& key = AppKey(id);
    WriteProfileInt(key.section, key.entry, value);
}

CString ReadAppText(AppSetting id, const char* defaultText) {
    const AppSettingKey& key = AppKey(id);
    // The caller's default goes before the table's, and an empty text stands in when both are
    // null. Passing "" is therefore not the same as passing null: it hides the table's default.
    const char* fallback = defaultText ? defaultText : key.defaultText;
    return GetProfileString(key.section, key.entry, fallback ? fallback : "");
}

void WriteAppText(AppSetting id, const char* text) {
    const AppSettingKey& key = AppKey(id);
    // A null text is stored as an empty one.
    WriteProfileString(key.section, key.entry, text ? text : "");
}

BOOL ReadMachineProfileString(const char* section, const char* entry, CString& text) {
    if (!section || !entry)
        return FALSE;
    CString value;
    // An empty machine value counts as missing, unlike in ReadUserProfileString. The separate
    // `value` keeps `text` as it was in that case.
    if (!ReadStoredText(HKEY_LOCAL_MACHINE, MachineKeyPath(section), entry, value,
                        kMaximumMachineText) ||
        value.IsEmpty())
        return FALSE;
    text = value;
    return TRUE;
}

BOOL ReadMachineProfileInt(const char* section, const char* entry, int& value) {
    if (!section || !entry)
        return FALSE;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, MachineKeyPath(section), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return FALSE;
    DWORD type = 0;
    DWORD number = 0;
    DWORD size = sizeof number;
    LONG result =
        RegQueryValueEx(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size);
    // The key is closed before the result is judged, so no return path leaves it open. A value of
    // another type than REG_DWORD is refused even if its bytes would fit.
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_DWORD)
        return FALSE;
    value = int(number);
    return TRUE;
}

BOOL WriteMachineProfileString(const char* section, const char* entry, const char* text) {
    if (!section || !entry || !text)
        return FALSE;
    HKEY key = nullptr;
    // Creates the key when it does not exist yet. This needs write access to the machine-wide
    // branch, and FALSE comes back when that is refused.
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, MachineKeyPath(section), 0, nullptr,
                       REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr) != ERROR_SUCCESS)
        return FALSE;
    // The size includes the closing zero, so "abc" is stored as 4 bytes, which matches the way
    // ReadStoredText counts.
    LONG result = RegSetValueEx(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                DWORD(std::strlen(text) + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// An entry that exists but is empty returns TRUE with an empty `text`, so callers that need
// content have to test for it, as StoredUnlessFirstRun does.
BOOL ReadUserProfileString(const char* section, const char* entry, CString& text) {
    if (!section || !entry)
        return FALSE;
    return ReadStoredText(HKEY_CURRENT_USER, GetProfileKeyPath() + "\\" + section, entry, text,
                          kRegistryMaximumValueSize)
               ? TRUE
               : FALSE;
}

BOOL GetProfileStringEx(const char* section, const char* entry, CString& text) {
    // An empty user entry still counts as found and hides the machine's value.
    return ReadUserProfileString(section, entry, text) ||
           ReadMachineProfileString(section, entry, text);
}

BOOL GetProfileIntEx(const char* section, const char* entry, int& value) {
    // Passed as the default to tell a missing entry from a stored 0. A stored number equal to it
    // would read as missing and lead on to the machine's value.
    constexpr int kAbsent = INT32_MIN;
    int stored = int(GetProfileInt(section, entry, kAbsent));
    if (stored == kAbsent)
        return ReadMachineProfileInt(section, entry, value);
    value = stored;
    return TRUE;
}
