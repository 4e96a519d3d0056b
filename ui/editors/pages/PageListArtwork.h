// The page-list dialogs' own pictures: the two item pictures of bitmap 1167
// (a page that includes the object, one that does not; 16 x 15 each, light
// grey the transparent colour) and the two cursors of a drag, over the list
// and elsewhere.
#pragma once

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/imaglist.h>

inline constexpr int IDB_PAGE_INCLUDE = 1167;
inline constexpr int kPagePictureWidth = 16;
inline constexpr int kPagePictureHeight = 15;
inline constexpr int kPageIncludedPicture = 0;
inline constexpr int kPageNotIncludedPicture = 1;

// Both pictures side by side, the grey left where they are transparent.
wxBitmap LoadPageIncludeBitmap();
// The pictures as a masked image list.
wxImageList* MakePageIncludeImages();
// A page with an arrow: the selection may be dropped here.
wxCursor PageDropCursor();
// A page with a bar: a drop here does nothing.
wxCursor PageNoDropCursor();
