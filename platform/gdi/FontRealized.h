// The realised font behind CRealizedFont: a logical font loaded through the
// private Pango font map, its metrics, and text shaped into integer advances
// and positioned glyphs. Used only inside platform/gdi.
//
// Shaping has two roads that give the same result. Characters below U+0580
// that the face holds (Latin, Greek, Cyrillic, Armenian) shape alike in any
// context once kerning and ligatures are off, so their glyph and advance are
// kept in a table filled a block of 128 at a time; text made only of them
// never reaches Pango again. Anything else (other scripts, marks, faces
// found by fallback, right-to-left runs) is itemised and shaped as a whole.
//
// Drawing, too: upright text of ordinary size is put together from glyph
// images the font keeps (FontGlyphs.cpp); rotated and very large text is
// drawn by cairo.
#pragma once

#include "platform/gdi/TextRender.h"

#include <cairo.h>
#include <pango/pango.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qel::text {

// A face as the renderer draws it. The pointer is owned by the realised font
// that made it; copies in a ShapedText only borrow it.
struct RenderFace {
    cairo_font_face_t* face = nullptr;
    cairo_matrix_t matrix{}; // em size, synthetic slant and lfWidth's stretch
    // A box, in pixels about the glyph origin (y down), that holds every
    // glyph of the face: where the renderer looks for ink.
    double inkLeft = 0;
    double inkTop = 0;
    double inkRight = 0;
    double inkBottom = 0;
    double notdefAdvance = 0; // stands in for the width of a character no face holds
};

// One glyph's coverage as drawn at a whole-pixel position, its box given
// about the glyph origin.
struct GlyphImage {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<BYTE> alpha;
};

struct ShapedGlyph {
    uint32_t glyph;
    int face; // index in ShapedText::faces
    double x; // from the left end of its cluster, on the base line
    double y;
};

// Characters [firstUnit, endUnit) that shape together, and their glyphs.
struct ShapedCluster {
    int firstUnit;
    int endUnit;
    int firstGlyph;
    int endGlyph;
};

struct ShapedText {
    std::vector<int> advances;           // per UTF-16 unit, logical order
    std::vector<ShapedCluster> clusters; // visual order, left to right
    std::vector<ShapedGlyph> glyphs;
    std::vector<RenderFace> faces;
};

// Masks beyond these sizes are not drawn: no device surface is larger.
inline constexpr double kMaxMaskPixels = double(1 << 26);
inline constexpr int kMaxMaskSide = 32767;

// Every call into Pango holds this lock: Pango's font maps and fonts keep
// caches that are not safe to share between threads. So does every cairo
// call that may make a scaled font, which reaches into fontconfig; drawing
// from glyph images already made needs no lock.
std::mutex& FontMutex();

// The options every cairo scaled font of ours is made with: hinted metrics
// (whole-pixel advances) and the given smoothing and hinting.
cairo_font_options_t* CreateFontOptions(cairo_antialias_t antialias, cairo_hint_style_t hintStyle);

// The rows and columns of an 8-bit image that hold ink; empty (right <=
// left) when there is none.
struct InkBounds {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
InkBounds FindInk(const unsigned char* data, int stride, int width, int height);

// Fills `renderFace` for a font Pango loaded, with lfWidth's stretch; the
// caller holds FontMutex and later releases the face it references.
bool MakeRenderFace(PangoFont* font, double stretch, RenderFace& renderFace);

class RealizedFont final : public CRealizedFont {
public:
    explicit RealizedFont(const LOGFONTA& font);
    ~RealizedFont() override;
    RealizedFont(const RealizedFont&) = delete;
    RealizedFont& operator=(const RealizedFont&) = delete;

    const LOGFONTA& LogFont() const override { return logFont_; }
    const TEXTMETRICA& Metrics() const override { return metrics_; }
    UINT CodePage() const override { return codePage_; }

    SIZE Extent(const WCHAR* text, int count) const override;
    void Advances(const WCHAR* text, int count, int* advances) const override;
    BOOL CharABCWidths(UINT first, UINT last, ABC* widths) const override;
    void Render(const WCHAR* text, int count, int x, int y, const int* advances, const RECT& clip,
                CoverageMask& mask) const override;
    void Outline(const WCHAR* text, int count, int x, int y, const int* advances,
                 std::vector<TextPathPoint>& points) const override;

private:
    struct SimpleGlyph {
        uint32_t glyph;
        int advance;
    };
    static constexpr char32_t kSimpleLimit = 0x0580;
    static constexpr int kBlockSize = 128;
    static constexpr int kBlockCount = int(kSimpleLimit) / kBlockSize;
    // Larger text is drawn by cairo directly: few glyphs, and images too big to keep.
    static constexpr int kMaxGlyphImageHeight = 160;
    // What one font may keep in glyph images.
    static constexpr size_t kGlyphImageBudget = size_t(1) << 20;

