/*
 * Writes the rectangle as a single SVG rect element, gathering the attributes in an OutputLine
 * bound to the page file and sending them with one Write at the end.
 */
#include "model/geometry/rectangle/Rect.h"

#include "model/core/TextHelpers.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/TextEscapers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The absolute value of a stored radius, the most negative one included.
int AbsoluteRadius(int32_t radius) {
    // Widening comes first because -2147483648 has no positive 32-bit counterpart: its absolute
    // value is formed in 64 bits and capped at 2147483647.
    return int(std::min<long long>(std::llabs((long long)radius), INT32_MAX));
}

} // namespace

int CQELRect::WriteSVG(CPublishContext* context, const CGeometryHTMLArgs&) {
    FILE* file = context ? context->GetPageFile() : nullptr;
    if (!file)
        return 1;
    OutputLine line(file);
    line.Text("<rect id=\"G").Xml(m_name).Text("\" x=\"").Int(int(m_box.left));
    line.Text("\" y=\"").Int(int(m_box.top));
    if (IsRounded()) {
        line.Text("\" rx=\"").Int(AbsoluteRadius(m_radiusX));
        line.Text("\" ry=\"").Int(AbsoluteRadius(m_radiusY));
    }
    line.Text("\" width=\"").Int(int(m_width)).Text("\" height=\"").Int(int(m_height));
    line.Text(m_open ? "\" style=\"fill:none;stroke:rgb(" : "\" style=\"stroke:rgb(");
    // The colour bytes are printed from index 2 down to 0 because rgb() expects red first.
    line.Int(int(m_strokeColor[2]), 3).Char(',').Int(int(m_strokeColor[1]), 3).Char(',');
    line.Int(int(m_strokeColor[0]), 3).Text(");stroke-width:").Int(int(m_strokeWidth));
    line.Text("\" />\n");
    return line.Write() ? 1 : 0;
}
