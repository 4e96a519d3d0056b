#include "platform/gdi/Coverage.h"

#include "platform/gdi/DcInternal.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/ScanConverter.h"
#include "platform/gdi/SegmentPatterns.h"
#include "platform/gdi/StrokeMemo.h"

#include <cairo.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Rows are rasterised in strips of at most this many mask bytes.
constexpr size_t kStripBytes = size_t(4) << 20;

double Clamp(double value) {
    return ClampCoordinate(value);
}

// The extremes of the points of some figures.
struct Extent {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;

    void Add(const Figure& figure) {
        for (const FigurePoint& point : figure.points) {
            minX = std::min(minX, point.x);
            minY = std::min(minY, point.y);
            maxX = std::max(maxX, point.x);
            maxY = std::max(maxY, point.y);
        }
    }
};

// The extent widened by `margin` and a pixel or two, within `limit`;
// `inside` tells whether the limit took nothing off it.
bool Bounds(const Extent& extent, double margin, const RECT& limit, RECT& box,
            bool* inside = nullptr) {
    const double minX = extent.minX, minY = extent.minY;
    const double maxX = extent.maxX, maxY = extent.maxY;
    if (minX > maxX)
        return false;
    double left = std::floor(Clamp(minX - margin)) - 1;
    double top = std::floor(Clamp(minY - margin)) - 1;
    double right = std::ceil(Clamp(maxX + margin)) + 2;
    double bottom = std::ceil(Clamp(maxY + margin)) + 2;
    if (inside)
        *inside = left >= limit.left && top >= limit.top && right <= limit.right &&
                  bottom <= limit.bottom;
    box.left = std::max<double>(limit.left, left);
    box.top = std::max<double>(limit.top, top);
    box.right = std::min<double>(limit.right, right);
    box.bottom = std::min<double>(limit.bottom, bottom);
    return box.left < box.right && box.top < box.bottom;
}

// The box of the figures, as above.
bool Bounds(const std::vector<Figure>& figures, double margin, const RECT& limit, RECT& box,
            bool* inside = nullptr) {
    Extent extent;
    for (const Figure& figure : figures)
        extent.Add(figure);
    return Bounds(extent, margin, limit, box, inside);
}

void AddPath(cairo_t* cairo, const std::vector<Figure>& figures, double shift) {
    for (const Figure& figure : figures) {
        if (figure.points.empty())
            continue;
        cairo_move_to(cairo, Clamp(figure.points[0].x + shift), Clamp(figure.points[0].y + shift));
        for (size_t k = 1; k < figure.points.size(); ++k)
            cairo_line_to(cairo, Clamp(figure.points[k].x + shift),
                          Clamp(figure.points[k].y + shift));
        if (figure.closed)
            cairo_close_path(cairo);
    }
}

void SetStrokeStyle(cairo_t* cairo, double width, UINT endCap, UINT join) {
    cairo_set_line_width(cairo, width);
    cairo_set_line_cap(cairo, endCap == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                              : endCap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                           : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cairo, join == PS_JOIN_BEVEL   ? CAIRO_LINE_JOIN_BEVEL
                               : join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                       : CAIRO_LINE_JOIN_ROUND);
    cairo_set_miter_limit(cairo, 10.0);
}

// Mask bytes looked at together: one bit of a 64-bit word each.
constexpr int kChunk = 64;

// A chunk of mask bytes: bit k of `bits` is set where byte k is 128 or
// above; `any` tells whether a byte is not zero, `all` whether every one is
// 255.
struct Chunk {
    uint64_t bits;
    bool any;
    bool all;
};

