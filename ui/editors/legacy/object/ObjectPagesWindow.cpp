// The object editor's Components and Link pages.
#include "ui/editors/legacy/object/ObjectSheetWindow.h"

#include "document/FilePickers.h"
#include "model/object/QELObject.h"
#include "ui/WxComboStyle.h"
#include "ui/WxText.h"
#include "ui/editors/legacy/geometry/GeometrySheetWindow.h"
#include "ui/editors/legacy/object/ObjectStatsDialog.h"
#include "ui/editors/legacy/shading/ShadingSheetWindow.h"
#include "ui/editors/legacy/sheet/LegacyControls.h"

#include <cstring>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Puts the handler off until the current event is done, and runs it only if m_serial has not moved
// since. Three changes queued in a row get serials 1, 2 and 3; when the queue runs, the first two
// find 3 and do nothing, so only the last text is handled. The lambda keeps a bare pointer to this
// object, which must live as long as the window; wxWidgets drops a window's queued calls when it
// is destroyed.
void CComboTextAfterPick::Typed(wxWindow& window, std::function<void()> handle) {
    const unsigned serial = ++m_serial;
    window.CallAfter([this, serial, handle = std::move(handle)] {
        if (serial == m_serial)
            handle();
    });
}

// ---- Components page -------------------------------------------------------------------

namespace {

struct ComponentRow {
    ObjectComponentKind kind;
    const char* label;
    int editor; // the button beside the list, 0 for none
};
// The order here is the order of the grid. The id of each list is not in the table: it comes from
// m_components.List(), so the core and the page agree on it.
constexpr ComponentRow kComponentRows[] = {
    {ObjectComponentKind::kGeometry, "Geometry", kIdComponentsGeometryEditor},
    {ObjectComponentKind::kShading, "Shading", kIdComponentsShadingEditor},
    {ObjectComponentKind::kSound, "Sound", 1655},
    {ObjectComponentKind::kAction, "Action", 1656},
    {ObjectComponentKind::kBehaviour, "Behavior", 1657},
};

// Decides both the button's caption and, in ShowValues(), whether the button may be enabled at
// all.
bool IsInert(int id) {
    for (int inert : kComponentsInertButtons)
        if (inert == id)
            return true;
    return false;
}

} // namespace

