// The frame's small commands: the Tools bar's current tool button, the
// Arrange bar's two radio groups of alignment buttons, and where the Quick
// Properties window goes when it is shown at a point.
#pragma once

#include "platform/base/Geometry.h"

// The Select tool, which a negative tool command stands for.
inline constexpr int kSelectToolCommand = 22839;
inline constexpr int kQuickPropertiesCommand = 23277;

// The alignment buttons: left, centre, right; top, centre, bottom.
inline constexpr int kAlignHorizontalButtons[3] = {22860, 22863, 22859};
inline constexpr int kAlignVerticalButtons[3] = {22862, 22861, 22873};
// The relative-positioning mode buttons (the Arrange bar has none).
inline constexpr int kRelativeHorizontalButton = 23565;
inline constexpr int kRelativeVerticalButton = 23566;

// A window of `size` moved to `position`, moved left by its width when it
// would pass the right edge of the work area of the monitor nearest the
// position, and up by its height when it would pass its bottom; without a
// monitor the position unchecked.
RECT PlaceWindowAtPoint(SIZE size, POINT position);
