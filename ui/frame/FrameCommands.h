// The frame's small commands: the Tools bar's current tool button, the
// Arrange bar's two radio groups of alignment buttons, and where the Quick
// Properties window goes when it is shown at a point.
#pragma once

#include "document/EditCommands.h"
#include "platform/base/Geometry.h"

// The alignment buttons: left, centre, right; top, centre, bottom.
inline constexpr int kAlignHorizontalButtons[3] = {kCmdAlignLeft, kCmdAlignCentreHorizontal,
                                                   kCmdAlignRight};
inline constexpr int kAlignVerticalButtons[3] = {kCmdAlignTop, kCmdAlignCentreVertical,
                                                 kCmdAlignBottom};

// A window of `size` moved to `position`, moved left by its width when it
// would pass the right edge of the work area of the monitor nearest the
// position, and up by its height when it would pass its bottom; without a
// monitor the position unchecked.
RECT PlaceWindowAtPoint(SIZE size, POINT position);
