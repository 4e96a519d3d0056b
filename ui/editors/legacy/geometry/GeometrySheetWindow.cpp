/*
 * Runs the modal geometry editor: a sheet that owns one CGeometrySheet core and shows it through
 * an Options and an Outline page, plus Enhance and Render pages when the opener names them. Pages
 * do not call each other; they send edits to the core, and the core receives the sheet in Open,
 * whose refresh methods reach back into the pages that exist. Fills run under a FillGuard so that
 * handlers testing IsFilling ignore them. The order is constructor, Initialize, ShowModal, then
 * Close through OnCommit or OnCancelled. The pages must be destroyed before the core they refer
 * to.
 */
#include "ui/editors/legacy/geometry/GeometrySheetWindow.h"

#include "model/core/PathHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "ui/WxText.h"
#include "ui/WxUserInterface.h"
#include "ui/dialogs/ColorDialog.h"
#include "ui/editors/legacy/geometry/GeometryEnhancePages.h"
#include "ui/editors/legacy/geometry/MoveDirectoryDialog.h"
#include "ui/editors/legacy/sheet/LegacyControls.h"
#include "ui/editors/quickedit/QuickEditArtwork.h"
#include "ui/editors/quickedit/QuickSwatch.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Labels and ids are parallel arrays indexed by the format choice. Choice 2, for instance, is "PNG
// 8" with id 2520, which breaks the numeric run, so a button has to be looked up through
// kFormatIds and not by adding the choice to the first id.
constexpr const char* kFormatLabels[kChoiceCount] = {"PNG", "JPG", "PNG 8", "GIF", "PNG 32", "BMP"};
// The buttons' ids in the group's order (PNG 8 came later).
constexpr int kFormatIds[kChoiceCount] = {2137, 2138, 2520, 2139, 2140, 2141};

} // namespace

