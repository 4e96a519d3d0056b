// The log of a publish run: the settings of an automated run's log file,
// the file's blocks, the run's clock and the times its lines show, and the
// scrubbing that keeps login secrets out of every line.
#pragma once

#include "platform/base/CString.h"

#include <ctime>
#include <string>
#include <vector>

// What the command line of an automated run says about its log.
struct CPublishLogSettings {
    // The run is automated; interactive runs keep no log file.
    bool automated = false;
    CString logPath;
    bool append = false;
    // The window stays open after the run.
    bool keepInterfaceOpen = false;
};

// Appends one block to the log file at `path` (the file is replaced unless
// `append`): the "Logged at" line, the profile line and every line. 0 when
// written (or when `path` is empty, writing nothing), -1 when the file
// cannot be opened; write errors after opening are not reported.
int WritePublishLogFile(const char* path, bool append, const char* profileName,
                        const std::vector<std::string>& lines);

// The run's clock; tests set a fixed one (null restores the real clock).
time_t PublishNow();
void SetPublishClock(time_t (*clock)());

// The local time of `when` in the user's date and time format ("%c").
CString FormatLocalDateTime(time_t when);

// `text` with the password (when not empty) and the user-info of every
// address ("ftp://user:secret@host" becomes "ftp://host") taken out.
CString RedactLogLine(const char* text, const char* password);
