// The font-name box's list over a fake enumeration: the web-safe filter and
// its switch entry, one entry per face or per script, vertical faces, the
// preview font, the face-and-character-set walk and completion.
#include "app/editors/richtext/FontList.h"
#include "support/FakeFontSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Byte order: the tests do not depend on the machine's locale.
int ByteOrder(const std::string& a, const std::string& b) {
    // The sign of the result gives the order, and zero means equal.
    return a.compare(b);
}

// The texts keep the order of the list, so comparing them also checks the sorting.
std::vector<std::string> Texts(const FontListFill& fill) {
    std::vector<std::string> texts;
    for (const FontListItem& item : fill.items)
        texts.push_back(item.text);
    return texts;
}

// Every web-safe face but "Andale Mono", two faces outside the table, one
// face with three scripts, a raster face and a vertical face.
FakeFontSource SampleFonts() {
    // The faces are added out of alphabetical order, so the fill has to sort them itself.
    FakeFontSource fonts;
    for (const char* face : {"Tahoma", "Arial", "Arial Black", "Comic Sans MS", "Courier New",
                             "Georgia", "Impact", "Times New Roman", "Trebuchet MS", "Verdana"})
        fonts.Add(face);
    fonts.Add("Gentium");
    fonts.Add("Nimbus");
    fonts.Add("Nimbus", 161, "Greek");
    fonts.Add("Nimbus", 204, "Cyrillic");
    fonts.Add("Fixedsys", 0, "Western", false, true);
    return fonts;
}

FontListFill Fill(IFontSource& fonts, FontListOptions options, const std::string& remembered = "") {
    // The fixed comparison lets the tests expect exact lists and indices. With nothing remembered,
    // the fill gets an empty text.
    return FillFontList(fonts.EnumerateFaces(), options, remembered, ByteOrder);
}

} // namespace

// Default options list web-safe faces only, so Gentium and Nimbus drop out although they are
// installed, and a table face that is not installed is not listed either.
TEST(FontList, WebSafeOnlyListsTheTablesInstalledFacesAndTheSwitch) {
    FakeFontSource fonts = SampleFonts();
    FontListOptions options;
    const FontListFill fill = Fill(fonts, options);
    const std::vector<std::string> expected = {
        "Arial",  "Arial Black",     "Comic Sans MS", "Courier New", "Georgia",         "Impact",
        "Tahoma", "Times New Roman", "Trebuchet MS",  "Verdana",     "[Show All Fonts]"};
    EXPECT_EQ(Texts(fill), expected) << "\"Andale Mono\" is missing: ten faces and the switch";
    const FontEntry& toggle = fill.items.back().entry;
    // The switch entry's face is kShowWebSafeFontsText even while its visible text is "[Show All
    // Fonts]", so the text and the face have to be read separately.
    EXPECT_EQ(toggle.face, kShowWebSafeFontsText);
    EXPECT_EQ(toggle.flags, kFontEntrySwitch | kFontEntryDefault);
    EXPECT_EQ(toggle.charSet, 0);
    EXPECT_EQ(toggle.pitchAndFamily, 0);
    // The bound i + 1 leaves out the switch at the end, which carries other flags than the font
    // entries.
    for (size_t i = 0; i + 1 < fill.items.size(); ++i)
        EXPECT_EQ(fill.items[i].entry.flags, kFontEntryWebSafe | kFontEntryTrueType)
            << fill.items[i].text;
}

