/*
 * Checks the CSS text that shadings produce, one rule at a time and as a page's list. Each shading
 * writes to a capture whose text is then compared in full, spaces included. Kinds without a CSS
 * form write nothing yet still report success. The list takes its shadings from the objects on the
 * given page.
 */
#include "model/components/QELAttribute.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>
#include <string>

namespace {

class AttributeHtmlTest : public ModelTest {};

// The result 1 is expected for the kinds that write no text too, so an empty string is not a
// failure.
std::string RuleOf(CQELAttribute& shading) {
    OutputCapture output;
    EXPECT_EQ(shading.WriteCSS(output.File()), 1);
    return output.Text();
}

} // namespace

TEST_F(AttributeHtmlTest, FlatAndTransparencyOnlyShadingsHaveAStyleRule) {
    struct Case {
        const char* what;
        int32_t kind;
        DWORD flags;
        DWORD colour;
        const char* rule;
    };
    // Colours hold red in the low byte and transparency in the top byte. For 0x330008FF red is
    // 255, green 8 and blue 0, and 0x33 is 51, so the opacity is 1 - 51/255 = 0.80. Channels are
    // padded to three places.
    const Case cases[] = {
        {"flat, even-odd, partly transparent", 2, 0, 0x330008FF,
         ".STone {fill-rule:evenodd;fill:rgb(255,  8,  0);opacity: 0.80;}\n"},
        {"flat, non-zero, opaque", 2, CQELAttribute::kFlagNonZeroFill, 0x00C08040,
         ".STone {fill-rule:nonzero;fill:rgb( 64,128,192);opacity: 1.00;}\n"},
        {"flat, fully transparent", 2, 0, 0xFF000000,
         ".STone {fill-rule:evenodd;fill:rgb(  0,  0,  0);opacity: 0.00;}\n"},
        {"transparency only", 13, 0, 0x807F7F7F, ".STone {opacity: 0.50;}\n"},
        {"no fill", 0, 0, 0x00FF00, ""},
        {"tiled image", 3, 0, 0x00FF00, ""},
        {"linear", 10, 0, 0x00FF00, ""},
        {"radial", 11, 0, 0x00FF00, ""},
        {"cylinder", 12, 0, 0x00FF00, ""},
        {"image set otherwise", 7, 0, 0x00FF00, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELAttribute shading;
        shading.SetName("Tone");
        shading.SetKind(c.kind);
        shading.SetFlags(c.flags);
        shading.SetColor(0, c.colour);
        EXPECT_EQ(RuleOf(shading), c.rule);
    }
}

TEST_F(AttributeHtmlTest, RuleUsesAPeriodWhateverTheThreadLocale) {
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr);
    if (!german)
        GTEST_SKIP() << "no German locale installed";
    // German writes a decimal comma, which would break the CSS number. The thread's locale is put
    // back before the check and before freelocale, because a locale must not be freed while in
    // use.
    locale_t previous = uselocale(german);
    CQELAttribute shading;
    shading.SetColor(0, 0x330008FF);
    std::string rule = RuleOf(shading);
    uselocale(previous);
    freelocale(german);
    EXPECT_EQ(rule, ".Sshd0 {fill-rule:evenodd;fill:rgb(255,  8,  0);opacity: 0.80;}\n");
}

TEST_F(AttributeHtmlTest, ListNeedsAPage) {
    new CQELAttribute;
    OutputCapture output;
    EXPECT_EQ(CQELAttribute::WriteCSSList(output.File(), 0, 0, nullptr), 0);
    EXPECT_EQ(output.Text(), "");
}

TEST_F(AttributeHtmlTest, ListWritesTheRulesOfTheShadingsThePageUses) {
    new CQELAttribute;
    auto* flat = new CQELAttribute;
    auto* unused = new CQELAttribute;
    auto* transparency = new CQELAttribute;
    transparency->SetKind(CQELAttribute::kFillTransparency);
    new CQELObject;
    auto* page = new CQELScene;
    page->AddObject(CQELObject::GetAt(0)); // slot 0 holds the default object
    for (CQELAttribute* shading : {flat, transparency}) {
        auto* object = new CQELObject;
        object->SetAttribute(shading);
        page->AddObject(object);
    }
    (void)unused;

    OutputCapture output;
    EXPECT_EQ(CQELAttribute::WriteCSSList(output.File(), 0, 0, page), 1);
    // Indices follow creation, so the unused shading is "shd2" and its rule is missing. The
    // default colour 0xDEDEDE gives 222 per channel.
    EXPECT_TEXT_EQ(output.Text(),
                   ".Sshd1 {fill-rule:evenodd;fill:rgb(222,222,222);opacity: 1.00;}\n"
                   ".Sshd3 {opacity: 1.00;}\n");
}
