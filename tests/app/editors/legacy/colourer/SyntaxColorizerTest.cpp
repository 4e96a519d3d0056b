// The HTML colourer on a recording target: what each kind of source text
// ends up coloured, the keyword list and its groups, ranges held to the
// text, every action character last in every state, and on the rich-text
// engine a coloured text whose RTF carries the colours on the right spans.
#include "app/editors/legacy/colourer/SyntaxColorizer.h"

#include "app/editors/richtext/RichEditTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

class RecordingTarget : public IColourTarget {
public:
    explicit RecordingTarget(std::string text) : m_text(std::move(text)) {}
    int TextLength() const override { return int(m_text.size()); }
    std::string TextRange(int start, int end) const override {
        m_reads.push_back({start, end});
        return m_text.substr(size_t(start), size_t(end - start));
    }
    void ApplySpans(const std::vector<ColourSpan>& spans) override { m_batches.push_back(spans); }

    // The colour each character ends with, one letter each: '.' black,
    // 'a' attribute magenta, 't' tag-name purple, 'd' directive green,
    // 'c' comment green, 's' string blue, '?' anything else.
    std::string Paint() const {
        std::vector<COLORREF> colours(m_text.size(), 0xFFFFFFFF);
        for (const auto& batch : m_batches)
            for (const ColourSpan& span : batch)
                for (int position = span.start; position < span.end; ++position)
                    if (span.format.dwMask & CFM_COLOR)
                        colours[size_t(position)] = span.format.crTextColor;
        std::string paint;
        for (COLORREF colour : colours)
            paint += Letter(colour);
        return paint;
    }
    static char Letter(COLORREF colour) {
        switch (colour) {
        case 0:
            return '.';
        case CSyntaxColorizer::kAttributeColour:
            return 'a';
        case CSyntaxColorizer::kTagNameColour:
            return 't';
        case CSyntaxColorizer::kDirectiveColour:
            return 'd';
        case CSyntaxColorizer::kCommentColour:
            return 'c';
        case CSyntaxColorizer::kStringColour:
            return 's';
        default:
            return '?';
        }
    }

    std::string m_text;
    mutable std::vector<std::pair<int, int>> m_reads;
    std::vector<std::vector<ColourSpan>> m_batches;
};

std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> items;
    std::stringstream stream(list);
    for (std::string item; std::getline(stream, item, ',');)
        items.push_back(item);
    return items;
}

TEST(SyntaxColorizer, SourceTextsEndColouredByKind) {
    struct Case {
        const char* text;
        const char* paint;
    } cases[] = {
        // The attribute follows a blank and precedes '='; the tag name is
        // skipped with the character after '<'; "center" is followed by '>'.
        {"<td align=center>", "....aaaaa........"},
        {"<!--note-->", "ccccccccccc"},
        {"//ab\nx", "ccccc."},
        // A backslash two places before the line feed carries the comment on.
        {"//a\\\r\nb\nc", "cccccccc."},
        // A quote inside a comment starts a string; the comment is dropped.
        {"/*x\"y\"z*/", "...sss..."},
        {"//a\"b\"\n", "...sss."},
        {"x\"abc", ".ssss"},
        {"a/* b */c", ".ccccccc."},
        {"<x #include y>", "...dddddddd..."},
        // A keyword needs a delimiter on both sides.
        {"<p xhref=1 href=2>", "...........aaaa..."},
        // Names in both lists take the attribute colour; the others stay purple.
        {"<p title=x>", "...aaaaa..."},
        {"<p (table)>", "....ttttt.."},
        {"<p // x>", "...cc..."},
        {"'ab'", "ssss"},
        // Unterminated tag and comment run to the end.
        {"<p x", "ssss"},
        {"a//b", ".ccc"},
        // The character after '>' is passed over, so this quote opens nothing.
        {"<b>\"x\"", ".....s"},
        // Keywords are only looked for inside a tag.
        {"align=1", "......."},
        // A string inside a tag moves the tag's start: '>' gives the tag
        // format to the string's opening quote.
        {"\"a\" <p align=\"1\">", "sss....aaaaa..ss."},
        {"", ""},
    };
    CSyntaxColorizer colourer;
    for (const Case& c : cases) {
        RecordingTarget target(c.text);
        colourer.ColorizeRange(0, -1, target);
        if (!*c.text) {
            EXPECT_TRUE(target.m_batches.empty());
            continue;
        }
        EXPECT_EQ(target.Paint(), c.paint) << c.text;
        ASSERT_EQ(target.m_batches.size(), 1u) << c.text;
        const ColourSpan& first = target.m_batches[0].front();
        EXPECT_EQ(first.start, 0);
        EXPECT_EQ(first.end, int(std::string(c.text).size()));
        EXPECT_EQ(first.format.dwMask, colourer.DefaultFormat().dwMask);
    }
}

