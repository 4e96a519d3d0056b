/*
 * Turns what the user does in the dialog's controls into calls on a CVertexEditor, and writes the
 * editor's values back into the controls. Each edit, slider, radio, check box or button event
 * bound to an editing step goes through Edit, which drops it while the controls are being written
 * or once the editor is gone. The editor receives the dialog as its window, and RefreshControls is
 * the way back, with m_writing set so that its own writes do not return as edits. Close, the close
 * box and Esc end in Shut, which runs its body once.
 */
#include "ui/editors/vertex/VertexEditorDialog.h"

#include "ui/WxText.h"
#include "ui/frame/WindowPlacement.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// In dialog units, like the coordinates in BuildControls, so the layout grows with the dialog
// font.
const wxSize kTemplateSize(186, 178);

// The Insert and Delete pictures: a vertex marker with a plus or a minus.
wxBitmap VertexButtonPicture(bool insert) {
    // 24 bits give the picture no alpha channel; its transparency comes from the mask made at the
    // end.
    wxBitmap picture(16, 16, 24);
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(0, 0, 0), 1));
    dc.DrawLine(1, 14, 7, 8);
    // The white fill covers the end of the line under the marker; the mask later makes that inside
    // see-through as well.
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(5, 6, 5, 5);
    dc.SetPen(wxPen(insert ? wxColour(0, 128, 0) : wxColour(192, 0, 0), 2));
    dc.DrawLine(9, 3, 15, 3);
    if (insert)
        dc.DrawLine(12, 0, 12, 6);
    // The bitmap has to leave the DC before the mask is built from its pixels. The picture then
    // owns the mask.
    dc.SelectObject(wxNullBitmap);
    picture.SetMask(new wxMask(picture, *wxWHITE));
    return picture;
}

// wxRect's right and bottom are the last pixels inside, while a RECT's lie one past them: left 100
// and width 200 give GetRight() 299 and a RECT right of 300.
RECT ToRect(const wxRect& rect) {
    return RECT{rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1};
}

// ChangeValue sends no wxEVT_TEXT, unlike SetValue. The comparison is of text, not of numbers: a
// field reading "07" for the value 7 is rewritten as "7".
void ShowNumber(wxTextCtrl* edit, int value) {
    const wxString text = wxString::Format("%d", value);
    // Written only when it differs, so that the caret stays where the user
    // types.
    if (edit->GetValue() != text)
        edit->ChangeValue(text);
}

} // namespace

