// The text geometry's HTML, CSS and script data: titles and counters as one
// element of plain lines, rich text through the RTF reader in writer mode,
// code blocks as they stand, the page's default text classes and the
// initGeo line.
#include "model/content/richtext/RichTextSeams.h"
#include "model/content/richtext/RichTextState.h"
#include "model/content/text/Text.h"
#include "model/core/Coordinates.h"
#include "model/core/FontStyle.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/core/TextHelpers.h"
#include "model/object/QELObject.h"
#include "model/output/CssLength.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishPath.h"
#include "model/output/PublishServices.h"
#include "model/output/TextEscapers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Title lines: a line breaks at a blank once this many characters wait, and
// in any case once it is full.
constexpr size_t kTitleSoftBreak = 150;
// The length is tested before the next character goes in, so the forced break comes when 176
// characters already wait.
constexpr size_t kTitleHardBreak = 175;
// The script code of a counter besides its kind.
constexpr unsigned kCounterScriptBit = 0x20;
constexpr unsigned kTextScriptKindBase = 16;
constexpr int kScriptKindShift = 12;

// The rule is left without its closing brace: the colour line that WriteDefaultTextCSS writes next
// differs between HTML and SVG and closes it.
constexpr const char* kTextClassRule = ".%s {\n  font-family: %s%s%s%s;\n  font-size: %s;\n"
                                       "  font-weight: %s;\n  font-style: %s;\n"
                                       "  text-decoration: %s;\n  text-align: %s;\n";
constexpr const char* kAlignClassRule = ".%s {\n  position: relative;\n  text-align: %s;\n}\n";

struct AlignClass {
    const char* name;
    const char* value;
};
constexpr AlignClass kAlignClasses[] = {
    {"lalign", "left"}, {"ralign", "right"}, {"calign", "center"}, {"jalign", "justify"}};

// A null object counts as not in flow, so a text without one still gets its own element and id.
bool IsInFlow(const CQELObject* object) {
    return object && object->IsInFlow();
}

// The element's start tag with the geometry's own attributes.
void WriteElementStart(FILE* file, const char* name, const char* className,
                       const CString& attributes) {
    // The tag stays open after the id and class so that extra attributes can still go in; the
    // bracket that ends it is written last.
    if (className)
        WriteOutputFormat(file, "<div id=\"G%s\" class=\"%s\"", EscapeAttribute(name), className);
    else
        WriteOutputFormat(file, "<div id=\"G%s\"", EscapeAttribute(name));
    if (!attributes.IsEmpty())
        WriteOutputFormat(file, " %s", attributes);
    WriteOutput(file, ">\n");
}

} // namespace

