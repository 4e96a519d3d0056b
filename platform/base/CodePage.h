// Code-page conversion in the manner of the platform's two conversion calls,
// over iconv. Wide text is UTF-16 (WCHAR). Code page 0 (the ANSI code page)
// is Windows-1252; 42 is the Symbol font's page, whose bytes map to U+F0xx.
#pragma once

#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_SYMBOL = 42;
inline constexpr UINT CP_UTF8 = 65001;

inline constexpr DWORD MB_PRECOMPOSED = 0x00000001;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

// As the platform's calls: a source length of -1 means "up to and including
// the terminating NUL"; a destination length of 0 asks for the size needed.
// The result is the number of units written (or needed), 0 on failure: an
// unknown code page, a destination too small, or - with MB_ERR_INVALID_CHARS /
// WC_ERR_INVALID_CHARS - an invalid sequence.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength, WCHAR* target,
                        int targetLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* source, int sourceLength, char* target,
                        int targetLength, const char* defaultChar, BOOL* usedDefaultChar);

// TRUE when the byte starts a two-byte character in the code page (932, 936,
// 949, 950; FALSE for single-byte pages).
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
BOOL IsDBCSLeadByte(BYTE testChar);

// Conveniences for the edges of the program (file names, the GUI, UTF-8
// output). Characters the target cannot hold become '?'.
std::string AnsiToUtf8(std::string_view text, UINT codePage = CP_ACP);
std::string Utf8ToAnsi(std::string_view text, UINT codePage = CP_ACP);
std::u16string AnsiToWide(std::string_view text, UINT codePage = CP_ACP);
std::string WideToAnsi(std::u16string_view text, UINT codePage = CP_ACP);
