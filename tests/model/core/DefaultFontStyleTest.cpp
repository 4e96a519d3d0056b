/*
 * Checks how the default font style is set directly and how it is loaded from the profile
 * settings. Both routes must also update BaseStyle, which the tests compare with the same expected
 * style. The fixture saves the two global styles before a test and puts them back afterwards, so
 * changes do not leak into other tests.
 */
#include "model/core/FontStyle.h"
#include "platform/system/Profile.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

class DefaultFontStyleTest : public ModelSettingsTest {
protected:
    // The styles are the rich-text engine's globals, outside the model's
    // reset.
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_savedDefault = DefaultTextStyle;
        m_savedBase = BaseStyle;
    }
    void TearDown() override {
        DefaultTextStyle = m_savedDefault;
        BaseStyle = m_savedBase;
        ModelSettingsTest::TearDown();
    }
    CFontStyle m_savedDefault;
    CFontStyle m_savedBase;
};

TEST_F(DefaultFontStyleTest, SettingTheDefaultCopiesItAndTheWritersFollow) {
    // Non-default values throughout make a field lost in the copy visible to Equals.
    CFontStyle style("Georgia", 2, 1252, 0x22, 18, 16, 1, 0, 1, 0, 3, 0x336699, 1, 0x01000180);
    CQELMain::SetDefaultFontStyle(style);
    EXPECT_NE(&CQELMain::GetDefaultFontStyle(), &style);
    EXPECT_TRUE(CQELMain::GetDefaultFontStyle().Equals(style));
    EXPECT_TRUE(BaseStyle.Equals(style));
}

TEST_F(DefaultFontStyleTest, LoadedGlobalFontBecomesTheDefaultStyle) {
    // The sign of the height is dropped, so -14 gives 14 for both sizes. Style bits 0x5 are 1 + 4,
    // bold and underline; 0xA is 2 + 8, italic and strike-out. An alignment or code page of -1
    // loads as 0.
    struct Case {
        const char* values;
        const char* face;
        CFontStyle expected;
    } cases[] = {
        // Nothing stored: 12 pixels of Times New Roman.
        {nullptr, nullptr,
         CFontStyle("Times New Roman", 0, 0, 0, 12, 12, 0, 0, 0, 0, 0, 0, 0, 0x00010001)},
        // Height, style bits (bold, italic, underline, strike-out), colour,
        // alignment, code page, pitch and family.
        {"-14, 0x5, 0xFF, 2, 1252, 0x22", "Arial",
         CFontStyle("Arial", 0, 1252, 0x22, 14, 14, 1, 1, 0, 0, 2, 0xFF, 0, 0x00010001)},
        {"20, 0xA, 0x336699, -1, -1, 0x0", "Verdana",
         CFontStyle("Verdana", 0, 0, 0, 20, 20, 0, 0, 1, 1, 0, 0x336699, 0, 0x00010001)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values ? c.values : "nothing stored");
        // The row without values must stay first, because the loop does not remove what later rows
        // write.
        if (c.values) {
            WriteProfileString("Settings", "GlobalFontValues", c.values);
            WriteProfileString("Settings", "GlobalFontFace", c.face);
        }
        CQELMain::LoadGlobalFont();
        const CFontStyle& style = CQELMain::GetDefaultFontStyle();
        EXPECT_TRUE(style.Equals(c.expected))
            << style.GetFace() << " size " << style.size << " bold " << style.bold << " italic "
            << style.italic << " underline " << style.underline << " strike-out " << style.strikeOut
            << " colour " << style.color << " alignment " << style.alignment << " code page "
            << style.codePage;
        EXPECT_TRUE(BaseStyle.Equals(c.expected));
    }
}

} // namespace
