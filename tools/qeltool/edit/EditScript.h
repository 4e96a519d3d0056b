// `qeltool edit IN SCRIPT OUT`: opens a project, runs a script of editing
// commands through the document, one per line, and saves the result. The
// script's questions are answered from the script; what it asks to print
// goes to `out`. Lines:
//   # comment
//   layout both|desktop|mobile        the project's target mode
//   key ctrl|shift down|up            modifier state for the next commands
//   answer ok|cancel|yes|no           the answer to the next question
//   page N                            make page N (page order) current
//   select NAME|none [MODE]           SelectObject with mode 0..5 (default 1)
//   click X Y | toggle X Y            a click, a click with the multi-select key
//   band LEFT TOP RIGHT BOTTOM        a rubber band over empty page space
//   paste-position X Y                the reference of the relative selections
//   move DX DY                        drag the current object by DX, DY
//   guide horizontal|vertical P       a ruler guide at P
//   <command> | command ID            an editing command by name or id
//   state <command>|ID                prints "state NAME enabled checked"
//   print                             prints the selection and the ring
// Unknown lines, missing objects and pages stop the script before anything
// is saved.
#pragma once

#include <cstdio>

// 0 when the script ran and OUT was written; 64 for a script error, else the
// codec's result of the load or the save.
int RunEditScript(const char* in, const char* script, const char* out, FILE* report);
