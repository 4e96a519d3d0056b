// The editing view without its window: its state and settings, the
// mapping of page pixels to the window (anisotropic, centred, zoomed), the
// scroll position, the repaint requests that editing makes, and the view's
// raster, into which every repaint renders and every overlay (guides,
// handles, drag outlines and their label) is drawn. The window shows that
// raster and passes its size, scroll and paint requests here; what the
// core asks of the window, the document and the frame goes through
// CViewHost and CViewLinks.
#pragma once

#include "app/view/ViewSettings.h"
#include "imaging/QELDib.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/Mfc.h"

#include <functional>
#include <memory>

class CQELAttribute;
class CQELGeometry;
class CQELObject;
class CQELScene;
class CRulerCore;

// What the core asks of its window.
class CViewHost {
public:
    virtual ~CViewHost() = default;
    // Asks for a repaint of the device rectangle (client pixels).
    virtual void RepaintDevice(const RECT& device) = 0;
    // A scroll moved the raster's pixels by `shift` (client pixels): `kept`
    // now holds what the window shows there and is to be shown without
    // drawing; repaint requests not yet served move with the pixels.
    virtual void MovePixels(POINT shift, const RECT& kept) = 0;
    // Paints what is pending now.
    virtual void UpdateNow() = 0;
    // The scroll position changed (the window moves its bars).
    virtual void ScrollPositionChanged() {}
    // Moves the mouse cursor to a client point.
    virtual void MoveCursor(POINT client) {}
};

// What the view asks of the document and the main frame; each does nothing
// until the program or a test links them.
class CViewLinks {
public:
    virtual ~CViewLinks() = default;
    virtual bool HasDocument() const { return false; }
    virtual void LinkDocumentToView() {}
    virtual void AttachQuickEdit() {}
    virtual void FillObjectList() {}
    virtual void SetCurrentScene(CQELScene* page) {}
    virtual void SelectObject(CQELObject* object, int mode) {}
    // Where new objects are placed: the centre of a target-size window at
    // the scroll position.
    virtual void SetNewObjectCentre(double x, double y) {}
    // While the document publishes the view paints nothing.
    virtual bool IsDocumentBusy() const { return false; }
    virtual bool ShowQuickEdit(bool show) { return false; }
    // The display toggles were applied (the menu's check marks follow).
    virtual void DisplayFlagsChanged(DWORD flags) {}
};

// Invalidation kinds of InvalidateObjectArea.
inline constexpr int kInvalidateImmediate = 0;
inline constexpr int kInvalidateDeferred = 1;
inline constexpr int kInvalidateFlush = 2;

// Handle-mask bits.
inline constexpr DWORD kHandleVertices = 0x1;
inline constexpr DWORD kHandleOrigin = 0x8;
inline constexpr DWORD kHandleOutline = 0x40;
inline constexpr DWORD kHandleSizing = 0x80;
inline constexpr DWORD kHandleRotation = 0x100;
inline constexpr DWORD kHandleSkew = 0x200;
inline constexpr DWORD kHandleLocked = 0x400;

// View edit modes that bracket a repaint.
inline constexpr int kViewModeDrawing = 27;
inline constexpr int kViewModeRestore = 28;
inline constexpr int kViewModeSelect = 3;
// The modes in which a new rectangle, ellipse, polygon or curve is drawn.
inline constexpr bool IsShapeDrawingMode(int mode) {
    return mode == 15 || mode == 16 || mode == 17 || mode == 19;
}

inline constexpr int kScrollLineStep = 8;
inline constexpr int kRepaintMargin = 35;
inline constexpr int kInvalidateInflate = 18;
inline constexpr int kLabelWidth = 80;
inline constexpr int kLabelHeight = 16;

class CViewCore {
public:
    CViewCore();
    ~CViewCore();
    CViewCore(const CViewCore&) = delete;
    CViewCore& operator=(const CViewCore&) = delete;

