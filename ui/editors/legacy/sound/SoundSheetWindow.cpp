/*
 * Connects the controls of the sound editor's two pages to CSoundSheet, which holds the working
 * values and decides what each action does. Handlers pass the user's action to the core, and the
 * pages then redraw from what the core reports. In the other direction the core reaches the window
 * through CSoundSheetWindow, to set the title or refill the Selection page. RunModal opens the
 * core, shows the sheet and commits after OK. The pages use the core through a reference to the
 * sheet, so they have to be gone before the core is.
 */
#include "ui/editors/legacy/sound/SoundSheetWindow.h"

#include "ui/WxText.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// ---- Selection page -------------------------------------------------------------------

COBJSoundOptDialog::COBJSoundOptDialog(COBJSoundSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_soundSheet(sheet) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Current Action"), 0, wxLEFT | wxTOP, 8);
    m_list = Add(kIdSoundList, new wxComboBox(this, kIdSoundList, "", wxDefaultPosition,
                                              wxSize(200, -1), 0, nullptr, wxCB_DROPDOWN));
    sizer->Add(m_list, 0, wxALL, 6);
    auto* create = Add(kIdSoundCreate, new wxButton(this, kIdSoundCreate, "Create"));
    auto* remove = Add(kIdSoundDelete, new wxButton(this, kIdSoundDelete, "Delete"));
    auto* createRow = new wxBoxSizer(wxHORIZONTAL);
    createRow->Add(create, 0, wxRIGHT, 8);
    createRow->Add(new wxStaticText(this, wxID_ANY, "Create a New Sound"), 0,
                   wxALIGN_CENTER_VERTICAL);
    auto* deleteRow = new wxBoxSizer(wxHORIZONTAL);
    deleteRow->Add(remove, 0, wxRIGHT, 8);
    deleteRow->Add(new wxStaticText(this, wxID_ANY, "Delete Current Sound"), 0,
                   wxALIGN_CENTER_VERTICAL);
    sizer->Add(createRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    sizer->Add(deleteRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Assigned Objects"), 0, wxLEFT, 8);
    m_objects = Add(kIdSoundObjects, new wxListBox(this, kIdSoundObjects, wxDefaultPosition,
                                                   wxSize(200, 100), 0, nullptr, wxLB_ALWAYS_SB));
    sizer->Add(m_objects, 0, wxALL, 6);
    SetSizer(sizer);

    // The row number goes to the core as it is. That holds because the box is unsorted and
    // FillLists appends the names in the core's order.
    m_list->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        if (IsFilling())
            return;
        m_soundSheet.Core().ChooseEntry(event.GetSelection());
    });
    // TypeName returns the name the core keeps, which may differ from the typed one. The box is
    // rewritten only when they differ, because rewriting sends the caret to the end and would
    // disturb someone typing in the middle.
    m_list->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (IsFilling())
            return;
        const CString typed = FromWx(m_list->GetValue());
        const CString kept = m_soundSheet.Core().TypeName(typed);
        if (kept != typed) {
            FillGuard guard(*this);
            m_list->ChangeValue(ToWx(kept));
            m_list->SetInsertionPointEnd();
        }
    });
    create->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_soundSheet.Core().CreateSound(); });
    // A true result closes the sheet with the Cancel result, so RunModal skips CommitSound after
    // the deletion.
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_soundSheet.Core().DeleteSound())
            m_soundSheet.EndWithCancel();
    });
}

void COBJSoundOptDialog::FillLists() {
    // Keeps the list's selection and text handlers from passing this fill back to the core as if
    // the user had made it.
    FillGuard guard(*this);
    const SoundSelectionLists lists = m_soundSheet.Core().Lists();
    m_list->Clear();
    for (const CString& name : lists.sounds)
        m_list->Append(ToWx(name));
    m_objects->Clear();
    for (const CString& name : lists.objects)
        m_objects->Append(ToWx(name));
    // The selection is set before the text, because selecting a row also puts that row's name in
    // the box; the core's own name must be written last to stay. A negative index leaves no row
    // selected.
    if (lists.chosen >= 0)
        m_list->SetSelection(lists.chosen);
    m_list->ChangeValue(ToWx(lists.name));
}

// ---- Settings page --------------------------------------------------------------------

