/*
 * Draws the action editor's button pictures with device context calls. LoadActionArtwork fills a
 * bitmap with a mask colour, picks a drawing helper by picture id and finally turns what is left
 * of that colour transparent. Arrow directions come from the kPathButtons table, so the pictures
 * follow the values the buttons carry. The helpers scale with the size asked for, but some insets
 * and strokes are fixed in pixels.
 */
#include "ui/editors/legacy/action/ActionArtwork.h"

#include "app/editors/legacy/action/ActionPaths.h"
#include "app/editors/legacy/action/ActionTransforms.h"

#include <wx/dcmemory.h>

#include <cmath>

namespace {

// A picture must not draw in its own mask colour, or those pixels would become transparent with
// the background.
const wxColour kPathMask(0xC0, 0xC0, 0xC0);
const wxColour kShadingMask(255, 0, 255);
const wxColour kInk(0x20, 0x30, 0x60);
const wxColour kAccent(0x2E, 0x8B, 0x3C);

// An arrow from the centre towards (dx, dy), each -1, 0 or 1.
void DrawArrow(wxDC& dc, int size, int dx, int dy) {
    const double c = (size - 1) / 2.0;
    // Dividing by the length gives diagonal arrows the same reach as straight ones. (0, 0) has no
    // direction and would divide by zero. At size 16, direction (1, 0) has its centre at 7.5 and a
    // reach of 6.72, so the line runs from (1, 8) to (14, 8).
    const double length = std::hypot(dx, dy);
    const double ux = dx / length, uy = dy / length;
    const double reach = size * 0.42;
    const wxPoint tip(int(std::lround(c + ux * reach)), int(std::lround(c + uy * reach)));
    const wxPoint tail(int(std::lround(c - ux * reach)), int(std::lround(c - uy * reach)));
    dc.SetPen(wxPen(kInk, std::max(1, size / 8)));
    dc.DrawLine(tail, tip);
    const double head = size * 0.35;
    // (px, py) is the direction turned by a right angle; the two back corners lie `head` behind
    // the tip and 0.6 of it to either side. In the size 16 example they are (8, 11) and (8, 5).
    const double px = -uy, py = ux;
    const wxPoint wing[3] = {
        tip,
        wxPoint(int(std::lround(tip.x - ux * head + px * head * 0.6)),
                int(std::lround(tip.y - uy * head + py * head * 0.6))),
        wxPoint(int(std::lround(tip.x - ux * head - px * head * 0.6)),
                int(std::lround(tip.y - uy * head - py * head * 0.6))),
    };
    dc.SetPen(wxPen(kInk));
    dc.SetBrush(wxBrush(kInk));
    dc.DrawPolygon(3, wing);
}

// A play mark, with `bars` strokes before it.
void DrawStart(wxDC& dc, int size, int bars, bool twice) {
    dc.SetPen(wxPen(kAccent));
    dc.SetBrush(wxBrush(kAccent));
    const int top = size / 5, bottom = size - size / 5;
    int left = size / 5;
    for (int i = 0; i < bars; ++i) {
        dc.DrawRectangle(left, top, 2, bottom - top);
        // Each bar is 2 pixels wide and the next thing starts 4 further on, which leaves a gap of
        // 2.
        left += 4;
    }
    // Two marks share the room that one would fill. At size 20 without bars, `left` is 4 and each
    // of two marks is (20 - 4 - 3) / 2 = 6 wide, so they span 4 to 10 and 10 to 16.
    const int width = twice ? (size - left - size / 6) / 2 : size - left - size / 5;
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        const wxPoint mark[3] = {wxPoint(left, top), wxPoint(left + width, size / 2),
                                 wxPoint(left, bottom)};
        dc.DrawPolygon(3, mark);
        left += width;
    }
}

