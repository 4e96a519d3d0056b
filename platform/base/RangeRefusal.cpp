/*
 * Tests the ranges in list order, bounds included, and stops at the first refusal; as 0 reports
 * success, no entry may use 0 as its controlId.
 */
#include "platform/base/RangeRefusal.h"

CString IntegerRangeMessage(int low, int high) {
    CString message;
    message.Format("Please enter an integer between %d and %d.", low, high);
    return message;
}

int FindRangeRefusal(std::initializer_list<IntegerRange> ranges, CString& message) {
    for (const IntegerRange& range : ranges) {
        if (range.value < range.low || range.value > range.high) {
            message = IntegerRangeMessage(range.low, range.high);
            return range.controlId;
        }
    }
    return 0;
}
