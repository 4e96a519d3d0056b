// The program's own pictures for the start-up windows, drawn at their
// sizes: the offer's two layouts (118, 119), the About box's and welcome
// dialog's picture (622), the splash picture (673), the hand cursor (1085).
#pragma once

#include <wx/bitmap.h>
#include <wx/cursor.h>

inline constexpr int IDB_OFFER_LAYOUT0 = 118;
inline constexpr int IDB_OFFER_LAYOUT1 = 119;
inline constexpr int IDB_ABOUT = 622;
inline constexpr int IDB_SPLASH = 673;
inline constexpr int IDC_HAND_LINK = 1085;

// An invalid bitmap for an unknown id.
wxBitmap LoadArtwork(int id);
wxCursor LoadHandCursor();
