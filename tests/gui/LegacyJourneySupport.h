// What the journeys through the older editors' harness share: the text of
// a script or answers file, and what a saved project holds.
#pragma once

#include "support/ProcessRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gui {

// The lines, each ended by a newline.
inline std::string ScriptLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// `qeltool dump` of the project; a failing dump fails the test.
inline std::string DumpOfProject(const std::string& project) {
    const ProcessRun run = RunProcess({QELTOOL_PATH, "dump", project});
    EXPECT_EQ(run.status, 0) << project;
    return run.output;
}

} // namespace gui
