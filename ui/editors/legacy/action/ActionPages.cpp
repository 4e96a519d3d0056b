#include "ui/editors/legacy/action/ActionPages.h"

#include "document/QELDoc.h"
#include "imaging/QELDib.h"
#include "model/components/QELAttribute.h"
#include "model/geometry/QELGeometry.h"
#include "ui/WxText.h"
#include "ui/editors/legacy/action/ActionArtwork.h"
#include "ui/editors/legacy/action/ActionSheetWindow.h"
#include "ui/editors/legacy/shading/ShadingSheetWindow.h"
#include "ui/editors/legacy/sheet/LegacyControls.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace {

constexpr int kToggleMargin = 4;

void ShowCheck(wxWindow* window, int state) {
    if (auto* box = wxDynamicCast(window, wxCheckBox))
        box->Set3StateValue(state == 2   ? wxCHK_UNDETERMINED
                            : state == 1 ? wxCHK_CHECKED
                                         : wxCHK_UNCHECKED);
}

// The list's entries again when they changed; then the chosen one, or an
// empty text for none.
void FillChoices(wxItemContainer& list, const std::vector<CString>& entries) {
    bool same = list.GetCount() == entries.size();
    for (size_t i = 0; same && i < entries.size(); ++i)
        same = FromWx(list.GetString(unsigned(i))) == entries[i];
    if (same)
        return;
    list.Clear();
    for (const CString& entry : entries)
        list.Append(ToWx(entry));
}

void ChooseEntry(wxComboBox* list, int chosen, bool empty) {
    if (!empty && chosen >= 0 && chosen < int(list->GetCount()))
        list->SetSelection(chosen);
    else
        list->ChangeValue("");
}

} // namespace

// ---- Picture toggle -------------------------------------------------------------------

CPictureToggle::CPictureToggle(wxWindow* parent, int id, const wxBitmap& picture, bool flat)
    : wxWindow(
          parent, id, wxDefaultPosition,
          wxSize(picture.GetWidth() + 2 * kToggleMargin, picture.GetHeight() + 2 * kToggleMargin),
          wxBORDER_NONE),
      m_picture(picture), m_flat(flat) {
    SetMinSize(GetSize());
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPictureToggle::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CPictureToggle::OnClick, this);
}

void CPictureToggle::SetState(int state) {
    if (state == m_state)
        return;
    m_state = state;
    Refresh(false);
}

bool CPictureToggle::Enable(bool enable) {
    const bool changed = wxWindow::Enable(enable);
    Refresh(false);
    return changed;
}

void CPictureToggle::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_state == 1 ? face.ChangeLightness(85) : face));
    dc.DrawRectangle(0, 0, size.x, size.y);
    if (m_state == 2) {
        dc.SetBrush(wxBrush(dark, wxBRUSHSTYLE_BDIAGONAL_HATCH));
        dc.DrawRectangle(0, 0, size.x, size.y);
    }
    if (!m_flat || m_state != 0) {
        const bool sunken = m_state == 1;
        dc.SetPen(wxPen(sunken ? dark : light));
        dc.DrawLine(0, 0, size.x - 1, 0);
        dc.DrawLine(0, 0, 0, size.y - 1);
        dc.SetPen(wxPen(sunken ? light : dark));
        dc.DrawLine(size.x - 1, 0, size.x - 1, size.y);
        dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
    }
    if (m_picture.IsOk()) {
        const int shift = m_state == 1 ? 1 : 0;
        const wxBitmap shown = IsEnabled() ? m_picture : m_picture.ConvertToDisabled();
        dc.DrawBitmap(shown, kToggleMargin + shift, kToggleMargin + shift, true);
    }
}

void CPictureToggle::OnClick(wxMouseEvent& event) {
    event.Skip();
    if (!IsEnabled() || !GetClientRect().Contains(event.GetPosition()))
        return;
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}

// ---- Paths page -----------------------------------------------------------------------

