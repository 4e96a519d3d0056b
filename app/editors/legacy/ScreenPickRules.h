// What a screen colour pick does at each tick of its timer, without a
// window: the sampler's reading (where the pointer stands and the colour of
// the pixel there) goes in, what to write comes out. The window that runs
// the pick (capture, cursor, timer) is one controller for every page.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <array>

struct ScreenSample {
    POINT pointer{};
    COLORREF colour = 0;
};

// The Fill Settings page's rule: a pointer at rest only sets the counter to
// 16; a moved pointer writes a differing colour into the slot's red, green
// and blue at once, and the number fields follow when the counter is above
// 15 (then it starts again at 0), so at most every 17th tick and on the
// first tick after a rest.
struct FillPickStep {
    bool writeColour = false;
    bool fillFields = false;
    int counter = 0;
};
inline constexpr int kFillPickRestCounter = 16;
inline constexpr int kFillPickFieldTicks = 15;
FillPickStep FillPickTickRule(bool pointerMoved, COLORREF screen, COLORREF slotColour, int counter);
// The three field texts for a picked colour: "%d" of red, green and blue,
// or in the HSV model "%3.0f" of hue, saturation and brightness (0..100).
std::array<CString, 3> FillPickFieldTexts(COLORREF colour, bool hsv);
