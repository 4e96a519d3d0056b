/*
 * Carries the project options between the stored settings and a ProjectOptionsValues that can be
 * edited freely in between. LoadProjectOptions fills the values, ChooseImageFormat and
 * EnabledControls keep dependent choices consistent, and SaveProjectOptions writes them back once
 * FindRangeError has no objection. The image format travels as one word, a code in the low 16 bits
 * with modifier bits above, built by ImageFormatWord and read by ImageFormatFromWord.
 * ApplyImageSettingsToAllGeometries puts the same word on existing geometries.
 */
#include "document/ProjectOptions.h"

#include "document/QELDoc.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "platform/base/RangeRefusal.h"

namespace {

constexpr DWORD kExportHtml = 0x400000;
constexpr DWORD kExportSvg = 0x800000;
constexpr DWORD kExportSeparateCss = 0x2000000;
constexpr DWORD kExportSeparateScripts = 0x4000000;

// Indexed by targetSize 0 to 2, as width and height. Other values of targetSize take the custom
// size instead.
constexpr int kTargetSizes[3][2] = {{640, 480}, {800, 600}, {1024, 768}};

bool InPageRange(int size) {
    return size >= kPageSizeMinimum && size <= kPageSizeMaximum;
}

bool LocksBackground(ProjectImageFormat format) {
    // These two formats switch the background off and disable its control; ChooseImageFormat
    // remembers the user's choice meanwhile.
    return format == ProjectImageFormat::Png32 || format == ProjectImageFormat::Gif;
}

} // namespace

DWORD ImageFormatCode(ProjectImageFormat format) {
    switch (format) {
    case ProjectImageFormat::Gif:
        return kImageFormatGif;
    case ProjectImageFormat::Jpg:
        return kImageFormatJpg;
    case ProjectImageFormat::Bmp:
        return kImageFormatBmp;
    default:
        // The three PNG kinds share this code. ImageFormatWord adds the bit that tells them apart,
        // so the code alone cannot be turned back into Png8 or Png32.
        return kImageFormatPng;
    }
}

ProjectImageFormat ImageFormatFromWord(DWORD word) {
    // The modifier bits are masked off first, or a word carrying any of them would match no case
    // and be read as plain PNG.
    switch (word & 0xFFFF) {
    case kImageFormatPng:
        // Should both depth bits be set, the 8-bit one wins.
        if (word & kImageFormatPng8Bit)
            return ProjectImageFormat::Png8;
        return (word & kImageFormatPng32Bit) ? ProjectImageFormat::Png32 : ProjectImageFormat::Png;
    case kImageFormatJpg:
        return ProjectImageFormat::Jpg;
    case kImageFormatBmp:
        return ProjectImageFormat::Bmp;
    case kImageFormatGif:
        return ProjectImageFormat::Gif;
    default:
        return ProjectImageFormat::Png;
    }
}

DWORD ImageFormatWord(const ProjectOptionsValues& values) {
    DWORD word = ImageFormatCode(values.imageFormat);
    if (values.imageFormat == ProjectImageFormat::Png8)
        word |= kImageFormatPng8Bit;
    if (values.imageFormat == ProjectImageFormat::Png32)
        word |= kImageFormatPng32Bit;
    if (values.usePicturesFormat)
        word |= kImageFormatOwnFormatBit;
    // This bit has the opposite sense: it is set when the background is left out. Png8 without
    // background thus gives the PNG code with the 8-bit and no-background bits.
    if (!values.includeBackground)
        word |= kImageFormatNoBackgroundBit;
    return word;
}

ProjectOptionsEnabled EnabledControls(const ProjectOptionsValues& values) {
    ProjectOptionsEnabled enabled;
    enabled.jpegQuality = values.imageFormat == ProjectImageFormat::Jpg;
    enabled.includeBackground = !LocksBackground(values.imageFormat);
    // Blending needs the background left out, so it is available for GIF, whose background is
    // switched off, but not for 32-bit PNG.
    enabled.blendEdges =
        values.imageFormat != ProjectImageFormat::Png32 && !values.includeBackground;
    return enabled;
}

ProjectOptionsEnabled ChooseImageFormat(ProjectOptionsValues& values, ProjectImageFormat format) {
    values.imageFormat = format;
    if (LocksBackground(format)) {
        // A negative value means nothing is put aside yet. With the background on, choosing Png32
        // stores 1 and switches it off; going on to Gif must keep that 1 instead of storing the
        // forced FALSE. Choosing Jpg then switches the background on again and resets the store to
        // -1.
        if (values.rememberedBackground < 0)
            values.rememberedBackground = values.includeBackground ? 1 : 0;
        values.includeBackground = FALSE;
    } else if (values.rememberedBackground >= 0) {
        values.includeBackground = values.rememberedBackground ? TRUE : FALSE;
        values.rememberedBackground = -1;
    }
    return EnabledControls(values);
}

