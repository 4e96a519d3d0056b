/*
 * Checks realized fonts all the way from the LOGFONT record to metrics, widths, coverage masks and
 * outlines. Tests build a record with MakeFont, get the shared font from CRealizedFont::Get, then
 * measure or draw with it. Since pixels depend on the installed faces, most expectations are
 * relations between results, such as sums, bounds or equality with a second route, and not stored
 * images. Outlines kept per font are compared with cairo's own path, and masks drawn by many
 * threads with masks drawn by one.
 */
#include "platform/gdi/TextRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A negative height sets the em and a positive one the cell. At most LF_FACESIZE - 1 bytes are
// copied into a zeroed record, so a longer name is cut but still ends in a NUL.
LOGFONTA MakeFont(const char* face, LONG height, LONG weight = FW_NORMAL,
                  BYTE quality = DEFAULT_QUALITY) {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfQuality = quality;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

std::shared_ptr<const CRealizedFont> Realize(const LOGFONTA& font) {
    return CRealizedFont::Get(font);
}

// The pointer refers to the string's own buffer, so the string must outlive its use and stay
// unchanged meanwhile.
const WCHAR* Units(const std::u16string& text) {
    return reinterpret_cast<const WCHAR*>(text.data());
}

int Width(const CRealizedFont& font, const std::u16string& text) {
    return font.Extent(Units(text), int(text.size())).cx;
}

// There is one advance per UTF-16 unit, not per character, so a surrogate pair fills two entries.
// The vector gets its full size first because the font writes straight into it.
std::vector<int> AdvancesOf(const CRealizedFont& font, const std::u16string& text) {
    std::vector<int> advances(text.size());
    font.Advances(Units(text), int(text.size()), advances.data());
    return advances;
}

// x is where the run starts and y is its base line, both in device pixels. The default clip starts
// at 0,0, so ink at negative coordinates is cut away. Null advances mean the font's own spacing;
// otherwise there must be one for each unit of the text.
CoverageMask RenderText(const CRealizedFont& font, const std::u16string& text, int x, int y,
                        RECT clip = {0, 0, 2000, 2000}, const int* advances = nullptr) {
    CoverageMask mask;
    font.Render(Units(text), int(text.size()), x, y, advances, clip, mask);
    return mask;
}

bool HasInk(const CoverageMask& mask) {
    return std::any_of(mask.alpha.begin(), mask.alpha.end(), [](BYTE value) { return value != 0; });
}

// The lowest row (in device pixels) that has ink.
int InkBottom(const CoverageMask& mask) {
    // Scans upwards from the last row and stops at the first one with ink, returning a device row
    // and not an index into the mask.
    for (int row = mask.height - 1; row >= 0; --row) {
        const BYTE* pixels = mask.alpha.data() + size_t(row) * size_t(mask.width);
        if (std::any_of(pixels, pixels + mask.width, [](BYTE value) { return value != 0; }))
            return mask.top + row;
    }
    // Without ink the result is the row just above the mask, which is also what an empty mask
    // gives.
    return mask.top - 1;
}

struct FaceCase {
    const char* windowsName;
    const char* installedName;
};

class FaceNameMapping : public testing::TestWithParam<FaceCase> {};

TEST_P(FaceNameMapping, MapsDocumentFacesToInstalledFamilies) {
    EXPECT_EQ(MapFaceName(GetParam().windowsName), GetParam().installedName);
}

// Lookup ignores case but needs the whole name: "Arial Black" is not treated as Arial. Unknown and
// empty names come back as they are.
INSTANTIATE_TEST_SUITE_P(Table, FaceNameMapping,
                         testing::Values(FaceCase{"Arial", "Liberation Sans"},
                                         FaceCase{"Times New Roman", "Liberation Serif"},
                                         FaceCase{"Courier New", "Liberation Mono"},
                                         FaceCase{"Tahoma", "DejaVu Sans"},
                                         FaceCase{"Verdana", "DejaVu Sans"},
                                         FaceCase{"MS Sans Serif", "DejaVu Sans"},
                                         FaceCase{"aRIAL", "Liberation Sans"},
                                         FaceCase{"COURIER NEW", "Liberation Mono"},
                                         FaceCase{"Some Unknown Face", "Some Unknown Face"},
                                         FaceCase{"Arial Black", "Arial Black"}, FaceCase{"", ""}));

// With no face name, either a fixed pitch or the FF_MODERN family alone must be enough to get a
// fixed pitch face.
TEST(RealizedFont, EmptyFaceChoosesFamilyByPitchAndFamily) {
    LOGFONTA fixed = MakeFont("", -16);
    fixed.lfPitchAndFamily = FIXED_PITCH;
    LOGFONTA modern = MakeFont("", -16);
    modern.lfPitchAndFamily = FF_MODERN;
    LOGFONTA swiss = MakeFont("", -16);
    swiss.lfPitchAndFamily = FF_SWISS;
    // Bit 0 of tmPitchAndFamily is set for variable pitch.
    EXPECT_EQ(Realize(fixed)->Metrics().tmPitchAndFamily & 0x01, 0);
    EXPECT_EQ(Realize(modern)->Metrics().tmPitchAndFamily & 0x01, 0);
    EXPECT_EQ(Realize(swiss)->Metrics().tmPitchAndFamily & 0x01, 0x01);
    // The flag could be right while the face is not, so the narrowest and widest letters are
    // measured as well.
    EXPECT_EQ(Width(*Realize(fixed), u"iiii"), Width(*Realize(fixed), u"WWWW"));
}

TEST(RealizedFont, CharacterHeightGivesTheEmAndCellMetricsAddUp) {
    auto font = Realize(MakeFont("Arial", -16));
    const TEXTMETRICA& metrics = font->Metrics();
    EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, metrics.tmHeight);
    // The em was fixed at 16 by the negative height, so whatever the cell has beyond that is
    // internal leading.
    EXPECT_EQ(metrics.tmInternalLeading, metrics.tmHeight - 16);
    EXPECT_GE(metrics.tmInternalLeading, 0);
    EXPECT_GE(metrics.tmExternalLeading, 0);
    EXPECT_GT(metrics.tmAveCharWidth, 0);
    EXPECT_GE(metrics.tmMaxCharWidth, metrics.tmAveCharWidth);
    EXPECT_EQ(metrics.tmWeight, FW_NORMAL);
    EXPECT_EQ(metrics.tmOverhang, 0);
    EXPECT_EQ(metrics.tmDigitizedAspectX, 96);
    EXPECT_EQ(metrics.tmPitchAndFamily & 0x07, 0x07); // vector, TrueType, variable pitch
    EXPECT_EQ(Width(*font, u"The quick brown fox"),
              Width(*Realize(MakeFont("Arial", -16)), u"The quick brown fox"));
}

