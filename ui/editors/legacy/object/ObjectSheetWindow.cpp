/*
 * Builds a modal object editor sheet and two of its pages, one for output and visibility options
 * and one for position, scale, skew, origin and rotation. Each of these two pages owns a helper
 * made from the sheet's core, and that helper, not the widgets, holds the values. User events go
 * to the helper first, and ShowValues() then copies its state back into the controls under a
 * FillGuard, so that handlers testing IsFilling() ignore the page's own writes. The sheet opens
 * the core before it is shown, translates between window page positions and the core's page
 * numbers, and closes the core on commit or cancel. The pages must be destroyed before the core
 * they were built on.
 */
#include "ui/editors/legacy/object/ObjectSheetWindow.h"

#include "ui/WxText.h"

#include <string>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

// ---- Options page ---------------------------------------------------------------------

COBJObjectOptionsDialog::COBJObjectOptionsDialog(COBJObjectEditorSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_options(sheet.Core()) {
    // Sizers only arrange the controls here. Each control inside a titled group takes that group's
    // static box as its window parent, while the sizers nest into one tree that SetSizer() hands
    // to the page.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    // Creates one check box per id and text pair and wires them all alike. Each handler passes
    // only its id to m_options and ignores the box's own new state, because ShowValues() then
    // redraws every box from the model. If one toggle alters another option, both boxes therefore
    // end up right.
    const auto checks = [this](wxStaticBoxSizer* group,
                               std::initializer_list<std::pair<int, const char*>> boxes) {
        for (const auto& [id, text] : boxes) {
            auto* box = Add(id, new wxCheckBox(group->GetStaticBox(), id, text));
            group->Add(box, 0, wxALL, 3);
            // The handler runs long after this loop has ended, so it needs its own copy of the id.
            // A plain local is used because C++17 does not let a lambda capture a structured
            // binding.
            const int toggled = id;
            box->Bind(wxEVT_CHECKBOX, [this, toggled](wxCommandEvent&) {
                m_options.Toggle(toggled);
                ShowValues();
            });
        }
    };
    auto* exclude = new wxStaticBoxSizer(wxVERTICAL, this, "Exclude from target output");
    checks(exclude, {{kIdOptionsStaticHtml, "Static HTML"},
                     {kIdOptionsEffectsHtml, "HTML with Effects"},
                     {kIdOptionsDynamicHtml, "Dynamic HTML"},
                     {kIdOptionsSvg, "SVG"}});
    auto* visibility = new wxStaticBoxSizer(wxVERTICAL, this, "Visibility");
    checks(visibility, {{kIdOptionsHiddenLoading, "Hidden while loading"},
                        {kIdOptionsHiddenAfter, "Hidden after loading"},
                        {kIdOptionsHiddenOver, "Hidden on Mouse Over"},
                        {kIdOptionsHiddenLeave, "Hidden on Mouse Leave"}});
    top->Add(exclude, 1, wxEXPAND | wxALL, 6);
    top->Add(visibility, 1, wxEXPAND | wxALL, 6);
    sizer->Add(top, 0, wxEXPAND);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    auto* initial = new wxStaticBoxSizer(wxVERTICAL, this, "Initial Behavior Settings");
    wxWindow* initialParent = initial->GetStaticBox();
    auto* valueRow = new wxBoxSizer(wxHORIZONTAL);
    // The validator filters what the user types down to digits. Text written by ShowValues()
    // through ChangeValue() does not pass through that filter.
    m_initial = Add(kIdOptionsInitialValue,
                    new wxTextCtrl(initialParent, kIdOptionsInitialValue, "", wxDefaultPosition,
                                   wxSize(70, -1), 0, wxTextValidator(wxFILTER_DIGITS)));
    auto* spin = Add(kIdOptionsInitialSpin,
                     new wxSpinButton(initialParent, kIdOptionsInitialSpin, wxDefaultPosition,
                                      wxDefaultSize, wxSP_VERTICAL));
    valueRow->Add(m_initial, 0, wxALL, 3);
    valueRow->Add(spin, 0, wxALL, 3);
    valueRow->Add(Add(kIdOptionsInitialLabel,
                      new wxStaticText(initialParent, kIdOptionsInitialLabel, "Set Initial Value")),
                  0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    initial->Add(valueRow);
    checks(initial, {{kIdOptionsInitialActive, " Set Initial Active"}});
    auto* rendering = new wxStaticBoxSizer(wxVERTICAL, this, "Rendering Options");
    auto* reRender = Add(kIdOptionsReRender, new wxCheckBox(rendering->GetStaticBox(),
                                                            kIdOptionsReRender, "Re-Render"));
    auto* antiAlias =
        Add(kIdOptionsAntiAlias,
            new wxCheckBox(rendering->GetStaticBox(), kIdOptionsAntiAlias, "Enable Anti-Aliasing"));
    rendering->Add(reRender, 0, wxALL, 3);
    rendering->Add(antiAlias, 0, wxALL, 3);
    bottom->Add(initial, 1, wxEXPAND | wxALL, 6);
    bottom->Add(rendering, 1, wxEXPAND | wxALL, 6);
    sizer->Add(bottom, 0, wxEXPAND);
    // The container's code is loaded and stored but not shown.
    auto* codeLabel =
        Add(kIdOptionsCodeLabel, new wxStaticText(this, kIdOptionsCodeLabel, "Code:"));
    m_code = Add(kIdOptionsCode, new wxTextCtrl(this, kIdOptionsCode, ""));
    codeLabel->Hide();
    m_code->Hide();
    SetSizer(sizer);

    // Typing updates the model but does not call ShowValues(), so the text is not rewritten under
    // the caret while the user is still entering a number.
    m_initial->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (IsFilling())
            return;
        m_options.TypeInitialValue(FromWx(m_initial->GetValue()));
    });
    spin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) {
        // The veto keeps the spin button from moving its own position. It serves only as a source
        // of up and down steps, and the number itself lives in m_options.
        event.Veto();
        m_options.StepInitialValue(1);
        ShowValues();
    });
    spin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) {
        event.Veto();
        m_options.StepInitialValue(-1);
        ShowValues();
    });
    reRender->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_options.ToggleReRender();
        ShowValues();
    });
    antiAlias->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_options.ToggleAntiAliasing();
        ShowValues();
    });
    m_code->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!IsFilling())
            m_options.ChangeCode(FromWx(m_code->GetValue()));
    });
}

