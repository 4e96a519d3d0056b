/*
 * Builds two optional pages of the geometry sheet, one for colour levels and one for render format
 * and size, as thin views over CGeometryLevels and CGeometryRender. A control's handler passes the
 * change to the page's core object, and ShowValues writes the core's state back to the controls
 * where others may be affected. ShowValues holds a FillGuard while it writes, and handlers that
 * test IsFilling return at once, so a refill is not taken for an edit. Real values first appear in
 * OnSetActive, which calls the core and then fills; the constructors only lay out and bind.
 */
#include "ui/editors/legacy/geometry/GeometryEnhancePages.h"

#include "imaging/QELDib.h"
#include "ui/WxText.h"
#include "ui/editors/legacy/geometry/GeometrySheetWindow.h"
#include "ui/editors/legacy/sheet/LegacyControls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Fills the levels preview while the core has nothing to draw; 127 is about the middle of each 0
// to 255 channel.
constexpr COLORREF kNeutralGrey = RGB(127, 127, 127);

} // namespace

// ---- Enhance ----------------------------------------------------------------------------

COBJGeometryLevelsDialog::COBJGeometryLevelsDialog(COBJGeometrySheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_geometrySheet(sheet), m_levels(sheet.Core()) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxHORIZONTAL, this, "Color Levels");
    wxWindow* parent = group->GetStaticBox();
    m_preview =
        Add(kIdLevelsPreview,
            new CLegacyPreviewPanel(parent, kIdLevelsPreview, wxSize(140, 120),
                                    [this](CQELDib& raster, int w, int h) {
                                        // The picture comes from the sheet's core, while this
                                        // page's core only decides whether to draw it. Otherwise a
                                        // plain grey raster of the same size is made, and the
                                        // result tells whether Create succeeded.
                                        if (m_levels.DrawsPreview())
                                            return m_geometrySheet.Core().DrawPreview(raster, w, h);
                                        return raster.Create(w, h, kNeutralGrey) != 0;
                                    }));
    group->Add(m_preview, 0, wxALL, 6);
    // The row order is the index order of m_sliders, m_boxes and the array from Shown(), and the
    // slider handler reads by the kLevel constants, so a row must not move without them.
    const struct {
        const char* label;
        int slider, box;
    } rows[] = {{"Red", kIdLevelsRedSlider, kIdLevelsRed},
                {"Green", kIdLevelsGreenSlider, kIdLevelsGreen},
                {"Blue", kIdLevelsBlueSlider, kIdLevelsBlue},
                {"Bright", kIdLevelsOverallSlider, kIdLevelsOverall}};
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    for (size_t i = 0; i < 4; ++i) {
        // Only the overall row's label has an id, because ShowValues replaces its text with
        // Label(); the fixed width keeps the grid from depending on the first text.
        wxStaticText* label =
            i == kLevelOverall
                ? Add(kIdLevelsLabel, new wxStaticText(parent, kIdLevelsLabel, rows[i].label,
                                                       wxDefaultPosition, wxSize(48, -1)))
                : new wxStaticText(parent, wxID_ANY, rows[i].label);
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        m_sliders[i] =
            Add(rows[i].slider,
                new wxSlider(parent, rows[i].slider, CGeometryLevels::kNeutral, 0,
                             CGeometryLevels::kHigh, wxDefaultPosition, wxSize(180, -1)));
        m_boxes[i] = Add(rows[i].box, new wxTextCtrl(parent, rows[i].box, "", wxDefaultPosition,
                                                     wxSize(50, -1), wxTE_READONLY));
        grid->Add(m_sliders[i]);
        grid->Add(m_boxes[i]);
    }
    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(grid, 0, wxALL, 4);
    auto* sets = new wxBoxSizer(wxHORIZONTAL);
    auto* brightness =
        Add(kIdLevelsBrightness, new wxRadioButton(parent, kIdLevelsBrightness, "Brightness",
                                                   wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    auto* contrast =
        Add(kIdLevelsContrast, new wxRadioButton(parent, kIdLevelsContrast, "Contrast"));
    sets->Add(brightness, 0, wxALL, 4);
    sets->Add(contrast, 0, wxALL, 4);
    side->Add(sets);
    group->Add(side);
    sizer->Add(group, 0, wxEXPAND | wxALL, 6);
    auto* enable = Add(kIdLevelsEnable, new wxCheckBox(this, kIdLevelsEnable,
                                                       "Enable Enhancements for Image Geometry"));
    sizer->Add(enable, 0, wxALL, 8);
    auto* resetRow = new wxBoxSizer(wxHORIZONTAL);
    auto* reset = Add(kIdLevelsReset,
                      new wxButton(this, kIdLevelsReset, "", wxDefaultPosition, wxSize(24, 24)));
    resetRow->Add(reset, 0, wxALL, 4);
    resetRow->Add(new wxStaticText(this, wxID_ANY, "Reset Default Levels"), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 4);
    sizer->Add(resetRow, 0, wxLEFT, 6);
    SetSizer(sizer);

    // Whichever slider moves, all four positions go to the core. ShowValues then writes back what
    // the core made of them, so the other sliders can change too.
    for (wxSlider* slider : m_sliders)
        slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
            if (IsFilling())
                return;
            m_levels.MoveSliders(
                m_sliders[kLevelRed]->GetValue(), m_sliders[kLevelGreen]->GetValue(),
                m_sliders[kLevelBlue]->GetValue(), m_sliders[kLevelOverall]->GetValue());
            ShowValues();
        });
    for (const auto& [button, set] :
         {std::pair{brightness, int(kLevelsBrightness)}, {contrast, int(kLevelsContrast)}}) {
        // Before C++20 a lambda cannot capture a structured binding, so the set is copied to a
        // plain int.
        const int chosen = set;
        button->Bind(wxEVT_RADIOBUTTON, [this, chosen](wxCommandEvent&) {
            if (IsFilling())
                return;
            m_levels.ChooseSet(chosen);
            ShowValues();
        });
    }
    enable->Bind(wxEVT_CHECKBOX, [this, enable](wxCommandEvent&) {
        // The box's new state is passed on, and ShowValues then sets the box again from the core,
        // which has the last word.
        m_levels.SetEnhancementsChecked(enable->GetValue());
        ShowValues();
    });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_levels.Reset();
        ShowValues();
    });
}

