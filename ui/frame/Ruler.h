// A ruler's window along the editing view: it shows the picture the ruler
// core draws into a raster, passes the mouse to the core, and opens the
// ruler's context menu (resource 22551).
#pragma once

#include "app/view/RulerCore.h"
#include "document/EditCommands.h"

#include <wx/window.h>

class CMainFrame;
class CQELView;

// The context menu's commands.
inline constexpr int ID_RULER_DELETE_TAB = 23908;
inline constexpr int ID_RULER_INSERT_TAB = 23909;
inline constexpr int ID_RULER_CLEAR_TABS = 23911;
inline constexpr int ID_RULER_SIZE_OPTIONS = 23921;
inline constexpr int ID_RULER_TABS_ON_TOP = 23950;
inline constexpr int ID_VIEW_GUIDES_ON_TOP = 23210;
inline constexpr int ID_VIEW_PROJECT_OPTIONS = 22882;
inline constexpr int kRulerMenuResource = 22551;

class CRulerBar : public wxWindow, private CRulerHost {
public:
    CRulerBar(wxWindow* parent, bool vertical, CMainFrame* frame);

    CRulerCore& Core() { return m_core; }
    void SetView(CQELView* view) { m_view = view; }
    void SetPartner(CRulerBar* other) { m_partner = other; }
    // The menu as it would open at the client point (for tests: the caller
    // owns it); `hitTab` receives the tab under the point.
    wxMenu* BuildContextMenu(POINT point, int& hitTab);
    // A command of the context menu at the point.
    void HandleMenuCommand(int command, POINT point, int hitTab);

private:
    // CRulerHost
    void RepaintRuler() override { Refresh(false); }
    void RepaintView() override;
    void RepaintViewStrip(int pixel) override;
    void ShowMessage(const CString& text) override;
    void PostCommand(int command) override;
    void MousePosition(int x, int y) override;
    void TrackingLine(int position) override;

    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnContextMenu(wxMouseEvent& event);
    void SaveTabs();

    CRulerCore m_core;
    CMainFrame* m_frame;
    CQELView* m_view = nullptr;
    CRulerBar* m_partner = nullptr;
};
