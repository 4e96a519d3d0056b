// The high-quality renderer: the object is drawn as a black-and-white mask
// into an off-screen raster (at a multiple of its size when it is smoothed),
// the mask is merged with a fill raster of flat colour, gradient or image,
// shrunk back, and blended through the object's own transform onto a copy of
// the device pixels under it, which is then written back. All colour and
// transparency work happens on raster memory, row by row.
#include "model/object/QELObject.h"

#include "imaging/Image.h"
#include "imaging/ImagePalette.h"
#include "imaging/QELDib.h"
#include "imaging/QELDibFastPaths.h"
#include "model/components/QELAttribute.h"
#include "model/core/Coordinates.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/ObjectDrawRecipes.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/UserInterface.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Grey of the outline in the mask; its pixels become the line colour.
constexpr COLORREF kMaskOutlineGrey = 0x888888;
constexpr uint32_t kMaskWhite = 0x00FFFFFF;
constexpr uint32_t kMaskBlack = 0x00000000;
constexpr int kOutlineMark = 238;
constexpr int kTransparent = 255;
constexpr int kPartialEllipseFlag = 4;
constexpr int kTitleTextCode = 1;
// The rounded outline's points at the bottom edge, the right edge, the top
// edge and the left edge.
constexpr int kRoundBottom = 0;
constexpr int kRoundRight = 16;
constexpr int kRoundTop = 32;
constexpr int kRoundLeft = 48;
constexpr DWORD kOpaqueWhite = 0x00FFFFFF;
constexpr int kMinTransparencyMapStops = 3;

enum class Road { Shape, Title, ImageObject, ImageForm };

bool IsImageFillKind(int32_t kind) {
    return kind >= CQELAttribute::kFillImageTiled && kind <= CQELAttribute::kFillImageStretched;
}

// Whether the fill raster gets more than its one colour: a gradient, or a
// picture that is there to draw.
bool DrawsIntoFill(const CQELAttribute* shading) {
    if (!shading)
        return false;
    const int32_t kind = shading->GetKind();
    if (kind == CQELAttribute::kFillRadial || kind == CQELAttribute::kFillCylinder ||
        kind == CQELAttribute::kFillLinear)
        return true;
    CImage* image = shading->GetImage();
    return IsImageFillKind(kind) && image && image->IsLoaded();
}

bool KeepsColourKeyOnMapping(int32_t kind) {
    return (kind >= CQELAttribute::kFillImageTiled && kind <= CQELAttribute::kFillImageOther) ||
           kind == CQELAttribute::kFillTransparency;
}

int ScaleTrunc(int value, double factor) {
    return TruncateCoordinate(value * factor);
}

// Half away from zero: the sizes of a fitted title.
int ScaleRound(int value, double factor) {
    const double scaled = value * factor;
    return value >= 0 ? TruncateCoordinate(scaled + 0.501) : TruncateCoordinate(scaled - 0.501);
}

// The title drawn white into the mask by the text class: in the fitted font,
// or stretched to the box without one.
void DrawTitleInto(CQELGeometry* geometry, CQELObject* object, CDC* dc, const RECT& box,
                   const SIZE* font) {
    const COLORREF oldColour = dc->SetTextColor(RGB(255, 255, 255));
    geometry->DrawContent(object, dc, box, box, font, nullptr, false);
    dc->SetTextColor(oldColour);
}

// Selects a raster's section into a memory device context for as long as it
// lives.
class SectionSelection {
public:
    SectionSelection(CDC& memory, const CQELDib& raster) : m_memory(memory) {
        m_old = m_memory.SelectObject(HGDIOBJ(raster.GetSection()));
    }
    ~SectionSelection() {
        if (m_old)
            m_memory.SelectObject(m_old);
    }
    SectionSelection(const SectionSelection&) = delete;
    SectionSelection& operator=(const SectionSelection&) = delete;

private:
    CDC& m_memory;
    HGDIOBJ m_old = nullptr;
};

// The palette of an image selected into a device context and realised while
// it lives.
class PaletteSelection {
public:
    PaletteSelection(CDC& dc, CImage* image) : m_dc(dc) {
        if (!image)
            return;
        if (CPalette* palette = image->GetPalette()) {
            m_old = m_dc.SelectPalette(palette, FALSE);
            m_dc.RealizePalette();
        }
    }
    ~PaletteSelection() {
        if (m_old)
            m_dc.SelectPalette(m_old, FALSE);
    }
    PaletteSelection(const PaletteSelection&) = delete;
    PaletteSelection& operator=(const PaletteSelection&) = delete;

private:
    CDC& m_dc;
    CPalette* m_old = nullptr;
};

// Puts the object's anti-aliasing flag back however the call ends.
class FlagRestore {
public:
    FlagRestore(CQELObject* object) : m_object(object), m_saved(object->GetAntiAliasing()) {}
    ~FlagRestore() { m_object->SetAntiAliasing(m_saved); }
    FlagRestore(const FlagRestore&) = delete;
    FlagRestore& operator=(const FlagRestore&) = delete;

private:
    CQELObject* m_object;
    DWORD m_saved;
};

