// The model in memory as JSON: the settings by name, the registry counts and
// every component, object, page and link target with its main fields, with
// references given as registry positions. The test tool prints it; tests
// compare two of them to see whether a save and load kept the project.
#pragma once

#include <cstdio>
#include <string>

struct ProjectDumpParts {
    bool settings = true;
    bool contents = true;
};

// A load's codec result and file version, then the model's state (left out
// when the result is not 0).
std::string DumpProjectJson(int result, int version, ProjectDumpParts parts = {});
// The same written to a file in blocks of about `blockSize` bytes as it is
// made; false when a write failed.
bool WriteProjectJson(FILE* file, int result, int version, ProjectDumpParts parts = {},
                      size_t blockSize = size_t(1) << 16);

// The file version a load gives to show: the version a newer file carries in
// its result, otherwise the version the load reported.
int ReportedFileVersion(int result, int version);