#if defined(__SSE2__)
Chunk ReadChunk(const unsigned char* bytes) {
    __m128i parts[4];
    for (int k = 0; k < 4; ++k)
        parts[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * k));
    const __m128i either =
        _mm_or_si128(_mm_or_si128(parts[0], parts[1]), _mm_or_si128(parts[2], parts[3]));
    const __m128i both =
        _mm_and_si128(_mm_and_si128(parts[0], parts[1]), _mm_and_si128(parts[2], parts[3]));
    Chunk chunk;
    chunk.any = _mm_movemask_epi8(_mm_cmpeq_epi8(either, _mm_setzero_si128())) != 0xFFFF;
    chunk.all = _mm_movemask_epi8(_mm_cmpeq_epi8(both, _mm_set1_epi8(char(0xFF)))) == 0xFFFF;
    chunk.bits = 0;
    for (int k = 0; k < 4; ++k)
        chunk.bits |= uint64_t(uint32_t(_mm_movemask_epi8(parts[k])) & 0xFFFFu) << (16 * k);
    return chunk;
}
#else
uint64_t Load(const unsigned char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

// Bit 7 of each byte of a mask word.
constexpr uint64_t kHighBits = 0x8080808080808080u;

// Bit 7 of byte k of `word` as bit k of the result: the multiplier moves
// byte k's bit to bit 56 + k (right for all 256 patterns of the bits).
uint64_t HighBitsOf(uint64_t word) {
    return ((word & kHighBits) * 0x0002040810204081u) >> 56;
}

Chunk ReadChunk(const unsigned char* bytes) {
    Chunk chunk{0, false, false};
    uint64_t any = 0;
    uint64_t all = ~uint64_t(0);
    for (int k = 0; k < kChunk / 8; ++k) {
        const uint64_t word = Load(bytes + 8 * k);
        any |= word;
        all &= word;
        chunk.bits |= HighBitsOf(word) << (8 * k);
    }
    chunk.any = any != 0;
    chunk.all = all == ~uint64_t(0);
    return chunk;
}
#endif

// Appends the runs of mask bytes of 128 and above in one row as spans, and
// clears the row as it goes. The row is read a chunk at a time as one bit
// per byte; where a bit differs from the one before it, a run starts or
// ends. The places are gathered in `edges` (room for width + 1) and paired
// at the end.
void ScanRow(unsigned char* line, int width, int y, int left, BYTE code, int* edges,
             std::vector<Span>& spans) {
    int count = 0;
    uint64_t inside = 0; // 1 when the byte before the chunk is in a run
    int x = 0;
    for (; x + kChunk <= width; x += kChunk) {
        const Chunk chunk = ReadChunk(line + x);
        if (!chunk.any) {
            if (inside)
                edges[count++] = x;
            inside = 0;
            continue;
        }
        std::memset(line + x, 0, kChunk);
        // Inside a run, a chunk of 255s changes nothing.
        if (chunk.all && inside)
            continue;
        const uint64_t bits = chunk.bits;
        uint64_t changes = bits ^ ((bits << 1) | inside);
        inside = bits >> 63;
        while (changes) {
            edges[count++] = x + __builtin_ctzll(changes);
            changes &= changes - 1;
        }
    }
    for (; x < width; ++x) {
        uint64_t bit = line[x] >= 128 ? 1 : 0;
        line[x] = 0;
        if (bit != inside) {
            edges[count++] = x;
            inside = bit;
        }
    }
    if (inside)
        edges[count++] = width;
    for (int k = 0; k + 1 < count; k += 2)
        spans.push_back(Span{y, left + edges[k], left + edges[k + 1], code});
}

// The mask memory, kept for the next primitive. It is all zero between
// primitives: whatever a strip drew is cleared as its rows are read.
std::vector<unsigned char>& MaskMemory() {
    thread_local std::vector<unsigned char> memory;
    return memory;
}

// The mask's bytes per row for `width` pixels, 0 when Cairo cannot make it.
// Rows padded to whole chunks are read without a byte-by-byte tail: the
// padding lies outside the surface, so it is never drawn and stays zero,
// and a run reaching the last column ends at `width` all the same.
int MaskStride(int width) {
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
    if (stride <= 0)
        return 0;
    return (stride + kChunk - 1) / kChunk * kChunk;
}

int StripRows(int stride, const RECT& box) {
    int stripRows = int(std::max<size_t>(1, kStripBytes / size_t(stride)));
    return std::min(stripRows, box.bottom - box.top);
}

// What a strip's mask takes besides Cairo's drawing: nothing.
struct NoStamp {
    void operator()(unsigned char*, int, int, int) const {}
};

// Rasterises with `draw` strip by strip over `box` into an 8-bit mask and
// collects the runs. `stamp` (mask rows, stride, strip top, rows) sets mask
// bytes of its own after Cairo has drawn the strip.
template <class Draw, class Stamp = NoStamp>
void Rasterise(const RECT& box, BYTE code, std::vector<Span>& spans, Draw draw,
               Stamp stamp = Stamp()) {
    int width = box.right - box.left;
    int stride = MaskStride(width);
    if (stride <= 0)
        return;
    int stripRows = StripRows(stride, box);
    size_t stripBytes = size_t(stride) * size_t(stripRows);
    std::vector<unsigned char>& memory = MaskMemory();
    if (memory.size() < stripBytes)
        memory.resize(stripBytes, 0);
    unsigned char* data = memory.data();
    thread_local std::vector<int> edges;
    if (edges.size() < size_t(stride) + 1)
        edges.resize(size_t(stride) + 1);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_A8, width, stripRows, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    for (int stripTop = box.top; stripTop < box.bottom; stripTop += stripRows) {
        int rows = std::min(stripRows, box.bottom - stripTop);
        cairo_t* cairo = cairo_create(surface);
        cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
        cairo_translate(cairo, -box.left, -stripTop);
        draw(cairo, stripTop, rows);
        cairo_destroy(cairo);
        cairo_surface_flush(surface);
        stamp(data, stride, stripTop, rows);
        for (int row = 0; row < rows; ++row) {
            unsigned char* line = data + size_t(row) * size_t(stride);
            ScanRow(line, stride, stripTop + row, box.left, code, edges.data(), spans);
        }
        // The rows of a short last strip that lie past the box.
        if (rows < stripRows)
            std::memset(data + size_t(rows) * size_t(stride), 0,
                        size_t(stripRows - rows) * size_t(stride));
        cairo_surface_mark_dirty(surface);
    }
    cairo_surface_destroy(surface);
}

// The pixel box of a figure that is one upright rectangle with whole-pixel
// corners (four corners, or five with the first repeated): such a fill
// covers exactly the pixels whose centres lie inside, whatever the
// rasteriser's rules for centres on an edge, since none lies on one.
bool PixelAlignedBox(const std::vector<Figure>& figures, RECT& box) {
    if (figures.size() != 1)
        return false;
    const std::vector<FigurePoint>& points = figures[0].points;
    size_t count = points.size();
    if (count == 5 && points[4].x == points[0].x && points[4].y == points[0].y)
        count = 4;
    if (count != 4)
        return false;
    const FigurePoint& a = points[0];
    const FigurePoint& c = points[2];
    for (const FigurePoint& corner : {a, c})
        if (corner.x != std::floor(corner.x) || corner.y != std::floor(corner.y) ||
            Clamp(corner.x) != corner.x || Clamp(corner.y) != corner.y)
            return false;
    if (a.x == c.x || a.y == c.y)
        return false;
    // The other two corners, in either turning sense.
    auto at = [](const FigurePoint& point, double x, double y) {
        return point.x == x && point.y == y;
    };
    if (!(at(points[1], a.x, c.y) && at(points[3], c.x, a.y)) &&
        !(at(points[1], c.x, a.y) && at(points[3], a.x, c.y)))
        return false;
    box.left = LONG(std::min(points[0].x, points[2].x));
    box.right = LONG(std::max(points[0].x, points[2].x));
    box.top = LONG(std::min(points[0].y, points[2].y));
    box.bottom = LONG(std::max(points[0].y, points[2].y));
    return true;
}

} // namespace

