// The settings the model keeps in the settings store: one table of keys
// (section, entry, program-start value, the value a missing entry gives,
// range, whether it is written back) that the reset, the loads and the saves
// all walk, so that each default is written once.
#include "model/core/QELMain.h"

#include "platform/system/Profile.h"

#include <climits>

namespace {

// Groups of keys that are loaded, saved or reset together.
enum SettingGroup : unsigned {
    // Each group is one bit, so a caller can join several in one call, as LoadPreviewSettings does
    // with three.
    kGroupDesktopPreview = 0x1,
    kGroupMobilePreview = 0x2,
    kGroupViewport = 0x4,
    kGroupCode = 0x8,
    kGroupPictures = 0x10,
    kGroupPosition = 0x20,
    kGroupCharset = 0x40,
    kGroupGlobalFlags = 0x80,
    // Covers the eight bits above; a ninth group would need a wider mask here, or
    // ResetStoredSettings would pass it by.
    kGroupAll = 0xFF,
};

// A missing entry keeps the value the setting has.
constexpr int kKeepCurrent = INT_MIN;
// A value no valid setting holds, to tell a missing entry from a stored one.
constexpr int kMissing = INT_MIN;
// Marks a row without a range. FitSetting looks for it in `minimum` alone, so a row with only an
// upper bound still needs a real lower one.
constexpr int kAnyValue = INT_MIN;

// Both size limits are themselves valid: 50 and 10000 are kept, 49 and 10001 are replaced by the
// row's default.
constexpr int kSizeMinimum = 50;
constexpr int kSizeMaximum = 10000;
constexpr int kDefaultCompression = 75;
constexpr int kDefaultTargetWidth = 800;
constexpr int kDefaultTargetHeight = 600;
constexpr int kDefaultUserWidth = 1280;
constexpr int kDefaultUserHeight = 1024;
constexpr int kDefaultMobileTargetWidth = 240;
constexpr int kDefaultMobileTargetHeight = 320;
constexpr int kDefaultMobileUserWidth = 480;
constexpr int kDefaultMobileUserHeight = 208;
// The viewport switch starts at 2 and is clamped to 1 when the settings are
// read.
constexpr int kInitialViewportSwitch = 2;
constexpr int kDefaultViewportSwitch = 1;
constexpr int kInitialCharsetFlag = -1;
// Differs from the start value on purpose of the table's two columns: before a load the flag is
// -1, and a load that finds no entry makes it 1.
constexpr int kDefaultCharsetFlag = 1;
constexpr DWORD kDefaultImageFormat = 0x60000002;
// Above the largest int, so the table holds it as a negative int with the same bits. Image formats
// therefore have no range, which a signed comparison would get wrong.
constexpr DWORD kDefaultMobileImageFormat = 0xC0000002;
constexpr const char* kDefaultViewportTagText = "width=[%MOBILE_TARGET_WIDTH%]";
constexpr const char* kDefaultCharsetText = "utf-8";

} // namespace

// One numeric setting. The address in `value` is both where the setting lives and how KeyOf finds
// its row, so a variable may have only one row; with two, the setters would use the first.
struct CQELMain::SettingKey {
    unsigned group;
    const char* section;
    const char* entry;
    // Read when `entry` is missing: a name older stores used.
    const char* oldEntry;
    // The program-start value, which the resets restore.
    int initial;
    // What a missing entry gives (kKeepCurrent: the value as it is).
    int missing;
    // A value outside the range gives `missing` (kAnyValue: no range).
    int minimum;
    // Inclusive, like `minimum`, and not looked at when `minimum` is kAnyValue.
    int maximum;
    // Stored as 0 or 1.
    bool boolean;
    // False for rows that are loaded and reset but that SaveSettings skips, such as the mobile
    // image format and mobile compression.
    bool saved;
    int* value;
};

// One text setting. It has no range, no older name and no `saved` flag: saving a group writes all
// of its texts.
struct CQELMain::TextSettingKey {
    unsigned group;
    const char* section;
    const char* entry;
    const char* initial;
    // Texts have no kKeepCurrent, so loading a missing entry replaces the current text with this
    // one.
    const char* missing;
    CString* value;
};