// Show() has to come before ShowValues(), which only reads what m_options holds at that moment.
// The sheet's RefreshPages() also calls this to reload the page, so it can run when the page is
// not the one in front.
bool COBJObjectOptionsDialog::OnSetActive() {
    m_options.Show();
    ShowValues();
    return true;
}

// Copies the whole model into the controls, whichever value changed. The guard covers the entire
// function, so text events raised by these writes are not taken for user input.
void COBJObjectOptionsDialog::ShowValues() {
    FillGuard guard(*this);
    const OptionValues& values = m_options.Values();
    for (const OptionBit& bit : kOptionBits)
        SetCheckState(bit.id, m_options.Ticked(bit.id) ? 1 : 0);
    SetCheckState(kIdOptionsReRender, values.reRender ? 1 : 0);
    SetCheckState(kIdOptionsAntiAlias, values.antiAliasing ? 1 : 0);
    const wxString number = wxString::Format("%ld", values.initialValue);
    // Writing the same text again would still reset the caret, so the field is touched only when
    // the number differs. ChangeValue() is used because, unlike SetValue(), it sends no
    // wxEVT_TEXT.
    if (m_initial->GetValue() != number)
        m_initial->ChangeValue(number);
    m_code->ChangeValue(ToWx(values.code));
}

// ---- Transformations page -------------------------------------------------------------

