// The legal agreement: the publisher's "legal" page, and the user agrees
// (OK) or does not (Cancel).
#pragma once

#include <wx/dialog.h>

class CAcctWizard;
class CHtmlCtrl;

namespace PolicyControl {
inline constexpr int browser = 1271;
} // namespace PolicyControl

class CPolicyDlg : public wxDialog {
public:
    explicit CPolicyDlg(CAcctWizard* wizard);
    CHtmlCtrl* Browser() const { return m_browser; }

private:
    CHtmlCtrl* m_browser = nullptr;
};
