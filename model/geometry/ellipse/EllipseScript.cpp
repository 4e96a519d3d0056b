#include "model/geometry/ellipse/Ellipse.h"

#include "model/output/OutputText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// The shape code of the script library: 2 for an ellipse, plus 8 when open.
constexpr unsigned kShapeCode = 2;
constexpr unsigned kOpenShapeCode = 8;

int SaturatedSum(long long value) {
    return int(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

} // namespace

int CQELEllipse::WriteGeometryInitJS(FILE* file, int, DWORD) {
    if (!file)
        return 1;
    // Unlike the base line there is no extra pixel for the stroke, and the
    // box is written as stored.
    const long long margin = m_strokeWidth > 0 ? 2LL * m_strokeWidth : 2;
    const unsigned shapeCode = (m_open ? kOpenShapeCode : 0) + kShapeCode;
    OutputLine line(file);
    line.Text("initGeo(").Unsigned(unsigned(m_index)).Char(',').Unsigned(shapeCode).Char(',');
    line.Int(SaturatedSum(m_width + margin)).Char(',').Int(SaturatedSum(m_height + margin));
    line.Char(',').Int(int(m_box.left)).Char(',').Int(int(m_box.top)).Char(',');
    line.Int(int(m_box.right)).Char(',').Int(int(m_box.bottom)).Text(");\n");
    return line.Write() ? 1 : 0;
}