namespace {

// One numeric field of the page: the model field it edits, the ids of its text box and spin
// button, the title of the group it sits in, and an optional label.
struct TransformBox {
    TransformField field;
    int edit, spin;
    const char* group;
    const char* label;
};
// The order is the layout order, and rows that share a group must be adjacent, since the
// constructor starts a new box whenever the title changes. The nine rows give seven boxes, because
// the two Skew rows share one and the two Origin rows share another; in three columns they fill
// two full lines and one box of a third.
constexpr TransformBox kTransformBoxes[] = {
    {TransformField::kPositionX, 2257, 1314, "Horizontal Position", ""},
    {TransformField::kPositionY, 2256, 1315, "Vertical Position", ""},
    {TransformField::kScaleX, 2258, 1316, "Horizontal Scaling", ""},
    {TransformField::kScaleY, 2259, 1205, "Vertical Scaling", ""},
    {TransformField::kSkewX, 2263, 1317, "Skew", "X"},
    {TransformField::kSkewY, 2264, 1319, "Skew", "Y"},
    {TransformField::kOriginX, 1190, 1363, "Origin", "X"},
    {TransformField::kOriginY, 1199, 1364, "Origin", "Y"},
    {TransformField::kRotation, 2260, 1318, "Rotation", "Degrees"},
};
// The same ids create the controls in the constructor and find them again through Control() in
// ShowValues(), so each must stay unique within the page.
constexpr int kIdHorizontalAbsolute = 2032;
constexpr int kIdHorizontalRelative = 2033;
constexpr int kIdVerticalAbsolute = 2035;
constexpr int kIdVerticalRelative = 2036;
constexpr int kIdMirror = 2262;
constexpr int kIdFlip = 2261;
constexpr int kIdAspect = 2268;
constexpr int kIdNoCss = 1974;
constexpr int kIdReset = 2142;
constexpr int kIdLock = 2306;

// Maps a table row's field to its member in the values, which lets ShowValues() treat all rows in
// one loop. A field added to the enum needs a case here, or its box shows 0.
double FieldValue(const TransformValues& values, TransformField field) {
    switch (field) {
    case TransformField::kPositionX:
        return values.x;
    case TransformField::kPositionY:
        return values.y;
    case TransformField::kScaleX:
        return values.scaleX;
    case TransformField::kScaleY:
        return values.scaleY;
    case TransformField::kSkewX:
        return values.skewX;
    case TransformField::kSkewY:
        return values.skewY;
    case TransformField::kOriginX:
        return values.originX;
    case TransformField::kOriginY:
        return values.originY;
    case TransformField::kRotation:
        return values.rotation;
    }
    return 0;
}

} // namespace