// A mouse with a double arrow across (or down) beside it.
void DrawMouse(wxDC& dc, int size, bool across) {
    dc.SetPen(wxPen(kInk));
    dc.SetBrush(*wxWHITE_BRUSH);
    // At size 24 the body is 8 by 12 at (8, 6). The arrow shafts stop 2 pixels short of it, from 2
    // to 6 on the left and from 18 to 21 on the right.
    const int w = size / 3, h = size / 2;
    const int x = (size - w) / 2, y = (size - h) / 2;
    dc.DrawRoundedRectangle(x, y, w, h, w / 2.0);
    dc.DrawLine(x + w / 2, y, x + w / 2, y + h / 3);
    dc.SetPen(wxPen(kAccent, 2));
    if (across) {
        dc.DrawLine(2, size / 2, x - 2, size / 2);
        dc.DrawLine(x + w + 2, size / 2, size - 3, size / 2);
        dc.DrawLine(2, size / 2, 6, size / 2 - 4);
        dc.DrawLine(2, size / 2, 6, size / 2 + 4);
        dc.DrawLine(size - 3, size / 2, size - 7, size / 2 - 4);
        dc.DrawLine(size - 3, size / 2, size - 7, size / 2 + 4);
    } else {
        dc.DrawLine(size / 2, 2, size / 2, y - 2);
        dc.DrawLine(size / 2, y + h + 2, size / 2, size - 3);
        dc.DrawLine(size / 2, 2, size / 2 - 4, 6);
        dc.DrawLine(size / 2, 2, size / 2 + 4, 6);
        dc.DrawLine(size / 2, size - 3, size / 2 - 4, size - 7);
        dc.DrawLine(size / 2, size - 3, size / 2 + 4, size - 7);
    }
}

// A shading swatch: a square running from light to dark with a brush.
void DrawShadingEditor(wxDC& dc, int size) {
    for (int x = 2; x < size - 2; ++x) {
        // At size 24 the level falls from 230 at x = 2 to 59 at x = 21. Red and green are equal in
        // each column, so none can match the magenta mask.
        const int level = 230 - (x - 2) * 180 / std::max(1, size - 4);
        dc.SetPen(wxPen(wxColour(level, level, 255)));
        dc.DrawLine(x, 2, x, size - 2);
    }
    dc.SetPen(wxPen(kInk));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(2, 2, size - 4, size - 4);
}

} // namespace

wxBitmap LoadActionArtwork(int id, int size) {
    if (size <= 0)
        return wxBitmap();
    const bool shading = id == kShadingEditorPicture;
    const wxColour mask = shading ? kShadingMask : kPathMask;
    wxBitmap bitmap(size, size, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(mask));
        dc.Clear();
        bool known = true;
        int dx = 0, dy = 0;
        for (const PathButton& button : kPathButtons) {
            // The loop must take the entries by reference, as their address gives the index in the
            // table. Entries from kPathDirectionCount on are no directions and are passed over.
            if (button.picture != id || &button - kPathButtons >= kPathDirectionCount)
                continue;
            // 0x04 means towards the smaller coordinate and 0x08 towards the larger. An entry with
            // x 0x04 and y 0x08 gives (-1, 1), an arrow to the lower left, since y grows
            // downwards.
            dx = button.x == 0x04 ? -1 : button.x == 0x08 ? 1 : 0;
            dy = button.y == 0x04 ? -1 : button.y == 0x08 ? 1 : 0;
        }
        switch (id) {
        case 22629:
        case 22636:
        case 22630:
        case 3504:
        case 22631:
        case 22635:
        case 22632:
        case 22633:
            DrawArrow(dc, size, dx, dy);
            break;
        case 22634:
            dc.SetPen(wxPen(kInk));
            dc.SetBrush(wxBrush(kInk));
            dc.DrawCircle(size / 2, size / 2, std::max(2, size / 6));
            break;
        case 22638:
            DrawStart(dc, size, 0, false);
            break;
        case 22637:
            DrawStart(dc, size, 1, false);
            break;
        case 22639:
            DrawStart(dc, size, 0, true);
            break;
        case 22643:
            DrawMouse(dc, size, true);
            break;
        case 22644:
            DrawMouse(dc, size, false);
            break;
        case kShadingEditorPicture:
            DrawShadingEditor(dc, size);
            break;
        default:
            known = false;
            break;
        }
        // The bitmap has to be released from the device context before a mask is made from it; an
        // unknown id leaves after this step too.
        dc.SelectObject(wxNullBitmap);
        if (!known)
            return wxBitmap();
    }
    // The bitmap takes ownership of the mask, so it is not deleted here.
    bitmap.SetMask(new wxMask(bitmap, mask));
    return bitmap;
}
