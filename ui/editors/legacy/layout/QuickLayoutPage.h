// The quick layout page: which of the two page layouts show the current
// object, whether it stands the same in both, and the copy of the current
// layout's place into the other one, over the windowless page. It belongs
// on the quick-edit window, which supplies the current object, the view and
// the document; nothing adds it there yet.
#pragma once

#include "app/editors/legacy/layout/QuickLayout.h"
#include "ui/editors/legacy/sheet/LegacySheet.h"

class wxCheckBox;

class COBJQuickLayoutDialog : public CLegacyPage {
public:
    COBJQuickLayoutDialog(CLegacySheet& sheet, wxWindow* book, CQuickLayoutOwner* owner);
    bool OnSetActive() override;
    CQuickLayout& Core() { return m_core; }

private:
    // The core's state into the boxes.
    void ShowState();
    void RefreshAndShow();

    CQuickLayout m_core;
    wxCheckBox* m_same = nullptr;
    wxCheckBox* m_desktop = nullptr;
    wxCheckBox* m_mobile = nullptr;
    wxWindow* m_synchronize = nullptr;
};
