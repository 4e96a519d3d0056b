// The output type of a page for a publish run and the names of its files.
#include "model/page/QELScene.h"

#include <cstdio>

namespace {

// Output flags of a run.
constexpr int kSvgOutput = 0x800000;
constexpr int kAutomaticSvgType = 0x10;
constexpr int kAutomaticHtmlType = 0x8;
constexpr int kSvgKinds = 0xB0;
constexpr int kHtmlKinds = 0xF;
// Output kinds.
constexpr int kSvgStatic = 0x20;
constexpr int kSvgScripted = 0x80;
constexpr int kHtmlPlain = 1;
constexpr int kHtmlStatic = 2;
constexpr int kHtmlScripted = 4;

// Both file-name functions share this buffer.
char g_fileName[CQELScene::kNameSize + CQELScene::kExtensionSize];

const char* FormatFileName(const char* name, const char* extension) {
    std::snprintf(g_fileName, sizeof g_fileName, "%s%s", name, extension);
    return g_fileName;
}

} // namespace

int CQELScene::GetOutputType(int exportFlags) {
    if (exportFlags & kSvgOutput) {
        if (exportFlags & kAutomaticSvgType)
            return GetScriptLevel() == 0 ? kSvgStatic : kSvgScripted;
        return (exportFlags & kSvgKinds) ? (exportFlags & kSvgKinds) : kSvgScripted;
    }
    if (exportFlags & kAutomaticHtmlType) {
        switch (GetScriptLevel()) {
        case 1:
            return kHtmlPlain;
        case 2:
            return kHtmlScripted;
        default:
            return kHtmlStatic;
        }
    }
    return (exportFlags & kHtmlKinds) ? (exportFlags & kHtmlKinds) : kHtmlPlain;
}

void CQELScene::GetFileName(int outputType, char* buffer) const {
    std::sprintf(buffer, "%s%s", m_name,
                 (outputType & kSvgKinds) ? m_svgExtension : m_htmlExtension);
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
