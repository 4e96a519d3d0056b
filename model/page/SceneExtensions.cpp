// The setters of a page's HTML and SVG file extensions.
#include "model/page/QELScene.h"

#include <cstdio>
#include <cstring>

namespace {

// Gives an extension its leading dot, so "htm" and ".htm" both store ".htm", while null stores an
// empty text and "" a lone dot. An overlong text is cut in the caller's own buffer.
void StoreExtension(char (&extension)[CQELScene::kExtensionSize], char* text) {
    if (!text) {
        extension[0] = '\0';
        return;
    }
    if (std::strlen(text) > size_t(CQELScene::kMaxExtensionText))
        text[CQELScene::kMaxExtensionText] = '\0';
    std::snprintf(extension, sizeof extension, "%s%s", text[0] == '.' ? "" : ".", text);
}

} // namespace

int CQELScene::SetPageExtension(char* text) {
    StoreExtension(m_htmlExtension, text);
    return 0;
}

int CQELScene::SetSvgPageExtension(char* text) {
    StoreExtension(m_svgExtension, text);
    return 0;
}
