/*
 * Turns the texts of two fields into a width and a height, refusing what is not a decimal integer
 * or lies outside the range. Read passes each text through ReadField and ReadInteger and stores a
 * value only once it has passed both, while Step changes a stored value directly.
 */
#include "app/editors/setsize/GeometrySize.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

constexpr const char* kIntegerMessage = "Please enter an integer.";

// The field's text as the dialogs read an integer: blanks around it, an
// optional sign and digits, nothing else.
bool ReadInteger(const char* text, long& value) {
    if (!text)
        return false;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    // `end == text` means no digits were found, as in an empty field.
    if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

std::optional<GeometrySizeError> ReadField(GeometrySizeField field, const char* text, int& value) {
    long read = 0;
    if (!ReadInteger(text, read))
        return GeometrySizeError{field, CString(kIntegerMessage)};
    if (read < kGeometrySizeMin || read > kGeometrySizeMax)
        return GeometrySizeError{field, IntegerRangeMessage(kGeometrySizeMin, kGeometrySizeMax)};
    value = int(read);
    return std::nullopt;
}

} // namespace

std::optional<GeometrySizeError> CGeometrySize::Read(const char* widthText,
                                                     const char* heightText) {
    if (auto error = ReadField(GeometrySizeField::kWidth, widthText, width))
        return error;
    return ReadField(GeometrySizeField::kHeight, heightText, height);
}

void CGeometrySize::Step(GeometrySizeField field, int direction) {
    int& value = field == GeometrySizeField::kWidth ? width : height;
    // Any direction not above 0 steps down, 0 included.
    value += direction > 0 ? 1 : -1;
    if (value < kGeometrySizeMin)
        value = kGeometrySizeMin;
}
