// File Print and Print Preview of the editing view: a printout that the
// view core fills in bands of 100 pixels (printing, always with
// high-quality rendering) or draws as the screen shows it (preview, never
// with it).
#pragma once

#include <wx/print.h>

class CQELView;

// The printer and paper the user chose (Print Setup, the print dialog),
// kept for the run.
wxPrintDialogData& ProgramPrintData();

class CQELPrintout : public wxPrintout {
public:
    explicit CQELPrintout(CQELView& view);

    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    // The bands the last printed page took.
    int LastBandCount() const { return m_bands; }

private:
    wxSize PrintableSize();

    CQELView& m_view;
    int m_pageCount = 1;
    int m_bands = 0;
};
