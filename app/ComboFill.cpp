/*
 * Fills combo boxes and translates between their selection and the values behind it. Entries carry
 * their value as item data, and lookups go by that data rather than by position, which a sorted
 * combo box may change. The fills from fixed lists append without clearing, so a refill needs
 * ResetContent first, as the script combos' reset functions do; the geometry and browser fills
 * clear the list themselves. The browser list comes from the shared preview browser table, which
 * is loaded here when it is empty.
 */
#include "app/ComboFill.h"

#include "app/PreviewBrowsers.h"
#include "model/geometry/QELGeometry.h"

#include <algorithm>

namespace {

constexpr int kOutputFormatWidth = 65;
constexpr int kGeometryComboWidth = 100;
constexpr uint32_t kHtmlOnlyScriptData = 8;

// Texts and data run in parallel: an entry added to one array must be added at the same place in
// the other, before the end marks.
constexpr const char* kOutputFormatTexts[] = {"HTML", "SVG", ""};
constexpr uint32_t kOutputFormatData[] = {kModeHtml, kModeSvg, kListEndData};
constexpr const char* kHtmlScriptTexts[] = {"Automatic", "No Script", "with Effects", "Animated",
                                            ""};
constexpr uint32_t kHtmlScriptData[] = {8, 2, 1, 4, kListEndData};
constexpr const char* kSvgScriptTexts[] = {"Automatic", "No Script", "Animated", ""};
constexpr uint32_t kSvgScriptData[] = {16, 32, 128, kListEndData};

void Append(ComboBoxAccess& combo, const char* text, uint32_t data) {
    // The data goes to the index AddString answers, not to the last position, since a sorted combo
    // box may insert anywhere. A negative index means nothing was added.
    const int index = combo.AddString(text);
    if (index >= 0)
        combo.SetItemData(index, data);
}

// Without a match the first entry is selected, so a caller cannot tell that from a real match at
// 0. The answer is read back from the combo box and not taken from the search.
int SelectFirstMatch(ComboBoxAccess& combo, uint32_t value) {
    int chosen = 0;
    const int count = combo.GetCount();
    for (int index = 0; index < count; ++index) {
        if (combo.GetItemData(index) == value) {
            chosen = index;
            break;
        }
    }
    combo.SetCurSel(chosen);
    return combo.GetCurSel();
}

void AppendList(ComboBoxAccess& combo, const char* const* texts, const uint32_t* data) {
    // Either end mark stops the list, as does a null text.
    for (int i = 0; data[i] != kListEndData && texts[i] && *texts[i]; ++i)
        Append(combo, texts[i], data[i]);
}

} // namespace

void ApplyComboFont(ComboBoxAccess& combo, int font) {
    if (font == 0)
        return;
    if (font == -1 && !combo.HasUiFont())
        return;
    combo.ApplyUiFont();
}

int FillComboWithData(ComboBoxAccess& combo, const char* const* texts, const uint32_t* data,
                      int width, int font) {
    ApplyComboFont(combo, font);
    AppendList(combo, texts, data);
    const int result = width != 0 ? width : combo.GetClientWidth();
    combo.SetWidth(result);
    return result;
}

int SelectComboByItemData(ComboBoxAccess& combo, uint32_t value) {
    return SelectFirstMatch(combo, value);
}

// The wider result keeps "no selection" apart from item data 0xFFFFFFFF, which comes back as
// 4294967295 and not as -1. GetComboItemDataOrZero makes no such distinction between no selection
// and data 0.
int64_t GetComboSelDataOrMinus1(const ComboBoxAccess& combo) {
    const int selected = combo.GetCurSel();
    return selected < 0 ? -1 : int64_t(combo.GetItemData(selected));
}

uint32_t GetComboItemDataOrZero(const ComboBoxAccess& combo) {
    const int selected = combo.GetCurSel();
    return selected < 0 ? 0 : combo.GetItemData(selected);
}

// HTML wins when both bits or neither are set; SVG needs its bit alone.
uint32_t OutputModeFromFlags(uint32_t flags) {
    if ((flags & kModeHtml) || !(flags & (kModeHtml | kModeSvg)))
        return kModeHtml;
    return kModeSvg;
}

