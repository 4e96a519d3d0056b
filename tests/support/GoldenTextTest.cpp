/*
 * Checks the diff text itself, the two assertion functions built on it, and where a mismatch file
 * lands. The assertion functions are called directly instead of through their macros, so an
 * expected failure comes back as a value whose message can be examined without failing the test.
 * Cases that may write files point the output folder at a temporary one first.
 */
#include "support/GoldenText.h"

#include "support/SystemTestSupport.h"
#include "support/TestPaths.h"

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
    // Stops the test here, as the checks below read the message of a failure.
    ASSERT_FALSE(result);
    // The actual text's name is passed first, but the header puts the expected side first, so
    // "wanted" comes before "written".
    EXPECT_NE(std::string(result.message()).find("--- wanted\n+++ written\n"), std::string::npos)
        << result.message();
    EXPECT_NE(std::string(result.message()).find("-b\n+B\n"), std::string::npos);
    EXPECT_TRUE(golden_text::TextEquals("written", "wanted", "a\n", "a\n"));
}

TEST(GoldenText, GoldenFileMismatchWritesTheActualTextIntoTheOutputFolder) {
    TemporaryFolder sources;
    TemporaryFolder output;
    // Declared after the folders and so destroyed before them: the variable never outlives the
    // folder it names.
    ScopedEnvironment outputFolder("QEL_TEST_OUTPUT", output.Path());
    const std::string golden = sources.Path("page.html");
    WriteTextFile(golden, "<p>\nold\n</p>\n");

    EXPECT_TRUE(golden_text::TextEqualsGoldenFile("page", "golden", "<p>\nold\n</p>\n", golden));
    // Must come before the mismatch below, which creates this very file.
    EXPECT_FALSE(std::filesystem::exists(output.Path("page.html.actual")));

    ::testing::AssertionResult result =
        golden_text::TextEqualsGoldenFile("page", "golden", "<p>\nnew\n</p>\n", golden);
    ASSERT_FALSE(result);
    EXPECT_EQ(ReadTextFile(output.Path("page.html.actual")), "<p>\nnew\n</p>\n");
    EXPECT_NE(std::string(result.message()).find("-old\n+new\n"), std::string::npos)
        << result.message();
    EXPECT_NE(std::string(result.message()).find(output.Path("page.html.actual")),
              std::string::npos)
        << "the failure names the file: " << result.message();
    EXPECT_EQ(ReadTextFile(golden), "<p>\nold\n</p>\n") << "the golden file is never rewritten";
    EXPECT_FALSE(std::filesystem::exists(golden + ".actual")) << "nothing beside the golden file";
}

TEST(GoldenText, MissingGoldenFileFailsAndLeavesTheActualText) {
    TemporaryFolder sources;
    TemporaryFolder output;
    ScopedEnvironment outputFolder("QEL_TEST_OUTPUT", output.Path());
    // Never written, so the stream does not open and the expected text is empty. Being absent is
    // tested apart from the comparison, so even an empty actual text would fail here.
    const std::string golden = sources.Path("missing.txt");
    ::testing::AssertionResult result =
        golden_text::TextEqualsGoldenFile("text", "golden", "line\n", golden);
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("no golden file"), std::string::npos);
    EXPECT_EQ(ReadTextFile(output.Path("missing.txt.actual")), "line\n");
    EXPECT_FALSE(std::filesystem::exists(golden + ".actual"));
}

TEST(TestPaths, MismatchOutputKeepsTheGoldenFilesPlaceBelowTheFixtures) {
    TemporaryFolder fixtures;
    TemporaryFolder output;
    // The fixture root is a subfolder, which leaves room in the same temporary folder for paths
    // outside it.
    ScopedEnvironment fixtureFolder("QEL_TEST_FIXTURES", fixtures.Path() + "tree");
    ScopedEnvironment outputFolder("QEL_TEST_OUTPUT", output.Path());
    struct Case {
        std::string golden;
        const char* suffix;
        std::string expected;
    };
    // No golden file is created, since only the paths matter. The ".." case must come out as
    // "publish/every-kind.css", and "tree-sibling" begins with the root's name without lying below
    // it, so comparing plain string prefixes would misplace it.
    const Case cases[] = {
        {fixtures.Path("tree/render/page.png"), ".actual.png", "render/page.png.actual.png"},
        {fixtures.Path("tree/publish/deep/../every-kind.css"), ".actual",
         "publish/every-kind.css.actual"},
        {fixtures.Path("tree/top.svg"), ".actual", "top.svg.actual"},
        // Outside the fixture folder: the name alone.
        {fixtures.Path("elsewhere/page.html"), ".actual", "page.html.actual"},
        {fixtures.Path("tree-sibling/page.html"), ".actual", "page.html.actual"},
    };
    for (const Case& c : cases) {
        const std::string file = MismatchOutputFile(c.golden, c.suffix);
        EXPECT_EQ(file, output.Path(c.expected)) << c.golden;
        // The caller opens the file with an ofstream, which creates no folders, so the parent must
        // already exist.
        EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(file).parent_path()))
            << c.golden;
    }
}
