/*
 * Edits the fill of the sheet's working attribute: its kind, its colours, the gradient points and
 * the colour mapped as transparent. The four row values in `m_values` mirror the selected colour;
 * LoadColorWord fills them from the attribute and StoreValues writes them back. Mouse input either
 * selects a swatch or drags a gradient handle, and a screen colour pick writes to the selected
 * colour until EndPick keeps or restores it. Changes end in UpdateControls, which derives the
 * control states and marks the sheet modified unless Show is running. The working attribute can be
 * null, so methods test it before use.
 */
#include "app/editors/legacy/shading/FillSettings.h"

#include "app/editors/legacy/shading/ShadingSheet.h"
#include "document/FilePickers.h"
#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "model/core/ColorHelpers.h"
#include "model/core/PathHelpers.h"
#include "model/object/ObjectLookups.h"
#include "platform/base/CFile.h"
#include "platform/base/Color.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// An adjustment is stored as a byte with 127 added: -127 is byte 0, no change is byte 127, and
// +127 is byte 254.
constexpr int kAdjustmentOffset = 127;
constexpr int kColorsWithTransparent = 3;
constexpr int kPlainColorCount = 2;
// Distances in pixels from a handle's centre to the edges of its box.
constexpr int kStartMarkReach = 2;
constexpr int kEndMarkReach = 3;

// The pick's memory is the program's, not the page's.
POINT s_lastPointer = {-1, -1};
int s_pickCounter = 0;

bool StrictlyInside(const RECT& rect, POINT point) {
    // Points on the rectangle's border do not count, so an empty rectangle contains nothing.
    return point.x > rect.left && point.x < rect.right && point.y > rect.top &&
           point.y < rect.bottom;
}

bool IsGradientKind(int32_t kind) {
    return kind == CQELAttribute::kFillLinear || kind == CQELAttribute::kFillRadial ||
           kind == CQELAttribute::kFillCylinder;
}

// The integer at the start of a field's text.
int LeadingInteger(const char* text) {
    // Text that does not start with a number gives 0; "12abc" gives 12.
    return int(std::strtol(text, nullptr, 10));
}

} // namespace

CFillSettings::CFillSettings(CShadingSheet& sheet) : m_sheet(sheet) {
    m_controls.colorButtonText = "Color";
}

CQELAttribute* CFillSettings::Working() const {
    return m_sheet.Working();
}

bool CFillSettings::SlotIsAdjustment() const {
    // In lock mode the first two colours hold signed adjustments, while the transparent slot still
    // holds a plain colour.
    return m_lockMode && m_slot != FillSlot::kTransparent;
}

FillRange CFillSettings::Range(int row) const {
    // Row 3 is the top byte of the colour word and keeps the same range in each model and mode.
    if (row == 3)
        return {0, 255};
    if (SlotIsAdjustment())
        return {-kAdjustmentOffset, kAdjustmentOffset};
    if (m_model == FillModel::kHsv)
        return row == 0 ? FillRange{0, 360} : FillRange{0, 100};
    return {0, 255};
}

// ---- Showing -------------------------------------------------------------------------

