// The frame of the project file: a 35-byte header, the settings block up to
// "EndHeader", then the sections of the model in a fixed order, each written
// and read by its class's list function, then the fix-up passes. The codec
// itself is CQELMain::SerializeProject; this header holds what its callers
// and the section functions share.
#pragma once

#include "model/core/ProjectFormat.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

class CArchive;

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

// Every section function has this form: archive, storing flag, the file
// version (to write, or read), the document flags; 0 or a codec result.
using ProjectSectionFunction = int (*)(CArchive& archive, BOOL storing, int version,
                                       DWORD documentFlags);
