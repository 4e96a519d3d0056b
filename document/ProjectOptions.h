// What the Project Options sheet shows and stores, without its window: the
// values of its controls read from the document and the model, the rules
// that enable and lock them while the user chooses, the ranges that refuse
// an entry, and saving them back (nothing changes before that).
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CQELDoc;

// The default image format radios, in the sheet's order.
enum class ProjectImageFormat { Png, Png8, Png32, Gif, Jpg, Bmp };

// Bits and codes of the image format word ("VFormat").
inline constexpr DWORD kImageFormatPng = 2;
inline constexpr DWORD kImageFormatJpg = 4;
inline constexpr DWORD kImageFormatBmp = 8;
inline constexpr DWORD kImageFormatGif = 16;
inline constexpr DWORD kImageFormatPng8Bit = 0x80000000;
inline constexpr DWORD kImageFormatPng32Bit = 0x20000000;
inline constexpr DWORD kImageFormatOwnFormatBit = 0x40000000;
inline constexpr DWORD kImageFormatNoBackgroundBit = 0x10000000;

inline constexpr int kProjectNumberMaximum = 0x7FFFFFF;
inline constexpr int kPageSizeMinimum = 50;
inline constexpr int kPageSizeMaximum = 10000;
inline constexpr int kDefaultJpegQuality = 75;

struct ProjectOptionsValues {
    int publishFormat = 0; // 0 HTML, 1 SVG
    BOOL separateCss = FALSE;
    BOOL separateScripts = FALSE;
    ProjectImageFormat imageFormat = ProjectImageFormat::Png;
    BOOL usePicturesFormat = FALSE;
    BOOL includeBackground = TRUE;
    BOOL blendEdges = FALSE;
    int jpegQuality = kDefaultJpegQuality;
    int projectNumber = 0;
    int targetSize = 1; // 0 640 x 480, 1 800 x 600, 2 1024 x 768, 3 custom
    int customWidth = 50;
    int customHeight = 50;
    // The "Include Background" check put aside while PNG 32 or GIF is
    // chosen; -1 when none is.
    int rememberedBackground = -1;
};

// Which controls are enabled for the chosen format.
struct ProjectOptionsEnabled {
    BOOL jpegQuality = FALSE; // slider, edit and "Size:"
    BOOL includeBackground = TRUE;
    BOOL blendEdges = FALSE;
};

DWORD ImageFormatCode(ProjectImageFormat format);
ProjectImageFormat ImageFormatFromWord(DWORD word);
// The format word the values give.
DWORD ImageFormatWord(const ProjectOptionsValues& values);

// The sheet's values for the document and the model's settings.
ProjectOptionsValues LoadProjectOptions(const CQELDoc& document);
// Chooses a format radio: PNG 32 and GIF put the background check aside and
// clear it, the others bring it back. Returns what is then enabled.
ProjectOptionsEnabled ChooseImageFormat(ProjectOptionsValues& values, ProjectImageFormat format);
ProjectOptionsEnabled EnabledControls(const ProjectOptionsValues& values);

// The control id of the first entry out of its range (project number 2312,
// custom width 2317, height 2318, JPEG quality 2523), 0 when all are in
// range; `message` gets the standard range message.
int FindRangeError(const ProjectOptionsValues& values, CString& message);

// Stores the values into the document, the model and their settings.
// FALSE, storing nothing, when an entry is out of range.
BOOL SaveProjectOptions(CQELDoc& document, ProjectOptionsValues values);

// The question before the image settings go to every geometry.
CString ApplyToAllObjectsQuestion(const char* mediaTitle);
// Gives every geometry of the table but its first entry the chosen format,
// its bits, the background flag and the JPEG quality.
void ApplyImageSettingsToAllGeometries(const ProjectOptionsValues& values);
