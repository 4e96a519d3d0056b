/*
 * Lays out the Selection page and runs the sheet that holds it together with the Fill Settings
 * page. User actions on the Selection page go to its rules object, and the page then reads the
 * result back into its members, its controls and the preview. The sheet owns the windowless core,
 * which both rules and preview work on, so the core must exist before the pages are made and
 * outlive them. A modal run opens the core first, shows the dialog, and applies the core's changes
 * only after OK.
 */
#include "ui/editors/legacy/shading/ShadingSheetWindow.h"

#include "imaging/QELDib.h"
#include "ui/WxText.h"
#include "ui/editors/legacy/shading/FillSettingsPage.h"
#include "ui/editors/legacy/sheet/LegacyControls.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The panel spends one pixel on each side on its frame, so the core is asked for a raster of 118
// by 114.
constexpr SIZE kPreviewSize = {120, 116};

} // namespace

// ---- Selection page -------------------------------------------------------------------

COBJShadingOptDialog::COBJShadingOptDialog(COBJShadingSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_shadingSheet(sheet), m_rules(sheet.Core()) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* current = new wxStaticBoxSizer(wxHORIZONTAL, this, "Current Shading");
    auto* left = new wxBoxSizer(wxVERTICAL);
    // The thumbnail is looked up by list position each time an entry is drawn, so the core's order
    // must match the order of the list.
    m_list = Add(kIdList, new CThumbnailCombo(this, kIdList, kListItemHeight, [this](int item) {
                     return m_shadingSheet.Core().Thumbnail(item);
                 }));
    left->Add(m_list, 0, wxEXPAND | wxBOTTOM, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* remove = Add(kIdDelete, new wxButton(this, kIdDelete, "Delete"));
    auto* create = Add(kIdCreate, new wxButton(this, kIdCreate, "Create"));
    buttons->Add(remove, 0, wxRIGHT, 6);
    buttons->Add(create);
    left->Add(buttons);
    current->Add(left, 1, wxEXPAND | wxALL, 4);
    m_preview =
        Add(kIdPreview,
            new CLegacyPreviewPanel(this, kIdPreview, wxSize(kPreviewSize.cx, kPreviewSize.cy),
                                    [this](CQELDib& raster, int w, int h) {
                                        return m_shadingSheet.Core().DrawPreview(raster, w, h);
                                    }));
    current->Add(m_preview, 0, wxALL, 4);
    sizer->Add(current, 0, wxEXPAND | wxALL, 6);

    auto* texture = new wxStaticBoxSizer(wxVERTICAL, this, "Texture File Path");
    texture->Add(Add(kIdTexturePath, new wxTextCtrl(this, kIdTexturePath, "", wxDefaultPosition,
                                                    wxDefaultSize, wxTE_READONLY)),
                 0, wxEXPAND | wxALL, 4);
    sizer->Add(texture, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

    auto* method = new wxStaticBoxSizer(wxHORIZONTAL, this, "Fill Method");
    // wxRB_GROUP starts a new group here; Winding and the hidden button from AddRadioGroupEnd join
    // it because they are created next, with no other group started between them.
    auto* alternate =
        Add(kIdAlternate, new wxRadioButton(this, kIdAlternate, "Alternate", wxDefaultPosition,
                                            wxDefaultSize, wxRB_GROUP));
    auto* winding = Add(kIdWinding, new wxRadioButton(this, kIdWinding, "Winding"));
    // The group's ids run downwards (Alternate 2377, Winding 2376); the
    // exchange counts them upwards from Winding's.
    AddRadioGroupEnd(kIdWinding, 2);
    method->Add(alternate, 0, wxALL, 4);
    method->Add(winding, 0, wxALL, 4);
    sizer->Add(method, 0, wxEXPAND | wxALL, 6);
    // The template's edit 1460 and its two captions exist, never shown.
    Add(kIdHiddenEdit, new wxTextCtrl(this, kIdHiddenEdit, ""))->Hide();
    (new wxStaticText(this, wxID_ANY, "Create new attribute"))->Hide();
    (new wxStaticText(this, wxID_ANY, "Delete current attribute"))->Hide();
    SetSizer(sizer);

    // The list position is an index into m_entries, which must therefore still be the entries the
    // list was filled from.
    m_list->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        if (IsFilling())
            return;
        m_rules.Choose(event.GetSelection(), m_entries);
        RefreshFromShading();
    });
    // The rules decide what a typed name may look like. The field is rewritten only when their
    // answer differs from what it shows, and under the guard, so that the correction is not
    // handled as typing.
    m_list->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (IsFilling())
            return;
        const CString shown = m_rules.Type(FromWx(m_list->GetValue()));
        if (FromWx(m_list->GetValue()) != shown) {
            FillGuard guard(*this);
            m_list->ChangeValue(ToWx(shown));
        }
    });
    m_list->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
        m_rules.DropDown();
        event.Skip();
    });
    create->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_rules.Create();
        RefreshFromShading();
    });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_rules.Delete();
        RefreshFromShading();
    });
    alternate->Bind(wxEVT_RADIOBUTTON,
                    [this](wxCommandEvent&) { m_rules.SetFillRule(kFillRuleAlternate); });
    winding->Bind(wxEVT_RADIOBUTTON,
                  [this](wxCommandEvent&) { m_rules.SetFillRule(kFillRuleWinding); });
}

