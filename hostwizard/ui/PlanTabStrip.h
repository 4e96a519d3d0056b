// Plan tabs: owner-drawn buttons each showing a bitmap, one raised as the
// selected tab, and the three-dimensional frame the strip draws around the
// area the tabs switch.
#pragma once

#include "hostwizard/pages/PlanPageRules.h"
#include "platform/base/CString.h"

#include <wx/bitmap.h>
#include <wx/control.h>

#include <memory>
#include <vector>

class wxDC;

// A tab. The page creates it as one of its controls with its caption; the
// strip gives it its bitmap and state. A click, Space or Return sends the
// button event with the tab's id to the page.
class CPlanTabButton : public wxControl {
public:
    CPlanTabButton(wxWindow* parent, int id, const wxString& caption, const wxPoint& position,
                   const wxSize& size);
    // Keeps the values and loads the bitmap; FALSE when it cannot be had
    // (the tab then shows its face only).
    BOOL Init(const char* bitmapName, int controlId, wxWindow* dialog, BOOL selected);
    // The named bitmap, or the one named by the caption when the name is empty.
    BOOL LoadBitmap(const char* bitmapName);
    BOOL SetSelected(BOOL selected);
    BOOL IsSelected() const { return m_selected; }
    const CString& GetBitmapName() const { return m_bitmapName; }
    bool HasBitmap() const { return m_bitmap.IsOk(); }
    // Draws the tab into the rectangle as its paint does.
    void DrawItem(wxDC& dc, const wxRect& item, bool focused) const;

    bool AcceptsFocus() const override { return IsShown() && IsEnabled(); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void Click();

    wxBitmap m_bitmap;
    CString m_bitmapName;
    BOOL m_selected = FALSE;
    int m_controlId = 0;
    wxWindow* m_dialog = nullptr;
};

class CPlanTabStrip {
public:
    // The tabs are the dialog's controls with the ids; `switched` the ids of
    // the controls the tabs switch. An initial id of 0 selects the first tab.
    // A tab that cannot be set up ends the set-up there.
    CPlanTabStrip(int tabCount, const DWORD* tabIds, const char* const* bitmapNames,
                  int switchedCount, const DWORD* switchedIds, wxWindow* dialog,
                  DWORD initialTabId);
    virtual ~CPlanTabStrip();

    BOOL SelectTab(DWORD controlId);
    DWORD GetSelectedId() const;
    // Draws the frame into the dialog's paint context.
    void Paint(wxDC& dc) const;
    const PlanRules::TabFrame& GetFrame() const { return m_frame; }
    int GetTabCount() const { return int(m_tabs.size()); }
    CPlanTabButton* GetTab(int index) const { return m_tabs[size_t(index)]; }

private:
    std::vector<DWORD> m_ids;
    std::vector<CPlanTabButton*> m_tabs;
    int m_selected = -1;
    PlanRules::TabFrame m_frame;
};
