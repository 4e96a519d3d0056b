// A rebar of the main window: one dock of the frame's AUI manager, whose
// bands are the bars' toolbar panes. The band table (app/BandLayout.h)
// stays the model: applying it places each bar's pane in the dock, a band
// with RBBS_BREAK starting a new row; reading the dock back gives the table
// the user left by dragging bars between docks and rows.
#pragma once

#include "app/BandLayout.h"

#include <wx/aui/framemanager.h>

class CXuToolBar;

// The pane name of a bar's band.
wxString BandPaneName(int barId);

class CQELReBar {
public:
    void Create(int layoutIndex, int kind, wxAuiManager* docks);
    int Kind() const { return m_kind; }
    int LayoutIndex() const { return m_layoutIndex; }
    bool IsVertical() const { return m_kind == kRebarLeft || m_kind == kRebarRight; }
    int Direction() const;
    CBandTable& Table() { return m_table; }
    const CBandTable& Table() const { return m_table; }

    // The table from the settings (or the built-in layout).
    void LoadBandLayout();
    // Places the bar of entry `index` in this dock; false when the index or
    // the bar is unknown.
    bool ApplyBand(int index);
    void ApplyAllBands();
    // Appends an entry for the bar and places it.
    bool AddBand(int barId, int width, int style);
    bool RemoveBandEntry(int index);
    void DeleteAllBands();
    // The table from the dock as the user left it.
    void ReadBandsFromDock();
    void SaveBandLayout() const;
    // The entry of a bar, -1 for none.
    int FindBand(int barId) const;

private:
    int m_kind = kRebarTop;
    int m_layoutIndex = 0;
    wxAuiManager* m_docks = nullptr;
    CBandTable m_table;
};