// A positive height asks for the whole cell, ascent plus descent. Rounding to whole pixels may
// miss it by one, but ascent and descent must still add up to the reported height exactly.
TEST(RealizedFont, CellHeightIsMetWithinAPixel) {
    for (const char* face : {"Arial", "Times New Roman", "Courier New", "Tahoma"}) {
        for (LONG height : {9, 12, 16, 23, 40}) {
            const TEXTMETRICA& metrics = Realize(MakeFont(face, height))->Metrics();
            EXPECT_NEAR(metrics.tmHeight, height, 1) << face << " " << height;
            EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, metrics.tmHeight);
        }
    }
}

TEST(RealizedFont, ZeroHeightIsTheDefaultSixteenPixelCell) {
    EXPECT_NEAR(Realize(MakeFont("Arial", 0))->Metrics().tmHeight, 16, 1);
}

TEST(RealizedFont, AverageWidthFollowsThePlatformFacesAndLfWidth) {
    // The faces stand in for ones whose average width at a 16 pixel em is 7.
    EXPECT_EQ(Realize(MakeFont("Arial", -16))->Metrics().tmAveCharWidth, 7);
    LOGFONTA narrow = MakeFont("Arial", -16);
    narrow.lfWidth = 4;
    auto narrowFont = Realize(narrow);
    // lfWidth sets the average character width, and the text's extent has to shrink along with the
    // metric.
    EXPECT_EQ(narrowFont->Metrics().tmAveCharWidth, 4);
    EXPECT_LT(Width(*narrowFont, u"abcdefghij"),
              Width(*Realize(MakeFont("Arial", -16)), u"abcdefghij"));
}

TEST(RealizedFont, CacheSharesOneFontPerRecordWhateverTheFaceNameCase) {
    auto first = Realize(MakeFont("Arial", -17));
    auto second = Realize(MakeFont("ARIAL", -17));
    // Both pointers are held while they are compared, so equal addresses mean one shared object
    // and not a reused address.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_NE(first.get(), Realize(MakeFont("Arial", -18)).get());
}