void NormalizeSpans(std::vector<Span>& spans) {
    auto before = [](const Span& a, const Span& b) {
        return a.y != b.y ? a.y < b.y : a.left < b.left;
    };
    // Fills come from the rasteriser already in order.
    if (!std::is_sorted(spans.begin(), spans.end(), before))
        std::sort(spans.begin(), spans.end(), before);
    std::vector<Span> result;
    result.reserve(spans.size());
    struct Event {
        int x;
        int delta;
        BYTE code;
    };
    std::vector<Event> events;
    size_t start = 0;
    while (start < spans.size()) {
        size_t end = start;
        bool overlap = false;
        int reach = spans[start].left;
        while (end < spans.size() && spans[end].y == spans[start].y) {
            if (spans[end].left < reach)
                overlap = true;
            reach = std::max(reach, spans[end].right);
            ++end;
        }
        if (!overlap) {
            for (size_t k = start; k < end; ++k) {
                const Span& span = spans[k];
                if (span.left >= span.right)
                    continue;
                if (!result.empty() && result.back().y == span.y &&
                    result.back().right == span.left && result.back().code == span.code)
                    result.back().right = span.right;
                else
                    result.push_back(span);
            }
            start = end;
            continue;
        }
        events.clear();
        for (size_t k = start; k < end; ++k) {
            if (spans[k].left >= spans[k].right)
                continue;
            events.push_back(Event{spans[k].left, 1, spans[k].code});
            events.push_back(Event{spans[k].right, -1, spans[k].code});
        }
        std::sort(events.begin(), events.end(),
                  [](const Event& a, const Event& b) { return a.x < b.x; });
        int counts[kCodeCount] = {};
        size_t k = 0;
        int y = spans[start].y;
        while (k < events.size()) {
            int x = events[k].x;
            while (k < events.size() && events[k].x == x) {
                counts[events[k].code] += events[k].delta;
                ++k;
            }
            if (k == events.size())
                break;
            BYTE code = 0;
            for (BYTE c = 1; c < kCodeCount; ++c) {
                if (counts[c] > 0) {
                    code = c;
                    break;
                }
            }
            if (!code)
                continue;
            int next = events[k].x;
            if (!result.empty() && result.back().y == y && result.back().right == x &&
                result.back().code == code)
                result.back().right = next;
            else
                result.push_back(Span{y, x, next, code});
        }
        start = end;
    }
    spans.swap(result);
}

