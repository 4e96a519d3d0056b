// The path palette: a small tool window beside the editing view with one
// button per path-drawing mode. Each button posts its own command to the
// view, which owns the modes and shows its current one back here. While the
// palette is open the main window's shortcuts (its menu keys and the view's
// own keys) are held off; the palette keeps its position and last mode
// between runs.
#pragma once

#include "app/editors/legacy/palette/PathPaletteRules.h"
#include "ui/frame/View.h"

#include <wx/dialog.h>

class CMainFrame;
class CQELDoc;
class wxToggleButton;

class COBJPathDialog : public wxDialog, public CPathModeDisplay {
public:
    explicit COBJPathDialog(wxWindow* parent);
    ~COBJPathDialog() override;

    // Finds the main window, its view and document, holds the shortcuts off,
    // takes the stored position and sends the view the stored mode. Without
    // a main window, view or document the palette destroys itself and the
    // answer is false.
    bool Open();

    // The palette's mode index (-1 none) and the button it checks.
    int ModeIndex() const { return m_mode; }
    int CheckedButton() const;
    CQELView* View() const { return m_view; }

    // CPathModeDisplay
    void SetMode(int pathMode) override;
    void CloseFromView() override;

private:
    void UpdateButtons();
    void OnButton(int id);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // Stores the placement, gives the shortcuts back and lets go of the
    // view; once.
    void Finish();

    CMainFrame* m_frame = nullptr;
    CQELView* m_view = nullptr;
    CQELDoc* m_document = nullptr;
    int m_mode = -1;
    std::vector<wxWindow*> m_buttons;
};
