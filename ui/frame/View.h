// The editing view's window: a scrolled window that shows the view core's
// raster. Paints render the clip box into that raster and show it in one
// blit; scroll bars, the wheel and the size pass to the core; everything
// else (repaint requests, scrolling to objects, drawing overlays) is the
// core's, and the document reaches the view through CDocumentView.
#pragma once

#include "app/frame/DropDispatch.h"
#include "app/view/ViewCore.h"
#include "document/DocumentWindows.h"
#include "document/VertexEditor.h"

#include <cairo.h>

#include <wx/dataobj.h>
#include <wx/region.h>
#include <wx/scrolwin.h>

class CMainFrame;
class COBJVertexEditorDialog;
enum class VertexEditorOpening;
class CQELDoc;
class CRulerBar;
class CViewMouse;
class wxBitmap;

// The id of the command the document posts to follow a new page's size
// with the zoom.
// The value the document's post of that command carries.
inline constexpr int kReapplyZoomedPage = 1;

// The clipboard formats the view registers when it is created, in their
// order; the drop and clipboard code read them from here.
struct ViewClipboardFormats {
    wxDataFormat hyperlink;
    wxDataFormat url;
    wxDataFormat fileGroupDescriptor;
    wxDataFormat fileGroupDescriptorW;
    wxDataFormat fileContents;
    wxDataFormat fileName;
    wxDataFormat fileNameW;
    wxDataFormat richText;
    wxDataFormat richEditObjects;
    wxDataFormat qelObjects;
    // "UniformResourceLocator" again: the same format, never read.
    wxDataFormat urlAgain;
};
// Empty formats until the first view is created.
const ViewClipboardFormats& GetViewClipboardFormats();

// The raster's rectangle as a bitmap (its rows are bottom-up BGRX).
wxBitmap RasterToBitmap(CQELDib& raster, const RECT& box);

// A window beside the view that shows its path-drawing mode (the path
// palette): the view tells it each path mode it sets and closes it when the
// drawing ends.
class CPathModeDisplay {
public:
    virtual ~CPathModeDisplay() = default;
    virtual void SetMode(int pathMode) = 0;
    // Ends the window without ending any drawing: the view is changing
    // mode already.
    virtual void CloseFromView() = 0;
};

class CQELView : public wxScrolled<wxWindow>, public CDocumentView, private CViewHost {
public:
    CQELView(wxWindow* parent, CMainFrame* frame);
    ~CQELView() override;

    CViewCore& Core() { return m_core; }
    // Mouse editing, the wheel and the keys.
    CViewMouse& Mouse() { return *m_mouse; }
    void SetRulers(CRulerBar* horizontal, CRulerBar* vertical);
    // 0 the horizontal ruler, 1 the vertical one; null before they exist.
    CRulerBar* GetRuler(int which) const { return m_rulers[which ? 1 : 0]; }
    // The document of the open project (null without one).
    void SetDocument(CQELDoc* document);
    CQELDoc* GetDocument() const { return m_document; }
    // The project changed under the view: set up again.
    void OnInitialUpdate();
    // Whether the view carries the command out itself (its menu and key
    // commands); the frame hands those to it.
    bool TakesCommand(int command) const;
    // Paint events handled so far.
    int PaintCount() const { return m_paints; }
    // Where new objects go, as the view last told the document.
    wxRealPoint NewObjectCentre() const { return m_newObjectCentre; }