// Called once for each publishing pass. The style sheet pass writes only the rule for the
// element's id; the page pass writes the element, its link and the escaped lines. The result is 0
// on each path and WriteHTML does not look at it.
int CQELText::WriteTitleHTML(CPublishContext* context, CQELObject* object) {
    if (!context)
        return 0;
    RichTextEngine& engine = RichText();
    const bool cssPass = (context->GetOptionWord() & kOptionStyleSheetPass) != 0;
    const bool inFlow = IsInFlow(object);
    FILE* file = context->GetCurrentFile();
    if (cssPass) {
        // A title in flow gets no element with its id in the page pass, so a rule for that id
        // would match nothing.
        if (inFlow || !object || !file)
            return 0;
        CString rule;
        object->WriteTextAlignCSS(rule, GetKind());
        object->WriteFontCSS(rule);
        WriteOutputFormat(file, "#G%s {\t\n%s}\n", EscapeCssName(m_name), rule);
        return 0;
    }
    // Assigned before the null test, so that the engine does not go on holding the file of an
    // earlier text.
    engine.OutFile = file;
    if (!file)
        return 0;
    ResetCursor();
    if (m_lines.GetSize() > 0)
        engine.LineStart = m_lines[0];
    bool anchorOpen = false;
    if (!inFlow) {
        WriteElementStart(file, m_name, nullptr, GetExtraImageAttributes());
        // The open element is noted in the engine's flags, which WriteHTML clears beforehand; the
        // end of this method closes the element only if the flag is set.
        engine.WriterFlags |= RichTextEngine::kDivOpen;
        if (object)
            anchorOpen = object->WriteLinkHTML(context) != FALSE;
    }
    // The title or counter is plain text: each character goes out escaped,
    // in lines of at most 176 characters.
    std::string line;
    auto writeLine = [&] {
        WriteOutputFormat(file, "%s\n", line.c_str());
        line.clear();
    };
    // Runs to the terminator and not to m_length, so text after an embedded zero is not written. A
    // null text writes no lines.
    for (const char* p = m_text; p && *p; ++p) {
        // A carriage return ends the line with a break tag, and a line feed right after it is
        // swallowed: "a\r\nb" gives "a" with one break, then "b". Looking at p[1] stays inside the
        // text because at worst it is the terminator.
        if (*p == '\r') {
            line += CQELMain::GetLineBreakTag();
            writeLine();
            engine.PendingBreaks = 0;
            if (p[1] == '\n')
                ++p;
            continue;
        }
        // The waiting line goes out before the current character is added, so a blank that causes
        // the break starts the next line and is not lost. With 151 characters waiting a blank
        // breaks the line, while a letter is still appended.
        if (line.size() > kTitleHardBreak || (line.size() > kTitleSoftBreak && *p == ' '))
            writeLine();
        AppendHtmlText(line, *p);
    }
    if (!line.empty())
        writeLine();
    // The link was opened inside the element, so it has to be closed before the element is.
    if (anchorOpen)
        WriteOutput(file, "</a>\n");
    if (engine.WriterFlags & RichTextEngine::kDivOpen) {
        engine.WriterFlags &= ~RichTextEngine::kDivOpen;
        WriteOutput(file, "</div>\n");
    }
    return 0;
}

// Writes an image element in place of the title's text, with the same id, so rules and scripts
// find it as they would the text element. The style sheet pass writes at most the sizing rule and
// makes no picture.
int CQELText::WriteTitleImage(CPublishContext* context, const CGeometryHTMLArgs& args,
                              CQELObject* object) {
    const auto [file, outputFolder, optionWord, outputFlags] = context->GetOutput();
    if (!file)
        return 1;
    if (optionWord & kOptionStyleSheetPass) {
        // The picture fills its container whatever its height.
        if (!IsInFlow(object) && TestGlobalFlags(kGlobalGeoImg100))
            WriteOutputFormat(file, "img#G%s {\n  width: 100%%;\n  height: 100%%;\n}\n",
                              EscapeCssName(m_name));
        return 1;
    }
    SetPublishedSize(args.m_width, args.m_height, 1);
    CPublishPath record(object, kOutputKindTitle, 0, outputFolder, nullptr, nullptr);
    // Success alone is not enough: an empty file name also counts as having no path, and then no
    // picture is exported.
    const bool pathsMade = MakeImagePaths(record) != FALSE && record.m_fileName[0];
    ImageExportOptions options;
    GetImageSaveOptions(&options);
    // These conditions govern the export and the profile entry only; the image element is written
    // either way.
    const bool exporting = !(outputFlags & kOutputNoPreviewMarks) && pathsMade && object;
    if (exporting)
        object->WriteImageFile(record, options);
    WriteOutputFormat(file, "<img id=\"G%s\" src=\"%s\" alt=\"%s\"", EscapeAttribute(m_name),
                      EscapeAttribute(record.m_relativeAddress), EscapeAttribute(args.m_altText));
    // The size the picture was rendered at, as XHTML pages give every image.
    if (Thread().xhtmlSwitch)
        WriteOutputFormat(file, " width=\"%d\" height=\"%d\"", args.m_width, args.m_height);
    if (!GetExtraImageAttributes().IsEmpty())
        WriteOutputFormat(file, " %s", GetExtraImageAttributes());
    WriteOutput(file, GetTagEnd());
    if (exporting) {
        if (CQELExportProfiles* profile = GetPublishingProfile())
            AddPublishPath(profile, record);
    }
    return 1;
}