COBJActionPathDialog::COBJActionPathDialog(COBJActionSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_actionSheet(sheet) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);

    auto* keyFrames = new wxStaticBoxSizer(wxVERTICAL, this, "Create Key-Frame Path");
    auto* motionPath = Add(kPathsEnableMotionPath,
                           new wxCheckBox(this, kPathsEnableMotionPath, "Enable Motion Path",
                                          wxDefaultPosition, wxDefaultSize, wxCHK_3STATE));
    keyFrames->Add(motionPath, 0, wxALL, 4);
    left->Add(keyFrames, 0, wxEXPAND | wxALL, 4);

    auto makeToggle = [this](const PathButton& button) {
        auto* toggle =
            Add(button.id,
                new CPictureToggle(this, button.id, LoadActionArtwork(button.picture, button.size),
                                   button.id == 1372));
        toggle->Bind(wxEVT_BUTTON, [this, id = button.id](wxCommandEvent&) {
            if (IsFilling() || !m_paths)
                return;
            m_paths->Click(id);
            ShowPaths();
        });
        return toggle;
    };
    auto* mouse = new wxStaticBoxSizer(wxHORIZONTAL, this, "Follow Mouse Movement");
    mouse->Add(makeToggle(kPathButtons[12]), 0, wxALL, 4);
    mouse->Add(makeToggle(kPathButtons[13]), 0, wxALL, 4);
    left->Add(mouse, 0, wxEXPAND | wxALL, 4);

    auto* objectPath = new wxStaticBoxSizer(wxVERTICAL, this, "Follow Object Path");
    m_objects = Add(kPathsObjectList, new wxComboBox(this, kPathsObjectList, "", wxDefaultPosition,
                                                     wxSize(160, -1), 0, nullptr, wxCB_DROPDOWN));
    objectPath->Add(m_objects, 0, wxEXPAND | wxALL, 4);
    m_preview = Add(kPathsPreview,
                    new CLegacyPreviewPanel(this, kPathsPreview, wxSize(160, 90),
                                            [this](CQELDib& raster, int width, int height) {
                                                return m_paths &&
                                                       m_paths->DrawPreview(raster, width, height);
                                            }));
    objectPath->Add(m_preview, 0, wxALL, 4);
    left->Add(objectPath, 0, wxEXPAND | wxALL, 4);

    auto* linear = new wxStaticBoxSizer(wxVERTICAL, this, "Follow Linear Path");
    auto* grid = new wxGridSizer(3, 3, 2, 2);
    for (int i = 0; i < kPathDirectionCount; ++i)
        grid->Add(makeToggle(kPathButtons[i]), 0, wxALIGN_CENTER);
    linear->Add(grid, 0, wxALIGN_CENTER | wxALL, 6);
    auto* modes = new wxBoxSizer(wxHORIZONTAL);
    for (int i = kPathDirectionCount; i < kPathDirectionCount + 3; ++i)
        modes->Add(makeToggle(kPathButtons[i]), 0, wxALL, 2);
    linear->Add(modes, 0, wxALIGN_CENTER | wxALL, 6);
    right->Add(linear, 0, wxEXPAND | wxALL, 4);

    sizer->Add(left, 1, wxEXPAND);
    sizer->Add(right, 0, wxEXPAND);
    SetSizer(sizer);

    motionPath->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (IsFilling() || !m_paths)
            return;
        m_paths->Click(kPathsEnableMotionPath);
        ShowPaths();
    });
    m_objects->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        if (IsFilling() || !m_paths)
            return;
        m_paths->ChoosePathObject(event.GetSelection());
        ShowPaths();
    });
}

bool COBJActionPathDialog::OnSetActive() {
    CActionSheet& core = m_actionSheet.Core();
    CQELDoc* document = m_actionSheet.Document();
    m_paths =
        std::make_unique<CActionPaths>(core, document, document ? document->GetView() : nullptr);
    m_paths->Load();
    ShowPaths();
    return true;
}

void COBJActionPathDialog::ShowPaths() {
    FillGuard guard(*this);
    const ActionPathsShown& shown = m_paths->Shown();
    for (wxWindow* child : GetChildren())
        child->Enable(shown.enabled);
    for (int i = 0; i < kPathButtonCount; ++i)
        static_cast<CPictureToggle*>(Control(kPathButtons[i].id))->SetState(shown.buttons[i]);
    ShowCheck(Control(kPathsEnableMotionPath), shown.motionPath);
    FillChoices(*m_objects, shown.entries);
    ChooseEntry(m_objects, shown.chosen, false);
    m_preview->Refresh(false);
}

// ---- Transforms page ------------------------------------------------------------------

