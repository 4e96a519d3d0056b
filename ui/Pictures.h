// The program's pictures at the sizes bars, menus and window managers ask
// for: its own, drawn for it (resources/icons, built into the program), and
// the named icons of the desktop's icon theme.
#pragma once

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

// The picture `name` at `size` by `size` pixels, with its transparency: the
// program's own picture of that name, else the theme's icon, its symbolic
// form first (drawn on the 16-pixel grid in one colour, as ours are).
// Single-colour pictures take the colour of button text, so that they stay
// legible on a dark theme. An invalid bitmap when neither has the name.
wxBitmap LoadPicture(const char* name, int size);
// The same at the sizes a menu entry may take: the smallest is drawn at
// once, the others when first asked for.
wxBitmapBundle LoadPictureBundle(const char* name);
// The same with every size drawn at once.
wxBitmapBundle LoadPictureBundleAtEverySize(const char* name);
bool IsOwnPicture(const char* name);

// The program's own colour picture, its window and desktop icon.
inline constexpr const char* kApplicationPicture = "QELTobbinV2";
// That picture at the sizes window managers and task bars use.
wxIconBundle ApplicationIcons();
