/*
 * Edits the stroke and size of one geometry, the shape in m_shown, and can rename it or give the
 * current object another. ShowGeometry sets m_shown and reads its numbers into m_values; sliders,
 * edits and spins change m_values, and StoreColorAndThickness or Resize writes them back to the
 * shape. Changes of colour and thickness reach the geometry itself, so the host is asked to
 * repaint the objects that use it. A colour pick runs from BeginPick through PickTick to EndPick,
 * with m_pickStart holding the colour to return to.
 */
#include "app/editors/quickedit/OutlinePage.h"

#include "app/editors/quickedit/ObjectPage.h"
#include "app/editors/quickedit/QuickEditHost.h"
#include "app/editors/quickedit/QuickEditSheet.h"
#include "app/view/EditModes.h"
#include "document/EditCommands.h"
#include "document/QELDoc.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "platform/ui/UserInterface.h"

#include <cstdlib>

namespace {

constexpr int kTipLimit = 80;
constexpr int kByte = 0xFF;
// The colour edits follow a pick once the tick counter has passed this.
constexpr int kPickEditTicks = 10;
// Counts the pick's ticks between two refreshes of the colour edits.
int g_pickTicks = 0;

bool HasText(const char* text) {
    return text && text[0] != '\0';
}

// Keeps the low eight bits of each channel, so numbers outside 0 to 255 wrap: 300 becomes 44 and
// -1 becomes 255.
COLORREF LowBytes(int red, int green, int blue) {
    return RGB(red & kByte, green & kByte, blue & kByte);
}

} // namespace

CString OutlinePageTip(int id) {
    static constexpr struct {
        int ids[4];
        const char* text;
    } kTips[] = {
        {{kIdEditVertices}, "Edit Vertces"},
        {{kIdGeometryName}, "Select Current Geometry"},
        {{kIdOutlineSliderThick, kIdOutlineEditThick}, "Outline Thickness"},
        {{kIdOutlineSliderRed, kIdOutlineEditRed}, "Outline Color (Red Component)"},
        {{kIdOutlineSliderGreen, kIdOutlineEditGreen}, "Outline Color (Green Component)"},
        {{kIdOutlineSliderBlue, kIdOutlineEditBlue}, "Outline Color (Blue Component)"},
        {{kIdGeometryWidth, kIdGeometryHeight, kIdSpinGeometryWidth, kIdSpinGeometryHeight},
         "Geometry Width"},
        {{kIdOutlineSwatch}, "Press and hold mouse button then move it over a color and release"},
        {{kCmdHelp}, "Quick Editor (Geometry) Help"},
    };
    for (const auto& tip : kTips)
        for (int tipId : tip.ids)
            if (tipId != 0 && tipId == id)
                return CString(tip.text).Left(kTipLimit);
    return CString();
}

// Asks the shape and not m_values, so during a pick the swatch's colour follows the screen at once
// while the channel numbers lag behind. Without a shape it is black.
COLORREF CQuickOutlineSession::SwatchColor() const {
    return m_shown ? m_shown->GetStrokeColor() : COLORREF(0);
}

void CQuickOutlineSession::Refill(CQELGeometry* geometry) {
    {
        CQuickEditSheetCore::EditsHeld held(m_sheet);
        m_nameEdited = false;
        m_names.clear();
        // Entry 0 stands for no geometry; the selection falls back to it when the shown shape's
        // name is not in the list.
        m_names.push_back({kNoGeometryEntry, nullptr});
        for (int index = 1; index < CQELGeometry::GetCount(); ++index)
            if (CQELGeometry* entry = CQELGeometry::GetAt(index))
                m_names.push_back({entry->GetName(), entry});
    }
    // Comes after the list is filled, because the selection is looked up in the new names.
    ShowGeometry(geometry);
}

void CQuickOutlineSession::ReadShownValues() {
    OutlinePageValues& values = m_values;
    if (!m_shown) {
        m_nameSelection = 0;
        values.thickness = values.red = values.green = values.blue = 0;
        values.width = values.height = 0;
        return;
    }
    m_nameSelection = 0;
    // The shape is found by its name without regard to case, and the first match wins.
    for (size_t index = 1; index < m_names.size(); ++index) {
        if (m_names[index].text.CompareNoCase(m_shown->GetName()) == 0) {
            m_nameSelection = int(index);
            break;
        }
    }
    const COLORREF colour = m_shown->GetStrokeColor();
    values.red = GetRValue(colour);
    values.green = GetGValue(colour);
    values.blue = GetBValue(colour);
    values.thickness = m_shown->GetStrokeWidth();
    values.width = m_shown->GetWidth();
    values.height = m_shown->GetHeight();
}

