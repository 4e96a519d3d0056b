#include "app/editors/text/TextLinks.h"

#include "app/frame/LinkTargets.h"
#include "model/object/ObjectLookups.h"
#include "platform/system/Profile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t npos = std::string_view::npos;

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == prefix;
}

// The attribute's value in the tag: from the first double quote after its
// name to the next one. `found` is false when the tag has no such
// attribute; false when the attribute's quotes are not both inside the tag.
struct AttributeValue {
    bool found = false;
    std::string value;
    size_t closingQuote = 0;
};
bool ReadAttribute(std::string_view tag, const std::string& lowerTag, const char* name,
                   AttributeValue& out) {
    const size_t at = lowerTag.find(name);
    if (at == npos)
        return true;
    const size_t open = tag.find('"', at + std::char_traits<char>::length(name));
    if (open == npos)
        return false;
    const size_t close = tag.find('"', open + 1);
    if (close == npos)
        return false;
    out.found = true;
    out.value = std::string(tag.substr(open + 1, close - open - 1));
    out.closingQuote = close;
    return true;
}

bool BareAddress(std::string_view text, CTextLink& link) {
    const std::string copy(text);
    if (GetURLKind(copy.c_str()) == kUrlKindOther)
        return false;
    link.url = StartsWithNoCase(text, "www.") ? "http://" + copy : copy;
    link.visible = copy;
    link.color = "0000ff";
    link.title.clear();
    link.bookmark.clear();
    link.key.clear();
    link.code.clear();
    link.flags = 0;
    return true;
}

void Escape(std::string_view text, std::string& out) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\'%2x", unsigned(byte));
            out += hex;
        } else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
}

} // namespace

bool ParseLinkMarkup(std::string_view text, CTextLink& link) {
    link.flags = 0;
    const size_t open = text.find('<');
    size_t close = npos;
    if (open != npos) {
        int quotes = 0;
        for (size_t i = open + 1; i < text.size(); ++i) {
            if (text[i] == '"')
                ++quotes;
            else if (text[i] == '>' && quotes % 2 == 0) {
                close = i;
                break;
            }
        }
    }
    if (open == npos || close == npos)
        return BareAddress(text, link);
    const size_t last = text.rfind('<');
    if (last == npos || last <= close)
        return false;
    const size_t openingEnd = close + 1;
    size_t visibleStart = openingEnd;
    size_t visibleEnd = last;
    const size_t span = text.find("<span", openingEnd);
    if (span != npos) {
        const size_t spanClose = text.find('>', span);
        const size_t spanEnd = last > 0 ? text.rfind('<', last - 1) : npos;
        if (spanClose == npos || spanEnd == npos || spanClose >= spanEnd || spanEnd < span)
            return false;
        if (text.find("text-decoration:none", openingEnd) != npos)
            link.flags |= kTextLinkNoUnderline;
        const size_t colour = text.find("color:#", openingEnd);
        if (colour != npos) {
            link.flags |= kTextLinkOwnColor;
            link.color = std::string(text.substr(colour + 7, 6));
        }
        visibleStart = spanClose + 1;
        visibleEnd = spanEnd;
    }
    const std::string_view tag = text.substr(open, close - open + 1);
    if (tag.size() > kMaxAnchorTagLength)
        return false;
    const std::string lowerTag = Lower(tag);
    bool isLink = false;
    size_t lastQuote = 0;
    AttributeValue href, title, name, key, target;
    if (!ReadAttribute(tag, lowerTag, "a href", href) ||
        !ReadAttribute(tag, lowerTag, " title=", title) ||
        !ReadAttribute(tag, lowerTag, " name=", name) ||
        !ReadAttribute(tag, lowerTag, " accesskey=", key) ||
        !ReadAttribute(tag, lowerTag, " target=", target))
        return false;
    if (href.found) {
        link.url = href.value;
        isLink = true;
    }
    link.title = title.value;
    link.bookmark = name.value;
    if (name.found && !name.value.empty())
        isLink = true;
    link.key = key.value;
    if (target.found && (target.value == "_blank" || target.value == "resource window"))
        link.flags |= kTextLinkNewWindow;
    for (const AttributeValue* value : {&href, &title, &name, &key, &target})
        if (value->found && value->closingQuote > lastQuote)
            lastQuote = value->closingQuote;
    // The code runs from after the last recognised attribute (one blank
    // skipped), or from after "<a" when none is, to the tag's ">": so that
    // a rebuilt tag reads the same again.
    size_t codeStart = lastQuote ? lastQuote + 1 : 2;
    if (codeStart < tag.size() && tag[codeStart] == ' ')
        ++codeStart;
    const size_t codeEnd = tag.size() - 1;
    link.code = codeStart < codeEnd ? std::string(tag.substr(codeStart, codeEnd - codeStart)) : "";
    if (!link.code.empty())
        isLink = true;
    link.visible = std::string(text.substr(visibleStart, visibleEnd - visibleStart));
    return isLink;
}