// Publishes the text by its kind in either pass. It first resets the styles and the rich-text
// engine that the writers share, then picks the writer, and finally takes the style stack down
// again. A title that needs the effects renderer leaves the engine's counters alone, because only
// an image element is written for it.
int CQELText::WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) {
    if (!context)
        return 1;
    const auto [file, outputFolder, optionWord, outputFlags] = context->GetOutput();
    CQELObject* object = nullptr;
    args.Get(&object, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const bool cssPass = (optionWord & kOptionStyleSheetPass) != 0;
    const bool inFlow = IsInFlow(object);

    RichTextEngine& engine = RichText();
    // The plain style starts from the page's base style for each text and is saved on the stack;
    // the pop at the end of the method pairs with this push.
    PlainStyle = BaseStyle;
    PushFontStyle(StyleStack, PlainStyle);
    CurrentStyle = PlainStyle;

    int result = 1;
    if (m_textKind == kKindTitle && object && object->NeedsHighRender()) {
        // The effects renderer's picture stands for the title.
        result = WriteTitleImage(context, args, object);
    } else {
        // The engine outlives a single text, so everything the writers count or remember is
        // cleared here; otherwise an open list, link or pending break would carry over into this
        // one.
        engine.Publishing = 1;
        engine.SVGOutput = 0;
        engine.SVGTarget = 0;
        engine.CharCount = 0;
        engine.WriterFlags = 0;
        engine.PendingBreaks = 0;
        engine.ListItemCount = 0;
        engine.ListKind = 0;
        engine.ListIndent = 0;
        engine.LinkState = 0;
        engine.LineIndex = 0;
        // The first character checks the size against the default style.
        engine.StyleChanges = 0x80;
        CurrentStyle.size = ScaleRichTextSize(*this, SaturatingAdd(m_fontSize, m_fontSize));
        if (m_lines.GetSize() > 0)
            engine.LineStart = m_lines[0];

        switch (m_textKind) {
        case kKindCounter:
        case kKindTitle:
            WriteTitleHTML(context, object);
            break;
        case kKindRichText: {
            // In flow only the content is written, without a wrapper element or a link.
            if (inFlow) {
                WriteRichText(context);
                break;
            }
            bool anchorOpen = false;
            // Only the wrapper is limited to the page pass. WriteRichText runs in both passes, so
            // it must be called outside this condition.
            if (!cssPass && file) {
                WriteElementStart(file, m_name, "dfltt", GetExtraImageAttributes());
                if (object)
                    anchorOpen = object->WriteLinkHTML(context) != FALSE;
            }
            WriteRichText(context);
            // The same condition as at the opening, so that start and end tags stay paired.
            if (!cssPass && file) {
                if (anchorOpen)
                    WriteOutput(file, "</a>\n");
                WriteOutput(file, "</div>\n");
            }
            break;
        }
        case kKindGenericCode:
        case kKindHTMLBody:
        case kKindHTMLHeader:
            // Code goes out unchanged and has no rules of its own, so the style sheet pass has
            // nothing to write.
            if (cssPass || !file)
                break;
            if (inFlow) {
                WriteRawText(context);
                break;
            }
            WriteElementStart(file, m_name, "dfltc", GetExtraImageAttributes());
            WriteRawText(context);
            WriteOutput(file, "</div>\n");
            break;
        default:
            // SVG code belongs to SVG pages only.
            break;
        }
    }
    PopFontStyle(StyleStack, PlainStyle);
    // Drops whatever styles are still stacked, so the next text starts with an empty stack.
    StyleStack.RemoveAll();
    engine.Publishing = 0;
    return result == 0 ? 0 : 1;
}

int CQELText::WriteGeometryInitJS(FILE* file, int, DWORD) {
    if (!file)
        return 1;
    // The stroke counts on both sides and as at least 1: a width of 200 with stroke 3 is sent as
    // 206, with stroke 0 as 202. The sum is formed in 64 bits.
    const long long margin = 2LL * std::max(1, int(m_strokeWidth));
    // The kind, raised by 16, sits from bit 12 upwards; bit 3 tells whether the text is open and
    // bit 0 is set throughout. A kind of 2 gives 18 << 12 | 1 = 0x12001, and 0x12009 when open.
    unsigned code = ((unsigned(m_textKind) + kTextScriptKindBase) << kScriptKindShift) |
                    ((m_open ? 1u : 0u) * 8) | 1u;
    if (m_textKind == kKindCounter)
        code |= kCounterScriptBit;
    const RECT box = GetNormalBoundRect();
    WriteOutputFormat(file, "initGeo(%-u,%-u,%d,%d,%d,%d,%d,%d);\n", unsigned(m_index), code,
                      int(m_width + margin), int(m_height + margin), box.left, box.top, box.right,
                      box.bottom);
    return 1;
}

// Bit 1 of the mask asks for the text class and the alignment classes, bit 2 for the code class,
// so 3 writes them all. These are the classes that WriteHTML puts on its wrapper elements.
void WriteDefaultTextCSS(CPublishContext* context, unsigned which) {
    constexpr unsigned kTextClasses = 1;
    constexpr unsigned kCodeClass = 2;
    if (!(which & (kTextClasses | kCodeClass)) || !context)
        return;
    // A base size of zero marks a base style not yet set up; it has to be filled before the values
    // below are read.
    if (BaseStyle.baseSize == 0)
        ResetWriterFontStyle();
    FILE* file = context->GetOutputFile();
    if (!file)
        return;
    const CFontStyle& style = BaseStyle;
    const CString size = FormatFontSize(std::abs(style.size), "px");
    const char* weight = style.bold ? "bold" : "normal";
    const char* fontStyle = style.italic ? "italic" : "normal";
    // Both decorations must share one declaration, because a second text-decoration in the rule
    // would replace the first.
    const char* decoration = style.underline && style.strikeOut ? "underline line-through"
                             : style.underline                  ? "underline"
                             : style.strikeOut                  ? "line-through"
                                                                : "none";
    const char* alignment = style.alignment == CFontStyle::kAlignRight    ? "right"
                            : style.alignment == CFontStyle::kAlignCentre ? "center"
                                                                          : "left";
    // A face name with a blank is quoted, as in 'Times New Roman'; a single word goes without
    // quotes.
    const char* quote = std::strchr(style.face, ' ') ? "'" : "";
    // HTML colours text with color, SVG with fill. Each component takes two hex digits, so a red
    // of 5 becomes 05.
    const char* colourLine = (context->GetOutputFlags() & kOutputHtml)
                                 ? "  color: #%2.2x%2.2x%2.2x;\n}\n"
                                 : "  fill: #%2.2x%2.2x%2.2x;\n}\n";
    auto writeClass = [&](const char* name) {
        WriteOutputFormat(file, kTextClassRule, name, quote, style.face, quote,
                          style.GetFamilySuffix(), size, weight, fontStyle, decoration, alignment);
        WriteOutputFormat(file, colourLine, unsigned(style.GetRed()), unsigned(style.GetGreen()),
                          unsigned(style.GetBlue()));
    };
    if (which & kTextClasses)
        writeClass("dfltt");
    if (which & kCodeClass)
        writeClass("dfltc");
    if (which & kTextClasses)
        for (const AlignClass& align : kAlignClasses)
            WriteOutputFormat(file, kAlignClassRule, align.name, align.value);
}