namespace {

struct GroupControls {
    const char* title;
    int slider, high, value, perPath, perSecond, reverse;
    const char* perPathText;
    const char* perSecondText;
    const char* reverseText;
    bool threeStateHigh;
    int labels[3];
};

const GroupControls kGroupControls[kTransformGroups] = {
    {"Rotation",
     kRotationSlider,
     kRotationHigh,
     kRotationValue,
     kRotationPerPath,
     kRotationPerSecond,
     kRotationReverse,
     "per path",
     "per second",
     "<--> Reverse each cycle",
     false,
     {2048, 2049, 2050}},
    {"Scaling",
     kScalingSlider,
     kScalingHigh,
     kScalingValue,
     kScalingPerPath,
     kScalingPerSecond,
     kScalingReverse,
     "per path",
     "per second",
     "<--> Reverse each cycle",
     false,
     {2051, 2053, 2052}},
    {"Shading",
     kShadingSlider,
     kShadingHigh,
     kShadingValue,
     kShadingPerPath,
     kShadingPerSecond,
     kShadingReverse,
     "path",
     "secs",
     "<-->",
     true,
     {2054, 2057, 2056}},
};

// The shading editor nested on the page, modal over it.
class CNestedShadingSheet : public CNestedShadingEditor {
public:
    CNestedShadingSheet(wxWindow* parent, CQELDoc* document)
        : m_parent(parent), m_document(document) {}
    bool Run(CQELObject* object, CQELAttribute*& current) override {
        auto* sheet = new COBJShadingSheet(m_parent, m_document, 0, object);
        const bool ok = sheet->RunModal() == wxID_OK;
        current = sheet->Core().Current();
        // The sheet's end gives the template object back what it lent it.
        delete sheet;
        return ok;
    }

private:
    wxWindow* m_parent;
    CQELDoc* m_document;
};

} // namespace

