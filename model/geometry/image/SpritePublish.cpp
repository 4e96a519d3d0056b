// The published forms of an image geometry: the HTML image element and its
// style rule, the SVG image element with its frame, and the picture's line
// of the page's script data.
#include "model/geometry/image/Sprite.h"

#include "imaging/Image.h"
#include "model/core/OutputFlags.h"
#include "model/core/PathHelpers.h"
#include "model/core/QELMain.h"
#include "model/core/TextHelpers.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishPath.h"
#include "model/output/PublishServices.h"
#include "model/output/TextEscapers.h"
#include "platform/system/FileSystem.h"

#include <cstdio>

namespace {

// In the style sheet pass only a box lower than this has its height weighed against the picture's.
// A height of 10 skips the comparison, a height of 9 goes through it.
constexpr int kSmallestStyledHeight = 10;
// The format value at which WriteSVG raises a 24-bit export to 32 bits.
constexpr int kPNGFormatCode = 2;

constexpr const char* kFileScheme = "file://";
// The rule matches the id that WriteHTML gives the image element, so both must keep the G prefix.
// The doubled percent signs print as one.
constexpr const char* kStyleRule = "img#G%s {\n  width: 100%%;\n  height: 100%%;\n}\n";
constexpr const char* kScriptLine = "initImg(%-u,\"%s\");\n";
constexpr const char* kSvgImage = "<image id=\"G%s\" xlink:href=\"%s\" x=\"%d\" y=\"%d\" "
                                  "width=\"%d\" height=\"%d\">\n";
constexpr const char* kSvgRenderedImage =
    "<image id=\"G%s\" xlink:href=\"%s\" x=\"%d%s\" y=\"%d%s\" width=\"%d%s\" height=\"%d%s\">\n";
constexpr const char* kSvgFrame = "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" ";
constexpr const char* kSvgFrameStyle =
    "style=\"fill:none;stroke:rgb(%3d,%3d,%3d);stroke-width:%d\" />\n";

// The output media in force: the mobile fields when the current target
// resolves to the mobile layout.
bool IsMobileMedia() {
    // The call replaces the constant in target with the target it stands for, so the comparison
    // has to come after it.
    int target = kTargetCurrent;
    CQELMain::ResolveTarget(target);
    return target == kTargetMobile;
}

// A true result implies an object, which lets WriteSVG export through the pointer without testing
// it again.
bool NeedsHighRender(const CQELObject* object) {
    return object && object->NeedsHighRender();
}

// A dropped or pasted picture that is no temporary copy and whose file has
// gone cannot be referenced; the object is rendered instead.
bool IsPictureMissing(const CImage& image) {
    // The tests run from left to right, so the disk is asked only about dropped or pasted pictures
    // that are no temporary copies.
    return image.IsDroppedOrPasted() && !image.IsTemporaryFile() && !FileExists(image.GetPath());
}

} // namespace

// The address takes one of three forms, and gathering wins when both address flags are set. The
// text comes back unescaped: the script, HTML and SVG writers escape it for the place where they
// put it.
CString CQELSprite::MakePictureAddress(const char* outputFolder, DWORD outputFlags,
                                       bool registerFile) const {
    const char* path = m_image ? m_image->GetPath() : nullptr;
    if (!outputFolder)
        outputFolder = "";
    if (outputFlags & kOutputGatherFiles) {
        CPublishPath record(nullptr, kOutputKindImage, 0, outputFolder, nullptr, nullptr);
        const char* fileName = m_image ? m_image->GetFileName() : nullptr;
        // A missing picture ends here too, so the code below may use m_image without testing it.
        if (!fileName || !fileName[0])
            return CString();
        std::snprintf(record.m_fileName, sizeof record.m_fileName, "%s", fileName);
        // A failure leaves before the registration, so no picture is handed to the sink without an
        // address in the publish folder.
        if (!MakeImagePaths(record))
            return CString();
        if (registerFile)
            AddSharedOutputFile(m_image->PublishedMark(), GetPublishingProfile(), path,
                                kOutputKindImage);
        return CString(record.m_relativeAddress);
    }
    if (outputFlags & kOutputRelativeAddresses) {
        char relative[MAX_PATH];
        MakeRelativePath(outputFolder, path ? path : "", relative, TRUE, FALSE);
        return CString(relative);
    }
    return CString(kFileScheme) + BackslashesToSlashes(path);
}

