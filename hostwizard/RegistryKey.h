// A key of the settings store given by a root key and a sub-key path, with
// the few value calls the wizard makes.
#pragma once

#include "platform/base/CString.h"
#include "platform/system/Registry.h"

class CRegistryKey {
public:
    void SetKey(HKEY root, const char* path);
    const CString& GetPath() const { return m_path; }
    // Open the key for setting values, creating it when it cannot be opened.
    BOOL WriteString(const char* valueName, const char* text) const;
    BOOL WriteDword(const char* valueName, DWORD value) const;
    // FALSE when the key or the value is missing. At most 2047 characters.
    BOOL ReadString(const char* valueName, CString& text) const;
    BOOL ReadDword(const char* valueName, DWORD& value) const;
    // Deletes the key; with `withSubKeys` its sub-keys go first, each with
    // its own. TRUE when the key itself was deleted.
    BOOL DeleteKey(BOOL withSubKeys) const;

private:
    BOOL WriteValue(const char* valueName, DWORD type, const BYTE* data, DWORD size) const;

    HKEY m_root = HKEY_CURRENT_USER;
    CString m_path;
};
