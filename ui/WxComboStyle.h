// Two helpers for editable combo boxes: a box made sorted or unsorted (the
// toolkit fixes the style when the box is made, so the box is made again
// in the same place), and completion of typed text from a list.
#pragma once

#include <wx/arrstr.h>

#include <functional>

class wxComboBox;

// Returns `combo` when it already has the asked sorting; otherwise a new
// box in its place in the sizer and tab order, with its id, style, size,
// tip and text, the old one destroyed. `bind` is called for the new box
// (events bound to a window are not carried over).
wxComboBox* SetComboSorted(wxComboBox* combo, bool sorted,
                           const std::function<void(wxComboBox*)>& bind);
// Typed text in the box's field completes from `choices`.
void EnableAutoComplete(wxComboBox* combo, const wxArrayString& choices);
