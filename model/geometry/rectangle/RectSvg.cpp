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

constexpr const char* kRoundedStart = "<rect id=\"G%s\" x=\"%d\" y=\"%d\" rx=\"%d\" ry=\"%d\" "
                                      "width=\"%d\" height=\"%d\" ";
constexpr const char* kSquareStart =
    "<rect id=\"G%s\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" ";
constexpr const char* kOpenStyle =
    "style=\"fill:none;stroke:rgb(%3d,%3d,%3d);stroke-width:%d\" />\n";
constexpr const char* kClosedStyle = "style=\"stroke:rgb(%3d,%3d,%3d);stroke-width:%d\" />\n";

// The absolute value of a stored radius, the most negative one included.
int AbsoluteRadius(int32_t radius) {
    return int(std::min<long long>(std::llabs((long long)radius), INT32_MAX));
}

} // namespace

int CQELRect::WriteSVG(CPublishContext* context, const CGeometryHTMLArgs&) {
    FILE* file = context ? context->GetPageFile() : nullptr;
    if (!file)
        return 1;
    const bool written =
        (IsRounded()
             ? WriteOutputFormat(file, kRoundedStart, EscapeXml(m_name).GetString(),
                                 int(m_box.left), int(m_box.top), AbsoluteRadius(m_radiusX),
                                 AbsoluteRadius(m_radiusY), int(m_width), int(m_height))
             : WriteOutputFormat(file, kSquareStart, EscapeXml(m_name).GetString(), int(m_box.left),
                                 int(m_box.top), int(m_width), int(m_height))) &&
        WriteOutputFormat(file, m_open ? kOpenStyle : kClosedStyle, int(m_strokeColor[2]),
                          int(m_strokeColor[1]), int(m_strokeColor[0]), int(m_strokeWidth));
    return written ? 1 : 0;
}
