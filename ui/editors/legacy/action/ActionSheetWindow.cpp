#include "ui/editors/legacy/action/ActionSheetWindow.h"

#include "ui/WxText.h"
#include "ui/editors/legacy/action/ActionPages.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

namespace {

// The name box: 8 pixels in from the client's left, its top 31 pixels
// above the client's bottom, its right edge at 100.
constexpr int kNameBoxLeft = 8;
constexpr int kNameBoxAboveBottom = 31;
constexpr int kNameBoxRight = 100;
constexpr int kSheetClientWidth = 580;

void FillCombo(wxComboBox* combo, const CString& selected) {
    combo->Clear();
    int chosen = -1;
    const std::vector<CString> names = CActionSheet::NameEntries();
    for (size_t i = 0; i < names.size(); ++i) {
        combo->Append(ToWx(names[i]));
        if (chosen < 0 && names[i] == selected)
            chosen = int(i);
    }
    if (chosen >= 0)
        combo->SetSelection(chosen);
    else
        combo->ChangeValue(ToWx(selected));
}

void ShowCheck(wxCheckBox* box, int state) {
    box->Set3StateValue(state == 2   ? wxCHK_UNDETERMINED
                        : state == 1 ? wxCHK_CHECKED
                                     : wxCHK_UNCHECKED);
}

} // namespace

// ---- Selection page -------------------------------------------------------------------

COBJActionOptionDialog::COBJActionOptionDialog(COBJActionSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_actionSheet(sheet) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* current = new wxStaticBoxSizer(wxVERTICAL, this, "Current Action");
    m_names = Add(kIdCurrent, new wxComboBox(this, kIdCurrent, "", wxDefaultPosition,
                                             wxSize(180, -1), 0, nullptr, wxCB_DROPDOWN));
    current->Add(m_names, 0, wxEXPAND | wxALL, 4);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* create = Add(kIdCreate, new wxButton(this, kIdCreate, "Create a New Action"));
    auto* remove = Add(kIdDelete, new wxButton(this, kIdDelete, "Delete Current Action"));
    buttons->Add(create, 0, wxRIGHT, 6);
    buttons->Add(remove);
    current->Add(buttons, 0, wxALL, 4);
    sizer->Add(current, 0, wxEXPAND | wxALL, 6);
    auto* assigned = new wxStaticBoxSizer(wxVERTICAL, this, "Assigned Objects");
    m_assigned =
        Add(kIdAssigned, new wxListBox(this, kIdAssigned, wxDefaultPosition, wxSize(-1, 120)));
    assigned->Add(m_assigned, 1, wxEXPAND | wxALL, 4);
    sizer->Add(assigned, 1, wxEXPAND | wxALL, 6);
    SetSizer(sizer);

    // Bound on the control: the sheet's own box has the same id.
    m_names->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (IsFilling())
            return;
        m_actionSheet.Core().TypeName(FromWx(m_names->GetValue()));
        m_actionSheet.RefillNameBox();
    });
    m_names->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        if (IsFilling())
            return;
        m_actionSheet.Core().ChooseEntry(event.GetSelection());
    });
    create->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_actionSheet.Core().CreateAction(); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_actionSheet.Core().DeleteAction(); });
}

void COBJActionOptionDialog::FillNames() {
    FillGuard guard(*this);
    FillCombo(m_names, m_actionSheet.Core().NameText());
    m_assigned->Clear();
    for (const CString& name : m_actionSheet.Core().AssignedObjects())
        m_assigned->Append(ToWx(name));
}

bool COBJActionOptionDialog::OnSetActive() {
    FillNames();
    const bool enabled = m_actionSheet.Core().HasWorkingCopy();
    for (int id : {kIdCurrent, kIdDelete, kIdAssigned})
        Control(id)->Enable(enabled);
    return true;
}

// ---- Timing page ----------------------------------------------------------------------