    struct TextLine {
        int top; // from the base line, down
        int thickness;
    };

    // The glyphs placed along the base line, ready for cairo, and the
    // extent the underline and strike-out span.
    struct Placement {
        std::vector<double> x;
        std::vector<double> y;
        double lineStart = 0;
        double lineEnd = 0;
    };

    void Realize();
    void Shape(const WCHAR* text, int count, ShapedText& shaped) const;
    WCHAR PrepareUnit(WCHAR unit) const;
    const SimpleGlyph* SimpleEntry(WCHAR unit) const;
    void FillBlock(int block) const;
    // Shapes through Pango; the caller holds FontMutex.
    void ShapeComplex(const WCHAR* text, int count, ShapedText& shaped) const;
    int RegisterFace(PangoFont* font) const;
    void Place(const ShapedText& shaped, const int* advances, Placement& placement) const;
    void RenderGlyphImages(const ShapedText& shaped, const Placement& placement,
                           const double (&lines)[2][4], int lineCount, int x, int y,
                           const RECT& clip, CoverageMask& mask) const;
    void RenderWithCairo(const ShapedText& shaped, const Placement& placement,
                         const double (&lines)[2][4], int lineCount, int x, int y, const RECT& clip,
                         CoverageMask& mask) const;
    // The image of each shaped glyph (null where its face is missing); an
    // image the font has no room to keep is held in `uncached`.
    void FindGlyphImages(const ShapedText& shaped, std::vector<const GlyphImage*>& images,
                         std::vector<std::unique_ptr<GlyphImage>>& uncached) const;
    // Upright text without underline or strike-out, outlined from glyph
    // outlines kept per face and glyph; false, with nothing written, where
    // only cairo's own glyph path gives the same points.
    bool OutlineFromGlyphs(const ShapedText& shaped, const Placement& placement, int x, int y,
                           std::vector<TextPathPoint>& points) const;
    // The underline and strike-out the font asks for, as rectangles along
    // the base line between the placement's line ends.
    int Decorations(const Placement& placement, double (&rectangles)[2][4]) const;
    double EscapementRadians() const;

    LOGFONTA logFont_;
    TEXTMETRICA metrics_{};
    UINT codePage_ = 1252;
    bool antialias_ = false;
    bool mapSymbols_ = false; // the face lacks the Symbol page's U+F020-U+F0FF
    double stretch_ = 1.0;    // lfWidth's horizontal scale
    int spaceAdvance_ = 0;
    TextLine underline_{1, 1};
    TextLine strikeOut_{-4, 1};

    PangoContext* context_ = nullptr;
    PangoAttrList* attributes_ = nullptr;
    PangoFont* primary_ = nullptr;
    RenderFace primaryFace_;

    // Faces met while shaping (the primary first), under FontMutex.
    mutable std::vector<std::pair<PangoFont*, RenderFace>> faces_;

    struct GlyphKey {
        const cairo_font_face_t* face;
        uint32_t glyph;
        bool operator==(const GlyphKey& other) const {
            return face == other.face && glyph == other.glyph;
        }
    };
    struct GlyphKeyHash {
        size_t operator()(const GlyphKey& key) const {
            return std::hash<const void*>()(key.face) ^ (size_t(key.glyph) * 0x9E3779B97F4A7C15ull);
        }
    };
    // Images are added, never changed or removed, while the font lives:
    // looked up under a shared lock, added under the exclusive one.
    mutable std::shared_mutex glyphMutex_;
    mutable std::unordered_map<GlyphKey, std::unique_ptr<GlyphImage>, GlyphKeyHash> glyphImages_;
    mutable size_t glyphImageBytes_ = 0;

    // A glyph's outline as cairo paths it at the origin (whole 1/256ths of
    // a pixel, cairo's fixed point), and the largest scale of its scaled
    // font, which bounds where cairo still paths a glyph.
    struct GlyphOutline {
        std::vector<TextPathPoint> points;
        double maxScale = 0;
    };
    // What one font may keep in glyph outlines.
    static constexpr size_t kGlyphOutlineBudget = size_t(1) << 20;
    // Outlines are added, never changed or removed, while the font lives;
    // under glyphMutex_.
    mutable std::unordered_map<GlyphKey, GlyphOutline, GlyphKeyHash> glyphOutlines_;
    mutable size_t glyphOutlineBytes_ = 0;

    mutable std::array<std::once_flag, kBlockCount> blockFilled_;
    mutable std::array<SimpleGlyph, kSimpleLimit> simple_{};
};

// Font selection tables (FontSelection.cpp).
std::string ResolveFamilyName(const LOGFONTA& font);
UINT CodePageForCharSet(BYTE charSet);
const char* LanguageForCharSet(BYTE charSet);

} // namespace qel::text
