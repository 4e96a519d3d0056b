#include "platform/base/NativePath.h"

#include "platform/base/CodePage.h"

#include <algorithm>

namespace {

bool IsSeparator(char ch) {
    return ch == '/' || ch == '\\';
}

bool IsAsciiLetter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

} // namespace

std::string ToNativePath(const char* path) {
    if (!path || !*path)
        return std::string();
    // Drive-letter and network paths from old projects name nothing here.
    if (IsAsciiLetter(path[0]) && path[1] == ':')
        return std::string();
    if (IsSeparator(path[0]) && IsSeparator(path[1]))
        return std::string();
    std::string withSlashes(path);
    std::replace(withSlashes.begin(), withSlashes.end(), '\\', '/');
    return AnsiToUtf8(withSlashes);
}

CString FromNativePath(std::string_view nativePath) {
    return CString(Utf8ToAnsi(nativePath));
}
