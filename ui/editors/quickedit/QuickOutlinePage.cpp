// The Outline page's window: its controls laid out, the session's values
// written into them with the change handlers held off, and the user's
// sliding, typing, spinning, clicks, name edits and colour picks passed to
// the session.
#include "app/editors/quickedit/QuickEditPreview.h"
#include "document/QELDoc.h"
#include "ui/WxText.h"
#include "ui/editors/quickedit/QuickEditArtwork.h"
#include "ui/editors/quickedit/QuickEditPages.h"
#include "ui/editors/quickedit/QuickEditSheet.h"
#include "ui/editors/quickedit/SpinArrows.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kPreviewInset = 5;
constexpr int kSliderWidth = 170;
constexpr int kNumberWidth = 52;
constexpr int kSizeWidth = 62;

struct ChannelRow {
    int label;
    const char* text;
    int slider;
    int edit;
    int maximum;
};
constexpr ChannelRow kRows[] = {
    {kIdOutlineLabelRed, "Red", kIdOutlineSliderRed, kIdOutlineEditRed, kChannelMax},
    {kIdOutlineLabelGreen, "Green", kIdOutlineSliderGreen, kIdOutlineEditGreen, kChannelMax},
    {kIdOutlineLabelBlue, "Blue", kIdOutlineSliderBlue, kIdOutlineEditBlue, kChannelMax},
    {kIdOutlineLabelThick, "Thick", kIdOutlineSliderThick, kIdOutlineEditThick, kOutlineThickMax},
};

const wxEventTypeTag<wxScrollEvent> kScrollEvents[] = {
    wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
    wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
    wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};

} // namespace

COBJQuickGeoDialog::COBJQuickGeoDialog(wxWindow* parent, CQuickEditSheetCore& sheet,
                                       CQuickEditOwner& owner)
    : CQuickEditPanel(parent, sheet, owner), m_session(sheet, owner),
      m_pick(*this, kOutlinePickTimer,
             CScreenPick::Session{[this] { return m_session.BeginPick(); },
                                  [this](const ScreenSample& sample) { OnPickTick(sample.colour); },
                                  [this](bool keep) { OnPickEnded(keep); }, nullptr}) {
    BuildControls();
    for (const wxEventTypeTag<wxScrollEvent>& type : kScrollEvents)
        Bind(type, &COBJQuickGeoDialog::OnScroll, this);
    for (const ChannelRow& row : kRows)
        Bind(wxEVT_TEXT, &COBJQuickGeoDialog::OnChannelText, this, row.edit);
    for (int id : {kIdGeometryWidth, kIdGeometryHeight})
        Bind(wxEVT_TEXT, &COBJQuickGeoDialog::OnSizeText, this, id);
    Bind(wxEVT_BUTTON, &COBJQuickGeoDialog::OnButton, this);
    Bind(wxEVT_COMBOBOX, &COBJQuickGeoDialog::OnNameChosen, this, kIdGeometryName);
    Bind(wxEVT_TEXT, &COBJQuickGeoDialog::OnNameText, this, kIdGeometryName);
    m_names->Bind(wxEVT_KILL_FOCUS, &COBJQuickGeoDialog::OnNameFocusLost, this);
    LimitQuickTyping(m_names, m_names, kGeometryNameLimit);
    m_session.ShowGeometry();
    WriteValues();
}

wxTextCtrl* COBJQuickGeoDialog::Edit(int id) const {
    return static_cast<wxTextCtrl*>(Control(id));
}

wxSlider* COBJQuickGeoDialog::Slider(int id) const {
    return static_cast<wxSlider*>(Control(id));
}