// The character set picks the code page, while tmCharSet must hand back the requested value
// unchanged: DEFAULT_CHARSET and ANSI_CHARSET share 1252 but stay distinct in the metrics. The set
// in the last row falls back to 1252 too.
TEST(RealizedFont, CodePageFollowsTheCharacterSet) {
    const std::pair<BYTE, UINT> cases[] = {
        {ANSI_CHARSET, 1252},       {DEFAULT_CHARSET, 1252}, {SYMBOL_CHARSET, 42},
        {SHIFTJIS_CHARSET, 932},    {HANGEUL_CHARSET, 949},  {GB2312_CHARSET, 936},
        {CHINESEBIG5_CHARSET, 950}, {GREEK_CHARSET, 1253},   {TURKISH_CHARSET, 1254},
        {HEBREW_CHARSET, 1255},     {ARABIC_CHARSET, 1256},  {BALTIC_CHARSET, 1257},
        {RUSSIAN_CHARSET, 1251},    {THAI_CHARSET, 874},     {EASTEUROPE_CHARSET, 1250},
        {OEM_CHARSET, 437},         {BYTE(77), 1252},
    };
    for (const auto& [charSet, codePage] : cases) {
        LOGFONTA font = MakeFont("Arial", -12);
        font.lfCharSet = charSet;
        auto realized = Realize(font);
        EXPECT_EQ(realized->CodePage(), codePage) << int(charSet);
        EXPECT_EQ(realized->Metrics().tmCharSet, charSet);
    }
}

// Joined text must be exactly as wide as its parts, which rules out any change of width from
// kerning or ligatures across the join. Code that measures a line piece by piece depends on this.
TEST(RealizedFont, ExtentsAddUpPieceByPiece) {
    auto font = Realize(MakeFont("Arial", -16));
    const std::u16string pieces[][2] = {
        {u"a", u"b"}, {u"A", u"V"},              // a kerning pair in the face
        {u"f", u"i"},                            // a ligature in many faces
        {u"T", u"o"}, {u"ab ", u"\u05D0\u05D1"}, // right-to-left text goes through the full shaper
    };
    for (const auto& [left, right] : pieces) {
        EXPECT_EQ(Width(*font, left + right), Width(*font, left) + Width(*font, right))
            << std::string(left.begin(), left.end());
    }
}

TEST(RealizedFont, AdvancesSumToTheExtentAndTheHeightIsTheCell) {
    auto font = Realize(MakeFont("Times New Roman", -20));
    // The strings mix writing directions, a combining accent beside its ready-made letter, a
    // surrogate pair and a Chinese character, so the sum is checked where units and glyphs do not
    // match one to one.
    for (const std::u16string& text :
         {std::u16string(u"Hello, World"), std::u16string(u"mixed \u05E9\u05DC\u05D5\u05DD text"),
          std::u16string(u"e\u0301t\u00E9"), std::u16string(u"smile \U0001F600 \u4E00")}) {
        std::vector<int> advances = AdvancesOf(*font, text);
        SIZE extent = font->Extent(Units(text), int(text.size()));
        EXPECT_EQ(std::accumulate(advances.begin(), advances.end(), 0), extent.cx);
        EXPECT_EQ(extent.cy, font->Metrics().tmHeight);
    }
    std::u16string pair = u"\U0001F600";
    // The first half of a surrogate pair carries the whole advance and the second half has 0, so
    // the sum stays right with one entry per unit.
    EXPECT_EQ(AdvancesOf(*font, pair)[1], 0);
    EXPECT_EQ(font->Extent(Units(pair), 0).cx, 0);
}

TEST(RealizedFont, TabIsAsWideAsASpaceAndOtherControlsTakeNoRoom) {
    auto font = Realize(MakeFont("Arial", -16));
    EXPECT_EQ(Width(*font, u"a\tb"), Width(*font, u"a b"));
    EXPECT_EQ(Width(*font, u"a\r\nb"), Width(*font, u"ab"));
    // The Hebrew letter sends the line through the full shaper, which must drop the control
    // characters just as the plain route does.
    EXPECT_EQ(Width(*font, u"a\r\nb\u05D0"), Width(*font, u"ab\u05D0"));
}

TEST(RealizedFont, BoldIsWiderThanNormal) {
    std::u16string text = u"Bold and normal";
    EXPECT_GT(Width(*Realize(MakeFont("Arial", -16, FW_BOLD)), text),
              Width(*Realize(MakeFont("Arial", -16, FW_NORMAL)), text));
}

TEST(RealizedFont, CourierNewHasOneAdvanceForEveryCharacter) {
    auto font = Realize(MakeFont("Courier New", -13));
    // The accented and Cyrillic letters are there so that characters outside ASCII keep the same
    // fixed advance as well.
    std::vector<int> advances = AdvancesOf(*font, u"iW.m _|@\u00E9\u0416");
    for (int advance : advances)
        EXPECT_EQ(advance, advances.front());
    EXPECT_GT(advances.front(), 0);
}

