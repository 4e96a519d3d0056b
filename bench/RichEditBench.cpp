// The rich-edit engine on a text of about a hundred pages: some 300 000
// characters in paragraphs of mixed runs (bold, italic, red, larger words).
//
// RichEditKeystroke: a character typed in the middle of the text and taken
// out again, each step with what the window then does: the engine lays out
// what changed and the window paints the area the engine asked for. The
// time of each key press goes into `p95_ms` and `median_ms` (goal: p95 at
// most 16 ms), beside the mean per iteration.
//
// RichEditStreamIn: the whole text read as RTF into an empty engine and laid
// out (goal: at most 0.5 s); RichEditStreamOut writes it back.
#include "app/editors/richtext/RichEditCore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

const char* const kWords[] = {"layout", "of",    "the",   "page",  "text",   "draws",
                              "quick",  "brown", "fox",   "jumps", "over",   "lazy",
                              "dog",    "with",  "words", "and",   "styles", "mixed"};

// About 300 000 characters: every seventh word bold, every eleventh italic,
// every thirteenth red, every seventeenth larger, a paragraph every 80 words.
const std::string& HundredPages() {
    static const std::string rtf = [] {
        std::string text = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New "
                           "Roman;}}{\\colortbl;\\red200\\green0\\blue0;}\\f0\\fs24 ";
        int characters = 0;
        for (int word = 0; characters < 300000; ++word) {
            std::string run = kWords[word % (sizeof kWords / sizeof *kWords)];
            characters += int(run.size()) + 1;
            if (word % 7 == 0)
                run = "{\\b " + run + "}";
            if (word % 11 == 0)
                run = "{\\i " + run + "}";
            if (word % 13 == 0)
                run = "{\\cf1 " + run + "}";
            if (word % 17 == 0)
                run = "{\\f1\\fs32 " + run + "}";
            text += run + (word % 80 == 79 ? "\\par " : " ");
        }
        return text + "}";
    }();
    return rtf;
}

// The window's part: it keeps what the engine asks to repaint and paints
// it when asked.
class BenchHost : public CRichEditHost {
public:
    void RepaintClient(const RECT& client) override {
        if (!m_pending) {
            m_area = client;
            m_pending = true;
            return;
        }
        m_area.left = std::min(m_area.left, client.left);
        m_area.top = std::min(m_area.top, client.top);
        m_area.right = std::max(m_area.right, client.right);
        m_area.bottom = std::max(m_area.bottom, client.bottom);
    }
    void ScrollChanged() override {}
    void Beep() override {}
    void SetClipboard(const std::string&, const std::string&) override {}
    bool GetClipboard(std::string&, std::string&) override { return false; }
    bool ClipboardHasText() override { return false; }

    void PaintPending(CRichEditCore& engine) {
        if (!m_pending)
            return;
        m_pending = false;
        engine.Paint(m_area);
    }

private:
    bool m_pending = false;
    RECT m_area{};
};

void LoadHundredPages(CRichEditCore& engine, BenchHost& host) {
    engine.SetHost(&host);
    engine.SetClientSize(kWidth, kHeight);
    engine.LimitText(1 << 30);
    engine.StreamIn(SF_RTF, HundredPages());
    engine.Paint(RECT{0, 0, kWidth, kHeight});
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5));
    return values[index];
}

void RichEditKeystroke(benchmark::State& state) {
    CRichEditCore engine;
    BenchHost host;
    LoadHundredPages(engine, host);
    const int middle = engine.GetTextLength() / 2;
    engine.SetSel(middle, middle);
    host.PaintPending(engine);
    RichKeyEvent back;
    back.key = RichKey::Back;
    std::vector<double> presses;
    for (auto _ : state) {
        for (int step = 0; step < 2; ++step) {
            const auto start = std::chrono::steady_clock::now();
            if (step == 0)
                engine.TypeText("x");
            else
                engine.KeyDown(back);
            host.PaintPending(engine);
            presses.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    state.counters["p95_ms"] = Percentile(presses, 0.95);
    state.counters["median_ms"] = Percentile(presses, 0.5);
    state.counters["characters"] = engine.GetTextLength();
}
BENCHMARK(RichEditKeystroke)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void RichEditStreamIn(benchmark::State& state) {
    const std::string& rtf = HundredPages();
    for (auto _ : state) {
        CRichEditCore engine;
        engine.SetClientSize(kWidth, kHeight);
        engine.StreamIn(SF_RTF, rtf);
        benchmark::DoNotOptimize(engine.GetLineCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
}
BENCHMARK(RichEditStreamIn)->Unit(benchmark::kMillisecond);

void RichEditStreamOut(benchmark::State& state) {
    CRichEditCore engine;
    engine.StreamIn(SF_RTF, HundredPages());
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.StreamOut(SF_RTF));
}
BENCHMARK(RichEditStreamOut)->Unit(benchmark::kMillisecond);

} // namespace