// What the renderer's steps share: the object's parts, the road it takes
// and the sizes of its rasters at the render scale.
struct RenderJob {
    CQELObject* object = nullptr;
    CQELGeometry* geometry = nullptr;
    const CQELAttribute* shading = nullptr;
    // The rectangle when it has rounded corners, else null.
    const CQELRect* roundedRect = nullptr;
    int32_t kind = 0;
    Road road = Road::Shape;
    int count = 0;
    int lineWidth = 0;
    double sx = 1;
    double sy = 1;
    RECT box{};
    int rasterWidth = 0;
    int rasterHeight = 0;
    // The device pixels under the object: the stroke box at the render scale.
    POINT strokeOrigin{};
    int strokeWidth = 0;
    int strokeHeight = 0;
    int originX = 0;
    int originY = 0;
    // What a stroke added to the raster's width and height.
    int widthGrowth = 0;
    int heightGrowth = 0;
    bool smooth = false;
    int factor = 1;
    DWORD colour0 = 0;
    BYTE fillTransparency = 0;
};

// The road of the geometry's kind. Square corners on pixel boundaries need
// no smoothing: such a rectangle turns the object's flag off.
Road ChooseRoad(CQELObject& object, const CQELGeometry& geometry, bool rounded) {
    const int32_t kind = geometry.GetKind();
    if (kind == CQELGeometry::kKindRect) {
        if (!rounded && !CQELMain::IsTransformSkewed())
            object.SetAntiAliasing(0);
    } else if (kind == CQELGeometry::kKindText) {
        if (geometry.GetKindCode() == kTitleTextCode)
            return Road::Title;
    } else if (kind == CQELGeometry::kKindImage) {
        return Road::ImageObject;
    } else if (kind == CQELGeometry::kKindForm && geometry.GetImage()) {
        return Road::ImageForm;
    }
    return Road::Shape;
}

// The raster's size and origin at the render scale and the stroke box under
// it; a stroke adds a pixel that pictures with their own frame go without.
void SizeRasters(RenderJob& job, const RenderScaleFactors& factors, int switchOn) {
    const CQELGeometry& geometry = *job.geometry;
    job.sx = factors.factorX;
    job.sy = factors.factorY;
    job.box = geometry.GetNormalBoundRect();
    const RECT strokeBox = geometry.GetStrokeBoundRect();
    // A damaged file's boxes and scales can reach past the coordinate range:
    // such sizes are held to it, and a raster that large is never made.
    job.rasterWidth =
        TruncateCoordinate((double(strokeBox.right) - strokeBox.left) * job.sx + 0.501);
    job.rasterHeight =
        TruncateCoordinate((double(strokeBox.bottom) - strokeBox.top) * job.sy + 0.501);
    job.strokeOrigin = factors.strokeOrigin;
    job.strokeWidth = factors.strokeWidth;
    job.strokeHeight = factors.strokeHeight;
    if (!(job.road == Road::ImageForm ||
          (switchOn && job.road == Road::ImageObject && job.lineWidth > 0))) {
        if (job.lineWidth >= 0) {
            job.strokeHeight = SaturatingAdd(job.strokeHeight, 1);
            job.rasterHeight = SaturatingAdd(job.rasterHeight, 1);
            job.heightGrowth = 1;
        }
        if (job.lineWidth > 0) {
            job.strokeWidth = SaturatingAdd(job.strokeWidth, 1);
            job.rasterWidth = SaturatingAdd(job.rasterWidth, 1);
            job.widthGrowth = 1;
        }
    }
    job.originX = ScaleTrunc(SaturatingAdd(job.box.left, -job.lineWidth), job.sx);
    job.originY = ScaleTrunc(SaturatingAdd(job.box.top, -job.lineWidth), job.sy);
}

// An image object's frame, centred on the raster.
void DrawPictureFrame(CDC& memory, const RenderJob& job, const std::vector<POINT>& points) {
    CPen pen(PS_SOLID, job.lineWidth, job.geometry->GetStrokeColor());
    CPen* oldPen = memory.SelectObject(&pen);
    CGdiObject* oldBrush = memory.SelectStockObject(NULL_BRUSH);
    const int dx = points[2].x - points[0].x;
    const int dy = points[2].y - points[0].y;
    const int left = int((job.rasterWidth - dx * job.sx) * 0.5 + 0.501);
    const int top = int((job.rasterHeight - dy * job.sy) * 0.5 + 0.501);
    const int width = int(dx * job.sx + 0.501);
    const int height = int(dy * job.sy + 0.501);
    memory.Rectangle(left, top, left + width, top + height);
    if (oldBrush)
        memory.SelectObject(oldBrush);
    memory.SelectObject(oldPen);
}

