// Fixed-width stand-ins for the integer and handle types the model and its
// file formats are written in. The widths are those of the 32-bit program the
// file formats come from: LONG and DWORD are 32 bits even though `long` is
// 64 bits here, and WCHAR is a UTF-16 code unit.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using BOOL = int32_t;
using WCHAR = char16_t;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

inline constexpr int MAX_PATH = 260;

inline constexpr WORD MAKEWORD(BYTE low, BYTE high) {
    return WORD(low | (WORD(high) << 8));
}
inline constexpr LONG MAKELONG(WORD low, WORD high) {
    return LONG(DWORD(low) | (DWORD(high) << 16));
}
inline constexpr WORD LOWORD(DWORD value) {
    return WORD(value & 0xFFFF);
}
inline constexpr WORD HIWORD(DWORD value) {
    return WORD((value >> 16) & 0xFFFF);
}
inline constexpr BYTE LOBYTE(WORD value) {
    return BYTE(value & 0xFF);
}
inline constexpr BYTE HIBYTE(WORD value) {
    return BYTE((value >> 8) & 0xFF);
}
