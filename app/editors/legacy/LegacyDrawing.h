// Drawing the legacy editors' samples and previews into a raster: an object
// fitted into it, and the checkerboard behind shadings that map a
// transparent colour.
#pragma once

#include "platform/base/Geometry.h"

class CQELDib;
class CQELObject;

// The 16-pixel checkerboard: the window colour at the top left, the button
// face beside it.
void FillLegacyCheckerboard(CQELDib& raster);
// Draws `object` with its pen-bound rectangle fitted into the raster, the
// high-quality rendering and the editing aids off.
void DrawLegacyFitted(CQELObject& object, CQELDib& raster);
// The same with `bounds` (model units) fitted into the raster.
void DrawLegacyFitted(CQELObject& object, CQELDib& raster, const RECT& bounds);
// The same with `bounds` fitted into `view`, a part of the raster.
void DrawLegacyFitted(CQELObject& object, CQELDib& raster, const RECT& bounds, const RECT& view);
