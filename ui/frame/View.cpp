#include "ui/frame/View.h"

#include "document/QELDoc.h"
#include "document/VertexEditor.h"
#include "model/core/FolderGlobals.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "ui/editors/legacy/geometry/GeometrySheetWindow.h"
#include "ui/editors/vertex/VertexEditorDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/Ruler.h"
#include "ui/frame/ViewDrop.h"
#include "ui/frame/ViewMouse.h"
#include "ui/frame/WindowPixels.h"

#include <cstring>
#include <vector>

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/menu.h>
#include <wx/rawbmp.h>

namespace {

ViewClipboardFormats g_clipboardFormats;

void RegisterClipboardFormats() {
    ViewClipboardFormats& formats = g_clipboardFormats;
    formats.hyperlink.SetId("Hyperlink");
    formats.url.SetId("UniformResourceLocator");
    formats.fileGroupDescriptor.SetId("FileGroupDescriptor");
    formats.fileGroupDescriptorW.SetId("FileGroupDescriptorW");
    formats.fileContents.SetId("FileContents");
    formats.fileName.SetId("FileName");
    formats.fileNameW.SetId("FileNameW");
    formats.richText.SetId("Rich Text Format");
    formats.richEditObjects.SetId("RichEdit Text and Objects");
    formats.qelObjects.SetId("QEL Objects");
    formats.urlAgain.SetId("UniformResourceLocator");
}

} // namespace

const ViewClipboardFormats& GetViewClipboardFormats() {
    return g_clipboardFormats;
}

wxBitmap RasterToBitmap(CQELDib& raster, const RECT& box) {
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    wxBitmap bitmap(std::max(width, 1), std::max(height, 1), 24);
    if (!raster.HasPixels() || width <= 0 || height <= 0)
        return bitmap;
    wxNativePixelData data(bitmap);
    if (!data)
        return bitmap;
    const int rasterWidth = raster.GetWidth();
    const int rasterHeight = raster.GetHeight();
    const BYTE* bits = raster.GetBits();
    wxNativePixelData::Iterator row(data);
    for (int y = 0; y < height; ++y) {
        wxNativePixelData::Iterator pixel = row;
        const int sourceY = box.top + y;
        for (int x = 0; x < width; ++x, ++pixel) {
            const int sourceX = box.left + x;
            if (sourceX < 0 || sourceY < 0 || sourceX >= rasterWidth || sourceY >= rasterHeight)
                continue;
            // Rows are stored bottom-up, blue first.
            const BYTE* source =
                bits +
                (size_t(rasterHeight - 1 - sourceY) * size_t(rasterWidth) + size_t(sourceX)) * 4;
            pixel.Blue() = source[0];
            pixel.Green() = source[1];
            pixel.Red() = source[2];
        }
        row.OffsetY(data, 1);
    }
    return bitmap;
}

// The document and the frame as the view core asks for them.
class CQELView::Links : public CViewLinks {
public:
    explicit Links(CQELView& view) : m_view(view) {}
    bool HasDocument() const override { return m_view.m_document != nullptr; }
    void LinkDocumentToView() override {
        if (m_view.m_document)
            m_view.m_document->SetView(&m_view);
    }
    // The frame's lists, the current page and the selection go through the
    // frame and the document, which keep them in step: a page made current
    // drops a current object it does not hold, so that no handles are drawn
    // on a page without their object.
    void FillObjectList() override {
        if (m_view.m_frame)
            m_view.m_frame->FillObjectList();
    }
    void SetCurrentScene(CQELScene* page) override {
        if (m_view.m_document)
            m_view.m_document->SetCurrentScene(page);
        else if (page)
            page->MakeCurrent();
    }
    void SelectObject(CQELObject* object, int mode) override {
        if (m_view.m_document)
            m_view.m_document->SelectObject(object, mode);
        else
            CQELDoc::SetCurrentObject(object);
    }
    void SetNewObjectCentre(double x, double y) override { m_view.m_newObjectCentre = {x, y}; }
    // The project the view was set up for reaches the Quick Properties window.
    void AttachQuickEdit() override {
        if (m_view.m_frame)
            m_view.m_frame->BindQuickEdit();
    }
    bool ShowQuickEdit(bool show) override {
        return m_view.m_frame && m_view.m_frame->ShowQuickEdit(show, -1, nullptr);
    }
    // The menu's check marks of the commands the frame's menus hold.
    void DisplayFlagsChanged(DWORD flags) override {
        wxMenuBar* bar = m_view.m_frame ? m_view.m_frame->GetMenuBar() : nullptr;
        if (!bar)
            return;
        static constexpr struct {
            int command;
            DWORD bit;
        } kChecks[] = {
            {kCmdDisplayGridGuide, kViewShowGrid}, {kCmdDisplayGuideBorder, kViewShowBorder},
            {kCmdEnableSnapGrid, kViewSnapToGrid}, {kCmdDisplayAlignmentGuides, kViewShowGuides},
            {kCmdGuidesOnTop, kViewGuidesOnTop},   {kCmdHighRenderWorkWindow, kViewHighRender}};
        for (const auto& check : kChecks) {
            wxMenuItem* item = bar->FindItem(check.command);
            if (item && item->IsCheckable())
                item->Check((flags & check.bit) != 0);
        }
    }

private:
    CQELView& m_view;
};

