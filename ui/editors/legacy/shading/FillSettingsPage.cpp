/*
 * Shows and edits a fill's colours, kind, transparency and start and end points. Handlers pass
 * input to m_settings, then ShowValues or ShowControls copies the outcome back into the controls
 * and Repaint redraws the painted areas. Mouse points travel in page coordinates, matched against
 * the rectangles OnSetActive hands over, so that call has to come before clicks mean anything.
 * FillGuard brackets the page's own writes so they aren't taken for typing. Samples of a screen
 * pick arrive in PickTick and join the path of typed text in OnValueText.
 */
#include "ui/editors/legacy/shading/FillSettingsPage.h"

#include "imaging/QELDib.h"
#include "ui/WxText.h"
#include "ui/WxUserInterface.h"
#include "ui/dialogs/ColorDialog.h"
#include "ui/dialogs/ColorPicker.h"
#include "ui/editors/legacy/shading/ShadingSheetWindow.h"
#include "ui/editors/quickedit/QuickEditArtwork.h"
#include "ui/editors/quickedit/QuickEditPages.h"
#include "ui/frame/View.h"

#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

namespace {

// Edge shade of a swatch that isn't being edited, and the inner upper left line of the one that
// is.
constexpr unsigned char kDarkGrey = 0x50;
constexpr int kAdjustmentFontHeight = 13;

struct RowIds {
    int label;
    int slider;
    int edit;
    const char* text;
};
// The index here is the row number used for MoveSlider, Range and Values. The first three labels
// are only starting texts, replaced by ShowControls; the last one stays.
constexpr std::array<RowIds, 4> kRowIds = {{
    {kIdFillLabelRow1, kIdFillSliderRow1, kIdFillEditRow1, "Red"},
    {kIdFillLabelRow2, kIdFillSliderRow2, kIdFillEditRow2, "Green"},
    {kIdFillLabelRow3, kIdFillSliderRow3, kIdFillEditRow3, "Blue"},
    {kIdFillLabelTrans, kIdFillSliderTrans, kIdFillEditTrans, "Trans"},
}};

// Where each kind button stands, in the order of kFillKindButtons.
constexpr std::array<POINT, 7> kKindPlaces = {{
    {316, 8},
    {322, 194},
    {384, 194},
    {446, 194},
    {322, 246},
    {384, 246},
    {446, 246},
}};
// Build pairs these texts with kKindPlaces and kFillKindButtons by index, so the three must keep
// the same order and length.
constexpr std::array<const char*, 7> kKindTexts = {"Flat",  "Linear",  "Cylinder", "Radial",
                                                   "Scale", "Stretch", "Tile"};

// Read on the first call, when the toolkit is running, and kept from then on; a later change of
// the system colours isn't followed.
const wxColour& ButtonFace() {
    static const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    return face;
}

// Clips first, because SetRGB on a rectangle expects it to lie inside the image.
void FillImage(wxImage& image, const wxRect& rect, const wxColour& colour) {
    const wxRect clipped = rect.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    if (!clipped.IsEmpty())
        image.SetRGB(clipped, colour.Red(), colour.Green(), colour.Blue());
}

// Both ends are drawn and may come in either order: 5 to 2 sets pixels 2, 3, 4 and 5. Pixels
// outside the image are skipped, so handles beyond the preview can be passed as they are.
void HorizontalLine(wxImage& image, int x0, int x1, int y, unsigned char r, unsigned char g,
                    unsigned char b) {
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
        if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight())
            image.SetRGB(x, y, r, g, b);
}

void VerticalLine(wxImage& image, int x, int y0, int y1, unsigned char r, unsigned char g,
                  unsigned char b) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight())
            image.SetRGB(x, y, r, g, b);
}

wxColour FromColorRef(COLORREF colour) {
    return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

} // namespace

// ---- Painted areas -------------------------------------------------------------------