// The shown rule and the button index are mirror images: rule 0 becomes index 1, id 2377
// (Alternate), and rule 1 becomes index 0, id 2376 (Winding). A negative rule checks neither.
// Saving changes only this page's members; the shading gets its rule from the radio button events.
void COBJShadingOptDialog::Exchange(CDataExchange& exchange) {
    exchange.Text(kIdTexturePath, m_texturePath);
    // Winding is button 0 of the group as counted from its id.
    int fromWinding = m_fillRule < 0 ? kNoRadioChosen : 1 - m_fillRule;
    exchange.Radio(kIdWinding, 2, fromWinding);
    if (exchange.IsSaving())
        m_fillRule = fromWinding < 0 ? -1 : 1 - fromWinding;
}

// Rebuilds the list and selects the entry of the current shading. A name without an entry leaves
// nothing selected and is written into the edit field instead. The guard keeps the list's own
// events from being taken for the user's choice or typing.
void COBJShadingOptDialog::FillShadingList() {
    FillGuard guard(*this);
    m_entries = CShadingSelection::ListEntries();
    m_list->Clear();
    // The entry's number is stored in the pointer-sized client data itself; it points to nothing
    // and needs no freeing.
    for (const ShadingListEntry& entry : m_entries)
        m_list->Append(ToWx(entry.text), reinterpret_cast<void*>(uintptr_t(entry.data)));
    const CString& name = m_shadingSheet.Core().Name().Text();
    const int chosen = CShadingSelection::EntryForName(m_entries, name);
    m_list->SetSelection(chosen);
    if (chosen < 0)
        m_list->ChangeValue(ToWx(name));
    const bool enabled = m_rules.ControlsEnabled();
    for (int id : {kIdDelete, kIdAlternate, kIdWinding})
        Control(id)->Enable(enabled);
    RefreshFromShading();
}

// Reads path and rule from the shading first, because ShowFields passes on only what the members
// hold. It overwrites whatever the controls showed.
void COBJShadingOptDialog::RefreshFromShading() {
    m_texturePath = m_rules.TexturePath();
    m_fillRule = m_rules.FillRule();
    ShowFields();
    // wxRect's right and bottom edges are inclusive while RECT's are exclusive, hence the added
    // one: x 10 and width 120 give GetRight() 129 and a RECT right of 130.
    const wxRect placeholder = m_preview->GetRect();
    m_shadingSheet.Core().SetPreviewRect(RECT{
        placeholder.x, placeholder.y, placeholder.GetRight() + 1, placeholder.GetBottom() + 1});
    m_preview->Refresh();
}

void COBJShadingOptDialog::OnCancel() {
    m_shadingSheet.Core().CancelEdits();
}

// ---- The sheet ------------------------------------------------------------------------

COBJShadingSheet::COBJShadingSheet(wxWindow* parent, CQELDoc* document, int startPage,
                                   CQELObject* object)
    : CLegacySheet(parent, "Shading Editor", Options{false, CShadingSheet::kTabRule, startPage}),
      m_document(document), m_core(std::make_unique<CShadingSheet>(object, startPage)) {
    // The pages take Core() in their constructors, which works because m_core is set in the
    // initializer list. The class strings are the keys SelectionPage and FillPage search by before
    // their static_cast, so each must stay paired with the type its function creates.
    AddPages({
        {945, "Selection", "COBJShadingOptDialog",
         [this](CLegacySheet&, wxWindow* book) { return new COBJShadingOptDialog(*this, book); }},
        {941, "Fill Settings", "COBJShadingFillDialog",
         [this](CLegacySheet&, wxWindow* book) { return new COBJShadingFillDialog(*this, book); }},
    });
}

// Deleted explicitly because members are destroyed before the base class removes its child
// windows; left to that order, the pages would outlive m_core.
COBJShadingSheet::~COBJShadingSheet() {
    // The pages draw from the core: they go first.
    GetBookCtrl()->DeleteAllPages();
    m_core.reset();
}

// Must run before the sheet is shown. A negative page from Open means there is nothing to edit,
// and no page is activated; otherwise the page Open returns is shown and its fields filled.
bool COBJShadingSheet::Initialize() {
    const wxSize size = GetSize();
    const int page =
        m_core->Open(m_document, this, COBJShadingOptDialog::kListItemHeight, SIZE{size.x, size.y});
    if (page < 0) {
        m_failed = true;
        return false;
    }
    ActivatePage(page);
    return true;
}

COBJShadingOptDialog* COBJShadingSheet::SelectionPage() const {
    return static_cast<COBJShadingOptDialog*>(PageByClass("COBJShadingOptDialog"));
}

COBJShadingFillDialog* COBJShadingSheet::FillPage() const {
    return static_cast<COBJShadingFillDialog*>(PageByClass("COBJShadingFillDialog"));
}

// By the time ShowModal returns wxID_OK the pages have saved and applied their fields, so
// ApplyChanges sees the final values. Any other result leaves it uncalled.
int COBJShadingSheet::RunModal() {
    if (!Initialize())
        return wxID_CANCEL;
    const int result = ShowModal();
    if (result == wxID_OK)
        m_core->ApplyChanges();
    return result;
}

void COBJShadingSheet::SetSheetTitle(const char* title) {
    SetTitle(ToWx(title));
}

// The tab stays visible; the sheet's page change handler vetoes a switch to a disabled page.
void COBJShadingSheet::EnableFillPage(bool enabled) {
    EnablePage(CShadingSheet::kFillPage, enabled);
}

void COBJShadingSheet::RefillSelectionPage() {
    if (COBJShadingOptDialog* page = SelectionPage())
        page->FillShadingList();
}
