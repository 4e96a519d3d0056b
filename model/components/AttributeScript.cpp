#include "model/components/QELAttribute.h"

#include "model/components/QELEvent.h"
#include "model/output/OutputText.h"
#include "model/output/TextEscapers.h"
#include "model/page/QELScene.h"
#include "platform/base/CString.h"

#include <cstdio>

namespace {

constexpr const char* kInitLine = "initAttr(%d,%d,%d,%d,%d,%d,%d,%d,'S%s','%s');\n";

} // namespace

int CQELAttribute::WriteJS(FILE* file) {
    if (!file)
        return 0;
    POINT start = m_points.GetAt(0);
    POINT end = m_points.GetAt(1);
    // The colours go out as signed values of the whole word, transparency
    // byte included, as the page script unpacks them.
    const CString line = FormatC(kInitLine, m_index, m_kind, int32_t(m_colors.GetAt(0)),
                                 int32_t(start.x), int32_t(start.y), int32_t(m_colors.GetAt(1)),
                                 int32_t(end.x), int32_t(end.y), EscapeScriptString(m_name), "");
    return WriteOutput(file, line) ? 1 : 0;
}

int CQELAttribute::WriteJSList(FILE* file, DWORD, DWORD, CQELScene* page) {
    for (CQELAttribute* shading : TakenForPage(page, false)) {
        // A transparency-only shading lives in the style sheet and the SVG
        // filters; the page script has nothing to do with it.
        if (shading->m_kind == kFillTransparency)
            continue;
        if (!shading->WriteJS(file))
            return 0;
    }
    return 1;
}
