// The engine on screen and on paper: the formatting rectangle, scrolling,
// repaint requests, painting into the raster, and pages formatted for
// printing.
#include "app/editors/richtext/RichEditCore.h"

#include "app/editors/richtext/RichEditDraw.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>

namespace {

// The margin around the text while the formatting rectangle follows the
// window.
constexpr int kWindowMargin = 2;
constexpr int kCaretWidth = 1;
constexpr int kTwipsPerInch = 1440;
// Used when a print range gives no positive resolution.
constexpr int kDefaultPrintDpi = 96;

} // namespace

// ---- Geometry --------------------------------------------------------------------------------

const CRichEditLayout& CRichEditCore::Layout() {
    // The layout's queries read tables that only its Update fills, so code here asks for the
    // layout through this method.
    UpdateLayout();
    return m_layout;
}

void CRichEditCore::UpdateLayout() {
    m_layout.Update();
}

void CRichEditCore::UpdateWrapWidth() {
    // Never 0, which the layout would take as no wrapping.
    m_layout.SetWidth(std::max(m_rect.right - m_rect.left, 1));
}

void CRichEditCore::SetRect(const RECT& rect) {
    Operation operation(*this);
    m_rect = rect;
    // From now on SetClientSize leaves the rectangle alone and only resizes the client area.
    m_rectSet = true;
    UpdateWrapWidth();
    RepaintAll();
}

void CRichEditCore::SetClientSize(int width, int height) {
    Operation operation(*this);
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_client.cx && height == m_client.cy)
        return;
    m_client = SIZE{width, height};
    // Until SetRect is called, the rectangle follows the window: a width of 200 gives 2 to 198. In
    // a tiny window the right side stays one pixel beyond the left.
    if (!m_rectSet) {
        m_rect = RECT{kWindowMargin, 0, std::max(width - kWindowMargin, kWindowMargin + 1), height};
        UpdateWrapWidth();
    }
    RepaintAll();
}

void CRichEditCore::SetFocus(bool focused) {
    Operation operation(*this);
    if (focused == m_focused)
        return;
    m_focused = focused;
    // The highlight can depend on the focus, so the selected rows are drawn again. An empty
    // selection still covers the line that holds its caret.
    const CHARRANGE selection = GetSel();
    RepaintPositions(selection.cpMin, selection.cpMax);
}

// The size includes the rectangle's left and top offsets and is at least as wide as the rectangle,
// even if the text is narrower.
SIZE CRichEditCore::ScrollExtent() {
    const CRichEditLayout& layout = Layout();
    const int width =
        m_rect.left + std::max(layout.ContentWidth(), int(m_rect.right - m_rect.left));
    return SIZE{width, m_rect.top + layout.Height()};
}

void CRichEditCore::SetScrollPosition(int x, int y) {
    Operation operation(*this);
    // Only negative values are corrected; no upper limit is applied here.
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (x == m_scroll.x && y == m_scroll.y)
        return;
    m_scroll = POINT{x, y};
    RepaintAll();
}

// With the rectangle's left at 2 and a scroll of 30, document x 50 appears at client x 22.
POINT CRichEditCore::DocumentToClient(POINT document) const {
    return POINT{document.x + m_rect.left - m_scroll.x, document.y + m_rect.top - m_scroll.y};
}

// The exact inverse of DocumentToClient, so the two must change together.
POINT CRichEditCore::ClientToDocument(POINT client) const {
    return POINT{client.x - m_rect.left + m_scroll.x, client.y - m_rect.top + m_scroll.y};
}

RECT CRichEditCore::CaretRect() {
    int x = 0;
    int top = 0;
    int height = 0;
    Layout().CaretPlace(m_active, m_atLineEnd, x, top, height);
    const POINT client = DocumentToClient(POINT{x, top});
    return RECT{client.x, client.y, client.x + kCaretWidth, client.y + height};
}

// Scrolls by just the amount the caret sticks out: a caret from 190 to 210 in a view that ends at
// 200 adds 10. The lower limit is the client's bottom edge, not the rectangle's.
void CRichEditCore::EnsureCaretVisible() {
    const RECT caret = CaretRect();
    const int visibleTop = m_rect.top;
    const int visibleBottom = std::max(int(m_client.cy), visibleTop + 1);
    POINT scroll = m_scroll;
    if (caret.bottom > visibleBottom)
        scroll.y += caret.bottom - visibleBottom;
    if (caret.top < visibleTop)
        scroll.y -= visibleTop - caret.top;
    if (caret.right > m_client.cx)
        scroll.x += caret.right - m_client.cx;
    if (caret.left < 0)
        scroll.x += caret.left;
    scroll.x = std::max(int(scroll.x), 0);
    scroll.y = std::max(int(scroll.y), 0);
    if (scroll.x == m_scroll.x && scroll.y == m_scroll.y)
        return;
    m_scroll = scroll;
    RepaintAll();
    // The host hears of the change only if the position really differs. SetScrollPosition sends no
    // such notice.
    if (m_host)
        m_host->ScrollChanged();
}