int SelectOutputModeInCombo(ComboBoxAccess& combo, uint32_t flags) {
    return SelectFirstMatch(combo, OutputModeFromFlags(flags));
}

uint32_t GetOutputModeFromCombo(const ComboBoxAccess& combo) {
    const int selected = combo.GetCurSel();
    if (selected < 0)
        return kModeHtml;
    // Works on the format combo and on the full script lists: 16, 32 and 128 are the item data of
    // kSvgScriptData. Whatever else is selected counts as HTML.
    switch (combo.GetItemData(selected)) {
    case 16:
    case 32:
    case 128:
    case kModeSvg:
        return kModeSvg;
    default:
        return kModeHtml;
    }
}

int FillOutputFormatCombo(ComboBoxAccess& combo, int font) {
    if (!combo.HasWindow())
        return -1;
    ApplyComboFont(combo, font);
    AppendList(combo, kOutputFormatTexts, kOutputFormatData);
    combo.SetWidth(kOutputFormatWidth);
    combo.Show(true);
    combo.SetCurSel(0);
    return kOutputFormatWidth;
}

int FillHtmlScriptCombo(ComboBoxAccess& combo, bool full) {
    if (!combo.HasWindow())
        return -1;
    if (full)
        AppendList(combo, kHtmlScriptTexts, kHtmlScriptData);
    else
        Append(combo, "HTML", kHtmlOnlyScriptData);
    return 0;
}

int FillSvgScriptCombo(ComboBoxAccess& combo, bool full) {
    if (!combo.HasWindow())
        return -1;
    if (full)
        AppendList(combo, kSvgScriptTexts, kSvgScriptData);
    else
        Append(combo, "SVG", kHtmlOnlyScriptData);
    return 0;
}

namespace {

int ResetScriptCombo(ComboBoxAccess& combo, bool resize, int font,
                     int (*fill)(ComboBoxAccess&, bool)) {
    ApplyComboFont(combo, font);
    // The fill functions only append, so without this the entries would double with each reset.
    combo.ResetContent();
    fill(combo, true);
    const int width = combo.GetWidth();
    if (resize)
        combo.SetWidth(width);
    combo.SetCurSel(0);
    return width;
}

} // namespace

int ResetHtmlScriptCombo(ComboBoxAccess& combo, bool resize, int font) {
    return ResetScriptCombo(combo, resize, font, FillHtmlScriptCombo);
}

int ResetSvgScriptCombo(ComboBoxAccess& combo, bool resize, int font) {
    return ResetScriptCombo(combo, resize, font, FillSvgScriptCombo);
}

int FillGeometryCombo(ComboBoxAccess& combo, int font) {
    ApplyComboFont(combo, font);
    combo.ResetContent();
    // Unnamed or null geometries are skipped, so list position and geometry index can drift apart;
    // the item data keeps the index. Counting starts at 1 because data 0 marks "[no geometry]".
    for (int index = 1; index < CQELGeometry::GetCount(); ++index) {
        const CQELGeometry* geometry = CQELGeometry::GetAt(index);
        if (geometry && geometry->GetName())
            Append(combo, geometry->GetName(), uint32_t(index));
    }
    // InsertString does not sort, unlike AddString, so this entry stays on top even in a sorted
    // combo box.
    const int top = combo.InsertString(0, "[no geometry]");
    if (top >= 0)
        combo.SetItemData(top, 0);
    combo.SetWidth(kGeometryComboWidth);
    return kGeometryComboWidth;
}

int ClearCombo(ComboBoxAccess& combo, int font) {
    ApplyComboFont(combo, font);
    combo.ResetContent();
    return combo.GetWidth();
}

// Null selects "[no geometry]" through its data 0. A geometry that is not in the list falls back
// to the first entry.
int SelectComboByGeometry(ComboBoxAccess& combo, const CQELGeometry* geometry) {
    return SelectFirstMatch(combo, geometry ? uint32_t(geometry->GetRegistryIndex()) : 0);
}

