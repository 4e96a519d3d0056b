/*
 * Builds the wx pages of a modal behaviour editor and passes what the user does on them to editor
 * objects that hold the rules. COBJEventSheet owns the core, and RunModal opens it before the
 * window is shown. When a page becomes active, OnSetActive refills its controls; the pages other
 * than Selection also make a new editor over the core's working event at that point. Handlers hand
 * a change to that editor and, where it can affect other controls, show the editor's state again.
 * FillGuard marks changes made by code, and handlers that test IsFilling ignore them.
 */
#include "ui/editors/legacy/behaviour/BehaviourSheetWindow.h"

#include "document/EditCommands.h"
#include "document/QELDoc.h"
#include "imaging/QELDib.h"
#include "model/components/QELEvent.h"
#include "model/object/QELObject.h"
#include "platform/ui/UserInterface.h"
#include "ui/WxText.h"
#include "ui/editors/legacy/sheet/LegacyControls.h"
#include "ui/frame/FrameMenus.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>

namespace {

// The least client width, applied once at the end of the sheet's constructor: pages that need 600
// still give 720, while 800 stays 800.
constexpr int kSheetClientWidth = 720;
// Both ends of the spin buttons' own position. That position is not the edited number, so this
// does not limit the time or value.
constexpr int kSpinRange = 1000000;
constexpr SIZE kMetamorphPreview = {120, 100};

// Takes a plain window so that the result of Control(id) can be passed as it is; null, or a window
// that is not a checkbox, reads as unticked.
bool IsTicked(wxWindow* window) {
    auto* box = wxDynamicCast(window, wxCheckBox);
    // An indeterminate box counts as ticked.
    return box && box->Get3StateValue() != wxCHK_UNCHECKED;
}

// wxCheckBox::SetValue raises no wxEVT_CHECKBOX, so ticking from code does not run the click
// handlers. Handlers that toggle a bit depend on this, as a repeated event would flip the bit
// back.
void Tick(wxWindow* window, bool on) {
    if (auto* box = wxDynamicCast(window, wxCheckBox))
        box->SetValue(on);
}

// The listable objects into `choice`; the entry named as `selected`
// (ignoring case) chosen, none without one.
void FillObjectChoice(wxChoice* choice, const std::vector<CQELObject*>& objects,
                      const CQELObject* selected) {
    // Entries are appended in the order of `objects` and the choice is not sorted, so entry n
    // stands for objects[n]. ChosenObject depends on that match.
    choice->Clear();
    const std::vector<CString> names = ObjectNames(objects);
    for (const CString& name : names)
        choice->Append(ToWx(name));
    // The entry is found by name, not by pointer, and -1 stands for no object to select. The range
    // is tested again because SetSelection needs wxNOT_FOUND to clear the choice.
    const int entry = selected ? FindNameEntry(names, selected->GetName()) : -1;
    choice->SetSelection(entry >= 0 ? entry : wxNOT_FOUND);
}

// Turns the selected index back into an object, so `objects` must be the same list the choice was
// filled from. With three objects, selection 2 gives objects[2]; wxNOT_FOUND, which is -1, gives
// null.
CQELObject* ChosenObject(const wxChoice* choice, const std::vector<CQELObject*>& objects) {
    const int entry = choice->GetSelection();
    return entry >= 0 && entry < int(objects.size()) ? objects[size_t(entry)] : nullptr;
}

// The validator filters what is typed, so a minus sign or a decimal point cannot be entered by
// hand. SetValidator keeps its own copy, which is why a temporary will do.
wxTextCtrl* DigitsBox(wxWindow* parent, int id, int width) {
    auto* box = new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(width, -1));
    box->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    return box;
}

// Gives only up and down steps; its position is never read. Starting at 0 in a symmetric range
// with wrapping means the arrows do not stop working at an end: a step up from 1000000 goes on at
// -1000000.
wxSpinButton* Spinner(wxWindow* parent, int id) {
    auto* spin =
        new wxSpinButton(parent, id, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_WRAP);
    spin->SetRange(-kSpinRange, kSpinRange);
    spin->SetValue(0);
    return spin;
}

} // namespace

// ---- Selection page -------------------------------------------------------------------

COBJEventOptionsDialog::COBJEventOptionsDialog(COBJEventSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_eventSheet(sheet) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* current = new wxStaticBoxSizer(wxVERTICAL, this, "Current Behavior");
    // Add enters a control in the page's id table and returns it, so that later code can reach it
    // through Control(id). A control that is looked up by id must go through it.
    m_names = Add(kIdCurrent, new wxComboBox(this, kIdCurrent, "", wxDefaultPosition,
                                             wxSize(180, -1), 0, nullptr, wxCB_DROPDOWN));
    current->Add(m_names, 0, wxALL, 4);
    auto* rows = new wxFlexGridSizer(2, 6, 8);
    auto* create = Add(kIdCreate, new wxButton(this, kIdCreate, "Create"));
    auto* remove = Add(kIdDelete, new wxButton(this, kIdDelete, "Delete"));
    rows->Add(create);
    rows->Add(new wxStaticText(this, wxID_ANY, "Create a New Behavior"), 0,
              wxALIGN_CENTER_VERTICAL);
    rows->Add(remove);
    rows->Add(new wxStaticText(this, wxID_ANY, "Delete Current Behavior"), 0,
              wxALIGN_CENTER_VERTICAL);
    current->Add(rows, 0, wxALL, 4);
    sizer->Add(current, 0, wxEXPAND | wxALL, 6);
    auto* assigned = new wxStaticBoxSizer(wxVERTICAL, this, "Assigned Objects");
    m_assigned =
        Add(kIdAssigned, new wxListBox(this, kIdAssigned, wxDefaultPosition, wxSize(-1, 120)));
    assigned->Add(m_assigned, 1, wxEXPAND | wxALL, 4);
    sizer->Add(assigned, 1, wxEXPAND | wxALL, 6);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Select a Behavior"), 0, wxALL, 8);
    SetSizer(sizer);
    // Add, Remove, their list and frame lie outside the page and do
    // nothing; they are kept out of the id table the steps look in.
    for (wxWindow* hidden : std::initializer_list<wxWindow*>{
             new wxButton(this, wxID_ANY, "Add"), new wxButton(this, wxID_ANY, "Remove"),
             new wxChoice(this, wxID_ANY), new wxStaticBox(this, wxID_ANY, "")})
        hidden->Hide();

    // Each edit goes to the core first, and the box is rewritten only when the core's text differs
    // from what was typed. Leaving an accepted text alone keeps the caret where the user has it;
    // after a rewrite it is put at the end. ChangeValue raises no wxEVT_TEXT, so the correction is
    // not taken for typing.
    m_names->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (IsFilling())
            return;
        m_eventSheet.Core().TypeName(FromWx(m_names->GetValue()));
        // The box keeps what may be kept.
        const wxString kept = ToWx(m_eventSheet.Core().NameText());
        if (m_names->GetValue() != kept) {
            FillGuard guard(*this);
            m_names->ChangeValue(kept);
            m_names->SetInsertionPointEnd();
        }
    });
    // The selection is an index into CBehaviourSheet::NameEntries() as it stood when FillLists
    // filled the box, so the list must be refilled when those names change.
    m_names->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        if (IsFilling())
            return;
        m_eventSheet.Core().ChooseEntry(event.GetSelection());
    });
    // Create and Delete only tell the core. The controls are not refilled here; that is the work
    // of the sheet's FillLists and RefreshActivePage.
    create->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_eventSheet.Core().CreateBehavior(); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_eventSheet.Core().DeleteBehavior(); });
}

