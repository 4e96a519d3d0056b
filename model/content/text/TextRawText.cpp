// Code texts are published as they stand, at their placement's place.
#include "model/content/text/Text.h"
#include "model/content/richtext/RichTextState.h"
#include "model/output/PublishContext.h"

#include <cstdio>

int CQELText::WriteRawText(CPublishContext* context) {
    if (!m_text || m_length <= 0)
        return 0;
    RichTextEngine& engine = RichText();
    engine.OutFile = context ? context->GetCurrentFile() : nullptr;
    if (!engine.OutFile)
        return 0;
    ResetCursor();
    std::fwrite(m_text, 1, size_t(m_length), engine.OutFile);
    return 0;
}
