#include "hostwizard/ui/OptionsDlg.h"

#include "hostwizard/IniSettings.h"
#include "hostwizard/StoredValue.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardPaths.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/ui/CommErrorDlg.h"
#include "hostwizard/ui/WizardControls.h"
#include "hostwizard/ui/WizardSheet.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

wxString Utf8(const char* text) {
    return wxString::FromUTF8(text ? text : "");
}

} // namespace

COptionsDlg::COptionsDlg(CAcctWizard* wizard)
    : wxDialog(wizard, wxID_ANY, "Options Dialog"), m_wizard(wizard) {
    CPellamData* data = wizard ? wizard->GetData() : nullptr;
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* aboutRow = new wxBoxSizer(wxHORIZONTAL);
    m_picture = new CPictureCtrl(false);
    m_picture->LoadFromResource(kOptionsPictureId);
    m_picture->Create(this, OptionsControl::picture, wxDefaultPosition);
    m_picture->SetSize(m_picture->GetPictureSize());
    m_picture->SetMinSize(m_picture->GetPictureSize());
    aboutRow->Add(m_picture, 0, wxALL, 10);
    CString about;
    about.Format(GetWizardString(WizardString::optionsAbout), GetWizardAppName(),
                 data ? (const char*)data->m_companyName : "");
    aboutRow->Add(new wxStaticText(this, OptionsControl::about, Utf8(about)), 1,
                  wxTOP | wxRIGHT | wxBOTTOM, 10);
    top->Add(aboutRow, 0, wxEXPAND);

    auto* homePage = new wxButton(this, OptionsControl::homePage,
                                  "&" + Utf8(data ? (const char*)data->m_webServerUrl : ""),
                                  wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    top->Add(homePage, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);

    auto* sizes = new wxStaticBoxSizer(wxVERTICAL, this, "Communication Settings");
    wxWindow* sizeBox = sizes->GetStaticBox();
    for (size_t i = 0; i < m_sizes.size(); ++i) {
        m_sizes[i] = new wxRadioButton(sizeBox, OptionsControl::firstSize + int(i),
                                       kUploadPackageSizeLabels[i], wxDefaultPosition,
                                       wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        sizes->Add(m_sizes[i], 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    }
    top->Add(sizes, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* versions = new wxStaticBoxSizer(wxVERTICAL, this, "Version Information");
    wxWindow* versionBox = versions->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 4, 12);
    auto addRow = [&](const char* label, int id, const wxString& value) {
        grid->Add(new wxStaticText(versionBox, wxID_ANY, label));
        grid->Add(new wxStaticText(versionBox, id, value));
    };
    const CAccountData* account = data ? &data->m_account : nullptr;
    const auto version = [](const WORD* pair) {
        return wxString::Format("%u.%u", unsigned(pair[0]), unsigned(pair[1]));
    };
    const WORD none[2] = {0, 0};
    addRow("Configuration version:", OptionsControl::configVersion,
           version(account ? account->m_configVersion : none));
    addRow("Service plan version:", OptionsControl::planSetVersion,
           version(account ? account->m_planSetVersion : none));
    addRow("Library build:", OptionsControl::buildText, Utf8(GetBuildInfo()));
    int appId = account ? account->m_appId : 0;
    if (appId == 0)
        appId = GetIniSettings().GetIntDefaultsFirst("General", "AppId", 0);
    addRow("Application:", OptionsControl::application,
           wxString::Format("%d.%d", appId, account ? int(account->m_appSubId) : 0));
    addRow("Started with:", OptionsControl::startText,
           Utf8(wizard ? (const char*)wizard->GetSerialText() : ""));
    versions->Add(grid, 0, wxALL, 5);
    top->Add(versions, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);

    const long defaultSize = data ? data->m_defaultChunkSize : kUploadPackageSizes[1];
    const long stored = GetUploadChunkSize(defaultSize);
    size_t checked = 3; // "&Large (75K Bytes)" for a size no button offers
    for (size_t i = 0; i < m_sizes.size(); ++i)
        if (kUploadPackageSizes[i] == stored)
            checked = i;
    m_sizes[checked]->SetValue(true);
    ok->SetFocus();

    Bind(wxEVT_BUTTON, &COptionsDlg::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &COptionsDlg::OnHomePage, this, OptionsControl::homePage);
    Centre();
}

wxRadioButton* COptionsDlg::CheckedSizeButton() const {
    for (wxRadioButton* button : m_sizes)
        if (button->GetValue())
            return button;
    return nullptr;
}

void COptionsDlg::OnOk(wxCommandEvent&) {
    long size = kFallbackPackageSize;
    for (size_t i = 0; i < m_sizes.size(); ++i)
        if (m_sizes[i]->GetValue())
            size = kUploadPackageSizes[i];
    SetUploadChunkSize(size);
    EndModal(wxID_OK);
}

void COptionsDlg::OnHomePage(wxCommandEvent&) {
    if (m_wizard)
        OpenUrl(m_wizard->MakeNavUrl("home"));
}
