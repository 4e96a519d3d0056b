// The Page Editor's Background tab: its controls laid out, the session's
// values written into them with the change handlers held off, the preview,
// the swatches and the colour-pick button painted from the session, and
// the user's presses, drags, slides and typing passed to it.
#include "ui/WxText.h"
#include "ui/dialogs/ColorDialog.h"
#include "ui/dialogs/ColorPicker.h"
#include "ui/editors/pageeditor/PageEditorSheet.h"
#include "ui/frame/View.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/valtext.h>

#include <algorithm>

namespace {

// The preview area is the frame's inside: 160 x 120 pixels.
constexpr int kPreviewWidth = 162;
constexpr int kPreviewHeight = 122;
constexpr int kSwatchSize = 26;
constexpr int kPickButtonSize = 26;
constexpr int kSliderWidth = 130;
constexpr int kNumberWidth = 46;
const wxColour kSunkenDark(80, 80, 80);

struct ChannelRow {
    const char* label;
    int slider;
    int number;
};
// The order red, green, blue is also that of the channel arrays in WriteValues, OnScroll and
// OnNumberText; all of them have to change together.
constexpr ChannelRow kChannels[3] = {
    {"Red", kIdBackgroundSliderRed, kIdBackgroundNumberRed},
    {"Green", kIdBackgroundSliderGreen, kIdBackgroundNumberGreen},
    {"Blue", kIdBackgroundSliderBlue, kIdBackgroundNumberBlue},
};

struct FillCaption {
    int id;
    const char* text;
};
// The ids double as the session's fill choice: OnToggle passes the pressed id on, and WriteValues
// presses the button whose id equals checkedFillButton.
constexpr FillCaption kFillCaptions[] = {
    {kIdFillRadial, "Radial*"}, {kIdFillCylinder, "Cylinder*"}, {kIdFillLinear, "Linear*"},
    {kIdFillSolid, "Solid"},    {kIdFillImage, "Image"},        {kIdFillTile, "Tile"},
};

// The kinds of movement a slider reports, from dragging, keys or clicks beside the thumb, so that
// OnScroll hears of each.
const wxEventTypeTag<wxScrollEvent> kScrollEvents[] = {
    wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
    wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
    wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};

wxColour ToColour(COLORREF colour) {
    return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// Right and bottom lie one past the last pixel, as usual for RECT: x 10 and width 26 give right
// 36, where wxRect::GetRight would give 35.
RECT ToRect(const wxRect& rect) {
    return RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

} // namespace

// The callbacks given to m_pick use controls that BuildControls makes only later, so the pick must
// not run before StartPick starts it. The events are bound on the panel itself, which works
// because command events climb from a control to its parents.
COBJSceneBackgroundDialog::COBJSceneBackgroundDialog(wxWindow* parent, COBJSceneEditSheet& sheet)
    : wxPanel(parent, wxID_ANY), m_sheet(sheet), m_session(sheet.Session()),
      m_pick(
          *this, kBackgroundPickTimer,
          [this](COLORREF colour) {
              // The controls are rewritten only when the session reports a change, but the preview
              // is repainted for every sampled colour.
              if (m_session.SampleColorPick(colour))
                  WriteValues();
              m_preview->Refresh(false);
          },
          [this] { EndPick(true); }) {
    BuildControls();
    for (const wxEventTypeTag<wxScrollEvent>& type : kScrollEvents)
        Bind(type, &COBJSceneBackgroundDialog::OnScroll, this);
    for (const ChannelRow& row : kChannels)
        Bind(wxEVT_TEXT, &COBJSceneBackgroundDialog::OnNumberText, this, row.number);
    Bind(wxEVT_BUTTON, &COBJSceneBackgroundDialog::OnButton, this);
    Bind(wxEVT_TOGGLEBUTTON, &COBJSceneBackgroundDialog::OnToggle, this);
    Bind(wxEVT_CHECKBOX, &COBJSceneBackgroundDialog::OnCheck, this);
}

// Registers the control under its id and returns it, so the call can stand inside a sizer's Add.
// Ids must be unique: a second control with the same id would take the first one's place.
wxWindow* COBJSceneBackgroundDialog::AddControl(wxWindow* window) {
    m_controls[window->GetId()] = window;
    return window;
}

// Gives null for an unknown id. The callers cast and use the result without a test, so each id
// they ask for has to be registered in BuildControls.
wxWindow* COBJSceneBackgroundDialog::Control(int id) const {
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

void COBJSceneBackgroundDialog::BuildControls() {
    auto* root = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    m_preview = AddControl(new wxWindow(this, kIdBackgroundPreview, wxDefaultPosition,
                                        wxSize(kPreviewWidth, kPreviewHeight), wxBORDER_NONE));
    m_preview->SetMinSize(wxSize(kPreviewWidth, kPreviewHeight));
    // The paint handler covers the whole area itself, so the separate background erase, which
    // would flicker, is turned off.
    m_preview->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_preview->Bind(wxEVT_PAINT, &COBJSceneBackgroundDialog::OnPreviewPaint, this);
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION})
        m_preview->Bind(type, &COBJSceneBackgroundDialog::OnPreviewMouse, this);
    // When the system takes the capture away, the release may never arrive, so the drag is ended
    // here.
    m_preview->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_session.MouseUp();
        RefreshPictures();
    });
    left->Add(m_preview, 0);
    // The fixed width keeps the caption centred under the preview when WriteValues sets a shorter
    // or longer text.
    left->Add(AddControl(new wxStaticText(this, kIdFillTypeName, "Image", wxDefaultPosition,
                                          wxSize(kPreviewWidth, -1),
                                          wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE)),
              0, wxTOP, 4);
    top->Add(left, 0, wxALL, 8);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* colourGroup = new wxStaticBoxSizer(wxVERTICAL, this, "Fill Color");
    // The group's controls are children of this box and not of the panel, so their own positions
    // are relative to the box. OnSetActive has to convert them.
    wxWindow* box = colourGroup->GetStaticBox();
    auto* grid = new wxFlexGridSizer(3, 4, 4);
    for (const ChannelRow& row : kChannels) {
        grid->Add(new wxStaticText(box, wxID_ANY, row.label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(AddControl(new wxSlider(box, row.slider, 0, 0, kChannelMax, wxDefaultPosition,
                                          wxSize(kSliderWidth, -1))),
                  0, wxALIGN_CENTER_VERTICAL);
        // The validator lets only digits be typed, but the box can still be empty or hold a number
        // above kChannelMax, so the session is given the raw text.
        auto* number =
            new wxTextCtrl(box, row.number, "", wxDefaultPosition, wxSize(kNumberWidth, -1),
                           wxTE_RIGHT, wxTextValidator(wxFILTER_DIGITS));
        grid->Add(AddControl(number), 0, wxALIGN_CENTER_VERTICAL);
    }
    colourGroup->Add(grid, 0, wxALL, 4);
    auto* wells = new wxBoxSizer(wxHORIZONTAL);
    for (int index = 0; index < 2; ++index) {
        const int id = index == 0 ? kIdBackgroundSwatch1 : kIdBackgroundSwatch2;
        m_swatches[index] =
            AddControl(new wxWindow(box, id, wxDefaultPosition, wxSize(kSwatchSize, kSwatchSize)));
        m_swatches[index]->SetMinSize(wxSize(kSwatchSize, kSwatchSize));
        m_swatches[index]->SetBackgroundStyle(wxBG_STYLE_PAINT);
        m_swatches[index]->Bind(
            wxEVT_PAINT, [this, index](wxPaintEvent& event) { OnSwatchPaint(event, index); });
        // A press selects which of the two colours is being edited, and WriteValues then loads
        // that state into the sliders and boxes.
        m_swatches[index]->Bind(wxEVT_LEFT_DOWN, [this, index](wxMouseEvent&) {
            if (index == 0)
                m_session.SelectColor1();
            else
                m_session.SelectColor2();
            WriteValues();
        });
        wells->Add(m_swatches[index], 0, wxRIGHT, 4);
    }
    wells->Add(AddControl(new wxButton(box, kIdBackgroundFlip, "Flip", wxDefaultPosition,
                                       wxDefaultSize, wxBU_EXACTFIT)),
               0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    wells->Add(AddControl(new wxButton(box, kIdBackgroundColorDialog, "Color...", wxDefaultPosition,
                                       wxDefaultSize, wxBU_EXACTFIT)),
               0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_pickButton = AddControl(new wxWindow(box, kIdBackgroundColorPick, wxDefaultPosition,
                                           wxSize(kPickButtonSize, kPickButtonSize)));
    m_pickButton->SetMinSize(wxSize(kPickButtonSize, kPickButtonSize));
    m_pickButton->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_pickButton->Bind(wxEVT_PAINT, &COBJSceneBackgroundDialog::OnPickPaint, this);
    // This is a painted window and not a real button, so the pick begins on the press, without
    // waiting for the release.
    m_pickButton->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { StartPick(); });
    wells->Add(m_pickButton, 0, wxALIGN_CENTER_VERTICAL);
    colourGroup->Add(wells, 0, wxALL, 4);
    right->Add(colourGroup, 0, wxEXPAND);
    right->Add(AddControl(new wxCheckBox(this, kIdNoScrollBackground, "No-Scroll Background")), 0,
               wxTOP, 6);
    top->Add(right, 1, wxTOP | wxRIGHT | wxBOTTOM, 8);
    root->Add(top, 0, wxEXPAND);

    auto* fills = new wxBoxSizer(wxHORIZONTAL);
    for (const FillCaption& caption : kFillCaptions)
        fills->Add(AddControl(new wxToggleButton(this, caption.id, caption.text, wxDefaultPosition,
                                                 wxDefaultSize, wxBU_EXACTFIT)),
                   0, wxRIGHT, 3);
    fills->AddSpacer(6);
    fills->Add(AddControl(new wxCheckBox(this, kIdTileX, "X")), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    fills->Add(AddControl(new wxCheckBox(this, kIdTileY, "Y")), 0, wxALIGN_CENTER_VERTICAL);
    root->Add(fills, 0, wxLEFT | wxRIGHT, 8);
    root->Add(AddControl(new wxStaticText(this, kIdGradientNote, kGradientNoteText)), 0, wxALL, 8);
    SetSizer(root);
}

void COBJSceneBackgroundDialog::OnSetActive() {
    // Done on the first activation because the session needs the controls' final places, which
    // exist only after Layout. Until then m_initialized makes the handlers return early.
    if (!m_initialized) {
        Layout();
        // Goes through screen coordinates because the preview is a child of the panel while the
        // swatches and the pick button are children of the static box. The session gets all four
        // rectangles in the panel's coordinates.
        auto place = [this](wxWindow* window) {
            return ToRect(wxRect(ScreenToClient(window->GetScreenPosition()), window->GetSize()));
        };
        m_session.Initialize(place(m_preview), place(m_pickButton), place(m_swatches[0]),
                             place(m_swatches[1]));
        m_initialized = true;
    }
    // Runs on every activation, unlike the setup above, and the controls are then written from the
    // result.
    m_session.Activate();
    WriteValues();
}

void COBJSceneBackgroundDialog::WriteValues() {
    const BackgroundPageValues& values = m_session.Values();
    // While this is set the change handlers return at once, so half-written controls are not read
    // back into the session.
    m_writing = true;
    const int channels[3] = {values.red, values.green, values.blue};
    for (int index = 0; index < 3; ++index) {
        auto* slider = static_cast<wxSlider*>(Control(kChannels[index].slider));
        // The slider is held to its range while the box shows the session's number as it is: a
        // channel of -5 would put the slider at 0 and still read -5.
        const int position = std::clamp(channels[index], 0, kChannelMax);
        if (slider->GetValue() != position)
            slider->SetValue(position);
        auto* number = static_cast<wxTextCtrl*>(Control(kChannels[index].number));
        const wxString text = wxString::Format("%d", channels[index]);
        // Writing the same text again would needlessly move the caret and drop the selection, so
        // equal text is left alone.
        if (number->GetValue() != text)
            number->ChangeValue(text);
    }
    // A click flips a toggle button by itself. Setting each one by comparing ids brings the row
    // back to the session's single choice, even when the pressed button was already down.
    for (const FillCaption& caption : kFillCaptions)
        static_cast<wxToggleButton*>(Control(caption.id))
            ->SetValue(values.checkedFillButton == caption.id);
    static_cast<wxCheckBox*>(Control(kIdNoScrollBackground))->SetValue(values.noScroll);
    auto* tileX = static_cast<wxCheckBox*>(Control(kIdTileX));
    auto* tileY = static_cast<wxCheckBox*>(Control(kIdTileY));
    tileX->SetValue(values.tileX);
    tileY->SetValue(values.tileY);
    tileX->Enable(values.tileChecksEnabled);
    tileY->Enable(values.tileChecksEnabled);
    static_cast<wxStaticText*>(Control(kIdFillTypeName))->SetLabel(values.fillTypeName.GetString());
    m_writing = false;
    RefreshPictures();
}

// Only asks for repaints; the paint handlers then read the session's current state, so it must be
// up to date before they run.
void COBJSceneBackgroundDialog::RefreshPictures() {
    m_preview->Refresh(false);
    m_swatches[0]->Refresh(false);
    m_swatches[1]->Refresh(false);
    m_pickButton->Refresh(false);
}

// ---- Painting -------------------------------------------------------------------

void COBJSceneBackgroundDialog::OnPreviewPaint(wxPaintEvent&) {
    // The paint context is made before any early return, because on Windows a window whose paint
    // event creates none stays invalid and is asked to paint again.
    wxPaintDC dc(m_preview);
    const wxSize size = m_preview->GetClientSize();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(0, 0, size.x, size.y);
    // Before the setup, or when the session has no picture to give, just the empty framed area is
    // left.
    if (!m_initialized || !m_session.DrawPreview(m_raster))
        return;
    // Placed at 1, 1 to keep the black frame visible: 162 pixels less one on each side leave 160
    // for the picture.
    dc.DrawBitmap(RasterToBitmap(m_raster, RECT{0, 0, m_raster.GetWidth(), m_raster.GetHeight()}),
                  1, 1);
}

void COBJSceneBackgroundDialog::OnSwatchPaint(wxPaintEvent&, int index) {
    wxWindow* swatch = m_swatches[index];
    wxPaintDC dc(swatch);
    const wxSize size = swatch->GetClientSize();
    // Without a pen the rectangle fills the whole client area, edge pixels included, with the
    // panel's colour.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(0, 0, size.x, size.y);
    if (!m_initialized)
        return;
    // The swatch is the control shrunk by a pixel on every side.
    const wxRect inside(1, 1, size.x - 2, size.y - 2);
    dc.SetBrush(wxBrush(ToColour(m_session.SwatchColor(index))));
    dc.DrawRectangle(inside);
    // Only the swatch of the colour being edited gets the sunken edge drawn below.
    if (m_session.Values().selectedColor != index)
        return;
    dc.SetPen(wxPen(kSunkenDark));
    // Dark lines on the left and top and white ones at the bottom and right make the swatch look
    // pressed in.
    dc.DrawLine(inside.GetLeft(), inside.GetBottom(), inside.GetLeft(), inside.GetTop());
    // DrawLine leaves out its end point, hence the extra pixel: in a client area 26 wide the
    // inside covers x 1 to 24, and the line must run to 25 to colour 24.
    dc.DrawLine(inside.GetLeft(), inside.GetTop(), inside.GetRight() + 1, inside.GetTop());
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawLine(inside.GetLeft() + 1, inside.GetBottom() - 1, inside.GetRight() - 1,
                inside.GetBottom() - 1);
    dc.DrawLine(inside.GetRight() - 1, inside.GetBottom() - 1, inside.GetRight() - 1,
                inside.GetTop());
}

void COBJSceneBackgroundDialog::OnPickPaint(wxPaintEvent&) {
    wxPaintDC dc(m_pickButton);
    const wxSize size = m_pickButton->GetClientSize();
    // A wxImage cannot be made with a zero size, so there is nothing to draw on.
    if (size.x <= 0 || size.y <= 0)
        return;
    wxImage image(size.x, size.y);
    const wxColour face = GetBackgroundColour();
    // A new image starts out black, so it is filled with the panel's colour before the button is
    // drawn over it.
    image.SetRGB(wxRect(0, 0, size.x, size.y), face.Red(), face.Green(), face.Blue());
    DrawColorPickButton(image, wxRect(0, 0, size.x - 1, size.y - 1), m_session.SliderColor(),
                        m_pickButton->IsThisEnabled(), m_session.IsPicking());
    dc.DrawBitmap(wxBitmap(image), 0, 0);
}

// ---- The user's actions ---------------------------------------------------------

void COBJSceneBackgroundDialog::OnPreviewMouse(wxMouseEvent& event) {
    if (!m_initialized)
        return;
    // Event positions are relative to the preview, while the session works in the panel's
    // coordinates. With the preview at 8, 8 a press at 20, 30 becomes 28, 38.
    const wxPoint at = event.GetPosition() + m_preview->GetPosition();
    const POINT point{at.x, at.y};
    if (event.LeftDown()) {
        // A press the session does not take captures nothing and leaves the controls as they are.
        if (m_session.MouseDown(point)) {
            // A release outside the tab still ends the drag.
            if (!m_preview->HasCapture())
                m_preview->CaptureMouse();
            WriteValues();
        }
        return;
    }
    if (event.LeftUp()) {
        // Releasing a capture the window does not hold is an error in wxWidgets, and the capture
        // may already have been lost.
        if (m_preview->HasCapture())
            m_preview->ReleaseMouse();
        if (m_session.DraggedHandle() || m_session.IsPicking()) {
            // Read before MouseUp, which may itself end the pick; asking afterwards could leave
            // m_pick running.
            const bool picking = m_session.IsPicking();
            m_session.MouseUp();
            if (picking)
                m_pick.Stop();
            WriteValues();
        }
        return;
    }
    // Moves with no button held are ignored. During a drag only the pictures are repainted; the
    // sliders and boxes catch up through WriteValues on release.
    if (event.Dragging() && m_session.MouseMove(point))
        RefreshPictures();
}

void COBJSceneBackgroundDialog::OnScroll(wxScrollEvent& event) {
    // Skipped so that the slider's own handling of the event still goes on.
    event.Skip();
    if (m_writing || !m_initialized)
        return;
    // All three sliders are read, not just the moved one, because the session takes the channels
    // together.
    int channels[3];
    for (int index = 0; index < 3; ++index)
        channels[index] = static_cast<wxSlider*>(Control(kChannels[index].slider))->GetValue();
    m_session.OnSliders(channels[0], channels[1], channels[2]);
    WriteValues();
}

void COBJSceneBackgroundDialog::OnNumberText(wxCommandEvent&) {
    if (m_writing || !m_initialized)
        return;
    CString texts[3];
    for (int index = 0; index < 3; ++index)
        texts[index] =
            FromWx(static_cast<wxTextCtrl*>(Control(kChannels[index].number))->GetValue());
    // The texts go in unparsed, so an emptied box arrives as an empty string and the session
    // decides what it means.
    m_session.OnNumberBoxes(texts[0], texts[1], texts[2]);
    // The box being typed in keeps what the user typed.
    const BackgroundPageValues& values = m_session.Values();
    // WriteValues is not used here because it would put the session's number in place of a typed
    // 007. Only the sliders are set, held to their range.
    m_writing = true;
    const int channels[3] = {values.red, values.green, values.blue};
    for (int index = 0; index < 3; ++index)
        static_cast<wxSlider*>(Control(kChannels[index].slider))
            ->SetValue(std::clamp(channels[index], 0, kChannelMax));
    m_writing = false;
    RefreshPictures();
}

void COBJSceneBackgroundDialog::OnButton(wxCommandEvent& event) {
    if (!m_initialized) {
        event.Skip();
        return;
    }
    switch (event.GetId()) {
    case kIdBackgroundFlip:
        m_session.Flip();
        break;
    case kIdBackgroundColorDialog: {
        // The dialog starts from the selected colour and writes the choice back into this
        // variable; when it returns false the session is left alone.
        COLORREF colour = m_session.SelectedColor();
        if (PickColor(this, colour))
            m_session.SetSelectedColor(colour);
        break;
    }
    default:
        // A button not handled here passes on to the parent windows, and returning now avoids
        // rewriting the controls for it.
        event.Skip();
        return;
    }
    WriteValues();
}

void COBJSceneBackgroundDialog::OnToggle(wxCommandEvent& event) {
    if (m_writing || !m_initialized)
        return;
    // The id is passed on whether the click pressed or released the button; WriteValues then sets
    // the whole row from the session.
    m_session.ChooseFillButton(event.GetId());
    WriteValues();
}

void COBJSceneBackgroundDialog::OnCheck(wxCommandEvent& event) {
    if (m_writing || !m_initialized)
        return;
    switch (event.GetId()) {
    case kIdNoScrollBackground:
        // The new state goes to the session first, and the WriteValues below shows what the
        // session made of it, including whether the tile boxes are enabled.
        m_session.SetNoScroll(event.IsChecked());
        break;
    case kIdTileX:
        m_session.SetTileX(event.IsChecked());
        break;
    case kIdTileY:
        m_session.SetTileY(event.IsChecked());
        break;
    default:
        return;
    }
    WriteValues();
}

// ---- The colour pick ------------------------------------------------------------

void COBJSceneBackgroundDialog::StartPick() {
    if (!m_initialized)
        return;
    // A press during a running pick drops that pick without keeping its colour, then begins a new
    // one.
    if (m_session.IsPicking())
        EndPick(false);
    m_session.StartColorPick();
    // Asked again because the session decides whether a pick really begins; m_pick runs only while
    // the session is picking too.
    if (m_session.IsPicking())
        m_pick.Start();
    m_pickButton->Refresh(false);
}

// Called with true when m_pick reports its end and with false when StartPick replaces a running
// pick. Sampling stops first, so that no later colour reaches the session once the pick is closed.
void COBJSceneBackgroundDialog::EndPick(bool keep) {
    m_pick.Stop();
    m_session.EndColorPick(keep);
    WriteValues();
}

// Returns whether the sheet may close. Without a pick the answer is yes; during one the session
// decides, and the controls are rewritten because its colours may have changed.
bool COBJSceneBackgroundDialog::OnQueryCancel() {
    if (!m_session.IsPicking())
        return true;
    m_pick.Stop();
    const bool close = m_session.QueryCancel();
    WriteValues();
    return close;
}

// Matters only while a pick is running: sampling stops before the session is told, so the colour
// cannot change after OnOk. The controls are not rewritten here.
void COBJSceneBackgroundDialog::OnOK() {
    if (!m_session.IsPicking())
        return;
    m_pick.Stop();
    m_session.OnOk();
}