CQELView::CQELView(wxWindow* parent, CMainFrame* frame)
    : m_links(std::make_unique<Links>(*this)), m_frame(frame) {
    RegisterClipboardFormats();
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
           wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_core.SetHost(this);
    m_core.SetLinks(m_links.get());
    SetScrollRate(kScrollLineStep, kScrollLineStep);
    Bind(wxEVT_PAINT, &CQELView::OnPaint, this);
    Bind(wxEVT_SIZE, &CQELView::OnSize, this);
    Bind(wxEVT_SHOW, &CQELView::OnShow, this);
    Bind(wxEVT_MOTION, &CQELView::OnMouseMove, this);
    Bind(wxEVT_IDLE, &CQELView::OnIdle, this);
    m_mouse = std::make_unique<CViewMouse>(*this, frame);
    SetDropTarget(new CViewDropTarget(*this));
    // The end of a scroll repaints the current object at once.
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, [this](wxScrollWinEvent& event) {
        event.Skip();
        CallAfter([this] { m_core.InvalidateCurrentObject(true, kInvalidateImmediate); });
    });
}

// The window goes with its frame: the settings are written first.
CQELView::~CQELView() {
    // The vertex editor goes before the view it tells.
    CloseVertexEditor();
    if (m_bandCall)
        CancelAtNextFrame(*this, m_bandCall);
    if (m_shown)
        cairo_surface_destroy(m_shown);
    if (m_settingsRead)
        m_core.WriteSettings();
    if (m_document && m_document->GetView() == this)
        m_document->SetView(nullptr);
}

bool CQELView::TakesCommand(int command) const {
    return m_mouse && m_mouse->TakesCommand(command);
}

void CQELView::SetRulers(CRulerBar* horizontal, CRulerBar* vertical) {
    m_rulers[0] = horizontal;
    m_rulers[1] = vertical;
    m_core.SetRulers(horizontal ? &horizontal->Core() : nullptr,
                     vertical ? &vertical->Core() : nullptr);
}

void CQELView::SetDocument(CQELDoc* document) {
    m_document = document;
    if (document)
        document->SetView(this);
}

// A project opened or made anew (by whichever road) sets the view up once:
// its page table and page size differ from what the view was set up for.
void CQELView::OnIdle(wxIdleEvent& event) {
    event.Skip();
    ReadSettingsOnce();
    const CQELMain::ThreadValues& values = CQELMain::Thread();
    const SIZE size = {LONG(values.pageWidth), LONG(values.pageHeight)};
    const void* page = GetScene(1);
    if (page == m_shownPage && size.cx == m_shownSize.cx && size.cy == m_shownSize.cy)
        return;
    OnInitialUpdate();
}

void CQELView::SetEditMode(int mode) {
    if (m_mouse)
        m_mouse->Modes().SetEditMode(mode);
    else
        m_core.SetEditMode(mode);
}

