/*
 * Builds and runs a modal dialog that reads as a sentence: when an event happens to a trigger
 * object, an action is done to a display object. The state of the effect lives in m_core; the
 * controls pass each choice to it and then show what it holds. The constructor lays out the
 * controls and binds the handlers, while RunModal loads the object lists and the effect before
 * showing the window. Both object lists share m_entries, whose order matches their rows.
 */
#include "ui/editors/legacy/effect/EffectTriggerDialog.h"

#include "imaging/QELDib.h"
#include "model/object/QELObject.h"
#include "ui/WxText.h"
#include "ui/editors/legacy/sheet/LegacyControls.h"
#include "ui/frame/WxComboAccess.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

const wxSize kPreviewSize(110, 80);
// A fixed width matters because the two object lists are still empty when the dialog is fitted to
// its contents; -1 leaves the height to the toolkit.
const wxSize kListSize(190, -1);

// The row number is what ChooseEvent receives and EventShown returns, so the order must agree with
// m_core. Row 0 is the prompt.
const char* const kEventEntries[] = {"[Choose an event]", "mouse pointer is over",
                                     "mouse button is pressed on"};
// Indexed the same way by ChooseAction and ActionShown.
const char* const kActionEntries[] = {"[choose an action]", "hide it, and show", "then show",
                                      "show it, and hide", "then hide"};

} // namespace

COBJEffectTriggerDialog::COBJEffectTriggerDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Mouse Trigger Effect") {
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                "To activate a trigger object, choose an event, an action and a "
                                "display object. \n\nWhen read from left to right the text will "
                                "describe the effect you will see."),
               0, wxALL, 10);
    // Five columns, filled row by row: the headings, then "When" with the four lists, then the
    // previews. The empty first label holds the place above "When".
    auto* grid = new wxFlexGridSizer(5, 4, 8);
    for (const char* label : {"", "Event:", "Trigger Object:", "Action:", "Display Object:"})
        grid->Add(new wxStaticText(this, wxID_ANY, label));
    grid->Add(new wxStaticText(this, wxID_ANY, "When"), 0, wxALIGN_CENTER_VERTICAL);
    m_event = new wxChoice(this, kIdEvent, wxDefaultPosition, kListSize);
    m_trigger = new wxChoice(this, kIdTrigger, wxDefaultPosition, kListSize);
    m_action = new wxChoice(this, kIdAction, wxDefaultPosition, kListSize);
    m_display = new wxChoice(this, kIdDisplay, wxDefaultPosition, kListSize);
    for (const char* entry : kEventEntries)
        m_event->Append(entry);
    for (const char* entry : kActionEntries)
        m_action->Append(entry);
    for (wxChoice* list : {m_event, m_trigger, m_action, m_display})
        grid->Add(list);
    // Two empty cells bring the first preview under the trigger list in column three; one more
    // later skips the action column.
    grid->AddSpacer(1);
    grid->AddSpacer(1);
    // The panel asks m_core for its object each time it draws, so a Refresh is enough after a
    // change. Returning false reports that there is no picture, for an empty area or a raster that
    // can't be created.
    auto preview = [this](int id, bool trigger) {
        return new CLegacyPreviewPanel(
            this, id, kPreviewSize, [this, trigger](CQELDib& raster, int width, int height) {
                if (width <= 0 || height <= 0 || !raster.Create(width, height, RGB(255, 255, 255)))
                    return false;
                CEffectTrigger::DrawPreview(trigger ? m_core.Trigger() : m_core.Display(), raster);
                return true;
            });
    };
    m_triggerPreview = preview(kIdTriggerPreview, true);
    m_displayPreview = preview(kIdDisplayPreview, false);
    grid->Add(m_triggerPreview);
    grid->AddSpacer(1);
    grid->Add(m_displayPreview);
    sizer->Add(grid, 0, wxALL, 10);
    auto* options = new wxBoxSizer(wxHORIZONTAL);
    m_onlyVisible = new wxCheckBox(this, kIdOnlyVisible, "Only if trigger object is visible");
    m_oneTime = new wxCheckBox(this, kIdOneTime, "One time action");
    options->Add(m_onlyVisible, 0, wxRIGHT, 16);
    options->Add(m_oneTime);
    sizer->Add(options, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_remove = new wxButton(this, kIdRemove, "Remove Effect");
    buttons->Add(m_remove);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
    m_apply = new wxButton(this, kIdApply, "Apply");
    buttons->Add(m_apply);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);

    // Each handler keeps its own copy of this lambda, so it stays valid after the constructor
    // returns.
    auto afterEach = [this] { m_apply->Enable(m_core.ApplyEnabled()); };
    m_trigger->Bind(wxEVT_CHOICE, [this, afterEach](wxCommandEvent&) {
        // On refusal the list goes back to the trigger m_core still holds; otherwise every control
        // is reloaded from m_core.
        if (!m_core.ChooseTrigger(ChosenObject(m_trigger), m_oneTime->GetValue(),
                                  m_onlyVisible->GetValue())) {
            SelectObject(m_trigger, m_core.Trigger());
            afterEach();
            return;
        }
        ShowEffect();
        m_triggerPreview->Refresh();
        afterEach();
    });
    m_display->Bind(wxEVT_CHOICE, [this, afterEach](wxCommandEvent&) {
        m_core.ChooseDisplay(ChosenObject(m_display));
        m_remove->Enable(m_core.RemoveEnabled());
        m_displayPreview->Refresh();
        afterEach();
    });
    m_event->Bind(wxEVT_CHOICE, [this, afterEach](wxCommandEvent&) {
        m_core.ChooseEvent(m_event->GetSelection());
        // Read back from m_core, which decides the row shown, not the click.
        m_event->SetSelection(m_core.EventShown());
        afterEach();
    });
    m_action->Bind(wxEVT_CHOICE, [this, afterEach](wxCommandEvent&) {
        m_core.ChooseAction(m_action->GetSelection());
        // The event is read back too, since choosing an action may alter it in m_core.
        m_event->SetSelection(m_core.EventShown());
        m_action->SetSelection(m_core.ActionShown());
        afterEach();
    });
    m_remove->Bind(wxEVT_BUTTON, [this, afterEach](wxCommandEvent&) {
        m_core.RemoveEffect();
        m_action->SetSelection(m_core.ActionShown());
        SelectObject(m_display, nullptr);
        m_remove->Enable(false);
        m_triggerPreview->Refresh();
        m_displayPreview->Refresh();
        afterEach();
    });
    m_oneTime->Bind(wxEVT_CHECKBOX, [this, afterEach](wxCommandEvent&) {
        m_core.SetOneTime(m_oneTime->GetValue());
        afterEach();
    });
    m_onlyVisible->Bind(wxEVT_CHECKBOX, [this, afterEach](wxCommandEvent&) {
        m_core.SetOnlyVisible(m_onlyVisible->GetValue());
        afterEach();
    });
    m_apply->Bind(wxEVT_BUTTON, [this, afterEach](wxCommandEvent&) {
        m_core.ApplyEffect();
        afterEach();
    });
    // OnOk doesn't skip the event, so the toolkit's own OK handling doesn't run and OnOk must end
    // the modal loop. Cancel keeps the default handling.
    ok->Bind(wxEVT_BUTTON, &COBJEffectTriggerDialog::OnOk, this);
}

