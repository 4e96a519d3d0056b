// The text editor's file rules: the extensions offered by kind, how each
// extension is read, and where an HTML text's head section lies.
#include "app/editors/text/TextFiles.h"

#include "model/content/text/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextFilesTest, EachKindOffersItsExtensions) {
    const struct {
        int kind;
        const char* open;
        const char* save;
    } cases[] = {
        {CQELText::kKindCounter, ".txt", nullptr},  {CQELText::kKindTitle, ".txt", nullptr},
        {CQELText::kKindRichText, ".rtf", ".rtf"},  {CQELText::kKindGenericCode, ".*", ".js"},
        {CQELText::kKindSVGCode, ".svg", ".svg"},   {CQELText::kKindHTMLBody, ".htm", ".htm"},
        {CQELText::kKindHTMLHeader, ".txt", ".htm"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(OpenFileExtension(c.kind), c.open) << c.kind;
        EXPECT_STREQ(SaveFileExtension(c.kind), c.save) << c.kind;
    }
}

TEST(TextFilesTest, AnOpenedFileIsReadByItsExtensionInAnyCase) {
    const struct {
        const char* extension;
        int kind;
        bool rtf;
        bool head;
        int kindAfter;
        bool keepSelection;
    } cases[] = {
        {"rtf", CQELText::kKindTitle, true, false, CQELText::kKindTitle, false},
        {"RTF", CQELText::kKindRichText, true, false, CQELText::kKindRichText, true},
        {"rtf", CQELText::kKindHTMLBody, true, false, CQELText::kKindGenericCode, false},
        {"HTML", CQELText::kKindRichText, false, true, CQELText::kKindGenericCode, false},
        {"htm", CQELText::kKindSVGCode, false, true, CQELText::kKindGenericCode, false},
        {"Js", CQELText::kKindRichText, false, false, CQELText::kKindGenericCode, false},
        {"svg", CQELText::kKindRichText, false, false, CQELText::kKindGenericCode, false},
        {"txt", CQELText::kKindGenericCode, false, false, CQELText::kKindRichText, false},
        {"", CQELText::kKindGenericCode, false, false, CQELText::kKindRichText, false},
        {"shtml", CQELText::kKindHTMLBody, false, false, CQELText::kKindRichText, false},
    };
    for (const auto& c : cases) {
        const OpenedFileRule rule = RuleForOpenedFile(c.extension, c.kind);
        EXPECT_EQ(rule.rtf, c.rtf) << c.extension;
        EXPECT_EQ(rule.headCheck, c.head) << c.extension;
        EXPECT_EQ(rule.kind, c.kindAfter) << c.extension << " " << c.kind;
        EXPECT_EQ(rule.keepSelection, c.keepSelection) << c.extension;
    }
    EXPECT_TRUE(SavesAsRtf("rtf"));
    EXPECT_TRUE(SavesAsRtf("Rtf"));
    EXPECT_FALSE(SavesAsRtf("txt"));
    EXPECT_FALSE(SavesAsRtf("rtf2"));
}

TEST(TextFilesTest, TheHeadSectionStopsBeforeTheLineBreakInFrontOfItsCloseTag) {
    const struct {
        const char* text;
        HeadSection::Found found;
        const char* content;
    } cases[] = {
        {"<body>no head</body>", HeadSection::None, ""},
        {"<html><HEAD", HeadSection::NoBracket, ""},
        {"<head><title>x</title>", HeadSection::Open, ""},
        {"<head><title>x</title></head>", HeadSection::Closed, "<title>x</title>"},
        {"<Head lang=en>\r<title>x</title>\r</HEAD>", HeadSection::Closed, "\r<title>x</title>"},
        {"<head>\r\n<meta>\r\n</head>", HeadSection::Closed, "\r\n<meta>"},
        {"<head>\n<meta>\n</head>", HeadSection::Closed, "\n<meta>"},
        {"<head></head>", HeadSection::Closed, ""},
        {"<head>\r</head>", HeadSection::Closed, ""},
        // Only one line break is left behind, the text before it is kept.
        {"<head>a\r\r</head>", HeadSection::Closed, "a\r"},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        const HeadSection head = FindHeadSection(text);
        EXPECT_EQ(head.found, c.found) << c.text;
        if (head.found == HeadSection::Closed)
            EXPECT_EQ(text.substr(head.start, head.end - head.start), c.content) << c.text;
    }
}

} // namespace