TEST(SyntaxColorizer, TagBracketsTakeTheTagFormatAndFormatsStartAsDescribed) {
    CSyntaxColorizer colourer;
    RecordingTarget target("<td align=center>");
    colourer.ColorizeRange(0, -1, target);
    std::set<std::pair<int, int>> tagSpans;
    for (const ColourSpan& span : target.m_batches.at(0))
        if (std::string(span.format.szFaceName) == "Courier New" && span.format.crTextColor == 0 &&
            span.end - span.start == 1)
            tagSpans.insert({span.start, span.end});
    EXPECT_EQ(tagSpans, (std::set<std::pair<int, int>>{{0, 1}, {16, 17}}));

    const CHARFORMAT2& base = colourer.DefaultFormat();
    EXPECT_EQ(base.yHeight, 180);
    EXPECT_EQ(base.bPitchAndFamily, 0x31);
    EXPECT_EQ(base.dwEffects, 0u);
    EXPECT_STREQ(base.szFaceName, "Courier New");
    EXPECT_EQ(colourer.CommentFormat().dwMask, CFM_COLOR);
    EXPECT_EQ(colourer.StringFormat().dwMask, CFM_COLOR);
    EXPECT_EQ(colourer.StringFormat().crTextColor, 0xFF0000u);
    EXPECT_EQ(colourer.TagFormat().dwMask, base.dwMask);
}

TEST(SyntaxColorizer, TheDefaultKeywordsAreHeldOnceEachInByteOrder) {
    CSyntaxColorizer colourer;
    const std::string list = colourer.GetKeywords();
    EXPECT_EQ(list.rfind("#define,#elif,", 0), 0u);
    const std::vector<std::string> names = Split(list);
    EXPECT_EQ(names.size(), 211u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const char* kept : {"marginheigt", "onmouseove", "accept-char", "//"})
        EXPECT_NE(std::find(names.begin(), names.end(), kept), names.end()) << kept;

    const std::vector<std::string> attributes = Split(colourer.GetGroupKeywords(1));
    const std::vector<std::string> tagNames = Split(colourer.GetGroupKeywords(0));
    for (const char* both : {"abbr", "cite", "code", "dir", "frame", "label", "link", "object",
                             "span", "style", "title"}) {
        EXPECT_NE(std::find(attributes.begin(), attributes.end(), both), attributes.end()) << both;
        EXPECT_EQ(std::find(tagNames.begin(), tagNames.end(), both), tagNames.end()) << both;
    }
    EXPECT_EQ(tagNames.size(), 80u);
    EXPECT_EQ(colourer.GetGroupKeywords(2), "#define,#elif,#else,#endif,#error,#ifdef,#ifndef,"
                                            "#import,#include,#line,#pragma,#undef");
    EXPECT_EQ(colourer.GetGroupKeywords(4), "//");
    EXPECT_EQ(colourer.GetGroupKeywords(3), "");
}

TEST(SyntaxColorizer, AKeywordAddedAgainReplacesTheOldOne) {
    CSyntaxColorizer colourer;
    const std::string before = colourer.GetKeywords();
    colourer.AddKeywords("href,,href", 0x0000FF, 7);
    EXPECT_EQ(colourer.GetKeywords(), before);
    EXPECT_EQ(colourer.GetGroupKeywords(7), "href");
    const std::vector<std::string> attributes = Split(colourer.GetGroupKeywords(1));
    EXPECT_EQ(std::find(attributes.begin(), attributes.end(), "href"), attributes.end());
    RecordingTarget target("<a href=x>");
    colourer.ColorizeRange(0, -1, target);
    EXPECT_EQ(target.Paint(), "...????...");

    // Keywords outside 7-bit ASCII and empty ones are not taken.
    colourer.InsertKeyword("\xe9t\xe9", colourer.DefaultFormat(), 8);
    colourer.InsertKeyword("", colourer.DefaultFormat(), 8);
    EXPECT_EQ(colourer.GetGroupKeywords(8), "");
}

TEST(SyntaxColorizer, GroupAndSpanFormatsChange) {
    CSyntaxColorizer colourer;
    CHARFORMAT2 format;
    colourer.GetGroupFormat(9, format);
    EXPECT_EQ(format.dwMask, colourer.DefaultFormat().dwMask);
    colourer.GetGroupFormat(2, format);
    EXPECT_EQ(format.crTextColor, CSyntaxColorizer::kDirectiveColour);

    colourer.SetGroupColor(1, CSyntaxColorizer::kStringColour);
    colourer.GetGroupFormat(1, format);
    EXPECT_EQ(format.dwMask, CFM_COLOR);
    colourer.SetCommentColor(CSyntaxColorizer::kTagNameColour);
    colourer.SetStringColor(CSyntaxColorizer::kDirectiveColour);
    RecordingTarget target("<p id=\"x\"> //a");
    colourer.ColorizeRange(0, -1, target);
    EXPECT_EQ(target.Paint(), "...ss..dd..ttt");

    colourer.DeleteKeywords();
    EXPECT_EQ(colourer.GetKeywords(), "");
    RecordingTarget plain("<p id=1>");
    colourer.ColorizeRange(0, -1, plain);
    EXPECT_EQ(plain.Paint(), "........");
}

