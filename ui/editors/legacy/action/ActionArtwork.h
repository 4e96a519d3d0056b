// The pictures of the action editor's buttons, drawn for the program at the
// sizes the pages ask for: the eight directions and the still button, the
// three start modes, mouse following across and down, and the shading
// editor's button.
#pragma once

#include <wx/bitmap.h>

// The picture `id` at `size` pixels, its mask colour transparent; an
// invalid bitmap for an id without a picture.
wxBitmap LoadActionArtwork(int id, int size);
