/*
 * Decides how a geometry is published as a picture and writes the markup and script for it. A
 * packed format word, held separately for the main and the mobile media, yields the image format,
 * depth and extension, and the medium in force is looked up again on each query. A publish path
 * record carries the result onward: the file name is filled in first, then the local path and the
 * page-relative address are derived from it, and finally WriteHTML exports the picture and writes
 * its tag. The list writer at the end emits each chosen geometry's script lines in table order.
 */
#include "model/geometry/QELGeometry.h"

#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "model/core/Coordinates.h"
#include "model/core/OutputFlags.h"
#include "model/core/PathHelpers.h"
#include "model/core/TextHelpers.h"
#include "model/geometry/GeometryKinds.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/OutputPaths.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishPath.h"
#include "model/output/PublishServices.h"
#include "model/output/TextEscapers.h"
#include "model/page/QELScene.h"
#include "platform/base/NativePath.h"
#include "platform/system/Path.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

// Room for a dot, three letters and the terminator, with some to spare, so GetImageExtension
// accepts a buffer of this size.
constexpr int kExtensionSize = 8;
// "x.png" needs five characters with the terminator.
constexpr int kSmallestExtensionBuffer = 5;

// The output media in force: the mobile fields when the current target
// resolves to the mobile layout.
bool IsMobileMedia() {
    int target = kTargetCurrent;
    CQELMain::ResolveTarget(target);
    return target == kTargetMobile;
}

// The -1 that stands for an unknown source format lands in the default and becomes ".png", so a
// file name does not lack an extension.
const char* ExtensionOf(int code) {
    switch (code) {
    case int(CQELGeometry::kFormatCodeJPEG):
        return ".jpg";
    case int(CQELGeometry::kFormatCodeBMP):
        return ".bmp";
    case int(CQELGeometry::kFormatCodeGIF):
        return ".gif";
    default:
        return ".png";
    }
}

// The format codes of the image table's formats.
int FormatCodeOfImage(int32_t imageFormat) {
    switch (imageFormat) {
    case CImage::kFormatBMP:
        return int(CQELGeometry::kFormatCodeBMP);
    case CImage::kFormatJPEG:
        return int(CQELGeometry::kFormatCodeJPEG);
    case CImage::kFormatGIF:
        return int(CQELGeometry::kFormatCodeGIF);
    case CImage::kFormatPNG:
        return int(CQELGeometry::kFormatCodePNG);
    default:
        // Not a format code: callers pass it on as the code, and ExtensionOf and BitsForWord both
        // treat it as none of their special cases.
        return -1;
    }
}

// Bits per pixel that the format word asks for.
int BitsForWord(int code, DWORD word) {
    // The order decides conflicts: GIF or the 8-bit flag wins even when the 32-bit flag is also
    // set.
    if (code == int(CQELGeometry::kFormatCodeGIF) || (word & CQELGeometry::kFormat8Bit))
        return 8;
    if (word & CQELGeometry::kFormat32Bit)
        return 32;
    return 24;
}

// Copies a path into one of the record's fixed fields; false when it does
// not fit.
bool CopyPathField(char* field, const CString& text) {
    // GetLength leaves out the terminator, so the longest text that fits has kPathSize - 1
    // characters. A refused text leaves the field as it was; the caller has to clear it.
    if (text.GetLength() >= CPublishPath::kPathSize)
        return false;
    std::memcpy(field, text.GetString(), size_t(text.GetLength()) + 1);
    return true;
}

bool EndsWithSeparator(const CString& text) {
    if (text.IsEmpty())
        return false;
    const char last = text[text.GetLength() - 1];
    return last == '\\' || last == '/';
}

// Sizes in the initialiser line stay inside 32 bits for any stored stroke.
int32_t SaturatedSum(long long value) {
    // Callers add up in long long and clamp only here, so a width of INT32_MAX plus a margin of 2
    // gives INT32_MAX instead of wrapping to a negative size.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32_t(value);
}

