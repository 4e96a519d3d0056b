// "Toolbar Options": per bar of the main window its dock (rebar), whether
// it shows, uses large buttons and carries text labels, and its
// customisation. Every change acts on the frame at once. The dialog is laid
// out by sizers: the platform template's rows that the dialog hides
// (Forms, Object, Tabs) are not built, so nothing needs moving up.
#pragma once

#include <wx/dialog.h>

class CMainFrame;
class wxCheckBox;
class wxChoice;

class COBJToolbarDialog : public wxDialog {
public:
    static constexpr int ID_RESET_ALL = 3;
    static constexpr int ID_CLOSE = 1;
    static constexpr int kRowCount = 7;

    struct Row {
        const char* name;
        int barId;
        int customizeId, locationId, showId, largeId, labelId;
    };
    static const Row kRows[kRowCount];

    explicit COBJToolbarDialog(wxWindow* parent);
    void SetFrame(CMainFrame* frame);

    // The frame's flags into the check boxes, its rebars into the combos.
    void LoadBarStates();
    void LoadBarLocations();
    // Rebar index from the location combo's item: 0 to 3, -1 for hidden.
    void ApplyBarLocation(int row, int rebar);
    void OnResetAll();

    wxCheckBox* ShowBox(int row) const { return m_show[row]; }
    wxCheckBox* LargeBox(int row) const { return m_large[row]; }
    wxCheckBox* LabelBox(int row) const { return m_label[row]; }
    wxChoice* LocationCombo(int row) const { return m_location[row]; }

private:
    int RowOfControl(int id, int Row::*field) const;
    void OnCheck(wxCommandEvent& event);
    void OnLocation(wxCommandEvent& event);
    void OnCustomize(wxCommandEvent& event);

    CMainFrame* m_frame = nullptr;
    wxChoice* m_location[kRowCount]{};
    wxCheckBox* m_show[kRowCount]{};
    wxCheckBox* m_large[kRowCount]{};
    wxCheckBox* m_label[kRowCount]{};
};