CFillArea::CFillArea(wxWindow* page, int id, const wxPoint& position, const wxSize& size,
                     Paint paint, Mouse mouse)
    : wxWindow(page, id, position, size, wxBORDER_NONE), m_paint(std::move(paint)),
      m_mouse(std::move(mouse)) {
    // Turns off the separate background erase, so the paint handler has to cover the whole area
    // itself; that avoids flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        // Created before the early return on purpose: a paint handler must make its paint DC even
        // when it draws nothing, or Windows keeps sending paint events.
        wxPaintDC dc(this);
        const wxSize client = GetClientSize();
        if (client.x <= 0 || client.y <= 0 || !m_paint)
            return;
        dc.DrawBitmap(wxBitmap(m_paint(client)), 0, 0);
    });
    for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION}) {
        Bind(type, [this](wxMouseEvent& event) {
            // The event's position is relative to the area. Adding the area's own position gives
            // page coordinates: a click at (10, 5) in the swatch placed at (424, 40) becomes (434,
            // 45).
            const wxPoint at = event.GetPosition() + GetPosition();
            if (m_mouse)
                m_mouse(event, POINT{at.x, at.y});
            event.Skip();
        });
    }
}

// Right and bottom are exclusive: the preview at (316, 40), 100 by 100, gives 316, 40, 416, 140.
RECT CFillArea::PageRect() const {
    const wxRect rect = GetRect();
    return RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

// ---- The page ------------------------------------------------------------------------

COBJShadingFillDialog::COBJShadingFillDialog(COBJShadingSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_shadingSheet(sheet), m_settings(sheet.Core()),
      m_pick(
          *this, kPickTimer, [] { return LoadQuickPickCursor(IDC_QUICK_PICK); },
          CScreenPick::Session{[this] {
                                   // A false answer turns the pick down before BeginPick has
                                   // touched the settings.
                                   if (!m_settings.Controls().pickerEnabled)
                                       return false;
                                   m_settings.BeginPick();
                                   m_picker->Refresh(false);
                                   return true;
                               },
                               [this](const ScreenSample& sample) { PickTick(sample); },
                               [this](bool keep) {
                                   // The samples have overwritten the fields, so they are filled
                                   // again from the settings whether or not the picked colour is
                                   // kept.
                                   m_settings.EndPick(keep);
                                   ShowValues();
                                   Repaint();
                               },
                               [this] { m_shadingSheet.PressCancel(); }},
          CScreenPick::LostCapture::kRestores) {
    Build();
    // The event comes on hiding as well as on showing, so a pick never outlasts a change of the
    // page's visibility.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        m_pick.Abandon();
    });
}

// The pick's callbacks use the page's controls and settings, so it is stopped before those members
// go.
COBJShadingFillDialog::~COBJShadingFillDialog() {
    m_pick.Stop();
}

