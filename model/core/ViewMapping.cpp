// The view mapping (a uniform scale and an offset that fit a model
// rectangle into the output area), the page frame, the draw frame, and the
// small editing state the editing view keeps in the model.
#include "model/core/QELMain.h"

#include "model/core/Coordinates.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

CQELMain::CreateScreenBitmapFunction s_createScreenBitmap = nullptr;

void FreeVector(auto& buffer) {
    buffer.clear();
    buffer.shrink_to_fit();
}

} // namespace

// ---- View mapping and page ----------------------------------------------------

RECT CQELMain::SetViewRect(const RECT& rect) {
    const RECT previous = s_thread.viewRect;
    s_thread.viewRect = rect;
    s_thread.drawFrame = rect;
    s_thread.viewSize = SIZE{rect.right - rect.left, rect.bottom - rect.top};
    SetMappingWindow(rect);
    return previous;
}

void CQELMain::SetDrawFrame(int left, int top, int right, int bottom) {
    s_thread.drawFrame = RECT{left, top, right, bottom};
}

// Fits the window into the view with one scale for both axes, centre on
// centre. The centres are truncated toward zero, as stored views expect.
RECT CQELMain::SetMappingWindow(const RECT& rect) {
    const RECT previous = s_thread.mappingWindow;
    s_thread.mappingWindow = rect;

    const double windowWidth = double(rect.right) - double(rect.left);
    const double windowHeight = double(rect.bottom) - double(rect.top);
    const double width = windowWidth == 0 ? 1 : std::fabs(windowWidth);
    const double height = windowHeight == 0 ? 1 : std::fabs(windowHeight);
    const double scaleX = s_thread.viewSize.cx / width;
    const double scaleY = s_thread.viewSize.cy / height;
    const double scale = scaleX < scaleY ? scaleX : scaleY;
    s_thread.viewScaleX = scale;
    s_thread.viewScaleY = scale;

    const LONG viewCentreX =
        TruncateCoordinate(s_thread.viewSize.cx * 0.5 + s_thread.viewRect.left);
    const LONG viewCentreY = TruncateCoordinate(s_thread.viewSize.cy * 0.5 + s_thread.viewRect.top);
    const LONG windowCentreX = TruncateCoordinate(windowWidth * 0.5 + rect.left);
    const LONG windowCentreY = TruncateCoordinate(windowHeight * 0.5 + rect.top);
    s_thread.viewOffsetX = viewCentreX - scale * windowCentreX;
    s_thread.viewOffsetY = viewCentreY - scale * windowCentreY;

    ResetTransform();
    return previous;
}

RECT CQELMain::SetPageRect(const RECT& rect) {
    s_thread.pageWidth = double(rect.right) - double(rect.left);
    s_thread.pageHeight = double(rect.bottom) - double(rect.top);
    s_thread.pageOriginX = rect.left;
    s_thread.pageOriginY = rect.top;
    return SetViewRect(RECT{0, 0, TruncateCoordinate(s_thread.pageWidth),
                            TruncateCoordinate(s_thread.pageHeight)});
}

void CQELMain::SetViewState(const RECT& viewRect, double scaleX, double scaleY, double offsetX,
                            double offsetY) {
    s_thread.viewRect = viewRect;
    s_thread.viewSize = SIZE{viewRect.right - viewRect.left, viewRect.bottom - viewRect.top};
    s_thread.viewScaleX = scaleX;
    s_thread.viewScaleY = scaleY;
    s_thread.viewOffsetX = offsetX;
    s_thread.viewOffsetY = offsetY;
}

// ---- Editing state ------------------------------------------------------------

void CQELMain::FreeOutlineBuffers() {
    for (auto& points : s_outlinePoints)
        FreeVector(points);
    for (auto& types : s_outlineTypes)
        FreeVector(types);
}

void CQELMain::SetEditMode(int mode) {
    FreeOutlineBuffers();
    s_switches.editMode = mode;
}

// The saved value is mode + 1 so that 0 can mean "nothing saved"; a second
// suspension before the restore saves the already cleared mode.
void CQELMain::SuspendEditMode(int flag) {
    if (flag != 0) {
        s_switches.savedEditMode = s_switches.editMode + 1;
        SetEditMode(0);
        return;
    }
    const int restored = s_switches.savedEditMode - 1;
    s_switches.savedEditMode = 0;
    if (restored > 0)
        SetEditMode(restored);
}

bool CQELMain::IsCreateScreenBitmapInstalled() {
    return s_createScreenBitmap != nullptr;
}

void CQELMain::InstallCreateScreenBitmap(CreateScreenBitmapFunction function) {
    s_createScreenBitmap = function;
}

CBitmap* CQELMain::CreateScreenBitmap(int width, int height) {
    if (!s_createScreenBitmap)
        return nullptr;
    return s_createScreenBitmap(width, height);
}