    // ---- CDocumentView ---------------------------------------------------
    // The document's mode changes go through the mouse's mode machine.
    void SetEditMode(int mode) override;
    int GetEditMode() const override { return m_core.GetEditMode(); }
    // A new shape's tool: the view waits for its first click.
    void BeginDrawing(int type) override { SetEditMode(type); }
    DWORD GetDisplayFlags() const override { return m_core.GetDisplayFlags(); }
    void SetPageRects(const RECT& page) override;
    // After a load: the scroll sizes, then the set-up for the new project.
    void UpdateScrollSizes() override;
    // The scroll sizes for a new scale, keeping the view as it is set up.
    void UpdateScrollSizesOnly();
    BOOL IsZoomed() const override { return m_core.IsZoomed() ? TRUE : FALSE; }
    void PostZoomedPage() override;
    BOOL IsLeftButtonDown() const override { return m_core.IsLeftButtonDown() ? TRUE : FALSE; }
    // No per-object edit window exists beside the view.
    void CloseObjectEditor() override {}
    void Update() override {
        DrawScrollBands();
        wxScrolled<wxWindow>::Update();
    }
    // Queued as the menu's command, so that it runs after the current one.
    void PostCommand(int command) override;
    void InvalidateArea(const RECT& page) override { m_core.InvalidatePageRect(page); }
    void InvalidateAll() override { m_core.RepaintAll(); }
    void UpdateAllViews(int hint, CQELObject* object) override { m_core.OnUpdate(hint, object); }
    void EnsureObjectVisible(CQELObject* object) override { m_core.EnsureObjectVisible(object); }
    void ShowLockedCursor() override;
    CQELObject* GetVertexEditorObject() const override;
    void CloseVertexEditor() override;
    CVertexEditor* GetVertexEditor() const override;
    // Opens the vertex editor's window beside the view on the current object.
    VertexEditorOpening OpenVertexEditor();
    // The vertex editor's window, null while closed.
    COBJVertexEditorDialog* GetVertexEditorWindow() const { return m_vertexWindow; }
    // The path palette while it is open (it sets and clears itself).
    void SetPathPalette(CPathModeDisplay* palette) { m_pathPalette = palette; }
    CPathModeDisplay* GetPathPalette() const { return m_pathPalette; }
    // While off, the view's own keys do nothing (the path palette holds the
    // keyboard's shortcuts off while it is open).
    void SetKeysActive(bool active) { m_keysActive = active; }
    bool KeysActive() const { return m_keysActive; }
    // The Quick Properties window waits while the mouse drags.
    BOOL SuppressesQuickEdit() const override { return IsLeftButtonDown(); }
    // The program has no key-frame editing of its own to open: the view
    // only shows the changed action again.
    void NotifyKeyFramesChanged(BOOL) override { m_core.RepaintAll(); }
    // The geometry editor with its Enhance page, shown on that page.
    void OpenImageEnhance() override;
    POINT GetViewCenter() const override;
    BOOL IsPagePointVisible(POINT point) const override;
    // A paste of another program's picture or text: the clipboard dropped
    // at the page position (ViewDrop.cpp).
    void DropClipboardContent(CDocumentClipboard& clipboard, POINT position) override;

    // ---- Drops (ViewDrop.cpp) ----------------------------------------------
    // The offered data dropped at a client point.
    DropOutcome DropOffered(const DropOffer& offer, POINT client, bool keepFormatting);
    CMainFrame* Frame() const { return m_frame; }

    // ---- Printing ----------------------------------------------------------
    void OnFilePrint(bool preview);

    // Stops wx from moving pixels: the core moves its raster's and asks for
    // the band a scroll uncovers.
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

private:
    class Links;
    friend class Links;

    // CViewHost
    void RepaintDevice(const RECT& device) override;
    void MovePixels(POINT shift, const RECT& kept) override;
    void UpdateNow() override {
        DrawScrollBands();
        wxScrolled<wxWindow>::Update();
    }
    void ScrollPositionChanged() override;
    void MoveCursor(POINT client) override { WarpPointer(client.x, client.y); }

    // The bands scrolls uncovered, drawn into the raster and put on the
    // display at once, outside the toolkit's paint.
    void DrawScrollBands();
    static void DrawScrollBandsAtFrame(void* view);
    void OnPaint(wxPaintEvent& event);
    // The raster's `box` onto the window.
    void ShowRaster(wxDC& dc, const wxRect& box);
    void OnSize(wxSizeEvent& event);
    void OnShow(wxShowEvent& event);
    void ReadSettingsOnce();
    void OnMouseMove(wxMouseEvent& event);
    void OnIdle(wxIdleEvent& event);
    void SyncVirtualSize();
    void SyncFromScrollBars();

    CViewCore m_core;
    std::unique_ptr<Links> m_links;
    std::unique_ptr<CViewMouse> m_mouse;
    CMainFrame* m_frame;
    CQELDoc* m_document = nullptr;
    CRulerBar* m_rulers[2] = {nullptr, nullptr};
    bool m_settingsRead = false;
    int m_paints = 0;
    // What the next paint draws anew, and what it only shows from the
    // raster (pixels a scroll moved); a part of the window that neither
    // names is drawn.
    wxRegion m_drawPending;
    wxRegion m_showPending;
    // What a scroll that moved the window's pixels uncovered and the core
    // has not yet asked for, and what it asked for: drawn at the start of
    // the next frame and put on the display directly, so that the
    // toolkit's paint of that frame covers no more than the scroll bars'
    // strips (a band and a strip at the far edge span the window, and the
    // toolkit paints their box).
    wxRegion m_bandExpected;
    wxRegion m_bandPending;
    unsigned m_bandCall = 0;
    // The window's copy of the raster's rows, top-down, for Cairo.
    cairo_surface_t* m_shown = nullptr;
    // The display that image belongs to (null for a plain image).
    cairo_device_t* m_shownDevice = nullptr;
    bool m_syncing = false;
    wxRealPoint m_newObjectCentre{-1, -1};
    // The vertex editor's window beside the view, null while closed.
    COBJVertexEditorDialog* m_vertexWindow = nullptr;
    CPathModeDisplay* m_pathPalette = nullptr;
    bool m_keysActive = true;
    // The project the view was last set up for: its first page and size.
    const void* m_shownPage = nullptr;
    SIZE m_shownSize = {0, 0};
};
