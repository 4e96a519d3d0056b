/*
 * Turns source text into format spans with a table-driven scan: the current table and the
 * character read select an action, which may look ahead, emit a span or change the table. Keywords
 * live in one sorted list, and the first character of each is also marked in the kInTag table, so
 * list and table must change together. ColorizeRange limits the range, reads the text, lets
 * ScanText build the spans and passes them to the target in one call. Spans may overlap, and their
 * order decides which format shows.
 */
#include "app/editors/legacy/colourer/SyntaxColorizer.h"

#include <algorithm>
#include <cstring>

namespace {

// The actions of the scan tables.
enum Action : unsigned char {
    kNoAction = 0,
    kQuote = 1,
    kSingleQuoteStart = 3,
    kSingleQuoteEnd = 4,
    kSlash = 5,
    kLineFeed = 6,
    kStar = 7,
    kTagStart = 8,
    kTagEnd = 9,
    kDash = 10,
    kKeyword = 11,
};

constexpr const char* kTagNames =
    "a,abbr,acronym,address,applet,area,b,base,basefont,bdo,big,blockquote,body,br,button,"
    "caption,center,cite,code,col,colgroup,dd,del,dfn,dir,div,dl,dt,em,fieldset,font,form,frame,"
    "frameset,h1,h2,h3,h4,h5,h6,head,hr,html,i,iframe,img,input,ins,isindex,kbd,label,legend,li,"
    "link,map,menu,meta,noframes,noscript,object,ol,optgroup,option,p,param,pre,q,s,samp,script,"
    "select,small,span,strike,strong,style,sub,sup,table,tbody,td,textarea,tfoot,th,thead,title,"
    "tr,tt,u,ul,var";
constexpr const char* kDirectives =
    "#define,#elif,#else,#endif,#error,#ifdef,#ifndef,#import,#include,#line,#pragma,#undef";
// As the list has always read, misspellings and repeats included: a page's
// colouring stays what its author saw.
constexpr const char* kAttributes =
    "abbr,accept-char,accept,,accesskey,action,align,alink,alt,archive,axis,background,border,"
    "cellpadding,cellspacing,char,charoff,charset,checked,cite,cite,class,classid,clear,code,"
    "codebase,codetype,color,cols,colspan,compact,content,coords,data,datetime,declare,defer,dir,"
    "disabled,enctype,face,for,frame,frameborder,headers,height,href,hreflang,hspace,http-equiv,"
    "id,ismap,label,label,lang,language,link,longdesc,longdesc,marginheigt,marginwidth,maxlength,"
    "media,method,multiple,name,nohref,noresize,noshade,nowrap,object,onblur,onchange,onclick,"
    "ondblclick,onfocus,onkeydown,onkeypress,onkeyup,onload,onload,onmousedown,onmousemove,"
    "onmouseout,onmouseove,onmouseup,onreset,onselect,onsubmit,onunload,profile,prompt,readonly,"
    "rel,rev,rows,rowspan,rules,scheme,scope,scrolling,selected,shape,size,span,src,standby,start,"
    "style,summary,tabindex,target,text,title,type,usemap,valign,value,valuetype,version,vlink,"
    "vspace,width";
constexpr const char* kLineCommentKeywords = "//";

constexpr int kTagNameGroup = 0;
constexpr int kAttributeGroup = 1;
constexpr int kDirectiveGroup = 2;
constexpr int kLineCommentGroup = 4;

constexpr const char kDelimiters[] = {0,   9,   10,  13,  ' ', '(', ')', '*',
                                      ':', ';', '=', '[', ']', '{', '}'};

// Narrows the mask to the colour, so that applying the format leaves face, size and style as the
// earlier default span set them. The automatic colour effect has to be cleared, because rich edit
// would otherwise ignore crTextColor.
CHARFORMAT2 ColourOnly(CHARFORMAT2 format, COLORREF colour) {
    format.dwMask = CFM_COLOR;
    format.dwEffects &= ~CFE_AUTOCOLOR;
    format.crTextColor = colour;
    return format;
}

// Byte order, as unsigned characters.
int CompareBytes(const std::string& left, const std::string& right) {
    const size_t common = std::min(left.size(), right.size());
    const int order = std::memcmp(left.data(), right.data(), common);
    if (order != 0)
        return order;
    // With the common part equal, the shorter text comes first: "accept" and "accept-char" agree
    // over 6 bytes, and 6 < 11 gives -1.
    return left.size() < right.size() ? -1 : left.size() > right.size() ? 1 : 0;
}

} // namespace

