/*
 * Draws a window's content off screen at its client size, then puts the finished picture on the
 * window's device context with a single bitmap draw.
 */
#include "ui/editors/legacy/tracker/BackBuffer.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Mfc.h"
#include "ui/frame/View.h"

#include <wx/dc.h>
#include <wx/window.h>

void CLegacyBackBuffer::Paint(wxWindow& window, wxDC& dc,
                              const std::function<void(CDC*, const RECT&)>& draw) {
    const wxSize size = window.GetClientSize();
    if (size.x <= 0 || size.y <= 0 || !m_raster.Create(size.x, size.y, RGB(0, 0, 0)))
        return;
    const RECT client{0, 0, size.x, size.y};
    CDC memory;
    if (memory.Attach(::CreateCompatibleDC(nullptr))) {
        // The previous bitmap has to be selected again before DeleteDC, so the raster's section is
        // free when the context goes.
        HGDIOBJ previous = ::SelectObject(memory.GetSafeHdc(), m_raster.GetSection());
        draw(&memory, client);
        ::SelectObject(memory.GetSafeHdc(), previous);
        ::DeleteDC(memory.Detach());
    }
    dc.DrawBitmap(RasterToBitmap(m_raster, client), 0, 0);
}