// Builds the controls, binds them and fills the core's lists last. The controls stay empty until
// ShowValues() runs, from OnSetActive() or Refresh(). The page's core is made from the sheet's
// core, so that one must exist before the page does.
COBJObjectComponentsDialog::COBJObjectComponentsDialog(COBJObjectEditorSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_objectSheet(sheet), m_components(sheet.Core()) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);

    auto* objectRow = new wxBoxSizer(wxHORIZONTAL);
    objectRow->Add(new wxStaticText(this, wxID_ANY, "Object"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                   6);
    m_object =
        Add(kIdComponentsObject, new wxComboBox(this, kIdComponentsObject, "", wxDefaultPosition,
                                                wxSize(200, -1), 0, nullptr, wxCB_DROPDOWN));
    // The box takes no more characters than the core's limit for an object name.
    m_object->SetMaxLength(CObjectSheet::kNameLimit);
    objectRow->Add(m_object, 0, wxRIGHT, 6);
    auto* remove = Add(kIdComponentsDelete, new wxButton(this, kIdComponentsDelete, "Delete"));
    objectRow->Add(remove, 0, wxRIGHT, 6);
    left->Add(objectRow, 0, wxALL, 6);

    auto* components = new wxStaticBoxSizer(wxVERTICAL, this, "Components");
    wxWindow* box = components->GetStaticBox();
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    for (const ComponentRow& row : kComponentRows) {
        const int id = m_components.List(row.kind).id;
        grid->Add(new wxStaticText(box, wxID_ANY, row.label), 0, wxALIGN_CENTER_VERTICAL);
        auto* choice =
            Add(id, new wxChoice(box, id, wxDefaultPosition, wxSize(200, -1), 0, nullptr));
        grid->Add(choice);
        // The two editors open over the working copy; the other three
        // buttons are there for editors not settled yet.
        const char* caption = IsInert(row.editor) ? "..." : "Edit...";
        auto* editor = Add(row.editor, new wxButton(box, row.editor, caption, wxDefaultPosition,
                                                    wxDefaultSize, wxBU_EXACTFIT));
        grid->Add(editor);
        // The id is captured by value because the loop variable is gone when the user picks. The
        // whole page is shown again afterwards, since the type text, the other lists and the
        // preview are all read from the core.
        choice->Bind(wxEVT_CHOICE, [this, id](wxCommandEvent& event) {
            if (IsFilling())
                return;
            m_components.ChooseComponent(id, event.GetSelection());
            ShowValues();
        });
    }
    components->Add(grid, 0, wxALL, 4);
    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(new wxStaticText(box, wxID_ANY, "Geometry type"), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    typeRow->Add(Add(kIdComponentsGeometryType,
                     new wxTextCtrl(box, kIdComponentsGeometryType, "", wxDefaultPosition,
                                    wxSize(140, -1), wxTE_READONLY)));
    components->Add(typeRow, 0, wxALL, 4);
    left->Add(components, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    top->Add(left);

    auto* right = new wxBoxSizer(wxVERTICAL);
    // The panel calls back into this page to draw, so m_components has to outlive it; as a child
    // window the panel goes with the page.
    m_preview = Add(kIdComponentsPreview,
                    new CLegacyPreviewPanel(this, kIdComponentsPreview, wxSize(150, 120),
                                            [this](CQELDib& raster, int w, int h) {
                                                return m_components.DrawPreview(raster, w, h);
                                            }));
    right->Add(m_preview, 0, wxALL, 6);
    auto* stats =
        Add(kIdComponentsStatistics, new wxButton(this, kIdComponentsStatistics, "Statistics"));
    right->Add(stats, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    auto* html =
        Add(kIdComponentsHtmlFile, new wxButton(this, kIdComponentsHtmlFile, "HTML File..."));
    right->Add(html, 0, wxEXPAND | wxALL, 6);
    auto* more = Add(1226, new wxButton(this, 1226, "More..."));
    right->Add(more, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    top->Add(right);
    sizer->Add(top);

    auto* options = new wxStaticBoxSizer(wxHORIZONTAL, this, "Page Copy and Images");
    wxWindow* optionsBox = options->GetStaticBox();
    options->Add(new wxStaticText(optionsBox, wxID_ANY, "Copy Page"), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 4);
    auto* copyOption =
        Add(kIdComponentsCopyOption, new wxChoice(optionsBox, kIdComponentsCopyOption,
                                                  wxDefaultPosition, wxDefaultSize, 0, nullptr));
    // ChooseCopyOption() gets the bare position in this list, and ShowValues() selects by the same
    // number, so the order of the texts carries meaning.
    for (const char* text : kCopyOptionTexts)
        copyOption->Append(text);
    options->Add(copyOption, 0, wxALL, 4);
    for (const auto& [id, text] :
         {std::pair{kIdComponentsUniquePerPage, "Unique images per page"},
          std::pair{kIdComponentsUniquePerObject, "Unique images per object"}}) {
        auto* check = Add(id, new wxCheckBox(optionsBox, id, text));
        options->Add(check, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
        // A plain copy, because a lambda could not capture a structured binding before C++20.
        const int clicked = id;
        check->Bind(wxEVT_CHECKBOX, [this, clicked](wxCommandEvent&) {
            if (IsFilling())
                return;
            m_components.ToggleUnique(clicked);
            ShowValues();
        });
    }
    sizer->Add(options, 0, wxEXPAND | wxALL, 6);
    SetSizer(sizer);

    // Buttons whose editors are not settled open nothing.
    for (int id : kComponentsInertButtons)
        Control(id)->Disable();

    m_object->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (IsFilling())
            return;
        // The name is read when the queued call runs, not when the event came, so it is the latest
        // text. Only the preview is redrawn; the box is left alone while the user types.
        m_objectText.Typed(*this, [this] {
            m_components.TypeName(FromWx(m_object->GetValue()));
            m_preview->Refresh();
        });
    });
    m_object->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        // A combo box can send a text event for a pick as well as for typing, so m_objectText is
        // told of the pick before anything else, even while the page is filling.
        m_objectText.Picked();
        if (IsFilling())
            return;
        // This box is not sorted and ShowValues() fills it in the order of Objects(), so its
        // position is the core's index as it stands.
        m_components.ChooseObject(event.GetSelection());
        ShowValues();
    });
    copyOption->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        if (IsFilling())
            return;
        m_components.ChooseCopyOption(event.GetSelection());
    });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_components.Delete();
        ShowValues();
    });
    Control(kIdComponentsGeometryEditor)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        OpenGeometryEditor();
    });
    Control(kIdComponentsShadingEditor)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        OpenShadingEditor();
    });
    stats->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        COBJObjectStats dialog(this);
        // Current() is asked at each click, so the statistics follow the object chosen at that
        // moment.
        dialog.SetObject(m_objectSheet.Core().Current());
        dialog.RunModal();
    });
    // The chosen page is not used yet.
    html->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { (void)PickHTMLFile("htm"); });

    // This fills the core's lists, not the controls, and comes before the first ShowValues(),
    // which reads them.
    m_components.Fill();
}