COBJSoundSetDialog::COBJSoundSetDialog(COBJSoundSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_soundSheet(sheet) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* path = Add(kIdSoundPath, new wxTextCtrl(this, kIdSoundPath, "", wxDefaultPosition,
                                                  wxSize(300, -1), wxTE_READONLY));
    sizer->Add(path, 0, wxEXPAND | wxALL, 6);
    auto* choose = Add(kIdSoundChoose, new wxButton(this, kIdSoundChoose, "Choose Sound File..."));
    sizer->Add(choose, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    auto* repeat = new wxStaticBoxSizer(wxVERTICAL, this, "Repeat Plays");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_slider = Add(kIdSoundSlider, new wxSlider(repeat->GetStaticBox(), kIdSoundSlider, 0, 0, 100,
                                                wxDefaultPosition, wxSize(200, -1)));
    auto* plays = Add(kIdSoundPlays, new wxTextCtrl(repeat->GetStaticBox(), kIdSoundPlays, "",
                                                    wxDefaultPosition, wxSize(60, -1)));
    row->Add(m_slider, 1, wxRIGHT, 6);
    row->Add(plays, 0);
    repeat->Add(row, 0, wxEXPAND | wxALL, 4);
    auto* continuous =
        Add(kIdSoundContinuous,
            new wxCheckBox(repeat->GetStaticBox(), kIdSoundContinuous, "Continuous Play"));
    repeat->Add(continuous, 0, wxALL, 4);
    sizer->Add(repeat, 0, wxEXPAND | wxALL, 6);
    SetSizer(sizer);

    // The core changes its settings first, and ShowFields then rereads all of them. The check box
    // and slider handlers follow the same pattern, so one action can update the other controls
    // too.
    choose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_soundSheet.Core().ChooseFile();
        ShowFields();
    });
    continuous->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        m_soundSheet.Core().SetContinuous(event.IsChecked());
        ShowFields();
    });
    m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
        m_soundSheet.Core().MoveSlider(m_slider->GetValue());
        ShowFields();
    });
    // ShowFields writes to this box as well, and the IsFilling test stops that from counting as
    // typing. ShowFields is not called here, since it would replace half-typed text with the
    // core's number; only the slider is updated.
    plays->Bind(wxEVT_TEXT, [this, plays](wxCommandEvent&) {
        if (IsFilling())
            return;
        m_soundSheet.Core().TypePlays(FromWx(plays->GetValue()));
        // The field keeps what is typed; the slider follows.
        m_slider->SetValue(m_soundSheet.Core().Settings().slider);
    });
}

bool COBJSoundSetDialog::OnSetActive() {
    // Has to come before ShowFields, which displays the core's settings as they stand after this
    // call.
    m_soundSheet.Core().ActivateSettings();
    ShowFields();
    return true;
}

void COBJSoundSetDialog::Exchange(CDataExchange& exchange) {
    // When saving, the core does the reading and checking through the exchange, and nothing is
    // stored in the page.
    if (exchange.IsSaving()) {
        m_soundSheet.Core().CheckSettings(exchange);
        return;
    }
    // A local copy, because the exchange calls work on variables; for a fill it is dropped
    // afterwards. The slider position is a value of its own in the settings, so the page never
    // converts plays to a position.
    SoundSettingsValues values = m_soundSheet.Core().Settings();
    exchange.Text(kIdSoundPath, values.path);
    exchange.Int(kIdSoundPlays, values.plays);
    exchange.Check(kIdSoundContinuous, values.continuous);
    m_slider->SetValue(values.slider);
}

// ---- The sheet ------------------------------------------------------------------------

COBJSoundSheet::COBJSoundSheet(wxWindow* parent, CQELDoc* document, int startPage,
                               CQELObject* object)
    : CLegacySheet(parent, "Sound Editor", Options{false, CSoundSheet::kTabRule, startPage}),
      m_document(document), m_core(std::make_unique<CSoundSheet>(object, startPage)) {
    // The order fixes the page indexes: Selection is 0 and Settings is 1, the numbering that the
    // start page and Open's result use. The lambdas capture this sheet so that each page gets it
    // with its own type and can reach Core().
    AddPages({
        {571, "Selection", "COBJSoundOptDialog",
         [this](CLegacySheet&, wxWindow* book) { return new COBJSoundOptDialog(*this, book); }},
        {570, "Settings", "COBJSoundSetDialog",
         [this](CLegacySheet&, wxWindow* book) { return new COBJSoundSetDialog(*this, book); }},
    });
}

COBJSoundSheet::~COBJSoundSheet() {
    // Left to the base class, the pages would be destroyed only after this class's members, with
    // handlers that still lead to m_core. Deleting them here keeps the core alive for as long as
    // they exist.
    GetBookCtrl()->DeleteAllPages();
    m_core.reset();
}

bool COBJSoundSheet::Initialize() {
    // The core gets this window for its callbacks. A negative page means the sheet is not to be
    // shown. Open comes before ActivatePage because the Settings page works on the core as soon as
    // it becomes active.
    const int page = m_core->Open(m_document, this);
    if (page < 0)
        return false;
    ActivatePage(page);
    return true;
}

COBJSoundOptDialog* COBJSoundSheet::SelectionPage() const {
    // The cast is unchecked: the string has to match the class name in the constructor's table,
    // and that entry has to create a COBJSoundOptDialog.
    return static_cast<COBJSoundOptDialog*>(PageByClass("COBJSoundOptDialog"));
}

int COBJSoundSheet::RunModal() {
    // A failed opening is reported as Cancel, so the caller sees one result for both cases and
    // nothing is committed.
    if (!Initialize())
        return wxID_CANCEL;
    const int result = ShowModal();
    // The sheet itself commits nothing on OK; its opener does.
    if (result == wxID_OK)
        m_core->CommitSound();
    return result;
}

void COBJSoundSheet::SetSheetTitle(const char* title) {
    SetTitle(ToWx(title));
}

void COBJSoundSheet::RefillSelectionPage() {
    if (COBJSoundOptDialog* page = SelectionPage())
        page->FillLists();
}
