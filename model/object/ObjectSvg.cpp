// The page object in SVG pages: a group element that carries the object's
// identifier, its shading and its whole transform as a matrix, around the
// object's anchor and the geometry's own SVG; an image fill turns the
// geometry into the clip path of an image element.
#include "model/object/QELObject.h"

#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELSound.h"
#include "model/core/Coordinates.h"
#include "model/core/OutputFlags.h"
#include "model/core/PathHelpers.h"
#include "model/core/TextHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishPath.h"
#include "model/output/PublishServices.h"
#include "model/output/TextEscapers.h"
#include "platform/gdi/Gdi.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kOverflowClip = "<clipPath id=\"CT%s\"><rect x=\"%d\" y=\"%d\" width=\"%d\" "
                                      "height=\"%d\"/></clipPath>\n";
constexpr const char* kOverflowStyle = "clip-path:url(#CT%s);";
constexpr const char* kImageClipStart =
    "<clipPath id=\"C%s\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\">\n";
constexpr const char* kImageClipEnd = "</clipPath>\n";
constexpr const char* kClippedImage = "<image style=\"clip-path:url(#C%s)\" xlink:href=\"%s\" "
                                      "x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"></image>";

// Text kinds that keep their scale in the transform; the others fold it
// into their box before they lay out.
constexpr int kTextKeepsScale1 = 0;
constexpr int kTextKeepsScale2 = 1;

bool IsImageFill(const CQELAttribute* shading) {
    if (!shading)
        return false;
    const int32_t kind = shading->GetKind();
    return kind == CQELAttribute::kFillImageScaled || kind == CQELAttribute::kFillImageStretched;
}

// The text folds its scale into its box for the time of writing.
bool BakesScale(const CQELGeometry& geometry) {
    if (geometry.GetKind() != CQELGeometry::kKindText)
        return false;
    const int kind = geometry.GetKindCode();
    return kind != kTextKeepsScale1 && kind != kTextKeepsScale2;
}

// Where the page finds the picture of an image fill; empty when its paths
// cannot be made. In copy mode each picture goes to the sink once.
CString MakeFillImageAddress(CImage& image, const CQELGeometry& geometry, CQELObject* object,
                             const char* outputFolder, DWORD outputFlags) {
    const char* path = image.GetPath() ? image.GetPath() : "";
    const char* folder = outputFolder ? outputFolder : "";
    if (outputFlags & kOutputGatherFiles) {
        CPublishPath record(object, kOutputKindImage, 0, folder, nullptr, nullptr);
        const char* fileName = image.GetFileName();
        std::snprintf(record.m_fileName, sizeof record.m_fileName, "%s", fileName ? fileName : "");
        // The file name is made safe and the sub-folder kept under the
        // publish folder here; a refused path publishes nothing.
        if (!geometry.MakeImagePaths(record) || !record.m_fileName[0])
            return CString();
        AddSharedOutputFile(image.PublishedMark(), GetPublishingProfile(), path, kOutputKindImage);
        return record.m_relativeAddress;
    }
    if (outputFlags & kOutputRelativeAddresses) {
        char relative[MAX_PATH] = {};
        MakeRelativePath(folder, path, relative, TRUE, FALSE);
        return relative;
    }
    return BackslashesToSlashes(path);
}

// The geometry's box laid out for a text (see step order in WriteSVG).
RECT LayOutText(CQELObject& object, CQELGeometry& geometry) {
    HDC screen = ::GetDC(nullptr);
    CDC dc;
    const bool made = dc.Attach(::CreateCompatibleDC(screen)) && dc.GetSafeHdc();
    if (BakesScale(geometry))
        object.BakeScale();
    RECT box = geometry.GetBoundRect();
    if (made)
        geometry.LayoutText(&dc, box, 0);
    dc.DeleteDC();
    ::ReleaseDC(nullptr, screen);
    return box;
}

// The group's opening tag: the object's id, its shading, the whole
// transform as a matrix, and the code text inside the tag as it stands.
bool WriteGroupStart(FILE* file, const char* objectName, const CQELAttribute* shading,
                     bool rendered, const CString& style, const CQELMatrix& matrix,
                     const CString& code) {
    OutputLine line(file);
    line.Text("<g id=\"O").Xml(objectName);
    if (!shading) {
        line.Text("\" style=\"fill:none;fill-rule:evenodd;").Text(style);
    } else if (!rendered && shading->GetKind() == CQELAttribute::kFillFlat) {
        line.Text("\" class=\"S").Xml(shading->GetName()).Text("\" style=\"").Text(style);
    } else if (!rendered && shading->GetKind() == CQELAttribute::kFillTransparency) {
        line.Text("\" class=\"S").Xml(shading->GetName()).Text("\" style=\"").Text(style);
        line.Text("\" filter=\"url(#F").CssName(shading->GetName()).Char(')');
    } else {
        line.Text("\" class=\"S").Xml(shading->GetName());
        line.Text("\" style=\"fill:url(#S").CssName(shading->GetName()).Text(");fill-rule:");
        line.Text(shading->GetFillRule()).Char(';').Text(style);
    }
    line.Text("\" transform=\"matrix(").Fixed(matrix.a, 2).Char(',').Fixed(matrix.b, 2);
    line.Char(',').Fixed(matrix.c, 2).Char(',').Fixed(matrix.d, 2).Char(',');
    line.Fixed(matrix.tx, 2).Char(',').Fixed(matrix.ty, 2).Text(")\"");
    line.Text(code).Text(">\n");
    return line.Write();
}

} // namespace

