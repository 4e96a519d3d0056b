// The platform layer's one log: a line on standard error for failures that
// the caller only sees as an error code (a settings file that could not be
// loaded, names in it that were skipped).
#pragma once

#include <string_view>

void LogLine(std::string_view line);