void CQELView::OnInitialUpdate() {
    const CQELMain::ThreadValues& values = CQELMain::Thread();
    m_shownPage = GetScene(1);
    m_shownSize = SIZE{LONG(values.pageWidth), LONG(values.pageHeight)};
    const wxSize size = GetClientSize();
    m_core.SetClientSize(size.x, size.y);
    m_core.OnInitialUpdate();
    if (m_document) {
        for (CRulerBar* ruler : m_rulers)
            if (ruler)
                LoadTabsFromDocument(ruler->Core(), *m_document);
    }
    SyncVirtualSize();
    Refresh(false);
}

void CQELView::OnShow(wxShowEvent& event) {
    event.Skip();
    if (event.IsShown())
        ReadSettingsOnce();
}

// The settings are read when the view is first on screen in a run.
void CQELView::ReadSettingsOnce() {
    if (m_settingsRead || !IsShownOnScreen())
        return;
    m_settingsRead = true;
    m_core.ReadSettings(IsFirstRun() == 1);
}

void CQELView::SetPageRects(const RECT& page) {
    m_core.SetPageRects(page);
}

void CQELView::UpdateScrollSizesOnly() {
    m_core.UpdateScrollSizes();
    SyncVirtualSize();
}

void CQELView::UpdateScrollSizes() {
    UpdateScrollSizesOnly();
    // A loaded project sets the view up again once the load is over.
    CallAfter([this] { OnInitialUpdate(); });
}

void CQELView::PostZoomedPage() {
    // Marked so that the zoom is applied again to the new page rather than
    // switched off as the menu command would.
    auto* event = new wxCommandEvent(wxEVT_MENU, kCmdZoomedPage);
    event->SetInt(kReapplyZoomedPage);
    wxQueueEvent(this, event);
}

void CQELView::PostCommand(int command) {
    wxCommandEvent event(wxEVT_MENU, command);
    GetEventHandler()->AddPendingEvent(event);
}

void CQELView::ShowLockedCursor() {
    if (m_mouse)
        m_mouse->ShowLockedCursor();
}

CQELObject* CQELView::GetVertexEditorObject() const {
    CVertexEditor* editor = GetVertexEditor();
    return editor ? editor->GetObject() : nullptr;
}

CVertexEditor* CQELView::GetVertexEditor() const {
    return m_vertexWindow ? m_vertexWindow->Editor() : nullptr;
}

void CQELView::CloseVertexEditor() {
    if (m_vertexWindow)
        m_vertexWindow->Shut();
}

void CQELView::OpenImageEnhance() {
    CQELObject* object = m_document ? CQELDoc::CurrentObject() : nullptr;
    if (!object)
        return;
    {
        COBJGeometrySheet sheet(this, m_document, object, {kGeometryEnhancePage});
        sheet.RunModal(kGeometryEnhancePage);
    }
    // The geometry's size may have changed: the group around it follows.
    if (CQELGeometry* group = object->GetEnclosingGroup())
        group->RecalcBounds();
    // Only a changed project is told: Cancel leaves it unmarked.
    if (m_document->IsModified())
        m_document->NotifyObjectChanged(object);
    m_core.RepaintAll();
}

VertexEditorOpening CQELView::OpenVertexEditor() {
    if (!m_document)
        return VertexEditorOpening::kWindowFailed;
    COBJVertexEditorDialog* window = nullptr;
    try {
        window =
            new COBJVertexEditorDialog(this, *m_document, [this] { m_vertexWindow = nullptr; });
    } catch (const std::bad_alloc&) {
        return VertexEditorOpening::kAllocationFailed;
    }
    if (!window->Editor() || !window->Editor()->IsOpen()) {
        window->Shut();
        return VertexEditorOpening::kWindowFailed;
    }
    m_vertexWindow = window;
    // The view keeps the keyboard: the editor stands beside it.
    window->ShowWithoutActivating();
    return VertexEditorOpening::kOpened;
}

// ---- Scrolling ------------------------------------------------------------------

void CQELView::SyncVirtualSize() {
    const SIZE total = m_core.GetTotalDeviceSize();
    m_syncing = true;
    SetVirtualSize(total.cx, total.cy);
    const POINT scroll = m_core.GetScrollPosition();
    Scroll(scroll.x / kScrollLineStep, scroll.y / kScrollLineStep);
    m_syncing = false;
}

