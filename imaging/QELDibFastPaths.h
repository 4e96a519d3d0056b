// The raster operations' fast paths (axis-aligned mapped transfers, the
// box filter by two, branch-free mask and merge loops) give the same bytes
// as the general road. Tests switch them off to compare the two roads.
#pragma once

bool DibFastPathsEnabled();
void SetDibFastPathsEnabled(bool enabled);
