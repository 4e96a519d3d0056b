// How a page draws itself: its background, its objects in list order, or,
// for a frameset, the pages of its frames; and the off-screen road by which
// a page is drawn scaled into a rectangle of another device context.
#include "model/page/QELScene.h"

#include "imaging/Image.h"
#include "imaging/ImagePalette.h"
#include "model/components/QELAttribute.h"
#include "model/core/Coordinates.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// The background kinds are the shading fill kinds of the background editor.
constexpr int32_t kBackgroundTiled = CQELAttribute::kFillImageTiled;
constexpr int32_t kBackgroundPlaced = CQELAttribute::kFillImageOnce;
constexpr int32_t kBackgroundFitted = CQELAttribute::kFillImageScaled;
constexpr int32_t kBackgroundStretched = CQELAttribute::kFillImageStretched;

BOOL s_drawScratchPage = FALSE;

// The device area the background covers: the drawing rectangle taken as
// device units, as a page drawn at its own size or smaller has it, together
// with the same rectangle carried through the view mapping, widened to whole
// pixels, so that a page drawn larger has its background under the whole
// scaled area too.
RECT BackgroundArea(const RECT& rect) {
    const auto& thread = CQELMain::Thread();
    const auto x = [&](LONG v) { return thread.viewScaleX * v + thread.viewOffsetX; };
    const auto y = [&](LONG v) { return thread.viewScaleY * v + thread.viewOffsetY; };
    return RECT{std::min(rect.left, TruncateCoordinate(std::floor(x(rect.left)))),
                std::min(rect.top, TruncateCoordinate(std::floor(y(rect.top)))),
                std::max(rect.right, TruncateCoordinate(std::ceil(x(rect.right)))),
                std::max(rect.bottom, TruncateCoordinate(std::ceil(y(rect.bottom))))};
}

RECT Ordered(const RECT& rect) {
    RECT result = rect;
    if (result.left > result.right)
        std::swap(result.left, result.right);
    if (result.top > result.bottom)
        std::swap(result.top, result.bottom);
    return result;
}

} // namespace

BOOL GetDrawScratchPage() {
    return s_drawScratchPage;
}

void SetDrawScratchPage(BOOL on) {
    s_drawScratchPage = on;
}

// ---- Rectangles ---------------------------------------------------------------

void CQELScene::SetPageRect(const RECT& rect) {
    m_pageRect = Ordered(rect);
    MakeCurrent();
}

void CQELScene::ResetPageRect() {
    m_pageRect = GetViewRect();
    m_drawRect = m_pageRect;
}

void CQELScene::ResetClipRect() {
    m_drawRect = m_pageRect;
}

void CQELScene::SetClipRect(const RECT& rect) {
    m_drawRect = Ordered(rect);
}

// ---- Drawing ------------------------------------------------------------------

void CQELScene::MapIfNotCurrent() {
    if (GetCurrentSceneIndex() != m_storageIndex)
        MakeCurrent();
}

int CQELScene::DrawPage(CDC* dc) {
    if (m_storageIndex == 0 && !s_drawScratchPage)
        return 0;
    // A frame or an embedded object may show a page that is already being
    // drawn further out; drawing it again would never end.
    if (m_drawDepth >= kMaxDrawDepth)
        return 0;
    ++m_drawDepth;
    MapIfNotCurrent();
    SetDrawFrame(m_drawRect.left, m_drawRect.top, m_drawRect.right, m_drawRect.bottom);
    ResetTransform();
    int result = 1;
    if (m_frameset.framesetWord & SceneFrameset::kIsFrameset) {
        DrawFrames(dc);
    } else {
        DrawBackground(dc, nullptr, 0.0f);
        result = DrawObjects(dc, nullptr, nullptr, nullptr);
    }
    MakeCurrent();
    --m_drawDepth;
    return result;
}

void CQELScene::DrawFrames(CDC* dc) {
    const SceneFrameset& frames = m_frameset;
    const int width = GetTargetWidth(kTargetCurrent);
    const int height = GetTargetHeight(kTargetCurrent);
    int frame = 0;
    int x = 0;
    for (int column = 0; column < frames.columnCount && column < frames.columnWidths.GetSize() &&
                         column < frames.rowsPerColumn.GetSize();
         ++column) {
        const double columnWidth = width * frames.columnWidths[column];
        const int left = x;
        x += int(columnWidth);
        int y = 0;
        for (int row = 0; row < frames.rowsPerColumn[column]; ++row, ++frame) {
            if (frame >= frames.frameCount || frame >= frames.frameHeights.GetSize())
                return;
            const double frameHeight = height * frames.frameHeights[frame];
            const int top = y;
            y += int(frameHeight);
            CQELScene* page =
                frame < frames.framePages.GetSize() ? frames.framePages[frame] : nullptr;
            // A frame without a page, or one that shows a page being drawn
            // further out, is left as it was.
            if (!page || page->m_storageIndex == 0 || page->m_drawDepth >= kMaxDrawDepth)
                continue;
            page->DrawOffscreen(dc, RECT{0, 0, int(columnWidth), int(frameHeight)},
                                RECT{left, top, x, y}, FALSE);
        }
    }
}

RECT CQELScene::BackgroundColourArea() {
    MapIfNotCurrent();
    return BackgroundArea(m_drawRect);
}

