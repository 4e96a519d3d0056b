/*
 * Shows three check boxes and a button over a windowless core that holds the real state. Each
 * click goes to the core first, then ShowState() writes the core's answer back into the controls,
 * so a box can end up different from how the user clicked it. The core is refreshed on
 * construction and again whenever the page becomes active.
 */
#include "ui/editors/legacy/layout/QuickLayoutPage.h"

#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>

COBJQuickLayoutDialog::COBJQuickLayoutDialog(CLegacySheet& sheet, wxWindow* book,
                                             CQuickLayoutOwner* owner)
    : CLegacyPage(sheet, book), m_core(owner) {
    m_same = Add(kQuickLayoutSame, new wxCheckBox(this, kQuickLayoutSame, "Same in Both"));
    m_desktop = Add(kQuickLayoutDesktop,
                    new wxCheckBox(this, kQuickLayoutDesktop, "Used in the Desktop layout"));
    m_mobile = Add(kQuickLayoutMobile,
                   new wxCheckBox(this, kQuickLayoutMobile, "Used in the Mobile layout"));
    m_synchronize = Add(kQuickLayoutSynchronize,
                        new wxButton(this, kQuickLayoutSynchronize, "Synchronize all Layouts"));
    // A hidden window takes no room in the sizer; the button stays registered, so ShowState() can
    // still find it by id.
    m_synchronize->Hide();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (wxWindow* control : {static_cast<wxWindow*>(m_same), static_cast<wxWindow*>(m_desktop),
                              static_cast<wxWindow*>(m_mobile), m_synchronize})
        sizer->Add(control, 0, wxALL, 8);
    SetSizer(sizer);

    // Shared by Same in Both and the button: either click runs the copy, whichever way the box was
    // turned.
    auto copy = [this](wxCommandEvent&) {
        m_core.CopyToOtherLayout();
        ShowState();
    };
    m_same->Bind(wxEVT_CHECKBOX, copy);
    m_synchronize->Bind(wxEVT_BUTTON, copy);
    m_desktop->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_core.SetUsedInDesktop(m_desktop->GetValue());
        ShowState();
    });
    m_mobile->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_core.SetUsedInMobile(m_mobile->GetValue());
        ShowState();
    });
    // The labels and tips are made once, by the first refresh.
    RefreshAndShow();
}

bool COBJQuickLayoutDialog::OnSetActive() {
    RefreshAndShow();
    return true;
}

void COBJQuickLayoutDialog::RefreshAndShow() {
    // False from the core skips the redraw and leaves the controls as they stand.
    if (m_core.Refresh())
        ShowState();
}

void COBJQuickLayoutDialog::ShowState() {
    if (!m_core.DesktopText().IsEmpty())
        m_desktop->SetLabel(ToWx(m_core.DesktopText()));
    for (int id :
         {kQuickLayoutSame, kQuickLayoutDesktop, kQuickLayoutMobile, kQuickLayoutSynchronize}) {
        const CString tip = m_core.TipText(id);
        Control(id)->SetToolTip(tip.IsEmpty() ? wxString() : ToWx(tip));
    }
    const QuickLayoutState& state = m_core.State();
    // SetValue() sends no check box event, so this does not call the handlers again.
    m_same->SetValue(state.same);
    m_desktop->SetValue(state.desktop);
    m_mobile->SetValue(state.mobile);
    for (wxWindow* control : {static_cast<wxWindow*>(m_same), static_cast<wxWindow*>(m_desktop),
                              static_cast<wxWindow*>(m_mobile), m_synchronize})
        control->Enable(state.enabled);
    Layout();
}
