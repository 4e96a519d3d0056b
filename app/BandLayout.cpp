/*
 * Turns the saved text of each rebar into a band table and back. A load picks either the stored
 * text or the built-in one, and CBandTable::Parse reads whichever it gets, so both share one colon
 * and comma form. CheckSavedBandLayouts has to run before the first LoadBandLayout: a missing
 * value reads as "0", an empty rebar, and without a reset it is the mismatch flag that brings in
 * the built-in layouts on a first run. That flag is shared by all four rebars and holds until the
 * next check or SetBandLayoutMismatch.
 */
#include "app/BandLayout.h"

#include "app/SystemInfo.h"
#include "platform/system/Profile.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kEmptyLayout = "0";
// Fields longer than this are no number of ours (8 hex digits, a sign and
// "0x"), whatever follows.
constexpr size_t kMaximumFieldLength = 16;

struct DefaultLayout {
    int count;
    BandEntry entries[8];
};
// Ordered by layout index (top, left, bottom, right), not by rebar kind. The counts must add up to
// kDefaultBandTotal, or a saved default layout would itself count as a mismatch.
constexpr DefaultLayout kDefaultLayouts[kRebarCount] = {
    {4,
     {{kFileBarId, 0, 111, kDefaultBandStyle},
      {kPageBarId, 1, 178, kDefaultBandStyle},
      {kEditBarId, 4, 298, kDefaultBandStyle},
      {kPublishBarId, 5, 150, kDefaultBandStyle}}},
    {1, {{kToolsBarId, 0, kBarOwnWidth, kDefaultBandStyle}}},
    {2, {{kDisplayBarId, 3, 175, kDefaultBandStyle}, {kArrangeBarId, 1, 703, kDefaultBandStyle}}},
    {0, {}},
};

bool g_mismatch = false;