    void SetHost(CViewHost* host) { m_host = host; }
    void SetLinks(CViewLinks* links) { m_links = links; }
    void SetRulers(CRulerCore* horizontal, CRulerCore* vertical) {
        m_rulers[0] = horizontal;
        m_rulers[1] = vertical;
    }

    // ---- Settings and set-up ---------------------------------------------
    // The first show of a run: the settings read and applied.
    void ReadSettings(bool firstRunAfterInstall);
    void WriteSettings() const;
    ViewSettings CurrentSettings() const;
    DWORD GetDisplayFlags() const;
    void SetDisplayFlags(DWORD flags);
    DWORD GetOutlineStyle() const { return m_outlineStyle; }
    void SetOutlineStyle(DWORD bits) {
        m_outlineStyle = (m_outlineStyle & ~kOutlineMask) | (bits & kOutlineMask);
    }
    void SetFreehandResolution(int spacing);
    int GetFreehandResolution() const { return m_freehandSpacing; }
    int GetGridSpacing() const { return m_gridSpacing; }
    void SetGridSpacing(int spacing) { m_gridSpacing = ClampGridSpacing(spacing); }
    double GetZoomFactor() const { return m_zoomFactor; }
    void SetZoomFactor(double zoom) { m_zoomFactor = zoom; }
    // The document's new project or loaded one.
    void OnInitialUpdate();
    // Hint 0 repaints everything, hint 1 the object.
    void OnUpdate(int hint, CQELObject* object);

    bool showGrid = false;
    bool showBorder = true;
    bool snapToGrid = false;
    bool spare8 = false;
    bool showGuides = true;
    bool spare32 = false;
    bool guidesOnTop = false;

    // ---- Mapping and scrolling --------------------------------------------
    void SetClientSize(int width, int height);
    SIZE GetClientSize() const { return m_client; }
    // The scale the mapping applies (1.0 while not zoomed).
    void SetScale(double scale);
    double GetScale() const { return m_scale; }
    bool IsZoomed() const { return m_zoomed; }
    SIZE GetTotalLogicalSize() const;
    SIZE GetTotalDeviceSize() const;
    POINT GetScrollPosition() const { return m_scroll; }
    // Clamped to the scroll range; then the rulers and document follow.
    void ScrollToPosition(POINT device);
    SIZE GetPageScrollStep() const { return m_pageStep; }
    // Page Up and Page Down: the target window moves by the page step (up
    // to 0 at most; down only while it stays on the page) and the
    // vertical scroll follows its top.
    void ScrollTargetByPage(bool down);
    // The screen mapping into `dc` (the window's or the raster's).
    void PrepareDC(CDC* dc) const;
    POINT LogicalToDevice(POINT point) const;
    POINT DeviceToLogical(POINT point) const;
    RECT LogicalRectToDevice(const RECT& rect) const;
    RECT DeviceRectToLogical(const RECT& rect) const;
    POINT GetViewCenter() const;
    void UpdateScrollSizes();
    void AdjustPageScroll();
    void SyncScrollOrigin();
    // Both rulers to the point where the view shows page coordinate 0, at
    // the view's scale.
    void SyncRulers();
    void ApplyPageRect();
    void SetPageRects(const RECT& page);
    const RECT& GetWorkspaceRect() const { return m_workspace; }
    const RECT& GetPageRect() const { return m_pageRect; }
    const RECT& GetTargetWindowRect() const { return m_targetWindow; }