// Places everything at fixed pixel positions and binds the handlers. Controls passed to Add can be
// found by id later through Control; the bare group boxes are only decoration, owned by the page
// as their parent.
void COBJShadingFillDialog::Build() {
    SetMinSize(wxSize(520, 290));
    m_selector = new wxStaticBox(this, kIdFillSelectorBox, "Color Selector", wxPoint(6, 4),
                                 wxSize(300, 146));
    Add(kIdFillSelectorBox, m_selector);
    for (size_t row = 0; row < kRowIds.size(); ++row) {
        // The four rows start at y 26, 56, 86 and 116.
        const int y = 26 + int(row) * 30;
        m_labels[row] =
            Add(kRowIds[row].label, new wxStaticText(this, kRowIds[row].label, kRowIds[row].text,
                                                     wxPoint(14, y + 4), wxSize(44, -1)));
        m_sliders[row] = Add(kRowIds[row].slider,
                             new wxSlider(this, kRowIds[row].slider, 0, 0, 255, wxPoint(58, y),
                                          wxSize(170, -1), wxSL_HORIZONTAL));
        m_edits[row] =
            Add(kRowIds[row].edit, new wxTextCtrl(this, kRowIds[row].edit, "0", wxPoint(232, y),
                                                  wxSize(64, -1), wxTE_RIGHT));
        m_sliders[row]->Bind(wxEVT_SLIDER, [this, row](wxCommandEvent&) { OnSlider(int(row)); });
        // One handler serves all four fields, since OnValueText reads them together. Text that
        // arrives while the page itself is filling is ignored.
        m_edits[row]->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            if (!IsFilling())
                OnValueText();
        });
    }
    m_rgb = Add(kIdFillRgb,
                new wxToggleButton(this, kIdFillRgb, "RGB", wxPoint(14, 158), wxSize(52, 28)));
    m_hsv = Add(kIdFillHsv,
                new wxToggleButton(this, kIdFillHsv, "HSV", wxPoint(70, 158), wxSize(52, 28)));
    m_colorButton = Add(kIdFillColorOrLock, new wxToggleButton(this, kIdFillColorOrLock, "Color",
                                                               wxPoint(126, 158), wxSize(64, 28)));
    // The swatch asks for its colour and picking state through callbacks, so a Refresh is enough
    // to bring it up to date. Pressing it starts the pick.
    m_picker = Add(kIdFillPicker,
                   new CQuickSwatch(
                       this, kIdFillPicker, [this] { return m_settings.EditedColor(); },
                       [this] { return m_settings.IsPicking(); }, [this] { m_pick.Press(); }));
    m_picker->SetPosition(wxPoint(198, 160));
    new wxStaticBox(this, wxID_ANY, "", wxPoint(6, 190), wxSize(300, 44));
    // No member is kept for the check box; ShowControls reaches it by its id.
    auto* mapping = Add(kIdFillMapping, new wxCheckBox(this, kIdFillMapping, "Transparency Mapping",
                                                       wxPoint(14, 204)));
    // The three swatches share OnSwatchMouse: the page coordinates of the click tell them apart,
    // not the window that sent it.
    m_transparentSwatch =
        Add(kIdFillTransparentSwatch,
            new CFillArea(
                this, kIdFillTransparentSwatch, wxPoint(240, 200), wxSize(40, 26),
                [this](const wxSize& size) { return SwatchPicture(FillSlot::kTransparent, size); },
                [this](wxMouseEvent& event, POINT point) { OnSwatchMouse(event, point); }));

    m_preview =
        Add(kIdFillPreview,
            new CFillArea(
                this, kIdFillPreview, wxPoint(316, 40), wxSize(100, 100),
                [this](const wxSize& size) { return PreviewPicture(size); },
                [this](wxMouseEvent& event, POINT point) { OnPreviewMouse(event, point); }));
    m_startPoint =
        Add(kIdFillStartPoint, new wxTextCtrl(this, kIdFillStartPoint, "", wxPoint(316, 146),
                                              wxSize(84, -1), wxTE_READONLY | wxTE_CENTRE));
    m_endPoint = Add(kIdFillEndPoint, new wxTextCtrl(this, kIdFillEndPoint, "", wxPoint(404, 146),
                                                     wxSize(84, -1), wxTE_READONLY | wxTE_CENTRE));
    m_swatch1 =
        Add(kIdFillSwatch1,
            new CFillArea(
                this, kIdFillSwatch1, wxPoint(424, 40), wxSize(64, 40),
                [this](const wxSize& size) { return SwatchPicture(FillSlot::kColor1, size); },
                [this](wxMouseEvent& event, POINT point) { OnSwatchMouse(event, point); }));
    m_swatch2 =
        Add(kIdFillSwatch2,
            new CFillArea(
                this, kIdFillSwatch2, wxPoint(424, 100), wxSize(64, 40),
                [this](const wxSize& size) { return SwatchPicture(FillSlot::kColor2, size); },
                [this](wxMouseEvent& event, POINT point) { OnSwatchMouse(event, point); }));
    new wxStaticBox(this, wxID_ANY, "Shading", wxPoint(316, 176), wxSize(190, 52));
    new wxStaticBox(this, wxID_ANY, "Textures", wxPoint(316, 228), wxSize(190, 52));
    for (size_t i = 0; i < kFillKindButtons.size(); ++i) {
        const int id = kFillKindButtons[i].id;
        m_kinds[i] = Add(id, new wxToggleButton(this, id, kKindTexts[i],
                                                wxPoint(kKindPlaces[i].x, kKindPlaces[i].y),
                                                wxSize(i == 0 ? 60 : 58, 26)));
        m_kinds[i]->Bind(wxEVT_TOGGLEBUTTON, [this, id](wxCommandEvent&) { OnKindButton(id); });
    }

    // A toggle button flips itself when clicked. ShowValues then sets both model buttons from
    // Model(), so pressing the one already down can't leave both up.
    m_rgb->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
        m_settings.SwitchToRgb();
        ShowValues();
        Repaint();
    });
    m_hsv->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
        m_settings.SwitchToHsv();
        ShowValues();
        Repaint();
    });
    m_colorButton->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { OnColorButton(); });
    // The settings flip their own state instead of reading the box; ShowControls then sets the box
    // from IsMapping, which keeps the two in step.
    mapping->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_settings.ToggleMapping();
        ShowValues();
        Repaint();
    });
}