bool COBJObjectComponentsDialog::OnSetActive() {
    ShowValues();
    return true;
}

// Makes the core read its values again before showing them; OnSetActive() shows what the core
// already holds.
void COBJObjectComponentsDialog::Refresh() {
    m_components.Refresh();
    ShowValues();
}

// Rebuilds the control only when its entries differ from the core's. With unequal counts the loop
// never starts, so GetString() is not asked for a missing position. With A, B wanted and A, C
// shown, the second entry differs and both are filled in anew. The selection is set either way, as
// it can move while the entries stay the same.
void COBJObjectComponentsDialog::ShowList(wxChoice* choice, const ObjectComponentList& list) {
    bool same = choice->GetCount() == list.entries.size();
    for (size_t i = 0; same && i < list.entries.size(); ++i)
        same = FromWx(choice->GetString(unsigned(i))) == list.entries[i];
    if (!same) {
        choice->Clear();
        for (const CString& entry : list.entries)
            choice->Append(ToWx(entry));
    }
    choice->SetSelection(list.selection);
}

void COBJObjectComponentsDialog::ShowValues() {
    // While the guard stands IsFilling() is true and the handlers return early, so values written
    // here do not come back to the core as the user's edits.
    FillGuard guard(*this);
    const std::vector<CString>& objects = m_components.Objects();
    bool same = m_object->GetCount() == objects.size();
    for (size_t i = 0; same && i < objects.size(); ++i)
        same = FromWx(m_object->GetString(unsigned(i))) == objects[i];
    if (!same) {
        m_object->Clear();
        for (const CString& name : objects)
            m_object->Append(ToWx(name));
    }
    // The typed name stays in the box until the apply takes it.
    const CObjectSheet& core = m_objectSheet.Core();
    // Enabled() is tested first, so the list is indexed only while the page is enabled. With Logo
    // selected in the list and Logo2 as the core's name, the name counts as edited, and selecting
    // the list entry would wipe out what was typed.
    const bool edited =
        m_components.Enabled() && !(core.Name() == objects[size_t(m_components.ObjectSelection())]);
    if (edited) {
        // Writing the text again would move the caret, so the box is touched only when it differs.
        if (FromWx(m_object->GetValue()) != core.Name())
            m_object->ChangeValue(ToWx(core.Name()));
    } else {
        m_object->SetSelection(m_components.ObjectSelection());
    }
    const bool enabled = m_components.Enabled();
    for (const ComponentRow& row : kComponentRows) {
        const ObjectComponentList& list = m_components.List(row.kind);
        auto* choice = static_cast<wxChoice*>(Control(list.id));
        ShowList(choice, list);
        choice->Enable(enabled);
        // Without the second test this would turn on the buttons the constructor disabled.
        Control(row.editor)->Enable(enabled && !IsInert(row.editor));
    }
    auto* copyOption = static_cast<wxChoice*>(Control(kIdComponentsCopyOption));
    const int option = m_components.CopyOption();
    // An option outside the list shows no selection: with three texts, 0 to 2 are selected, while
    // 3 or -1 give wxNOT_FOUND.
    copyOption->SetSelection(option >= 0 && option < int(copyOption->GetCount()) ? option
                                                                                 : wxNOT_FOUND);
    copyOption->Enable(enabled);
    Control(kIdComponentsDelete)->Enable(enabled);
    SetControlText(kIdComponentsGeometryType, m_components.GeometryType());
    SetCheckState(kIdComponentsUniquePerPage,
                  m_components.Ticked(kIdComponentsUniquePerPage) ? 1 : 0);
    SetCheckState(kIdComponentsUniquePerObject,
                  m_components.Ticked(kIdComponentsUniquePerObject) ? 1 : 0);
    m_preview->Refresh();
}

