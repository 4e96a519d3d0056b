/*
 * Answers one question about an object: whether its geometry, shading, placement and the page kind
 * being written call for the high render. Nothing is stored. Each call works the answer out from
 * the object, its top group, the thread's anti-aliasing switch and the current matrix, so the same
 * object can answer differently on another page kind or under another matrix. The script writers
 * rely on it to pass over members of high-rendered groups.
 */
#include "model/object/QELObject.h"

#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"

namespace {

constexpr int kTitleTextCode = 1;
constexpr int kFillSolid = CQELAttribute::kFillFlat;

bool NeedsEffects(const CQELAttribute* shading) {
    return shading->NeedsEffects() != FALSE;
}

// One negative diagonal term is enough, so a turn by 180 degrees (a = d = -1) counts as well as a
// flip.
bool IsMirrored() {
    const CQELMatrix& top = CQELMain::GetTopMatrix();
    return top.a < 0 || top.d < 0;
}

} // namespace

bool CQELObject::NeedsHighRender() const {
    const CQELGeometry* geometry = GetGeometry();
    if (!geometry)
        return false;
    CQELObject* self = const_cast<CQELObject*>(this);
    CQELObject* top = self->GetTopGroupObject();
    // A re-render wish on the top group holds for its members too.
    bool reRender = GetReRender() != 0 || (top && top->GetReRender() != 0);
    bool switchOn = CQELMain::Thread().antiAliasing != 0;
    bool smooth = switchOn && GetAntiAliasing() != 0;
    DWORD pageType = GetPageTypeWord();
    bool writingSvg = (pageType & kPageKindSvgMask) != 0;
    bool writingHtml = (pageType & kPageKindHtmlMask) != 0;
    const CQELAttribute* shading = GetAttribute();
    bool skewed = CQELMain::IsTransformSkewed() != 0;
    bool scaled = CQELMain::IsTransformScaled() != 0;

    // Re-rendering and smoothing count only while the thread's switch is on and there is a stroke
    // or shading to draw; a shading with effects counts regardless.
    auto shapeRule = [&] {
        bool strokedOrShaded = geometry->GetStrokeWidth() > 0 || shading;
        return (switchOn && (GetAntiAliasing() != 0 || reRender) && strokedOrShaded) ||
               (shading && NeedsEffects(shading));
    };

    switch (geometry->GetKind()) {
    case CQELGeometry::kKindPath:
    case CQELGeometry::kKindEllipse:
    case CQELGeometry::kKindPolygon:
    case CQELGeometry::kKindNavigation:
        return shapeRule();
    case CQELGeometry::kKindRect:
        return skewed || shapeRule();
    case CQELGeometry::kKindText:
        if (geometry->GetKindCode() != kTitleTextCode)
            return false;
        if (writingSvg)
            return reRender;
        // A flat fill alone does not force the render in HTML, whereas elsewhere any shading does.
        if (writingHtml)
            return smooth || scaled || skewed || (shading && shading->GetKind() != kFillSolid) ||
                   reRender;
        return smooth || scaled || skewed || shading || reRender;
    case CQELGeometry::kKindImage:
    case CQELGeometry::kKindForm: {
        if (!geometry->IsImageControl())
            return false;
        if (writingSvg) {
            if (reRender && (skewed || scaled))
                return true;
            // In SVG, PNG and JPEG output needs no render; other formats do.
            int bitsPerPixel = 0;
            int format = geometry->GetOutputImageFormat(&bitsPerPixel);
            return DWORD(format) != CQELGeometry::kFormatCodePNG &&
                   DWORD(format) != CQELGeometry::kFormatCodeJPEG;
        }
        if (skewed)
            return true;
        if (reRender && (geometry->GetBorderWidth() > 0 || (switchOn && scaled)))
            return true;
        if (IsMirrored())
            return true;
        if (CQELGeometry::IsImageWithFlag(geometry))
            return true;
        if (shading && NeedsEffects(shading))
            return true;
        // Inside a re-rendered group, an image that passed all the tests above is rendered if it
        // has true colour with alpha.
        CImage* image = geometry->GetImage();
        if (image && top && top != self && top->GetReRender() && IsGroup(top->GetGeometry()))
            return image->IsTrueColorWithAlpha(TRUE, -1) != 0;
        return false;
    }
    case CQELGeometry::kKindGroup:
        return switchOn && reRender;
    default:
        return false;
    }
}