// Empty strings mean that no paths were made. The file name is left in the record.
void ClearPaths(CPublishPath& record) {
    record.m_localPath[0] = '\0';
    record.m_relativeAddress[0] = '\0';
}

} // namespace

// ---- Image format and quality ------------------------------------------------

int CQELGeometry::GetMediaImageOption() const {
    return IsMobileMedia() ? m_mediaOptionMobile : m_mediaOptionMain;
}

int CQELGeometry::GetImageQuality() const {
    return IsMobileMedia() ? GetMobileCompression() : m_mainQuality;
}

// The format code and the option flags share this one word, so a caller that changes one part must
// keep the rest, as ChangeFlags does.
DWORD CQELGeometry::GetLayoutFlags() const {
    return GetFormatWord(IsMobileMedia());
}

void CQELGeometry::SetLayoutFlags(DWORD word) {
    SetFormatWord(IsMobileMedia(), word);
}

namespace {
// Replaces only the bits under mask and tells whether the word changed. With before 5, mask 6 and
// bits 2, the kept part is 1 and the result is 3, so it returns TRUE.
BOOL ChangeFlags(CQELGeometry& geometry, DWORD mask, DWORD bits) {
    const DWORD before = geometry.GetLayoutFlags();
    const DWORD after = (before & ~mask) | (bits & mask);
    geometry.SetLayoutFlags(after);
    return after != before;
}
} // namespace

// Despite its name this sets only the format code field; bits of the argument outside
// kFormatCodeMask are dropped and the flags survive.
BOOL CQELGeometry::SetLayoutFlagWord(DWORD formatCode) {
    return ChangeFlags(*this, kFormatCodeMask, formatCode);
}

// Leaves the 32-bit flag alone; while both are set, BitsForWord answers 8.
BOOL CQELGeometry::SetPng8(BOOL on) {
    return ChangeFlags(*this, kFormat8Bit, on ? kFormat8Bit : 0);
}

// Has no effect on the depth while the 8-bit flag is set or the format code is GIF, because
// BitsForWord tests those first.
BOOL CQELGeometry::SetPng32(BOOL on) {
    return ChangeFlags(*this, kFormat32Bit, on ? kFormat32Bit : 0);
}

// The flag can be stored on any geometry, but the format queries here act on it only for image
// controls.
BOOL CQELGeometry::SetUseImageFormat(BOOL on) {
    return ChangeFlags(*this, kFormatKeep, on ? kFormatKeep : 0);
}

BOOL CQELGeometry::SetBlendEdges(BOOL on) {
    return ChangeFlags(*this, kFormatExportBit, on ? kFormatExportBit : 0);
}

void CQELGeometry::SetImageQuality(int quality) {
    if (IsMobileMedia())
        SetMobileCompression(quality);
    else
        m_mainQuality = quality;
}

void CQELGeometry::SetMediaImageOption(int option) {
    SetMediaOption(IsMobileMedia(), option);
}

// Reports the format of the picture behind an image control: -1 for other geometries or an
// unlisted format, and the format word's own code when there is no image. A depth of 0 means
// unknown, which is the case until the image is loaded.
int CQELGeometry::GetSourceImageFormat(int* bitsPerPixel) const {
    if (bitsPerPixel)
        *bitsPerPixel = 0;
    if (!IsImageControl())
        return -1;
    CImage* image = GetImage();
    if (!image)
        return int(GetFormatWord(IsMobileMedia()) & kFormatCodeMask);
    if (bitsPerPixel && image->IsLoaded())
        *bitsPerPixel = image->GetBitCount();
    return FormatCodeOfImage(image->GetFormatCode());
}

