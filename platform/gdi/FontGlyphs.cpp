// Glyph images kept per font and copied into coverage masks. Upright text,
// nearly all text, is then drawn without cairo once its glyphs have been
// seen: cairo composites the one-bit glyphs of aliased text through a slow
// general path, a few times slower than these loops.
#include "platform/gdi/FontRealized.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <shared_mutex>

namespace qel::text {
namespace {

// Room around a glyph's ink box for what hinting and smoothing spill.
constexpr int kGlyphMargin = 2;
constexpr int kMaxGlyphSide = 4096;

// Cairo places glyphs at their position rounded half up.
long long RoundHalfUp(double value) {
    return (long long)std::floor(value + 0.5);
}

// Draws one glyph as cairo draws it at a whole-pixel origin. Only making
// the scaled font reaches fontconfig and so holds FontMutex; cairo guards its
// scaled fonts and their faces itself, so threads raster glyphs side by side.
std::unique_ptr<GlyphImage> DrawGlyphImage(const RenderFace& face, uint32_t glyph, bool antialias) {
    auto image = std::make_unique<GlyphImage>();
    cairo_scaled_font_t* scaled = nullptr;
    {
        std::lock_guard lock(FontMutex());
        cairo_font_options_t* options = CreateFontOptions(
            antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE, CAIRO_HINT_STYLE_SLIGHT);
        cairo_matrix_t identity;
        cairo_matrix_init_identity(&identity);
        scaled = cairo_scaled_font_create(face.face, &face.matrix, &identity, options);
        cairo_font_options_destroy(options);
    }
    cairo_glyph_t cairoGlyph{glyph, 0, 0};
    cairo_text_extents_t extents{};
    cairo_scaled_font_glyph_extents(scaled, &cairoGlyph, 1, &extents);
    if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS || extents.width <= 0 ||
        extents.height <= 0) {
        cairo_scaled_font_destroy(scaled);
        return image;
    }
    int left = int(std::floor(extents.x_bearing)) - kGlyphMargin;
    int top = int(std::floor(extents.y_bearing)) - kGlyphMargin;
    int width = int(std::ceil(extents.x_bearing + extents.width)) + kGlyphMargin - left;
    int height = int(std::ceil(extents.y_bearing + extents.height)) + kGlyphMargin - top;
    if (width > kMaxGlyphSide || height > kMaxGlyphSide) {
        cairo_scaled_font_destroy(scaled);
        return image;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_scaled_font(cairo, scaled);
    cairoGlyph.x = -left;
    cairoGlyph.y = -top;
    cairo_show_glyphs(cairo, &cairoGlyph, 1);
    cairo_destroy(cairo);
    cairo_scaled_font_destroy(scaled);
    cairo_surface_flush(surface);

    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    InkBounds inked = data != nullptr ? FindInk(data, stride, width, height) : InkBounds{};
    if (inked.right > inked.left) {
        image->left = left + inked.left;
        image->top = top + inked.top;
        image->width = inked.right - inked.left;
        image->height = inked.bottom - inked.top;
        image->alpha.resize(size_t(image->width) * size_t(image->height));
        for (int row = 0; row < image->height; ++row) {
            std::memcpy(image->alpha.data() + size_t(row) * size_t(image->width),
                        data + size_t(inked.top + row) * size_t(stride) + size_t(inked.left),
                        size_t(image->width));
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

// Neighbouring glyphs share edge pixels without overlapping, so their
// coverages add (as cairo adds the glyphs of one run).
inline BYTE AddCoverage(BYTE destination, BYTE source) {
    unsigned sum = unsigned(destination) + unsigned(source);
    return BYTE(sum > 255 ? 255 : sum);
}

} // namespace

InkBounds FindInk(const unsigned char* data, int stride, int width, int height) {
    InkBounds bounds{width, height, -1, -1};
    for (int row = 0; row < height; ++row) {
        const unsigned char* pixels = data + size_t(row) * size_t(stride);
        int first = 0;
        while (first < width && pixels[first] == 0)
            ++first;
        if (first == width)
            continue;
        int last = width - 1;
        while (pixels[last] == 0)
            --last;
        bounds.top = std::min(bounds.top, row);
        bounds.bottom = row + 1;
        bounds.left = std::min(bounds.left, first);
        bounds.right = std::max(bounds.right, last + 1);
    }
    if (bounds.bottom < 0)
        return InkBounds{};
    return bounds;
}

void RealizedFont::FindGlyphImages(const ShapedText& shaped, std::vector<const GlyphImage*>& images,
                                   std::vector<std::unique_ptr<GlyphImage>>& uncached) const {
    const size_t glyphCount = shaped.glyphs.size();
    // The glyphs not yet kept, each once however often the text holds it.
    std::vector<GlyphKey> missing;
    std::vector<const RenderFace*> missingFaces;
    {
        std::shared_lock lock(glyphMutex_);
        for (size_t index = 0; index < glyphCount; ++index) {
            const RenderFace& face = shaped.faces[size_t(shaped.glyphs[index].face)];
            if (face.face == nullptr)
                continue;
            GlyphKey key{face.face, shaped.glyphs[index].glyph};
            auto found = glyphImages_.find(key);
            if (found != glyphImages_.end()) {
                images[index] = found->second.get();
            } else if (std::find(missing.begin(), missing.end(), key) == missing.end()) {
                missing.push_back(key);
                missingFaces.push_back(&face);
            }
        }
    }
    if (missing.empty())
        return;

    // Drawn with no cache lock held, so that text needing other glyphs of
    // this font is not held up. Two threads may draw one glyph at once: both
    // get the same bits, and the image inserted first is the one kept.
    std::vector<std::unique_ptr<GlyphImage>> drawn(missing.size());
    for (size_t index = 0; index < missing.size(); ++index)
        drawn[index] = DrawGlyphImage(*missingFaces[index], missing[index].glyph, antialias_);

    std::vector<const GlyphImage*> kept(missing.size(), nullptr);
    {
        std::lock_guard lock(glyphMutex_);
        for (size_t index = 0; index < missing.size(); ++index) {
            auto found = glyphImages_.find(missing[index]);
            if (found != glyphImages_.end()) {
                kept[index] = found->second.get();
                continue;
            }
            size_t bytes = drawn[index]->alpha.size() + sizeof(GlyphImage);
            if (glyphImageBytes_ + bytes > kGlyphImageBudget) {
                // The font keeps what it has; this text draws the glyph once more.
                kept[index] = drawn[index].get();
                uncached.push_back(std::move(drawn[index]));
                continue;
            }
            glyphImageBytes_ += bytes;
            kept[index] =
                glyphImages_.emplace(missing[index], std::move(drawn[index])).first->second.get();
        }
    }
    for (size_t index = 0; index < glyphCount; ++index) {
        if (images[index] != nullptr)
            continue;
        const RenderFace& face = shaped.faces[size_t(shaped.glyphs[index].face)];
        if (face.face == nullptr)
            continue;
        GlyphKey key{face.face, shaped.glyphs[index].glyph};
        images[index] =
            kept[size_t(std::find(missing.begin(), missing.end(), key) - missing.begin())];
    }
}

void RealizedFont::RenderGlyphImages(const ShapedText& shaped, const Placement& placement,
                                     const double (&lines)[2][4], int lineCount, int x, int y,
                                     const RECT& clip, CoverageMask& mask) const {
    const size_t glyphCount = shaped.glyphs.size();
    std::vector<const GlyphImage*> images(glyphCount, nullptr);
    std::vector<std::unique_ptr<GlyphImage>> uncached;
    FindGlyphImages(shaped, images, uncached);

    // Each glyph's image box, and the lines', in device pixels.
    struct Area {
        long long left, top, right, bottom;
    };
    std::vector<Area> areas(glyphCount + size_t(lineCount));
    Area ink{LLONG_MAX, LLONG_MAX, LLONG_MIN, LLONG_MIN};
    auto include = [&ink](const Area& area) {
        ink.left = std::min(ink.left, area.left);
        ink.top = std::min(ink.top, area.top);
        ink.right = std::max(ink.right, area.right);
        ink.bottom = std::max(ink.bottom, area.bottom);
    };
    for (size_t index = 0; index < glyphCount; ++index) {
        const GlyphImage* image = images[index];
        if (image == nullptr || image->width == 0)
            continue;
        long long originX = x + RoundHalfUp(placement.x[index]);
        long long originY = y + RoundHalfUp(placement.y[index]);
        areas[index] = {originX + image->left, originY + image->top,
                        originX + image->left + image->width, originY + image->top + image->height};
        include(areas[index]);
    }
    for (int line = 0; line < lineCount; ++line) {
        Area& area = areas[glyphCount + size_t(line)];
        area = {x + (long long)lines[line][0], y + (long long)lines[line][1],
                x + (long long)(lines[line][0] + lines[line][2]),
                y + (long long)(lines[line][1] + lines[line][3])};
        include(area);
    }
    Area box{std::max<long long>(ink.left, clip.left), std::max<long long>(ink.top, clip.top),
             std::min<long long>(ink.right, clip.right),
             std::min<long long>(ink.bottom, clip.bottom)};
    if (box.right <= box.left || box.bottom <= box.top)
        return;
    long long width = box.right - box.left;
    long long height = box.bottom - box.top;
    if (width > kMaxMaskSide || height > kMaxMaskSide ||
        double(width) * double(height) > kMaxMaskPixels)
        return;

    std::vector<BYTE> alpha(size_t(width) * size_t(height), 0);
    for (size_t index = 0; index < areas.size(); ++index) {
        const Area& area = areas[index];
        long long left = std::max(area.left, box.left);
        long long top = std::max(area.top, box.top);
        long long right = std::min(area.right, box.right);
        long long bottom = std::min(area.bottom, box.bottom);
        if (right <= left || bottom <= top)
            continue;
        const size_t span = size_t(right - left);
        for (long long row = top; row < bottom; ++row) {
            BYTE* target =
                alpha.data() + size_t(row - box.top) * size_t(width) + size_t(left - box.left);
            if (index >= glyphCount) {
                std::memset(target, 255, span);
                continue;
            }
            const GlyphImage& image = *images[index];
            const BYTE* source = image.alpha.data() + size_t(row - area.top) * size_t(image.width) +
                                 size_t(left - area.left);
            for (size_t column = 0; column < span; ++column)
                target[column] = AddCoverage(target[column], source[column]);
        }
    }

    // The image boxes are tight, but a clip can cut a glyph down to blank rows.
    InkBounds inked = FindInk(alpha.data(), int(width), int(width), int(height));
    if (inked.right <= inked.left)
        return;
    mask.left = int(box.left) + inked.left;
    mask.top = int(box.top) + inked.top;
    mask.width = inked.right - inked.left;
    mask.height = inked.bottom - inked.top;
    if (mask.width == width && mask.height == height) {
        mask.alpha = std::move(alpha);
        return;
    }
    mask.alpha.resize(size_t(mask.width) * size_t(mask.height));
    for (int row = 0; row < mask.height; ++row) {
        std::memcpy(mask.alpha.data() + size_t(row) * size_t(mask.width),
                    alpha.data() + size_t(inked.top + row) * size_t(width) + size_t(inked.left),
                    size_t(mask.width));
    }
}

} // namespace qel::text