ProjectOptionsValues LoadProjectOptions(const CQELDoc& document) {
    ProjectOptionsValues values;
    values.targetSize = CQELMain::GetPreviewSizePreset(0);
    if (values.targetSize == 3) {
        values.customWidth = CQELMain::GetDesktopTargetWidth();
        values.customHeight = CQELMain::GetDesktopTargetHeight();
    } else {
        values.customWidth = CQELMain::GetUserWidth();
        values.customHeight = CQELMain::GetUserHeight();
    }
    const DWORD exportFlags = document.GetExportFlg();
    // Only the SVG bit is read, so a word with neither bit, or with both, still gives a definite
    // answer: HTML or SVG respectively.
    values.publishFormat = (exportFlags & kExportSvg) ? 1 : 0;
    const DWORD word = CQELMain::GetImageFormat();
    values.usePicturesFormat = (word & kImageFormatOwnFormatBit) ? TRUE : FALSE;
    values.includeBackground = (word & kImageFormatNoBackgroundBit) ? FALSE : TRUE;
    const int quality = CQELMain::GetCompression();
    // A stored quality outside 1 to 100 is replaced here; otherwise FindRangeError would refuse a
    // save the user had not even edited.
    values.jpegQuality = quality >= 1 && quality <= 100 ? quality : kDefaultJpegQuality;
    // Must follow the reading of includeBackground, which it may put aside and switch off for
    // Png32 and Gif.
    ChooseImageFormat(values, ImageFormatFromWord(word));
    values.projectNumber = CQELMain::GetProjectNumber();
    values.separateCss = (exportFlags & kExportSeparateCss) ? TRUE : FALSE;
    values.separateScripts = (exportFlags & kExportSeparateScripts) ? TRUE : FALSE;
    return values;
}

int FindRangeError(const ProjectOptionsValues& values, CString& message) {
    // Zero means every value is in range. All four are checked whatever the other choices, so a
    // bad JPEG quality is refused even when the format is PNG.
    return FindRangeRefusal(
        {
            {2523, values.jpegQuality, 1, 100},
            {2312, values.projectNumber, 0, kProjectNumberMaximum},
            {2317, values.customWidth, kPageSizeMinimum, kPageSizeMaximum},
            {2318, values.customHeight, kPageSizeMinimum, kPageSizeMaximum},
        },
        message);
}

// The values come as a copy because the GIF case below changes the background choice, which the
// caller's own values should not show.
BOOL SaveProjectOptions(CQELDoc& document, ProjectOptionsValues values) {
    CString message;
    // Checked before the first setter, so a refusal leaves every setting as it was.
    if (FindRangeError(values, message) != 0)
        return FALSE;
    document.SetExportFlags(values.publishFormat == 1 ? kExportSvg : kExportHtml);
    // GIF keeps the background check that was put aside when it was chosen.
    if (values.imageFormat == ProjectImageFormat::Gif && values.rememberedBackground >= 0)
        values.includeBackground = values.rememberedBackground ? TRUE : FALSE;
    CQELMain::SetImageFormat(ImageFormatWord(values));
    CQELMain::SetCompression(values.jpegQuality);
    CQELMain::SaveImageFormatSettings();
    // A targetSize of 1 stores 800 by 600 as the target, whatever the custom fields say.
    if (values.targetSize >= 0 && values.targetSize < 3) {
        CQELMain::SetTargetWidth(kTargetSizes[values.targetSize][0]);
        CQELMain::SetTargetHeight(kTargetSizes[values.targetSize][1]);
    } else {
        CQELMain::SetTargetWidth(InPageRange(values.customWidth) ? values.customWidth : 800);
        CQELMain::SetTargetHeight(InPageRange(values.customHeight) ? values.customHeight : 600);
    }
    // The custom size is stored even when a preset is chosen, so it is still there when the user
    // returns to it.
    CQELMain::SetUserWidth(InPageRange(values.customWidth) ? values.customWidth : 1280);
    CQELMain::SetUserHeight(InPageRange(values.customHeight) ? values.customHeight : 1024);
    CQELMain::SetProjectNumber(values.projectNumber);
    CQELMain::SaveDesktopPreviewSizes();
    document.SetExportFlag25(values.separateCss, FALSE);
    document.SetExportFlag26(values.separateScripts, FALSE);
    return TRUE;
}

CString ApplyToAllObjectsQuestion(const char* mediaTitle) {
    CString question;
    // A null title is shown as an empty one, since formatting a null string is undefined.
    question.Format(
        "This command will change ALL vector geometry and re-rendered\nimages in the '%s' view "
        "of current project so that they use the\nselected image format.\n\nFYI: When vector "
        "geometries (rectangles, ellipses, lines etc.) are\npublished to a format that does not "
        "support vector graphics, such\nas HTML, they will be converted to an image file format "
        "which\ncan be displayed.\n\nDo you want to reset all vector geometry to use the "
        "selected format?",
        mediaTitle ? mediaTitle : "");
    return question;
}

void ApplyImageSettingsToAllGeometries(const ProjectOptionsValues& values) {
    const DWORD chosen = ImageFormatWord(values);
    // The old code and modifiers have to be cleared before the new word is merged in. Otherwise a
    // geometry changed from Png8 to Jpg would keep its 8-bit mark, and two codes could mix into a
    // third. Bits outside this mask keep their values.
    constexpr DWORD kReplaced = 0xFFFF | kImageFormatPng8Bit | kImageFormatPng32Bit |
                                kImageFormatOwnFormatBit | kImageFormatNoBackgroundBit;
    // Index 0 is left out, and empty places in the list are passed over.
    for (int index = 1; index < CQELGeometry::GetCount(); ++index) {
        CQELGeometry* geometry = CQELGeometry::GetAt(index);
        if (!geometry)
            continue;
        geometry->SetFormatWord(false, (geometry->GetFormatWord(false) & ~kReplaced) | chosen);
        geometry->SetMainQuality(values.jpegQuality);
    }
}