// Reloads the names, the current name and the assigned objects from the core. It is called when
// the page becomes active and through COBJEventSheet::FillLists, and the guard keeps the name
// handlers quiet meanwhile.
void COBJEventOptionsDialog::FillLists() {
    FillGuard guard(*this);
    CBehaviourSheet& core = m_eventSheet.Core();
    m_names->Clear();
    for (const CString& name : CBehaviourSheet::NameEntries())
        m_names->Append(ToWx(name));
    // A negative entry means that no listed name is current, and the box is then left without a
    // selection.
    const int entry = core.SelectedEntry();
    if (entry >= 0)
        m_names->SetSelection(entry);
    // This must follow SetSelection, which puts the entry's own text in the box. The core's text
    // has the last word, also when it matches no entry.
    m_names->ChangeValue(ToWx(core.NameText()));
    m_assigned->Clear();
    for (const CString& name : core.AssignedObjects())
        m_assigned->Append(ToWx(name));
}

bool COBJEventOptionsDialog::OnSetActive() {
    FillLists();
    return true;
}

// ---- Triggers and Resets --------------------------------------------------------------

COBJEventConditionPage::COBJEventConditionPage(COBJEventSheet& sheet, wxWindow* book, bool reset)
    : CLegacyPage(sheet, book), m_eventSheet(sheet), m_reset(reset) {
    // One class serves both the Triggers and the Resets page. `reset` changes the wording here,
    // and OnSetActive hands it to CConditionEditor, while the control ids and condition bits are
    // the same for both.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* user = new wxStaticBoxSizer(wxVERTICAL, this, reset ? "User Resets" : "User Triggers");
    auto* userRow = new wxBoxSizer(wxHORIZONTAL);
    // Makes a checkbox and enters it in the id table in one step, which onClick and Refresh need
    // in order to find it by id.
    auto check = [this](int id, const char* text) {
        return Add(id, new wxCheckBox(this, id, text));
    };
    userRow->Add(check(kIdMouseButton, reset ? "Mouse Button Up" : "Mouse Button"), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    userRow->Add(check(kIdMouseOver, reset ? "Mouse Not Over" : "Mouse Over"), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    userRow->Add(new wxStaticText(this, wxID_ANY, "Key Press"), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* key = Add(kIdKey, new wxTextCtrl(this, kIdKey, "", wxDefaultPosition, wxSize(40, -1)));
    userRow->Add(key, 0, wxALIGN_CENTER_VERTICAL);
    user->Add(userRow, 0, wxALL, 4);
    sizer->Add(user, 0, wxEXPAND | wxALL, 6);

    auto* dynamic =
        new wxStaticBoxSizer(wxVERTICAL, this, reset ? "Dynamic Resets" : "Dynamic Triggers");
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    grid->Add(check(kIdAtTime, "At Specified Time (ms)"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(Add(kIdTime, DigitsBox(this, kIdTime, 80)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(Add(kIdTimeSpin, Spinner(this, kIdTimeSpin)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(check(kIdEnters, "When Object Enters"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(
        Add(kIdEnterList, new wxChoice(this, kIdEnterList, wxDefaultPosition, wxSize(140, -1))), 0,
        wxALIGN_CENTER_VERTICAL);
    // The grid has three columns and this row has no spin button. The spacer takes the third cell,
    // without which the next checkbox would move up into this row.
    grid->AddSpacer(1);
    grid->Add(check(kIdLeaves, "When Object Leaves"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(
        Add(kIdLeaveList, new wxChoice(this, kIdLeaveList, wxDefaultPosition, wxSize(140, -1))), 0,
        wxALIGN_CENTER_VERTICAL);
    grid->AddSpacer(1);
    auto* compare = new wxBoxSizer(wxHORIZONTAL);
    compare->Add(new wxStaticText(this, wxID_ANY, "At Object Value"), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    compare->Add(check(kIdLess, "<"), 0, wxALIGN_CENTER_VERTICAL);
    compare->Add(check(kIdEqual, "="), 0, wxALIGN_CENTER_VERTICAL);
    compare->Add(check(kIdGreater, ">"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(compare, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(Add(kIdValue, DigitsBox(this, kIdValue, 80)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(Add(kIdValueSpin, Spinner(this, kIdValueSpin)), 0, wxALIGN_CENTER_VERTICAL);
    dynamic->Add(grid, 0, wxALL, 4);
    dynamic->Add(check(kIdPathEnd, " At Path End"), 0, wxALL, 4);
    sizer->Add(dynamic, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    sizer->Add(check(kIdAll, reset ? "Reset only if ALL selected Resets are true"
                                   : "Trigger only if ALL selected triggers are true"),
               0, wxALL, 8);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                reset ? "Resets define the events that will stop this behavior "
                                        "for an object"
                                      : "Triggers define the events that will start this "
                                        "behavior for an object"),
               0, wxALL, 8);
    SetSizer(sizer);

    // Binds a checkbox to an editor action and then shows the editor's state again, since one
    // condition can alter other boxes or enable a field. `id` and `act` are captured by copy
    // because the handler outlives the constructor. Until the first OnSetActive there is no editor
    // and a click does nothing.
    auto onClick = [this](int id, std::function<void(bool)> act) {
        Control(id)->Bind(wxEVT_CHECKBOX, [this, id, act](wxCommandEvent&) {
            if (!m_editor)
                return;
            act(IsTicked(Control(id)));
            Refresh();
        });
    };
    // These three boxes flip their bit and ignore the ticked state passed to them; the Refresh
    // that follows sets the box from the bit. The boxes in the table below set their bit to the
    // state of the box instead.
    onClick(kIdMouseButton,
            [this](bool) { m_editor->ToggleMember(CQELEvent::kConditionMouseButton); });
    onClick(kIdMouseOver, [this](bool) { m_editor->ToggleMember(CQELEvent::kConditionMouseOver); });
    onClick(kIdAll, [this](bool) { m_editor->ToggleMember(CQELEvent::kConditionAll); });
    const struct {
        int id;
        DWORD bit;
    } followers[] = {
        {kIdAtTime, CQELEvent::kConditionAtTime},
        {kIdPathEnd, CQELEvent::kConditionPathEnd},
        {kIdEnters, CQELEvent::kConditionObjectEnters},
        {kIdLeaves, CQELEvent::kConditionObjectLeaves},
        {kIdLess, CQELEvent::kConditionValueLess},
        {kIdEqual, CQELEvent::kConditionValueEqual},
        {kIdGreater, CQELEvent::kConditionValueGreater},
    };
    for (const auto& follower : followers) {
        // A plain copy for the handler to capture, as the table lives only until the constructor
        // ends.
        const DWORD bit = follower.bit;
        onClick(follower.id, [this, bit](bool ticked) { m_editor->SetBit(bit, ticked); });
    }
    // There is no Refresh after a key is typed, and Refresh does not write this box; its text is
    // set from the editor only in OnSetActive.
    key->Bind(wxEVT_TEXT, [this, key](wxCommandEvent&) {
        if (!IsFilling() && m_editor)
            m_editor->TypeKey(FromWx(key->GetValue()));
    });
    for (int id : {kIdTime, kIdValue}) {
        auto* box = static_cast<wxTextCtrl*>(Control(id));
        // One handler serves both number boxes and tells them apart by id. Text set by Refresh is
        // ignored through IsFilling, so it does not come back to the editor as typing.
        box->Bind(wxEVT_TEXT, [this, id, box](wxCommandEvent&) {
            if (IsFilling() || !m_editor)
                return;
            const CString text = FromWx(box->GetValue());
            if (id == kIdTime)
                m_editor->TypeTime(text);
            else
                m_editor->TypeValue(text);
            // Passing the id keeps Refresh from rewriting the box being typed in. Otherwise a box
            // the user has just emptied would at once be filled with a number again.
            Refresh(id);
        });
    }
    for (int id : {kIdTimeSpin, kIdValueSpin}) {
        // A click passes +1 or -1 to the editor, which works out the new number. Refresh is called
        // without an id here, so the box beside the arrows is rewritten with the result.
        auto spin = [this, id](int step) {
            if (!m_editor)
                return;
            if (id == kIdTimeSpin)
                m_editor->SpinTime(step);
            else
                m_editor->SpinValue(step);
            Refresh();
        };
        Control(id)->Bind(wxEVT_SPIN_UP, [spin](wxSpinEvent&) { spin(1); });
        Control(id)->Bind(wxEVT_SPIN_DOWN, [spin](wxSpinEvent&) { spin(-1); });
    }
    for (int id : {kIdEnterList, kIdLeaveList}) {
        auto* list = static_cast<wxChoice*>(Control(id));
        list->Bind(wxEVT_CHOICE, [this, id, list](wxCommandEvent&) {
            if (IsFilling() || !m_editor)
                return;
            // The index is looked up in m_objects, which OnSetActive stores just before it fills
            // both choices from it.
            CQELObject* object = ChosenObject(list, m_objects);
            if (id == kIdEnterList)
                m_editor->ChooseEnter(object);
            else
                m_editor->ChooseLeave(object);
        });
    }
}

bool COBJEventConditionPage::OnSetActive() {
    // The nested Refresh takes a guard of its own; this one covers the lists and the key text,
    // which are filled before it.
    FillGuard guard(*this);
    // A new editor is made on each activation because the core's working event may have changed
    // while another page was shown. An editor kept from before would go on changing the earlier
    // one.
    m_editor = std::make_unique<CConditionEditor>(m_eventSheet.Core().Working(), m_reset);
    m_editor->Load();
    const CQELEvent* working = m_eventSheet.Core().Working();
    // Without a working event the page is disabled as a whole. This has to come before Refresh,
    // which then sets the number boxes and object lists by their own conditions; the other way
    // round, this loop would enable them again.
    for (wxWindow* child : GetChildren())
        child->Enable(working != nullptr);
    // Fetched anew each time, as objects are held by plain pointer and the lists are matched to it
    // by index. It must be stored before the two choices are filled.
    m_objects = ListableObjects();
    FillObjectChoice(static_cast<wxChoice*>(Control(kIdEnterList)), m_objects,
                     m_editor->EnterObject());
    FillObjectChoice(static_cast<wxChoice*>(Control(kIdLeaveList)), m_objects,
                     m_editor->LeaveObject());
    SetControlText(kIdKey, m_editor->KeyText());
    Refresh();
    return true;
}

// Shows the editor's bits, numbers and enabled state. `typing` is the id of the number box in use,
// whose text is left alone. The editor must exist: handlers test m_editor first, and OnSetActive
// has just made it. The name hides wxWindow::Refresh, so a call on this page does not ask for a
// repaint.
void COBJEventConditionPage::Refresh(int typing) {
    FillGuard guard(*this);
    const CConditionEditor& editor = *m_editor;
    const struct {
        int id;
        DWORD bit;
    } boxes[] = {
        {kIdMouseButton, CQELEvent::kConditionMouseButton},
        {kIdMouseOver, CQELEvent::kConditionMouseOver},
        {kIdAll, CQELEvent::kConditionAll},
        {kIdAtTime, CQELEvent::kConditionAtTime},
        {kIdPathEnd, CQELEvent::kConditionPathEnd},
        {kIdEnters, CQELEvent::kConditionObjectEnters},
        {kIdLeaves, CQELEvent::kConditionObjectLeaves},
        {kIdLess, CQELEvent::kConditionValueLess},
        {kIdEqual, CQELEvent::kConditionValueEqual},
        {kIdGreater, CQELEvent::kConditionValueGreater},
    };
    // Each box is set from its bit, not only the one clicked, so that changes the editor made to
    // other conditions show up too.
    for (const auto& box : boxes)
        Tick(Control(box.id), editor.HasBit(box.bit));
    CString number;
    if (typing != kIdTime) {
        number.Format("%d", editor.TimeMs());
        SetControlText(kIdTime, number);
    }
    if (typing != kIdValue) {
        number.Format("%d", editor.Value());
        SetControlText(kIdValue, number);
    }
    // Each field follows its condition as the editor reports it, so a number or object can be
    // changed only while the editor allows it. This holds while typing as well.
    Control(kIdTime)->Enable(editor.TimeEnabled());
    Control(kIdValue)->Enable(editor.ValueEnabled());
    Control(kIdEnterList)->Enable(editor.EnterEnabled());
    Control(kIdLeaveList)->Enable(editor.LeaveEnabled());
}

// ---- Links ----------------------------------------------------------------------------

COBJEventLinkDialog::COBJEventLinkDialog(COBJEventSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_eventSheet(sheet) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* frame = new wxStaticBoxSizer(wxVERTICAL, this, "");
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->AddGrowableCol(1);
    // wxRB_GROUP starts the group, and the Page and No Link buttons made after it join it because
    // they lack the flag. Making another radio button with the flag between them would split the
    // group.
    auto* url = Add(kIdUrlLink, new wxRadioButton(this, kIdUrlLink, "URL Link", wxDefaultPosition,
                                                  wxDefaultSize, wxRB_GROUP));
    auto* urlBox =
        Add(kIdUrl, new wxTextCtrl(this, kIdUrl, "", wxDefaultPosition, wxSize(320, -1)));
    auto* page = Add(kIdPageLink, new wxRadioButton(this, kIdPageLink, "Page Link"));
    auto* pages = Add(kIdPages, new wxChoice(this, kIdPages, wxDefaultPosition, wxSize(200, -1)));
    auto* none = Add(kIdNoLink, new wxRadioButton(this, kIdNoLink, "No Link"));
    grid->Add(url, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(urlBox, 1, wxEXPAND);
    grid->Add(page, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(pages);
    grid->Add(none, 0, wxALIGN_CENTER_VERTICAL);
    grid->AddSpacer(1);
    frame->Add(grid, 0, wxEXPAND | wxALL, 6);
    frame->Add(new wxStaticText(this, wxID_ANY,
                                "Link to a url or project page when this behavior is triggered"),
               0, wxALL, 6);
    sizer->Add(frame, 0, wxEXPAND | wxALL, 6);
    SetSizer(sizer);

    for (auto* radio : {url, page, none}) {
        radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
            if (IsFilling() || !m_editor)
                return;
            // Reads the group as a number: 0 for URL, 1 for page, and 2 when neither of those is
            // on. ShowEnabling must follow, because the choice decides which of the two fields can
            // be used.
            const int choice = static_cast<wxRadioButton*>(Control(kIdUrlLink))->GetValue()    ? 0
                               : static_cast<wxRadioButton*>(Control(kIdPageLink))->GetValue() ? 1
                                                                                               : 2;
            m_editor->ChooseRadio(choice);
            ShowEnabling();
        });
    }
    // Any focus loss, OK's too: the box is read where it is left.
    urlBox->Bind(wxEVT_KILL_FOCUS, [this, urlBox](wxFocusEvent& event) {
        // The toolkit must still see the focus event, or the native text box may not finish its
        // own handling of the change. The text goes to the editor as a whole on leaving, not key
        // by key.
        event.Skip();
        if (m_editor)
            m_editor->LeaveUrlBox(FromWx(urlBox->GetValue()));
    });
    pages->Bind(wxEVT_CHOICE, [this, pages](wxCommandEvent&) {
        const int entry = pages->GetSelection();
        // An entry stands for the page at the same index in m_pages, which OnSetActive fills
        // together with the choice. The range test drops an empty selection, -1.
        if (!IsFilling() && m_editor && entry >= 0 && entry < int(m_pages.size()))
            m_editor->ChoosePage(m_pages[size_t(entry)].page);
    });
}

bool COBJEventLinkDialog::OnSetActive() {
    FillGuard guard(*this);
    // The new editor reads the core's current working event; the radio buttons, page list and URL
    // below are then filled from it.
    m_editor = std::make_unique<CLinksEditor>(m_eventSheet.Core().Working());
    const int radio = m_editor->RadioChoice();
    static_cast<wxRadioButton*>(Control(kIdUrlLink))->SetValue(radio == CLinksEditor::kUrl);
    static_cast<wxRadioButton*>(Control(kIdPageLink))->SetValue(radio == CLinksEditor::kPage);
    static_cast<wxRadioButton*>(Control(kIdNoLink))->SetValue(radio == CLinksEditor::kNone);
    auto* pages = static_cast<wxChoice*>(Control(kIdPages));
    pages->Clear();
    m_pages = CLinksEditor::PageEntries();
    int chosen = wxNOT_FOUND;
    // Entries are appended in the order of m_pages to keep the indexes equal. The linked page is
    // looked for on the way: if it is entry 2, `chosen` ends as 2, and if it is not listed,
    // nothing is selected.
    for (size_t i = 0; i < m_pages.size(); ++i) {
        pages->Append(ToWx(m_pages[i].text));
        if (m_pages[i].page == m_editor->PageLink())
            chosen = int(i);
    }
    pages->SetSelection(chosen);
    SetControlText(kIdUrl, m_editor->Url());
    ShowEnabling();
    return true;
}

// The editor decides which field is usable. This is separate from OnSetActive so that a radio
// click can update the enabling without refilling the page list or the URL.
void COBJEventLinkDialog::ShowEnabling() {
    Control(kIdPages)->Enable(m_editor->PageComboEnabled());
    Control(kIdUrl)->Enable(m_editor->UrlEnabled());
}

// ---- Actions --------------------------------------------------------------------------

COBJEventActionDialog::COBJEventActionDialog(COBJEventSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_eventSheet(sheet) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    // Builds two columns of the same shape, first for the triggered state and then for the reset
    // state. The ids differ by column: Motion, for example, is 1248 in the first and 1255 in the
    // second.
    for (bool reset : {false, true}) {
        auto* group =
            new wxStaticBoxSizer(wxVERTICAL, this, reset ? "When Reset" : "When Triggered");
        const struct {
            int id;
            const char* text;
        } boxes[] = {
            {reset ? 1251 : 1247, "Animate"},
            {reset ? 1255 : 1248, "Motion"},
            {reset ? 1257 : 1250, "Visible"},
            {reset ? 1258 : 1249, "Sound"},
            {reset ? 1259 : 1260, "Trigger behavior for"},
            {reset ? 1589 : 1521, "Reset behavior for"},
            {reset ? 1253 : 1592, "Re-arm Triggers"},
            {reset ? 1578 : 1577, "Reset Path"},
        };
        for (const auto& box : boxes) {
            auto* check = Add(box.id, new wxCheckBox(this, box.id, box.text));
            // Both ids of this box are tested, one for each column. It is still entered in the id
            // table, so a lookup by id finds it, but `continue` keeps it out of the layout.
            if (box.id == 1247 || box.id == 1251) {
                // Animate has no place on the page: kept hidden and off.
                check->Hide();
                check->Disable();
                continue;
            }
            group->Add(check, 0, wxALL, 3);
            // A box that acts on another object gets its choice straight below it, indented by the
            // left border. The pairs come from kActionObjectBoxes, and a box without a match there
            // gets none.
            for (const ActionObjectBox& object : kActionObjectBoxes) {
                if (object.box == box.id)
                    group->Add(Add(object.combo, new wxChoice(this, object.combo, wxDefaultPosition,
                                                              wxSize(150, -1))),
                               0, wxLEFT | wxBOTTOM, 20);
            }
        }
        columns->Add(group, 1, wxEXPAND | wxALL, 6);
    }
    sizer->Add(columns, 0, wxEXPAND);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                "Actions define the behaviors's actions when it is in a triggered "
                                "or reset state"),
               0, wxALL, 8);
    SetSizer(sizer);

    for (const ActionBox& box : kActionBoxes) {
        Control(box.id)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            if (IsFilling() || !m_editor)
                return;
            // A click on one of these boxes makes the editor rebuild its flags from the ticks on
            // the page, which it asks for by id through the callback. The boxes must therefore
            // show the right state before a click, which OnSetActive sees to.
            m_editor->RewriteFromBoxes([this](int id) { return IsTicked(Control(id)); });
        });
    }
    for (const ActionObjectBox& object : kActionObjectBoxes) {
        const int boxId = object.box, comboId = object.combo;
        // These boxes change a single bit and then the enabled state of their own choice. The
        // editor is updated first, since ComboEnabled is asked for the new state.
        Control(boxId)->Bind(wxEVT_CHECKBOX, [this, boxId, comboId](wxCommandEvent&) {
            if (IsFilling() || !m_editor)
                return;
            m_editor->SetObjectBit(boxId, IsTicked(Control(boxId)));
            Control(comboId)->Enable(m_editor->ComboEnabled(comboId));
        });
        Control(comboId)->Bind(wxEVT_CHOICE, [this, comboId](wxCommandEvent&) {
            if (IsFilling() || !m_editor)
                return;
            m_editor->ChooseObject(
                comboId, ChosenObject(static_cast<wxChoice*>(Control(comboId)), m_objects));
        });
    }
    // F1 on the page (the key, or the toolkit's help request).
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // The key is taken only while this page is visible. Other keys are skipped so that they
        // carry on to the focused control and the dialog; without that, typing and keyboard
        // navigation would stop here.
        if (event.GetKeyCode() == WXK_F1 && IsShownOnScreen()) {
            AskForHelp();
            return;
        }
        event.Skip();
    });
    Bind(wxEVT_HELP, [this](wxHelpEvent&) { AskForHelp(); });
}

// Shows the message first and then queues the Help menu command for the top-level window that owns
// the sheet. AddPendingEvent leaves the command to the event loop, so it does not run inside this
// handler. Without an owner window only the message appears.
void COBJEventActionDialog::AskForHelp() {
    AfxMessageBox(kHelpJoke, MB_OK);
    wxWindow* top = wxGetTopLevelParent(m_eventSheet.Owner());
    if (top) {
        wxCommandEvent help(wxEVT_MENU, MenuItemId(kCmdHelp));
        top->GetEventHandler()->AddPendingEvent(help);
    }
}

bool COBJEventActionDialog::OnSetActive() {
    // This page has no Refresh of its own: ticks, enabling and object lists are filled here, and
    // the handlers later adjust only what they change.
    FillGuard guard(*this);
    m_editor = std::make_unique<CActionsEditor>(m_eventSheet.Core().Working());
    for (const ActionBox& box : kActionBoxes)
        Tick(Control(box.id), m_editor->HasBit(box.reset, box.bit));
    m_objects = ListableObjects();
    for (const ActionObjectBox& object : kActionObjectBoxes) {
        Tick(Control(object.box), m_editor->HasBit(object.reset, object.bit));
        // The choice is enabled by the editor's answer but filled in either case, so its entries
        // are already there when a click on the box enables it.
        Control(object.combo)->Enable(m_editor->ComboEnabled(object.combo));
        FillObjectChoice(static_cast<wxChoice*>(Control(object.combo)), m_objects,
                         m_editor->ComboObject(object.combo));
    }
    return true;
}

// ---- Formula --------------------------------------------------------------------------

COBJEventAdvancedDialog::COBJEventAdvancedDialog(COBJEventSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_eventSheet(sheet) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* value = new wxStaticText(this, kIdCurrentValue, "Current Value", wxDefaultPosition,
                                   wxSize(110, -1), wxBORDER_SUNKEN | wxST_NO_AUTORESIZE);
    Add(kIdCurrentValue, value);
    top->Add(value, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    top->Add(new wxStaticText(this, wxID_ANY, "The initial object value"), 0,
             wxALIGN_CENTER_VERTICAL);
    sizer->Add(top, 0, wxALL, 8);
    // The three operator boxes get the names in the order of kOperatorNames, so a selected index
    // is also the operator's index there. OnSetActive uses the same match in the other direction.
    wxArrayString operators;
    for (const char* name : kOperatorNames)
        operators.Add(name);
    auto* grid = new wxFlexGridSizer(3, 8, 8);
    const struct {
        int operatorId;
        int operandId;
        int checkId;
        const char* text;
    } rows[] = {
        {kIdApplyOperator, kIdOperand, kIdApply, "Apply to this object when triggered"},
        {kIdGetOperator, kIdGetObject, kIdGet, "Get value from another object"},
        {kIdSendOperator, kIdSendObject, kIdSend, "Send result to another object"},
    };
    for (const auto& row : rows) {
        grid->Add(Add(row.operatorId, new wxComboBox(this, row.operatorId, "", wxDefaultPosition,
                                                     wxSize(110, -1), operators, wxCB_DROPDOWN)),
                  0, wxALIGN_CENTER_VERTICAL);
        // The first row works on a number and so gets a digits box; the other two get a choice of
        // objects. Each row fills three cells, which keeps the three-column grid in line.
        if (row.operandId == kIdOperand)
            grid->Add(Add(kIdOperand, DigitsBox(this, kIdOperand, 80)), 0, wxALIGN_CENTER_VERTICAL);
        else
            grid->Add(Add(row.operandId,
                          new wxChoice(this, row.operandId, wxDefaultPosition, wxSize(140, -1))),
                      0, wxALIGN_CENTER_VERTICAL);
        grid->Add(Add(row.checkId, new wxCheckBox(this, row.checkId, row.text)), 0,
                  wxALIGN_CENTER_VERTICAL);
    }
    sizer->Add(grid, 0, wxALL, 8);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                "Apply a formula to an object's value and/or transfer the value "
                                "between objects"),
               0, wxALL, 8);
    SetSizer(sizer);

    Control(kIdApply)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (!m_editor)
            return;
        // Apply passes on the ticked state, while the Get and Send boxes below only tell the
        // editor to toggle their row. In both cases Refresh shows what the editor made of it.
        m_editor->ClickApply(IsTicked(Control(kIdApply)));
        Refresh();
    });
    for (const auto& [id, row] : {std::pair{kIdGet, int(CFormulaEditor::kGet)},
                                  std::pair{kIdSend, int(CFormulaEditor::kSend)}}) {
        // A plain copy is captured because C++17 does not let a lambda capture a structured
        // binding. The int casts in the list give its pairs one common type.
        const int which = row;
        Control(id)->Bind(wxEVT_CHECKBOX, [this, which](wxCommandEvent&) {
            if (!m_editor)
                return;
            m_editor->ToggleRow(which);
            Refresh();
        });
    }
    Control(kIdOperand)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (IsFilling() || !m_editor)
            return;
        m_editor->TypeOperand(GetControlText(kIdOperand));
        // `true` leaves the operand's text as typed, while the ticks and enabled states are
        // brought up to date.
        Refresh(true);
    });
    for (const auto& [id, row] : {std::pair{kIdApplyOperator, int(CFormulaEditor::kApply)},
                                  std::pair{kIdGetOperator, int(CFormulaEditor::kGet)},
                                  std::pair{kIdSendOperator, int(CFormulaEditor::kSend)}}) {
        const int which = row, comboId = id;
        Control(id)->Bind(wxEVT_COMBOBOX, [this, which, comboId](wxCommandEvent&) {
            // Choosing an operator changes neither ticks nor enabling, so no Refresh follows. The
            // filling test ignores selections made in OnSetActive.
            if (!IsFilling() && m_editor)
                m_editor->ChooseOperator(
                    which, static_cast<wxComboBox*>(Control(comboId))->GetSelection());
        });
    }
    for (const auto& [id, row] : {std::pair{kIdGetObject, int(CFormulaEditor::kGet)},
                                  std::pair{kIdSendObject, int(CFormulaEditor::kSend)}}) {
        const int which = row, listId = id;
        Control(id)->Bind(wxEVT_CHOICE, [this, which, listId](wxCommandEvent&) {
            if (!IsFilling() && m_editor)
                m_editor->ChooseObject(
                    which, ChosenObject(static_cast<wxChoice*>(Control(listId)), m_objects));
        });
    }
}

bool COBJEventAdvancedDialog::OnSetActive() {
    FillGuard guard(*this);
    CBehaviourSheet& core = m_eventSheet.Core();
    // Besides the working event this editor is also given the core's Current(). It is made anew on
    // each activation so that it does not hold on to earlier ones.
    m_editor = std::make_unique<CFormulaEditor>(core.Working(), core.Current());
    m_editor->Load();
    m_objects = ListableObjects();
    // The stored object is shown only when its row is on. With the row off the choice is filled
    // but has no selection, which FillObjectChoice does for null.
    FillObjectChoice(static_cast<wxChoice*>(Control(kIdSendObject)), m_objects,
                     m_editor->IsOn(CFormulaEditor::kSend)
                         ? m_editor->RowObject(CFormulaEditor::kSend)
                         : nullptr);
    FillObjectChoice(
        static_cast<wxChoice*>(Control(kIdGetObject)), m_objects,
        m_editor->IsOn(CFormulaEditor::kGet) ? m_editor->RowObject(CFormulaEditor::kGet) : nullptr);
    for (const auto& [id, row] : {std::pair{kIdApplyOperator, int(CFormulaEditor::kApply)},
                                  std::pair{kIdGetOperator, int(CFormulaEditor::kGet)},
                                  std::pair{kIdSendOperator, int(CFormulaEditor::kSend)}}) {
        auto* combo = static_cast<wxComboBox*>(Control(id));
        const int index = m_editor->Operator(row);
        // An operator outside the list of names is shown as no selection instead of being passed
        // on as an index.
        if (index >= 0 && index < int(kOperatorNames.size()))
            combo->SetSelection(index);
        else
            combo->SetSelection(wxNOT_FOUND);
    }
    SetControlText(kIdCurrentValue, m_editor->CurrentValueText());
    Refresh();
    return true;
}

// Shows the ticks and enabled states of the three rows and, unless `typing`, the operand.
// Operators and objects are left alone, as OnSetActive fills them and the user's picks are already
// on screen. The editor must exist before the call.
void COBJEventAdvancedDialog::Refresh(bool typing) {
    FillGuard guard(*this);
    const CFormulaEditor& editor = *m_editor;
    Tick(Control(kIdApply), editor.IsOn(CFormulaEditor::kApply));
    Tick(Control(kIdGet), editor.IsOn(CFormulaEditor::kGet));
    Tick(Control(kIdSend), editor.IsOn(CFormulaEditor::kSend));
    if (!typing) {
        CString operand;
        operand.Format("%d", editor.Operand());
        SetControlText(kIdOperand, operand);
    }
    for (int id : {kIdOperand, kIdApplyOperator})
        Control(id)->Enable(editor.IsOn(CFormulaEditor::kApply));
    for (int id : {kIdGetObject, kIdGetOperator})
        Control(id)->Enable(editor.IsOn(CFormulaEditor::kGet));
    for (int id : {kIdSendObject, kIdSendOperator})
        Control(id)->Enable(editor.IsOn(CFormulaEditor::kSend));
}

// ---- Metamorph ------------------------------------------------------------------------

COBJEventPropertyDialog::COBJEventPropertyDialog(COBJEventSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_eventSheet(sheet) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(Add(kIdThisObject, new wxCheckBox(this, kIdThisObject, "Change This Object")), 0,
               wxALL, 8);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* components = new wxStaticBoxSizer(wxVERTICAL, this, "Component Selection");
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    // The table is used twice, to lay out the rows and then to bind their handlers. Each entry
    // ties a checkbox to its list.
    const struct {
        int check;
        const char* text;
        int list;
    } parts[] = {
        {kIdGeometry, "Change Geometry", kIdGeometryList},
        {kIdAction, "Change Action", kIdActionList},
        {kIdBehaviour, "Change  Behaviour", kIdBehaviourList},
    };
    for (const auto& part : parts) {
        grid->Add(Add(part.check, new wxCheckBox(this, part.check, part.text)), 0,
                  wxALIGN_CENTER_VERTICAL);
        grid->Add(Add(part.list, new wxChoice(this, part.list, wxDefaultPosition, wxSize(130, -1))),
                  0, wxALIGN_CENTER_VERTICAL);
    }
    components->Add(grid, 0, wxALL, 4);
    body->Add(components, 0, wxALL, 6);
    m_preview =
        Add(kIdPreview, new CLegacyPreviewPanel(
                            this, kIdPreview, wxSize(kMetamorphPreview.cx, kMetamorphPreview.cy),
                            [this](CQELDib& raster, int width, int height) {
                                // Returning false tells the panel that there is no picture, either
                                // because the area is empty or because the raster could not be
                                // made. The size is tested first, so Create is never asked for a
                                // zero or negative one.
                                if (width <= 0 || height <= 0 ||
                                    !raster.Create(width, height, RGB(255, 255, 255)))
                                    return false;
                                const CQELDoc* document = m_eventSheet.Document();
                                // The background is the document's page colour, or white without a
                                // document.
                                const COLORREF page =
                                    document ? document->GetDefaultPageColor() : RGB(255, 255, 255);
                                // The panel can be drawn before the page's first activation, when
                                // there is no editor yet; the plain page colour is shown then.
                                if (m_editor)
                                    m_editor->DrawPreview(raster, page);
                                else
                                    raster.Fill(page);
                                return true;
                            }));
    body->Add(m_preview, 0, wxALL, 10);
    sizer->Add(body);
    auto* targets = new wxStaticBoxSizer(wxHORIZONTAL, this, "Additional Objects to Change");
    auto* pick = new wxBoxSizer(wxVERTICAL);
    pick->Add(Add(kIdObjects, new wxChoice(this, kIdObjects, wxDefaultPosition, wxSize(150, -1))),
              0, wxBOTTOM, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(Add(kIdInclude, new wxButton(this, kIdInclude, "Include")), 0, wxRIGHT, 6);
    buttons->Add(Add(kIdRemove, new wxButton(this, kIdRemove, "Remove")));
    pick->Add(buttons);
    targets->Add(pick, 0, wxALL, 4);
    targets->Add(
        Add(kIdTargets, new wxListBox(this, kIdTargets, wxDefaultPosition, wxSize(160, 90))), 1,
        wxEXPAND | wxALL, 4);
    sizer->Add(targets, 0, wxEXPAND | wxALL, 6);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                "Metamorph reinvents an object by changing its components"),
               0, wxALL, 8);
    SetSizer(sizer);

    Control(kIdThisObject)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (!m_editor)
            return;
        m_editor->ToggleThisObject();
        Refresh();
    });
    for (const auto& part : parts) {
        // Maps the checkbox id to the editor's part number, so that one pair of handlers serves
        // all three rows: kIdGeometry gives kGeometry, kIdAction gives kAction, and the remaining
        // row gives kBehaviour.
        const int which = part.check == kIdGeometry ? CMetamorphEditor::kGeometry
                          : part.check == kIdAction ? CMetamorphEditor::kAction
                                                    : CMetamorphEditor::kBehaviour;
        const int listId = part.list;
        Control(part.check)->Bind(wxEVT_CHECKBOX, [this, which](wxCommandEvent&) {
            if (!m_editor)
                return;
            m_editor->TogglePart(which);
            Refresh();
        });
        Control(listId)->Bind(wxEVT_CHOICE, [this, which, listId](wxCommandEvent&) {
            if (IsFilling() || !m_editor)
                return;
            m_editor->ChooseEntry(which, static_cast<wxChoice*>(Control(listId))->GetSelection());
            // Only the geometry list can change the picture from here, so the other two do not
            // cause a redraw. PreviewGeometry must be asked after ChooseEntry, once the new choice
            // is in the editor.
            if (which == CMetamorphEditor::kGeometry && m_editor->PreviewGeometry())
                m_preview->Refresh();
        });
    }
    Control(kIdObjects)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (IsFilling() || !m_editor)
            return;
        m_editor->PickObject(ChosenObject(static_cast<wxChoice*>(Control(kIdObjects)), m_objects));
        if (m_editor->PreviewGeometry())
            m_preview->Refresh();
    });
    Control(kIdTargets)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        if (IsFilling() || !m_editor)
            return;
        // Picking a target also makes it the picked object, and the object choice above is moved
        // to match, so that both controls name the same one. The guard comes after the filling
        // test, which would otherwise see it.
        m_editor->PickTarget(static_cast<wxListBox*>(Control(kIdTargets))->GetSelection());
        FillGuard guard(*this);
        // The object is looked up by pointer, and its distance from the start is its entry: found
        // third, it gives 2. An object that is not in m_objects clears the selection.
        const auto at = std::find(m_objects.begin(), m_objects.end(), m_editor->Picked());
        static_cast<wxChoice*>(Control(kIdObjects))
            ->SetSelection(at == m_objects.end() ? wxNOT_FOUND : int(at - m_objects.begin()));
        if (m_editor->PreviewGeometry())
            m_preview->Refresh();
    });
    Control(kIdInclude)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!m_editor)
            return;
        // The editor changes its target list first, then FillTargets reads the names back, and
        // Refresh follows because a change of targets can alter what is ticked or enabled. Remove
        // keeps the same order.
        m_editor->Include();
        FillTargets();
        Refresh();
    });
    Control(kIdRemove)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!m_editor)
            return;
        m_editor->Remove();
        FillTargets();
        Refresh();
    });
}