TEST(RealizedFont, SymbolPageCharactersDrawAsTheirBytesWhenTheFaceLacksThem) {
    LOGFONTA symbol = MakeFont("Symbol", -16);
    symbol.lfCharSet = SYMBOL_CHARSET;
    auto font = Realize(symbol);
    // The low byte of each character gives the letter: U+F041 has 0x41, which is "A", so the three
    // measure like "Abc".
    std::u16string text = u"\uF041\uF062\uF063";
    EXPECT_EQ(Width(*font, text), Width(*font, u"Abc"));
    EXPECT_TRUE(HasInk(RenderText(*font, text, 10, 40)));
}

TEST(RealizedFont, AbcWidthsAddUpToTheAdvance) {
    auto font = Realize(MakeFont("Arial", -32));
    ABC widths[3];
    // Both ends of the range are included, so H to J fills exactly the three entries of the array.
    ASSERT_TRUE(font->CharABCWidths('H', 'J', widths));
    for (int index = 0; index < 3; ++index) {
        std::u16string text(1, char16_t('H' + index));
        // The A and C parts are signed and may be negative where ink overhangs, while abcB is
        // unsigned. The cast keeps the sum signed for the comparison with the width.
        EXPECT_EQ(widths[index].abcA + int(widths[index].abcB) + widths[index].abcC,
                  Width(*font, text));
        EXPECT_GT(widths[index].abcB, 0u);
    }
    // A range that runs backwards and a missing buffer are both refused with FALSE.
    EXPECT_FALSE(font->CharABCWidths('J', 'H', widths));
    EXPECT_FALSE(font->CharABCWidths('H', 'J', nullptr));
}

// Ordinary sizes draw from cached glyph images, very large ones through cairo.
class TextRenderSizes : public testing::TestWithParam<LONG> {};

TEST_P(TextRenderSizes, AliasedCoverageIsAllOrNothingAndSmoothedIsNot) {
    std::u16string text = u"Smooth or sharp: Qwg";
    // DEFAULT_QUALITY belongs with the aliased ones here: a pixel is either 0 or 255. The base
    // line at 300 leaves room above it for the 200 pixel size inside the default clip.
    for (BYTE quality : {DEFAULT_QUALITY, NONANTIALIASED_QUALITY, DRAFT_QUALITY}) {
        CoverageMask mask =
            RenderText(*Realize(MakeFont("Arial", GetParam(), FW_NORMAL, quality)), text, 5, 300);
        // A mask without ink would pass the check below trivially, so ink is required first.
        ASSERT_TRUE(HasInk(mask));
        EXPECT_TRUE(std::all_of(mask.alpha.begin(), mask.alpha.end(),
                                [](BYTE value) { return value == 0 || value == 255; }));
    }
    for (BYTE quality : {ANTIALIASED_QUALITY, CLEARTYPE_QUALITY}) {
        CoverageMask mask =
            RenderText(*Realize(MakeFont("Arial", GetParam(), FW_NORMAL, quality)), text, 5, 300);
        // One partly covered pixel is enough to show smoothing, as the insides of thick strokes
        // are still 255.
        EXPECT_TRUE(std::any_of(mask.alpha.begin(), mask.alpha.end(),
                                [](BYTE value) { return value > 0 && value < 255; }));
    }
}

TEST_P(TextRenderSizes, MaskHugsTheInkAroundTheBaseLine) {
    auto font = Realize(MakeFont("Arial", GetParam()));
    CoverageMask mask = RenderText(*font, u"HHHH", 100, 300);
    // The bytes are packed row after row without padding, which the index computation further down
    // relies on.
    ASSERT_EQ(mask.alpha.size(), size_t(mask.width) * size_t(mask.height));
    // Capitals sit on the base line and rise by the cap height.
    EXPECT_EQ(mask.top + mask.height, 300);
    EXPECT_GE(mask.top, 300 - font->Metrics().tmAscent);
    // Capitals must reach higher than half of the ascent, which catches a mask cut short at the
    // top.
    EXPECT_LT(mask.top, 300 - font->Metrics().tmAscent / 2);
    EXPECT_GE(mask.left, 100);
    EXPECT_LE(mask.left + mask.width, 100 + Width(*font, u"HHHH"));
    // Every edge row and column holds ink.
    auto inkAt = [&](int row, int column) { return mask.alpha[size_t(row * mask.width + column)]; };
    bool top = false, bottom = false, left = false, right = false;
    for (int column = 0; column < mask.width; ++column) {
        top = top || inkAt(0, column);
        bottom = bottom || inkAt(mask.height - 1, column);
    }
    for (int row = 0; row < mask.height; ++row) {
        left = left || inkAt(row, 0);
        right = right || inkAt(row, mask.width - 1);
    }
    EXPECT_TRUE(top && bottom && left && right);
}

INSTANTIATE_TEST_SUITE_P(Table, TextRenderSizes, testing::Values(-16, -200));

