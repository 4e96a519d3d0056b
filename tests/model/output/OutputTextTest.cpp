/*
 * Checks the two ways text reaches an output file: the direct functions WriteOutput and
 * WriteOutputFormat, and OutputLine, which collects pieces and sends them with Write. Expected
 * bytes come from FormatC and the whole-text escapers, so the piecewise code is held to the same
 * results. OutputCapture stands in for the file and, given a size, makes writes beyond it fail.
 */
#include "model/output/OutputText.h"
#include "model/output/TextEscapers.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <functional>
#include <locale.h>
#include <string>

TEST(OutputText, TextGoesOutWholeOrTheWriteFails) {
    OutputCapture roomy;
    EXPECT_TRUE(WriteOutput(roomy.File(), "initGeo(1);\n"));
    EXPECT_TRUE(WriteOutput(roomy.File(), CString("<img>")));
    EXPECT_TRUE(WriteOutput(roomy.File(), ""));
    EXPECT_EQ(roomy.Text(), "initGeo(1);\n<img>");

    // With room for four bytes, "1234" fits exactly. The next write fails and leaves none of its
    // bytes in the capture.
    OutputCapture full(4);
    EXPECT_TRUE(WriteOutput(full.File(), "1234"));
    EXPECT_FALSE(WriteOutput(full.File(), "56789"));
    EXPECT_EQ(full.Text(), "1234");

    EXPECT_FALSE(WriteOutput(nullptr, "text"));
    EXPECT_FALSE(WriteOutputFormat(nullptr, "%d", 1));
}

TEST(OutputText, FormattedNumbersUseAPeriodWhateverTheThreadsLocale) {
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", locale_t(nullptr));
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/deps.sh generates it)";
    // uselocale changes this thread only. The previous locale must be put back before freelocale,
    // since a locale still in use must not be freed. The expectation in between does not leave the
    // test on failure, so the restore is always reached.
    locale_t previous = uselocale(german);
    OutputCapture output;
    EXPECT_TRUE(WriteOutputFormat(output.File(), "opacity:%2.2f;width:%d%%", 0.5, 12));
    uselocale(previous);
    freelocale(german);
    EXPECT_EQ(output.Text(), "opacity:0.50;width:12%");
}

// A line's pieces give the bytes the general formatter gives for the same
// conversion, and names the bytes of the whole-text escapers.
TEST(OutputLine, PiecesReadAsTheFormatterWritesThem) {
    struct Case {
        std::function<void(OutputLine&)> put;
        CString expected;
    };
    const char* names[] = {"obj12", "", "a b", "Caf\xe9 & <\"x\">", "it's\\", "tab\there", nullptr};
    std::vector<Case> cases;
    // The values sit on both sides of each change in digit count up to five digits. INT32_MIN is
    // there because its negation does not fit in an int.
    for (const int value : {0, 7, -7, 9, 10, 99, 100, 255, 999, 1000, -1000, 9999, -9999, 10000,
                            123456, INT32_MIN, INT32_MAX}) {
        // The lambdas run long after this loop has ended, so they capture the value by copy.
        cases.push_back({[=](OutputLine& line) { line.Int(value); }, FormatC("%d", value)});
        cases.push_back({[=](OutputLine& line) { line.Int(value, 3); }, FormatC("%3d", value)});
        cases.push_back({[=](OutputLine& line) { line.Unsigned(unsigned(value)); },
                         FormatC("%u", unsigned(value))});
        // Hex writes bare digits, so the expected text is formatted with "0x" and then loses those
        // two characters: 255 gives "0xff", then "ff".
        cases.push_back({[=](OutputLine& line) { line.Hex(unsigned(value)); },
                         FormatC("0x%x", unsigned(value)).Mid(2)});
    }
    // These are the hard cases for rounding and length: negative zero keeps its sign, -0.125 is an
    // exact tie at two decimals, 2.675 is stored slightly below its written value and so gives
    // 2.67, and 1e300 needs over 300 digits.
    for (const double value : {0.0, -0.0, 40.0, -3.0, 145.0, 9999.0, 10000.0, -0.125, 2.675, 1e15,
                               1e300, std::nan(""), -HUGE_VAL}) {
        for (const int precision : {1, 2, 4}) {
            cases.push_back({[=](OutputLine& line) { line.Fixed(value, precision); },
                             FormatC("%.*f", precision, value)});
        }
    }
    for (const char* name : names) {
        cases.push_back({[=](OutputLine& line) { line.Xml(name); }, EscapeXml(name)});
        cases.push_back(
            {[=](OutputLine& line) { line.ScriptString(name); }, EscapeScriptString(name)});
        cases.push_back({[=](OutputLine& line) { line.CssName(name); }, EscapeCssName(name)});
        cases.push_back({[=](OutputLine& line) { line.Text(name); }, CString(name)});
    }
    cases.push_back({[](OutputLine& line) { line.Format("%08.3f|%-4s|", 3.14159, "ab"); },
                     FormatC("%08.3f|%-4s|", 3.14159, "ab")});
    for (const Case& test : cases) {
        OutputCapture output;
        OutputLine line(output.File());
        // The brackets show that a piece neither disturbs the text around it nor adds anything
        // when it is empty.
        line.Char('[');
        test.put(line);
        line.Char(']');
        EXPECT_TRUE(line.Write());
        EXPECT_EQ(output.Text(), "[" + std::string(test.expected.GetString()) + "]");
    }
}

TEST(OutputLine, LinesNestGrowAndReportAFailedWrite) {
    OutputCapture output;
    {
        OutputLine outer(output.File());
        outer.Text("<g>");
        // Nested deeper than the kept buffers, each line writes only its own
        // text, the innermost first.
        std::function<void(int)> nest = [&](int depth) {
            // Six inner lines are open at once while the outer one still holds "<g>". Each writes
            // after its nested call returns, so depth 5 comes out first, and the outer text
            // follows them all.
            OutputLine inner(output.File());
            inner.Text("<i").Int(depth);
            if (depth < 5)
                nest(depth + 1);
            EXPECT_TRUE(inner.Text("/>").Write());
        };
        nest(0);
        // Far past the first room, and written again after the first write.
        const std::string longText(10000, 'x');
        outer.Text(longText).Text("</g>\n");
        EXPECT_TRUE(outer.Write());
        outer.Text("next");
        EXPECT_TRUE(outer.Write());
        // Nothing was added since the last Write, so this one succeeds without output and "next"
        // appears once.
        EXPECT_TRUE(outer.Write());
    }
    EXPECT_EQ(output.Text(),
              "<i5/><i4/><i3/><i2/><i1/><i0/><g>" + std::string(10000, 'x') + "</g>\nnext");

    OutputCapture full(8);
    // "initGeo(" is exactly eight bytes and fills the capture, so the very next piece makes Write
    // fail.
    OutputLine line(full.File());
    EXPECT_TRUE(line.Text("initGeo(").Write());
    EXPECT_FALSE(line.Int(1).Text(");\n").Write());
    // A line that failed once answers false after that.
    EXPECT_FALSE(line.Write());
    EXPECT_FALSE(OutputLine(nullptr).Text("x").Write());
}