// ---- Showing -------------------------------------------------------------------------

bool COBJShadingFillDialog::OnSetActive() {
    // A pick still running would go on against the rectangles and values replaced below.
    m_pick.Abandon();
    const wxRect picker = m_picker->GetRect();
    // The picker's edges need the added 1 because wxRect's right and bottom are the last pixels
    // inside, while RECT's lie one past them.
    m_settings.Show(m_preview->PageRect(),
                    RECT{picker.x, picker.y, picker.GetRight() + 1, picker.GetBottom() + 1},
                    m_swatch1->PageRect(), m_swatch2->PageRect(), m_transparentSwatch->PageRect());
    ShowValues();
    Repaint();
    return true;
}

// Writes the settings' values into sliders and fields, then the state of all other controls. Not
// for use while the user types, as it replaces the text of every field.
void COBJShadingFillDialog::ShowValues() {
    FillGuard guard(*this);
    const std::array<int, 4>& values = m_settings.Values();
    for (size_t row = 0; row < kRowIds.size(); ++row) {
        const FillRange range = m_settings.Range(int(row));
        // The range goes first: a value set under the old range could be cut to it.
        m_sliders[row]->SetRange(range.low, range.high);
        m_sliders[row]->SetValue(values[row]);
        // ChangeValue, unlike SetValue, sends no text event.
        m_edits[row]->ChangeValue(wxString::Format("%d", values[row]));
    }
    ShowControls();
}

// Copies the state of the controls but leaves slider positions and field texts alone, so it can
// run during typing. Called from ShowValues, its guard nests inside the caller's.
void COBJShadingFillDialog::ShowControls() {
    FillGuard guard(*this);
    const FillControls& controls = m_settings.Controls();
    for (size_t row = 0; row < 3; ++row)
        m_labels[row]->SetLabel(ToWx(controls.rowLabels[row]));
    m_selector->SetLabel(ToWx(controls.selectorCaption));
    // The sliders aren't in this list, so their enabled state isn't changed here.
    for (int id :
         {kIdFillEditRow3, kIdFillEditRow2, kIdFillEditRow1, kIdFillEditTrans, kIdFillSwatch1,
          kIdFillSwatch2, kIdFillMapping, kIdFillColorOrLock, kIdFillStartPoint, kIdFillEndPoint,
          kIdFillLabelRow1, kIdFillLabelRow2, kIdFillLabelRow3, kIdFillLabelTrans})
        Control(id)->Enable(controls.editsEnabled);
    for (size_t i = 0; i < m_kinds.size(); ++i) {
        m_kinds[i]->Enable(controls.kindsEnabled);
        // Set on every button, so at most one stays pressed, and none when the checked id matches
        // no kind.
        m_kinds[i]->SetValue(controls.checkedKindButton == kFillKindButtons[i].id);
    }
    m_rgb->Enable(controls.kindsEnabled);
    m_hsv->Enable(controls.kindsEnabled);
    m_rgb->SetValue(m_settings.Model() == FillModel::kRgb);
    m_hsv->SetValue(m_settings.Model() == FillModel::kHsv);
    m_transparentSwatch->Enable(controls.transparentSwatchEnabled);
    // The pick also depends on reading the key state; where that isn't possible the picker stays
    // disabled whatever the settings say.
    m_picker->Enable(controls.pickerEnabled && CanReadKeyState());
    m_startPoint->ChangeValue(ToWx(controls.startPointText));
    m_endPoint->ChangeValue(ToWx(controls.endPointText));
    m_colorButton->SetLabel(ToWx(controls.colorButtonText));
    m_colorButton->SetValue(controls.colorButtonPressed);
    static_cast<wxCheckBox*>(Control(kIdFillMapping))->SetValue(m_settings.IsMapping());
}