// These definitions use the same constants as the `initial` column of the tables, so a value is
// the same before the first reset and after it. Change a default in its constant, not here.
int CQELMain::s_targetWidth = kDefaultTargetWidth;
int CQELMain::s_targetHeight = kDefaultTargetHeight;
int CQELMain::s_userWidth = kDefaultUserWidth;
int CQELMain::s_userHeight = kDefaultUserHeight;
int CQELMain::s_mobileTargetWidth = kDefaultMobileTargetWidth;
int CQELMain::s_mobileTargetHeight = kDefaultMobileTargetHeight;
int CQELMain::s_mobileUserWidth = kDefaultMobileUserWidth;
int CQELMain::s_mobileUserHeight = kDefaultMobileUserHeight;
int CQELMain::s_viewportTagSwitch = kInitialViewportSwitch;
CString CQELMain::s_viewportTagText = kDefaultViewportTagText;
CQELMain::CodeSettings CQELMain::s_codeSettings;
DWORD CQELMain::s_imageFormat = kDefaultImageFormat;
DWORD CQELMain::s_mobileImageFormat = kDefaultMobileImageFormat;
int CQELMain::s_compression = kDefaultCompression;
int CQELMain::s_mobileCompression = kDefaultCompression;
int CQELMain::s_charsetFlag = kInitialCharsetFlag;
CString CQELMain::s_charsetText;
DWORD CQELMain::s_globalFlags = kDefaultGlobalFlags;

// The table is built at the first call and never changed afterwards, so references to its rows
// stay valid. The rows are filled by position: a new field in SettingKey must be added at the same
// place in every row.
const std::vector<CQELMain::SettingKey>& CQELMain::SettingKeys() {
    auto word = [](DWORD& value) { return reinterpret_cast<int*>(&value); };
    static const std::vector<SettingKey> keys = {
        {kGroupDesktopPreview, "ViewWindow", "TW", nullptr, kDefaultTargetWidth, kKeepCurrent,
         kSizeMinimum, kSizeMaximum, false, true, &s_targetWidth},
        {kGroupDesktopPreview, "ViewWindow", "TH", nullptr, kDefaultTargetHeight, kKeepCurrent,
         kSizeMinimum, kSizeMaximum, false, true, &s_targetHeight},
        {kGroupDesktopPreview, "ViewWindow", "TWUser", nullptr, kDefaultUserWidth, kKeepCurrent,
         kSizeMinimum, kSizeMaximum, false, true, &s_userWidth},
        {kGroupDesktopPreview, "ViewWindow", "THUser", nullptr, kDefaultUserHeight, kKeepCurrent,
         kSizeMinimum, kSizeMaximum, false, true, &s_userHeight},
        {kGroupMobilePreview, "ViewMblWindow", "TW", nullptr, kDefaultMobileTargetWidth,
         kKeepCurrent, kSizeMinimum, kSizeMaximum, false, true, &s_mobileTargetWidth},
        {kGroupMobilePreview, "ViewMblWindow", "TH", nullptr, kDefaultMobileTargetHeight,
         kKeepCurrent, kSizeMinimum, kSizeMaximum, false, true, &s_mobileTargetHeight},
        {kGroupMobilePreview, "ViewMblWindow", "TWMblUser", nullptr, kDefaultMobileUserWidth,
         kKeepCurrent, kSizeMinimum, kSizeMaximum, false, true, &s_mobileUserWidth},
        {kGroupMobilePreview, "ViewMblWindow", "THMblUser", nullptr, kDefaultMobileUserHeight,
         kKeepCurrent, kSizeMinimum, kSizeMaximum, false, true, &s_mobileUserHeight},
        {kGroupViewport, "ViewMblWindow", "MblViewtag", nullptr, kInitialViewportSwitch,
         kDefaultViewportSwitch, 0, 1, false, false, &s_viewportTagSwitch},
        {kGroupCode, "Code", "SortObjDesk", nullptr, 1, 1, kAnyValue, kAnyValue, true, true,
         &s_codeSettings.sortObjDesk},
        {kGroupCode, "Code", "SortObjMobile", nullptr, 0, 0, kAnyValue, kAnyValue, true, true,
         &s_codeSettings.sortObjMobile},
        {kGroupCode, "Code", "GeoImg100", nullptr, 1, 1, kAnyValue, kAnyValue, true, true,
         &s_codeSettings.geoImg100},
        {kGroupCode, "Code", "BrPostSpan", nullptr, 0, 0, kAnyValue, kAnyValue, true, true,
         &s_codeSettings.brPostSpan},
        {kGroupCode, "Code", "spare", nullptr, 0, 0, kAnyValue, kAnyValue, true, true,
         &s_codeSettings.spare},
        {kGroupPictures, "Settings", "VFormat", nullptr, int(kDefaultImageFormat), kKeepCurrent,
         kAnyValue, kAnyValue, false, true, word(s_imageFormat)},
        {kGroupPictures, "Settings", "VFormatMbl", nullptr, int(kDefaultMobileImageFormat),
         kKeepCurrent, kAnyValue, kAnyValue, false, false, word(s_mobileImageFormat)},
        // Compression is saved as "VCompress"; stores that only ever held
        // "VCompression" still give their value.
        {kGroupPictures, "Settings", "VCompress", "VCompression", kDefaultCompression, kKeepCurrent,
         1, 100, false, true, &s_compression},
        {kGroupPictures, "Settings", "VCompressMbl", "VCompressionMbl", kDefaultCompression,
         kKeepCurrent, 1, 100, false, false, &s_mobileCompression},
        {kGroupPosition, "Settings", "PositionMode", nullptr, 0, kKeepCurrent, kAnyValue, kAnyValue,
         false, false, &s_record.positionMode},
        {kGroupCharset, "Settings", "CharsetFlag", nullptr, kInitialCharsetFlag,
         kDefaultCharsetFlag, kAnyValue, kAnyValue, false, true, &s_charsetFlag},
        {kGroupGlobalFlags, "Settings", "GlobalFlags", nullptr, int(kDefaultGlobalFlags),
         kKeepCurrent, kAnyValue, kAnyValue, false, false, word(s_globalFlags)},
    };
    return keys;
}

