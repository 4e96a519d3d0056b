/*
 * Pins down the initAttr script lines that CQELAttribute writes, first for one shading and then
 * for a list, with and without a page. The tests create shadings with plain new, and creation
 * order decides the index that appears as the first argument. Output goes into an OutputCapture
 * and is compared as exact text. A capture of limited size shows what the list does once a write
 * is refused.
 */
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// The initialiser lines a bounded capture was offered, taken or refused.
int LinesOffered(const OutputCapture& output) {
    int lines = 0;
    // Refused writes count too, so the result shows how far the writer went on after the capture
    // was full.
    for (const std::string& write : output.WritesOffered())
        if (std::string_view(write).starts_with("initAttr("))
            ++lines;
    return lines;
}

class AttributeScriptTest : public ModelTest {};

// The colours are in decimal: 14606046 is 0xDEDEDE and 5066061 is 0x4D4D4D. The name argument is
// an S followed by the shading's name.
constexpr const char* kDefaultLine0 = "initAttr(0,2,14606046,0,0,5066061,45,0,'Sshd0','');\n";
constexpr const char* kDefaultLine1 = "initAttr(1,2,14606046,0,0,5066061,45,0,'Sshd1','');\n";

} // namespace

TEST_F(AttributeScriptTest, InitialiserLineCarriesIndexKindStopsAndName) {
    // Takes index 0, so the shading under test is written with index 1.
    new CQELAttribute;
    auto* shading = new CQELAttribute;
    shading->SetName("Glow");
    shading->SetKind(CQELAttribute::kFillLinear);
    // As an unsigned number this is 2164195328; less 2^32 it becomes the -2130771968 expected
    // below.
    shading->SetColor(0, 0x80FF0000);
    shading->SetPoint(0, POINT{-20, 10});
    shading->SetColor(1, 0x000000FF);
    shading->SetPoint(1, POINT{45, -3});
    OutputCapture output;
    EXPECT_EQ(shading->WriteJS(output.File()), 1);
    // The colour goes out as a signed value of the whole word.
    EXPECT_EQ(output.Text(), "initAttr(1,10,-2130771968,-20,10,255,45,-3,'SGlow','');\n");
}

// A stored name as a project may hold it stays inside the script string.
TEST_F(AttributeScriptTest, NameIsEscapedForTheScriptString) {
    struct Case {
        const char* name;
        const char* written;
    };
    for (const Case& c :
         {Case{"it's", "it\\'s"}, Case{"&<b>", "\\u0026\\u003cb\\u003e"},
          Case{"</script>\\", "\\u003c/script\\u003e\\\\"}, Case{"caf\xe9", "caf\\u00e9"}}) {
        // Empties the table each round; otherwise the index would climb and the fixed 1 in the
        // expected line would no longer match.
        CQELMain::ResetModelForTests();
        new CQELAttribute;
        auto* shading = new CQELAttribute;
        shading->SetName(c.name);
        OutputCapture output;
        EXPECT_EQ(shading->WriteJS(output.File()), 1);
        EXPECT_EQ(output.Text(), std::string("initAttr(1,2,14606046,0,0,5066061,45,0,'S") +
                                     c.written + "','');\n");
    }
}

TEST_F(AttributeScriptTest, NewShadingPublishesItsDefaults) {
    auto* shading = new CQELAttribute;
    OutputCapture output;
    shading->WriteJS(output.File());
    EXPECT_EQ(output.Text(), kDefaultLine0);
}

TEST_F(AttributeScriptTest, ListWithoutAPageTakesEveryShadingButTransparencyOnly) {
    new CQELAttribute;
    auto* transparency = new CQELAttribute;
    // Takes index 1, which must be missing from the output while the shading after it keeps its
    // index 2.
    transparency->SetKind(CQELAttribute::kFillTransparency);
    auto* last = new CQELAttribute;
    last->SetKind(CQELAttribute::kFillImageTiled);
    OutputCapture output;
    EXPECT_EQ(CQELAttribute::WriteJSList(output.File(), 0, 0, nullptr), 1);
    EXPECT_TEXT_EQ(output.Text(), std::string(kDefaultLine0) +
                                      "initAttr(2,3,14606046,0,0,5066061,45,0,'Sshd2','');\n");
}

TEST_F(AttributeScriptTest, ListForAPageTakesTheShadingsItsObjectsUse) {
    new CQELAttribute;
    auto* direct = new CQELAttribute;
    auto* unused = new CQELAttribute;
    auto* throughPath = new CQELAttribute;
    new CQELObject;
    auto* page = new CQELScene;
    page->AddObject(CQELObject::GetAt(0)); // slot 0 holds the default object
    auto* object = new CQELObject;
    object->SetAttribute(direct);
    page->AddObject(object);
    auto* moving = new CQELObject;
    // Fills slot 0 of the action table, so the action that carries the shading is not the default
    // one.
    new CQELAction;
    auto* action = new CQELAction;
    // This shading is reachable only from object to action to shading, so the list has to follow
    // that path as well as the direct link.
    action->SetAttribute(throughPath);
    moving->SetAction(action);
    page->AddObject(moving);
    (void)unused;

    OutputCapture output;
    EXPECT_EQ(CQELAttribute::WriteJSList(output.File(), 0, 0, page), 1);
    EXPECT_TEXT_EQ(output.Text(), std::string(kDefaultLine1) +
                                      "initAttr(3,2,14606046,0,0,5066061,45,0,'Sshd3','');\n");
}

TEST_F(AttributeScriptTest, ListStopsAtTheFirstFailedWrite) {
    for (int i = 0; i < 3; ++i)
        new CQELAttribute;
    // There is room for exactly one line. The second write is refused and the third must not be
    // tried, hence two lines offered.
    OutputCapture output(std::string(kDefaultLine0).size());
    EXPECT_EQ(CQELAttribute::WriteJSList(output.File(), 0, 0, nullptr), 0);
    EXPECT_EQ(output.Text(), kDefaultLine0);
    EXPECT_EQ(LinesOffered(output), 2);
}
