// The application's settings by section and entry, kept in the settings store
// in the manner of the class library's profile calls. The program's own
// settings live under HKEY_CURRENT_USER\Software\<company>\<application>\<section>;
// reads fall back to the machine-wide defaults under
// HKEY_LOCAL_MACHINE\Software\<company>\<machine product>\<section>, then to the
// caller's default. Writes go to the user's settings only.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The company part of the key ("Corvatek" unless set).
void SetRegistryKey(const char* company);
// The application part of the user's key ("QELTobbinV2" unless set).
void SetProfileName(const char* application);
// The product part of the machine-wide key ("Plenwick V2" unless set).
void SetMachineProfileName(const char* product);
// "Software\<company>\<application>", the user's key below HKEY_CURRENT_USER.
CString GetProfileKeyPath();
// "Software\<company>\<machine product>\<section>", a section's machine-wide key
// below HKEY_LOCAL_MACHINE.
CString GetMachineSectionKeyPath(const char* section);

// A REG_DWORD entry; entries of another type count as missing.
UINT GetProfileInt(const char* section, const char* entry, int defaultValue);
// A text entry; a missing one gives the default (empty for null).
CString GetProfileString(const char* section, const char* entry,
                         const char* defaultValue = nullptr);
// A binary entry in a new[] block the caller deletes; FALSE, a null block and
// zero bytes when it is missing.
BOOL GetProfileBinary(const char* section, const char* entry, BYTE** data, UINT* bytes);

BOOL WriteProfileInt(const char* section, const char* entry, int value);
// A null entry deletes the whole section; a null value deletes the entry.
BOOL WriteProfileString(const char* section, const char* entry, const char* value);
BOOL WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes);
