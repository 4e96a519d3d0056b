// The settings store in place of the registry, with the registry calls the
// program's code makes. Two hives: the current user's, kept in the user's config
// folder, and the machine-wide defaults, kept in the installation folder (see
// RegistryFile.cpp for the file form). Key and value names compare without
// regard to ASCII case; sub-keys and values enumerate in insertion order. Every
// change is written to the hive's file at once, atomically.
//
// Names and text values are 8-bit as the program holds them and are stored
// byte for byte. All calls are safe to make from any thread.
#pragma once

#include "platform/base/WinTypes.h"

struct RegistryKeyHandle;
using HKEY = RegistryKeyHandle*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;

// The two root keys. They are markers, never dereferenced, always open and
// never closed.
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t(0x80000001));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t(0x80000002));

// Result codes.
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr LONG ERROR_WRITE_FAULT = 29;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_DISK_FULL = 112;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
// The hive's file exists but cannot be loaded (not a regular file, above the
// size limit, a read error); the hive refuses writes until it loads.
inline constexpr LONG ERROR_REGISTRY_IO_FAILED = 1016;
inline constexpr LONG ERROR_KEY_DELETED = 1018;

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;

// Access rights. A handle may only do what it was opened for; the root keys
// have every right.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM READ_CONTROL = 0x00020000;
inline constexpr REGSAM KEY_READ =
    READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
inline constexpr REGSAM KEY_WRITE = READ_CONTROL | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// RegCreateKeyEx options and dispositions.
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0x0000;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Limits checked on every write and when a hive file is read.
inline constexpr size_t kRegistryMaximumKeyNameLength = 255;
inline constexpr size_t kRegistryMaximumValueNameLength = 16383;
inline constexpr size_t kRegistryMaximumValueSize = 1024 * 1024;
inline constexpr size_t kRegistryMaximumKeyDepth = 512;
inline constexpr size_t kRegistryMaximumHiveFileSize = 16 * 1024 * 1024;

// Sub-key paths are backslash-separated; empty components are skipped, and a
// null or empty sub-key names the key itself.
LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, PHKEY result);
// Opens the key, creating it and any missing parent keys. Creating needs
// KEY_CREATE_SUB_KEY on `key`. `className` and `securityAttributes` are ignored.
LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, char* className, DWORD options,
                    REGSAM access, void* securityAttributes, PHKEY result, DWORD* disposition);
LONG RegCloseKey(HKEY key);

// `dataSize` holds the buffer's size on the way in and the value's size on the
// way out; a buffer too small gives ERROR_MORE_DATA with the size needed. Text
// values count their terminating NUL. A null `data` asks for type and size only.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* dataSize);
// Text is taken up to its first NUL and stored with one terminating NUL; a
// list of texts ends at its first empty text; a REG_DWORD takes exactly four
// bytes (little-endian). A null or empty name is the key's default value.
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD dataSize);
LONG RegDeleteValue(HKEY key, const char* valueName);
// Deletes a sub-key that has no sub-keys of its own (ERROR_ACCESS_DENIED otherwise).
LONG RegDeleteKey(HKEY key, const char* subKey);

// Enumeration by index, in insertion order; ERROR_NO_MORE_ITEMS past the end.
// Name sizes are in characters: in, the buffer's size; out, the name's length
// without its NUL, or on ERROR_MORE_DATA the size needed with it. Class and
// last-write time are not kept: `className` comes back empty and
// `lastWriteTime` untouched.
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved,
                  char* className, DWORD* classSize, void* lastWriteTime);
LONG RegEnumValue(HKEY key, DWORD index, char* valueName, DWORD* valueNameSize, DWORD* reserved,
                  DWORD* type, BYTE* data, DWORD* dataSize);

// Copies the values and sub-keys of `source`\`subKey` into `destination`,
// replacing values of the same name and merging sub-keys.
LONG SHCopyKey(HKEY source, const char* subKey, HKEY destination, DWORD reserved);
// Deletes a sub-key with all its sub-keys and values.
LONG SHDeleteKey(HKEY key, const char* subKey);

// A hive whose file exists but cannot be loaded reads as empty, and every
// change to it fails (ERROR_ACCESS_DENIED when the file may not be read,
// otherwise ERROR_REGISTRY_IO_FAILED) so that the file stays as it is; the
// failure is logged once. The file is tried again on each call.
//
// Forgets both hives; the next call reads the environment again and loads the
// files afresh. Open handles stay valid. For tests, and after a library
// with a store of its own (the hosting wizard) may have written the files.
void ResetRegistryCache();