// Rebuilds the target list from the editor, so any selection in it is lost. It needs m_editor,
// which its callers have tested or just made.
void COBJEventPropertyDialog::FillTargets() {
    FillGuard guard(*this);
    auto* list = static_cast<wxListBox*>(Control(kIdTargets));
    list->Clear();
    for (const CString& name : m_editor->TargetNames())
        list->Append(ToWx(name));
}

bool COBJEventPropertyDialog::OnSetActive() {
    {
        FillGuard guard(*this);
        // The editor must be made and loaded before the lists, which take their selections from
        // it. FillTargets and Refresh below read it too.
        m_editor = std::make_unique<CMetamorphEditor>(m_eventSheet.Core().Working());
        m_editor->Load();
        for (const auto& [id, part] :
             {std::pair{kIdGeometryList, int(CMetamorphEditor::kGeometry)},
              std::pair{kIdActionList, int(CMetamorphEditor::kAction)},
              std::pair{kIdBehaviourList, int(CMetamorphEditor::kBehaviour)}}) {
            auto* list = static_cast<wxChoice*>(Control(id));
            list->Clear();
            const std::vector<CString> entries = CMetamorphEditor::Entries(part);
            for (const CString& entry : entries)
                list->Append(ToWx(entry));
            // The stored selection is checked against the entries just listed, so an index past
            // the end, for example 3 with three entries, shows as no selection.
            const int selected = m_editor->SelectedEntry(part);
            list->SetSelection(selected >= 0 && selected < int(entries.size()) ? selected
                                                                               : wxNOT_FOUND);
        }
        auto* objects = static_cast<wxChoice*>(Control(kIdObjects));
        objects->Clear();
        // Kept in step with the object choice, which starts with nothing selected; ChosenObject
        // and the target handler both rely on equal indexes.
        m_objects = ListableObjects();
        for (const CString& name : ObjectNames(m_objects))
            objects->Append(ToWx(name));
    }
    FillTargets();
    Refresh();
    m_preview->Refresh();
    return true;
}

