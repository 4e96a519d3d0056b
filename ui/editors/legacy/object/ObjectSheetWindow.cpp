#include "ui/editors/legacy/object/ObjectSheetWindow.h"

#include "ui/WxText.h"

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

// ---- Options page ---------------------------------------------------------------------

COBJObjectOptionsDialog::COBJObjectOptionsDialog(COBJObjectEditorSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_options(sheet.Core()) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    const auto checks = [this](wxStaticBoxSizer* group,
                               std::initializer_list<std::pair<int, const char*>> boxes) {
        for (const auto& [id, text] : boxes) {
            auto* box = Add(id, new wxCheckBox(group->GetStaticBox(), id, text));
            group->Add(box, 0, wxALL, 3);
            const int toggled = id;
            box->Bind(wxEVT_CHECKBOX, [this, toggled](wxCommandEvent&) {
                m_options.Toggle(toggled);
                ShowValues();
            });
        }
    };
    auto* exclude = new wxStaticBoxSizer(wxVERTICAL, this, "Exclude from target output");
    checks(exclude, {{kIdOptionsStaticHtml, "Static HTML"},
                     {kIdOptionsEffectsHtml, "HTML with Effects"},
                     {kIdOptionsDynamicHtml, "Dynamic HTML"},
                     {kIdOptionsSvg, "SVG"}});
    auto* visibility = new wxStaticBoxSizer(wxVERTICAL, this, "Visibility");
    checks(visibility, {{kIdOptionsHiddenLoading, "Hidden while loading"},
                        {kIdOptionsHiddenAfter, "Hidden after loading"},
                        {kIdOptionsHiddenOver, "Hidden on Mouse Over"},
                        {kIdOptionsHiddenLeave, "Hidden on Mouse Leave"}});
    top->Add(exclude, 1, wxEXPAND | wxALL, 6);
    top->Add(visibility, 1, wxEXPAND | wxALL, 6);
    sizer->Add(top, 0, wxEXPAND);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    auto* initial = new wxStaticBoxSizer(wxVERTICAL, this, "Initial Behavior Settings");
    wxWindow* initialParent = initial->GetStaticBox();
    auto* valueRow = new wxBoxSizer(wxHORIZONTAL);
    m_initial = Add(kIdOptionsInitialValue,
                    new wxTextCtrl(initialParent, kIdOptionsInitialValue, "", wxDefaultPosition,
                                   wxSize(70, -1), 0, wxTextValidator(wxFILTER_DIGITS)));
    auto* spin = Add(kIdOptionsInitialSpin,
                     new wxSpinButton(initialParent, kIdOptionsInitialSpin, wxDefaultPosition,
                                      wxDefaultSize, wxSP_VERTICAL));
    valueRow->Add(m_initial, 0, wxALL, 3);
    valueRow->Add(spin, 0, wxALL, 3);
    valueRow->Add(Add(kIdOptionsInitialLabel,
                      new wxStaticText(initialParent, kIdOptionsInitialLabel, "Set Initial Value")),
                  0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    initial->Add(valueRow);
    checks(initial, {{kIdOptionsInitialActive, " Set Initial Active"}});
    auto* rendering = new wxStaticBoxSizer(wxVERTICAL, this, "Rendering Options");
    auto* reRender = Add(kIdOptionsReRender, new wxCheckBox(rendering->GetStaticBox(),
                                                            kIdOptionsReRender, "Re-Render"));
    auto* antiAlias =
        Add(kIdOptionsAntiAlias,
            new wxCheckBox(rendering->GetStaticBox(), kIdOptionsAntiAlias, "Enable Anti-Aliasing"));
    rendering->Add(reRender, 0, wxALL, 3);
    rendering->Add(antiAlias, 0, wxALL, 3);
    bottom->Add(initial, 1, wxEXPAND | wxALL, 6);
    bottom->Add(rendering, 1, wxEXPAND | wxALL, 6);
    sizer->Add(bottom, 0, wxEXPAND);
    // The container's code is loaded and stored but not shown.
    auto* codeLabel =
        Add(kIdOptionsCodeLabel, new wxStaticText(this, kIdOptionsCodeLabel, "Code:"));
    m_code = Add(kIdOptionsCode, new wxTextCtrl(this, kIdOptionsCode, ""));
    codeLabel->Hide();
    m_code->Hide();
    SetSizer(sizer);

    m_initial->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (IsFilling())
            return;
        m_options.TypeInitialValue(FromWx(m_initial->GetValue()));
    });
    spin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) {
        event.Veto();
        m_options.StepInitialValue(1);
        ShowValues();
    });
    spin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) {
        event.Veto();
        m_options.StepInitialValue(-1);
        ShowValues();
    });
    reRender->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_options.ToggleReRender();
        ShowValues();
    });
    antiAlias->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_options.ToggleAntiAliasing();
        ShowValues();
    });
    m_code->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!IsFilling())
            m_options.ChangeCode(FromWx(m_code->GetValue()));
    });
}

