// The page order dialog opened and closed with the toolkit's loop run by
// hand, so that what opening it costs can be measured from code that holds
// no toolkit header (the page order benchmark).
#pragma once

class CPageOrderWindowHarness {
public:
    // Starts the toolkit; false when no display can be opened.
    static bool Start(const char* programName);
    // Builds the dialog over the project's pages, shows it, runs the loop
    // until it has painted, and closes it without changing the project.
    static void OpenAndClose();
};
