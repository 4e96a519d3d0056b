// Rich text of a page drawn smaller than its full size (a thumbnail, the open
// dialog's preview, a page shown in a smaller box): its fonts are sized in
// pixels of the page, so drawn straight into the small picture they would keep
// their full size and spill out of their boxes, and rounded down to a few
// pixels they would break their lines elsewhere. The text is therefore laid
// out and drawn at full size, where its lines break as the page has them, and
// the drawing is shrunk by area averaging and laid over the pixels under it.
#include "model/content/richtext/RichTextDraw.h"
#include "model/content/text/Text.h"

#include "imaging/QELDib.h"
#include "model/core/Coordinates.h"
#include "model/core/QELMain.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Past this the full-size drawing would cost more memory than a page shown
// small is worth (a damaged box can span the coordinate range); such a text
// is drawn into the small picture directly.
constexpr double kMaxFullSizePixels = double(1 << 24);
constexpr int kChannels = CQELDib::kBytesPerPixel;
constexpr int kColourChannels = 3;
// Room below the last line for the descenders of its glyphs.
constexpr int kDescentRoom = 4;

// The view mapping at scale 1 with the given offsets for as long as it lives:
// the text's box then comes out as the full-size drawing has it.
class FullSizeMapping {
public:
    FullSizeMapping(double offsetX, double offsetY) {
        CQELMain::SetViewState(m_viewRect, 1, 1, offsetX, offsetY);
    }
    ~FullSizeMapping() {
        CQELMain::SetViewState(m_viewRect, m_scaleX, m_scaleY, m_offsetX, m_offsetY);
    }
    FullSizeMapping(const FullSizeMapping&) = delete;
    FullSizeMapping& operator=(const FullSizeMapping&) = delete;

private:
    const RECT m_viewRect = CQELMain::GetViewRect();
    const double m_scaleX = CQELMain::Thread().viewScaleX;
    const double m_scaleY = CQELMain::Thread().viewScaleY;
    const double m_offsetX = CQELMain::Thread().viewOffsetX;
    const double m_offsetY = CQELMain::Thread().viewOffsetY;
};

// A raster selected into a memory device context of its own.
class RasterCanvas {
public:
    RasterCanvas(CDC* compatible, int width, int height, COLORREF colour) {
        if (!m_raster.Create(width, height, colour) || !m_raster.HasPixels() ||
            !m_dc.CreateCompatibleDC(compatible))
            return;
        m_previous = ::SelectObject(m_dc.GetSafeHdc(), m_raster.GetSection());
        m_ready = true;
    }
    ~RasterCanvas() {
        if (m_ready)
            ::SelectObject(m_dc.GetSafeHdc(), m_previous);
    }
    RasterCanvas(const RasterCanvas&) = delete;
    RasterCanvas& operator=(const RasterCanvas&) = delete;

    bool Ready() const { return m_ready; }
    CDC* Dc() { return &m_dc; }
    const CQELDib& Raster() const { return m_raster; }
    // The first byte of row y counted from the top (rasters run bottom-up).
    BYTE* Row(int y) {
        return m_raster.GetBits() +
               size_t(m_raster.GetHeight() - 1 - y) * size_t(m_raster.GetWidth()) * kChannels;
    }

private:
    CQELDib m_raster;
    CDC m_dc;
    HGDIOBJ m_previous = nullptr;
    bool m_ready = false;
};

// How the source pixels of one line of the full-size drawing cover one
// pixel of the small picture: with a source pixel `targetLength` units long
// and a target pixel `sourceLength` units, every overlap is a whole number
// of units and a target pixel's weights add up to `sourceLength` exactly, so
// that an even area comes out as it went in.
struct Cover {
    int first = 0;
    std::vector<int64_t> weights;
};

std::vector<Cover> Covers(int sourceLength, int targetLength) {
    std::vector<Cover> covers(static_cast<size_t>(targetLength));
    for (int target = 0; target < targetLength; ++target) {
        const int64_t start = int64_t(target) * sourceLength;
        const int64_t end = start + sourceLength;
        Cover& cover = covers[size_t(target)];
        cover.first = int(start / targetLength);
        for (int64_t source = cover.first; source * targetLength < end; ++source)
            cover.weights.push_back(std::min(end, (source + 1) * targetLength) -
                                    std::max(start, source * targetLength));
    }
    return covers;
}

