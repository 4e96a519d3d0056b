// The wizard's "Options Dialog": who provides the service, the versions of
// the configuration, the plan set, the library and the application, the
// text the host program started the wizard with, and the upload package
// size, which OK stores.
#pragma once

#include <wx/dialog.h>

#include <array>

class CAcctWizard;
class CPictureCtrl;
class wxRadioButton;

namespace OptionsControl {
inline constexpr int about = 1098;
inline constexpr int picture = 1103;
inline constexpr int homePage = 1105;
inline constexpr int configVersion = 1128;
inline constexpr int planSetVersion = 1129;
inline constexpr int firstSize = 1134; // the five sizes are 1134 … 1138
inline constexpr int buildText = 1263;
inline constexpr int application = 1266;
inline constexpr int startText = 1267;
} // namespace OptionsControl

inline constexpr int kOptionsPictureId = 322;
// The size OK writes when none is checked, and the one a stored size that
// no button offers checks.
inline constexpr long kFallbackPackageSize = 76800;

class COptionsDlg : public wxDialog {
public:
    explicit COptionsDlg(CAcctWizard* wizard);

    wxRadioButton* CheckedSizeButton() const;
    CPictureCtrl* Picture() const { return m_picture; }

private:
    void OnOk(wxCommandEvent& event);
    void OnHomePage(wxCommandEvent& event);

    CAcctWizard* m_wizard;
    CPictureCtrl* m_picture = nullptr;
    std::array<wxRadioButton*, 5> m_sizes{};
};