// A clipped drawing must be a window onto the full one: its box stays within the clip, and each of
// its pixels equals the pixel at the same device position in the unclipped mask.
TEST(TextRender, OnlyThePartInsideTheClipIsProduced) {
    auto font = Realize(MakeFont("Arial", -24));
    std::u16string text = u"Clipped text runs on";
    CoverageMask whole = RenderText(*font, text, 10, 40);
    RECT clip{40, 25, 90, 35};
    CoverageMask clipped = RenderText(*font, text, 10, 40, clip);
    ASSERT_TRUE(HasInk(clipped));
    EXPECT_GE(clipped.left, clip.left);
    EXPECT_GE(clipped.top, clip.top);
    EXPECT_LE(clipped.left + clipped.width, clip.right);
    EXPECT_LE(clipped.top + clipped.height, clip.bottom);
    // The clipped part is the same coverage as the whole mask there.
    for (int row = 0; row < clipped.height; ++row) {
        for (int column = 0; column < clipped.width; ++column) {
            // Each mask counts from its own corner, so the position goes through device
            // coordinates: with tops at 25 and 22, say, row 0 of the clipped mask is row 3 of the
            // whole one.
            int wholeRow = clipped.top + row - whole.top;
            int wholeColumn = clipped.left + column - whole.left;
            ASSERT_EQ(clipped.alpha[size_t(row * clipped.width + column)],
                      whole.alpha[size_t(wholeRow * whole.width + wholeColumn)]);
        }
    }
    EXPECT_FALSE(HasInk(RenderText(*font, text, 10, 40, RECT{500, 500, 600, 600})));
}

TEST(TextRender, EscapementTurnsTheRunCounterClockwise) {
    LOGFONTA font = MakeFont("Arial", -16);
    std::u16string text = u"A long line of text";
    CoverageMask flat = RenderText(*Realize(font), text, 200, 200);
    // Escapement is given in tenths of a degree, so 900 is a quarter turn.
    font.lfEscapement = 900;
    CoverageMask upright = RenderText(*Realize(font), text, 200, 200);
    // The line of text is far longer than it is high, so the ratio of the sides alone tells the
    // lying run from the standing one.
    EXPECT_GT(flat.width, 4 * flat.height);
    EXPECT_GT(upright.height, 4 * upright.width);
    // Read upwards from the reference point: the run rises above it, and the
    // letters' tops point left, so only descenders reach right of it.
    auto realized = Realize(font);
    // The bound is 201 and not 200 to allow one pixel of rounding at the reference point.
    EXPECT_LE(upright.top + upright.height, 201);
    EXPECT_LE(upright.left + upright.width, 201 + realized->Metrics().tmDescent);
    EXPECT_LE(upright.left, 200 - realized->Metrics().tmAscent / 2);
}

TEST(TextRender, UnderlineAndStrikeOutAddLines) {
    LOGFONTA plain = MakeFont("Arial", -16);
    LOGFONTA underlined = plain;
    underlined.lfUnderline = 1;
    LOGFONTA struck = plain;
    struck.lfStrikeOut = 1;
    // Capital H has nothing below the base line, so ink found there can only be the underline.
    std::u16string text = u"HH HH";
    int baseLine = 50;
    CoverageMask plainMask = RenderText(*Realize(plain), text, 10, baseLine);
    CoverageMask underlineMask = RenderText(*Realize(underlined), text, 10, baseLine);
    EXPECT_LT(InkBottom(plainMask), baseLine);
    EXPECT_GE(InkBottom(underlineMask), baseLine);
    // Strike-out crosses the gap between the words, where plain text has none.
    CoverageMask struckMask = RenderText(*Realize(struck), text, 10, baseLine);
    // The column lies two pixels before the second word begins, inside the gap left by the space.
    int gapColumn = 10 + Width(*Realize(plain), u"HH ") - 2;
    auto columnInk = [](const CoverageMask& mask, int column) {
        // Turns a device column into one of the mask. There is no range check, so the column must
        // lie inside the mask, as the gap between two inked words does.
        int local = column - mask.left;
        int ink = 0;
        for (int row = 0; row < mask.height; ++row)
            ink += mask.alpha[size_t(row * mask.width + local)] != 0;
        return ink;
    };
    EXPECT_EQ(columnInk(plainMask, gapColumn), 0);
    EXPECT_GT(columnInk(struckMask, gapColumn), 0);
}

TEST(TextRender, SpacingArrayPlacesEachCharacter) {
    auto font = Realize(MakeFont("Arial", -16));
    std::u16string text = u"IIII";
    std::vector<int> spread(text.size(), 30);
    CoverageMask own = RenderText(*font, text, 10, 40);
    CoverageMask spaced = RenderText(*font, text, 10, 40, {0, 0, 2000, 2000}, spread.data());
    // Three steps of 30 separate the first and last letters, so the ink spans more than 90 pixels
    // once the last stem is added; with the font's own narrow spacing it stays below that.
    EXPECT_GT(spaced.width, 3 * 30);
    EXPECT_LT(own.width, 3 * 30);
}

