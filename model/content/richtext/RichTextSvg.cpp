// The SVG converter's side of the reader: one tspan per laid-out line, with
// an inline style for every run that differs from the plain style.
#include "model/content/FontStyle.h"
#include "model/content/richtext/RichTextSeams.h"
#include "model/content/richtext/RichTextState.h"
#include "model/content/text/Text.h"

#include <cstdio>

namespace {

constexpr unsigned kChangeRestyle = 0x1000;
constexpr unsigned kChangeAlignment = 0x4000;
constexpr unsigned kChangeNewLine = 0x8000;
constexpr unsigned kChangeListItem = 0x80000;
constexpr unsigned kListStarts = RichTextEngine::kBulletListOpen | RichTextEngine::kNumberListOpen;
constexpr unsigned kLineStarted = 0x10000;
constexpr int kListIndent = 22;

void OpenStyleAttribute(CQELText& text) {
    RichTextEngine& engine = RichText();
    if (engine.WriterFlags & RichTextEngine::kStyleAttrOpen)
        return;
    engine.WriterFlags |= RichTextEngine::kStyleAttrOpen;
    text.PutString(" style=\"");
}

void CloseStyleAttribute(CQELText& text) {
    RichTextEngine& engine = RichText();
    if (!(engine.WriterFlags & RichTextEngine::kStyleAttrOpen))
        return;
    engine.WriterFlags &= ~RichTextEngine::kStyleAttrOpen;
    text.PutString("\" ");
}

} // namespace

void CQELText::PutSVGFontStyle(CPublishContext*) {
    char declaration[128];
    auto put = [&](const char* text) {
        OpenStyleAttribute(*this);
        PutString(text);
    };
    if (!PlainStyle.IsFace(CurrentStyle.face)) {
        std::snprintf(declaration, sizeof declaration, "font-family:%s%s;", CurrentStyle.face,
                      CurrentStyle.GetFamilySuffix());
        put(declaration);
    }
    if (CurrentStyle.size != PlainStyle.size) {
        std::snprintf(declaration, sizeof declaration,
                      (m_flags & kFlagSizeInPixels) ? "font-size:%3dpx;" : "font-size:%3dpt;",
                      CurrentStyle.size);
        put(declaration);
    }
    // A run that clears an effect of the plain style says so.
    if (CurrentStyle.bold != PlainStyle.bold)
        put(CurrentStyle.bold ? "font-weight:bold;" : "font-weight:normal;");
    if (CurrentStyle.italic != PlainStyle.italic)
        put(CurrentStyle.italic ? "font-style:italic;" : "font-style:normal;");
    if (CurrentStyle.underline != PlainStyle.underline)
        put(CurrentStyle.underline ? "text-decoration:underline;" : "text-decoration:none;");
    if (CurrentStyle.strikeOut != PlainStyle.strikeOut)
        put(CurrentStyle.strikeOut ? "text-decoration:line-through;" : "text-decoration:none;");
    if (CurrentStyle.alignment != PlainStyle.alignment) {
        put(CurrentStyle.alignment == CFontStyle::kAlignCentre  ? "text-anchor:middle;"
            : CurrentStyle.alignment == CFontStyle::kAlignRight ? "text-anchor:end;"
                                                                : "text-anchor:start;");
    }
    if (CurrentStyle.color != PlainStyle.color) {
        std::snprintf(declaration, sizeof declaration, "fill:rgb(%3d,%3d,%3d);",
                      CurrentStyle.GetRed(), CurrentStyle.GetGreen(), CurrentStyle.GetBlue());
        put(declaration);
    }
    CloseStyleAttribute(*this);
}

int CQELText::OpenTSpan(CPublishContext* context) {
    RichTextEngine& engine = RichText();
    if (engine.LinkState)
        PutString("</a>");
    if (engine.WriterFlags & RichTextEngine::kSpanOpen) {
        PutString("</tspan>");
        engine.WriterFlags &= ~RichTextEngine::kSpanOpen;
    }
    bool tagStarted = false;
    bool bulletLine = false;
    bool numberLine = false;
    if (engine.StyleChanges & kChangeNewLine) {
        FlushLine();
        const int records = int(m_lines.GetSize());
        // Lines that ended before this character (empty paragraphs) have
        // nothing to show.
        while (engine.LineIndex + 1 < records &&
               m_lines[engine.LineIndex].charIndex <= engine.CharCount)
            ++engine.LineIndex;
        if (engine.LineIndex >= records) {
            engine.StyleChanges = 0;
            return 0;
        }
        int x = m_lines[engine.LineIndex].x;
        const int y = m_lines[engine.LineIndex].y;
        engine.WriterFlags |= engine.StyleChanges & kListStarts;
        engine.StyleChanges &= ~kListStarts;
        if (engine.WriterFlags & kListStarts) {
            x += kListIndent;
            if (engine.StyleChanges & kChangeListItem) {
                engine.StyleChanges &= ~kChangeListItem;
                bulletLine = (engine.WriterFlags & RichTextEngine::kBulletListOpen) != 0;
                numberLine = !bulletLine;
            }
        }
        char tag[64];
        std::snprintf(tag, sizeof tag, "\n<tspan x=\"%5dpx\" y=\"%5dpx\"", x, y);
        PutString(tag);
        engine.StyleChanges &= ~kChangeNewLine;
        engine.WriterFlags |= kLineStarted | RichTextEngine::kSpanOpen;
        tagStarted = true;
    }
    if (engine.StyleChanges & kChangeRestyle) {
        if (!tagStarted) {
            PutString("<tspan");
            engine.WriterFlags |= RichTextEngine::kSpanOpen;
            tagStarted = true;
        }
        PutSVGFontStyle(context);
    }
    if (tagStarted)
        PutString(">");
    if (bulletLine) {
        PutString("&#8226;  ");
        ++engine.ListItemCount;
    } else if (numberLine) {
        char number[32];
        std::snprintf(number, sizeof number, "%d.&#0160;", engine.ListItemCount + 1);
        PutString(number);
        ++engine.ListItemCount;
    }
    if (engine.StyleChanges & kChangeAlignment) {
        FlushLine();
        engine.WriterFlags |= kChangeAlignment;
    }
    engine.StyleChanges = 0;
    if (engine.LinkState)
        PutString(engine.LinkBuffer.c_str());
    return 0;
}

// ---- Seams of the reader ---------------------------------------------------------

int OpenPendingTSpan(CQELText& text, CPublishContext* context) {
    return text.OpenTSpan(context);
}

int WriteSvgLinkTag(CQELText&, CPublishContext*) {
    return 0;
}

int CloseSvgLink(CQELText& text, CPublishContext*) {
    RichTextEngine& engine = RichText();
    if (engine.LinkState)
        text.PutString("</a>");
    engine.LinkState = 0;
    engine.LinkBuffer.clear();
    return 0;
}