void FillCoverage(const std::vector<Figure>& figures, int fillMode, BYTE code, const RECT& limit,
                  std::vector<Span>& spans) {
    RECT box;
    bool inside = false;
    if (!Bounds(figures, 0, limit, box, &inside))
        return;
    RECT pixels;
    if (FastPathsEnabled() && PixelAlignedBox(figures, pixels)) {
        const int left = std::max(pixels.left, box.left);
        const int right = std::min(pixels.right, box.right);
        for (int y = std::max(pixels.top, box.top); y < std::min(pixels.bottom, box.bottom); ++y)
            if (left < right)
                spans.push_back(Span{y, left, right, code});
        return;
    }
    // Our own converter gives the mask's pixels without the mask where the
    // outline lies wholly on one strip's surface, translated as the strip
    // is, and is not one Cairo fills as boxes.
    int width = box.right - box.left;
    int stride = MaskStride(width);
    if (inside && stride > 0 && StripRows(stride, box) == box.bottom - box.top &&
        FastPathsEnabled() && !FiguresRectilinear(figures, box.left, box.top)) {
        ScanConvertFill(figures, fillMode, code, box.left, box.top, width, box.bottom - box.top,
                        spans);
        return;
    }
    Rasterise(box, code, spans, [&](cairo_t* cairo, int, int) {
        cairo_set_fill_rule(cairo, fillMode == WINDING ? CAIRO_FILL_RULE_WINDING
                                                       : CAIRO_FILL_RULE_EVEN_ODD);
        AddPath(cairo, figures, 0);
        cairo_fill(cairo);
    });
}

