// The view's painting: full repaints through an off-screen raster, the
// guides below or above the objects, the handles of the current object,
// the drag outline with its label, and printing in bands.
#include "app/view/RenderFlagsSaver.h"
#include "app/view/RulerCore.h"
#include "app/view/ViewCore.h"
#include "document/QELDoc.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// Destination inverted where the source is black: NOT (source XOR
// destination), so that a second blit removes what the first drew.
constexpr DWORD kInvertUnderBlack = 0x00990066;
// A COLORREF holds blue in its high byte and red in its low one, so this is red 0xBB, green 0xDD,
// blue 0xEE.
constexpr COLORREF kCentreLineColour = 0xEEDDBB;
constexpr COLORREF kBorderColour = 0xFF6644;
constexpr COLORREF kGuideColour = 0x22AA44;
constexpr COLORREF kLockedOutlineColour = 0x000099;
constexpr COLORREF kControlLineColour = 0x8296C4;
constexpr int kMajorEvery = 10;
constexpr int kMaxVertexMarkers = 4096;
// The page's render starts from white, its fourth byte set.
constexpr COLORREF kOpaqueWhite = 0xFFFFFFFF;

bool IsEmpty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// A floor division: the grid's first line at or after a negative edge.
LONG FirstMultipleAtOrAfter(LONG value, LONG step) {
    // Division cuts towards zero. For -25 and step 10 the quotient -2 already gives -20, which
    // lies after the edge; for 25 the quotient 2 gives 20, which lies before it, so it is raised
    // and 30 comes out.
    LONG quotient = value / step;
    if (quotient * step < value)
        ++quotient;
    return quotient * step;
}

// The % operator takes the sign of its left side: -3 by 8 leaves -3, which is returned as 5.
LONG PositiveRemainder(LONG value, LONG modulus) {
    const LONG remainder = value % modulus;
    return remainder < 0 ? remainder + modulus : remainder;
}

// The grid's pens by the layout variant.
struct GridPens {
    COLORREF minor;
    COLORREF major;
    int majorStyle;
};

GridPens GridPensOfLayout() {
    switch (CQELMain::GetLayoutMode()) {
    case kLayoutDesktopOnly:
        return GridPens{0xEEEEEE, 0xBBBBBB, PS_DASH};
    case kLayoutMobileOnly:
        return GridPens{0xEEEEEE, 0xBBBBBB, PS_DOT};
    default:
        return GridPens{0xDDDDDD, 0xAAAAAA, PS_SOLID};
    }
}

// A small black-on-white picture for the inverting blit.
class HandlePicture {
public:
    // Paints the picture straight into the raster's memory, asking `black` about each pixel, and
    // only then selects it into a memory DC that serves as the blit's source.
    HandlePicture(int width, int height, bool (*black)(int x, int y, int width, int height))
        : m_width(width), m_height(height) {
        m_raster.Create(width, height, RGB(255, 255, 255));
        BYTE* bits = m_raster.GetBits();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (!black(x, y, width, height))
                    continue;
                // Rows are stored bottom-up with four bytes to a pixel, so the picture's top row
                // is the last one in memory.
                BYTE* pixel = bits + (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4;
                pixel[0] = pixel[1] = pixel[2] = 0;
            }
        m_dc.Attach(::CreateCompatibleDC(nullptr));
        // The destructor puts this object back and deletes the DC before the members go, because
        // GDI does not free a bitmap that is still selected.
        m_previous = ::SelectObject(m_dc.GetSafeHdc(), m_raster.GetSection());
    }
    ~HandlePicture() {
        ::SelectObject(m_dc.GetSafeHdc(), m_previous);
        ::DeleteDC(m_dc.Detach());
    }
    // Centred on the device point.
    void BlitCentred(CDC* dc, POINT point) {
        // Halves are cut down, so a 9 pixel picture reaches 4 pixels to either side of the point,
        // while a 6 pixel one reaches 3 before it and 2 after.
        dc->BitBlt(point.x - m_width / 2, point.y - m_height / 2, m_width, m_height, &m_dc, 0, 0,
                   kInvertUnderBlack);
    }
    void BlitAt(CDC* dc, int x, int y) {
        dc->BitBlt(x, y, m_width, m_height, &m_dc, 0, 0, kInvertUnderBlack);
    }

private:
    int m_width;
    int m_height;
    CQELDib m_raster;
    CDC m_dc;
    HGDIOBJ m_previous = nullptr;
};

bool FilledSquare(int, int, int, int) {
    return true;
}
bool HollowSquare(int x, int y, int width, int height) {
    return x == 0 || y == 0 || x == width - 1 || y == height - 1;
}
bool Cross(int x, int y, int width, int height) {
    return x == width / 2 || y == height / 2;
}
// A stroke three pixels wide whose centre moves with the row: in a 9 by 9 picture it stands at
// column 5 in the top rows, 4 in the middle and 3 at the bottom. The row is measured against the
// width, so the picture must be square.
bool SlantedUpright(int x, int y, int width, int) {
    return std::abs((width - 1 - y) / 3 + 3 - x) <= 1;
}
bool SlantedLying(int x, int y, int, int height) {
    return std::abs((height - 1 - x) / 3 + 3 - y) <= 1;
}
// The top row and the left column, each ending in a tick one pixel long: for 14 by 5 the extra
// pixels are (13, 1) and (1, 4).
bool Arc(int x, int y, int width, int height) {
    return y == 0 || x == 0 || (x == width - 1 && y < 2) || (y == height - 1 && x < 2);
}

struct HandlePictures {
    HandlePicture sizing{6, 6, FilledSquare};
    HandlePicture skewUpright{9, 9, SlantedUpright};
    HandlePicture skewLying{9, 9, SlantedLying};
    HandlePicture rotationWide{14, 5, Arc};
    HandlePicture rotationTall{5, 14, Arc};
    HandlePicture rotationRotated{9, 9, Arc};
    HandlePicture origin{9, 9, Cross};
    HandlePicture cornerVertex{4, 4, FilledSquare};
    HandlePicture curveVertex{4, 4, HollowSquare};
};

