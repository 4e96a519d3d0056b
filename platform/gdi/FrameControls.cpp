/*
 * Draws bevelled edges, push buttons, check boxes, radio buttons, scroll arrows and size grips in
 * system colours. DrawFrameControl picks the control from the type and state bits; push buttons
 * and scroll arrows get their border from DrawEdge, while check boxes call Ring directly. Borders
 * are painted from the outside inward: Ring shrinks the rectangle it is given, so the next ring,
 * the fill or the tick lands inside the last one. Straight shapes come down to Fill, round ones to
 * arcs and ellipses, and the size grip to single pixels.
 */
#include "platform/gdi/FrameControls.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Lines.h"
#include "platform/gdi/Pens.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>

namespace {

// Both members are system colour indices, not colour values. The names fit a raised edge; for a
// sunken one lightSide holds the darker colour.
struct EdgeColours {
    int lightSide; // top and left
    int darkSide;  // bottom and right
};

// The right and bottom bounds are exclusive, so a strip from left 3 to right 4 paints column 3
// alone. Empty or inverted strips, which very small controls can produce, paint nothing.
void Fill(HDC dc, int left, int top, int right, int bottom, int colour) {
    if (left >= right || top >= bottom)
        return;
    RECT rect{left, top, right, bottom};
    FillRect(dc, &rect, GetSysColorBrush(colour));
}

// BF_MONO takes precedence over BF_FLAT, and both over BF_SOFT. If both outer bits are set, the
// raised one wins.
EdgeColours OuterColours(UINT edge, UINT flags) {
    if (flags & BF_MONO)
        return {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
    if (flags & BF_FLAT)
        return {COLOR_BTNSHADOW, COLOR_BTNSHADOW};
    // Soft edges swap two colours between the rings: a raised edge takes COLOR_BTNHIGHLIGHT
    // outside and COLOR_3DLIGHT inside instead of the reverse. For a sunken edge the two dark
    // colours swap. InnerColours must keep the matching half.
    bool soft = flags & BF_SOFT;
    if (edge & BDR_RAISEDOUTER)
        return {soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW};
    return {soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
}

// The mono and flat colours equal those DrawEdge uses for BF_MIDDLE, so with a filled middle the
// inner ring blends into it and only the outer line shows.
EdgeColours InnerColours(UINT edge, UINT flags) {
    if (flags & BF_MONO)
        return {COLOR_WINDOW, COLOR_WINDOW};
    if (flags & BF_FLAT)
        return {COLOR_BTNFACE, COLOR_BTNFACE};
    bool soft = flags & BF_SOFT;
    if (edge & BDR_RAISEDINNER)
        return {soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
    return {soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT};
}

// One ring of one-pixel lines on the sides in `flags`; the rectangle
// shrinks past them.
void Ring(HDC dc, RECT& rect, EdgeColours colours, UINT flags) {
    int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // For a rectangle 0,0,10,10 with all sides, the left line covers rows 0 to 8 and the top line
    // columns 0 to 8, while the right and bottom lines take column 9 and row 9 in full. Where the
    // bottom or right side is absent, the light line runs to the end.
    int lightBottom = (flags & BF_BOTTOM) ? b - 1 : b;
    int lightRight = (flags & BF_RIGHT) ? r - 1 : r;
    if (flags & BF_LEFT)
        Fill(dc, l, t, l + 1, lightBottom, colours.lightSide);
    if (flags & BF_TOP)
        Fill(dc, l, t, lightRight, t + 1, colours.lightSide);
    if (flags & BF_RIGHT)
        Fill(dc, r - 1, t, r, b, colours.darkSide);
    if (flags & BF_BOTTOM)
        Fill(dc, l, b - 1, r, b, colours.darkSide);
    // Only sides that were drawn move inward, so a following ring still reaches the edge on an
    // open side.
    if (flags & BF_LEFT)
        ++rect.left;
    if (flags & BF_TOP)
        ++rect.top;
    if (flags & BF_RIGHT)
        --rect.right;
    if (flags & BF_BOTTOM)
        --rect.bottom;
}

// Centres the largest square that fits. For 20 by 13 the side is 13 and the left offset 7 / 2 = 3,
// so the odd spare pixel falls on the right.
RECT Square(const RECT& rect) {
    int side = std::min(rect.right - rect.left, rect.bottom - rect.top);
    int left = rect.left + (rect.right - rect.left - side) / 2;
    int top = rect.top + (rect.bottom - rect.top - side) / 2;
    return RECT{left, top, left + side, top + side};
}

void CheckMark(HDC dc, const RECT& inside, int colour) {
    // A 7 x 7 tick, each column three pixels tall.
    static const int kTops[7] = {2, 3, 4, 3, 2, 1, 0};
    // The tick has a fixed size and is only centred. In a 13 pixel box with two rings the inside
    // runs from 2 to 11, so left is (2 + 11 - 7) / 2 = 3 and one pixel stays free on each side.
    int left = (inside.left + inside.right - 7) / 2;
    int top = (inside.top + inside.bottom - 7) / 2;
    for (int column = 0; column < 7; ++column)
        Fill(dc, left + column, top + kTops[column], left + column + 1, top + kTops[column] + 3,
             colour);
}

// Draws half of the ellipse in the box, split along the diagonal from top right to bottom left.
// Arc runs counterclockwise by default, so starting at the top right passes over the top left, and
// swapping the end points gives the other half.
void HalfRing(HDC dc, const RECT& box, int colour, bool topLeft) {
    HPEN pen = CreatePen(PS_SOLID, 0, GetSysColor(colour));
    HGDIOBJ old = SelectObject(dc, pen);
    if (topLeft)
        Arc(dc, box.left, box.top, box.right, box.bottom, box.right, box.top, box.left, box.bottom);
    else
        Arc(dc, box.left, box.top, box.right, box.bottom, box.left, box.bottom, box.right, box.top);
    // The pen must be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The stock pen and the system colour brush are shared objects, so they are deselected but not
// deleted.
void Disc(HDC dc, const RECT& box, int colour) {
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(colour));
    // The null pen leaves the right and bottom edge out.
    Ellipse(dc, box.left, box.top, box.right + 1, box.bottom + 1);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

// Each ring shrinks the box, so the fill and the tick use what is left: 11 pixels of a 13 pixel
// box in the mono and flat looks, 9 in the bevelled one.
BOOL CheckBox(HDC dc, const RECT& rect, UINT state) {
    RECT box = Square(rect);
    if (state & DFCS_MONO) {
        Ring(dc, box, {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME}, BF_RECT);
    } else if (state & DFCS_FLAT) {
        Ring(dc, box, {COLOR_BTNSHADOW, COLOR_BTNSHADOW}, BF_RECT);
    } else {
        Ring(dc, box, OuterColours(EDGE_SUNKEN, 0), BF_RECT);
        Ring(dc, box, InnerColours(EDGE_SUNKEN, 0), BF_RECT);
    }
    bool grey = state & (DFCS_PUSHED | DFCS_INACTIVE);
    Fill(dc, box.left, box.top, box.right, box.bottom, grey ? COLOR_BTNFACE : COLOR_WINDOW);
    if (state & DFCS_CHECKED)
        CheckMark(dc, box, (state & DFCS_INACTIVE) ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
    return TRUE;
}

BOOL RadioButton(HDC dc, const RECT& rect, UINT state) {
    RECT box = Square(rect);
    RECT outline{box.left, box.top, box.right, box.bottom};
    int saved = SaveDC(dc);
    bool grey = state & (DFCS_PUSHED | DFCS_INACTIVE);
    // The disc goes down before the half rings, so that the outline is painted over its rim.
    Disc(dc, RECT{box.left + 1, box.top + 1, box.right - 2, box.bottom - 2},
         grey ? COLOR_BTNFACE : COLOR_WINDOW);
    if (state & (DFCS_MONO | DFCS_FLAT)) {
        int colour = (state & DFCS_MONO) ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW;
        HalfRing(dc, outline, colour, true);
        HalfRing(dc, outline, colour, false);
    } else {
        HalfRing(dc, outline, COLOR_BTNSHADOW, true);
        HalfRing(dc, outline, COLOR_BTNHIGHLIGHT, false);
        RECT inner{outline.left + 1, outline.top + 1, outline.right - 1, outline.bottom - 1};
        HalfRing(dc, inner, COLOR_3DDKSHADOW, true);
        HalfRing(dc, inner, COLOR_3DLIGHT, false);
    }
    if (state & DFCS_CHECKED) {
        int side = box.right - box.left;
        // The dot is a third of the side but at least 2 pixels: side 13 gives a dot of 4 at offset
        // (13 - 4) / 2 = 4.
        int dot = std::max(2, side / 3);
        int left = box.left + (side - dot) / 2;
        int top = box.top + (side - dot) / 2;
        Disc(dc, RECT{left, top, left + dot - 1, top + dot - 1},
             (state & DFCS_INACTIVE) ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
    }
    RestoreDC(dc, saved);
    return TRUE;
}

// Mono is tested last and so overrides flat. A checked push button looks the same as a pressed
// one. The caller's rectangle changes only with DFCS_ADJUSTRECT, and then by two pixels a side,
// one for each ring.
void ButtonFrame(HDC dc, RECT& rect, UINT state) {
    UINT flags = BF_RECT | BF_MIDDLE | BF_SOFT;
    if (state & DFCS_FLAT)
        flags = BF_RECT | BF_MIDDLE | BF_FLAT;
    if (state & DFCS_MONO)
        flags = BF_RECT | BF_MIDDLE | BF_MONO;
    bool down = state & (DFCS_PUSHED | DFCS_CHECKED);
    RECT inside = rect;
    DrawEdge(dc, &inside, down ? EDGE_SUNKEN : EDGE_RAISED, flags | BF_ADJUST);
    if (state & DFCS_ADJUSTRECT)
        rect = inside;
}

// A solid triangle pointing `direction` (0 up, 1 down, 2 left, 3 right).
void Arrow(HDC dc, const RECT& rect, int direction, int colour, int shift) {
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // A 16 by 16 control gives size 4. An up arrow then has rows 1, 3, 5 and 7 pixels wide, on
    // rows 6 to 9 of the control when shift is 0.
    int size = std::max(2, std::min(width, height) / 4);
    int centreX = rect.left + width / 2 + shift;
    int centreY = rect.top + height / 2 + shift;
    for (int step = 0; step < size; ++step) {
        // Up and left arrows start at the tip and widen; down and right arrows start at the base
        // and narrow.
        int reach = (direction == 0 || direction == 2) ? step : size - 1 - step;
        int at = step - size / 2;
        if (direction <= 1)
            Fill(dc, centreX - reach, centreY + at, centreX + reach + 1, centreY + at + 1, colour);
        else
            Fill(dc, centreX + at, centreY - reach, centreX + at + 1, centreY + reach + 1, colour);
    }
}

BOOL SizeGrip(HDC dc, const RECT& rect, UINT state) {
    if (!(state & DFCS_TRANSPARENT))
        Fill(dc, rect.left, rect.top, rect.right, rect.bottom, COLOR_BTNFACE);
    int size = std::min(rect.right - rect.left, rect.bottom - rect.top);
    // Diagonal lines from the bottom-right corner: one light, two dark.
    for (int distance = 1; distance < size; ++distance) {
        // The pattern repeats every four diagonals: distance 1 is light, 2 and 3 are dark, and 4
        // is left as background.
        int phase = distance % 4;
        if (phase == 0)
            continue;
        int colour = phase == 1 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
        // Walks from the bottom row up to the right edge. For distance 2 it sets the pixels 3, 2
        // and 1 in from the right on the last, second last and third last rows.
        for (int k = 0; k <= distance; ++k) {
            int x = rect.right - 1 - distance + k;
            int y = rect.bottom - 1 - k;
            SetPixelV(dc, x, y, GetSysColor(colour));
        }
    }
    return TRUE;
}

BOOL ScrollControl(HDC dc, RECT& rect, UINT state) {
    // The low byte holds the kind and the state flags start above it. Kinds are compared as whole
    // values because they are not separate bits: DFCS_SCROLLRIGHT is 3, the bits of down and left
    // together.
    UINT kind = state & 0xFF;
    if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT)
        return SizeGrip(dc, rect, state);
    int direction;
    switch (kind) {
    case DFCS_SCROLLUP:
        direction = 0;
        break;
    case DFCS_SCROLLDOWN:
    case DFCS_SCROLLCOMBOBOX:
        direction = 1;
        break;
    case DFCS_SCROLLLEFT:
        direction = 2;
        break;
    case DFCS_SCROLLRIGHT:
        direction = 3;
        break;
    default:
        return FALSE;
    }
    // The border works on a copy, since the arrow is centred on the full rectangle and the
    // caller's rectangle may change only at the end.
    RECT inside = rect;
    bool pushed = state & DFCS_PUSHED;
    if (pushed)
        DrawEdge(dc, &inside, BDR_SUNKENOUTER | BDR_SUNKENINNER, BF_RECT | BF_MIDDLE | BF_FLAT);
    else
        ButtonFrame(dc, inside, state & ~DFCS_ADJUSTRECT);
    int shift = pushed ? 1 : 0;
    // The highlight copy, one pixel further right and down, must come first so that the grey arrow
    // covers it and leaves only a light rim.
    if (state & DFCS_INACTIVE) {
        Arrow(dc, rect, direction, COLOR_BTNHIGHLIGHT, shift + 1);
        Arrow(dc, rect, direction, COLOR_GRAYTEXT, shift);
    } else {
        Arrow(dc, rect, direction, COLOR_BTNTEXT, shift);
    }
    // Two pixels a side match the two one-pixel rings of the border.
    if (state & DFCS_ADJUSTRECT)
        InflateRect(&rect, -2, -2);
    return TRUE;
}

} // namespace

// The outer ring must come first because the inner one is placed by the rectangle it leaves.
// EDGE_RAISED with BF_RECT and BF_ADJUST turns 0,0,20,20 into 2,2,18,18; an edge with bits for one
// ring only takes one pixel a side. Without BF_ADJUST the caller's rectangle is untouched.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
    if (!dc || !rect)
        return FALSE;
    RECT inside = *rect;
    if (edge & BDR_OUTER)
        Ring(dc, inside, OuterColours(edge, flags), flags);
    if (edge & BDR_INNER)
        Ring(dc, inside, InnerColours(edge, flags), flags);
    if (flags & BF_MIDDLE)
        Fill(dc, inside.left, inside.top, inside.right, inside.bottom,
             (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE);
    if (flags & BF_ADJUST)
        *rect = inside;
    return TRUE;
}

// Returns FALSE without drawing for a null argument, a type other than scroll or button, or an
// unknown scroll kind.
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
    if (!dc || !rect)
        return FALSE;
    if (type == DFC_SCROLL)
        return ScrollControl(dc, *rect, state);
    if (type != DFC_BUTTON)
        return FALSE;
    // The push bit is tested first and so wins over the radio bits. The check box is the fallback
    // because DFCS_BUTTONCHECK is 0 and cannot be tested as a bit.
    if (state & DFCS_BUTTONPUSH) {
        ButtonFrame(dc, *rect, state);
        return TRUE;
    }
    if (state & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE))
        return RadioButton(dc, *rect, state);
    return CheckBox(dc, *rect, state);
}
