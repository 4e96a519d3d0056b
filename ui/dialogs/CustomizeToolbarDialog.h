// The customisation of one bar's buttons. The platform's toolbar control
// brings its own dialog; here it is ours: the buttons that may be added and
// those on the bar, Add, Remove, Move Up, Move Down, Reset and Close. It
// keeps the control's rules: every insertion and deletion is allowed (also
// of the button of an embedded control, which then hides the control),
// Reset puts back the buttons the bar had when the dialog opened, and every
// change reaches the bar at once as a toolbar change.
#pragma once

#include "app/ToolbarButtons.h"

#include <wx/dialog.h>

class CXuToolBar;
class wxListBox;

class CCustomizeToolbarDialog : public wxDialog {
public:
    static constexpr int ID_AVAILABLE = 1001;
    static constexpr int ID_CURRENT = 1002;
    static constexpr int ID_ADD = 1003;
    static constexpr int ID_REMOVE = 1004;
    static constexpr int ID_MOVE_UP = 1005;
    static constexpr int ID_MOVE_DOWN = 1006;
    static constexpr int ID_RESET = 1007;

    explicit CCustomizeToolbarDialog(CXuToolBar* bar);

    const CToolbarButtonSet& Buttons() const { return m_set; }
    wxListBox* AvailableList() const { return m_available; }
    wxListBox* CurrentList() const { return m_current; }

private:
    void Fill(int currentSelection);
    wxString ItemText(int item) const;
    void Apply(int currentSelection);
    void OnAdd(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnMoveUp(wxCommandEvent& event);
    void OnMoveDown(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);

    CXuToolBar* m_bar;
    CToolbarButtonSet m_set;
    wxListBox* m_available = nullptr;
    wxListBox* m_current = nullptr;
};
