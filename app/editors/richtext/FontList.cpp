/*
 * Builds the entries of a font name box and answers the searches, completion and drawing questions
 * about them. Enumerated faces, extended with aliases for web-safe names, are filtered, labelled
 * and sorted into items that pair the text shown with the font entry behind it. Selections are
 * indices into that sorted list, so they hold only until it is filled again. The searches compare
 * the shown text without regard to case, and the prefix search underlies the initial selection,
 * the choice by face and character set, and the completion of typed text.
 */
#include "app/editors/richtext/FontList.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace {

std::string Lower(std::string text) {
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // plain char can give for accented letters.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && Lower(a) == Lower(b);
}

// An empty prefix matches every text, so a prefix search for an empty string returns the first
// entry it looks at.
bool BeginsNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

enum class NameCount { Single, Several };

} // namespace

const std::vector<std::string>& WebSafeFaceNames() {
    static const std::vector<std::string> names = {
        "Andale Mono", "Tahoma", "Arial",           "Arial Black",  "Comic Sans MS", "Courier New",
        "Georgia",     "Impact", "Times New Roman", "Trebuchet MS", "Verdana"};
    return names;
}

bool IsWebSafeFace(const std::string& face) {
    for (const std::string& name : WebSafeFaceNames())
        if (EqualNoCase(name, face))
            return true;
    return false;
}

std::vector<EnumeratedFace> EnumerateBoxFaces(IFontSource& source) {
    std::vector<EnumeratedFace> faces = source.EnumerateFaces();
    // The loops below read this copy, because appending to the result could invalidate their
    // iterators. It also keeps added aliases from being taken for installed faces.
    const std::vector<EnumeratedFace> installed = faces;
    for (const std::string& name : WebSafeFaceNames()) {
        const std::string mapped = MapFaceName(name.c_str());
        // A name that maps to itself needs no alias. One that maps elsewhere gets an alias only if
        // it is not already listed and the family it maps to exists.
        if (EqualNoCase(mapped, name))
            continue;
        const bool listed =
            std::any_of(installed.begin(), installed.end(),
                        [&](const EnumeratedFace& face) { return EqualNoCase(face.face, name); });
        if (listed || !source.HasFamily(mapped))
            continue;
        bool added = false;
        // The mapped family can be listed once per script, and each such entry is copied under the
        // web-safe name so that its character sets stay selectable. If the family exists but was
        // not enumerated, a single ANSI entry stands for it.
        for (const EnumeratedFace& face : installed) {
            if (!EqualNoCase(face.face, mapped))
                continue;
            EnumeratedFace alias = face;
            alias.face = name;
            faces.push_back(alias);
            added = true;
        }
        if (!added)
            faces.push_back({name, ScriptNameOfCharSet(ANSI_CHARSET), ANSI_CHARSET,
                             BYTE(FF_SWISS | VARIABLE_PITCH), true, false});
    }
    return faces;
}

int LocaleCollation(const std::string& a, const std::string& b) {
    return std::strcoll(a.c_str(), b.c_str());
}

FontListFill FillFontList(const std::vector<EnumeratedFace>& faces, const FontListOptions& options,
                          const std::string& remembered, const FontCollation& collate) {
    // The enumeration's entries, in its order.
    std::vector<FontEntry> scratch;
    for (const EnumeratedFace& face : faces) {
        if (face.raster)
            continue;
        DWORD flags = face.trueType ? kFontEntryTrueType : 0;
        if (options.webSafeFeatures || options.webSafeOnly) {
            if (IsWebSafeFace(face.face))
                flags |= kFontEntryWebSafe;
            else if (options.webSafeOnly)
                continue;
        }
        // A leading @ marks a face for vertical text.
        if (!face.face.empty() && face.face[0] == '@' &&
            (options.doubleByteSystem || (options.listsVerticalFaces && options.hideCharsets)))
            continue;
        scratch.push_back({face.face, face.script, face.charSet, face.pitchAndFamily, flags});
    }
    // Counted after filtering, so a face with one surviving entry gets no script suffix. Keys are
    // compared with case, unlike the searches.
    std::map<std::string, NameCount> names;
    for (const FontEntry& entry : scratch) {
        auto [found, added] = names.try_emplace(entry.face, NameCount::Single);
        if (!added)
            found->second = NameCount::Several;
    }
    FontListFill fill;
    for (const FontEntry& entry : scratch) {
        auto found = names.find(entry.face);
        if (found == names.end())
            continue;
        FontListItem item{entry.face, entry};
        // Arial enumerated as Western and Greek becomes "Arial (Western)" and "Arial (Greek)".
        // With character sets hidden it becomes one "Arial" carrying the first entry's character
        // set, since erasing the name makes the loop skip the second. Entries without a script are
        // neither suffixed nor merged.
        const bool several = found->second == NameCount::Several && !entry.script.empty();
        if (several && !options.hideCharsets)
            item.text += " (" + entry.script + ")";
        fill.items.push_back(item);
        if (several && options.hideCharsets)
            names.erase(found);
    }
    if (options.webSafeFeatures) {
        // The entry keeps the same face whichever caption is shown; the switch flag is what
        // identifies it.
        FontEntry toggle{kShowWebSafeFontsText, "", 0, 0, kFontEntrySwitch | kFontEntryDefault};
        fill.items.push_back(
            {options.webSafeOnly ? kShowAllFontsText : kShowWebSafeFontsText, toggle});
    }
    if (options.defaultEntry)
        fill.items.push_back({kDefaultFontText, {kDefaultFontText, "", 0, 0, kFontEntryDefault}});
    // The box is sorted: every entry goes in at its place.
    std::stable_sort(fill.items.begin(), fill.items.end(),
                     [&collate](const FontListItem& a, const FontListItem& b) {
                         return collate(a.text, b.text) < 0;
                     });
    if (options.defaultEntry) {
        // Searched after sorting, because the sort moves the entries. Without a default entry, a
        // remembered name that matches nothing stays as edit text with no selection.
        fill.selection = FindFontExact(fill.items, kDefaultFontText);
    } else {
        fill.selection = FindFontPrefix(fill.items, remembered);
        if (fill.selection < 0)
            fill.editText = remembered;
    }
    return fill;
}