void CQELView::ScrollWindow(int, int, const wxRect*) {
    SyncFromScrollBars();
}

void CQELView::SyncFromScrollBars() {
    if (m_syncing)
        return;
    m_syncing = true;
    const wxPoint start = GetViewStart();
    m_core.ScrollToPosition(POINT{start.x * kScrollLineStep, start.y * kScrollLineStep});
    m_syncing = false;
}

void CQELView::ScrollPositionChanged() {
    if (m_syncing)
        return;
    m_syncing = true;
    const POINT scroll = m_core.GetScrollPosition();
    Scroll(scroll.x / kScrollLineStep, scroll.y / kScrollLineStep);
    m_syncing = false;
}

void CQELView::OnSize(wxSizeEvent& event) {
    const wxSize size = GetClientSize();
    m_core.SetClientSize(size.x, size.y);
    // A new size makes a new raster: nothing in it is to be shown as it is,
    // and the whole window is drawn.
    m_showPending.Clear();
    m_bandExpected.Clear();
    m_bandPending.Clear();
    for (int which = 0; which < 2; ++which)
        if (m_rulers[which])
            m_rulers[which]->Core().SetLength(which == 0 ? size.x : size.y);
    event.Skip();
}

// ---- Painting -------------------------------------------------------------------

namespace {

wxRect ToWxRect(const RECT& rect) {
    return wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// What the paint is to cover: wx gives the box of the toolkit's region,
// which for a scroll's band and the scroll bar's strip at the other edge is
// the whole window; the paint's own clip names the pieces.
wxRegion PaintRegion(wxDC& dc, const wxRegion& given) {
    wxGraphicsContext* graphics = dc.GetGraphicsContext();
    auto* cairo = graphics ? static_cast<cairo_t*>(graphics->GetNativeContext()) : nullptr;
    if (!cairo)
        return given;
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cairo);
    wxRegion region;
    bool whole = list->status == CAIRO_STATUS_SUCCESS;
    for (int k = 0; whole && k < list->num_rectangles; ++k) {
        const cairo_rectangle_t& piece = list->rectangles[k];
        const wxRect rect(int(piece.x), int(piece.y), int(piece.width), int(piece.height));
        // A clip not on whole pixels is not the toolkit's region.
        whole = rect.x == piece.x && rect.y == piece.y && rect.width == piece.width &&
                rect.height == piece.height;
        region.Union(rect);
    }
    cairo_rectangle_list_destroy(list);
    if (!whole)
        return given;
    region.Intersect(given);
    return region;
}

// The rectangles a paint draws and shows one by one: a scroll's band and
// the scroll bar's strip at the other edge are two small pieces, while
// their box is the whole window. Past a few pieces the box is cheaper.
std::vector<wxRect> PaintPieces(const wxRegion& region) {
    constexpr size_t kMostPieces = 8;
    std::vector<wxRect> pieces;
    for (wxRegionIterator piece(region); piece; ++piece) {
        if (pieces.size() == kMostPieces)
            return {region.GetBox()};
        pieces.push_back(piece.GetRect());
    }
    return pieces;
}

} // namespace

void CQELView::RepaintDevice(const RECT& device) {
    const wxRect rect = ToWxRect(device);
    // The band a scroll just uncovered waits for the next frame's start.
    if (!m_bandExpected.IsEmpty() && m_bandExpected.Contains(rect) == wxInRegion) {
        m_bandExpected.Subtract(rect);
        m_bandPending.Union(rect);
        if (!m_bandCall)
            m_bandCall = CallAtNextFrame(*this, &CQELView::DrawScrollBandsAtFrame, this);
        if (m_bandCall)
            return;
        m_bandPending.Subtract(rect);
    }
    m_drawPending.Union(rect);
    RefreshRect(rect, false);
}

