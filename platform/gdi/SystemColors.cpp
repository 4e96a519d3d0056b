/*
 * Answers the Windows colour and metric queries from fixed tables, so the results depend on no
 * desktop setting. GetSysColor and GetSysColorBrush share one colour table and the same range
 * check, so a brush and the plain colour for an index agree. Colours are found by position in
 * their table, metrics by searching for a matching index. The tables never change; the brushes are
 * built on the first request.
 */
#include "platform/gdi/SystemColors.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"

#include <array>

namespace {

constexpr int kColourCount = COLOR_MENUBAR + 1;

// An entry's position is its COLOR_ index, so the order must not change; entry 25 holds the place
// that keeps COLOR_HOTLIGHT at 26. With a row missing the array would still compile, and its last
// entry would be zero, which is black.
constexpr std::array<COLORREF, kColourCount> kClassicColours = {
    RGB(192, 192, 192), // COLOR_SCROLLBAR
    RGB(0, 128, 128),   // COLOR_BACKGROUND
    RGB(0, 0, 128),     // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(192, 192, 192), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(192, 192, 192), // COLOR_ACTIVEBORDER
    RGB(192, 192, 192), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(0, 0, 128),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(192, 192, 192), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),       // COLOR_3DDKSHADOW
    RGB(192, 192, 192), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(180, 180, 180), // 25: unused
    RGB(0, 0, 255),     // COLOR_HOTLIGHT
    RGB(16, 132, 208),  // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181), // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 128),     // COLOR_MENUHILIGHT
    RGB(192, 192, 192), // COLOR_MENUBAR
};

struct Metric {
    int index;
    int value;
};

// The 18 taken from the full-screen height equals SM_CYCAPTION, and the 8 added to the maximised
// sizes is twice the 4 of the frame rows.
constexpr Metric kMetrics[] = {
    {SM_CXSCREEN, kScreenWidth},
    {SM_CYSCREEN, kScreenHeight},
    {SM_CXVSCROLL, 16},
    {SM_CYHSCROLL, 16},
    {SM_CYCAPTION, 18},
    {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},
    {SM_CYVTHUMB, 16},
    {SM_CXHTHUMB, 16},
    {SM_CXICON, 32},
    {SM_CYICON, 32},
    {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},
    {SM_CYMENU, 19},
    {SM_CXFULLSCREEN, kScreenWidth},
    {SM_CYFULLSCREEN, kScreenHeight - 18},
    {SM_MOUSEPRESENT, 1},
    {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16},
    {SM_SWAPBUTTON, 0},
    {SM_CXMIN, 112},
    {SM_CYMIN, 27},
    {SM_CXSIZE, 18},
    {SM_CYSIZE, 18},
    {SM_CXFRAME, 4},
    {SM_CYFRAME, 4},
    {SM_CXMINTRACK, 112},
    {SM_CYMINTRACK, 27},
    {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4},
    {SM_CXICONSPACING, 75},
    {SM_CYICONSPACING, 75},
    {SM_CXEDGE, 2},
    {SM_CYEDGE, 2},
    {SM_CXSMICON, 16},
    {SM_CYSMICON, 16},
    {SM_CYSMCAPTION, 15},
    {SM_CXMAXIMIZED, kScreenWidth + 8},
    {SM_CYMAXIMIZED, kScreenHeight + 8},
    {SM_CXDRAG, 4},
    {SM_CYDRAG, 4},
    {SM_CXMENUCHECK, 13},
    {SM_CYMENUCHECK, 13},
    {SM_XVIRTUALSCREEN, 0},
    {SM_YVIRTUALSCREEN, 0},
    {SM_CXVIRTUALSCREEN, kScreenWidth},
    {SM_CYVIRTUALSCREEN, kScreenHeight},
    {SM_CMONITORS, 1},
};

} // namespace

DWORD GetSysColor(int index) {
    if (index < 0 || index >= kColourCount)
        return 0;
    return kClassicColours[size_t(index)];
}

HBRUSH GetSysColorBrush(int index) {
    // Built once, on the first call, even one with a bad index; C++ makes other threads wait until
    // the array is complete. Later calls for an index hand out the same brush object.
    static const std::array<BrushObject*, kColourCount> brushes = [] {
        std::array<BrushObject*, kColourCount> made{};
        for (int colour = 0; colour < kColourCount; ++colour) {
            auto* brush = new BrushObject;
            brush->colour = kClassicColours[size_t(colour)];
            brush->stock = true;
            made[size_t(colour)] = brush;
        }
        return made;
    }();
    if (index < 0 || index >= kColourCount)
        return nullptr;
    return brushes[size_t(index)];
}

int GetSystemMetrics(int index) {
    for (const Metric& metric : kMetrics) {
        if (metric.index == index)
            return metric.value;
    }
    // An unlisted index gives 0, the same answer as a listed metric whose value is 0, such as
    // SM_SWAPBUTTON.
    return 0;
}
