/*
 * Shows one row of controls per toolbar and applies each change to the main frame's options
 * straight away, so there is nothing to confirm or undo on closing. A fixed table ties each row to
 * a bar id and to its five control ids; the handlers look up the row from the id of the control
 * that sent the event. SetFrame must be called before the dialog is of use: it fills the controls
 * from the frame, and until then the handlers change nothing.
 */
#include "ui/dialogs/ToolbarOptionsDialog.h"

#include "app/BandLayout.h"
#include "app/ToolbarButtons.h"
#include "ui/frame/FrameMenus.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/XuToolBar.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// The values follow the field order of Row: name, bar, then the ids for customise, location, show,
// large and label. The row number also indexes the control arrays, and the ids must differ, since
// RowOfControl takes the first match.
const COBJToolbarDialog::Row COBJToolbarDialog::kRows[kRowCount] = {
    {"File", kFileBarId, 2142, 2162, 3577, 1967, 3585},
    {"Display", kDisplayBarId, 2148, 2171, 3594, 1971, 3595},
    {"Edit", kEditBarId, 2147, 2170, 1970, 1969, 3593},
    {"Page", kPageBarId, 2149, 2163, 3580, 1964, 3588},
    {"Publish", kPublishBarId, 2151, 2164, 3579, 1962, 3587},
    {"Tools", kToolsBarId, 2143, 2165, 3578, 1966, 3586},
    {"Arrange", kArrangeBarId, 2150, 2168, 3581, 1963, 3589},
};

namespace {

// The order is the rebar index: an item's position is passed to MoveBarToRebar, and
// RebarIndexOfBar selects an item by the same number.
const char* kLocations[] = {"Top", "Bottom", "Left", "Right"};

// An unknown bar gives 0, a mask that leaves the flags untouched when it is set, cleared or
// flipped. OptionBit does the same for the large and label flags.
unsigned ShownBit(int barId) {
    const ToolbarDefinition* bar = FindMainToolbar(barId);
    return bar ? bar->shownBit : 0;
}

unsigned OptionBit(int barId) {
    const ToolbarDefinition* bar = FindMainToolbar(barId);
    return bar ? bar->optionBit : 0;
}

} // namespace

COBJToolbarDialog::COBJToolbarDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Toolbar Options") {
    // Six columns; the cells fill from left to right, so the order of the Add calls below must
    // match the headings.
    auto* grid = new wxFlexGridSizer(6, 6, 8);
    for (const char* head : {"Customize", "Name", "Location", "Show", "Large", "Label"})
        grid->Add(new wxStaticText(this, wxID_ANY, head));
    const wxArrayString locations(4, kLocations);
    for (int row = 0; row < kRowCount; ++row) {
        const Row& r = kRows[row];
        grid->Add(new wxButton(this, r.customizeId, "...", wxDefaultPosition, wxSize(40, -1)));
        grid->Add(new wxStaticText(this, wxID_ANY, r.name), 0, wxALIGN_CENTER_VERTICAL);
        m_location[row] =
            new wxChoice(this, r.locationId, wxDefaultPosition, wxDefaultSize, locations);
        grid->Add(m_location[row]);
        m_show[row] = new wxCheckBox(this, r.showId, wxEmptyString);
        m_large[row] = new wxCheckBox(this, r.largeId, wxEmptyString);
        m_label[row] = new wxCheckBox(this, r.labelId, wxEmptyString);
        for (wxCheckBox* box : {m_show[row], m_large[row], m_label[row]})
            grid->Add(box, 0, wxALIGN_CENTER);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_RESET_ALL, "Reset All"));
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, ID_CLOSE, "Close"), 0, wxLEFT, 8);
    // Window ids stay below 0x7FFF: the help command goes by its mapped id.
    buttons->Add(new wxButton(this, MenuItemId(kCmdHelp), "Help"), 0, wxLEFT, 8);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxALL, 10);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    // Escape now acts as a click on Close and so ends the dialog through OnCustomize.
    SetEscapeId(ID_CLOSE);

    Bind(wxEVT_CHECKBOX, &COBJToolbarDialog::OnCheck, this);
    Bind(wxEVT_CHOICE, &COBJToolbarDialog::OnLocation, this);
    // Receives every button of the dialog, not just the customise ones, and tells them apart by
    // id.
    Bind(wxEVT_BUTTON, &COBJToolbarDialog::OnCustomize, this);
}

// The frame is kept as a plain pointer and not owned, so it must outlive its use here.
void COBJToolbarDialog::SetFrame(CMainFrame* frame) {
    m_frame = frame;
    LoadBarStates();
    LoadBarLocations();
}