void CFillSettings::Show(const RECT& preview, const RECT& picker, const RECT& swatch1,
                         const RECT& swatch2, const RECT& transparentSwatch) {
    // Drops a running pick without restoring its saved colour; the values are loaded afresh below.
    m_picking = false;
    // Remembered because loading the page is not an edit: the end of this method clears a modified
    // state that arose meanwhile, but keeps one that was there before.
    const bool wasModified = m_sheet.IsModified();
    m_showing = true;
    CQELAttribute* working = Working();
    m_lockMode = working && working->GetKind() == CQELAttribute::kFillTransparency;
    // Adjustments have no meaning as hue and saturation, so lock mode forces RGB; SwitchToHsv
    // refuses it as well.
    if (m_lockMode)
        m_model = FillModel::kRgb;
    // The preview rectangle must be in place before HandleFor is called below, which scales by it.
    m_preview = preview;
    m_picker = picker;
    m_swatch1 = swatch1;
    m_swatch2 = swatch2;
    m_transparentSwatch = transparentSwatch;
    m_dragging = false;
    m_slot = FillSlot::kColor1;
    m_dragged = 0;
    m_start = HandleFor(working ? working->GetPoint(0) : POINT{});
    // Without a second stop the end handle sits at the centre of the preview, where a zero point
    // maps.
    m_end = HandleFor(working && working->GetStopCount() > 1 ? working->GetPoint(1) : POINT{});
    const DWORD word = working ? working->GetColor(0) : 0;
    m_values = {int(GetRValue(word)), int(GetGValue(word)), int(GetBValue(word)),
                int((word >> 24) & 0xFF)};
    if (m_lockMode) {
        for (int row = 0; row < 3; ++row)
            m_values[size_t(row)] -= kAdjustmentOffset;
    }
    m_mapping = working ? working->IsTransparencyMapped() : 0;
    // The RGB model shows the stored colour as it is: a way through HSV
    // and back would show (and, at the next edit, store) a colour a step
    // off the stored one.
    if (m_model == FillModel::kRgb) {
        // `m_showing` lets this call past the early return although the model is already RGB; it
        // then converts nothing and only sets labels and controls.
        SwitchToRgb();
    } else {
        // The values just loaded are RGB, so the model has to say so for SwitchToHsv to run and
        // convert them.
        m_model = FillModel::kRgb;
        SwitchToHsv();
    }
    UpdateControls();
    m_showing = false;
    if (!wasModified && m_sheet.IsModified())
        m_sheet.ClearModified();
}

void CFillSettings::SwitchToRgb() {
    if (m_model != FillModel::kHsv && !m_showing)
        return;
    // Decided before the model changes, since the test needs the old one.
    const bool convert = m_model == FillModel::kHsv && !m_lockMode;
    m_model = FillModel::kRgb;
    if (convert) {
        int red = 0, green = 0, blue = 0;
        // The rows hold saturation and brightness as percentages, while the conversion works with
        // fractions: 50 is passed as 0.5.
        HSVtoRGB(m_values[0], m_values[1] * 0.01, m_values[2] * 0.01, red, green, blue);
        m_values = {red, green, blue, m_values[3]};
    }
    m_controls.rowLabels = {"Red", "Green", "Blue"};
    UpdateControls();
}

void CFillSettings::SwitchToHsv() {
    if (m_model != FillModel::kRgb || m_lockMode)
        return;
    m_model = FillModel::kHsv;
    double hue = 0, saturation = 0, value = 0;
    RGBtoHSV(m_values[0], m_values[1], m_values[2], hue, saturation, value);
    // Adding 0.5 rounds to the nearest whole number: a grey of 127 has brightness 0.498, which
    // shows as 50.
    m_values[0] = int(hue + 0.5);
    m_values[1] = int(saturation * 100 + 0.5);
    m_values[2] = int(value * 100 + 0.5);
    m_controls.rowLabels = {"Hue", "Sat.", "Brt."};
    UpdateControls();
}

// ---- Slots ---------------------------------------------------------------------------

void CFillSettings::SelectColor1() {
    m_slot = FillSlot::kColor1;
    m_controls.selectorCaption = "Color Selector: Color 1";
    if (CQELAttribute* working = Working())
        LoadColorWord(working->GetColor(0));
}

void CFillSettings::SelectColor2() {
    CQELAttribute* working = Working();
    // With a single stop there is no second colour to edit, so the slot stays as it was.
    if (working && working->GetStopCount() >= 2)
        m_slot = FillSlot::kColor2;
    m_controls.selectorCaption = "Color Selector: Color 2";
    // Falls back to the first colour when the slot has no stop of its own.
    if (working)
        LoadColorWord(working->GetColor(SlotIndex() < working->GetStopCount() ? SlotIndex() : 0));
}

void CFillSettings::SelectTransparent() {
    CQELAttribute* working = Working();
    // Choosing the transparent colour turns mapping on if it was off, which needs the flag and a
    // third stop to hold the colour. When ToggleMapping calls this, mapping is already on and the
    // block is skipped.
    if (!m_mapping) {
        m_mapping = 1;
        if (working) {
            working->SetFlags(working->GetFlags() | CQELAttribute::kFlagTransparencyMapped);
            if (working->GetStopCount() < kColorsWithTransparent)
                working->SetColorCount(kColorsWithTransparent);
        }
    }
    m_slot = FillSlot::kTransparent;
    m_controls.selectorCaption = "Color Selector: Transparent";
    if (working)
        LoadColorWord(working->GetColor(working->GetStopCount() > 2 ? 2 : 0));
}

