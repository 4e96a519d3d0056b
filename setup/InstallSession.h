// The installer's property read over the session record that the runner hands
// to the action, with the installer's buffer rules.
#pragma once

#include "platform/base/WinTypes.h"
#include "setup/XuSetup.h"

inline constexpr UINT ERROR_MORE_DATA_INSTALL = 234;
inline constexpr UINT ERROR_INVALID_HANDLE_INSTALL = 6;

// Copies the property with its terminating zero into `buffer` of `*size`
// characters; `*size` receives the text's length. A buffer too small takes
// what fits (terminated) and gives ERROR_MORE_DATA_INSTALL. An unknown
// property reads as empty.
UINT MsiGetProperty(XuInstallSession* session, const char* name, char* buffer, DWORD* size);