// No erase is asked for, since the areas paint over their whole surface.
void COBJShadingFillDialog::Repaint() {
    for (wxWindow* area :
         {static_cast<wxWindow*>(m_preview), static_cast<wxWindow*>(m_swatch1),
          static_cast<wxWindow*>(m_swatch2), static_cast<wxWindow*>(m_transparentSwatch),
          static_cast<wxWindow*>(m_picker)})
        area->Refresh(false);
}

// ---- Leaving, OK and Cancel ----------------------------------------------------------

void COBJShadingFillDialog::Exchange(CDataExchange& exchange) {
    // Only the saving direction has work here; ShowValues fills the controls.
    if (exchange.IsSaving())
        m_settings.CheckLeaving(exchange);
}

bool COBJShadingFillDialog::OnKillActive() {
    return SaveFields();
}

// Edits reach the settings as they are made, so there is only the pick to let go.
bool COBJShadingFillDialog::OnApply() {
    m_pick.Release();
    return true;
}

bool COBJShadingFillDialog::OnQueryCancel() {
    return m_pick.QueryCancel();
}

// Goes to the sheet's core, not to this page's settings alone.
void COBJShadingFillDialog::OnCancel() {
    m_shadingSheet.Core().CancelEdits();
}

// ---- Values --------------------------------------------------------------------------

void COBJShadingFillDialog::OnSlider(int row) {
    m_settings.MoveSlider(row, m_sliders[size_t(row)]->GetValue());
    // All rows are written back, not just the moved one, so the field beside the slider follows
    // and each row shows what the settings really hold.
    ShowValues();
    Repaint();
}

// Reads all four fields whichever one changed and hands them over as raw text; judging a text that
// is no number is left to TypeValues.
void COBJShadingFillDialog::OnValueText() {
    std::array<CString, 4> texts;
    std::array<const char*, 4> pointers{};
    for (size_t row = 0; row < texts.size(); ++row) {
        texts[row] = FromWx(m_edits[row]->GetValue());
        // Points into the string in texts, which therefore must stay unchanged until TypeValues
        // returns.
        pointers[row] = texts[row];
    }
    m_settings.TypeValues(pointers);
    // The sliders follow; the fields keep what was typed.
    FillGuard guard(*this);
    for (size_t row = 0; row < kRowIds.size(); ++row)
        m_sliders[row]->SetValue(m_settings.Values()[row]);
    // ShowValues would be wrong here: it would put a formatted number into a field the user has
    // just emptied or half typed.
    ShowControls();
    Repaint();
}

void COBJShadingFillDialog::OnKindButton(int id) {
    m_settings.PressKindButton(id);
    ShowValues();
    Repaint();
}

void COBJShadingFillDialog::OnColorButton() {
    COLORREF colour = 0;
    // True means a colour has to be chosen, with colour set as the dialog's starting value. False
    // means the press needed no dialog, and only the refresh below remains.
    if (m_settings.PressColorButton(colour)) {
        // Brings the button up to date before the modal dialog holds up this handler.
        ShowControls();
        if (PickColor(this, colour))
            m_settings.SetPickedColor(colour);
    }
    // Runs after a cancelled dialog too, because the toggle flipped itself on the click and must
    // go back to the settings' state.
    ShowValues();
    Repaint();
}

// ---- Mouse ---------------------------------------------------------------------------

void COBJShadingFillDialog::OnPreviewMouse(wxMouseEvent& event, POINT point) {
    // Movement counts only with the left button held. Releasing ends the drag but changes nothing
    // shown, so it leaves this false.
    bool changed = false;
    if (event.GetEventType() == wxEVT_LEFT_DOWN)
        changed = m_settings.MouseDown(point);
    else if (event.GetEventType() == wxEVT_MOTION && event.LeftIsDown())
        changed = m_settings.MouseMove(point);
    else if (event.GetEventType() == wxEVT_LEFT_UP)
        m_settings.MouseUp();
    if (changed) {
        // Dragging shows in the start and end point texts, which ShowControls writes; the sliders
        // and fields needn't be refilled.
        ShowControls();
        Repaint();
    }
}

