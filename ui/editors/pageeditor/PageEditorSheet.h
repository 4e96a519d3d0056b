// The Page Editor: a modal sheet over the editing view with the Title and
// Background tabs. The tabs move values between their controls and the
// sessions in app/editors/pageeditor; the view applies the sheet after OK.
#pragma once

#include "app/editors/pageeditor/PageBackgroundPage.h"
#include "app/editors/pageeditor/PageEditSheet.h"
#include "app/editors/pageeditor/PageTitlePage.h"
#include "imaging/QELDib.h"
#include "ui/editors/quickedit/QuickEditPages.h"

#include <wx/panel.h>
#include <wx/propdlg.h>

#include <map>
#include <optional>

class CQELScene;
class wxBookCtrlEvent;
class wxCheckBox;
class wxRadioButton;
class wxSlider;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;

class COBJSceneEditSheet;

class COBJSceneTitleDialog : public wxPanel {
public:
    COBJSceneTitleDialog(wxWindow* parent, COBJSceneEditSheet& sheet);
    CPageTitleSession& Session() { return m_session; }
    // The tab shown.
    void OnSetActive();
    // The tab left or OK pressed on it: false (with the refusal shown)
    // keeps it.
    bool ReadBack();
    // What the user typed and has not yet left, kept as a focus loss keeps it.
    void CommitTyping();
    bool WasShown() const { return m_shown; }
    wxWindow* Control(int id) const;

private:
    void WriteValues();
    int CheckedChoice() const;

    COBJSceneEditSheet& m_sheet;
    CPageTitleSession m_session;
    wxTextCtrl* m_title = nullptr;
    wxRadioButton* m_radios[3] = {};
    wxTextCtrl* m_other = nullptr;
    bool m_shown = false;
};

class COBJSceneBackgroundDialog : public wxPanel {
public:
    COBJSceneBackgroundDialog(wxWindow* parent, COBJSceneEditSheet& sheet);
    CPageBackgroundSession& Session() { return m_session; }
    void OnSetActive();
    // Cancel or Escape: false while a pick runs (it ends, the sheet stays).
    bool OnQueryCancel();
    void OnOK();
    wxWindow* Control(int id) const;
    // Where the screen is read; tests put their own reader here.
    void SetScreenReader(std::function<std::optional<COLORREF>()> reader) {
        m_pick.SetScreenReader(std::move(reader));
    }
    // One tick of the pick's timer, as the timer gives it.
    void PickTick() { m_pick.Tick(); }
    bool IsInitialized() const { return m_initialized; }

private:
    void BuildControls();
    wxWindow* AddControl(wxWindow* window);
    void WriteValues();
    void RefreshPictures();
    void OnPreviewMouse(wxMouseEvent& event);
    void OnPreviewPaint(wxPaintEvent& event);
    void OnSwatchPaint(wxPaintEvent& event, int index);
    void OnPickPaint(wxPaintEvent& event);
    void OnScroll(wxScrollEvent& event);
    void OnNumberText(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnToggle(wxCommandEvent& event);
    void OnCheck(wxCommandEvent& event);
    void StartPick();
    void EndPick(bool keep);

    COBJSceneEditSheet& m_sheet;
    CPageBackgroundSession m_session;
    CQuickPick m_pick;
    std::map<int, wxWindow*> m_controls;
    wxWindow* m_preview = nullptr;
    wxWindow* m_swatches[2] = {};
    wxWindow* m_pickButton = nullptr;
    CQELDib m_raster;
    bool m_initialized = false;
    bool m_writing = false;
};

class COBJSceneEditSheet : public wxPropertySheetDialog {
public:
    COBJSceneEditSheet(wxWindow* parent, CQELScene* page, int startTab);
    CPageEditSession& Session() { return m_session; }
    COBJSceneTitleDialog* TitlePage() const { return m_titlePage; }
    COBJSceneBackgroundDialog* BackgroundPage() const { return m_backgroundPage; }
    // After OK: the sheet's edits into the page and the project.
    void ApplyToScene();

private:
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnButton(wxCommandEvent& event);
    void Activate(int tab);

    CPageEditSession m_session;
    COBJSceneTitleDialog* m_titlePage = nullptr;
    COBJSceneBackgroundDialog* m_backgroundPage = nullptr;
};