TEST(TextRender, EmptyTextAndEmptyClipGiveNoMask) {
    auto font = Realize(MakeFont("Arial", -16));
    EXPECT_EQ(RenderText(*font, u"", 10, 10).width, 0);
    // Spaces have a width but no ink, so the mask is empty although the extent is not.
    EXPECT_EQ(RenderText(*font, u"   ", 10, 10).width, 0);
    // Left and right are both 5, so this clip has no columns whatever its height.
    EXPECT_EQ(RenderText(*font, u"text", 10, 10, RECT{5, 5, 5, 50}).width, 0);
}

TEST(TextRender, SavesAMaskAsPng) {
    // A writable array and not a pointer to a literal, because mkdtemp replaces the six X's in
    // place with the name it chose.
    char folder[] = "/tmp/text-render-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/mask.png";
    CoverageMask mask = RenderText(*Realize(MakeFont("Arial", -16)), u"png", 10, 30);
    EXPECT_TRUE(SaveCoverageMaskPng(mask, path.c_str()));
    EXPECT_EQ(access(path.c_str(), F_OK), 0);
    // An empty mask is refused with false.
    EXPECT_FALSE(SaveCoverageMaskPng(CoverageMask{}, path.c_str()));
    // The file has to go first, since rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(folder);
}

TEST(TextOutline, CapitalIIsOneClosedFigureOfLines) {
    auto font = Realize(MakeFont("Arial", -100));
    std::vector<TextPathPoint> points;
    font->Outline(reinterpret_cast<const WCHAR*>(u"I"), 1, 20, 120, nullptr, points);
    ASSERT_GE(points.size(), 4u);
    EXPECT_EQ(points.front().type, PT_MOVETO);
    // Stops one short of the end, because the last point also carries the close flag and is
    // checked on its own below.
    for (size_t index = 1; index + 1 < points.size(); ++index)
        EXPECT_EQ(points[index].type, PT_LINETO) << index;
    EXPECT_EQ(points.back().type, PT_LINETO | PT_CLOSEFIGURE);
    // In device pixels: the stem stands on the base line at y = 120.
    for (const TextPathPoint& point : points) {
        EXPECT_GE(point.x, 20);
        EXPECT_LE(point.x, 20 + Width(*font, u"I"));
        // y grows downwards, so nothing may lie below 120; the hundredth allows for rounding in
        // the outline. The em of 100 bounds the other side.
        EXPECT_LE(point.y, 120.01);
        EXPECT_GE(point.y, 120 - 100);
    }
}

TEST(TextOutline, CurvedLettersKeepBezierTriples) {
    auto font = Realize(MakeFont("Arial", -50));
    std::vector<TextPathPoint> points;
    // A cubic curve takes three PT_BEZIERTO points, two controls and an end, so each run of them
    // that another point type ends must have a length divisible by 3.
    font->Outline(reinterpret_cast<const WCHAR*>(u"O"), 1, 0, 60, nullptr, points);
    int figures = 0;
    int closes = 0;
    size_t run = 0;
    for (const TextPathPoint& point : points) {
        // The close flag can be joined to the type of a figure's last point, so it is masked off
        // before types are compared.
        BYTE type = point.type & ~PT_CLOSEFIGURE;
        figures += type == PT_MOVETO;
        closes += (point.type & PT_CLOSEFIGURE) != 0;
        if (type == PT_BEZIERTO) {
            ++run;
        } else {
            EXPECT_EQ(run % 3, 0u);
            run = 0;
        }
    }
    EXPECT_EQ(figures, 2); // outer and inner contour
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(std::any_of(points.begin(), points.end(),
                            [](const TextPathPoint& point) { return point.type & PT_BEZIERTO; }));
}

