/*
 * Holds the text editor's rules for files: the extension offered for each kind, the kind an opened
 * file loads as, and where the head section of an HTML text lies. Extensions and tags are compared
 * in lower case through one helper, so their case does not matter. The functions keep no state
 * between calls; only OpenWordProcessor reaches outside, to name a temporary document and open it.
 */
#include "app/editors/text/TextFiles.h"

#include "model/content/text/Text.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Launcher.h"

#include <algorithm>
#include <cctype>

namespace {

// Each byte maps to one byte, so offsets found in the lowered copy also hold in the original;
// FindHeadSection relies on this. The lambda takes unsigned char because tolower is undefined for
// negative values.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

size_t FindFolded(const std::string& folded, const char* what, size_t from) {
    return folded.find(what, from);
}

} // namespace

const char* OpenFileExtension(int kind) {
    switch (kind) {
    case CQELText::kKindHTMLBody:
        return ".htm";
    case CQELText::kKindRichText:
        return ".rtf";
    case CQELText::kKindGenericCode:
        return ".*";
    case CQELText::kKindSVGCode:
        return ".svg";
    default:
        return ".txt";
    }
}

// Differs from the opening side: Generic Code gets ".js", HTML Header ".htm", and Counter and
// Title get null, which the caller must handle.
const char* SaveFileExtension(int kind) {
    switch (kind) {
    case CQELText::kKindRichText:
        return ".rtf";
    case CQELText::kKindGenericCode:
        return ".js";
    case CQELText::kKindHTMLBody:
    case CQELText::kKindHTMLHeader:
        return ".htm";
    case CQELText::kKindSVGCode:
        return ".svg";
    default:
        return nullptr;
    }
}

// The extension comes without its dot. RTF keeps the current kind, so only that branch can reach
// the limit at the end: RTF opened in HTML Body gives Generic Code. Unknown or empty extensions
// give Rich Text.
OpenedFileRule RuleForOpenedFile(std::string_view extension, int currentKind) {
    const std::string lower = Lower(extension);
    OpenedFileRule rule;
    if (lower == "rtf") {
        rule.rtf = true;
        rule.kind = currentKind;
        rule.keepSelection = currentKind == CQELText::kKindRichText;
    } else if (lower == "htm" || lower == "html") {
        rule.headCheck = true;
        rule.kind = CQELText::kKindGenericCode;
    } else if (lower == "js" || lower == "svg") {
        rule.kind = CQELText::kKindGenericCode;
    } else {
        rule.kind = CQELText::kKindRichText;
    }
    // The code kinds above Generic Code load as Generic Code.
    if (rule.kind > CQELText::kKindGenericCode)
        rule.kind = CQELText::kKindGenericCode;
    return rule;
}

bool SavesAsRtf(std::string_view extension) {
    return Lower(extension) == "rtf";
}

HeadSection FindHeadSection(std::string_view text) {
    const std::string folded = Lower(text);
    HeadSection head;
    const size_t open = FindFolded(folded, "<head", 0);
    if (open == std::string::npos)
        return head;
    const size_t bracket = folded.find('>', open);
    if (bracket == std::string::npos) {
        head.found = HeadSection::NoBracket;
        return head;
    }
    head.found = HeadSection::Open;
    head.start = bracket + 1;
    // Searching from `start` skips any close tag ahead of the opening one. Without a match the
    // state stays Open and `end` is not set here.
    const size_t close = FindFolded(folded, "</head", head.start);
    if (close == std::string::npos)
        return head;
    head.found = HeadSection::Closed;
    head.end = close;
    // Only a line break in front of the close tag is left behind.
    if (head.end > head.start && text[head.end - 1] == '\n')
        --head.end;
    // In "<head>\r\nA\r\n</head>" `start` is 6 and `end` goes from 11 to 9, keeping the first line
    // break. The comparison with `start` stops an empty head from giving up its bracket.
    if (head.end > head.start && text[head.end - 1] == '\r')
        --head.end;
    return head;
}

std::string PrintDocumentName(const char* objectName) {
    return objectName ? std::string(objectName) : std::string("Untitled");
}

std::string OpenWordProcessor() {
    const CString path = MakeTempFileName(nullptr, "qel-word-", ".doc");
    // The empty path is tested first so that OpenDocument never gets one. Both failures give an
    // empty string.
    if (path.IsEmpty() || !OpenDocument(path, "open"))
        return std::string();
    return std::string(path);
}
