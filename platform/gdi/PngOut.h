// Writes a bitmap as a PNG file, for tests and debugging. 32-bpp pixels are
// written opaque: the fourth byte is not an alpha channel here.
#pragma once

#include "platform/gdi/GdiTypes.h"

BOOL SaveBitmapPng(HBITMAP bitmap, const char* path);
// The bitmap selected in the device context.
BOOL SaveBitmapPng(HDC dc, const char* path);