// Upright lines are outlined from glyph outlines kept per font; a whole
// turn of escapement still goes through cairo's glyph path. Both must give
// the same points to the last bit, glyphs far from the origin and those of
// fallback faces included, twice over so that the kept outlines are used too.
TEST(TextOutline, KeptGlyphOutlinesMatchCairosGlyphPath) {
    struct Case {
        const char* face;
        LONG height;
        // Goes into lfWidth: 0 leaves the face's natural proportions, another value stretches or
        // squeezes it.
        LONG width;
        LONG weight;
        BYTE italic;
        std::u16string text;
        int x;
        int y;
        bool spacing;
    };
    const Case cases[] = {
        {"Arial", -130, 0, FW_BOLD, 0, u"Section 12 News", -500, -220, false},
        {"Arial", -130, 0, FW_BOLD, 0, u"Section 12 News", 0, 0, false},
        {"Times New Roman", -57, 0, FW_NORMAL, 1, u"Québec æ fj", 33, 71, false},
        {"Courier New", -200, 90, FW_NORMAL, 0, u"Stretched, spaced", -7, 300, true},
        {"Verdana", -11, 0, FW_NORMAL, 0, u"Small ΑβдЖ text", 5, 12, false},
        {"Arial", -40, 0, FW_NORMAL, 1, u"Mixed אב 中文 é", -90, 45, false},
        // Ten ems from the origin and beyond: a path keeps those glyphs too.
        {"Arial", -10, 0, FW_NORMAL, 0, u"A long line that runs well past ten ems", 60, 5, false},
        {"Arial", -10, 0, FW_NORMAL, 0, u"Farther along", -115, 3, false},
        {"Arial", -10, 0, FW_NORMAL, 0, u"Low", 0, 101, false},
    };
    for (const Case& test : cases) {
        LOGFONTA upright = MakeFont(test.face, test.height, test.weight);
        upright.lfWidth = test.width;
        upright.lfItalic = test.italic;
        LOGFONTA turned = upright;
        // 3600 tenths of a degree is a whole turn, so the text looks the same while taking the
        // other route.
        turned.lfEscapement = 3600;
        auto kept = Realize(upright);
        auto traced = Realize(turned);
        std::vector<int> spacing;
        if (test.spacing) {
            spacing = AdvancesOf(*kept, test.text);
            // Adds 0, 1 and 2 pixels in turn, so the array differs from the font's own advances
            // and a route that ignored it would be noticed.
            for (size_t index = 0; index < spacing.size(); ++index)
                spacing[index] += int(index % 3);
        }
        const int* advances = test.spacing ? spacing.data() : nullptr;
        std::vector<TextPathPoint> expected;
        traced->Outline(Units(test.text), int(test.text.size()), test.x, test.y, advances,
                        expected);
        // Two empty outlines would compare equal, so the reference must hold points first.
        ASSERT_FALSE(expected.empty()) << test.face << " at " << test.x;
        for (int round = 0; round < 2; ++round) {
            std::vector<TextPathPoint> points;
            kept->Outline(Units(test.text), int(test.text.size()), test.x, test.y, advances,
                          points);
            // Stops the test on a different count, since the loop below indexes both vectors by
            // the same number.
            ASSERT_EQ(points.size(), expected.size()) << test.face << " round " << round;
            for (size_t index = 0; index < points.size(); ++index) {
                // The comparison is exact on purpose, with no tolerance.
                EXPECT_EQ(points[index].x, expected[index].x) << test.face << " " << index;
                EXPECT_EQ(points[index].y, expected[index].y) << test.face << " " << index;
                EXPECT_EQ(points[index].type, expected[index].type) << test.face << " " << index;
            }
        }
    }
}

// A path keeps every glyph of a line, however far along it: each letter
// adds at least one figure of its own, the last ones too.
TEST(TextOutline, APathKeepsTheGlyphsFarAlongALine) {
    const std::u16string text = u"A long line that runs well past ten ems and on to its end";
    // Spaces are left out because they draw nothing and so add no figure.
    const size_t letters =
        size_t(std::count_if(text.begin(), text.end(), [](char16_t c) { return c != u' '; }));
    auto font = Realize(MakeFont("Arial", -10, FW_NORMAL));
    std::vector<TextPathPoint> points;
    font->Outline(Units(text), int(text.size()), 0, 10, nullptr, points);
    const size_t figures = size_t(std::count_if(points.begin(), points.end(), [](const auto& p) {
        return (p.type & ~PT_CLOSEFIGURE) == PT_MOVETO;
    }));
    // At least, not exactly: a letter such as "g" or "i" has more than one contour, and each
    // contour starts with its own PT_MOVETO.
    EXPECT_GE(figures, letters);
}