TEST(SyntaxColorizer, RangesAreHeldToTheTextAndColouredAtTheirPositions) {
    struct Case {
        int start;
        int end;
        int readStart;
        int readEnd;
    } cases[] = {
        {0, -1, 0, 17}, {4, 9, 4, 9},    {5, 1000, 5, 17},
        {-5, 3, 0, 3},  {12, 3, 12, 12}, {30, 40, 17, 17},
    };
    CSyntaxColorizer colourer;
    for (const Case& c : cases) {
        RecordingTarget target("<td align=center>");
        colourer.ColorizeRange(c.start, c.end, target);
        if (c.readStart == c.readEnd) {
            EXPECT_TRUE(target.m_reads.empty()) << c.start << "," << c.end;
            EXPECT_TRUE(target.m_batches.empty());
            continue;
        }
        ASSERT_EQ(target.m_reads.size(), 1u);
        EXPECT_EQ(target.m_reads[0], std::make_pair(c.readStart, c.readEnd));
        for (const ColourSpan& span : target.m_batches.at(0)) {
            EXPECT_GE(span.start, c.readStart);
            EXPECT_LE(span.end, c.readEnd);
            EXPECT_LT(span.start, span.end);
        }
    }
    // A range inside a text scans from its own start: no tag is open there.
    RecordingTarget target("xx<p align=1>");
    colourer.ColorizeRange(2, 13, target);
    EXPECT_EQ(target.Paint().substr(2), "...aaaaa...");
}

TEST(SyntaxColorizer, EveryActionCharacterLastInEveryStateStaysInTheText) {
    const char* openers[] = {"", "\"", "<p ", "<!--", "//", "/*", "'", "<p x=\""};
    const char* endings[] = {"\"", "'", "/", "\n", "*",  "<",  ">",   "-",   "--",  "*-",
                             "-",  "a", "#", "!",  "!-", "\\", "\\'", "hre", "href"};
    CSyntaxColorizer colourer;
    for (const char* opener : openers)
        for (const char* ending : endings) {
            const std::string text = std::string(opener) + ending;
            RecordingTarget target(text);
            colourer.ColorizeRange(0, -1, target);
            for (const ColourSpan& span : target.m_batches.at(0)) {
                EXPECT_GE(span.start, 0) << text;
                EXPECT_LE(span.end, int(text.size())) << text;
            }
        }
    // A NUL ends the scan as the text's end does.
    RecordingTarget withNul(std::string("<p\0 align=1>", 12));
    colourer.ColorizeRange(0, -1, withNul);
    const std::vector<ColourSpan>& spans = withNul.m_batches.at(0);
    EXPECT_EQ(spans.front().end, 12);
    for (size_t index = 1; index < spans.size(); ++index)
        EXPECT_LE(spans[index].end, 2);
}

class SyntaxColorizerEngine : public RichEditEngineTest {};

TEST_F(SyntaxColorizerEngine, ColouredTextWrittenAsRtfKeepsTheColoursOnTheirSpans) {
    const std::string text = "<td align=center> \"s\" <!--c-->";
    m_core.SetText(text);
    CSyntaxColorizer colourer;
    CRichEditColourTarget target(m_core);
    m_host.repaints.clear();
    colourer.ColorizeRange(0, -1, target);
    // Drawing is held over all the spans: the text is painted again once.
    ASSERT_EQ(m_host.repaints.size(), 1u);
    EXPECT_EQ(m_host.repaints[0].right - m_host.repaints[0].left, 400);

    RecordingTarget expected(text);
    colourer.ColorizeRange(0, -1, expected);
    const std::string paint = expected.Paint();
    ASSERT_EQ(paint, "....aaaaa.........sss.cccccccc");

    const std::string rtf = m_core.StreamOut(SF_RTF);
    EXPECT_NE(rtf.find("\\red255\\green0\\blue255;"), std::string::npos) << rtf;
    CRichEditCore second;
    ASSERT_EQ(second.StreamIn(SF_RTF, rtf), RtfReadResult::Ok);
    ASSERT_EQ(second.GetTextRange(0, -1), text);
    std::string read;
    for (int position = 0; position < second.Story().Length(); ++position) {
        const RichCharFormat& format = second.Story().FormatAt(position);
        read += RecordingTarget::Letter(format.color);
        EXPECT_STREQ(format.face, "Courier New") << position;
    }
    EXPECT_EQ(read, paint);
}

} // namespace
