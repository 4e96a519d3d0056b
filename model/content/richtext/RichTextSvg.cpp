// The SVG converter's side of the reader: one tspan per laid-out line, with
// an inline style for every run that differs from the plain style.
#include "model/content/richtext/RichTextLinks.h"
#include "model/content/richtext/RichTextSeams.h"
#include "model/content/richtext/RichTextState.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/TextHelpers.h"
#include "model/object/QELObject.h"
#include "model/output/PublishServices.h"
#include "model/output/TextEscapers.h"
#include "model/page/QELScene.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr unsigned kChangeRestyle = 0x1000;
constexpr unsigned kChangeAlignment = 0x4000;
constexpr unsigned kChangeNewLine = 0x8000;
constexpr unsigned kChangeListItem = 0x80000;
constexpr unsigned kListStarts = RichTextEngine::kBulletListOpen | RichTextEngine::kNumberListOpen;
constexpr unsigned kLineStarted = 0x10000;
constexpr int kListIndent = 22;

constexpr const char* kFileScheme = "file://";
// SVG 1.1 names link addresses in the xlink namespace.
constexpr const char* kXlinkPrefix = "xlink:";

// The run style in force when the open link began, and whether the link
// text got a tspan of its own style.
struct SavedLinkStyle {
    int32_t color = 0;
    int32_t underline = 0;
    bool restyled = false;
};
thread_local SavedLinkStyle g_savedLinkStyle;

char At(const char* p, const char* end, int offset) {
    return p + offset < end ? p[offset] : '\0';
}

