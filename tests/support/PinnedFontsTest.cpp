// The tests that draw text run with the project's own font configuration
// (support/fonts.conf, named in FONTCONFIG_FILE by the test set-up): the
// families the drawing code asks for resolve to the exact font files it
// names, and no other installed font can take their place.
#include "platform/gdi/TextRender.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// unique_ptr skips its deleter for a null pointer, so a match that fontconfig failed to return
// needs no special handling on destruction.
struct PatternFree {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

// The file fontconfig picks for `family`, as Pango asks for it.
std::string MatchedFile(const std::string& family, int weight = FC_WEIGHT_REGULAR,
                        int slant = FC_SLANT_ROMAN) {
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight);
    FcPatternAddInteger(pattern.get(), FC_SLANT, slant);
    // The order matters: the configuration's rules edit the request first, then the defaults fill
    // what is still unset, and FcFontMatch expects both to have been applied. The null
    // configuration means fontconfig's current one, which it loads on first use from the file
    // FONTCONFIG_FILE names.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // Matching looks for the nearest font, so an unknown family still yields a file. That is why
    // the tests compare the path instead of only checking that a match exists.
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        return "";
    // The string belongs to `match`, so it is copied into the returned std::string before the
    // pattern is destroyed.
    return reinterpret_cast<const char*>(file);
}

// Both folders end in a slash: one test appends a file name to them, the other uses them as path
// prefixes, where the slash keeps a sibling folder such as "liberation2/" from passing.
constexpr const char* kLiberation = "/usr/share/fonts/truetype/liberation/";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

class PinnedFonts : public ::testing::Test {
protected:
    void SetUp() override {
        const char* file = std::getenv("FONTCONFIG_FILE");
        // A fatal failure in SetUp keeps the test body from running, so no match is judged against
        // the machine's own fonts. The null test comes first because strstr must not be given
        // null.
        ASSERT_TRUE(file && std::strstr(file, "support/fonts.conf"))
            << "run by ctest, which names the project's font configuration";
    }
};

} // namespace

TEST_F(PinnedFonts, TheDrawingCodesFamiliesResolveToTheNamedFiles) {
    struct Case {
        const char* windowsFace;
        // On fontconfig's scale, where bold is 200, not the 700 of Windows.
        int weight;
        int slant;
        std::string file;
    };
    const std::string liberation = kLiberation;
    const std::string dejaVu = kDejaVu;
    const Case cases[] = {
        {"Arial", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, liberation + "LiberationSans-Regular.ttf"},
        {"Arial", FC_WEIGHT_BOLD, FC_SLANT_ITALIC, liberation + "LiberationSans-BoldItalic.ttf"},
        {"Times New Roman", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN,
         liberation + "LiberationSerif-Regular.ttf"},
        {"Times New Roman", FC_WEIGHT_BOLD, FC_SLANT_ROMAN,
         liberation + "LiberationSerif-Bold.ttf"},
        {"Courier New", FC_WEIGHT_REGULAR, FC_SLANT_ITALIC,
         liberation + "LiberationMono-Italic.ttf"},
        {"Tahoma", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, dejaVu + "DejaVuSans.ttf"},
        {"Verdana", FC_WEIGHT_BOLD, FC_SLANT_ROMAN, dejaVu + "DejaVuSans-Bold.ttf"},
        {"MS Sans Serif", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, dejaVu + "DejaVuSans.ttf"},
    };
    for (const Case& c : cases) {
        // The face mapping and the font configuration are checked as one chain: a wrong family
        // from MapFaceName or a wrong match for it both end in a different path.
        const std::string family = MapFaceName(c.windowsFace);
        EXPECT_EQ(MatchedFile(family, c.weight, c.slant), c.file)
            << c.windowsFace << " as " << family;
    }
}

TEST_F(PinnedFonts, OnlyTheNamedFilesAreSeen) {
    // A pattern without properties matches every font, so the list below holds all that the
    // configuration lets through.
    Pattern empty(FcPatternCreate());
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FILE, nullptr), &FcObjectSetDestroy);
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontList(nullptr, empty.get(), objects.get()), &FcFontSetDestroy);
    ASSERT_TRUE(fonts);
    // With no fonts the loop below would check nothing and pass.
    ASSERT_GT(fonts->nfont, 0);
    const std::string accepted[] = {
        "LiberationSans-Regular.ttf",
        "LiberationSans-Bold.ttf",
        "LiberationSerif-Regular.ttf",
        "LiberationMono-Regular.ttf",
        "DejaVuSans.ttf",
        "DejaVuSans-Bold.ttf",
        "DejaVuSerif.ttf",
        "DejaVuSansMono.ttf",
    };
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        ASSERT_EQ(FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file), FcResultMatch);
        const std::string path = reinterpret_cast<const char*>(file);
        const bool pinnedFolder = path.rfind(kLiberation, 0) == 0 || path.rfind(kDejaVu, 0) == 0;
        EXPECT_TRUE(pinnedFolder) << path;
        // The extra DejaVu faces share the core package's folder but are not
        // named, so they must stay out.
        EXPECT_EQ(path.find("Condensed"), std::string::npos) << path;
        EXPECT_EQ(path.find("ExtraLight"), std::string::npos) << path;
    }
    // A generic family and an unknown face end on a named file too.
    for (const char* family : {"sans-serif", "serif", "monospace", "Georgia", "Nimbus Sans"}) {
        // Asked for in regular weight and upright; which accepted file answers is left open.
        const std::string file = MatchedFile(family);
        bool named = false;
        // Compares the end of the path. The size test must come first: for an empty result and the
        // 14 characters of "DejaVuSans.ttf" the unsigned subtraction would wrap, and compare would
        // throw.
        for (const std::string& name : accepted)
            named = named || (file.size() >= name.size() &&
                              file.compare(file.size() - name.size(), name.size(), name) == 0);
        EXPECT_TRUE(named) << family << " -> " << file;
    }
}
