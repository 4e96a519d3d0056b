/*
 * Builds the one-page options sheet and ties its controls to m_options, which holds the values
 * being edited. A check box or slider event calls a setter there, and ShowValues then rewrites the
 * controls from the result, so the options and not the widgets decide what is shown. Typed numbers
 * are looked at when their box loses focus and read again by ApplyNow for OK and Apply. The
 * controls are found by id through m_controls, which the constructor must fill before ShowValues
 * runs.
 */
#include "ui/dialogs/WorkspaceOptionsSheet.h"

#include "platform/ui/UserInterface.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kIdTarget = 22908, kIdGrid = 22909, kIdSnap = 22947, kIdRulers = 23201;
constexpr int kIdTabGuides = 23200, kIdOnTop = 23210, kIdOutline = 22910, kIdHandles = 22912;
constexpr int kIdZeroWidth = 22911, kIdHighRender = 2293;
constexpr int kIdSnapSlider = 1201, kIdSnapEdit = 1195, kIdFreeSlider = 1203, kIdFreeEdit = 1206;
constexpr int kIdRecentEdit = 1207, kIdRecentLabel = 2540, kIdClearTabs = 1968, kIdResetTips = 2294;

// These boxes each stand for one display flag and need no code of their own. ShowValues looks up a
// control for each id here without a null check, so a new entry also needs its check box in the
// constructor.
const std::map<int, DWORD> kFlagOf = {
    {kIdTarget, kDisplayTargetGuide}, {kIdGrid, kDisplayGrid},
    {kIdSnap, kDisplaySnap},          {kIdTabGuides, kDisplayTabGuides},
    {kIdOnTop, kDisplayGuidesOnTop},  {kIdHighRender, kDisplayHighRender},
};

// Spaces around the number are allowed, but the rest must be a number as a whole: " 12 " gives 12,
// while "12a" and an empty box fail. On failure `value` keeps what it had. The window must be a
// wxTextCtrl, as the cast is unchecked.
bool ReadInt(wxWindow* edit, int& value) {
    long number = 0;
    if (!static_cast<wxTextCtrl*>(edit)->GetValue().Trim().Trim(false).ToLong(&number))
        return false;
    value = int(number);
    return true;
}

} // namespace