void CQuickOutlineSession::ApplyEnabling() {
    const CQELObject* object = m_sheet.Current();
    m_values.objectEnabled = object != nullptr;
    m_values.sizeEnabled = object && object->CanEditSize() != 0 && m_shown;
}

void CQuickOutlineSession::ShowGeometry(CQELGeometry* geometry) {
    // Null asks for the current object's own geometry. If there is none either, m_shown becomes
    // null and the numbers go to 0.
    if (!geometry) {
        const CQELObject* object = m_sheet.Current();
        geometry = object ? object->GetGeometry() : nullptr;
    }
    m_shown = geometry;
    ReadShownValues();
    ApplyEnabling();
    if (m_shown)
        m_host.InvalidateObjectsWithGeometry(m_shown);
}

void CQuickOutlineSession::MarkModified() {
    // The page's data exchange marks the project changed.
    if (CQELDoc* document = m_sheet.Document())
        document->SetModifiedFlag(TRUE);
}

// Writes thickness and colour together, so all four numbers in m_values must be current before the
// call, even when only one of them changed.
void CQuickOutlineSession::StoreColorAndThickness() {
    if (!m_shown)
        return;
    m_shown->SetStrokeWidth(m_values.thickness);
    m_shown->SetStrokeColor(LowBytes(m_values.red, m_values.green, m_values.blue));
    m_host.InvalidateObjectsWithGeometry(m_shown);
}

void CQuickOutlineSession::OnSliders(int red, int green, int blue, int thickness) {
    m_values.red = red;
    m_values.green = green;
    m_values.blue = blue;
    m_values.thickness = thickness;
    StoreColorAndThickness();
    MarkModified();
}

void CQuickOutlineSession::OnChannelEdits(const char* thickness, const char* red, const char* green,
                                          const char* blue) {
    // Each row ties a text to the number it sets. A null or empty text leaves its number alone, so
    // clearing a box before typing a new value does not store a 0 in between.
    const struct {
        const char* text;
        int& value;
    } edits[] = {{thickness, m_values.thickness},
                 {red, m_values.red},
                 {green, m_values.green},
                 {blue, m_values.blue}};
    for (const auto& edit : edits)
        if (HasText(edit.text))
            edit.value = std::atoi(edit.text);
    StoreColorAndThickness();
    MarkModified();
}

// Needs a shape in m_shown, which both callers check first. Repainting before and after the change
// covers the old extent as well as the new one.
void CQuickOutlineSession::Resize() {
    CQELObject* object = m_sheet.Current();
    if (object)
        m_host.InvalidateObjectArea(object);
    m_shown->SetSize(m_values.width, m_values.height);
    if (object)
        m_host.InvalidateObjectArea(object);
    MarkModified();
}

void CQuickOutlineSession::OnSizeTyped(const char* width, const char* height) {
    if (!m_shown)
        return;
    // The two texts are independent: with an empty width the present width stays while the height
    // is still read. A negative number becomes 0.
    for (auto [text, value] : {std::pair{width, &m_values.width}, {height, &m_values.height}}) {
        if (!HasText(text))
            continue;
        *value = std::atoi(text);
        if (*value < 0)
            *value = 0;
    }
    Resize();
}

bool CQuickOutlineSession::OnSizeSpin(bool height, int step) {
    if (!m_shown || !m_shown->CanSkew())
        return false;
    int& value = height ? m_values.height : m_values.width;
    value += step;
    // A height of 3 spun by -5 stops at 0, and the call still returns true.
    if (value < 0)
        value = 0;
    Resize();
    return true;
}

bool CQuickOutlineSession::ChooseColor() {
    COLORREF colour = LowBytes(m_values.red, m_values.green, m_values.blue);
    // The present colour goes in as the starting value and the choice comes back in the same
    // variable. On false the shape keeps its colour.
    if (!m_host.PickColor(colour))
        return false;
    SetColor(colour);
    return true;
}

