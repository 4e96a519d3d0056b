// SVG of text objects: rich text as tspans that follow the line records of
// the last layout, titles and counters as plain tspan lines, and titles as
// outlines (an SVG path, or the points of a path geometry).
#include "model/components/QELAttribute.h"
#include "model/content/richtext/RichTextState.h"
#include "model/content/text/Text.h"
#include "model/core/Coordinates.h"
#include "model/core/FontStyle.h"
#include "model/core/TextHelpers.h"
#include "model/geometry/path/Path.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/PublishContext.h"
#include "model/output/TextEscapers.h"
#include "platform/base/NumberFormat.h"
#include "platform/gdi/Mfc.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned kChangeNewLine = 0x8000;
constexpr unsigned kChangeFirstLine = 0x8080;
constexpr unsigned kChangePlainFirstLine = 0xC080;
constexpr double kPlainBaselineShare = 0.86;
constexpr double kPlainLineStep = 1.097;
constexpr double kOutlineScale = 10.0;
constexpr double kOutlineWidening = 1.1;
constexpr int kAlignRightCode = 2;
constexpr int kAlignCentreCode = 3;

void PrintRect(FILE* file, const RECT& box) {
    // A damaged file's box may span more than an int.
    std::fprintf(file, "<rect x=\"%dpx\" y=\"%dpx\" width=\"%d\" height=\"%d\"", int(box.left),
                 int(box.top), int(SaturateCoordinate(int64_t(box.right) - box.left)),
                 int(SaturateCoordinate(int64_t(box.bottom) - box.top)));
}

void PrintStroke(FILE* file, const CQELGeometry& geometry, const char* fill) {
    const COLORREF stroke = geometry.GetStrokeColor();
    std::fprintf(file, " style=\"%sstroke:rgb(%3d,%3d,%3d);stroke-width:%d\" />\n", fill,
                 GetRValue(stroke), GetGValue(stroke), GetBValue(stroke),
                 int(geometry.GetStrokeWidth()));
}

// The title drawn into a path on a memory device context over `box`; false
// when the drawing left no points. With `fitted`, the title is drawn in the
// font that stretches it to the box and its outline is then scaled to fill
// the box both ways, as the effects renderer fills the title's picture: the
// font alone keeps the glyphs' own proportions, so its text would stay
// narrower than the box.
bool TitleOutline(CQELText& text, CQELObject* object, const RECT& box, bool fitted,
                  std::vector<POINT>& points, std::vector<BYTE>& types) {
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return false;
    RECT drawn = box;
    SIZE font{0, 0};
    if (fitted) {
        // A measuring pass settles the font's average width, which the
        // fitted font is made from.
        text.DrawContent(object, &dc, box, box, nullptr, nullptr, true);
        font = text.MeasureScaledTitle(&dc, drawn);
        if (drawn.right <= 0 || drawn.bottom <= 0 || (font.cx == 0 && font.cy == 0)) {
            drawn = box;
            fitted = false;
        }
    }
    dc.BeginPath();
    text.DrawContent(object, &dc, drawn, drawn, fitted ? &font : nullptr, nullptr, false);
    dc.EndPath();
    int count = dc.GetPath(nullptr, nullptr, 0);
    if (count <= 0)
        return false;
    points.resize(size_t(count));
    types.resize(size_t(count));
    const int fetched = dc.GetPath(points.data(), types.data(), count);
    if (fetched <= 0)
        return false;
    points.resize(size_t(fetched));
    types.resize(size_t(fetched));
    if (fitted) {
        // The measured rectangle of the text, from 0, 0, onto the box.
        const double sx = (double(box.right) - box.left) / drawn.right;
        const double sy = (double(box.bottom) - box.top) / drawn.bottom;
        for (POINT& point : points) {
            point.x = LONG(std::lround(box.left + point.x * sx));
            point.y = LONG(std::lround(box.top + point.y * sy));
        }
    }
    return true;
}

