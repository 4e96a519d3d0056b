/*
 * Converts colours between a COLORREF, three stored bytes, and hue, saturation and value. The byte
 * routines only shift and mask, and leave buffers of at least three bytes to the caller. RGBtoHSV
 * and HSVtoRGB work in fractions of 1. The one piece of shared state is the custom colour table,
 * handed out as a writable pointer, so a caller's changes take effect at once.
 */
#include "model/core/ColorHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

COLORREF customColors[kCustomColorCount];

int ToComponent(double fraction) {
    return std::clamp(int(fraction * 255.0 + 0.5), 0, 255);
}

} // namespace

COLORREF* GetCustomColors() {
    return customColors;
}

BYTE* PackColorRef3(BYTE* out, COLORREF colour) {
    out[0] = BYTE((colour >> 16) & 0xFF);
    out[1] = BYTE((colour >> 8) & 0xFF);
    out[2] = BYTE(colour & 0xFF);
    return out;
}

COLORREF UnpackColorRef3(const BYTE* bytes) {
    return (COLORREF(bytes[0]) << 16) | (COLORREF(bytes[1]) << 8) | COLORREF(bytes[2]);
}

void SetRGB3(BYTE* out, int red, int green, int blue) {
    out[0] = BYTE(blue);
    out[1] = BYTE(green);
    out[2] = BYTE(red);
}

int ReadColorRGB3(const BYTE* bytes) {
    return int(bytes[0]) | (int(bytes[1]) << 8) | (int(bytes[2]) << 16);
}

int SwapRedBlue(int colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

void RGBtoHSV(int red, int green, int blue, double& hue, double& saturation, double& value) {
    double r = red / 255.0;
    double g = green / 255.0;
    double b = blue / 255.0;
    double maximum = std::max({r, g, b});
    double delta = maximum - std::min({r, g, b});
    value = maximum;
    saturation = maximum > 0.0 ? delta / maximum : 0.0;
    hue = 0.0;
    // Greys and black have a delta of 0, which the divisions below could not take.
    if (saturation == 0.0)
        return;
    if (r == maximum)
        hue = (g - b) / delta;
    else if (g == maximum)
        hue = (b - r) / delta + 2.0;
    else
        hue = (r - g) / delta + 4.0;
    hue *= 60.0;
    // Red with more blue than green comes out negative: 255, 0, 128 gives about -30, stored as
    // 330.
    if (hue < 0.0)
        hue += 360.0;
}

void HSVtoRGB(double hue, double saturation, double value, int& red, int& green, int& blue) {
    if (saturation == 0.0) {
        red = green = blue = ToComponent(value);
        return;
    }
    double h = std::fmod(hue, 360.0);
    if (h < 0.0)
        h += 360.0;
    h /= 60.0;
    // Adding 360 to a tiny negative hue can round to exactly 360, making h 6, one past the table.
    int sector = std::clamp(int(h), 0, 5);
    double f = h - sector;
    double p = value * (1.0 - saturation);
    double q = value * (1.0 - saturation * f);
    double t = value * (1.0 - saturation * (1.0 - f));
    // One row for each 60 degrees. Hue 90 at full saturation and value gives sector 1, f 0.5 and q
    // 0.5, so 128, 255, 0.
    double components[6][3] = {{value, t, p}, {q, value, p}, {p, value, t},
                               {p, q, value}, {t, p, value}, {value, p, q}};
    red = ToComponent(components[sector][0]);
    green = ToComponent(components[sector][1]);
    blue = ToComponent(components[sector][2]);
}