void StrokeCoverage(const std::vector<Figure>& figures, double width, UINT endCap, UINT join,
                    BYTE code, const RECT& limit, std::vector<Span>& spans) {
    RECT box;
    // A miter may reach the miter limit (10) times half the width.
    double margin = width * (join == PS_JOIN_MITER ? 5.0 : 1.0) + 1;
    if (!Bounds(figures, margin, limit, box))
        return;
    // The figures name pixel centres; Cairo's coordinates name corners.
    constexpr double kCentre = 0.5;
    auto stroke = [&] {
        Rasterise(box, code, spans, [&](cairo_t* cairo, int, int) {
            SetStrokeStyle(cairo, width, endCap, join);
            AddPath(cairo, figures, kCentre);
            cairo_stroke(cairo);
        });
    };
    // Cairo is handed the outline less the box's corner and a mask of the
    // box's size, which is what a kept stroke is known by; a box drawn in
    // several strips is handed more than that, and is not kept.
    const int stride = MaskStride(box.right - box.left);
    if (stride <= 0 || StripRows(stride, box) != box.bottom - box.top || !FastPathsEnabled()) {
        stroke();
        return;
    }
    StrokeMemo& memo = ThreadStrokeMemo();
    if (memo.Find(figures, kCentre, width, endCap, join, box, code, spans))
        return;
    const size_t from = spans.size();
    stroke();
    memo.Keep(spans, from);
}

namespace {

// Sets `count` mask bytes to 255. A kept segment's runs are a few bytes
// long: those take two overlapping stores, not a call.
void SetRun(unsigned char* at, size_t count) {
    if (count >= 8 && count <= 16) {
        const uint64_t ones = ~uint64_t(0);
        std::memcpy(at, &ones, 8);
        std::memcpy(at + count - 8, &ones, 8);
    } else if (count >= 4 && count < 8) {
        const uint32_t ones = ~uint32_t(0);
        std::memcpy(at, &ones, 4);
        std::memcpy(at + count - 4, &ones, 4);
    } else if (count >= 2 && count < 4) {
        const uint16_t ones = 0xFFFF;
        std::memcpy(at, &ones, 2);
        std::memcpy(at + count - 2, &ones, 2);
    } else if (count == 1) {
        *at = 0xFF;
    } else if (count > 16) {
        std::memset(at, 0xFF, count);
    }
}

// Round-capped segments handed to Cairo in groups whose members lie apart.
// Cairo's aliased fill lets a run go on over a gap of one pixel to the next
// crossing, so outlines of one path that overlap or nearly touch take
// pixels that neither takes alone; outlines at least a few pixels apart on
// every row fill as they would one by one, so a group's stroke covers the
// pixels its members' strokes cover. (Flat and square caps are left alone:
// Cairo fills upright ones of those as boxes, with another rule for pixel
// centres on an edge.)
//
// Each segment claims the cells of a grid that its outline, widened by two
// pixels, may reach; a group takes a segment only where none of those
// cells is claimed in it. A cell holds one bit for each group claiming it,
// so the groups free there are found in one pass over the claim.
// A segment's ends, kept in one array beside the figures: the grouping
// visits segments in a scattered order, and each figure's points lie in
// memory of their own.
struct SegmentEnds {
    FigurePoint from;
    FigurePoint to;
};

class SeparateGroups {
public:
    static constexpr int kCell = 8;
    static constexpr int kGroups = 32;

    SeparateGroups(cairo_t* cairo, double width, const RECT& area)
        : m_cairo(cairo), m_reach(width / 2 + 2), m_area(area),
          m_columns((area.right - area.left + kCell - 1) / kCell),
          m_rows((area.bottom - area.top + kCell - 1) / kCell),
          m_cells(size_t(m_columns) * size_t(m_rows), 0), m_groups(kGroups) {}

