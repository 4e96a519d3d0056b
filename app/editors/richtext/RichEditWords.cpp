/*
 * Sorts Windows-1252 characters into classes by byte value and builds word moves and the text
 * search on them. The two boundary functions walk one position at a time until IsRichWordBoundary
 * agrees. FindRichText tries each possible start in the asked direction with Matches and, for
 * whole words, IsWholeWord.
 */
#include "app/editors/richtext/RichEditWords.h"

#include "app/editors/richtext/RichEditStory.h"

#include <algorithm>

namespace {

constexpr unsigned char kNoBreakSpace = 0xA0;

bool IsAsciiLetterOrDigit(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Does not check the text's end: the caller must keep `at` plus the pattern's size within the
// text, as the loops of FindRichText do.
bool Matches(const std::string& text, int at, const std::string& pattern, bool matchCase) {
    for (size_t index = 0; index < pattern.size(); ++index) {
        const char a = text[size_t(at) + index];
        const char b = pattern[index];
        if (matchCase ? a != b : FoldRichCase(a) != FoldRichCase(b))
            return false;
    }
    return true;
}

bool IsWholeWord(const std::string& text, int start, int end) {
    if (start > 0 && IsRichWordChar(text[size_t(start) - 1]))
        return false;
    if (end < int(text.size()) && IsRichWordChar(text[size_t(end)]))
        return false;
    return true;
}

} // namespace

bool IsRichWhiteSpace(char c) {
    // A plain char may be signed, and 0xA0 would then be negative and miss the comparisons below.
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte == ' ' || (byte >= 0x09 && byte <= 0x0D) || byte == kNoBreakSpace;
}

bool IsRichWordChar(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (IsAsciiLetterOrDigit(byte) || byte == '_' || byte == '\'' || byte == 0x92)
        return true;
    switch (byte) {
    case 0x83: // f with hook
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA:
        return true;
    default:
        // From 0xC0 up all are letters but the multiplication sign 0xD7 and the division sign
        // 0xF7.
        return byte >= 0xC0 && byte != 0xD7 && byte != 0xF7;
    }
}

RichCharClass RichClassOf(char c) {
    // Must come before the white-space test, which also accepts 0x0D.
    if (c == kRichEditParagraphMark)
        return RichCharClass::Mark;
    if (IsRichWhiteSpace(c))
        return RichCharClass::Space;
    return IsRichWordChar(c) ? RichCharClass::Word : RichCharClass::Other;
}

char FoldRichCase(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 'A' && byte <= 'Z')
        return char(byte + 32);
    // Capitals lie 32 below their small letters here, as 0xC0 and 0xE0 do. 0xD7 is no letter, and
    // 0xDF, the sharp s, is already small.
    if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)
        return char(byte + 32);
    switch (byte) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
        return char(byte + 16);
    case 0x9F:
        return char(0xFF);
    default:
        return c;
    }
}

bool IsRichWordBoundary(const std::string& text, int position) {
    const int length = int(text.size());
    if (position <= 0 || position >= length)
        return true;
    const RichCharClass before = RichClassOf(text[size_t(position) - 1]);
    const RichCharClass after = RichClassOf(text[size_t(position)]);
    if (before == RichCharClass::Mark || after == RichCharClass::Mark)
        return true;
    // White space belongs to the word before it: in "ab cd" position 2 is no boundary, but
    // position 3 is.
    if (after == RichCharClass::Space)
        return false;
    return before != after;
}

int NextRichWordBoundary(const std::string& text, int position) {
    const int length = int(text.size());
    // Starts one further on, so that a boundary at the position itself does not stop the move: in
    // "ab  cd" the move from 0 ends at 4.
    int next = std::max(position, 0) + 1;
    while (next < length && !IsRichWordBoundary(text, next))
        ++next;
    return std::min(next, length);
}

int PreviousRichWordBoundary(const std::string& text, int position) {
    int previous = std::min(position, int(text.size())) - 1;
    while (previous > 0 && !IsRichWordBoundary(text, previous))
        --previous;
    return std::max(previous, 0);
}

int FindRichText(const std::string& text, int from, int limit, const std::string& pattern,
                 DWORD flags) {
    const int length = int(text.size());
    const int size = int(pattern.size());
    if (size == 0 || size > length)
        return -1;
    const bool matchCase = (flags & FR_MATCHCASE) != 0;
    const bool wholeWord = (flags & FR_WHOLEWORD) != 0;
    auto accept = [&](int at) {
        return Matches(text, at, pattern, matchCase) &&
               (!wholeWord || IsWholeWord(text, at, at + size));
    };
    if (flags & FR_DOWN) {
        const int first = std::clamp(from, 0, length);
        // The last start whose match still ends by the limit: a limit of 10 and a size of 3 give
        // 7. A range shorter than the pattern leaves the loop without a turn.
        const int last = std::clamp(limit, 0, length) - size;
        for (int at = first; at <= last; ++at)
            if (accept(at))
                return at;
        return -1;
    }
    const int lowest = std::clamp(limit, 0, length);
    // The match has to end by `from`, so with 10 and a size of 3 the first start tried is 7. A
    // negative start falls below `lowest` and ends the loop.
    for (int at = std::clamp(from, 0, length) - size; at >= lowest; --at)
        if (accept(at))
            return at;
    return -1;
}
