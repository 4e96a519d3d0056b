// The text editor's file rules: the extensions offered by kind, how each
// extension is read, and where an HTML text's head section lies.
#include "app/editors/text/TextFiles.h"

#include "model/content/text/Text.h"
#include "model/core/FolderGlobals.h"
#include "platform/system/FileSystem.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

// A null save extension means that the kind offers none. EXPECT_STREQ takes null as equal to null
// only, so an empty string would fail for counters and titles. Generic code opens any file but
// saves as ".js".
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

// An RTF file leaves the text's kind alone, except that an HTML body becomes generic code; the
// selection is kept only for RTF read into rich text. The HTML extensions alone ask for the head
// check. The extension is compared whole: "shtml" is not "html" and falls to the plain text rule,
// as an empty extension does.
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
    // A longer extension that merely begins with "rtf" must not count as RTF.
    EXPECT_FALSE(SavesAsRtf("rtf2"));
}

// The content runs from just after the opening tag's bracket to just before one line break in
// front of the close tag, and "\r\n" counts as one break. In "<head>\r\n<meta>\r\n</head>" start
// is 6 and end is 14, which leaves "\r\n<meta>". With "<head>\r</head>" the only break is dropped
// and the content is empty.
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
        // The offsets are compared only for a closed section; the other results are checked by
        // their found value alone.
        if (head.found == HeadSection::Closed)
            EXPECT_EQ(text.substr(head.start, head.end - head.start), c.content) << c.text;
    }
}

TEST(TextFilesTest, ThePrintJobIsNamedAfterTheObject) {
    EXPECT_EQ(PrintDocumentName("Menu text"), "Menu text");
    EXPECT_EQ(PrintDocumentName(""), "");
    EXPECT_EQ(PrintDocumentName(nullptr), "Untitled");
}

// The word processor gets a fresh private file each time; the file the
// settings name is never emptied.
TEST(TextFilesTest, TheWordProcessorGetsAFreshPrivateFileAndTheNamedOneIsLeftAlone) {
    TemporaryFolder folder;
    const std::string script = folder.Path("opener.sh");
    const std::string record = folder.Path("record");
    // The script writes the argument count and then each argument on its own line. It writes to a
    // ".part" file and renames it at the end, so the record appears complete in one step and the
    // waiting loop can't read half of it.
    WriteTextFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record + ".part'\nmv '" +
                              record + ".part' '" + record + "'\n");
    // Without the execute permission the script could not be started as the opener.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ScopedEnvironment opener("QEL_OPENER", script);
    // Temporary files are directed into the test's folder, so they go away with it.
    ScopedEnvironment temporary("TMPDIR", folder.Path());
    const std::string named = folder.Path("temp.doc");
    WriteTextFile(named, "the user's own letter");
    // This is a global setting that outlives the test unless ResetFolderGlobals() puts it back
    // further down.
    FolderGlobals().wordTempFile = FromNativePath(named);
    const auto recorded = [&record] {
        // The opener may still be running when OpenWordProcessor() returns, so the record is
        // waited for: at most 2000 times 5 ms, about 10 seconds.
        for (int i = 0; i < 2000 && !std::filesystem::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::string text = ReadTextFile(record);
        // Removed after reading, or the second call would find the first call's record and not
        // wait for its own.
        std::filesystem::remove(record);
        return text;
    };

    const std::string first = OpenWordProcessor();
    ASSERT_FALSE(first.empty());
    // The leading 1 shows that the path arrived as a single argument, whatever characters it
    // holds.
    EXPECT_EQ(recorded(), "1\n" + ToNativePath(first.c_str()) + "\n");
    const std::string second = OpenWordProcessor();
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(recorded(), "1\n" + ToNativePath(second.c_str()) + "\n");
    EXPECT_NE(first, second);
    for (const std::string& path : {first, second}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(path.substr(path.size() - 4), ".doc");
        struct stat status {};
        ASSERT_EQ(::stat(ToNativePath(path.c_str()).c_str(), &status), 0);
        // The mask drops the file type bits from the mode. What is left, 0600, lets the owner read
        // and write and gives nobody else access.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_EQ(status.st_size, 0);
    }
    // Checked after both calls, so a later one that wrote to the named file would show as well.
    EXPECT_EQ(ReadTextFile(named), "the user's own letter");
    ResetFolderGlobals();

    // No opener: nothing is reported as opened.
    ScopedEnvironment missing("QEL_OPENER", folder.Path("no-such-opener"));
    // An empty path is how the caller learns that no opener could be started.
    EXPECT_EQ(OpenWordProcessor(), "");
}

} // namespace
