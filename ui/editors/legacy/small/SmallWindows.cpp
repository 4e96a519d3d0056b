/*
 * Builds several small wx windows by hand and moves values between their controls and plain
 * fields. The information window is modeless and ties the main window's enabled state to its own
 * life. The dialogs with a text box fill it from the owner's field in RunModal and take the typed
 * text back when OK is pressed. The Width dialog passes its values through CDataExchange, with
 * SliderControls standing between the exchange and the two controls. There the slider and the box
 * drive each other without looping, because ChangeValue and the slider's SetValue raise no events.
 */
#include "ui/editors/legacy/small/SmallWindows.h"

#include "app/editors/legacy/Exchange.h"
#include "platform/ui/UserInterface.h"
#include "ui/WxText.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

// ---- The information window ------------------------------------------------------------

CINFOText::CINFOText(wxWindow* parent) {
    // Only made ready: the window itself comes with a text.
    (void)parent;
}

// A null text becomes an empty one. The main window is looked up before Create, while this dialog
// is not yet among the top-level windows the lookup can fall back on.
CINFOText::CINFOText(const char* text) : m_text(text ? text : "") {
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    Create(nullptr, wxID_ANY, "Information", wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    Build();
    // A main window that is already disabled is left alone and not remembered, so closing this
    // window does not enable what something else is holding off.
    if (main && main != this && main->IsEnabled()) {
        main->Disable();
        m_heldWindow = main;
    }
    // The main window is enabled before this one goes, so the platform can hand activation back to
    // it. Destroy only schedules the deletion of a top-level window; the destructor's later
    // Release then finds nothing held.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        Release();
        Destroy();
    });
    Show();
}

CINFOText::~CINFOText() {
    if (IsShown())
        Hide();
    Release();
}

void CINFOText::Build() {
    m_box = new wxTextCtrl(this, kIdText, ToWx(m_text), wxDefaultPosition, wxSize(320, 160),
                           wxTE_MULTILINE | wxTE_READONLY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_box, 1, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
}

// Clearing the pointer makes a second call do nothing, which matters because both the close
// handler and the destructor call this.
void CINFOText::Release() {
    if (m_heldWindow) {
        m_heldWindow->Enable();
        m_heldWindow = nullptr;
    }
}

// ---- The dialog bar base -----------------------------------------------------------------

bool CInitDialogBar::Create(wxWindow* parent, long style, int id) {
    if (!wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, style))
        return false;
    // The set-up hook runs here and not in a constructor, since a virtual call made while the base
    // is being constructed would not reach the subclass. On a refusal the panel already exists
    // inside its parent, though Create returns false.
    m_initialised = OnInitDialogBar();
    return m_initialised;
}

// Moves fields to controls, so the subclass's controls must exist by now; an override that makes
// them has to do so before calling this.
bool CInitDialogBar::OnInitDialogBar() {
    ExchangeFields(false);
    return true;
}

// ---- Data Analysis and sign-on -----------------------------------------------------------

COBJDataToolsDialog::COBJDataToolsDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Data Analysis") {
    m_list = new wxComboBox(this, kIdList, "", wxDefaultPosition, wxSize(220, -1), 0, nullptr,
                            wxCB_DROPDOWN | wxCB_SORT);
    m_box = new wxTextCtrl(this, kIdText, "", wxDefaultPosition, wxSize(220, -1));
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(cancel);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 0, wxEXPAND | wxALL, 8);
    sizer->Add(m_box, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);
    // Handling OK here without Skip replaces the dialog's default OK processing. Cancel keeps that
    // default and leaves m_text as it was.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            m_text = FromWx(m_box->GetValue());
            EndModal(wxID_OK);
        },
        wxID_OK);
}

int COBJDataToolsDialog::RunModal() {
    // Refilled on each run, so text typed before a Cancel does not come back the next time.
    m_box->ChangeValue(ToWx(m_text));
    return ShowModal();
}

COBJTobbinLogonDialog::COBJTobbinLogonDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "", wxDefaultPosition, wxSize(240, 120)) {}

// ---- The save-path panel -----------------------------------------------------------------