// Updates ticks and enabling only, not the lists or the picture, which is redrawn through
// m_preview. The editor must exist.
void COBJEventPropertyDialog::Refresh() {
    FillGuard guard(*this);
    Tick(Control(kIdThisObject), m_editor->ChangesThisObject());
    Tick(Control(kIdGeometry), m_editor->IsOn(CMetamorphEditor::kGeometry));
    Tick(Control(kIdAction), m_editor->IsOn(CMetamorphEditor::kAction));
    Tick(Control(kIdBehaviour), m_editor->IsOn(CMetamorphEditor::kBehaviour));
    // The three component rows, boxes and lists alike, are enabled or disabled together by one
    // answer from the editor, not by each row's own tick.
    for (int id :
         {kIdGeometry, kIdAction, kIdBehaviour, kIdGeometryList, kIdActionList, kIdBehaviourList})
        Control(id)->Enable(m_editor->ComponentsEnabled());
}

// ---- The sheet ------------------------------------------------------------------------

COBJEventSheet::COBJEventSheet(wxWindow* parent, CQELDoc* document, int startPage,
                               CQELObject* object)
    // Apply is there and stays disabled: no page marks itself modified.
    : CLegacySheet(parent, "Behavior Editor", Options{true, std::nullopt, startPage}),
      m_document(document), m_owner(parent),
      m_core(std::make_unique<CBehaviourSheet>(object, startPage)) {
    // Each entry gives a class name and a function that makes the page. The name matters:
    // FillLists looks up "COBJEventOptionsDialog" and casts the result, so that name must stay
    // with that class. Triggers and Resets have different names but are the same C++ class with a
    // different flag.
    AddPages({
        {445, "Selection", "COBJEventOptionsDialog",
         [this](CLegacySheet&, wxWindow* book) { return new COBJEventOptionsDialog(*this, book); }},
        {442, "Triggers", "COBJEventDynamicDialog",
         [this](CLegacySheet&, wxWindow* book) {
             return new COBJEventConditionPage(*this, book, false);
         }},
        {4463, "Resets", "COBJEventResetDialog",
         [this](CLegacySheet&, wxWindow* book) {
             return new COBJEventConditionPage(*this, book, true);
         }},
        {444, "Links", "COBJEventLinkDialog",
         [this](CLegacySheet&, wxWindow* book) { return new COBJEventLinkDialog(*this, book); }},
        {443, "Actions", "COBJEventActionDialog",
         [this](CLegacySheet&, wxWindow* book) { return new COBJEventActionDialog(*this, book); }},
        {441, "Formula", "COBJEventAdvancedDialog",
         [this](CLegacySheet&, wxWindow* book) {
             return new COBJEventAdvancedDialog(*this, book);
         }},
        {4461, "Metamorph", "COBJEventPropertyDialog",
         [this](CLegacySheet&, wxWindow* book) {
             return new COBJEventPropertyDialog(*this, book);
         }},
    });
    // Widens a narrow sheet to the least width and keeps the height the pages asked for.
    SetClientSize(wxSize(std::max(GetClientSize().x, kSheetClientWidth), GetClientSize().y));
}

