/*
 * Reads and writes typed settings values in the registry. A read tries the current user's key,
 * then the local machine's, and treats a value of the wrong type as absent; writes and deletes
 * touch the user's key alone. Key paths are rebuilt on each call from three names in one
 * mutex-guarded object, so a newly set name redirects later calls and moves nothing already
 * stored.
 */
#include "platform/system/Profile.h"

#include "platform/system/Registry.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

struct ProfileNames {
    std::mutex mutex;
    CString company{"Corvatek"};
    CString application{"QELTobbinV2"};
    CString machineProduct{"Plenwick V2"};
};

// The local static is built on first use, so calls made during static initialisation find it
// ready.
ProfileNames& Names() {
    static ProfileNames names;
    return names;
}

// Takes the names' lock through GetProfileKeyPath; the mutex is not recursive, so the caller must
// not hold it.
CString UserSectionPath(const char* section) {
    return GetProfileKeyPath() + "\\" + CString(section);
}

// One value of `type` from root\keyPath; false when the key or value is
// missing or of another type.
bool ReadValue(HKEY root, const CString& keyPath, const char* entry, DWORD type,
               std::vector<BYTE>& data) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD foundType = 0;
    // One byte rather than none keeps data() from being null, since a null buffer makes the query
    // succeed with the size alone. For a four-byte number the first call returns ERROR_MORE_DATA
    // and sets `size` to 4; the second fills the buffer.
    DWORD size = 1;
    LONG result = ERROR_MORE_DATA;
    // Asked again while the value outgrows the buffer: another thread may
    // change it between two calls.
    while (result == ERROR_MORE_DATA) {
        data.resize(size);
        result = RegQueryValueEx(key, entry, nullptr, &foundType, data.data(), &size);
    }
    data.resize(size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS && foundType == type;
}

// The user's value, else the machine's.
bool ReadProfileValue(const char* section, const char* entry, DWORD type, std::vector<BYTE>& data) {
    if (!section || !entry)
        return false;
    return ReadValue(HKEY_CURRENT_USER, UserSectionPath(section), entry, type, data) ||
           ReadValue(HKEY_LOCAL_MACHINE, GetMachineSectionKeyPath(section), entry, type, data);
}

BOOL WriteValue(const char* section, const char* entry, DWORD type, const BYTE* data, DWORD size) {
    if (!section || !entry)
        return FALSE;
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, UserSectionPath(section), 0, nullptr,
                       REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    LONG result = RegSetValueEx(key, entry, 0, type, data, size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

} // namespace

void SetRegistryKey(const char* company) {
    ProfileNames& names = Names();
    std::lock_guard lock(names.mutex);
    names.company = company;
}

void SetProfileName(const char* application) {
    ProfileNames& names = Names();
    std::lock_guard lock(names.mutex);
    names.application = application;
}

void SetMachineProfileName(const char* product) {
    ProfileNames& names = Names();
    std::lock_guard lock(names.mutex);
    names.machineProduct = product;
}

CString GetProfileKeyPath() {
    ProfileNames& names = Names();
    std::lock_guard lock(names.mutex);
    return "Software\\" + names.company + "\\" + names.application;
}

UINT GetProfileInt(const char* section, const char* entry, int defaultValue) {
    std::vector<BYTE> data;
    // The length test protects the four indexed reads below; a REG_DWORD of another length gives
    // the default without trying the machine's key.
    if (!ReadProfileValue(section, entry, REG_DWORD, data) || data.size() != sizeof(DWORD))
        return UINT(defaultValue);
    // Lowest byte first, as WriteProfileInt stores it: 258 is kept as 2, 1, 0, 0. The result is
    // unsigned, so a stored -1 comes back as 4294967295.
    return UINT(data[0]) | UINT(data[1]) << 8 | UINT(data[2]) << 16 | UINT(data[3]) << 24;
}

CString GetProfileString(const char* section, const char* entry, const char* defaultValue) {
    std::vector<BYTE> data;
    if (!ReadProfileValue(section, entry, REG_SZ, data))
        return CString(defaultValue);
    // Stored text always ends in its NUL.
    return CString(reinterpret_cast<const char*>(data.data()));
}

BOOL GetProfileBinary(const char* section, const char* entry, BYTE** data, UINT* bytes) {
    if (!data || !bytes)
        return FALSE;
    *data = nullptr;
    *bytes = 0;
    std::vector<BYTE> value;
    if (!ReadProfileValue(section, entry, REG_BINARY, value))
        return FALSE;
    *data = new BYTE[value.empty() ? 1 : value.size()];
    // An empty value still counts as found: the caller gets a one-byte block to delete, a zero
    // count and TRUE.
    if (!value.empty())
        std::memcpy(*data, value.data(), value.size());
    *bytes = UINT(value.size());
    return TRUE;
}

BOOL WriteProfileInt(const char* section, const char* entry, int value) {
    DWORD number = DWORD(value);
    BYTE data[4] = {BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24)};
    return WriteValue(section, entry, REG_DWORD, data, sizeof data);
}

BOOL WriteProfileString(const char* section, const char* entry, const char* value) {
    if (!section)
        return FALSE;
    // The section is removed as a subkey, with everything beneath it. Opening instead of creating
    // means a delete never makes a key; a missing one gives FALSE.
    if (!entry) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, GetProfileKeyPath(), 0, KEY_WRITE, &key) !=
            ERROR_SUCCESS)
            return FALSE;
        LONG result = SHDeleteKey(key, section);
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }
    // Once the user's entry is gone, reads fall through to the machine's value again.
    if (!value) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, UserSectionPath(section), 0, KEY_WRITE, &key) !=
            ERROR_SUCCESS)
            return FALSE;
        LONG result = RegDeleteValue(key, entry);
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }
    // The size counts the terminating NUL, so "abc" takes 4 bytes; GetProfileString finds the end
    // of the text by it.
    return WriteValue(section, entry, REG_SZ, reinterpret_cast<const BYTE*>(value),
                      DWORD(std::strlen(value) + 1));
}

BOOL WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes) {
    return WriteValue(section, entry, REG_BINARY, data, bytes);
}

CString GetMachineSectionKeyPath(const char* section) {
    ProfileNames& names = Names();
    std::lock_guard lock(names.mutex);
    // The string is complete before the lock is released, so company and product belong together.
    return "Software\\" + names.company + "\\" + names.machineProduct + "\\" + CString(section);
}
