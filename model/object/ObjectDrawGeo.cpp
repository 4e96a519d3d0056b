// The plain drawing of one object with the device context's own pens,
// brushes and paths: the fill of its shading, its picture or content, the
// dashed guide outline of an invisible shape or its line, and the markers of
// attached objects.
#include "model/object/QELObject.h"

#include "imaging/Image.h"
#include "imaging/ImagePalette.h"
#include "model/components/QELAttribute.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/media/Import.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/ObjectDrawRecipes.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kStrokeDashed = 2;
constexpr COLORREF kAttachedMarkerColor = PALETTERGB(200, 100, 100);
constexpr COLORREF kFollowerMarkerColor = PALETTERGB(100, 200, 100);
constexpr int kAttachedMarkerHalf = 4;
constexpr int kFollowerMarkerHalf = 2;
// Text kinds drawn while publishing; the others only on screen.
constexpr int kLastPublishedTextKind = 2;
constexpr int kLastTextKind = 6;
constexpr int kRichTextKind = 2;

// A geometry of the rectangle kind that is not a CQELRect counts as square, since it has no
// rounding to ask about.
bool SquareCornered(const CQELGeometry* geometry) {
    if (geometry->GetKind() != CQELGeometry::kKindRect)
        return false;
    const auto* rect = dynamic_cast<const CQELRect*>(geometry);
    return !rect || !rect->IsRounded();
}

// All four transformed corners are compared because a turned box can have its extremes at any of
// them: (10,0), (20,10), (10,20) and (0,10) give the upright box 0, 0, 20, 20.
RECT DeviceBounds(const CQELGeometry* geometry) {
    POINT corners[4];
    CQELMain::TransformRectToScreenPoly(geometry->GetNormalBoundRect(), corners);
    RECT bounds = {corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const POINT& corner : corners) {
        bounds.left = std::min(bounds.left, corner.x);
        bounds.top = std::min(bounds.top, corner.y);
        bounds.right = std::max(bounds.right, corner.x);
        bounds.bottom = std::max(bounds.bottom, corner.y);
    }
    return bounds;
}

// A polyline over the points, closed back to the first unless open.
void DrawPolyOutline(CDC* dc, const POINT* points, int count, bool open) {
    dc->Polyline(points, count);
    if (open)
        return;
    // Polyline neither uses nor moves the current position, so the closing line needs its own
    // MoveTo. The points must not be empty here; DrawGeo calls this with two or more.
    dc->MoveTo(points[count - 1]);
    dc->LineTo(points[0]);
}

// The inside takes whatever brush the device context holds. GDI leaves out the right and bottom
// edges, so a half of 4 around x = 50 covers pixels 46 to 53.
void DrawMarker(CDC* dc, POINT centre, int half, COLORREF colour) {
    CPen pen(PS_SOLID, 1, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->Rectangle(centre.x - half, centre.y - half, centre.x + half, centre.y + half);
    // The pen has to leave the device context before its destructor deletes it.
    dc->SelectObject(oldPen);
}

} // namespace