// The numbers of an outline, "x,y " with two decimals each, gathered in a
// buffer and written in large pieces: a title has hundreds of points, and a
// formatted write per number was most of the time of a page of titles.
class OutlineWriter {
public:
    explicit OutlineWriter(FILE* file) : m_file(file) {}
    ~OutlineWriter() { Flush(); }
    OutlineWriter(const OutlineWriter&) = delete;
    OutlineWriter& operator=(const OutlineWriter&) = delete;

    void Put(const char* text) {
        const size_t length = std::strlen(text);
        Reserve(length);
        std::memcpy(m_end, text, length);
        m_end += length;
    }
    void Coordinate(const POINT& point) {
        Reserve(kCoordinateRoom);
        m_end = Number(m_end, point.x);
        *m_end++ = ',';
        m_end = Number(m_end, point.y);
        *m_end++ = ' ';
    }

private:
    // Two numbers of a 64-bit coordinate over the scale, with their
    // separators, fit with room to spare.
    static constexpr size_t kCoordinateRoom = 64;
    // Whole parts below 10 000 take the short way.
    static constexpr LONG kQuickLimit = 100000;

    char* Number(char* at, LONG value) {
        static_assert(kOutlineScale == 10.0, "outline points are in tenths");
        // Points lie within some thousands of tenths of the object's centre;
        // their digits are written here, as FormatTenths writes them, and
        // anything farther goes to it.
        if (value <= -kQuickLimit || value >= kQuickLimit) {
            char* end = FormatTenths(at, m_buffer + sizeof m_buffer, value, 2);
            return end ? end : at;
        }
        if (value < 0)
            *at++ = '-';
        const unsigned magnitude = unsigned(value < 0 ? -value : value);
        const unsigned whole = magnitude / 10;
        at = PutDigitsBelow10000(at, whole);
        *at++ = '.';
        *at++ = char('0' + (magnitude - whole * 10));
        *at++ = '0';
        return at;
    }
    void Reserve(size_t length) {
        if (size_t(m_buffer + sizeof m_buffer - m_end) < length)
            Flush();
    }
    void Flush() {
        if (m_end > m_buffer)
            std::fwrite(m_buffer, 1, size_t(m_end - m_buffer), m_file);
        m_end = m_buffer;
    }

    FILE* m_file;
    char m_buffer[1 << 14];
    char* m_end = m_buffer;
};

} // namespace

