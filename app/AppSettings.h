// The application's own settings in the settings store: one table of keys
// (section, entry, default, range, and for the `Directories` values the
// folder global that holds them and whether the exit saves them). The
// loads, the saves and the start-up steps all go through it, so that each
// name and default is written once.
#pragma once

#include "model/core/FolderGlobals.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

enum AppSetting {
    kSettingMRUMax,
    kSettingGeometry,
    kSettingStartTips,
    kSettingTips,
    kSettingStartup,
    kSettingInstallVer,
    kSettingInstallData,
    kSettingUserData,
    // The installer's time stamp, machine-wide only.
    kSettingInstallStamp,
    kSettingAffiliate,
    // The page each sheet showed last (`Settings`).
    kSettingActionDlgTab,
    kSettingEventDlgTab,
    kSettingShadeDlgTab,
    kSettingSoundDlgTab,
    kSettingGeoDlgTab,
    kSettingObjDlgTab,
    kSettingGlobalOptionsDlgTab,
    kSettingProjOptionsDlgTab,
    kDirInstallDir,
    kDirPersonalDir,
    kDirAppDataDir,
    kDirCommAppDataDir,
    kDirCommAppDir,
    kDirREGPATH,
    // The values the exit saves, in the order it writes them.
    kDirPUBDIR,
    kDirPUBFILE,
    kDirPreviewDir,
    kDirDOCPATH,
    kDirDOCEXT,
    kDirIMGPATH,
    kDirIMGEXT,
    kDirIMGSAVEPATH,
    kDirMIDPATH,
    kDirMIDEXT,
    kDirWAVPATH,
    kDirWAVEXT,
    kDirTXTPATH,
    kDirTXTEXT,
    kDirHTM20PA,
    kDirHTMEXT,
    kDirSCRPATH,
    kDirSCRFILE,
    kDirSCS19PA,
    kDirSCS19FL,
    kDirTMPDIR,
    kDirWRDFILE,
    kAppSettingCount
};

struct AppSettingKey {
    AppSetting id;
    const char* section;
    const char* entry;
    // Texts: the built-in default (null: computed at start-up).
    const char* defaultText;
    // Numbers: the default, and the range outside which the default holds.
    int defaultNumber;
    int minimum;
    int maximum;
    // The folder global of a `Directories` value (null for others).
    CString CFolderGlobals::*global;
    // Written back to the user's `Directories` at exit.
    bool savedAtExit;
};

const AppSettingKey& AppKey(AppSetting id);
// Every key, in table order.
const AppSettingKey* AppKeys(int& count);

// The user's number, its default when missing or out of range.
int ReadAppNumber(AppSetting id);
void WriteAppNumber(AppSetting id, int value);
// The user's text, else the machine-wide one, else `defaultText` (the
// key's own default when null).
CString ReadAppText(AppSetting id, const char* defaultText = nullptr);
void WriteAppText(AppSetting id, const char* text);

// The machine-wide value of section and entry (at most 260 bytes); FALSE
// when it is missing, empty or longer.
BOOL ReadMachineProfileString(const char* section, const char* entry, CString& text);
BOOL ReadMachineProfileInt(const char* section, const char* entry, int& value);
BOOL WriteMachineProfileString(const char* section, const char* entry, const char* text);
// The user's value only; FALSE when it is missing.
BOOL ReadUserProfileString(const char* section, const char* entry, CString& text);
// The user's value, else the machine-wide one; FALSE (text untouched) when
// neither exists.
BOOL GetProfileStringEx(const char* section, const char* entry, CString& text);
BOOL GetProfileIntEx(const char* section, const char* entry, int& value);
