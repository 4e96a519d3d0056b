// The Quick Properties pages' own pictures: the help buttons' question mark
// (1113) and the object's lock, open (22574) and shut (22575).
#pragma once

#include <wx/bitmap.h>

inline constexpr int IDB_QUICK_HELP = 1113;

// An invalid bitmap for an unknown id.
wxBitmap LoadQuickEditArtwork(int id);
