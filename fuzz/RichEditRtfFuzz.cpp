// libFuzzer entry for the rich-edit engine's RTF reader. The first byte
// chooses how the rest goes in: with or without an RTF start, as the whole
// text or pasted over a range of a text already there, and whether edits
// follow. Whatever it holds, the reader ends with a result; the story it
// leaves is whole (runs, paragraphs, no NUL); the engine's own RTF of it
// reads back to the same characters and formats; and laying it out,
// painting it, formatting a page and editing it (undone and redone) keep
// it whole.
#include "app/editors/richtext/RichEditCore.h"
#include "app/editors/richtext/RichEditRange.h"
#include "model/project/ModelSetup.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "rich-edit rtf fuzz: %s\n", what);
    std::abort();
}

// Each rule is fatal at its first breach, so later checks lean on earlier ones: the run loop needs
// no guard for an empty text, because the runs are then known to be empty too.
void CheckStory(const CRichEditStory& story) {
    const std::string& text = story.Text();
    if (text.find('\0') != std::string::npos)
        Fail("a NUL in the text");
    const auto& runs = story.Runs();
    if (text.empty() != runs.empty())
        Fail("runs without text or text without runs");
    for (size_t index = 0; index < runs.size(); ++index) {
        if (runs[index].format < 0 || runs[index].format >= story.Formats().Count())
            Fail("a run's format outside the table");
        // The first run must start at 0; each later one must start strictly after its neighbour
        // and differ from it in format. Runs at 0 and 5 that both use format 2 fail, since they
        // should be one run.
        if (index == 0 ? runs[0].start != 0
                       : runs[index].start <= runs[index - 1].start ||
                             runs[index].format == runs[index - 1].format)
            Fail("runs out of order or not joined");
        if (runs[index].start >= story.Length())
            Fail("a run past the text");
    }
    // A mark ends its paragraph, so two marks make three paragraphs, and an empty text still
    // counts as one.
    const int marks = int(std::count(text.begin(), text.end(), kRichEditParagraphMark));
    if (story.ParagraphCount() != marks + 1)
        Fail("paragraphs do not match the marks");
    // Paragraph 0 is left out because no mark stands before it.
    for (int paragraph = 1; paragraph < story.ParagraphCount(); ++paragraph)
        if (text[size_t(story.ParagraphStart(paragraph)) - 1] != kRichEditParagraphMark)
            Fail("a paragraph that does not follow a mark");
}

void PrintFormat(const char* which, const RichCharFormat& format) {
    std::fprintf(stderr, "%s: effects %x height %d colour %x back %x charset %d pitch %d face %s\n",
                 which, unsigned(format.effects), int(format.height), unsigned(format.color),
                 unsigned(format.backColor), format.charSet, format.pitchAndFamily, format.face);
}

// The texts are compared first: once they match, both stories have the same length, and every
// position in the first is valid in the second.
void CheckSame(const CRichEditStory& a, const CRichEditStory& b) {
    if (a.Text() != b.Text())
        Fail("the engine's RTF reads back to other text");
    for (int position = 0; position < a.Length(); ++position) {
        const RichCharFormat& first = a.FormatAt(position);
        const RichCharFormat& second = b.FormatAt(position);
        if (EqualCharFields(first, second) != CFM_ALL_FIELDS) {
            std::fprintf(stderr, "position %d of %d\n", position, a.Length());
            PrintFormat("written", first);
            PrintFormat("read back", second);
            Fail("the engine's RTF reads back to other formats");
        }
    }
    for (int paragraph = 0; paragraph < a.ParagraphCount(); ++paragraph)
        if (a.ParagraphFormat(paragraph) != b.ParagraphFormat(paragraph))
            Fail("the engine's RTF reads back to other paragraph formats");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InitializeModel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a choice byte there is nothing to read, and size - 1 would wrap round to a huge
    // length.
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    std::string rtf(reinterpret_cast<const char*>(data) + 1, size - 1);
    // No closing brace is added, so unless the input brings one the reader meets the end of the
    // text inside an open group.
    if (choice & 0x01)
        rtf.insert(0, "{\\rtf1 ");
    const bool pasted = (choice & 0x02) != 0;
    const bool edited = (choice & 0x04) != 0;

    CRichEditCore engine;
    engine.SetClientSize(160, 80);
    RtfReadResult result = RtfReadResult::Ok;
    if (pasted) {
        engine.StreamIn(SF_TEXT, "before\r\nafter");
        // The line end is stored as one character, so the range 3 to 9 covers "ore", the paragraph
        // mark and "af": the paste replaces text across a paragraph boundary.
        auto range = engine.Range(3, 9);
        if (!range->PasteRtf(rtf) && engine.GetTextRange(0, -1) != "before\rafter")
            Fail("a refused paste changed the text");
    } else {
        result = engine.StreamIn(SF_RTF, rtf);
        if (result != RtfReadResult::Ok && engine.GetTextLength() != 0)
            Fail("damaged RTF left text behind");
    }
    CheckStory(engine.Story());

    CRichEditCore again;
    if (again.StreamIn(SF_RTF, engine.StreamOut(SF_RTF)) != RtfReadResult::Ok)
        Fail("the engine's own RTF is refused");
    CheckStory(again.Story());
    CheckSame(engine.Story(), again.Story());
    if (engine.StreamOut(SF_TEXT).find('\0') != std::string::npos)
        Fail("a NUL in the plain text");

    engine.Paint(RECT{0, 0, 160, 80});
    RichFormatRange page;
    // The page is 2 by 1 inches, at 1440 units an inch. FormatRange gives the position where the
    // next page would start; a result of 0 would make a printing loop repeat the same page for
    // ever.
    page.rc = RECT{0, 0, 1440 * 2, 1440};
    page.chrg = CHARRANGE{0, -1};
    const int next = engine.FormatRange(&page);
    if (engine.GetTextLength() > 0 && (next <= 0 || next > engine.GetTextLength()))
        Fail("a page that makes no progress");
    engine.FormatRange(nullptr);

    if (edited) {
        engine.SetSel(engine.GetTextLength() / 2, engine.GetTextLength() / 2);
        engine.TypeText("ab\r\nc");
        RichKeyEvent back;
        back.key = RichKey::Back;
        engine.KeyDown(back);
        engine.SetSel(0, -1);
        CHARFORMAT2 bold;
        bold.dwMask = CFM_BOLD;
        bold.dwEffects = CFE_BOLD;
        engine.SetCharFormat(SCF_SELECTION, bold);
        CheckStory(engine.Story());
        // Taken before anything is undone. One RTF string holds the text, the character formats
        // and the paragraph formats, so a single comparison after redoing covers all three.
        const std::string after = engine.StreamOut(SF_RTF);
        // Undo runs until nothing is left to take back, and the story must be whole at each stop
        // on the way.
        while (engine.Undo())
            CheckStory(engine.Story());
        while (engine.Redo())
            ;
        CheckStory(engine.Story());
        if (engine.StreamOut(SF_RTF) != after)
            Fail("undo and redo do not give the edits back");
    }
    return 0;
}
