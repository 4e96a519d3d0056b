// The Quick Properties window's pages: the Object page (name, transform,
// reset, switches, lock, preview), the Link page, and the Outline and
// Shading tabs, which hold no controls yet. Each page passes the user's
// actions to its session in app/editors/quickedit and shows what the
// session holds.
#pragma once

#include "app/editors/quickedit/LinkPage.h"
#include "app/editors/quickedit/ObjectPage.h"
#include "app/editors/quickedit/QuickEditSheet.h"
#include "imaging/QELDib.h"

#include <wx/panel.h>

#include <map>
#include <vector>

class CQuickEditOwner;
class CSpinArrows;
class wxBitmapButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxTextCtrl;

// A page as the sheet shows and hides it.
class CQuickEditPanel : public wxPanel, public CQuickEditPage {
public:
    CQuickEditPanel(wxWindow* parent, CQuickEditSheetCore& sheet, CQuickEditOwner& owner);
    // The page became the one shown, or stopped being it.
    virtual void OnPageShown(bool shown) = 0;
    // A control of the page by its id; null for none.
    wxWindow* Control(int id) const;

protected:
    template <typename Window> Window* Add(Window* window) {
        m_controls[window->GetId()] = window;
        return window;
    }
    CQuickEditSheetCore& m_sheet;
    CQuickEditOwner& m_owner;

private:
    std::map<int, wxWindow*> m_controls;
};

// The object's picture in a black frame, double-buffered.
class CQuickPreview : public wxWindow {
public:
    CQuickPreview(wxWindow* parent, int id, CQuickEditSheetCore& sheet);

private:
    void OnPaint(wxPaintEvent& event);
    CQuickEditSheetCore& m_sheet;
    CQELDib m_raster;
};

class COBJQuickObjDialog : public CQuickEditPanel {
public:
    COBJQuickObjDialog(wxWindow* parent, CQuickEditSheetCore& sheet, CQuickEditOwner& owner);
    CQuickObjectSession& Session() { return m_session; }

    // CQuickEditPage
    void Refill() override;
    void ShowSelection() override;
    void CommitPending() override {}
    bool QueryCancel() override { return true; }
    void OnPageShown(bool shown) override;

private:
    void BuildControls();
    wxTextCtrl* AddField(wxSizer* row, int id, bool rightAligned);
    void AddSpin(wxSizer* row, int id);
    // The session's values into the controls, program-written text held
    // off from the change handlers.
    void WriteNames();
    void WriteValues();
    void WriteSwitches();
    void OnFieldText(wxCommandEvent& event);
    void OnSpin(int id, SpinNotification notification);
    void OnButton(wxCommandEvent& event);
    void OnCheck(wxCommandEvent& event);
    void OnNameChosen(wxCommandEvent& event);
    void OnNameText(wxCommandEvent& event);
    void OnNameFocusLost(wxFocusEvent& event);

    CQuickObjectSession m_session;
    wxComboBox* m_names = nullptr;
    wxTextCtrl* m_fields[kObjectFieldCount] = {};
    wxBitmapButton* m_lock = nullptr;
    CQuickPreview* m_preview = nullptr;
    std::vector<ObjectNameEntry> m_shownNames;
};

class COBJQuickLinkDialog : public CQuickEditPanel {
public:
    COBJQuickLinkDialog(wxWindow* parent, CQuickEditSheetCore& sheet, CQuickEditOwner& owner);
    CQuickLinkSession& Session() { return m_session; }

    // CQuickEditPage
    void Refill() override;
    void ShowSelection() override;
    void CommitPending() override;
    bool QueryCancel() override { return true; }
    void OnPageShown(bool shown) override;

private:
    void BuildControls();
    void BindAddressBox(wxComboBox* box);
    // After a refresh every control; after an action the lists, the boxes'
    // texts and the switches.
    void WriteAll();
    void WriteControls();
    void WriteKinds();
    void WriteAddresses();
    CString Typed(int id) const;
    void OnKindChosen(wxCommandEvent& event);
    void OnAddressChosen(wxCommandEvent& event);
    void OnFocusLost(wxFocusEvent& event);
    void OnCheck(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnKeyChar(wxKeyEvent& event);

    CQuickLinkSession m_session;
    wxComboBox* m_kinds = nullptr;
    wxComboBox* m_addresses = nullptr;
    int m_shownRevision = -1;
};

// The Outline and Shading tabs: their pages come later, and change nothing.
class CQuickEmptyPage : public CQuickEditPanel {
public:
    using CQuickEditPanel::CQuickEditPanel;
    void Refill() override {}
    void ShowSelection() override {}
    void CommitPending() override {}
    bool QueryCancel() override { return true; }
    void OnPageShown(bool) override {}
};
class COBJQuickGeoDialog : public CQuickEmptyPage {
public:
    using CQuickEmptyPage::CQuickEmptyPage;
};
class COBJQuickShadeDialog : public CQuickEmptyPage {
public:
    using CQuickEmptyPage::CQuickEmptyPage;
};
