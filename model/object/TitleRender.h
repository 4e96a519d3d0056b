// What the effects renderer asks of the text class to draw a smoothed
// title: the font fitted to the title's box at the rendering factor, and
// the title drawn in that font. The text class installs both.
#pragma once

#include "platform/base/Geometry.h"

class CDC;
class CQELGeometry;
class CQELObject;

struct TitleRenderServices {
    // The font width and height that stretch the title to the box; the box
    // becomes (0, 0, the width and height the text takes in that font).
    SIZE (*fitTitleFont)(CQELGeometry* text, CDC* dc, RECT& box) = nullptr;
    // The title drawn white into the box in the font of that size,
    // smoothed.
    void (*drawTitleInFont)(CQELGeometry* text, CQELObject* object, CDC* dc, const RECT& box,
                            const SIZE& fontSize) = nullptr;
};
void InstallTitleRenderServices(const TitleRenderServices& services);
const TitleRenderServices& GetTitleRenderServices();