int CQELScene::DrawBackground(CDC* dc, void*, float zoom) {
    MapIfNotCurrent();
    SetDrawFrame(m_drawRect.left, m_drawRect.top, m_drawRect.right, m_drawRect.bottom);
    const COLORREF colour = m_gradientColors.GetSize() > 0 ? m_gradientColors[0] : 0;
    CBrush brush;
    if (brush.CreateSolidBrush(colour & 0xFFFFFF)) {
        CBrush* previous = dc->SelectObject(&brush);
        const RECT area = BackgroundColourArea();
        // A damaged page's area may span more than an int.
        dc->PatBlt(area.left, area.top, SaturateCoordinate(int64_t(area.right) - area.left),
                   SaturateCoordinate(int64_t(area.bottom) - area.top), PATCOPY);
        dc->SelectObject(previous);
    }
    if (GetLayoutMode() == kLayoutMobileOnly && (m_pageFlags & kPageNoMobileBackgroundImage))
        return 1;
    CImage* image = m_backgroundImage;
    if (!image || !image->IsLoaded() || image->GetWidth() == 0 || image->GetHeight() == 0)
        return 1;
    RECT clip = {0, 0, 0, 0};
    dc->GetClipBox(&clip);
    const int clipWidth = clip.right - clip.left;
    const int clipHeight = clip.bottom - clip.top;

    CPalette* previousPalette = nullptr;
    CImagePalette* palette = image->GetPalette();
    if (palette) {
        previousPalette = dc->SelectPalette(palette, TRUE);
        dc->RealizePalette();
    }
    const RECT& view = GetViewRect();
    switch (m_backgroundKind) {
    case kBackgroundTiled:
        if (IsRepeatX())
            image->DrawTiledRow(dc, clip.left, clip.top, clipWidth, clipHeight, zoom, 0, 0);
        else if (IsRepeatY())
            image->DrawTiledColumn(dc, clip.left, clip.top, clipWidth, clipHeight, zoom, 0, 0);
        else if (!(m_tilingFlags & CQELAttribute::kFlagNoRepeatX))
            image->DrawTiled(dc, clip.left, clip.top, clipWidth, clipHeight, zoom, 0, 0, 0);
        if (IsNoRepeat())
            image->DrawFit(dc, 0, 0, -1, -1, zoom);
        break;
    case kBackgroundPlaced:
        image->DrawFit(dc, 0, 0, -1, -1, zoom);
        break;
    case kBackgroundFitted:
    case kBackgroundStretched:
        // Both stretch the whole image over the view, whatever its shape.
        image->Stretch(dc, view.left, view.top, view.right - view.left, view.bottom - view.top, 0,
                       0, -1, -1, 0);
        break;
    default:
        break;
    }
    if (palette)
        dc->SelectPalette(previousPalette, TRUE);
    return 1;
}

int CQELScene::DrawObjects(CDC* dc, void* renderContext, CQELObject* stopObject, CDC* secondDc) {
    SetDrawFrame(m_drawRect.left, m_drawRect.top, m_drawRect.right, m_drawRect.bottom);
    MapIfNotCurrent();
    BeginObjectDraws(stopObject);
    ObjectDrawState& state = GetObjectDrawState();
    // A table that holds the stop object would draw it with its cells.
    const CQELObject* stopTable = stopObject ? FindTableHolding(stopObject) : nullptr;
    int pushedLevels = 0;
    for (int position = 1;
         position < m_usedCount && position < m_objects.GetSize() && !state.stopped; ++position) {
        auto* object = static_cast<CQELObject*>(m_objects[position]);
        if (!object || object->GetEnclosingGroup() || !object->IsDrawn() || object == stopTable)
            continue;
        if (state.orderNumberFlags & kShowPageOrder)
            object->SetPageOrderLabel(position);
        object->Draw(dc, renderContext, secondDc);
        // An embedded page made itself current; the rest of this page maps
        // as before.
        if (GetCurrentSceneIndex() != m_storageIndex) {
            if (PushTransformLevel())
                ++pushedLevels;
            MakeCurrent();
        }
    }
    while (pushedLevels-- > 0)
        PopTransformLevel();
    return 1;
}

BOOL CQELScene::DrawOffscreen(CDC* target, const RECT& pageRect, const RECT& destination,
                              BOOL drawScratch) {
    if (!PushTransformLevel())
        return FALSE;
    MapIfNotCurrent();
    const RECT savedView = GetViewRect();
    const RECT savedPage = m_pageRect;
    const RECT savedDraw = m_drawRect;
    const int width = destination.right - destination.left;
    const int height = destination.bottom - destination.top;

    m_drawRect = pageRect;
    SetViewRect(RECT{0, 0, width, height});
    SetPageRect(pageRect);

    CDC memory;
    CBitmap bitmap;
    CBitmap* previousBitmap = nullptr;
    const bool offscreen =
        memory.CreateCompatibleDC(target) && bitmap.CreateCompatibleBitmap(target, width, height);
    if (offscreen)
        previousBitmap = memory.SelectObject(&bitmap);

    const BOOL savedSwitch = s_drawScratchPage;
    s_drawScratchPage = drawScratch;
    DrawPage(offscreen ? &memory : target);
    s_drawScratchPage = savedSwitch;

    BOOL result = TRUE;
    if (offscreen) {
        result = target->BitBlt(destination.left, destination.top, width, height, &memory, 0, 0,
                                SRCCOPY);
        memory.SelectObject(previousBitmap);
    }
    SetViewRect(savedView);
    m_pageRect = savedPage;
    m_drawRect = savedDraw;
    MakeCurrent();
    PopTransformLevel();
    return result;
}
