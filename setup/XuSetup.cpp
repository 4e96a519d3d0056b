/*
 * Stamps the current local time into a machine-wide settings value, under a key path that the
 * installer session supplies. fnXuSetup formats the time, fetches the path through MsiGetProperty
 * and passes both to WriteSetupValue. A failure in either step becomes the single failure code.
 */
#include "setup/XuSetup.h"

#include "platform/system/Registry.h"
#include "setup/InstallSession.h"
#include "setup/SetupValue.h"

#include <cstring>
#include <ctime>

namespace {

constexpr size_t kTimeBufferSize = 128;
constexpr DWORD kPropertyBufferSize = 520;
constexpr const char* kStampFormat = "%m/%d/%Y %H:%M:%S";
constexpr uint32_t kActionSucceeded = 0;
constexpr uint32_t kActionFailed = 5;

} // namespace

UINT MsiGetProperty(XuInstallSession* session, const char* name, char* buffer, DWORD* size) {
    if (!session || !name || !size)
        return ERROR_INVALID_HANDLE_INSTALL;
    const char* value = "";
    if (std::strcmp(name, "CustomActionData") == 0 && session->customActionData)
        value = session->customActionData;
    const size_t length = std::strlen(value);
    // The capacity must be saved first, because the same variable then receives the full length,
    // even when the copy is cut.
    const DWORD capacity = *size;
    *size = DWORD(length);
    if (!buffer || capacity == 0)
        return ERROR_MORE_DATA_INSTALL;
    // One character is kept for the zero: five letters fit a capacity of 6, while a capacity of 5
    // takes four and reports more data.
    const size_t copied = length < capacity ? length : capacity - 1;
    std::memcpy(buffer, value, copied);
    buffer[copied] = '\0';
    return length < capacity ? 0 : ERROR_MORE_DATA_INSTALL;
}

BOOL WriteSetupValue(HKEY root, const char* keyPath, const char* valueName, const char* text,
                     BOOL set) {
    HKEY key = nullptr;
    // The key is created or opened before `set` is looked at, so a delete can create the key too.
    if (RegCreateKeyEx(root, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                       &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    const LONG result =
        set ? RegSetValueEx(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                            DWORD(std::strlen(text) + 1))
            : RegDeleteValue(key, valueName);
    // Closed before the result is judged, so a failed write or delete does not leak the handle.
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

extern "C" uint32_t fnXuSetup(XuInstallSession* session) {
    char stamp[kTimeBufferSize] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, kStampFormat, &local);

    char keyPath[kPropertyBufferSize] = {};
    DWORD size = kPropertyBufferSize;
    // A key path longer than the buffer would arrive cut short and name some
    // other key; an empty one would name the store's root itself. Nothing
    // belongs in either, so the action fails without writing.
    if (MsiGetProperty(session, "CustomActionData", keyPath, &size) != 0 || keyPath[0] == '\0')
        return kActionFailed;
    return WriteSetupValue(HKEY_LOCAL_MACHINE, keyPath, "Setup", stamp, TRUE) ? kActionSucceeded
                                                                              : kActionFailed;
}
