/*
 * Draws one object into a raster through a temporary memory device context, mapping the given
 * bounds onto the view. If the context can't be created, the raster is left as it was.
 */
#include "app/editors/legacy/ObjectPreview.h"

#include "app/view/RenderFlagsSaver.h"
#include "imaging/QELDib.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Mfc.h"

void DrawObjectInto(CQELObject& object, const RECT& bounds, CQELDib& raster, const RECT* view) {
    CDC dc;
    if (!dc.Attach(::CreateCompatibleDC(nullptr)))
        return;
    HGDIOBJ previous = ::SelectObject(dc.GetSafeHdc(), raster.GetSection());
    {
        // The inner block ends the saver's life before the raster is deselected and the context
        // deleted. The object's always-drawn mark is restored separately, after the draw.
        CRenderFlagsSaver saver(CRenderFlagsSaver::kViewMapping |
                                CRenderFlagsSaver::kEditModeSuspended);
        const BYTE alwaysDrawn = object.IsAlwaysDrawn();
        object.SetAlwaysDrawn(1);
        GetObjectDrawState().editingAids = 0;
        CQELMain::Thread().antiAliasing = 0;
        CQELMain::SetViewRect(view ? *view : RECT{0, 0, raster.GetWidth(), raster.GetHeight()});
        CQELMain::SetMappingWindow(bounds);
        BeginObjectDraws(nullptr);
        object.Draw(&dc, nullptr, nullptr);
        object.SetAlwaysDrawn(alwaysDrawn);
    }
    ::SelectObject(dc.GetSafeHdc(), previous);
    ::DeleteDC(dc.Detach());
}
