// The legacy windows that are not sheets (the navigation bar entry window,
// the path palette beside the view,
// the table cell window, and the HTML colourer over a rich-text control), shown by qel-legacy in a
// plain frame of their own at the screen's top-left corner and driven by a script of mouse and key
// steps in the window's own pixels.
#pragma once

#include <string>
#include <vector>

class CQELDoc;

struct LegacyWindowRun {
    std::string editor; // navbar, table, colourer or palette
    int object = -1;
    // navbar: item and entry of the creator's pick; table: the selection.
    std::vector<int> pick;
    // table: "object" shows the table object, "content" the cells' objects.
    std::vector<std::string> modes;
    std::vector<std::string> script;
};

// Runs the window until the script's end; 0, or 1 when the object is no
// bar or table (the colourer needs no object).
int RunLegacyWindow(const LegacyWindowRun& run, CQELDoc& document);