// Nimbus has three scripts. Hiding the character sets folds them into one plain name; showing them
// adds the script in brackets, and the entries then sort by it: Cyrillic, Greek, Western.
TEST(FontList, ScriptsHiddenGiveOneEntryPerFaceAndShownOnePerScript) {
    FakeFontSource fonts = SampleFonts();
    struct Case {
        const char* what;
        bool hideCharsets;
        std::vector<std::string> nimbus;
    } const cases[] = {
        {"hidden", true, {"Nimbus"}},
        {"shown", false, {"Nimbus (Cyrillic)", "Nimbus (Greek)", "Nimbus (Western)"}},
    };
    for (const Case& c : cases) {
        FontListOptions options;
        // Nimbus is outside the web-safe table, so the filter has to be off for it to be listed at
        // all.
        options.webSafeOnly = false;
        options.hideCharsets = c.hideCharsets;
        const FontListFill fill = Fill(fonts, options);
        std::vector<std::string> nimbus;
        // Searching backwards from position 0 can match only at the very beginning, which makes
        // this a prefix test.
        for (const std::string& text : Texts(fill))
            if (text.rfind("Nimbus", 0) == 0)
                nimbus.push_back(text);
        EXPECT_EQ(nimbus, c.nimbus) << c.what;
        EXPECT_EQ(Texts(fill).back(), kShowWebSafeFontsText) << c.what << ": the switch shows all";
        // A face of one script keeps its plain name either way; a raster
        // face never shows.
        EXPECT_GE(FindFontExact(fill.items, "Gentium"), 0) << c.what;
        EXPECT_LT(FindFontExact(fill.items, "Fixedsys"), 0) << c.what;
    }
}

// A vertical face has a name beginning with "@". It is dropped on a double-byte system even with
// scripts shown; elsewhere it is dropped only when the system lists vertical faces and scripts are
// hidden.
TEST(FontList, VerticalFacesAreDroppedWhereTheSystemListsThem) {
    FakeFontSource fonts;
    fonts.Add("@Mincho", 128, "Japanese");
    fonts.Add("Mincho", 128, "Japanese");
    struct Case {
        const char* what;
        bool doubleByte;
        bool listsVertical;
        bool hideCharsets;
        bool listed;
    } const cases[] = {
        {"double-byte system", true, false, false, false},
        {"lists them, scripts hidden", false, true, true, false},
        {"lists them, scripts shown", false, true, false, true},
        {"older system, scripts hidden", false, false, true, true},
    };
    for (const Case& c : cases) {
        FontListOptions options;
        options.webSafeOnly = false;
        // Switching the web-safe features off as well removes the switch entry, so the list holds
        // fonts only.
        options.webSafeFeatures = false;
        options.doubleByteSystem = c.doubleByte;
        options.listsVerticalFaces = c.listsVertical;
        options.hideCharsets = c.hideCharsets;
        EXPECT_EQ(FindFontExact(Fill(fonts, options).items, "@Mincho") >= 0, c.listed) << c.what;
    }
}

// A default entry wins over the remembered text: "Georgia" is installed and remembered, yet the
// default entry is selected.
TEST(FontList, TheDefaultEntryIsSelectedElseTheRememberedTextIsFoundAgain) {
    FakeFontSource fonts = SampleFonts();
    FontListOptions plain;
    plain.webSafeOnly = false;
    plain.webSafeFeatures = false;
    plain.defaultEntry = true;
    FontListFill fill = Fill(fonts, plain, "Georgia");
    // The selection can be -1, which as a size_t would index far outside the list, so the test has
    // to stop here in that case.
    ASSERT_GE(fill.selection, 0);
    EXPECT_EQ(fill.items[size_t(fill.selection)].text, kDefaultFontText);
    EXPECT_EQ(fill.items[size_t(fill.selection)].entry.flags, kFontEntryDefault);
    plain.defaultEntry = false;
    // The remembered text needs only to be the beginning of an entry, and case does not count:
    // "geo" selects Georgia.
    fill = Fill(fonts, plain, "geo");
    ASSERT_GE(fill.selection, 0);
    EXPECT_EQ(fill.items[size_t(fill.selection)].text, "Georgia") << "found by its beginning";
    fill = Fill(fonts, plain, "Wingdings");
    EXPECT_EQ(fill.selection, -1);
    EXPECT_EQ(fill.editText, "Wingdings") << "a face the system lacks stays as text";
}