COBJActionSpeedDialog::COBJActionSpeedDialog(COBJActionSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_actionSheet(sheet) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    struct Column {
        const char* title;
        int slider, high, text;
        const char* top;
        const char* bottom;
    } kColumns[] = {
        {"Speed", kTimingSpeedSlider, 1000, kTimingSpeedText, "+50", "-50"},
        {"Duration", kTimingDurationSlider, 100, kTimingDurationText, "100", "0"},
        {"Delay", kTimingDelaySlider, 1000, kTimingDelayText, "100", "0"},
        {"Offset", kTimingOffsetSlider, 100, kTimingOffsetText, "100", "0%"},
        {"Repeat", kTimingRepeatSlider, 100, kTimingRepeatText, "100", "0"},
    };
    for (const Column& column : kColumns) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, column.title);
        box->Add(new wxStaticText(this, wxID_ANY, column.top), 0, wxALIGN_CENTER);
        // A vertical slider has its minimum at the top.
        auto* slider = Add(column.slider,
                           new wxSlider(this, column.slider, 0, 0, column.high, wxDefaultPosition,
                                        wxSize(-1, 120), wxSL_VERTICAL | wxSL_AUTOTICKS));
        box->Add(slider, 0, wxALIGN_CENTER);
        box->Add(new wxStaticText(this, wxID_ANY, column.bottom), 0, wxALIGN_CENTER);
        auto* text = Add(column.text, new wxTextCtrl(this, column.text, "", wxDefaultPosition,
                                                     wxSize(56, -1), wxTE_RIGHT));
        box->Add(text, 0, wxALIGN_CENTER | wxTOP, 4);
        columns->Add(box, 0, wxALL, 3);
        const int sliderId = column.slider, textId = column.text;
        slider->Bind(wxEVT_SLIDER, [this, sliderId, slider](wxCommandEvent&) {
            if (IsFilling() || !m_timing)
                return;
            m_timing->MoveSlider(sliderId, slider->GetValue());
            ShowTiming();
        });
        text->Bind(wxEVT_TEXT, [this, textId, text](wxCommandEvent&) {
            if (IsFilling() || !m_timing)
                return;
            m_timing->TypeText(textId, FromWx(text->GetValue()));
            ShowTiming(textId);
        });
    }
    sizer->Add(columns, 0, wxALL, 4);
    auto* loop = Add(kIdLoop, new wxCheckBox(this, kIdLoop, "Loop", wxDefaultPosition,
                                             wxDefaultSize, wxCHK_3STATE));
    sizer->Add(loop, 0, wxLEFT, 10);
    auto* seconds =
        Add(kIdInSeconds, new wxRadioButton(this, kIdInSeconds, "Timed in seconds",
                                            wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    auto* distance =
        Add(kIdByDistance, new wxRadioButton(this, kIdByDistance, "Timed by distance"));
    AddRadioGroupEnd(kIdByDistance, 2);
    sizer->Add(seconds, 0, wxLEFT | wxTOP, 10);
    sizer->Add(distance, 0, wxLEFT, 10);
    auto* reverse =
        Add(kIdReverse, new wxCheckBox(this, kIdReverse, "<--> Reverse direction each cycle",
                                       wxDefaultPosition, wxDefaultSize, wxCHK_3STATE));
    sizer->Add(reverse, 0, wxLEFT | wxTOP, 10);
    // Kept hidden: the user has no way to them in this layout.
    Add(kIdTimedByParent, new wxCheckBox(this, kIdTimedByParent, "Timed by Parent",
                                         wxDefaultPosition, wxDefaultSize, wxCHK_3STATE))
        ->Hide();
    Add(kIdNone,
        new wxCheckBox(this, kIdNone, "None", wxDefaultPosition, wxDefaultSize, wxCHK_3STATE))
        ->Hide();
    SetSizer(sizer);

    loop->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (m_timing) {
            m_timing->ClickLoop();
            ShowTiming();
        }
    });
    seconds->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        if (m_timing) {
            m_timing->ClickTimedInSeconds();
            ShowTiming();
        }
    });
    distance->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        if (m_timing) {
            m_timing->ClickTimedByDistance();
            ShowTiming();
        }
    });
    reverse->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (m_timing) {
            m_timing->ClickReverse();
            ShowTiming();
        }
    });
}

bool COBJActionSpeedDialog::OnSetActive() {
    CActionSheet& core = m_actionSheet.Core();
    m_timing = std::make_unique<CActionTiming>(core.HasWorkingCopy() ? core.Working() : nullptr,
                                               core.IsMulti(), core.Object() != nullptr);
    m_timing->Load();
    ShowTiming();
    return true;
}

