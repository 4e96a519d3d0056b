// Shaped text drawn into coverage masks and turned into path outlines. The
// glyphs go where the integer advances put them, so a mask always agrees
// with the extents the same text measured.
#include "platform/gdi/TextRender.h"

#include "platform/gdi/FontRealized.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace qel::text {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Grows to hold the points added. It starts inside out, so the first Add sets all four sides and
// Empty is true until then; a box around a single point has no area but is not Empty.
struct Box {
    double left = HUGE_VAL;
    double top = HUGE_VAL;
    double right = -HUGE_VAL;
    double bottom = -HUGE_VAL;

    void Add(double x, double y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    bool Empty() const { return right < left || bottom < top; }
};

// Sets the cairo face for each run of glyphs that share one and hands the
// run to `draw`.
template <class Draw>
void ForEachFaceRun(cairo_t* cairo, const ShapedText& shaped,
                    const std::vector<cairo_glyph_t>& glyphs, Draw draw) {
    // `glyphs` must run parallel to shaped.glyphs, since the face is looked up by the same index.
    // Faces 0, 0, 1, 0 make three runs, not two: glyphs are never reordered to join runs.
    size_t first = 0;
    while (first < glyphs.size()) {
        int face = shaped.glyphs[first].face;
        size_t last = first;
        while (last < glyphs.size() && shaped.glyphs[last].face == face)
            ++last;
        const RenderFace& renderFace = shaped.faces[size_t(face)];
        if (renderFace.face != nullptr) {
            cairo_set_font_face(cairo, renderFace.face);
            cairo_set_font_matrix(cairo, &renderFace.matrix);
            draw(glyphs.data() + first, int(last - first));
        }
        first = last;
    }
}

// Cairo's path as path points. A move is written only once a segment
// follows it, so that a figure never starts with two moves or ends in a lone
// one. Every figure starts with its own move, so the points of a path made
// of several glyphs are those of each glyph's path in turn.
void AppendPathPoints(const cairo_path_t& path, std::vector<TextPathPoint>& points) {
    bool movePending = false;
    bool figureOpen = false;
    double moveX = 0;
    double moveY = 0;
    // Writes the waiting move when a drawing element arrives. After a close the figure is no
    // longer open, so a line or curve without a new move is dropped.
    auto openFigure = [&] {
        if (!movePending)
            return;
        points.push_back({moveX, moveY, PT_MOVETO});
        movePending = false;
        figureOpen = true;
    };
    for (int index = 0; index < path.num_data; index += path.data[index].header.length) {
        const cairo_path_data_t* element = &path.data[index];
        switch (element->header.type) {
        case CAIRO_PATH_MOVE_TO:
            movePending = true;
            figureOpen = false;
            moveX = element[1].point.x;
            moveY = element[1].point.y;
            break;
        case CAIRO_PATH_LINE_TO:
            openFigure();
            if (figureOpen)
                points.push_back({element[1].point.x, element[1].point.y, PT_LINETO});
            break;
        case CAIRO_PATH_CURVE_TO:
            openFigure();
            if (!figureOpen)
                break;
            for (int point = 1; point <= 3; ++point)
                points.push_back({element[point].point.x, element[point].point.y, PT_BEZIERTO});
            break;
        // The close is a flag on the last point written, not a point of its own. A move followed
        // straight by a close has written nothing, and back() could then be another figure's
        // point, hence the test.
        case CAIRO_PATH_CLOSE_PATH:
            if (figureOpen)
                points.back().type |= PT_CLOSEFIGURE;
            figureOpen = false;
            break;
        }
    }
}

// Cairo's fixed point (24.8) of a device coordinate: the nearest 1/256th,
// ties to even, as its conversion by the magic number rounds.
double ToCairoFixed(double value) {
    // 10.3 * 256 is 2636.8, so 10.3 becomes 2637 / 256 = 10.30078125. Ties go to even under the
    // default floating-point rounding mode.
    return std::nearbyint(value * 256.0) / 256.0;
}

} // namespace

// lfEscapement is in tenths of a degree: 900 gives pi / 2. The remainder keeps its sign, so -900
// gives -pi / 2, and 3600 gives 0.
double RealizedFont::EscapementRadians() const {
    return double(logFont_.lfEscapement % 3600) * kPi / 1800.0;
}

