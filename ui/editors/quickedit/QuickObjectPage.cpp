// The Object page's window: its controls laid out, the session's values
// written into them with the change handlers held off, and the user's
// typing, spinning, clicks and name edits passed to the session.
#include "app/editors/quickedit/QuickEditPreview.h"
#include "document/QELDoc.h"
#include "ui/WxText.h"
#include "ui/editors/quickedit/QuickEditArtwork.h"
#include "ui/editors/quickedit/QuickEditPages.h"
#include "ui/editors/quickedit/QuickEditSheet.h"
#include "ui/editors/quickedit/SpinArrows.h"
#include "ui/frame/View.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

// The preview frame: 57 x 47 dialog units.
constexpr int kPreviewWidth = 86;
constexpr int kPreviewHeight = 77;
// The object is fitted this far inside the frame.
constexpr int kPreviewInset = 5;
constexpr int kFieldWidth = 58;

} // namespace

// ---- The shared page parts ----------------------------------------------------------

void LimitQuickTyping(wxWindow* window, wxTextEntry* entry, int limit) {
    window->Bind(wxEVT_CHAR, [entry, limit](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        long from = 0, to = 0;
        entry->GetSelection(&from, &to);
        const bool adds = key >= WXK_SPACE && key != WXK_DELETE && key < WXK_START &&
                          !event.ControlDown() && !event.AltDown();
        if (adds && entry->GetLastPosition() - (to - from) >= limit) {
            wxBell();
            return;
        }
        event.Skip();
    });
}

CQuickEditPanel::CQuickEditPanel(wxWindow* parent, CQuickEditSheetCore& sheet,
                                 CQuickEditOwner& owner)
    : wxPanel(parent, wxID_ANY), m_sheet(sheet), m_owner(owner) {}

wxWindow* CQuickEditPanel::Control(int id) const {
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

CQuickPreview::CQuickPreview(wxWindow* parent, int id, CQuickEditSheetCore& sheet,
                             QuickPreviewDraw draw)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(kPreviewWidth, kPreviewHeight), wxBORDER_NONE),
      m_sheet(sheet), m_draw(std::move(draw)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(kPreviewWidth, kPreviewHeight));
    Bind(wxEVT_PAINT, &CQuickPreview::OnPaint, this);
}

void CQuickPreview::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    const int width = size.x - 2;
    const int height = size.y - 2;
    ++m_paints;
    const COLORREF background = QuickEditPreviewBackground(m_sheet.Document() != nullptr);
    const bool drawn = m_draw ? m_draw(m_raster, width, height, background)
                              : DrawObjectPreview(m_sheet.Current(), m_raster, width, height,
                                                  kPreviewInset, background);
    if (!drawn)
        return;
    dc.DrawBitmap(RasterToBitmap(m_raster, RECT{0, 0, width, height}), 1, 1);
}

// ---- The Object page ---------------------------------------------------------------

COBJQuickObjDialog::COBJQuickObjDialog(wxWindow* parent, CQuickEditSheetCore& sheet,
                                       CQuickEditOwner& owner)
    : CQuickEditPanel(parent, sheet, owner), m_session(sheet, owner) {
    SetId(kIdObjectLayoutFrame);
    BuildControls();
    for (int id :
         {kIdPositionX, kIdPositionY, kIdScaleX, kIdScaleY, kIdSkewX, kIdSkewY, kIdRotation})
        Bind(wxEVT_TEXT, &COBJQuickObjDialog::OnFieldText, this, id);
    Bind(wxEVT_BUTTON, &COBJQuickObjDialog::OnButton, this);
    Bind(wxEVT_CHECKBOX, &COBJQuickObjDialog::OnCheck, this);
    Bind(wxEVT_COMBOBOX, &COBJQuickObjDialog::OnNameChosen, this, kIdObjectName);
    Bind(wxEVT_TEXT, &COBJQuickObjDialog::OnNameText, this, kIdObjectName);
    m_names->Bind(wxEVT_KILL_FOCUS, &COBJQuickObjDialog::OnNameFocusLost, this);
    LimitQuickTyping(m_names, m_names, kObjectNameLimit);
    for (const auto& [id, window] : std::map<int, wxWindow*>{
             {kIdObjectName, m_names}, {kIdObjectLock, m_lock}, {kIdObjectPreview, m_preview}})
        if (const CString tip = ObjectPageTip(id); !tip.IsEmpty())
            window->SetToolTip(ToWx(tip));
    m_session.ShowValues();
    WriteValues();
}

wxTextCtrl* COBJQuickObjDialog::AddField(wxSizer* row, int id, bool rightAligned) {
    auto* field = Add(new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(kFieldWidth, -1),
                                     rightAligned ? wxTE_RIGHT : 0));
    field->SetToolTip(ToWx(ObjectPageTip(id)));
    ObjectField which;
    if (FieldOfControl(id, which))
        m_fields[int(which)] = field;
    row->Add(field, 0, wxALIGN_CENTER_VERTICAL);
    return field;
}

