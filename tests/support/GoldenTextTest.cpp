#include "support/GoldenText.h"

#include "platform/system/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(GoldenText, UnifiedDiffShowsEachChangeWithItsContext) {
    struct Case {
        const char* what;
        const char* expected;
        const char* actual;
        const char* diff;
    };
    const Case cases[] = {
        {"equal texts", "a\nb\n", "a\nb\n", ""},
        {"one line changed", "a\nb\nc\n", "a\nB\nc\n",
         "--- expected\n+++ actual\n@@ -1,3 +1,3 @@\n a\n-b\n+B\n c\n"},
        {"line added at the end", "a\n", "a\nb\n",
         "--- expected\n+++ actual\n@@ -1,1 +1,2 @@\n a\n+b\n"},
        {"everything from nothing", "", "a\n", "--- expected\n+++ actual\n@@ -0,0 +1,1 @@\n+a\n"},
        {"final line break missing", "a\nb\n", "a\nb",
         "--- expected\n+++ actual\n@@ -1,2 +1,2 @@\n a\n-b\n+b\n\\ No newline at end of text\n"},
        {"changes far apart make two hunks", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n",
         "x\n2\n3\n4\n5\n6\n7\n8\n9\ny\n",
         "--- expected\n+++ actual\n@@ -1,4 +1,4 @@\n-1\n+x\n 2\n 3\n 4\n"
         "@@ -7,4 +7,4 @@\n 7\n 8\n 9\n-10\n+y\n"},
        {"changes close together share a hunk", "1\n2\n3\n4\n5\n", "x\n2\n3\n4\ny\n",
         "--- expected\n+++ actual\n@@ -1,5 +1,5 @@\n-1\n+x\n 2\n 3\n 4\n-5\n+y\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(golden_text::UnifiedDiff(c.expected, c.actual), c.diff) << c.what;
    }
}

TEST(GoldenText, MismatchFailsWithTheDiff) {
    ::testing::AssertionResult result =
        golden_text::TextEquals("written", "wanted", "a\nB\n", "a\nb\n");
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("--- wanted\n+++ written\n"), std::string::npos)
        << result.message();
    EXPECT_NE(std::string(result.message()).find("-b\n+B\n"), std::string::npos);
    EXPECT_TRUE(golden_text::TextEquals("written", "wanted", "a\n", "a\n"));
}

TEST(GoldenText, GoldenFileMismatchWritesTheActualTextBesideIt) {
    TemporaryFolder folder;
    const std::string golden = folder.Path("page.html");
    WriteTextFile(golden, "<p>\nold\n</p>\n");

    EXPECT_TRUE(golden_text::TextEqualsGoldenFile("page", "golden", "<p>\nold\n</p>\n", golden));
    EXPECT_FALSE(std::filesystem::exists(golden + ".actual"));

    ::testing::AssertionResult result =
        golden_text::TextEqualsGoldenFile("page", "golden", "<p>\nnew\n</p>\n", golden);
    ASSERT_FALSE(result);
    EXPECT_EQ(ReadTextFile(golden + ".actual"), "<p>\nnew\n</p>\n");
    EXPECT_NE(std::string(result.message()).find("-old\n+new\n"), std::string::npos)
        << result.message();
    EXPECT_EQ(ReadTextFile(golden), "<p>\nold\n</p>\n") << "the golden file is never rewritten";
}

TEST(GoldenText, MissingGoldenFileFailsAndLeavesTheActualText) {
    TemporaryFolder folder;
    const std::string golden = folder.Path("missing.txt");
    ::testing::AssertionResult result =
        golden_text::TextEqualsGoldenFile("text", "golden", "line\n", golden);
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("no golden file"), std::string::npos);
    EXPECT_EQ(ReadTextFile(golden + ".actual"), "line\n");
}