// Image objects and image forms: the picture, or its placeholder, drawn at
// the render scale on white, an image object's frame, and the shading's
// colours applied to the result.
void RenderPicture(CDC& memory, const RenderJob& job, const std::vector<POINT>& points,
                   CQELDib& shape) {
    shape.Create(job.rasterWidth, job.rasterHeight, 0xFFFFFFFF);
    {
        SectionSelection section(memory, shape);
        if (CImage* image = job.geometry->GetImage()) {
            PaletteSelection palette(memory, image);
            if ((image->IsLoaded() && image->GetBits()) || GetPageTypeWord() != 0) {
                BYTE flagByte = 0;
                shape.DrawImage(&memory, image, kTransparent, job.smooth ? TRUE : FALSE, job.sx,
                                job.sy, &flagByte);
            } else {
                const char* caption = job.road == Road::ImageObject ? "Image" : "Form Image";
                const char* name = image->GetFileName();
                job.object->DrawPlaceholder(&memory, RECT{0, 0, job.rasterWidth, job.rasterHeight},
                                            caption, name && name[0] ? name : caption);
            }
        }
        if (job.road == Road::ImageObject && job.lineWidth > 0 && job.count > 1)
            DrawPictureFrame(memory, job, points);
    }
    if (const CQELAttribute* shading = job.shading) {
        const DWORD colour1 = shading->GetStopCount() <= 1 ? job.colour0 : shading->GetColor(1);
        const bool svgRun = (GetPageTypeWord() & kPageKindSvgMask) != 0;
        shape.AdjustColors(job.colour0, colour1, svgRun ? 0 : job.fillTransparency);
    }
}

// The mask raster of a shape: its scale (the rendering factor when it is
// supersampled; a title scales its own box and font instead) and its size,
// origin and line width at that scale.
struct MaskFrame {
    bool supersample = false;
    int scale = 1;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int line = 0;
};

MaskFrame ScaleShape(const RenderJob& job, std::vector<POINT>& points) {
    MaskFrame frame;
    frame.supersample = job.smooth && job.factor > 1;
    frame.scale = frame.supersample && job.road != Road::Title ? job.factor : 1;
    frame.width = job.rasterWidth * frame.scale;
    frame.height = job.rasterHeight * frame.scale;
    frame.left = job.originX * frame.scale;
    frame.top = job.originY * frame.scale;
    frame.line = job.lineWidth * frame.scale;
    for (POINT& point : points)
        point = POINT{LONG(point.x * job.sx * frame.scale), LONG(point.y * job.sy * frame.scale)};
    return frame;
}

// A title's box at the render scale and, once fitted, the font that fills it.
struct TitleFit {
    RECT box{};
    SIZE font{0, 0};
    bool fitted = false;
};

// Whether a title's raster, less what a stroke added, differs from the size
// its text was last laid out at: its font is then fitted anew rather than
// its letters stretched.
bool TitleSizeChanged(const RenderJob& job) {
    const int laidOutWidth = job.geometry->GetWidth();
    const int laidOutHeight = job.geometry->GetHeight();
    if (laidOutWidth == 0 || laidOutHeight == 0)
        return false;
    return double(job.rasterWidth - job.widthGrowth) / laidOutWidth != 1 ||
           double(job.rasterHeight - job.heightGrowth) / laidOutHeight != 1;
}

// The title's font is fitted to its box at the rendering factor when it is
// smoothed, or at its own size when that changed since its layout; the mask
// is drawn at the size the text takes in that font and shrunk to the raster
// before it is used.
TitleFit FitTitle(CDC& memory, const RenderJob& job, MaskFrame& frame) {
    TitleFit fit;
    fit.box = {LONG(job.box.left * job.sx), LONG(job.box.top * job.sy),
               LONG(job.box.right * job.sx), LONG(job.box.bottom * job.sy)};
    if (job.road != Road::Title)
        return fit;
    int factor = 0;
    if (frame.supersample)
        factor = job.factor;
    else if (TitleSizeChanged(job))
        factor = 1;
    if (factor == 0)
        return fit;
    const int renderWidth = fit.box.right - fit.box.left;
    const int renderHeight = fit.box.bottom - fit.box.top;
    RECT fitBox = {fit.box.left * factor, fit.box.top * factor, fit.box.right * factor,
                   fit.box.bottom * factor};
    fit.font = job.geometry->MeasureScaledTitle(&memory, fitBox);
    if (renderWidth > 0 && renderHeight > 0 && fitBox.right > 0 && fitBox.bottom > 0) {
        const float fx = float(fitBox.right) / float(factor * renderWidth);
        const float fy = float(fitBox.bottom) / float(factor * renderHeight);
        const double gx = factor * double(fx);
        const double gy = factor * double(fy);
        frame.width = ScaleRound(job.rasterWidth, gx);
        frame.height = ScaleRound(job.rasterHeight, gy);
        frame.left = ScaleRound(job.originX, gx);
        frame.top = ScaleRound(job.originY, gy);
        fit.box = RECT{ScaleRound(fit.box.left, gx), ScaleRound(fit.box.top, gy),
                       ScaleRound(fit.box.right, gx), ScaleRound(fit.box.bottom, gy)};
        fit.fitted = frame.width > 0 && frame.height > 0;
    }
    return fit;
}

