// The slots of the global image table, shared by the image class, which
// takes and gives back its own place, and the table functions.
#pragma once

#include <mutex>

class CImage;

namespace ImageTableSlots {

// Temporary pictures come and go on every thread that renders, so the
// table is guarded; a holder keeps it through a check and the append that
// follows it. The calls below take it themselves too.
std::unique_lock<std::recursive_mutex> Hold();

// TRUE when one more image fits: below the capacity, or below the capacity
// plus the ten extra places for a temporary image.
bool HasRoom(bool temporary);
// Appends the image at the end of the table and returns its position.
int Append(CImage* image);
// Takes the image at `index` out; every later image moves down one place
// and is renumbered, and the freed last slot is emptied.
void Remove(int index);

} // namespace ImageTableSlots
