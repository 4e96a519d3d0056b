/*
 * Runs a tabbed dialog whose pages keep their controls by id and move values between controls and
 * members through one Exchange method, used in both directions. Showing a page fills its controls;
 * leaving it or pressing OK or Apply saves them, and a refused value keeps the user on the page.
 * OK then applies page by page before the sheet ends, while Cancel first asks the pages for
 * consent. Writes made by the code run under a fill guard, which lets event handlers tell them
 * from user input.
 */
#include "ui/editors/legacy/sheet/LegacySheet.h"

#include "platform/ui/UserInterface.h"
#include "ui/WxText.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/odcombo.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <cstring>

namespace {

// The three list controls are tried one by one because the owner-drawn combo box is not a
// wxComboBox. A null or different window gives null, which callers treat as having no list.
wxItemContainer* ItemsOf(wxWindow* window) {
    if (auto* choice = wxDynamicCast(window, wxChoice))
        return choice;
    if (auto* combo = wxDynamicCast(window, wxComboBox))
        return combo;
    if (auto* drawn = wxDynamicCast(window, wxOwnerDrawnComboBox))
        return drawn;
    return nullptr;
}

// A null focus counts as leaving too: it has gone to no window of this program, and a check would
// raise its message while the user is elsewhere.
bool LeavesTheEntry(const wxWindow* next) {
    if (!next)
        return true;
    const int id = next->GetId();
    return id == kLegacyIdCancel || id == kLegacyIdClose || id == kLegacyIdHelp ||
           id == wxID_CANCEL || id == wxID_CLOSE || id == wxID_HELP;
}

} // namespace

// ---- Pages ----------------------------------------------------------------------------

CLegacyPage::CLegacyPage(CLegacySheet& sheet, wxWindow* book) : wxPanel(book), m_sheet(sheet) {
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
}

