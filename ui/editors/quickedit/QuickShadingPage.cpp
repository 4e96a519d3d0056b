// The Shading page's window: its controls laid out, the session's values
// written into them with the change handlers held off, and the user's
// sliding, typing, clicks, name edits and colour picks passed to the
// session.
#include "app/editors/quickedit/QuickEditPreview.h"
#include "document/QELDoc.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "ui/WxText.h"
#include "ui/editors/quickedit/QuickEditArtwork.h"
#include "ui/editors/quickedit/QuickEditPages.h"
#include "ui/editors/quickedit/QuickEditSheet.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

namespace {

// Widths in pixels. kButtonWidth is a base that the toggles add to: 46 for a kind, 40 for the
// colour, flip and pick toggles.
constexpr int kSliderWidth = 170;
constexpr int kNumberWidth = 52;
constexpr int kButtonWidth = 36;

// Ties one channel to its label, slider and edit ids. Building, binding, writing and the search
// for a scrolled slider all run over this one table, so a channel is changed here and not in four
// places.
struct ChannelRow {
    int label;
    const char* text;
    int slider;
    int edit;
    ShadingChannel channel;
};
// The rows stand in the grid in this order, but a row's value is found through its channel number,
// so reordering the rows is harmless to the values. The size is fixed: with fewer rows than
// kShadingChannelCount the rest would have zero ids and a null text.
constexpr ChannelRow kRows[kShadingChannelCount] = {
    {kIdShadingLabelRed, "Red", kIdShadingSliderRed, kIdShadingEditRed, ShadingChannel::kRed},
    {kIdShadingLabelGreen, "Green", kIdShadingSliderGreen, kIdShadingEditGreen,
     ShadingChannel::kGreen},
    {kIdShadingLabelBlue, "Blue", kIdShadingSliderBlue, kIdShadingEditBlue, ShadingChannel::kBlue},
    {kIdShadingLabelTrans, "Trans.", kIdShadingSliderTrans, kIdShadingEditTrans,
     ShadingChannel::kTransparency},
};

// The index here is the radio number: it is passed to ChooseKind and compared with kindRadio. The
// captions below run in the same order.
constexpr int kKindIds[kKindRadioCount] = {kIdKindFlat, kIdKindLinear, kIdKindCylinder,
                                           kIdKindRadial};
constexpr const char* kKindCaptions[kKindRadioCount] = {"Flat", "Lin", "Cyl", "Rad"};

// The scroll steps that OnScroll hears. Only wxEVT_SCROLL_CHANGED counts there as the end of a
// drag; the others are steps on the way.
const wxEventTypeTag<wxScrollEvent> kScrollEvents[] = {
    wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
    wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
    wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};

} // namespace

// The order in the body matters: the controls have to exist before the name list can be bound and
// before WriteValues looks them up by id. Binding after building also keeps events raised during
// the building away from the handlers. The pick's callbacks only capture this and reach the
// session when they run.
COBJQuickShadeDialog::COBJQuickShadeDialog(wxWindow* parent, CQuickEditSheetCore& sheet,
                                           CQuickEditOwner& owner)
    : CQuickEditPanel(parent, sheet, owner), m_session(sheet, owner),
      m_pick(*this, kShadingPickTimer,
             CScreenPick::Session{[this] { return m_session.BeginPick(); },
                                  [this](const ScreenSample& sample) { OnPickTick(sample.colour); },
                                  [this](bool keep) { OnPickEnded(keep); }, nullptr}) {
    BuildControls();
    // Scroll events are command events and travel up from the sliders to this window. They are
    // bound without an id, so OnScroll sorts them by row.
    for (const wxEventTypeTag<wxScrollEvent>& type : kScrollEvents)
        Bind(type, &COBJQuickShadeDialog::OnScroll, this);
    for (const ChannelRow& row : kRows)
        Bind(wxEVT_TEXT, &COBJQuickShadeDialog::OnChannelText, this, row.edit);
    Bind(wxEVT_TOGGLEBUTTON, &COBJQuickShadeDialog::OnToggle, this);
    Bind(wxEVT_BUTTON, &COBJQuickShadeDialog::OnButton, this);
    Bind(wxEVT_COMBOBOX, &COBJQuickShadeDialog::OnNameChosen, this, kIdShadingName);
    Bind(wxEVT_TEXT, &COBJQuickShadeDialog::OnNameText, this, kIdShadingName);
    // Focus events do not travel up to the parent, so this one is bound on the list itself.
    m_names->Bind(wxEVT_KILL_FOCUS, &COBJQuickShadeDialog::OnNameFocusLost, this);
    LimitQuickTyping(m_names, m_names, kShadingNameLimit);
    // The session has to take up the shading first, since WriteValues reads its values. The list
    // of names stays empty until a later call of WriteNames, for instance from Refill when the
    // page is shown.
    m_session.ShowShading();
    WriteValues();
}