void COBJQuickGeoDialog::BuildControls() {
    auto tip = [](wxWindow* window, int id) {
        if (const CString text = OutlinePageTip(id); !text.IsEmpty())
            window->SetToolTip(ToWx(text));
    };
    auto* root = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_preview =
        Add(new CQuickPreview(this, kIdOutlinePreview, m_sheet,
                              [this](CQELDib& raster, int width, int height, COLORREF background) {
                                  return DrawGeometryPreview(m_session.Shown(), raster, width,
                                                             height, kPreviewInset, background);
                              }));
    top->Add(m_preview, 0, wxRIGHT, 8);
    auto* side = new wxBoxSizer(wxVERTICAL);
    m_names = Add(new wxComboBox(this, kIdGeometryName, "", wxDefaultPosition, wxSize(170, -1), 0,
                                 nullptr, wxCB_DROPDOWN));
    tip(m_names, kIdGeometryName);
    side->Add(m_names, 0, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* colour = Add(new wxButton(this, kIdOutlineColor, "Color", wxDefaultPosition,
                                    wxDefaultSize, wxBU_EXACTFIT));
    buttons->Add(colour, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_swatch = Add(new CQuickSwatch(
        this, kIdOutlineSwatch, [this] { return m_session.SwatchColor(); },
        [this] { return m_session.IsPicking(); }, [this] { OnSwatchPressed(); }));
    tip(m_swatch, kIdOutlineSwatch);
    buttons->Add(m_swatch, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* vertices =
        Add(new wxBitmapButton(this, kIdEditVertices, LoadQuickEditArtwork(IDB_QUICK_EDIT_VERTICES),
                               wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));
    tip(vertices, kIdEditVertices);
    buttons->Add(vertices, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddStretchSpacer();
    // Window ids stop below 32767: the help command's number is sent, not used.
    auto* help = Add(new wxBitmapButton(this, wxID_HELP, LoadQuickEditArtwork(IDB_QUICK_HELP),
                                        wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));
    tip(help, kCmdHelp);
    buttons->Add(help, 0, wxALIGN_CENTER_VERTICAL);
    side->Add(buttons, 0, wxEXPAND | wxTOP, 6);
    top->Add(side, 1, wxEXPAND);
    root->Add(top, 0, wxEXPAND | wxALL, 6);

    auto* grid = new wxFlexGridSizer(3, 2, 6);
    grid->AddGrowableCol(1);
    for (const ChannelRow& row : kRows) {
        grid->Add(Add(new wxStaticText(this, row.label, row.text)), 0, wxALIGN_CENTER_VERTICAL);
        auto* slider = Add(new wxSlider(this, row.slider, 0, 0, row.maximum, wxDefaultPosition,
                                        wxSize(kSliderWidth, -1)));
        tip(slider, row.slider);
        grid->Add(slider, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        auto* edit = Add(new wxTextCtrl(this, row.edit, "", wxDefaultPosition,
                                        wxSize(kNumberWidth, -1), wxTE_RIGHT));
        tip(edit, row.edit);
        grid->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    }
    root->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

    auto* size = new wxBoxSizer(wxHORIZONTAL);
    const struct {
        int label;
        const char* text;
        int edit;
        int spin;
        bool height;
    } sizes[] = {
        {kIdOutlineLabelWidth, "Width", kIdGeometryWidth, kIdSpinGeometryWidth, false},
        {kIdOutlineLabelHeight, "Height", kIdGeometryHeight, kIdSpinGeometryHeight, true},
    };
    for (const auto& entry : sizes) {
        size->Add(Add(new wxStaticText(this, entry.label, entry.text)), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        auto* edit = Add(new wxTextCtrl(this, entry.edit, "", wxDefaultPosition,
                                        wxSize(kSizeWidth, -1), wxTE_RIGHT));
        tip(edit, entry.edit);
        size->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
        const bool height = entry.height;
        auto* spin = Add(new CSpinArrows(
            this, entry.spin, [this, height](SpinNotification step) { OnSizeSpin(height, step); }));
        tip(spin, entry.spin);
        size->Add(spin, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    }
    root->Add(size, 0, wxALL, 6);
    SetSizer(root);
}

void COBJQuickGeoDialog::WriteNames() {
    CQuickEditSheetCore::EditsHeld held(m_sheet);
    const std::vector<GeometryNameEntry>& names = m_session.Names();
    bool same = names.size() == m_shownNames.size();
    for (size_t index = 0; same && index < names.size(); ++index)
        same = names[index].geometry == m_shownNames[index].geometry &&
               names[index].text == m_shownNames[index].text;
    if (!same) {
        m_names->Clear();
        for (const GeometryNameEntry& entry : names)
            m_names->Append(ToWx(entry.text), static_cast<void*>(entry.geometry));
        m_shownNames = names;
    }
    if (m_session.NameSelection() < int(m_names->GetCount()) &&
        m_names->GetSelection() != m_session.NameSelection())
        m_names->SetSelection(m_session.NameSelection());
}

void COBJQuickGeoDialog::WriteValues(int typing) {
    const OutlinePageValues& values = m_session.Values();
    {
        CQuickEditSheetCore::EditsHeld held(m_sheet);
        const struct {
            int edit;
            int slider;
            int value;
        } numbers[] = {
            {kIdOutlineEditRed, kIdOutlineSliderRed, values.red},
            {kIdOutlineEditGreen, kIdOutlineSliderGreen, values.green},
            {kIdOutlineEditBlue, kIdOutlineSliderBlue, values.blue},
            {kIdOutlineEditThick, kIdOutlineSliderThick, values.thickness},
            {kIdGeometryWidth, 0, values.width},
            {kIdGeometryHeight, 0, values.height},
        };
        for (const auto& number : numbers) {
            if (number.slider != 0) {
                wxSlider* slider = Slider(number.slider);
                // The slider shows its nearest end for a number past it.
                const int shown = std::clamp(number.value, slider->GetMin(), slider->GetMax());
                if (slider->GetValue() != shown)
                    slider->SetValue(shown);
            }
            if (number.edit == typing)
                continue;
            const wxString text = wxString::Format("%d", number.value);
            if (Edit(number.edit)->GetValue() != text)
                Edit(number.edit)->ChangeValue(text);
        }
    }
    for (int id :
         {kIdGeometryName, kIdOutlineLabelRed, kIdOutlineLabelGreen, kIdOutlineLabelBlue,
          kIdOutlineLabelThick, kIdOutlineSliderRed, kIdOutlineSliderGreen, kIdOutlineSliderBlue,
          kIdOutlineSliderThick, kIdOutlineEditRed, kIdOutlineEditGreen, kIdOutlineEditBlue,
          kIdOutlineEditThick, kIdOutlineSwatch, kIdOutlineColor, kIdEditVertices})
        Control(id)->Enable(values.objectEnabled);
    for (int id : {kIdGeometryWidth, kIdGeometryHeight, kIdSpinGeometryWidth, kIdSpinGeometryHeight,
                   kIdOutlineLabelWidth, kIdOutlineLabelHeight})
        Control(id)->Enable(values.sizeEnabled);
    m_preview->Refresh(false);
    m_swatch->Refresh(false);
}

void COBJQuickGeoDialog::Refill() {
    m_session.Refill();
    WriteNames();
    WriteValues();
}

void COBJQuickGeoDialog::ShowSelection() {
    m_session.ShowGeometry();
    WriteNames();
    WriteValues();
}

bool COBJQuickGeoDialog::QueryCancel() {
    return m_pick.QueryCancel();
}

void COBJQuickGeoDialog::OnPageShown(bool shown) {
    m_pick.Abandon();
    if (!shown)
        return;
    if (m_sheet.Document())
        m_sheet.SetCurrent(CQELDoc::CurrentObject());
    Refill();
}

void COBJQuickGeoDialog::OnScroll(wxScrollEvent& event) {
    const int id = event.GetId();
    if (id != kIdOutlineSliderRed && id != kIdOutlineSliderGreen && id != kIdOutlineSliderBlue &&
        id != kIdOutlineSliderThick) {
        event.Skip();
        return;
    }
    m_session.OnSliders(
        Slider(kIdOutlineSliderRed)->GetValue(), Slider(kIdOutlineSliderGreen)->GetValue(),
        Slider(kIdOutlineSliderBlue)->GetValue(), Slider(kIdOutlineSliderThick)->GetValue());
    WriteValues();
    m_owner.UpdateViewNow();
}

void COBJQuickGeoDialog::OnChannelText(wxCommandEvent& event) {
    if (!m_sheet.EditsEnabled())
        return;
    m_session.OnChannelEdits(FromWx(Edit(kIdOutlineEditThick)->GetValue()),
                             FromWx(Edit(kIdOutlineEditRed)->GetValue()),
                             FromWx(Edit(kIdOutlineEditGreen)->GetValue()),
                             FromWx(Edit(kIdOutlineEditBlue)->GetValue()));
    WriteValues(event.GetId());
    m_owner.UpdateViewNow();
}

void COBJQuickGeoDialog::OnSizeText(wxCommandEvent& event) {
    if (!m_sheet.EditsEnabled())
        return;
    const bool height = event.GetId() == kIdGeometryHeight;
    const CString text = FromWx(Edit(event.GetId())->GetValue());
    m_session.OnSizeTyped(height ? nullptr : text.GetString(), height ? text.GetString() : nullptr);
    WriteValues(event.GetId());
    m_owner.UpdateViewNow();
}

void COBJQuickGeoDialog::OnSizeSpin(bool height, SpinNotification notification) {
    int step = 0;
    if (notification == SpinNotification::kLineUp)
        step = 1;
    else if (notification == SpinNotification::kLineDown)
        step = -1;
    if (step == 0 || !m_session.OnSizeSpin(height, step))
        return;
    WriteValues();
    m_owner.UpdateViewNow();
}

void COBJQuickGeoDialog::OnButton(wxCommandEvent& event) {
    switch (event.GetId()) {
    case kIdOutlineColor:
        if (m_session.ChooseColor())
            WriteValues();
        break;
    case kIdEditVertices:
        m_session.EditVertices();
        WriteValues();
        break;
    case wxID_HELP:
        m_owner.SendCommand(kCmdHelp);
        break;
    default:
        event.Skip();
        break;
    }
}

void COBJQuickGeoDialog::OnNameChosen(wxCommandEvent&) {
    if (!m_sheet.EditsEnabled())
        return;
    m_session.ChooseName(m_names->GetSelection());
    WriteNames();
    WriteValues();
    m_owner.UpdateViewNow();
}

void COBJQuickGeoDialog::OnNameText(wxCommandEvent&) {
    m_session.NameTyped();
}

void COBJQuickGeoDialog::OnNameFocusLost(wxFocusEvent& event) {
    event.Skip();
    if (m_session.NameEdited())
        m_session.CommitName(FromWx(m_names->GetValue()));
}

void COBJQuickGeoDialog::OnSwatchPressed() {
    m_pick.Press();
    WriteValues();
}

void COBJQuickGeoDialog::OnPickTick(COLORREF colour) {
    if (m_session.PickTick(colour))
        WriteValues();
    m_preview->Refresh(false);
    m_swatch->Refresh(false);
}

void COBJQuickGeoDialog::OnPickEnded(bool keep) {
    m_session.EndPick(keep);
    WriteValues();
    if (keep)
        m_owner.UpdateViewNow();
}