CQELGeometryOptDialog::CQELGeometryOptDialog(COBJGeometrySheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_geometrySheet(sheet) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* fields = new wxFlexGridSizer(2, 4, 6);
    fields->Add(new wxStaticText(this, wxID_ANY, "Name"), 0, wxALIGN_CENTER_VERTICAL);
    // The box is editable and does two jobs: picking an entry chooses a geometry, while typing
    // changes the name. The two events are handled separately below.
    m_combo = Add(kIdGeoName, new wxComboBox(this, kIdGeoName, "", wxDefaultPosition,
                                             wxSize(200, -1), 0, nullptr, wxCB_DROPDOWN));
    m_combo->SetMaxLength(CGeometrySheet::kComboLimit);
    fields->Add(m_combo);
    fields->Add(new wxStaticText(this, wxID_ANY, "Type"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(Add(kIdGeoType, new wxTextCtrl(this, kIdGeoType, "", wxDefaultPosition,
                                               wxSize(200, -1), wxTE_READONLY)));
    top->Add(fields, 0, wxALL, 6);
    // Copy and Delete are there for the sheet's operations but not shown.
    auto* copy = Add(kIdGeoCopy, new wxButton(this, kIdGeoCopy, "Copy"));
    auto* remove = Add(kIdGeoDelete, new wxButton(this, kIdGeoDelete, "Delete"));
    copy->Hide();
    remove->Hide();
    // The painter asks the core each time it paints, so the page keeps no picture of its own and a
    // Refresh is enough to show a change.
    m_preview =
        Add(kIdGeoPreview, new CLegacyPreviewPanel(this, kIdGeoPreview, wxSize(120, 90),
                                                   [this](CQELDib& raster, int w, int h) {
                                                       return Core().DrawPreview(raster, w, h);
                                                   }));
    top->Add(m_preview, 0, wxALL, 6);
    sizer->Add(top);

    auto* imageBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Image File Path");
    m_path = Add(kIdGeoImagePath, new wxTextCtrl(imageBox->GetStaticBox(), kIdGeoImagePath, "",
                                                 wxDefaultPosition, wxSize(260, -1)));
    m_path->SetMaxLength(CGeometrySheet::kImagePathLimit);
    auto* pick =
        Add(kIdGeoPickImage, new wxButton(imageBox->GetStaticBox(), kIdGeoPickImage, "...",
                                          wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));
    auto* newDir =
        Add(kIdGeoNewDir, new wxButton(imageBox->GetStaticBox(), kIdGeoNewDir, "New Dir"));
    imageBox->Add(m_path, 1, wxALL, 4);
    imageBox->Add(pick, 0, wxALL, 4);
    imageBox->Add(newDir, 0, wxALL, 4);
    sizer->Add(imageBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

    auto* typeBox = new wxStaticBoxSizer(wxVERTICAL, this, "Geometry Type");
    auto* formatBox =
        new wxStaticBoxSizer(wxHORIZONTAL, typeBox->GetStaticBox(), "Rendering File Format");
    for (int i = 0; i < kChoiceCount; ++i) {
        // Only the first button carries wxRB_GROUP; the later ones join its group, so they must be
        // created right after it, in order.
        auto* button =
            Add(kFormatIds[i],
                new wxRadioButton(formatBox->GetStaticBox(), kFormatIds[i], kFormatLabels[i],
                                  wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0));
        formatBox->Add(button, 0, wxALL, 3);
        const int choice = i;
        button->Bind(wxEVT_RADIOBUTTON, [this, choice](wxCommandEvent&) {
            if (!IsFilling())
                Core().ChooseFormat(choice);
        });
        // The BMP button is hidden but still created, because UpdateControls looks up every id in
        // kFormatIds and may have to select this one.
        if (i == kChoiceBmp)
            button->Hide();
    }
    AddRadioGroupEnd(kIdGeoFormatFirst, kChoiceCount);
    typeBox->Add(formatBox, 0, wxEXPAND | wxALL, 4);
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    auto* useImage =
        Add(kIdGeoUseImageFormat,
            new wxCheckBox(typeBox->GetStaticBox(), kIdGeoUseImageFormat, " Use Image's Format"));
    auto* background =
        Add(kIdGeoRenderBackground,
            new wxCheckBox(typeBox->GetStaticBox(), kIdGeoRenderBackground, "Render Background"));
    auto* blend = Add(kIdGeoBlendEdges,
                      new wxCheckBox(typeBox->GetStaticBox(), kIdGeoBlendEdges, "Blend Edges"));
    checks->Add(useImage, 0, wxALL, 3);
    checks->Add(background, 0, wxALL, 3);
    checks->Add(blend, 0, wxALL, 3);
    typeBox->Add(checks, 0, wxALL, 2);
    auto* qualityRow = new wxBoxSizer(wxHORIZONTAL);
    qualityRow->Add(Add(kIdGeoQualityLabel, new wxStaticText(typeBox->GetStaticBox(),
                                                             kIdGeoQualityLabel, "Quality/Size")),
                    0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // The 75 is only a starting position; UpdateControls replaces it with the core's quality.
    m_slider = Add(kIdGeoQualitySlider,
                   new wxSlider(typeBox->GetStaticBox(), kIdGeoQualitySlider, 75,
                                CGeometrySheet::kQualityLow, CGeometrySheet::kQualityHigh,
                                wxDefaultPosition, wxSize(180, -1)));
    m_quality = Add(kIdGeoQuality, new wxTextCtrl(typeBox->GetStaticBox(), kIdGeoQuality, "",
                                                  wxDefaultPosition, wxSize(50, -1)));
    qualityRow->Add(m_slider, 0, wxALL, 3);
    qualityRow->Add(m_quality, 0, wxALL, 3);
    typeBox->Add(qualityRow, 0, wxALL, 2);
    sizer->Add(typeBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);

    auto* codeRow = new wxBoxSizer(wxHORIZONTAL);
    codeRow->Add(Add(kIdGeoCodeLabel, new wxStaticText(this, kIdGeoCodeLabel, "Code:")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_code =
        Add(kIdGeoCode, new wxTextCtrl(this, kIdGeoCode, "", wxDefaultPosition, wxSize(320, -1)));
    codeRow->Add(m_code, 1, wxALL, 3);
    sizer->Add(codeRow, 0, wxEXPAND | wxALL, 6);
    SetSizer(sizer);

    m_combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        if (IsFilling())
            return;
        const int entry = event.GetSelection();
        // Turns the list position into the core's value for that entry. With three entries,
        // positions 0 to 2 are looked up, while 3 or wxNOT_FOUND (-1) gives -1 and never indexes
        // the vector.
        const int data =
            entry >= 0 && entry < int(m_entryData.size()) ? m_entryData[size_t(entry)] : -1;
        // A Cancel at the question shows the current geometry again.
        Core().ChooseGeometry(data);
        UpdateControls();
    });
    m_combo->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (IsFilling())
            return;
        // The text travels with the data of the selected entry, which is -1 when nothing is
        // selected in the list.
        Core().TypeName(FromWx(m_combo->GetValue()), SelectedData());
    });
    copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Core().DuplicateGeometry(); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Core().DeleteGeometry(); });
    pick->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // PickImage returns nothing that is used here. The box is refilled with whatever path the
        // core holds afterwards, whether or not it changed.
        Core().PickImage();
        FillGuard guard(*this);
        m_path->ChangeValue(ToWx(Core().ImagePath()));
    });
    // The path is handed over when the box loses focus, not at each key, so the core does not see
    // half-typed paths. The box then shows the path the core holds, which may differ from the
    // typed one.
    CheckOnFocusLoss(m_path, [this] {
        Core().LeaveImagePath(FromWx(m_path->GetValue()));
        FillGuard guard(*this);
        m_path->ChangeValue(ToWx(Core().ImagePath()));
    });
    newDir->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const CString path = Core().ImagePath();
        // GetFileDir is given no buffer size, so the buffer is sized from the path: 20 characters
        // give 22 bytes, room for the whole path, one more character and the terminator. The
        // vector starts zeroed, and it is declared before the dialog so that it outlives the
        // pointer passed to SetOldFolder.
        std::vector<char> folder(size_t(path.GetLength()) + 2);
        GetFileDir(path, folder.data());
        COBJMoveDirectoryDialog dialog(this);
        dialog.SetOldFolder(folder.data());
        if (dialog.ShowModal() != wxID_OK)
            return;
        // The directory is replaced first and the core reloads its path afterwards; the other way
        // round the core would read the path from before the change. Leaving the dialog without OK
        // skips both.
        dialog.ReplaceImageDirectory();
        Core().ReloadImagePath();
    });
    // These three handlers flip a setting in the core without passing the box's state. Box and
    // core must therefore agree before the click, which UpdateControls ensures by setting the
    // boxes from the core's view.
    useImage->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Core().ToggleUseImageFormat(); });
    background->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Core().ToggleRenderBackground(); });
    blend->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Core().ToggleBlendEdges(); });
    m_quality->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (IsFilling())
            return;
        Core().TypeQuality(FromWx(m_quality->GetValue()));
        // The slider follows the number the core settled on, not the typed text. The text box is
        // left as it is, so that typing is not disturbed.
        m_slider->SetValue(Core().Quality());
    });
    m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
        Core().MoveQualitySlider(m_slider->GetValue());
        // The opposite direction of the handler above: here the text box follows the slider.
        // ChangeValue sends no text event, so the number does not come back as a typed quality.
        FillGuard guard(*this);
        m_quality->ChangeValue(wxString::Format("%d", Core().Quality()));
    });
    m_code->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!IsFilling())
            Core().ChangeCode(FromWx(m_code->GetValue()));
    });
    m_code->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        // Without Skip the native control would not get its own focus handling. The code text is
        // then sent once more, even if it was already passed on while typing.
        event.Skip();
        Core().ChangeCode(FromWx(m_code->GetValue()));
    });
}