// The charset text shares its group with the charset flag, so loading, saving or resetting one
// also handles the other.
const std::vector<CQELMain::TextSettingKey>& CQELMain::TextSettingKeys() {
    static const std::vector<TextSettingKey> keys = {
        {kGroupViewport, "ViewMblWindow", "MblViewtagText", kDefaultViewportTagText,
         kDefaultViewportTagText, &s_viewportTagText},
        {kGroupCharset, "Settings", "CharsetString", "", kDefaultCharsetText, &s_charsetText},
    };
    return keys;
}

// Finds a row by the address of the variable, not by what it holds. An address that is not in the
// table gets a row without a range, and FitSetting then returns the value unchanged.
const CQELMain::SettingKey& CQELMain::KeyOf(const int* value) {
    for (const SettingKey& key : SettingKeys())
        if (key.value == value)
            return key;
    // Every setter names a value of the table.
    static const SettingKey none = {0,         "",        "",    nullptr, 0,      0,
                                    kAnyValue, kAnyValue, false, false,   nullptr};
    return none;
}

// Makes a value valid for its row. An out-of-range value is replaced, not moved to the nearest
// limit: a target width of 20 gives 800 and a viewport switch of 2 gives 1.
int CQELMain::FitSetting(const SettingKey& key, int value) {
    if (key.boolean)
        return value ? 1 : 0;
    // For kKeepCurrent rows the program-start value is used here, not the current one, because
    // SaveSettings passes the current value itself and that may be the one out of range.
    if (key.minimum != kAnyValue && (value < key.minimum || value > key.maximum))
        return key.missing == kKeepCurrent ? key.initial : key.missing;
    return value;
}

// The pointer must be the address of the setting's own variable; a pointer to a copy would find no
// row and skip the range.
void CQELMain::SetSetting(int* value, int wanted) {
    *value = FitSetting(KeyOf(value), wanted);
}

// Start values are written without FitSetting, since some lie outside their range: the viewport
// switch must become 2 although its range is 0 to 1.
void CQELMain::ResetSettings(unsigned groups) {
    for (const SettingKey& key : SettingKeys())
        if (key.group & groups)
            *key.value = key.initial;
    for (const TextSettingKey& key : TextSettingKeys())
        if (key.group & groups)
            *key.value = key.initial;
}

// Fills the variables of the chosen groups from the store. Numbers pass through FitSetting, so a
// damaged entry ends as a valid value, while texts are taken as stored.
void CQELMain::LoadSettings(unsigned groups) {
    for (const SettingKey& key : SettingKeys()) {
        if (!(key.group & groups))
            continue;
        // Taken before the variable is overwritten, so a missing entry can hand the present value
        // back.
        const int fallback = key.missing == kKeepCurrent ? *key.value : key.missing;
        // A row with an older name asks with kMissing, which no valid entry holds, to learn
        // whether the newer entry exists. With VCompress missing and VCompression at 60 the result
        // is 60; with both missing the current value stays. A stored VCompress of 0 counts as
        // present and becomes 75.
        int stored = int(GetProfileInt(key.section, key.entry, key.oldEntry ? kMissing : fallback));
        if (key.oldEntry && stored == kMissing)
            stored = int(GetProfileInt(key.section, key.oldEntry, fallback));
        *key.value = FitSetting(key, stored);
    }
    for (const TextSettingKey& key : TextSettingKeys())
        if (key.group & groups)
            *key.value = GetProfileString(key.section, key.entry, key.missing);
}