void CFillSettings::LoadColorWord(DWORD word) {
    // Red is the lowest byte: 0x80FF8040 gives red 64, green 128, blue 255 and 128 for the fourth
    // row. As an adjustment, that red would show as 64 - 127 = -63.
    m_values = {int(word & 0xFF), int((word >> 8) & 0xFF), int((word >> 16) & 0xFF),
                int((word >> 24) & 0xFF)};
    if (SlotIsAdjustment()) {
        for (int row = 0; row < 3; ++row)
            m_values[size_t(row)] -= kAdjustmentOffset;
    } else if (m_model == FillModel::kHsv) {
        double hue = 0, saturation = 0, value = 0;
        RGBtoHSV(m_values[0], m_values[1], m_values[2], hue, saturation, value);
        m_values[0] = int(hue);
        m_values[1] = int(saturation * 100);
        m_values[2] = int(value * 100);
    }
    UpdateControls();
}

// The reverse of LoadColorWord: packs the four rows into one colour word according to the model
// and the slot, and writes it to the selected stop.
void CFillSettings::StoreValues() {
    CQELAttribute* working = Working();
    const DWORD t = DWORD(m_values[3] & 0xFF) << 24;
    DWORD word = 0;
    if (m_model == FillModel::kHsv) {
        int red = 0, green = 0, blue = 0;
        HSVtoRGB(m_values[0], m_values[1] * 0.01, m_values[2] * 0.01, red, green, blue);
        word = t | DWORD(blue) << 16 | DWORD(green) << 8 | DWORD(red);
    } else if (SlotIsAdjustment()) {
        // Shifts each adjustment back into a byte: -27 is stored as 100.
        word = t | DWORD(m_values[2] + kAdjustmentOffset) << 16 |
               DWORD(m_values[1] + kAdjustmentOffset) << 8 | DWORD(m_values[0] + kAdjustmentOffset);
        // Hands the fourth row's value to the other of the two colours too, so both adjustments
        // share one transparency value.
        if (working)
            working->SetColorAlpha(m_slot == FillSlot::kColor1 ? 1 : 0, m_values[3]);
    } else {
        // The masks keep a value above 255 from spilling into the neighbouring channel.
        word = t | DWORD(m_values[2] & 0xFF) << 16 | DWORD(m_values[1] & 0xFF) << 8 |
               DWORD(m_values[0] & 0xFF);
    }
    // A slot without a matching stop is not written; the attribute gains no stop here.
    if (working && SlotIndex() < working->GetStopCount())
        working->SetColor(SlotIndex(), word);
    UpdateControls();
}

// ---- Values --------------------------------------------------------------------------

void CFillSettings::MoveSlider(int row, int position) {
    if (row < 0 || row > 3)
        return;
    // Taken before the row is overwritten, since linked rows move by the same difference.
    const int moved = position - m_values[size_t(row)];
    m_values[size_t(row)] = position;
    // Linked rows shift together and are clamped one by one. With adjustments 10, 50 and 120,
    // moving the first to 30 adds 20 to each and gives 30, 70 and 127. The gap to a clamped row is
    // lost, so moving back does not restore it. Row 3 takes no part.
    if (m_linked && row < 3) {
        const FillRange clamp = SlotIsAdjustment()
                                    ? FillRange{-kAdjustmentOffset, kAdjustmentOffset}
                                    : FillRange{0, 255};
        for (int other = 0; other < 3; ++other) {
            if (other != row)
                m_values[size_t(other)] += moved;
            m_values[size_t(other)] = std::clamp(m_values[size_t(other)], clamp.low, clamp.high);
        }
    }
    StoreValues();
}

void CFillSettings::TypeValues(const std::array<const char*, 4>& texts) {
    for (int row = 0; row < 4; ++row) {
        const char* text = texts[size_t(row)];
        // A null or empty field leaves its row's value alone instead of setting it to 0.
        if (!text || !*text)
            continue;
        const FillRange range = Range(row);
        // Out-of-range input is held to the row's limits: a hue of 400 becomes 360.
        m_values[size_t(row)] = std::clamp(LeadingInteger(text), range.low, range.high);
    }
    StoreValues();
}

