/*
 * Paints a checkerboard straight into a raster's pixels, or draws an object into the raster
 * through a memory device context. The fitted drawing is a chain of overloads: the first measures
 * the object's bounds, the next takes the whole raster as the view, and the last does the drawing.
 * That last step changes drawing state shared with the rest of the program, so a saver is set up
 * before the changes.
 */
#include "app/editors/legacy/LegacyDrawing.h"

#include "app/view/RenderFlagsSaver.h"
#include "imaging/QELDib.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Mfc.h"
#include "platform/gdi/SystemColors.h"

namespace {

constexpr int kCheckerCell = 16;

// A memory device context drawing into the raster for its life.
class RasterDC {
public:
    explicit RasterDC(CQELDib& raster) {
        if (m_dc.Attach(::CreateCompatibleDC(nullptr)))
            m_previous = ::SelectObject(m_dc.GetSafeHdc(), raster.GetSection());
    }
    // The old object is selected back before the context is deleted, and Detach takes the handle
    // from the wrapper so that it has a single owner at deletion.
    ~RasterDC() {
        if (!m_dc.GetSafeHdc())
            return;
        ::SelectObject(m_dc.GetSafeHdc(), m_previous);
        ::DeleteDC(m_dc.Detach());
    }
    RasterDC(const RasterDC&) = delete;
    RasterDC& operator=(const RasterDC&) = delete;
    CDC* Get() { return m_dc.GetSafeHdc() ? &m_dc : nullptr; }

private:
    CDC m_dc;
    HGDIOBJ m_previous = nullptr;
};

} // namespace

void FillLegacyCheckerboard(CQELDib& raster) {
    const uint32_t first = CQELDib::ColorToPixel(GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
    const uint32_t second = CQELDib::ColorToPixel(GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
    for (int y = 0; y < raster.GetHeight(); ++y) {
        for (int x = 0; x < raster.GetWidth(); ++x) {
            // Cells alternate by the parity of column plus row: pixel (16, 0) gives 1 and takes
            // the second colour, (16, 16) gives 2 and takes the first.
            const bool odd = ((x / kCheckerCell) + (y / kCheckerCell)) % 2 != 0;
            auto* pixel = reinterpret_cast<uint32_t*>(raster.PixelAt(x, y));
            if (pixel)
                *pixel = odd ? second : first;
        }
    }
}

void DrawLegacyFitted(CQELObject& object, CQELDib& raster) {
    // The pen's width is measured against a one-pixel view.
    CRenderFlagsSaver saver(CRenderFlagsSaver::kViewMapping);
    // The view must be set before the bounds are read, because the pen's share of them depends on
    // it.
    CQELMain::SetViewRect(RECT{0, 0, 1, 1});
    const RECT bounds = object.GetPenBoundRect();
    DrawLegacyFitted(object, raster, bounds);
}

void DrawLegacyFitted(CQELObject& object, CQELDib& raster, const RECT& bounds) {
    DrawLegacyFitted(object, raster, bounds, RECT{0, 0, raster.GetWidth(), raster.GetHeight()});
}

void DrawLegacyFitted(CQELObject& object, CQELDib& raster, const RECT& bounds, const RECT& view) {
    RasterDC dc(raster);
    if (!dc.Get())
        return;
    CRenderFlagsSaver saver(CRenderFlagsSaver::kViewMapping |
                            CRenderFlagsSaver::kEditModeSuspended);
    // This mark belongs to the object, so it is remembered here and put back by hand after the
    // draw.
    const BYTE alwaysDrawn = object.IsAlwaysDrawn();
    object.SetAlwaysDrawn(1);
    GetObjectDrawState().editingAids = 0;
    CQELMain::Thread().antiAliasing = 0;
    CQELMain::SetViewRect(view);
    CQELMain::SetMappingWindow(bounds);
    BeginObjectDraws(nullptr);
    object.Draw(dc.Get(), nullptr, nullptr);
    object.SetAlwaysDrawn(alwaysDrawn);
}