    void Add(const SegmentEnds& segment) {
        Claim(segment);
        if (m_claim.empty())
            return;
        uint32_t taken = 0;
        for (const Claimed& row : m_claim) {
            const uint32_t* cells = m_cells.data() + size_t(row.row) * size_t(m_columns);
            for (int column = row.left; column <= row.right; ++column)
                taken |= cells[column];
        }
        int chosen = 0;
        if (taken != ~uint32_t(0)) {
            chosen = __builtin_ctz(~taken);
        } else {
            // The fullest group is stroked and takes the segment.
            for (int group = 1; group < kGroups; ++group)
                if (m_groups[size_t(group)].members.size() >
                    m_groups[size_t(chosen)].members.size())
                    chosen = group;
            Stroke(chosen);
        }
        Group& group = m_groups[size_t(chosen)];
        const uint32_t bit = uint32_t(1) << chosen;
        for (const Claimed& row : m_claim) {
            const size_t start = size_t(row.row) * size_t(m_columns);
            for (int column = row.left; column <= row.right; ++column) {
                uint32_t& cell = m_cells[start + size_t(column)];
                if (!(cell & bit))
                    group.cells.push_back(uint32_t(start + size_t(column)));
                cell |= bit;
            }
        }
        group.members.push_back(segment);
    }

    // Strokes the groups still open.
    void Finish() {
        for (int group = 0; group < kGroups; ++group)
            Stroke(group);
    }

private:
    struct Group {
        std::vector<SegmentEnds> members;
        std::vector<uint32_t> cells;
    };
    struct Claimed {
        int row;
        int left;
        int right;
    };

    // The cells, row by row, holding every point within the reach of the
    // segment: in a row of cells, the part of the segment no further than
    // the reach above or below it, widened by the reach.
    void Claim(const SegmentEnds& segment) {
        m_claim.clear();
        const double ax = segment.from.x + 0.5 - m_area.left;
        const double ay = segment.from.y + 0.5 - m_area.top;
        const double bx = segment.to.x + 0.5 - m_area.left;
        const double by = segment.to.y + 0.5 - m_area.top;
        const double top = std::min(ay, by) - m_reach, bottom = std::max(ay, by) + m_reach;
        const int first = std::max(0, int(std::floor(top / kCell)));
        const int last = std::min(m_rows - 1, int(std::floor(bottom / kCell)));
        for (int row = first; row <= last; ++row) {
            const double low = double(row) * kCell - m_reach;
            const double high = double(row + 1) * kCell + m_reach;
            double left = 0, right = 0;
            if (ay == by) {
                left = std::min(ax, bx);
                right = std::max(ax, bx);
            } else {
                // The segment's x where it crosses `low` and `high`, kept
                // within its ends.
                const double t0 = std::clamp((low - ay) / (by - ay), 0.0, 1.0);
                const double t1 = std::clamp((high - ay) / (by - ay), 0.0, 1.0);
                const double x0 = ax + (bx - ax) * t0, x1 = ax + (bx - ax) * t1;
                left = std::min(x0, x1);
                right = std::max(x0, x1);
            }
            const int from = std::max(0, int(std::floor((left - m_reach) / kCell)));
            const int to = std::min(m_columns - 1, int(std::floor((right + m_reach) / kCell)));
            if (from <= to)
                m_claim.push_back(Claimed{row, from, to});
        }
    }

    void Stroke(int which) {
        Group& group = m_groups[size_t(which)];
        if (group.members.empty())
            return;
        for (const SegmentEnds& segment : group.members) {
            cairo_move_to(m_cairo, Clamp(segment.from.x + 0.5), Clamp(segment.from.y + 0.5));
            cairo_line_to(m_cairo, Clamp(segment.to.x + 0.5), Clamp(segment.to.y + 0.5));
        }
        cairo_stroke(m_cairo);
        const uint32_t keep = ~(uint32_t(1) << which);
        for (uint32_t cell : group.cells)
            m_cells[cell] &= keep;
        group.cells.clear();
        group.members.clear();
    }

