// libFuzzer entry for the RTF reader: the input is the text of a rich-text
// object, converted in writer mode (HTML and SVG, with and without entities)
// and read in drawing mode. Whatever it holds, the reader must end with a
// result code, within its group bound, and leave no conversion open.
#include "model/content/richtext/RichTextState.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/QELMain.h"
#include "model/output/PublishContext.h"
#include "model/project/ModelSetup.h"
#include "platform/gdi/Mfc.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "rtf fuzz: %s\n", what);
    std::abort();
}

void CheckFinished(int result) {
    const RichTextEngine& engine = RichText();
    if (result < -8 || result > 1)
        Fail("result outside the reader's codes");
    if (engine.GroupDepth > RichTextEngine::kMaxGroupDepth)
        Fail("group stack past its bound");
    if (!engine.LineBuffer.empty() || !engine.FontTable.empty())
        Fail("conversion left its buffers behind");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InitializeModel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CQELMain first;
    static CQELGeometry* elementZero = new CQELGeometry;
    (void)elementZero;
    const std::string rtf(reinterpret_cast<const char*>(data), size);
    CQELText text(CQELText::kKindRichText);
    text.SetText(rtf.c_str());
    text.GetLines().SetSize(3);
    text.GetLines()[1] = ecLineCtrl{5, 0, 0};
    text.GetLines()[2] = ecLineCtrl{20, 15, 0};

    FILE* sink = std::fopen("/dev/null", "wb");
    for (int pass = 0; pass < 3; ++pass) {
        ResetRichTextEngine();
        RichTextEngine& engine = RichText();
        engine.Publishing = 1;
        engine.SVGOutput = engine.SVGTarget = pass == 2 ? 1 : 0;
        CQELMain::SetCharsetFlag(pass == 1 ? 1 : 0);
        CPublishContext context;
        context.SetPageFile(sink);
        context.SetOptionWord(pass == 1 ? 0x10000 : 0);
        const int result = text.WriteRichText(&context);
        context.SetPageFile(nullptr);
        CheckFinished(result);
    }
    std::fclose(sink);
    ResetRichTextEngine();
    CDC dc;
    if (dc.CreateCompatibleDC(nullptr)) {
        const RECT box = {0, 0, 300, 40};
        CheckFinished(text.DrawRichText(&dc, box, box));
    }
    ResetRichTextEngine();
    StyleStack.RemoveAll();
    CQELMain::SetCharsetFlag(0);
    return 0;
}