// ---- Repaint requests
// ----------------------------------------------------------------------------

void CRichEditCore::RepaintAll() {
    m_repaintAll = true;
}

void CRichEditCore::RepaintDocumentRows(int top, int bottom) {
    if (!m_host || !m_redraw) {
        // While redrawing is off, the request is remembered as a full repaint instead of being
        // lost.
        if (!m_redraw)
            m_repaintAll = true;
        return;
    }
    // Rows are moved to client coordinates and cut to the window; what is scrolled out of view
    // asks for nothing.
    const int clientTop = std::max(top + int(m_rect.top) - int(m_scroll.y), 0);
    const int clientBottom = std::min(bottom + int(m_rect.top) - int(m_scroll.y), int(m_client.cy));
    if (clientBottom <= clientTop)
        return;
    m_host->RepaintClient(RECT{0, clientTop, m_client.cx, clientBottom});
}

// Repaints whole rows, from the top of the first position's line to the bottom of the second's,
// and takes the two in either order. The x values are not used.
void CRichEditCore::RepaintPositions(int from, int to) {
    if (from > to)
        std::swap(from, to);
    const CRichEditLayout& layout = Layout();
    int x = 0;
    int top = 0;
    int height = 0;
    int bottomTop = 0;
    int bottomHeight = 0;
    layout.CaretPlace(from, false, x, top, height);
    layout.CaretPlace(to, false, x, bottomTop, bottomHeight);
    RepaintDocumentRows(top, bottomTop + bottomHeight);
}

// ---- Painting
// ---------------------------------------------------------------------------------------

void CRichEditCore::EnsureRaster() {
    if (m_raster.HasPixels() && m_raster.GetWidth() == m_client.cx &&
        m_raster.GetHeight() == m_client.cy)
        return;
    // GDI does not delete a bitmap while it is selected into a device context, so the old one is
    // put back before the bits are freed.
    if (m_rasterPrevious) {
        ::SelectObject(m_rasterDC.GetSafeHdc(), m_rasterPrevious);
        m_rasterPrevious = nullptr;
    }
    m_raster.FreeBits();
    // An empty client area or a failed creation leaves the raster without pixels, which Paint
    // checks before it draws.
    if (m_client.cx <= 0 || m_client.cy <= 0 ||
        !m_raster.Create(m_client.cx, m_client.cy, BackgroundColor()))
        return;
    m_rasterPrevious = ::SelectObject(m_rasterDC.GetSafeHdc(), m_raster.GetSection());
}

void CRichEditCore::SetCaretShown(bool shown) {
    Operation operation(*this);
    if (shown == m_caretShown)
        return;
    m_caretShown = shown;
    // The same area is repainted for showing and for hiding, as Paint either draws the caret there
    // or leaves it out.
    const RECT caret = CaretRect();
    if (m_host && m_redraw)
        m_host->RepaintClient(caret);
}

// Draws background, text and caret in that order into the raster, limited to the clip.
void CRichEditCore::Paint(const RECT& clip) {
    EnsureRaster();
    if (!m_raster.HasPixels())
        return;
    const CRichEditLayout& layout = Layout();
    CDC* dc = &m_rasterDC;
    // The raster keeps its pixels between paints, so the old content must be covered first.
    dc->FillSolidRect(&clip, BackgroundColor());

    RichDrawStyle style;
    style.clip = clip;
    style.text = GetSysColor(COLOR_WINDOWTEXT);
    style.highlight = GetSysColor(COLOR_HIGHLIGHT);
    style.highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    // Without the focus, the selection shows only if the option ECO_NOHIDESEL asks for it.
    const bool selectionShown = !m_selectionHidden && (m_focused || (m_options & ECO_NOHIDESEL));
    if (selectionShown)
        style.selection = GetSel();

    const int documentTop = ClientToDocument(POINT{0, clip.top}).y;
    const int documentBottom = ClientToDocument(POINT{0, clip.bottom}).y;
    const int count = m_story.ParagraphCount();
    int first = 0;
    {
        // Searches for the last paragraph that starts at or above the clip: with tops 0, 20, 50
        // and row 30 it finds paragraph 1. The middle is rounded up because low = middle would
        // otherwise repeat forever with two left.
        int low = 0;
        int high = count - 1;
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (layout.ParagraphTop(middle) <= documentTop)
                low = middle;
            else
                high = middle - 1;
        }
        first = low;
    }
    for (int paragraph = first;
         paragraph < count && layout.ParagraphTop(paragraph) < documentBottom; ++paragraph) {
        const RichParagraphLayout& lines = layout.Paragraph(paragraph);
        const POINT origin = DocumentToClient(POINT{0, layout.ParagraphTop(paragraph)});
        DrawRichParagraph(dc, m_story, layout, paragraph, lines, 0, int(lines.lines.size()), origin,
                          style);
    }

    const CHARRANGE selection = GetSel();
    // A caret is drawn only for an empty selection, and last, so that the text doesn't cover it.
    if (m_focused && m_caretShown && selection.cpMin == selection.cpMax) {
        RECT caret = CaretRect();
        RECT shown{};
        if (IntersectRect(&shown, &caret, &clip))
            dc->FillSolidRect(&shown, style.text);
    }
}