    // ---- Repaint requests --------------------------------------------------
    RECT InvalidateObjectArea(CQELObject* object, bool includeOrigin, int type, bool noInflate);
    RECT InvalidateCurrentObject(bool includeOrigin, int type);
    void RedrawCurrentObject();
    void InvalidateObjectsWithAttribute(CQELAttribute* attribute);
    void InvalidateObjectsWithGeometry(CQELGeometry* geometry);
    bool EnsureObjectVisible(CQELObject* object);
    bool ScrollToObject(CQELObject* object, int corner);
    void CenterOnPoint(POINT point, bool moveCursor);
    void RepaintAll();
    // A page rectangle (page pixels) with room for its handles.
    void InvalidatePageRect(const RECT& page);
    const RECT& GetPendingFeedbackRect() const { return m_pendingFeedback; }
    const RECT& GetLastInvalidatedRect() const { return m_lastInvalidated; }

    // ---- Editing state the drawing reads ---------------------------------
    void SetEditMode(int mode);
    int GetEditMode() const { return m_editMode; }
    void SetHandleMask(DWORD mask) { m_handleMask = mask; }
    DWORD GetHandleMask() const { return m_handleMask; }
    void SetLastMousePoint(POINT point) { m_lastMouse = point; }
    POINT GetLastMousePoint() const { return m_lastMouse; }
    // The view's and the model's left-button flags together.
    void SetLeftButton(bool down);
    bool IsLeftButtonDown() const { return m_leftButton; }
    void SuppressImmediateRepaint(bool on) { m_suppressImmediate = on; }
    bool IsLabelShown() const { return m_labelRect.left != -1; }
    // Switches the model's outline feedback (drag outlines) on or off;
    // nothing when it is so already. On notes the current object's area as
    // the drag start; off repaints that area and the object where it is now.
    void SetFeedbackMode(bool on);
    // A drag of the current object with outline feedback starts: the left
    // button held, then the feedback on.
    void BeginDragFeedback();
    // The drag ends: the left button released, then the feedback off.
    void EndDragFeedback();

    // The dotted line across the view that follows a tab dragged on a ruler
    // (0 the horizontal ruler: a vertical line at x), at a page position;
    // `ruler` -1 removes it. The strips it leaves and enters are repainted.
    void SetTrackingLine(int ruler, int position);
    // The rubber band's dotted outline (client pixels), drawn inverting
    // over the page; null removes it. The edges it leaves and enters are
    // repainted.
    void SetRubberBand(const RECT* band);
    bool HasRubberBand() const { return m_bandShown; }

    // ---- Painting ------------------------------------------------------------
    // The paint message for the device clip box: the drag feedback while
    // feedback is on, else a full render of the box widened by 35 pixels.
    void Paint(const RECT& deviceClip);
    // The full repaint of the clip box into the view's raster.
    void Draw(const RECT& deviceClip);
    void PaintFeedback();
    // The raster the window shows: client-sized, bottom-up BGRX rows.
    // Outside a paint's clip its pixels stay as they were, so that after
    // whole-client paints it holds what the window shows.
    CQELDib& Raster() { return m_raster; }
    CDC* RasterDC() { return &m_rasterDC; }
    // The guides of one layer into `dc` (prepared with the mapping).
    void DrawGuides(CDC* dc, CQELScene* page, bool above);
    void DrawSelectionHandles(CDC* dc, CQELObject* object, int vertexIndex);