void BuildLinkMarkup(CTextLink& link, LinkAttributeOrder order) {
    std::string markup = "<a";
    auto attribute = [&markup](const char* name, const std::string& value) {
        if (value.empty())
            return;
        markup += ' ';
        markup += name;
        markup += "=\"";
        markup += value;
        markup += '"';
    };
    attribute("href", link.url);
    if (order == LinkAttributeOrder::Rebuild) {
        attribute("title", link.title);
        attribute("name", link.bookmark);
    } else {
        attribute("name", link.bookmark);
        attribute("title", link.title);
    }
    attribute("accesskey", link.key);
    if (link.flags & kTextLinkNewWindow)
        markup += " target=\"_blank\"";
    if (!link.code.empty()) {
        markup += ' ';
        markup += link.code;
    }
    markup += '>';
    const bool span = (link.flags & (kTextLinkNoUnderline | kTextLinkOwnColor)) != 0;
    if (span) {
        markup += "<span style=\"";
        if (link.flags & kTextLinkNoUnderline)
            markup += "text-decoration:none;";
        if (link.flags & kTextLinkOwnColor)
            markup += "color:#" + link.color + ";";
        markup += "\">";
    }
    link.openStart = 0;
    link.visibleStart = int(markup.size());
    markup += link.visible;
    link.visibleEnd = int(markup.size());
    if (span)
        markup += "</span>";
    markup += "</a>";
    link.markupEnd = int(markup.size());
    link.markup = std::move(markup);
}

std::string BuildLinkFragment(const CTextLink& link, const char* codePage, bool hideTags) {
    const std::string_view markup = link.markup;
    const size_t visibleStart = std::min(size_t(link.visibleStart), markup.size());
    const size_t visibleEnd = std::clamp(size_t(link.visibleEnd), visibleStart, markup.size());
    std::string opening;
    Escape(markup.substr(0, visibleStart), opening);
    std::string escaped;
    Escape(markup.substr(visibleStart, visibleEnd - visibleStart), escaped);
    std::string visible;
    for (const char c : escaped) {
        if (c == '\r')
            visible += "\\par\r\n";
        else
            visible += c;
    }
    const std::string_view closing = markup.substr(visibleEnd);
    std::string fragment = "{\\rtf1\\ansi\\ansicpg";
    fragment += codePage ? codePage : "1252";
    if (hideTags) {
        fragment += "\\protect\\v ";
        fragment += opening;
        fragment += "\\protect0\\v0 ";
        fragment += visible;
        fragment += "\\protect\\v ";
        fragment += closing;
        fragment += "\\protect0\\v0 ";
    } else {
        fragment += opening;
        fragment += visible;
        fragment += closing;
    }
    fragment += '}';
    return fragment;
}

std::string QuoteToEntity(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

std::string EntityToQuote(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 6) == "&quot;") {
            out += '"';
            i += 5;
        } else {
            out += text[i];
        }
    }
    return out;
}

LinkAddressKind LinkKindOfAddress(std::string_view address) {
    struct Prefix {
        const char* text;
        int kind;
    };
    if (address.size() >= 7 && StartsWithNoCase(address, "ftp://"))
        return {kLinkFtp, std::string(address.substr(6))};
    if (address.size() >= 8) {
        constexpr Prefix kPrefixes[] = {{"page://", kLinkPage},
                                        {"http://", kLinkWeb},
                                        {"file://", kLinkFile},
                                        {"telnet:", kLinkTelnet},
                                        {"mailto:", kLinkMail}};
        for (const Prefix& prefix : kPrefixes)
            if (StartsWithNoCase(address, prefix.text))
                return {prefix.kind, prefix.kind == kLinkPage
                                         ? std::string(address)
                                         : std::string(address.substr(std::strlen(prefix.text)))};
    }
    if (address.size() >= 5 && StartsWithNoCase(address, "www."))
        return {kLinkWeb, std::string(address)};
    return {kLinkNone, std::string(address)};
}

std::string LinkAddressForKind(int kind, std::string_view address, int pageId) {
    const std::string text(address);
    switch (kind) {
    case kLinkNone:
        return text;
    case kLinkPage: {
        CString name;
        if (!GetLinkTargetName(pageId, name))
            return "page://0000:error";
        CString form;
        form.Format("page://%4.d:%s", pageId, name.GetString());
        return form.GetString();
    }
    case kLinkWeb:
        return "http://" + text;
    case kLinkMail:
        return "mailto:" + text;
    case kLinkFtp:
        return "ftp://" + text;
    case kLinkTelnet:
        return "telnet:" + text;
    case kLinkFile:
        return "file://" + text;
    default:
        return "";
    }
}

int PageIdOfPageLink(std::string_view address) {
    if (address.size() <= 7)
        return 0;
    return std::atoi(std::string(address.substr(7, 4)).c_str());
}

std::string PageNameOfPageLink(std::string_view address) {
    return address.size() > 12 ? std::string(address.substr(12)) : std::string();
}

std::string LinkStatusText(const CTextLink& link) {
    std::string text;
    if (StartsWithNoCase(link.url, "page://")) {
        CString name;
        const int id = PageIdOfPageLink(link.url);
        name = PageNameOfPageLink(link.url).c_str();
        std::string shown;
        if (GetLinkTargetDisplayName(id, name))
            shown = name.GetString();
        if (shown.empty()) {
            const size_t colon = link.url.find(':', 7);
            shown = colon == std::string::npos ? std::string() : link.url.substr(colon + 1);
        }
        text = "page: " + shown;
    } else {
        text = link.url;
    }
    auto label = [&text](const char* name, const std::string& value) {
        if (value.empty())
            return;
        text += name;
        text += EntityToQuote(value);
        text += '\'';
    };
    label("  title: '", link.title);
    label("  bookmark: '", link.bookmark);
    label("  key: '", link.key);
    label("  other: '", link.code);
    if (link.flags & kTextLinkNewWindow)
        text += "  [opens in new window]";
    return text;
}

COLORREF GetCurrentColor() {
    return COLORREF(GetProfileInt("Document", "Color", 0)) & 0xFFFFFF;
}
