/*
 * Checks how the model turns its output settings into bits, tags, CSS text and colours. The
 * document type and output format share one flags word, so those tests follow which bits each call
 * replaces and which it keeps. The later tests cover text chosen by the thread's XHTML switch,
 * lengths that depend on the screen resolution, and the HSV conversion.
 */
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/output/CssLength.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using OutputModesTest = ModelTest;

TEST_F(OutputModesTest, DocumentTypeOfAWord) {
    // Bit 0x1000000 has to be set for there to be a type. 0x10000000 then selects XHTML, but only
    // while 0x8000000 is clear, so 0x19000000 reads as HTML.
    struct Case {
        DWORD word;
        int type;
    };
    for (const Case& c : {Case{0, kDocTypeNone}, Case{0x8000000, kDocTypeNone},
                          Case{0x1000000, kDocTypeHtml}, Case{0x9000000, kDocTypeHtml},
                          Case{0x11000000, kDocTypeXhtml}, Case{0x19000000, kDocTypeHtml}})
        EXPECT_EQ(CQELMain::GetDocType(c.word), c.type) << std::hex << c.word;
}

TEST_F(OutputModesTest, SettingADocumentTypeReplacesItsGroup) {
    // The call swaps the type's bits and keeps the rest: 0x400001 set to HTML becomes 0x9400001.
    // It returns whether the word changed, hence false in the second row. The unknown type 7 only
    // clears bits, taking 0x71000000 to 0x1000000.
    struct Case {
        DWORD before;
        int type;
        DWORD after;
        bool changed;
    };
    for (const Case& c :
         {Case{0x400001, kDocTypeHtml, 0x9400001, true},
          Case{0x9400001, kDocTypeHtml, 0x9400001, false},
          Case{0x9020000, kDocTypeXhtml, 0x11020000, true},
          Case{0x9000000, kDocTypeNone, 0x18000000, true}, Case{0x71000000, 7, 0x1000000, true}}) {
        DWORD word = c.before;
        EXPECT_EQ(CQELMain::SetDocTypeFlags(word, c.type), c.changed) << std::hex << c.before;
        EXPECT_EQ(word, c.after) << std::hex << c.before;
    }
}

TEST_F(OutputModesTest, FormatBitsAndTheProjectsOutputFlags) {
    // A word with neither 0x400000 nor 0x800000 gains the one that suits its low bits: 0x1 becomes
    // 0x400001 and 0x20 becomes 0x800020. A word that already has one or both stays as it is.
    struct Case {
        DWORD word;
        DWORD format;
        DWORD normalized;
    };
    for (const Case& c :
         {Case{0x1, kOutputHtml, 0x400001}, Case{0x20, kOutputHtml, 0x800020},
          Case{0x800080, kOutputSvg, 0x800080}, Case{0xC00004, kOutputHtml, 0xC00004}}) {
        EXPECT_EQ(CQELMain::GetOutputFormat(c.word), c.format) << std::hex << c.word;
        EXPECT_EQ(CQELMain::NormalizeOutputFlags(c.word), c.normalized) << std::hex << c.word;
    }
    // Normalising keeps the project's document type; setting takes only it.
    CQELMain::SetOutputFlagsWord(0x11000000 | 0x1);
    // The call also stores its result. The argument's 0x9000000 is dropped in favour of the stored
    // 0x11000000, while its 0x4 replaces the stored 0x1.
    CQELMain::NormalizeOutputFlags(0x9000000 | 0x4);
    EXPECT_EQ(CQELMain::GetOutputFlags(), 0x11000000u | 0x400004);
    CQELMain::SetOutputFlags(0x9000000 | 0x80);
    EXPECT_EQ(CQELMain::GetOutputFlags(), 0x9000000u | 0x400004);
}

TEST_F(OutputModesTest, TagTextsFollowTheXhtmlSwitch) {
    for (int xhtml : {0, 1}) {
        CQELMain::Thread().xhtmlSwitch = xhtml;
        EXPECT_STREQ(CQELMain::GetTagEnd(), xhtml ? " />" : ">");
        EXPECT_STREQ(CQELMain::GetLineBreakTag(), xhtml ? "<br />" : "<br>");
        EXPECT_STREQ(CQELMain::GetNameAttr(), xhtml ? "id" : "name");
    }
}

TEST_F(OutputModesTest, LengthsAndFontSizes) {
    CQELMain::SetScreenResolution(0);
    // Pixels become em at ten to one as a length (25 gives 2.50em) but stay pixels as a font size.
    // A point font size comes back as a whole declaration, with property name and semicolon.
    struct Case {
        int value;
        const char* unit;
        const char* length;
        const char* fontSize;
    };
    for (const Case& c : {Case{25, "px", "2.50em", "25px"}, Case{25, "%", "25%", "25%"},
                          Case{12, "pt", "12pt", "font-size:16pt;"}, Case{7, "", "7", "7"}}) {
        EXPECT_EQ(std::string(FormatCSSLength(c.value, c.unit)), c.length) << c.unit;
        EXPECT_EQ(std::string(FormatFontSize(c.value, c.unit)), c.fontSize) << c.unit;
    }
    // The resolution of 0 set above is read back as 96, so 9 points are 9 * 96 / 72 = 12 pixels.
    EXPECT_EQ(CQELMain::GetScreenResolution(), 96);
    EXPECT_EQ(CQELMain::PointsToPixels(9), 12);
}

TEST_F(OutputModesTest, HueSaturationValueToRgb) {
    // Channels are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127. Hue 360 wraps
    // to 0, and saturation 0 gives grey whatever the hue.
    struct Case {
        double hue, saturation, value;
        int red, green, blue;
    };
    for (const Case& c :
         {Case{0, 1, 1, 255, 0, 0}, Case{360, 1, 1, 255, 0, 0}, Case{120, 1, 1, 0, 255, 0},
          Case{240, 1, 0.5, 0, 0, 127}, Case{30, 1, 1, 255, 127, 0},
          Case{300, 0.5, 1, 255, 127, 255}, Case{200, 0, 0.5, 127, 127, 127}}) {
        int red = -1, green = -1, blue = -1;
        CQELMain::HSVToRGB(c.hue, c.saturation, c.value, red, green, blue);
        EXPECT_EQ(red, c.red) << c.hue;
        EXPECT_EQ(green, c.green) << c.hue;
        EXPECT_EQ(blue, c.blue) << c.hue;
    }
}
