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
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/ObjectDrawRecipes.h"
#include "model/object/TitleRender.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/UserInterface.h"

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
    return int(value * factor);
}

// Half away from zero: the sizes of a fitted title.
int ScaleRound(int value, double factor) {
    const double scaled = value * factor;
    return value >= 0 ? int(scaled + 0.501) : int(scaled - 0.501);
}

TitleRenderServices g_titleRenderServices;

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

    // ---- Kind ----
    const int32_t kind = geometry->GetKind();
    const auto* rect = dynamic_cast<const CQELRect*>(geometry);
    const bool rounded = rect && rect->IsRounded();
    Road road = Road::Shape;
    if (kind == CQELGeometry::kKindRect) {
        // Square corners on pixel boundaries need no smoothing.
        if (!rounded && !CQELMain::IsTransformSkewed())
            m_antiAliasing = 0;
    } else if (kind == CQELGeometry::kKindText) {
        if (geometry->GetKindCode() == kTitleTextCode)
            road = Road::Title;
    } else if (kind == CQELGeometry::kKindImage) {
        road = Road::ImageObject;
    } else if (kind == CQELGeometry::kKindForm && geometry->GetImage()) {
        road = Road::ImageForm;
    }

    // ---- Boxes and scale ----
    const CQELAttribute* shading = m_shading;
    const int switchOn = CQELMain::s_thread.antiAliasing;
    const int lineWidth = geometry->GetStrokeWidth();
    RenderScaleFactors factors;
    GetRenderScaleFactors(factors, true);
    const double sx = factors.factorX;
    const double sy = factors.factorY;
    const RECT box = geometry->GetNormalBoundRect();
    const RECT strokeBox = geometry->GetStrokeBoundRect();
    int rasterWidth = int((strokeBox.right - strokeBox.left) * sx + 0.501);
    int rasterHeight = int((strokeBox.bottom - strokeBox.top) * sy + 0.501);
    POINT strokeOrigin = factors.strokeOrigin;
    int strokeWidth = factors.strokeWidth;
    int strokeHeight = factors.strokeHeight;
    if (!(road == Road::ImageForm || (switchOn && road == Road::ImageObject && lineWidth > 0))) {
        if (lineWidth >= 0) {
            ++strokeHeight;
            ++rasterHeight;
        }
        if (lineWidth > 0) {
            ++strokeWidth;
            ++rasterWidth;
        }
    }
    int originX = ScaleTrunc(box.left - lineWidth, sx);
    int originY = ScaleTrunc(box.top - lineWidth, sy);
    geometry->GetOutlinePoints(points.data(), kinds.data());
    memory.SetPolyFillMode(shading && shading->IsNonZeroFill() ? WINDING : ALTERNATE);

    const bool smooth = m_antiAliasing != 0 && switchOn != 0;
    const int factor = CQELMain::s_renderingFactor;
    const DWORD colour0 = shading ? shading->GetColor(0) : 0;
    const BYTE fillTransparency = BYTE(colour0 >> 24);
    CQELDib* result = nullptr;
    CQELDib shape;
    CQELDib reduced;
    // The mask of a smoothed title, shrunk.
    CQELDib titleMask;

    if (road == Road::ImageObject || road == Road::ImageForm) {
        // ---- Image objects and image forms ----
        shape.Create(rasterWidth, rasterHeight, 0xFFFFFFFF);
        {
            SectionSelection section(memory, shape);
            if (CImage* image = geometry->GetImage()) {
                PaletteSelection palette(memory, image);
                if ((image->IsLoaded() && image->GetBits()) || GetPageTypeWord() != 0) {
                    BYTE flagByte = 0;
                    shape.DrawImage(&memory, image, kTransparent, smooth ? TRUE : FALSE, sx, sy,
                                    &flagByte);
                } else {
                    const char* caption = road == Road::ImageObject ? "Image" : "Form Image";
                    const char* name = image->GetFileName();
                    DrawPlaceholder(&memory, RECT{0, 0, rasterWidth, rasterHeight}, caption,
                                    name && name[0] ? name : caption);
                }
            }
            if (road == Road::ImageObject && lineWidth > 0 && count > 1) {
                CPen pen(PS_SOLID, lineWidth, geometry->GetStrokeColor());
                CPen* oldPen = memory.SelectObject(&pen);
                CGdiObject* oldBrush = memory.SelectStockObject(NULL_BRUSH);
                const int dx = points[2].x - points[0].x;
                const int dy = points[2].y - points[0].y;
                const int left = int((rasterWidth - dx * sx) * 0.5 + 0.501);
                const int top = int((rasterHeight - dy * sy) * 0.5 + 0.501);
                const int width = int(dx * sx + 0.501);
                const int height = int(dy * sy + 0.501);
                memory.Rectangle(left, top, left + width, top + height);
                if (oldBrush)
                    memory.SelectObject(oldBrush);
                memory.SelectObject(oldPen);
            }
        }
        if (shading) {
            const DWORD colour1 = shading->GetStopCount() <= 1 ? colour0 : shading->GetColor(1);
            const bool svgRun = (GetPageTypeWord() & kPageKindSvgMask) != 0;
            shape.AdjustColors(colour0, colour1, svgRun ? 0 : fillTransparency);
        }
        result = &shape;
    } else {
        // ---- Scaling of shapes ----
        const bool supersample = smooth && factor > 1;
        // A title scales its own box and font (below), not outline points.
        const int scale = supersample && road != Road::Title ? factor : 1;
        const int radiusX = rounded ? rect->GetRadiusX() : 0;
        const int radiusY = rounded ? rect->GetRadiusY() : 0;
        int width = rasterWidth * scale;
        int height = rasterHeight * scale;
        int left = originX * scale;
        int top = originY * scale;
        const int line = lineWidth * scale;
        for (POINT& point : points)
            point = POINT{LONG(point.x * sx * scale), LONG(point.y * sy * scale)};

        // ---- Fitting a smoothed title ----
        // The title's font is fitted to its box at the rendering factor;
        // the mask is drawn, smoothed, at the size the text takes in that
        // font and shrunk to the raster before it is used.
        const ObjectShapeServices& services = GetObjectShapeServices();
        const TitleRenderServices& titleServices = g_titleRenderServices;
        RECT titleBox = {LONG(box.left * sx), LONG(box.top * sy), LONG(box.right * sx),
                         LONG(box.bottom * sy)};
        SIZE titleFont{0, 0};
        bool titleFitted = false;
        if (road == Road::Title && supersample && titleServices.fitTitleFont &&
            titleServices.drawTitleInFont) {
            const int renderWidth = titleBox.right - titleBox.left;
            const int renderHeight = titleBox.bottom - titleBox.top;
            RECT fitBox = {titleBox.left * factor, titleBox.top * factor, titleBox.right * factor,
                           titleBox.bottom * factor};
            titleFont = titleServices.fitTitleFont(geometry, &memory, fitBox);
            if (renderWidth > 0 && renderHeight > 0 && fitBox.right > 0 && fitBox.bottom > 0) {
                const float fx = float(fitBox.right) / float(factor * renderWidth);
                const float fy = float(fitBox.bottom) / float(factor * renderHeight);
                const double gx = factor * double(fx);
                const double gy = factor * double(fy);
                width = ScaleRound(rasterWidth, gx);
                height = ScaleRound(rasterHeight, gy);
                left = ScaleRound(originX, gx);
                top = ScaleRound(originY, gy);
                titleBox = RECT{ScaleRound(titleBox.left, gx), ScaleRound(titleBox.top, gy),
                                ScaleRound(titleBox.right, gx), ScaleRound(titleBox.bottom, gy)};
                titleFitted = width > 0 && height > 0;
            }
        }

        // ---- The shape mask ----
        shape.Create(width, height, 0);
        {
            SectionSelection section(memory, shape);
            CGdiObject* oldBrush = memory.SelectStockObject(shading ? WHITE_BRUSH : BLACK_BRUSH);
            CPen outlinePen;
            // A stock object's wrapper is a plain CGdiObject, never a CPen.
            CGdiObject* oldPen = nullptr;
            if (line > 0) {
                outlinePen.CreatePen(PS_SOLID, line, kMaskOutlineGrey);
                oldPen = memory.SelectObject(&outlinePen);
            } else {
                oldPen = memory.SelectStockObject(WHITE_PEN);
            }
            // The raster was created black: clearing it with BLACKNESS would
            // write the same zeros again.
            const CPoint oldViewport = memory.SetViewportOrg(-left, -top);
            memory.SetBrushOrg((-left) % 8, (-top) % 8);
            const bool open = geometry->IsOpen() != FALSE;
            const POINT* p = points.data();
            if (road == Road::Title) {
                // The text class draws the title white into the mask: in
                // the fitted font, or stretched to the box.
                if (titleFitted)
                    titleServices.drawTitleInFont(geometry, this, &memory, titleBox, titleFont);
                else if (services.drawTitleMask && !supersample)
                    services.drawTitleMask(geometry, this, &memory, titleBox);
            } else if (kind == CQELGeometry::kKindEllipse) {
                if (count >= 2 && kinds[0] != kPartialEllipseFlag) {
                    memory.Ellipse(p[0].x, p[0].y, p[1].x, p[1].y);
                } else if (count >= 4) {
                    const RECT frame = {p[0].x, p[0].y, p[1].x, p[1].y};
                    if (open) {
                        if (shading) {
                            memory.BeginPath();
                            memory.Arc(&frame, p[3], p[2]);
                            memory.EndPath();
                            memory.FillPath();
                        }
                        memory.Arc(&frame, p[3], p[2]);
                    } else {
                        memory.Pie(&frame, p[3], p[2]);
                    }
                }
            } else if (count >= 2) {
                if (kind == CQELGeometry::kKindPath) {
                    if (shading) {
                        memory.BeginPath();
                        DrawPathOutline(&memory, count, p, kinds.data());
                        memory.EndPath();
                        memory.FillPath();
                    }
                    if (line != 0)
                        DrawPathOutline(&memory, count, p, kinds.data());
                } else if (kind == CQELGeometry::kKindRect && count == 4) {
                    memory.Rectangle(p[0].x, p[0].y, p[2].x + 1, p[2].y + 1);
                } else if (kind == CQELGeometry::kKindRect && count > kRoundLeft) {
                    const int above = supersample ? 2 : 1;
                    const int below = supersample ? 0 : 1;
                    memory.RoundRect(p[kRoundLeft].x - 1, p[kRoundTop].y - above,
                                     p[kRoundRight].x + 1, p[kRoundBottom].y + below,
                                     2 * int(radiusX * sx * scale), 2 * int(radiusY * sy * scale));
                } else if (!open) {
                    memory.Polygon(p, count);
                } else {
                    if (shading) {
                        CGdiObject* linePen = memory.SelectStockObject(WHITE_PEN);
                        memory.Polygon(p, count);
                        memory.SelectObject(linePen);
                    }
                    if (line > 0)
                        memory.Polyline(p, count);
                }
            }
            memory.SetViewportOrg(oldViewport);
            if (oldPen)
                memory.SelectObject(oldPen);
            if (oldBrush)
                memory.SelectObject(oldBrush);
        }

        // ---- Reducing a fitted title ----
        CQELDib* mask = &shape;
        if (titleFitted) {
            titleMask.CreateBlank(rasterWidth, rasterHeight);
            if (width >= rasterWidth && height >= rasterHeight) {
                titleMask.DownsampleFrom(shape);
            } else if (titleMask.HasPixels()) {
                SectionSelection section(memory, titleMask);
                const int oldMode = memory.SetStretchBltMode(HALFTONE);
                shape.DrawStretched(&memory, 0, 0, rasterWidth, rasterHeight);
                memory.SetStretchBltMode(oldMode);
            }
            shape.FreeBits();
            mask = &titleMask;
            width = rasterWidth;
            height = rasterHeight;
        }

        // ---- Coverage ----
        const bool outlined = line >= 1 && road != Road::Title;
        const COLORREF lineColour =
            (geometry->GetStrokeColor() & 0xFFFFFF) | (DWORD(fillTransparency) << 24);
        const COLORREF fillColour = shading ? colour0 : geometry->GetTextColor();
        const bool mergedFlat = outlined && !DrawsIntoFill(shading) && DibFastPathsEnabled();
        if (mergedFlat) {
            // A fill of one colour: the mask is made and merged with that
            // colour in one pass, without a fill raster.
            mask->MergeOutlineFlat(kMaskWhite, kMaskBlack, fillColour, lineColour);
        } else if (outlined) {
            mask->MaskFromKeyColors(kMaskWhite, 0, kMaskBlack, kTransparent, kOutlineMark);
        } else {
            mask->MaskFromDrawing(0, 0, 0);
        }

        // ---- Fill ----
        if (!mergedFlat) {
            CQELDib fill;
            fill.Create(width, height, fillColour);
            if (shading) {
                const int32_t fillKind = shading->GetKind();
                const POINT a = shading->GetPoint(0);
                const POINT b = shading->GetPoint(1);
                const DWORD colour1 = shading->GetColor(1);
                CImage* image = shading->GetImage();
                if (fillKind == CQELAttribute::kFillRadial) {
                    fill.FillGradientRadial(colour0, colour1, a.x, a.y, b.x, b.y);
                } else if (fillKind == CQELAttribute::kFillCylinder) {
                    // Along the axis the published SVG gradient takes, with
                    // the axes of point 1 exchanged, so that a picture and
                    // the SVG page agree.
                    fill.FillGradientCylinderAxis(colour0, colour1, b.y + 50, b.x + 50, 50 - b.y,
                                                  50 - b.x);
                } else if (fillKind == CQELAttribute::kFillLinear) {
                    fill.FillGradientHorizontal(colour0, colour1, a.x, a.y, b.x, b.y);
                } else if (IsImageFillKind(fillKind) && image && image->IsLoaded()) {
                    const COLORREF keyColour = colour0;
                    const COLORREF* key = &keyColour;
                    if (colour0 == kOpaqueWhite) {
                        key = nullptr;
                        fill.SetAlpha(kTransparent);
                    }
                    SectionSelection section(memory, fill);
                    PaletteSelection palette(memory, image);
                    if (fillKind == CQELAttribute::kFillImageOnce) {
                        fill.DrawImageRect(&memory, image, 0, 0, -1, -1, 0, 0, -1, -1, key, 0);
                    } else if (fillKind == CQELAttribute::kFillImageStretched) {
                        fill.DrawImageRect(&memory, image, 0, 0, width, height, 0, 0, -1, -1, key,
                                           0);
                    } else if (fillKind == CQELAttribute::kFillImageScaled) {
                        fill.DrawImageFit(&memory, image, 0, 0, width, height, key, 0);
                    } else {
                        const int tile = smooth && factor >= 1 ? factor : 1;
                        // Repetition along one axis only has no drawing
                        // here: such a fill keeps colour 0.
                        if (shading->IsTiledXY())
                            fill.DrawImageTiled(&memory, image, 0, 0, width, height, tile, key, 1);
                        else if (shading->IsNotTiled())
                            fill.DrawImageRect(&memory, image, 0, 0, -1, -1, 0, 0, -1, -1, key, 0);
                    }
                }
            }

            // ---- Merging ----
            if (outlined) {
                mask->MergeOutline(0, fill, kOutlineMark, kTransparent, lineColour);
            } else {
                mask->CopyWhereOpaque(fill, fillTransparency);
            }
        }

        // ---- Reduction ----
        result = mask;
        if (supersample && road != Road::Title) {
            reduced.CreateBlank(width / factor, height / factor);
            reduced.DownsampleByFactor(shape);
            shape.FreeBits();
            result = &reduced;
        }
    }

    // ---- Transparency mapping ----
    if (shading && shading->IsTransparencyMapped() &&
        shading->GetStopCount() >= kMinTransparencyMapStops) {
        if (KeepsColourKeyOnMapping(shading->GetKind()))
            result->MakeColorTransparent(shading->GetColor(2));
        else
            result->MapLuminanceToTransparency(shading->GetColor(2));
    }

    // ---- Placement ----
    CQELMain::PushTransform();
    CQELMain::Scale(1 / sx, 1 / sy);
    const int resultWidth = result->GetWidth();
    const int resultHeight = result->GetHeight();
    const bool centred = road == Road::ImageObject || road == Road::ImageForm ||
                         kind == CQELGeometry::kKindRect || kind == CQELGeometry::kKindText;
    if (road == Road::ImageForm && geometry->IsImageControl())
        result->SetOrigin(resultWidth / 2, resultHeight / 2 - 1);
    else if (centred)
        result->SetOrigin(resultWidth / 2, resultHeight / 2);
    else
        result->SetOrigin(-originX, -originY);
    {
        // The backdrop holds the device pixels of the stroke box, so its
        // origin is that box's corner.
        CQELDib backdrop;
        backdrop.CreateBlank(strokeWidth, strokeHeight);
        backdrop.SetOrigin(strokeOrigin.x, strokeOrigin.y);
        SectionSelection section(memory, backdrop);
        if (backdrop.HasPixels()) {
            memory.BitBlt(0, 0, strokeWidth, strokeHeight, dc, strokeOrigin.x, strokeOrigin.y,
                          SRCCOPY);
            const bool copy = m_exportRendering != 0;
            if (smooth) {
                if (copy)
                    backdrop.CopyMappedSmooth(*result);
                else
                    backdrop.BlendMappedSmooth(*result);
            } else {
                if (copy)
                    backdrop.CopyMapped(*result);
                else
                    backdrop.BlendMapped(*result);
            }
            const int oldMode = memory.SetStretchBltMode(COLORONCOLOR);
            dc->BitBlt(strokeOrigin.x, strokeOrigin.y, strokeWidth, strokeHeight, &memory, 0, 0,
                       SRCCOPY);
            memory.SetStretchBltMode(oldMode);
        }
    }
    CQELMain::PopTransform();
    memory.DeleteDC();
    return 1;
}

void InstallTitleRenderServices(const TitleRenderServices& services) {
    g_titleRenderServices = services;
}

const TitleRenderServices& GetTitleRenderServices() {
    return g_titleRenderServices;
}
