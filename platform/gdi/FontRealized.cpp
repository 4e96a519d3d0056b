// Loading a logical font and working out its metrics in the platform's terms.
#include "platform/gdi/FontRealized.h"

#include <cairo-ft.h>
#include <pango/pangocairo.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace qel::text {
namespace {

constexpr double kResolution = 96.0;
constexpr double kDefaultCellHeight = 16.0;
// Larger sizes are drawn at this em size: glyph images grow with the square
// of the size, and no view needs more.
constexpr double kMaxEmPixels = 4096.0;
constexpr double kMinStretch = 1.0 / 64.0;
constexpr double kMaxStretch = 64.0;
constexpr LONG kDigitizedAspect = 96;

// The platform's TextOut neither kerns nor joins letters, and extents must
// add up piece by piece.
constexpr const char* kFontFeatures = "kern 0, liga 0, clig 0, calt 0";

// tmPitchAndFamily: bit 0 is set for a variable-pitch font (the platform's
// TMPF_FIXED_PITCH means the opposite of its name).
constexpr BYTE kVariablePitchBit = 0x01;
constexpr BYTE kVectorBit = 0x02;
constexpr BYTE kTrueTypeBit = 0x04;

// A character of the Symbol page that symbol faces hold.
constexpr gunichar kSymbolProbe = 0xF041;

// The weights of the space and lowercase letters in the average character
// width that the platform's own faces carry. Newer tools average every glyph
// instead, which for the metric-compatible faces gives a third more than the
// faces they stand in for, so the figure is computed from the advances.
constexpr int kAverageWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                     56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
constexpr int kAverageWeightTotal = 1000;

// What the metrics need of a face, in font units; the defaults stand in when
// no face could be loaded at all.
struct FaceMetrics {
    double unitsPerEm = 2048;
    double ascent = 1854;
    double descent = 434;
    double lineGap = 67;
    double averageWidth = 904;
    double maxAdvance = 2048;
    double underlineCentre = 142; // below the base line
    double underlineThickness = 150;
    double strikeOutTop = 530; // above the base line
    double strikeOutThickness = 102;
    bool fixedPitch = false;
    BYTE family = FF_SWISS;
};

int CeilPixels(double value) {
    // A hair of slack so that an exact pixel count is not pushed up by rounding.
    return int(std::ceil(value - 1e-6));
}

double WeightedAverageWidth(FT_Face face) {
    long sum = 0;
    for (int i = 0; i < 27; ++i) {
        FT_ULong character = i < 26 ? FT_ULong('a' + i) : FT_ULong(' ');
        FT_UInt glyph = FT_Get_Char_Index(face, character);
        FT_Fixed advance = 0;
        if (glyph == 0 || FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) != 0)
            return 0;
        sum += long(advance) * kAverageWeights[i];
    }
    return double(sum) / kAverageWeightTotal;
}

double CharacterAdvance(FT_Face face, FT_ULong character) {
    FT_UInt glyph = FT_Get_Char_Index(face, character);
    FT_Fixed advance = 0;
    if (glyph == 0 || FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) != 0)
        return 0;
    return double(advance);
}

BYTE FamilyOf(FT_Face face, const TT_OS2* os2, bool fixedPitch) {
    if (fixedPitch)
        return FF_MODERN;
    int familyClass = os2 != nullptr ? (os2->sFamilyClass >> 8) & 0xFF : 0;
    if (familyClass >= 1 && familyClass <= 7)
        return FF_ROMAN;
    if (familyClass == 8)
        return FF_SWISS;
    if (familyClass == 10)
        return FF_SCRIPT;
    if (familyClass == 9 || familyClass == 12)
        return FF_DECORATIVE;
    std::string name = face->family_name != nullptr ? face->family_name : "";
    bool serif = name.find("Serif") != std::string::npos && name.find("Sans") == std::string::npos;
    return serif ? FF_ROMAN : FF_SWISS;
}

