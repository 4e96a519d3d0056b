// The frame of the project file: a 35-byte header, the settings block up to
// "EndHeader", then the sections of the model in a fixed order, each written
// and read by its class's list function, then the fix-up passes. The codec
// itself is CQELMain::SerializeProject; this header holds what its callers
// and the section functions share.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdint>

class CArchive;

inline constexpr int kCurrentFileVersion = 225;
// The version written when the user asks for the older form.
inline constexpr int kPreviousFileVersion = 224;

// Header: "QEL10V", version (8), product label (10), build label (10), NUL.
inline constexpr const char* kProjectMagic = "QEL10V";
inline constexpr const char* kProjectHeaderFormat = "QEL10V%8d%10s%10s";
inline constexpr int kProjectMagicSize = 6;
inline constexpr int kProjectVersionSize = 8;
inline constexpr int kProductLabelReadSize = 11;
inline constexpr int kBuildLabelReadSize = 10;
inline constexpr int kProjectHeaderSize = 35;
inline constexpr const char* kProductLabel = "QELStudio";
// "EndHeader", a zero byte and a space close the settings block.
inline constexpr char kEndHeader[] = {'E', 'n', 'd', 'H', 'e', 'a', 'd', 'e', 'r', '\0', ' '};
inline constexpr int kEndHeaderSize = 11;

// Document flags.
inline constexpr DWORD kDocumentAppend = 0x10;
inline constexpr DWORD kDocumentRelativePaths = 0x1000000;

// Low bits of the file flags word, rebuilt on every write.
inline constexpr DWORD kFileFlagAltPosition = 0x1;
inline constexpr DWORD kFileFlagRelativePaths = 0x2;
inline constexpr DWORD kFileFlagAntiAliasing = 0x4;

// Codec results; a newer file gives version * 65536 + kResultNewerVersion.
inline constexpr int kResultOk = 0;
inline constexpr int kResultWrongFormat = 2;
inline constexpr int kResultNewerVersion = 3;
inline constexpr int kResultBadSection = 4;
inline constexpr int kResultReadFailure = 5;
inline constexpr int kResultWriteFailure = 6;
inline constexpr int kResultAppendOldFile = 7;
inline constexpr int kResultNoMemory = 8;
// The largest version a newer-version result can carry.
inline constexpr int kLargestReportedVersion = 0x7FFF;
// Appending needs a file newer than this.
inline constexpr int kLastUnappendableVersion = 200;

// Every section function has this form: archive, storing flag, the file
// version (to write, or read), the document flags; 0 or a codec result.
using ProjectSectionFunction = int (*)(CArchive& archive, BOOL storing, int version,
                                       DWORD documentFlags);
