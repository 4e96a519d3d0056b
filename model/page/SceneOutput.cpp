// The output type of a page for a publish run and the names of its files.
#include "model/page/QELScene.h"

#include "model/core/OutputFlags.h"

#include <cstdio>

namespace {

// Both file-name functions share this buffer.
thread_local char g_fileName[CQELScene::kNameSize + CQELScene::kExtensionSize];

// The result stays valid only until the next call on the same thread, so a caller that needs two
// names at once must copy the first.
const char* FormatFileName(const char* name, const char* extension) {
    std::snprintf(g_fileName, sizeof g_fileName, "%s%s", name, extension);
    return g_fileName;
}

} // namespace

int CQELScene::GetOutputType(int exportFlags) {
    const DWORD flags = DWORD(exportFlags);
    // The SVG flag is tested first and wins over the HTML flags. In either branch the automatic
    // flag lets the script level choose; without it the kind bits in the flags are returned, or a
    // default when none is set.
    if (flags & kOutputSvg) {
        if (flags & kPageKindAutomaticSvg)
            return int(GetScriptLevel() == 0 ? kPageKindSvgStatic : kPageKindSvgScripted);
        return int((flags & kPageKindSvgMask) ? (flags & kPageKindSvgMask) : kPageKindSvgScripted);
    }
    if (flags & kPageKindAutomaticHtml) {
        switch (GetScriptLevel()) {
        case 1:
            return int(kPageKindHtmlPlain);
        case 2:
            return int(kPageKindHtmlScripted);
        // Level 0 ends here, as does a level above 2.
        default:
            return int(kPageKindHtmlStatic);
        }
    }
    return int((flags & kPageKindHtmlMask) ? (flags & kPageKindHtmlMask) : kPageKindHtmlPlain);
}

// The caller's buffer must hold the name, the extension and the closing null; no size is checked.
void CQELScene::GetFileName(int outputType, char* buffer) const {
    std::sprintf(buffer, "%s%s", m_name,
                 (DWORD(outputType) & kPageKindSvgMask) ? m_svgExtension : m_htmlExtension);
}

const char* CQELScene::GetHTMLFileName(const CQELScene* page) {
    if (!page)
        return FormatFileName("", "");
    return FormatFileName(page->m_name, page->m_htmlExtension);
}

const char* CQELScene::GetSVGFileName(const CQELScene* page) {
    if (!page)
        return FormatFileName("", "");
    return FormatFileName(page->m_name, page->m_svgExtension);
}