int COBJEffectTriggerDialog::RunModal() {
    Initialise();
    return ShowModal();
}

void COBJEffectTriggerDialog::Initialise() {
    // Must come before ShowEffect, which finds rows by searching m_entries. Clearing the lists
    // keeps a repeated run from adding the rows twice.
    m_entries = CEffectTrigger::ObjectEntries(CEffectTrigger::Page());
    for (wxChoice* list : {m_trigger, m_display}) {
        list->Clear();
        for (const CEffectTrigger::ObjectEntry& entry : m_entries)
            list->Append(ToWx(entry.text));
    }
    m_core.LoadEffect();
    ShowEffect();
    // The display list drops down as wide as the trigger list.
    WxComboAccess triggerAccess(m_trigger);
    m_droppedWidth = SetComboDroppedWidth(triggerAccess, 0);
    WxComboAccess displayAccess(m_display);
    SetComboDroppedWidth(displayAccess, m_droppedWidth);
    m_apply->Enable(m_core.ApplyEnabled());
}

// Setting these controls from code sends no choice or checkbox events, so the handlers aren't
// re-entered. The Apply button is left to the caller.
void COBJEffectTriggerDialog::ShowEffect() {
    m_event->SetSelection(m_core.EventShown());
    m_action->SetSelection(m_core.ActionShown());
    SelectObject(m_trigger, m_core.Trigger());
    SelectObject(m_display, m_core.Display());
    m_oneTime->SetValue(m_core.Flags().oneTime);
    m_onlyVisible->SetValue(m_core.Flags().onlyVisible);
    m_remove->Enable(m_core.RemoveEnabled());
    m_triggerPreview->Refresh();
    m_displayPreview->Refresh();
}

// Row 0 is the fallback for an object not in the list. With entries null, A, B, asking for B
// selects row 2 and an unknown object row 0; if an object were listed twice, the later row would
// win.
void COBJEffectTriggerDialog::SelectObject(wxChoice* list, const CQELObject* object) {
    int entry = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].object == object)
            entry = int(i);
    }
    list->SetSelection(entry);
}

// No selection is -1 and gives null, as does a row beyond m_entries.
CQELObject* COBJEffectTriggerDialog::ChosenObject(const wxChoice* list) const {
    const int entry = list->GetSelection();
    return entry >= 0 && entry < int(m_entries.size()) ? m_entries[size_t(entry)].object : nullptr;
}

void COBJEffectTriggerDialog::OnOk(wxCommandEvent&) {
    m_core.Ok(m_oneTime->GetValue(), m_onlyVisible->GetValue());
    EndModal(wxID_OK);
}
