// The editing view's mouse, wheel and keys: wx events turned into the edit
// modes' records, the click timer 110, the cursor of the set-cursor event,
// wheel zoom and scrolling, and the arrow keys through wxEVT_CHAR_HOOK.
#pragma once

#include "app/view/EditModes.h"

#include <wx/timer.h>

#include <memory>
#include <set>

// The zoom tool command.

class CDocumentEditCommands;
class CMainFrame;
class CQELView;
class wxContextMenuEvent;
class wxKeyEvent;
class wxMouseCaptureLostEvent;
class wxMouseEvent;
class wxUpdateUIEvent;
class wxCommandEvent;
class wxSetCursorEvent;

class CViewMouse : public CEditModeHost {
public:
    CViewMouse(CQELView& view, CMainFrame* frame);
    ~CViewMouse() override;
    CEditModes& Modes() { return *m_modes; }
    CDocumentEditCommands& Commands() { return *m_commands; }
    // Whether a rubber band is being dragged out.
    bool IsTrackingBand() const { return m_modes->IsTrackingBand(); }
    // Whether the view carries the command out itself.
    bool TakesCommand(int command) const { return m_taken.count(command) != 0; }
    // Zooms by one step on a page point (the client centre when null).
    void ZoomBy(bool in, const POINT* page);
    // The cursor over a locked object, until the mouse moves on.
    void ShowLockedCursor();

private:
    // CEditModeHost
    void CaptureMouse(bool capture) override;
    void StartTimer(int id, int milliseconds) override;
    void StopTimer(int id) override;
    int DoubleClickTime() const override;
    void SetStatusText(const CString& text) override;
    void SetObjectText(const CString& text) override;
    void ZoomIn(POINT page) override { ZoomBy(true, &page); }
    void ZoomOut(POINT page) override { ZoomBy(false, &page); }
    void RepaintCurrentObject() override;
    bool IsVertexEditorOpen() const override;
    VertexEditorOpening OpenVertexEditor() override;
    void CloseVertexEditor() override;
    void ShowPathMode(int pathMode) override;
    void ClosePathPalette() override;
    // The Set Size question of a shape made by a click.
    bool AskGeometrySize(int& width, int& height);

    void BindCommands();
    // The view's commands of the menus and keys beyond zoom and outlines.
    void BindViewCommands();
    void OnViewCommand(wxCommandEvent& event);
    bool OnUpdatePathCommand(wxUpdateUIEvent& event);
    // The Page Editor over the view, opened on `startTab`, applied on OK.
    void RunPageEditor(int startTab);
    // Runs a command as if chosen from the menu.
    void SendCommand(int command);
    bool OnEditKey(wxKeyEvent& event, int step);
    // The zoomed page on or off, applied.
    void ApplyZoomedPageMode(bool on);
    ViewMouse Convert(const wxMouseEvent& event) const;
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnMiddleDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    CQELView& m_view;
    CMainFrame* m_frame;
    std::unique_ptr<CDocumentEditCommands> m_commands;
    std::unique_ptr<CEditModes> m_modes;
    wxTimer m_clickTimer;
    int m_lastKey = 0;
    // The commands bound to the view.
    std::set<int> m_taken;
};
