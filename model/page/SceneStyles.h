// What the page style writer offers besides its page members.
#pragma once

#include <cstdio>

// One "<link rel=\"stylesheet\" ...>" element: the address, the media
// attribute unless the media text is empty, the tag end of the run and a
// line break when asked for.
void WriteStylesheetLink(FILE* file, const char* address, const char* media, bool lineBreak);