// The order matters: the controls exist before the editor, which is given this window and may
// refresh it at once, and the events are bound last, so that the first fill reaches no handler.
COBJVertexEditorDialog::COBJVertexEditorDialog(wxWindow* parent, CQELDoc& document,
                                               std::function<void()> closed)
    : wxDialog(parent, wxID_ANY, "Vertex Editor", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_closed(std::move(closed)) {
    // Esc is the close box's (the template has no Cancel command of its own).
    SetEscapeId(wxID_NONE);
    BuildControls();
    m_writing = true;
    // m_editor is still null while the editor is being constructed, so a refresh made from there
    // has to use the reference it is given.
    m_editor = std::make_unique<CVertexEditor>(document, this);
    m_writing = false;
    RestorePosition();
    RefreshControls(*m_editor);
    BindControls();
}

// Covers a window that is deleted without having been closed. After an ordinary close m_shut is
// already set and this does nothing.
COBJVertexEditorDialog::~COBJVertexEditorDialog() {
    Shut();
}

void COBJVertexEditorDialog::BuildControls() {
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    SetClientSize(size(kTemplateSize.x, kTemplateSize.y));
    auto edit = [&](int id, int x, int y, int width) {
        return new wxTextCtrl(this, id, "", at(x, y), size(width, 12));
    };

    new wxStaticText(this, wxID_ANY, "Point", at(7, 9), size(22, 8));
    m_point = edit(kIdPoint, 30, 7, 30);
    new wxStaticText(this, wxID_ANY, "X", at(66, 9), size(8, 8));
    m_x = edit(kIdX, 75, 7, 36);
    new wxStaticText(this, wxID_ANY, "Y", at(116, 9), size(8, 8));
    m_y = edit(kIdY, 125, 7, 36);
    auto* insert =
        new wxBitmapButton(this, kIdInsert, VertexButtonPicture(true), at(7, 24), size(24, 14));
    insert->SetToolTip("&Insert");
    auto* remove =
        new wxBitmapButton(this, kIdDelete, VertexButtonPicture(false), at(35, 24), size(24, 14));
    remove->SetToolTip("&Delete");
    m_openEnd = new wxCheckBox(this, kIdOpenEnd, "Open End ", at(75, 26), size(60, 10));

    new wxStaticBox(this, wxID_ANY, "Extrude", at(4, 42), size(178, 110));
    // The array is indexed by the editor's mode constants, which RefreshControls uses to find the
    // button to select. wxRB_GROUP on the first button makes the three exclude each other.
    m_modes[CVertexEditor::kMove] =
        new wxRadioButton(this, kIdMove, "Move", at(10, 54), size(40, 10), wxRB_GROUP);
    m_modes[CVertexEditor::kScale] =
        new wxRadioButton(this, kIdScale, "Scale", at(56, 54), size(40, 10));
    m_modes[CVertexEditor::kRotate] =
        new wxRadioButton(this, kIdRotate, "Rotate", at(102, 54), size(44, 10));
    // One row of label, slider and number, shifted to line up: y = 68 puts the label at 71, the
    // slider at 68 and the field at 69. The label text and the range of -500 to 500 are
    // provisional, as RefreshControls sets both from the editor.
    auto sliderRow = [&](int sliderId, int editId, int labelId, int y, wxStaticText** label,
                         wxSlider** slider, wxTextCtrl** value) {
        *label = new wxStaticText(this, labelId, "", at(10, y + 3), size(34, 8));
        *slider = new wxSlider(this, sliderId, 0, -500, 500, at(44, y), size(100, 14));
        *value = edit(editId, 146, y + 1, 30);
    };
    sliderRow(kIdFirstSlider, kIdFirstValue, kIdFirstLabel, 68, &m_firstLabel, &m_firstSlider,
              &m_firstValue);
    sliderRow(kIdSecondSlider, kIdSecondValue, kIdSecondLabel, 86, &m_secondLabel, &m_secondSlider,
              &m_secondValue);
    new wxStaticText(this, wxID_ANY, "Copies", at(10, 107), size(34, 8));
    m_copiesSlider = new wxSlider(this, kIdCopiesSlider, 0, 0, CVertexEditor::kCopiesMax,
                                  at(44, 104), size(100, 14));
    m_copies = edit(kIdCopies, 146, 105, 30);
    m_linear = new wxCheckBox(this, kIdLinear, "Linear Extrusion", at(10, 126), size(90, 10));

    // RefreshControls takes a null m_apply to mean that the controls are not built yet.
    m_apply = new wxButton(this, kIdApply, "Apply", at(4, 158), size(42, 14));
    m_restore = new wxButton(this, kIdRestore, "Restore", at(50, 158), size(42, 14));
    new wxButton(this, kIdCancel, "Cancel", at(96, 158), size(42, 14));
    new wxButton(this, kIdClose, "Close", at(142, 158), size(40, 14));
}

void COBJVertexEditorDialog::BindControls() {
    auto text = [this](int id, void (CVertexEditor::*handler)(const char*)) {
        Bind(
            wxEVT_TEXT,
            [this, handler](wxCommandEvent& event) {
                // The handler gets a pointer into this local string, so the pointer is good for
                // the length of the call and no longer.
                const CString typed = FromWx(event.GetString());
                Edit([&](CVertexEditor& editor) { (editor.*handler)(typed.GetString()); });
            },
            id);
    };
    text(kIdPoint, &CVertexEditor::OnPointEdited);
    text(kIdX, &CVertexEditor::OnXEdited);
    text(kIdY, &CVertexEditor::OnYEdited);
    text(kIdFirstValue, &CVertexEditor::OnFirstValueEdited);
    text(kIdSecondValue, &CVertexEditor::OnSecondValueEdited);
    text(kIdCopies, &CVertexEditor::OnCopiesEdited);
    auto slider = [this](int id, void (CVertexEditor::*handler)(int)) {
        Bind(
            wxEVT_SLIDER,
            [this, handler](wxCommandEvent& event) {
                const int position = event.GetInt();
                Edit([&](CVertexEditor& editor) { (editor.*handler)(position); });
            },
            id);
    };
    slider(kIdFirstSlider, &CVertexEditor::MoveFirstSlider);
    slider(kIdSecondSlider, &CVertexEditor::MoveSecondSlider);
    slider(kIdCopiesSlider, &CVertexEditor::MoveCopiesSlider);
    // Relies on the mode constants being consecutive from kMove to kRotate and fitting the three
    // entries of m_modes.
    for (int mode = CVertexEditor::kMove; mode <= CVertexEditor::kRotate; ++mode)
        m_modes[mode]->Bind(wxEVT_RADIOBUTTON, [this, mode](wxCommandEvent&) {
            Edit([mode](CVertexEditor& editor) { editor.SelectExtrudeMode(mode); });
        });
    auto button = [this](int id, void (CVertexEditor::*handler)()) {
        Bind(
            wxEVT_BUTTON,
            [this, handler](wxCommandEvent&) {
                Edit([&](CVertexEditor& editor) { (editor.*handler)(); });
            },
            id);
    };
    button(kIdInsert, &CVertexEditor::Insert);
    button(kIdDelete, &CVertexEditor::Delete);
    button(kIdApply, &CVertexEditor::Apply);
    button(kIdRestore, &CVertexEditor::Restore);
    // Cancel shares Restore's handler and leaves the window open.
    button(kIdCancel, &CVertexEditor::Restore);
    // The editor flips its own flag here and the box's state is not passed on, whereas Linear
    // below hands over the state of its box.
    Bind(
        wxEVT_CHECKBOX,
        [this](wxCommandEvent&) { Edit([](CVertexEditor& editor) { editor.ToggleOpenEnd(); }); },
        kIdOpenEnd);
    Bind(
        wxEVT_CHECKBOX,
        [this](wxCommandEvent& event) {
            const BOOL linear = event.IsChecked() ? TRUE : FALSE;
            Edit([linear](CVertexEditor& editor) { editor.SetLinear(linear); });
        },
        kIdLinear);
    // Goes to the editor directly instead of through Edit, because Shut has to follow even when no
    // editor is left.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (m_editor)
                m_editor->Close();
            Shut();
        },
        kIdClose);
    Bind(wxEVT_CLOSE_WINDOW, &COBJVertexEditorDialog::OnCloseBox, this);
    Bind(wxEVT_CHAR_HOOK, &COBJVertexEditorDialog::OnCharHook, this);
}

