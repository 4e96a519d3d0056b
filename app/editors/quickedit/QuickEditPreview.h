// The little picture of the current object on the Quick Properties pages:
// the object fitted into a raster over the page's background, drawn with
// the view's own mapping, modes and switches put back afterwards.
#pragma once

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"

class CQELAttribute;
class CQELDib;
class CQELGeometry;
class CQELObject;

// White without a document or current page; else the page's first
// background colour, black when it has none.
COLORREF QuickEditPreviewBackground(bool hasDocument);
// Makes `raster` `width` x `height`, fills it with `background` and draws
// the object (when there is one) fitted into it `inset` pixels in from
// each side: its bounds, or `window` (page units) when given. False when
// the raster could not be made.
bool DrawObjectPreview(CQELObject* object, CQELDib& raster, int width, int height, int inset,
                       COLORREF background, const RECT* window = nullptr);
// The shape alone, without the object's shading and transformation, drawn
// through a passing object fitted `inset` pixels in from each side.
bool DrawGeometryPreview(CQELGeometry* geometry, CQELDib& raster, int width, int height, int inset,
                         COLORREF background);
// The shading on a rectangle the raster's size, drawn through a passing
// object that gives the shading back before it goes.
bool DrawShadingPreview(CQELAttribute* shading, CQELDib& raster, int width, int height,
                        COLORREF background);