// The text class draws the title white into the mask: in the fitted font,
// or stretched to the box.
void DrawTitleMask(CDC& memory, const RenderJob& job, const MaskFrame& frame,
                   const TitleFit& title) {
    if (title.fitted)
        DrawTitleInto(job.geometry, job.object, &memory, title.box, &title.font);
    else if (!frame.supersample)
        DrawTitleInto(job.geometry, job.object, &memory, title.box, nullptr);
}

void DrawEllipseMask(CDC& memory, const RenderJob& job, const POINT* p, const int* kinds) {
    if (job.count >= 2 && kinds[0] != kPartialEllipseFlag) {
        memory.Ellipse(p[0].x, p[0].y, p[1].x, p[1].y);
        return;
    }
    if (job.count < 4)
        return;
    const RECT frame = {p[0].x, p[0].y, p[1].x, p[1].y};
    if (!job.geometry->IsOpen()) {
        memory.Pie(&frame, p[3], p[2]);
        return;
    }
    if (job.shading) {
        memory.BeginPath();
        memory.Arc(&frame, p[3], p[2]);
        memory.EndPath();
        memory.FillPath();
    }
    memory.Arc(&frame, p[3], p[2]);
}

// Paths, rectangles, rounded rectangles and polygons, open or closed.
void DrawOutlineMask(CDC& memory, const RenderJob& job, const MaskFrame& frame, const POINT* p,
                     const int* kinds) {
    const int count = job.count;
    if (count < 2)
        return;
    if (job.kind == CQELGeometry::kKindPath) {
        if (job.shading) {
            memory.BeginPath();
            job.object->DrawPathOutline(&memory, count, p, kinds);
            memory.EndPath();
            memory.FillPath();
        }
        if (frame.line != 0)
            job.object->DrawPathOutline(&memory, count, p, kinds);
    } else if (job.kind == CQELGeometry::kKindRect && count == 4) {
        memory.Rectangle(p[0].x, p[0].y, p[2].x + 1, p[2].y + 1);
    } else if (job.kind == CQELGeometry::kKindRect && count > kRoundLeft) {
        const int above = frame.supersample ? 2 : 1;
        const int below = frame.supersample ? 0 : 1;
        const int radiusX = job.roundedRect ? job.roundedRect->GetRadiusX() : 0;
        const int radiusY = job.roundedRect ? job.roundedRect->GetRadiusY() : 0;
        memory.RoundRect(p[kRoundLeft].x - 1, p[kRoundTop].y - above, p[kRoundRight].x + 1,
                         p[kRoundBottom].y + below, 2 * int(radiusX * job.sx * frame.scale),
                         2 * int(radiusY * job.sy * frame.scale));
    } else if (!job.geometry->IsOpen()) {
        memory.Polygon(p, count);
    } else {
        if (job.shading) {
            CGdiObject* linePen = memory.SelectStockObject(WHITE_PEN);
            memory.Polygon(p, count);
            memory.SelectObject(linePen);
        }
        if (frame.line > 0)
            memory.Polyline(p, count);
    }
}

// The shape drawn into a black raster: its fill white, its outline grey.
void DrawShapeMask(CDC& memory, const RenderJob& job, const MaskFrame& frame, const TitleFit& title,
                   const std::vector<POINT>& points, const std::vector<int>& kinds,
                   CQELDib& shape) {
    shape.Create(frame.width, frame.height, 0);
    SectionSelection section(memory, shape);
    CGdiObject* oldBrush = memory.SelectStockObject(job.shading ? WHITE_BRUSH : BLACK_BRUSH);
    CPen outlinePen;
    // A stock object's wrapper is a plain CGdiObject, never a CPen.
    CGdiObject* oldPen = nullptr;
    if (frame.line > 0) {
        outlinePen.CreatePen(PS_SOLID, frame.line, kMaskOutlineGrey);
        oldPen = memory.SelectObject(&outlinePen);
    } else {
        oldPen = memory.SelectStockObject(WHITE_PEN);
    }
    // The raster was created black: clearing it with BLACKNESS would write
    // the same zeros again.
    const CPoint oldViewport = memory.SetViewportOrg(-frame.left, -frame.top);
    memory.SetBrushOrg((-frame.left) % 8, (-frame.top) % 8);
    if (job.road == Road::Title)
        DrawTitleMask(memory, job, frame, title);
    else if (job.kind == CQELGeometry::kKindEllipse)
        DrawEllipseMask(memory, job, points.data(), kinds.data());
    else
        DrawOutlineMask(memory, job, frame, points.data(), kinds.data());
    memory.SetViewportOrg(oldViewport);
    if (oldPen)
        memory.SelectObject(oldPen);
    if (oldBrush)
        memory.SelectObject(oldBrush);
}

