// A raster the library handed out, written as a PNG file. The thumbnailer
// writes one picture and exits: encoding the raster's own rows with the PNG
// library that the reading side already loads keeps the drawing library, and
// the window-system libraries it would bring in, out of the process.
#pragma once

#include <string>

struct QELRaster;

// The raster's pixels as an opaque 8-bit RGB PNG (the fourth byte of each
// pixel is not written); empty for a raster without pixels or when the
// encoder fails.
std::string EncodeRasterPng(const QELRaster& raster);

// Writes EncodeRasterPng's bytes at `path` through a file beside it, so that
// a full disk leaves no cut-off picture and an earlier one as it was; the
// picture is not synced to the disk (a thumbnail is made again at will).
bool SaveRasterPng(const QELRaster& raster, const char* path);
