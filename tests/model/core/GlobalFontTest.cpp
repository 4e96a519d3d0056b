/*
 * Pins down the text form of the global font: one profile string holds the height, style bits,
 * colour, two integers and the pitch-and-family byte, and a second one holds the face name. One
 * test goes from stored text to a LOGFONTA and another from a LOGFONTA to text. The last runs both
 * directions through CQELMain, which keeps the font between the load and the save.
 */
#include "model/core/GlobalFont.h"

#include "platform/system/Profile.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class GlobalFontTest : public ModelSettingsTest {};

TEST_F(GlobalFontTest, LoadReadsTheStoredValuesWithTheirLimits) {
    // A height of -14 loads as 14, 2000 is still accepted and 2001 falls back to 12. Style 0x3
    // gives weight 700 and italic, 0xC underline and strike-out. A face of 32 characters leaves no
    // room for the terminator in lfFaceName and becomes the default, while 31 characters are kept.
    // The text "10" sets the height alone and the other fields take their defaults.
    struct Case {
        const char* values; // null: missing
        const char* face;   // null: missing
        LONG height;
        LONG weight;
        BYTE italic, underline, strikeOut, pitchAndFamily;
        COLORREF colour;
        int value4, value5;
        const char* expectedFace;
    } cases[] = {
        {nullptr, nullptr, 12, 400, 0, 0, 0, 0, 0, -1, -1, "Times New Roman"},
        {"0, 0x3, 0x0, -1, -1, 0x0", "Arial", 12, 700, 1, 0, 0, 0, 0, -1, -1, "Arial"},
        {"-14, 0xC, 0xFF00, 9, 10, 0x22", "Verdana", 14, 400, 0, 1, 1, 0x22, 0xFF00, 9, 10,
         "Verdana"},
        {"2001, 0x0, 0x0, -1, -1, 0x0", "", 12, 400, 0, 0, 0, 0, 0, -1, -1, "Times New Roman"},
        {"2000, 0x0, 0x0, -1, -1, 0x0", "abcdefghijklmnopqrstuvwxyzabcdef", 2000, 400, 0, 0, 0, 0,
         0, -1, -1, "Times New Roman"},
        {"10", "abcdefghijklmnopqrstuvwxyzabcde", 10, 400, 0, 0, 0, 0, 0, -1, -1,
         "abcdefghijklmnopqrstuvwxyzabcde"},
    };
    for (const Case& c : cases) {
        WriteProfileString("Settings", "GlobalFontValues", c.values);
        WriteProfileString("Settings", "GlobalFontFace", c.face);
        // The font starts uninitialised, and the other outputs start at values the first row does
        // not expect, so the load has to write them itself.
        LOGFONTA font;
        COLORREF colour = 1;
        int value4 = 0, value5 = 0;
        EXPECT_TRUE(LoadGlobalFont(font, colour, value4, value5));
        const char* label = c.values ? c.values : "(missing)";
        EXPECT_EQ(font.lfHeight, c.height) << label;
        EXPECT_EQ(font.lfWeight, c.weight) << label;
        EXPECT_EQ(font.lfItalic, c.italic) << label;
        EXPECT_EQ(font.lfUnderline, c.underline) << label;
        EXPECT_EQ(font.lfStrikeOut, c.strikeOut) << label;
        EXPECT_EQ(font.lfPitchAndFamily, c.pitchAndFamily) << label;
        EXPECT_EQ(colour, c.colour) << label;
        EXPECT_EQ(value4, c.value4) << label;
        EXPECT_EQ(value5, c.value5) << label;
        EXPECT_STREQ(font.lfFaceName, c.expectedFace) << label;
    }
}

TEST_F(GlobalFontTest, SaveWritesTheTextThatLoadReads) {
    // A negative height is saved as its absolute value, so -16 and 16 give the same number.
    // Heights 0 and 3000 are outside the range and are saved as 12.
    struct Case {
        LONG height;
        LONG weight;
        BYTE italic;
        const char* text;
    } cases[] = {
        {-16, 700, 1, "16, 0x3, 0xABCDEF, 4, 5, 0x22"},
        {16, 600, 0, "16, 0x0, 0xABCDEF, 4, 5, 0x22"}, // only 700 is bold
        {0, 400, 0, "12, 0x0, 0xABCDEF, 4, 5, 0x22"},
        {3000, 400, 0, "12, 0x0, 0xABCDEF, 4, 5, 0x22"},
    };
    for (const Case& c : cases) {
        LOGFONTA font{};
        font.lfHeight = c.height;
        font.lfWeight = c.weight;
        font.lfItalic = c.italic;
        font.lfPitchAndFamily = 0x22;
        std::strcpy(font.lfFaceName, "Tahoma");
        EXPECT_TRUE(SaveGlobalFont(font, 0xABCDEF, 4, 5));
        EXPECT_EQ(GetProfileString("Settings", "GlobalFontValues"), c.text) << c.height;
        EXPECT_EQ(GetProfileString("Settings", "GlobalFontFace"), "Tahoma");
    }
}

TEST_F(GlobalFontTest, TheModelsDefaultFontGoesBackToTheStore) {
    WriteProfileString("Settings", "GlobalFontValues", "-20, 0x5, 0x123, 1, 2, 0x12");
    WriteProfileString("Settings", "GlobalFontFace", "Courier New");
    CQELMain::LoadGlobalFont();
    // A null key drops the whole section. Without this the face check would pass on the text
    // written above even if the save wrote nothing.
    WriteProfileString("Settings", nullptr, nullptr);
    CQELMain::SaveGlobalFont();
    EXPECT_EQ(GetProfileString("Settings", "GlobalFontValues"), "20, 0x5, 0x123, 1, 2, 0x12");
    EXPECT_EQ(GetProfileString("Settings", "GlobalFontFace"), "Courier New");
}

} // namespace