TEST(RealizedFont, ThreadsShareFontsAndGetTheSameResults) {
    std::u16string text = u"Threads \u05D0\u05D1 measure alike";
    int expected = Width(*Realize(MakeFont("Arial", -15)), text);
    std::vector<int> results(8, 0);
    std::vector<std::thread> threads;
    for (size_t index = 0; index < results.size(); ++index) {
        // The index is captured by value, since the loop variable moves on while the thread runs.
        // Each thread writes only its own element of results, so no lock is needed there.
        threads.emplace_back([&, index] {
            for (int round = 0; round < 20; ++round) {
                // The heights go through -15, -16 and -17 in turn, so the threads keep asking for
                // the same three fonts at the same time. Only rounds with -15 are measured, as the
                // expected width belongs to that size.
                LOGFONTA font = MakeFont("Arial", -15 - round % 3);
                auto realized = Realize(font);
                CoverageMask mask = RenderText(*realized, text, 0, 20);
                if (round % 3 == 0)
                    results[index] = Width(*realized, text);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int result : results)
        EXPECT_EQ(result, expected);
}

struct DrawCase {
    const char* face;
    LONG height;
    BYTE quality;
    const char16_t* text;
};

// Position and size are compared as well as the bytes: a 2 by 3 and a 3 by 2 mask could hold the
// same bytes and still be different pictures.
bool SameMask(const CoverageMask& left, const CoverageMask& right) {
    return left.left == right.left && left.top == right.top && left.width == right.width &&
           left.height == right.height && left.alpha == right.alpha;
}

// Threads that meet a font's glyphs for the first time at once, some the same
// text and some other text or other fonts, draw what one thread alone draws.
// The clip precision makes a font record of its own, with glyphs not yet
// drawn, that renders like the one-thread record.
TEST(TextRender, ThreadsDrawingNewGlyphsAtOnceGetTheOneThreadMasks) {
    const DrawCase cases[] = {
        {"Arial", -13, DEFAULT_QUALITY, u"Same words on every page"},
        {"Arial", -13, DEFAULT_QUALITY, u"Other words, other glyphs: xyz 0123"},
        {"Arial", -13, ANTIALIASED_QUALITY, u"Smoothed Same words on every page"},
        {"Times New Roman", -21, DEFAULT_QUALITY, u"Serif headline WQ&"},
        {"Courier New", -11, CLEARTYPE_QUALITY, u"mono(code) {x = 1;}"},
        {"Arial", -17, DEFAULT_QUALITY, u"Mixed \u05D0\u05D1\u05D2 and \u0416\u03A9"},
        {"Tahoma", -9, NONANTIALIASED_QUALITY, u"small print, many glyphs: abcdefghijklmnop"},
    };
    auto fontFor = [](const DrawCase& drawCase, BYTE clipPrecision) {
        LOGFONTA font = MakeFont(drawCase.face, drawCase.height, FW_NORMAL, drawCase.quality);
        font.lfClipPrecision = clipPrecision;
        return font;
    };
    // The two values only need to differ from each other, so that the threads do not get the fonts
    // whose glyphs were already drawn for the expected masks.
    constexpr BYTE kOneThread = 0x71;
    constexpr BYTE kManyThreads = 0x72;
    std::vector<CoverageMask> expected;
    for (const DrawCase& drawCase : cases) {
        const std::u16string text = drawCase.text;
        // All reference masks are drawn here, before any thread is started.
        expected.push_back(RenderText(*Realize(fontFor(drawCase, kOneThread)), text, 3, 40));
        ASSERT_TRUE(HasInk(expected.back())) << drawCase.face << " " << drawCase.height;
    }

    constexpr size_t kThreads = 8;
    constexpr size_t kCaseCount = sizeof cases / sizeof cases[0];
    // Every slot exists before the threads start, and each thread writes only to its own row, so
    // nothing is reallocated or shared while they draw.
    std::vector<std::vector<CoverageMask>> drawn(kThreads, std::vector<CoverageMask>(kCaseCount));
    std::atomic<size_t> ready{0};
    std::vector<std::thread> threads;
    for (size_t thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            // Each thread reports in and then waits for the other seven. Without this the first
            // could finish its drawing before the last was even created, and new glyphs would
            // hardly ever be met at the same moment.
            ready.fetch_add(1);
            while (ready.load() < kThreads)
                std::this_thread::yield();
            // Every thread starts on a case of its own and goes round them all,
            // so the same glyphs and other glyphs are drawn at the same time.
            for (size_t step = 0; step < kCaseCount; ++step) {
                // Thread 5 at step 3 draws case (5 + 3) % 7 = 1. With eight threads and seven
                // cases, thread 7 begins at case 0 together with thread 0, so two threads ask for
                // the same new glyphs from the first step.
                size_t index = (thread + step) % kCaseCount;
                const std::u16string text = cases[index].text;
                drawn[thread][index] =
                    RenderText(*Realize(fontFor(cases[index], kManyThreads)), text, 3, 40);
            }
        });
    }
    // The joins must come before the comparison: they end all writing to the masks and make the
    // results visible to this thread.
    for (std::thread& thread : threads)
        thread.join();
    for (size_t thread = 0; thread < kThreads; ++thread) {
        for (size_t index = 0; index < kCaseCount; ++index) {
            EXPECT_TRUE(SameMask(drawn[thread][index], expected[index]))
                << "thread " << thread << ": " << cases[index].face << " " << cases[index].height;
        }
    }
}

} // namespace