COBJObjectTransformDialog::COBJObjectTransformDialog(COBJObjectEditorSheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book), m_transforms(sheet.Core()) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, 6, 6);
    wxStaticBoxSizer* group = nullptr;
    const char* groupName = nullptr;
    for (const TransformBox& box : kTransformBoxes) {
        // The titles are compared as strings, not as pointers, because equal literals need not
        // share an address. The null test makes the first row open a box, so group is set before
        // it is used below.
        if (!groupName || std::string(groupName) != box.group) {
            groupName = box.group;
            group = new wxStaticBoxSizer(wxHORIZONTAL, this, box.group);
            grid->Add(group, 1, wxEXPAND);
        }
        wxWindow* parent = group->GetStaticBox();
        // "X" and "Y" go before the text box, while "Degrees" reads as a unit and is added after
        // the spin button further down. An empty label adds nothing.
        if (*box.label && std::string(box.label) != "Degrees")
            group->Add(new wxStaticText(parent, wxID_ANY, box.label), 0,
                       wxALIGN_CENTER_VERTICAL | wxALL, 3);
        auto* edit = Add(box.edit, new wxTextCtrl(parent, box.edit, "", wxDefaultPosition,
                                                  wxSize(64, -1), wxTE_RIGHT));
        auto* spin = Add(box.spin, new wxSpinButton(parent, box.spin, wxDefaultPosition,
                                                    wxDefaultSize, wxSP_VERTICAL));
        group->Add(edit, 0, wxALL, 3);
        group->Add(spin, 0, wxALL, 3);
        if (std::string(box.label) == "Degrees")
            group->Add(new wxStaticText(parent, wxID_ANY, box.label), 0,
                       wxALIGN_CENTER_VERTICAL | wxALL, 3);
        const TransformField field = box.field;
        // As on the options page, typed text is not formatted back at once. With a redraw here, a
        // horizontal scale of 1 would turn into "1.00" while the user was still typing decimals.
        edit->Bind(wxEVT_TEXT, [this, field, edit](wxCommandEvent&) {
            if (IsFilling())
                return;
            m_transforms.Type(field, FromWx(edit->GetValue()));
        });
        // Binds both arrows with one handler body, up stepping by 1 and down by -1. The redraw
        // after Spin() covers every field, so a step that also changes another value shows up
        // there too.
        for (const auto& [type, direction] :
             {std::pair{wxEVT_SPIN_UP, 1}, std::pair{wxEVT_SPIN_DOWN, -1}}) {
            const int step = direction;
            spin->Bind(type, [this, field, step](wxSpinEvent& event) {
                event.Veto();
                m_transforms.Spin(field, step);
                ShowValues();
            });
        }
    }
    sizer->Add(grid, 0, wxEXPAND | wxALL, 6);
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    const struct {
        int id;
        const char* text;
        bool horizontal;
        int relative;
    } choices[] = {{kIdHorizontalAbsolute, "Horizontal Absolute", true, 0},
                   {kIdHorizontalRelative, "Horizontal Relative", true, 1},
                   {kIdVerticalAbsolute, "Vertical Absolute", false, 0},
                   {kIdVerticalRelative, "Vertical Relative", false, 1}};
    // wxRB_GROUP on each absolute choice starts a new radio group, which the relative choice after
    // it joins. This keeps the horizontal and vertical pairs independent, and it relies on the
    // order of the array above.
    for (const auto& choice : choices) {
        auto* button =
            Add(choice.id, new wxRadioButton(this, choice.id, choice.text, wxDefaultPosition,
                                             wxDefaultSize, choice.relative == 0 ? wxRB_GROUP : 0));
        radios->Add(button, 0, wxALL, 3);
        const bool horizontal = choice.horizontal;
        const int relative = choice.relative;
        button->Bind(wxEVT_RADIOBUTTON, [this, horizontal, relative](wxCommandEvent&) {
            if (IsFilling())
                return;
            horizontal ? m_transforms.ChooseHorizontal(relative)
                       : m_transforms.ChooseVertical(relative);
        });
    }
    sizer->Add(radios, 0, wxLEFT, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* mirror = Add(kIdMirror, new wxButton(this, kIdMirror, "Mirror"));
    auto* flip = Add(kIdFlip, new wxButton(this, kIdFlip, "Flip"));
    auto* aspect = Add(kIdAspect, new wxCheckBox(this, kIdAspect, "Maintain Aspect Ratio"));
    auto* noCss = Add(kIdNoCss, new wxCheckBox(this, kIdNoCss, "No CSS Positioning"));
    auto* reset = Add(kIdReset, new wxButton(this, kIdReset, "Reset"));
    // The lock: a clickable button standing for the lock icon.
    auto* lock = Add(kIdLock, new wxButton(this, kIdLock, "Unlocked", wxDefaultPosition,
                                           wxDefaultSize, wxBU_EXACTFIT));
    // The casts give the braced list a single element type, without which it could not be deduced
    // from buttons and check boxes together. The list order is the order on screen.
    for (wxWindow* control : {static_cast<wxWindow*>(mirror), static_cast<wxWindow*>(flip),
                              static_cast<wxWindow*>(aspect), static_cast<wxWindow*>(noCss),
                              static_cast<wxWindow*>(reset), static_cast<wxWindow*>(lock)})
        row->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    sizer->Add(row, 0, wxALL, 6);
    SetSizer(sizer);
    // Turns a CObjectTransforms member function into an event handler that runs the action and
    // then redraws the page. The inner lambda holds copies of this and action, since it outlives
    // the call that made it.
    const auto then = [this](void (CObjectTransforms::*action)()) {
        return [this, action](wxCommandEvent&) {
            if (IsFilling())
                return;
            (m_transforms.*action)();
            ShowValues();
        };
    };
    mirror->Bind(wxEVT_BUTTON, then(&CObjectTransforms::Mirror));
    flip->Bind(wxEVT_BUTTON, then(&CObjectTransforms::Flip));
    aspect->Bind(wxEVT_CHECKBOX, then(&CObjectTransforms::ToggleAspect));
    noCss->Bind(wxEVT_CHECKBOX, then(&CObjectTransforms::ToggleNoCss));
    reset->Bind(wxEVT_BUTTON, then(&CObjectTransforms::Reset));
    lock->Bind(wxEVT_BUTTON, then(&CObjectTransforms::ToggleLock));
}

