/*
 * Sorts the link tags hidden in rich text by kind and finds the page that a page link names. Both
 * steps look at fixed offsets from the tag's "<", so they expect one blank after "<a" and a quoted
 * address. ReadRichTextPageLink does not test the scheme itself, so its caller first needs kPage
 * from ReadRichTextLinkTag.
 */
#include "model/content/richtext/RichTextLinks.h"

#include "model/page/QELScene.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxPageLinkIndex = 9999;
constexpr int kMaxPageNameLength = 51;
// Offsets inside "<a href=\"page://0001:name\"".
constexpr int kSchemeOffset = 9;
constexpr int kPageDigitsOffset = 16;
constexpr int kPageDigitCount = 4;
constexpr int kPageNameOffset = 21;

// Past the end it answers NUL, which matches no letter, so a cut-off tag fails the tests.
char At(const char* p, const char* end, int offset) {
    return p + offset < end ? p[offset] : '\0';
}

bool IsLower(char c, char lower) {
    return std::tolower(static_cast<unsigned char>(c)) == lower;
}

} // namespace

RichTextLinkTag ReadRichTextLinkTag(const char* tag, const char* end) {
    if (!IsLower(At(tag, end, 1), 'a'))
        return RichTextLinkTag::kNone;
    // "<a href", "<a name" or "<a title" seen by their third and sixth letters.
    const char third = char(std::tolower(static_cast<unsigned char>(At(tag, end, 3))));
    const char sixth = char(std::tolower(static_cast<unsigned char>(At(tag, end, 6))));
    if (!((third == 'h' && sixth == 'f') || (third == 'n' && sixth == 'e') ||
          (third == 't' && sixth == 'l')))
        return RichTextLinkTag::kNone;
    if (IsLower(At(tag, end, kSchemeOffset), 'p') &&
        IsLower(At(tag, end, kSchemeOffset + 2), 'g') && At(tag, end, kSchemeOffset + 4) == ':')
        return RichTextLinkTag::kPage;
    if (IsLower(At(tag, end, kSchemeOffset), 'f') &&
        IsLower(At(tag, end, kSchemeOffset + 2), 'l') && At(tag, end, kSchemeOffset + 4) == ':')
        return RichTextLinkTag::kFile;
    return RichTextLinkTag::kOther;
}

RichTextPageLink ReadRichTextPageLink(char* tag, const char* end) {
    char digits[kPageDigitCount + 1] = {};
    for (int i = 0; i < kPageDigitCount; ++i)
        digits[i] = At(tag, end, kPageDigitsOffset + i);
    char name[kMaxPageNameLength + 1] = {};
    int length = 0;
    const char* p = tag + std::min<ptrdiff_t>(kPageNameOffset, end - tag);
    while (p < end && *p && *p != '"' && length < kMaxPageNameLength)
        name[length++] = *p++;
    // A name over 51 characters is cut for the lookup, but the scan still runs on to the closing
    // quote.
    while (p < end && *p && *p != '"')
        ++p;
    int index = std::atoi(digits);
    const int stored = index;
    CQELScene* page = FindScene(index, name);
    if (page && index >= 0 && index != stored && tag + kPageDigitsOffset + kPageDigitCount <= end) {
        char rewritten[16];
        std::snprintf(rewritten, sizeof rewritten, "%04d", std::min(index, kMaxPageLinkIndex));
        std::memcpy(tag + kPageDigitsOffset, rewritten, kPageDigitCount);
    }
    return RichTextPageLink{page, p};
}