CGeometrySheet& CQELGeometryOptDialog::Core() {
    // The core belongs to the sheet and is reached through it on each call, so the page has no
    // pointer of its own to keep up to date.
    return m_geometrySheet.Core();
}

int CQELGeometryOptDialog::SelectedData() const {
    // Reads the selection at the moment of the call, with the same rule as the list handler: no
    // selection or a position outside m_entryData gives -1.
    const int entry = m_combo->GetSelection();
    return entry >= 0 && entry < int(m_entryData.size()) ? m_entryData[size_t(entry)] : -1;
}

// Takes one snapshot of the core's state and refills the whole page from it, including which
// controls are enabled. Everything runs under the guard, since clearing and refilling the list
// could otherwise be taken for the user choosing or typing a name.
void CQELGeometryOptDialog::UpdateControls() {
    FillGuard guard(*this);
    const GeometryOptionsView view = Core().OptionsView();
    m_combo->Clear();
    for (const CString& entry : view.entries)
        m_combo->Append(ToWx(entry));
    // Must stay parallel to the list just filled: the entry at position 1 is looked up as
    // m_entryData[1]. It is replaced together with the entries and before the selection is set.
    m_entryData = view.entryData;
    m_combo->SetSelection(view.chosenEntry);
    SetControlText(kIdGeoType, view.typeText);
    for (int id : {kIdGeoImagePath, kIdGeoPickImage, kIdGeoNewDir})
        Control(id)->Enable(view.imageControlsEnabled);
    m_path->ChangeValue(ToWx(view.imagePath));
    for (int i = 0; i < kChoiceCount; ++i) {
        auto* button = static_cast<wxRadioButton*>(Control(kFormatIds[i]));
        button->Enable(view.formatsEnabled);
    }
    // A choice outside the table, such as -1, must not index kFormatIds, so in that case no button
    // is set.
    if (view.formatChoice >= 0 && view.formatChoice < kChoiceCount)
        static_cast<wxRadioButton*>(Control(kFormatIds[view.formatChoice]))->SetValue(true);
    SetCheckState(kIdGeoUseImageFormat, view.useImageFormat);
    Control(kIdGeoUseImageFormat)->Enable(view.useImageFormatEnabled);
    SetCheckState(kIdGeoRenderBackground, view.renderBackground ? 1 : 0);
    Control(kIdGeoRenderBackground)->Enable(view.renderBackgroundEnabled);
    SetCheckState(kIdGeoBlendEdges, view.blendEdges);
    Control(kIdGeoBlendEdges)->Enable(view.blendEnabled);
    m_slider->SetValue(view.quality);
    m_quality->ChangeValue(wxString::Format("%d", view.quality));
    // The label is switched along with the box and slider so that the whole row greys out
    // together.
    for (int id : {kIdGeoQuality, kIdGeoQualitySlider, kIdGeoQualityLabel})
        Control(id)->Enable(view.qualityEnabled);
    for (int id : {kIdGeoCopy, kIdGeoDelete, kIdGeoCode, kIdGeoCodeLabel})
        Control(id)->Enable(view.codeEnabled);
    m_code->ChangeValue(ToWx(view.code));
}

