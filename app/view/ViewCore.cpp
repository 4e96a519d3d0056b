// The view's state, set-up, mapping, scrolling and repaint requests.
#include "app/view/ViewCore.h"

#include "app/view/RulerCore.h"
#include "document/QELDoc.h"
#include "model/content/form/Form.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>

namespace {

// An inverted rectangle counts as empty too, so callers normalise first if the edges may be
// swapped.
bool IsEmpty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

RECT Normalised(RECT rect) {
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    return rect;
}

// Grows the area to the smallest rectangle that holds both. The empty cases matter: joining
// 100..200 to the starting area {0, 0, 0, 0} would otherwise give 0..200 and repaint everything
// from the origin.
void AddRect(RECT& area, const RECT& rect) {
    if (IsEmpty(rect))
        return;
    if (IsEmpty(area)) {
        area = rect;
        return;
    }
    area.left = std::min(area.left, rect.left);
    area.top = std::min(area.top, rect.top);
    area.right = std::max(area.right, rect.right);
    area.bottom = std::max(area.bottom, rect.bottom);
}

int Width(const RECT& rect) {
    return rect.right - rect.left;
}

int Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

} // namespace

POINT GetRectCenter(const RECT& rect) {
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

CViewCore::CViewCore() {
    // The model's page and view rectangles start from the member defaults, until a project is
    // loaded.
    CQELMain::SetPageRect(m_workspace);
    CQELMain::SetViewRect(m_pageRect);
    // Memory contexts compatible with the screen: one serves the coordinate conversions, so that
    // they need no window, the other the raster.
    m_mappingDC.Attach(::CreateCompatibleDC(nullptr));
    m_rasterDC.Attach(::CreateCompatibleDC(nullptr));
}

CViewCore::~CViewCore() {
    // The raster goes before the context it is used with. Detach takes each handle out of its
    // wrapper, so the wrapper's destructor does not delete it a second time.
    ReleaseRaster();
    ::DeleteDC(m_rasterDC.Detach());
    ::DeleteDC(m_mappingDC.Detach());
}

// ---- Settings -------------------------------------------------------------------

ViewSettings CViewCore::CurrentSettings() const {
    // Both directions use this snapshot: ReadSettings hands it to ReadViewSettings, and
    // WriteSettings stores it. A new setting has to be filled in here to take part in either.
    ViewSettings settings;
    settings.flags = GetDisplayFlags();
    settings.freehandSpacing = m_freehandSpacing;
    settings.gridSpacing = m_gridSpacing;
    settings.zoom = m_zoomFactor;
    settings.outlineStyle = m_outlineStyle;
    settings.targetWindow = m_targetWindow;
    return settings;
}

void CViewCore::ReadSettings(bool firstRunAfterInstall) {
    const ViewSettings settings = ReadViewSettings(CurrentSettings(), firstRunAfterInstall);
    // Goes through the setter because the anti-aliasing bit lives in the model's thread state;
    // this also notifies the links and asks for a repaint.
    SetDisplayFlags(settings.flags);
    SetFreehandResolution(settings.freehandSpacing);
    m_gridSpacing = settings.gridSpacing;
    m_zoomFactor = settings.zoom;
    CQELMain::LoadPreviewSettings();
    // The target window: the desktop target's size at the scroll position,
    // moved back inside the page.
    m_targetWindow.right = m_targetWindow.left + CQELMain::GetDesktopTargetWidth();
    // The size comes from the model's desktop target, so the preview settings have to be loaded
    // before this point.
    m_targetWindow.bottom = m_targetWindow.top + CQELMain::GetDesktopTargetHeight();
    m_targetWindow = Normalised(m_targetWindow);
    // The far edge is corrected before the near one, so a window larger than the page ends at 0
    // and not at a negative position. With a page bottom of 6143, a window from 6000 to 6600 moves
    // up by 457 to 5543..6143.
    if (m_targetWindow.bottom > m_pageRect.bottom)
        OffsetRect(&m_targetWindow, 0, m_pageRect.bottom - m_targetWindow.bottom);
    if (m_targetWindow.top < 0)
        OffsetRect(&m_targetWindow, 0, -m_targetWindow.top);
    if (m_targetWindow.right > m_pageRect.right)
        OffsetRect(&m_targetWindow, m_pageRect.right - m_targetWindow.right, 0);
    if (m_targetWindow.left < 0)
        OffsetRect(&m_targetWindow, -m_targetWindow.left, 0);
    m_outlineStyle = settings.outlineStyle;
}

void CViewCore::WriteSettings() const {
    WriteViewSettings(CurrentSettings());
}

DWORD CViewCore::GetDisplayFlags() const {
    DWORD flags = 0;
    flags |= showGrid ? kViewShowGrid : 0;
    flags |= showBorder ? kViewShowBorder : 0;
    flags |= snapToGrid ? kViewSnapToGrid : 0;
    flags |= spare8 ? kViewSpare8 : 0;
    flags |= showGuides ? kViewShowGuides : 0;
    flags |= spare32 ? kViewSpare32 : 0;
    // High rendering is not a member of the view: the bit mirrors the model's thread state, so a
    // change made there shows up here.
    flags |= CQELMain::Thread().antiAliasing ? kViewHighRender : 0;
    flags |= guidesOnTop ? kViewGuidesOnTop : 0;
    return flags;
}

// Replaces all the toggles at once: a bit missing from the argument switches its toggle off. To
// change one toggle, start from GetDisplayFlags. The two spare bits have members of their own so
// that they survive a read and a write.
void CViewCore::SetDisplayFlags(DWORD flags) {
    showGrid = (flags & kViewShowGrid) != 0;
    showBorder = (flags & kViewShowBorder) != 0;
    snapToGrid = (flags & kViewSnapToGrid) != 0;
    spare8 = (flags & kViewSpare8) != 0;
    showGuides = (flags & kViewShowGuides) != 0;
    spare32 = (flags & kViewSpare32) != 0;
    CQELMain::Thread().antiAliasing = (flags & kViewHighRender) ? 1 : 0;
    guidesOnTop = (flags & kViewGuidesOnTop) != 0;
    if (m_links)
        m_links->DisplayFlagsChanged(GetDisplayFlags());
    RepaintAll();
}

void CViewCore::SetFreehandResolution(int spacing) {
    m_freehandSpacing = ClampFreehandSpacing(spacing);
}

void CViewCore::OnInitialUpdate() {
    // The document is linked before the page size is read and before the object list is filled
    // below.
    if (m_links) {
        m_links->LinkDocumentToView();
        m_links->AttachQuickEdit();
    }
    m_workspace =
        RECT{0, 0, LONG(CQELMain::Thread().pageWidth), LONG(CQELMain::Thread().pageHeight)};
    m_pageRect = CQELMain::GetViewRect();
    m_targetWindow =
        RECT{0, 0, CQELMain::GetDesktopTargetWidth(), CQELMain::GetDesktopTargetHeight()};
    m_scroll = POINT{0, m_targetWindow.top};
    // The workspace and scroll position have just been replaced, so the scroll is clamped to the
    // new range before the repaint and before the rulers and target window follow it.
    ClampScroll();
    AdjustPageScroll();
    RepaintAll();
    SyncScrollOrigin();
    CQELScene* page = GetCurrentScene();
    // Without a document or a current scene there is nothing to list or select, and the view just
    // shows its reset state.
    if (m_links && m_links->HasDocument() && page) {
        m_links->FillObjectList();
        m_links->SetCurrentScene(page);
        m_links->SelectObject(CQELDoc::CurrentObject(), 1);
    }
    m_pendingFeedback = RECT{0, 0, 0, 0};
    // The saved mode is reset as well, so that a later restore cannot bring back a tool from the
    // previous project.
    m_savedMode = m_baseTool = kViewModeSelect;
    SetEditMode(kViewModeSelect);
}

void CViewCore::OnUpdate(int hint, CQELObject* object) {
    if (hint == 0)
        RepaintAll();
    else if (hint == 1 && object)
        InvalidateObjectArea(object, true, kInvalidateImmediate, false);
}

// Drawing mode 15 shows the bracket: 27 saves 15 and takes its place, 28 puts 15 back. Brackets
// must not nest, because a second 27 would save 27 itself.
void CViewCore::SetEditMode(int mode) {
    // 27 brackets a repaint: it keeps the mode that 28 brings back.
    if (mode == kViewModeDrawing) {
        m_savedMode = m_editMode;
        m_editMode = mode;
    } else if (mode == kViewModeRestore) {
        m_editMode = m_savedMode;
    } else {
        m_editMode = mode;
    }
    // The drawing code reads the mode from the shared draw state, so every change of mode has to
    // be copied there.
    GetObjectDrawState().viewEditMode = m_editMode;
}

// Every drag, whether the mode machine or a caller's begin and end runs
// it, comes through here: switching on notes the area the object's handles
// and outline cover, switching off repaints that area as well as the
// object's new place, so that nothing drawn at the start stays behind.
void CViewCore::SetFeedbackMode(bool on) {
    // A repeated call must stop here: switching on twice would note the object's present area as
    // the drag start and lose the place where the drag began.
    if ((CQELMain::GetEditMode() != 0) == on)
        return;
    CQELObject* object = CQELDoc::CurrentObject();
    if (on) {
        // Outstanding repaints are served while feedback is still off, so they get a full render
        // and not the drag outline.
        if (m_host)
            m_host->UpdateNow();
        // A left edge of -1 marks the label as not shown, which IsLabelShown tests.
        m_labelRect = RECT{-1, -1, -1, -1};
        CQELMain::SetViewRect(m_pageRect);
        CQELMain::SetEditMode(1);
        m_dragStart = RECT{0, 0, 0, 0};
        if (object) {
            m_dragStart = LogicalRectToDevice(object->GetSelectionRect(true));
            InflateRect(&m_dragStart, kInvalidateInflate, kInvalidateInflate);
        }
    } else {
        // Feedback goes off before the repaint requests, so that they are served by a full render.
        // If there was no object at the start, the noted area is empty and Repaint drops it.
        CQELMain::SetEditMode(0);
        Repaint(m_dragStart);
        m_dragStart = RECT{0, 0, 0, 0};
        RedrawCurrentObject();
    }
    // Has to come last: redrawing the object above first repaints the pending area and then stores
    // the object's new area in it, which would outlive the drag.
    m_pendingFeedback = RECT{0, 0, 0, 0};
}

void CViewCore::SetLeftButton(bool down) {
    m_leftButton = down;
    if (down)
        CQELMain::SetLeftButtonDown();
    else
        CQELMain::SetLeftButtonUp();
}

void CViewCore::BeginDragFeedback() {
    if (!CQELDoc::CurrentObject())
        return;
    SetLeftButton(true);
    SetFeedbackMode(true);
}

void CViewCore::EndDragFeedback() {
    // The button is released first because the closing redraw depends on it: with the button up,
    // ObjectArea also takes in objects that share the geometry, and no immediate update is forced.
    SetLeftButton(false);
    SetFeedbackMode(false);
}

// ---- Mapping and scrolling ----------------------------------------------------------

void CViewCore::SetClientSize(int width, int height) {
    // At least one pixel each way, so that later size calculations do not meet a zero or negative
    // client area.
    m_client = SIZE{std::max(width, 1), std::max(height, 1)};
    ClampScroll();
    AdjustPageScroll();
    // The raster is client-sized, so the old one no longer fits.
    ReleaseRaster();
    SyncRulers();
}

void CViewCore::SetScale(double scale) {
    // Zero, a negative scale and NaN all fail the comparison and fall back to 1.0.
    m_scale = scale > 0 ? scale : 1.0;
    m_zoomed = m_scale != 1.0;
    ClampScroll();
    SyncScrollOrigin();
    RepaintAll();
}

SIZE CViewCore::GetTotalLogicalSize() const {
    return SIZE{std::max(Width(m_workspace), LONG(1)), std::max(Height(m_workspace), LONG(1))};
}

SIZE CViewCore::GetTotalDeviceSize() const {
    const SIZE logical = GetTotalLogicalSize();
    // The fraction is cut off: a width of 2047 at scale 1.5 gives 3070. The minimum of 1 keeps the
    // viewport extents from becoming zero when a small page is scaled down.
    return SIZE{std::max(LONG(logical.cx * m_scale), LONG(1)),
                std::max(LONG(logical.cy * m_scale), LONG(1))};
}

void CViewCore::ClampScroll() {
    const SIZE total = GetTotalDeviceSize();
    // The inner maximum keeps the upper bound from falling below 0, which std::clamp requires. A
    // total of 3070 in a client of 800 allows 0..2270; a total of 600 allows just 0.
    m_scroll.x = std::clamp(m_scroll.x, LONG(0), std::max(LONG(0), total.cx - m_client.cx));
    m_scroll.y = std::clamp(m_scroll.y, LONG(0), std::max(LONG(0), total.cy - m_client.cy));
}

void CViewCore::ScrollToPosition(POINT device) {
    const POINT before = m_scroll;
    // The shift is measured through the mapping and not from the scroll values, since the mapping
    // decides where the page origin really lies. Going from 100 to 140 on an uncentred axis moves
    // the origin from -100 to -140, a shift of -40.
    const POINT originBefore = LogicalToDevice(POINT{0, 0});
    m_scroll = device;
    ClampScroll();
    // Compared after clamping, so a request beyond the end of the range causes no repaint and no
    // ruler update.
    if (m_scroll.x == before.x && m_scroll.y == before.y)
        return;
    if (m_host)
        m_host->ScrollPositionChanged();
    // The pixels still in view move; only the band the scroll uncovers is
    // drawn again.
    const POINT originAfter = LogicalToDevice(POINT{0, 0});
    if (!MoveRasterPixels(POINT{originAfter.x - originBefore.x, originAfter.y - originBefore.y}))
        RepaintAll();
    SyncScrollOrigin();
}

void CViewCore::ScrollTargetByPage(bool down) {
    const LONG step = m_pageStep.cy;
    LONG top = m_targetWindow.top;
    if (down) {
        // At scale 1 with a page bottom of 6143, a client height of 600 and a step of 590, a top
        // of 5540 may move to 6130. The scroll stops at 5543, while the target keeps 6130.
        if (top + step > m_pageRect.bottom)
            return;
        top += step;
    } else {
        top = top > step ? top - step : 0;
    }
    const LONG height = m_targetWindow.bottom - m_targetWindow.top;
    // This ends in SyncScrollOrigin, which moves the target window to the clamped scroll position;
    // the target therefore has to be set after it.
    ScrollToPosition(POINT{m_scroll.x, top});
    // The scroll may stop short at the end of the workspace; the target
    // keeps its own step.
    m_targetWindow.top = top;
    m_targetWindow.bottom = top + height;
    RepaintAll();
}

void CViewCore::PrepareDC(CDC* dc) const {
    const SIZE logical = GetTotalLogicalSize();
    const SIZE device = GetTotalDeviceSize();
    // The mode comes first because GDI ignores extents set in the fixed mapping modes. The ratio
    // of the two extents is the scale.
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowOrg(0, 0);
    dc->SetWindowExt(logical);
    dc->SetViewportExt(device);
    // The page moves against the scroll, hence the minus signs. On a centred axis this is replaced
    // by the margin: 600 device pixels in a client of 800 start at 100.
    POINT origin = {-m_scroll.x, -m_scroll.y};
    // A page narrower (lower) than the client area is centred.
    if (LONG(Width(m_pageRect) * m_scale) < m_client.cx)
        origin.x = (m_client.cx - device.cx) / 2;
    if (LONG(Height(m_pageRect) * m_scale) < m_client.cy)
        origin.y = (m_client.cy - device.cy) / 2;
    dc->SetViewportOrg(origin);
}

POINT CViewCore::LogicalToDevice(POINT point) const {
    // The context is prepared for each conversion, so a change of scroll, scale or client size
    // needs no separate notice.
    PrepareDC(&m_mappingDC);
    m_mappingDC.LPtoDP(&point);
    return point;
}

POINT CViewCore::DeviceToLogical(POINT point) const {
    PrepareDC(&m_mappingDC);
    m_mappingDC.DPtoLP(&point);
    return point;
}

RECT CViewCore::LogicalRectToDevice(const RECT& rect) const {
    RECT device = rect;
    PrepareDC(&m_mappingDC);
    m_mappingDC.LPtoDP(&device);
    return Normalised(device);
}

RECT CViewCore::DeviceRectToLogical(const RECT& rect) const {
    RECT logical = rect;
    PrepareDC(&m_mappingDC);
    m_mappingDC.DPtoLP(&logical);
    return logical;
}

POINT CViewCore::GetViewCenter() const {
    return DeviceToLogical(POINT{m_client.cx / 2, m_client.cy / 2});
}

void CViewCore::UpdateScrollSizes() {
    ClampScroll();
    AdjustPageScroll();
    RepaintAll();
    SyncScrollOrigin();
}

void CViewCore::AdjustPageScroll() {
    // The page step is the visible size, less 10 pixels once it exceeds 29.
    m_pageStep.cx = m_client.cx > 29 ? m_client.cx - 10 : m_client.cx;
    // A height of 600 steps by 590 and leaves a strip of 10 pixels in view; 30 steps by 20, while
    // 29 steps by 29.
    m_pageStep.cy = m_client.cy > 29 ? m_client.cy - 10 : m_client.cy;
}

void CViewCore::SyncScrollOrigin() {
    const int width = Width(m_targetWindow);
    const int height = Height(m_targetWindow);
    // Moves the target window without changing its size.
    m_targetWindow = RECT{m_scroll.x, m_scroll.y, m_scroll.x + width, m_scroll.y + height};
    SyncRulers();
    if (m_links && m_links->HasDocument())
        m_links->SetNewObjectCentre(m_scroll.x + Width(m_targetSize) / 2.0,
                                    m_scroll.y + Height(m_targetSize) / 2.0);
}

// The rulers count from where page coordinate 0 lies in the client area:
// the scroll position, or minus the margin of a page narrower (lower) than
// the client area, which the mapping centres. A project of another page
// size, or a new client size, moves that point without any scroll.
void CViewCore::SyncRulers() {
    const POINT origin = LogicalToDevice(POINT{0, 0});
    // The sign is turned round: a page scrolled by 100 has its origin at -100 and gives the ruler
    // 100, while a centring margin of 100 gives it -100.
    if (m_rulers[0])
        m_rulers[0]->SetScrollAndZoom(-origin.x, float(m_scale));
    if (m_rulers[1])
        m_rulers[1]->SetScrollAndZoom(-origin.y, float(m_scale));
}

void CViewCore::ApplyPageRect() {
    CQELMain::SetViewRect(m_pageRect);
    if (CQELScene* page = GetCurrentScene())
        page->SetPageRect(m_pageRect);
}

void CViewCore::SetPageRects(const RECT& page) {
    m_workspace = page;
    m_pageRect = page;
    ApplyPageRect();
}

// ---- Repaint requests ---------------------------------------------------------------

void CViewCore::Repaint(const RECT& device) {
    // All of the view's repaint requests pass through here, so callers may hand over an empty area
    // or run without a host.
    if (IsEmpty(device) || !m_host)
        return;
    m_host->RepaintDevice(device);
}

void CViewCore::RepaintAll() {
    Repaint(RECT{0, 0, m_client.cx, m_client.cy});
}

void CViewCore::InvalidatePageRect(const RECT& page) {
    RECT device = LogicalRectToDevice(page);
    // Room for the handles and the origin marker drawn around the box.
    InflateRect(&device, kInvalidateInflate, kInvalidateInflate);
    Repaint(device);
}

RECT CViewCore::ObjectArea(CQELObject* object, bool includeOrigin, bool noInflate, int type) {
    RECT area = {0, 0, 0, 0};
    CQELObject* head = object;
    // Climbs to the head of the attachment chain, so that moving any member covers the whole
    // chain. The guard ends the loop should the links form a circle.
    for (int guard = 0; head->GetAttachedTo() && guard < 10000; ++guard)
        head = head->GetAttachedTo();
    auto selection = [&](CQELObject* member) {
        // A member of a group counts with its topmost group's selection rectangle, because the
        // selection is drawn around the group.
        CQELObject* top = member->GetTopGroupObject();
        return LogicalRectToDevice((top ? top : member)->GetSelectionRect(includeOrigin));
    };
    area = selection(head);
    if (!noInflate)
        InflateRect(&area, kInvalidateInflate, kInvalidateInflate);
    int guard = 0;
    for (CQELObject* follower = head->GetFollower(); follower && guard < 10000;
         follower = follower->GetFollower(), ++guard)
        AddRect(area, selection(follower));
    if (IsLabelShown() && !noInflate) {
        // The label's box follows the last mouse point: (200, 300) gives 200..300 across and
        // 284..316 down, in page coordinates before the conversion.
        const RECT label = {m_lastMouse.x, m_lastMouse.y - kLabelHeight, m_lastMouse.x + 100,
                            m_lastMouse.y + kLabelHeight};
        AddRect(area, LogicalRectToDevice(label));
    }
    // Objects that share the geometry change with it, except while a drag
    // is under way (unless deferred).
    CQELGeometry* geometry = object->GetGeometry();
    CQELScene* page = GetCurrentScene();
    // Skipping this scan while the button is held keeps each drag step from walking the whole
    // scene.
    if ((!m_leftButton || type == kInvalidateDeferred) && geometry && page && m_links &&
        m_links->HasDocument()) {
        const bool formControl = geometry->GetKind() == CQELGeometry::kKindForm;
        CQELFormHolder* holder =
            formControl ? static_cast<CQELForm*>(geometry)->GetHolder() : nullptr;
        for (int position = 1; position < page->GetUsedCount(); ++position) {
            int index = position;
            CQELObject* other = page->GetObjectAt(index);
            if (!other || other == object || !other->GetGeometry())
                continue;
            CQELGeometry* otherGeometry = other->GetGeometry();
            // Form controls can have separate geometry objects and still belong together, so they
            // are matched by their holder and not just by the geometry pointer.
            const bool sameForm = formControl &&
                                  otherGeometry->GetKind() == CQELGeometry::kKindForm &&
                                  static_cast<CQELForm*>(otherGeometry)->GetHolder() == holder;
            if (otherGeometry == geometry || sameForm)
                AddRect(area, selection(other));
        }
    }
    return area;
}

// Immediate repaints now and remembers the area; deferred holds the area back until the next
// deferred or flush call; flush repaints what was held. The returned area is the object's present
// one in each case, even where it was not the one repainted.
RECT CViewCore::InvalidateObjectArea(CQELObject* object, bool includeOrigin, int type,
                                     bool noInflate) {
    // Clears the object's previous place. In a drag from area A to area B, the first call repaints
    // and keeps A; the second repaints A, then B, and keeps B. This comes before the null check,
    // so an immediate call without an object still clears the old area.
    if (type == kInvalidateImmediate && !IsEmpty(m_pendingFeedback)) {
        Repaint(m_pendingFeedback);
        m_pendingFeedback = RECT{0, 0, 0, 0};
    }
    if (!object)
        return RECT{0, 0, 0, 0};
    const RECT area = ObjectArea(object, includeOrigin, noInflate, type);
    switch (type) {
    case kInvalidateDeferred:
        // The area held by the previous deferred call is repainted and the new one takes its
        // place.
        if (!IsEmpty(m_lastInvalidated))
            Repaint(m_lastInvalidated);
        m_lastInvalidated = area;
        break;
    case kInvalidateFlush:
        Repaint(m_lastInvalidated);
        m_lastInvalidated = RECT{0, 0, 0, 0};
        break;
    case kInvalidateImmediate:
        // An immediate call without inflation also settles an area still held by a deferred call.
        if (noInflate && !IsEmpty(m_lastInvalidated)) {
            Repaint(m_lastInvalidated);
            m_lastInvalidated = RECT{0, 0, 0, 0};
        }
        Repaint(area);
        // During a drag the host paints at once, so the outline keeps up with the mouse, unless
        // immediate repaints are suppressed.
        if (m_leftButton && !m_suppressImmediate && m_host)
            m_host->UpdateNow();
        m_pendingFeedback = area;
        break;
    default:
        break;
    }
    return area;
}

RECT CViewCore::InvalidateCurrentObject(bool includeOrigin, int type) {
    CQELObject* object = CQELDoc::CurrentObject();
    if (!object)
        return RECT{0, 0, 0, 0};
    return InvalidateObjectArea(object, includeOrigin, type, false);
}

void CViewCore::RedrawCurrentObject() {
    if (CQELObject* object = CQELDoc::CurrentObject())
        InvalidateObjectArea(object, true, kInvalidateImmediate, false);
}

void CViewCore::InvalidateObjectsWithAttribute(CQELAttribute* attribute) {
    CQELScene* page = GetCurrentScene();
    if (!attribute || !page)
        return;
    for (int position = 1; position < page->GetUsedCount(); ++position) {
        int index = position;
        CQELObject* object = page->GetObjectAt(index);
        if (object && object->GetAttribute() == attribute)
            InvalidateObjectArea(object, false, kInvalidateImmediate, false);
    }
}

void CViewCore::InvalidateObjectsWithGeometry(CQELGeometry* geometry) {
    CQELScene* page = GetCurrentScene();
    if (!geometry || !page)
        return;
    for (int position = 1; position < page->GetUsedCount(); ++position) {
        int index = position;
        CQELObject* object = page->GetObjectAt(index);
        if (object && object->GetGeometry() == geometry)
            InvalidateObjectArea(object, false, kInvalidateImmediate, false);
    }
}

void CViewCore::Scroll(POINT device) {
    ScrollToPosition(device);
}

// With `ensure` it scrolls just far enough to show the object; otherwise corner 0 aligns the
// top-left corners and corner 2 the bottom-right ones. The result tells whether an offset was
// needed, not whether the position changed, since the scroll may be clamped.
bool CViewCore::ScrollForObject(CQELObject* object, int corner, bool ensure) {
    if (!object || !object->IsShownInLayout())
        return false;
    const RECT bounds = object->GetOutlineBoundRect();
    const RECT client = DeviceRectToLogical(RECT{0, 0, m_client.cx, m_client.cy});
    const bool inside = bounds.left >= client.left && bounds.top >= client.top &&
                        bounds.right <= client.right && bounds.bottom <= client.bottom;
    if (ensure && inside)
        return false;
    double x = m_scroll.x;
    double y = m_scroll.y;
    if (m_zoomed) {
        x /= m_zoomFactor;
        y /= m_zoomFactor;
    }
    LONG dx = 0;
    LONG dy = 0;
    // The left and top edges take precedence when an object sticks out on both sides. With 0..800
    // visible, an object at 900..1000 gives dx = -200, and the position moves to 200.
    if (ensure) {
        if (bounds.left < client.left)
            dx = client.left - bounds.left;
        else if (bounds.right > client.right)
            dx = client.right - bounds.right;
        if (bounds.top < client.top)
            dy = client.top - bounds.top;
        else if (bounds.bottom > client.bottom)
            dy = client.bottom - bounds.bottom;
    } else if (corner == 0) {
        dx = client.left - bounds.left;
        dy = client.top - bounds.top;
    } else if (corner == 2) {
        dx = client.right - bounds.right;
        dy = client.bottom - bounds.bottom;
    }
    // An object at 300..1300 in a view of 0..800 gives dx = -500 and a position of 500, which
    // would hide its left edge; the check below brings it back to 300.
    x -= dx;
    y -= dy;
    // A large object shows from its top-left corner.
    if (bounds.left > 0 && bounds.left < x)
        x = bounds.left;
    if (bounds.top > 0 && bounds.top < y)
        y = bounds.top;
    if (m_zoomed) {
        x *= m_zoomFactor;
        y *= m_zoomFactor;
    }
    Scroll(POINT{LONG(x), LONG(y)});
    return dx != 0 || dy != 0;
}

bool CViewCore::EnsureObjectVisible(CQELObject* object) {
    return ScrollForObject(object, -1, true);
}

bool CViewCore::ScrollToObject(CQELObject* object, int corner) {
    return ScrollForObject(object, corner, false);
}

void CViewCore::CenterOnPoint(POINT point, bool moveCursor) {
    POINT device = LogicalToDevice(point);
    // Adding the scroll turns client pixels into scroll coordinates. At scale 1, unscrolled, with
    // a client of 800 x 600, the point (1000, 2000) leads to the scroll position (600, 1700).
    device.x += m_scroll.x;
    device.y += m_scroll.y;
    Scroll(POINT{device.x - m_client.cx / 2, device.y - m_client.cy / 2});
    // Converted again because the scroll changed the mapping. Near the page's edge the clamp
    // leaves the point off centre, and the cursor still lands on it.
    if (moveCursor && m_host)
        m_host->MoveCursor(LogicalToDevice(point));
}
