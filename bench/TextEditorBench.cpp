// The text editor's session on a rich text of about a hundred pages (some
// 300 000 characters of mixed runs): TextEditorOpen loads the stored RTF
// into the editor's engine and lays it out as the window does when it
// opens; TextEditorSaveObject stores the edited text back into its object
// (its formats read, the RTF streamed out, the text laid out on its page).
// Goal: at most 1 s each. The window itself is not drawn.
#include "QuietHost.h"

#include "app/editors/text/TextEditSession.h"
#include "model/content/text/Text.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const char* const kWords[] = {"layout", "of",    "the", "page",  "text", "draws",
                              "quick",  "brown", "fox", "jumps", "over", "lazy"};

std::string HundredPages() {
    std::string text = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red200\\green0"
                       "\\blue0;}\\f0\\fs24 ";
    int characters = 0;
    for (int word = 0; characters < 300000; ++word) {
        std::string run = kWords[word % (sizeof kWords / sizeof *kWords)];
        characters += int(run.size()) + 1;
        if (word % 7 == 0)
            run = "{\\b " + run + "}";
        if (word % 13 == 0)
            run = "{\\cf1 " + run + "}";
        text += run + (word % 80 == 79 ? "\\par " : " ");
    }
    return text + "}";
}

struct Editing {
    Editing() {
        CQELMain::ResetModelForTests();
        text = new CQELText(CQELText::kKindRichText);
        text->SetText(HundredPages().c_str());
        object = new CQELObject();
        object->SetGeometry(text);
        host.name = text->GetName();
        engine.SetClientSize(600, 400);
        session.SetText(text);
        session.SetObject(object);
        session.SetObjectRect(RECT{-300, -200, 300, 200});
        session.PrepareControl();
    }
    ~Editing() { CQELMain::ResetModelForTests(); }
    void Open() {
        session.LoadText(false);
        session.SetTextWidth(600, 400);
        session.RefreshFormatState();
        engine.Layout();
    }
    CRichEditCore engine;
    QuietHost host;
    CTextEditSession session{engine, host};
    CQELText* text = nullptr;
    CQELObject* object = nullptr;
};

void TextEditorOpen(benchmark::State& state) {
    Editing editing;
    for (auto _ : state) {
        editing.Open();
        benchmark::DoNotOptimize(editing.engine.GetTextLength());
    }
    state.counters["characters"] = double(editing.engine.GetTextLength());
}
BENCHMARK(TextEditorOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

void TextEditorSaveObject(benchmark::State& state) {
    Editing editing;
    editing.Open();
    for (auto _ : state) {
        editing.engine.SetModify(true);
        editing.session.SaveObject();
        benchmark::DoNotOptimize(editing.text->GetLength());
    }
    state.counters["stored"] = double(editing.text->GetLength());
}
BENCHMARK(TextEditorSaveObject)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