// The order matters: AddKeywords copies the default format, so that must be complete first, and
// BuildTables clears every action, so it must run before the keywords mark theirs.
CSyntaxColorizer::CSyntaxColorizer() {
    m_defaultFormat.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_FACE |
                             CFM_CHARSET | CFM_COLOR | CFM_SIZE;
    m_defaultFormat.dwEffects = 0;
    // Heights are in twips, twentieths of a point, so 180 is 9 points.
    m_defaultFormat.yHeight = 180;
    m_defaultFormat.crTextColor = 0;
    m_defaultFormat.bCharSet = 0;
    m_defaultFormat.bPitchAndFamily = 0x31; // fixed pitch, modern family
    std::strncpy(m_defaultFormat.szFaceName, "Courier New", sizeof m_defaultFormat.szFaceName - 1);
    m_tagFormat = m_defaultFormat;
    m_commentFormat = ColourOnly(m_defaultFormat, kCommentColour);
    m_stringFormat = ColourOnly(m_defaultFormat, kStringColour);
    BuildTables();
    BuildDefaultKeywords();
}

CSyntaxColorizer::~CSyntaxColorizer() {
    DeleteKeywords();
}

// Characters without an entry keep kNoAction and are passed over. The double quote acts in every
// table; the other characters act only in the table named here, and InsertKeyword adds the keyword
// initials to kInTag later.
void CSyntaxColorizer::BuildTables() {
    for (auto& table : m_actions)
        table.fill(kNoAction);
    for (int table = 0; table < kTableCount; ++table)
        m_actions[size_t(table)]['"'] = kQuote;
    m_actions[kNormal]['\''] = kSingleQuoteStart;
    m_actions[kInTag]['\''] = kSingleQuoteEnd;
    m_actions[kNormal]['/'] = kSlash;
    m_actions[kInLineComment]['\n'] = kLineFeed;
    m_actions[kInBlockComment]['*'] = kStar;
    m_actions[kNormal]['<'] = kTagStart;
    m_actions[kInTag]['>'] = kTagEnd;
    m_actions[kInTag]['-'] = kDash;
    m_delimiter.fill(false);
    // The NUL among the delimiters lets a keyword match at the very start or end of the text,
    // where the scan reads a NUL for the missing neighbour.
    for (char delimiter : kDelimiters)
        m_delimiter[static_cast<unsigned char>(delimiter)] = true;
}

// A text found in two lists belongs to the one added last, since InsertKeyword replaces equal
// texts. "cite" is both a tag name and an attribute, and ends up in the attribute group with the
// attribute colour.
void CSyntaxColorizer::BuildDefaultKeywords() {
    AddKeywords(kTagNames, kTagNameColour, kTagNameGroup);
    AddKeywords(kDirectives, kDirectiveColour, kDirectiveGroup);
    AddKeywords(kAttributes, kAttributeColour, kAttributeGroup);
    AddKeywords(kLineCommentKeywords, kLineCommentKeywordColour, kLineCommentGroup);
}

void CSyntaxColorizer::AddKeywords(const char* list, COLORREF colour, int group) {
    CHARFORMAT2 format = m_defaultFormat;
    format.crTextColor = colour;
    AddKeywordsWithFormat(list, format, group);
}

void CSyntaxColorizer::AddKeywordsWithFormat(const char* list, const CHARFORMAT2& format,
                                             int group) {
    if (!list)
        return;
    std::string_view rest(list);
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string item(rest.substr(0, comma));
        // Without a further comma the rest is used up, which ends the loop. "a,,b" yields "a", an
        // empty item that is skipped, and "b".
        rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
        if (!item.empty())
            InsertKeyword(item.c_str(), format, group);
    }
}

void CSyntaxColorizer::InsertKeyword(const char* text, const CHARFORMAT2& format, int group) {
    if (!text || !*text || static_cast<unsigned char>(*text) > 127)
        return;
    Keyword keyword{text, format, group};
    // Each character has one action per table, so a keyword must not begin with a character that
    // kInTag already uses, such as '>' or '-': its mark would replace that action.
    m_actions[kInTag][static_cast<unsigned char>(*text)] = kKeyword;
    // The search finds the first held text that is not less than the new one. Replacing there if
    // equal, and inserting there otherwise, keeps the list sorted and each text unique.
    auto place = std::lower_bound(m_keywords.begin(), m_keywords.end(), keyword.text,
                                  [](const Keyword& held, const std::string& wanted) {
                                      return CompareBytes(held.text, wanted) < 0;
                                  });
    if (place != m_keywords.end() && place->text == keyword.text)
        *place = std::move(keyword);
    else
        m_keywords.insert(place, std::move(keyword));
}

