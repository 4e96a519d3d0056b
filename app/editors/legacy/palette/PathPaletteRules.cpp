/*
 * Translates between the view's path modes, the palette's indexes and its button commands, and
 * reads, writes and places the palette's stored position. Parsing collects leading numbers first
 * and then fills a placement, falling back to defaults when too few were read. Placement works on
 * plain rectangles, with the monitors passed in by the caller.
 */
#include "app/editors/legacy/palette/PathPaletteRules.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

constexpr int kPlacementNumbers = 10;
constexpr int kAllNumbers = 11;

// The leading comma-separated integers of the text, as many as read whole.
std::vector<long long> ReadNumbers(const char* text) {
    std::vector<long long> numbers;
    const char* at = text;
    while (numbers.size() < size_t(kAllNumbers) && *at) {
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(at, &end, 10);
        // The range spans int and unsigned together, because the list mixes unsigned flags with
        // signed coordinates. A number followed by something other than a comma is still kept:
        // "5,6x,7" gives 5 and 6.
        if (end == at || errno == ERANGE || value < INT_MIN || value > UINT_MAX)
            break;
        numbers.push_back(value);
        at = end;
        if (*at != ',')
            break;
        ++at;
    }
    return numbers;
}

int AsInt(long long value) {
    // Coordinates above the int range are held to its end: 4294967295 becomes 2147483647.
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

long long Distance(const RECT& rect, const RECT& monitor) {
    // Measures how far the rectangle sticks out past the monitor on this axis, not the gap between
    // them: right edge 2100 against a monitor ending at 1920 gives 180. The squared sum is enough
    // for comparing.
    const long long dx = rect.left < monitor.left     ? monitor.left - rect.left
                         : rect.right > monitor.right ? rect.right - monitor.right
                                                      : 0;
    const long long dy = rect.top < monitor.top         ? monitor.top - rect.top
                         : rect.bottom > monitor.bottom ? rect.bottom - monitor.bottom
                                                        : 0;
    return dx * dx + dy * dy;
}

bool Overlaps(const RECT& a, const RECT& b) {
    // Strict comparisons: rectangles that merely share an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

int PathPaletteIndexForViewMode(int viewMode) {
    // View modes and palette indexes are numbered differently: view mode 5 is index 2, and modes 3
    // and 4 share index 3.
    switch (viewMode) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 3:
    case 4:
        return 3;
    case 5:
        return 2;
    case 6:
        return 4;
    default:
        return -1;
    }
}

int PathPaletteCheckedButton(int index) {
    if (index < 0 || index >= int(std::size(kPathPaletteButtons)))
        return 0;
    return kPathPaletteButtons[index];
}

int PathPaletteOpeningCommand(int storedIndex) {
    switch (storedIndex) {
    case 0:
    case 2:
    case 3:
    case 4:
        return kPathPaletteButtons[storedIndex];
    default:
        // Indexes 1, 5, 6, 7 and anything out of range open with the second button's command.
        return kPathPaletteButtons[1];
    }
}

PathPalettePlacement ParsePathPaletteSetting(const char* text) {
    // Only null or empty text takes the default string; a damaged text keeps the struct's defaults
    // with `hasPlacement` false.
    const std::vector<long long> numbers = ReadNumbers(text && *text ? text : kPathPaletteDefault);
    PathPalettePlacement placement;
    if (int(numbers.size()) < kPlacementNumbers)
        return placement;
    placement.hasPlacement = true;
    placement.flags = unsigned(std::max<long long>(0, numbers[0]));
    placement.showCommand = unsigned(std::max<long long>(0, numbers[1]));
    placement.minimised = POINT{AsInt(numbers[2]), AsInt(numbers[3])};
    placement.maximised = POINT{AsInt(numbers[4]), AsInt(numbers[5])};
    placement.normal =
        RECT{AsInt(numbers[6]), AsInt(numbers[7]), AsInt(numbers[8]), AsInt(numbers[9])};
    // An eleventh number of 8 is past the last button, so the mode stays -1.
    if (int(numbers.size()) == kAllNumbers && numbers[10] >= -1 &&
        numbers[10] < int(std::size(kPathPaletteButtons)))
        placement.mode = int(numbers[10]);
    return placement;
}

CString FormatPathPaletteSetting(const PathPalettePlacement& placement, int mode) {
    CString text;
    // The order must match the indexes read in ParsePathPaletteSetting. The mode written is the
    // argument, not `placement.mode`.
    text.Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d,%d", placement.flags, placement.showCommand,
                int(placement.minimised.x), int(placement.minimised.y), int(placement.maximised.x),
                int(placement.maximised.y), int(placement.normal.left), int(placement.normal.top),
                int(placement.normal.right), int(placement.normal.bottom), mode);
    return text;
}

RECT PlacePathPalette(const RECT& stored, SIZE size, const std::vector<RECT>& monitors) {
    const int width = int(std::clamp<long long>(size.cx, 0, INT_MAX / 4));
    const int height = int(std::clamp<long long>(size.cy, 0, INT_MAX / 4));
    // Held so that the far edges do not overflow.
    const int left = int(std::clamp<long long>(stored.left, INT_MIN / 4, INT_MAX / 4));
    const int top = int(std::clamp<long long>(stored.top, INT_MIN / 4, INT_MAX / 4));
    RECT placed{left, top, left + width, top + height};
    if (monitors.empty())
        return placed;
    // Any overlap at all leaves the palette where it was stored.
    for (const RECT& monitor : monitors)
        if (Overlaps(placed, monitor))
            return placed;
    const RECT* nearest = &monitors.front();
    for (const RECT& monitor : monitors)
        if (Distance(placed, monitor) < Distance(placed, *nearest))
            nearest = &monitor;
    // The inner max keeps the clamp bounds in order when the palette is wider than the monitor;
    // its left edge then meets the monitor's. With a monitor from 0 to 1920, width 200 and stored
    // left 2500, x becomes 1720.
    const int x =
        std::clamp<int>(left, nearest->left, std::max<int>(nearest->left, nearest->right - width));
    const int y =
        std::clamp<int>(top, nearest->top, std::max<int>(nearest->top, nearest->bottom - height));
    return RECT{x, y, x + width, y + height};
}