bool CQELGeometryOptDialog::OnSetActive() {
    UpdateControls();
    // A name typed and not yet applied stays in the box.
    if (Core().Current() && m_combo->GetValue() != ToWx(Core().Name())) {
        // UpdateControls has just put the chosen entry's text in the box. If the entry still reads
        // "Logo" while the core's name is already "Logo2", the box is changed to "Logo2" and the
        // list itself stays as it is.
        FillGuard guard(*this);
        m_combo->ChangeValue(ToWx(Core().Name()));
    }
    return true;
}

void CQELGeometryOptDialog::RefreshPreview() {
    m_preview->Refresh();
}

void CQELGeometryOptDialog::Exchange(CDataExchange& exchange) {
    if (!exchange.IsSaving())
        return;
    // The number is read only to be checked against the allowed range and is then dropped; the
    // core already received it from the text handler.
    int32_t quality = 0;
    exchange.Int(kIdGeoQuality, quality);
    exchange.IntRange(kIdGeoQuality, quality, CGeometrySheet::kQualityLow,
                      CGeometrySheet::kQualityHigh);
}

// ---- Outline page ---------------------------------------------------------------------

COBJOutlineDialog::COBJOutlineDialog(COBJGeometrySheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_geometrySheet(sheet), m_outline(sheet.Core()),
      m_pick(
          *this, kPickTimer, [] { return LoadQuickPickCursor(IDC_QUICK_PICK); },
          CScreenPick::Session{[this] {
                                   // When the core refuses to begin, the pick is told so and
                                   // nothing is redrawn. Once it has begun, the swatch is
                                   // repainted because its look depends on IsPicking.
                                   if (!m_outline.BeginPick())
                                       return false;
                                   m_swatch->Refresh(false);
                                   return true;
                               },
                               [this](const ScreenSample& sample) { PickTick(sample); },
                               [this](bool keep) {
                                   // The core settles the colour first, according to keep, and
                                   // only then are the controls refilled, so they match the core
                                   // whichever way the pick ended.
                                   m_outline.EndPick(keep);
                                   ShowValues();
                               },
                               [this] { m_geometrySheet.PressCancel(); }},
          CScreenPick::LostCapture::kRestores) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* colourBox = new wxStaticBoxSizer(wxVERTICAL, this, "Line Color");
    wxWindow* colourParent = colourBox->GetStaticBox();
    const struct {
        const char* label;
        int slider, box;
    } rows[] = {{"Red", kIdOutlineRedSlider, kIdOutlineRed},
                {"Green", kIdOutlineGreenSlider, kIdOutlineGreen},
                {"Blue", kIdOutlineBlueSlider, kIdOutlineBlue}};
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    // Indexes 0 to 2 are red, green and blue; index 3, filled further down, is the line width.
    // ApplyEdits, ShowValues and the slider handler depend on this order.
    for (size_t i = 0; i < 3; ++i) {
        grid->Add(new wxStaticText(colourParent, wxID_ANY, rows[i].label), 0,
                  wxALIGN_CENTER_VERTICAL);
        m_sliders[i] = Add(rows[i].slider, new wxSlider(colourParent, rows[i].slider, 0, 0,
                                                        CGeometryOutline::kColourHigh,
                                                        wxDefaultPosition, wxSize(180, -1)));
        m_boxes[i] = Add(rows[i].box, new wxTextCtrl(colourParent, rows[i].box, "",
                                                     wxDefaultPosition, wxSize(50, -1)));
        grid->Add(m_sliders[i]);
        grid->Add(m_boxes[i]);
    }
    auto* colourRow = new wxBoxSizer(wxHORIZONTAL);
    colourRow->Add(grid, 0, wxALL, 4);
    auto* colourSide = new wxBoxSizer(wxVERTICAL);
    auto* colorButton = Add(kIdOutlineColor, new wxButton(colourParent, kIdOutlineColor, "Color"));
    colourSide->Add(colorButton, 0, wxBOTTOM, 6);
    m_swatch = Add(kIdOutlineSwatch,
                   new CQuickSwatch(
                       colourParent, kIdOutlineSwatch,
                       [this] {
                           // The current geometry is looked up at each paint and not captured, as
                           // another one can be chosen while the sheet is open. With no geometry,
                           // or with the outline values disabled, the swatch is black; the null
                           // test has to come first.
                           CQELGeometry* geometry = m_geometrySheet.Core().Current();
                           return geometry && m_outline.Values().enabled
                                      ? geometry->GetStrokeColor()
                                      : COLORREF(0);
                       },
                       [this] { return m_outline.IsPicking(); }, [this] { m_pick.Press(); }));
    colourSide->Add(m_swatch);
    colourRow->Add(colourSide, 0, wxALL, 4);
    m_preview =
        Add(kIdOutlinePreview,
            new CLegacyPreviewPanel(colourParent, kIdOutlinePreview, wxSize(120, 90),
                                    [this](CQELDib& raster, int w, int h) {
                                        return m_geometrySheet.Core().DrawPreview(raster, w, h);
                                    }));
    colourRow->Add(m_preview, 0, wxALL, 4);
    colourBox->Add(colourRow);
    sizer->Add(colourBox, 0, wxEXPAND | wxALL, 6);

    auto* widthBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Line Width");
    wxWindow* widthParent = widthBox->GetStaticBox();
    widthBox->Add(new wxStaticText(widthParent, wxID_ANY, "Width"), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_sliders[3] = Add(kIdOutlineWidthSlider, new wxSlider(widthParent, kIdOutlineWidthSlider, 0, 0,
                                                           CGeometryOutline::kWidthSliderHigh,
                                                           wxDefaultPosition, wxSize(180, -1)));
    m_boxes[3] = Add(kIdOutlineWidth, new wxTextCtrl(widthParent, kIdOutlineWidth, "",
                                                     wxDefaultPosition, wxSize(50, -1)));
    auto* noLine = Add(kIdOutlineNoLine, new wxButton(widthParent, kIdOutlineNoLine, "No Line"));
    widthBox->Add(m_sliders[3], 0, wxALL, 4);
    widthBox->Add(m_boxes[3], 0, wxALL, 4);
    widthBox->Add(noLine, 0, wxALL, 4);
    sizer->Add(widthBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

    auto* sizeBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Geometry Size");
    wxWindow* sizeParent = sizeBox->GetStaticBox();
    sizeBox->Add(new wxStaticText(sizeParent, wxID_ANY, "Width"), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_width = Add(kIdOutlineGeoWidth, new wxTextCtrl(sizeParent, kIdOutlineGeoWidth, "",
                                                     wxDefaultPosition, wxSize(60, -1)));
    auto* widthSpin = Add(kIdOutlineGeoWidthSpin,
                          new wxSpinButton(sizeParent, kIdOutlineGeoWidthSpin, wxDefaultPosition,
                                           wxDefaultSize, wxSP_VERTICAL));
    sizeBox->Add(m_width, 0, wxALL, 4);
    sizeBox->Add(widthSpin, 0, wxALL, 4);
    sizeBox->Add(new wxStaticText(sizeParent, wxID_ANY, "Height"), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_height = Add(kIdOutlineGeoHeight, new wxTextCtrl(sizeParent, kIdOutlineGeoHeight, "",
                                                       wxDefaultPosition, wxSize(60, -1)));
    auto* heightSpin = Add(kIdOutlineGeoHeightSpin,
                           new wxSpinButton(sizeParent, kIdOutlineGeoHeightSpin, wxDefaultPosition,
                                            wxDefaultSize, wxSP_VERTICAL));
    sizeBox->Add(m_height, 0, wxALL, 4);
    sizeBox->Add(heightSpin, 0, wxALL, 4);
    sizer->Add(sizeBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
    auto* openEnd =
        Add(kIdOutlineOpenEnd, new wxCheckBox(this, kIdOutlineOpenEnd,
                                              "Open End  (last point does not connect to first)"));
    sizer->Add(openEnd, 0, wxALL, 8);
    SetSizer(sizer);

    // This loop and the next run over all four array slots, so they must stay after the width
    // slider and box are created; an unfilled slot would be a null pointer.
    for (wxSlider* slider : m_sliders)
        slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
            m_outline.MoveSliders(m_sliders[0]->GetValue(), m_sliders[1]->GetValue(),
                                  m_sliders[2]->GetValue(), m_sliders[3]->GetValue());
            ShowValues();
        });
    for (wxTextCtrl* box : m_boxes)
        box->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            // Typed text goes through ApplyEdits and not ShowValues, because ShowValues would
            // rewrite the box being typed in.
            if (!IsFilling())
                ApplyEdits();
        });
    colorButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The colour goes in as the dialog's starting value and comes back as the choice. If
        // PickColor returns false, the core is left untouched.
        COLORREF colour = m_outline.Colour();
        if (PickColor(this, colour)) {
            m_outline.SetColor(colour);
            ShowValues();
        }
    });
    noLine->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_outline.NoLine();
        ShowValues();
    });
    openEnd->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_outline.ToggleOpenEnd(); });
    for (wxTextCtrl* box : {m_width, m_height})
        box->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            // Without this test a refill could send sizes to the core while one box holds the new
            // value and the other still the old one.
            if (IsFilling())
                return;
            m_outline.TypeSize(FromWx(m_width->GetValue()), FromWx(m_height->GetValue()));
        });
    for (const auto& [spin, isWidth] : {std::pair{widthSpin, true}, {heightSpin, false}}) {
        const bool forWidth = isWidth;
        spin->Bind(wxEVT_SPIN_UP, [this, forWidth](wxSpinEvent& event) {
            // The button's own move is cancelled, so the size exists only in the core, and
            // ShowValues then prints the result in the boxes.
            event.Veto();
            m_outline.StepSize(forWidth, 1);
            ShowValues();
        });
        spin->Bind(wxEVT_SPIN_DOWN, [this, forWidth](wxSpinEvent& event) {
            event.Veto();
            m_outline.StepSize(forWidth, -1);
            ShowValues();
        });
    }
}