wxWindow* CLegacyPage::Control(int id) const {
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

bool CLegacyPage::OnSetActive() {
    ShowFields();
    return true;
}

bool CLegacyPage::OnKillActive() {
    return SaveFields();
}

// The false makes the exchange run from members to controls. Members must be current before the
// call, since unsaved input in the controls is overwritten.
void CLegacyPage::ShowFields() {
    FillGuard guard(*this);
    CDataExchange exchange(*this, false);
    Exchange(exchange);
}

// Runs the same Exchange from controls to members and returns false if a value was refused.
bool CLegacyPage::SaveFields() {
    CDataExchange exchange(*this, true);
    Exchange(exchange);
    if (!exchange.Refused())
        return true;
    // The message comes before SetFocus because the box takes the focus itself; the refused
    // control then has it when the box is gone.
    AfxMessageBox(exchange.RefusalMessage(), MB_OK | MB_ICONEXCLAMATION);
    if (wxWindow* control = Control(exchange.RefusedControl()); control && control->IsShown())
        control->SetFocus();
    return false;
}

// Adds a hidden button that joins the radio group created just before it. Checking it unchecks the
// visible ones, which is how a group shows no choice. Call it right after the group's last button,
// with the same firstId that SetRadioChoice gets, since that id is the key.
wxRadioButton* CLegacyPage::AddRadioGroupEnd(int firstId, int count) {
    auto* none = new wxRadioButton(this, wxID_ANY, "");
    none->Hide();
    (void)count;
    m_noneButtons[firstId] = none;
    return none;
}

void CLegacyPage::CheckOnFocusLoss(wxWindow* control, std::function<void()> check) {
    control->Bind(wxEVT_KILL_FOCUS, [this, check](wxFocusEvent& event) {
        event.Skip();
        // The check runs once the focus has arrived where it went.
        CallAfter([this, check]() {
            // Tested when the deferred call runs, so a Cancel that began in the meantime, or a
            // focus now on Cancel, Close or Help, suppresses the check. Otherwise a bad entry
            // could keep the user from cancelling.
            if (m_sheet.IsCancelling() || LeavesTheEntry(wxWindow::FindFocus()))
                return;
            check();
        });
    });
}

// Controls other than text fields and combo boxes give their label; an unknown id gives an empty
// string.
CString CLegacyPage::GetControlText(int id) const {
    wxWindow* control = Control(id);
    if (auto* text = wxDynamicCast(control, wxTextCtrl))
        return FromWx(text->GetValue());
    if (auto* combo = wxDynamicCast(control, wxComboBox))
        return FromWx(combo->GetValue());
    if (auto* drawn = wxDynamicCast(control, wxOwnerDrawnComboBox))
        return FromWx(drawn->GetValue());
    return control ? FromWx(control->GetLabel()) : CString();
}

// ChangeValue sends no text event, unlike SetValue; the guard covers whatever the other branches
// may trigger.
void CLegacyPage::SetControlText(int id, const char* text) {
    wxWindow* control = Control(id);
    FillGuard guard(*this);
    if (auto* edit = wxDynamicCast(control, wxTextCtrl))
        edit->ChangeValue(ToWx(text));
    else if (auto* combo = wxDynamicCast(control, wxComboBox))
        combo->ChangeValue(ToWx(text));
    else if (auto* drawn = wxDynamicCast(control, wxOwnerDrawnComboBox))
        drawn->ChangeValue(ToWx(text));
    else if (control)
        control->SetLabel(ToWx(text));
}

void CLegacyPage::LimitControlText(int id, int limit) {
    if (auto* edit = wxDynamicCast(Control(id), wxTextCtrl))
        edit->SetMaxLength(unsigned(limit));
}

int CLegacyPage::GetCheckState(int id) const {
    auto* box = wxDynamicCast(Control(id), wxCheckBox);
    if (!box)
        return kCheckOff;
    switch (box->Get3StateValue()) {
    case wxCHK_CHECKED:
        return kCheckOn;
    case wxCHK_UNDETERMINED:
        return kCheckIndeterminate;
    default:
        return kCheckOff;
    }
}

void CLegacyPage::SetCheckState(int id, int state) {
    auto* box = wxDynamicCast(Control(id), wxCheckBox);
    if (!box)
        return;
    // The third state is set only on a box that has it; on a two-state box it ends up unchecked,
    // because wxCheckBox does not accept it there.
    if (state == kCheckIndeterminate && box->Is3State())
        box->Set3StateValue(wxCHK_UNDETERMINED);
    else
        box->SetValue(state == kCheckOn);
}

// The group's ids must be consecutive and rising: firstId 2376 with count 2 tests 2376, then 2377,
// and returns the offset of the checked one.
int CLegacyPage::GetRadioChoice(int firstId, int count) const {
    for (int i = 0; i < count; ++i) {
        if (auto* button = wxDynamicCast(Control(firstId + i), wxRadioButton);
            button && button->GetValue())
            return i;
    }
    return kNoRadioChosen;
}

void CLegacyPage::SetRadioChoice(int firstId, int count, int choice) {
    if (choice >= 0 && choice < count) {
        if (auto* button = wxDynamicCast(Control(firstId + choice), wxRadioButton))
            button->SetValue(true);
        return;
    }
    // A choice outside the range checks the hidden button. For a group without one, the buttons
    // stay as they are.
    if (const auto none = m_noneButtons.find(firstId); none != m_noneButtons.end())
        none->second->SetValue(true);
}

int CLegacyPage::GetComboIndex(int id) const {
    const wxItemContainer* items = ItemsOf(Control(id));
    return items ? items->GetSelection() : -1;
}

// An index outside the list, including -1, clears the selection.
void CLegacyPage::SetComboIndex(int id, int index) {
    FillGuard guard(*this);
    if (wxItemContainer* items = ItemsOf(Control(id)))
        items->SetSelection(index >= 0 && index < int(items->GetCount()) ? index : wxNOT_FOUND);
}

// The result is 0 when nothing is selected or the control has no list, so an entry that carries 0
// looks the same to the caller.
uint32_t CLegacyPage::GetComboData(int id) const {
    const wxItemContainer* items = ItemsOf(Control(id));
    if (!items || items->GetSelection() < 0)
        return 0;
    return uint32_t(
        reinterpret_cast<uintptr_t>(items->GetClientData(unsigned(items->GetSelection()))));
}

// Selects the first entry that carries the number; later duplicates are not reached, and with no
// match the selection is cleared.
void CLegacyPage::SetComboData(int id, uint32_t data) {
    wxItemContainer* items = ItemsOf(Control(id));
    if (!items)
        return;
    for (unsigned i = 0; i < items->GetCount(); ++i) {
        if (uint32_t(reinterpret_cast<uintptr_t>(items->GetClientData(i))) == data) {
            SetComboIndex(id, int(i));
            return;
        }
    }
    SetComboIndex(id, -1);
}

int CLegacyPage::GetSliderPosition(int id) const {
    auto* slider = wxDynamicCast(Control(id), wxSlider);
    return slider ? slider->GetValue() : 0;
}

void CLegacyPage::SetSliderPosition(int id, int position) {
    if (auto* slider = wxDynamicCast(Control(id), wxSlider))
        slider->SetValue(position);
}

// ---- The sheet ------------------------------------------------------------------------

CLegacySheet::CLegacySheet(wxWindow* parent, const char* caption, Options options)
    : wxPropertySheetDialog(parent, wxID_ANY, ToWx(caption)), m_options(options) {
    CreateButtons(wxOK | wxCANCEL | (m_options.withApply ? wxAPPLY : 0));
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // Apply starts disabled and becomes available through SetApplyState; a successful PressApply
    // disables it again.
    if (wxWindow* apply = FindWindow(wxID_APPLY))
        apply->Disable();
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &CLegacySheet::OnPageChanging, this);
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &CLegacySheet::OnPageChanged, this);
    // Bound on the buttons themselves, so OnButton runs before the dialog's own handling. It does
    // not skip these ids, which keeps the dialog from closing past the pages' checks.
    for (int id : {wxID_OK, wxID_CANCEL, wxID_APPLY}) {
        if (wxWindow* button = FindWindow(id))
            button->Bind(wxEVT_BUTTON, &CLegacySheet::OnButton, this);
    }
    Bind(wxEVT_CLOSE_WINDOW, &CLegacySheet::OnCloseBox, this);
    // Esc is Cancel with every check Cancel makes.
    SetEscapeId(wxID_NONE);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) {
            PressCancel();
            return;
        }
        event.Skip();
    });
}