int CQELText::WriteSVG(CPublishContext* context, const CGeometryHTMLArgs& args) {
    CQELObject* object = nullptr;
    args.Get(&object, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return WriteSVGText(context, object);
}

int CQELText::WriteSVGText(CPublishContext* context, CQELObject* object) {
    FILE* file = context ? context->GetCurrentFile() : nullptr;
    if (!file)
        return 1;
    RichTextEngine& engine = RichText();
    PlainStyle = BaseStyle;
    PlainStyle.ClearEffects();
    engine.Publishing = 1;
    engine.SVGOutput = 1;
    engine.SVGTarget = 1;
    CurrentStyle.alignment = CFontStyle::kAlignLeft;
    engine.WriterFlags = 0;
    engine.StyleChanges = kChangeFirstLine;
    engine.LineIndex = 0;
    engine.CharCount = 0;
    engine.LinkState = 0;
    engine.ListItemCount = 0;
    engine.LinkBuffer.clear();
    ResetCursor();

    const RECT box = GetBoundRect();
    const bool shaded = object && object->GetAttribute();
    const bool inFlow = object && object->IsInFlow();
    const int strokeWidth = GetStrokeWidth();
    switch (m_textKind) {
    case kKindRichText:
        if (shaded || strokeWidth) {
            PrintRect(file, box);
            if (strokeWidth)
                PrintStroke(file, *this, "");
            else
                std::fputs("/>\n", file);
        }
        if (inFlow) {
            WriteRichText(context);
        } else {
            std::fprintf(file, "<text %s id=\"G%s\"  class=\"dfltt\" x=\"%dpx\" y=\"%dpx\" >",
                         (m_flags & kFlagBlankEntities) ? "xml:space='preserve'" : "",
                         EscapeXml(GetName()).GetString(), int(box.left), int(box.top));
            WriteRichText(context);
            std::fputs("</text>\n", file);
        }
        break;
    case kKindGenericCode:
    case kKindSVGCode:
        PrintRect(file, box);
        PrintStroke(file, *this, "");
        if (inFlow) {
            WriteRawText(context);
        } else {
            // Transform lists take plain numbers; a unit makes browsers drop
            // the whole attribute.
            std::fprintf(file, "<g transform=\"translate(%d,%d)\">\n", int(box.left), int(box.top));
            WriteRawText(context);
            std::fputs("\n</g>\n", file);
        }
        break;
    case kKindCounter:
    case kKindTitle:
        if (strokeWidth) {
            PrintRect(file, box);
            PrintStroke(file, *this, "fill:none;");
        }
        if (inFlow) {
            WriteSVGPlainText(context, object);
        } else if (object && object->NeedsHighRender()) {
            WriteSVGOutline(context, object);
        } else {
            std::fprintf(file, "<text id=\"G%s\" x=\"%dpx\" y=\"%dpx\" ",
                         EscapeXml(GetName()).GetString(), int(box.left), int(box.top));
            WriteSVGPlainText(context, object);
            std::fputs("</text>\n", file);
        }
        break;
    default:
        break;
    }
    engine.LinkBuffer.clear();
    engine.Publishing = 0;
    engine.SVGOutput = 0;
    engine.SVGTarget = 0;
    return 1;
}

int CQELText::WriteSVGPlainText(CPublishContext* context, CQELObject* object) {
    RichTextEngine& engine = RichText();
    FILE* file = context ? context->GetCurrentFile() : nullptr;
    if (!file)
        return 0;
    engine.OutFile = file;
    ResetCursor();
    engine.LineBuffer.assign(RichTextEngine::kLineBufferSize, '\0');
    m_outPos = 0;

    CurrentStyle.bold = (m_effects & kEffectBold) ? 1 : 0;
    CurrentStyle.italic = (m_effects & kEffectItalic) ? 1 : 0;
    CurrentStyle.underline = (m_effects & kEffectUnderline) ? 1 : 0;
    CurrentStyle.strikeOut = (m_effects & kEffectStrikeOut) ? 1 : 0;
    CurrentStyle.color = int32_t(m_textColor);
    CurrentStyle.SetFace(m_faceName ? m_faceName : "");
    CurrentStyle.pitchAndFamily = GetPitchAndFamily();
    CurrentStyle.size = m_fontSize;
    // An empty plain face makes the family always written.
    PlainStyle.face[0] = '\0';
    PlainStyle.color = object && object->GetAttribute() ? int32_t(m_textColor) : -1;

    const RECT box = GetBoundRect();
    const int alignCode = int(m_alignWord & 0xFFFF);
    int x = box.left;
    if (alignCode == kAlignRightCode) {
        x = box.right;
        CurrentStyle.alignment = CFontStyle::kAlignRight;
    } else if (alignCode == kAlignCentreCode) {
        x = box.left + (box.right - box.left) / 2;
        CurrentStyle.alignment = CFontStyle::kAlignCentre;
    } else {
        CurrentStyle.alignment = CFontStyle::kAlignLeft;
    }
    engine.StyleChanges = kChangePlainFirstLine;
    engine.LineIndex = 0;
    engine.CharCount = 0;
    double y = box.top + kPlainBaselineShare * m_fontSize;
    m_lines.SetSize(1);
    // The plain lines break at carriage returns, never by character count.
    m_lines[0] = ecLineCtrl{INT_MAX, int(y), x};

    PutSVGFontStyle(context);
    FlushLine();
    PutString(">");
    OpenTSpan(context);
    const bool angleEntities = (m_flags & kFlagAngleEntities) != 0;
    for (const char* p = m_text; p && p < m_text + m_length; ++p) {
        if (m_outPos >= int(0.8 * RichTextEngine::kFlushThreshold))
            FlushLine();
        const char c = *p;
        if (c == '\0')
            break;
        if (c == '\r') {
            y += kPlainLineStep * m_fontSize;
            ++engine.LineIndex;
            m_lines.SetSize(engine.LineIndex + 1);
            m_lines[engine.LineIndex] = ecLineCtrl{INT_MAX, int(y), x};
            engine.StyleChanges = kChangeNewLine;
            OpenTSpan(context);
        } else if (c == '\n') {
            continue;
        } else if (angleEntities && c == '&') {
            PutString("&amp;");
        } else if (angleEntities && c == '<') {
            PutString("&#0060;");
        } else if (angleEntities && c == '>') {
            PutString("&#0062;");
        } else if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20) {
            // The SVG page is read as UTF-8: 8-bit text goes in as character
            // references, and controls XML forbids are left out.
            std::string escaped;
            AppendXmlText(escaped, c);
            PutString(escaped.c_str());
        } else {
            const char one[2] = {c, '\0'};
            PutString(one);
        }
        ++engine.CharCount;
    }
    CloseTSpan(context);
    FlushLine();
    engine.LineBuffer.clear();
    engine.LineBuffer.shrink_to_fit();
    return 0;
}

