/*
 * Writes the style sheet rules of shadings: a flat fill gets colour and opacity, a
 * transparency-only one just opacity. The list method passes each shading taken for the page to
 * WriteCSS and stops at the first failure.
 */
#include "model/components/QELAttribute.h"

#include "model/components/QELEvent.h"
#include "model/output/OutputText.h"
#include "model/output/TextEscapers.h"
#include "model/page/QELScene.h"
#include "platform/base/Color.h"
#include "platform/base/NumberFormat.h"

#include <cstdio>

namespace {

constexpr const char* kFlatRule = ".S%s {fill-rule:%s;fill:rgb(%3d,%3d,%3d);opacity:%5.2f;}\n";
constexpr const char* kOpacityRule = ".S%s {opacity:%5.2f;}\n";

// The top byte holds transparency: 0 gives 1.0, 51 gives 0.8 and 255 gives 0.
double OpacityOf(DWORD colour) {
    return 1.0 - double(colour >> 24) / 255.0;
}

} // namespace

int CQELAttribute::WriteCSS(FILE* file) {
    if (!file)
        return 0;
    DWORD colour = m_colors.GetAt(0);
    CString rule;
    if (m_kind == kFillFlat) {
        rule = FormatC(kFlatRule, EscapeCssName(m_name), GetFillRule(), int(GetRValue(colour)),
                       int(GetGValue(colour)), int(GetBValue(colour)), OpacityOf(colour));
    } else if (m_kind == kFillTransparency) {
        rule = FormatC(kOpacityRule, EscapeCssName(m_name), OpacityOf(colour));
    } else {
        // Other kinds have no rule here; reporting success lets the list go on.
        return 1;
    }
    return WriteOutput(file, rule) ? 1 : 0;
}

int CQELAttribute::WriteCSSList(FILE* file, DWORD, DWORD, CQELScene* page) {
    if (!page)
        return 0;
    CQELScene::QueryIndexScope indexScope(page);
    for (CQELAttribute* shading : TakenForPage(page, false)) {
        if (!shading->WriteCSS(file))
            return 0;
    }
    return 1;
}