// A page's position in kinds becomes its index in the book, in m_pages and in m_classNames, so the
// three must grow together. The page is recorded before AddPage so that page events can find it,
// and the layout waits until the book holds them all.
void CLegacySheet::AddPages(const std::vector<LegacyPageKind>& kinds) {
    for (const LegacyPageKind& kind : kinds) {
        CLegacyPage* page = kind.create(*this, GetBookCtrl());
        m_pages.push_back(page);
        m_classNames.push_back(kind.className);
        GetBookCtrl()->AddPage(page, ToWx(kind.tab));
    }
    LayoutDialog();
}

CLegacyPage* CLegacySheet::Page(int index) const {
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

CLegacyPage* CLegacySheet::PageByClass(const char* className) const {
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (std::strcmp(m_classNames[i], className) == 0)
            return m_pages[i];
    }
    return nullptr;
}

int CLegacySheet::ActivePage() const {
    return GetBookCtrl()->GetSelection();
}

// ChangeSelection sends no page events, so OnSetActive is called by hand and the page being left
// is not asked to save. An already active page gets the call as well, which refills its fields.
void CLegacySheet::ActivatePage(int index) {
    if (!Page(index))
        return;
    if (ActivePage() == index) {
        Page(index)->OnSetActive();
        return;
    }
    GetBookCtrl()->ChangeSelection(size_t(index));
    Page(index)->OnSetActive();
}

