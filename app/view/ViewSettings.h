// The editing view's persistent settings in the `ViewWindow` section (and
// the selection outline style in `Document`), read once per run when the
// view is first shown and written when its window is destroyed. Every
// value is clamped where it is read, so that nothing from the settings
// store reaches a division unchecked.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

// Display toggles: the bits of `FLAGS`.
inline constexpr DWORD kViewShowGrid = 0x1;
inline constexpr DWORD kViewShowBorder = 0x2;
inline constexpr DWORD kViewSnapToGrid = 0x4;
inline constexpr DWORD kViewSpare8 = 0x8;
inline constexpr DWORD kViewShowGuides = 0x10;
inline constexpr DWORD kViewSpare32 = 0x20;
inline constexpr DWORD kViewHighRender = 0x40;
inline constexpr DWORD kViewGuidesOnTop = 0x80;

// Selection outline style (`SelBorders`).
inline constexpr DWORD kOutlineZeroWidth = 0x10;
inline constexpr DWORD kOutlineWithHandles = 0x20;
inline constexpr DWORD kOutlineHandles = 0x80;
inline constexpr DWORD kOutlineSwitch = 0x100;
inline constexpr DWORD kOutlineMask = 0x1B0;
inline constexpr DWORD kDefaultOutlineStyle = 432;

inline constexpr int kDefaultFreehandSpacing = 25;
inline constexpr int kDefaultGridSpacing = 10;

struct ViewSettings {
    DWORD flags = kViewShowBorder | kViewShowGuides | kViewHighRender;
    int freehandSpacing = kDefaultFreehandSpacing;
    int gridSpacing = kDefaultGridSpacing;
    double zoom = 1.5;
    DWORD outlineStyle = kDefaultOutlineStyle;
    RECT targetWindow = {0, 0, 800, 600};
};

// Below 1 becomes 1.
int ClampFreehandSpacing(int spacing);
// The grid, snap and rotation-step code divides by the spacing: below 1
// becomes 1.
int ClampGridSpacing(int spacing);
// The stored whole number read back unsigned; above 100 or below 0.001
// (so 0 and every negative number) becomes 1.0.
double ClampStoredZoom(UINT stored);

// The settings as stored, each with `current`'s value as its default. On
// the first run after installation the high-quality bit is set whatever
// `FLAGS` holds.
ViewSettings ReadViewSettings(const ViewSettings& current, bool firstRunAfterInstall);
// `WL`, `WT`, `WR`, `WB`, `FREEH`, `SNAPR`, `FLAGS`, `Zoom` (cut to a whole
// number) and `Document`/`SelBorders` (masked), in that order.
void WriteViewSettings(const ViewSettings& settings);
