// The Quick Properties pages' own pictures: the help buttons' question mark
// (1113), the object's lock, open (22574) and shut (22575), the new shading
// (22627) and Edit Vertices (22628) buttons, and the colour pick's pipette
// cursor (1109; 1110 was its picture for older systems, the same here).
#pragma once

#include <wx/bitmap.h>
#include <wx/cursor.h>

inline constexpr int IDB_QUICK_HELP = 1113;
inline constexpr int IDB_QUICK_NEW_SHADING = 22627;
inline constexpr int IDB_QUICK_EDIT_VERTICES = 22628;
inline constexpr int IDC_QUICK_PICK = 1109;
inline constexpr int IDC_QUICK_PICK_OLD = 1110;

// An invalid bitmap for an unknown id.
wxBitmap LoadQuickEditArtwork(int id);
// The pipette whose tip is the hot spot.
wxCursor LoadQuickPickCursor(int id);