// The symbol face is recognised by its name without regard to case, and its set 2 and pitch 0x52
// both become 0. Another face keeps its own values, as Georgia keeps 161 and 0x12. The switch and
// the default entry name no font, so they have no preview.
TEST(FontList, OnlyTheSymbolFacePreviewsWithoutItsCharacterSetAndPitch) {
    struct Case {
        FontEntry entry;
        bool previews;
        BYTE charSet;
        BYTE pitch;
    } const cases[] = {
        {{"Symbol", "Symbol", 2, 0x52, kFontEntryTrueType}, true, 0, 0},
        {{"SYMBOL", "Symbol", 2, 0x52, 0}, true, 0, 0},
        {{"Georgia", "Greek", 161, 0x12, 0}, true, 161, 0x12},
        {{kShowWebSafeFontsText, "", 0, 0, kFontEntrySwitch | kFontEntryDefault}, false, 0, 0},
        {{kDefaultFontText, "", 0, 0, kFontEntryDefault}, false, 0, 0},
    };
    for (const Case& c : cases) {
        LOGFONT font{};
        // No case expects 99, so a character set that was left unwritten would show up in the
        // comparison below.
        font.lfCharSet = 99;
        ASSERT_EQ(EntryPreviewFont(c.entry, kFontEntryHeight, font), c.previews) << c.entry.face;
        if (!c.previews)
            continue;
        // A negative height in a LOGFONT asks for the height of the characters rather than of the
        // whole cell.
        EXPECT_EQ(font.lfHeight, -13) << c.entry.face;
        EXPECT_STREQ(font.lfFaceName, c.entry.face.c_str());
        EXPECT_EQ(font.lfCharSet, c.charSet) << c.entry.face;
        EXPECT_EQ(font.lfPitchAndFamily, c.pitch) << c.entry.face;
    }
    // The text starts at 6 and moves to 6 + 13 = 19 only when both the flag in the entry and the
    // second argument ask for the glyph.
    const FontEntry safe{"Arial", "Western", 0, 0, kFontEntryWebSafe};
    EXPECT_EQ(EntryTextLeft(safe, true), 19) << "the glyph, then the text 13 pixels further";
    EXPECT_EQ(EntryTextLeft(safe, false), 6);
    EXPECT_EQ(EntryTextLeft({"Nimbus", "Western", 0, 0, 0}, true), 6);
}

// The lookup has two steps. It first walks the entries whose face matches exactly, case included,
// looking for the character set; set 1 accepts whichever entry it meets. If that fails, an entry
// with the same text is sought without regard to case.
TEST(FontList, SelectFaceWalksTheEntriesOfTheFaceForItsCharacterSet) {
    FakeFontSource fonts;
    fonts.Add("Nimbus", 0, "Western");
    fonts.Add("Nimbus", 2, "Symbol");
    fonts.Add("Nimbus", 161, "Greek");
    fonts.Add("Nimbus Mono");
    FontListOptions options;
    options.webSafeOnly = false;
    options.webSafeFeatures = false;
    const FontListFill fill = Fill(fonts, options);
    // Nimbus (Greek), Nimbus (Symbol), Nimbus (Western), Nimbus Mono.
    ASSERT_EQ(fill.items.size(), 4u);
    // Set 238 is not among Nimbus's entries, and no entry's text is plain "Nimbus" because all
    // three carry their script, so both steps fail. For "nimbus mono" the second step finds entry
    // 3, and set 5 plays no part.
    struct Case {
        const char* what;
        int selected;
        const char* face;
        BYTE charSet;
        int found;
    } const cases[] = {
        {"set 2 from nothing selected", -1, "Nimbus", 2, 1},
        {"set 2 from the Western entry", 2, "Nimbus", 2, 1},
        {"set 1 takes the first entry the walk meets", -1, "Nimbus", 1, 0},
        {"set 1 from the Western entry keeps it", 2, "Nimbus", 1, 2},
        {"a set the face lacks: the exact text", -1, "Nimbus", 238, -1},
        {"exact face, case counts", -1, "nimbus", 0, -1},
        {"a plain face is found by its text", -1, "nimbus mono", 5, 3},
    };
    // The starting entry matters for set 1: from nothing selected the walk meets entry 0, while
    // from entry 2 it stays there.
    for (const Case& c : cases)
        EXPECT_EQ(SelectFaceIndex(fill.items, c.selected, c.face, c.charSet), c.found) << c.what;
}

