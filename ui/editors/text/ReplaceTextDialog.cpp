/*
 * Lays out a small modal dialog whose controls start from a ReplaceChoices object that the caller
 * owns. Each of the three action buttons goes through EndWith, which copies the controls back into
 * that object and ends the dialog with the action's number, so the caller learns from ShowModal
 * what to do next. Cancel is left to wxWidgets and does not pass through EndWith, so the choices
 * then keep their old values.
 */
#include "ui/editors/text/ReplaceTextDialog.h"

#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

COBJReplaceTextDialog::COBJReplaceTextDialog(wxWindow* parent, ReplaceChoices& choices)
    : wxDialog(parent, wxID_ANY, "Replace"), m_choices(choices) {
    // ConvertDialogToPixels scales by the window's font, so the font is set before the first
    // conversion; set later, it would no longer match the layout.
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    SetClientSize(size(220, 100));
    new wxStaticText(this, wxID_ANY, "Find Text:", at(6, 8));
    m_find = new wxComboBox(this, 2011, ToWx(m_choices.findText.c_str()), at(54, 6), size(106, 14),
                            0, nullptr, wxCB_DROPDOWN);
    new wxStaticText(this, wxID_ANY, "Replace with:", at(6, 26));
    m_replace = new wxComboBox(this, 2012, ToWx(m_choices.replaceWith.c_str()), at(54, 24),
                               size(106, 14), 0, nullptr, wxCB_DROPDOWN);
    m_wholeWord = new wxCheckBox(this, 2007, "Match whole word", at(6, 46), size(74, 10));
    m_matchCase = new wxCheckBox(this, 2008, "Match case", at(6, 60), size(74, 10));
    new wxStaticBox(this, wxID_ANY, "Replace In", at(84, 42), size(76, 40));
    // wxRB_GROUP starts a new group that the next radio button joins, so choosing one of the two
    // clears the other.
    m_selection = new wxRadioButton(this, 2009, "Selection", at(90, 53), size(60, 10), wxRB_GROUP);
    m_whole = new wxRadioButton(this, 2010, "Whole Text", at(90, 67), size(60, 10));
    auto* findNext = new wxButton(this, 5, "Find Next", at(166, 6), size(50, 14));
    auto* replace = new wxButton(this, 2013, "Replace", at(166, 23), size(50, 14));
    auto* replaceAll = new wxButton(this, 4, "Replace All", at(166, 40), size(50, 14));
    new wxButton(this, wxID_CANCEL, "Cancel", at(166, 57), size(50, 14));
    replace->SetDefault();
    m_wholeWord->SetValue(m_choices.wholeWord);
    m_matchCase->SetValue(m_choices.matchCase);
    (m_choices.scope == 1 ? m_whole : m_selection)->SetValue(true);
    findNext->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndWith(kReplaceFindNext); });
    replace->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndWith(kReplaceOne); });
    replaceAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndWith(kReplaceAll); });
    m_find->SetFocus();
    m_find->SelectAll();
    CentreOnParent();
}

void COBJReplaceTextDialog::EndWith(int result) {
    m_choices.findText = FromWx(m_find->GetValue()).GetString();
    m_choices.replaceWith = FromWx(m_replace->GetValue()).GetString();
    m_choices.wholeWord = m_wholeWord->GetValue();
    m_choices.matchCase = m_matchCase->GetValue();
    // Scope is 1 for the whole text and 0 for the selection. The constructor takes a stored value
    // other than 1 as the selection.
    m_choices.scope = m_whole->GetValue() ? 1 : 0;
    EndModal(result);
}
