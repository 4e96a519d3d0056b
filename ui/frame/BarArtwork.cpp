/*
 * Builds a toolbar's image strip by pasting one picture per slot onto a transparent image, and
 * cuts such a strip back into single square images.
 */
#include "ui/frame/BarArtwork.h"

#include "ui/Pictures.h"

#include <wx/image.h>

#include <algorithm>

namespace {

// The strips the bars name, small and large.
constexpr int kStripIds[] = {22606, 22607, 22876, 22877, 1181,  22611, 22609,
                             22610, 22603, 22602, 22604, 22605, 705,   4706};

bool KnownStrip(int bitmapId) {
    return std::find(std::begin(kStripIds), std::end(kStripIds), bitmapId) != std::end(kStripIds);
}

} // namespace

wxBitmap LoadToolbarStrip(int bitmapId, int images, int size,
                          const std::vector<TBBUTTON>& descriptors) {
    // An unknown id or an empty size gives an invalid bitmap, which SplitToolbarStrip turns into
    // an empty list.
    if (!KnownStrip(bitmapId) || images <= 0 || size <= 0)
        return wxBitmap();
    wxImage strip(images * size, size);
    strip.InitAlpha();
    // InitAlpha leaves the image opaque, so the alpha is cleared to keep slots without a picture
    // see-through.
    std::fill_n(strip.GetAlpha(), size_t(images) * size_t(size) * size_t(size), 0);
    const std::vector<const char*> pictures = StripPictures(bitmapId, images, descriptors);
    for (int slot = 0; slot < images; ++slot) {
        const wxBitmap picture = LoadPicture(pictures[size_t(slot)], size);
        if (picture.IsOk())
            strip.Paste(picture.ConvertToImage(), slot * size, 0);
    }
    return wxBitmap(strip);
}

std::vector<wxBitmap> SplitToolbarStrip(const wxBitmap& strip, int size) {
    std::vector<wxBitmap> images;
    if (!strip.IsOk() || size <= 0)
        return images;
    const wxImage whole = strip.ConvertToImage();
    // Columns short of a full image are dropped: a width of 40 at size 16 gives two images.
    for (int left = 0; left + size <= whole.GetWidth(); left += size)
        images.emplace_back(
            whole.GetSubImage(wxRect(left, 0, size, std::min(size, whole.GetHeight()))));
    return images;
}
