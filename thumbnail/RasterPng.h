// A raster the library handed out, written as a PNG file: its own top-down
// rows go to the PNG library as they are, with the settings that suit a
// page's picture, instead of through the general bitmap writer (a pixel at a
// time into a drawing surface, then the PNG library's slowest settings).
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