int CQELSprite::WriteImageInitJS(FILE* file, const char* outputFolder, int, DWORD outputFlags) {
    // Writing nothing also returns 1, so the result does not tell the caller whether a line went
    // out.
    if (!file || !m_image)
        return 1;
    // A picture only the script shows (an object's image while it moves, a
    // look a behaviour gives) must reach the published folder as well.
    const bool exporting = !(outputFlags & kOutputNoPreviewMarks);
    const CString address = MakePictureAddress(outputFolder, outputFlags, exporting);
    // The address stands between double quotes in the script, so it is escaped as script text and
    // not as an attribute.
    WriteOutputFormat(file, kScriptLine, unsigned(m_index), EscapeScriptString(address));
    return 1;
}

// The option word decides what a call writes: the style rule in the style sheet pass, otherwise
// the element. The element either references the picture's file or points to an image rendered
// from the object.
int CQELSprite::WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) {
    if (!context || !m_image)
        return 1;
    const auto [file, outputFolder, optionWord, outputFlags] = context->GetOutput();
    if (!file)
        return 1;
    CQELObject* object = args.m_object;
    const CString name = EscapeAttribute(m_name);

    if (optionWord & kOptionStyleSheetPass) {
        if ((object && object->IsInFlow()) || !TestGlobalFlags(kGlobalGeoImg100))
            return 1;
        bool suppressed = false;
        // With a box height of 6, a loaded picture 20 high keeps the rule, while one 5 high
        // suppresses it. Where the height is compared with itself, 6 against 6, the rule is
        // suppressed as well. An object that needs the high-quality renderer never gets a rule at
        // such heights.
        if (args.m_height < kSmallestStyledHeight) {
            // Without an object, with a relative height or without a loaded
            // picture the height is compared with itself.
            int pictureHeight = args.m_height;
            if (object && !CGeometryHTMLArgs::IsPercentUnit(args.m_heightUnit) &&
                m_image->IsLoaded())
                pictureHeight = m_image->GetHeight();
            suppressed = NeedsHighRender(object) || pictureHeight <= args.m_height;
        }
        if (!suppressed)
            WriteOutputFormat(file, kStyleRule, EscapeCssName(m_name));
        return 1;
    }

    CPublishPath record(object, kOutputKindImage, 0, outputFolder, nullptr, nullptr);
    m_image->IsLoaded();
    const bool exporting = !(outputFlags & kOutputNoPreviewMarks);
    const CString alt = EscapeAttribute(args.m_altText);

    if (!IsPictureMissing(*m_image) && !NeedsHighRender(object)) {
        // A referenced picture reports the geometry's own size with a last argument of 0; the
        // rendered form below reports the size from the arguments with 1.
        SetPublishedSize(m_width, m_height, 0);
        const CString address = MakePictureAddress(outputFolder, outputFlags, exporting);
        WriteOutputFormat(file, "<img id=\"G%s\" src=\"%s\"", name, EscapeAttribute(address));
        if (Thread().mobileMarkupSwitch)
            WriteOutputFormat(file, " width=\"%d\" height=\"%d\"", args.m_width, args.m_height);
        WriteOutputFormat(file, " alt=\"%s\"", alt);
        if (!GetExtraImageAttributes().IsEmpty())
            WriteOutputFormat(file, " %s", GetExtraImageAttributes());
        WriteOutputFormat(file, "%s\n", GetTagEnd());
        return 1;
    }

    // The picture is rendered with the object into a file of its own.
    SetPublishedSize(args.m_width, args.m_height, 1);
    int height = args.m_height;
    // The extra unit reaches only the height attribute of the mobile markup: for a height of 40
    // the published size stays 40 and the attribute says 41.
    if (m_strokeWidth == 0 || HasStroke())
        ++height;
    // Success also needs a file name in the record; both the export and the entry in the profile
    // depend on it.
    const bool pathsMade = MakeImagePaths(record) != FALSE && record.m_fileName[0];
    ImageExportOptions options;
    GetImageSaveOptions(&options);
    // Without an object there is nothing to render. The element below is written whether or not an
    // export took place.
    if (exporting && pathsMade && object)
        object->ExportImage(record.m_localPath, options);
    WriteOutputFormat(file, "<img id=\"G%s\" src=\"%s\" alt=\"%s\"", name,
                      EscapeAttribute(record.m_relativeAddress), alt);
    if (Thread().mobileMarkupSwitch)
        WriteOutputFormat(file, " width=\"%d\" height=\"%d\"", args.m_width, height);
    if (!GetExtraImageAttributes().IsEmpty())
        WriteOutputFormat(file, " %s", GetExtraImageAttributes());
    WriteOutput(file, GetTagEnd());
    if (pathsMade) {
        if (CQELExportProfiles* profile = GetPublishingProfile())
            AddPublishPath(profile, record);
    }
    return 1;
}

