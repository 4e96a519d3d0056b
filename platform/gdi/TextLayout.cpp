// DrawText's line layout: line breaks, word wrapping, tab stops, '&'
// prefixes, ellipses and alignment, measured with the realised font.
#include "platform/gdi/TextRender.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kDefaultTabCharacters = 8;
constexpr UINT kTabLengthMask = 0x0000FF00;
constexpr int kTabLengthShift = 8;
constexpr char16_t kEllipsis[] = u"...";
constexpr int kEllipsisLength = 3;

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// DT_TABSTOP puts the tab length in bits 8-15, where other flags would be.
UINT EffectiveFormat(UINT format) {
    return (format & DT_TABSTOP) != 0 ? format & ~kTabLengthMask : format;
}

int TabWidth(const CRealizedFont& font, UINT format) {
    if ((format & DT_EXPANDTABS) == 0)
        return 0;
    int characters = kDefaultTabCharacters;
    if ((format & DT_TABSTOP) != 0) {
        int given = int((format & kTabLengthMask) >> kTabLengthShift);
        if (given > 0)
            characters = given;
    }
    return characters * font.Metrics().tmAveCharWidth;
}

// The pen after one unit: a tab moves to the next stop from the line start.
int NextX(char16_t unit, int advance, int x, int tabWidth) {
    if (unit == u'\t' && tabWidth > 0)
        return (std::max(x, 0) / tabWidth + 1) * tabWidth;
    return x + advance;
}

std::vector<int> AdvancesOf(const CRealizedFont& font, const std::u16string& text) {
    std::vector<int> advances(text.size());
    font.Advances(reinterpret_cast<const WCHAR*>(text.data()), int(text.size()), advances.data());
    return advances;
}

int Measure(const std::u16string& text, const std::vector<int>& advances, size_t begin, size_t end,
            int tabWidth) {
    int x = 0;
    for (size_t unit = begin; unit < end; ++unit)
        x = NextX(text[unit], advances[unit], x, tabWidth);
    return x;
}

struct Paragraph {
    std::u16string text;
    int prefixAt = -1;
};

// '&' marks the next character for underlining and is removed; "&&" is a
// plain '&'. When several characters are marked the last one is kept.
Paragraph RemovePrefixes(const WCHAR* text, int begin, int end, UINT format) {
    Paragraph paragraph;
    if ((format & DT_NOPREFIX) != 0) {
        paragraph.text.assign(text + begin, text + end);
        return paragraph;
    }
    for (int unit = begin; unit < end; ++unit) {
        if (text[unit] != u'&') {
            paragraph.text.push_back(text[unit]);
            continue;
        }
        if (unit + 1 >= end)
            break; // a final '&' has nothing to mark
        ++unit;
        if (text[unit] != u'&' && (format & DT_HIDEPREFIX) == 0)
            paragraph.prefixAt = int(paragraph.text.size());
        paragraph.text.push_back(text[unit]);
    }
    return paragraph;
}

struct Segment {
    size_t begin;
    size_t end;
    int width;
};

// Greedy breaking at spaces: a word that would pass the width starts a new
// line, and the spaces at the break belong to neither line. A word wider
// than the line stays whole on a line of its own.
void Wrap(const std::u16string& text, const std::vector<int>& advances, int maxWidth, int tabWidth,
          std::vector<Segment>& segments) {
    const size_t length = text.size();
    size_t lineBegin = 0;
    for (;;) {
        int x = 0;
        size_t unit = lineBegin;
        bool haveWord = false;
        size_t fitEnd = lineBegin;
        int fitWidth = 0;
        size_t next = length;
        for (;;) {
            while (unit < length && text[unit] == u' ') {
                x = NextX(text[unit], advances[unit], x, tabWidth);
                ++unit;
            }
            if (unit >= length) {
                fitEnd = length;
                fitWidth = x;
                break;
            }
            size_t wordEnd = unit;
            int wordX = x;
            while (wordEnd < length && text[wordEnd] != u' ') {
                wordX = NextX(text[wordEnd], advances[wordEnd], wordX, tabWidth);
                ++wordEnd;
            }
            if (wordX > maxWidth && haveWord) {
                next = unit;
                break;
            }
            haveWord = true;
            fitEnd = wordEnd;
            fitWidth = wordX;
            x = wordX;
            unit = wordEnd;
        }
        segments.push_back({lineBegin, fitEnd, fitWidth});
        if (next >= length)
            return;
        lineBegin = next;
    }
}