// A fitted title's mask shrunk to the raster's size; the frame takes that
// size.
void ReduceFittedTitle(CDC& memory, const RenderJob& job, CQELDib& shape, CQELDib& titleMask,
                       MaskFrame& frame) {
    titleMask.CreateBlank(job.rasterWidth, job.rasterHeight);
    if (frame.width >= job.rasterWidth && frame.height >= job.rasterHeight) {
        titleMask.DownsampleFrom(shape);
    } else if (titleMask.HasPixels()) {
        SectionSelection section(memory, titleMask);
        const int oldMode = memory.SetStretchBltMode(HALFTONE);
        shape.DrawStretched(&memory, 0, 0, job.rasterWidth, job.rasterHeight);
        memory.SetStretchBltMode(oldMode);
    }
    shape.FreeBits();
    frame.width = job.rasterWidth;
    frame.height = job.rasterHeight;
}

// A picture fill drawn into the fill raster as the shading places it; white
// as colour 0 keys nothing out and leaves the rest transparent.
void FillWithPicture(CDC& memory, const RenderJob& job, CImage* image, const MaskFrame& frame,
                     CQELDib& fill) {
    const CQELAttribute& shading = *job.shading;
    const int32_t fillKind = shading.GetKind();
    const COLORREF keyColour = job.colour0;
    const COLORREF* key = &keyColour;
    if (job.colour0 == kOpaqueWhite) {
        key = nullptr;
        fill.SetAlpha(kTransparent);
    }
    SectionSelection section(memory, fill);
    PaletteSelection palette(memory, image);
    const int width = frame.width;
    const int height = frame.height;
    if (fillKind == CQELAttribute::kFillImageOnce) {
        fill.DrawImageRect(&memory, image, 0, 0, -1, -1, 0, 0, -1, -1, key, 0);
    } else if (fillKind == CQELAttribute::kFillImageStretched) {
        fill.DrawImageRect(&memory, image, 0, 0, width, height, 0, 0, -1, -1, key, 0);
    } else if (fillKind == CQELAttribute::kFillImageScaled) {
        fill.DrawImageFit(&memory, image, 0, 0, width, height, key, 0);
    } else {
        const int tile = job.smooth && job.factor >= 1 ? job.factor : 1;
        // Repetition along one axis only has no drawing here: such a fill
        // keeps colour 0.
        if (shading.IsTiledXY())
            fill.DrawImageTiled(&memory, image, 0, 0, width, height, tile, key, 1);
        else if (shading.IsNotTiled())
            fill.DrawImageRect(&memory, image, 0, 0, -1, -1, 0, 0, -1, -1, key, 0);
    }
}

// The fill raster: flat colour, a gradient or a picture.
void FillRaster(CDC& memory, const RenderJob& job, const MaskFrame& frame, COLORREF fillColour,
                CQELDib& fill) {
    fill.Create(frame.width, frame.height, fillColour);
    const CQELAttribute* shading = job.shading;
    if (!shading)
        return;
    const int32_t fillKind = shading->GetKind();
    const POINT a = shading->GetPoint(0);
    const POINT b = shading->GetPoint(1);
    const DWORD colour0 = job.colour0;
    const DWORD colour1 = shading->GetColor(1);
    CImage* image = shading->GetImage();
    if (fillKind == CQELAttribute::kFillRadial)
        fill.FillGradientRadial(colour0, colour1, a.x, a.y, b.x, b.y);
    else if (fillKind == CQELAttribute::kFillCylinder)
        // Along the axis the published SVG gradient takes, with the axes of
        // point 1 exchanged, so that a picture and the SVG page agree.
        fill.FillGradientCylinderAxis(colour0, colour1, b.y + 50, b.x + 50, 50 - b.y, 50 - b.x);
    else if (fillKind == CQELAttribute::kFillLinear)
        fill.FillGradientHorizontal(colour0, colour1, a.x, a.y, b.x, b.y);
    else if (IsImageFillKind(fillKind) && image && image->IsLoaded())
        FillWithPicture(memory, job, image, frame, fill);
}

// The colours an outlined mask is merged with.
COLORREF MaskLineColour(const RenderJob& job) {
    return (job.geometry->GetStrokeColor() & 0xFFFFFF) | (DWORD(job.fillTransparency) << 24);
}

COLORREF MaskFillColour(const RenderJob& job) {
    return job.shading ? job.colour0 : job.geometry->GetTextColor();
}

// Whether the mask is merged with one fill colour and the line colour in
// one pass, without a fill raster.
bool MergesFlatOutline(const RenderJob& job, const MaskFrame& frame) {
    return frame.line >= 1 && job.road != Road::Title && !DrawsIntoFill(job.shading) &&
           DibFastPathsEnabled();
}