// The format word decides unless an image control keeps its source format; then both code and
// depth come from the image.
int CQELGeometry::GetOutputImageFormat(int* bitsPerPixel) const {
    const DWORD word = GetFormatWord(IsMobileMedia());
    int code = int(word & kFormatCodeMask);
    int bits = BitsForWord(code, word);
    if (IsImageControl() && (word & kFormatKeep)) {
        code = GetSourceImageFormat(&bits);
        // The source had no depth to give, so it is worked out from the source's code. An unloaded
        // GIF kept as it is arrives here with 0 and leaves with 8.
        if (bits == 0)
            bits = BitsForWord(code, word);
    }
    if (bitsPerPixel)
        *bitsPerPixel = bits;
    return code;
}

// Chooses the code by the same rule as GetOutputImageFormat. The two must stay in step, or a
// file's extension would disagree with the format it is saved in.
BOOL CQELGeometry::GetImageExtension(char* buffer, int size) const {
    if (!buffer)
        return FALSE;
    // A buffer that is too small still receives an empty string when it has at least one byte, so
    // the caller does not read leftovers.
    if (size < kSmallestExtensionBuffer) {
        if (size > 0)
            buffer[0] = '\0';
        return FALSE;
    }
    const DWORD word = GetFormatWord(IsMobileMedia());
    int code = int(word & kFormatCodeMask);
    if (IsImageControl() && (word & kFormatKeep))
        code = GetSourceImageFormat(nullptr);
    std::snprintf(buffer, size_t(size), "%s", ExtensionOf(code));
    return TRUE;
}

void CQELGeometry::GetImageSaveOptions(ImageExportOptions* options) const {
    if (!options)
        return;
    const DWORD word = GetFormatWord(IsMobileMedia());
    // Fills in the depth as a side effect; the code is needed here only to single out GIF, which
    // gets no media option.
    const int code = GetOutputImageFormat(&options->bitsPerPixel);
    options->mediaOption = code == int(kFormatCodeGIF) ? 0 : GetMediaImageOption();
    options->formatBit27 = (word & kFormatExportBit) ? 1 : 0;
    options->formatWord = word;
    options->quality = GetImageQuality();
    options->result1 = 0;
    options->result2 = 0;
}

// ---- File name and paths ------------------------------------------------------

int CQELGeometry::MakeImageFileName(const CQELObject* source, char* name) const {
    // The name buffer must hold kPathSize bytes. Without a source, geometry "Box" in project 2
    // gives "Boxp2.png"; with source "Img", attribute "Shade" and scene 4 the name can be
    // "ImgBoxShadepg4p2.png".
    if (!name)
        return 0;
    char extension[kExtensionSize] = {};
    GetImageExtension(extension, kExtensionSize);
    CString text;
    if (!source) {
        text.Format("%sp%d%s", m_name, CQELMain::GetProjectNumber(), extension);
    } else {
        const DWORD naming = source->GetImageNamingFlags();
        const char* objectName =
            (naming & CQELObject::kImageNameWithoutObject) ? "" : source->GetName();
        const CQELAttribute* shading = source->GetAttribute();
        CString pagePart;
        // The scene number makes the name depend on the current scene, so the same object can get
        // a separate file on each. It needs a nonzero media option and a source that does not opt
        // out.
        if (GetMediaImageOption() && !(naming & CQELObject::kImageNameWithoutPage))
            pagePart.Format("pg%d", GetCurrentSceneIndex());
        text.Format("%s%s%s%sp%d%s", objectName, m_name, shading ? shading->GetName() : "",
                    pagePart.GetString(), CQELMain::GetProjectNumber(), extension);
    }
    // Model names reach the file system only as one safe component.
    CString safe = MakeSafeFileComponent(text);
    // Leaves room for the terminator that the copy below includes.
    if (safe.GetLength() >= CPublishPath::kPathSize)
        safe = safe.Left(CPublishPath::kPathSize - 1);
    std::memcpy(name, safe.GetString(), size_t(safe.GetLength()) + 1);
    return 1;
}