bool COBJObjectTransformDialog::OnSetActive() {
    m_transforms.Show();
    ShowValues();
    return true;
}

// Redraws texts, enabled states, check marks, radios and the lock label from one reading of the
// model. Values() and Enabling() come from the same helper, so call this after the helper has
// changed, not before.
void COBJObjectTransformDialog::ShowValues() {
    FillGuard guard(*this);
    const TransformValues& values = m_transforms.Values();
    const TransformEnabling enabling = m_transforms.Enabling();
    for (const TransformBox& box : kTransformBoxes) {
        const double value = FieldValue(values, box.field);
        const bool scale =
            box.field == TransformField::kScaleX || box.field == TransformField::kScaleY;
        const bool origin =
            box.field == TransformField::kOriginX || box.field == TransformField::kOriginY;
        // Scales show two decimals, origins the shortest form and the rest whole numbers: 1.5
        // appears as "1.50" for a scale and "1.5" for an origin, while a position of 12.4 appears
        // as "12". The rounding affects only the text, not the stored value. The UTF-8 buffer is a
        // temporary that lives until the end of this statement, so its pointer must not be kept in
        // a variable.
        SetControlText(box.edit, wxString::Format(scale    ? "%.2f"
                                                  : origin ? "%g"
                                                           : "%.0f",
                                                  value)
                                     .utf8_str()
                                     .data());
        // Position is the default and so covers both position fields. Scale and skew have flags of
        // their own, and the origin fields share the rotation flag.
        bool on = enabling.position;
        if (scale)
            on = enabling.scaling;
        else if (box.field == TransformField::kSkewX || box.field == TransformField::kSkewY)
            on = enabling.skew;
        else if (origin || box.field == TransformField::kRotation)
            on = enabling.rotation;
        // A text box needs both the general edits flag and the flag of its own kind.
        Control(box.edit)->Enable(enabling.edits && on);
        // The spins stay on while locked: they refuse by themselves.
        Control(box.spin)->Enable(values.locked || on);
    }
    // These three follow the scaling flag but, like the spins, stay enabled while locked, so a
    // click then still reaches m_transforms.
    for (int id : {kIdMirror, kIdFlip, kIdAspect})
        Control(id)->Enable(values.locked || enabling.scaling);
    SetCheckState(kIdAspect, values.aspect ? 1 : 0);
    SetCheckState(kIdNoCss, values.noCss ? 1 : 0);
    // A negative value means there is no choice to show, and the radio buttons are left as they
    // are. Otherwise 0 selects absolute and any other value relative. The cast is valid only
    // because the constructor creates these ids as wxRadioButton.
    if (values.horizontalRelative >= 0)
        static_cast<wxRadioButton*>(
            Control(values.horizontalRelative ? kIdHorizontalRelative : kIdHorizontalAbsolute))
            ->SetValue(true);
    if (values.verticalRelative >= 0)
        static_cast<wxRadioButton*>(
            Control(values.verticalRelative ? kIdVerticalRelative : kIdVerticalAbsolute))
            ->SetValue(true);
    // The label names the current state, not what a click would do.
    Control(kIdLock)->SetLabel(values.locked ? "Locked" : "Unlocked");
}

// ---- The sheet ------------------------------------------------------------------------