int CQELObject::WriteSVG(CPublishContext* context, int value) {
    if (!context)
        return 1;
    const auto [file, outputFolder, optionWord, outputFlags] = context->GetOutput();
    CheckedOutput output(file);
    bool groupFailed = false;

    const bool excluded = (m_outputFlags & kExcludedFromPageType & GetPageTypeWord()) != 0;
    if (m_geometry && !excluded && IsShownInLayout()) {
        CQELGeometry& geometry = *m_geometry;
        const DWORD transformFlags = geometry.GetTransformFlags();

        // Size: an image drawn by the renderer is published at its rendered size.
        bool rendered = false;
        int width = 0;
        int height = 0;
        if (geometry.GetKind() == CQELGeometry::kKindImage) {
            PushObjectTransform(GetLayoutTransform(), transformFlags);
            rendered = NeedsHighRender();
            if (rendered) {
                POINT origin;
                GetRenderStrokeBox(origin, width, height);
            }
            PopTransform();
        }
        if (!rendered) {
            const RECT selection = GetSelectionRect(false);
            width = SaturatingDistance(selection.left, selection.right);
            height = SaturatingDistance(selection.top, selection.bottom);
        }
        const char* widthUnit = "px";
        const char* heightUnit = "px";
        int widthValue = width;
        int heightValue = height;
        if (IsRelativeWidth()) {
            const int target = GetTargetWidth(0);
            widthValue = target > 0 ? int(std::trunc(double(width) / target * 100)) : 0;
            widthUnit = "%";
        }
        if (IsRelativeHeight()) {
            const int target = GetTargetHeight(0);
            heightValue = target > 0 ? int(std::trunc(double(height) / target * 100)) : 0;
            heightUnit = "%";
        }

        const bool text = geometry.GetKind() == CQELGeometry::kKindText;
        const RECT rect = text ? LayOutText(*this, geometry) : GetPenBoundRect();
        const RECT& box = geometry.GetBoundRect();
        const bool inFlow = IsInFlow();
        const bool overflowClip = IsOverflowHidden() || IsOverflowScroll();
        const bool imageFill = IsImageFill(m_shading);
        // An id is an XML attribute value; a reference to it inside url(#...)
        // is CSS text. Both name the same element.
        CString geometryId;
        CString geometryReference;
        if ((overflowClip && !inFlow) || imageFill) {
            geometryId = EscapeXml(geometry.GetName());
            geometryReference = EscapeCssName(geometry.GetName());
        }

        if (!inFlow) {
            CString style;
            if (overflowClip) {
                output.Put(kOverflowClip, geometryId.GetString(), int(box.left), int(box.top),
                           geometry.GetWidth(), geometry.GetHeight());
                style = FormatC(kOverflowStyle, geometryReference.GetString());
            }
            RefreshOutputBlock();
            PushObjectTransform(GetLayoutTransform(), transformFlags);
            CQELMatrix matrix = GetTopMatrix();
            PopTransform();
            if (rendered) {
                // The rendered picture already holds scale, rotation and skew.
                matrix.a = matrix.d = 1;
                matrix.b = matrix.c = 0;
            }
            if (!WriteGroupStart(file, m_name, m_shading, rendered, style, matrix, GetCode()))
                groupFailed = true;
        }
        const bool anchor = WriteLinkSVG(context) != FALSE;
        if (imageFill)
            output.Put(kImageClipStart, geometryId.GetString(), int(box.left), int(box.top),
                       geometry.GetWidth(), geometry.GetHeight());

        PushObjectTransform(GetLayoutTransform(), transformFlags);
        // The geometry escapes the title where it writes it.
        const CGeometryHTMLArgs args(this, rect, widthValue, heightValue, widthUnit, heightUnit,
                                     value, m_linkTitle, nullptr);
        // The geometry's own failure is not reported upwards.
        geometry.WriteSVG(context, args);
        PopTransform();

        if (imageFill) {
            output.PutText(kImageClipEnd);
            // A fill without a picture has nothing to show through the clip.
            if (CImage* image = m_shading->GetImage()) {
                const CString address =
                    MakeFillImageAddress(*image, geometry, this, outputFolder, outputFlags);
                output.Put(kClippedImage, geometryReference.GetString(),
                           EscapeXml(address).GetString(), int(box.left), int(box.top),
                           geometry.GetWidth(), geometry.GetHeight());
            }
        }
        if (anchor)
            output.PutText("</a>\n");
        if (!inFlow)
            output.PutText("</g>\n");
        if (text && BakesScale(geometry))
            RestoreTransform();
    }

    if (m_sound)
        m_sound->WriteSVG(file, outputFolder, optionWord, outputFlags);
    return output.Failed() || groupFailed ? 0 : 1;
}

void InstallObjectSvgWriters() {
    GroupMemberWriters writers = GetGroupMemberWriters();
    writers.writeSVG = [](CQELObject* member, CPublishContext* context, int counter) {
        return member->WriteSVG(context, counter);
    };
    InstallGroupMemberWriters(writers);
}
