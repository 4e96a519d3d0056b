// The order in which a page writer puts objects when the output needs them
// in flow order: top to bottom, then left to right.
#pragma once

#include "platform/base/Collections.h"
#include "platform/base/Geometry.h"

class CQELObject;

// The rectangle an object sorts by: empty without object, for an open group
// or with the object's layout switch off, else its bounds under the current
// layout variant with all transform bits.
RECT GetReadingOrderRect(const CQELObject* object);

// Sorts slots 1 .. size - 1 of a page's object list into reading order: the
// model's default object first, then objects with empty rectangles, then by
// top and left. Slot 0 stays where it is, since the writers start at 1, and
// equal positions keep their list order. The rectangles are computed with
// the global image option cleared, as the bounds of a flow are.
void SortIntoReadingOrder(CPtrArray& list);