bool COBJGeometryLevelsDialog::OnSetActive() {
    // Activate must come before the fill, since ShowValues reads the set, label and numbers from
    // the core.
    m_levels.Activate();
    ShowValues();
    return true;
}

void COBJGeometryLevelsDialog::ShowValues() {
    FillGuard guard(*this);
    // Bound as a reference to an array of exactly four, so another size in the core fails to
    // compile here instead of overrunning the loop.
    const int(&shown)[4] = m_levels.Shown();
    for (size_t i = 0; i < 4; ++i) {
        m_sliders[i]->SetValue(shown[i]);
        m_boxes[i]->ChangeValue(wxString::Format("%d", shown[i]));
    }
    SetControlText(kIdLevelsLabel, m_levels.Label());
    // Setting one button clears the other in its group. Any set other than kLevelsContrast shows
    // as Brightness.
    static_cast<wxRadioButton*>(
        Control(m_levels.Set() == kLevelsContrast ? kIdLevelsContrast : kIdLevelsBrightness))
        ->SetValue(true);
    SetCheckState(kIdLevelsEnable, m_levels.EnhancementsChecked() ? 1 : 0);
    Control(kIdLevelsEnable)->Enable(m_levels.EnhancementsEnabled());
    m_preview->Refresh();
}

void COBJGeometryLevelsDialog::RefreshPreview() {
    m_preview->Refresh();
}

// ---- Render -----------------------------------------------------------------------------

namespace {

// The position is the format choice passed to ChooseFormat. It is not interchangeable with the
// Options page's longer list: GIF is 2 here and 3 there.
constexpr const char* kRenderLabels[kRenderChoiceCount] = {"PNG", "JPEG", "GIF", "BMP"};

} // namespace