// Runs the geometry sheet over the working copy, so its edits go to that copy first; without a
// working copy there is nothing to open. The core is told of the closing and the page shown again
// after Cancel as well as after OK.
void COBJObjectComponentsDialog::OpenGeometryEditor() {
    CObjectSheet& core = m_objectSheet.Core();
    if (!core.WorkingCopy())
        return;
    // Modal over the object editor, on the working copy, without Apply.
    int result = wxID_CANCEL;
    {
        // The inner block destroys the sheet before GeometryEditorClosed() runs, so the core looks
        // at the working copy once the editor has let go of it.
        COBJGeometrySheet editor(m_objectSheet.Opener(), core.Document(), core.WorkingCopy());
        result = editor.RunModal();
    }
    m_components.GeometryEditorClosed();
    ShowValues();
    if (result == wxID_OK)
        m_preview->Refresh();
}

// Follows the same steps as OpenGeometryEditor(): the sheet is gone before the core is told, and
// the page is shown again whatever the result.
void COBJObjectComponentsDialog::OpenShadingEditor() {
    CObjectSheet& core = m_objectSheet.Core();
    if (!core.WorkingCopy())
        return;
    int result = wxID_CANCEL;
    {
        COBJShadingSheet editor(m_objectSheet.Opener(), core.Document(), 0, core.WorkingCopy());
        result = editor.RunModal();
    }
    m_components.ShadingEditorClosed();
    ShowValues();
    if (result == wxID_OK)
        m_preview->Refresh();
}

// ---- Link page -------------------------------------------------------------------------