// A hexadecimal number with or without "0x", optionally negative, as the
// C library's "%x" reads it, but bounded: more than 32 bits is no number.
bool ParseHex(const std::string& field, int32_t& value) {
    if (field.empty() || field.size() > kMaximumFieldLength)
        return false;
    size_t at = 0;
    while (at < field.size() && (field[at] == ' ' || field[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < field.size() && (field[at] == '-' || field[at] == '+'))
        negative = field[at++] == '-';
    if (at + 1 < field.size() && field[at] == '0' && (field[at + 1] == 'x' || field[at + 1] == 'X'))
        at += 2;
    uint64_t number = 0;
    size_t digits = 0;
    for (; at < field.size(); ++at, ++digits) {
        const char c = field[at];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        // Text after the digits is ignored: "12g" reads as 0x12.
        if (digit < 0)
            break;
        number = number * 16 + uint64_t(digit);
        // Checked after each digit, so the number is at most 0xFFFFFFFF before the next step and
        // the 64-bit product cannot overflow.
        if (number > 0xFFFFFFFFull)
            return false;
    }
    if (digits == 0)
        return false;
    const uint32_t bits = uint32_t(number);
    // Both "-1" and "0xffffffff" give -1, so kBarOwnWidth survives being written as unsigned "%x".
    value = int32_t(negative ? 0u - bits : bits);
    return true;
}

// The text up to the next ":" from `at`; `at` moves past the colon.
std::string NextToken(const char* text, size_t length, size_t& at) {
    const size_t start = at;
    while (at < length && text[at] != ':')
        ++at;
    std::string token(text + start, at - start);
    if (at < length)
        ++at;
    return token;
}

// Fields that are missing or follow an unreadable one keep the 0 that Parse gave them:
// "0x164,1,zz,0x280" sets bar 356 and index 1 and leaves width and style 0. A fifth field is
// ignored.
void ParseEntry(const std::string& token, BandEntry& entry) {
    int32_t* fields[4] = {&entry.barId, &entry.index, &entry.width, &entry.style};
    size_t start = 0;
    for (int32_t* field : fields) {
        const size_t comma = token.find(',', start);
        const std::string text =
            token.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Like a scanner, stop at the first field that does not read.
        if (!ParseHex(text, *field))
            return;
        if (comma == std::string::npos)
            return;
        start = comma + 1;
    }
}

} // namespace

// Kind and layout index differ in the middle: bottom is kind 1 but index 2, left is kind 2 but
// index 1. Saved names use the layout index, and RebarKindOfLayoutIndex must stay the exact
// inverse.
int LayoutIndexOfRebarKind(int kind) {
    switch (kind) {
    case kRebarTop:
        return 0;
    case kRebarLeft:
        return 1;
    case kRebarBottom:
        return 2;
    case kRebarRight:
        return 3;
    default:
        return -1;
    }
}

int RebarKindOfLayoutIndex(int layoutIndex) {
    static constexpr int kinds[kRebarCount] = {kRebarTop, kRebarLeft, kRebarBottom, kRebarRight};
    return layoutIndex >= 0 && layoutIndex < kRebarCount ? kinds[layoutIndex] : -1;
}

std::vector<BandEntry> CBandTable::Entries() const {
    return std::vector<BandEntry>(m_entries.begin(), m_entries.begin() + m_count);
}

void CBandTable::Parse(const char* text, const char* fallback) {
    m_entries.clear();
    m_count = 0;
    const char* source = text ? text : "";
    size_t length = std::strlen(source);
    size_t at = 0;
    int32_t count = 0;
    if (!ParseHex(NextToken(source, length, at), count))
        return;
    // The fallback replaces the whole text, so reading restarts at the fallback's own count.
    if ((count < 0 || count > kMaximumSavedBands) && fallback) {
        source = fallback;
        length = std::strlen(source);
        at = 0;
        if (!ParseHex(NextToken(source, length, at), count) || count < 0 ||
            count > kMaximumSavedBands)
            return;
    } else if (count < 0 || count > kMaximumSavedBands) {
        return;
    }
    // The counted entries all exist from here on, zeroed. If "4:" is followed by a single entry,
    // Count() is still 4 and the last three have bar id 0.
    m_entries.assign(size_t(count), BandEntry{});
    m_count = count;
    for (int entry = 0; entry < count && at < length; ++entry) {
        const std::string token = NextToken(source, length, at);
        if (token.empty())
            break;
        ParseEntry(token, m_entries[size_t(entry)]);
    }
}

void CBandTable::Append(int barId, int width, int style) {
    // Parse leaves the capacity equal to the count, so the first Append after it grows the table:
    // from 4 entries to room for 10, with the new one at index 4.
    if (m_count >= Capacity())
        m_entries.resize(size_t(m_count + kBandTableGrowth));
    m_entries[size_t(m_count)] = BandEntry{barId, m_count, width, style};
    ++m_count;
}

bool CBandTable::Remove(int index) {
    if (index < 0 || index >= m_count)
        return false;
    for (int at = index; at + 1 < m_count; ++at) {
        m_entries[size_t(at)] = m_entries[size_t(at + 1)];
        m_entries[size_t(at)].index = at;
    }
    // The freed slot is cleared but kept, so the capacity stays and a later Append can use it.
    m_entries[size_t(m_count - 1)] = BandEntry{};
    --m_count;
    return true;
}

void CBandTable::Clear() {
    for (BandEntry& entry : m_entries)
        entry = BandEntry{};
    m_count = 0;
}

CString BandLayoutKey(int layoutIndex) {
    CString key;
    key.Format("rebar%d", layoutIndex);
    return key;
}

CString DefaultBandLayoutText(int layoutIndex) {
    if (layoutIndex < 0 || layoutIndex >= kRebarCount)
        return CString(kEmptyLayout);
    const DefaultLayout& layout = kDefaultLayouts[layoutIndex];
    CString text;
    text.Format("%x:", unsigned(layout.count));
    for (int i = 0; i < layout.count; ++i) {
        const BandEntry& entry = layout.entries[i];
        CString part;
        // The first band of the top rebar becomes "0x5978,0x0,0x6f,0x280:".
        part.Format("0x%x,0x%x,0x%x,0x%x:", unsigned(entry.barId), unsigned(entry.index),
                    unsigned(entry.width), unsigned(entry.style));
        text += part;
    }
    return text;
}

// When bandCount exceeds the number of entries given, the difference comes back from Parse as
// zeroed entries at the end. A count above kMaximumSavedBands makes the next load take the
// built-in layout.
CString FormatBandLayout(int bandCount, const std::vector<BandEntry>& bands) {
    CString text;
    text.Format("%x:", unsigned(bandCount));
    for (const BandEntry& entry : bands) {
        CString part;
        part.Format("0x%x,%x,0x%x,0x%x:", unsigned(entry.barId), unsigned(entry.index),
                    unsigned(entry.width), unsigned(entry.style));
        text += part;
    }
    return text;
}

int ParseSavedBandCount(const char* text) {
    const char* source = text ? text : "";
    size_t at = 0;
    int32_t count = 0;
    return ParseHex(NextToken(source, std::strlen(source), at), count) ? count : 0;
}

bool CheckSavedBandLayouts() {
    long long total = 0;
    for (int layout = 0; layout < kRebarCount; ++layout)
        total +=
            ParseSavedBandCount(GetProfileString(kSection, BandLayoutKey(layout), kEmptyLayout));
    // Only the sum is compared. With nothing saved it is 0, not 7, so a first run reports a
    // mismatch.
    g_mismatch = total != kDefaultBandTotal;
    return g_mismatch;
}

bool BandLayoutMismatch() {
    return g_mismatch;
}

void SetBandLayoutMismatch(bool mismatch) {
    g_mismatch = mismatch;
}

void LoadBandLayout(CBandTable& table, int layoutIndex) {
    const CString defaults = DefaultBandLayoutText(layoutIndex);
    const CString text = LayoutResetSwitch || g_mismatch
                             ? defaults
                             : GetProfileString(kSection, BandLayoutKey(layoutIndex), kEmptyLayout);
    // The built-in text is passed even when the saved one is used, because a matching total does
    // not rule out a single bad count: 12 and -5 also make 7.
    table.Parse(text, defaults);
}

void SaveBandLayout(int layoutIndex, int bandCount, const std::vector<BandEntry>& bands) {
    WriteProfileString(kSection, BandLayoutKey(layoutIndex), FormatBandLayout(bandCount, bands));
}
