/*
 * Builds a one-page property sheet, fills it from the document's project options and writes them
 * back on OK or Apply. The controls sit in a map under their numeric ids, and m_values is the
 * working copy between them and the document. Load fills the copy and then the controls;
 * ReadControls brings the entries back, and ApplyNow checks the ranges, stores the copy and
 * refreshes the frame. The image format is the exception: its radio buttons change m_values at the
 * click, and ReadControls does not read them again.
 */
#include "ui/dialogs/ProjectOptionsSheet.h"

#include "app/editors/legacy/TabMemory.h"
#include "document/QELDoc.h"
#include "platform/ui/UserInterface.h"
#include "publish/MediaTargets.h"
#include "ui/WxText.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr TabMemoryRule kTabRule{kSettingProjOptionsDlgTab, TabWrittenOn::kOkAndCancel};

constexpr int kIdHtml = 2025, kIdSvg = 2037, kIdSeparateCss = 2636, kIdSeparateScripts = 2637;
// The position in this array is the number of the ProjectImageFormat: Load indexes with the stored
// format and the radio handler casts the index back. The texts below must keep the same order;
// index 4, for example, is id 1400 with the text "JPG".
constexpr int kFormatIds[] = {2024, 2031, 2028, 1402, 1400, 2027};
constexpr const char* kFormatTexts[] = {"PNG", "PNG 8", "PNG 32", "GIF", "JPG", "BMP"};
constexpr int kIdOwnFormat = 1974, kIdIncludeBackground = 1975, kIdBlendEdges = 2635;
constexpr int kIdQualitySlider = 2524, kIdQualityEdit = 2523, kIdQualityLabel = 2525;
constexpr int kIdApplyToAll = 2040, kIdProjectNumber = 2312, kIdProjectSpin = 2313;
// The position is the value of targetSize: 0 to 2 are the presets, 3 is the button beside the
// custom width and height.
constexpr int kSizeIds[] = {1394, 1395, 1396, 1397};
constexpr int kIdCustomWidth = 2317, kIdCustomHeight = 2318;

// Takes its own copy of the text because both Trim calls change it, one at each end. Empty text or
// "12a" fails, and `value` then keeps what it had, which the spin handlers rely on.
bool ParseInt(wxString text, int& value) {
    long number = 0;
    // A long can be wider than an int, so 3000000000 may convert and must be refused before the
    // cast would cut it.
    if (!text.Trim().Trim(false).ToLong(&number) || number < INT32_MIN || number > INT32_MAX)
        return false;
    value = int(number);
    return true;
}

// The cast is unchecked: the caller has to name the class the constructor created under that id.
template <class T> T* As(wxWindow* window) {
    return static_cast<T*>(window);
}

} // namespace