// Paints from back to front: fill, picture or content first, then either the dashed guide or the
// solid line, then the markers. Returns 0 when there is no geometry, no draw point or no memory
// context, and 1 otherwise, even if a picture could not be shown.
int CQELObject::DrawGeo(CDC* dc, void*, const RECT& deviceBox, const RECT&) {
    CQELGeometry* geometry = m_geometry;
    if (!geometry)
        return 0;
    const int count = geometry->GetDrawPointCount();
    if (count == 0)
        return 0;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) {
        AfxMessageBox("Error creating DC in DrawGeo", MB_ICONSTOP);
        return 0;
    }

    int strokeWidth = geometry->GetStrokeWidth();
    const RECT bounds = DeviceBounds(geometry);
    std::vector<POINT> points(static_cast<size_t>(count));
    std::vector<int> flags(static_cast<size_t>(count));
    geometry->GetDrawPoints(points.data(), flags.data());

    const int32_t kind = geometry->GetKind();
    const bool open = geometry->IsOpen() != FALSE;
    const bool isPath = kind == CQELGeometry::kKindPath;
    const ObjectDrawState& state = GetObjectDrawState();
    bool skipGuide = false;

    // The picture of an image or image form, or its placeholder on screen.
    auto drawPicture = [&](CImage* picture, const char* caption) {
        bool drawn = false;
        CPalette* oldPalette = nullptr;
        if (picture->IsLoaded()) {
            if (CPalette* palette = picture->GetPalette()) {
                oldPalette = dc->SelectPalette(palette, FALSE);
                dc->RealizePalette();
            }
            drawn = picture->Stretch(dc, bounds.left, bounds.top, bounds.right - bounds.left,
                                     bounds.bottom - bounds.top, 0, 0, -1, -1, 0) != 0;
        }
        // Reached both when the picture is not loaded and when stretching it failed. With a page
        // type word other than 0 the area is left as it was.
        if (!drawn && GetPageTypeWord() == 0) {
            const char* path = picture->GetPath();
            DrawPlaceholder(dc, bounds, caption, path && path[0] ? path : caption);
        }
        if (oldPalette)
            dc->SelectPalette(oldPalette, FALSE);
        return drawn;
    };

    // A form without an image stays null here and takes the last branch below, where it can be
    // filled like any other shape.
    CImage* formPicture = kind == CQELGeometry::kKindForm ? geometry->GetImage() : nullptr;
    if (kind == CQELGeometry::kKindImage) {
        if (CImage* picture = geometry->GetImage())
            drawPicture(picture, "Image");
    } else if (formPicture) {
        // Zero keeps the solid line from being drawn around the picture. The dashed guide is
        // dropped too if the picture was drawn and has no border; after a failed picture it can
        // still show where the form is.
        strokeWidth = 0;
        if (drawPicture(formPicture, "Form Image") && geometry->GetBorderWidth() == 0)
            skipGuide = true;
    } else {
        if (const CQELAttribute* shading = m_shading) {
            // The top byte is masked off because GDI reads it as a palette selector, not as part
            // of the colour.
            const COLORREF colour = shading->GetColor(0) & 0xFFFFFF;
            dc->SetPolyFillMode(shading->IsNonZeroFill() ? WINDING : ALTERNATE);
            CBrush brush(colour);
            CPen pen(PS_SOLID, 1, colour);
            CBrush* oldBrush = dc->SelectObject(&brush);
            CPen* oldPen = dc->SelectObject(&pen);
            if (isPath) {
                // Inside the path bracket the outline is recorded instead of drawn. FillPath then
                // closes the figures and fills them with the selected brush and fill mode.
                dc->BeginPath();
                DrawPathOutline(dc, count, points.data(), flags.data());
                dc->EndPath();
                dc->FillPath();
            } else if (count > 1) {
                if (SquareCornered(geometry)) {
                    // Rectangle leaves out its right and bottom edges. Points running from 10 to
                    // 50 fill pixels 10 to 49 without a stroke, and 10 to 50 with one, so that the
                    // fill meets the line.
                    RECT fill = SquareRectFromDrawPoints(points.data(), strokeWidth != 0);
                    dc->Rectangle(&fill);
                } else {
                    dc->Polygon(points.data(), count);
                }
            }
            dc->SelectObject(oldBrush);
            dc->SelectObject(oldPen);
        }
        const ObjectShapeServices& services = GetObjectShapeServices();
        if (const auto* media = dynamic_cast<const CQELImport*>(geometry)) {
            bool pageDrawn = false;
            if (CQELScene* page = media->GetTargetPage(); page && services.drawPageOffscreen) {
                // The same size moved to zero: a device box of 100, 50, 300, 200 becomes 0, 0,
                // 200, 150.
                const RECT atOrigin = {0, 0, deviceBox.right - deviceBox.left,
                                       deviceBox.bottom - deviceBox.top};
                services.drawPageOffscreen(page, dc, atOrigin, deviceBox, TRUE);
                pageDrawn = true;
                // The sunken edge takes the place of the dashed guide, so the two are not drawn
                // over each other.
                if (media->GetPlayFlags() & CQELImport::kPlayControl) {
                    RECT edge = deviceBox;
                    dc->DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
                    skipGuide = true;
                }
            }
            // This placeholder does not depend on the page type word, unlike that of a picture.
            // MediaTypeName gives null for an unlisted type, and DrawPlaceholder then leaves the
            // caption out.
            if (!pageDrawn)
                DrawPlaceholder(dc, deviceBox, MediaTypeName(unsigned(media->GetMediaType())),
                                media->GetPath());
        } else if (kind == CQELGeometry::kKindText) {
            const int textKind = geometry->GetKindCode();
            const bool drawn = (textKind >= 0 && textKind <= kLastPublishedTextKind) ||
                               (textKind > kLastPublishedTextKind && textKind <= kLastTextKind &&
                                GetPageTypeWord() == 0);
            if (drawn) {
                if (textKind != kRichTextKind)
                    dc->SetTextColor(geometry->GetTextColor());
                RECT clip = deviceBox;
                // GetClipBox replaces the device box with the visible part; when nothing is
                // visible the text is not laid out at all.
                if (dc && dc->GetClipBox(&clip) != NULLREGION)
                    geometry->DrawContent(this, dc, deviceBox, clip, nullptr, nullptr, false);
            }
        }
    }

    bool guideDrawn = false;
    if (state.editingAids && !m_lock && !skipGuide) {
        // Either a dashed stroke style, or no line and nothing that fills the shape. A dashed line
        // of width 3 thus shows as a one-pixel guide while editing aids are on, and as a solid
        // line of 3 when they are off.
        const bool guide =
            geometry->GetStrokeStyle() == kStrokeDashed ||
            ((!m_shading || open) && strokeWidth == 0 && kind != CQELGeometry::kKindImage);
        if (guide) {
            COLORREF colour = geometry->GetStrokeColor();
            if (kind == CQELGeometry::kKindTable && geometry->GetBorderWidth() == 0)
                colour = geometry->GetGridColour();
            // Plain GDI pens keep their dashes only at a width of 1, so the guide ignores the
            // stroke width.
            CPen pen(PS_DASH, 1,
                     PALETTERGB(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
            CPen* oldPen = dc->SelectObject(&pen);
            if (isPath)
                DrawPathOutline(dc, count, points.data(), flags.data());
            else if (count > 1)
                DrawPolyOutline(dc, points.data(), count, open);
            dc->SelectObject(oldPen);
            guideDrawn = true;
        }
    }

    if (!guideDrawn && strokeWidth > 0) {
        CPen pen(PS_SOLID, strokeWidth, geometry->GetStrokeColor());
        CPen* oldPen = dc->SelectObject(&pen);
        if (isPath) {
            DrawPathOutline(dc, count, points.data(), flags.data());
        } else if (count > 1) {
            // Rectangle can draw upright boxes only, so under a skewed transform the outline is
            // drawn point by point. Media is the exception and keeps its box.
            const bool upright = !CQELMain::IsTransformSkewed();
            const bool box =
                (upright && (SquareCornered(geometry) || kind == CQELGeometry::kKindText ||
                             kind == CQELGeometry::kKindImage)) ||
                kind == CQELGeometry::kKindMedia;
            if (box) {
                // Without the null brush, Rectangle would paint over the fill and content drawn
                // before.
                CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
                RECT frame = SquareRectFromDrawPoints(points.data(), true);
                dc->Rectangle(&frame);
                if (oldBrush)
                    dc->SelectObject(oldBrush);
            } else {
                DrawPolyOutline(dc, points.data(), count, open);
            }
        }
        dc->SelectObject(oldPen);
    }

    if (state.editingAids) {
        // Drawn last so that nothing above covers them. An object that is both attached and
        // followed gets both markers, the smaller one at the joint.
        if (m_attachedTo)
            DrawMarker(dc, GetOriginPoint(), kAttachedMarkerHalf, kAttachedMarkerColor);
        if (m_follower) {
            POINT joint;
            DrawMarker(dc, GetJointPointInt(joint), kFollowerMarkerHalf, kFollowerMarkerColor);
        }
    }
    return 1;
}
