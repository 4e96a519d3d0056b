// The writers' formatted output: the lines a page's style sheet, script data
// and SVG are made of, through FormatC (the program's own conversions),
// beside the C library's snprintf formatting the same into a buffer.
#include "platform/base/NumberFormat.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Both benchmarks push the same three formats through a loop whose counter n varies some of the
// arguments, so the numbers to convert change from line to line. FormatLines makes a new CString
// for each line, while FormatLinesSnprintf reuses one stack buffer. Each adds up the formatted
// lengths and reports them as bytes processed, so the throughputs compare directly.
constexpr const char* kCssLine = "#O%s {\n  position: absolute;\n  left: %dpx;\n  top: %dpx;\n"
                                 "  width: %dpx;\n  height: %dpx;\n  z-index: %d;\n}\n";
constexpr const char* kScriptLine = "InitO(%d,\"%s\",%d,%d,%d,%d,%.2f,%.2f,%u,%d);\n";
constexpr const char* kMatrixLine = "<g transform=\"matrix(%.4f,%.4f,%.4f,%.4f,%.2f,%.2f)\">\n";

void FormatLines(benchmark::State& state) {
    int n = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        ++n;
        // For n = 1 left is 51 and top 41; the remainders keep them below 950 and 740.
        const CString css = FormatC(kCssLine, "Shape12", 50 + n % 900, 40 + n % 700, 95, 110, n);
        const CString script =
            FormatC(kScriptLine, n, "Shape12", 10, 20, 95, 110, 1.25 * n, -0.5, unsigned(n), 3);
        const CString matrix = FormatC(kMatrixLine, 0.7071, 0.7071, -0.7071, 0.7071, 12.5, n * 0.1);
        bytes += size_t(css.GetLength() + script.GetLength() + matrix.GetLength());
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(FormatLines);

void FormatLinesSnprintf(benchmark::State& state) {
    int n = 0;
    size_t bytes = 0;
    char buffer[512];
    for (auto _ : state) {
        ++n;
        // snprintf returns the full length even when it truncates; these lines fit well within 512
        // bytes, so the count is what was written.
        bytes += size_t(std::snprintf(buffer, sizeof buffer, kCssLine, "Shape12", 50 + n % 900,
                                      40 + n % 700, 95, 110, n));
        benchmark::DoNotOptimize(buffer);
        bytes += size_t(std::snprintf(buffer, sizeof buffer, kScriptLine, n, "Shape12", 10, 20, 95,
                                      110, 1.25 * n, -0.5, unsigned(n), 3));
        benchmark::DoNotOptimize(buffer);
        bytes += size_t(std::snprintf(buffer, sizeof buffer, kMatrixLine, 0.7071, 0.7071, -0.7071,
                                      0.7071, 12.5, n * 0.1));
        benchmark::DoNotOptimize(buffer);
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(FormatLinesSnprintf);

} // namespace