void CFillSettings::CheckLeaving(CDataExchange& exchange) {
    constexpr int kEdits[3] = {kIdFillEditRow1, kIdFillEditRow2, kIdFillEditRow3};
    for (int row = 0; row < 3; ++row) {
        // The exchange works on a copy, so checking the fields does not alter the stored row
        // values.
        int32_t value = m_values[size_t(row)];
        exchange.Int(kEdits[row], value);
        const FillRange range = Range(row);
        exchange.IntRange(kEdits[row], value, range.low, range.high);
    }
    int32_t t = m_values[3];
    // The fourth row is exchanged without a range check, unlike the three above.
    exchange.Int(kIdFillEditTrans, t);
}

// For an adjustment the button toggles the link between the rows, returns false and leaves `start`
// untouched. Otherwise it returns true with `start` set to the current colour, converted from HSV
// if needed.
bool CFillSettings::PressColorButton(COLORREF& start) {
    if (SlotIsAdjustment()) {
        m_linked = !m_linked;
        m_controls.colorButtonPressed = m_linked;
        return false;
    }
    m_controls.colorButtonPressed = false;
    if (m_model == FillModel::kHsv) {
        int red = 0, green = 0, blue = 0;
        HSVtoRGB(m_values[0], m_values[1] * 0.01, m_values[2] * 0.01, red, green, blue);
        start = RGB(red, green, blue);
    } else {
        start = RGB(m_values[0] & 0xFF, m_values[1] & 0xFF, m_values[2] & 0xFF);
    }
    return true;
}

// Takes a plain colour into the rows and the selected stop. It bypasses StoreValues, so the stop
// gets the exact colour rather than one rounded through whole HSV numbers.
void CFillSettings::SetPickedColor(COLORREF colour) {
    CQELAttribute* working = Working();
    m_values[0] = GetRValue(colour);
    m_values[1] = GetGValue(colour);
    m_values[2] = GetBValue(colour);
    if (m_model == FillModel::kHsv) {
        double hue = 0, saturation = 0, value = 0;
        RGBtoHSV(m_values[0], m_values[1], m_values[2], hue, saturation, value);
        m_values[0] = int(hue);
        m_values[1] = int(saturation * 100);
        m_values[2] = int(value * 100);
    }
    if (working) {
        // The picked colour has no fourth byte, so that row is reread from the stop, and
        // SetColorRGB is given the colour alone.
        m_values[3] = int((working->GetColor(SlotIndex()) >> 24) & 0xFF);
        working->SetColorRGB(SlotIndex(), colour);
    }
    UpdateControls();
}

void CFillSettings::ToggleMapping() {
    CQELAttribute* working = Working();
    // Flipped before SelectTransparent is called, which would otherwise set the flag itself. The
    // exclusive-or below relies on `m_mapping` and the attribute's flag agreeing, as Show sets
    // them up.
    m_mapping = m_mapping ? 0 : 1;
    if (working)
        working->SetFlags(working->GetFlags() ^ CQELAttribute::kFlagTransparencyMapped);
    if (m_mapping) {
        if (working && working->GetStopCount() < kColorsWithTransparent)
            working->SetColorCount(kColorsWithTransparent);
        SelectTransparent();
    } else {
        // With mapping off the transparent slot is no longer editable, so the selection returns to
        // the first colour. The third stop is not removed here.
        SelectColor1();
    }
    UpdateControls();
}

// ---- Kinds ---------------------------------------------------------------------------

