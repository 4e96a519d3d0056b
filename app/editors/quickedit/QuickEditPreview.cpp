/*
 * Draws small pictures of an object, a bare shape or a shading into a raster. Shapes and shadings
 * are wrapped in a temporary object, so every drawing ends in `DrawObjectPreview`, which makes the
 * raster, maps the bounds into it and draws through a memory device context. The drawing modes are
 * shared with the editing view, so a scope object saves them first and restores them afterwards.
 * The wrappers must take the borrowed shape or shading back out of the temporary object before
 * deleting it.
 */
#include "app/editors/quickedit/QuickEditPreview.h"

#include "imaging/QELDib.h"
#include "model/components/QELAttribute.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Mfc.h"

namespace {

constexpr COLORREF kNoPageBackground = RGB(255, 255, 255);
constexpr COLORREF kColourBits = 0xFFFFFF;

// Everything the preview changes for its draw, put back in reverse order.
class PreviewDrawScope {
public:
    // The old values are captured in the initialiser list, before the body changes any of them.
    explicit PreviewDrawScope(CQELObject& object)
        : m_object(object), m_thread(CQELMain::CaptureThreadValues()),
          m_editingAids(GetObjectDrawState().editingAids), m_alwaysDrawn(object.IsAlwaysDrawn()) {
        CQELMain::Thread().antiAliasing = 0;
        CQELMain::SuspendEditMode(1);
        GetObjectDrawState().editingAids = 0;
        m_object.SetAlwaysDrawn(1);
    }
    ~PreviewDrawScope() {
        m_object.SetAlwaysDrawn(m_alwaysDrawn);
        GetObjectDrawState().editingAids = m_editingAids;
        CQELMain::SuspendEditMode(0);
        CQELMain::ApplyThreadValues(m_thread);
    }
    PreviewDrawScope(const PreviewDrawScope&) = delete;
    PreviewDrawScope& operator=(const PreviewDrawScope&) = delete;

private:
    CQELObject& m_object;
    CQELMain::ThreadValues m_thread;
    int m_editingAids;
    BYTE m_alwaysDrawn;
};

} // namespace

COLORREF QuickEditPreviewBackground(bool hasDocument) {
    const CQELScene* page = GetCurrentScene();
    if (!hasDocument || !page)
        return kNoPageBackground;
    return page->GetBackgroundColorValue() & kColourBits;
}

bool DrawObjectPreview(CQELObject* object, CQELDib& raster, int width, int height, int inset,
                       COLORREF background, const RECT* window) {
    // The sizes are tested first, so `Create` is not called with a zero or negative side.
    if (width <= 0 || height <= 0 || !raster.Create(width, height, background))
        return false;
    // The raster is already filled here, so an empty picture counts as success. With an inset of
    // 5, a width of 10 leaves 10 - 2 * 5 = 0 pixels and just the background shows.
    if (!object || width <= 2 * inset || height <= 2 * inset)
        return true;
    CDC memory;
    if (!memory.Attach(::CreateCompatibleDC(nullptr)))
        return true;
    // The old bitmap is remembered because the raster's section has to be selected out again
    // before the context is deleted.
    HGDIOBJ previous = ::SelectObject(memory.GetSafeHdc(), raster.GetSection());
    {
        // Created before the first mapping call, so that the thread values are captured as the
        // view left them.
        PreviewDrawScope scope(*object);
        // The bounds in page units: taken with a mapping that leaves them.
        CQELMain::SetViewRect(RECT{0, 0, 1, 1});
        const RECT bounds = window ? *window : object->GetBoundRect(CQELObject::kAllTransformBits);
        // The real target replaces the 1 x 1 rectangle once the bounds are known.
        CQELMain::SetViewRect(RECT{inset, inset, width - inset, height - inset});
        CQELMain::SetMappingWindow(bounds);
        BeginObjectDraws(nullptr);
        object->Draw(&memory, nullptr, nullptr);
    }
    ::SelectObject(memory.GetSafeHdc(), previous);
    ::DeleteDC(memory.Detach());
    return true;
}

bool DrawGeometryPreview(CQELGeometry* geometry, CQELDib& raster, int width, int height, int inset,
                         COLORREF background) {
    if (!geometry)
        return DrawObjectPreview(nullptr, raster, width, height, inset, background);
    // A table takes the passing object as its owner when it has none; the
    // shape's own owner is given back before the object goes, and the
    // object lets go of the shape so that its deletion keeps it.
    CQELObject* owner = geometry->GetOwnerObject();
    auto* passing = new CQELObject();
    passing->SetGeometry(geometry);
    const bool drawn = DrawObjectPreview(passing, raster, width, height, inset, background);
    passing->SetGeometry(nullptr);
    if (geometry->GetOwnerObject() != owner)
        geometry->SetOwnerObject(owner);
    delete passing;
    return drawn;
}

bool DrawShadingPreview(CQELAttribute* shading, CQELDib& raster, int width, int height,
                        COLORREF background) {
    if (!shading || width <= 0 || height <= 0)
        return DrawObjectPreview(nullptr, raster, width, height, 0, background);
    auto* passing = new CQELObject();
    // The rectangle has the raster's own proportions and is drawn with no inset, so the shading
    // fills the picture.
    auto* rectangle = new CQELRect(width, height);
    rectangle->RecalcBounds();
    passing->SetGeometry(rectangle);
    passing->SetAttribute(shading);
    passing->ResetAndRecenter();
    const bool drawn = DrawObjectPreview(passing, raster, width, height, 0, background);
    // Without its shading the object's deletion takes only the rectangle.
    passing->SetAttribute(nullptr);
    delete passing;
    return drawn;
}
