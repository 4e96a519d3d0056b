/*
 * Holds the state behind the Shading page: the shown shading, the name list and the channel values
 * that the window displays. User actions change `m_values` or the shading, and `ShowShading` then
 * derives the rest again from the model. A shading entry packs red, green and blue from the low
 * byte up, with transparency in the top byte; `ReadChannels` unpacks it and `WriteEntry` packs it.
 * For image objects the two entries hold brightness and contrast, shown with a bias taken off so
 * that they can be negative. Actions that need a shading go through `EnsureShading`, which may
 * create one or be refused by the user.
 */
#include "app/editors/quickedit/ShadingPage.h"

#include "app/editors/quickedit/ObjectPage.h"
#include "app/editors/quickedit/QuickEditHost.h"
#include "app/editors/quickedit/QuickEditSheet.h"
#include "document/QELDoc.h"
#include "model/components/QELAttribute.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr int kTipLimit = 80;
constexpr DWORD kByte = 0xFF;
constexpr DWORD kColourBits = 0xFFFFFF;
constexpr DWORD kTransparencyBits = 0xFF000000;
constexpr int kTransparencyShift = 24;
// The channel edits follow a pick on the tick after the counter reached
// this.
constexpr int kPickEditTicks = 16;
// Counts the pick's ticks between two refreshes of the channel edits.
int g_pickTicks = 0;
// A channel in image mode, and what the lock keeps it within.
constexpr int kImageChannelLimit = 127;
// No adjustment on any channel: 127 stored in each.
constexpr DWORD kNoAdjustment = 0x7F7F7F;

// The handlers for typed text use this to tell an edit left alone from one with a value.
bool HasText(const char* text) {
    return text && text[0] != '\0';
}

bool IsGradientKind(int32_t kind) {
    return kind == CQELAttribute::kFillLinear || kind == CQELAttribute::kFillRadial ||
           kind == CQELAttribute::kFillCylinder;
}

} // namespace

// In image mode the two colour buttons and the pick button change their meaning, so their tips
// depend on the mode and, for the last one, on the lock. An unknown id gives an empty string.
CString ShadingPageTip(int id, bool imageMode, bool locked) {
    const char* text = nullptr;
    switch (id) {
    case kIdFirstColor:
        text = imageMode ? "Select Brightness Adjustment" : "Select First Shading Color";
        break;
    case kIdSecondColor:
        text = imageMode ? "Select Contrast Adjustment" : "Select Second Shading Color";
        break;
    case kIdShadingName:
        text = "Select Current Shading";
        break;
    case kIdShadingSliderRed:
    case kIdShadingEditRed:
        text = "Adjust Red Component)";
        break;
    case kIdShadingSliderGreen:
    case kIdShadingEditGreen:
        text = "Adjust Green Component)";
        break;
    case kIdShadingSliderBlue:
    case kIdShadingEditBlue:
        text = "Adjust Blue Component)";
        break;
    case kIdShadingSliderTrans:
    case kIdShadingEditTrans:
        text = "Shading Transparency";
        break;
    case kIdPickOrLock:
        text = !imageMode ? "Pick a color with the color selector dialog"
               : locked   ? "Unlock. Allow Red Green or Blue brightness/contrast adjustments"
                          : "Lock the color sliders together";
        break;
    case kIdNewShading:
        text = "Create New Shading Object";
        break;
    case kIdKindFlat:
        text = "Use only a single color";
        break;
    case kIdKindLinear:
        text = "Linear Shading";
        break;
    case kIdKindCylinder:
        text = "Cylindrical Shading";
        break;
    case kIdKindRadial:
        text = "Radial Shading";
        break;
    case kIdFlipColors:
        text = imageMode ? "" : "Exchange Color 1 with Color 2";
        break;
    case kIdShadingSwatch:
        text = "Press and hold mouse button then move it over a color and release";
        break;
    case kCmdHelp:
        text = "Quick Editor (Shading) Help";
        break;
    default:
        return CString();
    }
    return CString(text).Left(kTipLimit);
}

// Falls back to entry 0 when the chosen index lies outside the stops or the array. The array may
// still be empty then, so callers check its size before reading a colour.
int CQuickShadingSession::EntryIndex() const {
    const int index = m_values.colorIndex;
    if (!m_shown || index < 0 || index >= m_shown->GetStopCount() ||
        index >= m_shown->GetColorArraySize())
        return 0;
    return index;
}

COLORREF CQuickShadingSession::SwatchColor(COLORREF background) const {
    if (!m_shown || m_shown->GetColorArraySize() == 0)
        return background;
    return COLORREF(m_shown->GetColor(EntryIndex()) & kColourBits);
}

