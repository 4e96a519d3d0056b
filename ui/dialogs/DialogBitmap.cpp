/*
 * Places a bitmap in a dialog's client area and draws it there, copying it directly when the
 * target has the bitmap's own size and stretching it otherwise.
 */
#include "ui/dialogs/DialogBitmap.h"

#include <wx/dcmemory.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kUnscaledSlack = 4;

} // namespace

wxRect DialogBitmapRect(const wxSize& client, const wxSize& bitmap) {
    const int dx = client.x - bitmap.x;
    const int dy = client.y - bitmap.y;
    // Both differences must be within the slack. A client 3 pixels narrower than the bitmap gives
    // dx / 2 = -1, which is raised to 0 so that the left edge stays visible.
    if (std::abs(dx) <= kUnscaledSlack && std::abs(dy) <= kUnscaledSlack)
        return wxRect(std::max(dx / 2, 0), std::max(dy / 2, 0), bitmap.x, bitmap.y);
    if (bitmap.x <= 0)
        return wxRect(0, 0, 0, 0);
    // A 400 x 300 bitmap in a client 200 wide becomes 200 x 150. The product is taken in long long
    // so that it cannot overflow int. The height may exceed the client's.
    return wxRect(0, 0, client.x, int((long long)client.x * bitmap.y / bitmap.x));
}

void DrawDialogBitmap(const wxSize& client, wxDC& dc, const wxBitmap& bitmap, int defaultWidth,
                      int defaultHeight) {
    if (!bitmap.IsOk())
        return;
    wxSize size = bitmap.GetSize();
    if (size.x <= 0 || size.y <= 0)
        size = wxSize(defaultWidth, defaultHeight);
    const wxRect target = DialogBitmapRect(client, size);
    wxMemoryDC source;
    source.SelectObjectAsSource(bitmap);
    if (target.width == size.x && target.height == size.y)
        dc.Blit(target.x, target.y, size.x, size.y, &source, 0, 0);
    else
        dc.StretchBlit(target.x, target.y, target.width, target.height, &source, 0, 0, size.x,
                       size.y);
}