int CQELText::WriteSVGOutline(CPublishContext* context, CQELObject* object) {
    FILE* file = context ? context->GetCurrentFile() : nullptr;
    if (!file)
        return 0;
    // In tenths of a pixel, fitted to the title's box as its picture in
    // HTML and the renderer's drawing are.
    RECT box = GetBoundRect();
    box.left = LONG(box.left * kOutlineScale);
    box.top = LONG(box.top * kOutlineScale);
    box.right = LONG(box.right * kOutlineScale);
    box.bottom = LONG(box.bottom * kOutlineScale);
    std::vector<POINT> points;
    std::vector<BYTE> types;
    if (!TitleOutline(*this, object, box, true, points, types))
        return 0;
    CString fill;
    if (object && !object->GetAttribute())
        fill.Format("fill:rgb(%3d,%3d,%3d);", GetRValue(m_textColor), GetGValue(m_textColor),
                    GetBValue(m_textColor));
    const COLORREF stroke = GetStrokeColor();
    std::fprintf(file,
                 "<path id=\"G%s\" style=\"%sstroke:rgb(%3d,%3d,%3d);stroke-width:%d;\" d=\"\n",
                 EscapeXml(GetName()).GetString(), fill.GetString(), GetRValue(stroke),
                 GetGValue(stroke), GetBValue(stroke), 0);
    OutlineWriter out(file);
    const size_t count = points.size();
    for (size_t i = 0; i < count; ++i) {
        const BYTE type = types[i] & ~BYTE(PT_CLOSEFIGURE);
        bool closes = (types[i] & PT_CLOSEFIGURE) != 0;
        if (type == PT_MOVETO) {
            out.Put("M ");
            out.Coordinate(points[i]);
        } else if (type == PT_LINETO) {
            out.Put("L ");
            out.Coordinate(points[i]);
        } else if (type == PT_BEZIERTO) {
            if (i + 2 >= count)
                break;
            out.Put("C ");
            out.Coordinate(points[i]);
            out.Coordinate(points[i + 1]);
            out.Coordinate(points[i + 2]);
            i += 2;
            closes = (types[i] & PT_CLOSEFIGURE) != 0;
        } else {
            continue;
        }
        if (closes)
            out.Put(" z\n\n");
    }
    out.Put("\"/>\n");
    return 0;
}

bool CQELText::MakeOutlinePath(CQELText* text, CQELGeometry* path, double scaleX, double scaleY) {
    auto* target = dynamic_cast<CQELPath*>(path);
    if (!text || !target || text->GetTextKind() != kKindTitle)
        return false;
    RECT box = text->GetBoundRect();
    box.left = LONG(box.left * scaleX);
    box.right = LONG(box.right * scaleX);
    box.top = LONG(box.top * scaleY);
    box.bottom = LONG(box.bottom * scaleY);
    box.right = LONG(box.right * kOutlineWidening);
    std::vector<POINT> points;
    std::vector<BYTE> types;
    if (!TitleOutline(*text, nullptr, box, false, points, types))
        return false;
    target->AppendGdiPath(points.data(), types.data(), int(points.size()));
    return true;
}