COBJOutlineDialog::~COBJOutlineDialog() {
    // The pick's callbacks hold this page's pointer and use m_outline and the controls, so it is
    // stopped while all of them still exist.
    m_pick.Stop();
}

bool COBJOutlineDialog::OnSetActive() {
    // A pick left over from an earlier visit is dropped before the core's values are loaded, and
    // the controls are filled last, from those values.
    m_pick.Abandon();
    m_outline.Show();
    ShowValues();
    return true;
}

bool COBJOutlineDialog::OnApply() {
    // The pick is released on apply, and the page never refuses: the result is always true.
    m_pick.Release();
    return true;
}

bool COBJOutlineDialog::OnQueryCancel() {
    // The pick's answer decides whether the cancel goes ahead. The pick can also press the sheet's
    // Cancel itself, through the callback given in the constructor.
    return m_pick.QueryCancel();
}

// Feeds a screen sample through the same route as typing. A sample of (10, 20, 30) puts "10", "20"
// and "30" in the first three boxes, and ApplyEdits then reads them back together with the
// unchanged width box.
void COBJOutlineDialog::PickTick(const ScreenSample& sample) {
    if (m_outline.SampleScreenColor(sample.colour)) {
        {
            // The inner block ends the guard before ApplyEdits runs. Filling all three boxes first
            // means the core gets the new colour in one call, never a mix of old and new channels.
            FillGuard guard(*this);
            const int channels[] = {GetRValue(sample.colour), GetGValue(sample.colour),
                                    GetBValue(sample.colour)};
            for (size_t i = 0; i < 3; ++i)
                m_boxes[i]->ChangeValue(wxString::Format("%d", channels[i]));
        }
        ApplyEdits();
    }
    // Redrawn for each sample, even one the core did not take.
    m_swatch->Refresh(false);
    m_preview->Refresh();
}