cairo_scaled_font_t* ScaledFontOf(PangoFont* font) {
    if (font == nullptr || !PANGO_IS_CAIRO_FONT(font))
        return nullptr;
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    if (scaled == nullptr || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return scaled;
}

bool ReadFaceMetrics(PangoFont* font, FaceMetrics& metrics) {
    cairo_scaled_font_t* scaled = ScaledFontOf(font);
    if (scaled == nullptr)
        return false;
    FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
    if (face == nullptr)
        return false;
    bool usable = FT_IS_SCALABLE(face) && face->units_per_EM > 0;
    if (usable) {
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        auto* horizontal = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
        metrics.unitsPerEm = face->units_per_EM;
        double hheaAscent = face->ascender;
        double hheaDescent = -double(face->descender);
        bool windowsHeights =
            os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0;
        // The platform sizes its cells by the OS/2 table's Windows heights.
        metrics.ascent = windowsHeights ? os2->usWinAscent : hheaAscent;
        metrics.descent = windowsHeights ? os2->usWinDescent : hheaDescent;
        double lineGap = horizontal != nullptr ? horizontal->Line_Gap : 0;
        // The gap left once the cell already covers the face's own line height.
        double extra = (metrics.ascent + metrics.descent) - (hheaAscent + hheaDescent);
        metrics.lineGap = std::max(0.0, lineGap - std::max(0.0, extra));
        metrics.fixedPitch = FT_IS_FIXED_WIDTH(face);
        metrics.maxAdvance = face->max_advance_width;

        double average = WeightedAverageWidth(face);
        if (average <= 0 && os2 != nullptr && os2->version != 0xFFFF)
            average = os2->xAvgCharWidth;
        if (average <= 0)
            average = CharacterAdvance(face, 'x');
        if (average <= 0)
            average = metrics.unitsPerEm / 2;
        metrics.averageWidth = average;

        if (face->underline_thickness > 0) {
            metrics.underlineCentre = -double(face->underline_position);
            metrics.underlineThickness = face->underline_thickness;
        } else {
            metrics.underlineCentre = metrics.unitsPerEm / 10;
            metrics.underlineThickness = metrics.unitsPerEm / 20;
        }
        if (os2 != nullptr && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
            metrics.strikeOutTop = os2->yStrikeoutPosition;
            metrics.strikeOutThickness = os2->yStrikeoutSize;
        } else {
            metrics.strikeOutTop = metrics.ascent / 3;
            metrics.strikeOutThickness = metrics.underlineThickness;
        }
        metrics.family = FamilyOf(face, os2, metrics.fixedPitch);
    }
    cairo_ft_scaled_font_unlock_face(scaled);
    return usable;
}

PangoFontMap* PrivateFontMap() {
    // Its own map so that the desktop's resolution and font settings, which
    // the default map follows, cannot change the metrics.
    static PangoFontMap* map = [] {
        PangoFontMap* created = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        if (created != nullptr)
            pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(created), kResolution);
        return created;
    }();
    return map;
}

} // namespace

std::mutex& FontMutex() {
    static std::mutex* mutex = new std::mutex; // outlives every font, even at exit
    return *mutex;
}

cairo_font_options_t* CreateFontOptions(cairo_antialias_t antialias, cairo_hint_style_t hintStyle) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialias);
    cairo_font_options_set_hint_style(options, hintStyle);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    return options;
}