// The longest start of text[0, limit) that, followed by `tail` more pixels,
// fits in maxWidth; never ends inside a surrogate pair.
size_t FittingPrefix(const std::u16string& text, const std::vector<int>& advances, size_t limit,
                     int tail, int maxWidth, int tabWidth) {
    int x = 0;
    size_t fit = 0;
    while (fit < limit) {
        int next = NextX(text[fit], advances[fit], x, tabWidth);
        if (next + tail > maxWidth)
            break;
        x = next;
        ++fit;
    }
    while (fit > 0 && fit < limit && IsLowSurrogate(text[fit]))
        --fit;
    return fit;
}

// Shortens a line that is too wide: DT_PATH_ELLIPSIS keeps the part from the
// last path separator on and shortens what comes before it; the other
// ellipses keep the start.
void ApplyEllipsis(const CRealizedFont& font, UINT format, int maxWidth, int tabWidth,
                   DrawTextLine& line) {
    const std::u16string& text = line.text;
    std::vector<int> advances = AdvancesOf(font, text);
    std::u16string ellipsis(kEllipsis, kEllipsisLength);
    int ellipsisWidth =
        font.Extent(reinterpret_cast<const WCHAR*>(ellipsis.data()), kEllipsisLength).cx;

    size_t separator = std::u16string::npos;
    if ((format & DT_PATH_ELLIPSIS) != 0) {
        size_t slash = text.find_last_of(u"\\/");
        if (slash != std::u16string::npos && slash > 0)
            separator = slash;
    }
    std::u16string shortened;
    int prefixAt = -1;
    if (separator != std::u16string::npos) {
        int tailWidth = Measure(text, advances, separator, text.size(), tabWidth);
        size_t keep =
            FittingPrefix(text, advances, separator, ellipsisWidth + tailWidth, maxWidth, tabWidth);
        shortened = text.substr(0, keep) + ellipsis + text.substr(separator);
        if (line.underlinePrefixAt >= 0 && size_t(line.underlinePrefixAt) < keep)
            prefixAt = line.underlinePrefixAt;
        else if (line.underlinePrefixAt >= 0 && size_t(line.underlinePrefixAt) >= separator)
            prefixAt = int(size_t(line.underlinePrefixAt) - separator + keep + kEllipsisLength);
    } else {
        size_t keep = FittingPrefix(text, advances, text.size(), ellipsisWidth, maxWidth, tabWidth);
        shortened = text.substr(0, keep) + ellipsis;
        if (line.underlinePrefixAt >= 0 && size_t(line.underlinePrefixAt) < keep)
            prefixAt = line.underlinePrefixAt;
    }
    line.text = std::move(shortened);
    line.underlinePrefixAt = prefixAt;
    std::vector<int> shortenedAdvances = AdvancesOf(font, line.text);
    line.width = Measure(line.text, shortenedAdvances, 0, line.text.size(), tabWidth);
}