void COBJVertexEditorDialog::Edit(const std::function<void(CVertexEditor&)>& step) {
    if (m_writing || !m_editor)
        return;
    step(*m_editor);
}

void COBJVertexEditorDialog::RefreshControls(const CVertexEditor& editor) {
    if (!m_apply)
        return;
    // The earlier value is put back rather than false: the constructor may already have set
    // m_writing, and clearing it here would let edits through too soon.
    const bool writing = m_writing;
    m_writing = true;
    ShowNumber(m_point, editor.GetPoint());
    ShowNumber(m_x, editor.GetX());
    ShowNumber(m_y, editor.GetY());
    m_openEnd->SetValue(editor.GetOpenEnd() != FALSE);
    m_modes[editor.GetMode()]->SetValue(true);
    m_firstLabel->SetLabel(editor.GetFirstLabel());
    m_secondLabel->SetLabel(editor.GetSecondLabel());
    // The range goes before the values, since a slider cannot hold a position outside its range.
    for (wxSlider* slider : {m_firstSlider, m_secondSlider})
        if (slider->GetMin() != editor.GetSliderMin() || slider->GetMax() != editor.GetSliderMax())
            slider->SetRange(editor.GetSliderMin(), editor.GetSliderMax());
    m_firstSlider->SetValue(editor.GetFirstValue());
    m_secondSlider->SetValue(editor.GetSecondValue());
    m_copiesSlider->SetValue(editor.GetCopies());
    ShowNumber(m_firstValue, editor.GetFirstValue());
    ShowNumber(m_secondValue, editor.GetSecondValue());
    ShowNumber(m_copies, editor.GetCopies());
    const bool second = editor.IsSecondValueEnabled() != FALSE;
    m_secondSlider->Enable(second);
    m_secondValue->Enable(second);
    m_secondLabel->Enable(second);
    m_linear->SetValue(editor.GetLinear() != FALSE);
    m_apply->Enable(editor.IsChanged() != FALSE);
    m_restore->Enable(editor.IsChanged() != FALSE);
    m_writing = writing;
}

// The built-in default placement is used when no saved one can be loaded.
void COBJVertexEditorDialog::RestorePosition() {
    WINDOWPLACEMENT placement;
    if (!LoadWindowPlacement(kPlacementValue, placement))
        ParseWindowPlacement(kDefaultPlacement, placement);
    // Only the position: the window keeps its own size.
    Move(placement.rcNormalPosition.left, placement.rcNormalPosition.top);
}

// Stores the whole rectangle, though RestorePosition reads back its left and top alone. The -1
// points are the Win32 way of saying that no minimized or maximized position is set.
void COBJVertexEditorDialog::SavePosition() {
    WINDOWPLACEMENT placement;
    placement.showCmd = SW_SHOWNORMAL;
    placement.ptMinPosition = POINT{-1, -1};
    placement.ptMaxPosition = POINT{-1, -1};
    placement.rcNormalPosition = ToRect(GetRect());
    SaveWindowPlacement(kPlacementValue, placement);
}

void COBJVertexEditorDialog::OnCloseBox(wxCloseEvent&) {
    if (m_editor)
        m_editor->OnCloseCommand();
    Shut();
}

// Close() sends wxEVT_CLOSE_WINDOW, so Esc arrives in OnCloseBox. Other keys are skipped on, or
// the fields would receive no typing.
void COBJVertexEditorDialog::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        Close();
        return;
    }
    event.Skip();
}

void COBJVertexEditorDialog::Shut() {
    if (m_shut)
        return;
    // Set before anything else, because the editor's closing question can let further events in
    // and a second Shut must stop at the test above. reset() also empties m_editor before it
    // deletes the editor, so Edit ignores the controls meanwhile.
    m_shut = true;
    // The editor asks once more when changes are still left, and gives the
    // document its flag.
    m_editor.reset();
    SavePosition();
    if (m_closed)
        m_closed();
    // Destroy() on a top-level window defers the deletion, so the handler that called Shut still
    // returns into a live object.
    if (!IsBeingDeleted()) {
        Hide();
        Destroy();
    }
}