void CSyntaxColorizer::DeleteKeywords() {
    // The marks are removed before the list is emptied, because the list is the only record of
    // which characters were marked. text[0] exists for each, as InsertKeyword takes no empty text.
    for (const Keyword& keyword : m_keywords)
        m_actions[kInTag][static_cast<unsigned char>(keyword.text[0])] = kNoAction;
    m_keywords.clear();
}

std::string CSyntaxColorizer::GetKeywords() const {
    std::string list;
    for (const Keyword& keyword : m_keywords)
        list += keyword.text + ",";
    while (!list.empty() && list.back() == ',')
        list.pop_back();
    return list;
}

std::string CSyntaxColorizer::GetGroupKeywords(int group) const {
    std::string list;
    for (const Keyword& keyword : m_keywords)
        if (keyword.group == group)
            list += keyword.text + ",";
    while (!list.empty() && list.back() == ',')
        list.pop_back();
    return list;
}

void CSyntaxColorizer::SetGroupFormat(int group, const CHARFORMAT2& format) {
    for (Keyword& keyword : m_keywords)
        if (keyword.group == group)
            keyword.format = format;
}

// "First" means first in byte order, not first added; for the default tag names that is "a".
void CSyntaxColorizer::GetGroupFormat(int group, CHARFORMAT2& format) const {
    for (const Keyword& keyword : m_keywords)
        if (keyword.group == group) {
            format = keyword.format;
            return;
        }
    format = m_defaultFormat;
}

// The first keyword's format, recoloured, goes to the whole group, so differing formats within it
// become one and its mask is reduced to the colour. A group without keywords stays as it is.
void CSyntaxColorizer::SetGroupColor(int group, COLORREF colour) {
    CHARFORMAT2 format;
    GetGroupFormat(group, format);
    SetGroupFormat(group, ColourOnly(format, colour));
}

void CSyntaxColorizer::SetCommentColor(COLORREF colour) {
    m_commentFormat = ColourOnly(m_commentFormat, colour);
}

void CSyntaxColorizer::SetStringColor(COLORREF colour) {
    m_stringFormat = ColourOnly(m_stringFormat, colour);
}

// The start is limited first because it is the lower bound for the end. In a text of 10, (4, 2)
// becomes (4, 4) and (5, -1) becomes (5, 5), and both colour nothing; -1 means the whole text only
// together with a start of 0.
void CSyntaxColorizer::ColorizeRange(int start, int end, IColourTarget& target) const {
    const int length = std::max(0, target.TextLength());
    if (start == 0 && end == -1)
        end = length;
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    if (start == end)
        return;
    // The scan begins in the kNormal table whatever precedes the start, and the start is passed as
    // the offset so that the spans count from the beginning of the control's text.
    target.ApplySpans(ScanText(target.TextRange(start, end), start));
}