// The cast is unchecked: the id has to belong to a text control made in BuildControls. The same
// holds for Slider and Toggle with their own types.
wxTextCtrl* COBJQuickShadeDialog::Edit(int id) const {
    return static_cast<wxTextCtrl*>(Control(id));
}

wxSlider* COBJQuickShadeDialog::Slider(int id) const {
    return static_cast<wxSlider*>(Control(id));
}

wxToggleButton* COBJQuickShadeDialog::Toggle(int id) const {
    return static_cast<wxToggleButton*>(Control(id));
}

// The preview control is given this as its drawing callback. It reads the session when it is
// called, so a change of mode or values needs no more than a refresh of m_preview.
bool COBJQuickShadeDialog::DrawPreview(CQELDib& raster, int width, int height,
                                       COLORREF background) {
    // In image mode the adjustments show on the image itself.
    if (m_session.Values().imageMode)
        return DrawObjectPreview(m_sheet.Current(), raster, width, height, 0, background);
    return DrawShadingPreview(m_session.Shown(), raster, width, height, background);
}

// Lays out a top row, with the preview beside a column of name, kinds and entries, and the grid of
// channels below it. No session value is read here: sliders start at 0 and edits empty, and
// WriteValues fills them.
void COBJQuickShadeDialog::BuildControls() {
    auto* root = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_preview =
        Add(new CQuickPreview(this, kIdShadingPreview, m_sheet,
                              [this](CQELDib& raster, int width, int height, COLORREF background) {
                                  return DrawPreview(raster, width, height, background);
                              }));
    top->Add(m_preview, 0, wxRIGHT, 8);
    auto* side = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    // Without wxCB_READONLY the list also takes typed text, which is how a shading is renamed;
    // OnNameText and OnNameFocusLost follow that typing.
    m_names = Add(new wxComboBox(this, kIdShadingName, "", wxDefaultPosition, wxSize(130, -1), 0,
                                 nullptr, wxCB_DROPDOWN));
    nameRow->Add(m_names, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    nameRow->Add(
        Add(new wxBitmapButton(this, kIdNewShading, LoadQuickEditArtwork(IDB_QUICK_NEW_SHADING),
                               wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT)),
        0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // Window ids stop below 32767: the help command's number is sent, not used.
    nameRow->Add(Add(new wxBitmapButton(this, wxID_HELP, LoadQuickEditArtwork(IDB_QUICK_HELP),
                                        wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT)),
                 0, wxALIGN_CENTER_VERTICAL);
    side->Add(nameRow, 0, wxEXPAND);
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    // These are toggle buttons, which the toolkit does not make exclusive. WriteValues keeps one
    // of them down at a time.
    for (int radio = 0; radio < kKindRadioCount; ++radio)
        kinds->Add(
            Add(new wxToggleButton(this, kKindIds[radio], kKindCaptions[radio], wxDefaultPosition,
                                   wxSize(kButtonWidth + 10, -1), wxBU_EXACTFIT)),
            0, wxRIGHT, 2);
    side->Add(kinds, 0, wxTOP, 4);
    auto* entries = new wxBoxSizer(wxHORIZONTAL);
    // The captions are starting texts. WriteValues replaces those of the two colours and of the
    // pick with the session's; Flip keeps its own.
    for (const auto& [id, caption] :
         {std::pair{kIdFirstColor, "2"}, std::pair{kIdSecondColor, "1"},
          std::pair{kIdFlipColors, "Flip"}, std::pair{kIdPickOrLock, "Pick"}})
        entries->Add(Add(new wxToggleButton(this, id, caption, wxDefaultPosition,
                                            wxSize(kButtonWidth + 4, -1), wxBU_EXACTFIT)),
                     0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
    // The swatch holds callbacks and no colour of its own, so a refresh is enough to show a new
    // one. The colour is asked for against the preview's background, which depends on whether a
    // document is open.
    m_swatch = Add(new CQuickSwatch(
        this, kIdShadingSwatch,
        [this] {
            return m_session.SwatchColor(QuickEditPreviewBackground(m_sheet.Document() != nullptr));
        },
        [this] { return m_session.IsPicking(); }, [this] { OnSwatchPressed(); }));
    entries->Add(m_swatch, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    side->Add(entries, 0, wxTOP, 4);
    top->Add(side, 1, wxEXPAND);
    root->Add(top, 0, wxEXPAND | wxALL, 6);

    auto* grid = new wxFlexGridSizer(3, 2, 6);
    // Column 1, counted from 0, holds the sliders: they take the spare width while the labels and
    // edits keep theirs.
    grid->AddGrowableCol(1);
    for (const ChannelRow& row : kRows) {
        grid->Add(Add(new wxStaticText(this, row.label, row.text)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(Add(new wxSlider(this, row.slider, 0, 0, kChannelMax, wxDefaultPosition,
                                   wxSize(kSliderWidth, -1))),
                  0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        grid->Add(Add(new wxTextCtrl(this, row.edit, "", wxDefaultPosition,
                                     wxSize(kNumberWidth, -1), wxTE_RIGHT)),
                  0, wxALIGN_CENTER_VERTICAL);
    }
    root->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    SetSizer(root);
}

// Rebuilds the list only when an entry has changed, because a rebuild drops its selection.
// m_shownNames is the copy of what the list holds and has to change together with it.
void COBJQuickShadeDialog::WriteNames() {
    CQuickEditSheetCore::EditsHeld held(m_sheet);
    const std::vector<ShadingNameEntry>& names = m_session.Names();
    // Equal sizes come first, so that the index fits both lists. An entry with the same text but
    // another shading also counts as changed, since the list's items carry the pointer.
    bool same = names.size() == m_shownNames.size();
    for (size_t index = 0; same && index < names.size(); ++index)
        same = names[index].shading == m_shownNames[index].shading &&
               names[index].text == m_shownNames[index].text;
    if (!same) {
        m_names->Clear();
        // Pointers given as void* are not owned by the list: Clear does not delete the shadings.
        for (const ShadingNameEntry& entry : names)
            m_names->Append(ToWx(entry.text), static_cast<void*>(entry.shading));
        m_shownNames = names;
    }
    // An index past the end is ignored. The count is cast to int so that a selection of -1 passes
    // the test and clears the list's selection; against an unsigned count it would compare as a
    // huge number.
    if (m_session.NameSelection() < int(m_names->GetCount()) &&
        m_names->GetSelection() != m_session.NameSelection())
        m_names->SetSelection(m_session.NameSelection());
}

// typing is the id of the edit the user is typing in. Its text is left alone, so that a half-typed
// number such as "-" is not replaced under the caret.
void COBJQuickShadeDialog::WriteValues(int typing) {
    const ShadingPageValues& values = m_session.Values();
    {
        // Held for this block only: enabling, tips and repainting come after it.
        CQuickEditSheetCore::EditsHeld held(m_sheet);
        for (const ChannelRow& row : kRows) {
            wxSlider* slider = Slider(row.slider);
            // In image mode the three colours are signed adjustments around 0, while transparency
            // keeps the range 0 to kChannelMax.
            const bool adjustment =
                values.imageMode && row.channel != ShadingChannel::kTransparency;
            const int minimum = adjustment ? -kImageBias : 0;
            const int maximum = adjustment ? kImageBias : kChannelMax;
            // The range goes before the value, because a slider keeps its value within its range:
            // -20 written while the range still began at 0 would end up as 0.
            if (slider->GetMin() != minimum || slider->GetMax() != maximum)
                slider->SetRange(minimum, maximum);
            const int value = values.channels[int(row.channel)];
            // Only the slider is clamped. For a value of kChannelMax + 5 it stands at its end,
            // while the edit shows the value as it is.
            const int shown = std::clamp(value, minimum, maximum);
            if (slider->GetValue() != shown)
                slider->SetValue(shown);
            // Skips the text alone; the slider above has already followed the typing.
            if (row.edit == typing)
                continue;
            const wxString text = wxString::Format("%d", value);
            // ChangeValue, unlike SetValue, sends no text event. An equal text is not written
            // again, which leaves the caret in place.
            if (Edit(row.edit)->GetValue() != text)
                Edit(row.edit)->ChangeValue(text);
        }
        for (int radio = 0; radio < kKindRadioCount; ++radio)
            Toggle(kKindIds[radio])->SetValue(values.kindRadio == radio);
        Toggle(kIdFirstColor)->SetValue(values.colorIndex == 0);
        Toggle(kIdSecondColor)->SetValue(values.colorIndex == 1);
        // Flip works as a push button, so it comes up again after each click. The pick toggle
        // stays down only as a lock, in image mode.
        Toggle(kIdFlipColors)->SetValue(false);
        Toggle(kIdPickOrLock)->SetValue(values.imageMode && values.locked);
        for (const auto& [id, caption] : {std::pair{kIdFirstColor, &values.firstCaption},
                                          std::pair{kIdSecondColor, &values.secondCaption},
                                          std::pair{kIdPickOrLock, &values.pickCaption}})
            if (FromWx(Control(id)->GetLabel()) != *caption)
                Control(id)->SetLabel(ToWx(*caption));
    }
    // The second colour is missing from this list because it has a flag of its own below. The
    // preview and the help button are not touched either.
    for (int id :
         {kIdKindFlat,          kIdKindLinear,         kIdKindCylinder,     kIdKindRadial,
          kIdFlipColors,        kIdPickOrLock,         kIdFirstColor,       kIdShadingSwatch,
          kIdShadingName,       kIdNewShading,         kIdShadingLabelRed,  kIdShadingLabelGreen,
          kIdShadingLabelBlue,  kIdShadingLabelTrans,  kIdShadingSliderRed, kIdShadingSliderGreen,
          kIdShadingSliderBlue, kIdShadingSliderTrans, kIdShadingEditRed,   kIdShadingEditGreen,
          kIdShadingEditBlue,   kIdShadingEditTrans})
        Control(id)->Enable(values.objectEnabled);
    Control(kIdSecondColor)->Enable(values.secondEnabled);
    // The tips follow the mode.
    for (int id :
         {kIdFirstColor, kIdSecondColor, kIdShadingName, kIdShadingSliderRed, kIdShadingEditRed,
          kIdShadingSliderGreen, kIdShadingEditGreen, kIdShadingSliderBlue, kIdShadingEditBlue,
          kIdShadingSliderTrans, kIdShadingEditTrans, kIdPickOrLock, kIdNewShading, kIdKindFlat,
          kIdKindLinear, kIdKindCylinder, kIdKindRadial, kIdFlipColors, kIdShadingSwatch}) {
        const wxString tip = ToWx(ShadingPageTip(id, values.imageMode, values.locked));
        if (Control(id)->GetToolTipText() != tip)
            Control(id)->SetToolTip(tip);
    }
    // The tip is looked up by the command's number, not by the window's id. It does not depend on
    // the mode, so it is set once.
    if (wxWindow* help = Control(wxID_HELP); help && help->GetToolTipText().empty())
        help->SetToolTip(ToWx(ShadingPageTip(kCmdHelp, false, false)));
    m_preview->Refresh(false);
    m_swatch->Refresh(false);
}

// The session goes first, as both writers read from it. ShowSelection keeps the same order.
void COBJQuickShadeDialog::Refill() {
    m_session.Refill();
    WriteNames();
    WriteValues();
}

void COBJQuickShadeDialog::ShowSelection() {
    m_session.ShowShading();
    WriteNames();
    WriteValues();
}

bool COBJQuickShadeDialog::QueryCancel() {
    return m_pick.QueryCancel();
}

// A pick is dropped on showing as well as on hiding, and before the current object is replaced, so
// that it does not run on into another object.
void COBJQuickShadeDialog::OnPageShown(bool shown) {
    m_pick.Abandon();
    if (!shown)
        return;
    if (m_sheet.Document())
        m_sheet.SetCurrent(CQELDoc::CurrentObject());
    Refill();
}

void COBJQuickShadeDialog::OnScroll(wxScrollEvent& event) {
    for (const ChannelRow& row : kRows) {
        if (row.slider != event.GetId())
            continue;
        // The view redraws the objects when the drag ends; the preview
        // follows every step.
        const bool ended = event.GetEventType() == wxEVT_SCROLL_CHANGED;
        m_session.OnSlider(row.channel, Slider(row.slider)->GetValue(), ended);
        WriteNames();
        WriteValues();
        if (ended)
            m_owner.UpdateViewNow();
        return;
    }
    event.Skip();
}

// The four texts are passed together, whichever changed. After typing in the red edit, the red
// slider moves and the other edits are rewritten, but the red text stays as typed.
void COBJQuickShadeDialog::OnChannelText(wxCommandEvent& event) {
    if (!m_sheet.EditsEnabled())
        return;
    m_session.OnChannelEdits(FromWx(Edit(kIdShadingEditRed)->GetValue()),
                             FromWx(Edit(kIdShadingEditGreen)->GetValue()),
                             FromWx(Edit(kIdShadingEditBlue)->GetValue()),
                             FromWx(Edit(kIdShadingEditTrans)->GetValue()));
    WriteNames();
    WriteValues(event.GetId());
    m_owner.UpdateViewNow();
}

// The toolkit has already flipped the button, so the closing WriteValues puts the toggles back to
// the session's state. With Lin on, a click on Lin turns it off, ChooseKind is not called, and
// WriteValues presses it down again.
void COBJQuickShadeDialog::OnToggle(wxCommandEvent& event) {
    const int id = event.GetId();
    for (int radio = 0; radio < kKindRadioCount; ++radio) {
        if (kKindIds[radio] != id)
            continue;
        // A radio acts only when the click leaves it on.
        if (event.IsChecked())
            m_session.ChooseKind(radio);
        break;
    }
    switch (id) {
    case kIdFirstColor:
        m_session.ChooseFirstColor();
        break;
    case kIdSecondColor:
        m_session.ChooseSecondColor();
        break;
    case kIdFlipColors:
        m_session.Flip();
        break;
    case kIdPickOrLock:
        m_session.PickOrLock();
        break;
    default:
        break;
    }
    WriteNames();
    WriteValues();
    m_owner.UpdateViewNow();
}

void COBJQuickShadeDialog::OnButton(wxCommandEvent& event) {
    switch (event.GetId()) {
    case kIdNewShading:
        m_session.CreateShading();
        WriteNames();
        WriteValues();
        m_owner.UpdateViewNow();
        break;
    case wxID_HELP:
        m_owner.SendCommand(kCmdHelp);
        break;
    default:
        event.Skip();
        break;
    }
}

// The list's index serves as the session's index, since WriteNames appends the entries in the
// order of Names().
void COBJQuickShadeDialog::OnNameChosen(wxCommandEvent&) {
    if (!m_sheet.EditsEnabled())
        return;
    m_session.ChooseName(m_names->GetSelection());
    WriteNames();
    WriteValues();
    m_owner.UpdateViewNow();
}

// The session is only told that typing took place; the text itself is read once, when the list
// loses the focus.
void COBJQuickShadeDialog::OnNameText(wxCommandEvent&) {
    m_session.NameTyped();
}

// Skipped first, so that the native control still handles its loss of focus whatever the commit
// does.
void COBJQuickShadeDialog::OnNameFocusLost(wxFocusEvent& event) {
    event.Skip();
    if (m_session.NameEdited())
        m_session.CommitName(FromWx(m_names->GetValue()));
}

void COBJQuickShadeDialog::OnSwatchPressed() {
    // Beginning may give the object its own shading: the names too.
    m_pick.Press();
    WriteNames();
    WriteValues();
}

void COBJQuickShadeDialog::OnPickTick(COLORREF colour) {
    if (m_session.PickTick(colour)) {
        WriteValues();
        m_owner.UpdateViewNow();
    }
    m_preview->Refresh(false);
    m_swatch->Refresh(false);
}

// The values are written back for a dropped pick too, so that the controls show what the session
// is left with; the view is redrawn only for a kept one.
void COBJQuickShadeDialog::OnPickEnded(bool keep) {
    m_session.EndPick(keep);
    WriteValues();
    if (keep)
        m_owner.UpdateViewNow();
}