bool COBJObjectOptionsDialog::OnSetActive() {
    m_options.Show();
    ShowValues();
    return true;
}

void COBJObjectOptionsDialog::ShowValues() {
    FillGuard guard(*this);
    const OptionValues& values = m_options.Values();
    for (const OptionBit& bit : kOptionBits)
        SetCheckState(bit.id, m_options.Ticked(bit.id) ? 1 : 0);
    SetCheckState(kIdOptionsReRender, values.reRender ? 1 : 0);
    SetCheckState(kIdOptionsAntiAlias, values.antiAliasing ? 1 : 0);
    const wxString number = wxString::Format("%ld", values.initialValue);
    if (m_initial->GetValue() != number)
        m_initial->ChangeValue(number);
    m_code->ChangeValue(ToWx(values.code));
}

// ---- The sheet ------------------------------------------------------------------------

COBJObjectEditorSheet::COBJObjectEditorSheet(wxWindow* parent, CQELDoc* document,
                                             CQELObject* object)
    : CLegacySheet(parent, "Object Editor", Options{}), m_document(document),
      m_core(std::make_unique<CObjectSheet>(object)) {
    AddPages({
        {1075, "Options", "COBJObjectOptionsDialog",
         [this](CLegacySheet&, wxWindow* book) {
             return new COBJObjectOptionsDialog(*this, book);
         }},
    });
    m_sheetPages = {CObjectSheet::kOptionsPage};
}

COBJObjectEditorSheet::~COBJObjectEditorSheet() {
    GetBookCtrl()->DeleteAllPages();
    m_core.reset();
}

int COBJObjectEditorSheet::SheetPage(int windowPage) const {
    return windowPage >= 0 && windowPage < int(m_sheetPages.size())
               ? m_sheetPages[size_t(windowPage)]
               : 0;
}

int COBJObjectEditorSheet::WindowPage(int sheetPage) const {
    for (size_t i = 0; i < m_sheetPages.size(); ++i)
        if (m_sheetPages[i] == sheetPage)
            return int(i);
    return 0;
}

int COBJObjectEditorSheet::RunModal() {
    const int page = m_core->Open(m_document, this);
    ActivatePage(WindowPage(page));
    return ShowModal();
}

void COBJObjectEditorSheet::RefreshPages() {
    for (int i = 0; i < PageCount(); ++i)
        if (auto* options = dynamic_cast<COBJObjectOptionsDialog*>(Page(i)))
            options->OnSetActive();
}

void COBJObjectEditorSheet::OnCommit() {
    m_core->Close(SheetClosing::kOk, SheetPage(ActivePage()));
}

void COBJObjectEditorSheet::OnCancelled() {
    m_core->Close(SheetClosing::kCancel, SheetPage(ActivePage()));
}