// Walks the clusters with an integer pen. Glyphs of a cluster add their own offsets to the pen's
// position before the cluster; then the pen moves by the advances of the cluster's text units.
// `advances`, when given, replaces the shaped ones and is indexed by text unit, not by glyph.
// Advances 7 and 5 for two one-unit clusters start them at 0 and 7 and end the line at 12.
void RealizedFont::Place(const ShapedText& shaped, const int* advances,
                         Placement& placement) const {
    placement.x.resize(shaped.glyphs.size());
    placement.y.resize(shaped.glyphs.size());
    long long pen = 0;
    for (const ShapedCluster& cluster : shaped.clusters) {
        for (int index = cluster.firstGlyph; index < cluster.endGlyph; ++index) {
            placement.x[size_t(index)] = double(pen) + shaped.glyphs[size_t(index)].x;
            placement.y[size_t(index)] = shaped.glyphs[size_t(index)].y;
        }
        for (int unit = cluster.firstUnit; unit < cluster.endUnit; ++unit)
            pen += advances != nullptr ? advances[unit] : shaped.advances[size_t(unit)];
    }
    // Negative advances can leave the pen left of the start: a pen of -12 gives a line from -12 to
    // 0, so lineStart never exceeds lineEnd.
    placement.lineStart = double(std::min<long long>(0, pen));
    placement.lineEnd = double(std::max<long long>(0, pen));
}

// Fills `rectangles` from row 0 without gaps and returns how many rows are valid, so a strike-out
// without underline is in row 0. A row is left, top, width and height along the base line; a line
// of no length gets none.
int RealizedFont::Decorations(const Placement& placement, double (&rectangles)[2][4]) const {
    if (placement.lineEnd <= placement.lineStart)
        return 0;
    int count = 0;
    for (const auto& [wanted, line] : {std::pair{logFont_.lfUnderline != 0, &underline_},
                                       std::pair{logFont_.lfStrikeOut != 0, &strikeOut_}}) {
        if (!wanted)
            continue;
        double* rectangle = rectangles[count++];
        rectangle[0] = placement.lineStart;
        rectangle[1] = line->top;
        rectangle[2] = placement.lineEnd - placement.lineStart;
        rectangle[3] = line->thickness;
    }
    return count;
}

// Resets the mask before any test, so an early return leaves an empty mask at (x, y). `clip` is in
// the same device coordinates as x and y.
void RealizedFont::Render(const WCHAR* text, int count, int x, int y, const int* advances,
                          const RECT& clip, CoverageMask& mask) const {
    mask.left = x;
    mask.top = y;
    mask.width = 0;
    mask.height = 0;
    mask.alpha.clear();
    if (text == nullptr || count <= 0 || clip.right <= clip.left || clip.bottom <= clip.top)
        return;

    ShapedText shaped;
    Shape(text, count, shaped);
    Placement placement;
    Place(shaped, advances, placement);
    double lines[2][4];
    int lineCount = Decorations(placement, lines);
    // A whole turn counts as upright here, since the remainder of 3600 is 0. Turned text, and text
    // taller than kMaxGlyphImageHeight, is drawn by cairo as a whole line.
    if (logFont_.lfEscapement % 3600 == 0 && metrics_.tmHeight <= kMaxGlyphImageHeight)
        RenderGlyphImages(shaped, placement, lines, lineCount, x, y, clip, mask);
    else
        RenderWithCairo(shaped, placement, lines, lineCount, x, y, clip, mask);
}