// Built on the first call and kept until the program ends, so the views share one set of GDI
// objects.
HandlePictures& Pictures() {
    static HandlePictures pictures;
    return pictures;
}

POINT Middle(POINT a, POINT b) {
    return POINT{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

} // namespace

// ---- The view's raster --------------------------------------------------------------

void CViewCore::ReleaseRaster() {
    // The section has to leave the DC before its bits are freed. With the pixels gone, the flag
    // that lets MoveRasterPixels reuse them must fall too.
    if (m_rasterPrevious) {
        ::SelectObject(m_rasterDC.GetSafeHdc(), m_rasterPrevious);
        m_rasterPrevious = nullptr;
    }
    m_raster.FreeBits();
    m_rasterShown = false;
}

// Keeps the raster while its size matches the client area and otherwise builds a new one in the
// window colour. If that fails the raster is left without pixels, so callers test HasPixels before
// they draw.
void CViewCore::EnsureRaster() {
    if (m_raster.HasPixels() && m_raster.GetWidth() == m_client.cx &&
        m_raster.GetHeight() == m_client.cy)
        return;
    ReleaseRaster();
    if (!m_raster.Create(m_client.cx, m_client.cy, GetSysColor(COLOR_WINDOW)))
        return;
    m_rasterPrevious = ::SelectObject(m_rasterDC.GetSafeHdc(), m_raster.GetSection());
}

// Returns a raster of exactly this size, or null if none can be made. A raster found here still
// holds its earlier picture, so the caller must clear what it does not paint over. The pointer is
// good until the slot is given to another size.
CQELDib* CViewCore::ScratchRaster(int width, int height) {
    for (CQELDib& scratch : m_scratch) {
        if (scratch.HasPixels() && scratch.GetWidth() == width && scratch.GetHeight() == height)
            return &scratch;
    }
    // A new size takes the place of the one used longest ago.
    CQELDib& scratch = m_scratch[m_nextScratch];
    // The index moves on when a slot is refilled, not when a raster is found, so the slots are
    // replaced in turn.
    m_nextScratch = (m_nextScratch + 1) % int(std::size(m_scratch));
    scratch.FreeBits();
    if (!scratch.Create(width, height, kOpaqueWhite))
        return nullptr;
    return &scratch;
}

// ---- Repaint --------------------------------------------------------------------------

void CViewCore::Paint(const RECT& deviceClip) {
    CRenderFlagsSaver flags;
    // Needs both style bits; either one alone leaves the aids off.
    GetObjectDrawState().editingAids =
        (m_outlineStyle & kOutlineSwitch) && (m_outlineStyle & kOutlineZeroWidth) ? 1 : 0;
    EnsureRaster();
    // During an edit the drag feedback is painted, which ignores the clip; otherwise the clip is
    // rendered anew. The rectangle stored afterwards tells the next PaintFeedback which of the two
    // came last: an empty one means that the old label may still have to be removed.
    if (CQELMain::GetEditMode() != 0) {
        PaintFeedback();
        m_sharedClip = RECT{0, 0, 0, 0};
    } else {
        Draw(deviceClip);
        m_sharedClip = deviceClip;
    }
}

// The page is handed out even when the answer is false, and may then be null, so callers must look
// at the result first. Storage index 0 does not count as a page that can be drawn.
bool CViewCore::CanDrawPage(CQELScene*& page) const {
    page = GetCurrentScene();
    if (!page || page->GetStorageIndex() <= 0 || page->GetStorageIndex() >= CQELScene::GetCount())
        return false;
    return !(m_links && m_links->IsDocumentBusy());
}

void CViewCore::DrawPageInto(CDC* dc, CQELScene* page, bool printing) {
    // A frameset draws itself whole and gets no guides, neither on the screen nor in print.
    if (page->GetFrameset().framesetWord & SceneFrameset::kIsFrameset) {
        page->DrawPage(dc);
        return;
    }
    // The order makes the layers: background, lower guides, objects, upper guides. DrawGuides is
    // called on both sides of the objects and decides for itself what belongs to which call.
    page->DrawBackground(dc, nullptr, 0.0f);
    if (!printing)
        DrawGuides(dc, page, false);
    page->DrawObjects(dc, nullptr, nullptr, nullptr);
    if (!printing)
        DrawGuides(dc, page, true);
}

// The device pixels that the page's background colour will cover in `dc`
// before anything else is drawn there: the render need not whiten them
// first. Empty where that is not sure.
RECT CViewCore::BackgroundCover(CDC* dc, CQELScene* page) const {
    const RECT none = {0, 0, 0, 0};
    if (page->GetFrameset().framesetWord & SceneFrameset::kIsFrameset)
        return none;
    const RECT area = page->BackgroundColourArea();
    // Far from the limits where the fill's corners would be cut.
    constexpr LONG kPlain = LONG(1) << 28;
    for (LONG value : {area.left, area.top, area.right, area.bottom})
        if (value <= -kPlain || value >= kPlain)
            return none;
    POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    // Uses the mapping `dc` has now, so the caller must have set mode and origins already; the
    // result is then in the raster's own pixels.
    dc->LPtoDP(corners, 2);
    // A flipped or collapsed area promises nothing, and the whole raster is then whitened.
    if (corners[1].x <= corners[0].x || corners[1].y <= corners[0].y)
        return none;
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The page renders into a box 35 pixels wider than the clip on every side,
// so that objects reaching into the clip from outside are drawn whole;
// only the clip reaches the view's raster, and the overlays are drawn
// inside the clip alone, so that the raster elsewhere keeps what the
// window shows.
void CViewCore::Draw(const RECT& deviceClip) {
    EnsureRaster();
    if (!m_raster.HasPixels())
        return;
    const RECT client = {0, 0, m_client.cx, m_client.cy};
    RECT clip = {0, 0, 0, 0};
    if (!IntersectRect(&clip, &deviceClip, &client))
        return;
    // Read before the drawing mode is set, because the handles below depend on the mode the view
    // was in. From here on each way out has to set kViewModeRestore.
    const int rememberedMode = m_editMode;
    SetEditMode(kViewModeDrawing);
    CDC* target = &m_rasterDC;
    CQELScene* page = nullptr;
    if (!CanDrawPage(page)) {
        target->FillSolidRect(&clip, GetSysColor(COLOR_WINDOW));
        SetEditMode(kViewModeRestore);
        return;
    }
    ApplyPageRect();
    // The clip box widened by 35 pixels, in both coordinate spaces.
    RECT logicalClip = DeviceRectToLogical(clip);
    // The margin is added in logical units and the box then converted back, so its width in device
    // pixels follows the zoom.
    InflateRect(&logicalClip, kRepaintMargin, kRepaintMargin);
    const RECT box = LogicalRectToDevice(logicalClip);
    // Keeps the clip inside the box, so that the copy below does not read beyond the scratch
    // raster.
    IntersectRect(&clip, &clip, &box);
    page->SetClipRect(logicalClip);

    CQELDib* raster = ScratchRaster(box.right - box.left, box.bottom - box.top);
    CDC memory;
    const bool offscreen = raster && memory.Attach(::CreateCompatibleDC(nullptr));
    if (offscreen) {
        HGDIOBJ previous = ::SelectObject(memory.GetSafeHdc(), raster->GetSection());
        PrepareDC(&memory);
        // Moves the box's corner to pixel (0, 0) of the scratch raster: a box that begins at -35
        // is shifted right by 35.
        memory.OffsetViewportOrg(-box.left, -box.top);
        memory.SetBrushOrg(PositiveRemainder(box.left, 8), PositiveRemainder(box.top, 8));
        // The scratch raster may hold an earlier picture, so the part that the background will not
        // cover is whitened here. Whitening the rest as well would only cost time.
        raster->FillOutside(kOpaqueWhite, BackgroundCover(&memory, page));
        DrawPageInto(&memory, page, false);
        // BitBlt reads its source coordinates through the source DC's mapping, so that has to be
        // plain pixels again before the copy.
        memory.SetMapMode(MM_TEXT);
        memory.SetViewportOrg(0, 0);
        memory.SetWindowOrg(0, 0);
        target->BitBlt(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, &memory,
                       clip.left - box.left, clip.top - box.top, SRCCOPY);
        ::SelectObject(memory.GetSafeHdc(), previous);
        ::DeleteDC(memory.Detach());
    } else {
        // Without a raster the page draws straight into the view's.
        const int saved = target->SaveDC();
        // PrepareDC changes the mapping of the view's own DC, which the overlays below expect in
        // device pixels, hence the save and restore around it.
        PrepareDC(target);
        DrawPageInto(target, page, false);
        target->RestoreDC(saved);
    }

    const int saved = target->SaveDC();
    // The overlays invert what lies under them. Outside the clip the raster still carries them
    // from an earlier paint, and drawing them there again would wipe them out.
    target->IntersectClipRect(&clip);
    static constexpr int kHandleModes[] = {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 14, 21, 22, 30};
    CQELObject* current = CQELDoc::CurrentObject();
    if (current && current->GetGeometry() &&
        std::find(std::begin(kHandleModes), std::end(kHandleModes), rememberedMode) !=
            std::end(kHandleModes))
        DrawSelectionHandles(target, current, -1);
    DrawTrackingLine(target, box);
    DrawRubberBand(target, box);
    target->RestoreDC(saved);
    page->ResetClipRect();
    SetEditMode(kViewModeRestore);
    // Only a full off-screen render raises the flag. A partial one leaves it as it was: a raster
    // that was complete before stays complete.
    if (clip.left == 0 && clip.top == 0 && clip.right == m_client.cx &&
        clip.bottom == m_client.cy && offscreen)
        m_rasterShown = true;
}

// ---- Scrolling the shown pixels ----------------------------------------------------------

bool CViewCore::MoveRasterPixels(POINT shift) {
    const int width = m_client.cx;
    const int height = m_client.cy;
    // Hatched brushes line up with the window's pixels in steps of 8: a
    // shift by anything else would leave the moved hatching out of step.
    constexpr int kBrushStep = 8;
    // A refusal changes nothing, and the caller has to repaint instead. The rubber band and the
    // label stand at device positions, so they must not travel with the page, and a shift as large
    // as the client area leaves no pixels to keep.
    if (!m_rasterShown || !m_host || CQELMain::GetEditMode() != 0 || m_bandShown ||
        IsLabelShown() || shift.x % kBrushStep != 0 || shift.y % kBrushStep != 0 ||
        std::abs(shift.x) >= width || std::abs(shift.y) >= height || m_raster.GetWidth() != width ||
        m_raster.GetHeight() != height)
        return false;
    if (shift.x == 0 && shift.y == 0)
        return true;
    // Rows are stored bottom-up: a page that moves down (shift.y > 0) moves
    // each row's pixels to a lower address.
    const size_t rowBytes = size_t(width) * 4;
    const int rows = height - std::abs(shift.y);
    const int columns = width - std::abs(shift.x);
    BYTE* bits = m_raster.GetBits();
    auto rowAt = [&](int y) { return bits + size_t(height - 1 - y) * rowBytes; };
    // For a shift of -16 the pixels from column 16 onwards go to column 0; for +16 those from
    // column 0 go to column 16. In both cases `columns` is 16 less than the width.
    const int sourceX = std::max(0, -int(shift.x));
    const int targetX = std::max(0, int(shift.x));
    auto moveRow = [&](int targetY) {
        const int sourceY = targetY - shift.y;
        // With no vertical shift the source and target lie in the same row and overlap, which
        // memcpy does not allow.
        std::memmove(rowAt(targetY) + size_t(targetX) * 4, rowAt(sourceY) + size_t(sourceX) * 4,
                     size_t(columns) * 4);
    };
    // Moving down in the picture means moving to lower addresses; the rows
    // are taken in the order that reads each before it is overwritten.
    if (shift.y > 0) {
        // With shift.y at 8 and 600 rows, row 599 takes row 591 first; row 591 is overwritten only
        // later, when it takes row 583. Starting at the top would copy rows that had already been
        // replaced.
        for (int y = height - 1; y >= shift.y; --y)
            moveRow(y);
    } else {
        for (int y = 0; y < rows; ++y)
            moveRow(y);
    }
    // Where the surviving pixels lie after the move. In a client 800 wide, a shift of 16 keeps
    // columns 16 to 799 and leaves 0 to 15 to be repainted.
    const RECT kept = {LONG(targetX), std::max(LONG(0), shift.y), LONG(targetX + columns),
                       std::max(LONG(0), shift.y) + rows};
    // The window gets the same move as the raster, so that both agree before the uncovered strips
    // are asked for in the new coordinates.
    m_host->MovePixels(shift, kept);
    if (kept.top > 0)
        Repaint(RECT{0, 0, width, kept.top});
    if (kept.bottom < height)
        Repaint(RECT{0, kept.bottom, width, height});
    // The side strips span only the kept rows, as the strips above and below already take in the
    // corners.
    if (kept.left > 0)
        Repaint(RECT{0, kept.top, kept.left, kept.bottom});
    if (kept.right < width)
        Repaint(RECT{kept.right, kept.top, width, kept.bottom});
    return true;
}

// ---- The tab's tracking line ------------------------------------------------------------

RECT CViewCore::TrackingStrip() const {
    if (m_trackingRuler < 0)
        return RECT{0, 0, 0, 0};
    // The position is put in both coordinates because just one of them is used: x for ruler 0,
    // whose line is upright, y for the other. The strip is three pixels thick with the line in its
    // middle.
    const POINT device = LogicalToDevice(POINT{m_trackingPosition, m_trackingPosition});
    if (m_trackingRuler == 0)
        return RECT{device.x - 1, 0, device.x + 2, m_client.cy};
    return RECT{0, device.y - 1, m_client.cx, device.y + 2};
}

void CViewCore::SetTrackingLine(int ruler, int position) {
    // The old strip has to be worked out before the members change, or the line would stay visible
    // at its former place. With a negative ruler the strip is empty, so the same call shows, moves
    // and hides the line.
    const RECT before = TrackingStrip();
    m_trackingRuler = ruler;
    m_trackingPosition = position;
    Repaint(before);
    Repaint(TrackingStrip());
}

// ---- The rubber band -----------------------------------------------------------------

namespace {

// A band dragged up or to the left has its right edge below its left one, which the rectangle
// calls would take for empty.
RECT Normalized(const RECT& rect) {
    return RECT{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
}

} // namespace

// Asks for four strips, three pixels thick, around the edges and not for the whole band, so a
// large band does not make its inside render again with each mouse move.
void CViewCore::RepaintBandEdges(const RECT& band) {
    const RECT r = Normalized(band);
    Repaint(RECT{r.left - 1, r.top - 1, r.right + 2, r.top + 2});
    Repaint(RECT{r.left - 1, r.bottom - 1, r.right + 2, r.bottom + 2});
    Repaint(RECT{r.left - 1, r.top - 1, r.left + 2, r.bottom + 2});
    Repaint(RECT{r.right - 1, r.top - 1, r.right + 2, r.bottom + 2});
}

void CViewCore::SetRubberBand(const RECT* band) {
    // The old edges are repainted while m_band still holds them. A null band hides the frame and
    // leaves the last rectangle in the member, which m_bandShown then marks as unused.
    if (m_bandShown)
        RepaintBandEdges(m_band);
    m_bandShown = band != nullptr;
    if (band) {
        m_band = *band;
        RepaintBandEdges(m_band);
    }
}

// A dotted frame, inverting the pixels under its dots, over whatever the
// box shows.
void CViewCore::DrawRubberBand(CDC* dc, const RECT& box) {
    if (!m_bandShown)
        return;
    const RECT band = Normalized(m_band);
    RECT touched = band;
    // The right and bottom lines lie on coordinates that a RECT leaves out. A band without height
    // would also count as empty: rows 50 to 50 become 49 to 51 and pass the test.
    InflateRect(&touched, 1, 1);
    if (!IntersectRect(&touched, &touched, &box))
        return;
    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    CPen* previous = dc->SelectObject(&dotted);
    const int previousRop = dc->SetROP2(R2_NOT);
    const int previousMode = dc->SetBkMode(TRANSPARENT);
    dc->MoveTo(band.left, band.top);
    dc->LineTo(band.right, band.top);
    dc->LineTo(band.right, band.bottom);
    dc->LineTo(band.left, band.bottom);
    dc->LineTo(band.left, band.top);
    dc->SetBkMode(previousMode);
    dc->SetROP2(previousRop);
    dc->SelectObject(previous);
}

// Drawn over the freshly rendered box, inverting, as the drag's other
// feedback is.
void CViewCore::DrawTrackingLine(CDC* dc, const RECT& box) {
    if (m_trackingRuler < 0)
        return;
    RECT strip = TrackingStrip();
    if (!IntersectRect(&strip, &strip, &box))
        return;
    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    CPen* previous = dc->SelectObject(&dotted);
    const int previousRop = dc->SetROP2(R2_NOT);
    // Only the dots invert, not the gaps between them.
    const int previousMode = dc->SetBkMode(TRANSPARENT);
    if (m_trackingRuler == 0) {
        dc->MoveTo(strip.left + 1, strip.top);
        dc->LineTo(strip.left + 1, strip.bottom);
    } else {
        dc->MoveTo(strip.left, strip.top + 1);
        dc->LineTo(strip.right, strip.top + 1);
    }
    dc->SetBkMode(previousMode);
    dc->SetROP2(previousRop);
    dc->SelectObject(previous);
}

// ---- Guides ---------------------------------------------------------------------------

void CViewCore::DrawGuides(CDC* dc, CQELScene* page, bool above) {
    if (above && !guidesOnTop)
        return;
    RECT clip = {0, 0, 0, 0};
    dc->GetClipBox(&clip);
    RECT area = {0, 0, 0, 0};
    if (!IntersectRect(&area, &clip, &m_workspace))
        area = RECT{0, 0, 0, 0};
    // Grid and border belong below the objects whatever the setting; only the alignment guides can
    // move to the top.
    if (!above) {
        if (showGrid)
            DrawGrid(dc, area);
        if (showBorder)
            DrawTargetBorder(dc, area);
    }
    // Over the two calls that DrawPageInto makes, this holds for just one, so the guides are not
    // drawn twice.
    if (showGuides && above == guidesOnTop)
        DrawAlignmentGuides(dc, above);
}

void CViewCore::DrawGrid(CDC* dc, const RECT& area) {
    if (IsEmpty(area))
        return;
    // The spacing divides and advances the loops below, so the clamped value must be greater than
    // zero.
    const int spacing = ClampGridSpacing(m_gridSpacing);
    const GridPens pens = GridPensOfLayout();
    CPen minor(PS_SOLID, 1, pens.minor);
    CPen major(pens.majorStyle, 1, pens.major);
    CPen* previous = dc->SelectObject(&minor);
    // With a spacing of 10 a major line comes at each multiple of 100.
    const LONG majorStep = LONG(spacing) * kMajorEvery;
    auto pick = [&](LONG coordinate) {
        dc->SelectObject(coordinate % majorStep == 0 ? &major : &minor);
    };
    // Each line starts at the workspace's edge, whatever the clip, so that
    // the dashes of a line repainted in parts (a moved object's area, the
    // band a scroll uncovers) stay in step; the pen passes over the part
    // outside the clip without drawing it. The upright lines of each pen go
    // over in one call: they share no pixel, so their order does not
    // matter, and the raster is then painted row by row.
    thread_local std::vector<POINT> columns[2];
    thread_local std::vector<DWORD> counts;
    // The vectors outlive the call so that their memory is used again; the lines of the previous
    // paint have to go first.
    columns[0].clear();
    columns[1].clear();
    for (LONG x = FirstMultipleAtOrAfter(area.left, spacing); x <= area.right; x += spacing) {
        // The line through 0 is left to DrawTargetBorder, whose edges start there.
        if (x == 0)
            continue;
        std::vector<POINT>& lines = columns[x % majorStep == 0 ? 1 : 0];
        lines.push_back(POINT{x, m_workspace.top});
        lines.push_back(POINT{x, area.bottom});
    }
    for (int kind = 0; kind < 2; ++kind) {
        if (columns[kind].empty())
            continue;
        dc->SelectObject(kind == 1 ? &major : &minor);
        // PolyPolyline wants the number of points in each line, which is two here: six points make
        // three entries.
        counts.assign(columns[kind].size() / 2, 2);
        dc->PolyPolyline(columns[kind].data(), counts.data(), int(counts.size()));
    }
    for (LONG y = FirstMultipleAtOrAfter(area.top, spacing); y <= area.bottom; y += spacing) {
        if (y == 0)
            continue;
        pick(y);
        dc->MoveTo(m_workspace.left, y);
        dc->LineTo(area.right, y);
    }
    // The pens are local and deleted on return, so neither may stay selected. The other drawing
    // methods put their pens back for the same reason.
    dc->SelectObject(previous);
}

void CViewCore::DrawTargetBorder(CDC* dc, const RECT& area) {
    const int width = CQELMain::GetTargetWidth(kTargetCurrent);
    const int height = CQELMain::GetTargetHeight(kTargetCurrent);
    CPen border(PS_DASH, 1, kBorderColour);
    CPen* previous = dc->SelectObject(&border);
    const int previousRop = dc->SetROP2(R2_COPYPEN);
    dc->MoveTo(0, 0);
    dc->LineTo(width, 0);
    // The right edge runs down to the end of the visible area, and the lower edge likewise runs on
    // to the right, so both go on past the target's corner.
    dc->LineTo(width, area.bottom);
    dc->MoveTo(0, 0);
    dc->LineTo(0, height);
    dc->LineTo(area.right, height);
    if (showGuides) {
        const LONG majorStep = LONG(ClampGridSpacing(m_gridSpacing)) * kMajorEvery;
        const COLORREF major = GridPensOfLayout().major;
        // Where a centre line falls on a major grid line it takes that line's colour, so that two
        // colours do not mix in the dashes. With a spacing of 10, a width of 800 has its centre at
        // 400 and takes the grid's colour; a width of 750 has it at 375 and keeps its own.
        auto centrePen = [&](LONG coordinate) {
            return showGrid && coordinate % majorStep == 0 ? major : kCentreLineColour;
        };
        CPen vertical(PS_DASH, 1, centrePen(width / 2));
        dc->SelectObject(&vertical);
        dc->MoveTo(width / 2, 0);
        dc->LineTo(width / 2, height);
        CPen horizontal(PS_DASH, 1, centrePen(height / 2));
        dc->SelectObject(&horizontal);
        dc->MoveTo(0, height / 2);
        dc->LineTo(width, height / 2);
        // The two centre pens end with this block, so the border pen is selected again before they
        // are deleted.
        dc->SelectObject(&border);
    }
    dc->SetROP2(previousRop);
    dc->SelectObject(previous);
}

void CViewCore::DrawAlignmentGuides(CDC* dc, bool above) {
    CPen pen(PS_DASHDOT, 1, kGuideColour);
    CPen* previous = dc->SelectObject(&pen);
    // Above the objects the gaps between the dashes let them show through; below, the gaps are
    // filled with the background colour.
    const int previousMode = dc->SetBkMode(above ? TRANSPARENT : OPAQUE);
    for (int ruler = 0; ruler < 2; ++ruler) {
        const CRulerCore* core = m_rulers[ruler];
        if (!core)
            continue;
        for (int index = 0; index < kRulerTabCount; ++index) {
            const int position = core->GetRulerPos(index) + core->GetScroll();
            // Adding the scroll turns the ruler's position into one on the page. A tab at position
            // 0, or one whose line would not lie beyond the page's edge, draws nothing.
            if (position <= 0 || core->GetTabPosition(index) == 0)
                continue;
            if (ruler == 0) {
                dc->MoveTo(position, m_pageRect.top);
                dc->LineTo(position, m_pageRect.bottom);
            } else {
                dc->MoveTo(m_pageRect.left, position);
                dc->LineTo(m_pageRect.right, position);
            }
        }
    }
    dc->SetBkMode(previousMode);
    dc->SelectObject(previous);
}

// ---- Handles -------------------------------------------------------------------------

void CViewCore::DrawSelectionHandles(CDC* dc, CQELObject* object, int vertexIndex) {
    // A member of a group gets no handles of its own.
    if (!object || !object->GetGeometry() || object->GetEnclosingGroup())
        return;
    POINT corners[4];
    POINT outer[4];
    object->GetHandleFrame(corners, outer);
    for (int k = 0; k < 4; ++k) {
        // The handles are blitted in device pixels and so keep their size at each zoom; only the
        // frame's corners go through the mapping.
        corners[k] = LogicalToDevice(corners[k]);
        outer[k] = LogicalToDevice(outer[k]);
    }
    // In steps of an eighth of a turn, an odd sector means that the frame stands slanted.
    const int sector = object->GetRotationSector(8);
    const bool rotated = (sector & 1) != 0;
    const DWORD mask = m_handleMask;
    const DWORD style = m_outlineStyle;
    HandlePictures& pictures = Pictures();

    if ((style & kOutlineSwitch) && (style & kOutlineWithHandles) &&
        (mask & (kHandleLocked | kHandleOutline | kHandleSizing))) {
        const bool locked = (mask & kHandleLocked) != 0;
        CPen pen(locked ? PS_DASHDOTDOT : PS_DOT, 1, locked ? kLockedOutlineColour : 0);
        CPen* previous = dc->SelectObject(&pen);
        // Starting at the last corner lets the four lines that follow close the frame.
        dc->MoveTo(corners[3]);
        for (const POINT& corner : corners)
            dc->LineTo(corner);
        dc->SelectObject(previous);
    }
    if ((style & kOutlineSwitch) && (style & kOutlineHandles)) {
        if (mask & kHandleSizing) {
            for (int k = 0; k < 4; ++k) {
                // Each pass draws a corner and the middle of the edge after it, which makes eight
                // handles.
                pictures.sizing.BlitCentred(dc, corners[k]);
                pictures.sizing.BlitCentred(dc, Middle(corners[k], corners[(k + 1) % 4]));
            }
        }
        // Two sectors move the starting corner by one: sectors 0, 2, 4 and 6 give 0, 3, 2 and 1.
        // The pictures chosen by `k` thus follow the turned frame.
        const int first = (4 - sector / 2) % 4;
        if (mask & kHandleSkew) {
            for (int k = 0; k < 4; ++k) {
                const int edge = (first + k) % 4;
                HandlePicture& picture = k % 2 == 0 ? pictures.skewUpright : pictures.skewLying;
                picture.BlitCentred(dc, Middle(outer[edge], outer[(edge + 1) % 4]));
            }
        }
        if (mask & kHandleRotation) {
            for (int k = 0; k < 4; ++k) {
                const POINT corner = outer[(first + k) % 4];
                // On a slanted frame neither the wide nor the tall picture would fit, so one
                // square picture serves the four corners.
                if (rotated) {
                    pictures.rotationRotated.BlitAt(dc, corner.x - 5, corner.y - 5);
                } else if (k % 2 == 0) {
                    pictures.rotationWide.BlitAt(dc, corner.x - 8, corner.y - 3);
                } else {
                    pictures.rotationTall.BlitAt(dc, corner.x - 3, corner.y - 8);
                }
            }
        }
        if (mask & kHandleOrigin)
            pictures.origin.BlitCentred(dc, LogicalToDevice(object->GetOriginPoint()));
        if (mask & kHandleVertices) {
            for (int index = 0;; ++index) {
                int kind = 0;
                const POINT point = object->GetHandlePointKind(index, &kind);
                // A negative kind ends the list; the upper limit stops the loop should that end
                // not come.
                if (kind < 0 || index >= kMaxVertexMarkers)
                    break;
                HandlePicture& picture =
                    kind == 0 || kind == 3 ? pictures.cornerVertex : pictures.curveVertex;
                picture.BlitCentred(dc, LogicalToDevice(point));
                // The second inverting blit takes the marker off again, so the chosen vertex
                // stands out by having none. The -1 that Draw passes matches no vertex.
                if (index == vertexIndex)
                    picture.BlitCentred(dc, LogicalToDevice(point));
            }
        }
    }
    // The same values that DrawLabel stores when it cannot make its raster: no label stands on the
    // view.
    m_labelRect = RECT{-1, -1, -1, -1};
}

// ---- Drag feedback --------------------------------------------------------------------

CString CViewCore::FeedbackLabelText() const {
    CQELObject* object = CQELDoc::CurrentObject();
    CString text;
    if (!object)
        return text;
    POINT point = {0, 0};
    // The mode picks the point whose logical coordinates are shown. Mode 21 has an empty label,
    // and mode 30 returns the stored text, which PaintFeedback then writes back unchanged.
    switch (m_editMode) {
    case 12:
        point = object->GetOriginPoint();
        break;
    case 21:
        return text;
    case 30:
        return m_labelText;
    default:
        point = object->GetHandlePoint(0);
        break;
    }
    text.Format("%5d %5d", int(point.x), int(point.y));
    return text;
}

// Puts the text on a white raster and blits it with inversion, so only the letters mark the view.
// The same text at the same point removes them again. `device` is the label's lower left corner.
void CViewCore::DrawLabel(CDC* dc, const CString& text, POINT device) {
    CQELDib label;
    if (!label.Create(kLabelWidth, kLabelHeight, RGB(255, 255, 255))) {
        m_labelRect = RECT{-1, -1, -1, -1};
        return;
    }
    CDC labelDC;
    labelDC.Attach(::CreateCompatibleDC(nullptr));
    HGDIOBJ previous = ::SelectObject(labelDC.GetSafeHdc(), label.GetSection());
    CFont font;
    font.CreateFont(-10, 0, 0, 0, 300, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
    CFont* previousFont = labelDC.SelectObject(&font);
    labelDC.SetBkMode(OPAQUE);
    labelDC.SetBkColor(RGB(255, 255, 255));
    labelDC.SetTextColor(RGB(0, 0, 0));
    RECT box = {0, 0, kLabelWidth, kLabelHeight};
    labelDC.DrawText(text, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    dc->BitBlt(device.x, device.y - kLabelHeight, kLabelWidth, kLabelHeight, &labelDC, 0, 0,
               kInvertUnderBlack);
    // The font and the raster are freed on return, so both must leave the DC before it is deleted.
    labelDC.SelectObject(previousFont);
    ::SelectObject(labelDC.GetSafeHdc(), previous);
    ::DeleteDC(labelDC.Detach());
}

void CViewCore::PaintFeedback() {
    CQELObject* object = CQELDoc::CurrentObject();
    if (!object) {
        // Without a current object there is nothing to drag, so the view leaves the feedback mode.
        SetFeedbackMode(false);
        return;
    }
    if (CQELMain::GetEditMode() == 0)
        return;
    EnsureRaster();
    bool fullRepaint = false;
    // With the button up, the page is rendered afresh and the outline goes on top of it. While the
    // button is down, the raster is kept and the new outline and label are added to what it shows.
    if (!m_leftButton) {
        // A shape being clicked in shows as its inverted outline alone:
        // drawn on the page below as well, its edges would be inverted
        // away by the outline that lies on them.
        ObjectDrawState& state = GetObjectDrawState();
        // Kept so that it can be put back after Draw; otherwise later paints would go on leaving
        // the object out.
        const CQELObject* skipped = state.skippedObject;
        if (IsShapeDrawingMode(m_editMode))
            state.skippedObject = object;
        CQELMain::SetEditMode(0);
        Draw(RECT{0, 0, m_client.cx, m_client.cy});
        CQELMain::SetEditMode(1);
        state.skippedObject = skipped;
        fullRepaint = true;
    }
    // The outline is drawn whole, the window shows only the clip of it.
    m_rasterShown = false;
    CDC* dc = &m_rasterDC;
    // Drawing the previous label again removes it.
    if (!fullRepaint && IsLabelShown() && IsEmpty(m_sharedClip))
        DrawLabel(dc, m_labelText, m_labelPoint);

    const int saved = dc->SaveDC();
    PrepareDC(dc);
    // A black pen inverts the pixel below it and a white one leaves it alone, so drawing the same
    // outline again removes it.
    dc->SetROP2(R2_NOTXORPEN);
    object->Draw(dc, nullptr, nullptr);
    dc->RestoreDC(saved);

    // Text and point are stored because the next feedback must repeat exactly this label to erase
    // it.
    m_labelText = FeedbackLabelText();
    m_labelPoint = LogicalToDevice(m_lastMouse);
    m_labelRect = RECT{m_lastMouse.x, m_lastMouse.y - kLabelHeight, m_lastMouse.x + 100,
                       m_lastMouse.y + kLabelHeight};
    if (m_lastMouse.x + 100 >= 0)
        DrawLabel(dc, m_labelText, m_labelPoint);
    dc->SetROP2(R2_COPYPEN);
}

// ---- Printing -----------------------------------------------------------------------

int CViewCore::PrintPageCount(int width, int height) {
    CQELScene* page = GetCurrentScene();
    if (!page || (m_links && !m_links->HasDocument()))
        return 1;
    RECT content = {0, 0, 0, 0};
    page->GetContentExtent(content);
    const int contentWidth = content.right - content.left;
    const int contentHeight = content.bottom - content.top;
    // An empty content or a paper side of 1 would make the scale below zero or a division by zero.
    if (contentWidth == 0 || contentHeight == 0 || width == 1 || height == 1)
        return 1;
    // The smaller ratio lets the whole content fit, in width as in height.
    double scale = std::min(double(height - 1) / contentHeight, double(width - 1) / contentWidth);
    if (scale <= 0)
        scale = 1;
    const int pageHeight = int((height - 1) / scale);
    if (pageHeight == 0)
        return 1;
    // Content 4000 by 1000 on paper 801 by 1001 has a scale of 0.2 and so a page height of 5000;
    // 1000 / 5000 is 0, which is raised to one page.
    return std::max(contentHeight / pageHeight, 1);
}

int CViewCore::PrintPage(CDC* dc, int width, int height, int pageNumber) {
    CQELScene* page = nullptr;
    if (!CanDrawPage(page)) {
        const RECT all = {0, 0, width, height};
        // The paper is still filled when there is no page to draw, and the 0 returned says that no
        // band was printed.
        dc->FillSolidRect(&all, GetSysColor(COLOR_WINDOW));
        return 0;
    }
    // Hands the work to the other overload, with a sink that copies each band to its own height on
    // the paper.
    return PrintPage(
        [dc](CDC* band, CQELDib&, int top, int bandWidth, int bandHeight) {
            dc->BitBlt(0, top, bandWidth, bandHeight, band, 0, 0, SRCCOPY);
        },
        width, height, pageNumber);
}

int CViewCore::PrintPage(const PrintBandSink& sink, int width, int height, int pageNumber) {
    CRenderFlagsSaver flags;
    CQELMain::Thread().antiAliasing = 1;
    GetObjectDrawState().editingAids = 0;
    SetEditMode(kViewModeDrawing);
    CQELScene* page = nullptr;
    if (!CanDrawPage(page)) {
        SetEditMode(kViewModeRestore);
        return 0;
    }
    const int printableWidth = width - 1;
    const int printableHeight = height - 1;
    // Bands keep the raster small: at four bytes a pixel, 5000 by 7000 would take 140 MB at once,
    // while a band of 100 rows takes 2 MB.
    constexpr int kBand = 100;
    CQELDib raster;
    CDC memory;
    // The tests run in this order so that the DC is made only once the raster exists.
    if (printableWidth <= 0 || printableHeight <= 0 ||
        !raster.Create(printableWidth, kBand, RGB(255, 255, 255)) ||
        !memory.Attach(::CreateCompatibleDC(nullptr))) {
        SetEditMode(kViewModeRestore);
        return 0;
    }
    HGDIOBJ previous = ::SelectObject(memory.GetSafeHdc(), raster.GetSection());
    // At least 1, because an empty target window would otherwise divide by zero in the scale.
    const int targetWidth = std::max(LONG(1), m_targetWindow.right - m_targetWindow.left);
    const int targetHeight = std::max(LONG(1), m_targetWindow.bottom - m_targetWindow.top);
    // A target of 1000 by 500 on 4000 by 3000 printable pixels allows 4 and 6; the smaller, 4,
    // keeps the whole width on the paper.
    double scale =
        std::min(double(printableWidth) / targetWidth, double(printableHeight) / targetHeight);
    if (scale <= 0)
        scale = 1;
    const int destinationWidth = int(scale * targetWidth);
    // Pages count from 1, so the first has no offset and the second starts one printable height
    // further down.
    const int offset = printableHeight * (pageNumber - 1);
    const RECT printable = {0, 0, printableWidth, printableHeight};
    int bands = 0;
    for (int top = 0; top < printableHeight; top += kBand, ++bands) {
        // A printable height of 250 gives bands of 100, 100 and 50 rows.
        const int bandHeight = std::min(kBand, printableHeight - top);
        CQELMain::SetViewRect(printable);
        // Paper pixels divided by the scale give page coordinates: at scale 4 with 3000 printable
        // rows, page 2 covers 750 to 1500.
        const RECT pageRect = {0, LONG(offset / scale), LONG(destinationWidth / scale),
                               LONG(printableHeight / scale) + LONG(offset / scale)};
        page->SetPageRect(pageRect);
        page->SetClipRect(RECT{0, top, printableWidth, top + bandHeight});
        const RECT blank = {0, 0, printableWidth, kBand};
        memory.SetMapMode(MM_TEXT);
        // The origin must be back at 0 before the fill, or it would miss the raster. The full band
        // height is cleared even for a shorter last band, as the previous band's pixels are still
        // there.
        memory.SetViewportOrg(0, 0);
        memory.FillSolidRect(&blank, RGB(255, 255, 255));
        // Brings the paper's row `top` to the raster's first row; what lies above or below the
        // band falls outside the raster.
        memory.SetViewportOrg(0, -top);
        page->DrawBackground(&memory, nullptr, float(scale));
        page->DrawObjects(&memory, nullptr, nullptr, nullptr);
        memory.SetViewportOrg(0, 0);
        // The sink has to take the pixels before it returns, since the next band reuses the same
        // raster.
        sink(&memory, raster, top, printableWidth, bandHeight);
    }
    ::SelectObject(memory.GetSafeHdc(), previous);
    ::DeleteDC(memory.Detach());
    // The page belongs to the view as well, so its rectangle and clip are put back before the view
    // draws again.
    page->SetPageRect(m_targetWindow);
    page->ResetClipRect();
    ApplyPageRect();
    SetEditMode(kViewModeRestore);
    return bands;
}

void CViewCore::DrawPreview(CDC* dc, int width, int height) {
    CRenderFlagsSaver flags;
    CQELMain::Thread().antiAliasing = 0;
    const SIZE client = m_client;
    // The page as it prints: no editing aids.
    GetObjectDrawState().editingAids = 0;
    // The preview borrows the view: client size and scroll are replaced so that Draw renders the
    // page from its top at the preview's size, and put back afterwards.
    const POINT scroll = m_scroll;
    m_client = SIZE{width, height};
    m_scroll = POINT{0, 0};
    // Drops the raster of the old size; Draw makes one that fits. If that fails there are no
    // pixels, and nothing is copied.
    ReleaseRaster();
    Draw(RECT{0, 0, width, height});
    if (m_raster.HasPixels())
        dc->BitBlt(0, 0, width, height, &m_rasterDC, 0, 0, SRCCOPY);
    m_client = client;
    m_scroll = scroll;
    // The raster holds the preview and has its size, so it is given up and the whole view is asked
    // to repaint.
    ReleaseRaster();
    RepaintAll();
}