// The shape's coloured raster: the mask turned into coverage and merged with
// the fill and the line colour.
void ColourMask(CDC& memory, const RenderJob& job, const MaskFrame& frame, CQELDib& mask) {
    const bool outlined = frame.line >= 1 && job.road != Road::Title;
    const COLORREF lineColour = MaskLineColour(job);
    const COLORREF fillColour = MaskFillColour(job);
    if (MergesFlatOutline(job, frame)) {
        mask.MergeOutlineFlat(kMaskWhite, kMaskBlack, fillColour, lineColour);
        return;
    }
    if (outlined)
        mask.MaskFromKeyColors(kMaskWhite, 0, kMaskBlack, kTransparent, kOutlineMark);
    else
        mask.MaskFromDrawing(0, 0, 0);
    CQELDib fill;
    FillRaster(memory, job, frame, fillColour, fill);
    if (outlined)
        mask.MergeOutline(0, fill, kOutlineMark, kTransparent, lineColour);
    else
        mask.CopyWhereOpaque(fill, job.fillTransparency);
}

// Shapes and titles: the mask drawn at the render scale (supersampled when
// smoothed), coloured, and shrunk back. Answers the raster that holds the
// result: `shape`, `titleMask` or `reduced`.
CQELDib* RenderShape(CDC& memory, const RenderJob& job, std::vector<POINT>& points,
                     const std::vector<int>& kinds, CQELDib& shape, CQELDib& titleMask,
                     CQELDib& reduced) {
    MaskFrame frame = ScaleShape(job, points);
    const TitleFit title = FitTitle(memory, job, frame);
    DrawShapeMask(memory, job, frame, title, points, kinds, shape);
    CQELDib* mask = &shape;
    if (title.fitted) {
        ReduceFittedTitle(memory, job, shape, titleMask, frame);
        mask = &titleMask;
    }
    // A supersampled mask merged with flat colours is merged as it shrinks.
    if (frame.supersample && job.road != Road::Title && MergesFlatOutline(job, frame)) {
        // Every pixel of the shrunk raster is written from the mask.
        if (shape.HasPixels())
            reduced.CreateForOverwrite(frame.width / job.factor, frame.height / job.factor);
        else
            reduced.CreateBlank(frame.width / job.factor, frame.height / job.factor);
        reduced.DownsampleMergedOutline(shape, kMaskWhite, kMaskBlack, MaskFillColour(job),
                                        MaskLineColour(job));
        shape.FreeBits();
        return &reduced;
    }
    ColourMask(memory, job, frame, *mask);
    if (!frame.supersample || job.road == Road::Title)
        return mask;
    reduced.CreateBlank(frame.width / job.factor, frame.height / job.factor);
    reduced.DownsampleByFactor(shape);
    shape.FreeBits();
    return &reduced;
}

// A title's frame: the rectangle of its box's corners 0 and 2 at the render
// scale, from the raster's origin, in the line colour with no fill.
void DrawTitleFrame(CDC& memory, const RenderJob& job, const CQELDib& target) {
    std::vector<POINT> corners(size_t(job.count));
    std::vector<int> kinds(size_t(job.count));
    job.geometry->GetOutlinePoints(corners.data(), kinds.data());
    auto place = [&](const POINT& p) {
        return POINT{LONG(ScaleTrunc(p.x, job.sx) - job.originX),
                     LONG(ScaleTrunc(p.y, job.sy) - job.originY + 2)};
    };
    const POINT from = place(corners[0]);
    const POINT to = place(corners[2]);
    SectionSelection section(memory, target);
    CPen pen(PS_SOLID, job.lineWidth, job.geometry->GetStrokeColor());
    CPen* oldPen = memory.SelectObject(&pen);
    CGdiObject* oldBrush = memory.SelectStockObject(NULL_BRUSH);
    memory.Rectangle(from.x, from.y, to.x, to.y);
    if (oldBrush)
        memory.SelectObject(oldBrush);
    memory.SelectObject(oldPen);
}

bool HasTitleFrame(const RenderJob& job) {
    return job.road == Road::Title && job.lineWidth > 0 && job.count > 1;
}

// A shading with a transparency map turns its key colour, or the result's
// luminance, into transparency.
void MapTransparency(const CQELAttribute* shading, CQELDib& result) {
    if (!shading || !shading->IsTransparencyMapped() ||
        shading->GetStopCount() < kMinTransparencyMapStops)
        return;
    if (KeepsColourKeyOnMapping(shading->GetKind()))
        result.MakeColorTransparent(shading->GetColor(2));
    else
        result.MapLuminanceToTransparency(shading->GetColor(2));
}

