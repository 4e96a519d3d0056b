/*
 * Formats integers as CSS text, rescaling px lengths and pt font sizes; a null unit leaves the
 * bare number.
 */
#include "model/output/CssLength.h"

#include "model/core/QELMain.h"
#include "platform/base/NumberFormat.h"

#include <cstring>

CString FormatCSSLength(int value, const char* unit) {
    // Only the prefix is compared, so anything after "px" is dropped; the cast to double keeps
    // fractions of an em.
    if (unit && std::strncmp(unit, "px", 2) == 0)
        return FormatC("%0.2f%s", double(value) / CQELMain::kEmBaseSize, "em");
    return FormatC("%d%s", value, unit ? unit : "");
}

CString FormatFontSize(int value, const char* unit) {
    if (unit && std::strcmp(unit, "pt") == 0)
        return FormatC("font-size:%dpt;", CQELMain::PointsToPixels(value));
    return FormatC("%d%s", value, unit ? unit : "");
}