void COBJToolbarDialog::LoadBarStates() {
    if (!m_frame)
        return;
    const BarOptions& options = m_frame->Options();
    for (int row = 0; row < kRowCount; ++row) {
        m_show[row]->SetValue(options.Shown(ShownBit(kRows[row].barId)));
        m_large[row]->SetValue(options.Large(OptionBit(kRows[row].barId)));
        m_label[row]->SetValue(options.Labelled(OptionBit(kRows[row].barId)));
    }
}

void COBJToolbarDialog::LoadBarLocations() {
    if (!m_frame)
        return;
    // The layouts are read before the loop asks the frame for each bar's rebar. A negative index
    // leaves the combo with no selection.
    m_frame->ReadBandLayouts();
    for (int row = 0; row < kRowCount; ++row) {
        const int rebar = m_frame->RebarIndexOfBar(kRows[row].barId);
        m_location[row]->SetSelection(rebar >= 0 ? rebar : wxNOT_FOUND);
    }
}

// The field is a pointer to member, so one search serves all five id columns. Returns -1 when no
// row has the id.
int COBJToolbarDialog::RowOfControl(int id, int Row::*field) const {
    for (int row = 0; row < kRowCount; ++row) {
        if (kRows[row].*field == id)
            return row;
    }
    return -1;
}

// Flips the flag instead of copying the box, which relies on LoadBarStates having made the two
// agree. With shown at binary 0101 and a bar bit of 0100, a click gives 0001, and the next one
// 0101 again.
void COBJToolbarDialog::OnCheck(wxCommandEvent& event) {
    if (!m_frame)
        return;
    BarOptions& options = m_frame->MutableOptions();
    const int id = event.GetId();
    if (const int row = RowOfControl(id, &Row::showId); row >= 0)
        options.shown ^= ShownBit(kRows[row].barId);
    else if (const int large = RowOfControl(id, &Row::largeId); large >= 0)
        options.large ^= OptionBit(kRows[large].barId);
    else if (const int label = RowOfControl(id, &Row::labelId); label >= 0)
        options.labels ^= OptionBit(kRows[label].barId);
    else
        return;
    m_frame->UpdateCheckStates(1);
}

void COBJToolbarDialog::OnLocation(wxCommandEvent& event) {
    const int row = RowOfControl(event.GetId(), &Row::locationId);
    if (row < 0)
        return;
    const int item = m_location[row]->GetSelection();
    // No selection counts as the first location, and an item past the four locations as -1, which
    // hides the bar. The four listed items map to 0 to 3 unchanged.
    ApplyBarLocation(row, item < 0 ? 0 : item >= 4 ? -1 : item);
}

// Choosing a location also shows a hidden bar, while a negative rebar hides the bar without moving
// it.
void COBJToolbarDialog::ApplyBarLocation(int row, int rebar) {
    if (!m_frame || row < 0 || row >= kRowCount)
        return;
    const unsigned bit = ShownBit(kRows[row].barId);
    BarOptions& options = m_frame->MutableOptions();
    const bool wasShown = options.Shown(bit);
    if (rebar < 0) {
        options.shown &= ~bit;
    } else {
        options.shown |= bit;
        m_frame->MoveBarToRebar(rebar, kRows[row].barId);
    }
    // Only a change of visibility needs the box and the frame's check states refreshed. SetValue
    // sends no event, so OnCheck does not run and flip the flag back.
    if (options.Shown(bit) != wasShown) {
        m_show[row]->SetValue(options.Shown(bit));
        m_frame->UpdateCheckStates(1);
    }
}

void COBJToolbarDialog::OnResetAll() {
    if (!m_frame)
        return;
    m_frame->ResetBarLayouts();
    // The reset changes the frame's state behind the controls, so both the boxes and the combos
    // are read again.
    LoadBarStates();
    LoadBarLocations();
}

void COBJToolbarDialog::OnCustomize(wxCommandEvent& event) {
    const int id = event.GetId();
    if (id == ID_RESET_ALL) {
        OnResetAll();
        return;
    }
    if (id == ID_CLOSE) {
        EndModal(ID_CLOSE);
        return;
    }
    if (id == MenuItemId(kCmdHelp)) {
        // The standard help command, for the frame to answer.
        if (m_frame) {
            wxCommandEvent help(wxEVT_MENU, MenuItemId(kCmdHelp));
            // Queued, so the frame handles the help command after this handler has returned.
            m_frame->GetEventHandler()->AddPendingEvent(help);
        }
        return;
    }
    const int row = RowOfControl(id, &Row::customizeId);
    if (row < 0 || !m_frame)
        return;
    // The frame may have no such bar at the moment; then the button does nothing.
    if (CXuToolBar* bar = m_frame->Bar(kRows[row].barId))
        bar->Customize();
}