    // ---- Printing --------------------------------------------------------------
    // The page count for a printable area of `width` x `height`.
    int PrintPageCount(int width, int height);
    // Page `pageNumber` (from 1) of a printable area of `width` x `height`
    // pixels, rendered in bands of 100 pixels that `sink` receives with
    // their top; the number of bands, 0 when nothing was printed.
    // High-quality rendering is on while printing and the user's setting
    // is back afterwards.
    using PrintBandSink =
        std::function<void(CDC* band, CQELDib& raster, int top, int width, int height)>;
    int PrintPage(const PrintBandSink& sink, int width, int height, int pageNumber);
    // The same into `dc`, each band copied to its place.
    int PrintPage(CDC* dc, int width, int height, int pageNumber);
    // Print preview: as the screen, never high quality.
    void DrawPreview(CDC* dc, int width, int height);

private:
    void ReleaseRaster();
    void EnsureRaster();
    bool CanDrawPage(CQELScene*& page) const;
    void DrawPageInto(CDC* dc, CQELScene* page, bool printing);
    void DrawGrid(CDC* dc, const RECT& area);
    void DrawTargetBorder(CDC* dc, const RECT& area);
    void DrawAlignmentGuides(CDC* dc, bool above);
    void DrawLabel(CDC* dc, const CString& text, POINT device);
    void DrawTrackingLine(CDC* dc, const RECT& box);
    void DrawRubberBand(CDC* dc, const RECT& box);
    void RepaintBandEdges(const RECT& band);
    RECT TrackingStrip() const;
    RECT ObjectArea(CQELObject* object, bool includeOrigin, bool noInflate, int type);
    void Repaint(const RECT& device);
    void ClampScroll();
    void Scroll(POINT device);
    bool ScrollForObject(CQELObject* object, int corner, bool ensure);
    // Moves the raster's pixels by a scroll that moved the page by
    // `shift` device pixels and asks for the band it uncovered; false (and
    // nothing moved) when the raster does not hold what the window shows.
    bool MoveRasterPixels(POINT shift);
    CString FeedbackLabelText() const;
    // A raster of `width` x `height` for the page's render, kept between
    // repaints: white when new, else what the last render left.
    CQELDib* ScratchRaster(int width, int height);
    RECT BackgroundCover(CDC* dc, CQELScene* page) const;

    CViewHost* m_host = nullptr;
    CViewLinks* m_links = nullptr;
    CRulerCore* m_rulers[2] = {nullptr, nullptr};

    int m_freehandSpacing = kDefaultFreehandSpacing;
    int m_gridSpacing = kDefaultGridSpacing;
    DWORD m_outlineStyle = kDefaultOutlineStyle;
    RECT m_workspace = {0, 0, 2047, 6143};
    RECT m_pageRect = {0, 0, 2047, 6143};
    RECT m_targetWindow = {0, 0, 800, 600};
    RECT m_targetSize = {0, 0, 800, 600};
    RECT m_pendingFeedback = {0, 0, 0, 0};
    RECT m_lastInvalidated = {0, 0, 0, 0};
    double m_zoomFactor = 1.5;
    double m_scale = 1.0;
    bool m_zoomed = false;
    SIZE m_client = {1, 1};
    POINT m_scroll = {0, 0};
    SIZE m_pageStep = {kScrollLineStep, kScrollLineStep};

    int m_editMode = kViewModeSelect;
    int m_savedMode = kViewModeSelect;
    int m_baseTool = kViewModeSelect;
    DWORD m_handleMask = kHandleSizing;
    POINT m_lastMouse = {-999, -999};
    bool m_leftButton = false;
    bool m_suppressImmediate = false;
    RECT m_labelRect = {-1, -1, -1, -1};
    RECT m_dragStart = {0, 0, 0, 0};
    bool m_bandShown = false;
    RECT m_band = {0, 0, 0, 0};
    int m_trackingRuler = -1;
    int m_trackingPosition = 0;
    CString m_labelText;
    POINT m_labelPoint = {0, 0};
    // The model's clip rectangle of the last paint (empty after a feedback
    // paint).
    RECT m_sharedClip = {0, 0, 0, 0};

    CQELDib m_raster;
    CDC m_rasterDC;
    HGDIOBJ m_rasterPrevious = nullptr;
    // The raster holds what the window shows everywhere: a normal paint of
    // the whole client made it so, and no feedback has been drawn since.
    bool m_rasterShown = false;
    // The renders' rasters: the whole client's and a scroll band's sizes.
    CQELDib m_scratch[2];
    int m_nextScratch = 0;
    // A prepared context for the conversions.
    mutable CDC m_mappingDC;
};

// ((left + right) / 2, (top + bottom) / 2), halving toward zero.
POINT GetRectCenter(const RECT& rect);
