/*
 * Lets the user type or step a width and a height, with m_size holding the numbers behind the two
 * edits. TransferDataFromWindow is the one way from the edits into m_size, and arrows, focus loss
 * and OK all go through it; TransferDataToWindow writes the numbers back. A failed read shows a
 * message and returns the user to the field at fault, and m_reporting keeps that message from
 * setting off another check.
 */
#include "ui/editors/setsize/GeometrySizeDialog.h"

#include "platform/ui/UserInterface.h"
#include "ui/WxText.h"
#include "ui/editors/quickedit/SpinArrows.h"

#include <wx/button.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

const wxSize kTemplateSize(150, 64);

} // namespace

COBJGeometrySizeDialog::COBJGeometrySizeDialog(wxWindow* parent, int width, int height)
    : wxDialog(parent, wxID_ANY, "Set Size") {
    m_size.width = width;
    m_size.height = height;
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    SetClientSize(size(kTemplateSize.x, kTemplateSize.y));
    new wxStaticBox(this, wxID_ANY, "Geometry Size", at(7, 4), size(84, 54));
    auto row = [&](GeometrySizeField field, int editId, int arrowsId, const char* label, int y,
                   wxTextCtrl** edit) {
        new wxStaticText(this, wxID_ANY, label, at(13, y + 2), size(24, 8));
        *edit = new wxTextCtrl(this, editId, "", at(38, y), size(36, 12));
        // The field is captured by value because the arrows call this long after row has returned.
        auto* arrows = new CSpinArrows(this, arrowsId, [this, field](SpinNotification spin) {
            if (spin == SpinNotification::kLineUp)
                ClickArrow(field, 1);
            else if (spin == SpinNotification::kLineDown)
                ClickArrow(field, -1);
        });
        arrows->SetPosition(at(75, y));
        arrows->SetSize(size(10, 12));
        (*edit)->Bind(wxEVT_KILL_FOCUS, &COBJGeometrySizeDialog::OnEditFocusLost, this);
    };
    row(GeometrySizeField::kWidth, kIdWidth, kIdWidthArrows, "Width", 18, &m_width);
    row(GeometrySizeField::kHeight, kIdHeight, kIdHeightArrows, "Height", 36, &m_height);
    auto* ok = new wxButton(this, wxID_OK, "OK", at(98, 8), size(46, 14));
    new wxButton(this, wxID_CANCEL, "Cancel", at(98, 26), size(46, 14));
    ok->SetDefault();
    m_width->SetFocus();
    TransferDataToWindow();
}

bool COBJGeometrySizeDialog::TransferDataToWindow() {
    m_width->ChangeValue(wxString::Format("%d", m_size.width));
    m_height->ChangeValue(wxString::Format("%d", m_size.height));
    return true;
}

// wxDialog calls this on OK, and false keeps the dialog open. The edit named by the error gets the
// focus with its text selected, ready to be typed over.
bool COBJGeometrySizeDialog::TransferDataFromWindow() {
    const std::optional<GeometrySizeError> error = m_size.Read(
        FromWx(m_width->GetValue()).GetString(), FromWx(m_height->GetValue()).GetString());
    if (!error)
        return true;
    // The box takes the focus from the edit; its own focus loss must not
    // ask again meanwhile.
    m_reporting = true;
    AfxMessageBox(error->message.GetString(), MB_OK | MB_ICONEXCLAMATION);
    m_reporting = false;
    wxTextCtrl* edit = Edit(error->field);
    edit->SetFocus();
    edit->SelectAll();
    return false;
}

// The edits are read first, so a step starts from what was just typed: with 50 typed over 40, an
// up click steps from 50. A bad entry is reported and nothing is stepped.
void COBJGeometrySizeDialog::ClickArrow(GeometrySizeField field, int direction) {
    if (!TransferDataFromWindow())
        return;
    m_size.Step(field, direction);
    TransferDataToWindow();
}

void COBJGeometrySizeDialog::OnEditFocusLost(wxFocusEvent& event) {
    event.Skip();
    // Cancel ends the dialog whatever the fields hold; OK reads them itself.
    wxWindow* next = event.GetWindow();
    if (m_reporting || !IsShown() ||
        (next && (next->GetId() == wxID_CANCEL || next->GetId() == wxID_OK)))
        return;
    // The check waits until the focus change is over, since it may open a message box and move the
    // focus itself. By then the dialog may have closed or another report may be open, so both are
    // tested again.
    CallAfter([this] {
        if (!m_reporting && IsShown())
            TransferDataFromWindow();
    });
}