bool MakeRenderFace(PangoFont* font, double stretch, RenderFace& renderFace) {
    cairo_scaled_font_t* scaled = ScaledFontOf(font);
    if (scaled == nullptr)
        return false;
    FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
    if (face == nullptr)
        return false;
    cairo_matrix_t matrix;
    cairo_scaled_font_get_font_matrix(scaled, &matrix);
    matrix.xx *= stretch;
    matrix.xy *= stretch;
    matrix.x0 *= stretch;

    double unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048.0;
    FT_BBox box = face->bbox;
    if (box.xMax <= box.xMin || box.yMax <= box.yMin)
        box = {0, -FT_Pos(unitsPerEm / 4), FT_Pos(unitsPerEm), FT_Pos(unitsPerEm)};
    const double cornersX[2] = {double(box.xMin), double(box.xMax)};
    const double cornersY[2] = {double(box.yMin), double(box.yMax)};
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (double cornerX : cornersX) {
        for (double cornerY : cornersY) {
            // Font units are y up; cairo's glyph space is y down.
            double x = cornerX / unitsPerEm;
            double y = -cornerY / unitsPerEm;
            cairo_matrix_transform_distance(&matrix, &x, &y);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Synthetic emboldening and hinting may push ink a little past the box.
    double margin = 2.0 + 0.05 * std::fabs(matrix.yy);
    renderFace.inkLeft = left - margin;
    renderFace.inkRight = right + margin;
    renderFace.inkTop = top - margin;
    renderFace.inkBottom = bottom + margin;

    FT_Fixed notdef = 0;
    if (FT_Get_Advance(face, 0, FT_LOAD_NO_SCALE, &notdef) != 0)
        notdef = FT_Fixed(unitsPerEm / 2);
    renderFace.notdefAdvance = double(notdef) / unitsPerEm * matrix.xx;
    cairo_ft_scaled_font_unlock_face(scaled);

    renderFace.face = cairo_font_face_reference(cairo_scaled_font_get_font_face(scaled));
    renderFace.matrix = matrix;
    return true;
}

RealizedFont::RealizedFont(const LOGFONTA& font) : logFont_(font) {
    codePage_ = CodePageForCharSet(font.lfCharSet);
    antialias_ = font.lfQuality == ANTIALIASED_QUALITY || font.lfQuality == CLEARTYPE_QUALITY;
    std::lock_guard lock(FontMutex());
    Realize();
}

RealizedFont::~RealizedFont() {
    std::lock_guard lock(FontMutex());
    for (auto& [font, renderFace] : faces_) {
        cairo_font_face_destroy(renderFace.face);
        g_object_unref(font);
    }
    if (primary_ != nullptr)
        g_object_unref(primary_);
    if (attributes_ != nullptr)
        pango_attr_list_unref(attributes_);
    if (context_ != nullptr)
        g_object_unref(context_);
}

void RealizedFont::Realize() {
    LONG weight =
        logFont_.lfWeight <= 0 ? FW_NORMAL : std::clamp<LONG>(logFont_.lfWeight, 100, 1000);
    // The requested height: the em (negative) or the whole cell (positive).
    bool cellHeight = logFont_.lfHeight >= 0;
    double requested =
        logFont_.lfHeight == 0 ? kDefaultCellHeight : std::fabs(double(logFont_.lfHeight));
    requested = std::clamp(requested, 1.0, kMaxEmPixels);
    double em = cellHeight ? requested * 0.85 : requested;

    FaceMetrics face;
    PangoFontMap* map = PrivateFontMap();
    if (map != nullptr) {
        context_ = pango_font_map_create_context(map);
        cairo_font_options_t* options =
            CreateFontOptions(CAIRO_ANTIALIAS_GRAY, CAIRO_HINT_STYLE_SLIGHT);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        pango_context_set_language(
            context_, pango_language_from_string(LanguageForCharSet(logFont_.lfCharSet)));
        pango_context_set_base_dir(context_, PANGO_DIRECTION_LTR);
        attributes_ = pango_attr_list_new();
        pango_attr_list_insert(attributes_, pango_attr_font_features_new(kFontFeatures));

        PangoFontDescription* description = pango_font_description_new();
        std::string family = ResolveFamilyName(logFont_);
        pango_font_description_set_family(description, family.c_str());
        pango_font_description_set_weight(description, PangoWeight(weight));
        pango_font_description_set_style(description, logFont_.lfItalic ? PANGO_STYLE_ITALIC
                                                                        : PANGO_STYLE_NORMAL);
        pango_font_description_set_absolute_size(description, std::round(em * PANGO_SCALE));
        primary_ = pango_context_load_font(context_, description);
        bool haveFace = primary_ != nullptr && ReadFaceMetrics(primary_, face);
        if (cellHeight && haveFace) {
            // Scale the em so that ascent and descent fill the cell.
            double fitted = requested * face.unitsPerEm / (face.ascent + face.descent);
            fitted = std::clamp(fitted, 1.0, kMaxEmPixels);
            if (std::round(fitted * PANGO_SCALE) != std::round(em * PANGO_SCALE)) {
                pango_font_description_set_absolute_size(description,
                                                         std::round(fitted * PANGO_SCALE));
                g_object_unref(primary_);
                primary_ = pango_context_load_font(context_, description);
            }
            em = fitted;
        }
        em = std::round(em * PANGO_SCALE) / PANGO_SCALE;
        pango_context_set_font_description(context_, description);
        pango_font_description_free(description);
    }
    if (cellHeight && primary_ == nullptr)
        em = requested * face.unitsPerEm / (face.ascent + face.descent);

    double scale = em / face.unitsPerEm;
    double averageWidth = face.averageWidth * scale;
    if (logFont_.lfWidth != 0 && averageWidth > 0) {
        double wanted = std::fabs(double(logFont_.lfWidth));
        stretch_ = std::clamp(wanted / averageWidth, kMinStretch, kMaxStretch);
    }

    int ascent = CeilPixels(face.ascent * scale);
    int descent = CeilPixels(face.descent * scale);
    if (cellHeight) {
        // A cell height is met exactly; the descent takes up the rounding.
        ascent = std::min(ascent, int(std::lround(requested)));
        descent = int(std::lround(requested)) - ascent;
    }
    TEXTMETRICA& metrics = metrics_;
    metrics.tmAscent = ascent;
    metrics.tmDescent = descent;
    metrics.tmHeight = ascent + descent;
    metrics.tmInternalLeading = std::max(0, metrics.tmHeight - int(std::lround(em)));
    metrics.tmExternalLeading = std::max(0, int(std::lround(face.lineGap * scale)));
    metrics.tmAveCharWidth = std::max(1, int(std::lround(averageWidth * stretch_)));
    metrics.tmMaxCharWidth = std::max(1, int(std::lround(face.maxAdvance * scale * stretch_)));
    metrics.tmWeight = weight;
    metrics.tmOverhang = 0;
    metrics.tmDigitizedAspectX = kDigitizedAspect;
    metrics.tmDigitizedAspectY = kDigitizedAspect;
    metrics.tmFirstChar = 0x20;
    metrics.tmLastChar = 0xFF;
    metrics.tmDefaultChar = 0x1F;
    metrics.tmBreakChar = 0x20;
    metrics.tmItalic = logFont_.lfItalic ? 1 : 0;
    metrics.tmUnderlined = logFont_.lfUnderline ? 1 : 0;
    metrics.tmStruckOut = logFont_.lfStrikeOut ? 1 : 0;
    metrics.tmPitchAndFamily =
        BYTE(kVectorBit | kTrueTypeBit | (face.fixedPitch ? 0 : kVariablePitchBit) | face.family);
    metrics.tmCharSet = logFont_.lfCharSet;

    double underlineThickness = face.underlineThickness * scale;
    underline_.thickness = std::max(1, int(std::lround(underlineThickness)));
    underline_.top =
        std::max(0, int(std::lround(face.underlineCentre * scale - underlineThickness / 2)));
    strikeOut_.top = -int(std::lround(face.strikeOutTop * scale));
    strikeOut_.thickness = std::max(1, int(std::lround(face.strikeOutThickness * scale)));

    if (primary_ == nullptr)
        return;
    mapSymbols_ = !pango_font_has_char(primary_, kSymbolProbe);
    if (RegisterFace(primary_) == 0)
        primaryFace_ = faces_.front().second;
    const WCHAR space = u' ';
    ShapedText shaped;
    ShapeComplex(&space, 1, shaped);
    spaceAdvance_ = shaped.advances.empty() ? 0 : shaped.advances.front();
}

} // namespace qel::text