// A name already in the record is kept. With neither a name nor a source, the name stays empty and
// the call can still succeed, so callers must test the name as well as the result.
BOOL CQELGeometry::MakeImagePaths(CPublishPath& record) const {
    if (!record.m_fileName[0] && record.m_source)
        MakeImageFileName(record.m_source, record.m_fileName);
    return MakeNamedFilePaths(record);
}

// Works on the record in place: cleans the file name, picks the sub-folder, then derives the local
// path and the address. Each failure clears both paths, so a caller does not find one without the
// other. It also touches the disk, since a sub-folder is created on the way.
BOOL CQELGeometry::MakeNamedFilePaths(CPublishPath& record) {
    const CString fileName =
        record.m_fileName[0] ? MakeSafeFileComponent(record.m_fileName) : CString();
    if (!CopyPathField(record.m_fileName, fileName)) {
        ClearPaths(record);
        return FALSE;
    }

    CString subFolder;
    // With a profile, the record's own sub-folder comes first and the profile's is used when that
    // is blank after trimming. Without a profile the record's sub-folder is not looked at.
    if (CQELExportProfiles* profile = GetPublishingProfile()) {
        subFolder = record.m_subFolder;
        subFolder.Trim();
        if (subFolder.IsEmpty())
            GetProfileSubDirectory(profile, record.m_kind, record.m_flags, subFolder);
    } else {
        GetDefaultSubDirectory(record.m_kind, record.m_flags, subFolder);
    }

    const CString publishFolder = record.m_folder ? record.m_folder : "";
    CString folder = publishFolder;
    if (!subFolder.IsEmpty()) {
        // The file name is appended further down without a separator, so the folder text has to
        // end in one.
        if (!EndsWithSeparator(subFolder))
            subFolder += "\\";
        // Goes in holding the publish folder as the base and comes out holding the resolved
        // folder.
        char resolved[kResolveBufferSize];
        std::snprintf(resolved, sizeof resolved, "%s", publishFolder.GetString());
        // A sub-folder that climbs out of the publish folder is refused.
        if (!ResolveRelativePath(subFolder, resolved, kResolveBufferSize) ||
            (!publishFolder.IsEmpty() && !IsPathUnder(resolved, publishFolder))) {
            ClearPaths(record);
            return FALSE;
        }
        folder = resolved;
        EnsureFolderExists(folder, nullptr, TRUE, nullptr);
    }
    // Without a sub-folder this joins the publish folder directly to the name, so the publish
    // folder must already end with a separator.
    CString localPath = folder + fileName;
    // The resolved file must stay inside the run's publish folder, whatever
    // the name and the sub-folder held. A folder that names nothing on this
    // system (a drive letter from an old project) can take no file at all;
    // its addresses are still made.
    const bool writable = !publishFolder.IsEmpty() && !ToNativePath(publishFolder).empty();
    // An empty name makes localPath the folder itself, so there is no file to test.
    const bool outside =
        writable && !fileName.IsEmpty() && !IsUnderPublishFolder(localPath, publishFolder);
    if (outside || !CopyPathField(record.m_localPath, localPath)) {
        ClearPaths(record);
        return FALSE;
    }

    // Without a sub-folder the bare file name is the address, and the context's page folder is not
    // asked for.
    CString address = fileName;
    if (!subFolder.IsEmpty()) {
        char pageFolder[CPublishContext::kFolderBufferSize] = {};
        const char* base = publishFolder.GetString();
        // With a context, the address is relative to the folder of the page being written instead
        // of the publish folder. The buffer is declared outside this branch because base may point
        // into it.
        if (record.m_context)
            base = record.m_context->GetPageFolder(pageFolder);
        address = RelativePath(base, localPath);
        address.Replace('\\', '/');
        // A leading slash would make the browser start from the site root; "/img/a.png" becomes
        // "./img/a.png".
        if (address.GetString()[0] == '/')
            address.Insert(0, '.');
    }
    if (!CopyPathField(record.m_relativeAddress, address)) {
        ClearPaths(record);
        return FALSE;
    }
    return TRUE;
}

