// Links inside rich text: the anchor markup the editor keeps around a link's
// visible text, read into a record and written back from it, the RTF
// fragment that puts a link into the control, and the Link Editor's rules
// (the kind an address opens with, the address shown, the address written).
// Nothing here needs the control: the steps over the text are members of
// the edit session (TextEditLinks.cpp).
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Color.h"
#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>

// Flags of a link record.
inline constexpr int kTextLinkNewWindow = 1;
inline constexpr int kTextLinkNoUnderline = 2;
inline constexpr int kTextLinkOwnColor = 4;

// The longest opening tag that still reads as a link.
inline constexpr size_t kMaxAnchorTagLength = 1280;

// Option bits of the text object's flag word that the editor uses.
inline constexpr DWORD kTextPixelFontsBit = 1u << 17;
inline constexpr DWORD kTextNoFiltersBit = 1u << 18;
inline constexpr DWORD kTextConvertBracketsBit = 1u << 19;
inline constexpr DWORD kTextConvertBlanksBit = 1u << 20;
inline constexpr DWORD kTextConvertQuotesBit = 1u << 21;
inline constexpr DWORD kTextConvertExtendedBit = 1u << 22;
inline constexpr DWORD kTextConvertAmpersandBit = 1u << 23;
inline constexpr DWORD kTextConvertUrlsBit = 1u << 24;
inline constexpr DWORD kTextHideAnchorTagsBit = 1u << 25;
inline constexpr DWORD kTextFilterBits = (1u << 26) - (1u << 17);

struct CTextLink {
    std::string source; // the markup as found in the text
    std::string markup; // as built
    std::string url;
    std::string title;
    std::string visible;
    std::string bookmark;
    std::string key;
    std::string color = "0000ff"; // RRGGBB
    std::string code;
    int flags = 0;
    // Offsets into the markup: the opening tag, the visible text, the end.
    int openStart = 0;
    int visibleStart = 0;
    int visibleEnd = 0;
    int markupEnd = 0;
};

// Reads anchor markup (or a bare web address) into the record; false when
// the text is no link. Fields a step does not reach keep their values.
bool ParseLinkMarkup(std::string_view text, CTextLink& link);

// The attribute orders: the Link Editor writes the bookmark name before the
// title, a rebuilt link has the title first.
enum class LinkAttributeOrder { Editor, Rebuild };
// Fills the record's markup and offsets from its fields.
void BuildLinkMarkup(CTextLink& link, LinkAttributeOrder order = LinkAttributeOrder::Rebuild);

// The RTF fragment of a link: the tags hidden and protected when `hideTags`.
std::string BuildLinkFragment(const CTextLink& link, const char* codePage, bool hideTags);

// A double quote inside a title, a bookmark name or a key is kept as the
// entity; the Link Editor shows the quote.
std::string QuoteToEntity(std::string_view text);
std::string EntityToQuote(std::string_view text);

// ---- The Link Editor's rules -------------------------------------------------------------

// The kind an address opens the Link Editor with, and the address shown.
struct LinkAddressKind {
    int kind = 0;
    std::string shown;
};
LinkAddressKind LinkKindOfAddress(std::string_view address);
// The href the Link Editor writes for an address of a kind; empty for a
// kind outside 0 to 6. Kind 1 writes "page://%4.d:%s" with the target's
// name, or "page://0000:error" when the id names no page.
std::string LinkAddressForKind(int kind, std::string_view address, int pageId);
// The page id and name of a page link ("page://   5:name").
int PageIdOfPageLink(std::string_view address);
std::string PageNameOfPageLink(std::string_view address);

// What the status bar says while the mouse is over a link.
std::string LinkStatusText(const CTextLink& link);

// The question and messages of the link commands.
inline constexpr const char* kLinkOverlapQuestion =
    "The text you selected already includes links.\n\nWould you like to edit the existing "
    "link at '%s'?\n\nChoose 'No' to DELETE the existing links and continue creating a new "
    "link.";
inline constexpr const char* kLinkDeleteWarning =
    "The selected text will be DELETED to allow you to create a new link.";
inline constexpr const char* kLinkTooLongMessage =
    "The changes you made would exceed maximum text object length of %d characters.\nPlease "
    "reduce the amount of text in this object or use and additional text object";

// The application's current drawing colour: the value "Color" of the
// section "Document" (black when unset).
COLORREF GetCurrentColor();