COBJEventSheet::~COBJEventSheet() {
    // The pages refer to this sheet, and their editors were made from the core's working event, so
    // the pages go first. Left to the base class, they would be destroyed after the sheet's own
    // members, when late events such as a loss of focus could still reach an editor.
    GetBookCtrl()->DeleteAllPages();
    m_core.reset();
}

// Opens the core before the dialog is shown, since opening can itself ask for the sheet to be
// closed. A negative page or such a request gives wxID_CANCEL without showing anything; otherwise
// the page returned by Open is activated first and the modal loop starts.
int COBJEventSheet::RunModal() {
    m_opening = true;
    const int page = m_core->Open(m_document, this);
    m_opening = false;
    if (page < 0 || m_closedAtOpen)
        return wxID_CANCEL;
    ActivatePage(page);
    return ShowModal();
}

void COBJEventSheet::SetSheetTitle(const char* title) {
    SetTitle(ToWx(title));
}

void COBJEventSheet::FillLists() {
    // The lookup can give null, and then nothing is refilled; the Selection page fills its lists
    // when it becomes active.
    if (auto* page = static_cast<COBJEventOptionsDialog*>(PageByClass("COBJEventOptionsDialog")))
        page->FillLists();
}

// Runs the active page's OnSetActive again, which refills it and, on the pages with an editor,
// makes a new one from the core's present working event. Other pages catch up when they are next
// activated.
void COBJEventSheet::RefreshActivePage() {
    if (CLegacyPage* page = Page(ActivePage()))
        page->OnSetActive();
}

void COBJEventSheet::CloseSheet(int code) {
    // While RunModal is still in Open there is no modal loop to end, so the request is only noted
    // and RunModal returns on it.
    if (m_opening) {
        m_closedAtOpen = code;
        return;
    }
    // A sheet that is not shown is left alone. IDOK becomes wxID_OK, and any other code counts as
    // Cancel.
    if (IsShown())
        EndSheet(code == IDOK ? wxID_OK : wxID_CANCEL);
}

void COBJEventSheet::OnCommit() {
    // The core is told which page was active along with the OK.
    m_core->Ok(ActivePage());
}