// Fits each number on its way out but leaves the variable as it is. Entries are written under the
// newer name only, so an older name is no longer consulted after the first save.
void CQELMain::SaveSettings(unsigned groups) {
    for (const SettingKey& key : SettingKeys())
        if ((key.group & groups) && key.saved)
            WriteProfileInt(key.section, key.entry, FitSetting(key, *key.value));
    for (const TextSettingKey& key : TextSettingKeys())
        if (key.group & groups)
            WriteProfileString(key.section, key.entry, *key.value);
}

// ---- The settings' own functions -------------------------------------------

void CQELMain::SetTargetWidth(int value) {
    // A width outside 50 to 10000 sets 800, whatever the width was before. The other size setters
    // work the same way with their own defaults.
    SetSetting(&s_targetWidth, value);
}
void CQELMain::SetTargetHeight(int value) {
    SetSetting(&s_targetHeight, value);
}
void CQELMain::SetUserWidth(int value) {
    SetSetting(&s_userWidth, value);
}
void CQELMain::SetUserHeight(int value) {
    SetSetting(&s_userHeight, value);
}
void CQELMain::SetMobileTargetWidth(int value) {
    SetSetting(&s_mobileTargetWidth, value);
}
void CQELMain::SetMobileTargetHeight(int value) {
    SetSetting(&s_mobileTargetHeight, value);
}
void CQELMain::SetMobileUserWidth(int value) {
    SetSetting(&s_mobileUserWidth, value);
}
void CQELMain::SetMobileUserHeight(int value) {
    SetSetting(&s_mobileUserHeight, value);
}
// Accepts 1 to 100; 0 or 101 sets 75.
void CQELMain::SetCompression(int value) {
    SetSetting(&s_compression, value);
}
void CQELMain::SetMobileCompression(int value) {
    // Every picture geometry of a loaded file sets it: its key is found once.
    static const SettingKey& key = KeyOf(&s_mobileCompression);
    // The same result as SetSetting, without the search through the table.
    s_mobileCompression = FitSetting(key, value);
}

// Leaves the viewport switch and its text alone, although LoadPreviewSettings loads them together
// with the sizes.
void CQELMain::ResetPreviewSizes() {
    ResetSettings(kGroupDesktopPreview | kGroupMobilePreview);
}

void CQELMain::LoadPreviewSettings() {
    LoadSettings(kGroupDesktopPreview | kGroupMobilePreview | kGroupViewport);
}

void CQELMain::SaveDesktopPreviewSizes() {
    SaveSettings(kGroupDesktopPreview);
}

void CQELMain::SaveMobilePreviewSizes() {
    SaveSettings(kGroupMobilePreview);
}

// The two switches on s_thread have no row in the table, so they are cleared by hand, and only for
// the calling thread.
void CQELMain::ResetCodeSettings() {
    ResetSettings(kGroupCode);
    s_thread.xhtmlSwitch = 0;
    s_thread.mobileMarkupSwitch = 0;
}

// The load writes the fields directly, so each value is then passed through its own setter as
// well. A new code setting needs both a table row and a call here.
void CQELMain::LoadCodeSettings() {
    LoadSettings(kGroupCode);
    SetSortObjDesk(s_codeSettings.sortObjDesk);
    SetSortObjMobile(s_codeSettings.sortObjMobile);
    SetGeoImg100(s_codeSettings.geoImg100);
    SetBrPostSpan(s_codeSettings.brPostSpan);
    SetSpareFlag(s_codeSettings.spare);
}

void CQELMain::SaveCodeSettings() {
    SaveSettings(kGroupCode);
}

void CQELMain::ResetImageFormatSettings() {
    ResetSettings(kGroupPictures);
}

void CQELMain::LoadImageFormatSettings() {
    LoadSettings(kGroupPictures);
}

// Writes the desktop format and compression only, as the two mobile rows are not marked as saved.
void CQELMain::SaveImageFormatSettings() {
    SaveSettings(kGroupPictures);
}

// Stores the mode in the project record and does not act on it; ApplyPositionMode passes it on.
// Replacing the record in ResetProjectValues discards the loaded mode.
void CQELMain::LoadPositionMode() {
    LoadSettings(kGroupPosition);
}

void CQELMain::LoadCharsetSettings() {
    LoadSettings(kGroupCharset);
}

void CQELMain::SaveCharsetSettings() {
    SaveSettings(kGroupCharset);
}

// Replaces the whole flags word when an entry exists, including bits set earlier through
// SetGlobalFlags. No save writes the word back.
void CQELMain::LoadGlobalFlags() {
    LoadSettings(kGroupGlobalFlags);
}

// Changes the variables in memory only; the settings store keeps its entries, and a later load
// brings them back.
void CQELMain::ResetStoredSettings() {
    ResetSettings(kGroupAll);
}
