// Band printing of a rich-edit text to any device context: the print
// rectangle is the page less a margin on each side; each page formats the
// text from where the one before stopped, without drawing, and gives the
// first character that did not fit, then draws that band in strips of a
// raster at the page's resolution. The last page is the one that reaches
// the text's end, or that makes no progress. The engine's page is freed
// when printing ends.
#pragma once

#include "app/editors/richtext/RichEditCore.h"

#include <wx/print.h>

#include <vector>

class CRichEditPrintout : public wxPrintout {
public:
    static constexpr int kDefaultMarginTwips = 1440;

    CRichEditPrintout(CRichEditCore& engine, const wxString& title,
                      int marginTwips = kDefaultMarginTwips);

    void OnPreparePrinting() override;
    void OnEndPrinting() override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;

    int PageCount() const { return int(m_pageStarts.size()); }
    // The first character of page 1, 2, ... and the first one after it.
    int PageStart(int page) const;
    int PageEnd(int page) const;

private:
    struct PageGeometry {
        int dpiX = 0;
        int dpiY = 0;
        wxSize pixels;
        RichFormatRange range;
    };
    bool Geometry(PageGeometry& geometry);

    CRichEditCore& m_engine;
    int m_margin;
    std::vector<int> m_pageStarts;
    std::vector<int> m_pageEnds;
};
