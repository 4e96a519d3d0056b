// The single entry point of object drawing: the process-wide drawing state,
// the stop rules, the object's transform and page clip, and the dispatch by
// geometry kind to the plain drawing, the high-quality renderer or the
// content classes.
#include "model/object/QELObject.h"

#include "imaging/Image.h"
#include "model/core/Coordinates.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/geometry/path/Path.h"
#include "model/object/ObjectDrawRecipes.h"
#include "platform/gdi/Gdi.h"

#include <cmath>
#include <new>

namespace {

thread_local ObjectDrawState g_drawState;

// A form button's control kind that shows an image.
constexpr int kFormSubtypeButton = 1;
constexpr int kFormControlImage = 8;

bool IsPublishing() {
    return GetPageTypeWord() != 0;
}

} // namespace

ObjectDrawState& GetObjectDrawState() {
    return g_drawState;
}

void BeginObjectDraws(const CQELObject* stopObject) {
    g_drawState.stopObject = stopObject;
    g_drawState.stopped = false;
}

void ResetObjectDrawState() {
    g_drawState = ObjectDrawState();
}

POINT CQELObject::GetJointPointInt(POINT& point) const {
    double x = 0;
    double y = 0;
    GetJointPoint(x, y);
    point = POINT{LONG(std::trunc(x)), LONG(std::trunc(y))};
    return point;
}

int CQELObject::Draw(CDC* dc, void* renderContext, CDC* secondDc) {
    ObjectDrawState& state = g_drawState;
    if (state.stopObject == this)
        state.stopped = true;
    if (CQELMain::GetPushCount() >= kMaxDrawPushCount) {
        state.stopped = true;
        return 0;
    }
    if (state.stopped || !m_geometry || state.skippedObject == this)
        return 0;
    if (!m_alwaysDraw && (!IsShownInLayout() || !PassesViewFilter()))
        return 0;
    if (m_geometry->IsContainer()) {
        CQELObject* owner = m_geometry->GetOwnerObject();
        if (owner && owner != this)
            m_geometry->SetOwnerObject(this);
    }

    // Composed onto the current matrix, so that members of groups and tables
    // draw inside their owner.
    CQELMain::PushObjectTransform(GetLayoutTransform(),
                                  m_geometry->GetTransformFlags() & ~kTransformFromIdentity);
    const RECT deviceBox = m_geometry->GetDeviceBoundRect();
    const bool outline = CQELMain::GetEditMode() != 0 || m_outlineOnly != 0;
    const RECT clippedBox = outline ? deviceBox : ClipToPage(deviceBox, CQELMain::GetDrawFrame());
    if (!IsEmptyBox(clippedBox) && IsWithinDrawableRange(deviceBox)) {
        if (outline) {
            XORDraw(dc, deviceBox, clippedBox);
        } else {
            DrawByKind(dc, renderContext, deviceBox, clippedBox, secondDc);
            if (!DrawMemberOrderBadge(dc, deviceBox))
                DrawPageOrderBadge(dc, deviceBox);
        }
    }
    CQELMain::PopTransform();
    return 1;
}

int CQELObject::DrawByKind(CDC* dc, void* renderContext, const RECT& deviceBox,
                           const RECT& clippedBox, CDC* secondDc) {
    CQELGeometry* geometry = m_geometry;
    if (!geometry)
        return 1;
    auto drawShape = [&](CDC* second) {
        if (NeedsHighRender())
            HighRender(dc, renderContext, deviceBox, clippedBox, second);
        else
            DrawGeo(dc, renderContext, deviceBox, clippedBox);
    };

    switch (geometry->GetKind()) {
    case CQELGeometry::kKindPath:
    case CQELGeometry::kKindRect:
    case CQELGeometry::kKindEllipse:
    case CQELGeometry::kKindPolygon:
    case CQELGeometry::kKindMedia:
        drawShape(nullptr);
        break;
    case CQELGeometry::kKindText:
        drawShape(secondDc);
        break;
    case CQELGeometry::kKindImage:
        // An image geometry without a picture is shown as missing; it is
        // removed by the normal delete, never in the middle of a paint.
        if (!geometry->GetImage()) {
            if (!IsPublishing()) {
                const char* path = geometry->GetImagePath();
                DrawPlaceholder(dc, deviceBox, "Image", path && path[0] ? path : "Image");
            }
            break;
        }
        drawShape(secondDc);
        break;
    case CQELGeometry::kKindGroup:
        DrawGeo(dc, nullptr, deviceBox, clippedBox);
        // This object's transform is still pushed: the members draw inside it.
        if (auto* group = dynamic_cast<CQELGroup*>(geometry))
            group->DrawMemberObjects(dc);
        break;
    case CQELGeometry::kKindTable:
        DrawGeo(dc, nullptr, deviceBox, clippedBox);
        geometry->DrawContent(this, dc, deviceBox, clippedBox, nullptr, nullptr, false);
        break;
    case CQELGeometry::kKindForm: {
        const int32_t savedWidth = geometry->GetStrokeWidth();
        geometry->SetStrokeWidth(geometry->GetBorderWidth());
        geometry->DrawContent(this, dc, deviceBox, clippedBox, nullptr, nullptr, false);
        const bool imageButton = geometry->GetFormType() == kFormSubtypeButton &&
                                 geometry->GetSubKind() == kFormControlImage;
        if (imageButton && geometry->GetImage())
            drawShape(nullptr);
        geometry->SetStrokeWidth(savedWidth);
        break;
    }
    case CQELGeometry::kKindNavigation:
        geometry->DrawContent(this, dc, deviceBox, clippedBox, nullptr, nullptr, false);
        break;
    default:
        break;
    }
    return 1;
}

int CQELObject::ConvertTextToPath() {
    CQELGeometry* text = m_geometry;
    if (!text || text->GetKind() != CQELGeometry::kKindText)
        return 0;
    CQELPath* path = nullptr;
    try {
        path = new CQELPath;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    double scaleX = 1;
    double scaleY = 1;
    GetScale(scaleX, scaleY);
    // A shrunken title keeps its scale: its outline is taken at full size.
    const bool shrunk = scaleX < 1 && scaleY < 1;
    if (shrunk) {
        scaleX = 1;
        scaleY = 1;
    }
    if (!text->ConvertOutlineToPath(path, scaleX, scaleY)) {
        delete path;
        return 0;
    }
    SetGeometry(path);
    // The path's box is taken from its points whether or not other objects
    // still show the text: without it the new outline would lie outside
    // its own box.
    path->RecalcBounds();
    if (!shrunk)
        SetScale(1, 1);
    return 1;
}