// Draws the line into a temporary alpha surface that covers the possible ink inside `clip`, then
// copies the inked part to the mask. With nothing to draw, a size over the limits or no surface,
// it leaves the mask as Render emptied it.
void RealizedFont::RenderWithCairo(const ShapedText& shaped, const Placement& placement,
                                   const double (&lines)[2][4], int lineCount, int x, int y,
                                   const RECT& clip, CoverageMask& mask) const {
    // Where ink may fall, along the base line, then turned onto the device.
    Box ink;
    std::vector<cairo_glyph_t> glyphs(shaped.glyphs.size());
    for (size_t index = 0; index < shaped.glyphs.size(); ++index) {
        glyphs[index] = {shaped.glyphs[index].glyph, placement.x[index], placement.y[index]};
        const RenderFace& face = shaped.faces[size_t(shaped.glyphs[index].face)];
        if (face.face == nullptr)
            continue;
        // Uses the ink limits of the whole face rather than of the glyph, so the box may be larger
        // than the ink; FindInk trims it later.
        ink.Add(placement.x[index] + face.inkLeft, placement.y[index] + face.inkTop);
        ink.Add(placement.x[index] + face.inkRight, placement.y[index] + face.inkBottom);
    }
    for (int line = 0; line < lineCount; ++line) {
        ink.Add(lines[line][0], lines[line][1]);
        ink.Add(lines[line][0] + lines[line][2], lines[line][1] + lines[line][3]);
    }
    if (ink.Empty())
        return;

    // Counter-clockwise on the screen, whose y axis points down.
    double angle = EscapementRadians();
    double cosine = std::cos(angle);
    double sine = std::sin(angle);
    Box device;
    for (double alongX : {ink.left, ink.right}) {
        for (double alongY : {ink.top, ink.bottom}) {
            // At 90 degrees the cosine is 0 and the sine 1, so a point 10 along the base line
            // lands at (x, y - 10), above the start.
            device.Add(x + alongX * cosine + alongY * sine, y - alongX * sine + alongY * cosine);
        }
    }
    double left = std::max(std::floor(device.left) - 1, double(clip.left));
    double top = std::max(std::floor(device.top) - 1, double(clip.top));
    double right = std::min(std::ceil(device.right) + 1, double(clip.right));
    double bottom = std::min(std::ceil(device.bottom) + 1, double(clip.bottom));
    if (right <= left || bottom <= top)
        return;
    double width = right - left;
    double height = bottom - top;
    if (width > kMaxMaskSide || height > kMaxMaskSide || width * height > kMaxMaskPixels)
        return;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, int(width), int(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    std::unique_lock lock(FontMutex());
    cairo_t* cairo = cairo_create(surface);
    // Puts device pixel (left, top) at the surface's pixel (0, 0). The move has to come before the
    // rotation, or the offset itself would be turned. Cairo's positive angles turn clockwise when
    // y points down, hence the minus.
    cairo_translate(cairo, x - left, y - top);
    cairo_rotate(cairo, -angle);
    cairo_antialias_t antialias = antialias_ ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE;
    cairo_font_options_t* options = CreateFontOptions(antialias, CAIRO_HINT_STYLE_SLIGHT);
    cairo_set_font_options(cairo, options);
    cairo_font_options_destroy(options);
    cairo_set_antialias(cairo, antialias);
    ForEachFaceRun(cairo, shaped, glyphs, [cairo](const cairo_glyph_t* run, int runLength) {
        cairo_show_glyphs(cairo, run, runLength);
    });
    for (int line = 0; line < lineCount; ++line)
        cairo_rectangle(cairo, lines[line][0], lines[line][1], lines[line][2], lines[line][3]);
    if (lineCount > 0)
        cairo_fill(cairo);
    cairo_destroy(cairo);
    lock.unlock();
    cairo_surface_flush(surface);

    // Keep only the rows and columns that received ink.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    InkBounds inked = FindInk(data, stride, int(width), int(height));
    if (inked.right > inked.left) {
        mask.left = int(left) + inked.left;
        mask.top = int(top) + inked.top;
        mask.width = inked.right - inked.left;
        mask.height = inked.bottom - inked.top;
        mask.alpha.resize(size_t(mask.width) * size_t(mask.height));
        for (int row = 0; row < mask.height; ++row) {
            // The mask's rows are packed while cairo's may be padded: a width of 5 has a stride of
            // 8, so one copy of the whole block would shear the picture.
            std::memcpy(mask.alpha.data() + size_t(row) * size_t(mask.width),
                        data + size_t(inked.top + row) * size_t(stride) + size_t(inked.left),
                        size_t(mask.width));
        }
    }
    cairo_surface_destroy(surface);
}

// Cairo paths glyphs of an upright line into a path one after another,
// each the glyph's own outline moved by its position in whole 1/256ths. The
// same is done here from outlines made once per glyph, so titles of the same
// face do not each reach cairo again. A path keeps every glyph, however far
// from the origin, as a device context's path does.
bool RealizedFont::OutlineFromGlyphs(const ShapedText& shaped, const Placement& placement, int x,
                                     int y, std::vector<TextPathPoint>& points) const {
    // Beyond these, cairo's 32-bit fixed point could overflow.
    constexpr double kMaxPosition = double(1 << 20);
    // In 24.8 a signed 32-bit number reaches about 8388608 pixels, so a position up to 1048576
    // leaves room for outlines several times 16384 wide.
    constexpr double kMaxScale = double(1 << 14);
    const size_t glyphCount = shaped.glyphs.size();
    // A false return leaves `points` untouched, because nothing is appended until all the checks
    // have passed; Outline relies on that when it falls back to cairo.
    for (const RenderFace& face : shaped.faces) {
        // A font matrix with an offset moves the glyph's own outline too.
        if (face.face != nullptr && (face.matrix.x0 != 0 || face.matrix.y0 != 0))
            return false;
    }
    for (size_t index = 0; index < glyphCount; ++index) {
        if (std::fabs(placement.x[index] + x) > kMaxPosition ||
            std::fabs(placement.y[index] + y) > kMaxPosition)
            return false;
    }

    // Guards glyphOutlines_ and glyphOutlineBytes_, and stays held to the end because `outlines`
    // points into the cache. FontMutex is taken after it, so code that needs both has to use the
    // same order to avoid a deadlock.
    std::lock_guard lock(glyphMutex_);
    std::vector<const GlyphOutline*> outlines(glyphCount, nullptr);
    std::vector<GlyphOutline> uncached;
    // Pointers to the elements are kept in `outlines`; with room for one per glyph reserved,
    // push_back never moves them.
    uncached.reserve(glyphCount);
    cairo_surface_t* surface = nullptr;
    cairo_t* cairo = nullptr;
    std::unique_lock<std::mutex> fontLock;
    for (size_t index = 0; index < glyphCount; ++index) {
        const RenderFace& face = shaped.faces[size_t(shaped.glyphs[index].face)];
        if (face.face == nullptr)
            continue;
        const GlyphKey key{face.face, shaped.glyphs[index].glyph};
        auto found = glyphOutlines_.find(key);
        if (found != glyphOutlines_.end()) {
            outlines[index] = &found->second;
            continue;
        }
        // Made at the first glyph not in the cache, so a line found there in full does not take
        // FontMutex here.
        if (cairo == nullptr) {
            fontLock = std::unique_lock(FontMutex());
            surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
            cairo = cairo_create(surface);
            cairo_font_options_t* options =
                CreateFontOptions(CAIRO_ANTIALIAS_GRAY, CAIRO_HINT_STYLE_NONE);
            cairo_set_font_options(cairo, options);
            cairo_font_options_destroy(options);
        }
        GlyphOutline outline;
        cairo_new_path(cairo);
        cairo_set_font_face(cairo, face.face);
        cairo_set_font_matrix(cairo, &face.matrix);
        const cairo_glyph_t origin{shaped.glyphs[index].glyph, 0, 0};
        cairo_glyph_path(cairo, &origin, 1);
        cairo_path_t* path = cairo_copy_path(cairo);
        const bool made = path != nullptr && path->status == CAIRO_STATUS_SUCCESS;
        if (made)
            AppendPathPoints(*path, outline.points);
        cairo_path_destroy(path);
        cairo_matrix_t scale;
        cairo_scaled_font_get_scale_matrix(cairo_get_scaled_font(cairo), &scale);
        // The larger row sum bounds how far a point of the unit square can move along x or y: xx =
        // 20 and xy = -5 give 25.
        outline.maxScale = std::max(std::fabs(scale.xx) + std::fabs(scale.xy),
                                    std::fabs(scale.yx) + std::fabs(scale.yy));
        // Written as a negated <= so that a NaN scale also fails. The break leaves this glyph's
        // entry null, which the loop after the clean-up turns into a false return.
        if (!made || cairo_status(cairo) != CAIRO_STATUS_SUCCESS ||
            !(outline.maxScale <= kMaxScale))
            break;
        const size_t bytes = outline.points.size() * sizeof(TextPathPoint) + sizeof(GlyphOutline);
        // Over the budget the outline is used for this call and then dropped; nothing already kept
        // is thrown out to make room.
        if (glyphOutlineBytes_ + bytes > kGlyphOutlineBudget) {
            uncached.push_back(std::move(outline));
            outlines[index] = &uncached.back();
        } else {
            glyphOutlineBytes_ += bytes;
            outlines[index] = &glyphOutlines_.emplace(key, std::move(outline)).first->second;
        }
    }
    if (cairo != nullptr) {
        // The status has to be read before the context is destroyed, and the lock is released
        // after both cairo objects are gone.
        const bool failed = cairo_status(cairo) != CAIRO_STATUS_SUCCESS;
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
        fontLock.unlock();
        if (failed)
            return false;
    }
    for (size_t index = 0; index < glyphCount; ++index) {
        const RenderFace& face = shaped.faces[size_t(shaped.glyphs[index].face)];
        if (face.face != nullptr && outlines[index] == nullptr)
            return false; // a glyph cairo could not outline here
    }

    size_t total = points.size();
    for (const GlyphOutline* outline : outlines)
        total += outline != nullptr ? outline->points.size() : 0;
    size_t at = points.size();
    points.resize(total);
    for (size_t index = 0; index < glyphCount; ++index) {
        const GlyphOutline* outline = outlines[index];
        if (outline == nullptr)
            continue;
        // The position as cairo moves an upright glyph to the device.
        const double deviceX = placement.x[index] + (0.0 + double(x) + 0.0);
        const double deviceY = placement.y[index] + (0.0 + double(y) + 0.0);
        // The offset is rounded by itself, before the point is added, so all points of a glyph
        // move by the same amount and its shape does not change: a point at 0.5 with a position of
        // 10.3 ends at 10.80078125.
        const double offsetX = ToCairoFixed(deviceX);
        const double offsetY = ToCairoFixed(deviceY);
        for (const TextPathPoint& point : outline->points)
            points[at++] = {point.x + offsetX, point.y + offsetY, point.type};
    }
    points.resize(at);
    return true;
}

// Replaces `points` with the outline of the text and its decorations in device coordinates; null
// or empty text leaves it empty. Plain upright text is put together from kept glyph outlines;
// other text, or a refusal by OutlineFromGlyphs, goes through one cairo path.
void RealizedFont::Outline(const WCHAR* text, int count, int x, int y, const int* advances,
                           std::vector<TextPathPoint>& points) const {
    points.clear();
    if (text == nullptr || count <= 0)
        return;
    ShapedText shaped;
    Shape(text, count, shaped);
    Placement placement;
    Place(shaped, advances, placement);
    double lines[2][4];
    int lineCount = Decorations(placement, lines);
    // Upright means no escapement at all: a whole turn keeps cairo's road,
    // which the kept outlines must agree with.
    if (lineCount == 0 && logFont_.lfEscapement == 0 &&
        OutlineFromGlyphs(shaped, placement, x, y, points))
        return;
    std::vector<cairo_glyph_t> glyphs(shaped.glyphs.size());
    for (size_t index = 0; index < shaped.glyphs.size(); ++index)
        glyphs[index] = {shaped.glyphs[index].glyph, placement.x[index], placement.y[index]};

    std::lock_guard lock(FontMutex());
    // A surface without bounds: cairo leaves out the glyphs it finds far
    // outside a bounded one, and a path keeps them all.
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
    cairo_t* cairo = cairo_create(surface);
    cairo_translate(cairo, x, y);
    cairo_rotate(cairo, -EscapementRadians());
    // The outlines as the face draws them, without hinting's snapping.
    cairo_font_options_t* options = CreateFontOptions(CAIRO_ANTIALIAS_GRAY, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cairo, options);
    cairo_font_options_destroy(options);
    ForEachFaceRun(cairo, shaped, glyphs, [cairo](const cairo_glyph_t* run, int runLength) {
        cairo_glyph_path(cairo, run, runLength);
    });
    for (int line = 0; line < lineCount; ++line)
        cairo_rectangle(cairo, lines[line][0], lines[line][1], lines[line][2], lines[line][3]);
    // Read back in device pixels rather than along the base line.
    cairo_identity_matrix(cairo);
    cairo_path_t* path = cairo_copy_path(cairo);

    if (path != nullptr && path->status == CAIRO_STATUS_SUCCESS)
        AppendPathPoints(*path, points);
    cairo_path_destroy(path);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
}

} // namespace qel::text

// Writes the mask as an alpha-only PNG. Returns false for a missing path, an empty mask, or fewer
// alpha bytes than width times height, which the row copy below would read past.
bool SaveCoverageMaskPng(const CoverageMask& mask, const char* path) {
    if (path == nullptr || *path == '\0' || mask.width <= 0 || mask.height <= 0 ||
        mask.alpha.size() < size_t(mask.width) * size_t(mask.height))
        return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, mask.width, mask.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < mask.height; ++row) {
        std::memcpy(data + size_t(row) * size_t(stride),
                    mask.alpha.data() + size_t(row) * size_t(mask.width), size_t(mask.width));
    }
    // The pixels were written directly into cairo's memory, so it must be told before it reads
    // them; the flush above is the other half of that rule.
    cairo_surface_mark_dirty(surface);
    bool written = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}
