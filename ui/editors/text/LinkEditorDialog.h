// The "Link Editor": the address with its kind, the link's text, title,
// key, bookmark name and code, and how the link opens and looks. It edits
// the fields the text editor's session hands it (LinkEditorFields).
#pragma once

#include "app/editors/text/TextEditSession.h"
#include "app/frame/LinkTargets.h"

#include <wx/dialog.h>

class CQELDoc;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

class COBJTextAnchorDialog : public wxDialog {
public:
    COBJTextAnchorDialog(wxWindow* parent, LinkEditorFields& fields, CQELDoc* document);

    wxComboBox* AddressBox() const { return m_address; }
    wxComboBox* KindBox() const { return m_kinds; }
    wxTextCtrl* VisibleField() const { return m_visible; }
    int Kind() const { return m_kind; }
    COLORREF LinkColor() const { return m_linkColor; }

private:
    void FillKinds();
    void KindChanged(int kind);
    void OnOK();
    void OnColor();
    void OnUniqueColor();
    void OnCodeLeft();

    LinkEditorFields& m_fields;
    CQELDoc* m_document;
    LinkCombo m_kindCombo;
    LinkCombo m_addressCombo;
    int m_kind = 0;
    COLORREF m_linkColor = 0;
    bool m_initialising = true;
    bool m_codeTipShown = false;
    wxComboBox* m_address = nullptr;
    wxComboBox* m_kinds = nullptr;
    wxTextCtrl* m_visible = nullptr;
    wxTextCtrl* m_title = nullptr;
    wxTextCtrl* m_key = nullptr;
    wxTextCtrl* m_bookmark = nullptr;
    wxTextCtrl* m_code = nullptr;
    wxCheckBox* m_newWindow = nullptr;
    wxCheckBox* m_addToList = nullptr;
    wxCheckBox* m_noUnderline = nullptr;
    wxCheckBox* m_uniqueColor = nullptr;
};