// Whether the device pixels of the stroke box are copied one for one (no
// scaling mapping) and all lie on the device's bitmap: the copy then writes
// every pixel of the backdrop, which needs no clearing first.
bool DeviceCoversBackdrop(CDC& dc, const RenderJob& job) {
    if (dc.GetMapMode() != MM_TEXT)
        return false;
    CBitmap* bitmap = dc.GetCurrentBitmap();
    BITMAP size{};
    if (!bitmap || !bitmap->GetBitmap(&size))
        return false;
    const POINT origin = job.strokeOrigin;
    RECT box = {origin.x, origin.y, LONG(int64_t(origin.x) + job.strokeWidth),
                LONG(int64_t(origin.y) + job.strokeHeight)};
    dc.LPtoDP(&box);
    return box.left >= 0 && box.top >= 0 && box.right <= size.bmWidth &&
           box.bottom <= size.bmHeight;
}

// The device's own rows under the stroke box, in the order the backdrop
// would hold them, when the device is a 32-bit bitmap that holds the whole
// box one for one and nothing clips it: copying those pixels into a
// backdrop and back would then give the same bytes as working on them
// where they are.
bool DeviceRowsUnderStrokeBox(CDC& dc, const RenderJob& job, DibRows& rows) {
    if (!DibFastPathsEnabled() || dc.GetMapMode() != MM_TEXT)
        return false;
    CBitmap* bitmap = dc.GetCurrentBitmap();
    DIBSECTION section{};
    if (!bitmap || bitmap->GetObject(sizeof section, &section) != int(sizeof section))
        return false;
    const BITMAP& pixels = section.dsBm;
    if (pixels.bmBitsPixel != 32 || !pixels.bmBits || job.strokeWidth <= 0 || job.strokeHeight <= 0)
        return false;
    const POINT origin = job.strokeOrigin;
    const RECT logical = {origin.x, origin.y, LONG(int64_t(origin.x) + job.strokeWidth),
                          LONG(int64_t(origin.y) + job.strokeHeight)};
    RECT clip{};
    if (dc.GetClipBox(&clip) != SIMPLEREGION || logical.left < clip.left ||
        logical.top < clip.top || logical.right > clip.right || logical.bottom > clip.bottom)
        return false;
    RECT device = logical;
    dc.LPtoDP(&device);
    if (device.left < 0 || device.top < 0 || device.right > pixels.bmWidth ||
        device.bottom > pixels.bmHeight || device.right - device.left != job.strokeWidth ||
        device.bottom - device.top != job.strokeHeight)
        return false;
    // The backdrop's memory rows run from the box's bottom row upwards.
    const bool topDown = section.dsBmih.biHeight < 0;
    const ptrdiff_t stride = pixels.bmWidthBytes;
    const int bottomRow = device.bottom - 1;
    const ptrdiff_t memoryRow = topDown ? bottomRow : pixels.bmHeight - 1 - bottomRow;
    rows.first = static_cast<BYTE*>(pixels.bmBits) + memoryRow * stride +
                 ptrdiff_t(device.left) * CQELDib::kBytesPerPixel;
    rows.step = topDown ? -stride : stride;
    rows.width = job.strokeWidth;
    rows.height = job.strokeHeight;
    rows.originX = origin.x;
    rows.originY = origin.y;
    return true;
}

// The result combined with the device's rows, where they are or in the
// backdrop.
void CombineOnDevice(const DibRows& rows, const RenderJob& job, const CQELDib& result) {
    const bool copy = job.object->IsExportRendering() != 0;
    if (job.smooth) {
        if (copy)
            CQELDib::CopyMappedSmoothOnto(rows, result);
        else
            CQELDib::BlendMappedSmoothOnto(rows, result);
    } else {
        if (copy)
            CQELDib::CopyMappedOnto(rows, result);
        else
            CQELDib::BlendMappedOnto(rows, result);
    }
}

// The result blended (or, for export, copied) through the object's
// transform onto a copy of the device pixels under it, which is then written
// back.
void PlaceOnDevice(CDC& dc, CDC& memory, const RenderJob& job, CQELDib& result) {
    CQELMain::PushTransform();
    CQELMain::Scale(1 / job.sx, 1 / job.sy);
    const int resultWidth = result.GetWidth();
    const int resultHeight = result.GetHeight();
    const bool centred = job.road == Road::ImageObject || job.road == Road::ImageForm ||
                         job.kind == CQELGeometry::kKindRect || job.kind == CQELGeometry::kKindText;
    if (job.road == Road::ImageForm && job.geometry->IsImageControl())
        result.SetOrigin(resultWidth / 2, resultHeight / 2 - 1);
    else if (centred)
        result.SetOrigin(resultWidth / 2, resultHeight / 2);
    else
        result.SetOrigin(-job.originX, -job.originY);
    DibRows deviceRows;
    // An upright title's frame is drawn through a device context of its
    // own, so it keeps the backdrop.
    const bool framed = HasTitleFrame(job) && !CQELMain::IsTransformSkewed();
    if (!framed && DeviceRowsUnderStrokeBox(dc, job, deviceRows)) {
        CombineOnDevice(deviceRows, job, result);
    } else {
        // The backdrop holds the device pixels of the stroke box, so its
        // origin is that box's corner.
        const POINT origin = job.strokeOrigin;
        CQELDib backdrop;
        if (DeviceCoversBackdrop(dc, job))
            backdrop.CreateForOverwrite(job.strokeWidth, job.strokeHeight);
        else
            backdrop.CreateBlank(job.strokeWidth, job.strokeHeight);
        backdrop.SetOrigin(origin.x, origin.y);
        SectionSelection section(memory, backdrop);
        if (backdrop.HasPixels()) {
            memory.BitBlt(0, 0, job.strokeWidth, job.strokeHeight, &dc, origin.x, origin.y,
                          SRCCOPY);
            CombineOnDevice(backdrop.Rows(), job, result);
            // An upright title's frame is drawn at device pixels, over what
            // its letters left.
            if (framed)
                DrawTitleFrame(memory, job, backdrop);
            const int oldMode = memory.SetStretchBltMode(COLORONCOLOR);
            dc.BitBlt(origin.x, origin.y, job.strokeWidth, job.strokeHeight, &memory, 0, 0,
                      SRCCOPY);
            memory.SetStretchBltMode(oldMode);
        }
    }
    CQELMain::PopTransform();
}

} // namespace