COBJObjectAnchorDialog::COBJObjectAnchorDialog(COBJObjectEditorSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_link(sheet.Core()) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticBoxSizer(wxVERTICAL, this, "Link Text");
    wxWindow* textBox = text->GetStaticBox();
    text->Add(new wxStaticText(textBox, wxID_ANY, "Select or enter the URL to link to:"), 0,
              wxLEFT | wxTOP, 4);
    auto* targetRow = new wxBoxSizer(wxHORIZONTAL);
    m_target = Add(kIdAnchorTarget,
                   new wxComboBox(textBox, kIdAnchorTarget, "", wxDefaultPosition, wxSize(300, -1),
                                  0, nullptr, wxCB_DROPDOWN | wxCB_SORT));
    targetRow->Add(m_target, 1, wxALL, 4);
    targetRow->Add(new wxStaticText(textBox, wxID_ANY, "Link Type:"), 0,
                   wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    m_types = Add(kIdAnchorType, new wxComboBox(textBox, kIdAnchorType, "", wxDefaultPosition,
                                                wxSize(130, -1), 0, nullptr, wxCB_DROPDOWN));
    // The types are put in once, in the core's order, and ShowValues() afterwards only selects or
    // writes text. ChooseType() can therefore take the position in the box as the core's index.
    for (const LinkComboItem& item : m_link.Types().items)
        m_types->Append(ToWx(item.text));
    targetRow->Add(m_types, 0, wxALL, 4);
    text->Add(targetRow, 0, wxEXPAND);
    auto* fields = new wxFlexGridSizer(6, 4, 6);
    for (const auto& [id, label, width] :
         {std::tuple{kIdAnchorPageTitle, "Title", 200}, std::tuple{kIdAnchorKey, "Key", 40},
          std::tuple{kIdAnchorCode, "Code", 140}}) {
        fields->Add(new wxStaticText(textBox, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = Add(id, new wxTextCtrl(textBox, id, "", wxDefaultPosition, wxSize(width, -1)));
        fields->Add(edit);
        // Copied for the lambda, as with the check boxes of the Components page; the handler uses
        // it to tell the three fields apart.
        const int typed = id;
        edit->Bind(wxEVT_TEXT, [this, typed, edit](wxCommandEvent&) {
            if (IsFilling())
                return;
            // These are plain text boxes with no list to pick from, so the text goes to the core
            // at once instead of through a queued call.
            const CString value = FromWx(edit->GetValue());
            if (typed == kIdAnchorPageTitle)
                m_link.TypeTitle(value);
            else if (typed == kIdAnchorKey)
                m_link.TypeKey(value);
            else
                m_link.TypeCode(value);
        });
    }
    text->Add(fields, 0, wxALL, 4);
    sizer->Add(text, 0, wxEXPAND | wxALL, 6);

    auto* options = new wxStaticBoxSizer(wxHORIZONTAL, this, "Options");
    wxWindow* optionsBox = options->GetStaticBox();
    auto* checks = new wxBoxSizer(wxVERTICAL);
    for (const auto& [id, label] :
         {std::pair{kIdAnchorNewWindow, "Open this link in a new Window"},
          std::pair{kIdAnchorAddURLs, "Always add new URL's to the URL list."},
          std::pair{kIdAnchorPopup, "Pop-up full sized image"},
          std::pair{kIdAnchorOn, "Enable link when published"},
          std::pair{kIdAnchorPageInWork, "Enable page link in work window"}}) {
        auto* check = Add(id, new wxCheckBox(optionsBox, id, label));
        checks->Add(check, 0, wxALL, 3);
        const int toggled = id;
        check->Bind(wxEVT_CHECKBOX, [this, toggled](wxCommandEvent&) {
            if (IsFilling())
                return;
            // The core decides what a toggle leads to, so the other boxes and the enabling are
            // shown again too.
            m_link.Toggle(toggled);
            ShowValues();
        });
    }
    options->Add(checks, 1);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* findFile =
        Add(kIdAnchorFindFile, new wxButton(optionsBox, kIdAnchorFindFile, "Find File"));
    auto* manager = Add(kIdAnchorManager, new wxButton(optionsBox, kIdAnchorManager, "Manager"));
    auto* test = Add(kIdAnchorTest, new wxButton(optionsBox, kIdAnchorTest, "Test"));
    for (wxButton* button : {findFile, manager, test})
        buttons->Add(button, 0, wxEXPAND | wxALL, 3);
    options->Add(buttons);
    sizer->Add(options, 0, wxEXPAND | wxALL, 6);
    SetSizer(sizer);

    BindTarget(m_target);
    m_types->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        if (IsFilling())
            return;
        m_link.ChooseType(event.GetSelection());
        ShowValues();
    });
    findFile->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindFile(); });
    test->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The address comes from the box, not the core, so text whose queued TypeTarget() has not
        // run yet is already used. The link type comes from the core.
        OpenLinkTarget(this, FromWx(m_target->GetValue()), m_link.LinkType());
    });
    // The manager's sheet is not reached from this page.
    manager->Disable();
}

// Called for the first target box and again for one that SetComboSorted() made in its place.
// Registering it again lets Control(kIdAnchorTarget) find the new box, and the handlers are bound
// anew because those of the old box go with it. They read m_target when they run, which
// ShowValues() has set by then.
void COBJObjectAnchorDialog::BindTarget(wxComboBox* box) {
    Add(kIdAnchorTarget, box);
    box->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (IsFilling())
            return;
        m_targetText.Typed(*this, [this] {
            // Only the check box for enabling the link is shown again here. A full ShowValues()
            // could rewrite the target box under the user's caret.
            m_link.TypeTarget(FromWx(m_target->GetValue()));
            FillGuard guard(*this);
            SetCheckState(kIdAnchorOn, m_link.Ticked(kIdAnchorOn) ? 1 : 0);
        });
    });
    box->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        m_targetText.Picked();
        if (IsFilling())
            return;
        // The sorted box holds the entries in its own order.
        const CString picked = FromWx(m_target->GetString(unsigned(event.GetSelection())));
        const LinkCombo& targets = m_link.Targets();
        // Finds the core's index by text. With b.htm, a.htm in the core, a sorted box shows a.htm
        // at 0, which is matched to index 1. Among equal texts the first one wins; with no match
        // nothing is chosen and ShowValues() puts the core's URL back.
        for (size_t i = 0; i < targets.items.size(); ++i) {
            if (targets.items[i].text == picked) {
                m_link.ChooseTarget(int(i));
                break;
            }
        }
        ShowValues();
    });
}

