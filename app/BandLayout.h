// The band tables of the main window's four rebars: which bar sits in
// which band, in which order, at which width and with which band style; the
// built-in layouts, and the saved text "rebar%d" in section "Settings" that
// keeps a table between runs. No window here: the frame applies a table to
// its docks and reads its docks back into a table.
#pragma once

#include "platform/base/CString.h"

#include <cstdint>
#include <vector>

// Band style bits of the rebar control.
inline constexpr int RBBS_BREAK = 0x1;
inline constexpr int RBBS_HIDDEN = 0x8;
inline constexpr int RBBS_GRIPPERALWAYS = 0x80;
inline constexpr int RBBS_USECHEVRON = 0x200;
inline constexpr int kDefaultBandStyle = RBBS_GRIPPERALWAYS | RBBS_USECHEVRON;

// The rebars' kinds (also the toolbar options dialog's location items).
inline constexpr int kRebarTop = 0;
inline constexpr int kRebarBottom = 1;
inline constexpr int kRebarLeft = 2;
inline constexpr int kRebarRight = 3;
inline constexpr int kRebarCount = 4;
// The layout index of each kind: top 0, left 1, bottom 2, right 3.
int LayoutIndexOfRebarKind(int kind);
int RebarKindOfLayoutIndex(int layoutIndex);

// The bars' ids: registry id, control id and band id at once.
inline constexpr int kFileBarId = 22904;
inline constexpr int kPageBarId = 22797;
inline constexpr int kEditBarId = 23873;
inline constexpr int kPublishBarId = 22927;
inline constexpr int kToolsBarId = 356;
inline constexpr int kDisplayBarId = 23891;
inline constexpr int kArrangeBarId = 354;

// The built-in layouts hold 4 + 1 + 2 + 0 bands; saved counts that do not
// add up to this reset the whole layout.
inline constexpr int kDefaultBandTotal = 7;
// A saved count above this takes the rebar's built-in layout.
inline constexpr int kMaximumSavedBands = 10;
// A full table grows by this many entries.
inline constexpr int kBandTableGrowth = 6;
// A width of -1 stands for the bar's own size.
inline constexpr int kBarOwnWidth = -1;

struct BandEntry {
    int32_t barId = 0;
    int32_t index = 0; // the band's position when it was saved; not used when applying
    int32_t width = 0;
    int32_t style = 0;
    bool operator==(const BandEntry& other) const {
        return barId == other.barId && index == other.index && width == other.width &&
               style == other.style;
    }
};

// One rebar's table: `Count` entries in use out of `Capacity` allocated.
class CBandTable {
public:
    int Count() const { return m_count; }
    int Capacity() const { return int(m_entries.size()); }
    const BandEntry& Entry(int index) const { return m_entries[size_t(index)]; }
    BandEntry& Entry(int index) { return m_entries[size_t(index)]; }
    // The entries in use.
    std::vector<BandEntry> Entries() const;

    // Builds the table from a layout text: the count, then at most that
    // many entries; see the .cpp for the rules. An unparsable count leaves
    // the table empty; a count outside 0..10 takes `fallback` instead.
    void Parse(const char* text, const char* fallback);
    // Appends {bar id, count, width, style}, growing a full table by six.
    void Append(int barId, int width, int style);
    // Removes an entry; the later ones move down and take their new
    // position as index. False for an index out of range.
    bool Remove(int index);
    // Every entry cleared, the count 0; the capacity stays.
    void Clear();

private:
    std::vector<BandEntry> m_entries;
    int m_count = 0;
};

// "rebar%d" of the layout index.
CString BandLayoutKey(int layoutIndex);
// The built-in layout of a layout index as text ("0x%x,0x%x,0x%x,0x%x:" per
// entry after the count).
CString DefaultBandLayoutText(int layoutIndex);
// The text a rebar saves: the full band count, then the bands that could
// be read ("0x%x,%x,0x%x,0x%x:": the position without "0x").
CString FormatBandLayout(int bandCount, const std::vector<BandEntry>& bands);
// The count at the head of a saved text; 0 when empty or unparsable.
int ParseSavedBandCount(const char* text);

// Compares the four saved counts with the built-in total; TRUE (and the
// mismatch flag set) when they differ.
bool CheckSavedBandLayouts();
bool BandLayoutMismatch();
void SetBandLayoutMismatch(bool mismatch);
// The table of a layout index: the saved text unless the layout is being
// reset (`LayoutResetSwitch`) or the saved counts did not match.
void LoadBandLayout(CBandTable& table, int layoutIndex);
void SaveBandLayout(int layoutIndex, int bandCount, const std::vector<BandEntry>& bands);