int FindFontPrefix(const std::vector<FontListItem>& items, const std::string& text, int after) {
    const int count = int(items.size());
    if (count == 0)
        return -1;
    // The entry at `after` is tried last: with five items and `after` 3 the order is 4, 0, 1, 2,
    // 3. A lone match is therefore found again.
    const int first = after < 0 || after >= count ? 0 : after + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        if (BeginsNoCase(items[size_t(index)].text, text))
            return index;
    }
    return -1;
}

int FindFontExact(const std::vector<FontListItem>& items, const std::string& text) {
    for (size_t i = 0; i < items.size(); ++i)
        if (EqualNoCase(items[i].text, text))
            return int(i);
    return -1;
}

int SelectFaceIndex(const std::vector<FontListItem>& items, int selected, const std::string& face,
                    BYTE charSet) {
    const int count = int(items.size());
    const int start = selected >= 0 && selected < count ? selected : FindFontPrefix(items, face);
    int current = start;
    // The prefix also finds longer names, such as Arial Black for Arial, so the entry's own face
    // must match exactly. The step limit ends walks that never return to their start: if the
    // selected item 5 lacks the prefix and items 2 and 7 have it, the walk would otherwise
    // alternate between 7 and 2.
    for (int steps = 0; current >= 0 && steps < count; ++steps) {
        const FontEntry& entry = items[size_t(current)].entry;
        if ((entry.charSet == charSet || charSet == DEFAULT_CHARSET) && entry.face == face)
            return current;
        const int next = FindFontPrefix(items, face, current);
        // The walk ends where it began, or where the search wrapped round
        // to an entry it has passed.
        if (next < 0 || next == start || (next < current && next >= start))
            break;
        current = next;
    }
    // Reached when no entry has both the face and the character set; an exact text match is
    // accepted with any character set, else -1.
    return FindFontExact(items, face);
}

bool CompletesOnCharacter(int code) {
    return code >= kCompletionFirstCode && code <= kCompletionLastCode;
}

FontCompletion CompleteFontName(const std::vector<FontListItem>& items, const std::string& typed) {
    FontCompletion completion;
    const std::string text = typed.substr(0, size_t(kFontTextLimit));
    if (text.empty())
        return completion;
    completion.entry = FindFontPrefix(items, text);
    if (completion.entry < 0)
        return completion;
    // The selection covers the part the user has not typed: "Ta" completed to "Tahoma" selects 2
    // to 6.
    completion.selectionStart = int(text.size());
    completion.selectionEnd = int(items[size_t(completion.entry)].text.size());
    return completion;
}

int SelectionAfterKeyboardOk(const std::vector<FontListItem>& items, int selected) {
    if (selected < 0 || selected >= int(items.size()) ||
        !(items[size_t(selected)].entry.flags & kFontEntrySwitch))
        return selected;
    // The switch entry is no font, so the choice moves to the entry before it, or to the second
    // when it comes first.
    return selected == 0 ? 1 : selected - 1;
}

bool EntryPreviewFont(const FontEntry& entry, int entryHeight, LOGFONT& font) {
    // The web-safe switch carries this flag too, so neither it nor the default entry gets a
    // preview, and `font` is left untouched.
    if (entry.flags & kFontEntryDefault)
        return false;
    font = LOGFONT{};
    // A negative height asks for character height without internal leading; an entry 18 high gives
    // -16.
    font.lfHeight = -(entryHeight - 2);
    font.lfWeight = FW_NORMAL;
    // The structure was zeroed above, so a name cut at the limit still ends in a null character.
    std::strncpy(font.lfFaceName, entry.face.c_str(), LF_FACESIZE - 1);
    // Symbol keeps the zeroed character set and pitch instead of the entry's values.
    if (Lower(entry.face) != "symbol") {
        font.lfCharSet = entry.charSet;
        font.lfPitchAndFamily = entry.pitchAndFamily;
    }
    return true;
}

bool EntryShowsGlyph(const FontEntry& entry, bool webSafeFeatures) {
    return webSafeFeatures && (entry.flags & kFontEntryWebSafe);
}

int EntryTextLeft(const FontEntry& entry, bool webSafeFeatures) {
    // Uses the same test as the glyph, so the text shifts exactly when a glyph is shown.
    return kFontTextIndent + (EntryShowsGlyph(entry, webSafeFeatures) ? kFontGlyphTextShift : 0);
}
