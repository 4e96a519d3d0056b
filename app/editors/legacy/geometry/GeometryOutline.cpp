/*
 * Holds the outline values the page shows and writes edits from them into the sheet's current
 * geometry. Show must run first after a geometry change, since Store sends colour and width
 * together, including the parts the user left alone. Size edits end in ReadSize, so the page shows
 * the numbers the geometry reports. The screen pick is a bracket: BeginPick saves the colour,
 * SampleScreenColor tries others on the geometry and EndPick settles on one.
 */
#include "app/editors/legacy/geometry/GeometryOutline.h"

#include "app/editors/legacy/geometry/GeometrySheet.h"
#include "model/geometry/QELGeometry.h"

#include <cstdlib>

namespace {

// atoi of a text that starts with a number; the old value otherwise.
int NumberOr(const char* text, int old) {
    if (!text)
        return old;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Without digits end stays at the start: "12pt" gives 12, "pt" keeps the old value. Signs
    // pass, and no range is applied here.
    return end == text ? old : int(value);
}

} // namespace

void CGeometryOutline::Show() {
    CQELGeometry* geometry = m_sheet.Current();
    // Cleared first, so without a geometry the page falls back to zeros with its controls off.
    m_values = OutlineValues{};
    if (!geometry)
        return;
    const COLORREF colour = geometry->GetStrokeColor();
    m_values.red = GetRValue(colour);
    m_values.green = GetGValue(colour);
    m_values.blue = GetBValue(colour);
    m_values.width = geometry->GetStrokeWidth();
    m_values.openEnd = geometry->IsOpen() ? 1 : 0;
    ReadSize();
    m_values.enabled = geometry->GetKind() != CQELGeometry::kKindPlain;
}

COLORREF CGeometryOutline::Colour() const {
    return RGB(m_values.red, m_values.green, m_values.blue);
}

void CGeometryOutline::ReadSize() {
    if (CQELGeometry* geometry = m_sheet.Current()) {
        m_values.geometryWidth = geometry->GetWidth();
        m_values.geometryHeight = geometry->GetHeight();
    }
}

void CGeometryOutline::Store() {
    if (CQELGeometry* geometry = m_sheet.Current()) {
        geometry->SetStrokeWidth(m_values.width);
        geometry->SetStrokeColor(Colour());
    }
    m_sheet.MarkModified();
}

// Goes around Store so that the line width in the geometry is left alone.
void CGeometryOutline::SetColor(COLORREF colour) {
    m_values.red = GetRValue(colour);
    m_values.green = GetGValue(colour);
    m_values.blue = GetBValue(colour);
    if (CQELGeometry* geometry = m_sheet.Current())
        geometry->SetStrokeColor(Colour());
    m_sheet.MarkModified();
}

void CGeometryOutline::MoveSliders(int red, int green, int blue, int width) {
    m_values.red = red;
    m_values.green = green;
    m_values.blue = blue;
    m_values.width = width;
    Store();
}

void CGeometryOutline::ApplyEdits(const char* red, const char* green, const char* blue,
                                  const char* width) {
    m_values.red = NumberOr(red, m_values.red);
    m_values.green = NumberOr(green, m_values.green);
    m_values.blue = NumberOr(blue, m_values.blue);
    m_values.width = NumberOr(width, m_values.width);
    Store();
}

void CGeometryOutline::ToggleOpenEnd() {
    m_values.openEnd = m_values.openEnd ? 0 : 1;
    if (CQELGeometry* geometry = m_sheet.Current())
        geometry->SetOpen(m_values.openEnd);
    m_sheet.MarkModified();
}

void CGeometryOutline::NoLine() {
    m_values.width = 0;
    if (CQELGeometry* geometry = m_sheet.Current())
        geometry->SetStrokeWidth(0);
    m_sheet.MarkModified();
}

void CGeometryOutline::TypeSize(const char* width, const char* height) {
    const int newWidth = NumberOr(width, m_values.geometryWidth);
    const int newHeight = NumberOr(height, m_values.geometryHeight);
    // Compared before the kept size is replaced, so leaving a box unchanged does not mark the
    // sheet: 100 by 50 with the texts "100" and "" counts as no change.
    if (newWidth != m_values.geometryWidth || newHeight != m_values.geometryHeight)
        m_sheet.MarkModified();
    if (CQELGeometry* geometry = m_sheet.Current())
        geometry->SetSize(newWidth, newHeight);
    // Without a geometry the typed numbers stay; with one, ReadSize replaces them.
    m_values.geometryWidth = newWidth;
    m_values.geometryHeight = newHeight;
    ReadSize();
}

void CGeometryOutline::StepSize(bool width, int delta) {
    CQELGeometry* geometry = m_sheet.Current();
    if (!geometry)
        return;
    (width ? m_values.geometryWidth : m_values.geometryHeight) += delta;
    geometry->SetSize(m_values.geometryWidth, m_values.geometryHeight);
    ReadSize();
    m_sheet.MarkModified();
}

void CGeometryOutline::CheckValues(CDataExchange& exchange) const {
    const struct {
        int id;
        int high;
    } boxes[] = {{kIdOutlineRed, kColourHigh},
                 {kIdOutlineGreen, kColourHigh},
                 {kIdOutlineBlue, kColourHigh},
                 {kIdOutlineWidth, kWidthHigh}};
    for (const auto& box : boxes) {
        // A local takes the number, so the check leaves m_values as they were; colours are held to
        // 0 to 255, the width to 0 to 25.
        int32_t value = 0;
        exchange.Int(box.id, value);
        exchange.IntRange(box.id, value, 0, box.high);
    }
}

// ---- The swatch's screen pick ----------------------------------------------------------

bool CGeometryOutline::BeginPick() {
    CQELGeometry* geometry = m_sheet.Current();
    if (!geometry || !m_values.enabled)
        return false;
    m_savedColour = geometry->GetStrokeColor();
    // Starts from the present colour, so a pointer resting on that same colour changes nothing.
    m_lastSampled = m_savedColour;
    m_pickTicks = 0;
    m_picking = true;
    return true;
}

bool CGeometryOutline::SampleScreenColor(COLORREF colour) {
    bool fillBoxes = false;
    if (colour != m_lastSampled) {
        if (CQELGeometry* geometry = m_sheet.Current())
            geometry->SetStrokeColor(colour);
        if (m_pickTicks > kPickBoxTicks) {
            m_lastSampled = colour;
            fillBoxes = true;
        }
    }
    // Counts unchanged readings too. From 0, the twelfth reading finds 11, the one value above
    // kPickBoxTicks, and the count starts over; a new colour in between reaches the geometry but
    // not the boxes.
    m_pickTicks = m_pickTicks > kPickBoxTicks ? 0 : m_pickTicks + 1;
    return fillBoxes;
}

void CGeometryOutline::EndPick(bool keep) {
    if (!m_picking)
        return;
    if (keep) {
        if (CQELGeometry* geometry = m_sheet.Current())
            m_savedColour = geometry->GetStrokeColor();
        m_sheet.MarkModified();
    }
    // Both outcomes pass through SetColor, which brings the page's values in line with the
    // geometry; during the pick they may lag behind the sampled colour.
    SetColor(m_savedColour);
    m_picking = false;
}