void COBJQuickObjDialog::AddSpin(wxSizer* row, int id) {
    auto* spin = Add(new CSpinArrows(
        this, id, [this, id](SpinNotification notification) { OnSpin(id, notification); }));
    spin->SetToolTip(ToWx(ObjectPageTip(id)));
    row->Add(spin, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
}

void COBJQuickObjDialog::BuildControls() {
    auto* root = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_preview = Add(new CQuickPreview(this, kIdObjectPreview, m_sheet));
    top->Add(m_preview, 0, wxRIGHT, 8);
    auto* side = new wxBoxSizer(wxVERTICAL);
    m_names = Add(new wxComboBox(this, kIdObjectName, "", wxDefaultPosition, wxSize(170, -1), 0,
                                 nullptr, wxCB_DROPDOWN));
    side->Add(m_names, 0, wxEXPAND);
    auto* lockRow = new wxBoxSizer(wxHORIZONTAL);
    m_lock = Add(new wxBitmapButton(this, kIdObjectLock, LoadQuickEditArtwork(kIconUnlocked),
                                    wxDefaultPosition, wxDefaultSize,
                                    wxBU_AUTODRAW | wxBU_EXACTFIT | wxBORDER_NONE));
    lockRow->Add(m_lock, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* reset = Add(new wxButton(this, kIdObjectReset, "Reset"));
    reset->SetToolTip(ToWx(ObjectPageTip(kIdObjectReset)));
    lockRow->Add(reset, 0, wxALIGN_CENTER_VERTICAL);
    lockRow->AddStretchSpacer();
    // Window ids stop below 32767: the help command's number is sent, not used.
    auto* help = Add(new wxBitmapButton(this, wxID_HELP, LoadQuickEditArtwork(IDB_QUICK_HELP),
                                        wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));
    help->SetToolTip(ToWx(ObjectPageTip(kCmdHelp)));
    lockRow->Add(help, 0, wxALIGN_CENTER_VERTICAL);
    side->Add(lockRow, 0, wxEXPAND | wxTOP, 6);
    top->Add(side, 1, wxEXPAND);
    root->Add(top, 0, wxEXPAND | wxALL, 6);

    auto* grid = new wxFlexGridSizer(3, 4, 4);
    grid->Add(0, 0);
    grid->Add(Add(new wxStaticText(this, kIdLabelX, "x")), 0, wxALIGN_CENTER_HORIZONTAL);
    grid->Add(Add(new wxStaticText(this, kIdLabelY, "y")), 0, wxALIGN_CENTER_HORIZONTAL);
    const struct {
        int label;
        const char* text;
        int first[2];
        int second[2];
    } rows[] = {
        {kIdLabelPosition,
         "Position:",
         {kIdPositionX, kIdSpinPositionX},
         {kIdPositionY, kIdSpinPositionY}},
        {kIdLabelScale, "Scale:", {kIdScaleX, kIdSpinScaleX}, {kIdScaleY, kIdSpinScaleY}},
        {kIdLabelSkew, "Skew:", {kIdSkewX, kIdSpinSkewX}, {kIdSkewY, kIdSpinSkewY}},
        {kIdLabelRotate, "Rotate:", {kIdRotation, kIdSpinRotation}, {0, 0}},
    };
    for (const auto& row : rows) {
        grid->Add(Add(new wxStaticText(this, row.label, row.text)), 0, wxALIGN_CENTER_VERTICAL);
        for (const int* pair : {row.first, row.second}) {
            auto* cell = new wxBoxSizer(wxHORIZONTAL);
            if (pair[0] != 0) {
                AddField(cell, pair[0], pair[0] == kIdPositionX || pair[0] == kIdPositionY);
                AddSpin(cell, pair[1]);
            }
            grid->Add(cell, 0, wxALIGN_CENTER_VERTICAL);
        }
    }
    root->Add(grid, 0, wxLEFT | wxRIGHT, 6);

    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, text] :
         {std::pair{kIdAntiAlias, "Anti-Alias"}, std::pair{kIdReRender, "Re-Render"}}) {
        auto* box = Add(new wxCheckBox(this, id, text));
        box->SetToolTip(ToWx(ObjectPageTip(id)));
        checks->Add(box, 0, wxRIGHT, 12);
    }
    root->Add(checks, 0, wxLEFT | wxRIGHT | wxTOP, 6);
    auto* high = Add(new wxCheckBox(this, kIdHighRender, "High Render work window"));
    high->SetToolTip(ToWx(ObjectPageTip(kIdHighRender)));
    root->Add(high, 0, wxALL, 6);
    SetSizer(root);
}

void COBJQuickObjDialog::WriteNames() {
    CQuickEditSheetCore::EditsHeld held(m_sheet);
    const std::vector<ObjectNameEntry>& names = m_session.Names();
    bool same = names.size() == m_shownNames.size();
    for (size_t index = 0; same && index < names.size(); ++index)
        same = names[index].object == m_shownNames[index].object &&
               names[index].text == m_shownNames[index].text;
    if (!same) {
        m_names->Clear();
        for (const ObjectNameEntry& entry : names)
            m_names->Append(ToWx(entry.text), static_cast<void*>(entry.object));
        m_shownNames = names;
    }
    if (m_session.NameSelection() < int(m_names->GetCount()))
        m_names->SetSelection(m_session.NameSelection());
}