TEST(FontList, TypingCompletesFromTheFirstEntryBeginningWithTheText) {
    FakeFontSource fonts = SampleFonts();
    const FontListFill fill = Fill(fonts, FontListOptions{});
    // Tahoma sorts before Times New Roman but does not begin with "ti". The 2 typed characters
    // stay unselected and the remaining 13 of 15 are selected, so further typing replaces them.
    const FontCompletion ti = CompleteFontName(fill.items, "ti");
    ASSERT_GE(ti.entry, 0);
    EXPECT_EQ(fill.items[size_t(ti.entry)].text, "Times New Roman");
    EXPECT_EQ(ti.selectionStart, 2);
    EXPECT_EQ(ti.selectionEnd, 15) << "the completed tail is selected";
    // An empty text is a beginning of every entry, yet it must complete nothing.
    EXPECT_EQ(CompleteFontName(fill.items, "").entry, -1);
    EXPECT_EQ(CompleteFontName(fill.items, "zz").entry, -1);
    // The cases put the lower limit between "(" (40) and ")" (41) and leave out 127, so backspace,
    // blank and delete do not bring back a completion the user is removing.
    struct Code {
        int code;
        bool completes;
    } const codes[] = {{8, false},  {' ', false}, {'!', false}, {'(', false},
                       {')', true}, {'a', true},  {'~', true},  {127, false}};
    for (const Code& c : codes)
        EXPECT_EQ(CompletesOnCharacter(c.code), c.completes) << c.code;
}

// The switch is not a font, so confirming on it moves to the entry before it. Other entries stay
// selected.
TEST(FontList, AKeyboardOkMovesOffTheSwitchEntry) {
    FakeFontSource fonts = SampleFonts();
    const FontListFill fill = Fill(fonts, FontListOptions{});
    const int last = int(fill.items.size()) - 1;
    EXPECT_EQ(SelectionAfterKeyboardOk(fill.items, last), last - 1);
    EXPECT_EQ(SelectionAfterKeyboardOk(fill.items, 3), 3);
    // Entry 0 has none before it, so a list with the switch in front checks the move in the other
    // direction.
    std::vector<FontListItem> first = {fill.items.back(), fill.items.front()};
    EXPECT_EQ(SelectionAfterKeyboardOk(first, 0), 1) << "the switch as entry 0 moves to entry 1";
}

// Neither installed family is in the web-safe table. The enumeration adds the table's names for
// them, and Arial takes over both scripts of its family.
TEST(FontList, WebSafeNamesAreListedWhenTheirMappedFamilyIsInstalled) {
    FakeFontSource fonts;
    fonts.Add("Liberation Sans");
    fonts.Add("Liberation Sans", 204, "Cyrillic");
    fonts.Add("DejaVu Sans");
    const std::vector<EnumeratedFace> faces = EnumerateBoxFaces(fonts);
    std::vector<std::string> arial;
    bool verdana = false;
    bool georgia = false;
    for (const EnumeratedFace& face : faces) {
        if (face.face == "Arial")
            arial.push_back(face.script);
        // The result is gathered over the whole loop, because a later face must not clear what an
        // earlier one has set.
        verdana |= face.face == "Verdana";
        georgia |= face.face == "Georgia";
    }
    EXPECT_EQ(arial, (std::vector<std::string>{"Western", "Cyrillic"}));
    EXPECT_TRUE(verdana);
    EXPECT_FALSE(georgia) << "no family stands in for it";
    FontListOptions options;
    options.hideCharsets = true;
    // The faces go in directly because Fill would call the source's own enumeration, without the
    // added names. Two installed families give three names here, and hidden scripts reduce Arial
    // to one entry.
    const FontListFill fill = FillFontList(faces, options, "", ByteOrder);
    EXPECT_EQ(Texts(fill),
              (std::vector<std::string>{"Arial", "Tahoma", "Verdana", "[Show All Fonts]"}));
}
