// Code-page conversion in the manner of the platform's two conversion calls,
// over iconv. Wide text is UTF-16 (WCHAR): characters past the BMP are
// surrogate pairs.
//
// Code pages: 0 (CP_ACP) is Windows-1252; 1 (CP_OEMCP) is 437; 1250-1258,
// 874 and 437 are single-byte; 932 (Shift-JIS as CP932), 936 (GBK), 949 (UHC)
// and 950 (Big5) are double-byte; 42 is the Symbol font's page, whose byte b
// is U+F000+b (the controls below 0x20 stay themselves); 65001 is UTF-8. Any
// other page fails (0) and leaves *usedDefaultChar alone.
//
// Thread-safe. 1252, Symbol and UTF-8 need no iconv at all; the other
// single-byte pages become tables on first use; the double-byte pages stream
// through iconv descriptors kept per thread.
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
// the terminating NUL" (which is converted and counted); a source length of 0
// fails; a destination length of 0 asks for the size needed and writes
// nothing. The result is the number of units written (or needed), 0 on
// failure: an unknown code page, a destination too small (nothing is written
// past targetLength, though the part before it may be), or - with
// MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS - an invalid sequence.
//
// MultiByteToWideChar without MB_ERR_INVALID_CHARS replaces what is invalid:
// in UTF-8 one U+FFFD per maximal ill-formed subpart (overlong forms, encoded
// surrogates and values past U+10FFFF included); in a double-byte page U+FFFD
// per invalid byte (a lead byte cut off at the end too); in 1252 and the
// other single-byte pages the bytes of 0x80-0x9F the page leaves undefined
// are, as on the platform, the C1 controls U+0080-U+009F (1252: 0x81, 0x8D,
// 0x8F, 0x90, 0x9D), which convert back, so all 256 bytes round-trip. Under
// MB_ERR_INVALID_CHARS each of these fails instead. CP932 also has the
// platform's single bytes 0x80 (U+0080), 0xA0 (U+F8F0), 0xFD-0xFF
// (U+F8F1-U+F8F3), always valid. MB_PRECOMPOSED is accepted and ignored.
//
// WideCharToMultiByte turns a character the page cannot hold (a lone
// surrogate included; a surrogate pair gives one) into the default
// character: defaultChar[0], or a double-byte defaultChar in a double-byte
// page, or '?' when defaultChar is null; *usedDefaultChar, when given, says
// whether that happened. There is no "best fit" (as with
// WC_NO_BEST_FIT_CHARS always): 'A' never stands in for U+0100. For UTF-8,
// defaultChar and usedDefaultChar must be null (else 0, as the platform); a
// lone surrogate becomes U+FFFD, or fails under WC_ERR_INVALID_CHARS (ignored
// for the other pages). The Symbol page also takes U+0020-U+00FF as their own
// byte, for text that was typed in the Symbol font.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength,
                        WCHAR* target, int targetLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* source, int sourceLength,
                        char* target, int targetLength, const char* defaultChar,
                        BOOL* usedDefaultChar);

// TRUE when the byte starts a two-byte character in the code page: 932
// 0x81-0x9F and 0xE0-0xFC; 936, 949 and 950 0x81-0xFE; FALSE for single-byte
// and unknown pages. IsDBCSLeadByte asks of CP_ACP (1252), so is always FALSE.
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
BOOL IsDBCSLeadByte(BYTE testChar);

// Conveniences for the edges of the program (file names, the GUI, UTF-8
// output). Characters the target cannot hold become '?'; invalid input bytes
// become U+FFFD (so '?' again on the way to a code page that lacks it). An
// unknown code page gives an empty string.
std::string AnsiToUtf8(std::string_view text, UINT codePage = CP_ACP);
std::string Utf8ToAnsi(std::string_view text, UINT codePage = CP_ACP);
std::u16string AnsiToWide(std::string_view text, UINT codePage = CP_ACP);
std::string WideToAnsi(std::u16string_view text, UINT codePage = CP_ACP);
