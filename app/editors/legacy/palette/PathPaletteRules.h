// The windowless rules of the path palette: which button shows the view's
// path mode, which command the palette's stored mode sends the view when
// it opens, and the placement text it keeps between runs (placement
// flags, show command, minimised and maximised positions, the normal
// rectangle and the mode), read so that a damaged or off-screen value
// still leaves the palette whole and on a screen.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"

#include <vector>

inline constexpr const char* kPathPaletteSection = "Settings";
inline constexpr const char* kPathPaletteValue = "PathDialog";
// Ten numbers and no mode: the placement a first opening takes.
inline constexpr const char* kPathPaletteDefault = "0,1,-1,-1,-1,-1,126,167,215,347";

// The buttons in the order of their mode indexes 0 to 7.
inline constexpr int kPathPaletteButtons[] = {23630, 23631, 23632, 23633,
                                              23634, 23635, 23563, 23562};
inline constexpr int kPathPaletteOk = 23636;

// The palette's index for a path mode of the view: Move 0, Line 1, both
// ellipse modes 3, Rect 2, Spline 4; -1 (no button) for any other.
int PathPaletteIndexForViewMode(int viewMode);
// The button checked for an index, 0 for none.
int PathPaletteCheckedButton(int index);
// The command the palette sends the view as it opens: the stored mode's
// own for Move, Rect, Ellipse and Spline, Line for any other.
int PathPaletteOpeningCommand(int storedIndex);

struct PathPalettePlacement {
    unsigned flags = 0;
    unsigned showCommand = 1;
    POINT minimised{-1, -1};
    POINT maximised{-1, -1};
    RECT normal{0, 0, 0, 0};
    // False when fewer than the ten placement numbers could be read.
    bool hasPlacement = false;
    // The eleventh number, or -1 when it is missing or no mode index.
    int mode = -1;
};

// Reads the stored text (empty: the default). Numbers stop at the first
// one that does not read; an eleventh outside -1..7 is no mode.
PathPalettePlacement ParsePathPaletteSetting(const char* text);
CString FormatPathPaletteSetting(const PathPalettePlacement& placement, int mode);

// Where the palette of `size` stands: the stored rectangle's top-left
// corner with the palette's own size, moved onto the monitor nearest to it
// when it would stand off every monitor (it then touches the nearest
// monitor's edge), or the stored corner left alone without monitors.
RECT PlacePathPalette(const RECT& stored, SIZE size, const std::vector<RECT>& monitors);