std::vector<ColourSpan> CSyntaxColorizer::ScanText(const std::string& text, int offset) const {
    // The scan stops at a NUL as at the text's end; every look before or
    // after a character sees a NUL outside the text.
    const int length = int(std::min(text.size(), std::strlen(text.c_str())));
    const auto at = [&](int index) -> unsigned char {
        return index >= 0 && index < length ? static_cast<unsigned char>(text[size_t(index)]) : 0;
    };
    std::vector<ColourSpan> spans;
    // Limits both ends to the scanned text and drops empty spans, so the actions below may pass
    // ends beyond the text, such as i + 4 or length + 1.
    const auto colour = [&](int from, int to, const CHARFORMAT2& format) {
        from = std::clamp(from, 0, length);
        to = std::clamp(to, from, length);
        if (from < to)
            spans.push_back({offset + from, offset + to, format});
    };
    // The default format goes over all the text read, NUL or not.
    if (!text.empty())
        spans.push_back({offset, offset + int(text.size()), m_defaultFormat});

    int table = kNormal;
    int spanStart = 0;
    // inString and inTag are kept beside the table because a table alone does not say enough: a
    // string has to know whether to return to a tag, and single-quoted text uses the kInTag table
    // outside any tag.
    bool inString = false;
    bool inTag = false;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = at(i);
        switch (m_actions[size_t(table)][c]) {
        case kQuote:
            if (!inString) {
                spanStart = i;
                table = kInString;
                inString = true;
            } else {
                table = inTag ? kInTag : kNormal;
                // The end is exclusive, so i + 1 takes in the closing quote.
                colour(spanStart, i + 1, m_stringFormat);
                inString = false;
            }
            break;
        case kSingleQuoteStart:
            spanStart = i;
            // The kInTag table is borrowed for its closing single quote. inTag stays false, which
            // keeps kKeyword from colouring words inside the quoted text.
            table = kInTag;
            break;
        case kSingleQuoteEnd:
            // An apostrophe with a backslash before it and another apostrophe after it, as in
            // '\'', is the quoted character and does not close the text.
            if (!(at(i - 1) == '\\' && at(i + 1) == '\'')) {
                table = kNormal;
                colour(spanStart, i + 1, m_stringFormat);
            }
            break;
        case kSlash:
            if (at(i + 1) == '/') {
                spanStart = i;
                table = kInLineComment;
                ++i;
            } else if (at(i + 1) == '*') {
                spanStart = i;
                table = kInBlockComment;
                ++i;
            }
            break;
        case kLineFeed:
            // Looks two characters back, past the CR of a CR LF pair: a backslash at the end of
            // the line carries the comment on to the next one.
            if (at(i - 2) != '\\') {
                table = kNormal;
                colour(spanStart, i + 1, m_commentFormat);
            }
            break;
        case kStar:
            if (at(i + 1) == '/') {
                table = kNormal;
                colour(spanStart, i + 2, m_commentFormat);
                ++i;
            } else if (at(i + 1) == '-' || at(i + 2) == '>') {
                table = kNormal;
                colour(spanStart, i + 4, m_commentFormat);
                i += 2;
            }
            break;
        case kTagStart:
            if (!inTag) {
                inTag = true;
                table = kInTag;
                spanStart = i;
                // An HTML comment stays in the kInTag table with spanStart at its '<', and is
                // coloured only when kDash meets the closing "-->".
                if (at(i + 1) == '!' && at(i + 2) == '-' && at(i + 3) == '-') {
                    i += 3;
                } else {
                    colour(i, i + 1, m_tagFormat);
                    ++i;
                }
            }
            break;
        case kTagEnd:
            inTag = false;
            table = kNormal;
            colour(spanStart, spanStart + 1, m_tagFormat);
            colour(i, i + 1, m_tagFormat);
            ++i;
            break;
        case kDash:
            if (at(i + 1) == '-' && at(i + 2) == '>') {
                // Keywords inside the comment may already have spans; this one comes later and
                // covers them. For "<!--a-->" the dash is met at 5 with spanStart 0, giving the
                // span 0 to 8.
                colour(spanStart, i + 3, m_commentFormat);
                inTag = false;
                table = kNormal;
                i += 2;
            }
            break;
        case kKeyword:
            if (inTag) {
                const int begin = i;
                int next = i;
                for (const Keyword& keyword : m_keywords) {
                    if (static_cast<unsigned char>(keyword.text[0]) != c)
                        continue;
                    const int size = int(keyword.text.size());
                    if (begin + size > length ||
                        text.compare(size_t(begin), size_t(size), keyword.text) != 0)
                        continue;
                    // Only whole words count: "href" is refused inside "hreflang", because the 'l'
                    // after it is no delimiter.
                    if (!m_delimiter[at(begin - 1)] || !m_delimiter[at(begin + size)])
                        continue;
                    colour(begin, begin + size, keyword.format);
                    // Stops on the keyword's last character, as the loop adds one itself. "href"
                    // at 3 sets 6, and the scan goes on at 7.
                    next = begin + size - 1;
                }
                i = next;
            }
            break;
        default:
            break;
        }
    }
    // Whatever is still open at the end is coloured up to the end of the text. A lone "<a"
    // finishes in kInTag with spanStart 0, so 0 to 2 takes the string format over the earlier tag
    // format.
    if (table == kInString || table == kInTag)
        colour(spanStart, length + 1, m_stringFormat);
    else if (table == kInLineComment || table == kInBlockComment)
        colour(spanStart, length + 1, m_commentFormat);
    return spans;
}
