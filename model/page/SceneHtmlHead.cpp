// The head of an HTML page: document type, html tag, the meta elements
// (content type, generator, refresh, description, keywords, copyright,
// viewport, transitions), the base element, the frameset, the body tag and
// the centring wrapper. Texts that come from the project (titles, meta texts,
// addresses) are escaped: a quote or an angle bracket in them would otherwise
// end the attribute or the element early.
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/core/TextHelpers.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishServices.h"
#include "model/output/TextEscapers.h"
#include "model/page/QELScene.h"
#include "platform/system/Profile.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <strings.h>

namespace {

// Writes the parts of the page head one by one; WriteHTMLPage fixes their sequence. The page's
// writers take the file from the context and do nothing when there is none, so a missing context
// is harmless to them. All meta elements except the preview's expiry mark pass through one helper
// that escapes the texts and ends the tag. Two run-wide switches, for XHTML and for mobile markup,
// shape the document type and content type. The base address and the expansion of the viewport
// text come from services installed beforehand.
constexpr const char* kGeneratorText = "Corvatek Plenwick 2.25";
constexpr const char* kXhtmlNamespace = "http://www.w3.org/1999/xhtml";

// One set for all pages. Its functions are tested before each call, so a page can be written with
// none installed.
CQELScene::PageHeadServices g_headServices;

// Folds a missing context into a missing file, so that the writers need a single test.
FILE* PageFile(CPublishContext* context) {
    return context ? context->GetPageFile() : nullptr;
}

// One meta element: "http-equiv" or "name", the name and the content.
void WriteMeta(FILE* file, const char* kind, const char* name, const char* content) {
    // The name is escaped as well as the content, because WriteMetaTexts passes a name taken from
    // the project. The kind is written as it stands and must be a plain literal.
    WriteOutputFormat(file, "<meta %s=\"%s\" content=\"%s\"%s%s", kind,
                      EscapeAttribute(name).GetString(), EscapeAttribute(content).GetString(),
                      CQELMain::GetTagEnd(), "\n");
}

bool IsEmpty(const char* text) {
    return !text || !*text;
}

// Outside a publishing profile (a preview) the page gets the marks that let
// the browser show a local file as an internet page.
bool IsPreviewRun(CPublishContext* context) {
    // Uses the context unchecked. Callers test the file first, and a null context has already
    // given a null file there.
    return !(context->GetOutputFlags() & kOutputNoPreviewMarks) && !GetPublishingProfile();
}

} // namespace

// Replaces the whole set: a function left out of the new one is gone, even if it was installed
// before.
void CQELScene::InstallPageHeadServices(const PageHeadServices& services) {
    g_headServices = services;
}

const CQELScene::PageHeadServices& CQELScene::GetPageHeadServices() {
    return g_headServices;
}