CQELGlobalOptionsSheet::CQELGlobalOptionsSheet(wxWindow* parent, CWorkspaceTarget& target,
                                               int startTab)
    : wxPropertySheetDialog(parent, wxID_ANY, "Workspace Options"), m_options(target),
      m_startTab(startTab) {
    CreateButtons(wxOK | wxCANCEL | wxAPPLY);
    auto* page = new wxPanel(GetBookCtrl());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Adds a titled group to the page and registers each check box in m_controls under its id,
    // where ShowValues and OnCheck expect to find it.
    auto box = [&](const char* title, std::initializer_list<std::pair<int, const char*>> boxes) {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, page, title);
        for (auto [id, text] : boxes) {
            m_controls[id] = new wxCheckBox(page, id, text);
            group->Add(m_controls[id], 0, wxBOTTOM, 2);
        }
        sizer->Add(group, 0, wxEXPAND | wxALL, 5);
        return group;
    };
    box("Guide Options", {{kIdTarget, "Show Target Resolution Guide"},
                          {kIdGrid, "Show Grid Guide"},
                          {kIdSnap, "Enable Snap Grid"},
                          {kIdRulers, "Show Rulers"},
                          {kIdTabGuides, "Show Tab Guides"},
                          {kIdOnTop, "On Top"}});
    box("Display Options", {{kIdOutline, "Show Selected Object Outline and Handles"},
                            {kIdHandles, "Show Selected Object Handles Only"},
                            {kIdZeroWidth, "Show Zero Width Outline as Dashed Line"},
                            {kIdHighRender, "High Render Work Window"}});
    for (auto [title, slider, edit] :
         {std::tuple{"Snap Grid Resolution", kIdSnapSlider, kIdSnapEdit},
          std::tuple{"Freehand Draw Resolution", kIdFreeSlider, kIdFreeEdit}}) {
        auto* group = new wxStaticBoxSizer(wxHORIZONTAL, page, title);
        // The slider runs from 0 to 100 although the smallest spacing it sets is 1; OnSlider
        // raises position 0.
        m_controls[slider] = new wxSlider(page, slider, 1, 0, 100);
        m_controls[edit] = new wxTextCtrl(page, edit, "", wxDefaultPosition, wxSize(50, -1));
        group->Add(m_controls[slider], 1);
        group->Add(m_controls[edit]);
        sizer->Add(group, 0, wxEXPAND | wxALL, 5);
    }
    auto* misc = new wxStaticBoxSizer(wxVERTICAL, page, "Miscellaneous Options");
    m_controls[kIdRecentLabel] =
        new wxStaticText(page, kIdRecentLabel, "Recently Used Files List Limit");
    m_controls[kIdRecentEdit] = new wxTextCtrl(page, kIdRecentEdit, "");
    m_controls[kIdClearTabs] =
        new wxButton(page, kIdClearTabs, "Clear all Tabs ( in current project only)");
    m_controls[kIdResetTips] = new wxButton(page, kIdResetTips, "Reset all Tip Messages");
    for (int id : {kIdRecentLabel, kIdRecentEdit, kIdClearTabs, kIdResetTips})
        misc->Add(m_controls[id], 0, wxBOTTOM, 2);
    sizer->Add(misc, 0, wxEXPAND | wxALL, 5);
    page->SetSizer(sizer);
    GetBookCtrl()->AddPage(page, "Guide/Display");
    LayoutDialog();

    // ShowValues reads m_options, so the options are opened first and the controls filled after
    // that.
    m_options.Open();
    ShowValues();
    // The file-list limit is kept but not offered.
    m_controls[kIdRecentLabel]->Hide();
    m_controls[kIdRecentEdit]->Hide();
    GetBookCtrl()->SetSelection(CWorkspaceOptions::StartTab(startTab, 1));

    Bind(wxEVT_CHECKBOX, &CQELGlobalOptionsSheet::OnCheck, this);
    Bind(wxEVT_SLIDER, &CQELGlobalOptionsSheet::OnSlider, this);
    Bind(wxEVT_BUTTON, &CQELGlobalOptionsSheet::OnButton, this);
    m_controls[kIdSnapEdit]->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        int value = 0;
        // Text that is no number, or lies outside 1 to 100, is left in the box without a message
        // here; ApplyNow reads the box again on OK or Apply. A good value also moves the slider,
        // so that both show the same number.
        if (ReadInt(m_controls[kIdSnapEdit], value) && value >= 1 && value <= 100) {
            m_options.SetSnapSpacing(value);
            static_cast<wxSlider*>(m_controls[kIdSnapSlider])->SetValue(value);
        }
        // The native text control needs the focus event too, so it is passed on whether or not the
        // value was taken.
        event.Skip();
    });
    m_controls[kIdFreeEdit]->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        int value = 0;
        // This box moves just its slider; the typed number itself goes to m_options when ApplyNow
        // passes it to Apply.
        if (ReadInt(m_controls[kIdFreeEdit], value) && value >= 1 && value <= 100)
            static_cast<wxSlider*>(m_controls[kIdFreeSlider])->SetValue(value);
        event.Skip();
    });
}

