/*
 * Carries edits of brightness, contrast, format and size into the sheet's current geometry and
 * keeps beside it the values the pages show. Both classes ask the sheet for that geometry again
 * when they need it, so a switch in the sheet reaches them without notice. Activate and Show have
 * to run after such a switch, because later edits build on the kept values and would otherwise put
 * the old geometry's numbers into the new one.
 */
#include "app/editors/legacy/geometry/GeometryEnhance.h"

#include "app/editors/legacy/geometry/GeometrySheet.h"
#include "model/geometry/QELGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Pins to a byte, so a channel cannot spill into its neighbour when shifted: 300 gives 255, -5
// gives 0.
int ByteOf(int value) {
    return std::clamp(value, 0, 255);
}

// A text that starts with a number not below zero; `old` otherwise.
int SizeOr(const char* text, int old) {
    if (!text)
        return old;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Text after the digits is ignored: "120px" gives 120, while "px" and "-4" keep the old size.
    // Where long is wider than int, the upper bound stops a value the cast would cut.
    if (end == text || value < 0 || value > 0x7FFFFFFF)
        return old;
    return int(value);
}

// Indexed by RenderFormatChoice, so the order must follow that enum.
constexpr DWORD kRenderWords[kRenderChoiceCount] = {
    CQELGeometry::kFormatCodePNG, CQELGeometry::kFormatCodeJPEG, CQELGeometry::kFormatCodeGIF,
    CQELGeometry::kFormatCodeBMP};

} // namespace

// The casts to DWORD come before the shifts, as an overall of 128 or more would otherwise reach
// the sign bit of an int. Four neutral levels pack to 0x7F7F7F7F.
DWORD PackLevels(const int (&levels)[4]) {
    return DWORD(ByteOf(levels[kLevelOverall])) << 24 | DWORD(ByteOf(levels[kLevelBlue])) << 16 |
           DWORD(ByteOf(levels[kLevelGreen])) << 8 | DWORD(ByteOf(levels[kLevelRed]));
}

void UnpackLevels(DWORD word, int (&levels)[4]) {
    levels[kLevelRed] = int(word & 0xFF);
    levels[kLevelGreen] = int(word >> 8 & 0xFF);
    levels[kLevelBlue] = int(word >> 16 & 0xFF);
    levels[kLevelOverall] = int(word >> 24 & 0xFF);
}

// ---- Enhance --------------------------------------------------------------------------

bool CGeometryLevels::EnhancementsEnabled() const {
    const CQELGeometry* geometry = m_sheet.Current();
    return geometry && geometry->GetKind() == CQELGeometry::kKindImage;
}

void CGeometryLevels::Activate() {
    const CQELGeometry* geometry = m_sheet.Current();
    // EnhancementsEnabled is false without a geometry, which keeps the next operand from
    // dereferencing null.
    m_checked = EnhancementsEnabled() &&
                (geometry->GetEnhancementFlags() & CQELGeometry::kEnhancementOn) != 0;
    m_set = kLevelsBrightness;
    if (geometry) {
        UnpackLevels(geometry->GetBrightnessLevels(), m_levels[kLevelsBrightness]);
        UnpackLevels(geometry->GetContrastLevels(), m_levels[kLevelsContrast]);
    }
    // Runs after the unpacking, because it writes both words back; earlier it would overwrite them
    // with the levels kept from before.
    ShowLevels();
}

void CGeometryLevels::ShowLevels() {
    if (CQELGeometry* geometry = m_sheet.Current()) {
        geometry->SetBrightnessLevels(PackLevels(m_levels[kLevelsBrightness]));
        geometry->SetContrastLevels(PackLevels(m_levels[kLevelsContrast]));
    }
}

void CGeometryLevels::MoveSliders(int red, int green, int blue, int overall) {
    int(&levels)[4] = m_levels[m_set];
    levels[kLevelRed] = ByteOf(red);
    levels[kLevelGreen] = ByteOf(green);
    levels[kLevelBlue] = ByteOf(blue);
    levels[kLevelOverall] = ByteOf(overall);
    ShowLevels();
    m_sheet.MarkModified();
}

void CGeometryLevels::ChooseSet(int set) {
    m_set = set == kLevelsContrast ? kLevelsContrast : kLevelsBrightness;
    ShowLevels();
}

void CGeometryLevels::SetEnhancementsChecked(bool checked) {
    m_checked = checked && EnhancementsEnabled();
    if (CQELGeometry* geometry = m_sheet.Current())
        geometry->SetEnhancementFlags(m_checked ? CQELGeometry::kEnhancementOn : 0);
}

void CGeometryLevels::Reset() {
    for (auto& set : m_levels)
        std::fill(std::begin(set), std::end(set), kNeutral);
    ShowLevels();
}

// ---- Render ---------------------------------------------------------------------------

DWORD RenderWordOfChoice(int choice) {
    return choice >= 0 && choice < kRenderChoiceCount ? kRenderWords[choice] : 0;
}

// Compares the whole word, so a format code with another bit set matches no button and the
// previous choice stands.
int RenderChoiceOfWord(DWORD word, int previous) {
    for (int choice = 0; choice < kRenderChoiceCount; ++choice)
        if (word == kRenderWords[choice])
            return choice;
    return previous;
}

void CGeometryRender::ReadSize() {
    if (const CQELGeometry* geometry = m_sheet.Current()) {
        m_values.width = geometry->GetWidth();
        m_values.height = geometry->GetHeight();
    }
}

void CGeometryRender::Show() {
    const CQELGeometry* geometry = m_sheet.Current();
    if (!geometry)
        return;
    m_values.formatChoice = RenderChoiceOfWord(geometry->GetLayoutFlags(), m_values.formatChoice);
    m_values.renderBackground = geometry->GetMediaImageOption();
    ReadSize();
}

void CGeometryRender::ChooseFormat(int choice) {
    CQELGeometry* geometry = m_sheet.Current();
    // A choice outside the buttons stops here, as RenderWordOfChoice would answer 0 and wipe the
    // flags word.
    if (!geometry || choice < 0 || choice >= kRenderChoiceCount)
        return;
    geometry->SetLayoutFlags(RenderWordOfChoice(choice));
    m_values.formatChoice = choice;
}

void CGeometryRender::ToggleRenderBackground() {
    m_values.renderBackground = m_values.renderBackground ? 0 : 1;
    if (CQELGeometry* geometry = m_sheet.Current())
        geometry->SetMediaImageOption(m_values.renderBackground);
}

void CGeometryRender::TypeSize(const char* width, const char* height) {
    CQELGeometry* geometry = m_sheet.Current();
    if (!geometry)
        return;
    // Each side falls back alone: with 120 by 60 shown, an empty width and "80" ask for 120 by 80.
    geometry->SetSize(SizeOr(width, m_values.width), SizeOr(height, m_values.height));
    ReadSize();
}

void CGeometryRender::StepSize(bool width, int delta) {
    CQELGeometry* geometry = m_sheet.Current();
    if (!geometry)
        return;
    int& side = width ? m_values.width : m_values.height;
    side = std::max(0, side + delta);
    geometry->SetSize(m_values.width, m_values.height);
    ReadSize();
}