void CQELScene::WriteDocType(CPublishContext* context) {
    FILE* file = PageFile(context);
    if (!file)
        return;
    // The mobile switch matters only together with the XHTML switch; alone it still gives the HTML
    // 4.01 type.
    if (!Thread().xhtmlSwitch) {
        WriteOutput(file, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n");
    } else if (Thread().mobileMarkupSwitch) {
        WriteOutput(file, "<!DOCTYPE html PUBLIC \"-//WAPFORUM//DTD XHTML Mobile 1.2//EN\" "
                          "\"http://www.openmobilealliance.org/tech/DTD/xhtml-mobile12.dtd\">\n");
    } else {
        WriteOutput(file, "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                          "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n");
    }
}

void CQELScene::WriteHtmlTag(CPublishContext* context) {
    FILE* file = PageFile(context);
    if (!file)
        return;
    if (Thread().xhtmlSwitch)
        WriteOutputFormat(file, "<html xmlns=\"%s\"> \n\n", kXhtmlNamespace);
    else
        WriteOutput(file, "<html> \n\n");
}

void CQELScene::WritePreviewMark(CPublishContext* context) {
    FILE* file = PageFile(context);
    // The setting defaults to 1, so the mark is written in a preview unless the setting is
    // explicitly 0. The profile is asked last, after the file has shown that the context exists.
    if (!file || GetProfileInt("Settings", "PrevForceInetZone", 1) == 0 || !IsPreviewRun(context))
        return;
    // The number in brackets is the length of the address after it: "about:internet" has 14
    // characters. The two must be changed together.
    WriteOutput(file, "<!-- saved from url=(0014)about:internet ");
    WriteOutput(file, "-used for Xu preview mode only ");
    WriteOutput(file, "-->\n");
}

// Follows the body as a second head element. An expiry of -1 counts as already past, so the
// browser does not show a stale preview from its cache. The setting that turns off the preview
// mark has no effect here.
void CQELScene::WritePreviewExpires(CPublishContext* context) {
    FILE* file = PageFile(context);
    if (!file || !IsPreviewRun(context))
        return;
    WriteOutput(file, "\n<head>\t<!--used for Xu preview mode only -->\n\t<meta "
                      "http-equiv=\"Expires\" content=\"-1\">\n</head>\t<!--used for Xu preview "
                      "mode only -->\n");
}

void CQELScene::WriteContentType(CPublishContext* context) {
    FILE* file = PageFile(context);
    if (!file)
        return;
    // The mobile type needs both switches; mobile markup without XHTML is still sent as text/html.
    CString content = (Thread().xhtmlSwitch && Thread().mobileMarkupSwitch)
                          ? "application/vnd.wap.xhtml+xml"
                          : "text/html";
    switch (GetCharsetFlag()) {
    case 1:
        content += "; charset=iso-8859-1";
        break;
    case 2:
        // A chosen but empty charset declares none at all, and the browser is left to work it out.
        if (GetCharsetText().IsEmpty())
            content += " ";
        else
            content += "; charset=" + GetCharsetText();
        break;
    default:
        content += "; charset=utf-8";
        break;
    }
    WriteMeta(file, "http-equiv", "Content-Type", content);
}

void CQELScene::WriteCacheControl(CPublishContext* context) {
    FILE* file = PageFile(context);
    if (!file || !Thread().mobileMarkupSwitch)
        return;
    // Header code that sets its own cache control takes precedence. The search ignores case but
    // includes the quotes, so only a quoted name is recognised.
    const char* header = GetHeaderCodeText();
    if (header && strcasestr(header, "\"cache-control\""))
        return;
    WriteMeta(file, "http-equiv", "cache-control", "public");
}

void CQELScene::WriteGenerator(CPublishContext* context) {
    FILE* file = PageFile(context);
    if (!file || (m_pageFlags & kPageNoGenerator))
        return;
    WriteMeta(file, "name", "generator", kGeneratorText);
}

void CQELScene::WriteBase(CPublishContext* context) {
    FILE* file = PageFile(context);
    const char* address = g_headServices.getBaseAddress ? g_headServices.getBaseAddress() : nullptr;
    if (!file || IsEmpty(address))
        return;
    // A base address governs relative addresses on the whole page, so it changes where they all
    // lead.
    WriteOutputFormat(file, "<base href=\"%s\">\n", EscapeAttribute(address).GetString());
}

void CQELScene::WriteRefresh(CPublishContext* context) {
    FILE* file = PageFile(context);
    if (!file || !(m_refreshWord & kRefreshRedirect))
        return;
    static const char* const kSchemes[] = {"http://", "mailto:", "ftp://", "telnet://", "file://"};
    const char* url = m_refreshURL ? m_refreshURL : "";
    CString content;
    if (m_refreshTargetKind == 1) {
        if (m_refreshTarget)
            content.Format("%d;url=%s", m_refreshDelay, GetHTMLFileName(m_refreshTarget));
    } else if (m_refreshTargetKind >= 2 && m_refreshTargetKind <= 6) {
        content.Format("%d;url=%s%s", m_refreshDelay, kSchemes[m_refreshTargetKind - 2], url);
    } else {
        content.Format("%d;url=%s", m_refreshDelay, url);
    }
    WriteMeta(file, "http-equiv", "refresh", content);
}

void CQELScene::WriteMetaTexts(CPublishContext* context) {
    FILE* file = PageFile(context);
    if (!file)
        return;
    if (!IsEmpty(m_description))
        WriteMeta(file, "name", "description", m_description);
    if (!IsEmpty(m_keywords))
        WriteMeta(file, "name", "keywords", m_keywords);
    // The free meta element depends on its name alone; with a name and no content it is written
    // with an empty content.
    if (!IsEmpty(m_metaName))
        WriteMeta(file, "name", m_metaName, m_metaContent ? m_metaContent : "");
}

void CQELScene::WriteCopyright(CPublishContext* context) {
    FILE* file = PageFile(context);
    if (!file || IsEmpty(m_copyright))
        return;
    // The year is that of the local clock when the page is written, so publishing again in a later
    // year changes the notice. If the local time cannot be had, the year stays empty.
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    char year[16] = {};
    if (localtime_r(&now, &local))
        std::strftime(year, sizeof year, "%Y.", &local);
    CString content;
    content.Format("%s %s", year, m_copyright);
    WriteMeta(file, "name", "copyright", content);
}

void CQELScene::WriteViewport(CPublishContext* context) {
    FILE* file = PageFile(context);
    if (!file || !CQELMain::GetViewportTagSwitch())
        return;
    const int type = GetDocType(context->GetOutputFlags());
    // Other document types get no viewport element, even with the switch on.
    if (type != kDocTypeXhtml && type != kDocTypeNone)
        return;
    // Filled with the raw text first, so that this stands when no service is installed to expand
    // the placeholders.
    CString content = CQELMain::GetViewportTagText();
    if (g_headServices.expandMediaPlaceholders)
        g_headServices.expandMediaPlaceholders(CQELMain::GetViewportTagText(), content);
    WriteMeta(file, "name", "viewport", content);
}

namespace {

// The word packs two values: the low byte is the transition number plus one, with 0 for none, and
// the bits above it are the duration.
void WriteTransition(FILE* file, const char* name, int32_t word) {
    if (!file || (word & 0xFF) == 0)
        return;
    // Word 773 is 3 * 256 + 5 and gives Duration=3, Transition=4. A negative word would shift to a
    // negative duration, so it gets 0, while its low byte still picks the transition.
    const int duration = word < 0 ? 0 : (word >> 8);
    CString content;
    content.Format("RevealTrans (Duration=%d, Transition=%d)", duration, (word & 0xFF) - 1);
    WriteMeta(file, "http-equiv", name, content);
}

} // namespace

void CQELScene::WritePageEnter(CPublishContext* context) {
    WriteTransition(PageFile(context), "Page-Enter", m_enterTransition);
}

void CQELScene::WritePageExit(CPublishContext* context) {
    WriteTransition(PageFile(context), "Page-Exit", m_exitTransition);
}

// Nests one frameset of rows for each column inside a frameset of columns. The frame arrays are
// flat and run column by column: with columns of 2 and 3 rows, frames 0 and 1 are in the first and
// 2 to 4 in the second.
void CQELScene::WriteFrameset(CPublishContext* context) {
    FILE* file = PageFile(context);
    if (!file)
        return;
    const SceneFrameset& frames = m_frameset;
    const COLORREF colour = frames.borderColor;
    // The stored bytes of the colour: blue, green, red in memory order.
    WriteOutputFormat(file, "<FRAMESET Border=\"%d\" BorderColor=\"#%2.2x%2.2x%2.2x\" COLS=\"",
                      frames.borderWidth, unsigned(colour & 0xFF), unsigned((colour >> 8) & 0xFF),
                      unsigned((colour >> 16) & 0xFF));
    // Limits the count to the widths actually stored, as the record's count and its arrays may
    // differ in size.
    const int columns = std::min<int>(frames.columnCount, int(frames.columnWidths.GetSize()));
    // Widths are fractions of the whole and are cut to whole percents: three thirds come out as
    // 33, 33 and 33. The percent sign is passed as a character to keep it out of the format.
    for (int c = 0; c < columns; ++c)
        WriteOutputFormat(file, c == 0 ? "%d%c" : ",%d%c", int(frames.columnWidths[c] * 100), '%');
    WriteOutput(file, "\">\n");
    int frame = 0;
    for (int c = 0; c < columns; ++c) {
        const int rows = c < frames.rowsPerColumn.GetSize() ? frames.rowsPerColumn[c] : 0;
        WriteOutput(file, "  <FRAMESET Rows=\"");
        // Adds the row to the frame number without advancing it, because the loop below goes
        // through the same frames again.
        for (int r = 0; r < rows && frame + r < frames.frameHeights.GetSize(); ++r)
            WriteOutputFormat(file, r == 0 ? "%d%c" : ",%d%c",
                              int(frames.frameHeights[frame + r] * 100), '%');
        WriteOutput(file, "\">\n");
        for (int r = 0; r < rows; ++r, ++frame) {
            const int marginWidth =
                frame < frames.marginWidths.GetSize() ? frames.marginWidths[frame] : 0;
            const int marginHeight =
                frame < frames.marginHeights.GetSize() ? frames.marginHeights[frame] : 0;
            // A frame without a page is still written, only without a source, so that the frames
            // after it keep their places.
            CQELScene* page =
                frame < frames.framePages.GetSize() ? frames.framePages[frame] : nullptr;
            if (page)
                WriteOutputFormat(
                    file, "    <FRAME src=\"%s\" MarginWidth=\"%d\" MarginHeight=\"%d\"",
                    EscapeAttribute(GetHTMLFileName(page)), marginWidth, marginHeight);
            else
                WriteOutputFormat(file, "    <FRAME MarginWidth=\"%d\" MarginHeight=\"%d\"",
                                  marginWidth, marginHeight);
            const DWORD flags = frame < frames.frameFlags.GetSize() ? frames.frameFlags[frame] : 0;
            if (flags & SceneFrameset::kFrameScrolling)
                WriteOutput(file, " Scrolling = YES");
            if (flags & SceneFrameset::kFrameNoResize)
                WriteOutput(file, " NORESIZE");
            WriteOutput(file, ">\n");
        }
        WriteOutput(file, "  </FRAMESET>");
    }
    WriteOutput(file, "</FRAMESET>");
}

void CQELScene::WriteBodyTag(CPublishContext* context) {
    if (FILE* file = PageFile(context))
        WriteOutput(file, "<body>\n\n");
}

void CQELScene::WriteCenteringOpen(CPublishContext* context) {
    FILE* file = PageFile(context);
    if (!file)
        return;
    // Whatever is opened here is closed by WriteHTMLPage under the same test of the position mode;
    // a change to one needs the other.
    if (!(CQELMain::GetPositionMode() & kPositionModeTableCentring)) {
        WriteOutput(file, "<div id=\"centered\">\n");
        return;
    }
    WriteOutput(file, "<table  cellspacing=\"0\" cellpadding=\"0\" align =\"center\" ><tr>");
    RECT extent = {0, 0, 0, 0};
    // The layout the run made current (desktop, or the mobile one).
    const int mode = GetLayoutMode();
    // Picks the extent that belongs to the layout being written; only its left edge is used, to
    // decide whether a spacer cell is needed.
    if (mode == kLayoutBoth || mode == kLayoutDesktopOnly)
        GetContentExtentA(extent);
    else
        GetContentExtentB(extent);
    const int left = GetLayoutContentLeft();
    if (extent.left > 0)
        WriteOutputFormat(file, "<td width=\"%d\">&nbsp;</td>", left);
    // The spacer and the content share the page width: with a width of 800 and a left edge of 50
    // the content cell gets 750.
    WriteOutputFormat(file, "<td  width=\"%dpx\">\n<div id=\"centered\">\n",
                      GetTargetWidth(0) - left);
}
