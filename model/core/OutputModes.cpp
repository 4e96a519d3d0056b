// The output-mode words of a publish run: the document-type group, the output
// format, and the small conversions every writer shares.
#include "model/core/QELMain.h"

#include "platform/base/MulDiv.h"

#include <cmath>

namespace {

constexpr int kPointsPerInch = 72;
constexpr int kDefaultScreenResolution = 96;

} // namespace

// A resolution of 0 is replaced by 96 and stays so in the shared switches. At 96, 12 points give
// 12 * 96 / 72 = 16 pixels.
int CQELMain::PointsToPixels(int value) {
    if (s_switches.screenResolution == 0)
        s_switches.screenResolution = kDefaultScreenResolution;
    return MulDiv(value, s_switches.screenResolution, kPointsPerInch);
}

// The type bits count only while kDocTypeSet is on. HTML wins when both are on, and is also the
// answer when neither is.
int CQELMain::GetDocType(DWORD word) {
    if (!(word & kDocTypeSet))
        return kDocTypeNone;
    if (word & kDocTypeHtmlBit)
        return kDocTypeHtml;
    if (word & kDocTypeXhtmlBit)
        return kDocTypeXhtml;
    return kDocTypeHtml;
}

// Returns whether the group changed. An unknown type still loses its type bits: 0x09000000 becomes
// 0x01000000, which GetDocType reads as HTML.
bool CQELMain::SetDocTypeFlags(DWORD& word, int type) {
    const DWORD before = word & kDocTypeGroup;
    word &= ~kDocTypeBits;
    switch (type) {
    case kDocTypeHtml:
        word |= kDocTypeHtmlGroup;
        break;
    case kDocTypeXhtml:
        word |= kDocTypeXhtmlGroup;
        break;
    case kDocTypeNone:
        // Both type bits without kDocTypeSet (0x18000000) stand for no type.
        word = (word & ~kDocTypeSet) | kDocTypeNoneGroup;
        break;
    default:
        break;
    }
    return (word & kDocTypeGroup) != before;
}

DWORD CQELMain::GetOutputFormat(DWORD word) {
    if ((word & kOutputHtml) || !(word & kOutputSvg))
        return kOutputHtml;
    return kOutputSvg;
}

// Without a format bit the page kinds decide: 0x20 gains kOutputSvg, 0x40 gains kOutputHtml. The
// record takes all but the document-type group, which SetOutputFlags stores.
DWORD CQELMain::NormalizeOutputFlags(DWORD word) {
    if (!(word & (kOutputHtml | kOutputSvg)))
        word |= (word & kPageKindSvgMask) ? kOutputSvg : kOutputHtml;
    s_record.outputFlags = (s_record.outputFlags & kDocTypeGroup) | (word & ~kDocTypeGroup);
    return word;
}

void CQELMain::SetOutputFlags(DWORD word) {
    s_record.outputFlags = (s_record.outputFlags & ~kDocTypeGroup) | (word & kDocTypeGroup);
}

// Hue is in degrees, saturation and value run from 0 to 1. Channels are truncated: hue 30 at full
// saturation and value gives 255, 127, 0.
void CQELMain::HSVToRGB(double hue, double saturation, double value, int& red, int& green,
                        int& blue) {
    auto channel = [](double fraction) { return int(fraction * 255.0); };
    if (saturation == 0.0) {
        red = green = blue = channel(value);
        return;
    }
    // Unwrapped, 360 would be sector 6 and fall to the default case, giving magenta instead of
    // red.
    if (hue == 360.0)
        hue = 0.0;
    const double sector = hue / 60.0;
    const int index = int(std::floor(sector));
    const double fraction = sector - index;
    const double p = value * (1.0 - saturation);
    const double q = value * (1.0 - saturation * fraction);
    const double t = value * (1.0 - saturation * (1.0 - fraction));
    double r = value, g = t, b = p;
    switch (index) {
    case 0:
        r = value, g = t, b = p;
        break;
    case 1:
        r = q, g = value, b = p;
        break;
    case 2:
        r = p, g = value, b = t;
        break;
    case 3:
        r = p, g = q, b = value;
        break;
    case 4:
        r = t, g = p, b = value;
        break;
    default:
        r = value, g = p, b = q;
        break;
    }
    red = channel(r);
    green = channel(g);
    blue = channel(b);
}