int Clamped(int64_t value) {
    return int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

int LayoutDrawText(const CRealizedFont& font, const WCHAR* text, int count, RECT& rect, UINT format,
                   std::vector<DrawTextLine>& lines) {
    lines.clear();
    if (text == nullptr)
        count = 0;
    if (count < 0) {
        count = 0;
        while (text[count] != 0)
            ++count;
    }
    const int tabWidth = TabWidth(font, format);
    format = EffectiveFormat(format);
    const TEXTMETRICA& metrics = font.Metrics();
    const int lineHeight =
        metrics.tmHeight + ((format & DT_EXTERNALLEADING) != 0 ? metrics.tmExternalLeading : 0);
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    const bool wordBreak = (format & DT_WORDBREAK) != 0 && !singleLine;
    const bool calculate = (format & DT_CALCRECT) != 0;
    const int maxWidth = Clamped(int64_t(rect.right) - rect.left);

    // Paragraphs end at CR, LF or CRLF; a break at the very end starts no
    // further line, and empty text has no lines at all.
    std::vector<std::pair<int, int>> paragraphs;
    if (singleLine) {
        if (count > 0)
            paragraphs.emplace_back(0, count);
    } else {
        int begin = 0;
        for (int unit = 0; unit < count; ++unit) {
            if (text[unit] != u'\r' && text[unit] != u'\n')
                continue;
            paragraphs.emplace_back(begin, unit);
            if (text[unit] == u'\r' && unit + 1 < count && text[unit + 1] == u'\n')
                ++unit;
            begin = unit + 1;
        }
        if (begin < count)
            paragraphs.emplace_back(begin, count);
    }

    std::vector<Segment> segments;
    for (const auto& [begin, end] : paragraphs) {
        Paragraph paragraph = RemovePrefixes(text, begin, end, format);
        std::vector<int> advances = AdvancesOf(font, paragraph.text);
        segments.clear();
        if (wordBreak) {
            Wrap(paragraph.text, advances, maxWidth, tabWidth, segments);
        } else {
            segments.push_back(
                {0, paragraph.text.size(),
                 Measure(paragraph.text, advances, 0, paragraph.text.size(), tabWidth)});
        }
        for (const Segment& segment : segments) {
            DrawTextLine line;
            line.text = paragraph.text.substr(segment.begin, segment.end - segment.begin);
            line.x = 0;
            line.y = 0;
            line.width = segment.width;
            bool marked = paragraph.prefixAt >= 0 && size_t(paragraph.prefixAt) >= segment.begin &&
                          size_t(paragraph.prefixAt) < segment.end;
            line.underlinePrefixAt = marked ? int(size_t(paragraph.prefixAt) - segment.begin) : -1;
            // The ellipses shorten what is drawn; a measurement wants the whole text.
            if (!calculate && line.width > maxWidth &&
                (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0)
                ApplyEllipsis(font, format, maxWidth, tabWidth, line);
            lines.push_back(std::move(line));
        }
    }

    int widest = 0;
    for (const DrawTextLine& line : lines)
        widest = std::max(widest, line.width);
    // The rectangle may lie anywhere in the coordinate range (a damaged
    // file's boxes): positions are worked out in 64 bits and held to it.
    int height = Clamped(int64_t(lines.size()) * lineHeight);
    if (calculate) {
        rect.right = Clamped(int64_t(rect.left) + widest);
        rect.bottom = Clamped(int64_t(rect.top) + height);
    }

    int64_t top = rect.top;
    bool aligned = singleLine && !calculate && (format & (DT_VCENTER | DT_BOTTOM)) != 0;
    if (aligned && (format & DT_BOTTOM) != 0)
        top = int64_t(rect.bottom) - lineHeight;
    else if (aligned)
        top = rect.top + (int64_t(rect.bottom) - rect.top - lineHeight) / 2;

    for (size_t index = 0; index < lines.size(); ++index) {
        DrawTextLine& line = lines[index];
        line.y = Clamped(top + int64_t(index) * lineHeight);
        if ((format & DT_CENTER) != 0)
            line.x = Clamped(rect.left + (int64_t(rect.right) - rect.left - line.width) / 2);
        else if ((format & DT_RIGHT) != 0)
            line.x = Clamped(int64_t(rect.right) - line.width);
        else
            line.x = rect.left;
    }

    // An edit control leaves out a last line that would show only in part;
    // the first line always stays.
    if ((format & DT_EDITCONTROL) != 0 && !calculate) {
        size_t kept = 1;
        while (kept < lines.size() && int64_t(lines[kept].y) + lineHeight <= rect.bottom)
            ++kept;
        if (kept < lines.size())
            lines.resize(kept);
        height = Clamped(int64_t(lines.size()) * lineHeight);
    }

    if (aligned && !lines.empty())
        return Clamped(top - rect.top + lineHeight);
    return height;
}

void DrawTextLineAdvances(const CRealizedFont& font, const DrawTextLine& line, UINT format,
                          std::vector<int>& advances) {
    advances = AdvancesOf(font, line.text);
    int tabWidth = TabWidth(font, format);
    if (tabWidth <= 0)
        return;
    int x = 0;
    for (size_t unit = 0; unit < line.text.size(); ++unit) {
        int next = NextX(line.text[unit], advances[unit], x, tabWidth);
        advances[unit] = next - x;
        x = next;
    }
}