CQELGeometry* GetSelectedGeometry(const ComboBoxAccess& combo) {
    const int selected = combo.GetCurSel();
    if (selected < 0)
        return nullptr;
    // Taken as signed, so data 0xFFFFFFFF becomes -1 and is refused by the range check.
    const int64_t index = int64_t(int32_t(combo.GetItemData(selected)));
    if (index < 0 || index >= CQELGeometry::GetCount())
        return nullptr;
    return CQELGeometry::GetAt(int(index));
}

// Keeps the bits used by kHtmlScriptData (1, 2, 4, 8): 0x24 gives 4, "Animated". Two bits at once,
// such as 3, match nothing in that list and select its first entry.
int SelectComboByLowNibble(ComboBoxAccess& combo, uint32_t value) {
    return SelectFirstMatch(combo, value & 0xF);
}

// 0xB0 is 128 + 32 + 16, the values of kSvgScriptData: 0x24 gives 32, "No Script".
int SelectComboByMaskB0(ComboBoxAccess& combo, uint32_t value) {
    return SelectFirstMatch(combo, value & 0xB0);
}

int FillEmbeddedCombo(ComboBoxAccess& combo, int command, int font, int /*extra*/) {
    switch (command) {
    case 23266:
    case 23894:
        return FillOutputFormatCombo(combo, font);
    case 23875:
        return FillBrowserCombo(&combo, font);
    case 1192:
        return FillGeometryCombo(combo, font);
    case 23869:
    case 23895:
        combo.Show(false);
        return 0;
    // 23893 (the page sizes) belongs to a bar that is never created.
    default:
        return ClearCombo(combo, font);
    }
}

int FillBrowserCombo(ComboBoxAccess* combo, int font) {
    if (!combo || !combo->HasWindow())
        return -1;
    combo->ResetContent();
    if (GetPreviewBrowserCount() == 0)
        LoadBrowserList(false);
    ApplyComboFont(*combo, font);
    for (int position = 0; position < kPreviewBrowserSlots; ++position) {
        const CPreviewBrowser& record = GetPreviewBrowser(position);
        // The first empty name ends the list, so records behind a gap in the table would not
        // appear.
        if (record.name.IsEmpty())
            break;
        Append(*combo, record.name, uint32_t(record.index));
    }
    SetBrowserComboDropWidth(*combo);
    return combo->GetClientWidth();
}

int SetComboDroppedWidth(ComboBoxAccess& combo, int width) {
    if (width == 0) {
        // With entries up to 80 wide and an edge of 2 the result is 84; an empty list gets just
        // the two edges.
        for (int index = 0; index < combo.GetCount(); ++index)
            width = std::max(width, combo.TextWidth(combo.GetText(index)));
        width += 2 * combo.EdgeWidth();
    }
    combo.SetDroppedWidth(width);
    return width;
}

int SetBrowserComboDropWidth(ComboBoxAccess& combo) {
    const int width = SetComboDroppedWidth(combo, 0);
    SetBrowserComboDropWidthValue(width);
    return width;
}

void SelectBrowserFromCombo(const ComboBoxAccess& combo) {
    const int selected = combo.GetCurSel();
    // The item data is used as a table position, which relies on each record's index being its own
    // slot. No selection, or a value outside the table, takes slot 0.
    int position = selected < 0 ? 0 : int(int32_t(combo.GetItemData(selected)));
    if (position < 0 || position >= kPreviewBrowserSlots)
        position = 0;
    CPreviewBrowser chosen;
    chosen.CopyWithIndex(GetPreviewBrowser(position));
    SetCurrentPreviewBrowser(chosen);
}

// Unlike SelectFirstMatch, this leaves the selection as it was when the current browser is not
// listed.
void SelectCurrentBrowserInCombo(ComboBoxAccess& combo) {
    const int current = GetCurrentPreviewBrowser().index;
    const int count = combo.GetCount();
    for (int index = 0; index < count; ++index) {
        if (combo.GetItemData(index) == uint32_t(current)) {
            combo.SetCurSel(index);
            return;
        }
    }
}