void COBJQuickObjDialog::WriteSwitches() {
    const ObjectPageValues& values = m_session.Values();
    static_cast<wxCheckBox*>(Control(kIdAntiAlias))->SetValue(values.antiAlias);
    static_cast<wxCheckBox*>(Control(kIdReRender))->SetValue(values.reRender);
    static_cast<wxCheckBox*>(Control(kIdHighRender))->SetValue(values.highRender);
    if (values.lockIcon != 0)
        m_lock->SetBitmapLabel(LoadQuickEditArtwork(values.lockIcon));
    m_preview->Refresh(false);
}

void COBJQuickObjDialog::WriteValues() {
    const ObjectPageValues& values = m_session.Values();
    {
        CQuickEditSheetCore::EditsHeld held(m_sheet);
        for (int field = 0; field < kObjectFieldCount; ++field)
            if (FromWx(m_fields[field]->GetValue()) != values.fields[field])
                m_fields[field]->ChangeValue(ToWx(values.fields[field]));
    }
    for (int id : {kIdScaleX, kIdScaleY, kIdSpinScaleX, kIdSpinScaleY})
        Control(id)->Enable(values.scaleEnabled);
    for (int id : {kIdSkewX, kIdSkewY, kIdSpinSkewX, kIdSpinSkewY})
        Control(id)->Enable(values.skewEnabled);
    for (int id : {kIdRotation, kIdSpinRotation})
        Control(id)->Enable(values.rotationEnabled);
    for (int id : {kIdPositionX, kIdPositionY, kIdSpinPositionX, kIdSpinPositionY, kIdObjectReset,
                   kIdAntiAlias, kIdReRender, kIdObjectLock, kIdLabelPosition, kIdLabelScale,
                   kIdLabelSkew, kIdLabelRotate, kIdLabelX, kIdLabelY})
        Control(id)->Enable(values.objectEnabled);
    WriteSwitches();
}

void COBJQuickObjDialog::Refill() {
    if (!m_session.Refill())
        return;
    WriteNames();
    WriteValues();
}

void COBJQuickObjDialog::ShowSelection() {
    m_session.ShowValues();
    WriteNames();
    WriteValues();
}

void COBJQuickObjDialog::OnPageShown(bool shown) {
    if (!shown)
        return;
    if (m_sheet.Document())
        m_sheet.SetCurrent(CQELDoc::CurrentObject());
    Refill();
}

void COBJQuickObjDialog::OnFieldText(wxCommandEvent& event) {
    ObjectField field;
    if (!m_sheet.EditsEnabled() || !FieldOfControl(event.GetId(), field))
        return;
    // The pair the field belongs to is read and applied together.
    const int pair = int(field) - (field == ObjectField::kRotation ? 0 : int(field) % 2);
    const wxString first = m_fields[pair]->GetValue();
    const wxString second =
        field == ObjectField::kRotation ? wxString() : m_fields[pair + 1]->GetValue();
    if (!m_session.OnFieldChanged(field, FromWx(first), FromWx(second)))
        return;
    WriteSwitches();
    m_owner.UpdateViewNow();
}

void COBJQuickObjDialog::OnSpin(int id, SpinNotification notification) {
    ObjectField field;
    if (!FieldOfControl(id, field) || !m_session.OnSpin(field, notification))
        return;
    WriteSwitches();
    m_owner.UpdateViewNow();
}

void COBJQuickObjDialog::OnButton(wxCommandEvent& event) {
    switch (event.GetId()) {
    case kIdObjectReset:
        if (m_session.Reset())
            WriteValues();
        break;
    case kIdObjectLock:
        m_session.ToggleLock();
        WriteSwitches();
        break;
    case wxID_HELP:
        m_owner.SendCommand(kCmdHelp);
        break;
    default:
        event.Skip();
        break;
    }
}

void COBJQuickObjDialog::OnCheck(wxCommandEvent& event) {
    switch (event.GetId()) {
    case kIdAntiAlias:
        m_session.ToggleAntiAlias();
        break;
    case kIdReRender:
        m_session.ToggleReRender();
        break;
    case kIdHighRender:
        m_session.ToggleHighRender();
        break;
    default:
        event.Skip();
        return;
    }
    WriteSwitches();
}

void COBJQuickObjDialog::OnNameChosen(wxCommandEvent&) {
    if (!m_sheet.EditsEnabled())
        return;
    m_session.ChooseName(m_names->GetSelection());
    ShowSelection();
}

void COBJQuickObjDialog::OnNameText(wxCommandEvent&) {
    m_session.NameTyped();
}

void COBJQuickObjDialog::OnNameFocusLost(wxFocusEvent& event) {
    event.Skip();
    if (m_session.NameEdited())
        m_session.CommitName(FromWx(m_names->GetValue()));
}
