/*
 * Decides what one timer tick of a colour pick writes, and formats the picked colour for the
 * number fields. Neither function keeps state, so the caller has to pass the returned counter into
 * the next tick.
 */
#include "app/editors/legacy/ScreenPickRules.h"

#include "model/core/ColorHelpers.h"
#include "platform/base/Color.h"

FillPickStep FillPickTickRule(bool pointerMoved, COLORREF screen, COLORREF slotColour,
                              int counter) {
    FillPickStep step;
    if (!pointerMoved) {
        step.counter = kFillPickRestCounter;
        return step;
    }
    // The top byte is masked off, so only red, green and blue are compared. This test does not
    // depend on the counter.
    step.writeColour = (screen & 0xFFFFFF) != (slotColour & 0xFFFFFF);
    step.fillFields = counter > kFillPickFieldTicks;
    step.counter = step.fillFields ? 0 : counter + 1;
    return step;
}

std::array<CString, 3> FillPickFieldTexts(COLORREF colour, bool hsv) {
    std::array<CString, 3> texts;
    const int red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
    if (!hsv) {
        texts[0].Format("%d", red);
        texts[1].Format("%d", green);
        texts[2].Format("%d", blue);
        return texts;
    }
    double hue = 0, saturation = 0, value = 0;
    RGBtoHSV(red, green, blue, hue, saturation, value);
    texts[0].Format("%3.0f", hue);
    // Saturation and brightness are scaled from fractions to percent, so 0.5 is shown as 50,
    // padded to three characters.
    texts[1].Format("%3.0f", saturation * 100);
    texts[2].Format("%3.0f", value * 100);
    return texts;
}
