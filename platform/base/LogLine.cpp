#include "platform/base/LogLine.h"

#include <cstdio>
#include <string>

void LogLine(std::string_view line) {
    // One write of the whole line, so that lines from two threads do not mix.
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