void COBJOutlineDialog::ApplyEdits() {
    // The texts go to the core as typed, and reading them as numbers is its job. The sliders then
    // take the core's values, while the boxes keep the user's text; ShowValues is the method that
    // rewrites both.
    m_outline.ApplyEdits(FromWx(m_boxes[0]->GetValue()), FromWx(m_boxes[1]->GetValue()),
                         FromWx(m_boxes[2]->GetValue()), FromWx(m_boxes[3]->GetValue()));
    const OutlineValues& values = m_outline.Values();
    const int positions[] = {values.red, values.green, values.blue, values.width};
    for (size_t i = 0; i < 4; ++i)
        m_sliders[i]->SetValue(positions[i]);
    m_swatch->Refresh(false);
}

void COBJOutlineDialog::ShowValues() {
    FillGuard guard(*this);
    const OutlineValues& values = m_outline.Values();
    // Same order as m_sliders and m_boxes: three colour channels, then the line width.
    const int numbers[] = {values.red, values.green, values.blue, values.width};
    for (size_t i = 0; i < 4; ++i) {
        m_sliders[i]->SetValue(numbers[i]);
        m_boxes[i]->ChangeValue(wxString::Format("%d", numbers[i]));
    }
    m_width->ChangeValue(wxString::Format("%d", values.geometryWidth));
    m_height->ChangeValue(wxString::Format("%d", values.geometryHeight));
    SetCheckState(kIdOutlineOpenEnd, values.openEnd);
    // GetChildren returns direct children only, here the group boxes and the Open End check box.
    // Controls inside a group box have that box as their parent, so the loop below sets them by
    // id; a new control in a box has to be added to that list.
    for (wxWindow* child : GetChildren())
        child->Enable(values.enabled);
    for (int id : {kIdOutlineRedSlider, kIdOutlineGreenSlider, kIdOutlineBlueSlider, kIdOutlineRed,
                   kIdOutlineGreen, kIdOutlineBlue, kIdOutlineColor, kIdOutlineWidthSlider,
                   kIdOutlineWidth, kIdOutlineNoLine, kIdOutlineGeoWidth, kIdOutlineGeoWidthSpin,
                   kIdOutlineGeoHeight, kIdOutlineGeoHeightSpin, kIdOutlineOpenEnd})
        Control(id)->Enable(values.enabled);
    // The pick reads the keyboard for Escape: where it cannot, no pick.
    m_swatch->Enable(values.enabled && CanReadKeyState());
    m_swatch->Refresh(false);
    m_preview->Refresh();
}

