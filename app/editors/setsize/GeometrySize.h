// The windowless half of the Set Size dialog: the width and height of a
// shape made by a click, read from their fields against 1 .. 32000 with
// the dialogs' range message, and the arrows' steps.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/RangeRefusal.h"

#include <optional>

inline constexpr int kGeometrySizeMin = 1;
inline constexpr int kGeometrySizeMax = 32000;

// Which of the two values a field or an arrow stands for.
enum class GeometrySizeField { kWidth, kHeight };

// A refused field: which one, and the message to show before it takes the
// focus again.
struct GeometrySizeError {
    GeometrySizeField field;
    CString message;
};

class CGeometrySize {
public:
    int width = 1;
    int height = 1;

    // Both fields' texts read as integers and checked, the width first;
    // the first refused field ends the reading (the values read before it
    // are kept).
    std::optional<GeometrySizeError> Read(const char* widthText, const char* heightText);
    // An arrow of a field: +1 up, -1 down; a value below 1 becomes 1, one
    // above the range is left for the next reading to refuse.
    void Step(GeometrySizeField field, int direction);
};
