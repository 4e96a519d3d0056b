/*
 * Prints the editing view, or previews it, through the toolkit's printing framework. OnFilePrint
 * gives a printout to the printer or to a preview frame, and the framework then calls back for the
 * page range and for single pages. GetPageInfo has to run before HasPage can know about more than
 * one page, because it stores the page count. Both ways of drawing a page let the view core fill a
 * raster, which is then copied to the page's DC as a bitmap.
 */
#include "ui/frame/ViewPrint.h"

#include "imaging/QELDib.h"
#include "platform/gdi/Gdi.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/View.h"

#include <wx/dc.h>

CQELPrintout::CQELPrintout(CQELView& view) : wxPrintout("Plenwick"), m_view(view) {}

wxSize CQELPrintout::PrintableSize() {
    int width = 0;
    int height = 0;
    GetPageSizePixels(&width, &height);
    // Falls back to the DC's size when the framework has no page size yet; without a DC the size
    // stays unusable, and OnPrintPage refuses it.
    if ((width <= 0 || height <= 0) && GetDC())
        GetDC()->GetSize(&width, &height);
    return wxSize(width, height);
}

void CQELPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    const wxSize size = PrintableSize();
    m_pageCount = m_view.Core().PrintPageCount(size.x, size.y);
    *minPage = 1;
    *maxPage = m_pageCount;
    *pageFrom = 1;
    *pageTo = m_pageCount;
}

bool CQELPrintout::HasPage(int page) {
    return page >= 1 && page <= m_pageCount;
}

bool CQELPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    const wxSize size = PrintableSize();
    if (size.x <= 1 || size.y <= 1)
        return false;
    if (IsPreview()) {
        // The preview shows the page as the screen does, scaled to the DC.
        wxSize area = dc->GetSize();
        CQELDib raster;
        if (!raster.Create(area.x, area.y, RGB(255, 255, 255)))
            return false;
        CDC memory;
        memory.Attach(::CreateCompatibleDC(nullptr));
        // The raster's bitmap has to be selected out again before the memory DC is deleted.
        HGDIOBJ previous = ::SelectObject(memory.GetSafeHdc(), raster.GetSection());
        m_view.Core().DrawPreview(&memory, area.x, area.y);
        ::SelectObject(memory.GetSafeHdc(), previous);
        ::DeleteDC(memory.Detach());
        dc->DrawBitmap(RasterToBitmap(raster, RECT{0, 0, area.x, area.y}), 0, 0);
        return true;
    }
    // Bands arrive with their own top offset and are placed at the left edge. A page without bands
    // returns false, which tells the framework to stop the job.
    m_bands = m_view.Core().PrintPage(
        [dc](CDC*, CQELDib& band, int top, int width, int height) {
            dc->DrawBitmap(RasterToBitmap(band, RECT{0, 0, width, height}), 0, top);
        },
        size.x, size.y, page);
    return m_bands > 0;
}

wxPrintDialogData& ProgramPrintData() {
    static wxPrintDialogData data;
    return data;
}

void CQELView::OnFilePrint(bool preview) {
    // The Quick Properties window stays out of the way while printing and
    // comes back afterwards.
    const bool quickEditShown = m_frame && m_frame->ShowQuickEdit(false, -1, nullptr);
    const auto showQuickEditAgain = [this, quickEditShown] {
        if (quickEditShown && m_frame)
            m_frame->ShowQuickEdit(true, -1, nullptr);
    };
    if (preview) {
        // The preview needs two printouts, one to show and one to print from its frame. It owns
        // both, so deleting it on failure frees them too.
        auto* printPreview = new wxPrintPreview(new CQELPrintout(*this), new CQELPrintout(*this),
                                                &ProgramPrintData());
        if (!printPreview->IsOk()) {
            delete printPreview;
            showQuickEditAgain();
            return;
        }
        auto* frame = new wxPreviewFrame(printPreview, wxGetTopLevelParent(this), "Print Preview");
        frame->Bind(wxEVT_CLOSE_WINDOW, [showQuickEditAgain](wxCloseEvent& event) {
            // Without Skip the frame's own close handler would not run and the window would stay
            // open.
            event.Skip();
            showQuickEditAgain();
        });
        frame->Initialize();
        frame->Show();
        return;
    }
    wxPrinter printer(&ProgramPrintData());
    CQELPrintout printout(*this);
    // The settings are copied back only after a successful print, so a cancelled dialog leaves the
    // earlier choice in place.
    if (printer.Print(this, &printout, true))
        ProgramPrintData() = printer.GetPrintDialogData();
    showQuickEditAgain();
}