void COBJOutlineDialog::Exchange(CDataExchange& exchange) {
    // Values are checked only on the way from the controls; filling the page is left to
    // ShowValues.
    if (exchange.IsSaving())
        m_outline.CheckValues(exchange);
}

void COBJOutlineDialog::RefreshPreview() {
    m_preview->Refresh();
}

// ---- The sheet ------------------------------------------------------------------------

COBJGeometrySheet::COBJGeometrySheet(wxWindow* parent, CQELDoc* document, CQELObject* object,
                                     const std::vector<std::string>& extraPages)
    : CLegacySheet(parent, "Geometry Editor", Options{}), m_document(document),
      m_core(std::make_unique<CGeometrySheet>(object)) {
    // The class name in each entry is the key that PageByClass searches for later, and the results
    // are cast to the matching type. Renaming one here without changing OptionsPage or
    // RefreshPreview would make that lookup miss.
    std::vector<LegacyPageKind> kinds{
        {392, "Options", "CQELGeometryOptDialog",
         [this](CLegacySheet&, wxWindow* book) { return new CQELGeometryOptDialog(*this, book); }},
        {384, "Outline", "COBJOutlineDialog",
         [this](CLegacySheet&, wxWindow* book) { return new COBJOutlineDialog(*this, book); }},
    };
    // Extra pages are listed in the order the opener names them. A name that matches neither
    // constant is skipped without a message.
    for (const std::string& name : extraPages) {
        if (name == kGeometryEnhancePage)
            kinds.push_back(
                {1099, "Enhance", kGeometryEnhancePage, [this](CLegacySheet&, wxWindow* book) {
                     return new COBJGeometryLevelsDialog(*this, book);
                 }});
        else if (name == kGeometryRenderPage)
            kinds.push_back(
                {1078, "Render", kGeometryRenderPage, [this](CLegacySheet&, wxWindow* book) {
                     return new COBJGeometryRenderDialog(*this, book);
                 }});
    }
    AddPages(kinds);
}

