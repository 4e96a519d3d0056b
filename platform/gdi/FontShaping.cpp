// Text into integer advances and positioned glyphs: the table road for
// simple characters, Pango for the rest, and the measurements built on them.
#include "platform/gdi/FontRealized.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace qel::text {
namespace {

// Table entries: a character the table cannot answer for, and one that
// takes room but draws nothing.
constexpr uint32_t kNeedsShaping = 0xFFFFFFFE;
constexpr uint32_t kNoGlyph = 0xFFFFFFFF;

constexpr char32_t kZeroWidthSpace = 0x200B;
// Takes the place of a surrogate without its partner, which UTF-8 cannot carry, and of codes past
// the last Unicode code point.
constexpr char32_t kReplacement = 0xFFFD;
constexpr UINT kMaxCodePoint = 0x10FFFF;

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Controls draw nothing; a tab is as wide as a space (DrawText widens it to
// its stop itself), the others take no room.
bool IsControl(char32_t character) {
    return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

// The combining marks below kSimpleLimit. FillBlock leaves them out of the table because their
// place depends on the character before them, so text holding one is shaped as a whole.
bool IsCombining(char32_t character) {
    return (character >= 0x0300 && character <= 0x036F) ||
           (character >= 0x0483 && character <= 0x0489);
}

// Appends one to four bytes: U+00E9 becomes C3 A9. There is no check for surrogates here;
// ShapeComplex has paired or replaced them before it calls.
void AppendUtf8(std::string& out, char32_t character) {
    if (character < 0x80) {
        out.push_back(char(character));
    } else if (character < 0x800) {
        out.push_back(char(0xC0 | (character >> 6)));
        out.push_back(char(0x80 | (character & 0x3F)));
    } else if (character < 0x10000) {
        out.push_back(char(0xE0 | (character >> 12)));
        out.push_back(char(0x80 | ((character >> 6) & 0x3F)));
        out.push_back(char(0x80 | (character & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (character >> 18)));
        out.push_back(char(0x80 | ((character >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((character >> 6) & 0x3F)));
        out.push_back(char(0x80 | (character & 0x3F)));
    }
}

// A cluster's whole-pixel width shared out over its characters (the second
// unit of a surrogate pair gets none), the rounding remainder going to the
// first ones so that the parts add up to the whole.
void ShareOut(int width, const WCHAR* text, int firstUnit, int endUnit, int* advances) {
    int characters = 0;
    for (int unit = firstUnit; unit < endUnit; ++unit) {
        bool trailing =
            unit > firstUnit && IsLowSurrogate(text[unit]) && IsHighSurrogate(text[unit - 1]);
        if (!trailing)
            ++characters;
    }
    // The first unit counts even when it is a low surrogate, so this is zero only for an empty
    // range; returning here keeps the division below from dividing by zero.
    if (characters == 0)
        return;
    // A width of 11 over 3 characters gives a share of 3 and a remainder of 2, so the advances are
    // 4, 4, 3. A negative width leaves 0 for each character.
    int share = width >= 0 ? width / characters : 0;
    int remainder = width - share * characters;
    for (int unit = firstUnit; unit < endUnit; ++unit) {
        bool trailing =
            unit > firstUnit && IsLowSurrogate(text[unit]) && IsHighSurrogate(text[unit - 1]);
        if (trailing) {
            advances[unit] = 0;
            continue;
        }
        advances[unit] = share + (remainder > 0 ? 1 : 0);
        remainder = remainder > 0 ? remainder - 1 : remainder;
    }
}

// Callers add up in 64 bits and narrow only here, so a very long text ends at the limit instead of
// wrapping to a negative width.
LONG ClampToLong(long long value) {
    return LONG(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

// Shape and measurement both pass units through here, so they agree on the character meant. For
// example U+F041 becomes U+0041, which is below kSimpleLimit and can therefore be answered from
// the table.
WCHAR RealizedFont::PrepareUnit(WCHAR unit) const {
    // Text converted through the Symbol page arrives as U+F020-U+F0FF; a face
    // without those characters shows the bytes' own Latin-1 letters.
    if (mapSymbols_ && unit >= 0xF020 && unit <= 0xF0FF)
        return WCHAR(unit - 0xF000);
    return unit;
}

// Null means the text has to go through ShapeComplex. The first use of a block fills it, and
// FillBlock locks FontMutex, so a caller must not already hold that lock. The pointer leads into
// simple_, whose entries do not change once their block is filled.
const RealizedFont::SimpleGlyph* RealizedFont::SimpleEntry(WCHAR unit) const {
    char32_t character = PrepareUnit(unit);
    if (character >= kSimpleLimit)
        return nullptr;
    // U+0416 is 1046, which falls in block 8, U+0400 to U+047F. call_once makes other threads wait
    // until the block is complete, so the read below needs no lock.
    int block = int(character) / kBlockSize;
    std::call_once(blockFilled_[size_t(block)], [this, block] { FillBlock(block); });
    const SimpleGlyph& entry = simple_[character];
    return entry.glyph == kNeedsShaping ? nullptr : &entry;
}

// Works out 128 entries with a single Pango pass: the characters the primary face holds are shaped
// as one string, and those that come back as one plain glyph are recorded. It must call
// ShapeComplex and not Shape, which would come back through SimpleEntry to the call_once still
// running and would also lock FontMutex a second time.
void RealizedFont::FillBlock(int block) const {
    char32_t begin = char32_t(block * kBlockSize);
    char32_t end = begin + kBlockSize;
    std::u16string candidates;
    for (char32_t character = begin; character < end; ++character) {
        if (IsControl(character)) {
            simple_[character] = {kNoGlyph, character == u'\t' ? spaceAdvance_ : 0};
            continue;
        }
        // Written before anything can return early: simple_ starts zeroed, and a zeroed entry
        // would pass for glyph 0 with no advance. Characters not recorded below keep this mark.
        simple_[character] = {kNeedsShaping, 0};
        if (!IsCombining(character))
            candidates.push_back(char16_t(character));
    }
    std::lock_guard lock(FontMutex());
    if (primary_ == nullptr) {
        // No face at all: nothing can be drawn, and nothing takes room.
        for (char16_t character : candidates)
            simple_[character] = {kNoGlyph, 0};
        return;
    }
    std::u16string held;
    for (char16_t character : candidates) {
        if (pango_font_has_char(primary_, character))
            held.push_back(character);
    }
    if (held.empty())
        return;
    ShapedText shaped;
    // Each held character is one UTF-16 unit, so a cluster's firstUnit is also the index into
    // `held`.
    ShapeComplex(reinterpret_cast<const WCHAR*>(held.data()), int(held.size()), shaped);
    for (const ShapedCluster& cluster : shaped.clusters) {
        // When characters share a cluster, or one needs several glyphs or none, a single glyph and
        // advance cannot describe it; it stays marked for shaping.
        if (cluster.endUnit - cluster.firstUnit != 1 || cluster.endGlyph - cluster.firstGlyph != 1)
            continue;
        const ShapedGlyph& glyph = shaped.glyphs[size_t(cluster.firstGlyph)];
        // Shape puts table glyphs on the primary face at offset zero, so a glyph from another face
        // or one with an offset cannot be kept here.
        if (shaped.faces[size_t(glyph.face)].face != primaryFace_.face || glyph.x != 0 ||
            glyph.y != 0)
            continue;
        simple_[held[size_t(cluster.firstUnit)]] = {glyph.glyph,
                                                    shaped.advances[size_t(cluster.firstUnit)]};
    }
}

// Returns the font's index in faces_, adding it on first sight, or -1 when no render face can be
// made. The caller holds FontMutex. Entries are found by pointer, and the reference taken keeps
// that address from being reused for another font.
int RealizedFont::RegisterFace(PangoFont* font) const {
    for (size_t index = 0; index < faces_.size(); ++index) {
        if (faces_[index].first == font)
            return int(index);
    }
    RenderFace renderFace;
    if (!MakeRenderFace(font, stretch_, renderFace))
        return -1;
    g_object_ref(font);
    faces_.emplace_back(font, renderFace);
    return int(faces_.size() - 1);
}

// Clears the result first, so one ShapedText can serve many calls; null or empty text leaves it
// empty. The table is tried unit by unit, and the first unit it cannot answer sends the whole text
// to ShapeComplex, since neighbours may shape together. The caller must not hold FontMutex.
void RealizedFont::Shape(const WCHAR* text, int count, ShapedText& shaped) const {
    shaped.advances.clear();
    shaped.clusters.clear();
    shaped.glyphs.clear();
    shaped.faces.clear();
    if (text == nullptr || count <= 0)
        return;
    shaped.advances.resize(size_t(count));
    shaped.clusters.reserve(size_t(count));
    shaped.glyphs.reserve(size_t(count));
    bool simple = true;
    for (int unit = 0; unit < count; ++unit) {
        const SimpleGlyph* entry = SimpleEntry(text[unit]);
        if (entry == nullptr) {
            simple = false;
            break;
        }
        int glyphIndex = int(shaped.glyphs.size());
        if (entry->glyph != kNoGlyph)
            shaped.glyphs.push_back({entry->glyph, 0, 0.0, 0.0});
        // A control gets a cluster with an empty glyph range, so clusters still cover each unit.
        shaped.clusters.push_back({unit, unit + 1, glyphIndex, int(shaped.glyphs.size())});
        shaped.advances[size_t(unit)] = entry->advance;
    }
    if (simple) {
        shaped.faces.push_back(primaryFace_);
        return;
    }
    // Drops what the table road had gathered. The advances need no clearing, as ShapeComplex
    // assigns them all again. The lock is taken only now because SimpleEntry may take it itself.
    shaped.clusters.clear();
    shaped.glyphs.clear();
    std::lock_guard lock(FontMutex());
    ShapeComplex(text, count, shaped);
}

// Turns the text into UTF-8, lets Pango split it into items and shape each one, then maps the byte
// clusters back to UTF-16 units. The text must not be null nor the count negative. Without a
// context or primary font the advances are all zero and there are no clusters.
void RealizedFont::ShapeComplex(const WCHAR* text, int count, ShapedText& shaped) const {
    shaped.advances.assign(size_t(count), 0);
    if (context_ == nullptr || primary_ == nullptr)
        return;

    // UTF-8 for Pango, with the UTF-16 unit each byte came from.
    std::string utf8;
    utf8.reserve(size_t(count) * 3);
    std::vector<int> unitOfByte;
    unitOfByte.reserve(size_t(count) * 3 + 1);
    std::vector<bool> control(size_t(count), false);
    for (int unit = 0; unit < count;) {
        char32_t character = PrepareUnit(text[unit]);
        int units = 1;
        if (IsHighSurrogate(character) && unit + 1 < count && IsLowSurrogate(text[unit + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
            character = 0x10000 + ((character - 0xD800) << 10) + (text[unit + 1] - 0xDC00);
            units = 2;
        } else if (IsHighSurrogate(character) || IsLowSurrogate(character)) {
            character = kReplacement;
        }
        if (IsControl(character)) {
            // Pango would draw controls as boxes and cut runs at them.
            control[size_t(unit)] = true;
            character = character == u'\t' ? char32_t(u' ') : kZeroWidthSpace;
        }
        size_t before = utf8.size();
        AppendUtf8(utf8, character);
        unitOfByte.insert(unitOfByte.end(), utf8.size() - before, unit);
        unit += units;
    }
    // One entry past the last byte, so a cluster that ends with the text finds its end unit. For
    // U+00E9 followed by a surrogate pair the table is 0 0 1 1 1 1 3, and the cluster from byte 2
    // to byte 6 covers units [1, 3).
    unitOfByte.push_back(count);

    const int length = int(utf8.size());
    GList* items = pango_itemize_with_base_dir(context_, PANGO_DIRECTION_LTR, utf8.data(), 0,
                                               length, attributes_, nullptr);
    // Itemising gives logical order; this makes a second list in visual order that points to the
    // same items.
    GList* visual = pango_reorder_items(items);
    PangoGlyphString* glyphs = pango_glyph_string_new();
    // Lets shaped.faces hold just the faces this text uses, each once, while faces_ keeps growing
    // over the font's life.
    std::vector<int> localFace; // faces_ index -> shaped.faces index
    std::vector<int> clusterStarts;

    for (GList* link = visual; link != nullptr; link = link->next) {
        auto* item = static_cast<PangoItem*>(link->data);
        pango_shape_with_flags(utf8.data() + item->offset, item->length, utf8.data(), length,
                               &item->analysis, glyphs, PANGO_SHAPE_NONE);
        int face = -1;
        if (item->analysis.font != nullptr) {
            int registered = RegisterFace(item->analysis.font);
            if (registered >= 0) {
                if (size_t(registered) >= localFace.size())
                    localFace.resize(size_t(registered) + 1, -1);
                if (localFace[size_t(registered)] < 0) {
                    localFace[size_t(registered)] = int(shaped.faces.size());
                    shaped.faces.push_back(faces_[size_t(registered)].second);
                }
                face = localFace[size_t(registered)];
            }
        }
        // A cluster ends where the next one in logical order starts.
        clusterStarts.assign(glyphs->log_clusters, glyphs->log_clusters + glyphs->num_glyphs);
        // In a right-to-left run the clusters come in descending order, so the next glyph does not
        // tell where a cluster ends. With log_clusters 4 4 2 0 the sorted starts are 0 2 4: the
        // cluster at 2 ends at 4, and the one at 4 ends with the item.
        std::sort(clusterStarts.begin(), clusterStarts.end());
        clusterStarts.erase(std::unique(clusterStarts.begin(), clusterStarts.end()),
                            clusterStarts.end());

        for (int first = 0; first < glyphs->num_glyphs;) {
            int start = glyphs->log_clusters[first];
            int last = first;
            while (last < glyphs->num_glyphs && glyphs->log_clusters[last] == start)
                ++last;
            auto next = std::upper_bound(clusterStarts.begin(), clusterStarts.end(), start);
            // log_clusters count bytes from the item's start, while unitOfByte is indexed from the
            // start of the whole text, hence the item's offset.
            int endByte = item->offset + (next != clusterStarts.end() ? *next : item->length);
            ShapedCluster cluster{unitOfByte[size_t(item->offset + start)],
                                  unitOfByte[size_t(endByte)], int(shaped.glyphs.size()), 0};
            // Glyphs that are not drawn still move the pen, so the cluster keeps its width.
            bool drawn = face >= 0 && !control[size_t(cluster.firstUnit)];
            double pen = 0;
            for (int index = first; index < last; ++index) {
                const PangoGlyphInfo& info = glyphs->glyphs[index];
                uint32_t glyph = info.glyph;
                double width = double(info.geometry.width) / PANGO_SCALE * stretch_;
                // Has to come before the test of the unknown flag, because
                // PANGO_GLYPH_INVALID_INPUT has that bit set too and would be drawn as a
                // missing-glyph box.
                if (glyph == PANGO_GLYPH_INVALID_INPUT || glyph == PANGO_GLYPH_EMPTY) {
                    pen += width;
                    continue;
                }
                if ((glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) {
                    // No face holds the character: the face's own missing-glyph box.
                    glyph = 0;
                    width = face >= 0 ? shaped.faces[size_t(face)].notdefAdvance : 0;
                }
                if (drawn) {
                    double x = pen + double(info.geometry.x_offset) / PANGO_SCALE * stretch_;
                    double y = double(info.geometry.y_offset) / PANGO_SCALE;
                    shaped.glyphs.push_back({glyph, face, x, y});
                }
                pen += width;
            }
            cluster.endGlyph = int(shaped.glyphs.size());
            shaped.clusters.push_back(cluster);
            // Rounding the cluster's total once, not each glyph, keeps the error within half a
            // pixel per cluster.
            ShareOut(int(std::lround(pen)), text, cluster.firstUnit, cluster.endUnit,
                     shaped.advances.data());
            first = last;
        }
    }
    pango_glyph_string_free(glyphs);
    // Both lists share the items, so they are freed through one list only; then the links of each
    // list go.
    for (GList* link = visual; link != nullptr; link = link->next)
        pango_item_free(static_cast<PangoItem*>(link->data));
    g_list_free(visual);
    g_list_free(items);

    // Runs last so that it overrides whatever ShareOut gave a control, and gives the same advances
    // as FillBlock's entries: a space's width for a tab, nothing for the others.
    for (int unit = 0; unit < count; ++unit) {
        if (control[size_t(unit)])
            shaped.advances[size_t(unit)] = text[unit] == u'\t' ? spaceAdvance_ : 0;
    }
}

// The height is the font's tmHeight even for null or empty text. Simple text is added up straight
// from the table, without building a ShapedText.
SIZE RealizedFont::Extent(const WCHAR* text, int count) const {
    SIZE size{0, metrics_.tmHeight};
    if (text == nullptr || count <= 0)
        return size;
    long long width = 0;
    for (int unit = 0; unit < count; ++unit) {
        const SimpleGlyph* entry = SimpleEntry(text[unit]);
        if (entry == nullptr) {
            ShapedText shaped;
            Shape(text, count, shaped);
            // Shape measures the text from its beginning, so the part already added must not count
            // twice.
            width = 0;
            for (int advance : shaped.advances)
                width += advance;
            break;
        }
        width += entry->advance;
    }
    size.cx = ClampToLong(width);
    return size;
}

// `advances` needs room for `count` entries. Those written before a unit that needs shaping are
// overwritten by the copy, since shaping may change them.
void RealizedFont::Advances(const WCHAR* text, int count, int* advances) const {
    if (text == nullptr || advances == nullptr || count <= 0)
        return;
    for (int unit = 0; unit < count; ++unit) {
        const SimpleGlyph* entry = SimpleEntry(text[unit]);
        if (entry == nullptr) {
            ShapedText shaped;
            Shape(text, count, shaped);
            std::copy(shaped.advances.begin(), shaped.advances.end(), advances);
            return;
        }
        advances[unit] = entry->advance;
    }
}

// Fills one ABC per code from first to last, both included, so `widths` needs last - first + 1
// entries. Each code is shaped alone, and its ink is measured with cairo over all its glyphs.
BOOL RealizedFont::CharABCWidths(UINT first, UINT last, ABC* widths) const {
    if (widths == nullptr || last < first || last - first > kMaxCodePoint)
        return FALSE;
    cairo_font_options_t* options = CreateFontOptions(
        antialias_ ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE, CAIRO_HINT_STYLE_SLIGHT);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    // Keeps one scaled font per face for the whole range; they are destroyed after the loop.
    std::vector<std::pair<cairo_font_face_t*, cairo_scaled_font_t*>> scaledFonts;

    ShapedText shaped;
    Placement placement;
    for (UINT code = first;; ++code) {
        WCHAR units[2] = {WCHAR(code), 0};
        int count = 1;
        if (code > kMaxCodePoint) {
            units[0] = WCHAR(kReplacement);
        } else if (code >= 0x10000) {
            units[0] = WCHAR(0xD800 + ((code - 0x10000) >> 10));
            units[1] = WCHAR(0xDC00 + ((code - 0x10000) & 0x3FF));
            count = 2;
        }
        Shape(units, count, shaped);
        Place(shaped, nullptr, placement);
        int advance = 0;
        for (int unitAdvance : shaped.advances)
            advance += unitAdvance;

        // Starts inverted, so the first inked glyph sets both edges, and a character without ink
        // is known by right still lying left of left.
        double inkLeft = HUGE_VAL;
        double inkRight = -HUGE_VAL;
        for (size_t index = 0; index < shaped.glyphs.size(); ++index) {
            const RenderFace& face = shaped.faces[size_t(shaped.glyphs[index].face)];
            if (face.face == nullptr)
                continue;
            cairo_scaled_font_t* scaled = nullptr;
            for (auto& [known, made] : scaledFonts) {
                if (known == face.face)
                    scaled = made;
            }
            // Held only around the cairo calls of one glyph: Shape, called for the next code,
            // locks the same mutex, which cannot be locked twice by one thread.
            std::lock_guard lock(FontMutex());
            if (scaled == nullptr) {
                scaled = cairo_scaled_font_create(face.face, &face.matrix, &identity, options);
                scaledFonts.emplace_back(face.face, scaled);
            }
            cairo_glyph_t glyph{shaped.glyphs[index].glyph, 0, 0};
            cairo_text_extents_t extents;
            cairo_scaled_font_glyph_extents(scaled, &glyph, 1, &extents);
            if (extents.width <= 0)
                continue;
            inkLeft = std::min(inkLeft, placement.x[index] + extents.x_bearing);
            inkRight = std::max(inkRight, placement.x[index] + extents.x_bearing + extents.width);
        }
        ABC& abc = widths[code - first];
        if (inkRight <= inkLeft) {
            abc = {0, 0, advance};
        } else {
            int left = int(std::floor(inkLeft));
            int right = int(std::ceil(inkRight));
            // Ink is widened to whole pixels, and the three parts add up to the advance. Ink from
            // -0.4 to 6.3 with advance 6 gives left -1 and right 7, so the widths are -1, 8, -1.
            abc = {left, UINT(right - left), advance - right};
        }
        // Leaving here and not by a loop condition lets `last` be the largest UINT, where `code <=
        // last` would hold forever.
        if (code == last)
            break;
    }
    std::lock_guard lock(FontMutex());
    for (auto& [known, made] : scaledFonts)
        cairo_scaled_font_destroy(made);
    cairo_font_options_destroy(options);
    return TRUE;
}

} // namespace qel::text
