/*
 * Turns arrow keys and zoom commands into numbers and object changes without needing a window.
 * CKeyRepeat keeps one shared repeat count, which ArrowStep maps to a step; that step goes into
 * ApplyArrowKey, where the modifiers choose between resizing, rotating and moving, and the object
 * is read back for most of the status texts. Rotation is reckoned in degrees and stored in
 * radians. The zoom functions depend on their arguments alone and pass through a common clamp.
 */
#include "app/view/ViewKeys.h"

#include "model/object/QELObject.h"

#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 57.2958;
constexpr double kRadiansPerDegree = 0.0174533;
constexpr int kRenderModeScaled = 1;

// fmod keeps the sign of its dividend, so -750 becomes -30 here and then 330.
double FoldDegrees(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

double ClampZoom(double factor, bool* beep) {
    const bool outside = factor > kZoomMaximum || factor < kZoomMinimum;
    if (beep)
        *beep = outside;
    if (factor > kZoomMaximum)
        return kZoomMaximum;
    if (factor < kZoomMinimum)
        return kZoomMinimum;
    return factor;
}

CString Resize(CQELObject& object, ArrowKey key, int step, const ArrowModifiers& modifiers,
               bool* modified) {
    // Left and Down shrink, Right and Up grow; Ctrl changes both.
    const int sign = (key == ArrowKey::Left || key == ArrowKey::Down) ? -1 : 1;
    const bool horizontal = key == ArrowKey::Left || key == ArrowKey::Right;
    const bool changesX = horizontal || modifiers.ctrl;
    const bool changesY = !horizontal || modifiers.ctrl;
    CString status;
    // A scaled object returns from this branch without touching `modified`.
    if (object.GetRenderMode() == kRenderModeScaled) {
        // The factor multiplies the present scale, so opposite presses do not cancel out: step 10
        // gives 0.9 and then 1.1, which leaves 0.99.
        const double factor = 1 + sign * step * 0.01;
        object.ScaleBy(changesX ? factor : 1, changesY ? factor : 1);
        double x = 0, y = 0;
        object.GetScale(x, y);
        status.Format("Scale x: %.2f  y: %.2f", x, y);
        return status;
    }
    const int width = object.GetGeometryWidth() + (changesX ? sign * step : 0);
    const int height = object.GetGeometryHeight() + (changesY ? sign * step : 0);
    object.SetGeometrySize(width, height);
    if (modified)
        *modified = true;
    status.Format("Size x: %d  y: %d", object.GetGeometryWidth(), object.GetGeometryHeight());
    return status;
}

} // namespace

int CKeyRepeat::s_count = 0;

int CKeyRepeat::OnKeyDown(bool autoRepeat) {
    // A fresh press starts again from 0, so acceleration lasts only while the key is held.
    s_count = autoRepeat ? s_count + 1 : 0;
    return ArrowStep(s_count);
}

int ArrowStep(int repeats) {
    if (repeats < 10)
        return 1;
    if (repeats < 15)
        return 2;
    if (repeats < 20)
        return 4;
    if (repeats < 30)
        return 6;
    if (repeats < 40)
        return 8;
    return 10;
}

double ArrowRotation(double degrees, ArrowKey key, int step, bool fine, bool oppositeHeld) {
    if (oppositeHeld)
        return 0;
    const double increment = fine ? 0.01 : 0.1;
    // The step counts squared: step 10 turns by 10 degrees, or by 1 degree when fine.
    const double change = step * step * increment;
    const bool decreases = key == ArrowKey::Left || key == ArrowKey::Up;
    double result = FoldDegrees(FoldDegrees(degrees) + (decreases ? -change : change));
    const double remainder = std::fmod(result, increment);
    // A remainder just short of the increment is a rounding error on an exact multiple, and
    // cutting it would lose a whole increment. Otherwise 12.34 plus 0.1 gives 12.44, cut to 12.4.
    if (remainder + 0.000001 < increment)
        result -= remainder;
    return result;
}

CString ApplyArrowKey(CQELObject& object, ArrowKey key, int step, const ArrowModifiers& modifiers,
                      bool* modified) {
    // Shift is tested first, so Shift with Ctrl resizes both axes and does not rotate.
    if (modifiers.shift)
        return Resize(object, key, step, modifiers, modified);
    CString status;
    if (modifiers.ctrl) {
        const double degrees = ArrowRotation(object.GetRotation() * kDegreesPerRadian, key, step,
                                             modifiers.alt, modifiers.oppositeHeld);
        object.SetRotation(degrees * kRadiansPerDegree);
        status.Format("Rotate : %.2f deg.", degrees);
        return status;
    }
    const int dx = key == ArrowKey::Left ? -step : key == ArrowKey::Right ? step : 0;
    const int dy = key == ArrowKey::Up ? -step : key == ArrowKey::Down ? step : 0;
    object.MoveBy(dx, dy);
    double x = 0, y = 0;
    object.GetViewPosition(x, y);
    status.Format("Move x: %.0f  y: %.0f", x, y);
    return status;
}

double ZoomInFactor(double factor, double step, bool* beep) {
    double result = factor * step;
    // From 0.9 a step of 1.25 would give 1.125, so it stops at 1.
    if (result > 1 && factor < 1)
        result = 1;
    return ClampZoom(result, beep);
}

double ZoomOutFactor(double factor, double step, bool* beep) {
    double result = factor / step;
    if (result < 1 && factor > 1)
        result = 1;
    return ClampZoom(result, beep);
}

ZoomedPage ApplyZoomedPage(bool on, double factor) {
    ZoomedPage result;
    result.factor = factor;
    if (on) {
        // At factor 1 the zoomed page would look the same as the normal one.
        if (factor == 1.0)
            result.factor = 1.5;
        result.scale = result.factor;
        result.status.Format("Zoomed x %.2f", result.factor);
    } else {
        result.scale = 1.0;
        result.status = "Normal Zoom";
    }
    return result;
}
