// The one refusal of a number typed outside its range, which every sheet
// shows with the same text: the control that holds the first value out of
// range and the message that names the range.
#pragma once

#include "platform/base/CString.h"

#include <initializer_list>

struct IntegerRange {
    int controlId;
    int value;
    int low;
    int high;
};

// "Please enter an integer between LOW and HIGH."
CString IntegerRangeMessage(int low, int high);
// The control id of the first value outside its range, with the message;
// 0 (and the message untouched) when every value is in range.
int FindRangeRefusal(std::initializer_list<IntegerRange> ranges, CString& message);
