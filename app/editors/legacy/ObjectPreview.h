// Drawing one page object scaled into a raster, as the legacy editors'
// previews do: the drawing state the view uses is kept and put back, and
// the high-render switch is off while it draws.
#pragma once

#include "platform/base/Geometry.h"

class CQELDib;
class CQELObject;

// `bounds` (model units) is mapped onto `view` (the whole raster when
// null).
void DrawObjectInto(CQELObject& object, const RECT& bounds, CQELDib& raster,
                    const RECT* view = nullptr);