CQELProjectOptionsSheet::CQELProjectOptionsSheet(wxWindow* parent, CQELDoc& document, int startTab)
    : wxPropertySheetDialog(parent, wxID_ANY, "Project Options"), m_document(document),
      m_startTab(startTab) {
    CreateButtons(wxOK | wxCANCEL | wxAPPLY);
    // AddPage below needs a page that is a child of the book control, hence this parent.
    auto* page = new wxPanel(GetBookCtrl());
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);

    auto* publish = new wxStaticBoxSizer(wxVERTICAL, page, "Publish Format");
    // `true` gives the button wxRB_GROUP and so opens a new group, which the following buttons
    // join until the next such flag. The order in which buttons are created therefore decides
    // which ones exclude each other.
    AddRadio(page, publish, kIdHtml, "HTML", true);
    AddRadio(page, publish, kIdSvg, "SVG", false);
    m_controls[kIdSeparateCss] = new wxCheckBox(page, kIdSeparateCss, "Separate CSS Files");
    m_controls[kIdSeparateScripts] =
        new wxCheckBox(page, kIdSeparateScripts, "Separate Script Files");
    publish->Add(m_controls[kIdSeparateCss]);
    publish->Add(m_controls[kIdSeparateScripts]);
    left->Add(publish, 0, wxEXPAND | wxALL, 5);

    auto* image = new wxStaticBoxSizer(wxVERTICAL, page, "Default Image Format");
    for (int i = 0; i < 6; ++i)
        AddRadio(page, image, kFormatIds[i], kFormatTexts[i], i == 0);
    for (auto [id, text] : {std::pair{kIdOwnFormat, "Use Picture's Format"},
                            std::pair{kIdIncludeBackground, "Include Background"},
                            std::pair{kIdBlendEdges, "Blend Edges"}}) {
        m_controls[id] = new wxCheckBox(page, id, text);
        image->Add(m_controls[id]);
    }
    auto* quality = new wxBoxSizer(wxHORIZONTAL);
    m_controls[kIdQualityLabel] = new wxStaticText(page, kIdQualityLabel, "Size:");
    m_controls[kIdQualitySlider] = new wxSlider(page, kIdQualitySlider, 75, 0, 100);
    m_controls[kIdQualityEdit] =
        new wxTextCtrl(page, kIdQualityEdit, "", wxDefaultPosition, wxSize(50, -1));
    quality->Add(m_controls[kIdQualityLabel], 0, wxALIGN_CENTER_VERTICAL);
    quality->Add(m_controls[kIdQualitySlider], 1);
    quality->Add(m_controls[kIdQualityEdit]);
    image->Add(quality, 0, wxEXPAND);
    m_controls[kIdApplyToAll] = new wxButton(page, kIdApplyToAll, "Apply to All Objects");
    image->Add(m_controls[kIdApplyToAll], 0, wxTOP, 4);
    left->Add(image, 0, wxEXPAND | wxALL, 5);

    auto* number = new wxStaticBoxSizer(wxHORIZONTAL, page, "Project Number");
    m_controls[kIdProjectNumber] = new wxTextCtrl(page, kIdProjectNumber, "");
    auto* spin = new wxSpinButton(page, kIdProjectSpin);
    // The handlers use only the direction of a click, not the button's position; the wide range
    // keeps the position from reaching an end where clicks would stop counting.
    spin->SetRange(-1000000, 1000000);
    m_controls[kIdProjectSpin] = spin;
    number->Add(m_controls[kIdProjectNumber], 1);
    number->Add(spin);
    right->Add(number, 0, wxEXPAND | wxALL, 5);

    auto* target = new wxStaticBoxSizer(wxVERTICAL, page, "Target Resolution");
    const int presets[3][2] = {{640, 480}, {800, 600}, {1024, 768}};
    for (int i = 0; i < 3; ++i)
        AddRadio(page, target, kSizeIds[i],
                 wxString::Format("%d x %d", presets[i][0], presets[i][1]).utf8_str(), i == 0);
    auto* custom = new wxBoxSizer(wxHORIZONTAL);
    // Created without wxRB_GROUP, so it belongs to the group of the three presets. Its label is
    // empty because the two size fields stand beside it.
    m_controls[kSizeIds[3]] = new wxRadioButton(page, kSizeIds[3], "");
    m_controls[kIdCustomWidth] =
        new wxTextCtrl(page, kIdCustomWidth, "", wxDefaultPosition, wxSize(60, -1));
    m_controls[kIdCustomHeight] =
        new wxTextCtrl(page, kIdCustomHeight, "", wxDefaultPosition, wxSize(60, -1));
    custom->Add(m_controls[kSizeIds[3]], 0, wxALIGN_CENTER_VERTICAL);
    custom->Add(m_controls[kIdCustomWidth]);
    custom->Add(new wxStaticText(page, 2526, " x "), 0, wxALIGN_CENTER_VERTICAL);
    custom->Add(m_controls[kIdCustomHeight]);
    target->Add(custom);
    right->Add(target, 0, wxEXPAND | wxALL, 5);

    columns->Add(left, 1, wxEXPAND);
    columns->Add(right, 1, wxEXPAND);
    page->SetSizer(columns);
    GetBookCtrl()->AddPage(page, "General");
    LayoutDialog();

    // Bound without an id, so clicks on the publish and size buttons arrive here too. They match
    // no format id and change nothing; ReadControls picks them up later.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& event) {
        for (int i = 0; i < 6; ++i)
            if (event.GetId() == kFormatIds[i])
                OnFormat(ProjectImageFormat(i));
    });
    Bind(
        wxEVT_CHECKBOX,
        [this](wxCommandEvent&) {
            // Has to come before ShowEnabled, which sets the box from m_values and would otherwise
            // undo the click.
            m_values.includeBackground = As<wxCheckBox>(Control(kIdIncludeBackground))->GetValue();
            ShowEnabled();
        },
        kIdIncludeBackground);
    Bind(
        wxEVT_SLIDER,
        [this](wxCommandEvent& event) {
            // ReadControls takes the quality from this text field, so a slider move counts only
            // once it is copied here.
            As<wxTextCtrl>(Control(kIdQualityEdit))
                ->ChangeValue(wxString::Format("%d", event.GetInt()));
        },
        kIdQualitySlider);
    Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) {
        int value = 0;
        // Text that is no integer leaves the 0 from above, so a click up then shows 1.
        ParseInt(As<wxTextCtrl>(Control(kIdProjectNumber))->GetValue(), value);
        As<wxTextCtrl>(Control(kIdProjectNumber))->ChangeValue(wxString::Format("%d", value + 1));
    });
    Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) {
        int value = 0;
        ParseInt(As<wxTextCtrl>(Control(kIdProjectNumber))->GetValue(), value);
        // Counting down stops at 0: from 3 it gives 2, from 0 or -5 it gives 0.
        As<wxTextCtrl>(Control(kIdProjectNumber))
            ->ChangeValue(wxString::Format("%d", std::max(0, value - 1)));
    });
    Bind(wxEVT_BUTTON, &CQELProjectOptionsSheet::OnButton, this);
    // Runs after every control is in the map, because Load uses what Control returns without
    // testing for null.
    Load();
    GetBookCtrl()->SetSelection(
        size_t(TabToOpen(kTabRule, startTab, int(GetBookCtrl()->GetPageCount()))));
}