// ---- Printing
// -------------------------------------------------------------------------------------

int CRichEditCore::FormatRange(const RichFormatRange* range) {
    // A null range ends printing and drops the printer layout with its fonts.
    if (!range) {
        m_print.reset();
        return 0;
    }
    const int dpiX = range->dpiX > 0 ? range->dpiX : kDefaultPrintDpi;
    const int dpiY = range->dpiY > 0 ? range->dpiY : kDefaultPrintDpi;
    // The print layout is kept from page to page, with its fonts, as long as the resolution stays
    // the same.
    if (!m_print || m_print->layout.DpiX() != dpiX || m_print->layout.DpiY() != dpiY) {
        m_print = std::make_unique<PrintPage>(m_story);
        m_print->layout.SetResolution(dpiX, dpiY);
    }
    CRichEditLayout& layout = m_print->layout;
    // The range is given in twips: a width of 9360 at 600 dpi wraps at 3900 pixels.
    layout.SetWidth(std::max(MulDiv(range->rc.right - range->rc.left, dpiX, kTwipsPerInch), 1));
    // Only one page is held at a time, so it has to be drawn before the next one is formatted.
    m_print->placed.clear();
    const int height = MulDiv(range->rc.bottom - range->rc.top, dpiY, kTwipsPerInch);
    const int length = m_story.Length();
    const int start = std::clamp<int>(range->chrg.cpMin, 0, length);
    // A negative end means the rest of the text.
    const int end =
        range->chrg.cpMax < 0 ? length : std::clamp<int>(range->chrg.cpMax, start, length);
    if (start >= end)
        return length;

    int y = 0;
    bool anyPlaced = false;
    const int firstParagraph = m_story.ParagraphAt(start);
    for (int paragraph = firstParagraph; paragraph < m_story.ParagraphCount(); ++paragraph) {
        PrintPage::Placed placed;
        placed.paragraph = paragraph;
        placed.lines = layout.LayoutParagraph(paragraph, layout.LabelNumber(paragraph));
        const std::vector<RichLine>& lines = placed.lines.lines;
        const int paragraphStart = m_story.ParagraphStart(paragraph);
        int firstLine = 0;
        // Skips the lines that were finished before the start: with lines ending at 40 and 80 and
        // a start of 40, the page begins with the second.
        if (paragraph == firstParagraph)
            while (firstLine + 1 < int(lines.size()) &&
                   paragraphStart + lines[size_t(firstLine)].end <= start)
                ++firstLine;
        placed.firstLine = placed.lastLine = firstLine;
        // Lines keep their tops within the paragraph, so the paragraph is shifted: if its first
        // line here has top 60 and y is 0, it is placed at -60.
        placed.top = y - lines[size_t(firstLine)].top;
        for (int index = firstLine; index < int(lines.size()); ++index) {
            const RichLine& line = lines[size_t(index)];
            const int lineStart = paragraphStart + line.start;
            // The first line is placed even when it is taller than the page; otherwise the call
            // would return its own start and a caller going from page to page would never get on.
            const bool overflows = y + line.height > height && anyPlaced;
            if (lineStart >= end || overflows) {
                // A paragraph of which no line fitted is left for the next page.
                if (placed.lastLine > placed.firstLine)
                    m_print->placed.push_back(std::move(placed));
                // The result is where the next page starts, or the end of the range once it is
                // reached.
                return lineStart >= end ? end : lineStart;
            }
            placed.lastLine = index + 1;
            y += line.height;
            anyPlaced = true;
        }
        // Taken from the full height, so the space after the paragraph counts before the next one.
        y = placed.top + placed.lines.height;
        m_print->placed.push_back(std::move(placed));
    }
    return length;
}

// Draws the page that the last FormatRange placed, in black and without a selection. Without one
// it does nothing. The origin is in pixels of the print resolution.
void CRichEditCore::DrawFormatted(CDC* dc, POINT origin, const RECT& clip) {
    if (!m_print || !dc)
        return;
    RichDrawStyle style;
    style.clip = clip;
    style.text = RGB(0, 0, 0);
    for (const PrintPage::Placed& placed : m_print->placed)
        DrawRichParagraph(dc, m_story, m_print->layout, placed.paragraph, placed.lines,
                          placed.firstLine, placed.lastLine, POINT{origin.x, origin.y + placed.top},
                          style);
}
