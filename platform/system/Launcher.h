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

// Starts the program as RunProgram does, in `workingFolder` (native; null or
// empty keeps ours). FALSE, starting nothing, when the folder is missing.
BOOL RunProgramIn(const std::vector<std::string>& arguments, const char* workingFolder);

// A preview browser's command line as an argument vector, never a shell
// string: the program and its parameter line (8-bit texts) are split into
// words first (blanks part words, double quotes group and are dropped), and
// only then are "[%FILE%]" (the preview file's name with its extension) and
// "[%PATH%]" (its folder with a trailing separator) replaced in each word, in
// one pass, so that a file or folder name with blanks, quotes or placeholder
// text stays one argument as it is. `fileName` and `folder` are native. The
// program text is one path (it may hold blanks; quotes are dropped); the
// result is empty when there is no program.
std::vector<std::string> MakeBrowserArguments(const char* program, const char* parameters,
                                              const std::string& fileName,
                                              const std::string& folder);
// The placeholders replaced in one 8-bit text, as in the arguments above.
std::string ReplaceBrowserPlaceholders(const char* text, const std::string& fileName,
                                       const std::string& folder);