void CQELProjectOptionsSheet::AddRadio(wxWindow* page, wxSizer* sizer, int id, const char* text,
                                       bool first) {
    // The id serves both as the window's id and as the map key, so events and Control find the
    // same button.
    m_controls[id] =
        new wxRadioButton(page, id, text, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0);
    sizer->Add(m_controls[id]);
}

// Gives null for an id that was not registered. The map only points to the windows; their parent
// window owns and deletes them.
wxWindow* CQELProjectOptionsSheet::Control(int id) const {
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

void CQELProjectOptionsSheet::Load() {
    // Replaces the whole working copy, so edits not yet stored would be lost by a second call.
    m_values = LoadProjectOptions(m_document);
    As<wxRadioButton>(Control(m_values.publishFormat == 1 ? kIdSvg : kIdHtml))->SetValue(true);
    As<wxCheckBox>(Control(kIdSeparateCss))->SetValue(m_values.separateCss);
    As<wxCheckBox>(Control(kIdSeparateScripts))->SetValue(m_values.separateScripts);
    As<wxRadioButton>(Control(kFormatIds[int(m_values.imageFormat)]))->SetValue(true);
    As<wxCheckBox>(Control(kIdOwnFormat))->SetValue(m_values.usePicturesFormat);
    As<wxSlider>(Control(kIdQualitySlider))->SetValue(m_values.jpegQuality);
    As<wxTextCtrl>(Control(kIdQualityEdit))
        ->ChangeValue(wxString::Format("%d", m_values.jpegQuality));
    As<wxTextCtrl>(Control(kIdProjectNumber))
        ->ChangeValue(wxString::Format("%d", m_values.projectNumber));
    // A stored size outside 0 to 3 still selects a button: 7 shows the custom one, -2 the first
    // preset.
    As<wxRadioButton>(Control(kSizeIds[std::clamp(m_values.targetSize, 0, 3)]))->SetValue(true);
    As<wxTextCtrl>(Control(kIdCustomWidth))
        ->ChangeValue(wxString::Format("%d", m_values.customWidth));
    As<wxTextCtrl>(Control(kIdCustomHeight))
        ->ChangeValue(wxString::Format("%d", m_values.customHeight));
    ShowEnabled();
}

void CQELProjectOptionsSheet::ShowEnabled() {
    // The decision rests on m_values and not on the controls, so callers must update the values
    // first.
    const ProjectOptionsEnabled enabled = EnabledControls(m_values);
    for (int id : {kIdQualitySlider, kIdQualityEdit, kIdQualityLabel})
        Control(id)->Enable(enabled.jpegQuality);
    // A format change goes through the values alone; this line makes the box show whatever
    // ChooseImageFormat left there.
    As<wxCheckBox>(Control(kIdIncludeBackground))->SetValue(m_values.includeBackground);
    Control(kIdIncludeBackground)->Enable(enabled.includeBackground);
    Control(kIdBlendEdges)->Enable(enabled.blendEdges);
}

void CQELProjectOptionsSheet::OnFormat(ProjectImageFormat format) {
    ChooseImageFormat(m_values, format);
    ShowEnabled();
}

// Switches are read first, then the numbers, up to the first that does not parse. With "abc" as
// project number, the quality is already taken over, 2312 is returned and the custom size keeps
// its former values. Only the working copy is touched. 0 can mean success because no control here
// has that id.
int CQELProjectOptionsSheet::ReadControls() {
    m_values.publishFormat = As<wxRadioButton>(Control(kIdSvg))->GetValue() ? 1 : 0;
    m_values.separateCss = As<wxCheckBox>(Control(kIdSeparateCss))->GetValue();
    m_values.separateScripts = As<wxCheckBox>(Control(kIdSeparateScripts))->GetValue();
    m_values.usePicturesFormat = As<wxCheckBox>(Control(kIdOwnFormat))->GetValue();
    m_values.includeBackground = As<wxCheckBox>(Control(kIdIncludeBackground))->GetValue();
    m_values.blendEdges = As<wxCheckBox>(Control(kIdBlendEdges))->GetValue();
    for (int i = 0; i < 4; ++i)
        if (As<wxRadioButton>(Control(kSizeIds[i]))->GetValue())
            m_values.targetSize = i;
    // The order of the pairs decides which of several bad entries is reported and gets the focus.
    for (auto [id, value] : {std::pair{kIdQualityEdit, &m_values.jpegQuality},
                             std::pair{kIdProjectNumber, &m_values.projectNumber},
                             std::pair{kIdCustomWidth, &m_values.customWidth},
                             std::pair{kIdCustomHeight, &m_values.customHeight}}) {
        if (!ParseInt(As<wxTextCtrl>(Control(id))->GetValue(), *value))
            return id;
    }
    return 0;
}

bool CQELProjectOptionsSheet::ApplyNow() {
    // This text serves for an entry that does not parse. FindRangeError runs only when all of them
    // did, and gets the message to word its own complaint.
    CString message = "Please enter an integer.";
    int refused = ReadControls();
    if (refused == 0)
        refused = FindRangeError(m_values, message);
    if (refused != 0) {
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        Control(refused)->SetFocus();
        return false;
    }
    // A failed save returns before the frame is touched, and OnButton then leaves the sheet open.
    if (!SaveProjectOptions(m_document, m_values))
        return false;
    if (CDocumentFrame* frame = m_document.GetFrame())
        frame->SyncOutputModeCombo();
    if (CDocumentFrame* frame = m_document.GetFrame())
        frame->RefreshAll();
    return true;
}

// The `::` in the body is needed, since this member hides the free function of the same name.
// Cancel comes through here as well and passes the same kOk; kTabRule names both ways of closing.
void CQELProjectOptionsSheet::RememberTab() {
    ::RememberTab(kTabRule, m_startTab, GetBookCtrl()->GetSelection(), SheetClosing::kOk);
}

void CQELProjectOptionsSheet::OnButton(wxCommandEvent& event) {
    switch (event.GetId()) {
    case wxID_OK:
        // A refused entry or a failed save keeps the sheet open, so the user can correct it.
        if (!ApplyNow())
            return;
        RememberTab();
        EndModal(wxID_OK);
        return;
    case wxID_APPLY:
        // The result does not matter here, as the sheet stays open either way.
        ApplyNow();
        return;
    case wxID_CANCEL:
        // Drops the working copy by simply closing; what an earlier Apply stored stays in the
        // document.
        RememberTab();
        EndModal(wxID_CANCEL);
        return;
    case kIdApplyToAll:
        if (AfxMessageBox(ApplyToAllObjectsQuestion(GetMainMediaTitle()),
                          MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // Reads the controls first so that the objects get what the sheet shows now, even if
            // it was not yet applied. A number that does not parse stops the step.
            if (ReadControls() == 0)
                ApplyImageSettingsToAllGeometries(m_values);
        }
        return;
    default:
        event.Skip();
    }
}
