// The Quick Properties window's pages: the Object page (name, transform,
// reset, switches, lock, preview), the Outline page (shape, outline colour
// and size), the Shading page (fill kind, colours, image adjustments) and
// the Link page. Each page passes the user's actions to its session in
// app/editors/quickedit and shows what the session holds.
#pragma once

#include "app/editors/quickedit/LinkPage.h"
#include "app/editors/quickedit/ObjectPage.h"
#include "app/editors/quickedit/OutlinePage.h"
#include "app/editors/quickedit/QuickEditSheet.h"
#include "app/editors/quickedit/ShadingPage.h"
#include "imaging/QELDib.h"
#include "ui/dialogs/ScreenPick.h"
#include "ui/editors/quickedit/QuickSwatch.h"

#include <wx/cursor.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class CQuickEditOwner;
class CSpinArrows;
class wxBitmapButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxScrollEvent;
class wxSlider;
class wxTextCtrl;
class wxTextEntry;
class wxToggleButton;

// Typing into `entry` stops at `limit` characters; text the program writes
// is not cut.
void LimitQuickTyping(wxWindow* window, wxTextEntry* entry, int limit);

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

// What a preview draws into its raster of the given size over the
// background; false when nothing could be drawn.
using QuickPreviewDraw = std::function<bool(CQELDib&, int, int, COLORREF)>;

// A picture in a black frame, double-buffered: the current object unless
// the page draws something else.
class CQuickPreview : public wxWindow {
public:
    CQuickPreview(wxWindow* parent, int id, CQuickEditSheetCore& sheet,
                  QuickPreviewDraw draw = nullptr);
    int PaintCount() const { return m_paints; }

private:
    void OnPaint(wxPaintEvent& event);
    CQuickEditSheetCore& m_sheet;
    QuickPreviewDraw m_draw;
    CQELDib m_raster;
    int m_paints = 0;
};

// The Quick Properties pages' pick: the shared controller with their
// cursor. A lost capture ends the pick as a release does.
class CQuickPick : public CScreenPick {
public:
    CQuickPick(wxWindow& page, int timerId, Session session);
    // The older form: the page runs the pick's course itself.
    CQuickPick(wxWindow& page, int timerId, std::function<void(COLORREF)> tick,
               std::function<void()> released);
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

class COBJQuickGeoDialog : public CQuickEditPanel {
public:
    COBJQuickGeoDialog(wxWindow* parent, CQuickEditSheetCore& sheet, CQuickEditOwner& owner);
    CQuickOutlineSession& Session() { return m_session; }
    CQuickPick& Pick() { return m_pick; }
    CQuickPreview* Preview() const { return m_preview; }

    // CQuickEditPage
    void Refill() override;
    void ShowSelection() override;
    void CommitPending() override {}
    bool QueryCancel() override;
    void OnPageShown(bool shown) override;

private:
    void BuildControls();
    // The session's values into the controls; `typing` is the edit the
    // user is typing in, which keeps its text.
    void WriteNames();
    void WriteValues(int typing = 0);
    void OnScroll(wxScrollEvent& event);
    void OnChannelText(wxCommandEvent& event);
    void OnSizeText(wxCommandEvent& event);
    void OnSizeSpin(bool height, SpinNotification notification);
    void OnButton(wxCommandEvent& event);
    void OnNameChosen(wxCommandEvent& event);
    void OnNameText(wxCommandEvent& event);
    void OnNameFocusLost(wxFocusEvent& event);
    void OnSwatchPressed();
    void OnPickTick(COLORREF colour);
    void OnPickEnded(bool keep);
    wxTextCtrl* Edit(int id) const;
    wxSlider* Slider(int id) const;

    CQuickOutlineSession m_session;
    wxComboBox* m_names = nullptr;
    CQuickPreview* m_preview = nullptr;
    CQuickSwatch* m_swatch = nullptr;
    CQuickPick m_pick;
    std::vector<GeometryNameEntry> m_shownNames;
};

class COBJQuickShadeDialog : public CQuickEditPanel {
public:
    COBJQuickShadeDialog(wxWindow* parent, CQuickEditSheetCore& sheet, CQuickEditOwner& owner);
    CQuickShadingSession& Session() { return m_session; }
    CQuickPick& Pick() { return m_pick; }
    CQuickPreview* Preview() const { return m_preview; }

    // CQuickEditPage
    void Refill() override;
    void ShowSelection() override;
    void CommitPending() override {}
    bool QueryCancel() override;
    void OnPageShown(bool shown) override;

private:
    void BuildControls();
    void WriteNames();
    void WriteValues(int typing = 0);
    bool DrawPreview(CQELDib& raster, int width, int height, COLORREF background);
    void OnScroll(wxScrollEvent& event);
    void OnChannelText(wxCommandEvent& event);
    void OnToggle(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnNameChosen(wxCommandEvent& event);
    void OnNameText(wxCommandEvent& event);
    void OnNameFocusLost(wxFocusEvent& event);
    void OnSwatchPressed();
    void OnPickTick(COLORREF colour);
    void OnPickEnded(bool keep);
    wxTextCtrl* Edit(int id) const;
    wxSlider* Slider(int id) const;
    wxToggleButton* Toggle(int id) const;

    CQuickShadingSession m_session;
    wxComboBox* m_names = nullptr;
    CQuickPreview* m_preview = nullptr;
    CQuickSwatch* m_swatch = nullptr;
    CQuickPick m_pick;
    std::vector<ShadingNameEntry> m_shownNames;
};