void CQuickShadingSession::Refill(CQELAttribute* shading) {
    {
        CQuickEditSheetCore::EditsHeld held(m_sheet);
        m_nameEdited = false;
        m_names.clear();
        // The empty entry has to stay at index 0: `ShowShading` searches from 1 and uses 0 for no
        // match, and `ChooseName` takes its null pointer as no shading.
        m_names.push_back({kNoShadingEntry, nullptr});
        for (int index = 1; index < CQELAttribute::GetCount(); ++index)
            if (CQELAttribute* entry = CQELAttribute::GetAt(index))
                m_names.push_back({entry->GetName(), entry});
    }
    ShowShading(shading);
}

void CQuickShadingSession::ApplyCaptions() {
    const bool image = m_values.imageMode;
    m_values.firstCaption = image ? "Brt" : " 2 ";
    m_values.secondCaption = image ? "Cnt" : " 1 ";
    m_values.pickCaption = image ? "Lock" : "Pick";
}

// Needs a non-null `m_shown`. Without image mode, the entry 0x80336699 gives red 153, green 102,
// blue 51 and transparency 128. The bias is taken off the three colours but not off the
// transparency.
void CQuickShadingSession::ReadChannels() {
    int* channels = m_values.channels;
    if (m_shown->GetColorArraySize() == 0) {
        std::fill(channels, channels + kShadingChannelCount, 0);
        return;
    }
    const DWORD entry = m_shown->GetColor(EntryIndex());
    const int bias = m_values.imageMode ? kImageBias : 0;
    channels[int(ShadingChannel::kRed)] = int(entry & kByte) - bias;
    channels[int(ShadingChannel::kGreen)] = int((entry >> 8) & kByte) - bias;
    channels[int(ShadingChannel::kBlue)] = int((entry >> 16) & kByte) - bias;
    channels[int(ShadingChannel::kTransparency)] = int(entry >> kTransparencyShift);
}

// The second button follows the object's own shading, which can differ from the one shown.
void CQuickShadingSession::ApplyEnabling() {
    const CQELObject* object = m_sheet.Current();
    const CQELAttribute* own = object ? object->GetAttribute() : nullptr;
    m_values.objectEnabled = object != nullptr;
    // Contrast is the second entry of every image adjustment, whatever its
    // kind: in image mode Cnt goes with the object.
    m_values.secondEnabled =
        m_values.imageMode ? object != nullptr : own && IsGradientKind(own->GetKind());
}

// Null means the current object's shading. The image mode is settled first because the captions,
// the radio buttons, the channel bias and the enabling all depend on it.
void CQuickShadingSession::ShowShading(CQELAttribute* shading) {
    CQELObject* object = m_sheet.Current();
    if (!shading)
        shading = object ? object->GetAttribute() : nullptr;
    m_shown = shading;
    const CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
    m_values.imageMode = geometry && geometry->IsImageControl();
    if (m_values.imageMode)
        m_values.kindRadio = kKindRadioNone;
    ApplyCaptions();
    if (m_shown) {
        // The radio buttons describe the object's own shading, so showing another one leaves them
        // as they were.
        if (object && m_shown == object->GetAttribute() && !m_values.imageMode) {
            switch (m_shown->GetKind()) {
            case CQELAttribute::kFillLinear:
                m_values.kindRadio = 1;
                break;
            case CQELAttribute::kFillCylinder:
                m_values.kindRadio = 2;
                break;
            case CQELAttribute::kFillRadial:
                m_values.kindRadio = 3;
                break;
            case CQELAttribute::kFillTransparency:
            case CQELAttribute::kFillImageTiled:
                m_values.kindRadio = kKindRadioNone;
                break;
            // Other kinds count as flat, which has a single colour, so the choice returns to entry
            // 0 before the channels are read.
            default:
                m_values.kindRadio = 0;
                m_values.colorIndex = 0;
                break;
            }
        }
        // The entry spelt exactly so, among those that match in any case.
        int anyCase = 0;
        // If the list has "Red" at 3 and "red" at 5 and the shown name is "red", 3 is remembered
        // as the match in any case, but the exact match at 5 wins.
        m_nameSelection = 0;
        for (size_t index = 1; index < m_names.size(); ++index) {
            if (m_names[index].text.CompareNoCase(m_shown->GetName()) != 0)
                continue;
            if (m_names[index].text == m_shown->GetName()) {
                m_nameSelection = int(index);
                break;
            }
            if (anyCase == 0)
                anyCase = int(index);
        }
        if (m_nameSelection == 0)
            m_nameSelection = anyCase;
        ReadChannels();
    } else {
        // With no shading the channels show the page's background colour, or zeros in image mode
        // or without a document or page.
        m_nameSelection = 0;
        m_values.kindRadio = 0;
        m_values.colorIndex = 0;
        COLORREF page = 0;
        if (!m_values.imageMode && m_sheet.Document())
            if (const CQELScene* current = GetCurrentScene())
                page = current->GetBackgroundColorValue() & kColourBits;
        m_values.channels[int(ShadingChannel::kRed)] = GetRValue(page);
        m_values.channels[int(ShadingChannel::kGreen)] = GetGValue(page);
        m_values.channels[int(ShadingChannel::kBlue)] = GetBValue(page);
        m_values.channels[int(ShadingChannel::kTransparency)] = 0;
    }
    // The document hears of a null shading too, so its current shading does not lag behind the
    // page.
    if (CQELDoc* document = m_sheet.Document())
        document->SetCurrentShading(m_shown);
    if (m_shown)
        m_host.InvalidateObjectsWithAttribute(m_shown);
    else if (object)
        m_host.InvalidateObjectArea(object);
    ApplyEnabling();
}

