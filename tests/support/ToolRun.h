// Running the test tool as a person runs it from a shell: its standard
// output and its exit status. The tests' temporary paths hold no quote, so
// quoting them with single quotes is enough.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ToolRun {
    int status = -1;
    std::string output;
};

// A shell command line and what it writes to standard output.
inline ToolRun RunShellCommand(const std::string& command) {
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, count);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// `arguments` follow the tool's path; standard error is dropped.
inline ToolRun RunTool(const char* toolPath, const std::string& arguments) {
    return RunShellCommand(std::string("'") + toolPath + "' " + arguments + " 2>/dev/null");
}