COBJGeometrySheet::~COBJGeometrySheet() {
    // Deletes the pages while the core is still alive, since their own core objects were built
    // from it and the Outline page stops its pick on the way out. Left to the base class, the
    // pages would go only after m_core had been destroyed.
    GetBookCtrl()->DeleteAllPages();
    m_core.reset();
}

bool COBJGeometrySheet::Initialize(const std::string& shownPage) {
    // Open suggests the page to show, and a page named by the caller overrides it. An unknown name
    // matches no page and leaves the suggestion standing. A number past the end falls back to the
    // first page: with two pages, a suggestion of 3 activates page 0.
    int page = m_core->Open(m_document, this);
    for (int i = 0; !shownPage.empty() && i < PageCount(); ++i)
        if (Page(i) == PageByClass(shownPage.c_str()))
            page = i;
    ActivatePage(page < PageCount() ? page : 0);
    return true;
}

CQELGeometryOptDialog* COBJGeometrySheet::OptionsPage() const {
    // The cast relies on the entry of this name creating exactly this type. Callers test the
    // result for null before using it.
    return static_cast<CQELGeometryOptDialog*>(PageByClass("CQELGeometryOptDialog"));
}

int COBJGeometrySheet::RunModal(const std::string& shownPage) {
    // The core has to be opened and a page activated before the modal loop starts, because
    // ShowModal returns only when the dialog has ended.
    Initialize(shownPage);
    return ShowModal();
}

void COBJGeometrySheet::OnCommit() {
    // OK and Cancel both end in Close and differ only in the reason. The active page goes along,
    // the counterpart of the page number that Open returned.
    m_core->Close(SheetClosing::kOk, ActivePage());
}

void COBJGeometrySheet::OnCancelled() {
    m_core->Close(SheetClosing::kCancel, ActivePage());
}

void COBJGeometrySheet::SetSheetTitle(const char* title) {
    SetTitle(ToWx(title));
}

void COBJGeometrySheet::RefreshOptionsPage() {
    // Does nothing if the page cannot be found, so the core may ask for a refresh without knowing
    // which pages exist.
    if (CQELGeometryOptDialog* page = OptionsPage())
        page->UpdateControls();
}

void COBJGeometrySheet::RefreshPreview() {
    // Each page with a preview is looked up and tested separately, as the Enhance page is there
    // only on request. The Render page has no preview and is not asked.
    if (CQELGeometryOptDialog* page = OptionsPage())
        page->RefreshPreview();
    if (auto* outline = static_cast<COBJOutlineDialog*>(PageByClass("COBJOutlineDialog")))
        outline->RefreshPreview();
    if (auto* levels = static_cast<COBJGeometryLevelsDialog*>(PageByClass(kGeometryEnhancePage)))
        levels->RefreshPreview();
}
