// The HTML page writer: one page as a whole HTML/XHTML file, and the stub
// written in place of a page that the run leaves out.
#include "model/core/OutputFlags.h"
#include "model/core/TextHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/TextEscapers.h"
#include "model/page/QELScene.h"

#include <cstdio>

namespace {

// Writes a page from document type to closing tag in one fixed sequence, with the project's code
// objects let in at set points between the parts. The order of the calls is the order of the text
// in the file, so moving a call moves its output. Whether a page is left out is decided in one
// routine that also writes the stub, which keeps the question and the stub in agreement.
// WriteHTMLPage does not ask that question itself.
constexpr const char* kPasswordNoScript =
    "<noscript> <div style=\"position:absolute;z-index:9999;visibility:visible;left:0px;top:0px;"
    "width:100%;height:100%;background:#ffffff;\">JavaScript is required in order to view this "
    "password protected page.</div> </noscript>";

// The stub of an excluded SVG page, one text without line breaks; the kind
// text goes into the message.
constexpr const char* kSvgExclusionStub =
    "<?xml version=\"1.0\" standalone=\"no\"?>"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.0//EN\" "
    "\"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">"
    "<svg version=\"1.0\" baseProfile=\"full\" xmlns=\"http://www.w3.org/2000/svg\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:ev=\"http://www.w3.org/2001/xml-events\" "
    "width=\"100%%\" height=\"100%%\">"
    "<desc>Page Excluded</desc>"
    "<style type=\"text/css\"><![CDATA[]]></style>"
    "<defs></defs>"
    "<rect id=\"Bindex\" x=\"0\" y=\"0\" width=\"100%%\" height=\"100%%\" fill=\"#ffffff\"/>"
    "<g id=\"Oobj1\" style=\"fill:none;fill-rule:evenodd;\" "
    "transform=\"matrix(1.00,0.00,0.00,1.00,320.00,69.00)\">"
    "<text id=\"Grtf1\" class=\"dfltt\" x=\"-108px\" y=\"-22px\">"
    "<tspan x=\"-108px\" y=\"7px\" "
    "style=\"font-family:Verdana, sans-serif;font-size: 32px;fill:rgb(  0,  0,  0);\">"
    "This page is excluded from %s."
    "</tspan></text></g></svg>";

} // namespace

// Returns whether the page is left out of this run; the stub is written only when testOnly is
// false and there is a file. The tests form a chain, so the page's general exclusion wins over the
// ones for a single output.
bool CQELScene::CheckPublishExclusion(CPublishContext* context, bool testOnly) {
    if (!context)
        return false;
    const DWORD output = context->GetOutputFlags();
    int exclusionCase = 0;
    const char* kind = "";
    if (m_pageFlags & kPageNotPublished) {
        exclusionCase = 1;
        kind = "Publishing";
    } else if ((m_pageFlags & kPageNotInHtml) && (output & kOutputHtml)) {
        // The flags for one output count only when the run produces that output: a page barred
        // from HTML is still published in a pure SVG run.
        exclusionCase = 3;
        kind = "Publishing to HTML";
    } else if ((m_pageFlags & kPageNotInSvg) && (output & kOutputSvg)) {
        exclusionCase = 2;
        kind = "Publishing to SVG";
    } else if ((output & kDocTypeSet) && (output & kOutputHtml)) {
        // Reached only when no earlier test matched. If both document type bits apply, 4 replaces
        // 5, which makes no difference below, where only case 1 is told apart.
        if ((output & kDocTypeHtmlBit) && (m_pageFlags & kPageNotInDesktop))
            exclusionCase = 5;
        if ((output & kDocTypeXhtmlBit) && (m_pageFlags & kPageNotInMobile))
            exclusionCase = 4;
    }
    if (exclusionCase == 0)
        return false;
    // A missing file still answers true, since the page is excluded whether or not a stub can be
    // written.
    FILE* file = context->GetPageFile();
    if (testOnly || !file)
        return true;
    // The page's own type picks the form of the stub, not the reason for the exclusion. The stub
    // is a format string, which is why its literal percent signs are doubled: "100%%" comes out as
    // "100%".
    if (GetPageTypeWord() & (kPageKindSvgScripted | kPageKindSvgStatic)) {
        WriteOutputFormat(file, kSvgExclusionStub, kind);
        return true;
    }
    WriteOutputFormat(file, "<!-- This page is excluded from %s -->\n", kind);
    WriteOutput(file, "<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                      "charset=UTF-8\"/>\n<title>Page Excluded</title>\n</head>\n<body>\n");
    WriteOutputFormat(file, "<h2> This page is excluded from %s</h2>", kind);
    WriteOutput(file, "<p> Check the exclusion options in the Page Editor's Page Select tab");
    // Case 1 is the page's own flag and holds for every output, so other publishing choices would
    // not bring the page back.
    if (exclusionCase != 1)
        WriteOutput(file, " or change your publishing choices");
    WriteOutput(file, ".</p></body>\n");
    return true;
}

