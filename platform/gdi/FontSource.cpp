/*
 * Lists the installed font families through fontconfig and tells whether a given family is among
 * them. An enumeration first merges the patterns of each family into one Family record, then emits
 * one face record per character set whose probe character that family covers. The probe table
 * drives both this and the script name lookup, so the two agree on names. Both queries hold the
 * lock on qel::text::FontMutex during their fontconfig work, and the source has no fields, so each
 * call asks fontconfig again.
 */
#include "platform/gdi/FontSource.h"

#include "platform/gdi/FontRealized.h"
#include "platform/gdi/TextRender.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>

namespace {

// The character sets the enumeration reports, each with a character that
// only a face covering that set's letters holds.
struct CharSetProbe {
    BYTE charSet;
    const char* script;
    FcChar32 probe;
};
// A row's position is also its index in Family::covers, and the row order is the order in which
// the records of one face come out.
constexpr CharSetProbe kCharSetProbes[] = {
    {ANSI_CHARSET, "Western", 0x00E9},                // e acute
    {EASTEUROPE_CHARSET, "Central European", 0x0151}, // o double acute
    {RUSSIAN_CHARSET, "Cyrillic", 0x0436},            // zhe
    {GREEK_CHARSET, "Greek", 0x03BB},                 // lambda
    {TURKISH_CHARSET, "Turkish", 0x011F},             // g breve
    {HEBREW_CHARSET, "Hebrew", 0x05D0},               // alef
    {ARABIC_CHARSET, "Arabic", 0x0627},               // alef
    {BALTIC_CHARSET, "Baltic", 0x0117},               // e dot
    {THAI_CHARSET, "Thai", 0x0E01},                   // ko kai
    {SHIFTJIS_CHARSET, "Japanese", 0x3042},           // hiragana a
    {HANGEUL_CHARSET, "Hangul", 0xAC00},              // ga
    {GB2312_CHARSET, "CHINESE_GB2312", 0x4E2D},       // zhong
    {CHINESEBIG5_CHARSET, "CHINESE_BIG5", 0x570B},    // guo (traditional)
};

// unique_ptr calls a deleter only for a non-null pointer, so a failed create needs no check in
// these three.
struct FcPatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FcObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FcFontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

// Returns null when the set cannot be created. The caller owns the result and wraps it in a
// unique_ptr.
FcObjectSet* ObjectSet(std::initializer_list<const char*> names) {
    FcObjectSet* set = FcObjectSetCreate();
    for (const char* name : names)
        if (set)
            FcObjectSetAdd(set, name);
    return set;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which the
// non-ASCII bytes of a name give where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A family's facts gathered over all its styles.
struct Family {
    bool scalable = false;
    bool fixed = false;
    // The union over all styles: a set counts as covered when at least one style holds its probe
    // character.
    std::vector<bool> covers = std::vector<bool>(std::size(kCharSetProbes), false);
};

// The family kind may come from the name, but the pitch bits come from the reported spacing alone.
// A name with "mono" and no fixed spacing gives FF_MODERN with VARIABLE_PITCH. A name holding both
// "sans" and "serif" stays FF_SWISS.
BYTE PitchAndFamilyOf(const Family& family, const std::string& name) {
    const std::string lower = Lower(name);
    BYTE kind = FF_SWISS;
    if (family.fixed || lower.find("mono") != std::string::npos)
        kind = FF_MODERN;
    else if (lower.find("serif") != std::string::npos && lower.find("sans") == std::string::npos)
        kind = FF_ROMAN;
    return BYTE(kind | (family.fixed ? FIXED_PITCH : VARIABLE_PITCH));
}

class FontconfigSource : public IFontSource {
public:
    std::vector<EnumeratedFace> EnumerateFaces() override {
        std::vector<EnumeratedFace> faces;
        std::map<std::string, Family> families;
        std::vector<std::string> order;
        // Fontconfig's configuration is shared with the drawing code.
        const std::lock_guard<std::mutex> lock(qel::text::FontMutex());
        // An empty pattern matches every font. These holders are declared after the lock, so they
        // are destroyed before the mutex is released.
        std::unique_ptr<FcPattern, FcPatternDeleter> pattern(FcPatternCreate());
        // Fontconfig returns only the properties named here, so any property read in the loop
        // below must be in this list.
        std::unique_ptr<FcObjectSet, FcObjectSetDeleter> objects(
            ObjectSet({FC_FAMILY, FC_SCALABLE, FC_SPACING, FC_CHARSET}));
        if (!pattern || !objects)
            return faces;
        std::unique_ptr<FcFontSet, FcFontSetDeleter> list(
            FcFontList(nullptr, pattern.get(), objects.get()));
        if (!list)
            return faces;
        for (int i = 0; i < list->nfont; ++i) {
            FcPattern* font = list->fonts[i];
            FcChar8* name = nullptr;
            // The first family name is the face's own; the others are
            // translations and style families.
            if (FcPatternGetString(font, FC_FAMILY, 0, &name) != FcResultMatch || !name)
                continue;
            // The string belongs to the pattern in the list, so it is copied for use as a key.
            const std::string face(reinterpret_cast<const char*>(name));
            // The length is counted in bytes and must leave room for a terminating null: with the
            // Win32 value of 32, a name of 31 bytes passes and one of 32 is dropped.
            if (face.empty() || face.size() >= size_t(LF_FACESIZE))
                continue;
            // Later styles of a family find the entry the first one made, so each name enters the
            // order once.
            auto [entry, added] = families.try_emplace(face);
            if (added)
                order.push_back(face);
            Family& family = entry->second;
            FcBool scalable = FcFalse;
            if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable)
                family.scalable = true;
            // Stays 0, meaning proportional, when the font reports no spacing. The test below
            // accepts FC_MONO and the higher FC_CHARCELL, but not FC_DUAL.
            int spacing = 0;
            if (FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch &&
                spacing >= FC_MONO)
                family.fixed = true;
            // Borrowed from the pattern and not freed here. A font without coverage still counts
            // for the scalable and fixed flags set above.
            FcCharSet* coverage = nullptr;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &coverage) != FcResultMatch || !coverage)
                continue;
            for (size_t probe = 0; probe < std::size(kCharSetProbes); ++probe)
                if (FcCharSetHasChar(coverage, kCharSetProbes[probe].probe))
                    family.covers[probe] = true;
        }
        std::sort(order.begin(), order.end());
        for (const std::string& name : order) {
            const Family& family = families[name];
            bool any = false;
            for (size_t probe = 0; probe < std::size(kCharSetProbes); ++probe) {
                if (!family.covers[probe])
                    continue;
                any = true;
                // A family covering only the Western and Cyrillic probes gives two records, alike
                // but for script and character set.
                faces.push_back({name, kCharSetProbes[probe].script, kCharSetProbes[probe].charSet,
                                 PitchAndFamilyOf(family, name), family.scalable,
                                 !family.scalable});
            }
            // A face without the letters of any set is a symbol face.
            if (!any)
                faces.push_back({name, "Symbol", SYMBOL_CHARSET,
                                 BYTE(FF_DECORATIVE | VARIABLE_PITCH), family.scalable,
                                 !family.scalable});
        }
        return faces;
    }

    // Fontconfig compares the name with all family names of a font, translations included, so this
    // can be true for a name that EnumerateFaces does not list. No substitute font is considered.
    bool HasFamily(const std::string& family) override {
        if (family.empty())
            return false;
        const std::lock_guard<std::mutex> lock(qel::text::FontMutex());
        std::unique_ptr<FcPattern, FcPatternDeleter> pattern(FcPatternCreate());
        std::unique_ptr<FcObjectSet, FcObjectSetDeleter> objects(ObjectSet({FC_FAMILY}));
        if (!pattern || !objects)
            return false;
        // The name goes to fontconfig as a pattern value, never as a file.
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(family.c_str()));
        std::unique_ptr<FcFontSet, FcFontSetDeleter> list(
            FcFontList(nullptr, pattern.get(), objects.get()));
        return list && list->nfont > 0;
    }
};

} // namespace

// The source is built on the first call, which C++ makes thread-safe, and the reference stays
// valid until the program exits.
IFontSource& SystemFontSource() {
    static FontconfigSource source;
    return source;
}

// Returns string literals, so the result is never null and needs no freeing. The symbol set has no
// probe character and is therefore handled apart from the table.
const char* ScriptNameOfCharSet(BYTE charSet) {
    for (const CharSetProbe& probe : kCharSetProbes)
        if (probe.charSet == charSet)
            return probe.script;
    return charSet == SYMBOL_CHARSET ? "Symbol" : "";
}
