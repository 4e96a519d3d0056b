// A two-page text printed through the control's printout into a memory
// device context (the toolkit's printing cannot run under Xvfb): the second
// page starts with the first character the first page did not fit, both
// pages carry ink inside the print rectangle and none in the margins, and
// the engine's page is freed at the end.
#include "gui/GuiHarness.h"
#include "ui/editors/richtext/RichEditPrintout.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <string>

namespace gui {
namespace {

constexpr int kDpi = 96;
constexpr int kPageWidth = 8 * kDpi + kDpi / 2; // 8.5 by 11 inches
constexpr int kPageHeight = 11 * kDpi;

// Whether any pixel of the rectangle is darker than mid grey.
bool HasInk(const wxImage& page, const wxRect& area) {
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (page.GetRed(x, y) + page.GetGreen(x, y) + page.GetBlue(x, y) < 3 * 128)
                return true;
    return false;
}

wxImage PrintPage(CRichEditPrintout& printout, int page) {
    wxBitmap bitmap(kPageWidth, kPageHeight, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    printout.SetDC(&dc);
    EXPECT_TRUE(printout.OnPrintPage(page));
    printout.SetDC(nullptr);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

} // namespace

TEST(RichEditPrintTest, PageTwoStartsWithTheFirstCharacterPageOneDidNotFit) {
    CRichEditCore engine;
    std::string rtf = "{\\rtf1\\ansi\\fs24 ";
    for (int line = 0; line < 70; ++line)
        rtf += "Line " + std::to_string(line) + " of the text to print\\par ";
    ASSERT_EQ(engine.StreamIn(SF_RTF, rtf + "The end.}"), RtfReadResult::Ok);

    CRichEditPrintout printout(engine, "Untitled");
    wxBitmap probe(kPageWidth, kPageHeight, 24);
    wxMemoryDC dc(probe);
    printout.SetDC(&dc);
    printout.SetPPIPrinter(kDpi, kDpi);
    printout.SetPPIScreen(kDpi, kDpi);
    printout.SetPageSizePixels(kPageWidth, kPageHeight);
    printout.OnPreparePrinting();
    printout.SetDC(nullptr);
    dc.SelectObject(wxNullBitmap);

    ASSERT_EQ(printout.PageCount(), 2);
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(maxPage, 2);
    EXPECT_TRUE(printout.HasPage(2));
    EXPECT_FALSE(printout.HasPage(3));
    EXPECT_EQ(printout.PageStart(1), 0);
    const int second = printout.PageStart(2);
    EXPECT_EQ(second, printout.PageEnd(1));
    EXPECT_EQ(printout.PageEnd(2), engine.GetTextLength());
    // A page ends at a line's end: the second starts a line of its own.
    EXPECT_EQ(engine.GetTextRange(second - 1, second), "\r");
    EXPECT_EQ(engine.GetTextRange(second, second + 5), "Line ");

    // The whole of page 1 is drawn again after page 2 was formatted.
    const wxImage first = PrintPage(printout, 1);
    const wxImage last = PrintPage(printout, 2);
    const wxRect text(kDpi, kDpi, kPageWidth - 2 * kDpi, kPageHeight - 2 * kDpi);
    for (const wxImage* page : {&first, &last}) {
        EXPECT_TRUE(HasInk(*page, wxRect(text.x, text.y, text.width, 30)));
        EXPECT_FALSE(HasInk(*page, wxRect(0, 0, kPageWidth, kDpi - 1)));
        EXPECT_FALSE(HasInk(*page, wxRect(0, 0, kDpi - 1, kPageHeight)));
        EXPECT_FALSE(HasInk(*page, wxRect(0, kPageHeight - kDpi + 1, kPageWidth, kDpi - 1)));
    }
    // Page 1 is full to its foot; page 2 is not.
    EXPECT_TRUE(HasInk(first, wxRect(text.x, text.GetBottom() - 40, text.width, 40)));
    EXPECT_FALSE(HasInk(last, wxRect(text.x, text.GetBottom() - 40, text.width, 40)));
    printout.OnEndPrinting();
}

TEST(RichEditPrintTest, AnEmptyTextPrintsOnePage) {
    CRichEditCore engine;
    CRichEditPrintout printout(engine, "Untitled");
    printout.SetPPIPrinter(kDpi, kDpi);
    printout.SetPageSizePixels(kPageWidth, kPageHeight);
    printout.OnPreparePrinting();
    EXPECT_EQ(printout.PageCount(), 1);
    const wxImage page = PrintPage(printout, 1);
    EXPECT_FALSE(HasInk(page, wxRect(0, 0, kPageWidth, kPageHeight)));
}

} // namespace gui
