/*
 * Reads, writes and deletes under one registry key, addressed by a root handle and a path. Each
 * operation opens the key, does its work and closes it again, so the object holds no open key of
 * its own between calls. The two write methods share WriteValue. DeleteKey calls itself through a
 * temporary object whose root is the parent's open handle.
 */
#include "hostwizard/RegistryKey.h"

#include <cstring>

namespace {

// Values are read into a zeroed buffer of this size.
constexpr DWORD kReadBufferSize = 2048;
// Sub-key names are read into a buffer of this many characters.
constexpr DWORD kSubKeyNameSize = 520;
// A guard against a key that never runs out of sub-keys.
constexpr int kMaximumDeleteSteps = 1000;

} // namespace

// The root handle is borrowed: it is not closed here and must stay open while the object is used.
void CRegistryKey::SetKey(HKEY root, const char* path) {
    m_root = root;
    m_path = path ? path : "";
}

BOOL CRegistryKey::WriteValue(const char* valueName, DWORD type, const BYTE* data,
                              DWORD size) const {
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_root, m_path, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS &&
        RegCreateKeyEx(m_root, m_path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                       &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    const LONG result = RegSetValueEx(key, valueName, 0, type, data, size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

BOOL CRegistryKey::WriteString(const char* valueName, const char* text) const {
    const char* value = text ? text : "";
    // The stored size includes the NUL: "abc" takes 4 bytes, and a null text is stored as 1 byte.
    return WriteValue(valueName, REG_SZ, reinterpret_cast<const BYTE*>(value),
                      DWORD(std::strlen(value) + 1));
}

BOOL CRegistryKey::WriteDword(const char* valueName, DWORD value) const {
    return WriteValue(valueName, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

BOOL CRegistryKey::ReadString(const char* valueName, CString& text) const {
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_root, m_path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return FALSE;
    char buffer[kReadBufferSize] = {};
    DWORD type = REG_NONE;
    // One byte less than the buffer, so a value stored without its NUL still ends at a zero byte.
    // A longer value makes the query fail, and text keeps its old content.
    DWORD size = kReadBufferSize - 1;
    const LONG result =
        RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return FALSE;
    text = buffer;
    return TRUE;
}

BOOL CRegistryKey::ReadDword(const char* valueName, DWORD& value) const {
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_root, m_path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return FALSE;
    DWORD type = REG_NONE;
    DWORD read = 0;
    DWORD size = sizeof read;
    const LONG result =
        RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_DWORD)
        return FALSE;
    value = read;
    return TRUE;
}

BOOL CRegistryKey::DeleteKey(BOOL withSubKeys) const {
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_root, m_path, 0, KEY_WRITE | KEY_ENUMERATE_SUB_KEYS, &key) != ERROR_SUCCESS)
        return FALSE;
    if (withSubKeys) {
        // Always the first one left: deleting one renumbers the rest.
        for (int step = 0; step < kMaximumDeleteSteps; ++step) {
            char name[kSubKeyNameSize] = {};
            // An in-out argument: the call replaces it with the name's length, so it is set again
            // for each step.
            DWORD nameSize = kSubKeyNameSize;
            if (RegEnumKeyEx(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            CRegistryKey child;
            child.SetKey(key, name);
            // After a failure index 0 would return the same sub-key again, so the loop stops.
            if (!child.DeleteKey(TRUE))
                break;
        }
    }
    RegCloseKey(key);
    // RegDeleteKey refuses a key that still has sub-keys, so a loop that stopped early ends in
    // FALSE.
    return RegDeleteKey(m_root, m_path) == ERROR_SUCCESS ? TRUE : FALSE;
}