    cairo_t* m_cairo;
    double m_reach;
    RECT m_area;
    int m_columns;
    int m_rows;
    std::vector<uint32_t> m_cells;
    std::vector<Group> m_groups;
    std::vector<Claimed> m_claim;
};

// The chosen segments in an order that visits tiles of the area in turn,
// one segment from each, so that segments taken one after another lie
// apart (neighbours along an outline overlap).
void SpreadOrder(const std::vector<SegmentEnds>& segments, const std::vector<size_t>& chosen,
                 const RECT& area, std::vector<SegmentEnds>& order) {
    constexpr int kTile = 32;
    const int columns = (area.right - area.left + kTile - 1) / kTile;
    const int rows = (area.bottom - area.top + kTile - 1) / kTile;
    const size_t tiles = size_t(std::max(1, columns)) * size_t(std::max(1, rows));
    thread_local std::vector<size_t> tileOf, starts, filled;
    tileOf.resize(chosen.size());
    starts.assign(tiles + 1, 0);
    for (size_t k = 0; k < chosen.size(); ++k) {
        const SegmentEnds& segment = segments[chosen[k]];
        const double x = (segment.from.x + segment.to.x) / 2 - area.left;
        const double y = (segment.from.y + segment.to.y) / 2 - area.top;
        const int column = std::clamp(int(std::floor(x / kTile)), 0, std::max(0, columns - 1));
        const int row = std::clamp(int(std::floor(y / kTile)), 0, std::max(0, rows - 1));
        tileOf[k] = size_t(row) * size_t(std::max(1, columns)) + size_t(column);
        ++starts[tileOf[k] + 1];
    }
    for (size_t tile = 0; tile < tiles; ++tile)
        starts[tile + 1] += starts[tile];
    thread_local std::vector<SegmentEnds> sorted;
    sorted.resize(chosen.size());
    filled.assign(starts.begin(), starts.end() - 1);
    for (size_t k = 0; k < chosen.size(); ++k)
        sorted[filled[tileOf[k]]++] = segments[chosen[k]];
    // Tiles with segments left, dropped as they run out.
    thread_local std::vector<size_t> open;
    open.clear();
    for (size_t tile = 0; tile < tiles; ++tile)
        if (starts[tile] < starts[tile + 1])
            open.push_back(tile);
    order.clear();
    for (size_t round = 0; !open.empty(); ++round) {
        size_t kept = 0;
        for (size_t tile : open) {
            order.push_back(sorted[starts[tile] + round]);
            if (starts[tile] + round + 1 < starts[tile + 1])
                open[kept++] = tile;
        }
        open.resize(kept);
    }
}

} // namespace

