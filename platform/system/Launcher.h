// Opening documents and web addresses with the desktop's chosen application,
// and starting a given program, in place of the shell's execute call. Programs
// get their arguments as a vector, never through a shell, and run detached:
// the caller does not wait for them.
#pragma once

#include "platform/base/WinTypes.h"

#include <string>
#include <vector>

// Opens a file (8-bit program path) or a URL ("scheme:...") with the opener,
// `xdg-open` unless $QEL_OPENER names another program. The verb may be null,
// "open" or "explore"; other verbs have no meaning here and fail. TRUE when
// the opener was started.
BOOL OpenDocument(const char* target, const char* verb = nullptr);

// Starts arguments[0] (searched in PATH when it has no '/') with the given
// arguments, which are passed as they are (native text). TRUE when it started.
BOOL RunProgram(const std::vector<std::string>& arguments);