void CQELView::MovePixels(POINT shift, const RECT& kept) {
    const wxSize size = GetClientSize();
    const wxRect client(0, 0, size.x, size.y);
    // An empty region has nothing to move (and wx refuses to move it).
    if (!m_drawPending.IsEmpty()) {
        m_drawPending.Offset(shift.x, shift.y);
        m_drawPending.Intersect(client);
    }
    if (!m_showPending.IsEmpty()) {
        m_showPending.Offset(shift.x, shift.y);
        m_showPending.Intersect(client);
    }
    // A band not yet drawn moves as the raster's stale pixels there did.
    if (!m_bandPending.IsEmpty()) {
        m_bandPending.Offset(shift.x, shift.y);
        m_bandPending.Intersect(client);
    }
    m_showPending.Union(ToWxRect(kept));
    m_showPending.Intersect(client);
    // Moved on the display, the kept pixels need no paint; whatever of them
    // the window still asks for (what did not arrive, what lay under the
    // scroll bars) is shown from the raster.
    m_bandExpected.Clear();
    if (!MoveWindowPixels(*this, shift.x, shift.y, ToWxRect(kept))) {
        RefreshRect(client, false);
        return;
    }
    m_bandExpected = wxRegion(client);
    m_bandExpected.Subtract(ToWxRect(kept));
}

void CQELView::DrawScrollBandsAtFrame(void* view) {
    auto* self = static_cast<CQELView*>(view);
    self->m_bandCall = 0;
    self->DrawScrollBands();
}

void CQELView::DrawScrollBands() {
    m_bandExpected.Clear();
    if (m_bandPending.IsEmpty())
        return;
    const wxRegion bands = m_bandPending;
    m_bandPending.Clear();
    CQELDib& raster = m_core.Raster();
    const wxSize size = GetClientSize();
    const SIZE client = m_core.GetClientSize();
    // A drag draws its outline over the whole raster, and a raster not of
    // the window's size is about to be made anew: the paint does those.
    if (CQELMain::GetEditMode() != 0 || !raster.HasPixels() || client.cx != size.x ||
        client.cy != size.y || raster.GetWidth() != size.x || raster.GetHeight() != size.y) {
        m_drawPending.Union(bands);
        for (wxRegionIterator piece(bands); piece; ++piece)
            RefreshRect(piece.GetRect(), false);
        return;
    }
    const int width = raster.GetWidth();
    const int height = raster.GetHeight();
    const size_t rowBytes = size_t(width) * 4;
    std::vector<unsigned char> rows;
    for (const wxRect& piece : PaintPieces(bands)) {
        const wxRect area = piece.Intersect(wxRect(0, 0, width, height));
        if (area.IsEmpty())
            continue;
        m_core.Paint(RECT{area.x, area.y, area.GetRight() + 1, area.GetBottom() + 1});
        // The raster's rows are bottom-up; the display takes them top-down.
        const size_t stride = size_t(area.width) * 4;
        rows.resize(stride * size_t(area.height));
        const BYTE* bits = raster.GetBits();
        for (int y = 0; y < area.height; ++y)
            std::memcpy(rows.data() + size_t(y) * stride,
                        bits + size_t(height - 1 - (area.y + y)) * rowBytes + size_t(area.x) * 4,
                        stride);
        // What the display did not take (under a scroll bar's picture) is
        // drawn in the raster already: the toolkit's paint shows it.
        const wxRegion undrawn = DrawWindowPixels(*this, area, rows.data(), int(stride));
        m_showPending.Union(undrawn);
        for (wxRegionIterator left(undrawn); left; ++left)
            RefreshRect(left.GetRect(), false);
    }
}

void CQELView::OnPaint(wxPaintEvent&) {
    // A band that waits is drawn before anything is shown over it.
    DrawScrollBands();
    wxPaintDC dc(this);
    const wxRegion update = PaintRegion(dc, GetUpdateRegion());
    const wxRect box = update.GetBox();
    const wxSize size = GetClientSize();
    if (box.IsEmpty() || size.x <= 0 || size.y <= 0)
        return;
    const SIZE client = m_core.GetClientSize();
    if (client.cx != size.x || client.cy != size.y) {
        m_core.SetClientSize(size.x, size.y);
        m_showPending.Clear();
    }
    // Pixels a scroll moved are only shown, unless a repaint asked for
    // them too.
    wxRegion shownOnly = m_showPending;
    shownOnly.Subtract(m_drawPending);
    wxRegion drawn = update;
    drawn.Subtract(shownOnly);
    m_drawPending.Subtract(update);
    // What a scroll moved is shown by the paint that follows it; after that
    // the window's requests are drawn.
    m_showPending.Clear();
    // A drag's outline is drawn over the whole raster at each paint: once.
    const std::vector<wxRect> drawnPieces =
        CQELMain::GetEditMode() != 0 ? std::vector<wxRect>{drawn.GetBox()} : PaintPieces(drawn);
    for (const wxRect& piece : drawnPieces) {
        if (piece.IsEmpty())
            continue;
        m_core.Paint(RECT{piece.x, piece.y, piece.GetRight() + 1, piece.GetBottom() + 1});
    }
    for (const wxRect& piece : PaintPieces(update))
        ShowRaster(dc, piece);
    ++m_paints;
}

