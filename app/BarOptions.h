// The per-bar options of the main frame: shown, large buttons and text
// labels, one bit per bar in the `ToolBars` values "Flags", "Size" and
// "Label".
#pragma once

// The bars' bits.
inline constexpr unsigned kBarFile = 0x1;
inline constexpr unsigned kBarTools = 0x2;
inline constexpr unsigned kBarPage = 0x4;
inline constexpr unsigned kBarArrange = 0x8;
inline constexpr unsigned kBarObject = 0x10;
inline constexpr unsigned kBarPublish = 0x20;
// The rulers in "Flags", the Edit bar in "Size" and "Label".
inline constexpr unsigned kBarRulersOrEdit = 0x40;
// The Edit bar in "Flags" only.
inline constexpr unsigned kBarEditShown = 0x80;
inline constexpr unsigned kBarDisplay = 0x800;

inline constexpr int kDefaultBarFlags = 2543;
inline constexpr int kDefaultBarSize = 2;
inline constexpr int kDefaultBarLabel = 174;

struct BarOptions {
    // The bits that stand for a bar, as read; other bits are dropped.
    unsigned shown = 0;
    unsigned large = 0;
    unsigned labels = 0;

    bool Shown(unsigned bar) const { return (shown & bar) != 0; }
    bool Large(unsigned bar) const { return (large & bar) != 0; }
    bool Labelled(unsigned bar) const { return (labels & bar) != 0; }
};

// The defaults with `reset`, else the saved values with the defaults.
BarOptions LoadBarOptions(bool reset);
void SaveBarOptions(const BarOptions& options);