COBJActionTransformDialog::COBJActionTransformDialog(COBJActionSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_actionSheet(sheet) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    for (int group = 0; group < kTransformGroups; ++group) {
        const GroupControls& row = kGroupControls[group];
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, row.title);
        auto* labels = new wxBoxSizer(wxHORIZONTAL);
        const long alignments[] = {wxALIGN_LEFT, wxALIGN_CENTRE_HORIZONTAL, wxALIGN_RIGHT};
        for (int i = 0; i < 3; ++i) {
            auto* label = Add(row.labels[i],
                              new wxStaticText(this, row.labels[i], "", wxDefaultPosition,
                                               wxDefaultSize, alignments[i] | wxST_NO_AUTORESIZE));
            labels->Add(label, 1);
        }
        box->Add(labels, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
        auto* slider = Add(row.slider, new wxSlider(this, row.slider, 0, -100, 100,
                                                    wxDefaultPosition, wxSize(110, -1)));
        slider->SetPageSize(10);
        slider->SetLineSize(1);
        box->Add(slider, 0, wxEXPAND);
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        auto* high =
            Add(row.high, new wxCheckBox(this, row.high, "High", wxDefaultPosition, wxDefaultSize,
                                         row.threeStateHigh ? wxCHK_3STATE : wxCHK_2STATE));
        auto* value = Add(row.value, new wxTextCtrl(this, row.value, "", wxDefaultPosition,
                                                    wxSize(60, -1), wxTE_RIGHT));
        line->Add(high, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        line->Add(value, 0);
        box->Add(line, 0, wxALL, 4);
        auto* perPath =
            Add(row.perPath, new wxRadioButton(this, row.perPath, row.perPathText,
                                               wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
        auto* perSecond =
            Add(row.perSecond, new wxRadioButton(this, row.perSecond, row.perSecondText));
        // Ticked while neither is: GTK keeps one button of a group ticked.
        auto* neither = new wxRadioButton(this, wxID_ANY, "");
        neither->Hide();
        Add(-row.perPath, neither);
        auto* rates = new wxBoxSizer(wxVERTICAL);
        rates->Add(perPath, 0);
        rates->Add(perSecond, 0);
        box->Add(rates, 0, wxALL, 4);
        auto* reverse =
            Add(row.reverse, new wxCheckBox(this, row.reverse, row.reverseText, wxDefaultPosition,
                                            wxDefaultSize, wxCHK_3STATE));
        box->Add(reverse, 0, wxALL, 4);
        if (group == 2) {
            auto sample = [this](int item) -> const CQELDib* {
                return m_transforms ? m_transforms->Sample(item) : nullptr;
            };
            auto addList = [&](int listId, int buttonId, CThumbnailCombo*& list) {
                auto* pair = new wxBoxSizer(wxHORIZONTAL);
                list = Add(listId, new CThumbnailCombo(this, listId, kListItemHeight, sample));
                list->SetMinSize(wxSize(104, -1));
                list->SetSize(wxSize(104, -1));
                // The open list shows the samples with their names beside.
                list->SetPopupMinWidth(180);
                if (list->GetTextCtrl())
                    list->GetTextCtrl()->SetEditable(false);
                auto* edit =
                    Add(buttonId, new wxBitmapButton(this, buttonId,
                                                     LoadActionArtwork(kShadingEditorPicture, 16)));
                pair->Add(list, 1, wxEXPAND | wxRIGHT, 2);
                pair->Add(edit, 0);
                box->Add(pair, 0, wxEXPAND | wxALL, 2);
            };
            addList(kObjectShadingList, kEditObjectShading, m_objectShading);
            addList(kTargetShadingList, kEditTargetShading, m_targetShading);
        }
        groups->Add(box, 0, wxALL, 2);

        const int sliderId = row.slider, valueId = row.value, highId = row.high;
        slider->Bind(wxEVT_SLIDER, [this, sliderId, slider](wxCommandEvent&) {
            if (IsFilling() || !m_transforms)
                return;
            m_transforms->MoveSlider(sliderId, slider->GetValue());
            ShowTransforms();
        });
        value->Bind(wxEVT_TEXT, [this, valueId, value](wxCommandEvent&) {
            if (IsFilling() || !m_transforms)
                return;
            m_transforms->TypeValue(valueId, FromWx(value->GetValue()));
            ShowTransforms(valueId);
        });
        high->Bind(wxEVT_CHECKBOX, [this, highId, slider](wxCommandEvent&) {
            if (IsFilling() || !m_transforms)
                return;
            m_transforms->ClickHigh(highId);
            ShowTransforms();
            slider->SetFocus();
        });
        for (wxRadioButton* radio : {perPath, perSecond}) {
            radio->Bind(wxEVT_RADIOBUTTON, [this, id = radio->GetId()](wxCommandEvent&) {
                if (IsFilling() || !m_transforms)
                    return;
                m_transforms->ClickRate(id);
                ShowTransforms();
            });
        }
        reverse->Bind(wxEVT_CHECKBOX, [this, id = row.reverse](wxCommandEvent&) {
            if (IsFilling() || !m_transforms)
                return;
            m_transforms->ClickReverse(id);
            ShowTransforms();
        });
    }
    sizer->Add(groups, 0, wxEXPAND | wxALL, 3);
    sizer->Add(new wxStaticText(this, wxID_ANY, kTransformsNote), 0, wxALL, 6);
    for (int id : kTransformsHidden)
        Add(id, new wxTextCtrl(this, id, ""))->Hide();
    SetSizer(sizer);

    m_objectShading->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        if (IsFilling() || !m_transforms)
            return;
        m_transforms->ChooseObjectShading(event.GetSelection());
        ShowTransforms();
    });
    m_targetShading->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        if (IsFilling() || !m_transforms)
            return;
        m_transforms->ChooseTargetShading(event.GetSelection());
        ShowTransforms();
    });
    Control(kEditObjectShading)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!m_transforms)
            return;
        CNestedShadingSheet editor(this, m_actionSheet.Document());
        m_transforms->EditObjectShading(editor);
        ShowTransforms();
    });
    Control(kEditTargetShading)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!m_transforms)
            return;
        CNestedShadingSheet editor(this, m_actionSheet.Document());
        m_transforms->EditTargetShading(editor);
        ShowTransforms();
    });
}

bool COBJActionTransformDialog::OnSetActive() {
    if (!m_transforms)
        m_transforms = std::make_unique<CActionTransforms>(
            m_actionSheet.Core(), m_actionSheet.Document(), m_objectShading->ItemHeight());
    m_transforms->Load();
    ShowTransforms();
    return true;
}

void COBJActionTransformDialog::ShowTransforms(int typing) {
    FillGuard guard(*this);
    const ActionTransformsShown& shown = m_transforms->Shown();
    for (wxWindow* child : GetChildren())
        child->Enable(shown.enabled);
    if (!shown.enabled)
        return;
    for (int group = 0; group < kTransformGroups; ++group) {
        const GroupControls& row = kGroupControls[group];
        const TransformGroupShown& values = shown.groups[group];
        for (int i = 0; i < 3; ++i)
            static_cast<wxStaticText*>(Control(row.labels[i]))->SetLabel(ToWx(values.labels[i]));
        auto* slider = static_cast<wxSlider*>(Control(row.slider));
        slider->SetRange(values.low, values.high);
        slider->SetValue(values.position);
        ShowCheck(Control(row.high), values.high10 ? 1 : 0);
        if (row.value != typing)
            SetControlText(row.value, values.value);
        static_cast<wxRadioButton*>(Control(values.rate == 1   ? row.perSecond
                                            : values.rate == 0 ? row.perPath
                                                               : -row.perPath))
            ->SetValue(true);
        Control(row.perPath)->Enable(values.perPathEnabled);
        ShowCheck(Control(row.reverse), values.reverse);
    }
    for (int id : kTransformsHidden)
        SetControlText(id, "");
    const struct {
        CThumbnailCombo* list;
        const TransformListShown& values;
    } lists[] = {{m_objectShading, shown.objectShading}, {m_targetShading, shown.targetShading}};
    for (const auto& list : lists) {
        FillChoices(*list.list, list.values.entries);
        if (list.values.chosen >= 0 && list.values.chosen < int(list.list->GetCount()))
            list.list->SetSelection(list.values.chosen);
        list.list->Enable(list.values.enabled);
    }
    Control(kEditObjectShading)->Enable(shown.editObjectEnabled && m_actionSheet.Core().Object());
}

