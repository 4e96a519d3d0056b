// The start tags of links hidden in rich text, as both page writers read
// them: which kind of link a tag is, and the page a page link names.
#pragma once

class CQELScene;

// What the tag at its "<" opens.
enum class RichTextLinkTag {
    kNone,  // no link start tag
    kPage,  // "page://0001:name"
    kFile,  // "file://", a local file that is published beside the page
    kOther, // any other address
};

// The kind of the tag that starts at `tag`, reading no further than `end`.
RichTextLinkTag ReadRichTextLinkTag(const char* tag, const char* end);

// The page that a page link's tag names and where its address ends.
struct RichTextPageLink {
    CQELScene* page = nullptr;
    // The closing quote of the address, or `end` when it has none.
    const char* addressEnd = nullptr;
};

// Finds the page by its stored number and name. When the page moved in the
// page table, the stored number in the tag is rewritten to its new one, so
// that the next pass and the saved text find it at once.
RichTextPageLink ReadRichTextPageLink(char* tag, const char* end);