void CFillSettings::PressKindButton(int id) {
    CQELAttribute* working = Working();
    if (!working)
        return;
    switch (id) {
    case kIdFillFlat:
        m_slot = FillSlot::kColor1;
        // Without mapping the fill is cut to two colours; with mapping the third stop holds the
        // transparent colour and must stay.
        if (!m_mapping)
            working->SetColorCount(kPlainColorCount);
        working->SetKind(CQELAttribute::kFillFlat);
        SelectColor1();
        break;
    case kIdFillLinear:
    case kIdFillCylinder:
    case kIdFillRadial:
        // The count is set before SelectColor2, which moves to the second slot only when two stops
        // exist.
        if (!m_mapping)
            working->SetColorCount(kPlainColorCount);
        working->SetKind(id == kIdFillLinear     ? CQELAttribute::kFillLinear
                         : id == kIdFillCylinder ? CQELAttribute::kFillCylinder
                                                 : CQELAttribute::kFillRadial);
        SelectColor2();
        break;
    case kIdFillScale:
    case kIdFillStretch:
        m_slot = FillSlot::kColor1;
        // LoadTexture sets the tiled kind on success, so the scaled or stretched kind has to be
        // set after it. If loading fails or is cancelled, the previous kind remains.
        if (LoadTexture()) {
            working->SetKind(id == kIdFillScale ? CQELAttribute::kFillImageScaled
                                                : CQELAttribute::kFillImageStretched);
            if (!m_mapping)
                working->SetColorCount(kPlainColorCount);
            SelectColor1();
        }
        break;
    case kIdFillTile:
        m_slot = FillSlot::kColor1;
        // LoadTexture already sets the tiled kind and refreshes the controls on each of its paths,
        // so there is nothing left to do.
        LoadTexture();
        return;
    default:
        return;
    }
    UpdateControls();
}

bool CFillSettings::LoadTexture() {
    CQELAttribute* working = Working();
    const char* picked = PickImageFile(nullptr);
    if (!picked || !working) {
        UpdateControls();
        return false;
    }
    // Copied because the picker keeps the text behind the pointer.
    const CString path = picked;
    // The current image is detached while the new one is opened and handed back if that fails, so
    // a bad file leaves the texture and the kind as they were.
    CImage* kept = working->GetImage();
    working->SetImage(nullptr);
    CImage* image = OpenTextureImage(path);
    if (image) {
        if (!m_mapping)
            working->SetColorCount(kPlainColorCount);
        working->SetImageFill(image);
        working->SetKind(CQELAttribute::kFillImageTiled);
        SelectColor1();
        UpdateControls();
        return true;
    }
    working->SetImage(kept);
    const CString message = ImageOpenFailureMessage(path);
    AfxMessageBox(message, MB_OK);
    UpdateControls();
    return false;
}

// ---- Controls ------------------------------------------------------------------------

void CFillSettings::UpdateControls() {
    CQELAttribute* working = Working();
    m_sheet.SetPreviewRect(m_preview);
    const bool readOnly = m_sheet.IsReadOnly();
    m_controls.editsEnabled = !readOnly;
    m_controls.kindsEnabled = !readOnly && !m_lockMode;
    const int32_t kind = working ? working->GetKind() : 0;
    // Stays 0 when no button stands for the kind.
    m_controls.checkedKindButton = 0;
    for (const FillKindButton& button : kFillKindButtons) {
        if (button.kind == kind)
            m_controls.checkedKindButton = button.id;
    }
    m_controls.transparentSwatchEnabled = m_mapping != 0;
    // In lock mode the first two colours are adjustments, which the picker cannot express, so it
    // serves the transparent slot alone.
    m_controls.pickerEnabled = (m_slot == FillSlot::kTransparent && m_mapping) ||
                               (m_slot != FillSlot::kTransparent && !readOnly && !m_lockMode);
    // The texts give the handles' positions in the same coordinates as the preview rectangle, not
    // the scaled gradient points.
    if (IsGradientKind(kind)) {
        m_controls.startPointText.Format("%d,%d", int(m_start.x), int(m_start.y));
        m_controls.endPointText.Format("%d,%d", int(m_end.x), int(m_end.y));
    } else {
        m_controls.startPointText.Empty();
        m_controls.endPointText.Empty();
    }
    m_controls.colorButtonText = SlotIsAdjustment() ? "Lock" : "Color";
    m_controls.colorButtonPressed = SlotIsAdjustment() && m_linked;
    if (!m_showing)
        m_sheet.SetModified();
}

// ---- Preview, swatches and handles ---------------------------------------------------

const RECT& CFillSettings::SwatchRect(FillSlot slot) const {
    switch (slot) {
    case FillSlot::kColor1:
        return m_swatch1;
    case FillSlot::kColor2:
        return m_swatch2;
    default:
        return m_transparentSwatch;
    }
}

bool CFillSettings::DrawsHandles() const {
    const CQELAttribute* working = Working();
    return !m_lockMode && working && IsGradientKind(working->GetKind());
}