// ---- Components page ------------------------------------------------------------------

COBJActionOrientDialog::COBJActionOrientDialog(COBJActionSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_actionSheet(sheet) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* change = new wxStaticBoxSizer(wxVERTICAL, this, "Change Image on Direction Change");
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        const DirectionRow& row = kDirectionRows[direction];
        auto* check = Add(row.check, new wxCheckBox(this, row.check, row.text, wxDefaultPosition,
                                                    wxDefaultSize, wxCHK_3STATE));
        m_lists[direction] =
            Add(row.list, new wxComboBox(this, row.list, "", wxDefaultPosition, wxSize(150, -1), 0,
                                         nullptr, wxCB_DROPDOWN));
        grid->Add(check, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_lists[direction], 0);
        check->Bind(wxEVT_CHECKBOX, [this, direction](wxCommandEvent&) {
            if (IsFilling() || !m_components)
                return;
            m_components->ClickCheck(direction);
            ShowComponents();
        });
        m_lists[direction]->Bind(wxEVT_COMBOBOX, [this, direction](wxCommandEvent& event) {
            if (IsFilling() || !m_components)
                return;
            m_components->ChooseImage(direction, event.GetSelection());
            ShowComponents();
        });
        m_lists[direction]->Bind(wxEVT_SET_FOCUS, [this, direction](wxFocusEvent& event) {
            event.Skip();
            if (IsFilling() || !m_components)
                return;
            m_components->FocusList(direction);
            ShowComponents();
        });
    }
    change->Add(grid, 0, wxALL, 6);
    sizer->Add(change, 0, wxEXPAND | wxALL, 4);
    auto* current = new wxStaticBoxSizer(wxVERTICAL, this, "Current Selection");
    current->Add(
        Add(kComponentsImageName, new wxTextCtrl(this, kComponentsImageName, "", wxDefaultPosition,
                                                 wxSize(150, -1), wxTE_READONLY)),
        0, wxEXPAND | wxALL, 4);
    m_preview = Add(kComponentsPreview,
                    new CLegacyPreviewPanel(this, kComponentsPreview, wxSize(150, 120),
                                            [this](CQELDib& raster, int width, int height) {
                                                return m_components && m_components->DrawPreview(
                                                                           raster, width, height);
                                            }));
    current->Add(m_preview, 0, wxALL, 4);
    sizer->Add(current, 1, wxEXPAND | wxALL, 4);
    SetSizer(sizer);
}

bool COBJActionOrientDialog::OnSetActive() {
    m_components =
        std::make_unique<CActionComponents>(m_actionSheet.Core(), m_actionSheet.Document());
    m_components->Load();
    ShowComponents();
    return true;
}

void COBJActionOrientDialog::ShowComponents() {
    FillGuard guard(*this);
    const ActionComponentsShown& shown = m_components->Shown();
    for (wxWindow* child : GetChildren())
        child->Enable(shown.enabled);
    if (!shown.enabled)
        return;
    std::vector<CString> names;
    for (const ImageEntry& entry : shown.entries)
        names.push_back(entry.name);
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        const DirectionShown& values = shown.directions[direction];
        ShowCheck(Control(kDirectionRows[direction].check), values.state);
        FillChoices(*m_lists[direction], names);
        ChooseEntry(m_lists[direction], values.chosen, values.textEmpty);
        m_lists[direction]->Enable(values.listEnabled);
    }
    const CQELGeometry* previewed = m_components->Previewed();
    SetControlText(kComponentsImageName, previewed ? previewed->GetName() : "");
    m_preview->Refresh(false);
}
