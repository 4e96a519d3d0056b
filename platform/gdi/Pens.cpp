/*
 * Creates pen objects and tells the drawing code whether the selected pen is visible and how wide
 * it is on the device. The creating calls reduce their input to a style, a width and a colour.
 * Width 0 is the shared convention for a one-pixel pen.
 */
#include "platform/gdi/Pens.h"

#include "platform/gdi/DcInternal.h"

namespace {

PenObject* MakeStockPen(COLORREF colour, UINT style) {
    auto* pen = new PenObject;
    pen->style = style;
    pen->colour = colour;
    pen->stock = true;
    return pen;
}

} // namespace

// The three pens are made once and shared; an unlisted id gives the black one.
PenObject* StockPen(int id) {
    static PenObject* white = MakeStockPen(RGB(255, 255, 255), PS_SOLID);
    static PenObject* black = MakeStockPen(RGB(0, 0, 0), PS_SOLID);
    static PenObject* none = MakeStockPen(RGB(0, 0, 0), PS_NULL);
    switch (id) {
    case WHITE_PEN:
        return white;
    case NULL_PEN:
        return none;
    default:
        return black;
    }
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style < int(PS_SOLID) || style > int(PS_INSIDEFRAME))
        style = PS_SOLID;
    auto* pen = new PenObject;
    pen->style = UINT(style);
    pen->width = width < 0 ? 0 : width;
    pen->colour = colour;
    return pen;
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen)
        return nullptr;
    return CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD, const DWORD*) {
    if (!brush)
        return nullptr;
    bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    // A cosmetic pen is one pixel wide.
    if (!geometric && width != 1)
        return nullptr;
    // Styles past PS_INSIDEFRAME become solid, while the type, cap and join bits are kept.
    if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME)
        style = (style & ~PS_STYLE_MASK) | PS_SOLID;
    auto* pen = new PenObject;
    pen->style = style;
    // Storing 0 for a cosmetic pen keeps it out of the scaling in PenDeviceWidth.
    pen->width = geometric ? int(width) : 0;
    pen->colour = brush->lbStyle == BS_NULL ? RGB(0, 0, 0) : brush->lbColor;
    // A null brush becomes a null pen style, which PenVisible reports as invisible.
    if (brush->lbStyle == BS_NULL)
        pen->style = (style & ~PS_STYLE_MASK) | PS_NULL;
    return pen;
}

bool PenVisible(const DeviceContext& dc) {
    return dc.state.pen && dc.state.pen->Dash() != PS_NULL;
}

int PenDeviceWidth(const DeviceContext& dc) {
    const PenObject* pen = dc.state.pen;
    if (!pen || pen->width == 0)
        return 1;
    return WidthToDevice(dc.state, pen->width);
}
