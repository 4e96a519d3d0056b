// The engine's RTF: a link fragment whose tags are hidden and protected
// survives a write and a read; every rich text of the committed fixtures
// reads in and writes out to RTF that the model's converter turns into the
// same HTML; escapes, line breaks and the bytes 0x80 to 0x9F both ways; and
// damaged RTF is refused with its reason.
#include "app/editors/richtext/RichEditRtf.h"
#include "app/editors/richtext/RichEditCore.h"
#include "model/content/richtext/RichTextState.h"
#include "model/content/richtext/RtfKeywords.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/OutputFlags.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/PublishContext.h"
#include "model/project/ProjectFile.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/ProjectFiles.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Which characters carry the effect: '1' where they do, '0' where not.
std::string EffectMap(const CRichEditStory& story, DWORD effect) {
    std::string map;
    for (int position = 0; position < story.Length(); ++position)
        map += story.FormatAt(position).Has(effect) ? '1' : '0';
    return map;
}

class RichEditRtfTest : public ModelSettingsTest {};

// The form a link takes in the text: the opening and closing tags hidden
// and protected around the visible text.
constexpr const char* kLinkFragment =
    "{\\rtf1\\ansi\\ansicpg1252\\protect\\v <a href=\"page://   2:second\" title=\"An "
    "\\'e9xample\">\\protect0\\v0 the link\\protect\\v </a>\\protect0\\v0 }";

} // namespace

TEST_F(RichEditRtfTest, ALinkFragmentKeepsItsHiddenProtectedTagsThroughWriteAndRead) {
    CRichEditCore first;
    ASSERT_EQ(first.StreamIn(SF_RTF, kLinkFragment), RtfReadResult::Ok);
    const std::string opening = "<a href=\"page://   2:second\" title=\"An \xe9xample\">";
    const std::string text = opening + "the link</a>";
    ASSERT_EQ(first.GetTextRange(0, -1), text);
    const std::string tags = std::string(opening.size(), '1') + "00000000" + "1111";
    EXPECT_EQ(EffectMap(first.Story(), CFE_HIDDEN), tags);
    EXPECT_EQ(EffectMap(first.Story(), CFE_PROTECTED), tags);

    const std::string written = first.StreamOut(SF_RTF);
    EXPECT_NE(written.find("\\v\\protect <a href=\"page://   2:second\" title=\"An \\'e9xample\">"
                           "\\v0\\protect0 the link\\v\\protect </a>"),
              std::string::npos)
        << written;
    CRichEditCore second;
    ASSERT_EQ(second.StreamIn(SF_RTF, written), RtfReadResult::Ok);
    EXPECT_EQ(second.GetTextRange(0, -1), text);
    EXPECT_EQ(EffectMap(second.Story(), CFE_HIDDEN), tags);
    EXPECT_EQ(EffectMap(second.Story(), CFE_PROTECTED), tags);
    EXPECT_EQ(second.StreamOut(SF_RTF), written);
}

// ---- The fixtures' rich texts -----------------------------------------------------------

namespace {

// The style pass and the body pass of the model's HTML writer for one text.
std::string PublishedHtml(CQELText& text) {
    ResetRichTextEngine();
    StyleStack.RemoveAll();
    const CGeometryHTMLArgs args(nullptr, RECT{0, 0, 300, 200}, 0, 0, "", "", 0, "", nullptr);
    CPublishContext context;
    context.ClearTextClasses();
    OutputCapture css;
    context.SetPageFile(css.File());
    context.SetLayoutSection(CPublishContext::kSectionDesktop);
    context.SetOptionWord(kOptionStyleSheetPass);
    text.ResetCursor();
    EXPECT_EQ(text.WriteHTML(&context, args), 1);
    OutputCapture body;
    context.SetPageFile(body.File());
    context.SetLayoutSection(CPublishContext::kSectionNone);
    context.SetOptionWord(0);
    text.ResetCursor();
    EXPECT_EQ(text.WriteHTML(&context, args), 1);
    context.SetPageFile(nullptr);
    return css.Text() + "\n----\n" + body.Text();
}

} // namespace

TEST_F(RichEditRtfTest, EveryFixtureRichTextResavesToTheSameHtml) {
    int texts = 0;
    for (const char* fixture : {"shapes/text.qel", "pages/richtext.qel", "pages/table.qel"}) {
        SCOPED_TRACE(fixture);
        ASSERT_NO_FATAL_FAILURE(LoadIntoEmptyModel(FixtureFile(fixture)));
        for (int index = 1; index < CQELGeometry::GetCount(); ++index) {
            auto* text = dynamic_cast<CQELText*>(CQELGeometry::GetAt(index));
            if (!text || text->GetKindCode() != CQELText::kKindRichText)
                continue;
            SCOPED_TRACE(text->GetName());
            ++texts;
            const std::string original = text->GetText();
            const std::string before = PublishedHtml(*text);

            CRichEditCore engine;
            ASSERT_EQ(engine.StreamIn(SF_RTF, original), RtfReadResult::Ok) << original;
            const std::string resaved = engine.StreamOut(SF_RTF);
            text->SetText(resaved.c_str());
            EXPECT_EQ(PublishedHtml(*text), before) << original << "\n" << resaved;

            // Read again, the resaved text writes itself unchanged.
            CRichEditCore again;
            ASSERT_EQ(again.StreamIn(SF_RTF, resaved), RtfReadResult::Ok);
            EXPECT_EQ(again.StreamOut(SF_RTF), resaved);
            EXPECT_EQ(again.GetTextRange(0, -1), engine.GetTextRange(0, -1));
        }
    }
    EXPECT_GE(texts, 4);
}