FillHandleMarks CFillSettings::HandleMarks() const {
    FillHandleMarks marks;
    const int width = m_preview.right - m_preview.left;
    const int height = m_preview.bottom - m_preview.top;
    // Marks are relative to the preview's top-left corner, whereas the handles are kept in the
    // coordinates of the mouse points.
    marks.start = {m_start.x - m_preview.left, m_start.y - m_preview.top};
    marks.end = {m_end.x - m_preview.left, m_end.y - m_preview.top};
    marks.startBox = {marks.start.x - kStartMarkReach, marks.start.y - kStartMarkReach,
                      marks.start.x + kStartMarkReach, marks.start.y + kStartMarkReach};
    // Keeps the whole end box inside the preview: at width 100 the centre is held to 3..96, so a
    // handle at 99 gets a box from 93 to 99. The inner max keeps the bounds in order for a very
    // small preview.
    const int endX = std::clamp(int(marks.end.x), kEndMarkReach,
                                std::max(kEndMarkReach, width - 1 - kEndMarkReach));
    const int endY = std::clamp(int(marks.end.y), kEndMarkReach,
                                std::max(kEndMarkReach, height - 1 - kEndMarkReach));
    marks.endBox = {endX - kEndMarkReach, endY - kEndMarkReach, endX + kEndMarkReach,
                    endY + kEndMarkReach};
    return marks;
}

COLORREF CFillSettings::SwatchColor(FillSlot slot) const {
    const CQELAttribute* working = Working();
    if (!working)
        return 0;
    const int count = working->GetStopCount();
    switch (slot) {
    case FillSlot::kColor1:
        return working->GetColor(0) & 0xFFFFFF;
    case FillSlot::kColor2:
        // A missing stop shows the first colour; the mask drops the fourth byte, which is not part
        // of the visible colour.
        return working->GetColor(count < 2 ? 0 : 1) & 0xFFFFFF;
    default:
        return working->GetColor(count < 3 ? 0 : 2) & 0xFFFFFF;
    }
}

std::optional<COLORREF> CFillSettings::TransparentColor() const {
    if (!m_mapping)
        return std::nullopt;
    return SwatchColor(FillSlot::kTransparent);
}

COLORREF CFillSettings::EditedColor() const {
    return SwatchColor(m_slot);
}

// Maps a gradient point to the preview: 0 is the centre and `kPointScale` the edge. In a preview
// from 0 to 200, half of `kPointScale` lands at 100 + 50 = 150.
POINT CFillSettings::HandleFor(POINT gradientPoint) const {
    const int centreX = (m_preview.left + m_preview.right) / 2;
    const int centreY = (m_preview.top + m_preview.bottom) / 2;
    const double halfWidth = (m_preview.right - m_preview.left) / 2.0;
    const double halfHeight = (m_preview.bottom - m_preview.top) / 2.0;
    return {centreX + int(std::trunc(gradientPoint.x * halfWidth / kPointScale)),
            centreY + int(std::trunc(gradientPoint.y * halfHeight / kPointScale))};
}

// The inverse of HandleFor. Both cut fractions toward zero, so a point sent there and back can end
// slightly nearer the centre.
POINT CFillSettings::GradientPointAt(POINT point) const {
    const int centreX = (m_preview.left + m_preview.right) / 2;
    const int centreY = (m_preview.top + m_preview.bottom) / 2;
    const double halfWidth = (m_preview.right - m_preview.left) / 2.0;
    const double halfHeight = (m_preview.bottom - m_preview.top) / 2.0;
    // An empty preview would divide by zero; the centre point is returned instead.
    if (halfWidth <= 0 || halfHeight <= 0)
        return {};
    return {int(std::trunc((point.x - centreX) / halfWidth * kPointScale)),
            int(std::trunc((point.y - centreY) / halfHeight * kPointScale))};
}

void CFillSettings::DragTo(POINT point) {
    (m_dragged == 1 ? m_end : m_start) = point;
    // `m_dragged` doubles as the index of the gradient point: 0 is the start, 1 the end. The
    // handle itself takes the mouse position directly, so it does not jump through rounding.
    if (CQELAttribute* working = Working())
        working->SetGradientPoint(m_dragged, GradientPointAt(point));
    UpdateControls();
}