// ---- HTML and script ---------------------------------------------------------------

int CQELGeometry::WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) {
    // The result is 1 on every path, including those that write nothing, so it does not tell
    // whether a picture was produced.
    if (!context)
        return 1;
    const auto [file, outputFolder, optionWord, outputFlags] = context->GetOutput();
    if (!file)
        return 1;
    CQELObject* object = args.m_object;
    // A kind whose objects draw nothing leaves its container empty rather
    // than showing a blank picture in it.
    if (GeometryKindHasTrait(m_kind, kGeometryTraitDrawsNothing))
        return 1;

    if (optionWord & kOptionStyleSheetPass) {
        // The style sheet pass writes at most this one rule and returns before the export. A
        // missing object counts as not in flow, and a height under 10 qualifies only when it is a
        // percentage. The selector must match the id given to the img tag below.
        const bool inFlow = object && object->IsInFlow();
        if (!inFlow && TestGlobalFlags(kGlobalGeoImg100) &&
            (args.m_height >= 10 || CGeometryHTMLArgs::IsPercentUnit(args.m_heightUnit)))
            WriteOutputFormat(file, "img#G%s {\n  width: 100%%;\n  height: 100%%;\n}\n",
                              EscapeCssName(m_name));
        return 1;
    }

    // Only an object whose top group is to be re-rendered publishes at the size passed in;
    // otherwise the geometry's own size is used.
    CQELObject* top = object ? object->GetTopGroupObject() : nullptr;
    if (top && top->GetReRender())
        SetPublishedSize(args.m_width, args.m_height, 1);
    else
        SetPublishedSize(m_width, m_height, 0);

    CPublishPath record(object, kOutputKindPlainGeometry, 0, outputFolder, nullptr, nullptr);
    // Without an object there is no picture to export or hand on.
    const bool pathsMade = MakeImagePaths(record) != FALSE && record.m_fileName[0];
    ImageExportOptions options;
    GetImageSaveOptions(&options);
    // Turning the export off also keeps the file out of the profile's list, but the tag is still
    // written with the same address.
    const bool exporting = !(outputFlags & kOutputNoPreviewMarks);
    if (exporting && pathsMade)
        object->ExportImage(record.m_localPath, options);

    int height = args.m_height;
    // A stroked geometry gets one more pixel of height when its stroke width is not 0 or its width
    // is a percentage: 40 becomes 41. The value is used only if the size attributes are written.
    if ((m_strokeWidth != 0 || CGeometryHTMLArgs::IsPercentUnit(args.m_widthUnit)) && HasStroke())
        height = SaturatingAdd(height, 1);
    // The tag stays open here so that the optional attributes can follow; GetTagEnd closes it. It
    // is written even if no paths were made, with an empty address.
    WriteOutputFormat(file, "<img id=\"G%s\" src=\"%s\" alt=\"%s\"",
                      EscapeAttribute(m_name).GetString(),
                      EscapeAttribute(record.m_relativeAddress).GetString(),
                      EscapeAttribute(args.m_altText).GetString());
    if (Thread().mobileMarkupSwitch)
        WriteOutputFormat(file, " width=\"%d\" height=\"%d\"", args.m_width, height);
    // Written as it stands, unlike the values above, because it holds whole attributes whose
    // quotes must survive.
    if (!GetExtraImageAttributes().IsEmpty())
        WriteOutputFormat(file, " %s", GetExtraImageAttributes().GetString());
    WriteOutput(file, GetTagEnd());

    if (exporting && pathsMade) {
        if (CQELExportProfiles* profile = GetPublishingProfile())
            AddPublishPath(profile, record);
    }
    return 1;
}