COBJObjectEditorSheet::COBJObjectEditorSheet(wxWindow* parent, CQELDoc* document,
                                             CQELObject* object)
    : CLegacySheet(parent, "Object Editor", Options{}), m_document(document),
      m_core(std::make_unique<CObjectSheet>(object)) {
    // m_core is created in the initializer list, ahead of this call, because the page constructors
    // take sheet.Core(). The factories use the captured this instead of their CLegacySheet
    // argument, since the pages need the derived sheet type.
    AddPages({
        {391, "Components", "COBJObjectComponentsDialog",
         [this](CLegacySheet&, wxWindow* book) {
             return new COBJObjectComponentsDialog(*this, book);
         }},
        {1068, "Transformations", "COBJObjectTransformDialog",
         [this](CLegacySheet&, wxWindow* book) {
             return new COBJObjectTransformDialog(*this, book);
         }},
        {569, "Link", "COBJObjectAnchorDialog",
         [this](CLegacySheet&, wxWindow* book) { return new COBJObjectAnchorDialog(*this, book); }},
        {1075, "Options", "COBJObjectOptionsDialog",
         [this](CLegacySheet&, wxWindow* book) {
             return new COBJObjectOptionsDialog(*this, book);
         }},
    });
    // Entry i names the core's page for window page i, so this list must keep the order of
    // AddPages() above. Link, for example, is at index 2 in both. A page added to one list must be
    // added to the other at the same place.
    m_sheetPages = {CObjectSheet::kComponentsPage, CObjectSheet::kTransformationsPage,
                    CObjectSheet::kLinkPage, CObjectSheet::kOptionsPage};
}

// The pages hold helpers built on the core, so they go first. Left to the base class, the child
// windows would be destroyed only after the members of this class, m_core included, were already
// gone.
COBJObjectEditorSheet::~COBJObjectEditorSheet() {
    GetBookCtrl()->DeleteAllPages();
    m_core.reset();
}

// Translates a window page position into the core's page number, giving 0 when the position is out
// of range. With four pages, both -1 and 4 give 0. The test for negatives comes before the
// conversion to size_t, which would turn -1 into a huge index.
int COBJObjectEditorSheet::SheetPage(int windowPage) const {
    return windowPage >= 0 && windowPage < int(m_sheetPages.size())
               ? m_sheetPages[size_t(windowPage)]
               : 0;
}

// The reverse lookup. A page number that is not in the list falls back to the first window page.
int COBJObjectEditorSheet::WindowPage(int sheetPage) const {
    for (size_t i = 0; i < m_sheetPages.size(); ++i)
        if (m_sheetPages[i] == sheetPage)
            return int(i);
    return 0;
}

// Open() must come first, because it returns the page to start on. That is a core page number, so
// it is translated before ActivatePage(). ShowModal() then blocks until the sheet is closed, and
// its result is passed to the caller.
int COBJObjectEditorSheet::RunModal() {
    const int page = m_core->Open(m_document, this);
    ActivatePage(WindowPage(page));
    return ShowModal();
}

// Reloads every page, not just the active one. The components page has its own Refresh(); the
// others reuse OnSetActive(), which therefore has to stay harmless to call repeatedly and on a
// page that is not in front.
void COBJObjectEditorSheet::RefreshPages() {
    for (int i = 0; i < PageCount(); ++i) {
        if (auto* components = dynamic_cast<COBJObjectComponentsDialog*>(Page(i)))
            components->Refresh();
        else
            Page(i)->OnSetActive();
    }
}

// The core is told which page was active in its own numbering, the same kind of number that Open()
// returns.
void COBJObjectEditorSheet::OnCommit() {
    m_core->Close(SheetClosing::kOk, SheetPage(ActivePage()));
}

// The way the sheet was dismissed is passed on through CancelledBy() instead of a fixed value, so
// that the core can tell the cases apart.
void COBJObjectEditorSheet::OnCancelled() {
    // The close box is no Cancel button: it writes nothing, not even the
    // page.
    m_core->Close(CancelledBy(), SheetPage(ActivePage()));
}