COBJSavePathDialog::COBJSavePathDialog(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    auto* label = new wxStaticText(this, wxID_ANY, "When saving attached image files:");
    m_buttons[0] = new wxRadioButton(this, kIdAbsolute, "Use Absolute Directory Paths",
                                     wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_buttons[1] = new wxRadioButton(this, kIdRelative, "Use Relative Directory Paths");
    // Made right after the other two and without wxRB_GROUP, so it joins their group; ticking it
    // clears both. It is hidden and kept out of the sizer, so it takes no room.
    m_none = new wxRadioButton(this, wxID_ANY, "");
    m_none->Hide();
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    sizer->Add(m_buttons[0], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    sizer->Add(m_buttons[1], 0, wxALIGN_CENTER_VERTICAL);
    SetSizerAndFit(sizer);
    SetChoice(kNone);
}

// A value other than 0 or 1 means none: SetChoice(5) ticks the hidden button, and GetChoice then
// returns -1.
void COBJSavePathDialog::SetChoice(int choice) {
    if (choice == 0 || choice == 1)
        m_buttons[choice]->SetValue(true);
    else
        m_none->SetValue(true);
}

int COBJSavePathDialog::GetChoice() const {
    for (int i = 0; i < 2; ++i)
        if (m_buttons[i]->GetValue())
            return i;
    return kNone;
}

// ---- The Width dialog ----------------------------------------------------------------------

namespace {

// The exchange's view of the dialog's two controls.
class SliderControls : public CExchangeControls {
public:
    // Ids are ignored, as there is one box and one slider; the kinds of control the dialog lacks
    // get neutral answers. Only references are held, so an object lives no longer than the
    // exchange it serves.
    SliderControls(wxTextCtrl& box, wxSlider& slider) : m_box(box), m_slider(slider) {}
    CString GetControlText(int) const override { return FromWx(m_box.GetValue()); }
    void SetControlText(int, const char* text) override { m_box.ChangeValue(ToWx(text)); }
    void LimitControlText(int, int) override {}
    int GetCheckState(int) const override { return kCheckOff; }
    void SetCheckState(int, int) override {}
    int GetRadioChoice(int, int) const override { return kNoRadioChosen; }
    void SetRadioChoice(int, int, int) override {}
    int GetComboIndex(int) const override { return -1; }
    void SetComboIndex(int, int) override {}
    uint32_t GetComboData(int) const override { return 0; }
    void SetComboData(int, uint32_t) override {}
    int GetSliderPosition(int) const override { return m_slider.GetValue(); }
    void SetSliderPosition(int, int position) override { m_slider.SetValue(position); }

private:
    wxTextCtrl& m_box;
    wxSlider& m_slider;
};

} // namespace

COBJSliderDialog::COBJSliderDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Width") {
    m_slider = new wxSlider(this, kIdSlider, 0, 0, kHighest, wxDefaultPosition, wxSize(200, -1),
                            wxSL_HORIZONTAL | wxSL_AUTOTICKS | wxSL_BOTH);
    m_box = new wxTextCtrl(this, kIdBox, "", wxDefaultPosition, wxSize(60, -1), 0,
                           wxTextValidator(wxFILTER_DIGITS));
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_slider, 1, wxEXPAND | wxRIGHT, 8);
    row->Add(m_box, 0, wxALIGN_CENTER_VERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(cancel);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxALL, 8);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);
    m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnScroll(); });
    // A typed width in range moves the thumb with it.
    m_box->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // The fields are untouched here; only the thumb moves. Typing 25 first gives 2, which
        // moves the thumb to 2, then 25, which is above kHighest and leaves it there.
        int32_t typed = 0;
        if (ParseExchangeInt(FromWx(m_box->GetValue()), typed) && typed >= 0 && typed <= kHighest)
            m_slider->SetValue(typed);
    });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

// Int comes before IntRange so that the range is checked on the value just exchanged. OnOk repeats
// this sequence on local copies, so a change to one belongs in the other too.
void COBJSliderDialog::Exchange(CDataExchange& exchange) {
    exchange.Int(kIdBox, m_width);
    exchange.IntRange(kIdBox, m_width, 0, kHighest);
    exchange.Slider(kIdSlider, m_position);
}

void COBJSliderDialog::ShowFields() {
    SliderControls controls(*m_box, *m_slider);
    CDataExchange exchange(controls, false);
    Exchange(exchange);
}

int COBJSliderDialog::RunModal() {
    // The thumb starts at the width the owner set.
    m_position = m_width;
    ShowFields();
    return ShowModal();
}

// Writes both fields at once, before any OK. After a Cancel m_width can therefore hold a scrolled
// value, and the owner should use it only when RunModal returns wxID_OK.
void COBJSliderDialog::OnScroll() {
    m_width = m_position = m_slider->GetValue();
    ShowFields();
}

void COBJSliderDialog::OnOk() {
    SliderControls controls(*m_box, *m_slider);
    // The exchange works on copies so that a refused entry does not reach the fields. With m_width
    // at 7 and 25 in the box, the message is shown, m_width stays 7 and the dialog stays open with
    // the entry selected for retyping.
    int width = m_width, position = m_position;
    CDataExchange exchange(controls, true);
    exchange.Int(kIdBox, width);
    exchange.IntRange(kIdBox, width, 0, kHighest);
    exchange.Slider(kIdSlider, position);
    if (exchange.Refused()) {
        AfxMessageBox(exchange.RefusalMessage(), MB_OK | MB_ICONEXCLAMATION);
        m_box->SetFocus();
        m_box->SelectAll();
        return;
    }
    m_width = width;
    m_position = position;
    EndModal(wxID_OK);
}
