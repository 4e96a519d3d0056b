// The mapped transfers' fast road (rasters placed without rotation or skew,
// whose source columns are found once per transfer and whose whole-pixel
// rows are combined as runs) gives the same bytes as the general walk.
// Tests switch it off to compare the two roads.
#pragma once

bool DibFastPathsEnabled();
void SetDibFastPathsEnabled(bool enabled);