// Both branches write only the opening tag of the image element, because the title has to stand
// inside it. The closing tag after the title serves both.
int CQELSprite::WriteSVG(CPublishContext* context, const CGeometryHTMLArgs& args) {
    if (!context || !m_image)
        return 1;
    const auto [file, outputFolder, optionWord, outputFlags] = context->GetOutput();
    if (!file)
        return 1;
    CQELObject* object = args.m_object;
    const CString name = EscapeXml(m_name);
    CPublishPath record(object, kOutputKindImage, 0, outputFolder, nullptr, nullptr);
    const bool rendered = NeedsHighRender(object);

    if (rendered) {
        m_image->IsLoaded();
        SetPublishedSize(args.m_width, args.m_height, 1);
        const bool pathsMade = MakeImagePaths(record) != FALSE && record.m_fileName[0];
        ImageExportOptions options;
        const int format = GetOutputImageFormat(&options.bitsPerPixel);
        // Only this pair is changed; other formats and depths are exported as they were reported.
        if (format == kPNGFormatCode && options.bitsPerPixel == 24)
            options.bitsPerPixel = 32;
        options.mediaOption = GetMediaImageOption();
        options.formatBit27 = 0;
        options.formatWord = GetFormatWord(IsMobileMedia());
        options.quality = GetImageQuality();
        // The object needs no test here, since rendered is true only when there is one.
        if (!(outputFlags & kOutputNoPreviewMarks) && pathsMade)
            object->ExportImage(record.m_localPath, options);
        const CString widthUnit = EscapeXml(args.m_widthUnit);
        const CString heightUnit = EscapeXml(args.m_heightUnit);
        // The image is centred on the origin. The halves are whole numbers, so a width of 101
        // starts at -50, and the unit follows directly after the number.
        WriteOutputFormat(file, kSvgRenderedImage, name, EscapeXml(record.m_relativeAddress),
                          -(args.m_width / 2), widthUnit, -(args.m_height / 2), heightUnit,
                          args.m_width, widthUnit, args.m_height, heightUnit);
        if (pathsMade) {
            if (CQELExportProfiles* profile = GetPublishingProfile())
                AddPublishPath(profile, record);
        }
    } else {
        const CString address = MakePictureAddress(outputFolder, outputFlags, true);
        // A referenced picture is placed by the geometry's own box and size, without units, and
        // not by the size in the arguments.
        WriteOutputFormat(file, kSvgImage, name, EscapeXml(address), m_box.left, m_box.top, m_width,
                          m_height);
    }
    const char* title = object ? object->GetLinkTitle() : nullptr;
    WriteOutputFormat(file, "<title>%s</title>\n", EscapeXml(title));
    WriteOutput(file, "</image>\n");

    // SVG paints in document order, so a frame written after the image lies on top of the
    // picture's edge. The rendered form gets no frame element.
    if (m_strokeWidth > 0 && !rendered) {
        const COLORREF colour = GetStrokeColor();
        // This leaves the tag open; the style text that follows closes it, so the two calls belong
        // together.
        WriteOutputFormat(file, kSvgFrame, m_box.left, m_box.top, m_width, m_height);
        WriteOutputFormat(file, kSvgFrameStyle, int(GetRValue(colour)), int(GetGValue(colour)),
                          int(GetBValue(colour)), m_strokeWidth);
    }
    return 1;
}
