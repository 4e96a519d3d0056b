// Comparing written text with the text a test expects: on a mismatch the
// failure shows a unified diff of the lines, which is readable where a whole
// page of output differs in one line. Given a golden file, a mismatch also
// writes the actual text as `<golden>.actual` into the test output folder
// (see MismatchOutputFile), for review.
#pragma once

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace golden_text {

// The lines of `text`, each with its line break, so that a missing final
// break shows as a difference of the last line.
inline std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

// One line of the edit script: ' ' kept, '-' only expected, '+' only actual.
struct Edit {
    char mark;
    std::string_view line;
};

// The shortest edit script by the longest common subsequence of the lines.
// Test output is a few hundred lines at most, so the quadratic table is cheap.
inline std::vector<Edit> EditScript(const std::vector<std::string_view>& expected,
                                    const std::vector<std::string_view>& actual) {
    const size_t rows = expected.size();
    const size_t columns = actual.size();
    // common[i][j]: longest common subsequence of expected[i..] and actual[j..].
    std::vector<std::vector<size_t>> common(rows + 1, std::vector<size_t>(columns + 1, 0));
    for (size_t i = rows; i-- > 0;)
        for (size_t j = columns; j-- > 0;)
            common[i][j] = expected[i] == actual[j] ? common[i + 1][j + 1] + 1
                                                    : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<Edit> script;
    size_t i = 0;
    size_t j = 0;
    while (i < rows || j < columns) {
        if (i < rows && j < columns && expected[i] == actual[j]) {
            script.push_back({' ', expected[i++]});
            ++j;
        } else if (i < rows && (j == columns || common[i + 1][j] >= common[i][j + 1])) {
            // Removed lines before added ones, as diff tools show them.
            script.push_back({'-', expected[i++]});
        } else {
            script.push_back({'+', actual[j++]});
        }
    }
    return script;
}

// A unified diff of the two texts with `context` unchanged lines around each
// change; empty when they are equal.
inline std::string UnifiedDiff(std::string_view expected, std::string_view actual,
                               const std::string& expectedName = "expected",
                               const std::string& actualName = "actual", size_t context = 3) {
    if (expected == actual)
        return "";
    const std::vector<Edit> script = EditScript(Lines(expected), Lines(actual));
    std::ostringstream out;
    out << "--- " << expectedName << "\n+++ " << actualName << "\n";
    auto writeLine = [&](const Edit& edit) {
        out << edit.mark << edit.line;
        if (edit.line.empty() || edit.line.back() != '\n')
            out << "\n\\ No newline at end of text\n";
    };
    size_t at = 0;
    while (at < script.size()) {
        // The next change, and the hunk that takes in every change lying
        // within twice the context of the one before.
        size_t first = at;
        while (first < script.size() && script[first].mark == ' ')
            ++first;
        if (first == script.size())
            break;
        size_t start = first > context ? first - context : 0;
        size_t end = first;
        size_t unchanged = 0;
        for (size_t k = first; k < script.size(); ++k) {
            if (script[k].mark == ' ') {
                if (++unchanged > 2 * context)
                    break;
            } else {
                unchanged = 0;
                end = k + 1;
            }
        }
        end = std::min(script.size(), end + context);
        // Line numbers of the hunk in each text (1-based; 0 for an empty range).
        size_t expectedStart = 1;
        size_t actualStart = 1;
        for (size_t k = 0; k < start; ++k) {
            expectedStart += script[k].mark != '+';
            actualStart += script[k].mark != '-';
        }
        size_t expectedCount = 0;
        size_t actualCount = 0;
        for (size_t k = start; k < end; ++k) {
            expectedCount += script[k].mark != '+';
            actualCount += script[k].mark != '-';
        }
        out << "@@ -" << (expectedCount ? expectedStart : expectedStart - 1) << ',' << expectedCount
            << " +" << (actualCount ? actualStart : actualStart - 1) << ',' << actualCount
            << " @@\n";
        for (size_t k = start; k < end; ++k)
            writeLine(script[k]);
        at = end;
    }
    return out.str();
}

// For EXPECT_PRED_FORMAT2: passes when the texts are equal, else fails with
// their unified diff.
inline ::testing::AssertionResult TextEquals(const char* actualExpression,
                                             const char* expectedExpression,
                                             std::string_view actual, std::string_view expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actualExpression << " differs from " << expectedExpression << ":\n"
           << UnifiedDiff(expected, actual, expectedExpression, actualExpression);
}

// For EXPECT_PRED_FORMAT2: passes when `actual` is the text of the golden
// file; else writes `actual` into the test output folder as
// `<golden>.actual` and fails with the diff. A missing golden file fails the
// same way, so that the first run leaves a file to review.
inline ::testing::AssertionResult TextEqualsGoldenFile(const char* actualExpression, const char*,
                                                       std::string_view actual,
                                                       const std::string& goldenPath) {
    std::ifstream in(goldenPath, std::ios::binary);
    std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool found = in.is_open();
    if (found && actual == expected)
        return ::testing::AssertionSuccess();
    const std::string actualPath = MismatchOutputFile(goldenPath, ".actual");
    std::ofstream(actualPath, std::ios::binary)
        .write(actual.data(), std::streamsize(actual.size()));
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    if (!found)
        failure << "no golden file " << goldenPath << "; ";
    return failure << actualExpression << " written to " << actualPath << ":\n"
                   << UnifiedDiff(expected, actual, goldenPath, actualPath);
}

} // namespace golden_text

// The written text `actual` equals `expected`; a mismatch prints a unified diff.
#define EXPECT_TEXT_EQ(actual, expected)                                                           \
    EXPECT_PRED_FORMAT2(::golden_text::TextEquals, actual, expected)
// The written text `actual` equals the golden file at `path`; a mismatch
// writes the actual text into the test output folder and prints a unified
// diff.
#define EXPECT_TEXT_MATCHES_GOLDEN(actual, path)                                                   \
    EXPECT_PRED_FORMAT2(::golden_text::TextEqualsGoldenFile, actual, path)