void COBJShadingFillDialog::OnSwatchMouse(wxMouseEvent& event, POINT point) {
    if (event.GetEventType() != wxEVT_LEFT_DOWN)
        return;
    // The press can choose another slot, whose values then belong in the rows, hence the full
    // ShowValues.
    if (m_settings.MouseDown(point)) {
        ShowValues();
        Repaint();
    }
}

// ---- The pick ------------------------------------------------------------------------

void COBJShadingFillDialog::PickTick(const ScreenSample& sample) {
    // Only the three colour rows take part; a pick doesn't write the transparency field.
    const std::array<CString, 3> shown = {FromWx(m_edits[0]->GetValue()),
                                          FromWx(m_edits[1]->GetValue()),
                                          FromWx(m_edits[2]->GetValue())};
    // The texts now shown go in with the sample; an empty answer means the fields stay as they
    // are.
    if (const auto texts = m_settings.PickTick(sample, shown)) {
        {
            // The guard covers just the three writes, so none of them is handled as typing with
            // new and old channels mixed. OnValueText then runs once with the complete colour.
            FillGuard guard(*this);
            for (size_t row = 0; row < 3; ++row)
                m_edits[row]->ChangeValue(ToWx((*texts)[row]));
        }
        OnValueText();
    }
    Repaint();
}

// ---- Pictures ------------------------------------------------------------------------

wxImage COBJShadingFillDialog::PreviewPicture(const wxSize& size) {
    // Starts from a face coloured image of the full area size, which is returned as it is when the
    // area is under 4 pixels either way and has no room for the frame.
    wxImage screen(size.x, size.y);
    FillImage(screen, wxRect(size), ButtonFace());
    const int width = size.x, height = size.y;
    if (width < 4 || height < 4)
        return screen;
    wxBitmap memory(width, height, 24);
    {
        // The inner scope ends the DC, and with it its hold on the bitmap, before ConvertToImage
        // reads the pixels.
        wxMemoryDC dc(memory);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        CQELDib raster;
        // When nothing could be drawn, the white background stands in for the preview.
        if (m_shadingSheet.Core().DrawPreview(raster, width, height))
            dc.DrawBitmap(RasterToBitmap(raster, RECT{0, 0, width, height}), 0, 0);
    }
    wxImage picture = memory.ConvertToImage();
    if (m_settings.DrawsHandles()) {
        const FillHandleMarks marks = m_settings.HandleMarks();
        // The start handle gets a cross over the full width and height; the end handle has only
        // its box.
        VerticalLine(picture, marks.start.x, 0, height - 1, 0, 0, 0);
        HorizontalLine(picture, 0, width - 1, marks.start.y, 0, 0, 0);
        auto box = [&picture](const RECT& r) {
            HorizontalLine(picture, r.left, r.right, r.top, 0, 0, 0);
            HorizontalLine(picture, r.left, r.right, r.bottom, 0, 0, 0);
            VerticalLine(picture, r.left, r.top, r.bottom, 0, 0, 0);
            VerticalLine(picture, r.right, r.top, r.bottom, 0, 0, 0);
        };
        box(marks.startBox);
        // The line between the handles, one pixel per step of the longer side.
        const int dx = marks.end.x - marks.start.x, dy = marks.end.y - marks.start.y;
        // From (10, 10) to (14, 12) there are 4 steps, and integer division gives the points
        // (10,10), (11,10), (12,11), (13,11) and (14,12). With both handles on one spot steps is
        // 0: the loop still draws one pixel, and the conditions below avoid dividing by zero.
        const int steps = std::max(std::abs(dx), std::abs(dy));
        for (int step = 0; step <= steps; ++step) {
            const int x = marks.start.x + (steps ? dx * step / steps : 0);
            const int y = marks.start.y + (steps ? dy * step / steps : 0);
            if (x >= 0 && y >= 0 && x < width && y < height)
                picture.SetRGB(x, y, 0, 0, 0);
        }
        box(marks.endBox);
    }
    // The frame stands at width - 3 and height - 3 because those are the last column and row that
    // get copied. For a 100 pixel area the frame's far edge is at 97, 98 pixels are copied, and
    // pasting at 1 leaves a one pixel rim of button face all round.
    HorizontalLine(picture, 0, width - 3, 0, 0, 0, 0);
    VerticalLine(picture, width - 3, 0, height - 3, 0, 0, 0);
    HorizontalLine(picture, 0, width - 3, height - 3, 0, 0, 0);
    VerticalLine(picture, 0, 0, height - 3, 0, 0, 0);
    // The screen shows the picture one pixel in, two pixels shorter.
    screen.Paste(picture.GetSubImage(wxRect(0, 0, width - 2, height - 2)), 1, 1);
    return screen;
}