void CLegacySheet::EnablePage(int index, bool enabled) {
    if (CLegacyPage* page = Page(index))
        page->Enable(enabled);
}

void CLegacySheet::SetApplyState(bool enabled) {
    if (wxWindow* apply = FindWindow(wxID_APPLY))
        apply->Enable(enabled);
}

void CLegacySheet::OnPageChanging(wxBookCtrlEvent& event) {
    CLegacyPage* leaving = Page(event.GetOldSelection());
    CLegacyPage* coming = Page(event.GetSelection());
    // The leaving page is asked first, so its fields are saved even if the switch then fails
    // because the coming page is disabled. An old selection of -1 finds no page and skips that
    // test.
    if ((leaving && !leaving->OnKillActive()) || (coming && !coming->IsEnabled())) {
        event.Veto();
        // GTK may have switched already when the refusal's message box ran
        // inside its switch: the page that refused comes back.
        const int kept = event.GetOldSelection();
        CallAfter([this, kept]() {
            if (kept >= 0 && ActivePage() != kept)
                GetBookCtrl()->ChangeSelection(size_t(kept));
        });
        return;
    }
    event.Skip();
}

void CLegacySheet::OnPageChanged(wxBookCtrlEvent& event) {
    if (CLegacyPage* coming = Page(event.GetSelection()))
        coming->OnSetActive();
    event.Skip();
}

// Only the active page needs saving here, as the others were saved when the user left them. Then
// the pages apply in order; the first that refuses is brought to the front and stops the run, with
// earlier pages already applied.
bool CLegacySheet::PressApply() {
    CLegacyPage* active = Page(ActivePage());
    if (active && !active->OnKillActive())
        return false;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (!m_pages[i]->OnApply()) {
            ActivatePage(int(i));
            return false;
        }
    }
    SetApplyState(false);
    return true;
}

// The order matters: a refusal must leave the sheet open with nothing committed, and the tab is
// read while the book is still there.
bool CLegacySheet::PressOk() {
    if (!PressApply())
        return false;
    if (m_options.tabRule)
        RememberTab(*m_options.tabRule, m_options.startPage, ActivePage(), SheetClosing::kOk);
    OnCommit();
    EndSheet(wxID_OK);
    return true;
}

bool CLegacySheet::PressCancel(SheetClosing closing) {
    // All pages are asked before any is cancelled, so one refusal leaves the sheet open and no
    // page half undone.
    for (CLegacyPage* page : m_pages) {
        if (!page->OnQueryCancel())
            return false;
    }
    // Set before the pages' OnCancel so that focus checks still waiting in CallAfter find the
    // sheet cancelling and stay silent.
    m_cancelling = true;
    m_cancelledBy = closing;
    if (m_options.tabRule)
        RememberTab(*m_options.tabRule, m_options.startPage, ActivePage(), closing);
    for (CLegacyPage* page : m_pages)
        page->OnCancel();
    OnCancelled();
    EndSheet(wxID_CANCEL);
    return true;
}

void CLegacySheet::EndSheet(int result) {
    // EndModal only makes ShowModal return the result; the sheet object remains with its caller.
    if (IsModal()) {
        EndModal(result);
        return;
    }
    // A modeless sheet closes by destroying itself, once the event that
    // closed it is over.
    Hide();
    CallAfter([this]() { Destroy(); });
}

void CLegacySheet::OnButton(wxCommandEvent& event) {
    switch (event.GetId()) {
    case wxID_OK:
        PressOk();
        return;
    case wxID_APPLY:
        PressApply();
        return;
    case wxID_CANCEL:
        PressCancel();
        return;
    default:
        event.Skip();
    }
}

// A refused cancel vetoes the close where the event allows it. An accepted one has already ended
// the sheet through EndSheet, so the event is not skipped to the default handler.
void CLegacySheet::OnCloseBox(wxCloseEvent& event) {
    if (!PressCancel(SheetClosing::kCloseBox) && event.CanVeto())
        event.Veto();
}
