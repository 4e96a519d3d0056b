// The editing view's keyboard and zoom arithmetic without a window: the
// accelerating arrow-key step, nudging, resizing and rotating the current
// object by arrow keys, and the zoom steps with their limits.
#pragma once

#include "platform/base/CString.h"

class CQELObject;

inline constexpr double kZoomStep = 1.25;
inline constexpr double kZoomMaximum = 100.0;
inline constexpr double kZoomMinimum = 0.001;

// Counts the auto-repeats of a held key; shared by all views.
class CKeyRepeat {
public:
    // A key went down; returns the arrow step it gives.
    static int OnKeyDown(bool autoRepeat);
    static int Count() { return s_count; }
    static void Reset() { s_count = 0; }

private:
    static int s_count;
};

// The step for `repeats` auto-repeats counted: 1 for a first press and up
// to 9 repeats, then 2, 4, 6, 8 and 10.
int ArrowStep(int repeats);

enum class ArrowKey { Left, Right, Up, Down };

struct ArrowModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    // The arrow opposite to the pressed one is held as well.
    bool oppositeHeld = false;
};

// Applies an arrow key to `object` in the select modes: Shift resizes,
// Ctrl rotates, none moves. Returns the status text; `modified` is set
// when the document must be marked modified outside the object's own
// setters (a geometry size change).
CString ApplyArrowKey(CQELObject& object, ArrowKey key, int step, const ArrowModifiers& modifiers,
                      bool* modified);

// The rotation (degrees) an arrow gives: folded into 0..360 and cut down to
// the increment.
double ArrowRotation(double degrees, ArrowKey key, int step, bool fine, bool oppositeHeld);

// One zoom step in or out; crossing 1 lands on exactly 1; the limits clamp
// and set `beep`.
double ZoomInFactor(double factor, double step, bool* beep);
double ZoomOutFactor(double factor, double step, bool* beep);

// The zoomed-page switch: the new factor and scale and the status text.
struct ZoomedPage {
    double factor = 1.0;
    double scale = 1.0;
    CString status;
};
ZoomedPage ApplyZoomedPage(bool on, double factor);
