/*
 * Forwards the colourer's reads to the rich-edit core and turns each span into one font change,
 * with redraw switched off before the first and on again after the last.
 */
#include "app/editors/legacy/colourer/SyntaxColorizer.h"

#include "app/editors/richtext/RichEditCore.h"
#include "app/editors/richtext/RichEditRange.h"

int CRichEditColourTarget::TextLength() const {
    return m_core.GetTextLength();
}

std::string CRichEditColourTarget::TextRange(int start, int end) const {
    return m_core.GetTextRange(start, end);
}

void CRichEditColourTarget::ApplySpans(const std::vector<ColourSpan>& spans) {
    m_core.SetRedraw(false);
    for (const ColourSpan& span : spans)
        m_core.Range(span.start, span.end)->SetFont(span.format);
    m_core.SetRedraw(true);
}
