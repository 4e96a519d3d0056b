#include "ui/frame/BarArtwork.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

// The strips the bars name, small and large.
constexpr int kStripIds[] = {22606, 22607, 22876, 22877, 1181,  22611, 22609,
                             22610, 22603, 22602, 22604, 22605, 705,   4706};

const wxColour kMaskColour(255, 0, 128);

bool KnownStrip(int bitmapId) {
    for (int id : kStripIds) {
        if (id == bitmapId)
            return true;
    }
    return false;
}

// A picture per slot: a tinted tile whose hue follows the strip and slot,
// and a pattern of bars and dots that tells the slots apart.
void DrawImage(wxDC& dc, int bitmapId, int slot, int size) {
    const int left = slot * size;
    const int unit = size / 16;
    const unsigned seed = unsigned(bitmapId) * 7u + unsigned(slot) * 53u;
    const wxColour fill((seed * 37u) % 200 + 30, (seed * 91u) % 200 + 30, (seed * 13u) % 200 + 30);
    dc.SetPen(wxPen(wxColour(40, 40, 40), unit));
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(left + 2 * unit, 2 * unit, 12 * unit, 12 * unit);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    // Bits of the slot number as white bars, so that neighbours differ.
    for (int bit = 0; bit < 5; ++bit) {
        if (slot & (1 << bit))
            dc.DrawRectangle(left + (4 + 2 * bit) * unit, 5 * unit, unit, 6 * unit);
    }
    dc.DrawRectangle(left + 4 * unit, 12 * unit, 8 * unit, unit);
}

} // namespace

wxBitmap LoadToolbarStrip(int bitmapId, int images, int size) {
    if (!KnownStrip(bitmapId) || images <= 0 || size <= 0)
        return wxBitmap();
    wxBitmap strip(images * size, size, 24);
    wxMemoryDC dc(strip);
    dc.SetBackground(wxBrush(kMaskColour));
    dc.Clear();
    for (int slot = 0; slot < images; ++slot)
        DrawImage(dc, bitmapId, slot, size);
    dc.SelectObject(wxNullBitmap);
    return strip;
}

std::vector<wxBitmap> SplitToolbarStrip(const wxBitmap& strip, int size) {
    std::vector<wxBitmap> images;
    if (!strip.IsOk() || size <= 0)
        return images;
    for (int left = 0; left + size <= strip.GetWidth(); left += size) {
        wxBitmap image =
            strip.GetSubBitmap(wxRect(left, 0, size, std::min(size, strip.GetHeight())));
        image.SetMask(new wxMask(image, kMaskColour));
        images.push_back(image);
    }
    return images;
}