// Where the full-size drawing has text: the rows it touched, and the first
// and last column it touched in any of them.
struct InkExtent {
    std::vector<bool> rows;
    int left = INT_MAX;
    int right = -1;
};

InkExtent FindInk(RasterCanvas& overWhite, RasterCanvas& overBlack) {
    const int width = overWhite.Raster().GetWidth();
    const int height = overWhite.Raster().GetHeight();
    InkExtent ink;
    ink.rows.assign(size_t(height), false);
    for (int y = 0; y < height; ++y) {
        const BYTE* white = overWhite.Row(y);
        const BYTE* black = overBlack.Row(y);
        for (int x = 0; x < width; ++x) {
            const size_t at = size_t(x) * kChannels;
            if ((white[at] & white[at + 1] & white[at + 2]) == 255 &&
                (black[at] | black[at + 1] | black[at + 2]) == 0)
                continue;
            ink.rows[size_t(y)] = true;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return ink;
}

// The text drawn over white and over black, shrunk, laid over `under`: over
// a pixel p the text gives black + p * (white - black) / 255 channel by
// channel, which keeps p where there is no text and gives the text's own
// colour where it covers the pixel whole. Pixels that no text reaches are
// left as they are.
void LayOver(RasterCanvas& overWhite, RasterCanvas& overBlack, RasterCanvas& under) {
    const InkExtent ink = FindInk(overWhite, overBlack);
    if (ink.right < 0)
        return;
    const int sourceWidth = overWhite.Raster().GetWidth();
    const int sourceHeight = overWhite.Raster().GetHeight();
    const int width = under.Raster().GetWidth();
    const int height = under.Raster().GetHeight();
    const std::vector<Cover> across = Covers(sourceWidth, width);
    const std::vector<Cover> down = Covers(sourceHeight, height);
    const int64_t total = int64_t(sourceWidth) * sourceHeight * 255;
    // The target columns whose source columns reach the ink.
    int fromX = 0;
    while (fromX < width &&
           across[size_t(fromX)].first + int(across[size_t(fromX)].weights.size()) <= ink.left)
        ++fromX;
    int toX = fromX;
    while (toX < width && across[size_t(toX)].first <= ink.right)
        ++toX;
    // Per target column: the weighted sums of one source row, over white
    // then over black, and their sums down the rows of one target row.
    std::vector<int64_t> rowSums(size_t(width) * 2 * kColourChannels);
    std::vector<int64_t> sums(rowSums.size());
    for (int y = 0; y < height; ++y) {
        const Cover& rows = down[size_t(y)];
        bool inked = false;
        for (size_t r = 0; r < rows.weights.size() && !inked; ++r)
            inked = ink.rows[size_t(rows.first) + r];
        if (!inked)
            continue;
        std::fill(sums.begin(), sums.end(), 0);
        for (size_t r = 0; r < rows.weights.size(); ++r) {
            const int sourceY = rows.first + int(r);
            const BYTE* white = overWhite.Row(sourceY);
            const BYTE* black = overBlack.Row(sourceY);
            for (int x = fromX; x < toX; ++x) {
                int64_t* rowSum = &rowSums[size_t(x) * 2 * kColourChannels];
                std::fill(rowSum, rowSum + 2 * kColourChannels, 0);
                const Cover& columns = across[size_t(x)];
                for (size_t c = 0; c < columns.weights.size(); ++c) {
                    const size_t at = size_t(columns.first + int(c)) * kChannels;
                    for (int k = 0; k < kColourChannels; ++k) {
                        rowSum[k] += columns.weights[c] * white[at + size_t(k)];
                        rowSum[kColourChannels + k] += columns.weights[c] * black[at + size_t(k)];
                    }
                }
                int64_t* sum = &sums[size_t(x) * 2 * kColourChannels];
                for (int k = 0; k < 2 * kColourChannels; ++k)
                    sum[k] += rows.weights[r] * rowSum[k];
            }
        }
        BYTE* target = under.Row(y);
        for (int x = fromX; x < toX; ++x) {
            const int64_t* sum = &sums[size_t(x) * 2 * kColourChannels];
            // The fourth byte stays as the drawing under the text left it.
            for (int k = 0; k < kColourChannels; ++k) {
                BYTE& pixel = target[size_t(x) * kChannels + size_t(k)];
                const int64_t kept = std::max<int64_t>(0, sum[k] - sum[kColourChannels + k]);
                const int64_t value =
                    (sum[kColourChannels + k] * 255 + pixel * kept + total / 2) / total;
                pixel = BYTE(std::min<int64_t>(255, value));
            }
        }
    }
}

} // namespace

bool CQELText::DrawsShrunk(CDC* dc) {
    const double scale = CQELMain::Thread().viewScaleY;
    return scale > 0 && scale < 1 && CQELMain::Thread().viewScaleX == scale && !dc->IsPrinting();
}

int CQELText::DrawRichTextShrunk(CDC* dc, const RECT& box, const RECT& clipBox) {
    const double scale = CQELMain::Thread().viewScaleY;
    const double offsetX = CQELMain::Thread().viewOffsetX;
    const double offsetY = CQELMain::Thread().viewOffsetY;
    RECT area = {std::max(box.left, clipBox.left), std::max(box.top, clipBox.top),
                 std::min(box.right, clipBox.right), clipBox.bottom};
    if (area.right <= area.left || area.bottom <= area.top)
        return 0;
    // The page point at the area's corner, on whole full-size pixels so that
    // the full-size box is the box the full-size drawing has.
    const double originX = std::floor((area.left - offsetX) / scale);
    const double originY = std::floor((area.top - offsetY) / scale);
    RECT fullBox{};
    double fullBottom = 0;
    {
        const FullSizeMapping fullSize(-originX, -originY);
        fullBox = GetDeviceBoundRect();
        // Text that outgrows its box goes on below it, as at full size; the
        // measuring pass says how far.
        if (IsWithinDrawableRange(fullBox)) {
            const RECT unlimited = {INT_MIN / 4, INT_MIN / 4, INT_MAX / 4, INT_MAX / 4};
            m_measureOnly = 1;
            DrawRichText(dc, fullBox, unlimited);
            m_measureOnly = 0;
            fullBottom = std::max<double>(fullBox.bottom, RichTextDrawing().LayoutBox.bottom);
        }
    }
    // A box that only a damaged file's scales make that large at full size.
    if (!IsWithinDrawableRange(fullBox))
        return DrawRichTextPasses(dc, box, clipBox);
    const double deviceBottom = std::ceil((fullBottom + kDescentRoom + originY) * scale + offsetY);
    if (deviceBottom < area.bottom)
        area.bottom = TruncateCoordinate(std::max<double>(area.top, deviceBottom));
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (height <= 0)
        return 0;
    const double fullWidth = std::ceil((area.right - offsetX) / scale - originX);
    const double fullHeight = std::ceil((area.bottom - offsetY) / scale - originY);
    // Written so that a mapping gone wrong (not a number) takes this road too.
    if (!(fullWidth >= 1 && fullHeight >= 1 && fullWidth * fullHeight <= kMaxFullSizePixels))
        return DrawRichTextPasses(dc, box, clipBox);
    RasterCanvas overWhite(dc, int(fullWidth), int(fullHeight), RGB(255, 255, 255));
    RasterCanvas overBlack(dc, int(fullWidth), int(fullHeight), RGB(0, 0, 0));
    RasterCanvas under(dc, width, height, RGB(255, 255, 255));
    if (!overWhite.Ready() || !overBlack.Ready() || !under.Ready())
        return DrawRichTextPasses(dc, box, clipBox);

    int result = 0;
    {
        const FullSizeMapping fullSize(-originX, -originY);
        const RECT fullClip = {0, 0, LONG(fullWidth), LONG(fullHeight)};
        result = DrawRichTextPasses(overWhite.Dc(), fullBox, fullClip);
        DrawRichTextPasses(overBlack.Dc(), fullBox, fullClip);
    }
    // The line records in the small picture's pixels, as a direct drawing
    // leaves them.
    for (int i = 0; i < m_lines.GetSize(); ++i) {
        m_lines[i].x = TruncateCoordinate(std::round((m_lines[i].x + originX) * scale + offsetX));
        m_lines[i].y = TruncateCoordinate(std::round((m_lines[i].y + originY) * scale + offsetY));
    }
    under.Dc()->BitBlt(0, 0, width, height, dc, area.left, area.top, SRCCOPY);
    LayOver(overWhite, overBlack, under);
    dc->BitBlt(area.left, area.top, width, height, under.Dc(), 0, 0, SRCCOPY);
    return result;
}