bool IsLower(char c, char lower) {
    return std::tolower(static_cast<unsigned char>(c)) == lower;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// ---- Links --------------------------------------------------------------------

// Copies the rest of a link's start tag after its "<", the first attribute
// in the xlink namespace, and a file link's address as the published file's.
void CopySvgTagText(CQELText& text, CPublishContext* context, bool fileLink) {
    int quotes = 0;
    int addressStart = -1;
    bool prefixed = false;
    bool afterBlank = false;
    while (text.NextChar()) {
        const char c = *text.GetCursor();
        // The editor may break a long tag; an attribute stays on one line.
        if (c == '\r' || c == '\n')
            continue;
        if (fileLink && quotes == 1 && c == '"' && addressStart >= 0) {
            // The address just copied becomes the published file's address.
            std::string address(RichText().LineBuffer.data() + addressStart,
                                size_t(text.GetOutPos() - addressStart));
            text.SetOutPos(addressStart);
            if (address.compare(0, std::strlen(kFileScheme), kFileScheme) == 0)
                address.erase(0, std::strlen(kFileScheme));
            char published[MAX_PATH] = {};
            if (MakePublishedFileAddress(context, address.c_str(), published, int(kOutputKindMedia),
                                         0))
                text.PutString(EscapeXml(published));
            text.PutString("\"");
            ++quotes;
            continue;
        }
        if (!prefixed && quotes % 2 == 0 && afterBlank && !IsBlank(c) && c != '>' && c != '/') {
            text.PutString(kXlinkPrefix);
            prefixed = true;
        }
        afterBlank = quotes % 2 == 0 && IsBlank(c);
        const int before = quotes;
        if (!text.PutTagChar(quotes, context))
            break;
        if (before == 0 && quotes == 1)
            addressStart = text.GetOutPos();
    }
}

// With the cursor on '<': true when a link's start or end tag was read and
// written. The start tag is kept to be written again in every line.
bool WriteSvgLink(CQELText& text, CPublishContext* context) {
    RichTextEngine& engine = RichText();
    const char* const end = text.GetTextEnd();
    const char* cursor = text.GetCursor();
    if (!cursor || cursor >= end || *cursor != '<')
        return false;
    // Moves the cursor onto the '>' that ends the tag it stands in.
    auto toTagEnd = [&] {
        while (cursor + 1 < end && *cursor && *cursor != '>')
            ++cursor;
        text.SetCursor(cursor);
    };

    if (engine.LinkState) {
        if (At(cursor, end, 1) == '/' && IsLower(At(cursor, end, 2), 's')) {
            // The end of the hidden span that carried the link's decoration.
            toTagEnd();
            if (At(cursor, end, 1) != '<')
                return true;
            ++cursor;
            text.SetCursor(cursor);
        }
        if (At(cursor, end, 1) != '/' || !IsLower(At(cursor, end, 2), 'a'))
            return false;
        text.PutString("</a>");
        toTagEnd();
        engine.LinkState = 0;
        engine.LinkBuffer.clear();
        if (g_savedLinkStyle.restyled) {
            g_savedLinkStyle.restyled = false;
            CurrentStyle.color = g_savedLinkStyle.color;
            CurrentStyle.underline = g_savedLinkStyle.underline;
            // A pending line takes the style back with its own tspan.
            engine.StyleChanges |= kChangeRestyle;
            if (!(engine.StyleChanges & kChangeNewLine))
                text.OpenTSpan(context);
        }
        return true;
    }

    const char* const tag = cursor;
    const RichTextLinkTag kind = ReadRichTextLinkTag(tag, end);
    if (kind == RichTextLinkTag::kNone)
        return false;
    const bool pageLink = kind == RichTextLinkTag::kPage;
    const bool fileLink = kind == RichTextLinkTag::kFile;

    // The start tag is built at the end of the line and then moved into the
    // link buffer, from where every line of the link writes it again.
    const int tagStart = text.GetOutPos();
    if (pageLink) {
        text.PutString("<a xlink:href=\"");
        const RichTextPageLink link = ReadRichTextPageLink(const_cast<char*>(tag), end);
        CQELScene* const page = link.page;
        const char* const p = link.addressEnd;
        if (page)
            text.PutString(EscapeXml(CQELScene::GetSVGFileName(page)));
        text.PutString("\"");
        text.SetCursor(p < end && *p == '"' ? p : end - 1);
        int quotes = 0;
        while (text.NextChar()) {
            if (*text.GetCursor() == '\r' || *text.GetCursor() == '\n')
                continue;
            if (!text.PutTagChar(quotes, context))
                break;
        }
    } else {
        text.PutString("<");
        CopySvgTagText(text, context, fileLink);
        if (!fileLink) {
            // ".*" stands for the extension of the pages.
            const CQELScene* current = GetCurrentScene();
            const char* extension =
                current ? current->GetSvgExtension() : CQELScene::kDefaultSvgExtension;
            std::string written(engine.LineBuffer.data() + tagStart,
                                size_t(text.GetOutPos() - tagStart));
            const size_t at = written.find(".*");
            if (at != std::string::npos) {
                written.replace(at, 2, extension);
                text.SetOutPos(tagStart);
                text.PutString(written.c_str());
            }
        }
    }
    engine.LinkBuffer.assign(engine.LineBuffer.data() + tagStart,
                             size_t(text.GetOutPos() - tagStart));
    text.SetOutPos(tagStart);
    engine.LineBuffer[size_t(tagStart)] = '\0';

    // The decoration: the page's link settings, overridden by the hidden
    // span that follows the tag.
    g_savedLinkStyle.color = CurrentStyle.color;
    g_savedLinkStyle.underline = CurrentStyle.underline;
    g_savedLinkStyle.restyled = false;
    const CQELScene* current = GetCurrentScene();
    int noUnderline = current && (current->GetLinkStyleFlags() & 0x1) ? 1 : 0;
    COLORREF colour = current ? current->GetLinkColorValue() : engine.LinkColor;
    int spanNoUnderline = 0;
    int hasColour = 0;
    COLORREF spanColour = 0;
    char* colourText = nullptr;
    if (text.ParseLinkSpan(spanNoUnderline, hasColour, spanColour, colourText)) {
        noUnderline = noUnderline || spanNoUnderline;
        if (hasColour)
            colour = spanColour;
    }
    const int32_t linkColour = int32_t(colour & 0xFFFFFF);
    const int32_t linkUnderline = noUnderline ? 0 : 1;
    if (linkColour != CurrentStyle.color || linkUnderline != CurrentStyle.underline) {
        engine.StyleChanges = kChangeRestyle;
        CurrentStyle.color = linkColour;
        CurrentStyle.underline = linkUnderline;
        g_savedLinkStyle.restyled = true;
        text.OpenTSpan(context);
    }
    text.PutString(engine.LinkBuffer.c_str());
    engine.LinkState = 1;
    return true;
}

} // namespace

void CQELText::PutSVGFontStyle(CPublishContext* context) {
    char declaration[128];
    auto put = [&](const char* text) {
        OpenStyleAttr(context);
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
    CloseStyleAttr(context);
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
        // Browsers drop a length written after blanks, and with it the
        // line's place: the numbers go in without padding.
        char tag[64];
        std::snprintf(tag, sizeof tag, "\n<tspan x=\"%dpx\" y=\"%dpx\"", x, y);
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

int WriteSvgLinkTag(CQELText& text, CPublishContext* context) {
    return WriteSvgLink(text, context) ? 1 : 0;
}

int CloseSvgLink(CQELText& text, CPublishContext*) {
    RichTextEngine& engine = RichText();
    if (engine.LinkState)
        text.PutString("</a>");
    engine.LinkState = 0;
    engine.LinkBuffer.clear();
    g_savedLinkStyle.restyled = false;
    return 0;
}