void StrokeEachCoverage(const std::vector<Figure>& figures, double width, UINT endCap, UINT join,
                        BYTE code, const RECT& limit, std::vector<Span>& spans) {
    double margin = width * (join == PS_JOIN_MITER ? 5.0 : 1.0) + 1;
    RECT box;
    if (!Bounds(figures, margin, limit, box))
        return;
    // Each figure's own box, as StrokeCoverage would take it: a strip
    // strokes only the figures that reach it. A segment whose box the
    // limit or the strip cuts is stroked on its own: outlines that meet
    // past the limit are not to be grouped as lying apart.
    thread_local std::vector<RECT> boxes;
    thread_local std::vector<char> whole;
    boxes.resize(figures.size());
    thread_local std::vector<SegmentEnds> segments;
    whole.resize(figures.size());
    segments.resize(figures.size());
    thread_local std::vector<Figure> one(1);
    for (size_t k = 0; k < figures.size(); ++k) {
        Extent extent;
        extent.Add(figures[k]);
        bool inside = false;
        if (!Bounds(extent, margin, limit, boxes[k], &inside))
            boxes[k] = RECT{0, 0, 0, 0};
        whole[k] = inside && figures[k].points.size() == 2 && !figures[k].closed;
        if (whole[k])
            segments[k] = SegmentEnds{figures[k].points[0], figures[k].points[1]};
    }
    const bool grouped = FastPathsEnabled() && endCap == PS_ENDCAP_ROUND;
    // Short segments with whole-pixel ends take their step's kept pixels,
    // set straight into the mask, in place of a stroke.
    struct Stamp {
        int x;
        int y;
        SegmentRunRange runs;
    };
    thread_local std::vector<Stamp> stamps;
    thread_local std::vector<char> stamped;
    stamps.clear();
    stamped.assign(figures.size(), 0);
    const int pen = int(width);
    SegmentPatterns& patterns = ThreadSegmentPatterns();
    if (grouped && pen == width) {
        patterns.Use(pen, endCap, join);
        for (size_t k = 0; k < figures.size(); ++k) {
            if (!whole[k])
                continue;
            const SegmentEnds& segment = segments[k];
            const int x = int(segment.from.x), y = int(segment.from.y);
            if (x != segment.from.x || y != segment.from.y || int(segment.to.x) != segment.to.x ||
                int(segment.to.y) != segment.to.y)
                continue;
            const int dx = int(segment.to.x) - x, dy = int(segment.to.y) - y;
            if (!SegmentPatterns::Keeps(pen, dx, dy))
                continue;
            stamps.push_back(Stamp{x, y, patterns.Find(dx, dy)});
            stamped[k] = 1;
        }
    }
    const SegmentRun* runs = stamps.empty() ? nullptr : patterns.Runs();
    auto stamp = [&](unsigned char* mask, int stride, int stripTop, int rows) {
        const int columns = box.right - box.left;
        for (const Stamp& each : stamps) {
            const SegmentRun* run = runs + each.runs.begin;
            for (uint32_t k = 0; k < each.runs.count; ++k, ++run) {
                const int row = each.y + run->row - stripTop;
                if (row < 0 || row >= rows)
                    continue;
                const int left = std::max(0, each.x + run->left - box.left);
                const int right = std::min(columns, each.x + run->right - box.left);
                if (left < right)
                    SetRun(mask + size_t(row) * size_t(stride) + size_t(left),
                           size_t(right - left));
            }
        }
    };
    Rasterise(
        box, code, spans,
        [&](cairo_t* cairo, int stripTop, int rows) {
            SetStrokeStyle(cairo, width, endCap, join);
            thread_local std::vector<size_t> apart;
            apart.clear();
            for (size_t k = 0; k < figures.size(); ++k) {
                const RECT& own = boxes[k];
                if (stamped[k] || own.top >= own.bottom || own.bottom <= stripTop ||
                    own.top >= stripTop + rows)
                    continue;
                if (grouped && whole[k] && own.top >= stripTop && own.bottom <= stripTop + rows) {
                    apart.push_back(k);
                    continue;
                }
                one[0].points = figures[k].points;
                one[0].closed = figures[k].closed;
                AddPath(cairo, one, 0.5);
                cairo_stroke(cairo);
            }
            // A few segments are not worth the grouping.
            constexpr size_t kFewest = 8;
            if (apart.size() < kFewest) {
                for (size_t k : apart) {
                    one[0].points = figures[k].points;
                    one[0].closed = false;
                    AddPath(cairo, one, 0.5);
                    cairo_stroke(cairo);
                }
                return;
            }
            const RECT strip{box.left, stripTop, box.right, stripTop + rows};
            thread_local std::vector<SegmentEnds> order;
            SpreadOrder(segments, apart, strip, order);
            SeparateGroups groups(cairo, width, strip);
            for (const SegmentEnds& segment : order)
                groups.Add(segment);
            groups.Finish();
        },
        stamp);
}

Region RegionFromSpans(std::vector<Span> spans) {
    for (Span& span : spans)
        span.code = 1;
    NormalizeSpans(spans);
    if (spans.empty())
        return Region();
    int top = spans.front().y;
    std::vector<std::vector<int>> rows(size_t(spans.back().y - top + 1));
    for (const Span& span : spans) {
        std::vector<int>& row = rows[size_t(span.y - top)];
        row.push_back(span.left);
        row.push_back(span.right);
    }
    return Region::FromRows(top, rows);
}