// Writes one initGeo call with the table index, shape code, outer width and height, and the four
// box edges. A 100 by 50 geometry with a visible stroke of 3 gives a margin of 6 and an extra
// height of 1, so 106 and 57 are written.
int CQELGeometry::WriteGeometryInitJS(FILE* file, int, DWORD) {
    if (!file)
        return 1;
    // A zero or negative stroke width still gets a margin of 2. The factor is long long so that
    // doubling a huge stroke cannot overflow.
    const long long margin = m_strokeWidth > 0 ? 2LL * m_strokeWidth : 2;
    const long long extraHeight = m_strokeWidth != 0 && HasStroke() ? 1 : 0;
    // Gives 1 for a closed shape and 9 for an open one.
    const unsigned shapeCode = (m_open ? 1u : 0u) * 8 + 1;
    const RECT box = GetNormalBoundRect();
    OutputLine line(file);
    line.Text("initGeo(").Unsigned(unsigned(m_index)).Char(',').Unsigned(shapeCode).Char(',');
    line.Int(SaturatedSum(m_width + margin)).Char(',');
    line.Int(SaturatedSum(m_height + margin + extraHeight)).Char(',');
    line.Int(int(box.left)).Char(',').Int(int(box.top)).Char(',').Int(int(box.right)).Char(',');
    line.Int(int(box.bottom)).Text(");\n");
    // A failed write is not reported from here.
    line.Write();
    return 1;
}

namespace {

// Code texts the page writers place outside the page script's reach.
constexpr int kTextKindGenericCode = 3;
constexpr int kPlacedAboveAll = 3;
constexpr int kPlacedBelowAll = 4;
constexpr int kPlacedBelowBody = 6;

// All three tests must hold: text kind, generic code, and one of the listed placements. Code text
// placed elsewhere still gets its script lines.
bool IsCodeOutsideScript(const CQELGeometry* geometry) {
    if (geometry->GetKind() != CQELGeometry::kKindText ||
        geometry->GetKindCode() != kTextKindGenericCode)
        return false;
    const int placement = geometry->GetSubKind();
    return placement == kPlacedAboveAll || placement == kPlacedBelowAll ||
           placement == kPlacedBelowBody;
}

} // namespace

// Returns 0 at the first writer that fails, leaving the lines already written in the file, and 1
// otherwise, even when nothing qualified.
int WriteGeometryInitList(FILE* file, const char* data, int value, DWORD outputFlags,
                          CQELScene* page) {
    // Only the page's own geometries and those its behaviours and actions
    // name can pass the page's question; without a page every geometry is
    // written. Either way in the order of the geometry table.
    std::vector<int> indices;
    if (page) {
        std::unordered_set<const CQELGeometry*> scripted;
        page->CollectScriptedGeometries(outputFlags, scripted);
        for (const CQELGeometry* geometry : scripted) {
            const int index = geometry->GetRegistryIndex();
            // A geometry counts only if the table holds it at the index it claims; one that is not
            // registered, or whose slot now belongs to another, is dropped. Valid indices start at
            // 1.
            if (index >= 1 && index < CQELGeometry::GetCount() &&
                CQELGeometry::GetAt(index) == geometry)
                indices.push_back(index);
        }
        // The set is ordered by hash, which can differ from run to run; sorting restores table
        // order and keeps the output repeatable.
        std::sort(indices.begin(), indices.end());
    } else {
        for (int index = 1; index < CQELGeometry::GetCount(); ++index)
            indices.push_back(index);
    }
    for (const int index : indices) {
        CQELGeometry* geometry = CQELGeometry::GetAt(index);
        // The table can have empty slots, which the loop without a page does not filter out.
        if (!geometry || IsCodeOutsideScript(geometry))
            continue;
        // For each geometry the image line comes before the geometry line.
        if (!geometry->WriteImageInitJS(file, data, value, outputFlags))
            return 0;
        if (!geometry->WriteGeometryInitJS(file, value, outputFlags))
            return 0;
    }
    return 1;
}
