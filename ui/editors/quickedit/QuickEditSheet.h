// The modeless Quick Properties window: a small tool window with a close
// box and four tabs (Object, Outline, Shading, Link), owned by the main
// frame for the program's life. Closing only hides it; its place is kept in
// the settings on every hiding. The rules live in app/editors/quickedit;
// the window moves values between them and its controls.
#pragma once

#include "app/editors/quickedit/QuickEditHost.h"
#include "app/editors/quickedit/QuickEditSheet.h"

#include <wx/dialog.h>

class CQELObject;
class COBJQuickGeoDialog;
class COBJQuickLinkDialog;
class COBJQuickObjDialog;
class COBJQuickShadeDialog;
class wxBookCtrlEvent;
class wxNotebook;

// What the window asks of the frame that owns it, beyond the pages' needs.
class CQuickEditOwner : public CQuickEditHost {
public:
    // The editing view's rectangle on the screen; empty without a view.
    virtual wxRect ViewScreenRect() const = 0;
    // The close box: the frame hides the window as its toggle does.
    virtual void HideQuickEdit() = 0;
    virtual void FocusView() = 0;
    // A command of the frame's table (the help buttons' 57670).
    virtual void SendCommand(int command) = 0;
    // The view paints what is waiting now: the toolkit would wait for its
    // next frame, and a typed value is to show as it is typed.
    virtual void UpdateViewNow() = 0;
};

class COBJQuickEditSheet : public wxDialog, private CQuickEditSheetWindow {
public:
    // Made hidden, with the caption "Object Properties".
    COBJQuickEditSheet(wxWindow* parent, CQuickEditOwner& owner);
    ~COBJQuickEditSheet() override;

    CQuickEditSheetCore& Core() { return m_core; }
    CQuickEditOwner& Owner() { return m_owner; }
    wxNotebook* Notebook() const { return m_notebook; }
    COBJQuickObjDialog* ObjectPage() const { return m_objectPage; }
    COBJQuickGeoDialog* OutlinePage() const { return m_outlinePage; }
    COBJQuickShadeDialog* ShadingPage() const { return m_shadingPage; }
    COBJQuickLinkDialog* LinkPage() const { return m_linkPage; }

    int SelectPageByKind(int kind) { return m_core.SelectPageByKind(kind); }
    // Remembers the place and moves the window's outer corner there.
    void MoveTo(int left, int top);
    // Before the window is shown: placed, sized and given its caption.
    void PlaceWindow();
    void SetSelection(CQELObject* object) { m_core.SetSelection(object); }
    // The active page brought up to date; 0 when it was busy or not set up.
    int RefreshActivePage() { return m_core.RefreshActivePage(); }
    // What the active page holds typed and not yet applied goes in.
    void CommitPendingEdits();

private:
    // CQuickEditSheetWindow
    int ActivePageIndex() const override;
    void ActivatePage(int index) override;
    void SetCaption(const CString& caption) override;

    void OnMove(wxMoveEvent& event);
    void OnShow(wxShowEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnCancelCommand(wxCommandEvent& event);
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);

    CQuickEditOwner& m_owner;
    CQuickEditSheetCore m_core{*this};
    wxNotebook* m_notebook = nullptr;
    COBJQuickObjDialog* m_objectPage = nullptr;
    COBJQuickGeoDialog* m_outlinePage = nullptr;
    COBJQuickShadeDialog* m_shadingPage = nullptr;
    COBJQuickLinkDialog* m_linkPage = nullptr;
    // A page counts as active once the window has been shown.
    bool m_everShown = false;
};