wxWindow* CQELGlobalOptionsSheet::Control(int id) const {
    // Uses find and not [], so that an id without a control gives null and adds no empty entry to
    // the map.
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

// Rewrites the value controls from m_options after each change, because one click can alter more
// than the box that was clicked. ChangeValue is used for the text boxes since, unlike SetValue, it
// sends no text event.
void CQELGlobalOptionsSheet::ShowValues() {
    for (auto [id, flag] : kFlagOf)
        static_cast<wxCheckBox*>(m_controls[id])->SetValue((m_options.Flags() & flag) != 0);
    static_cast<wxCheckBox*>(m_controls[kIdRulers])->SetValue(m_options.Rulers());
    static_cast<wxCheckBox*>(m_controls[kIdOutline])
        ->SetValue(m_options.OutlineAndHandlesChecked());
    static_cast<wxCheckBox*>(m_controls[kIdHandles])->SetValue(m_options.HandlesOnlyChecked());
    static_cast<wxCheckBox*>(m_controls[kIdZeroWidth])
        ->SetValue(m_options.ZeroWidthDashedChecked());
    m_controls[kIdOnTop]->Enable(m_options.IsOnTopEnabled());
    static_cast<wxSlider*>(m_controls[kIdSnapSlider])->SetValue(m_options.SnapSpacing());
    static_cast<wxSlider*>(m_controls[kIdFreeSlider])->SetValue(m_options.FreehandSpacing());
    static_cast<wxTextCtrl*>(m_controls[kIdSnapEdit])
        ->ChangeValue(wxString::Format("%d", m_options.SnapSpacing()));
    static_cast<wxTextCtrl*>(m_controls[kIdFreeEdit])
        ->ChangeValue(wxString::Format("%d", m_options.FreehandSpacing()));
    static_cast<wxTextCtrl*>(m_controls[kIdRecentEdit])
        ->ChangeValue(wxString::Format("%d", m_options.RecentLimit()));
    // When OnCheck runs, wx has already toggled the clicked box, so the state shown before the
    // click has to be remembered here. If the outline box was ticked, a click clears it and the
    // event says false, but ClickOutlineAndHandles still receives true.
    m_before[kIdOutline] = m_options.OutlineAndHandlesChecked();
    m_before[kIdHandles] = m_options.HandlesOnlyChecked();
}

void CQELGlobalOptionsSheet::OnCheck(wxCommandEvent& event) {
    const int id = event.GetId();
    const bool on = event.IsChecked();
    if (const auto flag = kFlagOf.find(id); flag != kFlagOf.end())
        m_options.SetDisplayOption(flag->second, on);
    else if (id == kIdRulers)
        m_options.SetRulers(on);
    else if (id == kIdOutline)
        m_options.ClickOutlineAndHandles(m_before[kIdOutline]);
    else if (id == kIdHandles)
        m_options.ClickHandlesOnly(m_before[kIdHandles]);
    else if (id == kIdZeroWidth)
        m_options.ClickZeroWidthDashed();
    // The clicked box has toggled itself on screen; this sets it to what the options made of the
    // click.
    ShowValues();
}

void CQELGlobalOptionsSheet::OnSlider(wxCommandEvent& event) {
    // Position 0 becomes 1 and 37 stays 37. ShowValues then puts the slider itself on the
    // corrected value and copies it to the text box.
    const int position = std::max(1, event.GetInt());
    if (event.GetId() == kIdSnapSlider)
        m_options.SetSnapSpacing(position);
    else
        m_options.SetFreehandSpacing(position);
    ShowValues();
}

// Reads the three numbers, has their ranges checked and applies them together. It gives false,
// with the sheet left open, when a number is refused. The hidden file-list limit takes part as
// well, with the text ShowValues put there.
bool CQELGlobalOptionsSheet::ApplyNow() {
    int snap = 0, freehand = 0, limit = 0;
    CString message = "Please enter an integer.";
    // The chain stops at the first box that can't be read, and 0 means that all were readable.
    // With "12", "x" and "4" the snap value is 12, the freehand box is refused and the limit is
    // not read at all. FindRangeError answers in the same form, a control id or 0, and that id
    // must be in m_controls.
    int refused = !ReadInt(m_controls[kIdSnapEdit], snap)       ? kIdSnapEdit
                  : !ReadInt(m_controls[kIdFreeEdit], freehand) ? kIdFreeEdit
                  : !ReadInt(m_controls[kIdRecentEdit], limit)  ? kIdRecentEdit
                                                                : 0;
    if (refused == 0)
        refused = m_options.FindRangeError(snap, freehand, limit, message);
    if (refused != 0) {
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        // The file-list box is hidden and can't take the focus, so for it there is just the
        // message.
        if (m_controls[refused]->IsShown())
            m_controls[refused]->SetFocus();
        return false;
    }
    return m_options.Apply(snap, freehand, limit) != FALSE;
}

void CQELGlobalOptionsSheet::OnButton(wxCommandEvent& event) {
    switch (event.GetId()) {
    case wxID_OK:
        // A refused value keeps the sheet open, with the focus on the box to correct where that
        // box is visible.
        if (!ApplyNow())
            return;
        CWorkspaceOptions::RememberTab(m_startTab, GetBookCtrl()->GetSelection());
        EndModal(wxID_OK);
        return;
    case wxID_APPLY:
        // The result can be dropped because ApplyNow has already shown the message for a refused
        // number, and Apply leaves the sheet open either way.
        ApplyNow();
        return;
    case wxID_CANCEL:
        // The options are put back before the sheet closes. The tab is remembered on Cancel as on
        // OK, since it is no option to undo.
        m_options.Cancel();
        CWorkspaceOptions::RememberTab(m_startTab, GetBookCtrl()->GetSelection());
        EndModal(wxID_CANCEL);
        return;
    case kIdClearTabs:
        m_options.ClearAllTabs();
        return;
    case kIdResetTips:
        m_options.ResetTips();
        return;
    default:
        // Other buttons go on to the default handling. The cases above don't skip, so wxDialog's
        // own OK, Apply and Cancel handling doesn't run after them.
        event.Skip();
    }
}