void CQuickOutlineSession::SetColor(COLORREF colour) {
    if (m_shown) {
        m_values.red = GetRValue(colour);
        m_values.green = GetGValue(colour);
        m_values.blue = GetBValue(colour);
        // Only the colour is written, so the thickness is left as the shape has it.
        m_shown->SetStrokeColor(colour);
        m_host.InvalidateObjectsWithGeometry(m_shown);
    }
    MarkModified();
}

void CQuickOutlineSession::ChooseName(int index) {
    CQELObject* object = m_sheet.Current();
    if (!object || index < 0 || index >= int(m_names.size()))
        return;
    // Choosing an entry drops a half-typed name, even when the question below is then declined.
    m_nameEdited = false;
    {
        CQuickEditSheetCore::EditsHeld held(m_sheet);
        if (AfxMessageBox(kReplaceGeometryQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            // The box goes back to the shape shown.
            ReadShownValues();
            return;
        }
    }
    // Entry 0 gives a null geometry; ShowGeometry then asks the object which one it has.
    CQELGeometry* chosen = m_names[size_t(index)].geometry;
    m_host.InvalidateObjectArea(object);
    object->SetGeometry(chosen);
    ShowGeometry(chosen);
    m_host.InvalidateObjectArea(object);
    MarkModified();
}

void CQuickOutlineSession::NameTyped() {
    if (m_sheet.EditsEnabled())
        m_nameEdited = true;
}

bool CQuickOutlineSession::CommitName(const char* text) {
    if (!m_nameEdited || !m_shown)
        return true;
    const CString typed = CString(text ? text : "").Left(kGeometryNameLimit);
    const CQELGeometry* other = CQELGeometry::FindByName(typed);
    // Finding the shown shape itself is no clash, so committing its name unchanged passes.
    if (other && other != m_shown) {
        CQuickEditSheetCore::EditsHeld held(m_sheet);
        AfxMessageBox(kGeometryNameInUse, MB_OK);
        // The edited mark stays set, so the next commit checks the name again.
        return false;
    }
    m_shown->SetName(typed);
    m_nameEdited = false;
    m_host.RefreshAll();
    MarkModified();
    return true;
}

void CQuickOutlineSession::EditVertices() {
    CQELDoc* document = m_sheet.Document();
    if (!document)
        return;
    // The same action enters and leaves vertex editing, depending on the view's present mode.
    if (m_host.ViewEditMode() == kModeVertices)
        document->EndDrawing();
    else
        document->OnEditCommand(kCmdEditVertices);
}

bool CQuickOutlineSession::BeginPick() {
    // A running pick is undone first; otherwise its passing colour would be remembered as the
    // start colour of the new one.
    if (m_picking)
        EndPick(false);
    if (!m_shown)
        return false;
    m_pickStart = m_shown->GetStrokeColor();
    m_picking = true;
    return true;
}

bool CQuickOutlineSession::PickTick(COLORREF screen) {
    if (!m_picking || !m_shown)
        return false;
    if (screen != m_shown->GetStrokeColor())
        m_shown->SetStrokeColor(screen);
    // Counting from 0, eleven ticks change only the shape's colour; the twelfth finds the count at
    // 11, updates the numbers and repaints. True tells the caller that the numbers have changed.
    if (g_pickTicks <= kPickEditTicks) {
        ++g_pickTicks;
        return false;
    }
    g_pickTicks = 0;
    m_values.red = GetRValue(screen);
    m_values.green = GetGValue(screen);
    m_values.blue = GetBValue(screen);
    StoreColorAndThickness();
    MarkModified();
    return true;
}

void CQuickOutlineSession::EndPick(bool keep) {
    if (!m_picking)
        return;
    m_picking = false;
    // Keeping makes the colour reached the one to set, so both endings share the SetColor call
    // below, which brings the numbers in line with the shape, repaints and marks the project.
    if (keep && m_shown)
        m_pickStart = m_shown->GetStrokeColor();
    SetColor(m_pickStart);
}

bool CQuickOutlineSession::QueryCancel() {
    if (!m_picking)
        return true;
    // A cancel during a pick is used up by ending the pick and restoring the colour, and false
    // reports that; only without a pick is the answer true.
    EndPick(false);
    return false;
}