void COBJActionSpeedDialog::ShowTiming(int typing) {
    FillGuard guard(*this);
    const ActionTimingShown& shown = m_timing->Shown();
    for (wxWindow* child : GetChildren())
        child->Enable(shown.controlsEnabled);
    if (!shown.controlsEnabled)
        return;
    const struct {
        int text;
        const CString& value;
        int slider;
        int position;
    } values[] = {
        {kTimingSpeedText, shown.speed, kTimingSpeedSlider, shown.speedPosition},
        {kTimingDurationText, shown.duration, kTimingDurationSlider, shown.durationPosition},
        {kTimingDelayText, shown.delay, kTimingDelaySlider, shown.delayPosition},
        {kTimingOffsetText, shown.offset, kTimingOffsetSlider, shown.offsetPosition},
        {kTimingRepeatText, shown.repeat, kTimingRepeatSlider, shown.repeatPosition},
    };
    for (const auto& value : values) {
        if (value.text != typing)
            SetControlText(value.text, value.value);
        SetSliderPosition(value.slider, value.position);
    }
    ShowCheck(static_cast<wxCheckBox*>(Control(kIdLoop)), shown.loop);
    ShowCheck(static_cast<wxCheckBox*>(Control(kIdReverse)), shown.reverse);
    ShowCheck(static_cast<wxCheckBox*>(Control(kIdTimedByParent)), shown.timedByParent);
    // Button 0 of the group counted from "Timed by distance" is distance.
    SetRadioChoice(kIdByDistance, 2, shown.radio < 0 ? kNoRadioChosen : 1 - shown.radio);
    Control(kIdByDistance)->Enable(shown.distanceEnabled);
    for (int id :
         {kTimingDurationSlider, kTimingDurationText, kTimingOffsetSlider, kTimingOffsetText})
        Control(id)->Enable(shown.durationGroupEnabled);
}

// ---- The sheet ------------------------------------------------------------------------

COBJActionSheet::COBJActionSheet(wxWindow* parent, CQELDoc* document, int startPage,
                                 CQELObject* object)
    : CLegacySheet(parent, "Action Editor", Options{false, std::nullopt, startPage}),
      m_document(document), m_core(std::make_unique<CActionSheet>(object, startPage)) {
    AddPages({
        {440, "Selection", "COBJActionOptionDialog",
         [this](CLegacySheet&, wxWindow* book) { return new COBJActionOptionDialog(*this, book); }},
        {448, "Paths", "COBJActionPathDialog",
         [this](CLegacySheet&, wxWindow* book) { return new COBJActionPathDialog(*this, book); }},
        {724, "Transforms", "COBJActionTransformDialog",
         [this](CLegacySheet&, wxWindow* book) {
             return new COBJActionTransformDialog(*this, book);
         }},
        {447, "Timing", "COBJActionSpeedDialog",
         [this](CLegacySheet&, wxWindow* book) { return new COBJActionSpeedDialog(*this, book); }},
        {4462, "Components", "COBJActionOrientDialog",
         [this](CLegacySheet&, wxWindow* book) { return new COBJActionOrientDialog(*this, book); }},
    });
    // Wide enough for the five tabs side by side.
    SetClientSize(wxSize(std::max(GetClientSize().x, kSheetClientWidth), GetClientSize().y));
    const wxSize client = GetClientSize();
    m_nameBox = new wxComboBox(this, COBJActionOptionDialog::kIdCurrent, "",
                               wxPoint(kNameBoxLeft, client.y - kNameBoxAboveBottom),
                               wxSize(kNameBoxRight - kNameBoxLeft, -1), 0, nullptr, wxCB_DROPDOWN);
    m_nameBox->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_nameBox->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (m_filling)
            return;
        m_core->TypeName(FromWx(m_nameBox->GetValue()));
        if (auto* page =
                static_cast<COBJActionOptionDialog*>(PageByClass("COBJActionOptionDialog")))
            page->FillNames();
    });
    m_nameBox->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        if (!m_filling)
            m_core->ChooseEntry(event.GetSelection());
    });
}

COBJActionSheet::~COBJActionSheet() {
    GetBookCtrl()->DeleteAllPages();
    m_core.reset();
}

int COBJActionSheet::RunModal() {
    const int page = m_core->Open(m_document, this, true);
    if (page < 0)
        return wxID_CANCEL;
    ActivatePage(page);
    return ShowModal();
}

void COBJActionSheet::RefillNameBox() {
    m_filling = true;
    FillCombo(m_nameBox, m_core->NameText());
    m_filling = false;
}

void COBJActionSheet::SetSheetTitle(const char* title) {
    SetTitle(ToWx(title));
}

void COBJActionSheet::RefreshActivePage() {
    if (CLegacyPage* page = Page(ActivePage()))
        page->OnSetActive();
}

void COBJActionSheet::FillNameList() {
    RefillNameBox();
}

void COBJActionSheet::CloseSheet(int code) {
    if (IsShown())
        EndSheet(code == IDOK ? wxID_OK : wxID_CANCEL);
}

void COBJActionSheet::OnCommit() {
    m_core->Ok(ActivePage());
}

void COBJActionSheet::OnCancelled() {
    m_core->Cancel();
}