COBJGeometryRenderDialog::COBJGeometryRenderDialog(COBJGeometrySheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_render(sheet.Core()) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* formats = new wxStaticBoxSizer(wxHORIZONTAL, this, "Rendering File Format");
    for (int i = 0; i < kRenderChoiceCount; ++i) {
        // The ids run on without gaps from the first one, because ShowValues gives SetRadioChoice
        // only the first id and the count.
        const int id = kIdRenderFormatFirst + i;
        auto* button =
            Add(id, new wxRadioButton(formats->GetStaticBox(), id, kRenderLabels[i],
                                      wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0));
        formats->Add(button, 0, wxALL, 4);
        button->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) {
            if (!IsFilling())
                m_render.ChooseFormat(i);
        });
    }
    AddRadioGroupEnd(kIdRenderFormatFirst, kRenderChoiceCount);
    sizer->Add(formats, 0, wxEXPAND | wxALL, 6);
    auto* background =
        Add(kIdRenderBackground, new wxCheckBox(this, kIdRenderBackground, "Render Background"));
    sizer->Add(background, 0, wxALL, 8);

    auto* sizeBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Size");
    wxWindow* sizeParent = sizeBox->GetStaticBox();
    const struct {
        const char* label;
        int box, spin;
        wxTextCtrl** field;
        bool width;
    } sides[] = {{"Width", kIdRenderWidth, kIdRenderWidthSpin, &m_width, true},
                 {"Height", kIdRenderHeight, kIdRenderHeightSpin, &m_height, false}};
    // The text handler reads both fields but is bound for Width while m_height is still null, so
    // no text may be set inside this loop.
    for (const auto& side : sides) {
        sizeBox->Add(new wxStaticText(sizeParent, wxID_ANY, side.label), 0,
                     wxALIGN_CENTER_VERTICAL | wxALL, 4);
        *side.field = Add(
            side.box, new wxTextCtrl(sizeParent, side.box, "", wxDefaultPosition, wxSize(60, -1)));
        auto* spin = Add(side.spin, new wxSpinButton(sizeParent, side.spin, wxDefaultPosition,
                                                     wxDefaultSize, wxSP_VERTICAL));
        sizeBox->Add(*side.field, 0, wxALL, 4);
        sizeBox->Add(spin, 0, wxALL, 4);
        const bool forWidth = side.width;
        spin->Bind(wxEVT_SPIN_UP, [this, forWidth](wxSpinEvent& event) {
            // The veto keeps the spin button's own position still. It serves as a pair of arrows,
            // and the number lives in the core: an up click on Width becomes StepSize(true, 1).
            event.Veto();
            m_render.StepSize(forWidth, 1);
            ShowValues();
        });
        spin->Bind(wxEVT_SPIN_DOWN, [this, forWidth](wxSpinEvent& event) {
            event.Veto();
            m_render.StepSize(forWidth, -1);
            ShowValues();
        });
        (*side.field)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            if (IsFilling())
                return;
            // Both texts go to the core whichever box changed. The boxes are not refilled here, as
            // that would rewrite the text under the user's caret.
            m_render.TypeSize(FromWx(m_width->GetValue()), FromWx(m_height->GetValue()));
        });
    }
    sizer->Add(sizeBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    SetSizer(sizer);
    // The core flips its own flag and is not told the box's state, so the two must agree before
    // the click; ShowValues sees to that.
    background->Bind(wxEVT_CHECKBOX,
                     [this](wxCommandEvent&) { m_render.ToggleRenderBackground(); });
}

bool COBJGeometryRenderDialog::OnSetActive() {
    m_render.Show();
    ShowValues();
    return true;
}

void COBJGeometryRenderDialog::ShowValues() {
    FillGuard guard(*this);
    const RenderValues& values = m_render.Values();
    SetRadioChoice(kIdRenderFormatFirst, kRenderChoiceCount, values.formatChoice);
    SetCheckState(kIdRenderBackground, values.renderBackground ? 1 : 0);
    m_width->ChangeValue(wxString::Format("%d", values.width));
    m_height->ChangeValue(wxString::Format("%d", values.height));
}