int CQELObject::HighRender(CDC* dc, void*, const RECT&, const RECT&, CDC*) {
    CQELGeometry* geometry = m_geometry;
    if (!geometry)
        return 0;
    FlagRestore restoreFlag(this);
    const int count = geometry->GetOutlinePointCount();
    if (count <= 0)
        return 0;
    std::vector<POINT> points;
    std::vector<int> kinds;
    try {
        points.resize(size_t(count));
        kinds.resize(size_t(count));
    } catch (const std::bad_alloc&) {
        AfxMessageBox("Out of Memory in HighRender", MB_ICONERROR);
        return 0;
    }
    CDC memory;
    if (!dc || !dc->GetSafeHdc() || !memory.CreateCompatibleDC(dc)) {
        AfxMessageBox("Out of DC Memory in HighRender", MB_ICONERROR);
        return 0;
    }

    RenderJob job;
    job.object = this;
    job.geometry = geometry;
    job.shading = m_shading;
    job.kind = geometry->GetKind();
    const auto* rect = dynamic_cast<const CQELRect*>(geometry);
    const bool rounded = rect && rect->IsRounded();
    job.roundedRect = rounded ? rect : nullptr;
    job.road = ChooseRoad(*this, *geometry, rounded);
    job.count = count;
    job.lineWidth = geometry->GetStrokeWidth();
    const int switchOn = CQELMain::Thread().antiAliasing;
    RenderScaleFactors factors;
    GetRenderScaleFactors(factors, true);
    if (job.road == Road::Title && !m_reRender &&
        (geometry->GetWidth() != factors.strokeWidth ||
         geometry->GetHeight() != factors.strokeHeight)) {
        // A title shown at another size than it was laid out at is rendered
        // at the size it shows at, so that its letters are drawn, not
        // stretched.
        m_reRender = 1;
        GetRenderScaleFactors(factors, true);
        m_reRender = 0;
    }
    SizeRasters(job, factors, switchOn);
    // No raster this large can be made (a damaged file's sizes or scales);
    // the object is left undrawn, as when memory runs out, before the sizes
    // are multiplied further.
    constexpr int64_t kLargestRasterSide = int64_t(1) << 24;
    if (std::abs(int64_t(job.rasterWidth)) > kLargestRasterSide ||
        std::abs(int64_t(job.rasterHeight)) > kLargestRasterSide ||
        std::abs(int64_t(job.originX)) > kLargestRasterSide * 16 ||
        std::abs(int64_t(job.originY)) > kLargestRasterSide * 16) {
        memory.DeleteDC();
        return 0;
    }
    geometry->GetOutlinePoints(points.data(), kinds.data());
    memory.SetPolyFillMode(job.shading && job.shading->IsNonZeroFill() ? WINDING : ALTERNATE);
    job.smooth = m_antiAliasing != 0 && switchOn != 0;
    job.factor = CQELMain::GetRenderingFactor();
    job.colour0 = job.shading ? job.shading->GetColor(0) : 0;
    job.fillTransparency = BYTE(job.colour0 >> 24);

    CQELDib shape;
    CQELDib reduced;
    // The mask of a smoothed title, shrunk.
    CQELDib titleMask;
    CQELDib* result = &shape;
    if (job.road == Road::ImageObject || job.road == Road::ImageForm)
        RenderPicture(memory, job, points, shape);
    else
        result = RenderShape(memory, job, points, kinds, shape, titleMask, reduced);
    // A slanted title's frame turns with its letters.
    if (HasTitleFrame(job) && CQELMain::IsTransformSkewed() && result->HasPixels())
        DrawTitleFrame(memory, job, *result);
    MapTransparency(job.shading, *result);
    PlaceOnDevice(*dc, memory, job, *result);
    memory.DeleteDC();
    return 1;
}
