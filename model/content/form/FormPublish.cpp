// What every form writes into the page script, and the published forms of a
// plain form (only older project files hold one): a picture element, an
// ellipse in SVG.
#include "model/content/form/Form.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/TextEscapers.h"

int CQELForm::WriteGeometryInitJS(FILE* file, int, DWORD) {
    if (!file)
        return 1;
    // A closed form has shape code 2, an open one 10, that is 2 with bit 8 added.
    const unsigned shapeCode = m_open ? (2u | 8u) : 2u;
    WriteOutputFormat(file, "initGeo(%-u,%-u,%d,%d,%d,%d,%d,%d);\n", unsigned(m_index), shapeCode,
                      m_width, m_height, m_box.left, m_box.top, m_box.right, m_box.bottom);
    return 1;
}

int CQELForm::WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) {
    FILE* file = context ? context->GetOutputFile() : nullptr;
    if (!file)
        return 1;
    // The leading space is part of the text, so an empty set of attributes leaves no gap in the
    // tag. The size comes from the arguments, number and unit apart: 50 and % make a width of 50%.
    CString attributes;
    if (!GetExtraImageAttributes().IsEmpty())
        attributes.Format(" %s", GetExtraImageAttributes().GetString());
    WriteOutputFormat(file,
                      "<img %s=\"G%s\"  alt=\"%s\" border = \"0\"  width=\"%d%s\" "
                      "height=\"%d%s\"%s%s",
                      CQELMain::GetNameAttr(), EscapeAttribute(GetName()),
                      EscapeAttribute(args.m_altText).GetString(), args.m_width,
                      args.m_widthUnit.GetString(), args.m_height, args.m_heightUnit.GetString(),
                      attributes.GetString(), CQELMain::GetTagEnd());
    return 1;
}

int CQELForm::WriteSVG(CPublishContext* context, const CGeometryHTMLArgs&) {
    FILE* file = context ? context->GetOutputFile() : nullptr;
    if (!file)
        return 1;
    // The centre is cut to whole pixels while the radii keep two decimals: left 10 and width 25
    // give cx 22 and rx 12.50.
    const int cx = int(m_width * 0.5 + m_box.left);
    const int cy = int(m_height * 0.5 + m_box.top);
    WriteOutputFormat(file, "<ellipse id=\"G%s\" cx=\"%d\" cy=\"%d\" rx=\"%.2f\" ry=\"%.2f\" ",
                      GetName(), cx, cy, m_width * 0.5, m_height * 0.5);
    const COLORREF stroke = GetStrokeColor();
    // Completes the ellipse element begun above, so both writes belong together. An open form
    // needs fill:none because SVG fills a shape black by default. The %3d pads with blanks, which
    // rgb() allows.
    WriteOutputFormat(file,
                      m_open ? " style=\"fill:none;stroke:rgb(%3d,%3d,%3d);stroke-width:%d\" />\n"
                             : " style=\"stroke:rgb(%3d,%3d,%3d);stroke-width:%d\" />\n",
                      GetRValue(stroke), GetGValue(stroke), GetBValue(stroke), m_strokeWidth);
    return 1;
}
