/*
 * Prints a rich text in two passes over the same page geometry. OnPreparePrinting lets the engine
 * flow the text page by page and records where each page starts and ends; OnPrintPage later lays
 * out one recorded page again and paints it strip by strip. Both take their rectangle from
 * Geometry, so that the breaks found first fit the pages drawn later. Pages count from 1, and
 * until the first pass has run HasPage accepts none.
 */
#include "ui/editors/richtext/RichEditPrintout.h"

#include "imaging/QELDib.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/Gdi.h"
#include "ui/frame/View.h"

#include <wx/dc.h>

#include <algorithm>

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kFallbackDpi = 96;
// Each page is drawn in strips of this many pixels, so that a page at a
// printer's resolution never needs a raster of its whole size.
constexpr int kBandHeight = 256;

} // namespace

CRichEditPrintout::CRichEditPrintout(CRichEditCore& engine, const wxString& title, int marginTwips)
    : wxPrintout(title), m_engine(engine), m_margin(std::max(marginTwips, 0)) {}

// Tries the printer's resolution, then the device context's, then the fallback, so the divisions
// below never meet a zero. Returns false when the margins leave no room: a page two inches wide
// has 2880 twips, and 1440 on each side leave nothing between them.
bool CRichEditPrintout::Geometry(PageGeometry& geometry) {
    GetPPIPrinter(&geometry.dpiX, &geometry.dpiY);
    if ((geometry.dpiX <= 0 || geometry.dpiY <= 0) && GetDC()) {
        const wxSize ppi = GetDC()->GetPPI();
        geometry.dpiX = ppi.x;
        geometry.dpiY = ppi.y;
    }
    if (geometry.dpiX <= 0 || geometry.dpiY <= 0)
        geometry.dpiX = geometry.dpiY = kFallbackDpi;
    int width = 0;
    int height = 0;
    GetPageSizePixels(&width, &height);
    if ((width <= 0 || height <= 0) && GetDC())
        GetDC()->GetSize(&width, &height);
    geometry.pixels = wxSize(width, height);
    // Whole inches of the page, as the page loop measures it.
    const int pageWidth = width / geometry.dpiX * kTwipsPerInch;
    const int pageHeight = height / geometry.dpiY * kTwipsPerInch;
    RichFormatRange& range = geometry.range;
    range.dpiX = geometry.dpiX;
    range.dpiY = geometry.dpiY;
    range.rcPage = RECT{0, 0, pageWidth, pageHeight};
    range.rc = RECT{m_margin, m_margin, pageWidth - m_margin, pageHeight - m_margin};
    return range.rc.right > range.rc.left && range.rc.bottom > range.rc.top;
}

void CRichEditPrintout::OnPreparePrinting() {
    m_pageStarts.clear();
    m_pageEnds.clear();
    PageGeometry geometry;
    if (!Geometry(geometry))
        return;
    const int length = m_engine.GetTextLength();
    int start = 0;
    // A page is recorded before the test, so even an empty text gets one. If a text of 5000
    // characters breaks at 2100 and 4300, the starts are 0, 2100 and 4300 and the ends 2100, 4300
    // and 5000.
    for (;;) {
        geometry.range.chrg = CHARRANGE{start, -1};
        const int next = m_engine.FormatRange(&geometry.range);
        m_pageStarts.push_back(start);
        m_pageEnds.push_back(next);
        if (next <= start || next >= length)
            break;
        start = next;
    }
}

void CRichEditPrintout::OnEndPrinting() {
    m_engine.FormatRange(nullptr);
}

void CRichEditPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    *minPage = 1;
    *maxPage = std::max(PageCount(), 1);
    *pageFrom = 1;
    *pageTo = *maxPage;
}

bool CRichEditPrintout::HasPage(int page) {
    return page >= 1 && page <= PageCount();
}

int CRichEditPrintout::PageStart(int page) const {
    return page >= 1 && page <= PageCount() ? m_pageStarts[size_t(page) - 1] : -1;
}

int CRichEditPrintout::PageEnd(int page) const {
    return page >= 1 && page <= PageCount() ? m_pageEnds[size_t(page) - 1] : -1;
}

bool CRichEditPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    PageGeometry geometry;
    if (!dc || !HasPage(page) || !Geometry(geometry))
        return false;
    // DrawFormatted is given no character range, so this page has to be formatted just before its
    // strips are drawn.
    geometry.range.chrg = CHARRANGE{m_pageStarts[size_t(page) - 1], -1};
    m_engine.FormatRange(&geometry.range);
    const RECT& rc = geometry.range.rc;
    const int left = MulDiv(rc.left, geometry.dpiX, kTwipsPerInch);
    const int top = MulDiv(rc.top, geometry.dpiY, kTwipsPerInch);
    const int width = MulDiv(rc.right - rc.left, geometry.dpiX, kTwipsPerInch);
    const int height = MulDiv(rc.bottom - rc.top, geometry.dpiY, kTwipsPerInch);
    CDC memory;
    memory.Attach(::CreateCompatibleDC(nullptr));
    for (int bandTop = 0; bandTop < height; bandTop += kBandHeight) {
        // A height of 600 pixels gives strips of 256, 256 and 88.
        const int bandHeight = std::min(kBandHeight, height - bandTop);
        CQELDib band;
        if (!band.Create(width, bandHeight, RGB(255, 255, 255)))
            break;
        // The band is destroyed at the end of each turn, so the previous bitmap goes back into the
        // context before that.
        HGDIOBJ previous = ::SelectObject(memory.GetSafeHdc(), band.GetSection());
        // The negative offset moves the page up until this strip's first row lands on row 0 of the
        // raster; the third strip is drawn at -512.
        m_engine.DrawFormatted(&memory, POINT{0, -bandTop}, RECT{0, 0, width, bandHeight});
        ::SelectObject(memory.GetSafeHdc(), previous);
        dc->DrawBitmap(RasterToBitmap(band, RECT{0, 0, width, bandHeight}), left, top + bandTop);
    }
    ::DeleteDC(memory.Detach());
    return true;
}