void CQuickShadingSession::MarkModified() {
    if (CQELDoc* document = m_sheet.Document())
        document->SetModifiedFlag(TRUE);
}

// Returns false when the user declines, with nothing changed. Without a current object the new
// shading is shown but attached to nothing.
bool CQuickShadingSession::CreateShading() {
    CQELObject* object = m_sheet.Current();
    if (!object) {
        {
            CQuickEditSheetCore::EditsHeld held(m_sheet);
            if (AfxMessageBox(kUnattachedShadingQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return false;
        }
        Refill(new CQELAttribute());
        return true;
    }
    // The question is asked only when the object would lose a shading it already has.
    if (object->GetAttribute()) {
        CQuickEditSheetCore::EditsHeld held(m_sheet);
        if (AfxMessageBox(kReplaceShadingQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
    }
    auto* shading = new CQELAttribute();
    // Both adjustments start neutral, and each entry keeps the transparency byte the new shading
    // came with.
    if (m_values.imageMode) {
        for (int entry = 0; entry < 2; ++entry)
            shading->SetColor(entry,
                              (shading->GetColor(entry) & kTransparencyBits) | kNoAdjustment);
        shading->SetKind(CQELAttribute::kFillTransparency);
    } else {
        // The colour on display becomes the first entry: channels 255, 128 and 0 pack to 0x0080FF.
        // The second entry becomes black.
        const int* channels = m_values.channels;
        const DWORD present = (DWORD(channels[0]) & kByte) | ((DWORD(channels[1]) & kByte) << 8) |
                              ((DWORD(channels[2]) & kByte) << 16);
        shading->SetColor(0, (shading->GetColor(0) & kTransparencyBits) | present);
        shading->SetColor(1, shading->GetColor(1) & kTransparencyBits);
    }
    // The object takes the shading before the refill, so that `ShowShading` recognises it as the
    // object's own and sets the radio button.
    object->SetAttribute(shading);
    Refill(shading);
    MarkModified();
    return true;
}

// The user may decline, so callers must test the result before they touch `m_shown`.
bool CQuickShadingSession::EnsureShading() {
    if (!m_shown)
        CreateShading();
    return m_shown != nullptr;
}

void CQuickShadingSession::ChooseKind(int radio) {
    if (radio < 0 || radio >= kKindRadioCount || !EnsureShading())
        return;
    // Indexed by the radio number, in the same order `ShowShading` uses: radio 2 sets two colours
    // and the cylinder kind.
    static constexpr struct {
        int count;
        int32_t kind;
    } kKinds[kKindRadioCount] = {{1, CQELAttribute::kFillFlat},
                                 {2, CQELAttribute::kFillLinear},
                                 {2, CQELAttribute::kFillCylinder},
                                 {2, CQELAttribute::kFillRadial}};
    m_shown->SetColorCount(kKinds[radio].count);
    m_shown->SetKind(kKinds[radio].kind);
    if (radio == 0)
        m_values.colorIndex = 0;
    MarkModified();
    ShowShading(nullptr);
}

// Unlike the second button, this one creates no shading when none is shown.
void CQuickShadingSession::ChooseFirstColor() {
    if (!m_shown)
        return;
    m_values.colorIndex = 0;
    MarkModified();
    ShowShading(nullptr);
}

void CQuickShadingSession::ChooseSecondColor() {
    if (!EnsureShading())
        return;
    m_values.colorIndex = 1;
    MarkModified();
    ShowShading(nullptr);
}

// Whole entries are exchanged, so each transparency travels with its colour. A shading with fewer
// than two stops or stored colours is left alone.
void CQuickShadingSession::Flip() {
    if (!m_shown || m_shown->GetStopCount() < 2 || m_shown->GetColorArraySize() < 2)
        return;
    const DWORD first = m_shown->GetColor(0);
    m_shown->SetColor(0, m_shown->GetColor(1));
    m_shown->SetColor(1, first);
    MarkModified();
    ShowShading(m_shown);
}

void CQuickShadingSession::PickOrLock() {
    if (!EnsureShading())
        return;
    if (m_values.imageMode) {
        m_values.locked = !m_values.locked;
        return;
    }
    const int* channels = m_values.channels;
    // Typed numbers can exceed a byte, so each is masked before the dialog gets it as its starting
    // colour. A cancelled dialog changes nothing.
    COLORREF colour = RGB(channels[0] & kByte, channels[1] & kByte, channels[2] & kByte);
    if (m_host.PickColor(colour))
        SetColor(colour);
}

// `colour` holds stored bytes, so the bias comes off for the displayed channels but not for the
// entry.
void CQuickShadingSession::SetColor(COLORREF colour) {
    if (!m_shown)
        return;
    const int bias = m_values.imageMode ? kImageBias : 0;
    m_values.channels[int(ShadingChannel::kRed)] = GetRValue(colour) - bias;
    m_values.channels[int(ShadingChannel::kGreen)] = GetGValue(colour) - bias;
    m_values.channels[int(ShadingChannel::kBlue)] = GetBValue(colour) - bias;
    const int index = m_values.colorIndex;
    // An index out of range writes nothing here, whereas `EntryIndex` would turn it into 0 and
    // overwrite the first colour.
    if (index >= 0 && index < m_shown->GetStopCount() && index < m_shown->GetColorArraySize())
        m_shown->SetColor(index,
                          (m_shown->GetColor(index) & kTransparencyBits) | (colour & kColourBits));
    m_host.InvalidateObjectsWithAttribute(m_shown);
    MarkModified();
}

// The reverse of `ReadChannels`; needs a non-null `m_shown`. Each channel is cut to its low byte,
// so without a bias a typed 300 is stored as 44 while the edit goes on showing 300.
void CQuickShadingSession::WriteEntry() {
    const int index = m_values.colorIndex;
    if (index < 0 || index >= m_shown->GetStopCount() || index >= m_shown->GetColorArraySize())
        return;
    const int bias = m_values.imageMode ? kImageBias : 0;
    const int* channels = m_values.channels;
    const DWORD transparency = DWORD(channels[int(ShadingChannel::kTransparency)]) & kByte;
    const DWORD entry =
        (DWORD(channels[0] + bias) & kByte) | ((DWORD(channels[1] + bias) & kByte) << 8) |
        ((DWORD(channels[2] + bias) & kByte) << 16) | (transparency << kTransparencyShift);
    m_shown->SetColor(index, entry);
    // Both adjustments keep one transparency.
    const int other = 1 - index;
    // Index 0 gives 1 and index 1 gives 0. The other entry keeps its own adjustment bits and takes
    // over just the transparency byte.
    if (m_values.imageMode && other < m_shown->GetColorArraySize())
        m_shown->SetColor(other, (m_shown->GetColor(other) & kColourBits) |
                                     (transparency << kTransparencyShift));
}

void CQuickShadingSession::OnSlider(ShadingChannel channel, int position, bool ended) {
    int* channels = m_values.channels;
    int& value = channels[int(channel)];
    // Old minus new, so subtracting it moves the tied channels the same way: red from 10 to 30
    // gives -20, and green at 50 becomes 70.
    const int moved = value - position;
    value = position;
    if (m_values.imageMode && m_values.locked && channel != ShadingChannel::kTransparency) {
        for (int other = 0; other < 3; ++other)
            if (other != int(channel))
                channels[other] -= moved;
        // The limit applies to the moved channel as well. Green at 120 moved by 20 stops at 127,
        // so the distance between locked channels can shrink at the ends.
        for (int tied = 0; tied < 3; ++tied)
            channels[tied] = std::clamp(channels[tied], -kImageChannelLimit, kImageChannelLimit);
    }
    // The position is stored before this call because a shading created for an object takes its
    // first colour from the channels.
    if (!EnsureShading())
        return;
    WriteEntry();
    // The model follows each movement, but the objects are repainted only when the slide ends.
    if (ended)
        m_host.InvalidateObjectsWithAttribute(m_shown);
    MarkModified();
}

void CQuickShadingSession::OnChannelEdits(const char* red, const char* green, const char* blue,
                                          const char* transparency) {
    const char* texts[kShadingChannelCount] = {red, green, blue, transparency};
    // An empty edit keeps its channel, while text that does not start with a number counts as 0,
    // as `atoi` returns.
    for (int channel = 0; channel < kShadingChannelCount; ++channel)
        if (HasText(texts[channel]))
            m_values.channels[channel] = std::atoi(texts[channel]);
    if (!EnsureShading())
        return;
    WriteEntry();
    m_host.InvalidateObjectsWithAttribute(m_shown);
    MarkModified();
}

// Choosing an entry attaches it to the current object at once and drops a name still being typed.
// Index 0 carries null and leaves the object without a shading.
void CQuickShadingSession::ChooseName(int index) {
    if (index < 0 || index >= int(m_names.size()))
        return;
    m_nameEdited = false;
    CQELAttribute* chosen = m_names[size_t(index)].shading;
    if (CQELObject* object = m_sheet.Current()) {
        object->SetAttribute(chosen);
        MarkModified();
    }
    ShowShading(chosen);
}

void CQuickShadingSession::NameTyped() {
    // Text written by the program arrives while edits are held and must not count as a rename.
    if (m_sheet.EditsEnabled())
        m_nameEdited = true;
}

// True also when there was nothing to commit. After a refusal `m_nameEdited` stays set, so the
// next commit tries again.
bool CQuickShadingSession::CommitName(const char* text) {
    if (!m_nameEdited || !m_shown)
        return true;
    // Cut before the lookup, so that the name compared is the one that would be stored.
    const CString typed = CString(text ? text : "").Left(kShadingNameLimit);
    const CQELAttribute* other = CQELAttribute::FindByName(typed);
    // Finding the shown shading itself is no clash, so a name may be committed unchanged.
    if (other && other != m_shown) {
        CQuickEditSheetCore::EditsHeld held(m_sheet);
        AfxMessageBox(kShadingNameInUse, MB_OK);
        return false;
    }
    m_shown->SetName(typed);
    // Cleared before the refresh, so that a commit reached from inside it returns at once.
    m_nameEdited = false;
    m_host.RefreshAll();
    return true;
}

bool CQuickShadingSession::BeginPick() {
    // A pick still running is cancelled first, which puts its colour back before the new starting
    // colour is read.
    if (m_picking)
        EndPick(false);
    if (!EnsureShading() || m_shown->GetColorArraySize() == 0)
        return false;
    m_pickStart = COLORREF(m_shown->GetColor(EntryIndex()) & kColourBits);
    m_picking = true;
    return true;
}

// Each tick puts the screen colour into the shading, but the edits and the repaint follow more
// rarely.
bool CQuickShadingSession::PickTick(COLORREF screen) {
    if (!m_picking || !m_shown)
        return false;
    const int index = m_values.colorIndex;
    if (index >= 0 && index < m_shown->GetStopCount() && index < m_shown->GetColorArraySize()) {
        const DWORD entry = m_shown->GetColor(index);
        if ((entry & kColourBits) != (screen & kColourBits))
            m_shown->SetColor(index, (entry & kTransparencyBits) | (screen & kColourBits));
    }
    // Counting from 0, sixteen ticks return here and the seventeenth goes on to the edits.
    if (g_pickTicks < kPickEditTicks) {
        ++g_pickTicks;
        return false;
    }
    g_pickTicks = 0;
    const int bias = m_values.imageMode ? kImageBias : 0;
    const int wanted[3] = {GetRValue(screen) - bias, GetGValue(screen) - bias,
                           GetBValue(screen) - bias};
    // When the edits already show this colour there is nothing to rewrite or repaint.
    if (std::equal(wanted, wanted + 3, m_values.channels))
        return false;
    std::copy(wanted, wanted + 3, m_values.channels);
    WriteEntry();
    m_host.InvalidateObjectsWithAttribute(m_shown);
    MarkModified();
    return true;
}

// Both outcomes end in `SetColor`, which brings the channels in line and repaints. Keeping first
// replaces the remembered colour with the one the last tick stored, so the same call confirms it
// instead of restoring the old one.
void CQuickShadingSession::EndPick(bool keep) {
    if (!m_picking)
        return;
    m_picking = false;
    if (keep && m_shown && m_shown->GetColorArraySize() > 0)
        m_pickStart = COLORREF(m_shown->GetColor(EntryIndex()) & kColourBits);
    SetColor(m_pickStart);
}

// False makes the sheet's `QueryClose` stop, so the first Escape ends the pick and a later one can
// close the sheet.
bool CQuickShadingSession::QueryCancel() {
    if (!m_picking)
        return true;
    EndPick(false);
    return false;
}