void COBJObjectAnchorDialog::FindFile() {
    char path[260] = {};
    const CString start = FromWx(m_target->GetValue());
    // The box's text is where the picker starts. At most 259 characters are copied into the zeroed
    // buffer, so the last byte stays zero and a longer address is cut, still properly ended.
    std::strncpy(path, start.GetString(), sizeof path - 1);
    if (!PickFile(path, nullptr))
        return;
    // The picker has written its choice into the same buffer. After a refusal this is not reached,
    // and the link stays as it was.
    m_link.ChooseFile(path);
    ShowValues();
}

bool COBJObjectAnchorDialog::OnSetActive() {
    // The core is brought up to date before its values are shown. The focus is tried last, because
    // ShowValues() may replace the target box and sets whether it is enabled.
    m_link.Show();
    ShowValues();
    // Only the page the user looks at takes the focus.
    if (m_target->IsEnabled() && IsShownOnScreen())
        m_target->SetFocus();
    return true;
}

void COBJObjectAnchorDialog::ShowValues() {
    FillGuard guard(*this);
    // The returned box may be a new window, so m_target has to be set before anything below uses
    // it. The guard above already covers events that the exchange may send.
    m_target = SetComboSorted(m_target, m_link.TargetsSorted(),
                              [this](wxComboBox* box) { BindTarget(box); });
    const LinkCombo& targets = m_link.Targets();
    bool same = m_target->GetCount() == targets.items.size();
    wxArrayString history;
    for (const LinkComboItem& item : targets.items)
        history.Add(ToWx(item.text));
    if (same) {
        wxArrayString shown = m_target->GetStrings();
        wxArrayString wanted = history;
        // A sorted box keeps its own order, so both sides are sorted before comparing: a, b in the
        // box and b, a in the core count as the same. In an unsorted box the order matters, and a
        // changed order leads to a refill.
        if (m_link.TargetsSorted()) {
            shown.Sort();
            wanted.Sort();
        }
        same = shown == wanted;
    }
    if (!same) {
        // Clearing a combo box empties its text as well; the comparison with the core's URL after
        // this block puts it back.
        m_target->Clear();
        for (const LinkComboItem& item : targets.items)
            m_target->Append(ToWx(item.text));
        // Typed addresses complete from the list.
        EnableAutoComplete(m_target, history);
    }
    // Writes only a differing text, which keeps the caret in place when the box already shows the
    // URL.
    if (FromWx(m_target->GetValue()) != m_link.URL())
        m_target->ChangeValue(ToWx(m_link.URL()));

    const LinkCombo& types = m_link.Types();
    // A text of its own wins over the selection: position 2 with an empty text selects the third
    // type, but position 2 with a text shows that text. With neither, the box is left blank.
    if (types.selection >= 0 && types.editText.IsEmpty())
        m_types->SetSelection(types.selection);
    else
        m_types->ChangeValue(ToWx(types.editText));

    SetControlText(kIdAnchorPageTitle, m_link.Title());
    SetControlText(kIdAnchorKey, m_link.Key());
    SetControlText(kIdAnchorCode, m_link.Code());
    for (int id :
         {kIdAnchorNewWindow, kIdAnchorAddURLs, kIdAnchorPopup, kIdAnchorOn, kIdAnchorPageInWork})
        SetCheckState(id, m_link.Ticked(id) ? 1 : 0);
    // The core alone decides what can be used. The title, key and code fields and the two boxes
    // for adding URLs and the pop-up are not touched here.
    const LinkEnabling enabling = m_link.Enabling();
    for (int id : {kIdAnchorFindFile, kIdAnchorOn, kIdAnchorNewWindow})
        Control(id)->Enable(enabling.usable);
    m_target->Enable(enabling.usable);
    m_types->Enable(enabling.usable);
    Control(kIdAnchorPageInWork)->Enable(enabling.pageInWork);
    Control(kIdAnchorTest)->Enable(enabling.test);
}