// Returns true when the press fell in the preview or a swatch, even if it grabbed no handle.
bool CFillSettings::MouseDown(POINT point) {
    if (StrictlyInside(m_preview, point)) {
        auto near = [point](POINT handle) {
            return std::abs(point.x - handle.x) < kGrabReach &&
                   std::abs(point.y - handle.y) < kGrabReach;
        };
        // The end handle is tested first, so it is the one taken when both lie on the same spot.
        if (near(m_end)) {
            m_dragged = 1;
        } else if (near(m_start)) {
            m_dragged = 0;
        } else {
            UpdateControls();
            return true;
        }
        m_dragging = true;
        // The grabbed handle moves to the pointer at once, before any mouse movement.
        DragTo(point);
        return true;
    }
    if (StrictlyInside(m_swatch1, point)) {
        SelectColor1();
        return true;
    }
    if (StrictlyInside(m_swatch2, point)) {
        SelectColor2();
        return true;
    }
    if (StrictlyInside(m_transparentSwatch, point)) {
        SelectTransparent();
        return true;
    }
    return false;
}

bool CFillSettings::MouseMove(POINT point) {
    // Outside the preview the handle stays at its last position, but the drag goes on and resumes
    // when the pointer returns.
    if (!m_dragging || !StrictlyInside(m_preview, point))
        return false;
    DragTo(point);
    return true;
}

void CFillSettings::MouseUp() {
    // Releasing the button also completes a running screen pick and keeps its colour.
    EndPick(true);
    m_dragging = false;
}

// ---- The screen colour pick ----------------------------------------------------------

void CFillSettings::ResetPickMemory() {
    // BeginPick does not reset these, so the remembered pointer and counter carry over from one
    // pick to the next until this is called.
    s_lastPointer = {-1, -1};
    s_pickCounter = 0;
}

void CFillSettings::BeginPick() {
    if (m_picking) {
        // Starting again during a pick first puts back the earlier colour; otherwise the
        // half-picked one would be saved as the original.
        SetPickedColor(m_savedColor);
        m_picking = false;
    }
    CQELAttribute* working = Working();
    m_savedColor = working ? working->GetColor(SlotIndex()) & 0xFFFFFF : 0;
    m_picking = true;
}

// Handles one sample of the screen and returns new field texts only if they differ from those
// shown. The colour goes straight into the stop; the row values and controls catch up in EndPick.
std::optional<std::array<CString, 3>>
CFillSettings::PickTick(const ScreenSample& sample, const std::array<CString, 3>& fieldTexts) {
    if (!m_picking)
        return std::nullopt;
    CQELAttribute* working = Working();
    const bool moved = sample.pointer.x != s_lastPointer.x || sample.pointer.y != s_lastPointer.y;
    const COLORREF slot = working ? working->GetColor(SlotIndex()) : 0;
    const FillPickStep step = FillPickTickRule(moved, sample.colour, slot, s_pickCounter);
    // The counter is kept even when the pointer has not moved, since the rule bases its next step
    // on it.
    s_pickCounter = step.counter;
    if (!moved)
        return std::nullopt;
    if (step.writeColour && working)
        working->SetColorRGB(SlotIndex(), sample.colour);
    s_lastPointer = sample.pointer;
    if (!step.fillFields)
        return std::nullopt;
    const std::array<CString, 3> texts =
        FillPickFieldTexts(sample.colour, m_model == FillModel::kHsv);
    if (texts == fieldTexts)
        return std::nullopt;
    return texts;
}

// Both outcomes go through SetPickedColor: keeping first replaces the saved colour with the one
// now in the stop, cancelling writes the original back. Returns false if no pick was running.
bool CFillSettings::EndPick(bool keep) {
    if (!m_picking)
        return false;
    if (keep) {
        if (const CQELAttribute* working = Working())
            m_savedColor = working->GetColor(SlotIndex()) & 0xFFFFFF;
        m_sheet.SetModified();
    }
    SetPickedColor(m_savedColor);
    m_picking = false;
    return true;
}

bool CFillSettings::QueryCancel() {
    // During a pick, cancelling ends just the pick and answers false; without one it answers true.
    return !EndPick(false);
}

void CFillSettings::OnOk() {
    // A pick still running at OK is kept, which brings the row values in line with the stop.
    EndPick(true);
}
