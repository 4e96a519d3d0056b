// The "Communication Error" dialog: the error text over the choice of the
// upload package size, so that a user on a slow or unreliable line can
// send smaller packages on the next try.
#pragma once

#include "platform/base/CString.h"

#include <wx/dialog.h>

#include <array>

class CAcctWizard;
class wxRadioButton;

namespace CommErrorControl {
inline constexpr int firstSize = 1134; // the five sizes are 1134 … 1138
inline constexpr int icon = 1147;
inline constexpr int message = 1148;
inline constexpr int help = 1155;
} // namespace CommErrorControl

// The package sizes the radio buttons offer, in their order.
inline constexpr std::array<long, 5> kUploadPackageSizes = {10240, 25600, 51200, 76800, 102400};
inline constexpr std::array<const char*, 5> kUploadPackageSizeLabels = {
    "&Smaller (10K Bytes - Dialup)", "S&mall (25K Bytes)", "S&tandard (50K Bytes)",
    "&Large (75K Bytes)", "L&arger (100K Bytes - Broadband)"};

class CCommErrorDlg : public wxDialog {
public:
    // `wizard` is the running wizard whose help the Help button opens and
    // whose data model gives the default package size.
    CCommErrorDlg(wxWindow* parent, const char* text, CAcctWizard* wizard);

    // The radio button of a size (null for a size none offers), and the
    // one checked now (null when none is).
    wxRadioButton* SizeButton(long size) const;
    wxRadioButton* CheckedSizeButton() const;
    // The message as given (control 1148 shows it wrapped to its width).
    const CString& GetMessage() const { return m_text; }

private:
    void OnOk(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);

    CString m_text;
    CAcctWizard* m_wizard;
    std::array<wxRadioButton*, kUploadPackageSizes.size()> m_sizes{};
    // GTK keeps one button of a group checked; this hidden one holds the
    // check when the stored size is none of the five.
    wxRadioButton* m_noSize = nullptr;
};