// Paints one of three contents, then an edge that shows whether the slot is the one being edited:
// the transparent colour, a caption in lock mode, or the slot's plain colour.
wxImage COBJShadingFillDialog::SwatchPicture(FillSlot slot, const wxSize& size) {
    wxImage image(size.x, size.y);
    FillImage(image, wxRect(size), ButtonFace());
    const int width = size.x, height = size.y;
    if (width < 4 || height < 4)
        return image;
    const wxRect inner(1, 1, width - 2, height - 2);
    if (slot == FillSlot::kTransparent) {
        // Without a transparent colour the swatch blends into the button face.
        const std::optional<COLORREF> transparent = m_settings.TransparentColor();
        FillImage(image, inner, transparent ? FromColorRef(*transparent) : ButtonFace());
    } else if (m_settings.IsLockMode()) {
        // In lock mode the two colour swatches act as captions for brightness and contrast, so no
        // colour is shown.
        FillImage(image, inner, ButtonFace());
        wxBitmap bitmap(image);
        {
            // Scoped so that the DC lets go of the bitmap before it is converted back to an image.
            wxMemoryDC dc(bitmap);
            wxFont font(wxFontInfo(wxSize(0, kAdjustmentFontHeight)).FaceName("DejaVu Sans"));
            dc.SetFont(font);
            dc.SetTextForeground(*wxBLACK);
            dc.SetTextBackground(ButtonFace());
            dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
            const wxString text = slot == FillSlot::kColor1 ? "Bright" : "Contrast";
            const wxSize extent = dc.GetTextExtent(text);
            // Centred by the measured text: 40 pixels of text in a 64 pixel swatch start at x 12.
            // Longer text starts left of the swatch and is cut at both ends.
            dc.DrawText(text, (width - extent.x) / 2, (height - extent.y) / 2);
        }
        image = bitmap.ConvertToImage();
    } else {
        // Fills the outer pixels as well as the inner ones, so an edited swatch keeps its own
        // colour along the outermost right column and bottom row, which the edge below leaves
        // alone.
        FillImage(image, wxRect(size), FromColorRef(m_settings.SwatchColor(slot)));
    }
    const bool edited = m_settings.Slot() == slot;
    const unsigned char edge = edited ? 0 : kDarkGrey;
    VerticalLine(image, 0, 0, height - 1, edge, edge, edge);
    HorizontalLine(image, 0, width - 1, 0, edge, edge, edge);
    // An unedited swatch is done after a plain one pixel grey frame.
    if (!edited) {
        VerticalLine(image, width - 1, 0, height - 1, kDarkGrey, kDarkGrey, kDarkGrey);
        HorizontalLine(image, 0, width - 1, height - 1, kDarkGrey, kDarkGrey, kDarkGrey);
        return image;
    }
    // The edited swatch looks sunken: black then grey at the upper left, white at the lower right.
    // White is drawn last and takes the two corner pixels it shares with the grey lines.
    VerticalLine(image, 1, 1, height - 2, kDarkGrey, kDarkGrey, kDarkGrey);
    HorizontalLine(image, 1, width - 2, 1, kDarkGrey, kDarkGrey, kDarkGrey);
    HorizontalLine(image, 1, width - 2, height - 2, 255, 255, 255);
    VerticalLine(image, width - 2, 1, height - 2, 255, 255, 255);
    return image;
}