int CQELScene::IsExcludedFromPublish(CPublishContext* context) {
    return CheckPublishExclusion(context, true) ? 1 : 0;
}

// A result of 0 means that nothing was written and the page is not excluded.
int CQELScene::WriteExclusionPage(CPublishContext* context) {
    return CheckPublishExclusion(context, false) ? 1 : 0;
}

// Returns 0 as soon as the objects or the scripts fail, which leaves the file without its closing
// tags; 1 means that the whole sequence ran.
int CQELScene::WriteHTMLPage(CPublishContext* context) {
    MapIfNotCurrent();
    // Drops what an earlier write left in the state and keeps only the mouse effects bit.
    m_writeState &= kWriteMouseEffects;
    FILE* file = context ? context->GetPageFile() : nullptr;

    WriteCodeObjects(context, kPlaceAboveAll);
    // A code object placed at the document type replaces the standard one; the standard one is
    // written only if there was none.
    if (!WriteCodeObjects(context, kPlaceDoctype))
        WriteDocType(context);
    WritePreviewMark(context);
    WriteHtmlTag(context);
    WriteOutput(file, "<head> \n");
    if (!Thread().mobileMarkupSwitch)
        WritePageEnter(context);
    WriteContentType(context);
    WriteCacheControl(context);
    WriteOutputFormat(file, "<title>%s</title>\n", EscapeHtmlText(GetTitle()).GetString());
    WriteGenerator(context);
    WriteBase(context);
    WriteRefresh(context);
    WriteMetaTexts(context);
    WriteCopyright(context);
    WriteViewport(context);
    if (!Thread().mobileMarkupSwitch) {
        if (m_pageFlags & kPageNoImageToolbar)
            WriteOutputFormat(file, "<meta %s=\"%s\" content=\"%s\"%s%s", "http-equiv",
                              "imagetoolbar", "false", GetTagEnd(), "\n");
        WritePageExit(context);
    }

    // The header code goes here once; its placement is cleared meanwhile so
    // that the In Header code objects do not write it a second time.
    const SceneContentHooks& hooks = GetSceneContentHooks();
    CQELGeometry* headerGeometry =
        m_headerCode && hooks.geometryOfText ? hooks.geometryOfText(m_headerCode) : nullptr;
    // Has to be read before the placement is overwritten below, as it is the value put back
    // afterwards.
    const int headerPlacement = headerGeometry ? headerGeometry->GetSubKind() : 0;
    if (m_headerCode && file && hooks.writeRawText)
        hooks.writeRawText(m_headerCode, context);
    if (m_headerCode && hooks.setPlacement)
        hooks.setPlacement(m_headerCode, kPlaceInBody);
    WriteCodeObjects(context, kPlaceInHeader);
    // Without this the header code would stay marked as body code after the page is written.
    if (m_headerCode && hooks.setPlacement)
        hooks.setPlacement(m_headerCode, headerPlacement);

    if (m_frameset.framesetWord & SceneFrameset::kIsFrameset)
        WriteFrameset(context);
    WriteStyles(context);
    WriteOutput(file, "</head> \n\n");
    WriteCodeObjects(context, kPlaceAboveBody);
    WriteBodyTag(context);
    // Comes first in the body and covers the window when scripting is off.
    if (m_pageFlags & kPagePassword)
        WriteOutput(file, kPasswordNoScript);
    if (m_pageFlags & kPageCentred)
        WriteCenteringOpen(context);
    if (!WriteObjects(context))
        return 0;
    // Must mirror WriteCenteringOpen, which tests the same page flag and position mode: table
    // centring opened a table, row, cell and div, the other way only a div.
    if (m_pageFlags & kPageCentred)
        WriteOutput(file, (CQELMain::GetPositionMode() & kPositionModeTableCentring)
                              ? "</div></td></tr></table>\n"
                              : "</div>\n");
    if (!WriteScripts(context))
        return 0;
    WriteOutput(file, "</body> \n");
    WriteCodeObjects(context, kPlaceBelowBody);
    WritePreviewExpires(context);
    WriteOutput(file, "</html> \n");
    WriteCodeObjects(context, kPlaceBelowAll);
    return 1;
}