// The raster's rows go to a Cairo image of the window's size as they are
// (Cairo's RGB24 is the raster's blue, green, red and spare byte), only
// turned top-down, and the window paints that image: no conversion of
// pixels, no new picture each paint, and on X no further copy before the
// server reads it.
void CQELView::ShowRaster(wxDC& dc, const wxRect& box) {
    CQELDib& raster = m_core.Raster();
    wxGraphicsContext* graphics = dc.GetGraphicsContext();
    auto* cairo = graphics ? static_cast<cairo_t*>(graphics->GetNativeContext()) : nullptr;
    const int width = raster.GetWidth();
    const int height = raster.GetHeight();
    // A box reaching past the raster (the window paints under the scroll
    // bars' edge) goes the way of a converted bitmap, as it always went.
    if (!cairo || !raster.HasPixels() || !wxRect(0, 0, width, height).Contains(box)) {
        const RECT clip = {box.x, box.y, box.GetRight() + 1, box.GetBottom() + 1};
        dc.DrawBitmap(RasterToBitmap(raster, clip), box.x, box.y);
        return;
    }
    cairo_surface_t* target = cairo_get_target(cairo);
    if (m_shown && (cairo_image_surface_get_width(m_shown) != width ||
                    cairo_image_surface_get_height(m_shown) != height ||
                    m_shownDevice != cairo_surface_get_device(target))) {
        cairo_surface_destroy(m_shown);
        m_shown = nullptr;
    }
    if (!m_shown) {
        // An image of the window's own kind: on X one in memory the server
        // reads from, which Cairo hands over as it is; a plain image would
        // be copied into such memory once more at every paint.
        m_shown = cairo_surface_create_similar_image(target, CAIRO_FORMAT_RGB24, width, height);
        if (cairo_surface_status(m_shown) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_get_type(m_shown) != CAIRO_SURFACE_TYPE_IMAGE) {
            cairo_surface_destroy(m_shown);
            m_shown = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        }
        m_shownDevice = cairo_surface_get_device(target);
    }
    const wxRect area = box.Intersect(wxRect(0, 0, width, height));
    if (area.IsEmpty())
        return;
    cairo_surface_flush(m_shown);
    unsigned char* rows = cairo_image_surface_get_data(m_shown);
    const int stride = cairo_image_surface_get_stride(m_shown);
    const BYTE* bits = raster.GetBits();
    const size_t rasterStride = size_t(width) * 4;
    for (int y = area.y; y <= area.GetBottom(); ++y)
        std::memcpy(rows + size_t(y) * size_t(stride) + size_t(area.x) * 4,
                    bits + size_t(height - 1 - y) * rasterStride + size_t(area.x) * 4,
                    size_t(area.width) * 4);
    cairo_surface_mark_dirty_rectangle(m_shown, area.x, area.y, area.width, area.height);
    cairo_save(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cairo, m_shown, 0, 0);
    cairo_rectangle(cairo, area.x, area.y, area.width, area.height);
    cairo_fill(cairo);
    cairo_restore(cairo);
}

void CQELView::OnMouseMove(wxMouseEvent& event) {
    event.Skip();
    const POINT page = m_core.DeviceToLogical(POINT{event.GetX(), event.GetY()});
    for (CRulerBar* ruler : m_rulers)
        if (ruler)
            ruler->Core().MoveCursorMarker(page.x, page.y);
    if (m_frame)
        m_frame->ShowCursorPosition(page.x, page.y);
}
