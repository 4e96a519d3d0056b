// Spelling over the system's en_US dictionary, beside the hunspell command
// on the same text:
// - SpellingBlockCheck: a 10 000-word text tokenized, checked and its
//   misspellings marked in the editor's engine, against `hunspell -l` over
//   the same text in a file (its start and dictionary load included, as a
//   user running it pays them). Goal: within 2x (vsHunspell <= 2).
// - SpellingSuggest: the suggestions for one misspelled word; goal p95
//   <= 100 ms.
// - SpellingAsYouTypeStep: one character typed at the end of a 10 000-word
//   rich text and the step that follows (the word left checked and marked);
//   goal p95 <= 5 ms.
#include "BenchFolder.h"
#include "BenchSupport.h"
#include "QuietHost.h"

#include "app/editors/richtext/RichEditCore.h"
#include "app/editors/spelling/HunspellEngine.h"
#include "app/editors/spelling/SpellingSetup.h"
#include "app/editors/text/TextEditSession.h"
#include "model/content/text/Text.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "platform/system/Registry.h"
#include "platform/ui/UserInterface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kWords[] = {"the",  "quick", "brown", "fox",   "jumps",   "over",   "lazy",
                              "dogs", "while", "teh",   "sunny", "recieve", "garden", "wrld"};

std::string TenThousandWords() {
    std::string text;
    for (int word = 0; word < 10000; ++word) {
        text += kWords[word % (sizeof kWords / sizeof *kWords)];
        text += word % 15 == 14 ? ".\r" : " ";
    }
    return text;
}

double Percentile95(const std::vector<double>& values) {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
}

void SpellingBlockCheck(benchmark::State& state) {
    auto engine = OpenHunspellEngine(kSystemDictionaryFolder, "en_US");
    if (!engine) {
        state.SkipWithError("no en_US dictionary");
        return;
    }
    const std::string text = TenThousandWords();
    BenchFolder folder("qel-spelling-bench");
    const std::string file = folder.File("words.txt");
    // The command reads lines: the paragraph marks become line ends.
    std::string lines = text;
    std::replace(lines.begin(), lines.end(), '\r', '\n');
    std::ofstream(file) << lines;
    const std::string command = "hunspell -d en_US -l < " + file + " > /dev/null";
    CRichEditCore editor;
    editor.SetText(text);
    CHARFORMAT2 mark;
    mark.dwMask = CFM_BACKCOLOR;
    mark.dwEffects = 0;
    mark.crBackColor = CTextEditSession::kMisspellingColor;
    int marked = 0;
    bench_support::CompareWithPeer(
        state, "vsHunspell", "hunspellTime",
        [&] {
            marked = 0;
            for (const SpellBlockWord& word : CheckSpellingBlock(*engine, text)) {
                if (word.result & kSpellMisspelledMask) {
                    editor.Range(word.offset, word.offset + word.length)->SetFont(mark);
                    ++marked;
                }
            }
        },
        [&] { benchmark::DoNotOptimize(std::system(command.c_str())); });
    state.counters["marked"] = marked;
}
BENCHMARK(SpellingBlockCheck)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void SpellingSuggest(benchmark::State& state) {
    auto engine = OpenHunspellEngine(kSystemDictionaryFolder, "en_US");
    if (!engine) {
        state.SkipWithError("no en_US dictionary");
        return;
    }
    std::vector<double> times;
    size_t count = 0;
    for (auto _ : state) {
        const bench_support::Clock::time_point start = bench_support::Clock::now();
        count = engine->Suggest("recieve").size();
        times.push_back(bench_support::Seconds(start, bench_support::Clock::now()));
    }
    state.counters["p95ms"] = Percentile95(times) * 1000;
    state.counters["suggestions"] = double(count);
}
BENCHMARK(SpellingSuggest)->Unit(benchmark::kMillisecond)->Iterations(40);

// The window's side: Options and Filters turns auto-spelling on.
class SpellingHost : public QuietHost {
public:
    bool RunFiltersDialog(TextFilterChoices& choices) override {
        choices.autoSpelling = choices.spellingAvailable;
        return true;
    }
};

void SpellingAsYouTypeStep(benchmark::State& state) {
    // The options write a setting: into a store of the benchmark's own.
    BenchFolder settings("qel-spelling-settings");
    ::setenv("QEL_SETTINGS_DIR", settings.File("").c_str(), 1);
    ResetRegistryCache();
    if (LoadSpellingEngine() != kSpellingAvailable) {
        state.SkipWithError("no en_US dictionary");
        return;
    }
    CQELMain::ResetModelForTests();
    auto* text = new CQELText(CQELText::kKindRichText);
    std::string content = TenThousandWords();
    for (char& c : content)
        if (c == '\r')
            c = ' ';
    text->SetText(content.c_str());
    auto* object = new CQELObject();
    object->SetGeometry(text);
    CRichEditCore engine;
    SpellingHost host;
    engine.SetClientSize(600, 400);
    CTextEditSession session(engine, host);
    session.SetText(text);
    session.SetObject(object);
    session.SetObjectRect(RECT{-300, -200, 300, 200});
    session.PrepareControl();
    session.LoadText(false);
    session.OptionsAndFilters();
    session.RefreshAll();
    const int end = engine.GetTextLength();
    engine.SetSel(end, end);
    session.CheckTypedWord();
    std::vector<double> times;
    int typed = 0;
    for (auto _ : state) {
        const char* next = (typed++ % 4 == 3) ? " " : "q";
        const bench_support::Clock::time_point start = bench_support::Clock::now();
        engine.TypeText(next);
        session.CheckTypedWord();
        times.push_back(bench_support::Seconds(start, bench_support::Clock::now()));
    }
    state.counters["p95ms"] = Percentile95(times) * 1000;
    CQELMain::ResetModelForTests();
    ResetRegistryCache();
}
BENCHMARK(SpellingAsYouTypeStep)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
